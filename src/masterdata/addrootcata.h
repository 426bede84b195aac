#pragma once
// The dialog "导入现金流量项目" (Tfrmaddrootcata): the code and name of the item class the cash-flow
// template is imported under.

#include "app/dialogcontroller.h"

class AddrootcataDialog : public DialogController {
    Q_OBJECT
public:
    using DialogController::DialogController;

    QString dialogName() const override { return QStringLiteral("Tfrmaddrootcata"); }
    QString caption() const override { return QStringLiteral("导入现金流量项目"); }

    static QString codeLabel() { return QStringLiteral("根分类编码:"); }
    static QString nameLabel() { return QStringLiteral("根分类名称:"); }

    // "根分类编码:" keeps digits only.
    QString code() const { return m_code; }
    void setCode(const QString &text);
    // "根分类名称:", preset "现金流量"; spaces and "'" are dropped.
    QString name() const { return m_name; }
    void setName(const QString &text);

    void pressOk() { accept(); }     // "确定"
    void pressCancel() { reject(); } // "取消"

private:
    QString m_code;
    QString m_name = QStringLiteral("现金流量");
};
