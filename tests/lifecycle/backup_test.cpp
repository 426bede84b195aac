// Backing up and restoring books: every table arrives row for row on every backend pair, awkward
// values included; a backup opens as a book; a restore refuses a book with data and leaves the book
// as created when it fails; a failed backup leaves no file.
#include "app/scriptedprompter.h"
#include "lifecycle/backup.h"
#include "lifecycle/bookcreation.h"
#include "lifecycle/bookopen.h"
#include "lifecycle/demobook.h"
#include "storage/bookconnections.h"
#include "storage/bookschema.h"
#include "storage/pendingbookfile.h"
#include "storage/settingsfile.h"
#include "support/testbooks.h"
#include "users/rights.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

namespace {

using namespace testbooks;

QString kindOf(const BookColumn &column)
{
    return column.access.section(QLatin1Char(' '), 0, 0);
}

// Every row of every table as text, sorted, for comparing books whatever their backend.
QMap<QString, QStringList> bookContents(Db &db)
{
    QMap<QString, QStringList> contents;
    for (const BookTable &table : bookTables()) {
        QStringList names;
        for (const BookColumn &column : table.columns)
            names.append(column.name);
        QStringList rows;
        // Selects the columns in schema order, so cell i of each row belongs to table.columns[i]
        // and is formatted by that column's kind.
        db.forEach(QStringLiteral("select ") + names.join(QLatin1Char(',')) + QStringLiteral(" from ") + table.name,
                   [&](const DbRow &row) {
                       QStringList cells;
                       for (int i = 0; i < table.columns.size(); ++i) {
                           const QString kind = kindOf(table.columns[i]);
                           // NULL is checked before the kind, so a NULL in any column prints as
                           // <NULL> and is never mistaken for zero or empty text. The
                           // kind-specific formatting makes a value read from either backend
                           // produce the same string.
                           if (row.value(i).isNull())
                               cells.append(QStringLiteral("<NULL>"));
                           else if (kind == QLatin1String("INT"))
                               cells.append(QString::number(row.integer(i)));
                           else if (kind == QLatin1String("MONEY"))
                               cells.append(row.money(i).plainText());
                           else if (kind == QLatin1String("DATETIME"))
                               cells.append(row.date(i).toString(Qt::ISODate));
                           else
                               cells.append(row.text(i));
                       }
                       // Cells are joined with a control character rather than a comma, so a comma
                       // or quote inside a cell does not shift the boundaries between cells.
                       rows.append(cells.join(QChar(0x1f)));
                   });
        // Sorting removes any dependence on the order in which a backend returns rows. Duplicate
        // rows are kept, so a doubled row still makes two books differ.
        rows.sort();
        // Keyed by table name, so callers compare books table by table and can name the table that
        // differs.
        contents.insert(table.name, rows);
    }
    return contents;
}

// 255 characters: hanzi, a character beyond the Basic Multilingual Plane and a quote.
QString longSummary()
{
    // 252 repeated characters, the emoji, the quote and one more character make 255 code points.
    // The QString length is 256, because the emoji takes two UTF-16 units.
    return QString(252, QChar(0x6458)) + QStringLiteral("😀'") + QChar(0x2534);
}

// Two rows in every table (one more company row is not allowed: the book has its own), with quotes,
// ┴, emoji, 255-character texts, NULLs where the servers allow them, extreme amounts and dates.
void addAwkwardRows(Db &db)
{
    // Row r takes texts[r], integers[r], amounts[r] and dates[r]. Row 0 therefore gets quotes, a
    // backslash and the LIKE wildcards % and _, and row 1 gets the 255-character text.
    const QStringList texts = {QStringLiteral("O'Brien ┴ 'x' 😀 𠀀 \\ %_"), longSummary()};
    // 2147483647 is the largest signed 32-bit integer, and -1 checks that the sign survives.
    const QList<qint64> integers = {2147483647, -1};
    // The parse results are dereferenced without a check, so both literals must stay valid Money
    // texts with at most four decimals.
    const QList<Money> amounts = {*Money::parse(u"12345678901.2345"), *Money::parse(u"-0.0001")};
    const QList<QDate> dates = {QDate(1900, 1, 1), QDate(2099, 12, 31)};
    // All inserts and the company update run in one transaction on the filler connection.
    db.transaction([&] {
        for (const BookTable &table : bookTables()) {
            // The company table is skipped here, because the book already holds its row. The
            // update at the end of the transaction changes that row instead.
            if (table.name == QLatin1String("a11"))
                continue;
            QStringList names;
            for (const BookColumn &column : table.columns)
                names.append(column.name);
            DbInsertBatch batch(db, table.name, names);
            for (int r = 0; r < 2; ++r) {
                for (const BookColumn &column : table.columns) {
                    const QString kind = kindOf(column);
                    // Nullability is read from the MySQL definition, so a column gets NULL only
                    // where the server schema allows it. The embedded book then holds the same
                    // NULLs.
                    const bool nullable = !column.mysql.contains(QLatin1String("NOT NULL"));
                    // Key columns always get distinct values per row, even where NULL would be
                    // allowed. INT keys get 900 and 901, and text keys embed table and row, e.g.
                    // table a05 row 0 gives "键'┴😀a050".
                    if (column.name == table.key) {
                        if (kind == QLatin1String("INT"))
                            batch.integer(900 + r);
                        else
                            batch.text(QStringLiteral("键'┴😀%1%2").arg(table.name).arg(r));
                    } else if (r == 1 && nullable) {
                        batch.null();
                    } else if (kind == QLatin1String("INT")) {
                        batch.integer(integers[r]);
                    } else if (kind == QLatin1String("MONEY")) {
                        batch.money(amounts[r]);
                    } else if (kind == QLatin1String("DATETIME")) {
                        batch.date(dates[r]);
                    } else {
                        batch.text(texts[r]);
                    }
                }
                // Each row ends after exactly one value per column, in the same order as names.
                batch.endRow();
            }
            // Flushed per table, since each DbInsertBatch is bound to one table's name and
            // columns.
            batch.flush();
        }
        // The doubled quote is the SQL escape for one quote, so the stored company name is
        // 远航'贸易┴😀, as roundTrip and the open test expect.
        db.exec(QStringLiteral("update a11 set a1102='远航''贸易┴😀'"));
    });
}

class Backup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Whatever the scripted prompter reports through this handler becomes a non-fatal test
        // failure carrying its message.
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    }

    // A new, empty book on the backend (as book creation makes it); nullopt after a failure.
    std::optional<DbParams> newBook(BackendKind kind, const QString &name, QDate start = QDate(2016, 1, 1))
    {
        NewBook book;
        book.kind = kind;
        book.start = start;
        book.company = QStringLiteral("新公司");
        // An embedded book is a file in the temporary folder named after name. A server book gets
        // a unique database name instead, and name is unused.
        if (kind == BackendKind::Access) {
            book.path = m_folder.file(name + QStringLiteral(".mdb"));
        } else {
            // Every test that creates a server book first runs CORVANE_REQUIRE_MYSQL_OR_SKIP.
            book.login = *mysqlLogin();
            book.book = uniqueBookName();
        }
        Db mycontest(QStringLiteral("mycontest"));
        // Creation gets its own prompter, so its prompts never enter m_prompter's transcript. On
        // failure its transcript is printed instead.
        ScriptedPrompter quiet;
        if (!createBook(quiet, mycontest, book)) {
            ADD_FAILURE() << quiet.transcript().toStdString();
            return std::nullopt;
        }
        if (kind != BackendKind::Access)
            m_servers.push_back(std::make_unique<ServerDatabase>(kind, book.login, serverDatabaseName(book.book)));
        return mycontest.params();
    }

    // A demo book with vouchers, balances, items and accounts, plus awkward rows in every table and
    // a second user "0007" 李四 with the password "x'y".
    std::optional<DbParams> fullBook(BackendKind kind)
    {
        // For the embedded backend this makes source.mdb in the temporary folder, the one file the
        // failed-backup test expects to find besides taken.mdb.
        std::optional<DbParams> params = newBook(kind, QStringLiteral("source"));
        if (!params)
            return std::nullopt;
        Db db(QStringLiteral("filler"));
        db.open(*params);
        DemoOptions options;
        options.vouchers = 120;
        options.fromYear = 2016;
        // The demo generator runs before the awkward rows and the extra user, so every table holds
        // both generated and hand-made rows.
        DemoBookGenerator(db, options).fill();
        addAwkwardRows(db);
        writrightlist(db, QStringLiteral("0007"), QStringLiteral("李四"), QStringLiteral("x'y"), QString(), true);
        return params;
    }

    // "备份账簿" of the book into the file, answered OK.
    bool backUp(const DbParams &book, const QString &file, const BookCopyObserver &observer = {})
    {
        BookConnections connections;
        connections.mycon.open(book);
        // Answers are consumed in order: yes to the confirmation, then the file name for the save
        // dialog.
        m_prompter.answer(true).answerFile(file);
        // The date is fixed, so the proposed backup name is the same on every run.
        backbk(m_prompter, connections, QStringLiteral("source"), QDate(2016, 3, 5), observer);
        // Success is judged only from the transcript, and the transcript grows until clear().
        // Callers must clear it between backups whose results must be told apart.
        return m_prompter.transcript().contains(QStringLiteral("备份完毕！"));
    }

    // "恢复账簿" of the file into the book, logged in as userid.
    std::optional<RestoredSession> restore(const DbParams &book, const QString &file, const BookCopyObserver &observer = {},
                                           const QString &userid = QStringLiteral("0000"))
    {
        BookConnections connections;
        connections.mycon.open(book);
        m_prompter.answerFile(file);
        std::optional<RestoredSession> restored;
        // The result is set only if restorebk calls back, so any refusal or failure leaves
        // nullopt.
        restorebk(m_prompter, connections, userid, [&](const RestoredSession &r) { restored = r; }, observer);
        return restored;
    }

    QMap<QString, QStringList> contents(const DbParams &book)
    {
        Db db(QStringLiteral("reader"));
        db.open(book);
        return bookContents(db);
    }

    // One scenario: fill a source book, back it up, create an empty target book, restore into it,
    // then compare source, backup file and target table by table.
    void roundTrip(BackendKind from, BackendKind to)
    {
        const std::optional<DbParams> source = fullBook(from);
        ASSERT_TRUE(source);
        const QString file = m_folder.file(QStringLiteral("copy.mdb"));
        ASSERT_TRUE(backUp(*source, file)) << m_prompter.transcript().toStdString();
        const std::optional<DbParams> target = newBook(to, QStringLiteral("target"));
        ASSERT_TRUE(target);
        const std::optional<RestoredSession> restored = restore(*target, file);
        ASSERT_TRUE(restored) << m_prompter.transcript().toStdString();
        EXPECT_TRUE(m_prompter.transcript().contains(QStringLiteral("恢复完毕！")));
        // The company name and start date come from the restored book, and "admin" is the name for
        // the default user code 0000.
        EXPECT_EQ(restored->compname, QStringLiteral("远航'贸易┴😀"));
        EXPECT_EQ(restored->buildbookdate, QDate(2016, 1, 1));
        EXPECT_EQ(restored->username, QStringLiteral("admin"));

        const QMap<QString, QStringList> expected = contents(*source);
        // The backup file is also opened as an embedded book, so a loss is blamed on the backup or
        // on the restore.
        const QMap<QString, QStringList> backup = contents(accessParams(file));
        const QMap<QString, QStringList> actual = contents(*target);
        // Guards against an empty comparison: the demo fill must have produced more than 240 rows
        // in a05.
        EXPECT_GT(expected.value(QStringLiteral("a05")).size(), 240);
        // Tables are taken from the source. A table missing from the backup or target reads as an
        // empty list and fails.
        for (const QString &table : expected.keys()) {
            EXPECT_EQ(backup.value(table), expected.value(table)) << "backup of " << table.toStdString();
            EXPECT_EQ(actual.value(table), expected.value(table)) << "restore of " << table.toStdString();
        }
    }

    // Shared by backUp and restore, so queued answers and the transcript carry over between calls
    // until clear().
    ScriptedPrompter m_prompter;
    TempFolder m_folder;
    std::vector<std::unique_ptr<ServerDatabase>> m_servers;
};

