// Prints one table: how long each book and statistic takes and the peak memory of the process that
// computes it, with the goal beside each figure, on demo books of
//   - 100,000 and 1,000,000 vouchers spread over five years (2020 to 2024) on the embedded store,
//   - 1,000,000 vouchers in one year (2024) on the embedded store, the worst case,
//   - the five-year books on MariaDB when a server is given (CORVANE_TEST_MYSQL_HOST, _PORT, _USER,
//     _PASSWORD or the options below).
// Every operation reads the year 2024 (the day book also June alone, the ledger also 31 December
// alone) and writes the book's lines as `corvane-cli book` and `corvane-cli stat` do, to /dev/null;
// one fills the table the window's grid shows, as the books page does. Opening a book first adds
// the indexes it lacks, as the program does (the time is printed once).
// Each run is a child process of its own; the time is the median wall time of the runs (the book
// computed and written, the opening of the book excluded), cpu the median processor time of the
// process (the machine's load shows in the wall time, hardly in this; the server's share is not in
// it), the memory the highest peak resident size of the runs' processes.
//
// Usage: books_bench [--sizes 100000,1000000] [--one-year 1000000|0] [--mysql-sizes 100000]
//                    [--runs 3] [--dir DIR] [--keep] [--only KEY,…] [--mysql-host H --mysql-port P --mysql-user U
//                    --mysql-password W]
//   --dir   where the embedded books are kept and reused (default: the system temporary folder)
//   --only  measure only the operations with these keys (busiest, stat, multicol, aging, …)
//   --keep  keep the MariaDB books (booksbench<size>y5) and reuse them on the next run
#include "app/scriptedprompter.h"
#include "app/worktable.h"
#include "books/accountbooks.h"
#include "books/accountstat.h"
#include "books/aging.h"
#include "books/booklayout.h"
#include "books/itembooks.h"
#include "books/itemstat.h"
#include "books/multicolbooks.h"
#include "lifecycle/bookcreation.h"
#include "lifecycle/demobook.h"
#include "masterdata/accounts.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"
#include "storage/db.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString S = QString(QChar(0x2534));
constexpr int kMeasuredYear = 2024;

// ---- the demo books ----

struct BookPlan {
    int vouchers = 0;
    int years = 5; // ending with kMeasuredYear

    QString label() const
    {
        return QStringLiteral("%1 vouchers, %2").arg(vouchers).arg(years == 1 ? QStringLiteral("one year") : QStringLiteral("%1 years").arg(years));
    }
    QString suffix() const { return years == 5 ? QString() : QStringLiteral("-%1y").arg(years); }
};

bool makeBook(const NewBook &where, const BookPlan &plan)
{
    ScriptedPrompter prompter;
    DemoOptions options;
    options.vouchers = plan.vouchers;
    options.seed = 1;
    options.fromYear = kMeasuredYear - plan.years + 1;
    options.years = plan.years;
    QElapsedTimer timer;
    timer.start();
    qint64 made = 0;
    qint64 entries = 0;
    if (!makeDemoBook(prompter, where, options, {}, &made, &entries)) {
        std::printf("demo book failed: %s\n", qPrintable(prompter.transcript()));
        return false;
    }
    std::printf("# demo book of %lld vouchers, %lld entries made in %.1f s\n", made, entries,
                double(timer.elapsed()) / 1000.0);
    std::fflush(stdout);
    return true;
}

qint64 voucherCount(Db &db)
{
    const std::optional<DbRow> row = db.queryOne(QStringLiteral("select count(*) as n from a04"));
    return row ? row->integer(QStringLiteral("n")) : 0;
}

// The accounts the books are measured on.
struct Subjects {
    QString busiest; // the detail account with the most entries in the measured year
    QString typical; // the detail account in the middle when ordered by entries
    QString first;   // the first-level account with the most entries
    QString customer;    // the customer (item class 01) with the most entries in the measured year
    QString receivable;  // 112202 应收账款/应收销货款, which carries the customers
    QString expenses;    // 6602 管理费用, the parent of the multi-column ledger
    QString receivables; // 1122 应收账款, the parent of 112201 … 112203
};

