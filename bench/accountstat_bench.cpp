// Prints how long the account statistics of every account take on a large embedded book, and the
// peak memory of the process that computes them.
// Usage: accountstat_bench [--vouchers N] [--book FILE]
//   Makes FILE (default: a temporary file) with N vouchers (default 1,000,000) dated over 2026, three
//   entries each, one in a hundred void, over a chart of 605 accounts in three levels with opening
//   rows on 2026-01-01, unless FILE exists already. Then a fresh process computes the statistics for
//   the whole year and for the second half year and prints the figures.
#include "books/accountstat.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Separates the parts of an account id: a child's id is its parent's id, kSep and its own code, so
// every id holds its whole path (root "1", then "1" kSep "1001", then that kSep "100101").
const QString kSep = QString(QChar(0x2534));

// Runs the SQL directly on the QSqlDatabase registered under the Db's connection name, skipping
// Db::exec. Any error prints the driver's text and ends the process with status 1, so no
// measurement runs on a half-made book.
void rawExec(Db &db, const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(db.connectionName(), false));
    if (!query.exec(sql)) {
        std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
        std::exit(1);
    }
}

// Builds the whole book inside one db.transaction call, in this order: the table structure, the
// chart of accounts, one opening row per detail account, then the vouchers and their entries. It
// prints the total wall time at the end.
void makeBook(const QString &path, int vouchers)
{
    QElapsedTimer timer;
    timer.start();
    Db db(QStringLiteral("bench-make"));
    DbParams params = accessParams(path);
    // main calls this only when the path does not exist yet.
    params.createFile = true;
    db.open(params);
    createBookTables(db);
    db.transaction([&] {
        // 5 roots, 20 first-level accounts under each, 5 detail accounts under each of those.
        QStringList details;
        // Counts: 5 roots, plus 5 × 20 first-level accounts, plus 100 × 5 detail accounts, gives
        // 605 rows. Only the 500 detail accounts go into details.
        for (int r = 1; r <= 5; ++r) {
            const QString root = QString::number(r);
            // Inserts one a12 row. Its level is 0, 1 or 2, and the detail flag is 1 only at level
            // 2.
            const auto account = [&](const QString &parent, const QString &id, const QString &code, int level, bool detail) {
                db.exec(QStringLiteral("insert into a12 values(") + sqlText(parent) + QLatin1Char(',') + sqlText(id)
                        + QLatin1Char(',') + sqlText(code) + QStringLiteral(",'',") + sqlText(QString(QStringLiteral("科目") + code))
                        + QLatin1Char(',') + QString::number(level) + QLatin1Char(',') + QString::number(detail ? 1 : 0)
                        + QStringLiteral(",'','','',#2026-01-01#,0,'')"));
            };
            account(QString(), root, root, 0, false);
            for (int a = 1; a <= 20; ++a) {
                // Codes pad with zeros. Root "3" with a = 7 gives "3007", and d = 5 under it gives
                // "300705".
                const QString code = root + QStringLiteral("%1").arg(a, 3, 10, QLatin1Char('0'));
                const QString id = root + kSep + code;
                account(root, id, code, 1, false);
                for (int d = 1; d <= 5; ++d) {
                    const QString detailCode = code + QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
                    const QString detailId = id + kSep + detailCode;
                    account(id, detailId, detailCode, 2, true);
                    details.append(detailId);
                }
            }
        }
        // Adds one a15 row per detail account, with ids b0 … b499. The amount alternates sign: i =
        // 0 gives 1000, i = 1 gives -1001, i = 2 gives 1002.
        for (int i = 0; i < details.size(); ++i)
            db.exec(QStringLiteral("insert into a15 values('b%1',#2026-01-01#,%2,'','','',%3,0,0,0,0,0,'admin',#2026-01-01#)")
                        .arg(i)
                        .arg(sqlText(details[i]))
                        .arg((i % 2 ? -1 : 1) * (1000 + i)));
        // The detail accounts by number, for the generated entries.
        rawExec(db, QStringLiteral("create temp table acc(n integer primary key, id text)"));
        // Maps the numbers 0 … 499 to detail ids so the generated SQL can pick an account by
        // arithmetic.
        for (int i = 0; i < details.size(); ++i)
            rawExec(db, QStringLiteral("insert into acc values(%1,%2)").arg(i).arg(sqlText(details[i])));
        // Amounts are stored in 1/10000 by the embedded store; these statements bypass its rewriting.
        const QString numbers = QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i<")
                                + QString::number(vouchers - 1)
                                + QStringLiteral("), v(i,d,amt) as (select i,date('2026-01-01','+'||(i%365)||' days'),"
                                                 "(i%9973+1)*10000 from n) ");
        // The shared CTE counts i from 0 to vouchers-1. Each i gets the date i%365 days after
        // 2026-01-01 (i = 364 is 2026-12-31, i = 365 wraps to 1 January) and the amount
        // (i%9973+1)*10000, so i = 0 gives 10000. Voucher numbers join year-month with i in six
        // digits: i = 40 falls on 2026-02-10 and gives "202602000040". The void flag is set when
        // i%100 is 0, so on i = 0, 100, 200 and so on.
        rawExec(db, numbers
                        + QStringLiteral("insert into a04 select strftime('%Y%m',d)||printf('%06d',i),d,'admin','','','0','',"
                                         "case when i%100=0 then 1 else 0 end,amt*2,amt*2 from v"));
        // Each voucher gets three entries. Entry k = 1 carries amt*2 in one amount column, and k =
        // 2 and k = 3 carry amt each in the other, so both sides total 2·amt. The account is
        // (i*7+k*13)%500. For i = 0 that gives accounts 13, 26 and 39, with entry ids e0_1, e0_2
        // and e0_3.
        rawExec(db, numbers
                        + QStringLiteral(", k(k) as (select 1 union all select 2 union all select 3) "
                                         "insert into a05 select k,'e'||i||'_'||k,strftime('%Y%m',d)||printf('%06d',i),'摘要',"
                                         "(select id from acc where n=(i*7+k*13)%")
                        + QString::number(details.size())
                        + QStringLiteral("),'',case when k=1 then amt*2 else 0 end,case when k=1 then 0 else amt end,"
                                         "'','','','','',0,0,'','','' from v,k"));
    });
    std::printf("made %s: %d vouchers in %.1f s\n", qPrintable(path), vouchers, timer.nsecsElapsed() / 1e9);
}

