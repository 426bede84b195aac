/*
 * Builds the cash-flow item template for a numeric root code and writes it into table a14. The
 * template is one UTF-16 text of records, each ending in "@". cashFlowRows splits that text into
 * CashFlowRow values and puts the root code in place of every "x" in the first three fields.
 * importCashFlowItems checks the typed code and name, then tests every resulting code against a14,
 * and only then inserts all rows in one transaction. Each refusal goes through info(), which shows
 * the message and returns the same text.
 */
#include "masterdata/cashflowtemplate.h"

#include "app/prompter.h"
#include "common/pinyin.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QStringList>

namespace {

// Every imported row gets this value in a1406.
constexpr int kAttributeCash = 1;

// Each record reads parent path, own path, code, name, level and kind, separated by "/". Every
// line ends in "@\n", so after a split on "@" each record but the first starts with a newline.
const char16_t kTemplate[] =
    u"/x/x/现金流量/0/0@\n"
    u"x/x┴x1/x1/经营活动产生的现金流量/1/0@\n"
    u"x┴x1/x┴x1┴x11/x11/经营活动产生的现金流入/2/0@\n"
    u"x┴x1┴x11/x┴x1┴x11┴x111/x111/销售商品、提供劳务收到的现金：/3/1@\n"
    u"x┴x1┴x11/x┴x1┴x11┴x112/x112/收到的税费返还/3/1@\n"
    u"x┴x1┴x11/x┴x1┴x11┴x113/x113/收到的其他与经营活动有关的现金/3/1@\n"
    u"x┴x1/x┴x1┴x12/x12/经营活动产生的现金流出/2/0@\n"
    u"x┴x1┴x12/x┴x1┴x12┴x121/x121/购买商品接受劳务支付的现金/3/1@\n"
    u"x┴x1┴x12/x┴x1┴x12┴x122/x122/支付给职工以及为职工支付的现金/3/1@\n"
    u"x┴x1┴x12/x┴x1┴x12┴x123/x123/支付的各项税费/3/1@\n"
    u"x┴x1┴x12/x┴x1┴x12┴x124/x124/支付的其他与经营活动有关的现金/3/1@\n"
    u"x/x┴x2/x2/投资活动产生的现金流量/1/0@\n"
    u"x┴x2/x┴x2┴x21/x21/投资活动产生的现金流入/2/0@\n"
    u"x┴x2┴x21/x┴x2┴x21┴x211/x211/收回投资所收到的现金/3/1@\n"
    u"x┴x2┴x21/x┴x2┴x21┴x212/x212/取得投资收益所收到的现金/3/1@\n"
    u"x┴x2┴x21/x┴x2┴x21┴x213/x213/处置固定资产、无形资产和其他长期资产所收回的现金净额/3/1@\n"
    u"x┴x2┴x21/x┴x2┴x21┴x214/x214/收到的其他与投资活动有关的现金/3/1@\n"
    u"x┴x2/x┴x2┴x22/x22/投资活动产生的现金流出/2/0@\n"
    u"x┴x2┴x22/x┴x2┴x22┴x221/x221/购建固定资产、无形资产和其他长期资产所支付的现金/3/1@\n"
    u"x┴x2┴x22/x┴x2┴x22┴x222/x222/投资所支付的现金/3/1@\n"
    u"x┴x2┴x22/x┴x2┴x22┴x223/x223/支付的其他与投资活动有关的现金/3/1@\n"
    u"x/x┴x3/x3/筹资活动产生的现金流量/1/0@\n"
    u"x┴x3/x┴x3┴x31/x31/筹资活动产生的现金流入/2/0@\n"
    u"x┴x3┴x31/x┴x3┴x31┴x311/x311/吸收投资所收到的现金/3/1@\n"
    u"x┴x3┴x31/x┴x3┴x31┴x312/x312/取得借款所收到的现金/3/1@\n"
    u"x┴x3┴x31/x┴x3┴x31┴x313/x313/收到的其他与筹资活动有关的现金/3/1@\n"
    u"x┴x3/x┴x3┴x32/x32/筹资活动产生的现金流出/2/0@\n"
    u"x┴x3┴x32/x┴x3┴x32┴x321/x321/偿还债务所支付的现金/3/1@\n"
    u"x┴x3┴x32/x┴x3┴x32┴x322/x322/分配股利、利润和偿付利息所支付的现金/3/1@\n"
    u"x┴x3┴x32/x┴x3┴x32┴x323/x323/支付的其他与筹资活动有关的现金/3/1@\n"
    u"x/x┴x4/x4/不涉及现金流量项目/1/1@\n";

// Shows text under title and returns that same text.
QString info(Prompter &prompter, const QString &text, const QString &title)
{
    prompter.info(text, title);
    return text;
}

} // namespace

QString cashFlowTemplateText()
{
    return QString::fromUtf16(kTemplate);
}

