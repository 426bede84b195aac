#include "storage/rowscan.h"

#include "storage/db.h"
#include "storage/embeddeddialect.h"
#include "storage/sqltext.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <mysql.h>
#include <sqlite3.h>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

bool decimalTicks(QByteArrayView text, qint64 &ticks)
{
    qsizetype at = 0;
    const qsizetype size = text.size();
    bool negative = false;
    if (at < size && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    constexpr qint64 kLimit = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    bool digits = false;
    for (; at < size && text[at] >= '0' && text[at] <= '9'; ++at) {
        const int digit = text[at] - '0';
        if (value > (kLimit - digit) / 10)
            return false;
        value = value * 10 + digit;
        digits = true;
    }
    int fraction = 0;
    bool roundUp = false;
    if (at < size && text[at] == '.') {
        for (++at; at < size && text[at] >= '0' && text[at] <= '9'; ++at) {
            const int digit = text[at] - '0';
            digits = true;
            if (fraction < 4) {
                if (value > (kLimit - digit) / 10)
                    return false;
                value = value * 10 + digit;
                ++fraction;
            } else if (fraction == 4) {
                roundUp = digit >= 5;
                ++fraction;
            }
        }
    }
    if (!digits || at != size)
        return false;
    for (; fraction < 4; ++fraction) {
        if (value > kLimit / 10)
            return false;
        value *= 10;
    }
    if (roundUp) {
        if (value == kLimit)
            return false;
        ++value;
    }
    ticks = negative ? -value : value;
    return true;
}

QByteArrayView ScanRow::text(int column) const
{
    if (m_cells) {
        const ScanCell &cell = m_cells[column];
        return cell.null ? QByteArrayView() : QByteArrayView(m_bytes + cell.offset, cell.length);
    }
    if (m_statement) {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        if (!bytes)
            return {};
        return QByteArrayView(bytes, sqlite3_column_bytes(m_statement, column));
    }
    const char *bytes = m_values[column];
    return bytes ? QByteArrayView(bytes, qsizetype(m_lengths[column])) : QByteArrayView();
}

qint64 ScanRow::integer(int column) const
{
    if (m_cells)
        return m_cells[column].integer;
    if (m_statement) {
        if (sqlite3_column_type(m_statement, column) == SQLITE_FLOAT)
            return qRound64(sqlite3_column_double(m_statement, column));
        return sqlite3_column_int64(m_statement, column);
    }
    const QByteArrayView value = text(column);
    if (value.isEmpty())
        return 0;
    switch (m_kinds[column]) {
    case ServerKind::Decimal: {
        qint64 ticks = 0;
        if (!decimalTicks(value, ticks))
            throw DbError(QStringLiteral("数据库错误：读取数据\n金额超出范围：") + QString::fromUtf8(value));
        return ticks;
    }
    case ServerKind::Integer: {
        // Most integers are short: read them without a copy.
        qint64 whole = 0;
        bool negative = value.front() == '-';
        qsizetype at = negative ? 1 : 0;
        if (value.size() - at <= 18 && value.size() > at) {
            for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at)
                whole = whole * 10 + (value[at] - '0');
            if (at == value.size())
                return negative ? -whole : whole;
        }
        break;
    }
    case ServerKind::Real:
        return qRound64(std::strtod(std::string(value.data(), size_t(value.size())).c_str(), nullptr));
    case ServerKind::Text:
        break;
    }
    return std::strtoll(std::string(value.data(), size_t(value.size())).c_str(), nullptr, 10);
}

namespace {

// The driver's own connection of db, or null when db is not open on that driver. The handle's type
// is named as the driver declared it (the MariaDB driver's MYSQL* is a struct st_mysql*).
template <class Handle>
Handle *driverHandle(Db &db, std::initializer_list<const char *> typeNames)
{
    if (!db.isOpen())
        return nullptr;
    const QVariant handle = QSqlDatabase::database(db.connectionName(), false).driver()->handle();
    if (!handle.isValid())
        return nullptr;
    if (std::none_of(typeNames.begin(), typeNames.end(), [&](const char *name) { return qstrcmp(handle.typeName(), name) == 0; }))
        return nullptr;
    return *static_cast<Handle *const *>(handle.data());
}

// The connection's last failure, on the statement sql, with the store's message and code.
DbError sqliteError(sqlite3 *connection, const QString &sql)
{
    return statementError(BackendKind::Access, sql,
                          QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(connection)), QSqlError::StatementError,
                                    QString::number(sqlite3_extended_errcode(connection))));
}

