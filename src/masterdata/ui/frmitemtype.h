#pragma once
// The attribute dialog "分类项目属性选择", bound to ItemtypeDialog: a radio group and two buttons.

#include <QDialog>

class ItemtypeDialog;
class QButtonGroup;

class Tfrmitemtype : public QDialog {
    Q_OBJECT
public:
    Tfrmitemtype(ItemtypeDialog &controller, QWidget *parent = nullptr);

    QButtonGroup *group() const { return m_group; }
    void reject() override;

private:
    ItemtypeDialog &m_controller;
    QButtonGroup *m_group;
};
