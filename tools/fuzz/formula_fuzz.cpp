// A mutation fuzzer for the text of report formulas: the token scanner, the token collection and
// the exact arithmetic. It feeds random and mutated formulas (seeded from real ones) to the code
// without a database and checks a few properties; built with AddressSanitizer and UBSan, any crash,
// out-of-bounds read or undefined behaviour stops it with a report.
//
// Usage: formula_fuzz [--seconds N] [--seed S]     (default 60 seconds, seed from the clock)
// Exit 0 when the time ran out without a finding, 1 on a broken property.
#include "reports/formulaarithmetic.h"
#include "reports/formulatext.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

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
const char16_t kAlphabet[] = u"{}[],.+-*/() 0123456789=QMJFYEDSLHNCBTKxe'\t科目\u2534";

class Fuzzer {
public:
    explicit Fuzzer(unsigned seed) : m_random(seed) {}

    QString next()
    {
        QString text = pick() % 4 == 0 ? randomText() : seeds()[int(pick() % seeds().size())];
        const int mutations = int(pick() % 8);
        for (int i = 0; i < mutations; ++i)
            mutate(text);
        return text;
    }

private:
    unsigned pick() { return unsigned(m_random()); }

    QChar randomChar()
    {
        if (pick() % 16 == 0)
            return QChar(char16_t(pick() % 0x10000)); // any UTF-16 unit, lone surrogates included
        return QChar(kAlphabet[pick() % (std::size(kAlphabet) - 1)]);
    }

    QString randomText()
    {
        QString text;
        const int size = int(pick() % 64);
        for (int i = 0; i < size; ++i)
            text += randomChar();
        return text;
    }

    void mutate(QString &text)
    {
        const qsizetype at = text.isEmpty() ? 0 : qsizetype(pick() % (text.size() + 1));
        switch (pick() % 6) {
        case 0:
            text.insert(at, randomChar());
            break;
        case 1:
            if (!text.isEmpty())
                text.remove(qMin(at, text.size() - 1), 1);
            break;
        case 2:
            if (!text.isEmpty())
                text[qMin(at, text.size() - 1)] = randomChar();
            break;
        case 3: // duplicate a slice (deep nesting, long numbers)
            if (!text.isEmpty()) {
                const qsizetype from = qsizetype(pick() % text.size());
                const QString slice = text.mid(from, qsizetype(pick() % 16) + 1);
                const int times = int(pick() % 64) + 1;
                text.insert(at, slice.repeated(times));
            }
            break;
        case 4:
            text.insert(at, seeds()[int(pick() % seeds().size())]);
            break;
        default:
            text.truncate(at);
            break;
        }
        if (text.size() > 20000)
            text.truncate(20000);
    }

    std::mt19937_64 m_random;
};

bool fail(const char *what, const QString &input)
{
    std::fprintf(stderr, "property broken: %s\ninput: %s\n", what, input.toUtf8().constData());
    return false;
}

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
    double seconds = 60;
    unsigned seed = unsigned(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--seed") == 0)
            seed = unsigned(std::strtoul(argv[i + 1], nullptr, 10));
    }
    std::printf("formula_fuzz: seed %u, %.0f s\n", seed, seconds);
    std::fflush(stdout);
    Fuzzer fuzzer(seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long long runs = 0;
    for (const QString &s : seeds()) {
        if (!exercise(s))
            return 1;
    }
    while (std::chrono::steady_clock::now() < end) {
        for (int i = 0; i < 1000; ++i, ++runs) {
            if (!exercise(fuzzer.next()))
                return 1;
        }
    }
    std::printf("formula_fuzz: %lld inputs, no finding\n", runs);
    return 0;
}
