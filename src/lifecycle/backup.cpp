/*
 * Copies a book table by table, either out of the open book into a new backup file of the embedded
 * store, or from a backup into an empty open book. Both directions follow bookCopyOrder(). A
 * BookSource (DbBookSource over a connection, JetBookSource over a Jet file) hands rows in the
 * book's column order to copyTable, which binds each value by its column kind into a
 * DbInsertBatch. A book already on the embedded store is instead attached and copied with
 * insert…select. The backup is built under a PendingBookFile temporary path and takes its name
 * through commit() only after the transaction succeeds and mycontest is closed.
 */
#include "lifecycle/backup.h"

#include "app/prompter.h"
#include "lifecycle/bookcreation.h"
#include "storage/bookconnections.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"
#include "storage/jetfile.h"
#include "storage/pendingbookfile.h"
#include "storage/sqltext.h"

#include <QFileInfo>
#include <QSharedPointer>

namespace {

// How a column's values are written.
enum class ValueKind { Text, Integer, Money, Date };

ValueKind valueKind(const BookColumn &column)
{
    // Only the first space-separated word of the column's access type decides the kind, so
    // whatever follows it does not matter. Any word other than INT, MONEY or DATETIME is bound as
    // text.
    const QString type = column.access.section(QLatin1Char(' '), 0, 0);
    if (type == QLatin1String("INT"))
        return ValueKind::Integer;
    if (type == QLatin1String("MONEY"))
        return ValueKind::Money;
    if (type == QLatin1String("DATETIME"))
        return ValueKind::Date;
    return ValueKind::Text;
}

// Names in definition order. DbBookSource's select and copyTable's batch both use this order,
// which is what lets copyTable read each row's values by position.
QStringList columnNames(const BookTable &table)
{
    QStringList names;
    for (const BookColumn &column : table.columns)
        names.append(column.name);
    return names;
}

// Every message of both commands is an information box titled "信息提示".
void tell(Prompter &prompter, const QString &text)
{
    prompter.info(text, Prompter::questionTitle());
}

// Selects the defined columns by name, so values arrive in definition order whatever the order of
// the stored table's columns.
class DbBookSource : public BookSource {
public:
    explicit DbBookSource(Db &db) : m_db(db) {}
    void forEachRow(const QString &table, const std::function<void(const DbRow &)> &fn) override
    {
        const BookTable *definition = findBookTable(table);
        m_db.forEach(QStringLiteral("select ") + columnNames(*definition).join(QLatin1Char(',')) + QStringLiteral(" from ")
                         + definition->name,
                     fn);
    }

private:
    Db &m_db;
};

// A book or backup in Access's own format: its tables and columns are found by name, without regard
// to case; a column the file lacks reads as NULL.
class JetBookSource : public BookSource {
public:
    explicit JetBookSource(JetFile &file) : m_file(file) {}
    void forEachRow(const QString &table, const std::function<void(const DbRow &)> &fn) override
    {
        const BookTable *definition = findBookTable(table);
        const QString name = m_file.findTable(table);
        if (name.isEmpty())
            throw DbError(QStringLiteral("数据库错误：读取数据\n备份文件中没有数据表 ") + table);
        const QList<JetColumn> fileColumns = m_file.columns(name);
        // positions[i] is the index of the file column holding the book's i-th column, or -1 when
        // the file lacks it. The loop does not stop at a match, so when several file columns match
        // without regard to case, the last one is used.
        std::vector<int> positions;
        for (const BookColumn &column : definition->columns) {
            int found = -1;
            for (int i = 0; i < fileColumns.size(); ++i) {
                if (fileColumns[i].name.compare(column.name, Qt::CaseInsensitive) == 0)
                    found = i;
            }
            positions.push_back(found);
        }
        // One name list is shared by every DbRow of the table.
        const auto names = QSharedPointer<const QStringList>::create(columnNames(*definition));
        m_file.forEachRow(name, [&](const QVariantList &values) {
            std::vector<QVariant> row;
            row.reserve(positions.size());
            for (int position : positions) {
                QVariant value = position < 0 ? QVariant() : values[position];
                // A boolean from the file becomes the integer 1 or 0, so that copyTable's Integer
                // path can read it.
                if (value.typeId() == QMetaType::Bool)
                    value = qint64(value.toBool() ? 1 : 0);
                row.push_back(std::move(value));
            }
            fn(DbRow(names, std::move(row)));
        });
    }

private:
    JetFile &m_file;
};

// A missing text, integer or money value is bound as NULL unless the target column is NOT NULL. In
// that case row.text, row.integer or row.money supply the value ('' or 0, as the note on required
// says). Dates ignore required: a null or invalid date is always bound as NULL. Exactly one value
// is bound per column before endRow(), and flush() ends the batch after the last row.
void copyTable(BookSource &source, Db &target, const BookTable &table)
{
    const QStringList names = columnNames(table);
    std::vector<ValueKind> kinds;
    std::vector<bool> required; // NOT NULL on the target: a missing text or number becomes '' or 0
    for (const BookColumn &column : table.columns) {
        kinds.push_back(valueKind(column));
        // A case-insensitive search for "NOT NULL" in the column's definition for the target's
        // backend kind.
        required.push_back(column.definition(target.kind()).contains(QLatin1String("NOT NULL"), Qt::CaseInsensitive));
    }
    DbInsertBatch batch(target, table.name, names);
    source.forEachRow(table.name, [&](const DbRow &row) {
        for (int i = 0; i < int(kinds.size()); ++i) {
            const bool missing = row.value(i).isNull();
            switch (kinds[i]) {
            case ValueKind::Text:
                if (missing && !required[i])
                    batch.null();
                else
                    batch.text(row.text(i));
                break;
            case ValueKind::Integer:
                if (missing && !required[i])
                    batch.null();
                else
                    batch.integer(row.integer(i));
                break;
            case ValueKind::Money:
                if (missing && !required[i])
                    batch.null();
                else
                    batch.money(row.money(i));
                break;
            case ValueKind::Date: {
                const QDate date = row.date(i);
                if (date.isValid())
                    batch.date(date);
                else
                    batch.null();
                break;
            }
            }
        }
        batch.endRow();
    });
    batch.flush();
}

// The table copy between two books of the embedded store, the source attached to the target's
// connection under `schema`.
void copyFromAttachedBook(Db &target, const QString &schema, const QString &labelPrefix,
                          const BookCopyObserver &observer)
{
    for (const QString &name : bookCopyOrder()) {
        if (observer)
            observer(labelPrefix + name);
        const BookTable &table = *findBookTable(name);
        const QString columns = columnNames(table).join(QLatin1Char(','));
        target.exec(QStringLiteral("insert into ") + table.name + QStringLiteral(" (") + columns + QStringLiteral(") select ")
                    + columns + QStringLiteral(" from ") + schema + QLatin1Char('.') + table.name);
    }
}

} // namespace

