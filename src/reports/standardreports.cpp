#include "reports/standardreports.h"

#include "app/prompter.h"
#include "common/guid.h"
#include "masterdata/cashflowtemplate.h"
#include "reports/reportcatalogue.h"
#include "reports/reportgrid.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <array>

namespace {

// One line of a statement. amount is empty for a heading or a line the chart has no account for;
// "=" followed by signed line numbers for a total ("=1+2-3"); otherwise terms "KIND:code" separated
// by blanks, each optionally preceded by "-", whose KIND the statement maps to its functions.
// A line without label is the padding that keeps the two halves of a balance sheet level.
struct Line {
    const char16_t *label;
    int number;
    const char16_t *amount;
};

constexpr Line kPad{nullptr, 0, nullptr};

// The functions a term kind reads in the two amount columns of a statement.
using ColumnFunctions = std::array<QString, 2>;
using KindFunctions = QHash<QString, ColumnFunctions>;

const KindFunctions &balanceSheetFunctions()
{
    // 期末余额 and 年初余额: plain balances, and reclassified ones for accounts whose detail accounts
    // may stand on either side (应收账款 credit balances belong to 预收账款 and so on).
    static const KindFunctions functions = {
        {QStringLiteral("JF"), {QStringLiteral("QM.JF.YE"), QStringLiteral("NC.JF.YE")}},
        {QStringLiteral("DF"), {QStringLiteral("QM.DF.YE"), QStringLiteral("NC.DF.YE")}},
        {QStringLiteral("CJF"), {QStringLiteral("CFL.QM.JF.YE"), QStringLiteral("CFL.NC.JF.YE")}},
        {QStringLiteral("CDF"), {QStringLiteral("CFL.QM.DF.YE"), QStringLiteral("CFL.NC.DF.YE")}},
    };
    return functions;
}

// 会小企02表 and 会小企03表: 本年累计金额, 本月金额. J reads debits, D credits; OPEN the cash at the
// start of the year or of the period.
const KindFunctions &yearAndPeriodFunctions()
{
    static const KindFunctions functions = {
        {QStringLiteral("J"), {QStringLiteral("BQ.JF.LJ"), QStringLiteral("BQ.JF.HJ")}},
        {QStringLiteral("D"), {QStringLiteral("BQ.DF.LJ"), QStringLiteral("BQ.DF.HJ")}},
        {QStringLiteral("OPEN"), {QStringLiteral("NC.JF.YE"), QStringLiteral("QC.JF.YE")}},
    };
    return functions;
}

// 会企02表: 本期金额, 上期金额 (the same period of the year before).
const KindFunctions &periodAndLastYearFunctions()
{
    static const KindFunctions functions = {
        {QStringLiteral("J"), {QStringLiteral("BQ.JF.HJ"), QStringLiteral("SNTQ.JF.HJ")}},
        {QStringLiteral("D"), {QStringLiteral("BQ.DF.HJ"), QStringLiteral("SNTQ.DF.HJ")}},
    };
    return functions;
}

QString accountToken(const QString &function, const QString &code)
{
    return QLatin1Char('{') + function + QLatin1Char(',') + code + QStringLiteral(",,,}");
}

// The net cash of a cash-flow item, read from whichever item slot the cash entries carry it in:
// debits less credits for an inflow (IN), credits less debits for an outflow (OUT).
QString cashFlowTerm(const QString &debitFunction, const QString &creditFunction, const QString &item, bool inflow)
{
    const QString &plus = inflow ? debitFunction : creditFunction;
    const QString &minus = inflow ? creditFunction : debitFunction;
    const auto token = [&](const QString &function, int slot) -> QString {
        const QString fields = slot == 1 ? QString(item + QStringLiteral(",,")) : QString(QStringLiteral(",") + item + QStringLiteral(","));
        return QLatin1Char('{') + function + QStringLiteral(",,") + fields + QLatin1Char('}');
    };
    return token(plus, 1) + QLatin1Char('-') + token(minus, 1) + QLatin1Char('+') + token(plus, 2) + QLatin1Char('-')
           + token(minus, 2);
}

// The formula of a line made of terms, for amount column `column` (0 or 1).
QString termsFormula(const QString &terms, const KindFunctions &functions, int column, const QString &cashFlowRoot)
{
    QString formula;
    for (QString term : terms.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool negative = term.startsWith(QLatin1Char('-'));
        if (negative)
            term.remove(0, 1);
        const QString kind = term.section(QLatin1Char(':'), 0, 0);
        const QString code = term.section(QLatin1Char(':'), 1);
        QString part;
        if (kind == QLatin1String("IN") || kind == QLatin1String("OUT")) {
            part = QLatin1Char('(')
                   + cashFlowTerm(functions.value(QStringLiteral("J"))[column], functions.value(QStringLiteral("D"))[column],
                                  cashFlowRoot + code, kind == QLatin1String("IN"))
                   + QLatin1Char(')');
        } else {
            Q_ASSERT(functions.contains(kind));
            part = accountToken(functions.value(kind)[column], code);
        }
        formula += (negative ? QStringLiteral("-") : formula.isEmpty() ? QString() : QStringLiteral("+")) + part;
    }
    return QLatin1Char('=') + formula;
}

// Builds a report from its halves: each half is a list of lines shown in three columns (label,
// line number, two amounts); a balance sheet has two halves side by side.
class ReportBuilder {
public:
    ReportBuilder(const KindFunctions &functions, QString cashFlowRoot)
        : m_functions(functions), m_cashFlowRoot(std::move(cashFlowRoot))
    {
    }

