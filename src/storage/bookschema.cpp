/*
 * Holds the single description of a book's tables, each column carrying its type text for the
 * embedded store, MySQL and SQL Server, and turns it into CREATE TABLE and CREATE INDEX
 * statements. bookTables builds the list on its first call and keeps it for the program's life.
 * createBookTables takes the backend from the Db and runs every table statement before any index
 * statement. addMissingBookIndexes reads the index names a book already has and makes the missing
 * ones of bookIndexes in one transaction. On the embedded store only, it also remakes the later
 * indexes of a table that gained one, so that they stay last.
 */
#include "storage/bookschema.h"

#include "storage/db.h"

namespace {

// One column type as written on Access, MySQL and SQL Server.
struct ColumnType {
    // The column text after the name; on this backend and on SQL Server a key column declares
    // PRIMARY KEY itself.
    const char *access;
    // Never declares the key: createTableStatement appends a table-level PRIMARY KEY clause for
    // MySQL instead.
    const char *mysql;
    const char *sqlserver;
};

constexpr ColumnType kTextKey{"TEXT PRIMARY KEY", "varchar(255) NOT NULL", "varchar(255) PRIMARY KEY"};
constexpr ColumnType kText{"TEXT", "varchar(255) NOT NULL", "varchar(255)"};
constexpr ColumnType kTextOpt{"TEXT", "varchar(255) DEFAULT NULL", "varchar(255)"};
constexpr ColumnType kTextOptLong{"TEXT", "varchar(255) DEFAULT NULL", "TEXT"}; // long text on SQL Server only
constexpr ColumnType kInt{"INT", "int(11) NOT NULL", "INT"};
// Four decimal places on MySQL, the same 1/10000 unit in which amounts are kept as integers on the
// embedded store.
constexpr ColumnType kMoney{"MONEY", "decimal(20,4) NOT NULL", "MONEY"};
// kDate and kDateOpt differ on MySQL only, NOT NULL against DEFAULT NULL; the same holds for kText
// and kTextOpt.
constexpr ColumnType kDate{"DATETIME", "date NOT NULL", "DATETIME"};
constexpr ColumnType kDateOpt{"DATETIME", "date DEFAULT NULL", "DATETIME"};
constexpr ColumnType kMemo{"MEMO", "text", "TEXT"};

struct ColumnDef {
    const char *name;
    ColumnType type;
};

BookColumn makeColumn(const QString &name, const ColumnType &type)
{
    return BookColumn{name, QString::fromLatin1(type.access), QString::fromLatin1(type.mysql),
                      QString::fromLatin1(type.sqlserver)};
}

// The key is stored as given and is not checked against the column names; in this file only
// createTableStatement reads it, for MySQL.
BookTable makeTable(const char *name, const char *key, std::initializer_list<ColumnDef> columns)
{
    BookTable table{QString::fromLatin1(name), QString::fromLatin1(key), {}};
    for (const ColumnDef &c : columns)
        table.columns.append(makeColumn(QString::fromLatin1(c.name), c.type));
    return table;
}

// prefix + two-digit ordinal, first..last.
void appendRange(BookTable &table, const char *prefix, int first, int last, const ColumnType &type)
{
    // Example: prefix "a08" with 2..30 gives a0802 to a0830, each number padded to two digits.
    // When first > last nothing is added, and an ordinal of 100 or more would give three digits.
    for (int i = first; i <= last; ++i)
        table.columns.append(
            makeColumn(QString::fromLatin1(prefix) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), type));
}