// A statement (already in the store's own dialect) prepared on the connection and finalized when it
// goes. Throws DbError when the store refuses it.
class PreparedStatement {
public:
    PreparedStatement(sqlite3 *connection, const QString &sql, const QString &statementText)
    {
        const QByteArray bytes = statementText.toUtf8();
        if (sqlite3_prepare_v2(connection, bytes.constData(), int(bytes.size()), &m_statement, nullptr) != SQLITE_OK) {
            const DbError error = sqliteError(connection, sql);
            sqlite3_finalize(m_statement);
            throw error;
        }
    }
    ~PreparedStatement() { sqlite3_finalize(m_statement); }
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;

    sqlite3_stmt *get() const { return m_statement; }

private:
    sqlite3_stmt *m_statement = nullptr;
};

// Steps the prepared statement on this thread, handing each row to fn.
void stepInPlace(sqlite3 *connection, const QString &sql, sqlite3_stmt *statement,
                 const std::function<void(const ScanRow &)> &fn)
{
    const ScanRow row(statement);
    int status = SQLITE_ROW;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW)
        fn(row);
    if (status != SQLITE_DONE)
        throw sqliteError(connection, sql);
}

// Runs the statement (already in the store's own dialect) on the connection.
void runOnSqlite(sqlite3 *connection, const QString &sql, const QString &statementText,
                 const std::function<void(const ScanRow &)> &fn)
{
    const PreparedStatement prepared(connection, sql, statementText);
    stepInPlace(connection, sql, prepared.get(), fn);
}

// Rows copied out of a statement, a few hundred at a time.
struct RowBatch {
    static constexpr int kRows = 256;
    std::vector<ScanCell> cells; // row after row
    std::string bytes;
    int rows = 0;
};

// Copies the statement's current row to the end of the batch, each value read as ScanRow reads it
// from the statement.
void copyRow(sqlite3_stmt *statement, int columns, RowBatch &batch)
{
    for (int column = 0; column < columns; ++column) {
        ScanCell cell;
        const int type = sqlite3_column_type(statement, column);
        if (type != SQLITE_NULL) {
            cell.null = false;
            if (type == SQLITE_INTEGER) {
                cell.integer = sqlite3_column_int64(statement, column);
                char digits[24];
                const auto end = std::to_chars(digits, digits + sizeof digits, cell.integer).ptr;
                cell.offset = qsizetype(batch.bytes.size());
                cell.length = end - digits;
                batch.bytes.append(digits, size_t(cell.length));
            } else {
                if (type == SQLITE_FLOAT)
                    cell.integer = qRound64(sqlite3_column_double(statement, column));
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
                cell.length = sqlite3_column_bytes(statement, column);
                cell.offset = qsizetype(batch.bytes.size());
                if (cell.length > 0)
                    batch.bytes.append(text, size_t(cell.length));
                // A text reads as an integer only from a leading number (after blanks); anything
                // else reads as 0 without asking the store.
                const unsigned char first = cell.length > 0 ? static_cast<unsigned char>(text[0]) : 0;
                if (type != SQLITE_FLOAT
                    && ((first >= '0' && first <= '9') || first == '-' || first == '+' || first == ' ' || (first >= '\t' && first <= '\r')))
                    cell.integer = sqlite3_column_int64(statement, column);
            }
        }
        batch.cells.push_back(cell);
    }
    ++batch.rows;
}

// runOnSqlite with the stepping on a thread of its own: it fills batches while fn works through the
// ones before. A few batches go round between the two threads, so neither allocates once they run.
void runOnSqliteOverlapped(sqlite3 *connection, const QString &sql, const QString &statementText,
                           const std::function<void(const ScanRow &)> &fn)
{
    const PreparedStatement prepared(connection, sql, statementText);
    sqlite3_stmt *statement = prepared.get();
    const int columns = sqlite3_column_count(statement);

    constexpr size_t kBatches = 4;
    std::vector<std::unique_ptr<RowBatch>> owned;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<RowBatch *> emptied; // to be filled by the stepping thread
    std::deque<RowBatch *> filled;  // to be handed to fn, in order
    for (size_t i = 0; i < kBatches; ++i) {
        owned.push_back(std::make_unique<RowBatch>());
        owned.back()->cells.reserve(size_t(RowBatch::kRows) * size_t(columns));
        emptied.push_back(owned.back().get());
    }
    bool finished = false; // the stepping thread has handed over its last batch
    bool stop = false;     // fn failed: the stepping thread stops at its next batch
    std::exception_ptr stepperFailure; // the statement's failure, or anything else the thread met

    std::thread stepper;
    const auto stepping = [&] {
        int status = SQLITE_ROW;
        try {
            while (status == SQLITE_ROW) {
                RowBatch *batch = nullptr;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return stop || !emptied.empty(); });
                    if (stop)
                        break;
                    batch = emptied.front();
                    emptied.pop_front();
                }
                batch->cells.clear();
                batch->bytes.clear();
                batch->rows = 0;
                while (batch->rows < RowBatch::kRows && (status = sqlite3_step(statement)) == SQLITE_ROW)
                    copyRow(statement, columns, *batch);
                if (status != SQLITE_ROW && status != SQLITE_DONE)
                    stepperFailure = std::make_exception_ptr(sqliteError(connection, sql));
                std::lock_guard lock(mutex);
                filled.push_back(batch);
                changed.notify_all();
            }
        } catch (...) {
            stepperFailure = std::current_exception();
        }
        std::lock_guard lock(mutex);
        finished = true;
        changed.notify_all();
    };
    try {
        stepper = std::thread(stepping);
    } catch (const std::system_error &) {
        // No second thread to be had: the rows are read here.
        stepInPlace(connection, sql, statement, fn);
        return;
    }
    try {
        for (;;) {
            RowBatch *batch = nullptr;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return finished || !filled.empty(); });
                if (filled.empty())
                    break;
                batch = filled.front();
                filled.pop_front();
            }
            for (int row = 0; row < batch->rows; ++row)
                fn(ScanRow(batch->cells.data() + ptrdiff_t(row) * columns, batch->bytes.data()));
            std::lock_guard lock(mutex);
            emptied.push_back(batch);
            changed.notify_all();
        }
    } catch (...) {
        {
            std::lock_guard lock(mutex);
            stop = true;
            changed.notify_all();
        }
        stepper.join();
        throw;
    }
    stepper.join();
    if (stepperFailure)
        std::rethrow_exception(stepperFailure);
}

