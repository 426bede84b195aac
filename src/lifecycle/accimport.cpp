/*
 * Imports a backup file in the earlier book layout into an empty book. The file is decoded and
 * every line beginning with INSERT is parsed by LineReader into an OldInsert, checked against the
 * tables and columns taken from the earlier layout's CREATE TABLE statements; one bad line refuses
 * the whole file before anything is written. The parsed rows are loaded into a temporary SQLite
 * database built from those same statements, where a failing row only raises a warning. Conversion
 * then reads that database table by table and writes accounts, items, balances, vouchers with
 * their entries, company data and reports into the book inside one book transaction. inputoldbk is
 * the user-facing entry that turns ImportRefused and DbError into messages.
 */
#include "lifecycle/accimport.h"

#include "app/prompter.h"
#include "common/dates.h"
#include "common/guid.h"
#include "common/money.h"
#include "common/pinyin.h"
#include "common/text.h"
#include "storage/bookschema.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <map>
#include <vector>

namespace {

// Joins the codes of a path identifier from the top node down, e.g. "01┴0101┴010101".
const QString kSeparator = QStringLiteral("┴");

// ---- The earlier layout ----

struct OldTable {
    QString name;
    QStringList columns; // lower case, in table order
};

// The tables and columns of the earlier layout, read from its CREATE TABLE statements.
const QHash<QString, OldTable> &oldTables()
{
    // Built once, on first use. Each statement must start with "CREATE TABLE " and end with ")"; a
    // column name is the first word of each comma-separated definition, so "a1010 TEXT PRIMARY
    // KEY" yields "a1010".
    static const QHash<QString, OldTable> tables = [] {
        QHash<QString, OldTable> result;
        for (const QString &statement : oldLayoutStatements()) {
            const int open = statement.indexOf(QLatin1Char('('));
            OldTable table;
            // "CREATE TABLE " is 13 characters: for "CREATE TABLE a10 (", open is 17 and the slice
            // "a10 " trims to "a10".
            table.name = statement.mid(13, open - 13).trimmed().toLower(); // after "CREATE TABLE "
            // Drops the opening "(" and the final character, which is taken to be the closing ")".
            const QString body = statement.mid(open + 1, statement.size() - open - 2);
            // Splitting on commas works only because no column definition in these statements
            // contains a comma.
            for (const QString &definition : body.split(QLatin1Char(',')))
                table.columns.append(definition.trimmed().section(QLatin1Char(' '), 0, 0).toLower());
            result.insert(table.name, table);
        }
        return result;
    }();
    return tables;
}

// ---- Reading INSERT lines ----

class LineReader {
public:
    // Only a reference to the line is kept, so the line must outlive the reader.
    explicit LineReader(const QString &line) : m_text(line) {}

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }
    // Trailing blanks count as the end, since they are skipped first.
    bool atEnd()
    {
        skipBlanks();
        return m_pos >= m_text.size();
    }
    // Consumes the character only on a match; otherwise the position stays after the skipped
    // blanks.
    bool accept(QChar c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // A word of letters, digits and "_".
    QString word()
    {
        skipBlanks();
        const int start = m_pos;
        while (m_pos < m_text.size() && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == QLatin1Char('_'))
               && m_text.at(m_pos).unicode() < 128)
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }
    // The word is consumed even on a mismatch; every caller gives up on a false result, so the
    // lost position never matters.
    bool keyword(const char *expected) { return word().compare(QLatin1String(expected), Qt::CaseInsensitive) == 0; }

    // One value; false with *error when there is none.
    bool value(QVariant *value, QString *error)
    {
        skipBlanks();
        if (m_pos >= m_text.size()) {
            *error = QStringLiteral("语句不完整");
            return false;
        }
        const QChar first = m_text.at(m_pos);
        if (first == QLatin1Char('"') || first == QLatin1Char('\''))
            return quoted(first, value, error);
        if (first == QLatin1Char('#')) {
            // A "#" with no closing "#" gives no date and the value is refused.
            const int close = m_text.indexOf(QLatin1Char('#'), m_pos + 1);
            const std::optional<QDate> date =
                close < 0 ? std::nullopt : zqvstrtodate(QStringView(m_text).mid(m_pos + 1, close - m_pos - 1));
            if (!date) {
                *error = QStringLiteral("日期不完整或无法识别");
                return false;
            }
            *value = zqvdatetostr(*date);
            m_pos = close + 1;
            return true;
        }
        const int start = m_pos;
        if (first == QLatin1Char('-') || first == QLatin1Char('+'))
            ++m_pos;
        while (m_pos < m_text.size() && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == QLatin1Char('.')))
            ++m_pos;
        const QString number = m_text.mid(start, m_pos - start);
        if (!number.isEmpty() && Money::parse(number)) {
            *value = number;
            return true;
        }
        // Rewinds so the NULL test reads from the value's first character. For "abc" starting at
        // index 10, word() is not NULL and the error names the 11th character.
        m_pos = start;
        if (word().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
            *value = QVariant();
            return true;
        }
        *error = QStringLiteral("第%1个字符起不是一个值").arg(start + 1);
        return false;
    }

