// A mutation fuzzer for the settings file: random and mutated file contents (binary, not UTF-8,
// over-long, corrupt) are read, then written over, and what was written must read back.
//
// Usage: settings_fuzz [--seconds N] [--seed S]     (default 60 seconds, seed from the clock)
// Exit 0 when the time ran out without a finding, 1 on a broken property.
#include "fuzzing.h"
#include "storage/settingsfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QStringList kFiles = {
    QStringLiteral("[accessbook]\nbookname=/home/会计/corp.2015.mdb\nusername=admin\n"),
    QStringLiteral("[mysqlserver]\nmysqlserver=localhost:3306\n[mysqlname]\nmysqlname=root\n[mysqlpsw]\nmysqlpsw=c2VjcmV0\n"),
    QStringLiteral("; comment\r\n[sqlserver]\r\nsqlserver = 10.0.0.1 \r\n\r\n"),
    QStringLiteral("[a]\nk=v=w\n[b]\n=novalue\n"),
};

const QString kAlphabet = QStringLiteral("[]=;\n\r\t #abcxyz0123456789会计/");

const QString kSections[] = {QStringLiteral("accessbook"), QStringLiteral("mysqlserver"), QStringLiteral("sqlserver"),
                             QStringLiteral("a")};

bool exercise(fuzzing::TextMutator &mutator, const QString &path)
{
    QString text = mutator.next();
    QByteArray bytes = text.toUtf8();
    switch (mutator.pick() % 8) {
    case 0: // bytes that are no UTF-8
        if (bytes.isEmpty())
            bytes = "\xff";
        else
            bytes[qsizetype(mutator.pick() % bytes.size())] = char(0x80 | (mutator.pick() & 0x7f));
        break;
    case 1: // over the size limit
        bytes += QByteArray("k=v\n").repeated(int(SettingsFile::kMaxSize / 4) + int(mutator.pick() % 3));
        break;
    case 2:
        bytes.insert(int(mutator.pick() % (bytes.size() + 1)), '\0');
        break;
    default:
        break;
    }
    QFile::remove(path + QStringLiteral(".bad"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fuzzing::fail("the fuzz file can be written", text);
        file.write(bytes);
    }
    SettingsFile settings(path);
    const QString section = kSections[mutator.pick() % std::size(kSections)];
    const QString key = mutator.pick() % 2 ? section : QStringLiteral("k");
    if (!settings.read(section, key))
        return fuzzing::fail("a regular file always reads", text);
    const QString value = mutator.randomText(40);
    if (!settings.write(section, key, value))
        return fuzzing::fail("a regular file in a writable folder is always written", settings.failureMessage() + text);
    const bool keptAside = QFile::exists(path + QStringLiteral(".bad"));
    if (keptAside == settings.notice().isEmpty())
        return fuzzing::fail("a corrupt file is kept aside exactly when the write says so", text);
    if (keptAside) {
        QFile aside(path + QStringLiteral(".bad"));
        if (!aside.open(QIODevice::ReadOnly) || aside.readAll() != bytes)
            return fuzzing::fail("the kept file holds the old content", text);
    }
    // What was written reads back (one line: line breaks and control characters become spaces).
    QString expected = QString::fromUtf8(value.toUtf8()); // lone surrogates are no UTF-8
    expected.remove(QLatin1Char('\r'));
    for (QChar &c : expected)
        if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            c = QLatin1Char(' ');
    const std::optional<QString> back = SettingsFile(path).read(section, key);
    if (!back || back->trimmed() != expected.trimmed())
        return fuzzing::fail("a written value reads back", text + QStringLiteral("\nvalue: ") + value);
    SettingsFile again(path);
    if (!again.write(section, QStringLiteral("other"), QStringLiteral("x")) || !again.notice().isEmpty())
        return fuzzing::fail("a file this program wrote is never corrupt", text + QStringLiteral("\nvalue: ") + value);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const fuzzing::Options options = fuzzing::parseOptions(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const QString path = folder.filePath(QStringLiteral("mycw.ini"));
    fuzzing::TextMutator mutator(options.seed, kFiles, kAlphabet);
    return fuzzing::runFor("settings_fuzz", options, [&] { return exercise(mutator, path); });
}
