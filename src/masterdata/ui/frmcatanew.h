#pragma once
// The account window "会计科目": the check box ck1 and the account tree treea12 on the left, the tool
// bar and the grid grda12 on vta12 on the right. Modal; made on first use and kept.

#include "masterdata/ui/treegridwindow.h"

class CatanewController;

class Tfrmcatanew : public TreeGridWindow {
    Q_OBJECT
public:
    explicit Tfrmcatanew(CatanewController &controller, QWidget *parent = nullptr);

    // showWindow() shows the window as the `cata` command does (the controller's cataExecute()
    // has applied the rights and filled it). Tool buttons by command name ("addroot" …
    // "catacecal"; "inputsycata" is in the drop-down menu of "inputcata").
    CatanewController &controller() const { return m_controller; }

private:
    CatanewController &m_controller;
};