Subjects chooseSubjects(Db &db)
{
    Subjects subjects;
    QHash<QString, qint64> counts;
    db.forEach(QStringLiteral("select a0505,count(*) as n from a04,a05 where a0401=a0503 and a0402>=")
                   + db.dateLiteral(QDate(kMeasuredYear, 1, 1)) + QStringLiteral(" group by a0505"),
               [&](const DbRow &row) { counts.insert(row.text(0), row.integer(1)); });
    QList<std::pair<qint64, QString>> byCount;
    QHash<QString, qint64> firstLevel;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        byCount.append({it.value(), it.key()});
        const QStringList segments = it.key().split(S);
        if (segments.size() >= 2)
            firstLevel[segments[0] + S + segments[1]] += it.value();
    }
    std::sort(byCount.begin(), byCount.end());
    if (!byCount.isEmpty()) {
        subjects.busiest = byCount.last().second;
        subjects.typical = byCount[byCount.size() / 2].second;
    }
    qint64 most = -1;
    db.forEach(QStringLiteral("select a0512,count(*) as n from a04,a05 where a0401=a0503 and a0402>=")
                   + db.dateLiteral(QDate(kMeasuredYear, 1, 1)) + QStringLiteral(" and a0512 like '01") + S
                   + QStringLiteral("%' group by a0512"),
               [&](const DbRow &row) {
                   if (row.integer(1) > most) {
                       most = row.integer(1);
                       subjects.customer = row.text(0);
                   }
               });
    if (const std::optional<DbRow> row = db.queryOne(QStringLiteral("select a1202 from a12 where a1203='112202'")))
        subjects.receivable = row->text(0);
    if (const std::optional<DbRow> row = db.queryOne(QStringLiteral("select a1202 from a12 where a1203='6602'")))
        subjects.expenses = row->text(0);
    if (const std::optional<DbRow> row = db.queryOne(QStringLiteral("select a1202 from a12 where a1203='1122'")))
        subjects.receivables = row->text(0);
    qint64 best = -1;
    for (auto it = firstLevel.constBegin(); it != firstLevel.constEnd(); ++it) {
        if (it.value() > best || (it.value() == best && it.key() < subjects.first)) {
            best = it.value();
            subjects.first = it.key();
        }
    }
    return subjects;
}

// ---- the operations ----

// A book written as the command line writes it: its rows printed as they are made.
void writeBook(QTextStream &out, const BookLayout &layout, const std::function<void(BookSink &)> &fill)
{
    WorkTable vt(QStringLiteral("vtbk"), layout.fields());
    out << bookGridCaptionLine(layout) << '\n';
    BookSink sink(vt, [&](const WorkTable &rows) {
        writeBookGridRows(out, layout, rows);
    });
    fill(sink);
}

void writeBook(QTextStream &out, const QString &layoutKey, const std::function<void(BookSink &)> &fill)
{
    writeBook(out, *findBookLayout(layoutKey), fill);
}

void writeStatistics(Db &db, QTextStream &out, const QDate &from, const QDate &to)
{
    const AccountStatistics stat = accountStatisticsOfLevel(db, from, to, -1);
    for (const QStringList &row : stat.rows)
        out << row.join(QLatin1Char('\t')) << '\n';
}

// The aging analysis as `corvane-cli stat aging` prints it (1月, 万元, debit side).
void writeAging(Db &db, QTextStream &out, const QString &account, bool byItem, const QDate &base)
{
    AgingOptions options;
    options.cataid = account;
    options.item1 = byItem;
    options.base = base;
    const AgingAnalysis aging = agingAnalysis(db, options);
    out << bookGridCaptionLine(aging.layout) << '\n';
    for (const QStringList &row : aging.rows)
        out << row.join(QLatin1Char('\t')) << '\n';
}

struct Operation {
    QString key; // names the goals
    QString label;
    std::function<void(Db &, QTextStream &)> run;
};