bool sqliteScan(Db &db, const QString &sql, const std::function<void(const ScanRow &)> &fn,
                ScanDelivery delivery = ScanDelivery::Buffered)
{
    sqlite3 *connection = driverHandle<sqlite3>(db, {"sqlite3*"});
    if (!connection)
        return false;
    if (delivery == ScanDelivery::Overlapped)
        runOnSqliteOverlapped(connection, sql, db.translate(sql), fn);
    else
        runOnSqlite(connection, sql, db.translate(sql), fn);
    return true;
}

ScanRow::ServerKind serverKind(const MYSQL_FIELD &field)
{
    switch (field.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        return ScanRow::ServerKind::Integer;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        // A sum of whole numbers comes as a decimal without a fraction: a count, not an amount.
        return field.decimals > 0 ? ScanRow::ServerKind::Decimal : ScanRow::ServerKind::Integer;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return ScanRow::ServerKind::Real;
    default:
        return ScanRow::ServerKind::Text;
    }
}

// Runs statementText on a MariaDB connection and hands every row to fn; kind names the store in
// the errors.
void serverScan(MYSQL *connection, BackendKind kind, const QString &statementText,
                const std::function<void(const ScanRow &)> &fn, ScanDelivery delivery)
{
    const QByteArray bytes = statementText.toUtf8();
    const auto fail = [&]() {
        return statementError(kind, statementText,
                              QSqlError(QString(), QString::fromUtf8(mysql_error(connection)), QSqlError::StatementError,
                                        QString::number(mysql_errno(connection))));
    };
    if (mysql_real_query(connection, bytes.constData(), static_cast<unsigned long>(bytes.size())) != 0)
        throw fail();
    MYSQL_RES *result =
        delivery == ScanDelivery::Buffered ? mysql_store_result(connection) : mysql_use_result(connection);
    if (!result) {
        if (mysql_field_count(connection) != 0)
            throw fail();
        return; // a statement without rows
    }
    // Freeing a streamed result reads what is left of it, so the connection is usable again even
    // when fn threw.
    struct Release {
        MYSQL_RES *result;
        ~Release() { mysql_free_result(result); }
    } release{result};
    const unsigned int columns = mysql_num_fields(result);
    const MYSQL_FIELD *fields = mysql_fetch_fields(result);
    std::vector<ScanRow::ServerKind> kinds(columns);
    for (unsigned int i = 0; i < columns; ++i)
        kinds[i] = serverKind(fields[i]);
    while (MYSQL_ROW values = mysql_fetch_row(result)) {
        const ScanRow row(values, mysql_fetch_lengths(result), kinds.data());
        fn(row);
    }
    // A streamed result ends early when the link breaks.
    if (mysql_errno(connection) != 0)
        throw fail();
}

bool mariadbScan(Db &db, const QString &sql, const std::function<void(const ScanRow &)> &fn, ScanDelivery delivery)
{
    MYSQL *connection = driverHandle<MYSQL>(db, {"MYSQL*", "st_mysql*"});
    if (!connection)
        return false;
    serverScan(connection, db.kind(), db.translate(sql), fn, delivery);
    return true;
}

