#include "storage/embeddedscan.h"

#include "storage/db.h"
#include "storage/sqltext.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <sqlite3.h>

QByteArrayView EmbeddedRow::text(int column) const
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    if (!bytes)
        return {};
    return QByteArrayView(bytes, sqlite3_column_bytes(m_statement, column));
}

qint64 EmbeddedRow::integer(int column) const
{
    // SQLite turns a REAL into an integer by truncating it, so this rounds instead: 1234.6 reads
    // as 1235, not 1234.
    if (sqlite3_column_type(m_statement, column) == SQLITE_FLOAT)
        return qRound64(sqlite3_column_double(m_statement, column));
    return sqlite3_column_int64(m_statement, column);
}

bool embeddedScan(Db &db, const QString &sql, const std::function<void(const EmbeddedRow &)> &fn)
{
    if (db.kind() != BackendKind::Access || !db.isOpen())
        return false;
    // The driver hands out its native connection as a QVariant, and the type name is checked
    // before the pointer inside it is reinterpreted.
    const QVariant handle = QSqlDatabase::database(db.connectionName(), false).driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.data());
    if (!connection)
        return false;

    const QByteArray statementText = db.translate(sql).toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(connection, statementText.constData(), int(statementText.size()), &statement, nullptr)
        != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(connection));
        sqlite3_finalize(statement);
        throw DbError(message);
    }
    // Finalizes the statement on every exit, including when fn throws or the step fails.
    struct Finalizer {
        sqlite3_stmt *statement;
        ~Finalizer() { sqlite3_finalize(statement); }
    } finalizer{statement};
    const EmbeddedRow row(statement);
    int status = SQLITE_ROW;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW)
        fn(row);
    // Any status other than SQLITE_DONE, such as a busy or corrupt file, stops the scan with the
    // store's message.
    if (status != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(connection)));
    return true;
}

QStringList embeddedIndexColumns(Db &db, const QString &index)
{
    QStringList columns;
    // Column 2 of index_info is the column name. The result of embeddedScan is ignored, so a store
    // that is not embedded gives an empty list.
    embeddedScan(db, QStringLiteral("pragma index_info(") + sqlText(index) + QLatin1Char(')'), [&](const EmbeddedRow &row) {
        const QByteArrayView name = row.text(2);
        columns.append(QString::fromUtf8(name.data(), name.size()));
    });
    return columns;
}
