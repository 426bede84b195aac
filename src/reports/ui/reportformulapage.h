#pragma once
// The widgets of the reports page: the catalogue tree treea08, and on the tab "报表公式" the report
// list grdrepf1 ("货币" and "标题行" edited with their choice lists) above the cell grid grdrepf2,
// kept in step with the ReportPageController. Tab moves between the two grids; while editing, Down
// is swallowed in the list and appends a row on the last row of the cell grid. A double click on
// the cell grid runs "addrepfunction".

#include "masterdata/ui/masterdatawidgets.h"

#include <QObject>

class CommandRegistry;
class QTableView;
class QTreeWidget;
class QWidget;
class ReportPageController;

class ReportFormulaPage : public QObject {
    Q_OBJECT
public:
    // treeParent and formulaParent receive the tree and the two grids (added to their layouts).
    ReportFormulaPage(ReportPageController &controller, CommandRegistry &commands, QWidget *treeParent,
                      QWidget *formulaParent, QObject *parent = nullptr);
    ~ReportFormulaPage() override;

    QTreeWidget *tree() const { return m_tree; }
    QTableView *listGrid() const { return m_list; }
    QTableView *cellGrid() const { return m_cells; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ReportPageController &m_controller;
    QTreeWidget *m_tree = nullptr;
    QTableView *m_list = nullptr;
    QTableView *m_cells = nullptr;
    DataTreeMirror m_mirror;
};
