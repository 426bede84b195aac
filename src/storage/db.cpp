#include "storage/db.h"

#include "common/text.h"

#include "common/dates.h"
#include "storage/embeddeddialect.h"
#include "storage/rowscan.h"

#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QSqlRecord>

namespace {

// Every failure of the backend reaches the user as "数据库错误：" + what was being done, then the
// driver's own text on the next line.
QString errorText(const QString &action, const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (text.isEmpty())
        text = driver;
    else if (!driver.isEmpty() && !text.contains(driver))
        text = driver + QLatin1Char('\n') + text;
    const QString lead = QStringLiteral("数据库错误：") + action;
    return text.isEmpty() ? lead : lead + QLatin1Char('\n') + text;
}

// What a statement does, in the words of the error lead.
QString statementAction(const QString &sql)
{
    const QString verb = sql.trimmed().section(QLatin1Char(' '), 0, 0).toLower();
    static const QHash<QString, QString> actions = {
        {QStringLiteral("select"), QStringLiteral("读取数据")},   {QStringLiteral("insert"), QStringLiteral("写入数据")},
        {QStringLiteral("update"), QStringLiteral("修改数据")},   {QStringLiteral("delete"), QStringLiteral("删除数据")},
        {QStringLiteral("create"), QStringLiteral("建立数据表")}, {QStringLiteral("drop"), QStringLiteral("删除数据表")},
        {QStringLiteral("alter"), QStringLiteral("修改数据表")},  {QStringLiteral("pragma"), QStringLiteral("设置连接")},
        {QStringLiteral("set"), QStringLiteral("设置连接")}};
    return actions.value(verb, QStringLiteral("执行语句"));
}

// The native codes of a broken unique key, of a transaction lost to a deadlock, a lock timeout or a
// busy book file, and of a connection that is gone, on each backend.
DbError::Kind errorKind(const QSqlError &error, BackendKind backend)
{
    const QString code = error.nativeErrorCode().trimmed();
    switch (backend) {
    case BackendKind::Access: {
        // Extended result codes: the primary code is the low byte.
        bool ok = false;
        const int primary = code.toInt(&ok) & 0xff;
        if (!ok)
            break;
        // SQLITE_CONSTRAINT_PRIMARYKEY and _UNIQUE; the driver may hand back only the primary code
        // (19, a constraint), and then its text tells which.
        if (code == QLatin1String("1555") || code == QLatin1String("2067")
            || (code == QLatin1String("19") && error.databaseText().contains(QLatin1String("UNIQUE"))))
            return DbError::Kind::DuplicateKey;
        if (primary == 5 || primary == 6) // SQLITE_BUSY, SQLITE_LOCKED
            return DbError::Kind::Conflict;
        if (primary == 10 || primary == 14 || primary == 26) // SQLITE_IOERR, SQLITE_CANTOPEN, SQLITE_NOTADB
            return DbError::Kind::ConnectionLost;
        break;
    }
    case BackendKind::MySql: {
        static const QStringList lost = {
            QStringLiteral("2002"), QStringLiteral("2003"), QStringLiteral("2006"), QStringLiteral("2013"),
            QStringLiteral("2055"), QStringLiteral("1053"), QStringLiteral("1927"), QStringLiteral("4031")};
        if (code == QLatin1String("1062"))
            return DbError::Kind::DuplicateKey;
        if (code == QLatin1String("1213") || code == QLatin1String("1205"))
            return DbError::Kind::Conflict;
        if (lost.contains(code))
            return DbError::Kind::ConnectionLost;
        break;
    }
    case BackendKind::SqlServer:
        if (code == QLatin1String("2627") || code == QLatin1String("2601"))
            return DbError::Kind::DuplicateKey;
        if (code == QLatin1String("1205"))
            return DbError::Kind::Conflict;
        // FreeTDS's codes for a broken or unreadable link, or the ODBC state of a lost link.
        if (code == QLatin1String("20003") || code == QLatin1String("20004") || code == QLatin1String("20006")
            || code == QLatin1String("20047") || error.databaseText().contains(QLatin1String("08S01")))
            return DbError::Kind::ConnectionLost;
        break;
    }
    return DbError::Kind::Other;
}

DbError notConnected()
{
    return DbError(QStringLiteral("数据库未连接"), DbError::Kind::ConnectionLost);
}

// Braces a value of an ODBC connection string when it holds characters the syntax reserves.
QString odbcValue(const QString &value)
{
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) && !value.contains(QLatin1Char('}'))
        && value.trimmed() == value)
        return value;
    QString braced = value;
    braced.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + braced + QLatin1Char('}');
}

