#pragma once
// The window "自动结转凭证": the tool bar, the template list dbgrda04 and the entry grids dbgrda05a
// and dbgrda05b (with the pick buttons of the account and item cells, the light red of entries
// marked deleted and the popup menu "取消删除分录") over an AutoTransferController. Shown modally
// through the Prompter.

#include <QDialog>
#include <QPointer>

class AutoTransferController;
class QAction;
class QTableView;
class QToolBar;
class QWidget;

class Tfrmautv : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmautv(AutoTransferController &controller, QWidget *parent = nullptr);
    ~Tfrmautv() override;

    QTableView *headerGrid() const { return m_headers; }
    QTableView *entryGridA() const { return m_entriesA; }
    QTableView *entryGridB() const { return m_entriesB; }
    QToolBar *toolBar() const { return m_toolBar; }
    // The tool button of a hint ("取数据"), nullptr when there is none.
    QAction *action(const QString &hint) const;

    // Commits the cell being typed in, in every grid.
    void commitEdits();
    // Light red: entries marked deleted.
    static QColor markedColor();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class AutvCellDelegate;
    void ellipsis(const QString &field, int row);
    void cellCommitted(const QString &field, int row);
    void layOutEntryGrids();

    AutoTransferController &m_controller;
    // The controller may go first (the book closes); the window then follows it.
    QPointer<AutoTransferController> m_controllerAlive;
    QToolBar *m_toolBar;
    QTableView *m_headers;
    QWidget *m_entryPanel;
    QTableView *m_entriesA;
    QTableView *m_entriesB;
    QList<QAction *> m_actions;
};