private:
    // The closing quote must match the opening one, and a doubled quote inside stands for one:
    // 'it''s' reads as it's. Without a closing quote the position is left unchanged and false is
    // returned.
    bool quoted(QChar quote, QVariant *value, QString *error)
    {
        QString text;
        for (int i = m_pos + 1; i < m_text.size(); ++i) {
            if (m_text.at(i) != quote) {
                text.append(m_text.at(i));
            } else if (i + 1 < m_text.size() && m_text.at(i + 1) == quote) {
                text.append(quote);
                ++i;
            } else {
                m_pos = i + 1;
                *value = text;
                return true;
            }
        }
        *error = QStringLiteral("文本缺少结束的引号");
        return false;
    }

    const QString &m_text;
    int m_pos = 0;
};

// ---- The temporary database ----

// The temporary embedded database of the earlier layout: a temporary file removed with the object.
class OldDatabase {
public:
    // QTemporaryFile replaces the XXXXXX and creates the file on open; it is closed again so
    // SQLite can open it by name. The GUID in the connection name keeps several instances from
    // sharing one Qt connection.
    OldDatabase() : m_file(QDir::tempPath() + QStringLiteral("/corvane-old-XXXXXX.mdb"))
    {
        if (!m_file.open())
            throw ImportRefused(QStringLiteral("Access数据库连结不成功！") + QLatin1Char('\n') + m_file.errorString());
        m_file.close();
        m_connection = QStringLiteral("oldbackup-") + GetGUID();
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        m_db.setDatabaseName(m_file.fileName());
        if (!m_db.open())
            throw ImportRefused(QStringLiteral("Access数据库连结不成功！") + QLatin1Char('\n') + m_db.lastError().text());
    }
    // The handle copy is dropped before removeDatabase, since Qt's removeDatabase expects no
    // QSqlDatabase object still to refer to the connection.
    ~OldDatabase()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
    OldDatabase(const OldDatabase &) = delete;
    OldDatabase &operator=(const OldDatabase &) = delete;

    QSqlDatabase &db() { return m_db; }

    // Reads the whole result into memory with a forward-only query; any SQL error refuses the
    // import.
    std::vector<QSqlRecord> rows(const QString &sql)
    {
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        if (!query.exec(sql))
            throw ImportRefused(QStringLiteral("备份有错误：") + query.lastError().text());
        std::vector<QSqlRecord> result;
        while (query.next())
            result.push_back(query.record());
        return result;
    }

private:
    QTemporaryFile m_file; // removed last, after the connection let go of it
    QString m_connection;
    QSqlDatabase m_db;
};

// A null value, or a column missing from the row (an invalid QVariant), gives the null text.
QString textOf(const QSqlRecord &row, const char *column)
{
    const QVariant value = row.value(QLatin1String(column));
    return value.isNull() ? QString() : value.toString();
}

// SQLite may hand numbers back as doubles, which are rounded (2.6 gives 3); text that is no
// integer, or null, gives 0 through toLongLong.
qint64 integerOf(const QSqlRecord &row, const char *column)
{
    const QVariant value = row.value(QLatin1String(column));
    if (value.typeId() == QMetaType::Double)
        return qRound64(value.toDouble());
    return value.toString().trimmed().toLongLong();
}

// An amount of the backup, exact to 1/10000.
Money moneyOf(const QSqlRecord &row, const char *table, const char *column)
{
    // Columns declared MONEY get numeric affinity in SQLite, so "12.50" comes back as the double
    // 12.5 and "100" as an integer; both paths are needed. A null amount becomes Money(); anything
    // out of range or unparsable refuses the import, naming table.column and the value.
    const QVariant value = row.value(QLatin1String(column));
    if (value.isNull())
        return Money();
    if (value.typeId() == QMetaType::Double) {
        const Money money = Money::fromDouble(value.toDouble());
        if (money.inRange())
            return money;
    } else if (const std::optional<Money> money = Money::parse(value.toString()); money && money->inRange()) {
        return *money;
    }
    throw ImportRefused(QStringLiteral("备份有错误：%1.%2 不是金额：%3")
                            .arg(QLatin1String(table), QLatin1String(column), value.toString()));
}

// ---- Path identifiers from the earlier tables ----

struct TreeLink {
    QString parent;
    qint64 level = 0;
};
using TreeLinks = QHash<QString, TreeLink>;

