#pragma once
// The attribute dialog "分类项目属性选择" (Tfrmitemtype): a new item class chooses one of the six
// attributes; the position chosen is the attribute number (a1406).

#include "app/dialogcontroller.h"

#include <QStringList>

class ItemtypeDialog : public DialogController {
    Q_OBJECT
public:
    using DialogController::DialogController;

    QString dialogName() const override { return QStringLiteral("Tfrmitemtype"); }
    QString caption() const override { return QStringLiteral("分类项目属性选择"); }

    // The radio group "属性：": "通用项目", "现金流量", "往来单位", "存货项目", "公司部门", "公司员工".
    static QString groupCaption() { return QStringLiteral("属性："); }
    static const QStringList &options();

    // The chosen attribute, 0 to 5; "通用项目" until another is chosen.
    int attribute() const { return m_attribute; }
    void setAttribute(int attribute);

    void pressOk() { accept(); }     // "确定"
    void pressCancel() { reject(); } // "取消"

private:
    int m_attribute = 0;
};