    StandardReport build(const QString &number, const QString &name, const QStringList &titles,
                         QList<QList<Line>> halves) const
    {
        StandardReport report;
        report.number = number;
        report.name = name;
        // Label left, line number centred, amounts right; four columns per half.
        const int used = int(halves.size()) * 4;
        report.alignments = QStringLiteral("LCRR").repeated(int(halves.size())) + QString(kReportColumns - used, QLatin1Char('L'));
        QStringList widths;
        for (int column = 0; column < kReportColumns; ++column) {
            static const int kWidths[] = {260, 40, 120, 120};
            widths << QString::number(column < used ? kWidths[column % 4] : 64);
        }
        report.widths = QLatin1Char('/') + widths.join(QLatin1Char('/')) + QLatin1Char('/');
        // 7: thousands separators and two decimals in the amount columns.
        const QString format = QStringLiteral("**77").repeated(int(halves.size()));

        // Level the halves at the padding, so that their last lines share a row.
        const auto length = [](const QList<Line> &half) {
            return int(std::count_if(half.cbegin(), half.cend(), [](const Line &line) { return line.label != nullptr; }));
        };
        int longest = 0;
        for (const QList<Line> &half : std::as_const(halves))
            longest = std::max(longest, length(half));
        for (QList<Line> &half : halves) {
            for (int i = 0; i < half.size(); ++i) {
                if (!half[i].label) {
                    const int missing = longest - length(half);
                    half.removeAt(i);
                    for (int k = 0; k < missing; ++k)
                        half.insert(i, Line{u"", 0, nullptr});
                    break;
                }
            }
        }
        int rows = 0;
        for (const QList<Line> &half : std::as_const(halves))
            rows = std::max(rows, int(half.size()));

        // Where each line number stands: its row (sn) and its half.
        QHash<int, std::pair<int, int>> place;
        for (int h = 0; h < halves.size(); ++h)
            for (int i = 0; i < halves[h].size(); ++i)
                if (halves[h][i].number > 0)
                    place.insert(halves[h][i].number, {i + 2, h});

        report.rows.append({format, titles});
        for (int i = 0; i < rows; ++i) {
            QStringList cells;
            for (int h = 0; h < halves.size(); ++h) {
                const Line line = i < halves[h].size() ? halves[h][i] : Line{u"", 0, nullptr};
                cells << QString::fromUtf16(line.label)
                      << (line.number > 0 ? QString::number(line.number) : QString());
                for (int column = 0; column < 2; ++column)
                    cells << amountFormula(line, column, place);
            }
            report.rows.append({format, cells});
        }
        return report;
    }

private:
    QString amountFormula(const Line &line, int column, const QHash<int, std::pair<int, int>> &place) const
    {
        const QString amount = line.amount ? QString::fromUtf16(line.amount) : QString();
        if (amount.isEmpty())
            return QString();
        if (!amount.startsWith(QLatin1Char('=')))
            return termsFormula(amount, m_functions, column, m_cashFlowRoot);
        // A total: each line number becomes a reference to that line's cell of the same amount column.
        QString formula = QStringLiteral("=");
        static const QRegularExpression part(QStringLiteral("([+-]?)(\\d+)"));
        for (const QRegularExpressionMatch &m : part.globalMatch(amount.mid(1))) {
            const auto [sn, half] = place.value(m.captured(2).toInt());
            Q_ASSERT(sn > 0);
            formula += m.captured(1) + QLatin1Char('[') + QString::number(sn) + QLatin1Char(',')
                       + QString::number(half * 4 + 3 + column) + QLatin1Char(']');
        }
        return formula;
    }