// A second session on the server and database of db's connection, with db's login and the settings
// Db::open gives its own; null when none can be had.
MYSQL *secondServerSession(const Db &db)
{
    const DbParams &params = db.params();
    MYSQL *connection = mysql_init(nullptr);
    if (!connection)
        return nullptr;
    const unsigned int connectTimeout = unsigned(std::max(1, params.loginTimeoutSeconds));
    const unsigned int ioTimeout = Db::kServerIoTimeoutSeconds;
    mysql_options(connection, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    mysql_options(connection, MYSQL_OPT_READ_TIMEOUT, &ioTimeout);
    mysql_options(connection, MYSQL_OPT_WRITE_TIMEOUT, &ioTimeout);
    mysql_options(connection, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const QByteArray host = params.server.toUtf8();
    const QByteArray user = params.user.toUtf8();
    const QByteArray password = params.password.toUtf8();
    const QByteArray database = params.database.toUtf8();
    const auto orNull = [](const QByteArray &text) { return text.isEmpty() ? nullptr : text.constData(); };
    bool ready = mysql_real_connect(connection, orNull(host), orNull(user), password.constData(), orNull(database),
                                    unsigned(std::max(0, params.port)), nullptr, 0)
                 != nullptr;
    for (const QString &setting : Db::mariadbSessionSettings())
        ready = ready && mysql_query(connection, setting.toUtf8().constData()) == 0;
    if (!ready) {
        mysql_close(connection);
        return nullptr;
    }
    return connection;
}

} // namespace

bool scanRows(Db &db, const QString &sql, const std::function<void(const ScanRow &)> &fn, ScanDelivery delivery)
{
    switch (db.kind()) {
    case BackendKind::Access:
        return sqliteScan(db, sql, fn, delivery);
    case BackendKind::MySql:
        return mariadbScan(db, sql, fn, delivery == ScanDelivery::Buffered ? ScanDelivery::Buffered : ScanDelivery::Streamed);
    case BackendKind::SqlServer:
        break;
    }
    return false;
}

bool embeddedScan(Db &db, const QString &sql, const std::function<void(const ScanRow &)> &fn)
{
    return db.kind() == BackendKind::Access && sqliteScan(db, sql, fn);
}

QStringList embeddedIndexColumns(Db &db, const QString &index)
{
    QStringList columns;
    embeddedScan(db, QStringLiteral("pragma index_info(") + sqlText(index) + QLatin1Char(')'), [&](const ScanRow &row) {
        const QByteArrayView name = row.text(2);
        columns.append(QString::fromUtf8(name.data(), name.size()));
    });
    return columns;
}

void configureEmbeddedLibrary()
{
    // Refused (and harmless) once the library has started.
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)configured;
}

std::unique_ptr<SideReader> SideReader::open(Db &db)
{
    if (!db.isOpen() || db.inTransaction())
        return nullptr;
    if (db.kind() == BackendKind::MySql) {
        MYSQL *server = secondServerSession(db);
        return server ? std::unique_ptr<SideReader>(new SideReader(nullptr, server)) : nullptr;
    }
    if (db.kind() != BackendKind::Access)
        return nullptr;
    sqlite3 *own = driverHandle<sqlite3>(db, {"sqlite3*"});
    // The file the book's connection has open, by its full path (a relative one given to open the
    // book may name another file by now).
    const char *path = own ? sqlite3_db_filename(own, "main") : nullptr;
    if (!path || !*path)
        return nullptr;
    sqlite3 *connection = nullptr;
    if (sqlite3_open_v2(path, &connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(connection);
        return nullptr;
    }
    sqlite3_busy_timeout(connection, Db::kEmbeddedBusyTimeoutMs);
    sqlite3_exec(connection, "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);
    return std::unique_ptr<SideReader>(new SideReader(connection, nullptr));
}

SideReader::~SideReader()
{
    if (m_embedded)
        sqlite3_close(m_embedded);
    if (m_server)
        mysql_close(m_server);
}

void SideReader::scan(const QString &sql, const std::function<void(const ScanRow &)> &fn)
{
    if (m_server)
        serverScan(m_server, BackendKind::MySql, sql, fn, ScanDelivery::Streamed);
    else
        runOnSqlite(m_embedded, sql, translateForEmbeddedStore(sql), fn);
}

void runBeside(const std::function<void()> &here, const std::function<void()> &beside)
{
    std::exception_ptr besideFailure;
    std::thread helper;
    try {
        helper = std::thread([&] {
            try {
                beside();
            } catch (...) {
                besideFailure = std::current_exception();
            }
        });
    } catch (const std::system_error &) {
        // No second thread to be had: one after the other.
        here();
        beside();
        return;
    }
    try {
        here();
    } catch (...) {
        helper.join();
        throw;
    }
    helper.join();
    if (besideFailure)
        std::rethrow_exception(besideFailure);
}
