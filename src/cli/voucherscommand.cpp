/*
 * Implements the vouchers subcommands. vouchersCommand checks each action's own arguments first,
 * so usage errors return before the book is opened; it then opens the book through CliBook with
 * the rights that import and list need, and hands off to one helper per action. list and filter
 * both end in printEntries, which joins a04 with a05 under a condition on a04; filter builds that
 * condition from VfilterDialog criteria plus contained-text matches. print, cover and summary turn
 * the month into a voucher-number range and write a PDF. check and approve load the period's
 * vouchers into the vta04 work table and pass it to the batch review functions.
 */
#include "cli/voucherscommand.h"

#include "app/consoleprompter.h"
#include "cli/clibook.h"
#include "cli/clicommands.h"
#include "common/text.h"
#include "app/datamodule.h"
#include "app/worktable.h"
#include "masterdata/accounts.h"
#include "storage/db.h"
#include "output/print/tablepainter.h"
#include "storage/sqltext.h"
#include "vouchers/print/voucherpainter.h"
#include "vouchers/voucherimport.h"
#include "vouchers/vouchfilter.h"
#include "vouchers/vouchprint.h"
#include "vouchers/vouchreview.h"

#include <QFile>

namespace {

// Prints each voucher as soon as it is saved (number, key, first line; standard output) or refused
// (its messages; standard error), so that an interrupted import tells how far it got.
int importCommand(Db &db, const OpenedBook &book, const QString &path, int fromLine)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        cliErr() << QStringLiteral("文件打开失败：") << path << Qt::endl;
        return 1;
    }
    // A failed read returns 1 without adding a message of its own here.
    const ImportText read = readImportFile(file);
    if (!read.ok())
        return 1;
    const QString &content = read.text;
    bool allSaved = true;
    // importVouchers calls the callback once per voucher as it is handled, so output appears while
    // the import runs. fromLine arrives unchanged from vouchersCommand, which has already made
    // sure it is at least 1.
    const QList<VoucherImportOutcome> outcomes =
        importVouchers(db, book.username, content, book.buildbookdate, fromLine, [&](const VoucherImportOutcome &outcome) {
            if (outcome.saved()) {
                // Qt::endl flushes after each saved voucher, so the lines already printed stay
                // accurate if the run is cut short.
                cliOut() << outcome.id << '\t' << outcome.key << '\t' << outcome.firstLine << Qt::endl;
                return;
            }
            // One refused voucher is enough to make the whole command return 1, even when later
            // vouchers are saved.
            allSaved = false;
            for (const QString &message : outcome.messages)
                cliErr() << QStringLiteral("凭证") << outcome.key << ':' << message << '\n';
            // A lost connection adds the stop message built from the voucher's first line after
            // that voucher's own messages.
            if (outcome.connectionLost)
                cliErr() << voucherImportStoppedMessage(outcome.firstLine) << '\n';
            // Flushing here keeps refusals on standard error in step with the saved lines on
            // standard output.
            cliErr().flush();
        });
    // A file that yields no voucher at all is an error, not a success with empty output.
    if (outcomes.isEmpty()) {
        cliErr() << QStringLiteral("文件中没有凭证！") << Qt::endl;
        return 1;
    }
    return allSaved ? 0 : 1;
}

QString numberCell(Money value)
{
    return value.quantityText();
}

