// A mutation fuzzer for the text of report formulas: the token scanner, the token collection and
// the exact arithmetic. It feeds random and mutated formulas (seeded from real ones) to the code
// without a database and checks a few properties; built with AddressSanitizer and UBSan, any crash,
// out-of-bounds read or undefined behaviour stops it with a report.
//
// Usage: formula_fuzz [--seconds N] [--seed S]     (default 60 seconds, seed from the clock)
// Exit 0 when the time ran out without a finding, 1 on a broken property.
#include "fuzzing.h"
#include "reports/formulaarithmetic.h"
#include "reports/formulatext.h"

#include <QString>
#include <QStringList>

namespace {

const QStringList &seeds()
{
    static const QStringList s = {
        QStringLiteral("={QM.JF.YE,1001,,,0}+{QM.JF.YE,1002,,,0}"),
        QStringLiteral("=[5,3]-[6,3]"),
        QStringLiteral("={BQ.DF.HJ,6001,,,}*0.17"),
        QStringLiteral("={CFL.SNTQ.QM.DF.YE,1122,0201,0301,12}"),
        QStringLiteral("=(1500)+(-3250)/(0.0001)*((2))"),
        QStringLiteral("=(12)+*科目码错误"),
        QStringLiteral("{QM.JF.YE, 1001,,,}"),
        QStringLiteral("[0,2]"),
        QStringLiteral("[2,31]"),
        QStringLiteral("=1/3"),
        QStringLiteral("=-(-(-(1)))*99999999999.9999"),
    };
    return s;
}

// Pieces that matter to the scanner and the arithmetic.
const QString kAlphabet = QString::fromUtf16(u"{}[],.+-*/() 0123456789=QMJFYEDSLHNCBTKxe'\t科目\u2534");

using fuzzing::fail;

// Runs every routine over one input and checks what must hold whatever the input.
bool exercise(const QString &input)
{
    const FunctionTokenScan function = scanFunctionToken(input);
    if (function.token.has_value() == !function.error.isEmpty())
        return fail("a function token gives either a token or an error", input);
    if (!function.error.isEmpty() && !function.error.startsWith(QLatin1Char('*')))
        return fail("error texts begin with *", input);
    if (function.token && (function.token->month < 0 || function.token->month > 12 || function.token->index < 0))
        return fail("an accepted function token has a month 0 … 12 and a function", input);

    const CellReferenceScan reference = scanCellReference(input);
    if (reference.reference.has_value() == !reference.error.isEmpty())
        return fail("a reference gives either a cell or an error", input);
    if (reference.reference && (reference.reference->row < 1 || reference.reference->column < 1 || reference.reference->column > 30))
        return fail("an accepted reference is in range", input);

    for (const QString &token : collectTokens(input, u'{', u'}')) {
        if (!token.startsWith(QLatin1Char('{')) || !token.endsWith(QLatin1Char('}')) || !input.contains(token))
            return fail("collected tokens are braced parts of the text", input);
    }
    distinctTokens(input, u'[', u']');
    for (int n = 0; n < 6; ++n) {
        const int at = getpos(u',', input, n);
        if (at < 0 || at > input.size() || (at > 0 && input[at - 1] != QLatin1Char(',')))
            return fail("getpos points at the character", input);
    }

    const std::optional<Money> value = evaluateArithmetic(input);
    if (value) {
        // A computed value reads back as itself.
        const std::optional<Money> again = evaluateArithmetic(value->plainText());
        if (!again || *again != *value)
            return fail("a result evaluates to itself", input);
        const std::optional<Money> bracketed = evaluateArithmetic(QString(QLatin1Char('(') + input + QStringLiteral(")*1")));
        if (input.count(QLatin1Char('(')) < 150 && (!bracketed || *bracketed != *value))
            return fail("parentheses around an expression keep its value", input);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const fuzzing::Options options = fuzzing::parseOptions(argc, argv);
    for (const QString &s : seeds()) {
        if (!exercise(s))
            return 1;
    }
    fuzzing::TextMutator mutator(options.seed, seeds(), kAlphabet);
    return fuzzing::runFor("formula_fuzz", options, [&] { return exercise(mutator.next()); });
}