    const KindFunctions &m_functions;
    QString m_cashFlowRoot;
};

// Everything that is stock, work in progress or its valuation (provisions and price differences
// are signed balances).
#define INVENTORY_TERMS                                                                                                 \
    u"JF:1401 JF:1402 JF:1403 JF:1404 JF:1405 JF:1406 JF:1407 JF:1408 JF:1411 JF:1421 JF:1471 JF:5001 JF:5002 JF:5003 " \
    u"JF:5101 JF:5102 JF:5201 JF:5401 JF:5402 JF:5403 JF:5404"

// 会小企01表. Every balance account of the chart lands on exactly one line (the reclassified
// pairs split one account over two lines), so 资产总计 equals 负债和所有者权益总计 once revenue
// and expenses are carried to 本年利润. Accounts the small-enterprise standard has no line for go to
// the nearest one: 交易性金融资产 to 短期投资, 持有至到期投资 to 长期债券投资, provisions against
// the assets they reduce, the other long-term assets to 其他非流动资产.
StandardReport smallBalanceSheet()
{
    const QList<Line> assets = {
        {u"流动资产：", 0, nullptr},
        {u"货币资金", 1, u"JF:1001 JF:1002 JF:1012"},
        {u"短期投资", 2, u"JF:1101"},
        {u"应收票据", 3, u"JF:1121"},
        {u"应收账款", 4, u"CJF:1122 CJF:2203 -DF:1231"},
        {u"预付账款", 5, u"CJF:1123 CJF:2202"},
        {u"应收股利", 6, u"JF:1131"},
        {u"应收利息", 7, u"JF:1132"},
        {u"其他应收款", 8, u"JF:1221 CJF:1171"},
        {u"存货", 9, INVENTORY_TERMS},
        {u"其中：原材料", 10, u"JF:1403"},
        {u"在产品", 11, u"JF:5001"},
        {u"库存商品", 12, u"JF:1405"},
        {u"周转材料", 13, u"JF:1411"},
        {u"其他流动资产", 14, u"JF:1901 CJF:3001 CJF:3002 CJF:3003 CJF:3101 CJF:3201 CJF:3202"},
        {u"流动资产合计", 15, u"=1+2+3+4+5+6+7+8+9+14"},
        {u"非流动资产：", 0, nullptr},
        {u"长期债券投资", 16, u"JF:1501 JF:1502"},
        {u"长期股权投资", 17, u"JF:1511 JF:1512"},
        {u"固定资产原价", 18, u"JF:1601"},
        {u"减：累计折旧", 19, u"DF:1602 DF:1603"},
        {u"固定资产账面价值", 20, u"=18-19"},
        {u"在建工程", 21, u"JF:1604"},
        {u"工程物资", 22, u"JF:1605"},
        {u"固定资产清理", 23, u"JF:1606"},
        {u"生产性生物资产", 24, u"JF:1621 JF:1622"},
        {u"无形资产", 25, u"JF:1701 JF:1702 JF:1703"},
        {u"开发支出", 26, u"JF:5301"},
        {u"长期待摊费用", 27, u"JF:1801"},
        {u"其他非流动资产", 28,
         u"JF:1461 JF:1503 JF:1504 JF:1521 JF:1522 JF:1523 JF:1531 JF:1532 JF:1611 JF:1623 JF:1711 JF:1712 JF:1811"},
        {u"非流动资产合计", 29, u"=16+17+20+21+22+23+24+25+26+27+28"},
        {u"资产总计", 30, u"=15+29"},
    };
    const QList<Line> equities = {
        {u"流动负债：", 0, nullptr},
        {u"短期借款", 31, u"DF:2001 DF:2101"},
        {u"应付票据", 32, u"DF:2201"},
        {u"应付账款", 33, u"CDF:2202 CDF:1123"},
        {u"预收账款", 34, u"CDF:2203 CDF:1122"},
        {u"应付职工薪酬", 35, u"DF:2211"},
        {u"应交税费", 36, u"DF:2221"},
        {u"应付利息", 37, u"DF:2231"},
        {u"应付利润", 38, u"DF:2232"},
        {u"其他应付款", 39, u"DF:2241 CDF:1171"},
        {u"其他流动负债", 40, u"CDF:3001 CDF:3002 CDF:3003 CDF:3101 CDF:3201 CDF:3202"},
        {u"流动负债合计", 41, u"=31+32+33+34+35+36+37+38+39+40"},
        {u"非流动负债：", 0, nullptr},
        {u"长期借款", 42, u"DF:2501"},
        {u"长期应付款", 43, u"DF:2701 DF:2702 DF:2711"},
        {u"递延收益", 44, u"DF:2401"},
        {u"其他非流动负债", 45, u"DF:2502 DF:2801 DF:2901"},
        {u"非流动负债合计", 46, u"=42+43+44+45"},
        {u"负债合计", 47, u"=41+46"},
        kPad,
        {u"所有者权益（或股东权益）：", 0, nullptr},
        {u"实收资本（或股本）", 48, u"DF:4001"},
        {u"资本公积", 49, u"DF:4002 DF:4201"},
        {u"盈余公积", 50, u"DF:4101"},
        {u"未分配利润", 51, u"DF:4103 DF:4104"},
        {u"所有者权益（或股东权益）合计", 52, u"=48+49+50+51"},
        {u"负债和所有者权益（或股东权益）总计", 53, u"=47+52"},
    };
    return ReportBuilder(balanceSheetFunctions(), QString())
        .build(QStringLiteral("会小企01表"), QStringLiteral("资产负债表"),
               {QStringLiteral("资产"), QStringLiteral("行次"), QStringLiteral("期末余额"), QStringLiteral("年初余额"),
                QStringLiteral("负债和所有者权益"), QStringLiteral("行次"), QStringLiteral("期末余额"),
                QStringLiteral("年初余额")},
               {assets, equities});
}

// 会小企02表. Revenue accounts are read on their credit side, expenses on their debit side (see the
// header). Every revenue and expense account carried to 本年利润 lands on a line, so 净利润 equals
// what the period's transfers carried: 汇兑损益 counts in 财务费用, 公允价值变动损益 in 投资收益 and
// 资产减值损失 in 营业外支出, as the small-enterprise standard books them.
StandardReport smallIncomeStatement()
{
    const QList<Line> lines = {
        {u"一、营业收入", 1, u"D:6001 D:6051"},
        {u"减：营业成本", 2, u"J:6401 J:6402"},
        {u"营业税金及附加", 3, u"J:6403"},
        {u"其中：消费税", 4, u"J:640302"},
        {u"营业税", 5, u"J:640301"},
        {u"城市维护建设税", 6, u"J:640303"},
        {u"资源税", 7, u"J:640304"},
        {u"土地增值税", 8, u"J:640305"},
        {u"城镇土地使用税、房产税、车船税、印花税", 9, u"J:640399"},
        {u"教育费附加、矿产资源补偿费、排污费", 10, u"J:640306"},
        {u"销售费用", 11, u"J:6601"},
        {u"其中：商品维修费", 12, u"J:660114"},
        {u"广告费和业务宣传费", 13, u"J:660113"},
        {u"管理费用", 14, u"J:6602"},
        {u"其中：开办费", 15, nullptr},
        {u"业务招待费", 16, u"J:660206"},
        {u"研究费用", 17, u"J:660220"},
        {u"财务费用", 18, u"J:6603 -D:6061"},
        {u"其中：利息费用（收入以“-”号填列）", 19, u"J:660301 J:660302"},
        {u"加：投资收益（损失以“-”号填列）", 20, u"D:6111 D:6101"},
        {u"二、营业利润（亏损以“-”号填列）", 21, u"=1-2-3-11-14-18+20"},
        {u"加：营业外收入", 22, u"D:6301"},
        {u"其中：政府补助", 23, u"D:630109"},
        {u"减：营业外支出", 24, u"J:6711 J:6701"},
        {u"其中：坏账损失", 25, u"J:670101"},
        {u"无法收回的长期债券投资损失", 26, u"J:670109"},
        {u"无法收回的长期股权投资损失", 27, u"J:670104"},
        {u"自然灾害等不可抗力因素造成的损失", 28, u"J:671110"},
        {u"税收滞纳金", 29, u"J:671108"},
        {u"三、利润总额（亏损总额以“-”号填列）", 30, u"=21+22-24"},
        {u"减：所得税费用", 31, u"J:6801"},
        {u"四、净利润（净亏损以“-”号填列）", 32, u"=30-31"},
    };
    return ReportBuilder(yearAndPeriodFunctions(), QString())
        .build(QStringLiteral("会小企02表"), QStringLiteral("利润表"),
               {QStringLiteral("项目"), QStringLiteral("行次"), QStringLiteral("本年累计金额"), QStringLiteral("本月金额")},
               {lines});
}

// 会小企03表 over the cash-flow template's items (root code + suffix). Every item but 不涉及现金流量
// 项目 (x4) lands on one line, so 现金净增加额 equals the change of the cash accounts when every cash
// and bank entry carries its item: items the small-enterprise form has no line for join the nearest
// (收到的税费返还 and other operating receipts in line 2, other investing receipts in line 10, other
// investing payments in line 12, other financing receipts in line 15); the template's one item for
// dividends, profits and interest paid goes to line 18 with the other financing payments, leaving
// line 17 to the user.
StandardReport smallCashFlowStatement(const QString &root)
{
    const QList<Line> lines = {
        {u"一、经营活动产生的现金流量：", 0, nullptr},
        {u"销售产成品、商品、提供劳务收到的现金", 1, u"IN:111"},
        {u"收到其他与经营活动有关的现金", 2, u"IN:112 IN:113"},
        {u"购买原材料、商品、接受劳务支付的现金", 3, u"OUT:121"},
        {u"支付的职工薪酬", 4, u"OUT:122"},
        {u"支付的税费", 5, u"OUT:123"},
        {u"支付其他与经营活动有关的现金", 6, u"OUT:124"},
        {u"经营活动产生的现金流量净额", 7, u"=1+2-3-4-5-6"},
        {u"二、投资活动产生的现金流量：", 0, nullptr},
        {u"收回短期投资、长期债券投资和长期股权投资收到的现金", 8, u"IN:211"},
        {u"取得投资收益收到的现金", 9, u"IN:212"},
        {u"处置固定资产、无形资产和其他非流动资产收回的现金净额", 10, u"IN:213 IN:214"},
        {u"短期投资、长期债券投资和长期股权投资支付的现金", 11, u"OUT:222"},
        {u"购建固定资产、无形资产和其他非流动资产支付的现金", 12, u"OUT:221 OUT:223"},
        {u"投资活动产生的现金流量净额", 13, u"=8+9+10-11-12"},
        {u"三、筹资活动产生的现金流量：", 0, nullptr},
        {u"取得借款收到的现金", 14, u"IN:312"},
        {u"吸收投资者投资收到的现金", 15, u"IN:311 IN:313"},
        {u"偿还借款本金支付的现金", 16, u"OUT:321"},
        {u"偿还借款利息支付的现金", 17, nullptr},
        {u"分配利润支付的现金", 18, u"OUT:322 OUT:323"},
        {u"筹资活动产生的现金流量净额", 19, u"=14+15-16-17-18"},
        {u"四、现金净增加额", 20, u"=7+13+19"},
        {u"加：期初现金余额", 21, u"OPEN:1001 OPEN:1002 OPEN:1012"},
        {u"五、期末现金余额", 22, u"=20+21"},
    };
    return ReportBuilder(yearAndPeriodFunctions(), root)
        .build(QStringLiteral("会小企03表"), QStringLiteral("现金流量表"),
               {QStringLiteral("项目"), QStringLiteral("行次"), QStringLiteral("本年累计金额"), QStringLiteral("本月金额")},
               {lines});
}

// 会企01表 in the general enterprise format for enterprises that keep the chart's financial
// instrument accounts; the same placing rule as 会小企01表.
StandardReport enterpriseBalanceSheet()
{
    const QList<Line> assets = {
        {u"流动资产：", 0, nullptr},
        {u"货币资金", 1, u"JF:1001 JF:1002 JF:1012"},
        {u"以公允价值计量且其变动计入当期损益的金融资产", 2, u"JF:1101"},
        {u"衍生金融资产", 3, u"CJF:3101 CJF:3201 CJF:3202"},
        {u"应收票据", 4, u"JF:1121"},
        {u"应收账款", 5, u"CJF:1122 CJF:2203 -DF:1231"},
        {u"预付款项", 6, u"CJF:1123 CJF:2202"},
        {u"其他应收款", 7, u"JF:1131 JF:1132 JF:1221 CJF:1171"},
        {u"存货", 8, INVENTORY_TERMS},
        {u"持有待售资产", 9, nullptr},
        {u"一年内到期的非流动资产", 10, nullptr},
        {u"其他流动资产", 11, u"JF:1901 CJF:3001 CJF:3002 CJF:3003"},
        {u"流动资产合计", 12, u"=1+2+3+4+5+6+7+8+9+10+11"},
        {u"非流动资产：", 0, nullptr},
        {u"可供出售金融资产", 13, u"JF:1503 JF:1504"},
        {u"持有至到期投资", 14, u"JF:1501 JF:1502"},
        {u"长期应收款", 15, u"JF:1531 JF:1532 JF:1461 JF:1611"},
        {u"长期股权投资", 16, u"JF:1511 JF:1512"},
        {u"投资性房地产", 17, u"JF:1521 JF:1522 JF:1523"},
        {u"固定资产", 18, u"JF:1601 JF:1602 JF:1603 JF:1606"},
        {u"在建工程", 19, u"JF:1604 JF:1605"},
        {u"生产性生物资产", 20, u"JF:1621 JF:1622"},
        {u"油气资产", 21, nullptr},
        {u"无形资产", 22, u"JF:1701 JF:1702 JF:1703"},
        {u"开发支出", 23, u"JF:5301"},
        {u"商誉", 24, u"JF:1711 JF:1712"},
        {u"长期待摊费用", 25, u"JF:1801"},
        {u"递延所得税资产", 26, u"JF:1811"},
        {u"其他非流动资产", 27, u"JF:1623"},
        {u"非流动资产合计", 28, u"=13+14+15+16+17+18+19+20+21+22+23+24+25+26+27"},
        kPad,
        {u"资产总计", 29, u"=12+28"},
    };
    const QList<Line> equities = {
        {u"流动负债：", 0, nullptr},
        {u"短期借款", 30, u"DF:2001"},
        {u"以公允价值计量且其变动计入当期损益的金融负债", 31, u"DF:2101"},
        {u"衍生金融负债", 32, u"CDF:3101 CDF:3201 CDF:3202"},
        {u"应付票据", 33, u"DF:2201"},
        {u"应付账款", 34, u"CDF:2202 CDF:1123"},
        {u"预收款项", 35, u"CDF:2203 CDF:1122"},
        {u"应付职工薪酬", 36, u"DF:2211"},
        {u"应交税费", 37, u"DF:2221"},
        {u"其他应付款", 38, u"DF:2231 DF:2232 DF:2241 CDF:1171"},
        {u"持有待售负债", 39, nullptr},
        {u"一年内到期的非流动负债", 40, nullptr},
        {u"其他流动负债", 41, u"CDF:3001 CDF:3002 CDF:3003"},
        {u"流动负债合计", 42, u"=30+31+32+33+34+35+36+37+38+39+40+41"},
        {u"非流动负债：", 0, nullptr},
        {u"长期借款", 43, u"DF:2501"},
        {u"应付债券", 44, u"DF:2502"},
        {u"其中：优先股", 45, nullptr},
        {u"永续债", 46, nullptr},
        {u"长期应付款", 47, u"DF:2701 DF:2702 DF:2711"},
        {u"预计负债", 48, u"DF:2801"},
        {u"递延收益", 49, u"DF:2401"},
        {u"递延所得税负债", 50, u"DF:2901"},
        {u"其他非流动负债", 51, nullptr},
        {u"非流动负债合计", 52, u"=43+44+47+48+49+50+51"},
        {u"负债合计", 53, u"=42+52"},
        {u"所有者权益（或股东权益）：", 0, nullptr},
        {u"实收资本（或股本）", 54, u"DF:4001"},
        {u"其他权益工具", 55, nullptr},
        {u"其中：优先股", 56, nullptr},
        {u"永续债", 57, nullptr},
        {u"资本公积", 58, u"DF:4002"},
        {u"减：库存股", 59, u"JF:4201"},
        {u"其他综合收益", 60, nullptr},
        {u"专项储备", 61, nullptr},
        {u"盈余公积", 62, u"DF:4101"},
        {u"未分配利润", 63, u"DF:4103 DF:4104"},
        {u"所有者权益（或股东权益）合计", 64, u"=54+55+58-59+60+61+62+63"},
        {u"负债和所有者权益（或股东权益）总计", 65, u"=53+64"},
    };
    return ReportBuilder(balanceSheetFunctions(), QString())
        .build(QStringLiteral("会企01表"), QStringLiteral("资产负债表"),
               {QStringLiteral("资产"), QStringLiteral("行次"), QStringLiteral("期末余额"), QStringLiteral("上年年末余额"),
                QStringLiteral("负债和所有者权益"), QStringLiteral("行次"), QStringLiteral("期末余额"),
                QStringLiteral("上年年末余额")},
               {assets, equities});
}

// 会企02表: 本期金额 for the report period, 上期金额 for the same period a year before.
StandardReport enterpriseIncomeStatement()
{
    const QList<Line> lines = {
        {u"一、营业收入", 1, u"D:6001 D:6051"},
        {u"减：营业成本", 2, u"J:6401 J:6402"},
        {u"税金及附加", 3, u"J:6403"},
        {u"销售费用", 4, u"J:6601"},
        {u"管理费用", 5, u"J:6602 -J:660220"},
        {u"研发费用", 6, u"J:660220"},
        {u"财务费用", 7, u"J:6603 -D:6061"},
        {u"其中：利息费用", 8, u"J:660301"},
        {u"利息收入", 9, u"-J:660302"},
        {u"资产减值损失", 10, u"J:6701"},
        {u"加：其他收益", 11, nullptr},
        {u"投资收益（损失以“-”号填列）", 12, u"D:6111"},
        {u"其中：对联营企业和合营企业的投资收益", 13, nullptr},
        {u"公允价值变动收益（损失以“-”号填列）", 14, u"D:6101"},
        {u"资产处置收益（损失以“-”号填列）", 15, nullptr},
        {u"二、营业利润（亏损以“-”号填列）", 16, u"=1-2-3-4-5-6-7-10+11+12+14+15"},
        {u"加：营业外收入", 17, u"D:6301"},
        {u"减：营业外支出", 18, u"J:6711"},
        {u"三、利润总额（亏损总额以“-”号填列）", 19, u"=16+17-18"},
        {u"减：所得税费用", 20, u"J:6801"},
        {u"四、净利润（净亏损以“-”号填列）", 21, u"=19-20"},
        {u"（一）持续经营净利润（净亏损以“-”号填列）", 22, u"=21"},
        {u"（二）终止经营净利润（净亏损以“-”号填列）", 23, nullptr},
        {u"五、其他综合收益的税后净额", 24, nullptr},
        {u"六、综合收益总额", 25, u"=21+24"},
    };
    return ReportBuilder(periodAndLastYearFunctions(), QString())
        .build(QStringLiteral("会企02表"), QStringLiteral("利润表"),
               {QStringLiteral("项目"), QStringLiteral("行次"), QStringLiteral("本期金额"), QStringLiteral("上期金额")},
               {lines});
}

// The fields of every function token in the reports' cells.
QList<QStringList> tokenFields(const QList<StandardReport> &reports)
{
    static const QRegularExpression token(QStringLiteral("\\{([^}]*)\\}"));
    QList<QStringList> fields;
    for (const StandardReport &report : reports)
        for (const StandardReportRow &row : report.rows)
            for (const QString &cell : row.cells)
                for (const QRegularExpressionMatch &m : token.globalMatch(cell))
                    fields.append(m.captured(1).split(QLatin1Char(',')));
    return fields;
}

QStringList distinctSorted(QStringList codes)
{
    codes.removeAll(QString());
    codes.removeDuplicates();
    codes.sort();
    return codes;
}

// The codes of `wanted` that no row of the statement's single column names.
QStringList missingCodes(Db &db, const QString &sql, const QStringList &wanted)
{
    QSet<QString> present;
    for (const DbRow &row : db.query(sql))
        present.insert(row.text(0));
    QStringList missing;
    for (const QString &code : wanted)
        if (!present.contains(code))
            missing << code;
    return missing;
}

} // namespace