QList<Operation> operations(const Subjects &s)
{
    const QDate y1(kMeasuredYear, 1, 1), y2(kMeasuredYear, 12, 31), m1(kMeasuredYear, 6, 1), m2(kMeasuredYear, 6, 30);
    const auto code = [](const QString &id) { return id.section(S, -1); };
    const auto ledger = [](const QString &account, QDate from, QDate to) {
        return [=](Db &db, QTextStream &out) {
            writeBook(out, QStringLiteral("monbook"),
                      [&](BookSink &sink) { lookcatabook(db, account, QString(), QString(), from, to, sink); });
        };
    };
    return {
        {QStringLiteral("busiest"), QStringLiteral("ledger of busiest detail account %1, year").arg(code(s.busiest)),
         ledger(s.busiest, y1, y2)},
        {QStringLiteral("window"), QStringLiteral("ledger of %1, year, into the window's grid table").arg(code(s.busiest)),
         [=](Db &db, QTextStream &out) {
             // What the window waits for: the table its grid model shows (the model formats only
             // the rows on screen; here the first screenful).
             const BookLayout &layout = *findBookLayout(QStringLiteral("monbook"));
             WorkTable vt(QStringLiteral("vtbk"), layout.fields());
             lookcatabook(db, s.busiest, QString(), QString(), y1, y2, vt);
             for (int row = 0; row < vt.rowCount() && row < 40; ++row)
                 out << bookGridLine(layout, vt, row) << '\n';
         }},
        {QStringLiteral("typical"), QStringLiteral("ledger of typical detail account %1, year").arg(code(s.typical)),
         ledger(s.typical, y1, y2)},
        {QStringLiteral("lastday"), QStringLiteral("ledger of %1, 31 December only").arg(code(s.busiest)),
         ledger(s.busiest, y2, y2)},
        {QStringLiteral("general"), QStringLiteral("general ledger of %1, year").arg(code(s.first)),
         [=](Db &db, QTextStream &out) {
             writeBook(out, QStringLiteral("zzbook"), [&](BookSink &sink) { lookzzcatabook(db, s.first, y1, y2, sink); });
         }},
        {QStringLiteral("daymonth"), QStringLiteral("day book of June"),
         [=](Db &db, QTextStream &out) {
             writeBook(out, QStringLiteral("daybook"), [&](BookSink &sink) { lookbtxsbook(db, m1, m2, sink); });
         }},
        {QStringLiteral("dayyear"), QStringLiteral("day book of the year"),
         [=](Db &db, QTextStream &out) {
             writeBook(out, QStringLiteral("daybook"), [&](BookSink &sink) { lookbtxsbook(db, y1, y2, sink); });
         }},
        {QStringLiteral("stat"), QStringLiteral("account statistics, all accounts, year"),
         [=](Db &db, QTextStream &out) { writeStatistics(db, out, y1, y2); }},
        {QStringLiteral("itemledger"), QStringLiteral("item ledger of busiest customer %1, year").arg(code(s.customer)),
         [=](Db &db, QTextStream &out) {
             writeBook(out, QStringLiteral("itembook"), [&](BookSink &sink) { lookitembook(db, s.customer, false, y1, y2, sink); });
         }},
        {QStringLiteral("itemstat"), QStringLiteral("item statistics, all customers, year"),
         [=](Db &db, QTextStream &out) {
             const ItemStatistics stat = itemStatistics(db, QStringLiteral("01"), subtreeCondition(QStringLiteral("a1402"), QStringLiteral("01")), y1, y2);
             for (const QStringList &row : stat.rows)
                 out << row.join(QLatin1Char('\t')) << '\n';
         }},
        {QStringLiteral("cataitem"), QStringLiteral("account item book of %1 by customer, year").arg(code(s.receivable)),
         [=](Db &db, QTextStream &out) {
             CataItemBookOptions options;
             options.itemid1 = QStringLiteral("01");
             options.item1type = 2;
             writeBook(out, QStringLiteral("cataitem1"),
                       [&](BookSink &sink) { cataitembook(db, s.receivable, options, y1, y2, sink); });
         }},
        {QStringLiteral("multicol"), QStringLiteral("multi-column ledger of %1 by sub-account, year").arg(code(s.expenses)),
         [=](Db &db, QTextStream &out) {
             const MulticolLayout columns = dlbookformat(db, s.expenses, false, 2);
             writeBook(out, columns.layout,
                       [&](BookSink &sink) { lookcatadlbook(db, s.expenses, y1, y2, columns, 1, sink); });
         }},
        {QStringLiteral("aging"), QStringLiteral("aging of %1 by customer at the year end").arg(code(s.receivable)),
         [=](Db &db, QTextStream &out) { writeAging(db, out, s.receivable, true, y2); }},
        {QStringLiteral("agingsub"), QStringLiteral("aging of %1 by sub-account at the year end").arg(code(s.receivables)),
         [=](Db &db, QTextStream &out) { writeAging(db, out, s.receivables, false, y2); }},
    };
}

// The goals of the issue: wall time in ms and peak memory in MB (0: none).
struct Goal {
    int ms = 0;
    int mb = 0;
};