// Maps each row's code to its parent code and level; if a code repeats, QHash::insert keeps the
// later row.
TreeLinks treeLinks(OldDatabase &old, const char *table, const char *code, const char *parent, const char *level)
{
    TreeLinks links;
    for (const QSqlRecord &row : old.rows(QStringLiteral("select * from %1").arg(QLatin1String(table))))
        links.insert(textOf(row, code), {textOf(row, parent), integerOf(row, level)});
    return links;
}

// The identifier of a code: the codes from its top node down to it, joined by "┴". A code without a
// row, or at level 0, is its own identifier; a missing ancestor ends the walk.
QString fullIdentifier(const TreeLinks &links, const QString &code)
{
    auto it = links.constFind(code);
    if (it == links.cend() || it->level == 0)
        return code;
    QString identifier = code;
    QString parent = it->parent;
    for (int depth = 0; depth < 100; ++depth) { // a parent loop in a damaged backup ends here
        identifier = parent + kSeparator + identifier;
        it = links.constFind(parent);
        if (it == links.cend() || it->level == 0)
            break;
        parent = it->parent;
    }
    return identifier;
}

// ---- Conversion ----

class Conversion {
public:
    // Reads both tree-link tables at once, so the temporary database must already be loaded.
    Conversion(Db &db, OldDatabase &old, const QDate &today, const ImportProgress &progress)
        : m_db(db), m_old(old), m_today(today), m_progress(progress)
    {
        m_accountLinks = treeLinks(old, "a13", "a1311", "a1310", "a1314");
        m_itemLinks = treeLinks(old, "a14", "a1411", "a1410", "a1414");
    }

    // The book start date from the first company row; ImportRefused when there is none.
    QDate startDate()
    {
        const std::vector<QSqlRecord> company = m_old.rows(QStringLiteral("select * from a10"));
        if (company.empty())
            throw ImportRefused(QStringLiteral("备份文件中没有单位信息，读不出建账日期！"));
        const QString text = textOf(company.front(), "a1010");
        const std::optional<QDate> start = zqvstrtodate(text);
        if (!start || *start < QDate(1900, 1, 1))
            throw ImportRefused(QStringLiteral("备份文件中的建账日期无效：") + text);
        return *start;
    }

    // The order is needed: accounts() and items() fill m_accountByCode and m_itemByCode, which
    // vouchers() reads, and m_start must be set before balances() and company() use it.
    ImportSummary run(const QDate &start)
    {
        m_start = start;
        accounts();
        items();
        balances();
        vouchers();
        company();
        reports();
        return m_summary;
    }

private:
    // Starts a progress stage sized to the row count; each caller advances once per row.
    std::vector<QSqlRecord> stage(const QString &text, const QString &sql)
    {
        std::vector<QSqlRecord> rows = m_old.rows(sql);
        m_progress.begin(text, int(rows.size()));
        return rows;
    }

    // The book's column order for the table. Each insert below must append exactly that many
    // values in exactly that order, so any change to a book table means changing its converter.
    static QStringList columnsOf(const char *table)
    {
        QStringList names;
        for (const BookColumn &column : findBookTable(QString::fromLatin1(table))->columns)
            names.append(column.name);
        return names;
    }

    // Rows come in code order. The identifier is rebuilt from the parent's full identifier, so a
    // level-0 account has an empty parent and its code as identifier.
    void accounts()
    {
        DbInsertBatch insert(m_db, QStringLiteral("a12"), columnsOf("a12"));
        for (const QSqlRecord &row : stage(QStringLiteral("导入科目表"), QStringLiteral("select * from a13 order by a1311"))) {
            const QString code = textOf(row, "a1311");
            const qint64 level = integerOf(row, "a1314");
            const QString parent = level == 0 ? QString() : fullIdentifier(m_accountLinks, textOf(row, "a1310"));
            const QString identifier = level == 0 ? code : parent + kSeparator + code;
            const qint64 lastLevelKind = integerOf(row, "a1315");
            const QString class1 = textOf(row, "a1320");
            const QString class2 = textOf(row, "a1322");
            // The marker after the remark keeps the earlier last-level kind; nothing reads it.
            const QString marker = lastLevelKind == 2 ? QStringLiteral("*2") : QStringLiteral("**");
            insert.text(parent).text(identifier).text(code).text(getpym(textOf(row, "a1312"))).text(textOf(row, "a1312"));
            // Any nonzero earlier last-level kind is stored as the flag 1.
            insert.integer(level).integer(lastLevelKind != 0 ? 1 : 0);
            // The two classification codes are turned into item path identifiers; empty codes stay
            // empty rather than being looked up.
            insert.text(class1.isEmpty() ? QString() : fullIdentifier(m_itemLinks, class1));
            insert.text(class2.isEmpty() ? QString() : fullIdentifier(m_itemLinks, class2));
            insert.text(textOf(row, "a1324") + marker).date(m_today).integer(integerOf(row, "a1317")).text(QString());
            insert.endRow();
            // Keeps the first identifier seen for a code; voucher entries, which carry only codes,
            // are resolved through this map.
            if (!m_accountByCode.contains(code))
                m_accountByCode.insert(code, identifier);
            ++m_summary.accounts;
            m_progress.advance();
        }
        insert.flush();
    }

