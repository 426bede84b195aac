#pragma once
// The opening-balance window "初始化余额": the check box ck1 and the account tree treea15 on the left,
// the tool bar, the note panel and the grid grda15 on vta15 on the right. Modal; made on first use
// and kept. "试算平衡" shows Tfrmbal1 beside it.

#include "masterdata/ui/treegridwindow.h"

#include <QPointer>

class BalController;
class Tfrmbal1;
class QLabel;

class Tfrmbal : public TreeGridWindow {
    Q_OBJECT
public:
    explicit Tfrmbal(BalController &controller, QWidget *parent = nullptr);

    // Shows the window modally, as the `bal` command does after balExecute() agreed.
    void showWindow();

    BalController &controller() const { return m_controller; }
    QLabel *note() const { return m_note; }
    // Tool buttons by command name (action()); "balitemfilter" is in the drop-down menu of
    // "balfilter".

private:
    void showNote();
    void showTrial();

    BalController &m_controller;
    QLabel *m_note;
    QPointer<Tfrmbal1> m_frmbal1;
};
