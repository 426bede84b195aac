#pragma once
// Reading a large result straight from the embedded store's SQLite or from the MariaDB client
// library, for computations that go through many thousands of rows (ledgers, day books,
// statistics): no QVariant and no text per value, each column read as UTF-8 bytes or as a 64-bit
// integer. Amounts read as integers are in 1/10000: the embedded store keeps them so, and a server's
// decimal with a fraction (an amount column, a sum of one) is read as its 1/10000.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Db;
struct sqlite3;
struct st_mysql;
struct sqlite3_stmt;

// A value of an embedded store's row copied out of it (rows read on another thread): its text
// (bytes in the batch it came with) and its integer, both as the store reads them.
struct ScanCell {
    bool null = true;
    qint64 integer = 0;
    qsizetype offset = 0;
    qsizetype length = 0;
};

// One result row, valid during the callback.
class ScanRow {
public:
    // How a server column is read as an integer.
    enum class ServerKind : unsigned char { Integer, Decimal, Real, Text };

    explicit ScanRow(sqlite3_stmt *statement) : m_statement(statement) {}
    ScanRow(char **values, const unsigned long *lengths, const ServerKind *kinds)
        : m_values(values), m_lengths(lengths), m_kinds(kinds)
    {
    }
    ScanRow(const ScanCell *cells, const char *bytes) : m_cells(cells), m_bytes(bytes) {}

    QByteArrayView text(int column) const; // UTF-8; empty for NULL
    qint64 integer(int column) const;      // NULL reads as 0; a real number is rounded

private:
    sqlite3_stmt *m_statement = nullptr;
    char **m_values = nullptr;
    const unsigned long *m_lengths = nullptr;
    const ServerKind *m_kinds = nullptr;
    const ScanCell *m_cells = nullptr;
    const char *m_bytes = nullptr;
};

// How a server hands over the result. Buffered: the whole result is received before the first row
// is handed over, so fn may run other statements on the same connection. Streamed: each row is
// handed over as it arrives, while the server still reads the next ones (fn must not run statements
// on db meanwhile). The embedded store reads row by row either way, and fn may always run
// statements there. Overlapped: as Streamed, and on the embedded store too the next rows are read
// (on a thread of its own, in batches) while fn works on the last ones, so fn must not run
// statements on db there either; for long results of which every row costs fn about as much as
// reading it. (When no thread can be started, the rows are read in place.)
enum class ScanDelivery { Buffered, Streamed, Overlapped };

// Runs the select (written as for Db::query) and hands every row to fn. The statement must read the
// same on the embedded store (whose rewriting is applied) and on MariaDB. False, without running
// anything, on any other backend or when db is closed (the caller reads through Db instead); throws
// DbError when the statement fails.
bool scanRows(Db &db, const QString &sql, const std::function<void(const ScanRow &)> &fn,
              ScanDelivery delivery = ScanDelivery::Buffered);

// The same for statements only the embedded store understands (its index hints, its pragmas): false
// on every other backend.
bool embeddedScan(Db &db, const QString &sql, const std::function<void(const ScanRow &)> &fn);

// Settles how the process uses the embedded store's library before its first connection: no
// figures of the library's memory are kept, so two threads reading beside each other do not queue
// for the lock that guards them on every allocation. Later calls do nothing.
void configureEmbeddedLibrary();

// A connection of its own to the book of db, for reading beside db's connection in another thread
// (one reader per thread): on the embedded store a read-only connection to its file, on MariaDB a
// second session with db's login, set up as db's own. It sees what is committed, so it is only had
// while db is in no transaction of its own.
class SideReader {
public:
    // Null when db is no open embedded store or MariaDB book, is in a transaction, or no second
    // connection can be had (the caller reads on db alone).
    static std::unique_ptr<SideReader> open(Db &db);
    ~SideReader();
    SideReader(const SideReader &) = delete;
    SideReader &operator=(const SideReader &) = delete;

    // As scanRows on db, streamed. Throws DbError.
    void scan(const QString &sql, const std::function<void(const ScanRow &)> &fn);

private:
    SideReader(sqlite3 *embedded, st_mysql *server) : m_embedded(embedded), m_server(server) {}
    sqlite3 *m_embedded;
    st_mysql *m_server;
};

// Runs `beside` on a thread of its own (with a reader of its own) while `here` runs on this one, and
// returns when both have ended; then a failure of either is thrown again, this thread's first. When
// no thread can be started, both run here one after the other. Work
// that should stop early when the other fails watches a flag of its own.
void runBeside(const std::function<void()> &here, const std::function<void()> &beside);

// The columns of an index of the embedded store, in index order; empty when db is no embedded store
// or has no index of that name.
QStringList embeddedIndexColumns(Db &db, const QString &index);

// A decimal as the server writes it ("-1234.5600", "12") in 1/10000, rounded half away from zero
// past the fourth decimal; false when the text is no decimal or its 1/10000 leave the 64-bit range.
bool decimalTicks(QByteArrayView text, qint64 &ticks);