// Prints the entries of the vouchers the condition on a04 selects, one line per entry in voucher
// and line order.
int printEntries(Db &db, const QString &voucherCondition)
{
    // The caller's condition is spliced in as SQL text between the join and the ordering. Because
    // the join is inner, a voucher with no a05 entry prints nothing. Ordering by a0401 and then
    // a0501 gives voucher order, then line order within each voucher.
    const QString sql = QStringLiteral("select a04.a0401,a04.a0402,a04.a0408,a05.a0501,a05.a0505,a05.a0504,a05.a0507,"
                                       "a05.a0508,a05.a0512,a05.a0513,a05.a0514,a05.a0515 from a04,a05 "
                                       "where a05.a0503=a04.a0401 and ")
        + voucherCondition + QStringLiteral(" order by a04.a0401,a05.a0501");
    // The inner lambda returns 0 once every row is written, and the value printingRows returns
    // becomes the command's exit code.
    return printingRows([&] {
        db.forEach(sql, [](const DbRow &row) {
            // A missing or invalid date prints as an empty cell rather than as text from an
            // invalid QDate.
            const QDate date = row.date(QStringLiteral("a0402"));
            const QStringList cells = {
                row.text(QStringLiteral("a0401")),
                date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString(),
                row.integer(QStringLiteral("a0408")) == 1 ? QStringLiteral("√") : QString(),
                QString::number(row.integer(QStringLiteral("a0501"))),
                parentCodeOf(row.text(QStringLiteral("a0505"))),
                row.text(QStringLiteral("a0504")),
                numberCell(row.money(QStringLiteral("a0507"))),
                numberCell(row.money(QStringLiteral("a0508"))),
                parentCodeOf(row.text(QStringLiteral("a0512"))),
                parentCodeOf(row.text(QStringLiteral("a0513"))),
                numberCell(row.money(QStringLiteral("a0514"))),
                numberCell(row.money(QStringLiteral("a0515"))),
            };
            cliOut() << cells.join(QLatin1Char('\t')) << '\n';
        });
        return 0;
    });
}

int listCommand(Db &db, const QDate &from, const QDate &to)
{
    // Both bounds are inclusive and are compared on a0402 through the backend's date literal.
    return printEntries(db, QStringLiteral("a04.a0402>=") + db.dateLiteral(from) + QStringLiteral(" and a04.a0402<=")
                                + db.dateLiteral(to));
}