TEST_F(Backup, ProposesTheBookNameAndTodayWithoutLeadingZeros)
{
    // 2016-03-05 gives "demo_201635": year, then month and day without leading zeros, while
    // 2016-12-25 gives "demo_20161225".
    EXPECT_EQ(proposedBackupName(QStringLiteral("demo"), QDate(2016, 3, 5)), QStringLiteral("demo_201635"));
    EXPECT_EQ(proposedBackupName(QStringLiteral("demo"), QDate(2016, 12, 25)), QStringLiteral("demo_20161225"));
}

TEST_F(Backup, EmbeddedToEmbeddedKeepsEveryTableRowForRow)
{
    roundTrip(BackendKind::Access, BackendKind::Access);
}

TEST_F(Backup, EmbeddedToMysqlKeepsEveryTableRowForRow)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    roundTrip(BackendKind::Access, BackendKind::MySql);
}

TEST_F(Backup, MysqlToEmbeddedKeepsEveryTableRowForRow)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    roundTrip(BackendKind::MySql, BackendKind::Access);
}

TEST_F(Backup, ABackupOpensAsABookForTheBackedUpUsers)
{
    // The backup is opened directly as an embedded book, logging in as the second user with the
    // password that holds a quote.
    const std::optional<DbParams> source = fullBook(BackendKind::Access);
    ASSERT_TRUE(source);
    const QString file = m_folder.file(QStringLiteral("opened.mdb"));
    ASSERT_TRUE(backUp(*source, file));

    BookConnections connections;
    SettingsFile settings(m_folder.file(QStringLiteral("config/mycw.ini")));
    const std::optional<OpenedBook> opened
        = openaccessbook(connections, m_prompter, settings, file, QStringLiteral("x'y"), QStringLiteral("李四"));
    ASSERT_TRUE(opened) << m_prompter.transcript().toStdString();
    // Finding user 0007 shows the users table, passwords included, travels in the backup.
    EXPECT_EQ(opened->userid, QStringLiteral("0007"));
    EXPECT_EQ(opened->compname, QStringLiteral("远航'贸易┴😀"));
}

