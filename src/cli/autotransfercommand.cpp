/*
 * Implements the four actions of the autotransfer command. autotransferCommand checks the
 * arguments before opening the book, opens it through CliBook, and passes the open Db and book to
 * one action function. Only list asks CliBook for a right at open time; import, run and standard
 * check their own rights with requireRight. Results go to standard output as tab-separated lines
 * and messages go to standard error. Each action's return value becomes the exit code.
 */
#include "cli/autotransfercommand.h"

#include "app/datamodule.h"
#include "app/worktable.h"
#include "cli/clibook.h"
#include "cli/clicommands.h"
#include "common/money.h"
#include "common/text.h"
#include "masterdata/accounts.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "vouchers/autotransfer.h"
#include "vouchers/autotransferdrafts.h"

#include <QFile>

namespace {

// The same right caption is used for the checks in import and run.
QString rightCaption()
{
    return QStringLiteral("自动结转凭证");
}

int listCommand(Db &db)
{
    return printingRows([&] {
        // Maps each template number (a0401) to its remark (a0407); an entry whose number has no
        // header gets an empty remark, because QHash::value returns a default string.
        QHash<QString, QString> remarks;
        db.forEach(QStringLiteral("select a0401,a0407 from a02"),
                   [&](const DbRow &r) { remarks.insert(r.text(QStringLiteral("a0401")), r.text(QStringLiteral("a0407"))); });
        // Entries are ordered by template number and then by line, so the lines of one template
        // come out together.
        db.forEach(QStringLiteral("select * from a03 order by a0503,a0501"), [&](const DbRow &r) {
            // Cleans one text field: "a\tb\r\n" becomes "a b\r " after the two replacements, and
            // "a b " once the carriage return is removed.
            const auto t = [&](const char *field) {
                // A tab or line break inside a text would break the line apart.
                QString text = r.text(QString::fromLatin1(field));
                text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
                return text.remove(QLatin1Char('\r'));
            };
            const QString number = r.text(QStringLiteral("a0503"));
            const QStringList cells = {number,
                                       remarks.value(number),
                                       t("a0504"),
                                       parentCodeOf(r.text(QStringLiteral("a0505"))),
                                       t("a0507"),
                                       t("a0508"),
                                       parentCodeOf(r.text(QStringLiteral("a0512"))),
                                       parentCodeOf(r.text(QStringLiteral("a0513"))),
                                       t("a0514"),
                                       t("a0515"),
                                       t("a0516")};
            cliOut() << cells.join(QLatin1Char('\t')) << '\n';
        });
        return 0;
    });
}

int importCommand(Db &db, const OpenedBook &book, const QString &path)
{
    // The right is checked before the file is touched, so a user without it learns nothing about
    // the path.
    if (!requireRight(db, book, QStringLiteral("autv"), rightCaption()))
        return 1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        cliErr() << QStringLiteral("文件打开失败：") << path << Qt::endl;
        return 1;
    }
    const ImportText read = readImportFile(file);
    if (!read.ok())
        return 1;
    QStringList problems;
    // Parse problems are printed but do not stop the drafts that did parse from being saved.
    const QList<TemplateDraft> drafts = parseTemplateFile(read.text, &problems);
    for (const QString &problem : problems)
        cliErr() << problem << '\n';
    if (drafts.isEmpty()) {
        cliErr() << QStringLiteral("文件中没有凭证模板！") << Qt::endl;
        return 1;
    }
    // Any parse problem makes the exit code 1, even if every parsed draft saves.
    bool allSaved = problems.isEmpty();
    try {
        // Each draft is saved on its own, so a refused one does not stop the rest; a DbError ends
        // the loop with exit code 1.
        for (const TemplateDraft &draft : drafts) {
            const TemplateDraftOutcome outcome = saveTemplateDraft(db, book.username, draft);
            if (outcome.saved()) {
                cliOut() << draft.key << '\t' << outcome.number << Qt::endl;
                continue;
            }
            allSaved = false;
            for (const QString &message : outcome.messages)
                cliErr() << QStringLiteral("模板") << draft.key << ':' << message << '\n';
            // Standard output lines end with Qt::endl, which flushes, so flushing standard error
            // after each refusal keeps the two streams in order.
            cliErr().flush();
        }
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    return allSaved ? 0 : 1;
}

QString numberCell(Money value)
{
    return value.quantityText();
}

int runCommand(Db &db, const OpenedBook &book, const QString &number, const QDate &from, const QDate &to, const QDate &date)
{
    if (!requireRight(db, book, QStringLiteral("autv"), rightCaption()))
        return 1;
    // Both work tables are built from the data module's field lists and activated before any rows
    // are loaded.
    WorkTable vta02(QStringLiteral("vta02"), Tdmdata::workTableFields(QStringLiteral("vta02")));
    WorkTable vta03(QStringLiteral("vta03"), Tdmdata::workTableFields(QStringLiteral("vta03")));
    vta02.activate();
    vta03.activate();
    return printingRows([&] {
        // The template number is quoted with sqlText before it goes into the query.
        loadTemplateHeaders(db, vta02, QStringLiteral("select * from a02 where a0401=") + sqlText(number));
        if (vta02.isEmpty()) {
            cliErr() << QStringLiteral("凭证模板%1不存在！").arg(number) << Qt::endl;
            return 1;
        }
        loadTemplateEntries(db, vta03, number);
        // Row 0 of vta02 is the single template header loaded above, so it is the template that
        // gets evaluated.
        evaluateTemplate(db, book.username, vta02, 0, vta03, from, to);
        // A given --date overrides the date set by evaluation; without --date, that date stays.
        if (date.isValid())
            vta02.setDate(0, QStringLiteral("a0402"), date);
        const TransferGeneration result = generateTransferVoucher(db, book.username, vta02, 0, vta03);
        // Every outcome other than Generated prints its messages and exits with 1.
        if (result.outcome != TransferGeneration::Outcome::Generated) {
            for (const QString &message : result.messages)
                cliErr() << message << '\n';
            cliErr().flush();
            return 1;
        }
        cliOut() << result.voucherId << '\n';
        // Lists the new voucher's entries from a05, ordered by line number.
        db.forEach(QStringLiteral("select * from a05 where a0503=") + sqlText(result.voucherId) + QStringLiteral(" order by a0501"),
                   [](const DbRow &r) {
                       const QStringList cells = {QString::number(r.integer(QStringLiteral("a0501"))),
                                                  parentCodeOf(r.text(QStringLiteral("a0505"))),
                                                  r.text(QStringLiteral("a0504")),
                                                  numberCell(r.money(QStringLiteral("a0507"))),
                                                  numberCell(r.money(QStringLiteral("a0508"))),
                                                  parentCodeOf(r.text(QStringLiteral("a0512"))),
                                                  parentCodeOf(r.text(QStringLiteral("a0513"))),
                                                  numberCell(r.money(QStringLiteral("a0514"))),
                                                  numberCell(r.money(QStringLiteral("a0515")))};
                       cliOut() << cells.join(QLatin1Char('\t')) << '\n';
                   });
        return 0;
    });
}

int standardCommand(Db &db, const OpenedBook &book)
{
    // standard is guarded by its own right, not by the one used for import and run.
    if (!requireRight(db, book, QStringLiteral("autvstandard"), QStringLiteral("导入常用结转模板")))
        return 1;
    try {
        QStringList notes;
        bool allSaved = true;
        // Notes are collected during the import and printed only after all outcome lines.
        for (const TemplateDraftOutcome &outcome : importStandardTemplates(db, book.username, &notes)) {
            if (outcome.saved()) {
                cliOut() << outcome.key << '\t' << outcome.number << '\n';
                continue;
            }
            allSaved = false;
            for (const QString &message : outcome.messages)
                cliErr() << QStringLiteral("模板") << outcome.key << ':' << message << '\n';
        }
        // Standard output is flushed first, so the saved lines come out before the notes on
        // standard error.
        cliOut().flush();
        for (const QString &note : notes)
            cliErr() << note << '\n';
        cliErr().flush();
        return allSaved ? 0 : 1;
    } catch (const DbError &e) {
        // Lines already printed are flushed before the storage error is reported.
        cliOut().flush();
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
}

} // namespace

QString autotransferCommandUsage()
{
    return QStringLiteral("autotransfer list|import|run|standard ") + bookUserUsage()
           + QStringLiteral(" [FILE | --template NUMBER --from YYYY-MM-DD --to YYYY-MM-DD [--date YYYY-MM-DD]]");
}

int autotransferCommand(const CliArgs &args)
{
    // A missing action comes back empty, matches no branch, and ends in the usage error.
    const QString action = args.positionals.value(0);
    QDate from;
    QDate to;
    QDate date;
    // Arguments are checked before the book is opened, so a usage error returns without touching
    // storage.
    if (action == QLatin1String("import")) {
        if (args.positionals.value(1).trimmed().isEmpty())
            return cliUsageError(QStringLiteral("请指定要导入的凭证模板文件"));
    } else if (action == QLatin1String("run")) {
        if (args.value(QStringLiteral("template")).trimmed().isEmpty())
            return cliUsageError(QStringLiteral("请用 --template NUMBER 指定凭证模板编号"));
        QString periodError;
        if (!periodOptions(args, &from, &to, &periodError))
            return cliUsageError(periodError);
        // Equal dates are allowed, giving a one-day period.
        if (from > to)
            return cliUsageError(QStringLiteral("开始日期不能大于截止日期！"));
        if (args.has(QStringLiteral("date"))) {
            // The trimmed value must match yyyy-MM-dd exactly; if it does not, the untrimmed value
            // is echoed in the error.
            date = QDate::fromString(args.value(QStringLiteral("date")).trimmed(), QStringLiteral("yyyy-MM-dd"));
            if (!date.isValid())
                return cliUsageError(QStringLiteral("--date 应为 YYYY-MM-DD：%1").arg(args.value(QStringLiteral("date"))));
        }
    } else if (action != QLatin1String("list") && action != QLatin1String("standard")) {
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + autotransferCommandUsage());
    }
    CliBook cli;
    // Only list asks for the right while opening; the other actions check rights inside their own
    // functions.
    if (!cli.open(args, action == QLatin1String("list") ? QList<CliRight>{{"autv", u"自动结转凭证"}} : QList<CliRight>{}))
        return cli.exitCode();
    if (action == QLatin1String("list"))
        return listCommand(cli.db());
    if (action == QLatin1String("import"))
        return importCommand(cli.db(), *cli.opened, args.positionals.value(1));
    if (action == QLatin1String("run"))
        return runCommand(cli.db(), *cli.opened, args.value(QStringLiteral("template")).trimmed(), from, to, date);
    // Any action that gets this far is standard, because every other action has returned or been
    // rejected above.
    return standardCommand(cli.db(), *cli.opened);
}