// "凭证筛选" from options: each criterion given is ticked with its value, as typed into the dialog.
int filterCommand(Db &db, const OpenedBook &book, const CliArgs &args)
{
    // The right is checked before any option is read, so a user without it gets 1 even when the
    // arguments are unusable.
    if (!requireRight(db, book, QStringLiteral("filtervouch"), QStringLiteral("凭证筛选")))
        return 1;
    VfilterDialog dialog;
    // Dates are set only when either bound is given; if the pair cannot be read, the command ends
    // with a usage error.
    if (args.has(QStringLiteral("from")) || args.has(QStringLiteral("to"))) {
        QDate from;
        QDate to;
        QString periodError;
        if (!periodOptions(args, &from, &to, &periodError))
            return cliUsageError(periodError);
        dialog.setFromDate(from);
        dialog.setToDate(to);
    }
    const QList<std::pair<const char *, VfilterDialog::Criterion>> texts = {
        {"preparer", VfilterDialog::Preparer},      {"summary", VfilterDialog::Summary},
        {"account", VfilterDialog::AccountCode},    {"account-name", VfilterDialog::AccountName},
        {"item", VfilterDialog::ItemCode},          {"item-name", VfilterDialog::ItemName},
    };
    // Each option present sets its criterion's text and ticks it, just as typing into the dialog
    // would. Options that are absent leave their criterion unticked.
    for (const auto &[option, criterion] : texts) {
        if (args.has(QString::fromLatin1(option))) {
            dialog.setText(criterion, args.value(QString::fromLatin1(option)));
            dialog.setTicked(criterion, true);
        }
    }
    // Either amount bound ticks the amount criterion; the missing bound is passed on as whatever
    // args.value returns for an absent option.
    if (args.has(QStringLiteral("amount-from")) || args.has(QStringLiteral("amount-to"))) {
        dialog.setAmountFrom(args.value(QStringLiteral("amount-from")));
        dialog.setAmountTo(args.value(QStringLiteral("amount-to")));
        dialog.setTicked(VfilterDialog::Amount, true);
    }
    // Beyond the dialog: the voucher number and the checker, matched as contained text.
    QStringList more;
    // The number is matched on a04.a0401 and the checker on a0404, each trimmed and wrapped in
    // parentheses so it can be joined with and.
    if (args.has(QStringLiteral("number")))
        more << QStringLiteral("(a04.a0401") + sqlLikeContains(args.value(QStringLiteral("number")).trimmed()) + QLatin1Char(')');
    if (args.has(QStringLiteral("reviewer")))
        more << QStringLiteral("(a0404") + sqlLikeContains(args.value(QStringLiteral("reviewer")).trimmed()) + QLatin1Char(')');
    QString message;
    std::optional<QString> condition = vfilterCondition(db, dialog, &message);
    // Nothing ticked in the dialog is fine when a number or checker narrows the vouchers.
    const bool onlyMore = !condition && message == QStringLiteral("没有设置筛选条件！") && !more.isEmpty();
    if (!condition && !onlyMore) {
        cliErr() << message << Qt::endl;
        return 1;
    }
    QStringList parts = more;
    // The dialog condition goes first and the extra parts follow, all joined by and.
    if (condition)
        parts.prepend(*condition);
    QStringList ids;
    try {
        ids = filteredVoucherIds(db, parts.join(QStringLiteral(" and ")));
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    // No match is reported on standard error but still exits 0, because the filter itself ran.
    if (ids.isEmpty()) {
        cliErr() << noMatchingVoucherMessage() << Qt::endl;
        return 0;
    }
    // Each id is quoted with sqlText and placed in an in-list, so printEntries selects exactly the
    // filtered vouchers.
    QStringList quoted;
    for (const QString &id : ids)
        quoted << sqlText(id);
    return printEntries(db, QStringLiteral("a04.a0401 in (") + quoted.join(QLatin1Char(',')) + QLatin1Char(')'));
}

// --month YYYY-MM: the month's first day.
std::optional<QDate> monthOption(const CliArgs &args)
{
    // The value gets -01 appended and is parsed as a full date. A missing or malformed --month
    // makes the date invalid and so gives nullopt.
    const QDate month = QDate::fromString(args.value(QStringLiteral("month")) + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    return month.isValid() ? std::optional<QDate>(month) : std::nullopt;
}

// The range of --from-number/--to-number within the month's numbers; the whole month by default.
bool numberRange(const CliArgs &args, const QStringList &numbers, QString *first, QString *last)
{
    *first = args.has(QStringLiteral("from-number")) ? args.value(QStringLiteral("from-number")) : numbers.value(0);
    *last = args.has(QStringLiteral("to-number")) ? args.value(QStringLiteral("to-number")) : numbers.value(numbers.size() - 1);
    // The bounds are compared as text, so whichever bound sorts later as text becomes last,
    // whether it came from an option or from the month's list.
    if (*first > *last)
        std::swap(*first, *last);
    // first is empty only when the month has no voucher numbers and --from-number is not given;
    // the callers treat that as nothing to print.
    return !first->isEmpty();
}

// "凭证打印" into a PDF file.
int printCommand(Db &db, const OpenedBook &book, const CliArgs &args, const QDate &month)
{
    if (!requireRight(db, book, QStringLiteral("prtvouch"), QStringLiteral("凭证打印")))
        return 1;
    bool layoutOk = true;
    // --layout defaults to 0; text that is not a number, or a number outside 0 to 2, is a usage
    // error before anything is read.
    const int layout = args.has(QStringLiteral("layout")) ? args.value(QStringLiteral("layout")).toInt(&layoutOk) : 0;
    if (!layoutOk || layout < 0 || layout > 2)
        return cliUsageError(QStringLiteral("--layout 应为 0、1 或 2：%1").arg(args.value(QStringLiteral("layout"))));
    try {
        const QStringList numbers = monthVoucherNumbers(db, month);
        QString first;
        QString last;
        if (!numberRange(args, numbers, &first, &last)) {
            cliErr() << QStringLiteral("本月没有要打印的凭证！") << Qt::endl;
            return 1;
        }
        VoucherPrintout printout;
        printout.compname = book.compname;
        printout.paper = VoucherPaper(layout);
        // --own passes the user's name so only that user's vouchers are read; without it an empty
        // string is passed.
        printout.vouchers = readPrintedVouchers(db, first, last, args.has(QStringLiteral("own")) ? book.username : QString());
        // The number range can be non-empty while no voucher is read, for example when --own
        // excludes every voucher in it; that gets its own message.
        if (printout.vouchers.isEmpty()) {
            cliErr() << QStringLiteral("本月没有你要打印的凭证！") << Qt::endl;
            return 1;
        }
        QString error;
        if (!writeVoucherDocumentPdf(printout, args.value(QStringLiteral("pdf")), &error)) {
            cliErr() << error << Qt::endl;
            return 1;
        }
        // The count goes to standard error so that standard output stays empty for this action.
        cliErr() << QStringLiteral("打印了%1张凭证。").arg(printout.vouchers.size()) << Qt::endl;
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

// "打印凭证封面及科目汇总表" into a PDF file: the cover, or the summary per first-level (--level 1) or
// detail account (--level detail).
int coverCommand(Db &db, const OpenedBook &book, const CliArgs &args, const QDate &month, bool summary)
{
    if (!requireRight(db, book, QStringLiteral("prtvouchlist"), QStringLiteral("打印凭证封面及汇总表")))
        return 1;
    // --level defaults to 1 and is checked only for the summary; the cover ignores it.
    const QString level = args.has(QStringLiteral("level")) ? args.value(QStringLiteral("level")) : QStringLiteral("1");
    if (summary && level != QLatin1String("1") && level != QLatin1String("detail"))
        return cliUsageError(QStringLiteral("--level 应为 1 或 detail：%1").arg(level));
    const QString volume = args.has(QStringLiteral("volume")) ? args.value(QStringLiteral("volume")).trimmed() : QStringLiteral("1");
    bool volumeOk = false;
    // The volume must parse as an integer, but the trimmed text is what reaches the cover and the
    // summary.
    volume.toInt(&volumeOk);
    if (!volumeOk) {
        cliErr() << QStringLiteral("卷号不是数字!") << Qt::endl;
        return 1;
    }
    const bool letter = args.has(QStringLiteral("letter"));
    QString error;
    try {
        QString first;
        QString last;
        if (!numberRange(args, monthVoucherNumbers(db, month), &first, &last)) {
            cliErr() << QStringLiteral("起止凭证号不能为空") << Qt::endl;
            return 1;
        }
        // Today's date is passed to both the cover and the summary builders.
        const QDate today = QDate::currentDate();
        bool written = false;
        if (!summary) {
            written = writeVoucherDocumentPdf(voucherCover(book.compname, month, volume, first, last, today, letter),
                                              args.value(QStringLiteral("pdf")), &error);
        } else {
            const SummaryLevel summaryLevel = level == QLatin1String("1") ? SummaryLevel::FirstLevel : SummaryLevel::Detail;
            // The summary covers only the vouchers from first to last, at the level chosen above.
            const PrintedTable table = summaryTable(accountSummary(db, summaryLevel, first, last), summaryLevel,
                                                    book.compname, month, volume, first, last, today, letter);
            written = writePrintedTablePdf(table, args.value(QStringLiteral("pdf")), &error);
        }
        if (!written) {
            cliErr() << error << Qt::endl;
            return 1;
        }
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

// Batch check ("check") or supervisor approval ("approve") of the vouchers dated in the range, listed
// in number order as on the voucher page.
int reviewCommand(Db &db, const OpenedBook &book, bool approve, const QDate &from, const QDate &to)
{
    const QString command = approve ? QStringLiteral("checkvallzg") : QStringLiteral("checkvouchall");
    const QString caption = approve ? QStringLiteral("主管批量审批") : QStringLiteral("凭证批量审核");
    if (!requireRight(db, book, command, caption))
        return 1;
    // The work table is filled from the period's a04 rows in number order, so the batch sees them
    // as the voucher page lists them.
    WorkTable vta04(QStringLiteral("vta04"), Tdmdata::workTableFields(QStringLiteral("vta04")));
    vta04.activate();
    try {
        db.forEach(QStringLiteral("select * from a04 where a0402>=") + db.dateLiteral(from) + QStringLiteral(" and a0402<=")
                       + db.dateLiteral(to) + QStringLiteral(" order by a0401"),
                   [&vta04](const DbRow &row) {
                       const int at = vta04.append();
                       for (int c = 1; c <= 8; ++c) {
                           // The column name is built with a two-digit zero-padded number, for
                           // example c = 3 gives a0403, which covers a0401 through a0408.
                           const QString name = QStringLiteral("a04%1").arg(c, 2, 10, QLatin1Char('0'));
                           vta04.setValue(at, name, row.value(name));
                       }
                   });
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    // An empty period is not an error: the message goes to standard error and the exit code is 0.
    if (vta04.isEmpty()) {
        cliErr() << QStringLiteral("所选期间没有凭证！") << Qt::endl;
        return 0;
    }
    // The batch starts with the first row current.
    vta04.setCurrentRow(0);
    ConsolePrompter prompter(true);
    ReviewContext context{db, prompter, book.username, false};
    const ReviewBatch done = approve ? checkvallzg(context, vta04) : checkvouchall(context, vta04);
    // A refused batch returns 1 and writes no numbers to standard output.
    if (done.refused)
        return 1;
    for (const QString &id : done.changed)
        cliOut() << id << '\n';
    cliOut().flush();
    cliErr() << (approve ? QStringLiteral("审批了%1张凭证。") : QStringLiteral("审核了%1张凭证。")).arg(done.changed.size())
             << Qt::endl;
    return 0;
}

} // namespace

QString vouchersCommandUsage()
{
    return QStringLiteral("vouchers import|list|check|approve ") + bookUserUsage()
           + QStringLiteral(" (FILE [--from-line N] | --from YYYY-MM-DD --to YYYY-MM-DD)\n  corvane-cli vouchers filter ")
           + bookUserUsage()
           + QStringLiteral(" [--from YYYY-MM-DD --to YYYY-MM-DD] [--preparer X] [--summary X] [--account CODE] "
                            "[--account-name X] [--item CODE] [--item-name X] [--amount-from A --amount-to B] [--number X] "
                            "[--reviewer X]\n  corvane-cli vouchers print ")
           + bookUserUsage()
           + QStringLiteral(" --month YYYY-MM [--layout 0|1|2] [--from-number N --to-number M] [--own] --pdf FILE\n"
                            "  corvane-cli vouchers cover|summary ")
           + bookUserUsage()
           + QStringLiteral(" --month YYYY-MM [--level 1|detail] [--volume N] [--from-number N --to-number M] [--letter] --pdf FILE");
}

int vouchersCommand(const CliArgs &args)
{
    // A missing first positional becomes an empty action, which ends in the usage error below.
    const QString action = args.positionals.value(0);
    QDate from;
    QDate to;
    int fromLine = 1;
    if (action == QLatin1String("import")) {
        // The file argument is checked here, before the book is opened, so a missing path never
        // triggers a login.
        if (args.positionals.value(1).trimmed().isEmpty())
            return cliUsageError(QStringLiteral("请指定要导入的凭证文件"));
        if (args.has(QStringLiteral("from-line"))) {
            bool ok = false;
            fromLine = args.value(QStringLiteral("from-line")).toInt(&ok);
            if (!ok || fromLine < 1)
                return cliUsageError(QStringLiteral("--from-line 应为从 1 开始的行号：%1").arg(args.value(QStringLiteral("from-line"))));
        }
    } else if (action == QLatin1String("list") || action == QLatin1String("check") || action == QLatin1String("approve")) {
        QString periodError;
        if (!periodOptions(args, &from, &to, &periodError))
            return cliUsageError(periodError);
    } else if (action == QLatin1String("print") || action == QLatin1String("cover") || action == QLatin1String("summary")) {
        // This check is what makes the later *monthOption(args) dereferences valid for print,
        // cover and summary.
        if (!monthOption(args))
            return cliUsageError(QStringLiteral("--month 应为 YYYY-MM：%1").arg(args.value(QStringLiteral("month"))));
        if (args.value(QStringLiteral("pdf")).trimmed().isEmpty())
            return cliUsageError(QStringLiteral("请用 --pdf 指定输出文件"));
    } else if (action != QLatin1String("filter")) {
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + vouchersCommandUsage());
    }
    // Importing saves vouchers as the voucher page does; the other actions check their own rights.
    QList<CliRight> rights;
    if (action == QLatin1String("import"))
        rights = {{"addvouch", u"增加凭证"}, {"savev", u"保存凭证"}};
    else if (action == QLatin1String("list"))
        rights = {{"filtervouch", u"凭证筛选"}};
    CliBook cli;
    if (!cli.open(args, rights))
        return cli.exitCode();
    if (action == QLatin1String("import"))
        return importCommand(cli.db(), *cli.opened, args.positionals.value(1), fromLine);
    if (action == QLatin1String("list"))
        return listCommand(cli.db(), from, to);
    if (action == QLatin1String("filter"))
        return filterCommand(cli.db(), *cli.opened, args);
    if (action == QLatin1String("print"))
        return printCommand(cli.db(), *cli.opened, args, *monthOption(args));
    if (action == QLatin1String("cover") || action == QLatin1String("summary"))
        return coverCommand(cli.db(), *cli.opened, args, *monthOption(args), action == QLatin1String("summary"));
    // Every other action has been handled above, so only check and approve reach this line;
    // approve selects the supervisor batch.
    return reviewCommand(cli.db(), *cli.opened, action == QLatin1String("approve"), from, to);
}
