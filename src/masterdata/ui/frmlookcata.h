#pragma once
// The account picker "查找科目", bound to LookcataDialog: a read-only grid and two tool buttons.

#include "masterdata/ui/pickerwindow.h"

class LookcataDialog;

class Tfrmlookcata : public PickerWindow {
    Q_OBJECT
public:
    Tfrmlookcata(LookcataDialog &controller, QWidget *parent = nullptr);
};
