/*
 * Writes the report catalogue to the database as SQL text: categories into a08, reports into a06
 * and their rows into a07. It also builds the statement that lists a category subtree's reports,
 * loads those rows into the grid table vta06, and defines the list's columns. addReportCategory
 * reports each refusal through the prompter before anything is written. insertReport and
 * insertReportRow write without any checks.
 */
#include "reports/reportcatalogue.h"

#include "app/prompter.h"
#include "app/worktable.h"
#include "common/pinyin.h"
#include "masterdata/accounts.h"
#include "reports/reportcompute.h"
#include "reports/reportgrid.h"
#include "storage/sqltext.h"

namespace {

QString reportDateText(const WorkTable &t, int row, const QString &field)
{
    const QDate date = t.date(row, field);
    // Year 1899 marks a report never computed (insertReport writes 1899-01-01), so such dates show
    // as empty.
    return !date.isValid() || date.year() == 1899 ? QString() : worktypes::dateText(date);
}

} // namespace

const QStringList &reportUnitTexts()
{
    static const QStringList texts = {QStringLiteral("元"), QStringLiteral("千元"), QStringLiteral("万元")};
    return texts;
}

QString reportTitleText(qint64 title)
{
    // Any value other than 1, not only 0, reads "无".
    return title == 1 ? QStringLiteral("有") : QStringLiteral("无");
}

bool addReportCategory(Db &db, Prompter &prompter, const ReportCategory &category, const QDate &today)
{
    // The checks run in a fixed order: parent code, parent existence, code, name, then duplicate
    // code. The first failure is the only one reported.
    QString parentPid;
    qint64 level = 0;
    if (!category.root) {
        if (category.parentCode.isEmpty()) {
            prompter.info(QStringLiteral("上级类别编码不能为空！"), Prompter::questionTitle());
            return false;
        }
        const std::optional<DbRow> parent =
            db.queryOne(QStringLiteral("select * from a08 where a0802=") + sqlText(category.parentCode));
        if (!parent) {
            prompter.info(QStringLiteral("上级分类码不正确！"));
            return false;
        }
        parentPid = parent->text(QStringLiteral("a0801"));
        // A child sits one level below its parent: a parent with a0805 of 2 gives level 3.
        level = parent->integer(QStringLiteral("a0805")) + 1;
    }
    if (category.code.isEmpty()) {
        prompter.info(QStringLiteral("类别编码不能为空！"), Prompter::questionTitle());
        return false;
    }
    if (category.name.isEmpty()) {
        prompter.info(QStringLiteral("类别名称不能为空！"), Prompter::questionTitle());
        return false;
    }
    if (db.queryOne(QStringLiteral("select * from a08 where a0802=") + sqlText(category.code))) {
        prompter.info(QStringLiteral("类别编码重复！"));
        return false;
    }
    // A root category's path is just its code, for example "A". A child of "A" with code "B" gets
    // "A", the separator and "B".
    const QString pid = category.root ? category.code : parentPid + pathSeparator() + category.code;
    db.exec(QStringLiteral("insert into a08(a0801,a0802,a0803,a0804,a0805,a0806,a0807,a0808) values(")
            + QStringList{sqlText(pid), sqlText(category.code), sqlText(getpym(category.name)), sqlText(category.name),
                          QString::number(level), QStringLiteral("0"), QStringLiteral("''"), db.dateLiteral(today)}
                  .join(QLatin1Char(','))
            + QLatin1Char(')'));
    return true;
}

void insertReport(Db &db, const NewReport &report, const QDate &today)
{
    // Both dates of a new report get this marker, which reportDateText shows as empty.
    const QString never = db.dateLiteral(QDate(1899, 1, 1));
    db.exec(QStringLiteral("insert into a06(a0601,a0602,a0603,a0604,a0605,a0606,a0607,a0608,a0609,a0610,a0611,a0612,"
                           "a0613,a0614) values(")
            + QStringList{sqlText(report.key), QString::number(report.unit), report.titleRow ? QStringLiteral("1") : QStringLiteral("0"),
                          QString::number(report.sequence), sqlText(report.number.trimmed()), sqlText(report.name.trimmed()),
                          sqlText(report.entity.trimmed()), never, never, sqlText(report.alignments), sqlText(report.widths),
                          sqlText(report.note.trimmed()), db.dateLiteral(today), sqlText(report.categoryPid)}
                  .join(QLatin1Char(','))
            + QLatin1Char(')'));
}

