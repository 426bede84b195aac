/*
 * Reads Jet database files through libmdb and hands back exact Qt values. Impl holds the open
 * MdbHandle and finds tables in the catalogue that the constructor loaded. forEachRow binds every
 * column of a table and fetches rows one at a time, converting each value by its column type.
 * Currency and dates are taken from the raw page bytes rather than libmdb's text, and the
 * anonymous helpers do those conversions. valueText turns such values back into text.
 */
#include "storage/jetfile.h"

#include "storage/db.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

#include <cmath>
#include <cstring>
#include <mdbtools.h>
#include <vector>

namespace {

// Room for one bound value: a memo of 65535 characters, each up to three bytes of UTF-8.
constexpr int kBindSize = 65536 * 3 + 16;

// Several libmdb types share one JetType: byte, int and long int are Integer, and float, double
// and numeric are Float. Any type not listed is Other.
JetType jetType(int columnType)
{
    switch (columnType) {
    case MDB_TEXT:
        return JetType::Text;
    case MDB_MEMO:
        return JetType::Memo;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return JetType::Integer;
    case MDB_MONEY:
        return JetType::Currency;
    case MDB_DATETIME:
        return JetType::Date;
    case MDB_BOOL:
        return JetType::Boolean;
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return JetType::Float;
    case MDB_BINARY:
    case MDB_OLE:
        return JetType::Binary;
    default:
        return JetType::Other;
    }
}

// Builds the value from the last byte down, so the first byte ends up least significant: 39 30 00
// 00 00 00 00 00 gives 0x3039 = 12345. A high bit in the last byte yields a negative qint64.
qint64 littleEndian64(const unsigned char *bytes)
{
    quint64 value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return qint64(value);
}

// A Jet date is a count of days since 1899-12-30; the fraction is the time of day, counted forward
// from midnight also for days before 1899-12-30 (-1.25 is 1899-12-29 06:00).
QVariant jetDate(double value)
{
    double whole = std::trunc(value);
    qint64 seconds = std::llround(std::fabs(value - whole) * 86400.0);
    // Rounding can reach a full day (0.999999999 gives 86400 s), and that value is carried into
    // the next day at midnight.
    if (seconds >= 86400) {
        seconds = 0;
        whole += value < 0 ? -1 : 1;
    }
    const QDate day = QDate(1899, 12, 30).addDays(qint64(whole));
    // A value with no time part stays a QDate, so valueText prints no time for it.
    if (seconds == 0)
        return day;
    return QDateTime(day, QTime(0, 0).addSecs(int(seconds)));
}

// 1/10000 units as decimal text with four places: -12345 → "-1.2345".
QString currencyText(qint64 ticks)
{
    const bool negative = ticks < 0;
    // The magnitude is negated in unsigned arithmetic so that the most negative qint64 does not
    // overflow. For example, 5 becomes "0.0005" and 12345 becomes "1.2345".
    const quint64 magnitude = negative ? quint64(0) - quint64(ticks) : quint64(ticks);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 10000) + QLatin1Char('.')
        + QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
}

DbError jetError(const QString &what)
{
    // Every error carries the same first line, with the detail on the line below it.
    return DbError(QStringLiteral("数据库错误：读取数据\n") + what);
}

} // namespace

struct JetFile::Impl {
    MdbHandle *mdb = nullptr;
    QString path;

    MdbCatalogEntry *entry(const QString &table) const
    {
        // Matches names without regard to case, skips system tables and returns the first match in
        // catalogue order.
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
            if (e->object_type == MDB_TABLE && !mdb_is_system_table(e)
                && QString::fromUtf8(e->object_name).compare(table, Qt::CaseInsensitive) == 0)
                return e;
        }
        throw jetError(QStringLiteral("没有数据表 %1").arg(table));
    }

    // Reads the table definition with its columns; freed with mdb_free_tabledef.
    MdbTableDef *readTable(const QString &table) const
    {
        // The columns are read separately after the definition, and the caller must free the
        // result.
        MdbTableDef *def = mdb_read_table(entry(table));
        if (!def)
            throw jetError(QStringLiteral("读不出数据表 %1").arg(table));
        mdb_read_columns(def);
        return def;
    }
};

bool JetFile::looksLikeJet(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(20);
    // The check needs all 20 bytes, with bytes 4 to 18 spelling "Standard Jet DB". A shorter or
    // unreadable file is not Jet.
    return head.size() == 20 && head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB");
}

JetFile::JetFile(const QString &path) : m_impl(std::make_unique<Impl>())
{
    m_impl->path = path;
    if (!looksLikeJet(path))
        throw jetError(QStringLiteral("不是 Access 数据库文件：%1").arg(path));
    // libmdb takes a char* path, so the name is encoded the way the local file system expects.
    const QByteArray name = QFile::encodeName(path);
    m_impl->mdb = mdb_open(name.constData(), MDB_NOFLAGS);
    if (!m_impl->mdb)
        throw jetError(QStringLiteral("打不开 Access 数据库文件：%1").arg(path));
    // The bind size must match the buffers forEachRow allocates. Numeric booleans make Yes/No bind
    // as "1" or "0", which forEachRow compares against "1".
    mdb_set_bind_size(m_impl->mdb, kBindSize);
    mdb_set_boolean_fmt_numbers(m_impl->mdb);
    // The handle is closed here because the destructor never runs for a constructor that throws.
    if (!mdb_read_catalog(m_impl->mdb, MDB_TABLE)) {
        mdb_close(m_impl->mdb);
        m_impl->mdb = nullptr;
        throw jetError(QStringLiteral("读不出 Access 数据库的目录：%1").arg(path));
    }
}

