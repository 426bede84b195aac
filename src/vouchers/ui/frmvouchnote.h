#pragma once
// The common summaries window "凭证常用摘要": the search box Edit1 and the tool buttons over the
// grid grd1 of a VouchnoteController. Shown modally through the Prompter.

#include <QDialog>

class QLineEdit;
class QTableView;
class VouchnoteController;

class Tfrmvouchnote : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmvouchnote(VouchnoteController &controller, QWidget *parent = nullptr);

    QTableView *grid() const { return m_grid; }
    QLineEdit *searchBox() const { return m_search; }

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshButtons();

    VouchnoteController &m_controller;
    QLineEdit *m_search;
    QTableView *m_grid;
    QList<QAction *> m_actions;
};

