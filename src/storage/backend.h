#pragma once
// The three kinds of store a book can live on.

#include <QString>

enum class BackendKind {
    Access,    // the single-machine book: one .mdb-named file on the embedded store
    MySql,     // a "zqvac_" database on a MySQL/MariaDB server
    SqlServer, // a "zqvac_" database on a SQL Server
};

// Date delimiter the book's statements put around yyyy-mm-dd texts.
inline QString sqmFor(BackendKind kind) { return kind == BackendKind::Access ? QStringLiteral("#") : QStringLiteral("'"); }

// Prefix of every server database that holds a book.
inline constexpr char kServerBookPrefix[] = "zqvac_";