// A USB stick formatted FAT or exFAT (or a network share) has no hard links: the backup is given
// its name by a rename instead, and still never replaces a file.
TEST_F(Backup, AFolderWithoutHardLinksTakesTheBackup)
{
    const std::optional<DbParams> source = fullBook(BackendKind::Access);
    ASSERT_TRUE(source);
    // Every hard-link call now fails with EPERM, as on a file system without hard links.
    PendingBookFile::linkFile = [](const char *, const char *) {
        errno = EPERM;
        return -1;
    };
    const QString file = m_folder.file(QStringLiteral("stick.mdb"));
    const bool written = backUp(*source, file);
    // The first transcript is kept before clear(), so a failed first backup can still be reported.
    const QString firstTranscript = m_prompter.transcript();
    m_prompter.clear();
    // The second backup to the same name must be refused although it takes the rename path.
    const bool again = backUp(*source, file);
    // The real link is put back before the checks run, so later tests use hard links again.
    PendingBookFile::linkFile = ::link;
    EXPECT_TRUE(written) << firstTranscript.toStdString();
    EXPECT_FALSE(again);
    EXPECT_TRUE(m_prompter.transcript().contains(QStringLiteral("文件已存在！")));
    BookConnections connections;
    SettingsFile settings(m_folder.file(QStringLiteral("config/mycw.ini")));
    EXPECT_TRUE(openaccessbook(connections, m_prompter, settings, file, QStringLiteral("x'y"), QStringLiteral("李四")))
        << m_prompter.transcript().toStdString();
}

