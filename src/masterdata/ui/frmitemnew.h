#pragma once
// The item window "项目管理": the check box ck1 and the class tree treea13 on the left, the tool bar
// and the grid grda14 on vta14 on the right. Modal; made on first use and kept.

#include "masterdata/ui/treegridwindow.h"

class ItemnewController;

class Tfrmitemnew : public TreeGridWindow {
    Q_OBJECT
public:
    explicit Tfrmitemnew(ItemnewController &controller, QWidget *parent = nullptr);

    // showWindow() shows the window as the `item` command does (the controller's itemExecute() has
    // applied the rights and filled it). Tool buttons by command name ("addroot" … "cacel").
    ItemnewController &controller() const { return m_controller; }

private:
    ItemnewController &m_controller;
};
