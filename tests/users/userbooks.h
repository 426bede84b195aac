#pragma once
// A fresh embedded-store book holding the first user "0000"/"admin" with every right.

#include "storage/bookschema.h"
#include "storage/db.h"
#include "support/testbooks.h"
#include "users/rights.h"

#include <QDate>
#include <memory>

namespace userbooks {

inline std::unique_ptr<Db> openNewBook(const testbooks::TempFolder &folder, const QString &connection)
{
    auto db = std::make_unique<Db>(connection);
    DbParams params = accessParams(folder.file(connection + QStringLiteral(".mdb")));
    params.createFile = true;
    db->open(params);
    creataccessdata(*db);
    writrightlist(*db, QStringLiteral("0000"), QStringLiteral("admin"), QStringLiteral("739"), QString(), true);
    return db;
}

} // namespace userbooks
