// Prints how long the books by account take, and the peak memory of the process computing them, on
// demo books of 100,000 and 1,000,000 vouchers on the embedded store (and of 100,000 on MariaDB when
// CORVANE_TEST_MYSQL_HOST is set):
//   - the detailed ledger of one detail account for one year,
//   - the ledger of a first-level account with many entries for one month,
//   - the day book of one month,
//   - the general ledger of a first-level account for one year.
// Each book is computed in a child process of its own; the figure is its wall time and the child's
// peak resident memory.
//
// Usage: books_bench [--sizes 100000,1000000] [--dir DIR] [--before]
//   --dir     where the embedded books are kept and reused (default: the system temporary folder)
//   --before  also measure the plain reading (every statement as a scan, LIKE on unindexed columns,
//             one name lookup per row) on the same book without its indexes
#include "app/worktable.h"
#include "books/accountbooks.h"
#include "books/booklayout.h"
#include "common/guid.h"
#include "masterdata/accounts.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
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
constexpr int kFirstYear = 2015;
constexpr int kYears = 5;

// ---- the demo book ----

struct Account {
    QString parent;
    QString code;
    QString name;
    int level;
    int leaf;
    QString key() const { return parent.isEmpty() ? code : parent + S + code; }
};

QList<Account> chart()
{
    QList<Account> a;
    const auto root = [&](const char *code, const char16_t *name) { a.append({QString(), QString::fromLatin1(code), QString::fromUtf16(name), 0, 0}); };
    const auto add = [&](const QString &parent, const QString &code, const QString &name, int level, int leaf) {
        a.append({parent, code, name, level, leaf});
    };
    root("1", u"资产");
    add("1", "1001", QStringLiteral("库存现金"), 1, 1);
    add("1", "1002", QStringLiteral("银行存款"), 1, 0);
    for (int i = 1; i <= 5; ++i)
        add("1" + S + "1002", QStringLiteral("1002%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("银行%1").arg(i), 2, 1);
    add("1", "1122", QStringLiteral("应收账款"), 1, 0);
    for (int i = 1; i <= 10; ++i)
        add("1" + S + "1122", QStringLiteral("1122%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(i), 2, 1);
    add("1", "1403", QStringLiteral("原材料"), 1, 1);
    root("2", u"负债");
    add("2", "2202", QStringLiteral("应付账款"), 1, 0);
    for (int i = 1; i <= 10; ++i)
        add("2" + S + "2202", QStringLiteral("2202%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("供应商%1").arg(i), 2, 1);
    add("2", "2221", QStringLiteral("应交税费"), 1, 0);
    add("2" + S + "2221", "222101", QStringLiteral("进项税额"), 2, 1);
    add("2" + S + "2221", "222102", QStringLiteral("销项税额"), 2, 1);
    root("6", u"损益");
    add("6", "6001", QStringLiteral("主营业务收入"), 1, 1);
    add("6", "6602", QStringLiteral("管理费用"), 1, 0);
    for (int i = 1; i <= 8; ++i)
        add("6" + S + "6602", QStringLiteral("6602%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("费用%1").arg(i), 2, 1);
    return a;
}

struct Rng {
    quint64 state = 88172645463325252ull;
    quint32 next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return quint32(state);
    }
    int below(int n) { return int(next() % quint32(n)); }
};

struct GenEntry {
    QString cataid;
    qint64 debit = 0; // in 1/100
    qint64 credit = 0;
};

QString key2(const char *root, const char *first, int index)
{
    return QString::fromLatin1(root) + S + QString::fromLatin1(first) + S + QString::fromLatin1(first)
           + QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
}

// One voucher's entries, balanced.
QList<GenEntry> voucherEntries(Rng &rng)
{
    const qint64 amount = 100 + rng.below(5000000);
    const QString bank = key2("1", "1002", rng.below(2) == 0 ? 1 : 2 + rng.below(4));
    switch (rng.below(6)) {
    case 0: { // sale
        const qint64 tax = amount * 13 / 100;
        return {{key2("1", "1122", 1 + rng.below(10)), amount + tax, 0}, {"6" + S + "6001", 0, amount},
                {"2" + S + "2221" + S + "222102", 0, tax}};
    }
    case 1: // collection
        return {{bank, amount, 0}, {key2("1", "1122", 1 + rng.below(10)), 0, amount}};
    case 2: { // purchase
        const qint64 tax = amount * 13 / 100;
        return {{"1" + S + "1403", amount, 0}, {"2" + S + "2221" + S + "222101", tax, 0},
                {key2("2", "2202", 1 + rng.below(10)), 0, amount + tax}};
    }
    case 3: // payment
        return {{key2("2", "2202", 1 + rng.below(10)), amount, 0}, {bank, 0, amount}};
    case 4: // expense
        return {{key2("6", "6602", 1 + rng.below(8)), amount, 0},
                {rng.below(2) == 0 ? QString("1" + S + "1001") : bank, 0, amount}};
    default: // cash withdrawal
        return {{"1" + S + "1001", amount, 0}, {bank, 0, amount}};
    }
}

QString cents(qint64 value)
{
    return QStringLiteral("%1.%2").arg(value / 100).arg(value % 100, 2, 10, QLatin1Char('0'));
}

// Fills an empty book (tables made, no indexes) with `count` vouchers spread over five years.
void generate(Db &db, int count)
{
    // The indexes are made after the rows.
    for (const QString &statement : createTableStatements(db.kind()))
        db.exec(statement);
    db.exec(QStringLiteral("insert into a11 values(") + db.dateLiteral(QDate(kFirstYear, 1, 1))
            + QStringLiteral(",'演示公司','','','','','','','','','','')"));
    db.exec(QStringLiteral("insert into r01 values('0000','admin','739','')"));
    for (const Account &a : chart())
        db.exec(QStringLiteral("insert into a12 values(") + sqlText(a.parent) + QLatin1Char(',') + sqlText(a.key())
                + QLatin1Char(',') + sqlText(a.code) + QStringLiteral(",'',") + sqlText(a.name) + QLatin1Char(',')
                + QString::number(a.level) + QLatin1Char(',') + QString::number(a.leaf) + QStringLiteral(",'','','',")
                + db.dateLiteral(QDate(kFirstYear, 1, 1)) + QStringLiteral(",0,'')"));
    db.exec(QStringLiteral("insert into a15 values('x1'," ) + db.dateLiteral(QDate(kFirstYear, 1, 1)) + QLatin1Char(',')
            + sqlText(QString("1" + S + "1002" + S + "100201")) + QStringLiteral(",'','','',500000,0,0,0,0,0,'',")
            + db.dateLiteral(QDate(kFirstYear, 1, 1)) + QLatin1Char(')'));

    const bool embedded = db.kind() == BackendKind::Access;
    QSqlDatabase sql = QSqlDatabase::database(db.connectionName(), false);
    Rng rng;
    const int perMonth = qMax(1, count / (kYears * 12));
    int made = 0;
    QStringList headerBatch;
    QStringList entryBatch;
    const auto flush = [&] {
        if (!headerBatch.isEmpty())
            db.exec(QStringLiteral("insert into a04 values") + headerBatch.join(QLatin1Char(',')));
        if (!entryBatch.isEmpty())
            db.exec(QStringLiteral("insert into a05 values") + entryBatch.join(QLatin1Char(',')));
        headerBatch.clear();
        entryBatch.clear();
    };
    db.transaction([&] {
        QSqlQuery header(sql);
        QSqlQuery entry(sql);
        if (embedded) {
            // The embedded store keeps amounts as 1/10000 integers and dates as yyyy-mm-dd texts.
            header.prepare(QStringLiteral("insert into a04 values(?,?,'admin','','','0','',0,?,?)"));
            entry.prepare(QStringLiteral("insert into a05 values(?,?,?,?,?,?,?,?,'','','','','',0,0,'','','')"));
        }
        for (int m = 0; m < kYears * 12 && made < count; ++m) {
            const int year = kFirstYear + m / 12;
            const int month = m % 12 + 1;
            const int inMonth = m == kYears * 12 - 1 ? count - made : qMin(perMonth, count - made);
            const int days = QDate(year, month, 1).daysInMonth();
            for (int seq = 1; seq <= inMonth; ++seq, ++made) {
                const QString no = QStringLiteral("%1%2%3").arg(year).arg(month, 2, 10, QLatin1Char('0')).arg(seq, 6, 10, QLatin1Char('0'));
                const QDate date(year, month, 1 + (seq - 1) * days / inMonth);
                const QList<GenEntry> lines = voucherEntries(rng);
                qint64 total = 0;
                for (const GenEntry &e : lines)
                    total += e.debit;
                const QString note = QStringLiteral("业务%1").arg(made % 97);
                if (embedded) {
                    header.addBindValue(no);
                    header.addBindValue(date.toString(Qt::ISODate));
                    header.addBindValue(total * 100);
                    header.addBindValue(total * 100);
                    if (!header.exec())
                        throw DbError(header.lastError().text());
                } else {
                    headerBatch << QStringLiteral("(") + sqlText(no) + QLatin1Char(',') + db.dateLiteral(date)
                                       + QStringLiteral(",'admin','','','0','',0,") + cents(total) + QLatin1Char(',')
                                       + cents(total) + QLatin1Char(')');
                }
                for (int k = 0; k < lines.size(); ++k) {
                    const GenEntry &e = lines[k];
                    const QString guid = no + QLatin1Char('-') + QString::number(k + 1);
                    if (embedded) {
                        entry.addBindValue(k + 1);
                        entry.addBindValue(guid);
                        entry.addBindValue(no);
                        entry.addBindValue(note);
                        entry.addBindValue(e.cataid);
                        entry.addBindValue(QStringLiteral("对方科目"));
                        entry.addBindValue(e.debit * 100);
                        entry.addBindValue(e.credit * 100);
                        if (!entry.exec())
                            throw DbError(entry.lastError().text());
                    } else {
                        entryBatch << QStringLiteral("(") + QString::number(k + 1) + QLatin1Char(',') + sqlText(guid)
                                          + QLatin1Char(',') + sqlText(no) + QLatin1Char(',') + sqlText(note)
                                          + QLatin1Char(',') + sqlText(e.cataid) + QStringLiteral(",'对方科目',")
                                          + cents(e.debit) + QLatin1Char(',') + cents(e.credit)
                                          + QStringLiteral(",'','','','','',0,0,'','','')");
                    }
                }
                if (entryBatch.size() > 2000)
                    flush();
            }
        }
        flush();
    });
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
        vt.setText(row, 1, bookDateText(d));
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
    const char *label;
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
            WorkTable vt(QStringLiteral("vtbk"), findBookLayout(task.layout)->fields());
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
                variant, task.label, result[0], result[1], result[2], double(usage.ru_maxrss) / 1024.0);
}

QList<Task> tasks(bool naive)
{
    const int year = kFirstYear + kYears - 1;
    const QDate y1(year, 1, 1), y2(year, 12, 31), m1(year, 6, 1), m2(year, 6, 30);
    const QString detail = "1" + S + "1122" + S + "112201";
    const QString first = "1" + S + "1002";
    if (naive) {
        return {
            {"detailed ledger, detail account 112201, one year", QStringLiteral("monbook"),
             [=](Db &db, WorkTable &vt) { naiveLedger(db, detail, y1, y2, vt, false); }},
            {"ledger, first-level account 1002, one month", QStringLiteral("monbook"),
             [=](Db &db, WorkTable &vt) { naiveLedger(db, first, m1, m2, vt, false); }},
            {"day book, one month", QStringLiteral("daybook"), [=](Db &db, WorkTable &vt) { naiveDayBook(db, m1, m2, vt); }},
            {"general ledger, first-level account 1002, one year", QStringLiteral("monbook"),
             [=](Db &db, WorkTable &vt) { naiveLedger(db, first, y1, y2, vt, true); }},
        };
    }
    return {
        {"detailed ledger, detail account 112201, one year", QStringLiteral("monbook"),
         [=](Db &db, WorkTable &vt) { lookcatabook(db, detail, QString(), QString(), y1, y2, vt); }},
        {"ledger, first-level account 1002, one month", QStringLiteral("monbook"),
         [=](Db &db, WorkTable &vt) { lookcatabook(db, first, QString(), QString(), m1, m2, vt); }},
        {"day book, one month", QStringLiteral("daybook"), [=](Db &db, WorkTable &vt) { lookbtxsbook(db, m1, m2, vt); }},
        {"general ledger, first-level account 1002, one year", QStringLiteral("zzbook"),
         [=](Db &db, WorkTable &vt) { lookzzcatabook(db, first, y1, y2, vt); }},
    };
}

void runAll(const DbParams &params, const QString &backend, int size, bool before)
{
    if (before) {
        {
            Db db(QStringLiteral("bench-drop"));
            db.open(params);
            dropIndexes(db);
        }
        for (const Task &task : tasks(true))
            measure(params, backend, size, "before", task);
        Db db(QStringLiteral("bench-index"));
        db.open(params);
        QElapsedTimer timer;
        timer.start();
        createIndexes(db);
        std::printf("%-8s %9d  indexes made in %.1f s\n", qPrintable(backend), size, double(timer.elapsed()) / 1000.0);
    }
    for (const Task &task : tasks(false))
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
    std::printf("backend     vouchers  variant book%51s wall         cpu (user+sys)    rows     memory\n", "");
    std::printf("(wall time depends on the load of the machine; cpu is the time the computation itself used)\n");
    for (int size : sizes) {
        const QString path = QDir(dir).filePath(QStringLiteral("corvane-books-bench-%1.mdb").arg(size));
        DbParams params = accessParams(path);
        bool fresh = false;
        {
            Db db(QStringLiteral("bench-make"));
            if (QFile::exists(path)) {
                db.open(params);
                if (voucherCount(db) != size) {
                    db.close();
                    QFile::remove(path);
                }
            }
            if (!QFile::exists(path)) {
                params.createFile = true;
                db.open(params);
                QElapsedTimer timer;
                timer.start();
                generate(db, size);
                createIndexes(db);
                std::printf("embedded %9d  book made in %.1f s: %s\n", size, double(timer.elapsed()) / 1000.0, qPrintable(path));
                fresh = true;
            }
        }
        params.createFile = false;
        runAll(params, QStringLiteral("embedded"), size, before || fresh);
    }

    const QString host = qEnvironmentVariable("CORVANE_TEST_MYSQL_HOST");
    if (!host.isEmpty()) {
        const int size = 100000;
        ServerLogin login{host, qEnvironmentVariableIntValue("CORVANE_TEST_MYSQL_PORT"), qEnvironmentVariable("CORVANE_TEST_MYSQL_USER"),
                          qEnvironmentVariable("CORVANE_TEST_MYSQL_PASSWORD")};
        const QString database = serverDatabaseName(QStringLiteral("booksbench%1").arg(QCoreApplication::applicationPid()));
        Db admin(QStringLiteral("bench-admin"));
        admin.open(serverParams(BackendKind::MySql, login, QStringLiteral("mysql")));
        admin.exec(QStringLiteral("create database ") + database + QStringLiteral(" character set utf8"));
        const DbParams params = serverParams(BackendKind::MySql, login, database);
        {
            Db db(QStringLiteral("bench-mysql"));
            db.open(params);
            QElapsedTimer timer;
            timer.start();
            generate(db, size);
            createIndexes(db);
            std::printf("mariadb  %9d  book made in %.1f s\n", size, double(timer.elapsed()) / 1000.0);
        }
        runAll(params, QStringLiteral("mariadb"), size, true);
        admin.exec(QStringLiteral("drop database ") + database);
    }
    return 0;
}