Goal goalOf(const QString &backend, const BookPlan &plan, const QString &key)
{
    if (backend == QLatin1String("mariadb")) {
        static const QHash<QString, Goal> server = {{QStringLiteral("busiest"), {300, 0}}, {QStringLiteral("typical"), {100, 0}},
                                                    {QStringLiteral("daymonth"), {150, 0}}, {QStringLiteral("stat"), {400, 0}},
                                                    {QStringLiteral("general"), {60, 0}}};
        return server.value(key);
    }
    if (plan.years == 1) {
        static const QHash<QString, Goal> worst = {{QStringLiteral("busiest"), {600, 300}}, {QStringLiteral("daymonth"), {300, 300}},
                                                   {QStringLiteral("stat"), {500, 300}}, {QStringLiteral("aging"), {500, 300}},
                                                   {QStringLiteral("agingsub"), {500, 300}}};
        return worst.value(key, Goal{0, 300});
    }
    static const QHash<QString, Goal> embedded = {
        {QStringLiteral("busiest"), {100, 0}}, {QStringLiteral("window"), {100, 0}}, {QStringLiteral("typical"), {40, 0}},
        {QStringLiteral("lastday"), {30, 0}},
        {QStringLiteral("general"), {30, 0}},  {QStringLiteral("daymonth"), {100, 0}}, {QStringLiteral("dayyear"), {2000, 100}},
        {QStringLiteral("stat"), {150, 0}},     {QStringLiteral("itemledger"), {300, 150}},
        {QStringLiteral("itemstat"), {300, 150}}, {QStringLiteral("cataitem"), {500, 0}}, {QStringLiteral("multicol"), {300, 0}},
        {QStringLiteral("aging"), {500, 0}},      {QStringLiteral("agingsub"), {500, 0}}};
    return embedded.value(key);
}

struct Run {
    double ms = -1;
    double cpuMs = -1;
    double peakMb = -1;
};

