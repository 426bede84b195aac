#pragma once
// The two standard charts of accounts that come with the program, the chart text they are kept in,
// and the command that replaces a book's chart with one of them.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <functional>

class Db;
class Prompter;

enum class BuiltinChart {
    Enterprise,  // "导入科目"
    Institution, // "导入事业单位科目"
};

// One record of a chart text: the first ten columns of a12.
struct ChartRow {
    QString a1201; // parent id, empty for a root
    QString a1202; // id path
    QString a1203; // code
    QString a1204; // pinyin initials
    QString a1205; // name
    int a1206 = 0; // level
    int a1207 = 0; // 1 = detail account
    QString a1208;
    QString a1209;
    QString a1210; // remark

    bool operator==(const ChartRow &) const = default;
};

// Reads a chart text: every record ends with "@" and holds the fields a1201..a1210 separated by "/".
// Whatever stands between two records (line breaks, tabs) belongs to the first field of the next
// record, which is trimmed; the other fields are taken as they stand. Missing fields are empty (0 for
// the level and the detail flag); text after the last "@" is no record.
QList<ChartRow> parseChartText(QStringView text);

// The chart text of a built-in chart.
QString builtinChartText(BuiltinChart which);
// parseChartText(builtinChartText(which)), in the order the rows are written.
QList<ChartRow> builtinChartRows(BuiltinChart which);

// The question asked before an import: "确定要导入标准会计科目码？" or "确定要导入事业单位会计科目码？".
QString importChartQuestion(BuiltinChart which);

// The import commands "导入科目" and "导入事业单位科目": asks the question (Yes/No, "提示信息"); when
// the chart is not empty asks "导入科目表前，须清空科目表，确定要清空吗？" (OK/Cancel, "信息提示") and
// refuses with "已在余额表中使用不能清空科目！" or "已在凭证中使用不能清空科目！" while any detail
// account has opening balances or voucher entries. Then replaces the whole chart with the built-in
// rows, dated `today`, in one transaction: a failure shows the backend's message and leaves the old
// chart as it was. `progress`, when given, is called with (rows written, rows in all) after each row.
// Returns true when the chart was imported.
bool importBuiltinChart(Db &db, Prompter &prompter, BuiltinChart which, const QDate &today,
                        const std::function<void(int done, int total)> &progress = {});