    // Same identifier scheme as accounts, through the item tree links.
    void items()
    {
        DbInsertBatch insert(m_db, QStringLiteral("a14"), columnsOf("a14"));
        for (const QSqlRecord &row : stage(QStringLiteral("导入辅助项目"), QStringLiteral("select * from a14 order by a1411"))) {
            const QString code = textOf(row, "a1411");
            const qint64 level = integerOf(row, "a1414");
            const QString parent = level == 0 ? QString() : fullIdentifier(m_itemLinks, textOf(row, "a1410"));
            const QString identifier = level == 0 ? code : parent + kSeparator + code;
            insert.text(parent).text(identifier).text(code).text(getpym(textOf(row, "a1412"))).text(textOf(row, "a1412"));
            insert.integer(0);
            // Fourteen empty texts fill the item columns that the earlier layout has no data for.
            for (int column = 7; column <= 20; ++column)
                insert.text(QString());
            insert.text(textOf(row, "a1416")).date(m_today).integer(level).integer(integerOf(row, "a1413"));
            insert.endRow();
            if (!m_itemByCode.contains(code))
                m_itemByCode.insert(code, identifier);
            ++m_summary.items;
            m_progress.advance();
        }
        insert.flush();
    }

    void balances()
    {
        DbInsertBatch insert(m_db, QStringLiteral("a15"), columnsOf("a15"));
        for (const QSqlRecord &row : stage(QStringLiteral("导入余额表"), QStringLiteral("select * from a15"))) {
            const qint64 year = integerOf(row, "a1511");
            // The start year's balances take the book start date, other years January 1: with
            // start 2015-04-01, year 2015 gives 2015-04-01 and year 2016 gives 2016-01-01. A year
            // QDate cannot hold, such as 0, refuses the import.
            const QDate date = year == m_start.year() ? m_start : QDate(int(year), 1, 1);
            if (!date.isValid())
                throw ImportRefused(QStringLiteral("备份有错误：余额表的年度无效：%1").arg(year));
            const QString account = fullIdentifier(m_accountLinks, textOf(row, "a1512"));
            const QString item1 = fullIdentifier(m_itemLinks, textOf(row, "a1516"));
            const QString item2 = fullIdentifier(m_itemLinks, textOf(row, "a1518"));
            // The key brackets each part, so empty items give "┌┐"; fullIdentifier of an empty
            // code finds no row and returns the empty text.
            const QString key = zqvdatetostr(date) + QStringLiteral("┌") + account + QStringLiteral("┐┌") + item1
                                + QStringLiteral("┐┌") + item2 + QStringLiteral("┐");
            insert.text(key).date(date).text(account).text(item1).text(item2).text(QString());
            // The six amount columns in order; any value that is not an amount refuses the import.
            for (const char *column : {"a1520", "a1521", "a1522", "a1523", "a1524", "a1525"})
                insert.money(moneyOf(row, "a15", column));
            insert.text(QString()).date(m_today);
            insert.endRow();
            ++m_summary.balances;
            m_progress.advance();
        }
        insert.flush();
    }

    // "-" means none. Otherwise the text after the first "_" is kept, capped at 255 characters
    // ("x_1001,1002" gives "1001,1002"); text without "_" is returned whole and uncapped.
    static QString oppositeAccounts(const QString &text)
    {
        if (text == QLatin1String("-"))
            return QString();
        const int underscore = text.indexOf(QLatin1Char('_'));
        return underscore < 0 ? text : text.mid(underscore + 1).left(255);
    }