// User and system time of this process.
double cpuMillis()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// One run in a child process on a connection of its own.
Run runOnce(const DbParams &params, const Operation &operation)
{
    std::fflush(stdout);
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipefd[0]);
        double result[2] = {-1, -1};
        try {
            Db db(QStringLiteral("bench-child"));
            db.open(params);
            QFile sink(QStringLiteral("/dev/null"));
            sink.open(QIODevice::WriteOnly);
            QTextStream out(&sink);
            const double cpuBefore = cpuMillis();
            QElapsedTimer timer;
            timer.start();
            operation.run(db, out);
            out.flush();
            result[0] = double(timer.nsecsElapsed()) / 1e6;
            result[1] = cpuMillis() - cpuBefore;
        } catch (const DbError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        }
        (void)!write(pipefd[1], result, sizeof result);
        _exit(0);
    }
    close(pipefd[1]);
    double result[2] = {-1, -1};
    (void)!read(pipefd[0], result, sizeof result);
    close(pipefd[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    return {result[0], result[1], double(usage.ru_maxrss) / 1024.0};
}

QString goalText(int goal, const char *unit)
{
    return goal > 0 ? QStringLiteral("< %1 %2").arg(goal).arg(QLatin1String(unit)) : QStringLiteral("-");
}

void measureBook(const DbParams &params, const QString &backend, const BookPlan &plan, int runs, const QStringList &only)
{
    Subjects subjects;
    {
        // As opening the book in the program or the command line does.
        Db db(QStringLiteral("bench-subjects"));
        db.open(params);
        QElapsedTimer timer;
        timer.start();
        const QStringList added = addMissingBookIndexes(db);
        if (!added.isEmpty())
            std::printf("# %s, %s: indexes %s added in %.1f s\n", qPrintable(backend), qPrintable(plan.label()),
                        qPrintable(added.join(QLatin1Char(','))), double(timer.elapsed()) / 1000.0);
        subjects = chooseSubjects(db);
    }
    for (const Operation &operation : operations(subjects)) {
        if (!only.isEmpty() && !only.contains(operation.key))
            continue;
        QList<double> times;
        QList<double> cpu;
        double peak = 0;
        for (int i = 0; i < runs; ++i) {
            const Run run = runOnce(params, operation);
            times.append(run.ms);
            cpu.append(run.cpuMs);
            peak = std::max(peak, run.peakMb);
        }
        std::sort(times.begin(), times.end());
        std::sort(cpu.begin(), cpu.end());
        const Goal goal = goalOf(backend, plan, operation.key);
        std::printf("| %-8s | %-26s | %-46s | %9.0f | %-9s | %8.0f | %7.0f | %-8s |\n", qPrintable(backend),
                    qPrintable(plan.label()), qPrintable(operation.label), times[times.size() / 2],
                    qPrintable(goalText(goal.ms, "ms")), cpu[cpu.size() / 2], peak, qPrintable(goalText(goal.mb, "MB")));
        std::fflush(stdout);
    }
}

QList<int> numbers(const QString &text)
{
    QList<int> list;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (part.toInt() > 0)
            list << part.toInt();
    return list;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes = {100000, 1000000};
    QList<int> oneYear = {1000000};
    QList<int> mysqlSizes = {100000};
    int runs = 3;
    bool keep = false;
    QStringList only;
    QString dir = QDir::tempPath();
    ServerLogin login{qEnvironmentVariable("CORVANE_TEST_MYSQL_HOST"), qEnvironmentVariableIntValue("CORVANE_TEST_MYSQL_PORT"),
                      qEnvironmentVariable("CORVANE_TEST_MYSQL_USER"), qEnvironmentVariable("CORVANE_TEST_MYSQL_PASSWORD")};
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (args[i] == QLatin1String("--keep")) {
            keep = true;
            continue;
        }
        if (args[i] == QLatin1String("--sizes"))
            sizes = numbers(next);
        else if (args[i] == QLatin1String("--one-year"))
            oneYear = numbers(next);
        else if (args[i] == QLatin1String("--mysql-sizes"))
            mysqlSizes = numbers(next);
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, next.toInt());
        else if (args[i] == QLatin1String("--dir"))
            dir = next;
        else if (args[i] == QLatin1String("--only"))
            only = next.split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (args[i] == QLatin1String("--mysql-host"))
            login.server = next;
        else if (args[i] == QLatin1String("--mysql-port"))
            login.port = next.toInt();
        else if (args[i] == QLatin1String("--mysql-user"))
            login.user = next;
        else if (args[i] == QLatin1String("--mysql-password"))
            login.password = next;
        else {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(args[i]));
            return 2;
        }
        ++i;
    }

    std::printf("# the year 2024 of each demo book; median wall and cpu time of %d runs, highest peak memory of their processes\n",
                runs);
    std::printf("| backend  | book                       | operation                                      |   time ms | goal      |   cpu ms | peak MB | goal     |\n");
    std::printf("|----------|----------------------------|------------------------------------------------|-----------|-----------|----------|---------|----------|\n");
    QList<BookPlan> plans;
    for (int size : sizes)
        plans.append({size, 5});
    for (int size : oneYear)
        plans.append({size, 1});
    for (const BookPlan &plan : plans) {
        const QString path = QDir(dir).filePath(QStringLiteral("corvane-books-demo-%1%2.mdb").arg(plan.vouchers).arg(plan.suffix()));
        if (QFile::exists(path)) {
            Db db(QStringLiteral("bench-check"));
            db.open(accessParams(path));
            if (voucherCount(db) != plan.vouchers) {
                db.close();
                QFile::remove(path);
            }
        }
        if (!QFile::exists(path)) {
            NewBook where;
            where.kind = BackendKind::Access;
            where.path = path;
            where.start = QDate(kMeasuredYear - plan.years + 1, 1, 1);
            if (!makeBook(where, plan))
                return 1;
        }
        measureBook(accessParams(path), QStringLiteral("embedded"), plan, runs, only);
    }

    if (login.server.isEmpty())
        return 0;
    for (int size : mysqlSizes) {
        const BookPlan plan{size, 5};
        NewBook where;
        where.kind = BackendKind::MySql;
        where.login = login;
        where.book = QStringLiteral("booksbench%1y5").arg(size);
        where.start = QDate(kMeasuredYear - plan.years + 1, 1, 1);
        const DbParams params = serverParams(BackendKind::MySql, login, serverDatabaseName(where.book));
        Db admin(QStringLiteral("bench-admin"));
        admin.open(serverParams(BackendKind::MySql, login, QStringLiteral("mysql")));
        bool reuse = false;
        if (keep) {
            Db db(QStringLiteral("bench-check"));
            try {
                db.open(params);
                reuse = voucherCount(db) == size;
            } catch (const DbError &) {
            }
        }
        if (!reuse) {
            admin.exec(QStringLiteral("drop database if exists ") + serverDatabaseName(where.book));
            if (!makeBook(where, plan))
                return 1;
        }
        measureBook(params, QStringLiteral("mariadb"), plan, runs, only);
        if (!keep)
            admin.exec(QStringLiteral("drop database if exists ") + serverDatabaseName(where.book));
    }
    return 0;
}
