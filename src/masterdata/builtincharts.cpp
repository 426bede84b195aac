/*
 * Keeps the two built-in charts of accounts as embedded text, parses them into ChartRow records,
 * and replaces the a12 chart with one of them. The import asks for confirmation and, when a chart
 * exists, refuses while any detail account is used by balances or vouchers. It then deletes and
 * inserts inside a single transaction, so a DbError leaves the old chart in place.
 */
#include "masterdata/builtincharts.h"

#include "app/prompter.h"
#include "storage/db.h"
#include "storage/sqltext.h"

namespace {

#include "masterdata/builtincharts_data.inc"

// Text fields are quoted with sqlText, level and detail flag are written as numbers, a1211 is
// today's date as the backend writes it, and the last two columns get fixed values.
QString insertStatement(const Db &db, const ChartRow &row, const QDate &today)
{
    return QStringLiteral("insert into a12 (a1201,a1202,a1203,a1204,a1205,a1206,a1207,a1208,a1209,a1210,a1211,a1212,"
                          "a1213) values(")
           + sqlText(row.a1201) + QLatin1Char(',') + sqlText(row.a1202) + QLatin1Char(',') + sqlText(row.a1203)
           + QLatin1Char(',') + sqlText(row.a1204) + QLatin1Char(',') + sqlText(row.a1205) + QLatin1Char(',')
           + QString::number(row.a1206) + QLatin1Char(',') + QString::number(row.a1207) + QLatin1Char(',')
           + sqlText(row.a1208) + QLatin1Char(',') + sqlText(row.a1209) + QLatin1Char(',') + sqlText(row.a1210)
           + QLatin1Char(',') + db.dateLiteral(today) + QStringLiteral(",0,'')");
}

// True when a row of `table` refers to a detail account through `column`: one statement for the
// whole chart.
bool detailAccountUsed(Db &db, const QString &table, const QString &column)
{
    // A single count query covers every detail account; no result row counts as unused.
    const std::optional<DbRow> row =
        db.queryOne(QStringLiteral("select count(*) as n from ") + table + QStringLiteral(" where ") + column
                    + QStringLiteral(" in (select a1202 from a12 where a1207=1)"));
    return row && row->integer(QStringLiteral("n")) > 0;
}

} // namespace

QList<ChartRow> parseChartText(QStringView text)
{
    QList<ChartRow> rows;
    qsizetype start = 0;
    for (;;) {
        // A record ends only at '@', so text after the last '@' is never read.
        const qsizetype end = text.indexOf(QLatin1Char('@'), start);
        if (end < 0)
            break;
        const QList<QStringView> fields = text.mid(start, end - start).split(QLatin1Char('/'));
        start = end + 1;
        // split always yields at least one part, so fields[0] exists. For example, "a/b@" gives
        // two fields, an empty code and level 0.
        const auto field = [&fields](int i) { return i < fields.size() ? fields[i].toString() : QString(); };
        ChartRow row;
        row.a1201 = fields[0].trimmed().toString();
        row.a1202 = field(1);
        row.a1203 = field(2);
        row.a1204 = field(3);
        row.a1205 = field(4);
        // Non-numeric text becomes 0 through toInt.
        row.a1206 = field(5).trimmed().toInt();
        row.a1207 = field(6).trimmed().toInt();
        row.a1208 = field(7);
        row.a1209 = field(8);
        row.a1210 = field(9);
        rows.append(row);
    }
    return rows;
}

QString builtinChartText(BuiltinChart which)
{
    // Any value other than Enterprise selects the institution chart.
    return QString::fromUtf8(which == BuiltinChart::Enterprise ? kEnterpriseChartText : kInstitutionChartText);
}

QList<ChartRow> builtinChartRows(BuiltinChart which)
{
    return parseChartText(builtinChartText(which));
}

QString importChartQuestion(BuiltinChart which)
{
    return which == BuiltinChart::Enterprise ? QStringLiteral("确定要导入标准会计科目码？")
                                             : QStringLiteral("确定要导入事业单位会计科目码？");
}

bool importBuiltinChart(Db &db, Prompter &prompter, BuiltinChart which, const QDate &today,
                        const std::function<void(int, int)> &progress)
{
    // Answering no returns before any database access.
    if (!prompter.ask(importChartQuestion(which), Prompter::checkTitle()))
        return false;
    try {
        // The clearing question and the use checks apply only when the chart already has rows; an
        // empty chart is imported directly.
        if (db.queryOne(QStringLiteral("select a1202 from a12"))) {
            if (!prompter.confirm(QStringLiteral("导入科目表前，须清空科目表，确定要清空吗？"), Prompter::questionTitle()))
                return false;
            // Balances are checked before vouchers, so a chart used by both reports the balance
            // message.
            if (detailAccountUsed(db, QStringLiteral("a15"), QStringLiteral("a1503"))) {
                prompter.info(QStringLiteral("已在余额表中使用不能清空科目！"));
                return false;
            }
            if (detailAccountUsed(db, QStringLiteral("a05"), QStringLiteral("a0505"))) {
                prompter.info(QStringLiteral("已在凭证中使用不能清空科目！"));
                return false;
            }
        }
        // The rows are parsed before the transaction starts, so the transaction only deletes and
        // inserts.
        const QList<ChartRow> rows = builtinChartRows(which);
        const int total = int(rows.size());
        db.transaction([&] {
            db.exec(QStringLiteral("delete from a12"));
            int done = 0;
            for (const ChartRow &row : rows) {
                db.exec(insertStatement(db, row, today));
                if (progress)
                    progress(++done, total);
            }
        });
    } catch (const DbError &e) {
        prompter.info(e.message());
        return false;
    }
    return true;
}
