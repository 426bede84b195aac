// Prints how long saving one voucher takes through the real path of "保存凭证" (checkvouch,
// getoppositecata, savevouch on the working tables) in a demo book, on the embedded store and on
// MariaDB (when CORVANE_TEST_MYSQL_HOST is set), and how long demo books of several sizes take to make.
// Usage: vouchers_bench [--saves N] [--save-book VOUCHERS] [VOUCHERS...]
// (defaults: 200 saves into a book of 2000 vouchers; books of 10000 and 100000 vouchers)
#include "app/datamodule.h"
#include "app/scriptedprompter.h"
#include "app/worktable.h"
#include "lifecycle/bookcreation.h"
#include "lifecycle/demobook.h"
#include "masterdata/accounts.h"
#include "masterdata/items.h"
#include "storage/bookidentity.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "vouchers/vouchsave.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// One entry line written as C strings; an empty string stands for none, so empty amounts parse to
// zero and an empty item skips the item lookup.
struct EntryTemplate {
    const char *account;
    const char *item;
    const char *debit;
    const char *credit;
    const char *received;
};

// A purchase of steel plate on credit: the stock entry with its item and quantity, the input tax and
// the supplier.
const EntryTemplate kPurchase[] = {
    {"1403", "0301", "9700", "", "2"},
    {"22210101", "", "1261", "", ""},
    {"220203", "0201", "", "10961", ""},
};

// Fills vta04/vta05 as the voucher page holds a new voucher after its lookups.
void fillVoucher(Db &db, WorkTable &vta04, WorkTable &vta05, const QDate &date)
{
    // Both tables are cleared, so each save starts from a voucher with one header row and exactly
    // the kPurchase entries.
    vta04.clear();
    vta05.clear();
    const int header = vta04.append();
    vta04.setDate(header, QStringLiteral("a0402"), date);
    vta04.setText(header, QStringLiteral("a0406"), QStringLiteral("1"));
    for (const EntryTemplate &t : kPurchase) {
        const int row = vta05.append();
        // The query result is dereferenced directly, so every account code in kPurchase must exist
        // in a12 of the demo book.
        const DbRow account =
            *db.queryOne(QStringLiteral("select * from a12 where a1203=") + sqlText(QString::fromLatin1(t.account)));
        // The lookup uses the code a1203, but the entry stores the id a1202 in a0505.
        const QString id = account.text(QStringLiteral("a1202"));
        vta05.setText(row, QStringLiteral("a0504"), QStringLiteral("采购冷轧钢板"));
        vta05.setText(row, QStringLiteral("a0505"), id);
        vta05.setText(row, QStringLiteral("a0505name"), getfullcataname(db, id));
        vta05.setText(row, QStringLiteral("a0512rootid"), account.text(QStringLiteral("a1208")));
        // The amounts balance: the debits 9700 + 1261 equal the credit 10961.
        vta05.setMoney(row, QStringLiteral("a0507"), Money::parseOrZero(QString::fromLatin1(t.debit)));
        vta05.setMoney(row, QStringLiteral("a0508"), Money::parseOrZero(QString::fromLatin1(t.credit)));
        vta05.setMoney(row, QStringLiteral("a0514"), Money::parseOrZero(QString::fromLatin1(t.received)));
        vta05.setInteger(row, QStringLiteral("isdel"), 0);
        // *t.item tests only the first character, so an empty item string means the line has no
        // item.
        if (*t.item) {
            const DbRow item =
                *db.queryOne(QStringLiteral("select * from a14 where a1403=") + sqlText(QString::fromLatin1(t.item)));
            vta05.setText(row, QStringLiteral("a0512"), item.text(QStringLiteral("a1402")));
            vta05.setText(row, QStringLiteral("a0512name"), getfullitemname(db, item.text(QStringLiteral("a1402"))));
            vta05.setText(row, QStringLiteral("a0512unit"), item.text(QStringLiteral("a1418")));
        }
    }
}

// Saves `saves` vouchers one after the other into the book and prints the mean time of one save.
void measureSaves(Db &db, const QString &label, int saves)
{
    // The field lists come from Tdmdata, so these tables have the columns that checkvouch and
    // savevouch read.
    WorkTable vta04(QStringLiteral("vta04"), Tdmdata::workTableFields(QStringLiteral("vta04")));
    WorkTable vta05(QStringLiteral("vta05"), Tdmdata::workTableFields(QStringLiteral("vta05")));
    qint64 nanos = 0;
    for (int i = 0; i < saves; ++i) {
        // Months cycle 1 to 12 and days 1 to 28, so every date is valid; for example i = 13 gives
        // 2024-02-14.
        fillVoucher(db, vta04, vta05, QDate(2024, 1 + i % 12, 1 + i % 28));
        QElapsedTimer timer;
        // The timer starts after fillVoucher, so the lookups that build the voucher are not part
        // of the measured save.
        timer.start();
        // An empty result means the voucher passes; at the first problem the function returns
        // without printing a mean.
        const QString problems = checkvouch(db, vta05);
        if (!problems.isEmpty()) {
            std::printf("%s: the voucher does not pass the check:%s\n", qPrintable(label), qPrintable(problems));
            return;
        }
        // The steps run check, then getoppositecata, then the save, and savevouch receives vta05
        // after getoppositecata has run on it.
        getoppositecata(db, vta05);
        savevouch(db, QStringLiteral("admin"), vta04, vta05);
        nanos += timer.nsecsElapsed();
    }
    // The mean is nanos / 1e6 / saves, in milliseconds; the a04 count is taken after the saves, so
    // it includes the vouchers just saved.
    std::printf("save one voucher  %-9s %6.2f ms (mean of %d saves into a demo book of %s)\n", qPrintable(label),
                nanos / 1e6 / saves, saves,
                qPrintable(QString::number(db.queryOne(QStringLiteral("select count(*) as n from a04"))->integer(QStringLiteral("n")))));
}

