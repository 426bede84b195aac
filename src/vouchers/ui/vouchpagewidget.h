#pragma once
// The grids of the voucher page "记账凭证": the voucher list dbgrda04 and the entry grids dbgrda05a
// and dbgrda05b over a VouchController, with the ellipsis buttons of "摘要", "科目编码及名称",
// "辅助项目1" and "辅助项目2", the page's keys and the light red of marked entries and voided
// vouchers. The main window puts it under dtpa04 and the voucher tool bar.

#include "vouchers/vouchpage.h"

#include <QPointer>
#include <QWidget>

class QSplitter;
class QTableView;

class VouchPageWidget : public QWidget {
    Q_OBJECT
public:
    explicit VouchPageWidget(QWidget *parent = nullptr);
    ~VouchPageWidget() override;

    // Binds the grids to the controller (nullptr: no book open, empty grids).
    void setController(VouchController *controller);
    VouchController *controller() const { return m_controller; }

    QTableView *list() const { return m_list; }
    QTableView *entriesA() const { return m_entriesA; }
    QTableView *entriesB() const { return m_entriesB; }

    // Colour of marked entries and voided vouchers.
    static QColor markedColor();

    // Commits the cell being typed in, in every grid.
    void commitEdits();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class VouchCellDelegate;
    void cellCommitted(const QString &field, int row);
    void ellipsis(const QString &field, int row);
    bool entryKey(QTableView *grid, QKeyEvent *key, bool inEditor);
    bool listKey(QKeyEvent *key, bool inEditor);
    QTableView *gridOfEditor(QObject *editor) const;
    void buildGrids();
    void release();

    QPointer<VouchController> m_controller;
    QList<QMetaObject::Connection> m_connections;
    QSplitter *m_splitter;
    QTableView *m_list = nullptr;
    QTableView *m_entriesA = nullptr;
    QTableView *m_entriesB = nullptr;
};
