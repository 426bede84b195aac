/*
 * Holds the table of balance-function names and descriptions, and the checks for the two token
 * kinds found in formula text: "{name,account,item1,item2,month}" calls and "[row,column]" cell
 * references. Each scanner returns either the parsed value or an error text starting with "*".
 * Separator positions come from getpos, which is 1-based and returns 0 for "not found", and fields
 * are cut between them. collectTokens and distinctTokens pull the bracketed tokens out of a
 * formula so each can be scanned.
 */
#include "reports/formulatext.h"

#include <algorithm>
#include <limits>

const QList<BalanceFunctionName> &balanceFunctionNames()
{
    // The list is sorted by name in code-unit order, which balanceFunctionIndex's lower_bound
    // depends on; an entry added out of order may not be found.
    static const QList<BalanceFunctionName> names = {
        {QStringLiteral("BQ.DF.HJ"), QStringLiteral("本期贷方合计")},
        {QStringLiteral("BQ.DF.LJ"), QStringLiteral("本期贷方累计")},
        {QStringLiteral("BQ.DF.SL.HJ"), QStringLiteral("本期贷方数量合计")},
        {QStringLiteral("BQ.DF.SL.LJ"), QStringLiteral("本期贷方数量累计")},
        {QStringLiteral("BQ.JF.HJ"), QStringLiteral("本期借方合计")},
        {QStringLiteral("BQ.JF.LJ"), QStringLiteral("本期借方累计")},
        {QStringLiteral("BQ.JF.SL.HJ"), QStringLiteral("本期借方数量合计")},
        {QStringLiteral("BQ.JF.SL.LJ"), QStringLiteral("本期借方数量累计")},
        {QStringLiteral("CFL.NC.DF.YE"), QStringLiteral("重分类年初贷方余额")},
        {QStringLiteral("CFL.NC.JF.YE"), QStringLiteral("重分类年初借方余额")},
        {QStringLiteral("CFL.QC.DF.YE"), QStringLiteral("重分类期初贷方余额")},
        {QStringLiteral("CFL.QC.JF.YE"), QStringLiteral("重分类期初借方余额")},
        {QStringLiteral("CFL.QM.DF.YE"), QStringLiteral("重分类期末贷方余额")},
        {QStringLiteral("CFL.QM.JF.YE"), QStringLiteral("重分类期末借方余额")},
        {QStringLiteral("CFL.SNTQ.NC.DF.YE"), QStringLiteral("重分类上年同期年初贷方余额")},
        {QStringLiteral("CFL.SNTQ.NC.JF.YE"), QStringLiteral("重分类上年同期年初借方余额")},
        {QStringLiteral("CFL.SNTQ.QC.DF.YE"), QStringLiteral("重分类上年同期期初贷方余额")},
        {QStringLiteral("CFL.SNTQ.QC.JF.YE"), QStringLiteral("重分类上年同期期初借方余额")},
        {QStringLiteral("CFL.SNTQ.QM.DF.YE"), QStringLiteral("重分类上年同期期末贷方余额")},
        {QStringLiteral("CFL.SNTQ.QM.JF.YE"), QStringLiteral("重分类上年同期期末借方余额")},
        {QStringLiteral("NC.DF.SL.YE"), QStringLiteral("年初贷方数量余额")},
        {QStringLiteral("NC.DF.YE"), QStringLiteral("年初贷方余额")},
        {QStringLiteral("NC.JF.SL.YE"), QStringLiteral("年初借方数量余额")},
        {QStringLiteral("NC.JF.YE"), QStringLiteral("年初借方余额")},
        {QStringLiteral("QC.DF.SL.YE"), QStringLiteral("期初贷方数量余额")},
        {QStringLiteral("QC.DF.YE"), QStringLiteral("期初贷方余额")},
        {QStringLiteral("QC.JF.SL.YE"), QStringLiteral("期初借方数量余额")},
        {QStringLiteral("QC.JF.YE"), QStringLiteral("期初借方余额")},
        {QStringLiteral("QM.DF.SL.YE"), QStringLiteral("期末贷方数量余额")},
        {QStringLiteral("QM.DF.YE"), QStringLiteral("期末贷方余额")},
        {QStringLiteral("QM.JF.SL.YE"), QStringLiteral("期末借方数量余额")},
        {QStringLiteral("QM.JF.YE"), QStringLiteral("期末借方余额")},
        {QStringLiteral("SNTQ.DF.HJ"), QStringLiteral("上年同期贷方合计")},
        {QStringLiteral("SNTQ.DF.LJ"), QStringLiteral("上年同期贷方累计")},
        {QStringLiteral("SNTQ.DF.SL.HJ"), QStringLiteral("上年同期贷方数量合计")},
        {QStringLiteral("SNTQ.DF.SL.LJ"), QStringLiteral("上年同期贷方数量累计")},
        {QStringLiteral("SNTQ.JF.HJ"), QStringLiteral("上年同期借方合计")},
        {QStringLiteral("SNTQ.JF.LJ"), QStringLiteral("上年同期借方累计")},
        {QStringLiteral("SNTQ.JF.SL.HJ"), QStringLiteral("上年同期借方数量合计")},
        {QStringLiteral("SNTQ.JF.SL.LJ"), QStringLiteral("上年同期借方数量累计")},
        {QStringLiteral("SNTQ.NC.DF.SL.YE"), QStringLiteral("上年同期年初贷方数量余额")},
        {QStringLiteral("SNTQ.NC.DF.YE"), QStringLiteral("上年同期年初贷方余额")},
        {QStringLiteral("SNTQ.NC.JF.SL.YE"), QStringLiteral("上年同期年初借方数量余额")},
        {QStringLiteral("SNTQ.NC.JF.YE"), QStringLiteral("上年同期年初借方余额")},
        {QStringLiteral("SNTQ.QC.DF.SL.YE"), QStringLiteral("上年同期期初贷方数量余额")},
        {QStringLiteral("SNTQ.QC.DF.YE"), QStringLiteral("上年同期期初贷方余额")},
        {QStringLiteral("SNTQ.QC.JF.SL.YE"), QStringLiteral("上年同期期初借方数量余额")},
        {QStringLiteral("SNTQ.QC.JF.YE"), QStringLiteral("上年同期期初借方余额")},
        {QStringLiteral("SNTQ.QM.DF.SL.YE"), QStringLiteral("上年同期期末贷方数量余额")},
        {QStringLiteral("SNTQ.QM.DF.YE"), QStringLiteral("上年同期期末贷方余额")},
        {QStringLiteral("SNTQ.QM.JF.SL.YE"), QStringLiteral("上年同期期末借方数量余额")},
        {QStringLiteral("SNTQ.QM.JF.YE"), QStringLiteral("上年同期期末借方余额")},
    };
    return names;
}