void insertReportRow(Db &db, const QString &id, const QString &reportKey, qint64 sn, const QString &format,
                     const QStringList &cells)
{
    QStringList columns = {QStringLiteral("id"), QStringLiteral("repid"), QStringLiteral("sn"), QStringLiteral("format")};
    QStringList values = {sqlText(id), sqlText(reportKey), QString::number(sn), sqlText(format)};
    // A short cells list is padded: cells.value gives empty text for a missing index, so every one
    // of the kReportColumns formula columns is written.
    for (int column = 1; column <= kReportColumns; ++column) {
        columns << formulaField(column);
        values << sqlText(cells.value(column - 1).trimmed());
    }
    // Value columns start as empty text; they are filled later.
    for (int column = 1; column <= kReportColumns; ++column) {
        columns << valueField(column);
        values << QStringLiteral("''");
    }
    db.exec(QStringLiteral("insert into a07(") + columns.join(QLatin1Char(',')) + QStringLiteral(") values(")
            + values.join(QLatin1Char(',')) + QLatin1Char(')'));
}

QString reportListStatement(const QString &categoryPid)
{
    if (categoryPid.isEmpty())
        return QStringLiteral("select * from a06  order by a0604");
    return QStringLiteral("select * from a06 where ") + subtreeCondition(QStringLiteral("a0614"), categoryPid)
           + QStringLiteral(" order by a0604");
}

void fillReportList(WorkTable &vta06, const DbRows &rows)
{
    const int current = vta06.currentRow();
    // The current report's key is saved before clear so that the same report can be found again
    // after reloading.
    const QString key = current >= 0 ? vta06.text(current, QStringLiteral("a0601")) : QString();
    WorkTable::UpdateBlock block(vta06);
    vta06.clear();
    for (const DbRow &row : rows) {
        const int at = vta06.append();
        for (const char *field : {"a0601", "a0605", "a0606", "a0607", "a0612"})
            vta06.setText(at, QString::fromLatin1(field), row.text(QString::fromLatin1(field)));
        for (const char *field : {"a0608", "a0609", "a0613"})
            vta06.setDate(at, QString::fromLatin1(field), row.date(QString::fromLatin1(field)));
        // The sequence shown is the row's position in the result, 1, 2, …, not the stored a0604.
        vta06.setInteger(at, QStringLiteral("a0604"), at + 1);
        // A unit outside 0…2 indexes past the list, and value then returns empty text.
        vta06.setText(at, QStringLiteral("a0602"), reportUnitTexts().value(int(row.integer(QStringLiteral("a0602")))));
        vta06.setText(at, QStringLiteral("a0603"), reportTitleText(row.integer(QStringLiteral("a0603"))));
    }
    const int back = key.isEmpty() ? -1 : vta06.locate(QStringLiteral("a0601"), key);
    // If the saved report is gone, or none was current, row 0 becomes current.
    vta06.setCurrentRow(back >= 0 ? back : 0);
}

QList<WorkColumn> reportListColumns()
{
    QList<WorkColumn> columns = {{QStringLiteral("a0604"), QStringLiteral("序号")},
                                 {QStringLiteral("a0605"), QStringLiteral("报表编号")},
                                 {QStringLiteral("a0606"), QStringLiteral("报表名称")},
                                 {QStringLiteral("a0607"), QStringLiteral("编制单位")},
                                 {QStringLiteral("a0608"), QStringLiteral("开始日期")},
                                 {QStringLiteral("a0609"), QStringLiteral("截止日期")},
                                 {QStringLiteral("a0602"), QStringLiteral("货币")},
                                 {QStringLiteral("a0603"), QStringLiteral("标题行")},
                                 {QStringLiteral("a0612"), QStringLiteral("备注")},
                                 {QStringLiteral("a0613"), QStringLiteral("修改日期")}};
    for (WorkColumn &column : columns) {
        if (column.field == QLatin1String("a0608") || column.field == QLatin1String("a0609")) {
            // The field is copied into the lambda so that the display function does not depend on
            // the columns list it came from.
            const QString field = column.field;
            column.displayText = [field](const WorkTable &t, int row) { return reportDateText(t, row, field); };
        }
    }
    return columns;
}
