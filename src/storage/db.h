#pragma once
// One open database: a named Qt SQL connection on one backend, with the book's statement dialect.

#include "common/money.h"
#include "storage/backend.h"

#include <QDate>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QSqlQuery;

// A failed statement or connection, or a refusal of the layers above. When the backend failed,
// message() is "数据库错误：" + what was being done ("读取数据", "写入数据", "连接数据库", …), then the
// driver's own text on the next line; it is shown to the user as is.
class DbError : public std::runtime_error {
public:
    // What the backend reported, as far as callers act on it: a statement that broke a unique key;
    // a transaction the server rolled back because of a deadlock or a lock wait that timed out, or
    // that the embedded store could not begin or commit because another process held the book
    // (the whole transaction may be run again); or a connection that is gone (the server went
    // away, the link broke, the book file can no longer be read or written), after which no
    // further statement can succeed.
    enum class Kind { Other, DuplicateKey, Conflict, ConnectionLost };

    explicit DbError(const QString &message, Kind kind = Kind::Other)
        : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind)
    {
    }
    const QString &message() const { return m_message; }
    Kind kind() const { return m_kind; }

private:
    QString m_message;
    Kind m_kind;
};

class QSqlError;
// The error a failed statement throws: "数据库错误：" + what the statement does, the backend's text,
// and the kind its native code tells.
DbError statementError(BackendKind backend, const QString &sql, const QSqlError &error);

// Where to connect. For Access, database is the file path and server, user and password stay empty.
struct DbParams {
    BackendKind kind = BackendKind::Access;
    QString server;
    int port = 0; // 0: the backend's default port
    QString user;
    QString password;
    QString database;
    int loginTimeoutSeconds = 5;
    bool createFile = false; // Access: make the file when it does not exist (book creation)
};

// One result row. Values are as the backend returned them, except that amounts stored by the embedded
// store are handed back as exact decimal text, like decimal(20,4) on the servers.
class DbRow {
public:
    DbRow() = default;
    DbRow(QSharedPointer<const QStringList> columns, std::vector<QVariant> values)
        : m_columns(std::move(columns)), m_values(std::move(values)) {}

    int columnCount() const { return int(m_values.size()); }
    const QStringList &columns() const;
    int indexOf(const QString &column) const; // case-insensitive; -1 when absent
    QVariant value(int index) const;
    QVariant value(const QString &column) const;

    // The same readings by position (faster in loops over many rows).
    QString text(int index) const;
    Money money(int index) const;
    QDate date(int index) const;
    qint64 integer(int index) const;

    QString text(const QString &column) const;   // NULL reads as the empty text
    qint64 integer(const QString &column) const; // NULL or text that is no number reads as 0
    Money money(const QString &column) const;    // exact; NULL reads as zero; beyond 64 bits throws DbError
    QDate date(const QString &column) const;     // invalid when NULL or unreadable
    bool isNull(const QString &column) const;

private:
    QSharedPointer<const QStringList> m_columns;
    std::vector<QVariant> m_values;
};

using DbRows = std::vector<DbRow>;

class Db {
public:
    // How long a statement on the embedded store waits for a book file that another process is
    // writing before it gives up with "database is locked".
    static constexpr int kEmbeddedBusyTimeoutMs = 30000;
    // How long a MariaDB session waits for the server to take or send data.
    static constexpr int kServerIoTimeoutSeconds = 600;
    // The statements that set up every MariaDB session of a book.
    static const QStringList &mariadbSessionSettings();

    // connectionName names the Qt SQL connection; each Db owns its own.
    explicit Db(QString connectionName);
    ~Db();
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    // Disconnects, sets every parameter and connects. Throws DbError with the backend's message.
    void open(const DbParams &params);
    // Like open(), but reports failure as false with lastError() instead of throwing.
    bool tryOpen(const DbParams &params);
    void close();
    bool isOpen() const;

    const DbParams &params() const { return m_params; }
    BackendKind kind() const { return m_params.kind; }
    QString sqm() const { return sqmFor(m_params.kind); }
    QString lastError() const { return m_lastError; }
    QString connectionName() const { return m_connectionName; }