QString driverFor(BackendKind kind)
{
    switch (kind) {
    case BackendKind::Access:
        return QStringLiteral("QSQLITE");
    case BackendKind::MySql:
        return QStringLiteral("QMYSQL");
    case BackendKind::SqlServer:
        return QStringLiteral("QODBC");
    }
    return {};
}

} // namespace

// ---- DbRow ----

const QStringList &DbRow::columns() const
{
    static const QStringList none;
    return m_columns ? *m_columns : none;
}

int DbRow::indexOf(const QString &column) const
{
    if (!m_columns)
        return -1;
    const QStringList &names = *m_columns;
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant DbRow::value(int index) const
{
    return index >= 0 && index < int(m_values.size()) ? m_values[index] : QVariant();
}

QVariant DbRow::value(const QString &column) const { return value(indexOf(column)); }

QString DbRow::text(const QString &column) const
{
    return text(indexOf(column));
}

QString DbRow::text(int index) const
{
    const QVariant v = value(index);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return zqvdatetostr(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return zqvdatetostr(v.toDateTime().date());
    return v.toString();
}

qint64 DbRow::integer(const QString &column) const
{
    return integer(indexOf(column));
}

qint64 DbRow::integer(int index) const
{
    const QVariant v = value(index);
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    return qint64(v.toDouble());
}

Money DbRow::money(const QString &column) const
{
    return money(indexOf(column));
}

Money DbRow::money(int index) const
{
    const QVariant v = value(index);
    if (v.isNull())
        return Money();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return Money::fromDouble(v.toDouble());
    const QString text = v.toString();
    if (const std::optional<Money> m = Money::parse(text))
        return *m;
    // A sum the server computed beyond what an amount holds is never read as zero.
    if (Money::parseInput(text).error == Money::InputError::OutOfRange)
        throw DbError(QStringLiteral("数据库错误：读取数据\n金额超出范围：") + text.trimmed());
    return Money();
}

QDate DbRow::date(const QString &column) const
{
    return date(indexOf(column));
}

QDate DbRow::date(int index) const
{
    const QVariant v = value(index);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid())
        d = zqvstrtodate(s).value_or(QDate());
    return d;
}

bool DbRow::isNull(const QString &column) const { return value(column).isNull(); }

// ---- Db ----

namespace {

// Registers the named connection with every parameter set and connects it. Throws DbError; a failed
// connection is removed again.
void connectDatabase(const QString &connectionName, const QString &driver, const DbParams &params)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, connectionName);
    const int timeout = qMax(1, params.loginTimeoutSeconds);
    switch (params.kind) {
    case BackendKind::Access: {
        const QFileInfo file(params.database);
        if (!file.exists() && !params.createFile)
            throw DbError(QStringLiteral("文件不存在：%1").arg(params.database));
        db.setDatabaseName(params.database);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(Db::kEmbeddedBusyTimeoutMs));
        break;
    }
    case BackendKind::MySql:
        db.setHostName(params.server);
        if (params.port > 0)
            db.setPort(params.port);
        db.setUserName(params.user);
        db.setPassword(params.password);
        db.setDatabaseName(params.database);
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%2")
                                 .arg(timeout)
                                 .arg(Db::kServerIoTimeoutSeconds));
        break;
    case BackendKind::SqlServer: {
        QString server = params.server;
        QString connection = QStringLiteral("DRIVER={FreeTDS};SERVER=%1;").arg(odbcValue(server));
        if (params.port > 0)
            connection += QStringLiteral("PORT=%1;").arg(params.port);
        connection += QStringLiteral("DATABASE=%1;UID=%2;PWD=%3;TDS_Version=7.3;ClientCharset=UTF-8;")
                          .arg(odbcValue(params.database), odbcValue(params.user), odbcValue(params.password));
        db.setDatabaseName(connection);
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(timeout));
        break;
    }
    }
    if (!db.open()) {
        const QString message = errorText(QStringLiteral("连接数据库"), db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw DbError(message);
    }
}

} // namespace