QList<CashFlowRow> cashFlowRows(const QString &rootCode)
{
    QList<CashFlowRow> rows;
    // The split gives 32 pieces for the 31 records, because a lone newline follows the last "@".
    const QStringList records = cashFlowTemplateText().split(QLatin1Char('@'));
    // The text after the last "@" is no record.
    for (int r = 0; r + 1 < records.size(); ++r) {
        const QStringList fields = records[r].split(QLatin1Char('/'));
        const auto field = [&fields](int i) { return fields.value(i); };
        // Every "x" is replaced, not only a leading one. With root code "9", the path "x┴x1"
        // becomes "9┴91" and the code "x11" becomes "911".
        const auto coded = [&](int i) {
            QString text = field(i);
            return text.replace(QLatin1Char('x'), rootCode);
        };
        CashFlowRow row;
        // Trimming drops the newline that the previous record's "@\n" left at the start of this
        // field. The other fields follow a "/" and need no trim.
        row.a1401 = coded(0).trimmed();
        row.a1402 = coded(1);
        row.a1403 = coded(2);
        row.name = field(3);
        // These are the level and the kind, and toInt gives 0 for a missing or non-numeric field.
        row.a1423 = field(4).toInt();
        row.a1424 = field(5).toInt();
        rows.append(row);
    }
    return rows;
}

QString cashFlowCaption()
{
    return QStringLiteral("导入现金流量项目");
}

QString cashFlowDuplicateRootMessage()
{
    return QStringLiteral("根编码重复！");
}

bool importCashFlowItems(Db &db, Prompter &prompter, const QString &code, const QString &name, const QDate &today,
                         const std::function<void(int done, int total)> &progress)
{
    // Blanks around the code and name are dropped before any check, so " 9 " imports as "9".
    const QString rootCode = code.trimmed();
    const QString rootName = name.trimmed();
    if (rootCode.isEmpty()) {
        info(prompter, QStringLiteral("编码不能为空！"), Prompter::questionTitle());
        return false;
    }
    if (rootName.isEmpty()) {
        info(prompter, QStringLiteral("名称不能为空！"), Prompter::questionTitle());
        return false;
    }
    // The dialog takes digits only; other callers are held to the same.
    for (const QChar c : rootCode) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            info(prompter, QStringLiteral("根分类编码只能录入数字！"), Prompter::checkTitle());
            return false;
        }
    }
    QList<CashFlowRow> rows = cashFlowRows(rootCode);
    // The template always yields 31 rows, so index 0 exists and is the root class; only that row
    // takes the typed name.
    rows[0].name = rootName;
    const int total = int(rows.size());
    try {
        // The root row's a1403 equals the trimmed code, so this lookup reports an existing root
        // before the wider test below.
        if (db.queryOne(QStringLiteral("select * from a14 where a1403=") + sqlText(rootCode))) {
            info(prompter, cashFlowDuplicateRootMessage(), Prompter::checkTitle());
            return false;
        }
        // Every code of the template, so the import never leaves two items with one code.
        QStringList taken;
        // Each row is tested on both its code a1403 and its path a1402. All hits are collected so
        // that one message lists them, e.g. "91、911" when both are already used.
        for (const CashFlowRow &row : rows) {
            if (db.queryOne(QStringLiteral("select * from a14 where a1403=") + sqlText(row.a1403)
                            + QStringLiteral(" or a1402=") + sqlText(row.a1402)))
                taken.append(row.a1403);
        }
        if (!taken.isEmpty()) {
            info(prompter, QStringLiteral("以下编码已被其他项目使用，不能导入：") + taken.join(QStringLiteral("、")),
                 Prompter::checkTitle());
            return false;
        }
        // The date literal is built once, so every inserted row carries the same date.
        const QString date = db.dateLiteral(today);
        db.transaction([&] {
            int done = 0;
            for (const CashFlowRow &row : rows) {
                QString sql = QStringLiteral("insert into a14 (a1401,a1402,a1403,a1404,a1405,a1406,a1407,a1408,a1409,"
                                             "a1410,a1411,a1412,a1413,a1414,a1415,a1416,a1417,a1418,a1419,a1420,"
                                             "a1421,a1422,a1423,a1424) values(")
                              + sqlText(row.a1401) + QLatin1Char(',') + sqlText(row.a1402) + QLatin1Char(',')
                              + sqlText(row.a1403) + QLatin1Char(',') + sqlText(getpym(row.name)) + QLatin1Char(',')
                              + sqlText(row.name) + QLatin1Char(',') + QString::number(kAttributeCash);
                // These 15 blanks fill a1407 to a1421. That puts the date in a1422 and the level
                // and kind in a1423 and a1424, matching the 24 named columns.
                for (int i = 0; i < 15; ++i)
                    sql += QStringLiteral(",''");
                sql += QLatin1Char(',') + date + QLatin1Char(',') + QString::number(row.a1423) + QLatin1Char(',')
                       + QString::number(row.a1424) + QLatin1Char(')');
                db.exec(sql);
                // Progress is reported inside the transaction after each exec, so it counts
                // executed rows before the commit, e.g. (1, 31) after the root.
                if (progress)
                    progress(++done, total);
            }
        });
    } catch (const DbError &error) {
        // A DbError from any lookup or insert ends the import with the backend's message and a
        // result of false.
        prompter.info(error.message(), Prompter::questionTitle());
        return false;
    }
    return true;
}
