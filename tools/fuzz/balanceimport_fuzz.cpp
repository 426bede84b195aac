// A mutation fuzzer for the import of opening balances: the reading of the file on every input, and
// on every fourth the whole import (lookups, the window's check, writing) into a book.
//
// Usage: balanceimport_fuzz [--seconds N] [--seed S]     (default 60 seconds, seed from the clock)
// Exit 0 when the time ran out without a finding, 1 on a broken property.
#include "fuzzbook.h"
#include "fuzzing.h"
#include "app/worktable.h"
#include "masterdata/bal.h"
#include "masterdata/balanceimport.h"

#include <QCoreApplication>

namespace {

const QStringList kLines = {
    QStringLiteral("100101\t\t\t借\t1000\t200\t100"),
    QStringLiteral("1002\t\t\t借\t2,500.75\t\t\t\t\t\t"),
    QStringLiteral("112202\t0201\t\t借\t300"),
    QStringLiteral("1403\t0301\t\t借\t5000\t\t\t2.5\t1\t0.5\tB-01"),
    QStringLiteral("2241\t\t\t贷\t100\r"),
    QStringLiteral("4001\t\t\t贷\t-0.0001\t0.5"),
    QStringLiteral("yhck\t\t\t借\t1"),
    QString(),
};

const QString kAlphabet = QStringLiteral("\t\t\n\r-.,+0123456789 '\\%_借贷0201┴");

bool exercise(fuzzing::TextMutator &mutator, Db &db, Prompter &prompter, long long round)
{
    QString content;
    const int lines = 1 + int(mutator.pick() % 10);
    for (int i = 0; i < lines; ++i)
        content += mutator.seed() + QLatin1Char('\n');
    mutator.mutate(content, int(mutator.pick() % 9));

    const QList<BalanceFileLine> read = readBalanceFile(content);
    int previous = 0;
    for (const BalanceFileLine &line : read) {
        if (line.number <= previous)
            return fuzzing::fail("lines come in file order", content);
        previous = line.number;
    }
    if (round % 4 != 0)
        return true;

    BalController window(db, prompter);
    if (!window.balExecute())
        return fuzzing::fail("the balances window opens", content);
    BalanceImport imported;
    try {
        imported = importBalanceFile(window, content);
    } catch (const DbError &e) {
        return fuzzing::fail(("a readable file never meets a storage error: " + e.message().toStdString()).c_str(), content);
    }
    int unreadable = 0;
    for (const BalanceFileLine &line : read)
        unreadable += line.problems.isEmpty() ? 0 : 1;
    if (imported.rows != read.size() - unreadable)
        return fuzzing::fail("every readable line becomes a row", content);
    if (!imported.problems.isEmpty())
        return true;
    // Written: every row is in the book with its figures.
    const WorkTable &vt = window.vta15();
    for (int row = 0; row < vt.rowCount(); ++row) {
        const std::optional<DbRow> stored =
            db.queryOne(QStringLiteral("select a1508,a1509 from a15 where a1501=") + sqlText(vt.text(row, QStringLiteral("a1501"))));
        if (!stored || stored->money(QStringLiteral("a1508")) != vt.money(row, QStringLiteral("a1508"))
            || stored->money(QStringLiteral("a1509")) != vt.money(row, QStringLiteral("a1509")))
            return fuzzing::fail("a written row is in the book with its figures", content);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const fuzzing::Options options = fuzzing::parseOptions(argc, argv);
    QTemporaryDir folder;
    Db db(QStringLiteral("balanceimport-fuzz"));
    if (!folder.isValid() || !fuzzing::makeFuzzBook(db, folder))
        return 1;
    ScriptedPrompter prompter;
    fuzzing::TextMutator mutator(options.seed, kLines, kAlphabet);
    long long round = 0;
    try {
        return fuzzing::runFor("balanceimport_fuzz", options, [&] {
            prompter.clear();
            return exercise(mutator, db, prompter, round++);
        });
    } catch (const DbError &e) {
        std::fprintf(stderr, "unexpected storage error: %s\n", e.message().toUtf8().constData());
        return 1;
    }
}
