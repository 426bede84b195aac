#pragma once
// What the fuzzers of tools/fuzz share: a text mutator seeded from real inputs, the command line
// (--seconds N, --seed S) and the timed loop. Each fuzzer feeds its inputs to the code and checks
// properties that hold whatever the input; built with AddressSanitizer and UBSan, a crash, an
// out-of-bounds access or undefined behaviour stops it with a report, a broken property with exit 1.

#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>

namespace fuzzing {

class TextMutator {
public:
    // seeds: real inputs to start from; alphabet: the characters that matter to the code.
    TextMutator(unsigned seed, QStringList seeds, QString alphabet, int maxSize = 20000)
        : m_random(seed), m_seeds(std::move(seeds)), m_alphabet(std::move(alphabet)), m_maxSize(maxSize)
    {
    }

    unsigned pick() { return unsigned(m_random()); }
    const QString &seed() { return m_seeds[int(pick() % m_seeds.size())]; }

    QChar randomChar()
    {
        if (pick() % 16 == 0)
            return QChar(char16_t(pick() % 0x10000)); // any UTF-16 unit, lone surrogates included
        return m_alphabet[int(pick() % m_alphabet.size())];
    }

    QString randomText(int maxSize = 64)
    {
        QString text;
        const int size = int(pick() % unsigned(maxSize));
        for (int i = 0; i < size; ++i)
            text += randomChar();
        return text;
    }

    // A seed, or random text, with up to `most` mutations.
    QString next(int most = 8)
    {
        QString text = pick() % 4 == 0 ? randomText() : seed();
        mutate(text, int(pick() % unsigned(most + 1)));
        return text;
    }

    void mutate(QString &text, int times)
    {
        for (int i = 0; i < times; ++i)
            mutateOnce(text);
    }

private:
    void mutateOnce(QString &text)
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
        case 3: // a slice repeated (long numbers, long lines, many lines)
            if (!text.isEmpty()) {
                const qsizetype from = qsizetype(pick() % text.size());
                const QString slice = text.mid(from, qsizetype(pick() % 16) + 1);
                text.insert(at, slice.repeated(int(pick() % 64) + 1));
            }
            break;
        case 4:
            text.insert(at, seed());
            break;
        default:
            text.truncate(at);
            break;
        }
        if (text.size() > m_maxSize)
            text.truncate(m_maxSize);
    }

    std::mt19937_64 m_random;
    QStringList m_seeds;
    QString m_alphabet;
    int m_maxSize;
};

struct Options {
    double seconds = 60;
    unsigned seed = 0;
};

inline Options parseOptions(int argc, char **argv)
{
    Options options;
    options.seed = unsigned(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            options.seconds = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--seed") == 0)
            options.seed = unsigned(std::strtoul(argv[i + 1], nullptr, 10));
    }
    return options;
}

// Reports a broken property with the input that broke it; returns false.
inline bool fail(const char *what, const QString &input)
{
    std::fprintf(stderr, "property broken: %s\ninput: %s\n", what, input.toUtf8().constData());
    return false;
}

// Runs `exercise` on fresh inputs until the time is up; 0 when no property broke, else 1.
inline int runFor(const char *name, const Options &options, const std::function<bool()> &exercise)
{
    std::printf("%s: seed %u, %.0f s\n", name, options.seed, options.seconds);
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(options.seconds);
    long long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (!exercise())
            return 1;
        ++runs;
    }
    std::printf("%s: %lld inputs, no finding\n", name, runs);
    return 0;
}

} // namespace fuzzing