Db::Db(QString connectionName) : m_connectionName(std::move(connectionName)) {}

Db::~Db()
{
    close();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

void Db::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    m_inTransaction = false;
}

bool Db::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

bool Db::tryOpen(const DbParams &params)
{
    try {
        open(params);
        return true;
    } catch (const DbError &e) {
        m_lastError = e.message();
        return false;
    }
}

void Db::open(const DbParams &params)
{
    close();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
    m_params = params;
    m_lastError.clear();

    const QString driver = driverFor(params.kind);
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw DbError(QStringLiteral("缺少数据库驱动 %1").arg(driver));
    if (params.kind == BackendKind::Access)
        configureEmbeddedLibrary();
    connectDatabase(m_connectionName, driver, params);
    try {
        switch (params.kind) {
        case BackendKind::Access:
            // Proves the file is a store of ours; a file of another kind fails here.
            exec(QStringLiteral("PRAGMA schema_version"));
            // A new file gets pages of 16 KB instead of 4: a book reads its entries in long index
            // ranges, and each page is one read from the file. An existing file keeps its pages.
            if (const std::optional<DbRow> pages = queryOne(QStringLiteral("PRAGMA page_count")); pages && pages->integer(0) == 0)
                exec(QStringLiteral("PRAGMA page_size=16384"));
            // A page cache of 16 MB: the books read large books at random.
            exec(QStringLiteral("PRAGMA cache_size=-16384"));
            break;
        case BackendKind::MySql:
            for (const QString &setting : mariadbSessionSettings())
                exec(setting);
            break;
        case BackendKind::SqlServer:
            exec(QStringLiteral("SET DATEFORMAT ymd"));
            break;
        }
    } catch (const DbError &) {
        close();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
}

const QStringList &Db::mariadbSessionSettings()
{
    // A backslash in a user text is an ordinary character, as on the other backends.
    static const QStringList settings = {QStringLiteral("SET NAMES utf8mb4"),
                                         QStringLiteral("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES')")};
    return settings;
}

QString Db::translate(const QString &sql) const
{
    return m_params.kind == BackendKind::Access ? translateForEmbeddedStore(sql) : sql;
}

DbError statementError(BackendKind backend, const QString &sql, const QSqlError &error)
{
    return DbError(errorText(statementAction(sql), error), errorKind(error, backend));
}

namespace {

QSqlQuery runQuery(const QString &connectionName, BackendKind backend, const QString &sql, bool forwardOnly)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen())
        throw notConnected();
    // A NUL ends the statement early on some drivers; no stored text may hold one.
    if (sql.contains(QChar(0)))
        throw DbError(QStringLiteral("数据库错误：") + statementAction(sql) + QStringLiteral("\n文本中含有NUL字符"));
    // Half a surrogate pair makes the embedded store misread where a quoted text ends.
    if (hasUnpairedSurrogate(sql))
        throw DbError(QStringLiteral("数据库错误：") + statementAction(sql) + QStringLiteral("\n文本中含有无效字符"));
    QSqlQuery q(db);
    q.setForwardOnly(forwardOnly);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(sql))
        throw statementError(backend, sql, q.lastError());
    return q;
}

} // namespace

void Db::exec(const QString &sql)
{
    runQuery(m_connectionName, m_params.kind, translate(sql), true);
}

bool Db::tryExec(const QString &sql)
{
    try {
        exec(sql);
        return true;
    } catch (const DbError &e) {
        m_lastError = e.message();
        return false;
    }
}

