#pragma once
// The item picker "查找辅助项目", bound to LookitemDialog: a read-only grid and two tool buttons.

#include "masterdata/ui/pickerwindow.h"

class LookitemDialog;

class Tfrmlookitem : public PickerWindow {
    Q_OBJECT
public:
    Tfrmlookitem(LookitemDialog &controller, QWidget *parent = nullptr);
};
