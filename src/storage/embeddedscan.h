#pragma once
// Reading a large result of the embedded store straight from SQLite, for computations that go
// through millions of rows (statistics over a year of vouchers): no per-value conversion, each
// column read as UTF-8 bytes or as a 64-bit integer. Amount columns hold their stored 1/10000.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>

class Db;
struct sqlite3_stmt;

// One result row, valid during the callback.
class EmbeddedRow {
public:
    explicit EmbeddedRow(sqlite3_stmt *statement) : m_statement(statement) {}
    QByteArrayView text(int column) const; // UTF-8; empty for NULL
    qint64 integer(int column) const;      // NULL reads as 0; a real number is rounded

private:
    sqlite3_stmt *m_statement;
};

// Runs the select (written as for Db::query; the embedded store's rewriting is applied) and hands
// every row to fn. False, without running anything, when db is not an open embedded store; throws
// DbError when the statement fails.
bool embeddedScan(Db &db, const QString &sql, const std::function<void(const EmbeddedRow &)> &fn);

// The columns of an index of the embedded store, in index order; empty when db is no embedded store
// or has no index of that name.
QStringList embeddedIndexColumns(Db &db, const QString &index);