void Db::forEach(const QString &sql, const std::function<void(const DbRow &)> &fn)
{
    QSqlQuery q = runQuery(m_connectionName, m_params.kind, translate(sql), true);
    const QSqlRecord record = q.record();
    auto columns = QSharedPointer<QStringList>::create();
    std::vector<bool> amountColumn;
    const bool embedded = m_params.kind == BackendKind::Access;
    const QSet<QString> &moneyNames = embeddedMoneyColumnNames();
    for (int i = 0; i < record.count(); ++i) {
        columns->append(record.fieldName(i));
        amountColumn.push_back(embedded && moneyNames.contains(record.fieldName(i).toLower()));
    }
    const QSharedPointer<const QStringList> shared = columns;
    const int count = record.count();
    while (q.next()) {
        std::vector<QVariant> values;
        values.reserve(count);
        for (int i = 0; i < count; ++i) {
            QVariant v = q.value(i);
            if (amountColumn[i] && !v.isNull()) {
                // The embedded store keeps amounts in 1/10000; hand them back as exact decimal text.
                const int type = v.typeId();
                if (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::ULongLong)
                    v = Money::fromTicks(v.toLongLong()).plainText();
                else if (type == QMetaType::Double)
                    v = Money::fromTicks(qRound64(v.toDouble())).plainText();
            }
            values.push_back(std::move(v));
        }
        fn(DbRow(shared, std::move(values)));
    }
    if (q.lastError().isValid())
        throw DbError(errorText(QStringLiteral("读取数据"), q.lastError()), errorKind(q.lastError(), m_params.kind));
}

DbRows Db::query(const QString &sql)
{
    DbRows rows;
    forEach(sql, [&rows](const DbRow &row) { rows.push_back(row); });
    return rows;
}

std::optional<DbRow> Db::queryOne(const QString &sql)
{
    std::optional<DbRow> first;
    forEach(sql, [&first](const DbRow &row) {
        if (!first)
            first = row;
    });
    return first;
}

void Db::transactionRetryingConflicts(const std::function<void()> &fn, int attempts)
{
    for (int attempt = 1;; ++attempt) {
        try {
            transaction(fn);
            return;
        } catch (const DbError &e) {
            if (e.kind() != DbError::Kind::Conflict || attempt >= attempts || m_inTransaction)
                throw;
            QThread::msleep(10 * attempt + QRandomGenerator::global()->bounded(20));
        }
    }
}

void Db::transaction(const std::function<void()> &fn)
{
    if (m_inTransaction) {
        fn();
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isOpen())
        throw notConnected();
    if (m_params.kind == BackendKind::Access) {
        // A deferred transaction that reads first and then writes cannot wait for another writer
        // (the store refuses at once to avoid a deadlock): take the write lock before anything.
        QSqlQuery begin(db);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw DbError(errorText(QStringLiteral("开始事务"), begin.lastError()), errorKind(begin.lastError(), m_params.kind));
    } else if (!db.transaction()) {
        throw DbError(errorText(QStringLiteral("开始事务"), db.lastError()), errorKind(db.lastError(), m_params.kind));
    }
    m_inTransaction = true;
    try {
        fn();
    } catch (...) {
        m_inTransaction = false;
        db.rollback();
        throw;
    }
    m_inTransaction = false;
    // The embedded store's driver drops the store's error code when a commit fails; run it here to
    // keep it (a commit that waited too long for readers is a Conflict).
    QSqlQuery commit(db);
    const bool committed = m_params.kind == BackendKind::Access ? commit.exec(QStringLiteral("COMMIT")) : db.commit();
    if (!committed) {
        const QSqlError error = m_params.kind == BackendKind::Access ? commit.lastError() : db.lastError();
        db.rollback();
        throw DbError(errorText(QStringLiteral("提交事务"), error), errorKind(error, m_params.kind));
    }
}

QString Db::dateLiteral(const QDate &date) const
{
    return sqm() + zqvdatetostr(date) + sqm();
}

// ---- DbInsertBatch ----

