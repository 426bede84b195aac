#pragma once
// The seventeen tables of a book: their columns in order, each column's definition on every backend,
// and the CREATE TABLE statements that make an empty book.

#include "storage/backend.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class Db;

struct BookColumn {
    QString name;
    QString access;    // definition after the name on the embedded store, e.g. "TEXT PRIMARY KEY"
    QString mysql;     // e.g. "varchar(255) NOT NULL"; the key is declared by a table-level clause
    QString sqlserver; // e.g. "varchar(255) PRIMARY KEY"

    QString definition(BackendKind kind) const;
};

struct BookTable {
    QString name;
    QString key; // the one-column primary key
    QList<BookColumn> columns;
};

// a02 .. a16, r01, r02, in the order they are created.
const QList<BookTable> &bookTables();
// Case-insensitive; nullptr for a name that is no book table.
const BookTable *findBookTable(QStringView name);

// "CREATE TABLE a16 (a1601 INT PRIMARY KEY,a1602 TEXT)"; on MySQL the key comes last as
// ",PRIMARY KEY (a1601))".
QString createTableStatement(const BookTable &table, BackendKind kind);
QStringList createTableStatements(BackendKind kind);

// Secondary indexes the books and statistics read by: vouchers by date, entries by voucher and by
// account, balance rows by account. Created after the tables; a book made without them works the
// same, only slower.
struct BookIndex {
    QString name; // unique within the book
    QString table;
    QStringList columns;
    bool embeddedOnly = false; // made on the embedded store only
};
// The indexes of a book on `kind`, in the order they are made.
QList<BookIndex> bookIndexes(BackendKind kind);
// Creates the indexes of bookIndexes() that the book lacks (by name), in one transaction, and
// returns their names; a book that has them all is left as it is. On the embedded store an index of
// a table that follows an added one in the list is made again after it: the store prefers the index
// made last among those that serve a statement equally, and the narrower one is meant to win.
// Indexes change no table, column or stored value. Throws DbError (no rights, the book is read-only
// or busy).
QStringList addMissingBookIndexes(Db &db);
// "CREATE INDEX a05_a0505 ON a05 (a0505,a0503)".
QString createIndexStatement(const BookIndex &index);
QStringList createIndexStatements(BackendKind kind);

// Create every book table on a fresh database, then its indexes, one statement per execution.
// Throws DbError.
void creataccessdata(Db &db);
void creatmysqldata(Db &db);
void creatsqlserverdata(Db &db);
// Creates the seventeen tables and the indexes with the statements of db's own backend.
void createBookTables(Db &db);