QString standardReportSetName(StandardReportSet set)
{
    return set == StandardReportSet::SmallEnterprise ? QStringLiteral("small-enterprise") : QStringLiteral("enterprise");
}

QString standardReportSetCaption(StandardReportSet set)
{
    return set == StandardReportSet::SmallEnterprise
               ? QStringLiteral("小企业会计准则报表（会小企01表资产负债表、会小企02表利润表、会小企03表现金流量表）")
               : QStringLiteral("一般企业财务报表（会企01表资产负债表、会企02表利润表）");
}

QList<StandardReportSet> standardReportSets()
{
    return {StandardReportSet::SmallEnterprise, StandardReportSet::Enterprise};
}

std::optional<StandardReportSet> standardReportSetOfName(const QString &name)
{
    for (const StandardReportSet set : standardReportSets())
        if (standardReportSetName(set) == name)
            return set;
    return std::nullopt;
}

QString standardReportCategoryCode(StandardReportSet set)
{
    return set == StandardReportSet::SmallEnterprise ? QStringLiteral("XQYBB") : QStringLiteral("QYBB");
}

QString standardReportCategoryName(StandardReportSet set)
{
    return set == StandardReportSet::SmallEnterprise ? QStringLiteral("小企业会计准则报表") : QStringLiteral("企业会计准则报表");
}

