// Prints how long "备份账簿" takes for demo books on the embedded store (goal for 100,000 vouchers:
// under 10 s), and how long "恢复账簿" of the 100,000-voucher backup into a new MariaDB book takes
// (goal: under 60 s) when a server is given (CORVANE_TEST_MYSQL_HOST, _PORT, _USER, _PASSWORD).
// The demo books (vouchers spread over five years, 2020 to 2024) are kept in --dir and reused.
//
// Usage: backup_bench [--sizes 100000,1000000] [--dir DIR]
#include "app/scriptedprompter.h"
#include "lifecycle/backup.h"
#include "lifecycle/bookcreation.h"
#include "lifecycle/demobook.h"
#include "storage/bookidentity.h"
#include "storage/db.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

// Flushes after each line so progress shows even when the output is piped and a long backup or
// restore is still running.
void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Demo books are named by voucher count, and an existing file is reused without checking what it
// holds. An empty result means the book could not be made, and main then exits with 1.
QString demoBook(const QString &dir, qint64 vouchers)
{
    const QString path = dir + QStringLiteral("/backupbench%1.mdb").arg(vouchers);
    if (QFileInfo::exists(path))
        return path;
    NewBook where;
    where.kind = BackendKind::Access;
    where.path = path;
    where.start = QDate(2020, 1, 1);
    DemoOptions options;
    options.vouchers = vouchers;
    options.fromYear = 2020;
    options.years = 5;
    ScriptedPrompter prompter;
    QElapsedTimer timer;
    timer.start();
    // On failure the prompter's transcript supplies the message that is printed.
    if (!makeDemoBook(prompter, where, options)) {
        say(QStringLiteral("demo book of %1 vouchers failed: %2").arg(vouchers).arg(prompter.transcript()));
        return {};
    }
    // elapsed() is in milliseconds, so dividing by 1000.0 gives seconds, shown with one decimal.
    say(QStringLiteral("made the demo book of %1 vouchers in %2 s").arg(vouchers).arg(timer.elapsed() / 1000.0, 0, 'f', 1));
    return path;
}

// Returns the seconds writeBackup took, or -1 on failure. Any old copy is removed first, and only
// mycon is opened before the timer starts, so opening the book is not timed.
double backUp(const QString &book, const QString &file)
{
    QFile::remove(file);
    Db mycon(QStringLiteral("mycon"));
    Db mycontest(QStringLiteral("mycontest"));
    mycon.open(accessParams(book));
    ScriptedPrompter prompter;
    QElapsedTimer timer;
    timer.start();
    if (!writeBackup(prompter, mycon, mycontest, file)) {
        say(QStringLiteral("backup failed: ") + prompter.transcript());
        return -1;
    }
    return timer.elapsed() / 1000.0;
}

double restoreIntoMysql(const QString &file, const ServerLogin &login)
{
    // The process id keeps the database names of runs going at the same time apart.
    const QString name = QStringLiteral("backupbench%1").arg(QCoreApplication::applicationPid());
    NewBook book;
    book.kind = BackendKind::MySql;
    book.login = login;
    book.book = name;
    book.start = QDate(2020, 1, 1);
    book.company = QStringLiteral("基准");
    ScriptedPrompter prompter;
    Db mycontest(QStringLiteral("mycontest"));
    // After createBook, mycontest holds the new book's parameters. mycon opens the book with them,
    // and mycontest is closed before the timed restore.
    if (!createBook(prompter, mycontest, book)) {
        say(QStringLiteral("MariaDB book failed: ") + prompter.transcript());
        return -1;
    }
    Db mycon(QStringLiteral("mycon"));
    mycon.open(mycontest.params());
    mycontest.close();
    QElapsedTimer timer;
    timer.start();
    const bool restored = readBackup(prompter, mycon, mycontest, file, QStringLiteral("0000")).has_value();
    // Read before the database is dropped, so the drop is not part of the figure.
    const double seconds = timer.elapsed() / 1000.0;
    // The test database is dropped whether or not the restore succeeded, so nothing is left on the
    // server.
    mycon.exec(QStringLiteral("drop database ") + serverDatabaseName(name));
    if (!restored) {
        say(QStringLiteral("restore failed: ") + prompter.transcript());
        return -1;
    }
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<qint64> sizes = {100000};
    QString dir = QDir::tempPath();
    const QStringList args = app.arguments();
    // A size that is not a number becomes 0.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString &part : args[i + 1].split(QLatin1Char(',')))
                sizes.append(part.toLongLong());
        } else if (args[i] == QLatin1String("--dir")) {
            dir = args[i + 1];
        }
    }
    std::optional<ServerLogin> mysql;
    // The port becomes 0 when its variable is unset.
    if (!qEnvironmentVariable("CORVANE_TEST_MYSQL_HOST").isEmpty()) {
        mysql = ServerLogin{qEnvironmentVariable("CORVANE_TEST_MYSQL_HOST"),
                            qEnvironmentVariable("CORVANE_TEST_MYSQL_PORT").toInt(),
                            qEnvironmentVariable("CORVANE_TEST_MYSQL_USER"),
                            qEnvironmentVariable("CORVANE_TEST_MYSQL_PASSWORD")};
    }
    for (const qint64 size : sizes) {
        const QString book = demoBook(dir, size);
        if (book.isEmpty())
            return 1;
        const QString file = dir + QStringLiteral("/backupbench%1-copy.mdb").arg(size);
        const double backup = backUp(book, file);
        // A failed backup prints -1.00. The goal is shown only for the 100,000-voucher size.
        say(QStringLiteral("backup, embedded store, %1 vouchers: %2 s%3")
                .arg(size)
                .arg(backup, 0, 'f', 2)
                .arg(size == 100000 ? QStringLiteral(" (goal < 10 s)") : QString()));
        // Restores only after a successful backup of the 100,000-voucher book, and only when a
        // server was given.
        if (backup >= 0 && mysql && size == 100000) {
            const double restore = restoreIntoMysql(file, *mysql);
            say(QStringLiteral("restore into MariaDB, %1 vouchers: %2 s (goal < 60 s)").arg(size).arg(restore, 0, 'f', 2));
        }
        // The copy is removed after each size, so copies of different sizes never take up disk
        // space together.
        QFile::remove(file);
    }
    if (!mysql)
        say(QStringLiteral("no MariaDB given (CORVANE_TEST_MYSQL_HOST): restore not measured"));
    return 0;
}
