/*
 * Rewrites a statement written in the book's dialect into text the embedded store runs. tokenize
 * splits it into tokens that cover every character, spaces included, so joining their texts
 * rebuilds the statement. Rewriter then edits tokens in place: #date# literals become quoted
 * yyyy-mm-dd text, MEMO and MONEY types in a create table become TEXT and INTEGER, and number
 * literals that meet an amount column are replaced by the Money ticks of their value. Which
 * columns hold amounts comes from moneyLayout, built once from bookTables() and shared by every
 * call.
 */
#include "storage/embeddeddialect.h"

#include "common/money.h"
#include "storage/bookschema.h"

#include <QHash>
#include <vector>

namespace {

// Space tokens are kept only so that the final join reproduces the statement's spacing; the
// rewriting looks past them.
enum class TokenKind { Space, String, QuotedName, Number, Name, DateLiteral, Symbol };

struct Token {
    TokenKind kind;
    QString text;
};

// Names are ASCII only: a non-ASCII letter becomes a one-character Symbol, so it passes through
// unchanged but never matches a column name.
bool isNameStart(QChar c) { return (c.unicode() < 128 && (c.isLetter() || c == u'_')); }
bool isNamePart(QChar c) { return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_'); }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Each branch consumes at least one character, so the loop always ends and every character lands
// in exactly one token.
std::vector<Token> tokenize(QStringView sql)
{
    std::vector<Token> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto push = [&](TokenKind kind, qsizetype from, qsizetype to) {
        tokens.push_back({kind, sql.mid(from, to - from).toString()});
    };
    while (i < n) {
        const QChar c = sql[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            push(TokenKind::Space, start, i);
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            // ', " and ` close with the same character, and a doubled one stays inside ('it''s' is
            // one token); [ closes with ] and has no doubling. An unclosed quote runs to the end
            // of the text.
            const QChar close = c == u'[' ? QChar(u']') : c;
            ++i;
            while (i < n) {
                if (sql[i] == close) {
                    if (close != u']' && i + 1 < n && sql[i + 1] == close) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            // Only single quotes make a String; ", ` and [ ] make a QuotedName, which the
            // rewriting never takes for a column.
            push(c == u'\'' ? TokenKind::String : TokenKind::QuotedName, start, i);
        } else if (c == u'#') {
            // A # opens a date literal only when another # follows at most 32 characters after it;
            // for "#2015-3-5#", close - i is 9. Otherwise the lone # is a one-character symbol.
            qsizetype close = sql.indexOf(u'#', i + 1);
            if (close > i && close - i <= 32) {
                push(TokenKind::DateLiteral, start, close + 1);
                i = close + 1;
            } else {
                ++i;
                push(TokenKind::Symbol, start, i);
            }
        } else if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(sql[i + 1]))) {
            while (i < n && isDigit(sql[i]))
                ++i;
            if (i < n && sql[i] == u'.') {
                ++i;
                while (i < n && isDigit(sql[i]))
                    ++i;
            }
            // The exponent is taken only when a digit follows the e and its optional sign; in
            // "2ex" the number is "2" and "ex" becomes a name.
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (sql[j] == u'+' || sql[j] == u'-'))
                    ++j;
                if (j < n && isDigit(sql[j])) {
                    i = j;
                    while (i < n && isDigit(sql[i]))
                        ++i;
                }
            }
            push(TokenKind::Number, start, i);
        } else if (isNameStart(c)) {
            while (i < n && isNamePart(sql[i]))
                ++i;
            push(TokenKind::Name, start, i);
        } else {
            // Any other character is a one-character symbol, except <=, <>, >= and !=, which are
            // kept whole so isComparisonOrSum can match them.
            ++i;
            if (i < n) {
                const QChar d = sql[i];
                if ((c == u'<' && (d == u'=' || d == u'>')) || (c == u'>' && d == u'=') || (c == u'!' && d == u'='))
                    ++i;
            }
            push(TokenKind::Symbol, start, i);
        }
    }
    return tokens;
}