    // Two passes: headers first, with zero totals, then each voucher's entries, whose debit and
    // credit sums are written back into the header.
    void vouchers()
    {
        struct Header {
            QString number;
        };
        std::vector<Header> headers;
        {
            DbInsertBatch insert(m_db, QStringLiteral("a04"), columnsOf("a04"));
            for (const QSqlRecord &row : stage(QStringLiteral("导入凭证表"), QStringLiteral("select * from a16"))) {
                const QString number = textOf(row, "a1612");
                const std::optional<QDate> date = zqvstrtodate(textOf(row, "a1610"));
                if (!date)
                    throw ImportRefused(QStringLiteral("备份有错误：凭证%1的日期无效：%2").arg(number, textOf(row, "a1610")));
                insert.text(number).date(*date).text(textOf(row, "a1613")).text(textOf(row, "a1614")).text(QString());
                // An earlier value of 1 is stored as 0 and every other value as 1.
                insert.text(textOf(row, "a1615")).text(QString()).integer(integerOf(row, "a1616") == 1 ? 0 : 1);
                insert.money(Money()).money(Money()); // the totals follow with the entries
                insert.endRow();
                headers.push_back({number});
                m_progress.advance();
            }
            insert.flush();
        }
        m_summary.vouchers = int(headers.size());

        // Restarts progress under the same label for the entry pass.
        m_progress.begin(QStringLiteral("导入凭证表"), int(headers.size()));
        DbInsertBatch insert(m_db, QStringLiteral("a05"), columnsOf("a05"));
        for (const Header &header : headers) {
            Money debit, credit;
            int rowNumber = 0;
            QSqlQuery query(m_old.db());
            // Entries are ordered by the debit amount column, with rowid keeping load order among
            // equal amounts; row numbers restart at 1 for each voucher.
            query.prepare(QStringLiteral("select * from a17 where a1712=? order by a1718,rowid"));
            query.addBindValue(header.number);
            if (!query.exec())
                throw ImportRefused(QStringLiteral("备份有错误：") + query.lastError().text());
            while (query.next()) {
                const QSqlRecord row = query.record();
                const Money rowDebit = moneyOf(row, "a17", "a1718");
                const Money rowCredit = moneyOf(row, "a17", "a1719");
                const QString item1 = textOf(row, "a1720");
                const QString item2 = textOf(row, "a1722");
                insert.integer(++rowNumber).text(GetGUID()).text(header.number).text(textOf(row, "a1713"));
                // An account code with no converted account becomes the empty text, through
                // QHash::value's default.
                insert.text(m_accountByCode.value(textOf(row, "a1714"))).text(oppositeAccounts(textOf(row, "a1717")));
                insert.money(rowDebit).money(rowCredit);
                insert.text(textOf(row, "a1724")).text(textOf(row, "a1725")).text(textOf(row, "a1726"));
                insert.text(item1.isEmpty() ? QString() : m_itemByCode.value(item1));
                insert.text(item2.isEmpty() ? QString() : m_itemByCode.value(item2));
                insert.money(moneyOf(row, "a17", "a1728")).money(moneyOf(row, "a17", "a1729"));
                insert.text(QString()).text(textOf(row, "a1715")).text(textOf(row, "a1721") + textOf(row, "a1723"));
                insert.endRow();
                debit += rowDebit;
                credit += rowCredit;
                ++m_summary.entries;
            }
            // The totals go to the header at once, while the entry rows stay in the batch until
            // the flush after the loop.
            m_db.exec(QStringLiteral("update a04 set a0409=%1,a0410=%2 where a0401=%3")
                          .arg(debit.plainText(), credit.plainText(), sqlText(header.number)));
            m_progress.advance();
        }
        insert.flush();
    }

    // Replaces every company row: one book row per earlier row, the start date followed by the
    // eleven texts a1011 to a1021.
    void company()
    {
        m_db.exec(QStringLiteral("delete from a11"));
        DbInsertBatch insert(m_db, QStringLiteral("a11"), columnsOf("a11"));
        for (const QSqlRecord &row : m_old.rows(QStringLiteral("select * from a10"))) {
            insert.date(m_start);
            for (int column = 1011; column <= 1021; ++column)
                insert.text(textOf(row, QStringLiteral("a%1").arg(column).toLatin1().constData()));
            insert.endRow();
        }
        insert.flush();
    }