TEST_F(Backup, AFileThatExistsOrAFailedCopyLeavesNoNewFile)
{
    const std::optional<DbParams> source = fullBook(BackendKind::Access);
    ASSERT_TRUE(source);
    const QString taken = m_folder.file(QStringLiteral("taken.mdb"));
    // An empty taken.mdb is created. The backup to taken.txt is expected to collide with it and
    // leave it at size 0.
    QFile(taken).open(QIODevice::WriteOnly);
    EXPECT_FALSE(backUp(*source, m_folder.file(QStringLiteral("taken.txt"))));
    EXPECT_TRUE(m_prompter.transcript().contains(QStringLiteral("文件已存在！")));
    EXPECT_EQ(QFileInfo(taken).size(), 0);

    m_prompter.clear();
    const QString file = m_folder.file(QStringLiteral("broken.mdb"));
    // The observer is called with each step's label, and throwing at the a12 step makes the copy
    // fail partway.
    const auto interrupt = [](const QString &label) {
        if (label == QStringLiteral("备份a12"))
            throw DbError(QStringLiteral("数据库错误：写入数据\n磁盘已满"));
    };
    EXPECT_FALSE(backUp(*source, file, interrupt));
    EXPECT_TRUE(m_prompter.transcript().contains(QStringLiteral("磁盘已满")));
    EXPECT_FALSE(QFileInfo::exists(file));
    // Hidden files are listed too, so any leftover temporary file would show up besides source.mdb
    // and taken.mdb.
    const QStringList left = QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList({QStringLiteral("source.mdb"), QStringLiteral("taken.mdb")}));
}

