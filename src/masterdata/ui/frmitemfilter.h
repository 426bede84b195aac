#pragma once
// The window of the item filter "辅助项目筛选", bound to ItemfilterDialog: the class list on the left,
// the criteria with the type-model edit on the right.

#include "masterdata/ui/filterwindow.h"

class ItemfilterDialog;
class QListWidget;

class Tfrmitemfilter : public FilterWindow {
    Q_OBJECT
public:
    Tfrmitemfilter(ItemfilterDialog &controller, QWidget *parent = nullptr);

    QListWidget *classList() const { return m_classes; }

protected:
    void refreshOwn() override;

private:
    ItemfilterDialog &m_controller;
    QListWidget *m_classes;
    QLineEdit *m_typeModel;
};