// Returns the highest resident size this process has reached. getrusage reports it in kilobytes on
// Linux, and since it never falls, a later reading covers every earlier peak.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs in the child process that main starts, so the memory used to make the book does not count
// in the peak.
int measure(const QString &path)
{
    Db db(QStringLiteral("bench-measure"));
    db.open(accessParams(path));
    const long before = peakKilobytes();
    const auto run = [&](const QDate &from, const QDate &to) {
        QElapsedTimer timer;
        timer.start();
        // Only this call is timed; formatting and printing the line fall outside it.
        const AccountStatistics stat = accountStatistics(db, from, to);
        const double ms = timer.nsecsElapsed() / 1e6;
        std::printf("%s..%s  accounts %d  rows %lld  %8.1f ms  totals %s / %s / %s\n", qPrintable(from.toString(Qt::ISODate)),
                    qPrintable(to.toString(Qt::ISODate)), stat.accountCount, qlonglong(stat.rows.size()), ms,
                    qPrintable(stat.c1.amountText()), qPrintable(stat.c2.amountText()), qPrintable(stat.c3.amountText()));
    };
    run(QDate(2026, 1, 1), QDate(2026, 12, 31));
    // The second run's peak memory also includes the first run's, because ru_maxrss only grows.
    run(QDate(2026, 7, 1), QDate(2026, 12, 31));
    std::printf("peak memory %.1f MB (%.1f MB after opening the book)\n", peakKilobytes() / 1024.0, before / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // This is the child mode that main re-enters with the book path.
    if (args.value(1) == QLatin1String("--measure"))
        return measure(args.value(2));

    int vouchers = 1000000;
    QString path;
    // Options are read as pairs. A trailing option without a value is ignored, and an unknown
    // option is skipped together with the word after it. A non-numeric --vouchers value becomes 0
    // and is then raised to 1.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--vouchers"))
            vouchers = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--book"))
            path = args[i + 1];
    }
    // Declared before the book is made so the file outlives the child process. The directory and
    // the default book inside it are removed when main returns, so each run without --book makes
    // the book again.
    QTemporaryDir dir;
    if (path.isEmpty())
        path = dir.filePath(QStringLiteral("bench.mdb"));
    // An existing file is measured as it is, whatever --vouchers says.
    if (!QFileInfo::exists(path))
        makeBook(path, vouchers);

    QProcess child;
    // Sends the child's output straight to this process's standard output and error.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(app.applicationFilePath(), {QStringLiteral("--measure"), path});
    // -1 waits without a time limit. The child's exit code becomes this process's result.
    child.waitForFinished(-1);
    return child.exitCode();
}