TEST_F(Backup, AskedAndCancelled)
{
    BookConnections connections;
    // Declining the confirmation must end backbk after exactly that one prompt.
    m_prompter.answer(false);
    backbk(m_prompter, connections, QStringLiteral("demo"), QDate(2016, 3, 5));
    EXPECT_EQ(m_prompter.records().size(), 1);
    EXPECT_EQ(m_prompter.records()[0].text, QStringLiteral("确定要备份当前账簿？"));
    m_prompter.clear();
    m_prompter.answer(true);
    // Confirmed, but connections never opened a book, so backbk reports that none is open.
    backbk(m_prompter, connections, QStringLiteral("demo"), QDate(2016, 3, 5));
    EXPECT_TRUE(m_prompter.transcript().contains(QStringLiteral("当前没有打开的账簿！")));
}

// A book that holds anything a user put there (not only accounts) refuses the restore and keeps it all.
TEST_F(Backup, RestoreRefusesABookWithDataAndChangesNothing)
{
    const std::optional<DbParams> source = fullBook(BackendKind::Access);
    ASSERT_TRUE(source);
    const QString file = m_folder.file(QStringLiteral("copy.mdb"));
    ASSERT_TRUE(backUp(*source, file));

    // Each case puts one row in a different table of a fresh book. The # delimiters are Access
    // date literals.
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("a12"), QStringLiteral("insert into a12 (a1201,a1202,a1203,a1204,a1205,a1206,a1207,a1208,a1209,"
                                               "a1210,a1211,a1212,a1213) values('','┴1001','1001','','库存现金',1,1,'',"
                                               "'','',#2016-01-01#,0,'')")},
        {QStringLiteral("a04"), QStringLiteral("insert into a04 (a0401,a0402,a0403,a0408,a0409,a0410) values("
                                               "'201601000001',#2016-01-05#,'admin',1,0,0)")},
        {QStringLiteral("a16"), QStringLiteral("insert into a16 (a1601,a1602) values(1,'提现')")},
        {QStringLiteral("a06"), QStringLiteral("insert into a06 (a0601,a0602,a0603,a0604,a0605,a0606,a0607,a0613,a0614)"
                                               " values('r1',1,1,1,'','','',#2016-01-01#,'')")},
    };
    for (const auto &[table, insert] : cases) {
        SCOPED_TRACE(table.toStdString());
        const std::optional<DbParams> target = newBook(BackendKind::Access, QStringLiteral("full") + table);
        ASSERT_TRUE(target);
        {
            Db db(QStringLiteral("writer"));
            db.open(*target);
            db.exec(insert);
        }
        const QMap<QString, QStringList> before = contents(*target);
        m_prompter.clear();
        EXPECT_FALSE(restore(*target, file));
        EXPECT_EQ(m_prompter.transcript().count(QStringLiteral("不是空账簿，须新建一个空账簿并打开，才能恢复！")), 1);
        // restore() queued a file answer. One still pending proves the refusal came before the
        // file dialog.
        EXPECT_EQ(m_prompter.pendingAnswers(), 1); // the open dialog was never shown
        m_prompter.clear();
        EXPECT_EQ(contents(*target), before);
    }
}

