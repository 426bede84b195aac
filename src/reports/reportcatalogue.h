#pragma once
// The report catalogue and report list shared by the reports page and the command line: adding a
// category with its checks, the statement and loading of a category's report list, and the list's
// grid columns.

#include "app/worktablemodel.h"
#include "storage/db.h"

#include <QDate>
#include <QList>
#include <QString>

class Prompter;
class WorkTable;

// What the category dialog holds when "确定" is pressed.
struct ReportCategory {
    QString code;
    QString name;
    QString parentCode; // ignored for a root category
    bool root = false;
};

// Adds the category after the checks of "增加报表分类" (parent code given and known, code and name
// given, code unique in the whole catalogue); each refusal is told through the prompter. The path
// identifier is the parent's followed by "┴" and the code (a root's is its code), the level the
// parent's + 1 (a root's 0). True when written. Throws DbError.
bool addReportCategory(Db &db, Prompter &prompter, const ReportCategory &category, const QDate &today);

// A report as it is first written into a06 (by "保存报表公式" and the ready-made statements).
struct NewReport {
    QString key;         // a0601
    int unit = 0;        // a0602: 0 元, 1 千元, 2 万元
    bool titleRow = true; // a0603
    qint64 sequence = 0; // a0604
    QString number;      // a0605
    QString name;        // a0606
    QString entity;      // a0607
    QString alignments;  // a0610
    QString widths;      // a0611
    QString note;        // a0612
    QString categoryPid; // a0614
};

// Inserts the report, never computed (a0608/a0609 1899-01-01), changed `today`. Throws DbError.
void insertReport(Db &db, const NewReport &report, const QDate &today);
// Inserts a report row: its format, the texts of columns 1 … 30 (trimmed; missing ones empty) and
// empty value columns. Throws DbError.
void insertReportRow(Db &db, const QString &id, const QString &reportKey, qint64 sn, const QString &format,
                     const QStringList &cells);

// The reports of the category with that path identifier and of the categories below it, or of every
// category for the empty text; in the order of their sequence numbers.
QString reportListStatement(const QString &categoryPid);

// Fills vta06 from rows of a06: sequence numbers renumbered 1, 2, … in the order given, unit and
// title row as their texts, the column layouts and the category left empty. The report that was
// current stays current when it is among the rows; otherwise the first.
void fillReportList(WorkTable &vta06, const DbRows &rows);

// The columns of the report list grdrepf1: "序号", "报表编号", "报表名称", "编制单位", "开始日期",
// "截止日期" (dates in 1899 shown empty), "货币", "标题行", "备注", "修改日期".
QList<WorkColumn> reportListColumns();

// The unit texts of a0602 ("元", "千元", "万元" for 0, 1, 2; -1 for any other text) and the
// title-row texts of a0603 ("有" for 1, "无" for 0).
const QStringList &reportUnitTexts();
QString reportTitleText(qint64 title);
