/*
 * Implements the demo command. It reads the book location and the numeric options, fills
 * DemoOptions and a NewBook target from them, and hands both to makeDemoBook with a progress
 * callback that writes throttled lines to standard error. After success it prints a summary on
 * standard error and then the book file path or the server database name on standard output. With
 * --remember, an embedded book may also be recorded in the settings file.
 */
#include "cli/democommand.h"

#include "app/consoleprompter.h"
#include "cli/clicommands.h"
#include "lifecycle/bookcreation.h"
#include "lifecycle/demobook.h"
#include "storage/settingsfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace {

// A whole number option within lo … hi; nullopt with the usage message written when unusable.
std::optional<qint64> numberOption(const CliArgs &args, const QString &name, qint64 fallback, qint64 lo, qint64 hi,
                                   const QString &what)
{
    // An absent option yields the fallback without a range check. A present one is trimmed and
    // must be a whole number in lo..hi; for example --years 0 fails against 1..100, and so does
    // "12abc".
    if (!args.has(name))
        return fallback;
    bool ok = false;
    const qint64 value = args.value(name).trimmed().toLongLong(&ok);
    if (!ok || value < lo || value > hi) {
        cliErr() << QStringLiteral("%1不正确：%2（应为%3到%4的整数）").arg(what, args.value(name)).arg(lo).arg(hi) << Qt::endl;
        return std::nullopt;
    }
    return value;
}

// Names the book in the settings file for the login dialog unless a book is named there already.
void rememberBook(const QString &path)
{
    SettingsFile settings;
    // nullopt means the settings could not be read; the message is shown and nothing is written.
    const std::optional<QString> current = settings.read(QStringLiteral("accessbook"), QStringLiteral("bookname"));
    if (!current) {
        cliErr() << settings.failureMessage() << Qt::endl;
        return;
    }
    // A book name that is already present, and not blank, is left as it is.
    if (!current->trimmed().isEmpty())
        return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Writes the absolute book path and the user name admin into the accessbook group.
    const bool written = settings.write(
        {{QStringLiteral("accessbook"), {{QStringLiteral("bookname"), absolute}, {QStringLiteral("username"), QStringLiteral("admin")}}}});
    // The settings notice is shown whenever there is one, even when the write succeeded.
    if (!settings.notice().isEmpty())
        cliErr() << settings.takeNotice() << Qt::endl;
    if (!written)
        cliErr() << settings.failureMessage() << Qt::endl;
}

} // namespace

QString demoCommandUsage()
{
    return QStringLiteral("demo (--book FILE | --backend mysql|sqlserver --server HOST [--port N] --server-user U "
                          "--server-password P --book NAME) [--vouchers N] [--seed S] [--from-year Y] [--years K] "
                          "[--company NAME] [--remember]");
}

int demoCommand(const CliArgs &args)
{
    QString error;
    const std::optional<BookLocation> location = bookLocation(args, &error);
    if (!location)
        return cliUsageError(error);
    const std::optional<qint64> vouchers =
        numberOption(args, QStringLiteral("vouchers"), 3000, 0, kMaxDemoVouchers, QStringLiteral("凭证数"));
    const std::optional<qint64> years = numberOption(args, QStringLiteral("years"), 1, 1, 100, QStringLiteral("年数"));
    const std::optional<qint64> fromYear = numberOption(args, QStringLiteral("from-year"), QDate::currentDate().year(),
                                                        1900, 9000, QStringLiteral("开始年份"));
    // All three are parsed before this test, so every bad option has printed its message before
    // the single exit code 2.
    if (!vouchers || !years || !fromYear)
        return 2;
    DemoOptions options;
    options.vouchers = *vouchers;
    // The ranges checked above keep years and fromYear within int.
    options.years = int(*years);
    options.fromYear = int(*fromYear);
    // The seed is set only when --seed is given; otherwise DemoOptions keeps its own seed.
    if (args.has(QStringLiteral("seed"))) {
        bool ok = false;
        options.seed = args.value(QStringLiteral("seed")).trimmed().toULongLong(&ok);
        if (!ok)
            return cliUsageError(QStringLiteral("种子不正确：%1（应为非负整数）").arg(args.value(QStringLiteral("seed"))));
    }

    NewBook where;
    where.kind = location->kind;
    where.path = location->file;
    where.login = location->login;
    where.book = location->book;
    where.company = args.value(QStringLiteral("company"));

    QElapsedTimer timer;
    timer.start();
    qint64 lastShown = -1;
    // Lines at the start of a stage (done 0) and at its end (done equal to total) are always
    // printed. Lines in between are dropped until 2000 ms have passed since the last one.
    // lastShown starts at -1, and a stage with total 0 or 1 prints only its name.
    const DemoProgress progress = [&](const QString &stage, qint64 done, qint64 total) {
        // A line at each stage and about every two seconds while vouchers are written.
        if (done != 0 && done != total && timer.elapsed() - lastShown < 2000)
            return;
        lastShown = timer.elapsed();
        if (total <= 1)
            cliErr() << stage << QStringLiteral("…") << Qt::endl;
        else
            cliErr() << QStringLiteral("%1：%2/%3").arg(stage).arg(done).arg(total) << Qt::endl;
    };
    ConsolePrompter prompter;
    qint64 written = 0;
    qint64 entries = 0;
    // makeDemoBook shows its own refusals and errors through the prompter, so only the exit code
    // is set here.
    if (!makeDemoBook(prompter, where, options, progress, &written, &entries))
        return 1;
    // Elapsed milliseconds become seconds with one decimal, for example 12345 ms gives 12.3.
    cliErr() << QStringLiteral("演示账簿已生成：凭证%1张，分录%2条，用时%3秒。")
                    .arg(written)
                    .arg(entries)
                    .arg(timer.elapsed() / 1000.0, 0, 'f', 1)
             << Qt::endl;
    if (location->kind == BackendKind::Access) {
        // When the file as given does not exist, the path is the one accessBookFilePath derives
        // from it. --remember is used only for embedded books.
        const QString path = QFileInfo::exists(location->file) ? location->file : accessBookFilePath(location->file);
        if (args.has(QStringLiteral("remember")))
            rememberBook(path);
        cliOut() << path << Qt::endl;
    } else {
        cliOut() << serverDatabaseName(location->book.trimmed()) << Qt::endl;
    }
    return 0;
}