DbInsertBatch::DbInsertBatch(Db &db, const QString &table, const QStringList &columns, int rowsPerStatement)
    : m_db(db), m_table(table),
      m_insertInto(QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(','))
                   + QStringLiteral(") values")),
      m_columns(qMax(1, int(columns.size()))), m_embedded(db.kind() == BackendKind::Access)
{
    // SQL Server takes at most 2100 parameters in one statement.
    const int limit = qMax(1, qMin(200, 2000 / m_columns));
    m_rowsPerStatement = m_embedded ? 1 : (rowsPerStatement > 0 ? qMin(rowsPerStatement, limit) : limit);
    m_values.reserve(m_rowsPerStatement * m_columns);
}

DbInsertBatch::~DbInsertBatch() = default;

DbInsertBatch &DbInsertBatch::text(const QString &value)
{
    // A text column gets '' for an empty text, as statements written with sqlText do, never NULL.
    m_values.append(value.isNull() ? QStringLiteral("") : value);
    ++m_rowValues;
    return *this;
}

DbInsertBatch &DbInsertBatch::integer(qint64 value)
{
    m_values.append(value);
    ++m_rowValues;
    return *this;
}

DbInsertBatch &DbInsertBatch::money(Money value)
{
    // The embedded store keeps amounts as integers of 1/10000; the servers read decimal text exactly.
    if (m_embedded)
        m_values.append(qint64(value.ticks()));
    else
        m_values.append(value.plainText());
    ++m_rowValues;
    return *this;
}

DbInsertBatch &DbInsertBatch::date(const QDate &value)
{
    if (m_embedded)
        m_values.append(zqvdatetostr(value));
    else
        m_values.append(value);
    ++m_rowValues;
    return *this;
}

DbInsertBatch &DbInsertBatch::null()
{
    m_values.append(QVariant());
    ++m_rowValues;
    return *this;
}

QSqlQuery &DbInsertBatch::statementFor(int rows)
{
    QSqlDatabase database = QSqlDatabase::database(m_db.connectionName(), false);
    if (!database.isOpen())
        throw notConnected();
    QString row = QStringLiteral("(?");
    for (int c = 1; c < m_columns; ++c)
        row += QStringLiteral(",?");
    row += QLatin1Char(')');
    QString sql = m_insertInto + row;
    for (int r = 1; r < rows; ++r)
        sql += QLatin1Char(',') + row;
    auto query = std::make_unique<QSqlQuery>(database);
    query->setForwardOnly(true);
    if (!query->prepare(m_db.translate(sql)))
        throw DbError(errorText(QStringLiteral("写入数据"), query->lastError()), errorKind(query->lastError(), m_db.kind()));
    if (rows == m_rowsPerStatement) {
        m_full = std::move(query);
        return *m_full;
    }
    m_rest = std::move(query);
    return *m_rest;
}

void DbInsertBatch::run(QSqlQuery &query)
{
    for (int i = 0; i < m_values.size(); ++i)
        query.bindValue(i, m_values[i]);
    if (!query.exec()) {
        m_values.clear();
        throw DbError(errorText(QStringLiteral("写入数据"), query.lastError()), errorKind(query.lastError(), m_db.kind()));
    }
    m_written += m_values.size() / m_columns;
    m_values.clear();
}

void DbInsertBatch::endRow()
{
    if (m_rowValues != m_columns) {
        const int count = m_rowValues;
        m_values.resize(m_values.size() - m_rowValues);
        m_rowValues = 0;
        throw DbError(QStringLiteral("%1 的一行有 %2 个值，应为 %3 个").arg(m_table).arg(count).arg(m_columns));
    }
    m_rowValues = 0;
    if (m_values.size() == m_rowsPerStatement * m_columns)
        run(m_full ? *m_full : statementFor(m_rowsPerStatement));
}

void DbInsertBatch::flush()
{
    if (m_rowValues != 0)
        throw DbError(QStringLiteral("%1 的最后一行没有结束").arg(m_table));
    if (m_values.isEmpty())
        return;
    // Fewer rows than a full statement holds: endRow has sent every full one.
    run(statementFor(int(m_values.size() / m_columns)));
}
