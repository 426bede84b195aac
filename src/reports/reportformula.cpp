/*
 * Evaluates report formula pieces against the book: account and auxiliary item codes are resolved
 * to ids by exact match in a12 and a14, and those ids go with the period, month and function index
 * to getexpvalue, whose text replaces the token. getfuncvaluenew and getcellvaluenew handle a
 * single function token or cell reference and give an error text on the first failing check.
 * getfuncvalue resolves every token of a template formula first and evaluates only when none
 * fails. evaluateFormulaCell substitutes function tokens, then cell references, and finally
 * computes the arithmetic with arithmeticText.
 */
#include "reports/reportformula.h"

#include "reports/balancefunctions.h"
#include "reports/formulaarithmetic.h"
#include "reports/formulatext.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <algorithm>
#include <optional>

namespace {

// The id (idColumn) of the one row of `table` whose code column equals the code exactly; nullopt
// unless exactly one does. The backend's comparison may ignore case or trailing blanks, so the
// rows it returns are compared again here.
std::optional<QString> idOfCode(Db &db, const QString &table, const QString &codeColumn, const QString &idColumn,
                                const QString &code)
{
    // The code column is selected with the id so each returned row can be compared with the exact
    // code.
    const DbRows rows = db.query(QStringLiteral("select ") + idColumn + QLatin1Char(',') + codeColumn + QStringLiteral(" from ")
                                 + table + QStringLiteral(" where ") + codeColumn + QLatin1Char('=') + sqlText(code));
    std::optional<QString> id;
    int matches = 0;
    for (const DbRow &row : rows) {
        if (row.text(1) == code) {
            ++matches;
            id = row.text(0);
        }
    }
    // Both no match and several matches give nullopt, which callers turn into a code error.
    return matches == 1 ? id : std::nullopt;
}

std::optional<QString> accountIdOfCode(Db &db, const QString &code)
{
    return idOfCode(db, QStringLiteral("a12"), QStringLiteral("a1203"), QStringLiteral("a1202"), code);
}

std::optional<QString> itemIdOfCode(Db &db, const QString &code)
{
    return idOfCode(db, QStringLiteral("a14"), QStringLiteral("a1403"), QStringLiteral("a1402"), code);
}

QString replacedAll(QString text, const QString &token, const QString &value)
{
    // text is a copy, so replacing every occurrence leaves the caller's string alone.
    return text.replace(token, value);
}

} // namespace

QString getfuncvaluenew(Db &db, const QString &tmp, const QDate &d1, const QDate &d2)
{
    const FunctionTokenScan scan = scanFunctionToken(tmp);
    if (!scan.token)
        return scan.error;
    const FunctionToken &token = *scan.token;
    AccountScope ids;
    if (!token.account.isEmpty()) {
        const std::optional<QString> id = accountIdOfCode(db, token.account);
        // Account, item 1 and item 2 are checked in that order, and the first code that does not
        // resolve decides the error text.
        if (!id)
            return QStringLiteral("*科目码错误");
        ids.cataid = *id;
    }
    if (!token.item1.isEmpty()) {
        const std::optional<QString> id = itemIdOfCode(db, token.item1);
        if (!id)
            return QStringLiteral("*辅助1码错误");
        ids.itemid1 = *id;
    }
    if (!token.item2.isEmpty()) {
        const std::optional<QString> id = itemIdOfCode(db, token.item2);
        if (!id)
            return QStringLiteral("*辅助2码错误");
        ids.itemid2 = *id;
    }
    return getexpvalue(db, ids, d1, d2, token.month, token.index);
}

QString getcellvaluenew(Db &db, const QString &id, const QString &tmp)
{
    const CellReferenceScan scan = scanCellReference(tmp);
    if (!scan.reference)
        return scan.error;
    // For example column 7 reads field a0807 of the row with that sn in a07.
    const QString column = QStringLiteral("a08") + QString::number(scan.reference->column).rightJustified(2, QLatin1Char('0'));
    const std::optional<DbRow> row = db.queryOne(QStringLiteral("select ") + column + QStringLiteral(" as x from a07 where sn=")
                                                 + QString::number(scan.reference->row) + QStringLiteral(" and repid=")
                                                 + sqlText(id));
    const QString value = row ? row->text(0) : QString();
    // A referenced cell whose text still holds the same token, such as "=[3,2]+1" referenced by
    // "[3,2]", would loop, so it is reported instead of returned.
    if (value.contains(tmp))
        return QStringLiteral("*循环调用");
    // An empty cell or a missing row reads as "0" so the arithmetic around it still works.
    return value.isEmpty() ? QStringLiteral("0") : value;
}