// #2015-3-5# or #2015-03-05# → '2015-03-05'. Anything else between # stays as written, quoted.
QString dateLiteralText(const QString &literal)
{
    // Trace: "#2015-3-5#" gives the parts 2015, 3 and 5, padded to '2015-03-05'; "#March 5#" has
    // one part and falls through.
    const QString inner = literal.mid(1, literal.size() - 2).trimmed();
    const QStringList parts = inner.split(QLatin1Char('-'));
    if (parts.size() == 3) {
        bool okY = false, okM = false, okD = false;
        const int y = parts[0].toInt(&okY), m = parts[1].toInt(&okM), d = parts[2].toInt(&okD);
        if (okY && okM && okD)
            return QStringLiteral("'%1-%2-%3'")
                .arg(y, 4, 10, QLatin1Char('0'))
                .arg(m, 2, 10, QLatin1Char('0'))
                .arg(d, 2, 10, QLatin1Char('0'));
    }
    // Single quotes inside are doubled so the result stays one string literal.
    QString escaped = inner;
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// All names are lower-cased, so lookups with a lowered statement name ignore case.
struct MoneyLayout {
    QSet<QString> allNames;                       // every amount column of any book table
    QHash<QString, QSet<QString>> namesByTable;   // table → its amount columns
    QHash<QString, QStringList> columnsByTable;   // table → all columns in order
};

const MoneyLayout &moneyLayout()
{
    // A column counts as an amount when its Access type, trimmed, reads MONEY in any case; the
    // language runs this initializer once, on first use.
    static const MoneyLayout layout = [] {
        MoneyLayout result;
        for (const BookTable &table : bookTables()) {
            QStringList columns;
            for (const BookColumn &column : table.columns) {
                const QString name = column.name.toLower();
                columns << name;
                if (column.access.trimmed().compare(QLatin1String("MONEY"), Qt::CaseInsensitive) == 0) {
                    result.allNames.insert(name);
                    result.namesByTable[table.name.toLower()].insert(name);
                }
            }
            result.columnsByTable.insert(table.name.toLower(), columns);
        }
        return result;
    }();
    return layout;
}

// Only these operators tie a literal to an amount column; with * or / between them the literal is
// left as written.
bool isComparisonOrSum(const QString &symbol)
{
    static const QSet<QString> ops = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="),
                                      QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<="),
                                      QStringLiteral(">="), QStringLiteral("+"), QStringLiteral("-")};
    return ops.contains(symbol);
}

// An empty result means Money::parse refused the text, and the caller then leaves the literal
// unchanged.
QString scaledLiteral(const QString &sign, const QString &number)
{
    const std::optional<Money> value = Money::parse(QString(sign + number));
    if (!value)
        return {};
    return QString::number(value->ticks());
}

// Every position s used by the methods indexes m_sig, so neighbouring tokens are found past any
// whitespace.
class Rewriter {
public:
    explicit Rewriter(std::vector<Token> tokens) : m_tokens(std::move(tokens))
    {
        for (int i = 0; i < int(m_tokens.size()); ++i)
            if (m_tokens[i].kind != TokenKind::Space)
                m_sig.push_back(i);
    }

