// Prints how long the books by account take, and the peak memory of the process computing them, on
// demo books of 100,000 and 1,000,000 vouchers on the embedded store (and of 100,000 on MariaDB when
// CORVANE_TEST_MYSQL_HOST is set):
//   - the detailed ledger of one detail account for one year,
//   - the ledger of a first-level account with many entries for one month,
//   - the day book of one month,
//   - the general ledger of a first-level account for one year,
//   - the account statistics of all accounts for one year.
// Each book is computed in a child process of its own; the figure is its wall time and the child's
// peak resident memory.
//
// Usage: books_bench [--sizes 100000,1000000] [--dir DIR] [--before]
//   --dir     where the embedded books are kept and reused (default: the system temporary folder)
//   --before  also measure the plain reading (every statement as a scan, LIKE on unindexed columns,
//             one name lookup per row) on the same book without its indexes
#include "app/worktable.h"
#include "common/dates.h"
#include "books/accountbooks.h"
#include "books/accountstat.h"
#include "books/booklayout.h"
#include "app/scriptedprompter.h"
#include "lifecycle/bookcreation.h"
#include "lifecycle/demobook.h"
#include "masterdata/accounts.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <algorithm>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString S = QString(QChar(0x2534));
constexpr int kFirstYear = 2020;
constexpr int kYears = 5;

// ---- the demo book ----

// Demo books spread their vouchers over five years, 2020 to 2024, from seed 1.
DemoOptions demoOptions(int vouchers)
{
    DemoOptions options;
    options.vouchers = vouchers;
    options.seed = 1;
    options.fromYear = kFirstYear;
    options.years = kYears;
    return options;
}

bool makeBook(const NewBook &where, int vouchers)
{
    ScriptedPrompter prompter;
    QElapsedTimer timer;
    timer.start();
    qint64 made = 0;
    qint64 entries = 0;
    if (!makeDemoBook(prompter, where, demoOptions(vouchers), {}, &made, &entries)) {
        std::printf("demo book failed: %s\n", qPrintable(prompter.transcript()));
        return false;
    }
    std::printf("demo book of %lld vouchers, %lld entries made in %.1f s\n", made, entries, double(timer.elapsed()) / 1000.0);
    return true;
}

// The accounts the books are measured on: the detail account and the first-level account with the
// most entries in the last year.
struct Subjects {
    QString detail;  // the busiest detail account
    QString typical; // the detail account in the middle when ordered by entries
    QString first;
};

Subjects busiestAccounts(Db &db)
{
    Subjects subjects;
    const QString year = QString::number(kFirstYear + kYears - 1);
    QHash<QString, qint64> counts;
    db.forEach(QStringLiteral("select a0505,count(*) as n from a04,a05 where a0401=a0503 and a0402>=")
                   + db.dateLiteral(QDate(kFirstYear + kYears - 1, 1, 1)) + QStringLiteral(" group by a0505"),
               [&](const DbRow &row) { counts.insert(row.text(QStringLiteral("a0505")), row.integer(QStringLiteral("n"))); });
    QHash<QString, qint64> firstLevel;
    qint64 best = -1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > best) {
            best = it.value();
            subjects.detail = it.key();
        }
        const QStringList segments = it.key().split(S);
        if (segments.size() >= 2)
            firstLevel[segments[0] + S + segments[1]] += it.value();
    }
    QList<std::pair<qint64, QString>> byCount;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        byCount.append({it.value(), it.key()});
    std::sort(byCount.begin(), byCount.end());
    if (!byCount.isEmpty())
        subjects.typical = byCount[byCount.size() / 2].second;
    best = -1;
    for (auto it = firstLevel.constBegin(); it != firstLevel.constEnd(); ++it) {
        if (it.value() > best) {
            best = it.value();
            subjects.first = it.key();
        }
    }
    return subjects;
}

void createIndexes(Db &db)
{
    for (const QString &statement : createIndexStatements())
        db.exec(statement);
}

void dropIndexes(Db &db)
{
    for (const BookIndex &index : bookIndexes())
        db.tryExec(QStringLiteral("DROP INDEX ") + index.name
                   + (db.kind() == BackendKind::MySql ? QStringLiteral(" ON ") + index.table : QString()));
}