QString getfuncvalue(Db &db, const QString &tmp, const QDate &d1, const QDate &d2)
{
    // The leading "=" is dropped and all blanks removed, so codes here are compared without
    // blanks.
    QString text = tmp.mid(1);
    text.remove(QLatin1Char(' '));

    struct Resolved {
        QString token;
        QString fields[4];
        QString month;
        int m = 0;
        int index = -1;
        AccountScope ids;
        bool failed = false;
        bool monthFailed = false;
    };
    QList<Resolved> tokens;
    for (const QString &token : collectTokens(text, u'{', u'}')) {
        Resolved r;
        r.token = token;
        // The fields between "{", the first four commas and "}"; missing ones are empty.
        const QStringList parts = token.mid(1, token.size() - 2).split(QLatin1Char(','));
        for (int i = 0; i < 4; ++i)
            r.fields[i] = parts.value(i);
        // Parts past the fourth are joined back with commas, so "{…,3,4}" gives month "3,4", which
        // fails the integer check.
        r.month = parts.size() > 4 ? parts.mid(4).join(QLatin1Char(',')) : QString();
        // An empty month counts as 0; otherwise it must be an integer from 0 to 12.
        const std::optional<int> m = r.month.isEmpty() ? std::optional<int>(0) : integerText(r.month);
        if (!m || *m < 0 || *m > 12) {
            r.month += QStringLiteral("错误:月份");
            r.failed = true;
            r.monthFailed = true;
        } else {
            r.m = *m;
        }
        r.index = balanceFunctionIndex(r.fields[0]);
        if (r.index < 0) {
            r.fields[0] += QStringLiteral("错误:函数名");
            r.failed = true;
        }
        if (!r.fields[1].isEmpty()) {
            if (const std::optional<QString> id = accountIdOfCode(db, r.fields[1])) {
                r.ids.cataid = *id;
            } else {
                r.fields[1] += QStringLiteral("错误:科目码");
                r.failed = true;
            }
        }
        if (!r.fields[2].isEmpty()) {
            if (const std::optional<QString> id = itemIdOfCode(db, r.fields[2])) {
                r.ids.itemid1 = *id;
            } else {
                r.fields[2] += QStringLiteral("错误:辅助1码");
                r.failed = true;
            }
        }
        if (!r.fields[3].isEmpty()) {
            if (const std::optional<QString> id = itemIdOfCode(db, r.fields[3])) {
                r.ids.itemid2 = *id;
            } else {
                r.fields[3] += QStringLiteral("错误:辅助2码");
                r.failed = true;
            }
        }
        // Without an account or an item the token would total the whole book into one entry, as
        // the report's evaluation refuses it too.
        if (r.fields[1].isEmpty() && r.fields[2].isEmpty() && r.fields[3].isEmpty()) {
            r.fields[1] = QStringLiteral("错误:科目码");
            r.failed = true;
        }
        tokens.append(r);
    }

    // All tokens are resolved before any is evaluated, so the error form marks every failing token
    // at once and no value is computed.
    const bool anyFailed = std::any_of(tokens.begin(), tokens.end(), [](const Resolved &r) { return r.failed; });
    if (anyFailed) {
        // Each token rebuilt from its fields, the error words inside; the month only when not 0.
        for (const Resolved &r : tokens) {
            // A month of 0 is left out of the rebuilt token, while a failed month keeps its text
            // with the error words.
            const QString month = r.monthFailed || r.m != 0 ? r.month : QString();
            const QString rebuilt = QLatin1Char('{') + r.fields[0] + QLatin1Char(',') + r.fields[1] + QLatin1Char(',')
                                    + r.fields[2] + QLatin1Char(',') + r.fields[3] + QLatin1Char(',') + month + QLatin1Char('}');
            text = replacedAll(text, r.token, rebuilt);
        }
        return QLatin1Char('=') + text;
    }
    for (const Resolved &r : tokens)
        text = replacedAll(text, r.token, getexpvalue(db, r.ids, d1, d2, r.m, r.index));
    // Cell references cannot be resolved here, so the formula comes back with its "=".
    if (text.contains(QLatin1Char('[')))
        return QLatin1Char('=') + text;
    // When the arithmetic fails, "=" and the text with its tokens already replaced by values are
    // returned.
    if (const std::optional<QString> number = arithmeticText(text))
        return *number;
    return QLatin1Char('=') + text;
}

QString evaluateFormulaCell(Db &db, const QString &cellText, const QDate &d1, const QDate &d2, const QString &reportId)
{
    QString text = cellText.trimmed();
    // A cell that is not a formula comes back untrimmed.
    if (!text.startsWith(QLatin1Char('=')))
        return cellText;
    if (text.contains(QLatin1Char('{'))) {
        // Each distinct token is evaluated once, and replacedAll then covers all of its repeats.
        for (const QString &token : distinctTokens(text, u'{', u'}'))
            text = replacedAll(text, token, getfuncvaluenew(db, token, d1, d2));
    }
    if (text.contains(QLatin1Char('['))) {
        for (const QString &token : distinctTokens(text, u'[', u']')) {
            QString value = getcellvaluenew(db, reportId, token);
            // A referenced formula is computed one level deep; if its arithmetic fails, its
            // formula text is used as the value.
            if (value.startsWith(QLatin1Char('=')))
                value = arithmeticText(QStringView(value).mid(1)).value_or(value);
            // The brackets keep the value one operand: "[1,2]*2" with value "1+2" becomes
            // "(1+2)*2", which computes to 6.
            text = replacedAll(text, token, QLatin1Char('(') + value + QLatin1Char(')'));
        }
    }
    // mid(1) skips the "="; when the arithmetic fails, the substituted text is returned with its
    // "=".
    return arithmeticText(QStringView(text).mid(1)).value_or(text);
}