const QStringList &bookCopyOrder()
{
    // a14 comes before a13. Backup and restore both follow this order, and restoreMustBeEmpty() is
    // derived from it.
    static const QStringList order = {
        QStringLiteral("a02"), QStringLiteral("a03"), QStringLiteral("a04"), QStringLiteral("a05"),
        QStringLiteral("a06"), QStringLiteral("a07"), QStringLiteral("a08"), QStringLiteral("a09"),
        QStringLiteral("a10"), QStringLiteral("a11"), QStringLiteral("a12"), QStringLiteral("a14"),
        QStringLiteral("a13"), QStringLiteral("a15"), QStringLiteral("a16"), QStringLiteral("r01"),
        QStringLiteral("r02")};
    return order;
}

const QStringList &restoreMustBeEmpty()
{
    // Built once, on first use: the tables of bookCopyOrder() not listed in restoreClears(), kept
    // in copy order. That gives thirteen of the seventeen tables.
    static const QStringList tables = [] {
        QStringList names;
        for (const QString &table : bookCopyOrder()) {
            if (!restoreClears().contains(table))
                names.append(table);
        }
        return names;
    }();
    return tables;
}

const QStringList &restoreClears()
{
    // readBackup deletes these in this order: a11, a13, r02, then r01.
    static const QStringList tables = {QStringLiteral("a11"), QStringLiteral("a13"), QStringLiteral("r02"),
                                       QStringLiteral("r01")};
    return tables;
}

