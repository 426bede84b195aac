/*
 * Edits the single a11 company row. load copies the start date and the eleven text columns into a
 * map keyed by lower-case column name, and the dialog edits that map. save checks every field
 * against its column's text limit before writing them all in one UPDATE. cominfo runs load, the
 * dialog and save in that order and shows any DbError through the prompter.
 */
#include "lifecycle/compinfo.h"

#include "app/prompter.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "storage/textlimits.h"

const QList<CompanyInfoDialog::Field> &CompanyInfoDialog::editableFields()
{
    static const QList<Field> fields = {
        {QStringLiteral("a1102"), QStringLiteral("单位名称："), false},
        {QStringLiteral("a1103"), QStringLiteral("法人代表："), false},
        {QStringLiteral("a1104"), QStringLiteral("地　　址："), false},
        {QStringLiteral("a1105"), QStringLiteral("邮　　编："), false},
        {QStringLiteral("a1106"), QStringLiteral("电　　话："), false},
        {QStringLiteral("a1107"), QStringLiteral("传　　真："), false},
        {QStringLiteral("a1108"), QStringLiteral("帐　　号："), false},
        {QStringLiteral("a1109"), QStringLiteral("税　　号："), false},
        {QStringLiteral("a1110"), QStringLiteral("e_mail："), false},
        {QStringLiteral("a1111"), QStringLiteral("网　　址："), false},
        {QStringLiteral("a1112"), QStringLiteral("备　　注："), true},
    };
    return fields;
}

void CompanyInfoDialog::setValue(const QString &column, const QString &value)
{
    // Keys are lower-cased so value() and setValue() agree whatever case the caller uses;
    // editableFields names its columns in lower case, which load and save rely on.
    m_values.insert(column.toLower(), value);
    Q_EMIT changed();
}

void CompanyInfoDialog::load(Db &db)
{
    // Both are reset first, so a book without an a11 row shows an invalid date and empty fields
    // rather than what was there before.
    m_buildDate = QDate();
    m_values.clear();
    if (const std::optional<DbRow> row = db.queryOne(QStringLiteral("select * from a11"))) {
        m_buildDate = row->date(QStringLiteral("a1101"));
        for (const Field &field : editableFields())
            m_values.insert(field.column, row->text(field.column));
    }
    Q_EMIT changed();
}

void CompanyInfoDialog::save(Db &db) const
{
    QStringList assignments;
    for (const Field &field : editableFields()) {
        const QString value = m_values.value(field.column);
        if (std::optional<TextLimit> limit = columnTextLimit(u"a11", field.column)) {
            // Only 备注 is marked multiline, so line breaks are allowed there even when the column's
            // own limit forbids them.
            limit->allowsLineBreaks = limit->allowsLineBreaks || field.multiline;
            QString caption = field.label;
            caption.remove(QChar(0x3000)).remove(QStringLiteral("："));
            if (const QString problem = textProblem(caption, value, *limit); !problem.isEmpty())
                throw DbError(problem + QStringLiteral("！"));
        }
        assignments << field.column + QLatin1Char('=') + sqlText(value);
    }
    // The book holds one a11 row: no WHERE clause.
    db.exec(QStringLiteral("update a11 set ") + assignments.join(QLatin1Char(',')));
}

void cominfo(Prompter &prompter, Db &mycon)
{
    CompanyInfoDialog dialog;
    try {
        dialog.load(mycon);
    } catch (const DbError &e) {
        prompter.info(e.message());
        return;
    }
    if (!prompter.execDialog(dialog))
        return;
    try {
        dialog.save(mycon);
    } catch (const DbError &e) {
        prompter.info(e.message());
    }
}