// Binary search over the sorted table. The result is a position in balanceFunctionNames(), or -1
// for an unknown or merely prefix-matching name.
int balanceFunctionIndex(QStringView name)
{
    const QList<BalanceFunctionName> &names = balanceFunctionNames();
    const auto found = std::lower_bound(names.begin(), names.end(), name,
                                        [](const BalanceFunctionName &entry, QStringView key) { return entry.name < key; });
    if (found == names.end() || found->name != name)
        return -1;
    return int(found - names.begin());
}

// Returns the 1-based position of the n-th occurrence, or 0 when there are fewer than n
// occurrences or n < 1. In "{A,B,,,3}", the commas are at 3, 5, 6 and 7.
int getpos(QChar s1, QStringView s2, int n)
{
    if (n < 1)
        return 0;
    int seen = 0;
    for (qsizetype i = 0; i < s2.size(); ++i) {
        if (s2[i] == s1 && ++seen == n)
            return int(i + 1);
    }
    return 0;
}

// Accepts only an optional sign followed by digits, with no blanks; an empty text or a lone sign
// is rejected.
std::optional<int> integerText(QStringView text)
{
    qsizetype pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    if (pos == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; pos < text.size(); ++pos) {
        const char16_t c = text[pos].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // Stopping at INT_MAX + 1 keeps the qint64 from overflowing on long digit runs while still
        // allowing "-2147483648".
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(value);
}

// The checks run in this order and the first failure's message is returned, so the function name
// is checked against the table only after every other field passes. Only the first four commas are
// used: a fifth becomes part of the month field, which then fails as not a number.
FunctionTokenScan scanFunctionToken(QStringView tmp)
{
    const int open = getpos(u'{', tmp, 1);
    const int close = getpos(u'}', tmp, 1);
    int commas[4];
    for (int n = 0; n < 4; ++n)
        commas[n] = getpos(u',', tmp, n + 1);
    if (open == 0)
        return {std::nullopt, QStringLiteral("*缺少{")};
    if (open != 1)
        return {std::nullopt, QStringLiteral("*{不在首位")};
    if (close == 0)
        return {std::nullopt, QStringLiteral("*缺少}")};
    if (close != tmp.size())
        return {std::nullopt, QStringLiteral("*}不在末位")};
    if (commas[3] == 0)
        return {std::nullopt, QStringLiteral("*,分隔符缺少")};

    // Positions are 1-based; a field runs from after one separator to before the next.
    const auto field = [&](int after, int before) { return tmp.mid(after, before - after - 1).toString(); };
    FunctionToken token;
    token.name = field(open, commas[0]);
    token.account = field(commas[0], commas[1]);
    token.item1 = field(commas[1], commas[2]);
    token.item2 = field(commas[2], commas[3]);
    const QString month = field(commas[3], close);

    if (token.name.isEmpty())
        return {std::nullopt, QStringLiteral("*缺少函数名")};
    if (token.account.isEmpty() && token.item1.isEmpty() && token.item2.isEmpty())
        return {std::nullopt, QStringLiteral("*科目码或项目码为空")};
    // An empty month counts as 0 (no month); otherwise the month must be 0 to 12.
    const std::optional<int> m = month.isEmpty() ? std::optional<int>(0) : integerText(month);
    if (!m)
        return {std::nullopt, QStringLiteral("*月份不是数值")};
    if (*m < 0 || *m > 12)
        return {std::nullopt, QStringLiteral("*月份范围错误")};
    token.month = *m;
    token.index = balanceFunctionIndex(token.name);
    if (token.index < 0)
        return {std::nullopt, QStringLiteral("*函数名错误")};
    return {token, QString()};
}

// Only the first comma splits the reference, so "[3,5,6]" fails with column text "5,6". For
// "[3,5]" the positions are 1, 3 and 5, giving row "3" and column "5". A row has only a lower
// bound, while a column must be 1 to 30.
CellReferenceScan scanCellReference(QStringView tmp)
{
    const int open = getpos(u'[', tmp, 1);
    const int comma = getpos(u',', tmp, 1);
    const int close = getpos(u']', tmp, 1);
    if (open == 0)
        return {std::nullopt, QStringLiteral("*缺少[")};
    if (open != 1)
        return {std::nullopt, QStringLiteral("*[不在首位")};
    if (close == 0)
        return {std::nullopt, QStringLiteral("*缺少]")};
    if (close != tmp.size())
        return {std::nullopt, QStringLiteral("*]不在末位")};
    if (comma == 0)
        return {std::nullopt, QStringLiteral("*,分隔符缺少")};

    const QStringView rowText = tmp.mid(open, comma - open - 1);
    const QStringView columnText = tmp.mid(comma, close - comma - 1);
    if (rowText.isEmpty())
        return {std::nullopt, QStringLiteral("*缺少行数")};
    if (columnText.isEmpty())
        return {std::nullopt, QStringLiteral("*缺少列数")};
    const std::optional<int> row = integerText(rowText);
    if (!row)
        return {std::nullopt, QStringLiteral("*行不是数值")};
    const std::optional<int> column = integerText(columnText);
    if (!column)
        return {std::nullopt, QStringLiteral("*列不是数值")};
    if (*row < 1)
        return {std::nullopt, QStringLiteral("*行范围错误")};
    if (*column < 1 || *column > 30)
        return {std::nullopt, QStringLiteral("*列范围错误")};
    return {CellReference{*row, *column}, QString()};
}

// Scans left to right. Once open is seen, everything up to the next close belongs to that token,
// including any further open, so "[1,[2,3]" yields "[1,[2,3]". An unclosed token at the end is
// dropped.
QStringList collectTokens(QStringView text, QChar open, QChar close)
{
    QStringList tokens;
    qsizetype start = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (start < 0) {
            if (text[i] == open)
                start = i;
        } else if (text[i] == close) {
            tokens.append(text.mid(start, i - start + 1).toString());
            start = -1;
        }
    }
    return tokens;
}

QStringList distinctTokens(QStringView text, QChar open, QChar close)
{
    QStringList tokens = collectTokens(text, open, close);
    tokens.sort();
    // std::unique removes only adjacent duplicates, which is why the list is sorted first; the
    // result is in sorted order, not text order.
    tokens.erase(std::unique(tokens.begin(), tokens.end()), tokens.end());
    return tokens;
}

// Leading blanks are ignored, so " =1+2" counts as a formula.
bool isFormula(QStringView cellText)
{
    return cellText.trimmed().startsWith(u'=');
}