    QString run()
    {
        const MoneyLayout &layout = moneyLayout();
        // First pass: each name that is a book table adds that table's amount columns to m_money,
        // so a column counts as an amount only when its table is named somewhere in the statement,
        // and then under that name wherever it appears.
        for (int s = 0; s < int(m_sig.size()); ++s) {
            const Token &t = tok(s);
            if (t.kind == TokenKind::Name) {
                const QString lower = t.text.toLower();
                const auto it = layout.namesByTable.constFind(lower);
                if (it != layout.namesByTable.constEnd())
                    m_money.unite(*it);
            }
        }
        // A create table only gets its type names swapped, MONEY to INTEGER to hold the ticks that
        // scaled literals write; its numbers, such as text lengths, are never scaled.
        const bool createTable = isWord(0, "create") && isWord(1, "table");
        for (int s = 0; s < int(m_sig.size()); ++s) {
            Token &t = tok(s);
            // Date literals become strings in every kind of statement.
            if (t.kind == TokenKind::DateLiteral) {
                t.kind = TokenKind::String;
                t.text = dateLiteralText(t.text);
            } else if (createTable && t.kind == TokenKind::Name) {
                if (t.text.compare(QLatin1String("MEMO"), Qt::CaseInsensitive) == 0)
                    t.text = QStringLiteral("TEXT");
                else if (t.text.compare(QLatin1String("MONEY"), Qt::CaseInsensitive) == 0)
                    t.text = QStringLiteral("INTEGER");
            }
        }
        // m_scaled records what scaleInsertValues changed, so the general scan after it never
        // scales a literal twice.
        if (!createTable && !m_money.isEmpty()) {
            scaleInsertValues();
            for (int s = 0; s < int(m_sig.size()); ++s)
                if (tok(s).kind == TokenKind::Number && !m_scaled.contains(s) && numberMeetsMoneyColumn(s))
                    scaleNumber(s);
        }
        QString out;
        for (const Token &t : m_tokens)
            out += t.text;
        return out;
    }

private:
    Token &tok(int s) { return m_tokens[m_sig[s]]; }
    bool valid(int s) const { return s >= 0 && s < int(m_sig.size()); }
    bool isWord(int s, const char *word)
    {
        return valid(s) && tok(s).kind == TokenKind::Name && tok(s).text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(int s, const char *symbol)
    {
        return valid(s) && tok(s).kind == TokenKind::Symbol && tok(s).text == QLatin1String(symbol);
    }
    bool isMoneyName(int s)
    {
        return valid(s) && tok(s).kind == TokenKind::Name && m_money.contains(tok(s).text.toLower());
    }
    // A "+" or "-" that signs the number after it rather than joining two operands.
    bool isUnarySign(int s)
    {
        if (!isSymbol(s, "-") && !isSymbol(s, "+"))
            return false;
        // A sign is unary at the start, after any symbol but ")" ("(-5", "= -5", ", -5") or after
        // a listed keyword; after a number, ")" or another name it is a binary operator.
        if (!valid(s - 1))
            return true;
        const Token &before = tok(s - 1);
        if (before.kind == TokenKind::Symbol)
            return before.text != QLatin1String(")");
        if (before.kind == TokenKind::Name) {
            static const QSet<QString> keywords = {QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("not"),
                                                   QStringLiteral("between"), QStringLiteral("select"),
                                                   QStringLiteral("where"), QStringLiteral("set"), QStringLiteral("values"),
                                                   QStringLiteral("then"), QStringLiteral("else"), QStringLiteral("when"),
                                                   QStringLiteral("in"), QStringLiteral("is"), QStringLiteral("like")};
            return keywords.contains(before.text.toLower());
        }
        return false;
    }

    bool numberMeetsMoneyColumn(int s)
    {
        // Trace for "amount >= -5": the "-" before 5 is unary because ">=" precedes it, so first
        // is the "-", tok(first - 1) is ">=" and first - 2 is amount, giving true. "t.amount = 5"
        // also matches, since first - 2 is the name after the dot.
        int first = s; // first token of the signed literal
        if (isUnarySign(s - 1))
            first = s - 1;
        // column op literal
        if (valid(first - 1) && tok(first - 1).kind == TokenKind::Symbol && isComparisonOrSum(tok(first - 1).text)
            && isMoneyName(first - 2))
            return true;
        // literal op column
        if (valid(s + 1) && tok(s + 1).kind == TokenKind::Symbol && isComparisonOrSum(tok(s + 1).text)) {
            int next = s + 2;
            if (isMoneyName(next) && !isSymbol(next + 1, "."))
                return true;
            // table.column
            if (valid(next + 2) && isSymbol(next + 1, ".") && isMoneyName(next + 2))
                return true;
        }
        // column between literal and literal
        if (isWord(first - 1, "between") && isMoneyName(first - 2))
            return true;
        // The upper bound of a between: "and" follows the lower bound's number, itself maybe
        // signed, and the between before that follows an amount column, as in "amount between -1
        // and 9" for the 9.
        if (isWord(first - 1, "and") && valid(first - 2) && tok(first - 2).kind == TokenKind::Number) {
            const int lowFirst = isUnarySign(first - 3) ? first - 3 : first - 2;
            if (isWord(lowFirst - 1, "between") && isMoneyName(lowFirst - 2))
                return true;
        }
        return false;
    }

    // The sign of a signed literal stays its own token; only the digits are scaled.
    void scaleNumber(int s)
    {
        // An unparseable literal stays as written and is not marked scaled.
        const QString scaled = scaledLiteral(QString(), tok(s).text);
        if (scaled.isEmpty())
            return;
        tok(s).text = scaled;
        m_scaled.insert(s);
    }

    // insert into T [(c1,c2,...)] values(v1,v2,...): values whose place is an amount column.
    void scaleInsertValues()
    {
        // Only "insert into T" with T a book table that has amount columns is handled here; other
        // inserts are left to the general scan.
        if (!isWord(0, "insert") || !isWord(1, "into") || !valid(2) || tok(2).kind != TokenKind::Name)
            return;
        const MoneyLayout &layout = moneyLayout();
        const QString table = tok(2).text.toLower();
        const auto moneyIt = layout.namesByTable.constFind(table);
        if (moneyIt == layout.namesByTable.constEnd())
            return;
        // Without a column list, values match the table's columns in bookTables order; with one,
        // the list's plain names are taken in order.
        QStringList columns = layout.columnsByTable.value(table);
        int s = 3;
        if (isSymbol(s, "(")) {
            columns.clear();
            for (++s; valid(s) && !isSymbol(s, ")"); ++s)
                if (tok(s).kind == TokenKind::Name)
                    columns << tok(s).text.toLower();
            ++s;
        }
        if (!isWord(s, "values") || !isSymbol(s + 1, "("))
            return;
        // Walks the first values tuple: depth counts parentheses, and a comma or ")" at depth 1
        // closes one value. Only a bare or signed number is scaled: in "values (1, -2.5)" with an
        // amount second column, valueStart is the "-", length is 2 and 2.5 is scaled.
        int depth = 0;
        int index = 0;
        int valueStart = s + 2;
        for (int k = s + 1; valid(k); ++k) {
            if (isSymbol(k, "(")) {
                ++depth;
                continue;
            }
            if (depth == 1 && (isSymbol(k, ",") || isSymbol(k, ")"))) {
                // a value made of one number, optionally signed
                const int length = k - valueStart;
                int numberAt = -1;
                if (length == 1 && tok(valueStart).kind == TokenKind::Number)
                    numberAt = valueStart;
                else if (length == 2 && (isSymbol(valueStart, "-") || isSymbol(valueStart, "+"))
                         && tok(valueStart + 1).kind == TokenKind::Number)
                    numberAt = valueStart + 1;
                if (numberAt >= 0 && index < columns.size() && moneyIt->contains(columns[index]))
                    scaleNumber(numberAt);
                ++index;
                valueStart = k + 1;
                if (isSymbol(k, ")")) {
                    --depth;
                    break;
                }
                continue;
            }
            // A ")" that closes a nested call lowers depth, so commas inside it at depth 2 do not
            // split the value.
            if (isSymbol(k, ")"))
                --depth;
        }
    }

    std::vector<Token> m_tokens;
    // Indexes into m_tokens of the non-space tokens, in order.
    std::vector<int> m_sig;
    // The lower-case amount columns of every book table the statement names.
    QSet<QString> m_money;
    // Positions already scaled.
    QSet<int> m_scaled;
};

} // namespace

// A fresh Rewriter per call; only the layout is shared between calls.
QString translateForEmbeddedStore(QStringView sql)
{
    return Rewriter(tokenize(sql)).run();
}

// Lower-case names of every amount column in all book tables, from the same layout the rewriting
// uses.
const QSet<QString> &embeddedMoneyColumnNames()
{
    return moneyLayout().allNames;
}
