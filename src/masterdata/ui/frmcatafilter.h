#pragma once
// The window of the account filter dialog, bound to CatafilterDialog.

#include "masterdata/ui/filterwindow.h"

class CatafilterDialog;

class Tfrmcatafilter : public FilterWindow {
    Q_OBJECT
public:
    Tfrmcatafilter(CatafilterDialog &controller, QWidget *parent = nullptr);
};