// A DbError from the observer or from copyTable leaves the later tables uncopied. What remains
// written is decided by the caller's transaction.
void insertaccess(BookSource &source, Db &target, const QString &labelPrefix, const BookCopyObserver &observer)
{
    for (const QString &table : bookCopyOrder()) {
        if (observer)
            observer(labelPrefix + table);
        copyTable(source, target, *findBookTable(table));
    }
}

QString proposedBackupName(const QString &bookname, const QDate &today)
{
    // Month and day are not padded. For book "demo", year 2016, month 11 and day 5 give
    // "demo_2016115".
    return bookname + QLatin1Char('_') + QString::number(today.year()) + QString::number(today.month())
        + QString::number(today.day());
}

bool writeBackup(Prompter &prompter, Db &mycon, Db &mycontest, const QString &chosenPath,
                 const BookCopyObserver &observer)
{
    // The existence test and the final name both use the .mdb form of the chosen path, not the
    // text the dialog returned.
    const QString path = accessBookFilePath(chosenPath);
    if (QFileInfo::exists(path)) {
        tell(prompter, QStringLiteral("文件已存在！"));
        return false;
    }
    // The store is created at the temporary path. The chosen name appears only through commit(),
    // after the copy succeeded.
    PendingBookFile pending(path);
    DbParams params = accessParams(pending.temporaryPath());
    params.createFile = true;
    if (!mycontest.tryOpen(params)) {
        tell(prompter, QStringLiteral("Access数据库连结不成功"));
        return false;
    }
    // A book of the embedded store is read by the backup file's own connection: the store copies
    // its stored values table to table, the same values a row-by-row copy would bind.
    const bool sameStore = mycon.kind() == BackendKind::Access;
    try {
        // Attached under the schema name "book", which copyFromAttachedBook puts before every
        // source table.
        if (sameStore)
            mycontest.exec(QStringLiteral("attach database ") + sqlText(mycon.params().database) + QStringLiteral(" as book"));
        // Tables, rows and indexes form one transaction on the backup file, so a DbError anywhere
        // leaves it without tables or rows before the error is shown.
        mycontest.transaction([&] {
            // The indexes come after the rows: building them once is faster than keeping them up.
            for (const QString &sql : createTableStatements(BackendKind::Access))
                mycontest.exec(sql);
            if (sameStore) {
                copyFromAttachedBook(mycontest, QStringLiteral("book"), QStringLiteral("备份"), observer);
            } else {
                DbBookSource source(mycon);
                insertaccess(source, mycontest, QStringLiteral("备份"), observer);
            }
            for (const QString &sql : createIndexStatements(BackendKind::Access))
                mycontest.exec(sql);
        });
        // The connection is closed on both the success and the error path before commit() or the
        // return.
        mycontest.close();
    } catch (const DbError &e) {
        mycontest.close();
        tell(prompter, e.message());
        return false;
    }
    // A rename failure is reported with the pending file's own message, and the backup counts as
    // failed.
    if (!pending.commit()) {
        tell(prompter, pending.failureMessage());
        return false;
    }
    return true;
}

bool checkEmptyBook(Prompter &prompter, Db &mycon)
{
    if (!mycon.isOpen()) {
        tell(prompter, QStringLiteral("请打开一个空账簿！"));
        return false;
    }
    // Stops at the first restoreMustBeEmpty() table that has rows. A query error is shown by
    // runShowingDbError and returns false without the not-empty message.
    bool empty = true;
    const bool read = runShowingDbError(prompter, Prompter::questionTitle(), [&] {
        for (const QString &table : restoreMustBeEmpty()) {
            const std::optional<DbRow> row = mycon.queryOne(QStringLiteral("select count(*) from ") + table);
            // A query that yields no row counts as an empty table.
            if (row && row->integer(0) > 0) {
                empty = false;
                return;
            }
        }
    });
    if (!read)
        return false;
    if (!empty)
        tell(prompter, QStringLiteral("不是空账簿，须新建一个空账簿并打开，才能恢复！"));
    return empty;
}

