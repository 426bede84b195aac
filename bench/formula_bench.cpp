// Prints how long the report formulas take on demo books of 100,000 and 1,000,000 vouchers on the
// embedded store (the books books_bench makes: seed 1, five years from 2020, kept and reused in the
// temporary folder): about 100 distinct function tokens, as a balance-sheet-sized report holds them,
// over first-level and detail accounts for the last year and for one month of it, each evaluated
// once like the report computation does; then a whole balance-sheet-shaped report of 60 rows
// holding those tokens and 40 cell references is computed and stored for the last year (from
// reading the rows to the values written), and removed again.
//
// Usage: formula_bench [--sizes 100000,1000000] [--dir DIR]
#include "app/scriptedprompter.h"
#include "lifecycle/bookcreation.h"
#include "lifecycle/demobook.h"
#include "common/guid.h"
#include "reports/reportcompute.h"
#include "reports/reportformula.h"
#include "storage/bookidentity.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

constexpr int kFirstYear = 2020;
constexpr int kYears = 5;

bool makeBook(const QString &path, int vouchers)
{
    DemoOptions options;
    options.vouchers = vouchers;
    options.seed = 1;
    options.fromYear = kFirstYear;
    options.years = kYears;
    NewBook where;
    where.kind = BackendKind::Access;
    where.path = path;
    where.start = QDate(kFirstYear, 1, 1);
    ScriptedPrompter prompter;
    QElapsedTimer timer;
    timer.start();
    if (!makeDemoBook(prompter, where, options)) {
        std::printf("demo book failed: %s\n", qPrintable(prompter.transcript()));
        return false;
    }
    std::printf("demo book of %d vouchers made in %.1f s\n", vouchers, double(timer.elapsed()) / 1000.0);
    return true;
}

// The tokens: balances, totals and reclassified balances of the first-level accounts that have
// entries, and balances and totals of detail accounts, up to 100 in all.
QStringList reportTokens(Db &db)
{
    QStringList firstLevel;
    QStringList detail;
    db.forEach(QStringLiteral("select a1203,a1206,a1207 from a12 order by a1203"), [&](const DbRow &row) {
        if (row.integer(1) == 1)
            firstLevel.append(row.text(0));
        else if (row.integer(2) == 1)
            detail.append(row.text(0));
    });
    const QStringList firstFunctions = {QStringLiteral("QM.JF.YE"), QStringLiteral("NC.JF.YE"), QStringLiteral("BQ.JF.HJ"),
                                        QStringLiteral("BQ.DF.LJ"), QStringLiteral("CFL.QM.DF.YE")};
    const QStringList detailFunctions = {QStringLiteral("QM.DF.YE"), QStringLiteral("QC.JF.YE"), QStringLiteral("BQ.DF.HJ")};
    QStringList tokens;
    for (int i = 0; i < firstLevel.size() && tokens.size() < 60; ++i) {
        for (const QString &function : firstFunctions)
            tokens.append(QStringLiteral("{%1,%2,,,%3}").arg(function, firstLevel[i], i % 2 ? QStringLiteral("6") : QString()));
    }
    for (int i = 0; i < detail.size() && tokens.size() < 100; ++i) {
        for (const QString &function : detailFunctions)
            tokens.append(QStringLiteral("{%1,%2,,,}").arg(function, detail[i]));
    }
    tokens.removeDuplicates();
    return tokens.mid(0, 100);
}

void measure(const QString &path, int size)
{
    Db db(QStringLiteral("formula-bench"));
    db.open(accessParams(path));
    const QStringList tokens = reportTokens(db);
    const QDate d1(kFirstYear + kYears - 1, 1, 1);
    const QDate d2(kFirstYear + kYears - 1, 12, 31);
    QElapsedTimer timer;
    timer.start();
    int errors = 0;
    for (const QString &token : tokens) {
        if (getfuncvaluenew(db, token, d1, d2).startsWith(QLatin1Char('*')))
            ++errors;
    }
    const double seconds = double(timer.elapsed()) / 1000.0;
    std::printf("embedded %9d  %3lld function tokens in %.3f s (%.1f ms per token)%s\n", size, qlonglong(tokens.size()), seconds,
                tokens.isEmpty() ? 0.0 : seconds * 1000.0 / double(tokens.size()),
                errors ? qPrintable(QStringLiteral(", %1 gave an error text").arg(errors)) : "");
}