    // Runs one statement. Throws DbError.
    void exec(const QString &sql);
    // Runs one statement; false with lastError() on failure.
    bool tryExec(const QString &sql);
    // Runs a select and returns every row. Throws DbError.
    DbRows query(const QString &sql);
    // Runs a select and hands each row to fn, reading the result once without keeping it.
    void forEach(const QString &sql, const std::function<void(const DbRow &)> &fn);
    // The first row, or nullopt when the result is empty. Throws DbError.
    std::optional<DbRow> queryOne(const QString &sql);

    // Runs fn in one transaction: commits when it returns, rolls back and rethrows when it throws.
    // On the embedded store the transaction takes the book's write lock at once (BEGIN IMMEDIATE),
    // waiting up to kEmbeddedBusyTimeoutMs for other processes writing the same file; it then
    // never fails half way for a lock, and a lock not had in time throws Kind::Conflict.
    // True while a transaction() runs on this connection.
    bool inTransaction() const { return m_inTransaction; }
    void transaction(const std::function<void()> &fn);
    // transaction(fn), run again (after a short, growing and spread pause) when the server gave it
    // up to break a deadlock or the book file's lock was not had in time (Kind::Conflict), up to
    // `attempts` runs in all: fn must start from scratch each time. Inside an outer transaction it
    // runs once. Many users saving at once may lose a transaction more than once in a row.
    void transactionRetryingConflicts(const std::function<void()> &fn, int attempts = 10);

    // sqm + yyyy-mm-dd + sqm: how a date enters a statement of this book.
    QString dateLiteral(const QDate &date) const;

    // The statement as the backend receives it (the embedded store's rewriting applied).
    QString translate(const QString &sql) const;

private:
    class Impl;
    QString m_connectionName;
    DbParams m_params;
    QString m_lastError;
    bool m_inTransaction = false;
};

// Writes many rows into one table fast: an insert statement with "?" placeholders, prepared once and
// run again and again with bound values. The statement names its columns; each row's values are
// added in the order of those columns, one per column; amounts and dates are bound in the form the backend keeps them, an
// empty text as '' (never NULL). The embedded store
// runs one row per statement (a reused statement is fastest there); the servers send up to
// rowsPerStatement rows per statement (default: as many as fit under the parameter limits, at most
// 200), so a full statement goes out at endRow and the rest at flush. Use it inside
// Db::transaction and call flush before the transaction ends. Throws DbError.
class DbInsertBatch {
public:
    DbInsertBatch(Db &db, const QString &table, const QStringList &columns, int rowsPerStatement = 0);
    ~DbInsertBatch();
    DbInsertBatch(const DbInsertBatch &) = delete;
    DbInsertBatch &operator=(const DbInsertBatch &) = delete;

    DbInsertBatch &text(const QString &value);
    DbInsertBatch &integer(qint64 value);
    DbInsertBatch &money(Money value);
    DbInsertBatch &date(const QDate &value);
    // SQL NULL, for a copy that keeps a missing value missing.
    DbInsertBatch &null();
    // Ends the row; a row without exactly one value per column throws DbError (and is dropped).
    void endRow();
    // Writes the rows still held.
    void flush();

    int rowsPerStatement() const { return m_rowsPerStatement; }
    qint64 rowsWritten() const { return m_written; }

private:
    QSqlQuery &statementFor(int rows);
    void run(QSqlQuery &query);

    Db &m_db;
    QString m_table;
    QString m_insertInto; // "insert into T (c1,c2,...) values"
    int m_columns;
    int m_rowsPerStatement;
    bool m_embedded;
    QList<QVariant> m_values; // the values of the rows not yet written, the open row last
    int m_rowValues = 0;      // values added to the open row
    qint64 m_written = 0;
    std::unique_ptr<QSqlQuery> m_full; // the statement of rowsPerStatement rows
    std::unique_ptr<QSqlQuery> m_rest; // the last statement of fewer rows
};