qint64 voucherCount(Db &db)
{
    const std::optional<DbRow> row = db.queryOne(QStringLiteral("select count(*) as n from a04"));
    return row ? row->integer(QStringLiteral("n")) : 0;
}

// ---- the plain reading, statement by statement, for the figures before ----

void naiveLedger(Db &db, const QString &k, const QDate &t1, const QDate &t2, WorkTable &vt, bool monthRowsOnly)
{
    vt.clear();
    const QDate y0(t1.year(), 1, 1);
    Money yd, yc, b;
    for (const DbRow &r : db.query(QStringLiteral("select * from a15 where a1503 like '") + k + QStringLiteral("%' and a1502>=")
                                   + db.dateLiteral(y0) + QStringLiteral(" and a1502<=") + db.dateLiteral(y0))) {
        yd += r.money(QStringLiteral("a1508"));
        yc += r.money(QStringLiteral("a1509"));
        b += r.money(QStringLiteral("a1507")) + r.money(QStringLiteral("a1508")) - r.money(QStringLiteral("a1509"));
    }
    const QString prefix = QStringLiteral("select * from a04,a05 where a0408=0 and a0401=a0503 and  a0505 like'") + k + QStringLiteral("%'");
    for (const DbRow &r : db.query(prefix + QStringLiteral(" and a0402>=") + db.dateLiteral(y0) + QStringLiteral(" and a0402<")
                                   + db.dateLiteral(t1))) {
        yd += r.money(QStringLiteral("a0507"));
        yc += r.money(QStringLiteral("a0508"));
        b += r.money(QStringLiteral("a0507")) - r.money(QStringLiteral("a0508"));
    }
    int row = vt.append();
    vt.setText(row, 3, QStringLiteral("期初余额"));
    vt.setText(row, 8, b.amountText());
    int month = 0;
    Money md, mc;
    const auto close = [&] {
        yd += md;
        yc += mc;
        vt.setText(vt.append(), 3, QStringLiteral("本月合计"));
        vt.setText(vt.append(), 3, QStringLiteral("本月累计"));
        md = mc = Money();
    };
    for (const DbRow &r : db.query(prefix + QStringLiteral(" and a0402>=") + db.dateLiteral(t1) + QStringLiteral(" and a0402<=")
                                   + db.dateLiteral(t2) + QStringLiteral(" order by a0401"))) {
        const QDate d = r.date(QStringLiteral("a0402"));
        const int key = d.year() * 100 + d.month();
        if (month && key != month)
            close();
        month = key;
        md += r.money(QStringLiteral("a0507"));
        mc += r.money(QStringLiteral("a0508"));
        b += r.money(QStringLiteral("a0507")) - r.money(QStringLiteral("a0508"));
        if (monthRowsOnly)
            continue;
        row = vt.append();
        vt.setText(row, 1, dateText(d));
        vt.setText(row, 2, r.text(QStringLiteral("a0503")));
        vt.setText(row, 3, r.text(QStringLiteral("a0504")));
        vt.setText(row, 5, r.money(QStringLiteral("a0507")).amountText());
        vt.setText(row, 6, r.money(QStringLiteral("a0508")).amountText());
        vt.setText(row, 8, b.abs().amountText());
    }
    if (month)
        close();
}

void naiveDayBook(Db &db, const QDate &t1, const QDate &t2, WorkTable &vt)
{
    vt.clear();
    int i = 0;
    for (const DbRow &r : db.query(QStringLiteral("select * from a04,a05 where a0408=0 and a0401=a0503  and a0402>=")
                                   + db.dateLiteral(t1) + QStringLiteral(" and a0402<=") + db.dateLiteral(t2)
                                   + QStringLiteral(" order by a0402,a0401,a0501"))) {
        const int row = vt.append();
        vt.setText(row, 0, QString::number(++i));
        vt.setText(row, 2, r.text(QStringLiteral("a0503")));
        vt.setText(row, 4, getfullcataname(db, r.text(QStringLiteral("a0505"))));
        vt.setText(row, 6, r.money(QStringLiteral("a0507")).amountText());
    }
}

// ---- measuring ----

struct Task {
    QString label;
    QString layout;
    std::function<void(Db &, WorkTable &)> run;
};

