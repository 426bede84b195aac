// Prints how fast the embedded store (and MariaDB, when CORVANE_TEST_MYSQL_HOST is set) writes and
// reads voucher entries through Db, statement by statement as the program sends them.
// Usage: storage_bench [ROWS]
#include "common/guid.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Writes `rows` entries into a05 and then reads the whole table back, timing each phase
// separately; the per-row figure divides by `rows`, which main never lets fall below 1.
void measure(Db &db, const QString &label, int rows)
{
    QElapsedTimer timer;
    timer.start();
    // Every insert runs inside the one db.transaction call, so the insert time covers the whole
    // loop together with whatever that call does when the loop ends.
    db.transaction([&] {
        for (int i = 0; i < rows; ++i) {
            // Each row gets a different amount, so the total printed after the read depends on
            // every row coming back.
            const Money amount = Money::fromTicks(123456789 + i);
            // a0501 cycles 1 to 9, and a0503 is "2015" plus a two-digit month cycling 01 to 12
            // plus i/10 padded to six digits; for example i = 25 gives month 25 % 12 + 1 = 2 and
            // 25 / 10 = 2, so "201502000002".
            db.exec(QStringLiteral("insert into a05 (a0501,a0502,a0503,a0504,a0505,a0506,a0507,a0508,a0509,a0510,a0511,"
                                   "a0512,a0513,a0514,a0515,a0516,a0517,a0518) "
                                   "values(%1,%2,'%3','摘要','1┴1001','',%4,0,'','','','','',0,0,'','','')")
                        .arg(i % 9 + 1)
                        .arg(sqlText(GetGUID()))
                        .arg(QStringLiteral("2015%1%2").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).arg(i / 10, 6, 10, QLatin1Char('0')))
                        .arg(amount.plainText()));
        }
    });
    // nsecsElapsed divided by 1e6 keeps fractions of a millisecond, which matter for small row
    // counts.
    const double insertMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    Money total;
    // select * fetches every column, but only a0507 is summed, across every row found in a05.
    db.forEach(QStringLiteral("select * from a05"), [&](const DbRow &row) { total += row.money(QStringLiteral("a0507")); });
    const double readMs = timer.nsecsElapsed() / 1e6;
    std::printf("%-14s rows %8d  insert %9.1f ms (%6.1f us/row)  read %8.1f ms  total %s\n", qPrintable(label), rows,
                insertMs, insertMs * 1000 / rows, readMs, qPrintable(total.amountText()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi returns 0 for a non-numeric argument, and std::max lifts that to 1.
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;

    // QTemporaryDir removes itself and the bench file when main returns.
    QTemporaryDir dir;
    Db embedded(QStringLiteral("bench-embedded"));
    DbParams params = accessParams(dir.filePath(QStringLiteral("bench.mdb")));
    // createFile is set because the file does not exist yet in the fresh temporary folder.
    params.createFile = true;
    embedded.open(params);
    creataccessdata(embedded);
    measure(embedded, QStringLiteral("embedded"), rows);

    const QString host = qEnvironmentVariable("CORVANE_TEST_MYSQL_HOST");
    if (!host.isEmpty()) {
        ServerLogin login{host, qEnvironmentVariableIntValue("CORVANE_TEST_MYSQL_PORT"),
                          qEnvironmentVariable("CORVANE_TEST_MYSQL_USER"), qEnvironmentVariable("CORVANE_TEST_MYSQL_PASSWORD")};
        // The process id makes the name differ between runs on the same server.
        const QString database = serverDatabaseName(QStringLiteral("bench%1").arg(QCoreApplication::applicationPid()));
        Db admin(QStringLiteral("bench-admin"));
        // The admin connection goes to the mysql database, because the bench database does not
        // exist until the next line creates it.
        admin.open(serverParams(BackendKind::MySql, login, QStringLiteral("mysql")));
        admin.exec(QStringLiteral("create database ") + database + QStringLiteral(" character set utf8mb4"));
        {
            // This sits in its own scope, so the server Db is destroyed before the database it
            // uses is dropped.
            Db server(QStringLiteral("bench-mysql"));
            server.open(serverParams(BackendKind::MySql, login, database));
            creatmysqldata(server);
            measure(server, QStringLiteral("mariadb"), rows);
        }
        admin.exec(QStringLiteral("drop database ") + database);
    }
    return 0;
}