    // Makes sure report catalogue "01" exists, then numbers reports from 1 in a1901 order under
    // new GUIDs. An end date of 2015-12-31 gives the period 2015-01-01 to 2015-12-31; an
    // unreadable end date leaves both dates null.
    void reports()
    {
        if (!m_db.queryOne(QStringLiteral("select * from a08 where a0801='01'"))) {
            DbInsertBatch catalogue(m_db, QStringLiteral("a08"), columnsOf("a08"));
            catalogue.text(QStringLiteral("01")).text(QStringLiteral("01")).text(QStringLiteral("cwbb"));
            catalogue.text(QStringLiteral("财务报表")).integer(0).integer(0).text(QString()).date(m_today);
            catalogue.endRow();
            catalogue.flush();
        }
        DbInsertBatch reportInsert(m_db, QStringLiteral("a06"), columnsOf("a06"));
        DbInsertBatch rowInsert(m_db, QStringLiteral("a07"), columnsOf("a07"));
        int position = 0;
        for (const QSqlRecord &report : stage(QStringLiteral("导入报表"), QStringLiteral("select * from a19 order by a1901"))) {
            const QString id = GetGUID();
            const QDate end = zqvstrtodate(textOf(report, "a1906")).value_or(QDate());
            reportInsert.text(id).integer(0).integer(1).integer(++position);
            reportInsert.text(textOf(report, "a1902")).text(textOf(report, "a1903")).text(textOf(report, "a1904"));
            reportInsert.date(end.isValid() ? QDate(end.year(), 1, 1) : QDate()).date(end);
            reportInsert.text(QString()).text(QString()).text(textOf(report, "a1907")).date(m_today).text(QStringLiteral("01"));
            reportInsert.endRow();

            QSqlQuery query(m_old.db());
            query.prepare(QStringLiteral("select * from a20 where a2001=? order by a2000"));
            // A report's rows are the a20 rows whose a2001 equals its a1901.
            query.addBindValue(integerOf(report, "a1901"));
            if (!query.exec())
                throw ImportRefused(QStringLiteral("备份有错误：") + query.lastError().text());
            while (query.next()) {
                const QSqlRecord row = query.record();
                rowInsert.text(GetGUID()).text(id).integer(integerOf(row, "a2000")).text(QString());
                for (int column = 1; column <= 26; ++column)
                    rowInsert.text(textOf(row, QStringLiteral("a20%1").arg(column + 1, 2, 10, QLatin1Char('0')).toLatin1().constData())
                                       .trimmed());
                for (int column = 0; column < 4 + 30; ++column) // a0727..a0730, a0801..a0830
                    rowInsert.text(QString());
                rowInsert.endRow();
            }
            ++m_summary.reports;
            m_progress.advance();
        }
        reportInsert.flush();
        rowInsert.flush();
    }

    Db &m_db;
    OldDatabase &m_old;
    // Written into several converted rows' date columns, together with the converted data.
    QDate m_today;
    // Set by run(); invalid until then.
    QDate m_start;
    // Held by reference, so the progress object must outlive the conversion.
    const ImportProgress &m_progress;
    TreeLinks m_accountLinks;
    TreeLinks m_itemLinks;
    QHash<QString, QString> m_accountByCode; // code → a1202 of the first account with it
    QHash<QString, QString> m_itemByCode;    // code → a1402 of the first item with it
    ImportSummary m_summary;
};

} // namespace

