#pragma once
// The two connections of the data module and what opening a book establishes for the session.

#include "storage/bookidentity.h"
#include "storage/db.h"

#include <QDate>

// The two connections of the data module.
struct BookConnections {
    Db mycon{QStringLiteral("mycon")};
    Db mycontest{QStringLiteral("mycontest")};
};

// What a successful open establishes for the session.
struct OpenedBook {
    DbParams params;
    QString userid;   // r0101 of the user
    QString username; // r0102, as typed
    QString bookname;
    QString servername; // "Access" or the server as typed
    QString sqm;
    QDate buildbookdate; // a1101
    QString compname;    // a1102
};