std::optional<RestoredSession> readBackup(Prompter &prompter, Db &mycon, Db &mycontest, const QString &path,
                                          const QString &userid, const BookCopyObserver &observer)
{
    if (!checkEmptyBook(prompter, mycon))
        return std::nullopt;

    // The file: Access's own format, or a book file of the embedded store.
    std::unique_ptr<JetFile> jet;
    std::unique_ptr<BookSource> source;
    // looksLikeJet chooses the reader. Any other file is tried as a book file of the embedded
    // store on mycontest.
    if (JetFile::looksLikeJet(path)) {
        try {
            jet = std::make_unique<JetFile>(path);
        } catch (const DbError &) {
            tell(prompter, QStringLiteral("Access数据库连接不成功！"));
            return std::nullopt;
        }
        // A Jet file without table a12 is refused as no book before mycon is touched.
        if (jet->findTable(QStringLiteral("a12")).isEmpty()) {
            tell(prompter, QStringLiteral("不是备份的账簿！"));
            return std::nullopt;
        }
        source = std::make_unique<JetBookSource>(*jet);
    } else {
        // The embedded store would take an empty file for an empty book: it is no book file at all.
        if (QFileInfo(path).size() == 0 || !mycontest.tryOpen(accessParams(path))) {
            tell(prompter, QStringLiteral("Access数据库连接不成功！"));
            return std::nullopt;
        }
        // The probe query refuses a file that opens but lacks table a12. mycontest was opened just
        // above, so it is closed before returning.
        if (!mycontest.tryExec(QStringLiteral("select * from a12"))) {
            mycontest.close();
            tell(prompter, QStringLiteral("不是备份的账簿！"));
            return std::nullopt;
        }
        source = std::make_unique<DbBookSource>(mycontest);
    }

    // The company row and the session user's name are read after the transaction commits, from the
    // restored data. A missing company row leaves buildbookdate invalid and compname empty.
    RestoredSession restored;
    const bool copied = runShowingDbError(prompter, Prompter::questionTitle(), [&] {
        mycon.transaction([&] {
            for (const QString &table : restoreClears())
                mycon.exec(QStringLiteral("delete from ") + table);
            insertaccess(*source, mycon, QStringLiteral("恢复"), observer);
        });
        if (const std::optional<DbRow> company = mycon.queryOne(QStringLiteral("select * from a11"))) {
            restored.buildbookdate = company->date(QStringLiteral("a1101"));
            restored.compname = company->text(QStringLiteral("a1102"));
        }
        if (const std::optional<DbRow> user
            = mycon.queryOne(QStringLiteral("select * from r01 where r0101=") + sqlText(userid)))
            restored.username = user->text(QStringLiteral("r0102"));
    });
    // Closed whether or not the copy succeeded, including on the Jet path, where mycontest was
    // never opened here.
    mycontest.close();
    if (!copied)
        return std::nullopt;
    return restored;
}

void backbk(Prompter &prompter, BookConnections &connections, const QString &bookname, const QDate &today,
            const BookCopyObserver &observer)
{
    // The confirmation is asked before the open-book check, so with no book open the user answers
    // first and is told afterwards.
    if (!prompter.confirm(QStringLiteral("确定要备份当前账簿？"), Prompter::questionTitle()))
        return;
    if (!connections.mycon.isOpen()) {
        tell(prompter, QStringLiteral("当前没有打开的账簿！"));
        return;
    }
    const QString chosen = prompter.saveFile(QStringLiteral("备份账簿"), QStringLiteral("Access数据库户文件(*.mdb)|*.mdb"),
                                             QStringLiteral("mdb"), proposedBackupName(bookname, today));
    if (chosen.isEmpty())
        return;
    if (writeBackup(prompter, connections.mycon, connections.mycontest, chosen, observer))
        tell(prompter, QStringLiteral("备份完毕！"));
}

bool restorebk(Prompter &prompter, BookConnections &connections, const QString &userid,
               const std::function<void(const RestoredSession &)> &refresh, const BookCopyObserver &observer)
{
    // Checked here before the file dialog, and again inside readBackup. refresh runs before the
    // closing message.
    if (!checkEmptyBook(prompter, connections.mycon))
        return false;
    const QString path = prompter.openFile(QStringLiteral("恢复账簿"), QStringLiteral("Access数据库文件|*.mdb"),
                                           QStringLiteral("mdb"));
    if (path.isEmpty())
        return false;
    const std::optional<RestoredSession> restored
        = readBackup(prompter, connections.mycon, connections.mycontest, path, userid, observer);
    if (!restored)
        return false;
    if (refresh)
        refresh(*restored);
    tell(prompter, QStringLiteral("恢复完毕！"));
    return true;
}
