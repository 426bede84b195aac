#pragma once
// Reading a database file in Access's own Jet 3 / Jet 4 format (books and backups kept by earlier
// Windows programs), read-only, through mdbtools' libmdb. Values arrive typed and exact: currency
// as decimal text with four places, dates as QDate (or QDateTime when the day has a time), Yes/No
// as bool, integers as qint64, text and memo as QString, binary and OLE as QByteArray.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

enum class JetType { Text, Memo, Integer, Currency, Date, Boolean, Float, Binary, Other };

struct JetColumn {
    QString name;
    JetType type = JetType::Other;
};

class JetFile {
public:
    // True when the file starts like a Jet database ("Standard Jet DB").
    static bool looksLikeJet(const QString &path);

    // Opens the file read-only. Throws DbError when it is missing or no Jet database.
    explicit JetFile(const QString &path);
    ~JetFile();
    JetFile(const JetFile &) = delete;
    JetFile &operator=(const JetFile &) = delete;

    // The user tables, in the file's catalogue order (system tables left out).
    QStringList tables() const;
    // nullptr-free lookup: the table's name as the file spells it, matched without regard to case;
    // empty when absent.
    QString findTable(const QString &name) const;
    // The columns of a table in their order. Throws DbError for an unknown table.
    QList<JetColumn> columns(const QString &table) const;
    // Hands every row's values, one per column in column order, to fn; NULL as an invalid QVariant.
    // Throws DbError for an unknown table.
    void forEachRow(const QString &table, const std::function<void(const QVariantList &)> &fn) const;

    // How a value reads as text: currency with four decimals, dates yyyy-mm-dd (with " hh:mm:ss" when
    // the time is not midnight), Yes/No as 1/0, binary as upper-case hex, NULL as empty.
    static QString valueText(const QVariant &value, JetType type);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