// Runs the task in a child process on a connection of its own; prints wall time, rows and the
// child's peak resident memory.
void measure(const DbParams &params, const QString &backend, int size, const char *variant, const Task &task)
{
    std::fflush(stdout);
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipefd[0]);
        double ms = -1;
        double cpu = -1;
        int rows = -1;
        try {
            Db db(QStringLiteral("bench-child"));
            db.open(params);
            const BookLayout *layout = findBookLayout(task.layout);
            QList<WorkField> fields;
            for (int i = 0; i < 8; ++i)
                fields << WorkField::text(bookFieldName(i));
            WorkTable vt(QStringLiteral("vtbk"), layout ? layout->fields() : fields);
            struct rusage start {}, end {};
            getrusage(RUSAGE_SELF, &start);
            QElapsedTimer timer;
            timer.start();
            task.run(db, vt);
            ms = double(timer.nsecsElapsed()) / 1e6;
            getrusage(RUSAGE_SELF, &end);
            const auto micros = [](const struct rusage &u) {
                return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
            };
            cpu = (micros(end) - micros(start)) / 1000.0;
            rows = vt.rowCount();
        } catch (const DbError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        }
        const double result[3] = {ms, cpu, double(rows)};
        (void)!write(pipefd[1], result, sizeof result);
        _exit(0);
    }
    close(pipefd[1]);
    double result[3] = {-1, -1, -1};
    (void)!read(pipefd[0], result, sizeof result);
    close(pipefd[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    std::printf("%-8s %9d  %-6s  %-52s %9.1f ms  cpu %9.1f ms  %7.0f rows  peak %6.1f MB\n", qPrintable(backend), size,
                variant, qPrintable(task.label), result[0], result[1], result[2], double(usage.ru_maxrss) / 1024.0);
}

QList<Task> tasks(bool naive, const Subjects &subjects)
{
    const int year = kFirstYear + kYears - 1;
    const QDate y1(year, 1, 1), y2(year, 12, 31), m1(year, 6, 1), m2(year, 6, 30);
    const QString detail = subjects.detail;
    const QString first = subjects.first;
    const QString detailCode = detail.section(S, -1);
    const QString firstCode = first.section(S, -1);
    const QString ledgerLabel = QStringLiteral("detailed ledger, busiest detail account %1, one year").arg(detailCode);
    const QString typical = subjects.typical;
    const QString typicalLabel =
        QStringLiteral("detailed ledger, typical detail account %1, one year").arg(typical.section(S, -1));
    const QString monthLabel = QStringLiteral("ledger, first-level account %1, one month").arg(firstCode);
    const QString dayLabel = QStringLiteral("day book, one month");
    const QString generalLabel = QStringLiteral("general ledger, first-level account %1, one year").arg(firstCode);
    if (naive) {
        return {
            {typicalLabel, QStringLiteral("monbook"), [=](Db &db, WorkTable &vt) { naiveLedger(db, typical, y1, y2, vt, false); }},
            {ledgerLabel, QStringLiteral("monbook"), [=](Db &db, WorkTable &vt) { naiveLedger(db, detail, y1, y2, vt, false); }},
            {monthLabel, QStringLiteral("monbook"), [=](Db &db, WorkTable &vt) { naiveLedger(db, first, m1, m2, vt, false); }},
            {dayLabel, QStringLiteral("daybook"), [=](Db &db, WorkTable &vt) { naiveDayBook(db, m1, m2, vt); }},
            {generalLabel, QStringLiteral("monbook"), [=](Db &db, WorkTable &vt) { naiveLedger(db, first, y1, y2, vt, true); }},
        };
    }
    return {
        {typicalLabel, QStringLiteral("monbook"),
         [=](Db &db, WorkTable &vt) { lookcatabook(db, typical, QString(), QString(), y1, y2, vt); }},
        {ledgerLabel, QStringLiteral("monbook"),
         [=](Db &db, WorkTable &vt) { lookcatabook(db, detail, QString(), QString(), y1, y2, vt); }},
        {monthLabel, QStringLiteral("monbook"),
         [=](Db &db, WorkTable &vt) { lookcatabook(db, first, QString(), QString(), m1, m2, vt); }},
        {dayLabel, QStringLiteral("daybook"), [=](Db &db, WorkTable &vt) { lookbtxsbook(db, m1, m2, vt); }},
        {generalLabel, QStringLiteral("zzbook"), [=](Db &db, WorkTable &vt) { lookzzcatabook(db, first, y1, y2, vt); }},
        {QStringLiteral("account statistics, all accounts, one year"), QString(), [=](Db &db, WorkTable &vt) {
             for (const QStringList &cells : accountStatistics(db, y1, y2).rows) {
                 const int row = vt.append();
                 for (int i = 0; i < cells.size() && i < vt.fieldCount(); ++i)
                     vt.setText(row, i, cells[i]);
             }
         }},
    };
}

void runAll(const DbParams &params, const QString &backend, int size, bool before)
{
    Subjects subjects;
    {
        Db db(QStringLiteral("bench-subjects"));
        db.open(params);
        subjects = busiestAccounts(db);
    }
    if (before) {
        {
            Db db(QStringLiteral("bench-drop"));
            db.open(params);
            dropIndexes(db);
        }
        for (const Task &task : tasks(true, subjects))
            measure(params, backend, size, "before", task);
        Db db(QStringLiteral("bench-index"));
        db.open(params);
        QElapsedTimer timer;
        timer.start();
        createIndexes(db);
        std::printf("%-8s %9d  indexes made in %.1f s\n", qPrintable(backend), size, double(timer.elapsed()) / 1000.0);
    }
    for (const Task &task : tasks(false, subjects))
        measure(params, backend, size, "after", task);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes = {100000, 1000000};
    QString dir = QDir::tempPath();
    bool before = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--sizes") && i + 1 < args.size()) {
            sizes.clear();
            for (const QString &s : args[++i].split(QLatin1Char(',')))
                sizes << s.toInt();
        } else if (args[i] == QLatin1String("--dir") && i + 1 < args.size()) {
            dir = args[++i];
        } else if (args[i] == QLatin1String("--before")) {
            before = true;
        }
    }
    std::printf("demo books: vouchers over %d years from %d; the books are measured on the last year\n", kYears, kFirstYear);
    std::printf("(wall time depends on the load of the machine; cpu is the time the computation itself used;\n"
                " memory is the peak resident size of the measuring process, the bench's own included)\n");
    for (int size : sizes) {
        const QString path = QDir(dir).filePath(QStringLiteral("corvane-books-demo-%1.mdb").arg(size));
        bool fresh = false;
        if (QFile::exists(path)) {
            Db db(QStringLiteral("bench-check"));
            db.open(accessParams(path));
            if (voucherCount(db) != size) {
                db.close();
                QFile::remove(path);
            }
        }
        if (!QFile::exists(path)) {
            NewBook where;
            where.kind = BackendKind::Access;
            where.path = path;
            where.start = QDate(kFirstYear, 1, 1);
            if (!makeBook(where, size))
                return 1;
            fresh = true;
        }
        runAll(accessParams(path), QStringLiteral("embedded"), size, before || fresh);
    }

    const QString host = qEnvironmentVariable("CORVANE_TEST_MYSQL_HOST");
    if (!host.isEmpty()) {
        const int size = 100000;
        ServerLogin login{host, qEnvironmentVariableIntValue("CORVANE_TEST_MYSQL_PORT"), qEnvironmentVariable("CORVANE_TEST_MYSQL_USER"),
                          qEnvironmentVariable("CORVANE_TEST_MYSQL_PASSWORD")};
        NewBook where;
        where.kind = BackendKind::MySql;
        where.login = login;
        where.book = QStringLiteral("booksbench%1").arg(QCoreApplication::applicationPid());
        where.start = QDate(kFirstYear, 1, 1);
        if (makeBook(where, size))
            runAll(serverParams(BackendKind::MySql, login, serverDatabaseName(where.book)), QStringLiteral("mariadb"), size, true);
        Db admin(QStringLiteral("bench-admin"));
        admin.open(serverParams(BackendKind::MySql, login, QStringLiteral("mysql")));
        admin.exec(QStringLiteral("drop database if exists ") + serverDatabaseName(where.book));
    }
    return 0;
}