// A report of 60 rows: rows 1 … 40 carry the tokens in column 2 (two or three a cell) beside a
// caption, rows 41 … 60 add up two earlier rows each (40 references, some of them to other sums).
QString addBenchReport(Db &db, const QStringList &tokens)
{
    const QString key = GetGUID();
    const QString date = db.dateLiteral(QDate(1899, 1, 1));
    db.exec(QStringLiteral("insert into a06(a0601,a0602,a0603,a0604,a0605,a0606,a0607,a0608,a0609,a0610,a0611,a0612,a0613,"
                           "a0614) values(")
            + sqlText(key) + QStringLiteral(",0,1,1,'BENCH','资产负债表','演示公司',") + date + QLatin1Char(',') + date
            + QStringLiteral(",'','','',") + date + QStringLiteral(",'')"));
    db.transaction([&] {
        for (int row = 1; row <= 60; ++row) {
            QString formula;
            if (row <= 40) {
                QStringList parts;
                for (int t = row - 1; t < tokens.size(); t += 40)
                    parts << tokens[t];
                formula = QLatin1Char('=') + (parts.isEmpty() ? QStringLiteral("0") : parts.join(QLatin1Char('+')));
            } else {
                formula = QStringLiteral("=[%1,2]+[%2,2]").arg(row - 40).arg(row > 50 ? row - 10 : row - 20);
            }
            db.exec(QStringLiteral("insert into a07(id,repid,sn,format,a0701,a0702) values(") + sqlText(GetGUID())
                    + QLatin1Char(',') + sqlText(key) + QLatin1Char(',') + QString::number(row) + QStringLiteral(",'',")
                    + sqlText(QStringLiteral("项目%1").arg(row)) + QLatin1Char(',') + sqlText(formula) + QLatin1Char(')'));
        }
    });
    return key;
}

void measureReport(const QString &path, int size)
{
    Db db(QStringLiteral("formula-bench-report"));
    db.open(accessParams(path));
    const QString key = addBenchReport(db, reportTokens(db));
    QElapsedTimer timer;
    timer.start();
    computeReport(db, key, QDate(kFirstYear + kYears - 1, 1, 1), QDate(kFirstYear + kYears - 1, 12, 31));
    const double seconds = double(timer.elapsed()) / 1000.0;
    QStringList sums;
    int unevaluated = 0;
    db.forEach(QStringLiteral("select sn,a0802 from a07 where repid=") + sqlText(key) + QStringLiteral(" order by sn"),
               [&](const DbRow &row) {
                   if (!row.text(1).isEmpty() && !row.text(1).front().isDigit() && row.text(1).front() != QLatin1Char('-'))
                       ++unevaluated;
                   if (row.integer(0) > 55)
                       sums << row.text(1);
               });
    std::printf("embedded %9d  report of 60 rows computed and stored in %.3f s (%d cells not numbers; rows 56-60: %s)\n",
                size, seconds, unevaluated, qPrintable(sums.join(QLatin1Char(' '))));
    db.transaction([&] {
        db.exec(QStringLiteral("delete from a07 where repid=") + sqlText(key));
        db.exec(QStringLiteral("delete from a06 where a0601=") + sqlText(key));
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes = {100000, 1000000};
    QString dir = QDir::tempPath();
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--sizes") && i + 1 < args.size()) {
            sizes.clear();
            for (const QString &s : args[++i].split(QLatin1Char(',')))
                sizes << s.toInt();
        } else if (args[i] == QLatin1String("--dir") && i + 1 < args.size()) {
            dir = args[++i];
        }
    }
    std::printf("(wall time depends on the load of the machine)\n");
    for (int size : sizes) {
        const QString path = QDir(dir).filePath(QStringLiteral("corvane-books-demo-%1.mdb").arg(size));
        if (QFile::exists(path)) {
            Db db(QStringLiteral("bench-check"));
            db.open(accessParams(path));
            const std::optional<DbRow> row = db.queryOne(QStringLiteral("select count(*) from a04"));
            const bool complete = row && row->integer(0) == size;
            db.close();
            if (!complete)
                QFile::remove(path);
        }
        if (!QFile::exists(path) && !makeBook(path, size))
            return 1;
        measure(path, size);
        measureReport(path, size);
    }
    return 0;
}