// One list serves two readers: creataoldccessdata creates the temporary tables from it, and
// oldTables() takes table and column names from it, so each statement must keep the plain "CREATE
// TABLE name (col type,...)" shape. SQLite accepts the MONEY, MEMO and DATETIME type names as
// declared.
const QStringList &oldLayoutStatements()
{
    static const QStringList statements = {
        QStringLiteral("CREATE TABLE a10 (a1010 TEXT PRIMARY KEY,a1011 TEXT,a1012 TEXT,a1013 TEXT,a1014 TEXT,a1015 "
                       "TEXT,a1016 TEXT,a1017 TEXT,a1018 TEXT,a1019 TEXT,a1020 TEXT,a1021 TEXT)"),
        QStringLiteral("CREATE TABLE a11 (a1110 TEXT PRIMARY KEY,a1111 TEXT,a1112 TEXT)"),
        QStringLiteral("CREATE TABLE a12 (a1210 TEXT,a1211 TEXT PRIMARY KEY,a1212 TEXT,a1213 INT,a1214 TEXT)"),
        QStringLiteral("CREATE TABLE a13 (a1309 INT,a1310 TEXT,a1311 TEXT PRIMARY KEY,a1312 TEXT,a1313 TEXT,a1314 "
                       "INT,a1315 INT,a1316 INT,a1317 INT,a1318 INT,a1319 INT,a1320 TEXT,a1321 TEXT,a1322 TEXT,a1323 "
                       "TEXT,a1324 TEXT,a1325 DATETIME,a1326 INT,a1327 INT,a1328 INT,a1329 INT,a1330 INT,a1331 INT)"),
        QStringLiteral("CREATE TABLE a14 (a1410 TEXT,a1411 TEXT PRIMARY KEY,a1412 TEXT,a1413 INT,a1414 INT,a1415 "
                       "INT,a1416 TEXT,a1417 DATETIME,a1418 INT,a1419 INT)"),
        QStringLiteral("CREATE TABLE a15 (a1510 TEXT PRIMARY KEY,a1511 INT,a1512 TEXT,a1513 TEXT,a1514 INT,a1515 "
                       "TEXT,a1516 TEXT,a1517 TEXT,a1518 TEXT,a1519 TEXT,a1520 MONEY,a1521 MONEY,a1522 MONEY,a1523 "
                       "MONEY,a1524 MONEY,a1525 MONEY,a1526 DATETIME,a1527 TEXT,a1528 TEXT)"),
        QStringLiteral("CREATE TABLE a16 (a1610 DATETIME,a1611 TEXT,a1612 TEXT PRIMARY KEY,a1613 TEXT,a1614 "
                       "TEXT,a1615 TEXT,a1616 INT,a1617 TEXT,a1618 TEXT,a1619 INT,a1620 INT,a1621 INT)"),
        QStringLiteral("CREATE TABLE a17 (a1710 TEXT PRIMARY KEY,a1711 TEXT,a1712 TEXT,a1713 TEXT,a1714 TEXT,a1715 "
                       "TEXT,a1716 INT,a1717 TEXT,a1718 MONEY,a1719 MONEY,a1720 TEXT,a1721 TEXT,a1722 TEXT,a1723 "
                       "TEXT,a1724 TEXT,a1725 TEXT,a1726 TEXT,a1727 TEXT,a1728 MONEY,a1729 MONEY,a1730 TEXT,a1731 "
                       "TEXT,a1732 TEXT,a1733 TEXT)"),
        QStringLiteral("CREATE TABLE a18 (a1801 INT PRIMARY KEY,a1802 INT,a1803 TEXT,a1804 TEXT,a1805 INT,a1806 "
                       "INT,a1807 TEXT,a1808 INT,a1809 TEXT,a1810 TEXT,a1811 TEXT,a1812 TEXT,a1813 TEXT,a1814 "
                       "TEXT,a1815 TEXT,a1816 TEXT,a1817 TEXT,a1818 TEXT)"),
        QStringLiteral("CREATE TABLE a19 (a1901 INT PRIMARY KEY,a1902 TEXT,a1903 TEXT,a1904 TEXT,a1905 TEXT,a1906 "
                       "TEXT,a1907 TEXT,a1908 TEXT)"),
        QStringLiteral("CREATE TABLE a20 (a2000 INT,a2001 INT,a2002 MEMO,a2003 MEMO,a2004 MEMO,a2005 MEMO,a2006 "
                       "MEMO,a2007 MEMO,a2008 MEMO,a2009 MEMO,a2010 MEMO,a2011 MEMO,a2012 MEMO,a2013 MEMO,a2014 "
                       "MEMO,a2015 MEMO,a2016 MEMO,a2017 MEMO,a2018 MEMO,a2019 MEMO,a2020 MEMO,a2021 MEMO,a2022 "
                       "MEMO,a2023 MEMO,a2024 MEMO,a2025 MEMO,a2026 MEMO,a2027 MEMO,a2028 TEXT PRIMARY KEY,a2029 "
                       "TEXT,a2030 TEXT,a2031 TEXT,a2032 TEXT,a2033 TEXT,a2034 TEXT,a2035 TEXT,a2036 TEXT,a2037 "
                       "TEXT,a2038 TEXT,a2039 TEXT,a2040 TEXT,a2041 TEXT,a2042 TEXT,a2043 TEXT,a2044 TEXT,a2045 "
                       "TEXT,a2046 TEXT,a2047 TEXT,a2048 TEXT,a2049 TEXT,a2050 TEXT,a2051 TEXT,a2052 TEXT,a2053 "
                       "TEXT,a2054 TEXT,a2055 TEXT,a2056 TEXT,a2057 MEMO)"),
    };
    return statements;
}

// Stops at the first failing statement with a DbError; tables made before it remain.
void creataoldccessdata(QSqlDatabase &db)
{
    for (const QString &statement : oldLayoutStatements()) {
        QSqlQuery query(db);
        if (!query.exec(statement))
            throw DbError(QStringLiteral("数据库错误：建立数据表\n") + query.lastError().text());
    }
}

// Accepts INSERT INTO table [(columns)] VALUES (values) with an optional ";" and nothing after.
// The table must be known, listed columns must belong to it and not repeat, and a missing list
// means all columns in table order. *insert is written only on success.
bool parseOldInsert(const QString &line, OldInsert *insert, QString *error)
{
    LineReader reader(line);
    if (!reader.keyword("INSERT") || !reader.keyword("INTO")) {
        *error = QStringLiteral("不是INSERT INTO语句");
        return false;
    }
    // Lower-cased so "A13" finds a13.
    const QString table = reader.word().toLower();
    const auto known = oldTables().constFind(table);
    if (known == oldTables().cend()) {
        *error = QStringLiteral("表“%1”不是旧版账簿的表").arg(table);
        return false;
    }
    QStringList columns;
    if (reader.accept(QLatin1Char('('))) {
        do {
            const QString column = reader.word().toLower();
            if (!known->columns.contains(column) || columns.contains(column)) {
                *error = QStringLiteral("列“%1”不是表%2的列").arg(column, table);
                return false;
            }
            columns.append(column);
        } while (reader.accept(QLatin1Char(',')));
        if (!reader.accept(QLatin1Char(')'))) {
            *error = QStringLiteral("列名表不完整");
            return false;
        }
    } else {
        columns = known->columns;
    }
    if (!reader.keyword("VALUES") || !reader.accept(QLatin1Char('('))) {
        *error = QStringLiteral("缺少VALUES(…)");
        return false;
    }
    QList<QVariant> values;
    do {
        QVariant value;
        if (!reader.value(&value, error))
            return false;
        values.append(value);
    } while (reader.accept(QLatin1Char(',')));
    if (!reader.accept(QLatin1Char(')'))) {
        *error = QStringLiteral("语句不完整");
        return false;
    }
    reader.accept(QLatin1Char(';'));
    if (!reader.atEnd()) {
        *error = QStringLiteral("语句之后还有其他内容");
        return false;
    }
    // The count is checked last, so a syntax error is reported before a count mismatch.
    if (values.size() != columns.size()) {
        *error = QStringLiteral("有%1个值，表%2要%3个").arg(values.size()).arg(table).arg(columns.size());
        return false;
    }
    insert->table = table;
    insert->columns = columns;
    insert->values = values;
    return true;
}