// Only the kind and the path are set; every other NewBook field keeps its default.
NewBook embeddedBook(const QString &path)
{
    NewBook book;
    book.kind = BackendKind::Access;
    book.path = path;
    return book;
}

// Only count, seed and first year are set; the number of years keeps the DemoOptions default.
DemoOptions demo(qint64 vouchers)
{
    DemoOptions options;
    options.vouchers = vouchers;
    options.seed = 1;
    options.fromYear = 2024;
    return options;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int saves = 200;
    qint64 saveBook = 2000;
    QList<qint64> sizes;
    // Any argument that is not a known flag is read as a book size; atoll gives 0 for text, which
    // becomes 1, so a trailing "--saves" with no value becomes a size of 1.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--saves" && i + 1 < argc)
            saves = std::max(1, atoi(argv[++i]));
        else if (arg == "--save-book" && i + 1 < argc)
            saveBook = std::max<qint64>(0, atoll(argv[++i]));
        else
            sizes.append(std::max<qint64>(1, atoll(argv[i])));
    }
    if (sizes.isEmpty())
        sizes = {10000, 100000};
    QTemporaryDir dir;
    // One prompter serves every demo book, so the transcript printed on a failure can also hold
    // messages from earlier books.
    ScriptedPrompter prompter;

    // Saving vouchers into a demo book.
    {
        const QString path = dir.filePath(QStringLiteral("saves.mdb"));
        if (!makeDemoBook(prompter, embeddedBook(path), demo(saveBook))) {
            std::printf("demo book failed: %s\n", qPrintable(prompter.transcript()));
            return 1;
        }
        Db db(QStringLiteral("bench-embedded"));
        db.open(accessParams(path));
        measureSaves(db, QStringLiteral("embedded"), saves);
    }
    const QString host = qEnvironmentVariable("CORVANE_TEST_MYSQL_HOST");
    if (host.isEmpty()) {
        std::printf("save one voucher  mariadb   skipped (CORVANE_TEST_MYSQL_HOST not set)\n");
    } else {
        NewBook book;
        book.kind = BackendKind::MySql;
        book.login = {host, qEnvironmentVariableIntValue("CORVANE_TEST_MYSQL_PORT"), qEnvironmentVariable("CORVANE_TEST_MYSQL_USER"),
                      qEnvironmentVariable("CORVANE_TEST_MYSQL_PASSWORD")};
        // The process id keeps the book name unique on the server; serverDatabaseName turns it
        // into the database that is opened and later dropped.
        book.book = QStringLiteral("bench%1").arg(QCoreApplication::applicationPid());
        if (!makeDemoBook(prompter, book, demo(saveBook))) {
            std::printf("demo book on mariadb failed: %s\n", qPrintable(prompter.transcript()));
        } else {
            {
                // This scope ends the measuring connection before the admin connection drops the
                // database.
                Db db(QStringLiteral("bench-mysql"));
                db.open(serverParams(BackendKind::MySql, book.login, serverDatabaseName(book.book)));
                measureSaves(db, QStringLiteral("mariadb"), saves);
            }
            Db admin(QStringLiteral("bench-admin"));
            admin.open(serverParams(BackendKind::MySql, book.login, QStringLiteral("mysql")));
            // The drop runs only when the demo book was made; after a failed make, nothing is
            // removed.
            admin.exec(QStringLiteral("drop database ") + serverDatabaseName(book.book));
        }
    }

    // Making demo books on the embedded store.
    for (const qint64 size : sizes) {
        // Each size gets its own file, which is removed after measuring, so only one large book is
        // on disk at a time.
        const QString path = dir.filePath(QStringLiteral("demo%1.mdb").arg(size));
        QElapsedTimer timer;
        timer.start();
        qint64 vouchers = 0;
        qint64 entries = 0;
        // The rates use the voucher and entry counts that makeDemoBook reports, not the requested
        // size.
        if (!makeDemoBook(prompter, embeddedBook(path), demo(size), {}, &vouchers, &entries)) {
            std::printf("demo book of %lld vouchers failed: %s\n", size, qPrintable(prompter.transcript()));
            // A failed size is reported and the loop moves on to the next size.
            continue;
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        std::printf("demo book         embedded %8lld vouchers %9lld entries  %7.1f s  (%.0f vouchers/s, file %.0f MB)\n",
                    vouchers, entries, seconds, vouchers / seconds, QFileInfo(path).size() / 1e6);
        QFile::remove(path);
    }
    return 0;
}