TEST_F(Backup, AFailedRestoreLeavesTheBookAsCreatedAndUsable)
{
    const std::optional<DbParams> source = fullBook(BackendKind::Access);
    ASSERT_TRUE(source);
    const QString file = m_folder.file(QStringLiteral("copy.mdb"));
    ASSERT_TRUE(backUp(*source, file));
    const std::optional<DbParams> target = newBook(BackendKind::Access, QStringLiteral("target"));
    ASSERT_TRUE(target);
    const QMap<QString, QStringList> created = contents(*target);

    m_prompter.clear();
    // a12 comes after earlier steps have written rows. The target must still equal its created
    // state, so partly restored rows are gone.
    const auto failAtAccounts = [](const QString &label) {
        if (label == QStringLiteral("恢复a12"))
            throw DbError(QStringLiteral("数据库错误：写入数据\n连接中断"));
    };
    EXPECT_FALSE(restore(*target, file, failAtAccounts));
    EXPECT_TRUE(m_prompter.transcript().contains(QStringLiteral("连接中断")));
    EXPECT_FALSE(m_prompter.transcript().contains(QStringLiteral("恢复完毕！")));
    EXPECT_EQ(contents(*target), created);

    m_prompter.clear();
    // The same target, untouched by the failed attempt, now takes the full restore.
    EXPECT_TRUE(restore(*target, file)) << m_prompter.transcript().toStdString();
    EXPECT_EQ(contents(*target), contents(*source));
}

TEST_F(Backup, AFailedRestoreOnMysqlLeavesTheBookAsCreated)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const std::optional<DbParams> source = fullBook(BackendKind::Access);
    ASSERT_TRUE(source);
    const QString file = m_folder.file(QStringLiteral("copy.mdb"));
    ASSERT_TRUE(backUp(*source, file));
    // Server books ignore the name, so an empty one is enough.
    const std::optional<DbParams> target = newBook(BackendKind::MySql, QString());
    ASSERT_TRUE(target);
    const QMap<QString, QStringList> created = contents(*target);
    m_prompter.clear();
    EXPECT_FALSE(restore(*target, file, [](const QString &label) {
        if (label == QStringLiteral("恢复a15"))
            throw DbError(QStringLiteral("数据库错误：写入数据\n连接中断"));
    }));
    EXPECT_EQ(contents(*target), created);
}

TEST_F(Backup, RestoreTellsAFileThatIsNoBookAndTheUserItKeeps)
{
    const std::optional<DbParams> target = newBook(BackendKind::Access, QStringLiteral("target"));
    ASSERT_TRUE(target);
    const QString text = m_folder.file(QStringLiteral("notes.mdb"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a book at all, just some words\n");
    }
    const QString otherDatabase = m_folder.file(QStringLiteral("other.mdb"));
    {
        Db other(QStringLiteral("other"));
        DbParams params = accessParams(otherDatabase);
        params.createFile = true;
        other.open(params);
        other.exec(QStringLiteral("create table customers (id INT, name TEXT)"));
    }
    const QString empty = m_folder.file(QStringLiteral("empty.mdb"));
    QFile(empty).open(QIODevice::WriteOnly);
    // Two files that do not open as an embedded database, and two databases that open but are not
    // backups, each with the message expected for it.
    const QList<QPair<QString, QString>> cases = {
        {text, QStringLiteral("Access数据库连接不成功！")},
        {empty, QStringLiteral("Access数据库连接不成功！")},
        {otherDatabase, QStringLiteral("不是备份的账簿！")},
        {QStringLiteral(CORVANE_TEST_DATA "/jet/nwind.mdb"), QStringLiteral("不是备份的账簿！")},
    };
    const QMap<QString, QStringList> created = contents(*target);
    for (const auto &[file, message] : cases) {
        SCOPED_TRACE(file.toStdString());
        m_prompter.clear();
        EXPECT_FALSE(restore(*target, file));
        // Exactly two prompts mean restore stopped right after rejecting the file.
        EXPECT_EQ(m_prompter.records().size(), 2); // the file chooser, then the message
        EXPECT_TRUE(m_prompter.transcript().contains(message)) << m_prompter.transcript().toStdString();
    }
    EXPECT_EQ(contents(*target), created);

    // A backup without the logged-in user's code restores with an empty user name.
    m_prompter.clear();
    const std::optional<DbParams> source = newBook(BackendKind::Access, QStringLiteral("source"));
    ASSERT_TRUE(source);
    const QString file = m_folder.file(QStringLiteral("copy.mdb"));
    ASSERT_TRUE(backUp(*source, file));
    // User code 0009 exists only in this test, so the backup holds no such user, and the company
    // name is the one newBook gives.
    const std::optional<RestoredSession> restored = restore(*target, file, {}, QStringLiteral("0009"));
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->username.isEmpty());
    EXPECT_EQ(restored->compname, QStringLiteral("新公司"));
}

} // namespace