QList<StandardReport> standardReports(StandardReportSet set, const QString &cashFlowRoot)
{
    if (set == StandardReportSet::SmallEnterprise)
        return {smallBalanceSheet(), smallIncomeStatement(), smallCashFlowStatement(cashFlowRoot)};
    return {enterpriseBalanceSheet(), enterpriseIncomeStatement()};
}

QStringList standardReportAccountCodes(const QList<StandardReport> &reports)
{
    QStringList codes;
    for (const QStringList &fields : tokenFields(reports))
        codes << fields.value(1);
    return distinctSorted(codes);
}

QStringList standardReportItemCodes(const QList<StandardReport> &reports)
{
    QStringList codes;
    for (const QStringList &fields : tokenFields(reports))
        codes << fields.value(2) << fields.value(3);
    return distinctSorted(codes);
}

QString findCashFlowRoot(Db &db)
{
    // Only a class of the cash-flow attribute counts, and the template's first item (code+"111")
    // must stand where the template puts it: a customer class numbered past 111 is no cash-flow class.
    const DbRows roots = db.query(QStringLiteral("select a1403 from a14 where a1401='' and a1406=1 order by a1403"));
    for (const DbRow &root : roots) {
        const QString code = root.text(0);
        for (const CashFlowRow &row : cashFlowRows(code)) {
            if (row.a1403 != code + QStringLiteral("111"))
                continue;
            if (db.queryOne(QStringLiteral("select a1402 from a14 where a1402=") + sqlText(row.a1402)))
                return code;
            break;
        }
    }
    return QString();
}