QList<BookTable> buildBookTables()
{
    // Tables are appended in creation order, which bookTables and createTableStatements keep.
    QList<BookTable> tables;

    // a02 has the columns of a04, but some of its SQL Server types are written in lower case.
    tables.append(makeTable("a02", "a0401",
                            {{"a0401", kTextKey},
                             {"a0402", {"DATETIME", "date NOT NULL", "datetime"}},
                             {"a0403", kText},
                             {"a0404", kTextOpt},
                             {"a0405", kTextOpt},
                             {"a0406", kTextOpt},
                             {"a0407", kTextOpt},
                             {"a0408", {"INT", "int(11) NOT NULL", "int"}},
                             {"a0409", {"MONEY", "decimal(20,4) NOT NULL", "money"}},
                             {"a0410", {"MONEY", "decimal(20,4) NOT NULL", "money"}}}));

    // a03 has the columns of a05; its amounts and quantities hold formula texts.
    tables.append(makeTable("a03", "a0502",
                            {{"a0501", kInt},
                             {"a0502", kTextKey},
                             {"a0503", kText},
                             {"a0504", kTextOpt},
                             {"a0505", kText},
                             {"a0506", kTextOpt},
                             {"a0507", kMemo},
                             {"a0508", kMemo},
                             {"a0509", kTextOpt},
                             {"a0510", kTextOpt},
                             {"a0511", kTextOpt},
                             {"a0512", kTextOpt},
                             {"a0513", kTextOpt},
                             {"a0514", kMemo},
                             {"a0515", kMemo},
                             {"a0516", kTextOpt},
                             {"a0517", kTextOpt},
                             {"a0518", kTextOpt}}));

    // Indexed below by a0402 and by a0401 (a04_a0402, a04_a0401); a02 repeats these column names
    // with the same types, apart from letter case on SQL Server.
    tables.append(makeTable("a04", "a0401",
                            {{"a0401", kTextKey},
                             {"a0402", kDate},
                             {"a0403", kText},
                             {"a0404", kTextOpt},
                             {"a0405", kTextOpt},
                             {"a0406", kTextOpt},
                             {"a0407", kTextOpt},
                             {"a0408", kInt},
                             {"a0409", kMoney},
                             {"a0410", kMoney}}));

    // a03 shares these names. Where a05 has MONEY for a0507, a0508, a0514 and a0515, a03 has MEMO,
    // and only a05 makes a0517 and a0518 long on SQL Server.
    tables.append(makeTable("a05", "a0502",
                            {{"a0501", kInt},
                             {"a0502", kTextKey},
                             {"a0503", kText},
                             {"a0504", kTextOpt},
                             {"a0505", kText},
                             {"a0506", kTextOpt},
                             {"a0507", kMoney},
                             {"a0508", kMoney},
                             {"a0509", kTextOpt},
                             {"a0510", kTextOpt},
                             {"a0511", kTextOpt},
                             {"a0512", kTextOpt},
                             {"a0513", kTextOpt},
                             {"a0514", kMoney},
                             {"a0515", kMoney},
                             {"a0516", kTextOpt},
                             {"a0517", kTextOptLong},
                             {"a0518", kTextOptLong}}));

    // Report definitions; a09 archives them with the same columns.
    const std::initializer_list<ColumnDef> reportColumns{{"a0601", kTextKey},
                                                          {"a0602", kInt},
                                                          {"a0603", kInt},
                                                          {"a0604", kInt},
                                                          {"a0605", kText},
                                                          {"a0606", kText},
                                                          {"a0607", kText},
                                                          {"a0608", kDateOpt},
                                                          {"a0609", kDateOpt},
                                                          {"a0610", kTextOptLong},
                                                          {"a0611", kTextOptLong},
                                                          {"a0612", kTextOpt},
                                                          {"a0613", kDate},
                                                          {"a0614", kText}};
    // a06 and a09 are made from the same list, so their columns match name for name and type for
    // type. The list's backing array lives as long as reportColumns, so both calls can read it.
    tables.append(makeTable("a06", "a0601", reportColumns));

    // Report rows: 30 cell formulas, then the 30 values last computed for them.
    BookTable a07 = makeTable("a07", "id",
                              {{"id", kTextKey},
                               {"repid", kText},
                               {"sn", kInt},
                               {"format", {"TEXT", "varchar(255) DEFAULT NULL", "text"}}});
    // The formula columns a0701..a0730: text with no NOT NULL on MySQL and text on SQL Server.
    appendRange(a07, "a07", 1, 30, {"MEMO", "text", "text"});
    // The value columns reuse the prefix "a08", so a07 ends with a0801..a0830, names that table
    // a08 also has; a07 has 4 + 30 + 30 = 64 columns.
    appendRange(a07, "a08", 1, 1, kTextOptLong);
    // Only a0801 is long on SQL Server; a0802 to a0830 stay varchar(255).
    appendRange(a07, "a08", 2, 30, kTextOpt);
    // Appended after its ranges, because the list keeps a07 as it is at this point.
    tables.append(a07);

    tables.append(makeTable("a08", "a0801",
                            {{"a0801", kTextKey},
                             {"a0802", kText},
                             {"a0803", kTextOpt},
                             {"a0804", kText},
                             {"a0805", kInt},
                             {"a0806", kInt},
                             {"a0807", kTextOpt},
                             {"a0808", kDate}}));

    tables.append(makeTable("a09", "a0601", reportColumns));

    // a10 has a07's first four columns, then a0801..a0830, all of them kTextOpt (a07 makes a0801
    // long on SQL Server). That gives 4 + 30 = 34 columns and no formula columns.
    BookTable a10 = makeTable("a10", "id",
                              {{"id", kTextKey}, {"repid", kText}, {"sn", kInt}, {"format", kTextOptLong}});
    appendRange(a10, "a08", 1, 30, kTextOpt);
    tables.append(a10);

    // The key is the second column, a1102, not a1101; OpenedBook takes its build date and company
    // name from these two.
    tables.append(makeTable("a11", "a1102",
                            {{"a1101", kDate},
                             {"a1102", kTextKey},
                             {"a1103", kTextOpt},
                             {"a1104", kTextOpt},
                             {"a1105", kTextOpt},
                             {"a1106", kTextOpt},
                             {"a1107", kTextOpt},
                             {"a1108", kTextOpt},
                             {"a1109", kTextOpt},
                             {"a1110", kTextOpt},
                             {"a1111", kTextOpt},
                             {"a1112", kTextOpt}}));

    tables.append(makeTable("a12", "a1202",
                            {{"a1201", kTextOpt},
                             {"a1202", kTextKey},
                             {"a1203", kText},
                             {"a1204", kTextOpt},
                             {"a1205", kText},
                             {"a1206", kInt},
                             {"a1207", kInt},
                             {"a1208", kTextOpt},
                             {"a1209", kTextOpt},
                             {"a1210", kTextOpt},
                             {"a1211", kDate},
                             {"a1212", kInt},
                             {"a1213", kTextOpt}}));

    // Of all key columns, only this one has a default on MySQL: DEFAULT 0 on a varchar.
    tables.append(makeTable("a13", "a1301",
                            {{"a1301", {"TEXT PRIMARY KEY", "varchar(255) NOT NULL DEFAULT 0", "varchar(255) PRIMARY KEY"}},
                             {"a1302", kText},
                             {"a1303", kInt},
                             {"a1304", kInt},
                             {"a1305", kInt},
                             {"a1306", kInt},
                             {"a1307", kInt},
                             {"a1308", kInt}}));

    tables.append(makeTable("a14", "a1402",
                            {{"a1401", kText},     {"a1402", kTextKey}, {"a1403", kText},    {"a1404", kTextOpt},
                             {"a1405", kText},     {"a1406", kInt},     {"a1407", kTextOpt}, {"a1408", kTextOpt},
                             {"a1409", kTextOpt},  {"a1410", kTextOpt}, {"a1411", kTextOpt}, {"a1412", kTextOpt},
                             {"a1413", kTextOpt},  {"a1414", kTextOpt}, {"a1415", kTextOpt}, {"a1416", kTextOpt},
                             {"a1417", kTextOpt},  {"a1418", kTextOpt}, {"a1419", kTextOpt}, {"a1420", kTextOpt},
                             {"a1421", kTextOpt},  {"a1422", kDate},    {"a1423", kInt},     {"a1424", kInt}}));

    tables.append(makeTable("a15", "a1501",
                            {{"a1501", kTextKey},
                             {"a1502", kDate},
                             {"a1503", kText},
                             {"a1504", kTextOpt},
                             {"a1505", kTextOpt},
                             {"a1506", kTextOpt},
                             {"a1507", kMoney},
                             {"a1508", kMoney},
                             {"a1509", kMoney},
                             {"a1510", kMoney},
                             {"a1511", kMoney},
                             {"a1512", kMoney},
                             {"a1513", kText},
                             {"a1514", kDate}}));

    // The one integer key: INT PRIMARY KEY on the embedded store and SQL Server, and a plain
    // int(11) NOT NULL with the table-level clause on MySQL.
    tables.append(makeTable("a16", "a1601",
                            {{"a1601", {"INT PRIMARY KEY", "int(11) NOT NULL", "INT PRIMARY KEY"}},
                             {"a1602", kText}}));

    // OpenedBook names r0101 as the user's id and r0102 as the user's name.
    tables.append(makeTable("r01", "r0101",
                            {{"r0101", kTextKey}, {"r0102", kText}, {"r0103", kText}, {"r0104", kTextOpt}}));

    tables.append(makeTable("r02", "r0201",
                            {{"r0201", kTextKey},
                             {"r0202", kText},
                             {"r0203", kText},
                             {"r0204", kText},
                             {"r0205", kText},
                             {"r0206", kTextOpt},
                             {"r0207", kInt},
                             {"r0208", kInt}}));

    return tables;
}