// Only lines starting with "INSERT" exactly (upper case, no leading blank) are parsed; all others
// are skipped silently. The first bad line throws with its 1-based number and at most 200
// characters of it.
QList<OldInsert> readOldBackup(const QString &text)
{
    QList<OldInsert> inserts;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int index = 0; index < lines.size(); ++index) {
        QString line = lines.at(index);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.startsWith(QLatin1String("INSERT")))
            continue;
        OldInsert insert;
        QString error;
        if (!parseOldInsert(line, &insert, &error))
            throw ImportRefused(QStringLiteral("备份有错误：第%1行%2：\n%3").arg(index + 1).arg(error, line.left(200)));
        insert.line = index + 1;
        inserts.append(insert);
    }
    return inserts;
}

// Everything is parsed before the temporary database exists, so a bad file is refused without
// writing anything. Rows are loaded in one transaction on the temporary database, and a row that
// fails is skipped, with a warning when one is given.
ImportSummary importOldBackup(Db &db, const QString &path, const QDate &today, const ImportProgress &progress,
                              const std::function<void(const QString &)> &warning)
{
    requireEmptyBook(db);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportRefused(QStringLiteral("不能读取备份文件：") + path + QLatin1Char('\n') + file.errorString());
    const ImportText decoded = decodeImportText(file.readAll());
    if (!decoded.ok())
        throw ImportRefused(decoded.error + QStringLiteral("：") + path);
    const QList<OldInsert> inserts = readOldBackup(decoded.text);

    OldDatabase old;
    creataoldccessdata(old.db());
    progress.begin(QStringLiteral("导入备份数据"), int(inserts.size()));
    old.db().transaction();
    for (const OldInsert &insert : inserts) {
        QStringList marks;
        // One "?" placeholder per column, bound in order to the parsed values.
        for (int i = 0; i < insert.columns.size(); ++i)
            marks.append(QStringLiteral("?"));
        QSqlQuery query(old.db());
        query.prepare(QStringLiteral("insert into %1 (%2) values(%3)")
                          .arg(insert.table, insert.columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        for (const QVariant &value : insert.values)
            query.addBindValue(value);
        if (!query.exec() && warning)
            warning(QStringLiteral("备份有错误：第%1行：%2").arg(insert.line).arg(query.lastError().text()));
        progress.advance();
    }
    old.db().commit();

    Conversion conversion(db, old, today, progress);
    // The start date is read before the book transaction, so a missing or invalid date refuses the
    // import before anything is written to the book.
    const QDate start = conversion.startDate();
    ImportSummary summary;
    // The temporary database is removed with old when the function returns.
    db.transaction([&] { summary = conversion.run(start); });
    return summary;
}

// Returns true only after a completed import. A closed or non-empty book and a cancelled file
// choice, which is an empty path, return false; exceptions other than ImportRefused and DbError
// pass through.
bool inputoldbk(Prompter &prompter, Db &mycon, const QDate &today, const ImportProgress &progress)
{
    if (!mycon.isOpen()) {
        prompter.info(noOpenBookMessage());
        return false;
    }
    try {
        if (!isEmptyBook(mycon)) {
            prompter.info(notEmptyBookMessage());
            return false;
        }
        const QString path = prompter.openFile(QStringLiteral("导入旧版账簿"), QStringLiteral("账簿备份文件(*.acc)|*.acc"), QStringLiteral("acc"));
        if (path.isEmpty())
            return false;
        importOldBackup(mycon, path, today, progress,
                        [&](const QString &text) { prompter.info(text, Prompter::questionTitle()); });
    } catch (const ImportRefused &refused) {
        prompter.info(refused.message());
        return false;
    } catch (const DbError &error) {
        prompter.info(error.message());
        return false;
    }
    prompter.info(QStringLiteral("账簿升级完成！"), Prompter::questionTitle());
    return true;
}
