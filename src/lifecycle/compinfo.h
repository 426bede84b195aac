#pragma once
// The company information of the open book: the one row of a11. The start date is shown but not
// changed here.

#include "app/dialogcontroller.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

class Db;
class Prompter;

// "单位信息"
class CompanyInfoDialog : public DialogController {
    Q_OBJECT
public:
    struct Field {
        QString column; // a1102 .. a1112
        QString label;  // "单位名称：" ...
        bool multiline = false;
    };
    // The eleven editable fields in column order.
    static const QList<Field> &editableFields();

    using DialogController::DialogController;

    QString dialogName() const override { return QStringLiteral("Tfrmcompinfo"); }
    QString caption() const override { return QStringLiteral("单位信息"); }

    // "建账日期：", read-only.
    QDate buildDate() const { return m_buildDate; }
    QString value(const QString &column) const { return m_values.value(column.toLower()); }
    void setValue(const QString &column, const QString &value);

    // Fills the fields from the first row of a11. Throws DbError.
    void load(Db &db);
    // Rewrites a1102..a1112 of the a11 row with the fields as typed. Throws DbError.
    // Refuses (DbError, nothing written) a value too long for its column or holding control
    // characters (line breaks only in the multi-line 备注).
    void save(Db &db) const;

    // "保存" closes with OK, "退出" with Cancel; neither writes.
    void pressSave() { accept(); }
    void pressExit() { reject(); }

private:
    QDate m_buildDate;
    QMap<QString, QString> m_values;
};

// The command "公司信息": load, show, and write only when "保存" closed the window. A database error
// is shown with the backend's message.
void cominfo(Prompter &prompter, Db &mycon);
