// A mutation fuzzer for the voucher import: the reading of the file (lines, keys, cells, the resume
// line) on every input, and on every fourth the whole import (cells, checks, saving) into a book.
//
// Usage: voucherimport_fuzz [--seconds N] [--seed S]     (default 60 seconds, seed from the clock)
// Exit 0 when the time ran out without a finding, 1 on a broken property.
#include "fuzzbook.h"
#include "fuzzing.h"
#include "vouchers/voucherimport.h"

#include <QCoreApplication>
#include <QSet>

namespace {

// Seed lines, joined into whole files by nextFile. Several share a key (V1 … V4), so one voucher
// spans lines. The seeds include a comment, an empty line, a trailing \r, a thousands separator,
// quote, backslash, % and _ characters, and a 2014 date.
const QStringList kLines = {
    QStringLiteral("V1\t2015-03-05\t提现\t1001\t500\t\t\t\t\t\t\t"),
    QStringLiteral("V1\t2015-03-05\t提现\t1002\t\t500\t\t\t\t\t现金支票\t0012"),
    QStringLiteral("V2\t2015-03-06\t收货款\t1002\t1000"),
    QStringLiteral("V2\t2015-03-06\t收货款\t112202\t\t1000\t0201"),
    QStringLiteral("V3\t2015-03-31\t转账\tyxck\t7\r"),
    QStringLiteral("V3\t2015-03-31\t转账\t100101\t\t7\r"),
    QStringLiteral("V4\t2015-04-01\t购钢材\t1403\t1,000.5\t\t0301\t\t2.5"),
    QStringLiteral("V4\t2015-04-01\tO'Brien \\ %_\t1002\t\t1000.5"),
    QStringLiteral("V5\t2014-12-31\told\t1002\t-5"),
    QStringLiteral("# comment"),
    QString(),
};

// Tab is listed twice, which doubles its chance whenever randomChar picks from the alphabet.
const QString kAlphabet = QStringLiteral("\t\t\n\r#-.,+0123456789V '\\%_\"2015-03-借贷提现yxck┴");

QString nextFile(fuzzing::TextMutator &mutator)
{
    QString content;
    // Builds 1 to 12 seed lines, each ended by a newline, then applies up to 8 mutations to the
    // whole file, so edits can fall across line breaks.
    const int lines = 1 + int(mutator.pick() % 12);
    for (int i = 0; i < lines; ++i)
        content += mutator.seed() + QLatin1Char('\n');
    mutator.mutate(content, int(mutator.pick() % 9));
    return content;
}

// What holds for the reading of any file from any line.
bool checkReading(const QString &content, int fromLine, const QList<VoucherFileVoucher> &vouchers)
{
    QSet<QString> keys;
    // Starting at 0 means a voucher whose first line is 0 or below fails the order check, as does
    // one that does not begin after the voucher before it.
    int previousFirst = 0;
    for (const VoucherFileVoucher &v : vouchers) {
        if (v.lines.isEmpty())
            return fuzzing::fail("every voucher has a line", content);
        if (keys.contains(v.key))
            return fuzzing::fail("keys are distinct", content);
        keys.insert(v.key);
        if (v.firstLine() < fromLine || v.firstLine() <= previousFirst)
            return fuzzing::fail("vouchers begin at or after the resume line, in file order", content);
        previousFirst = v.firstLine();
        int previous = 0;
        for (const VoucherFileLine &line : v.lines) {
            // Line numbers must rise strictly within a voucher, and each line's first cell,
            // trimmed, must equal the voucher's key.
            if (line.number <= previous || line.cells.value(0).trimmed() != v.key)
                return fuzzing::fail("a voucher's lines carry its key, in file order", content);
            previous = line.number;
        }
    }
    return true;
}

bool exercise(fuzzing::TextMutator &mutator, Db &db, long long round)
{
    const QString content = nextFile(mutator);
    const int fromLine = mutator.pick() % 3 == 0 ? 1 + int(mutator.pick() % 14) : 1;
    const QList<VoucherFileVoucher> vouchers = readVoucherFile(content, fromLine);
    if (!checkReading(content, fromLine, vouchers))
        return false;
    // Resuming from where any voucher begins reads that voucher and those after it.
    if (!vouchers.isEmpty()) {
        // Resuming at voucher k's first line must give exactly the vouchers from k on. With 5
        // vouchers and k = 2, that is 3 vouchers, the first with k's key.
        const int k = int(mutator.pick() % vouchers.size());
        const QList<VoucherFileVoucher> rest = readVoucherFile(content, vouchers[k].firstLine());
        if (rest.size() != vouchers.size() - k || rest.front().key != vouchers[k].key)
            return fuzzing::fail("resuming where a voucher begins reads it and those after it", content);
    }
    // round starts at 0 and rises after each call, so the full import runs on rounds 0, 4, 8 …,
    // while every round checks the reading.
    if (round % 4 != 0)
        return true;

    // Uses the same content and resume line as the reading above, so outcome i must match voucher
    // i. All rounds write into the one shared book, so saved vouchers pile up across the run.
    const QList<VoucherImportOutcome> outcomes = importVouchers(db, QStringLiteral("admin"), content, QDate(2015, 1, 1), fromLine);
    if (outcomes.size() != vouchers.size())
        return fuzzing::fail("every voucher has an outcome", content);
    for (int i = 0; i < outcomes.size(); ++i) {
        const VoucherImportOutcome &o = outcomes[i];
        // A lost connection counts as a broken property. Saving and messages exclude each other: a
        // saved outcome has none and a refused one has some.
        if (o.key != vouchers[i].key || o.connectionLost || o.saved() == !o.messages.isEmpty())
            return fuzzing::fail("an outcome is saved or refused with messages, in file order", content);
        if (!o.saved())
            continue;
        // Reads back the saved voucher. Its line rows must number as many as the voucher's lines,
        // its two header totals must be equal, and each must equal the sum of the matching line
        // column.
        const std::optional<DbRow> header = db.queryOne(QStringLiteral("select a0409,a0410 from a04 where a0401=") + sqlText(o.id));
        const std::optional<DbRow> sums = db.queryOne(
            QStringLiteral("select sum(a0507) as a0507,sum(a0508) as a0508,count(*) as n from a05 where a0503=") + sqlText(o.id));
        if (!header || !sums || sums->integer(QStringLiteral("n")) != vouchers[i].lines.size()
            || header->money(QStringLiteral("a0409")) != header->money(QStringLiteral("a0410"))
            || header->money(QStringLiteral("a0409")) != sums->money(QStringLiteral("a0507"))
            || header->money(QStringLiteral("a0410")) != sums->money(QStringLiteral("a0508")))
            return fuzzing::fail("a saved voucher holds its lines and balanced totals that match them", content);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const fuzzing::Options options = fuzzing::parseOptions(argc, argv);
    QTemporaryDir folder;
    Db db(QStringLiteral("voucherimport-fuzz"));
    if (!folder.isValid() || !fuzzing::makeFuzzBook(db, folder))
        return 1;
    fuzzing::TextMutator mutator(options.seed, kLines, kAlphabet);
    long long round = 0;
    // A DbError thrown in any round ends the run with exit 1 and the storage message, instead of
    // escaping main.
    try {
        return fuzzing::runFor("voucherimport_fuzz", options, [&] { return exercise(mutator, db, round++); });
    } catch (const DbError &e) {
        std::fprintf(stderr, "unexpected storage error: %s\n", e.message().toUtf8().constData());
        return 1;
    }
}