std::optional<QStringList> addStandardReports(Db &db, Prompter &prompter, StandardReportSet set, const QDate &today)
{
    const std::optional<DbRow> company = db.queryOne(QStringLiteral("select a1102 from a11"));
    const QString entity = company ? company->text(0).trimmed() : QString();
    if (entity.isEmpty()) {
        prompter.info(QStringLiteral("账簿没有公司名称，不能作为报表的编制单位，请先在“公司信息”中填写！"));
        return std::nullopt;
    }
    QString cashFlowRoot;
    if (set == StandardReportSet::SmallEnterprise) {
        cashFlowRoot = findCashFlowRoot(db);
        if (cashFlowRoot.isEmpty()) {
            prompter.info(QStringLiteral("账簿中没有现金流量项目，现金流量表无从取数！请先在辅助项目中“导入现金流量项目”。"));
            return std::nullopt;
        }
    }
    const QList<StandardReport> reports = standardReports(set, cashFlowRoot);

    const QStringList missingAccounts =
        missingCodes(db, QStringLiteral("select a1203 from a12"), standardReportAccountCodes(reports));
    if (!missingAccounts.isEmpty()) {
        prompter.info(QStringLiteral("会计科目中缺少标准报表取数的科目编码：") + missingAccounts.join(QStringLiteral("、"))
                      + QStringLiteral("。请使用“导入科目”的标准科目表，或补充这些科目后再导入！"));
        return std::nullopt;
    }
    const QStringList missingItems =
        missingCodes(db, QStringLiteral("select a1403 from a14"), standardReportItemCodes(reports));
    if (!missingItems.isEmpty()) {
        prompter.info(QStringLiteral("现金流量项目中缺少现金流量表取数的项目编码：") + missingItems.join(QStringLiteral("、"))
                      + QStringLiteral("。请补充这些项目后再导入！"));
        return std::nullopt;
    }
    QStringList numbers;
    for (const StandardReport &report : reports)
        numbers << report.number;
    QStringList taken;
    for (const QString &number : std::as_const(numbers))
        if (db.queryOne(QStringLiteral("select a0601 from a06 where a0605=") + sqlText(number)))
            taken << number;
    if (!taken.isEmpty()) {
        prompter.info(QStringLiteral("账簿中已有报表编号为") + taken.join(QStringLiteral("、"))
                      + QStringLiteral("的报表，请先删除或修改其编号后再导入！"));
        return std::nullopt;
    }

    const QString code = standardReportCategoryCode(set);
    db.transaction([&] {
        const std::optional<DbRow> category = db.queryOne(QStringLiteral("select a0801 from a08 where a0802=") + sqlText(code));
        if (!category
            && !addReportCategory(db, prompter, {code, standardReportCategoryName(set), QString(), true}, today))
            throw DbError(QStringLiteral("报表分类没有建立：") + code);
        const QString pid = category ? category->text(0) : code;
        qint64 sequence = 0;
        for (const StandardReport &report : reports) {
            NewReport header;
            header.key = GetGUID();
            header.sequence = ++sequence;
            header.number = report.number;
            header.name = report.name;
            header.entity = entity;
            header.alignments = report.alignments;
            header.widths = report.widths;
            header.categoryPid = pid;
            insertReport(db, header, today);
            qint64 sn = 0;
            for (const StandardReportRow &row : report.rows)
                insertReportRow(db, GetGUID(), header.key, ++sn, row.format, row.cells);
        }
    });
    return numbers;
}

QString standardReportsAddedMessage(StandardReportSet set, const QStringList &numbers)
{
    return QStringLiteral("已导入标准报表：") + numbers.join(QStringLiteral("、")) + QStringLiteral("（报表分类“")
           + standardReportCategoryName(set)
           + QStringLiteral("”）。资产负债表在当期损益结转到本年利润后平衡，计算前请先做期间损益结转。");
}