// Every table exists before the first index is made, since an index names its table. No
// transaction wraps these statements, and a throw stops at the failing one.
void createAll(Db &db, BackendKind kind)
{
    for (const QString &sql : createTableStatements(kind))
        db.exec(sql);
    for (const QString &sql : createIndexStatements(kind))
        db.exec(sql);
}

} // namespace

QString BookColumn::definition(BackendKind kind) const
{
    switch (kind) {
    case BackendKind::Access:
        return access;
    case BackendKind::MySql:
        return mysql;
    case BackendKind::SqlServer:
        return sqlserver;
    }
    // Reached only with a value outside the three kinds, which gets the embedded store's text.
    return access;
}

const QList<BookTable> &bookTables()
{
    // A function-local static: built on the first call, once even if threads race, and kept until
    // program exit. The references and pointers handed out by bookTables and findBookTable
    // therefore stay valid.
    static const QList<BookTable> tables = buildBookTables();
    return tables;
}

const BookTable *findBookTable(QStringView name)
{
    for (const BookTable &table : bookTables()) {
        // The first match is returned; the table names are all distinct, so at most one can match.
        if (name.compare(table.name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

QString createTableStatement(const BookTable &table, BackendKind kind)
{
    QStringList definitions;
    definitions.reserve(table.columns.size());
    for (const BookColumn &column : table.columns)
        definitions.append(column.name + QLatin1Char(' ') + column.definition(kind));
    // Example, a16 on MySQL: "CREATE TABLE a16 (a1601 int(11) NOT NULL,a1602 varchar(255) NOT
    // NULL,PRIMARY KEY (a1601))".
    QString sql = QStringLiteral("CREATE TABLE ") + table.name + QStringLiteral(" (") + definitions.join(QLatin1Char(','));
    // Only MySQL needs the clause: on the other two backends every key column already carries
    // PRIMARY KEY in its own text.
    if (kind == BackendKind::MySql)
        sql += QStringLiteral(",PRIMARY KEY (") + table.key + QLatin1Char(')');
    sql += QLatin1Char(')');
    return sql;
}

QStringList createTableStatements(BackendKind kind)
{
    QStringList statements;
    for (const BookTable &table : bookTables())
        statements.append(createTableStatement(table, kind));
    return statements;
}

QList<BookIndex> bookIndexes(BackendKind kind)
{
    // Built once; each call filters this list for kind and returns a fresh copy in the same order.
    static const QList<BookIndex> indexes = {
        // Vouchers of a period in date and number order (day book, every book's date range).
        {QStringLiteral("a04_a0402"), QStringLiteral("a04"),
         {QStringLiteral("a0402"), QStringLiteral("a0401"), QStringLiteral("a0408")}},
        // Date and void mark of a voucher by its number, read without the row (entries joined to their voucher).
        {QStringLiteral("a04_a0401"), QStringLiteral("a04"),
         {QStringLiteral("a0401"), QStringLiteral("a0402"), QStringLiteral("a0408")}},
        // The entries of one voucher in entry order, with their account and amounts: entries of a
        // range of vouchers are read without the rows (statistics of a period).
        {QStringLiteral("a05_a0503"), QStringLiteral("a05"),
         {QStringLiteral("a0503"), QStringLiteral("a0501"), QStringLiteral("a0505"), QStringLiteral("a0507"),
          QStringLiteral("a0508")}},
        // The embedded store only: the entries of one account with every column a book shows, so a
        // ledger, an item book or an aging reads its rows from the index alone. A MariaDB key holds
        // 3072 bytes, and two varchar(255) of utf8mb4 already take 2040 of them.
        {QStringLiteral("a05_a0505_rows"), QStringLiteral("a05"),
         {QStringLiteral("a0505"), QStringLiteral("a0503"), QStringLiteral("a0501"), QStringLiteral("a0507"),
          QStringLiteral("a0508"), QStringLiteral("a0514"), QStringLiteral("a0515"), QStringLiteral("a0504"),
          QStringLiteral("a0506"), QStringLiteral("a0509"), QStringLiteral("a0510"), QStringLiteral("a0512"),
          QStringLiteral("a0513"), QStringLiteral("a0516")},
         true},
        // The entries of one account (or subtree) in voucher and entry order with their amounts and
        // quantities: a ledger reads its rows in order, and its opening and period sums from the
        // index alone.
        {QStringLiteral("a05_a0505_sums"), QStringLiteral("a05"),
         {QStringLiteral("a0505"), QStringLiteral("a0503"), QStringLiteral("a0501"), QStringLiteral("a0507"),
          QStringLiteral("a0508"), QStringLiteral("a0514"), QStringLiteral("a0515")}},
        // The balance rows of one account.
        {QStringLiteral("a15_a1503"), QStringLiteral("a15"), {QStringLiteral("a1503"), QStringLiteral("a1502")}},
    };
    QList<BookIndex> ofKind;
    for (const BookIndex &index : indexes) {
        // The embedded store gets all six indexes, and each server gets five, without
        // a05_a0505_rows. a05_a0505_sums stays after it, so on the embedded store the narrower
        // index is made last.
        if (!index.embeddedOnly || kind == BackendKind::Access)
            ofKind.append(index);
    }
    return ofKind;
}

QString createIndexStatement(const BookIndex &index)
{
    // Example: "CREATE INDEX a15_a1503 ON a15 (a1503,a1502)"; the text takes no backend.
    return QStringLiteral("CREATE INDEX ") + index.name + QStringLiteral(" ON ") + index.table + QStringLiteral(" (")
           + index.columns.join(QLatin1Char(',')) + QLatin1Char(')');
}

QStringList createIndexStatements(BackendKind kind)
{
    QStringList statements;
    for (const BookIndex &index : bookIndexes(kind))
        statements.append(createIndexStatement(index));
    return statements;
}

QStringList addMissingBookIndexes(Db &db)
{
    QString names;
    // Each backend lists its index names its own way: on MySQL only the current database is read,
    // and on SQL Server the nameless entries are left out.
    switch (db.kind()) {
    case BackendKind::Access:
        names = QStringLiteral("select name from sqlite_master where type='index'");
        break;
    case BackendKind::MySql:
        names = QStringLiteral("select distinct index_name from information_schema.statistics where table_schema=database()");
        break;
    case BackendKind::SqlServer:
        names = QStringLiteral("select name from sys.indexes where name is not null");
        break;
    }
    QStringList present;
    // Names are lowered on both sides, so a backend that reports them in another case still counts
    // them as present.
    db.forEach(names, [&](const DbRow &row) { present.append(row.text(0).toLower()); });
    QList<BookIndex> toMake;
    QStringList added;
    QStringList tablesAdded;
    // Worked case, on the embedded store with a05_a0505_sums but without a05_a0505_rows. rows is
    // missing, so a05 goes into tablesAdded, and sums follows it on a05 and is queued too;
    // a05_a0503 came earlier and is left alone. The transaction makes rows, then drops and remakes
    // sums, and the result is just rows.
    for (const BookIndex &index : bookIndexes(db.kind())) {
        const bool missing = !present.contains(index.name.toLower());
        if (missing) {
            toMake.append(index);
            added.append(index.name);
            tablesAdded.append(index.table);
        } else if (db.kind() == BackendKind::Access && tablesAdded.contains(index.table)) {
            // Only the embedded store queues an index that already exists, so the DROP INDEX below
            // runs there alone.
            toMake.append(index);
        }
    }
    // With nothing missing, no transaction is begun and the empty list is returned.
    if (toMake.isEmpty())
        return added;
    // Db::transaction rolls back and rethrows when any statement throws, so the DbError reaches
    // the caller.
    db.transaction([&] {
        for (const BookIndex &index : toMake) {
            // An index in added is absent and is only created; any other is present, and its name
            // is freed before it is made again.
            if (!added.contains(index.name))
                db.exec(QStringLiteral("DROP INDEX ") + index.name);
            db.exec(createIndexStatement(index));
        }
    });
    // Only the names that were missing, in bookIndexes order; remade indexes are not listed.
    return added;
}

// Uses the embedded store's statements whatever backend db is connected to; createBookTables is
// the one that picks by db.kind().
void creataccessdata(Db &db)
{
    createAll(db, BackendKind::Access);
}

void creatmysqldata(Db &db)
{
    createAll(db, BackendKind::MySql);
}

void creatsqlserverdata(Db &db)
{
    createAll(db, BackendKind::SqlServer);
}

void createBookTables(Db &db)
{
    switch (db.kind()) {
    case BackendKind::Access:
        creataccessdata(db);
        break;
    case BackendKind::MySql:
        creatmysqldata(db);
        break;
    case BackendKind::SqlServer:
        creatsqlserverdata(db);
        break;
    }
}