JetFile::~JetFile()
{
    if (m_impl->mdb)
        mdb_close(m_impl->mdb);
}

QStringList JetFile::tables() const
{
    QStringList names;
    for (unsigned i = 0; i < m_impl->mdb->num_catalog; ++i) {
        auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(m_impl->mdb->catalog, i));
        if (e->object_type == MDB_TABLE && !mdb_is_system_table(e))
            names.append(QString::fromUtf8(e->object_name));
    }
    return names;
}

QString JetFile::findTable(const QString &name) const
{
    // Searches linearly over tables(), so the name comes back in the file's own spelling.
    for (const QString &table : tables()) {
        if (table.compare(name, Qt::CaseInsensitive) == 0)
            return table;
    }
    return {};
}

QList<JetColumn> JetFile::columns(const QString &table) const
{
    MdbTableDef *def = m_impl->readTable(table);
    QList<JetColumn> result;
    for (unsigned i = 0; i < def->num_cols; ++i) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(def->columns, i));
        result.append({QString::fromUtf8(col->name), jetType(col->col_type)});
    }
    // The definition is freed only after every name has been copied out of it.
    mdb_free_tabledef(def);
    return result;
}

void JetFile::forEachRow(const QString &table, const std::function<void(const QVariantList &)> &fn) const
{
    MdbHandle *mdb = m_impl->mdb;
    MdbTableDef *def = m_impl->readTable(table);
    const unsigned count = def->num_cols;
    // Every column is bound: libmdb then tells where each value lies in the row's page and turns
    // text, memo, Yes/No and the rest into text.
    std::vector<std::vector<char>> buffers(count, std::vector<char>(kBindSize));
    std::vector<int> lengths(count, 0);
    std::vector<MdbColumn *> cols(count);
    for (unsigned i = 0; i < count; ++i) {
        cols[i] = static_cast<MdbColumn *>(g_ptr_array_index(def->columns, i));
        // libmdb numbers bound columns from 1.
        mdb_bind_column(def, int(i + 1), buffers[i].data(), &lengths[i]);
    }
    // The table definition is freed and the exception rethrown if fn or a conversion throws.
    try {
        mdb_rewind_table(def);
        // A single list is cleared and refilled for each row, so fn must copy anything it keeps.
        QVariantList values;
        while (mdb_fetch_row(def)) {
            values.clear();
            for (unsigned i = 0; i < count; ++i) {
                MdbColumn *col = cols[i];
                const QByteArray bound(buffers[i].data(), lengths[i]);
                // Yes/No columns always count as present, so an empty bind reads as false rather
                // than NULL.
                const bool present = col->col_type == MDB_BOOL || lengths[i] > 0;
                if (!present) {
                    // A zero-length text is stored like a missing one; both read as the empty text.
                    const JetType type = jetType(col->col_type);
                    values.append(type == JetType::Text || type == JetType::Memo ? QVariant(QString()) : QVariant());
                    continue;
                }
                // Points into libmdb's current page at where this column's value starts, valid
                // only for this row.
                const unsigned char *raw = mdb->pg_buf + col->cur_value_start;
                switch (col->col_type) {
                case MDB_BOOL:
                    values.append(bound == "1");
                    break;
                case MDB_BYTE:
                case MDB_INT:
                case MDB_LONGINT:
                    values.append(bound.trimmed().toLongLong());
                    break;
                case MDB_MONEY:
                    // Currency comes from the stored 8-byte integer in 1/10000, so no decimal text
                    // is parsed.
                    values.append(currencyText(littleEndian64(raw)));
                    break;
                case MDB_DATETIME: {
                    double day = 0;
                    // The 8 stored bytes are copied into a double rather than read through a cast
                    // pointer.
                    std::memcpy(&day, raw, sizeof day);
                    values.append(jetDate(day));
                    break;
                }
                case MDB_OLE: {
                    size_t size = 0;
                    // libmdb gathers the whole OLE value into a buffer that is released with free
                    // once it has been copied.
                    void *data = mdb_ole_read_full(mdb, col, &size);
                    values.append(QByteArray(static_cast<const char *>(data), qsizetype(size)));
                    free(data);
                    break;
                }
                case MDB_BINARY:
                    values.append(QByteArray(reinterpret_cast<const char *>(raw), col->cur_value_len));
                    break;
                case MDB_TEXT:
                case MDB_MEMO:
                    values.append(QString::fromUtf8(bound));
                    break;
                default:
                    // Float and other types keep libmdb's own text.
                    values.append(QString::fromUtf8(bound));
                    break;
                }
            }
            fn(values);
        }
    } catch (...) {
        mdb_free_tabledef(def);
        throw;
    }
    mdb_free_tabledef(def);
}

QString JetFile::valueText(const QVariant &value, JetType type)
{
    // NULL and invalid values both give the empty text.
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case JetType::Boolean:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case JetType::Date:
        // Only a QDateTime carries a time, and a QDate prints as yyyy-MM-dd.
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case JetType::Binary:
        // Bytes 0a ff become "0AFF". Currency, already text, passes through the default branch
        // unchanged.
        return QString::fromLatin1(value.toByteArray().toHex().toUpper());
    default:
        return value.toString();
    }
}
