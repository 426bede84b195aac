/*
 * Prints the account books, item books and multi-column ledgers of a book. bookCommand first reads
 * the grid-file and period options and picks the right to require, then opens the book. Each
 * command builds a caption and a layout and passes printBook a function that fills a BookSink.
 * printBook owns the WorkTable the sink writes to. Without output files, rows stream to standard
 * output batch by batch; with files they accumulate, are printed at the end and are then written.
 * Lookups by code print their own message and return empty, so their callers only need to return
 * 1.
 */
#include "cli/bookcommand.h"

#include "app/worktable.h"
#include "books/accountbooks.h"
#include "books/booklayout.h"
#include "books/dlbookopt.h"
#include "books/itembooks.h"
#include "books/multicolbooks.h"
#include "cli/clibook.h"
#include "cli/clicommands.h"
#include "cli/gridfiles.h"
#include "masterdata/items.h"
#include "storage/db.h"
#include "masterdata/accounts.h"
#include "storage/sqltext.h"

#include <functional>
#include <optional>

namespace {

// One of the simple books: the action word, the key passed to findBookLayout, whether --account is
// required, and the right to check.
struct BookKind {
    const char *action;
    const char *layout;
    bool needsAccount;
    CliRight right; // the main-window command showing the same book
};

// Only five actions live in this table; item, account-items and multicol are handled separately in
// bookCommand.
const BookKind kBooks[] = {
    {"ledger", "monbook", true, {"lookbk", u"查看账簿"}},     {"general", "zzbook", true, {"zzbook", u"会计总账"}},
    {"daybook", "daybook", false, {"btxsbook", u"序时账"}},   {"cash", "cashbook", true, {"cashxsbook", u"现金日记账"}},
    {"bank", "bankbook", true, {"bankxsbook", u"银行日记账"}},
};

// Returns null for any word not in kBooks, and bookCommand turns that into a usage error.
const BookKind *findKind(const QString &action)
{
    for (const BookKind &kind : kBooks) {
        if (action == QLatin1String(kind.action))
            return &kind;
    }
    return nullptr;
}

int failure(const QString &message)
{
    cliErr() << message << Qt::endl;
    return 1;
}

// Prints the captions, then the rows as they are made (the table holds one batch at a time). With
// --xlsx or --pdf the whole book stays in the table and goes into those files too, headed with
// output's caption, in the grid's widths (the layout's with those saved in a13). Returns the exit
// code.
int printBook(Db &db, GridOutput output, const BookLayout &layout, const std::function<void(BookSink &)> &fill)
{
    WorkTable vtbk(QStringLiteral("vtbk"), layout.fields());
    // The captions are written exactly once: either before the first batch of rows, or by the
    // final writeCaptions call when no rows came, so an empty book still prints its caption line.
    bool captionsWritten = false;
    const auto writeCaptions = [&] {
        if (!captionsWritten)
            cliOut() << bookGridCaptionLine(layout) << '\n';
        captionsWritten = true;
    };
    const auto writeRows = [&](const WorkTable &rows) {
        writeCaptions();
        writeBookGridRows(cliOut(), layout, rows);
    };
    // When any output file is requested, the sink gets an empty receiver, the rows stay in vtbk
    // and printing waits until filling is finished.
    const bool keepRows = output.files.any();
    BookSink out(vtbk, keepRows ? BookSink::Receiver() : BookSink::Receiver(writeRows));
    try {
        fill(out);
        // Widths are looked up only when files are requested and the caller gave none.
        if (keepRows && output.widths.isEmpty())
            output.widths = bookLayoutWidths(db, layout);
    } catch (const DbError &e) {
        // Rows already printed are flushed before the error goes to standard error.
        cliOut().flush();
        return failure(e.message());
    }
    // With files, every accumulated row is printed in one go and the same table is then written to
    // the files.
    if (keepRows)
        writeRows(vtbk);
    writeCaptions();
    cliOut().flush();
    // The result of writeGridFiles is the command's exit code.
    return writeGridFiles(output, layout, vtbk);
}

GridOutput bookOutput(const GridFiles &files, BookPrintSource source, const QString &caption)
{
    return GridOutput{files, source, caption, {}};
}

// The detail item with that code within the class subtree (any class when empty), or a message.
std::optional<BookItem> itemByCode(Db &db, const QString &code, const QString &classId, bool detailOnly)
{
    // The code is quoted with sqlText. With detailOnly set, a1424=1 limits the match, and the
    // ordering by a1402 makes the pick among several matching rows stable.
    QString sql = QStringLiteral("select a1402 from a14 where a1403=") + sqlText(code);
    if (!classId.isEmpty())
        sql += QStringLiteral(" and ") + subtreeCondition(QStringLiteral("a1402"), classId);
    if (detailOnly)
        sql += QStringLiteral(" and a1424=1");
    const std::optional<DbRow> row = db.queryOne(sql + QStringLiteral(" order by a1402"));
    if (!row) {
        cliErr() << QStringLiteral("没有这个辅助项目：") << code << Qt::endl;
        return std::nullopt;
    }
    return readBookItem(db, row->text(0));
}

std::optional<DbRow> accountByCode(Db &db, const QString &code)
{
    // Only rows with a1206 greater than zero count as accounts here.
    const std::optional<DbRow> account =
        db.queryOne(QStringLiteral("select * from a12 where a1203=") + sqlText(code) + QStringLiteral(" and a1206>0"));
    if (!account)
        cliErr() << QStringLiteral("没有这个会计科目：") << code << Qt::endl;
    return account;
}

// book item: 辅助明细账, or with --account 辅助科目账.
int itemBookCommand(Db &db, const CliArgs &args, const GridFiles &files, const QDate &from, const QDate &to)
{
    const QString code = args.value(QStringLiteral("item")).trimmed();
    if (code.isEmpty())
        return cliUsageError(QStringLiteral("请用 --item 指定辅助项目编码"));
    std::optional<BookItem> item;
    std::optional<DbRow> account;
    try {
        // Only a detail item is accepted here (detailOnly is true), unlike the narrowing in
        // account-items.
        item = itemByCode(db, code, QString(), true);
        if (!item)
            return 1;
        const QString accountCode = args.value(QStringLiteral("account")).trimmed();
        if (!accountCode.isEmpty()) {
            account = accountByCode(db, accountCode);
            if (!account)
                return 1;
            // The account must be among the accounts kept for the item's class, compared by its
            // a1202 id; otherwise the book is refused.
            if (!itemClassAccounts(db, item->id).contains(account->text(QStringLiteral("a1202"))))
                return failure(QStringLiteral("辅助项目没有科目核算！"));
        }
    } catch (const DbError &e) {
        return failure(e.message());
    }
    // A stock item selects the layouts ending in "num" and adds unit and model to the caption.
    const bool stock = item->isStock();
    QString caption;
    try {
        if (account) {
            caption = getfullcataname(db, account->text(QStringLiteral("a1202"))) + QLatin1Char('(')
                      + getfullitemname(db, item->id) + QLatin1Char(')');
        } else {
            // The caption is, for example, the item's full name, then its type in brackets, then
            // for stock [unit][model], and finally the period text.
            caption = getfullitemname(db, item->id) + QLatin1Char('[') + itypeName(item->attribute) + QLatin1Char(']');
            if (stock)
                caption += QLatin1Char('[') + item->unit + QStringLiteral("][") + item->model + QLatin1Char(']');
        }
    } catch (const DbError &e) {
        return failure(e.message());
    }
    const GridOutput output = bookOutput(files, BookPrintSource::ItemBooks, caption + bookPeriodText(from, to));
    if (account) {
        const QString cataid = account->text(QStringLiteral("a1202"));
        // Given --account, this prints the item-in-account book; otherwise lookitembook prints the
        // item's own ledger.
        return printBook(db, output, *findBookLayout(stock ? QStringLiteral("itemcatabooknum") : QStringLiteral("itemcatabook")),
                         [&](BookSink &out) { itemcatabook(db, item->id, cataid, stock, from, to, out); });
    }
    return printBook(db, output, *findBookLayout(stock ? QStringLiteral("itembooknum") : QStringLiteral("itembook")),
                     [&](BookSink &out) { lookitembook(db, item->id, stock, from, to, out); });
}

// book account-items: 科目辅助账 of a detail account.
int accountItemsCommand(Db &db, const CliArgs &args, const GridFiles &files, const QDate &from, const QDate &to)
{
    const QString accountCode = args.value(QStringLiteral("account")).trimmed();
    if (accountCode.isEmpty())
        return cliUsageError(QStringLiteral("请用 --account 指定科目编码"));
    // --range defaults to "1" when absent. When it is present but blank, it trims to empty and is
    // refused below.
    const QString range = args.has(QStringLiteral("range")) ? args.value(QStringLiteral("range")).trimmed() : QStringLiteral("1");
    CataItemBookOptions options;
    if (range == QLatin1String("1"))
        options.range = CataItemRange::Item1;
    else if (range == QLatin1String("2"))
        options.range = CataItemRange::Item2;
    else if (range == QLatin1String("12"))
        options.range = CataItemRange::Both;
    else
        return cliUsageError(QStringLiteral("--range 应是 1、2 或 12"));
    QString cataid;
    QString caption;
    try {
        const std::optional<DbRow> account = accountByCode(db, accountCode);
        if (!account)
            return 1;
        // A detail account is required here, so a1207 == 0 is refused.
        if (account->integer(QStringLiteral("a1207")) == 0)
            return failure(QStringLiteral("请选择左边的明细科目！"));
        cataid = account->text(QStringLiteral("a1202"));
        const QString class1 = account->text(QStringLiteral("a1208"));
        const QString class2 = account->text(QStringLiteral("a1209"));
        // a1208 and a1209 are the account's first and second item classes; the chosen range must
        // use only classes that are set.
        if (class1.isEmpty() && class2.isEmpty())
            return failure(QStringLiteral("明细科目没有辅助项目核算！"));
        if (options.usesItem1() && class1.isEmpty())
            return failure(QStringLiteral("会计科目没有要求辅助1核算！"));
        if (options.usesItem2() && class2.isEmpty())
            return failure(QStringLiteral("会计科目没有要求辅助2核算！"));
        // Each column of the range takes its whole class; --item narrows the first of them.
        const QString itemCode = args.value(QStringLiteral("item")).trimmed();
        // Each column starts with its whole class. When narrowed, itemByCode searches within that
        // class with detailOnly false, so a category code is accepted too.
        const auto choose = [&](const QString &classId, QString &itemid, int &type, bool narrowed) {
            std::optional<BookItem> chosen = readBookItem(db, classId);
            if (narrowed)
                chosen = itemByCode(db, itemCode, classId, false);
            if (!chosen)
                return false;
            itemid = chosen->id;
            type = chosen->attribute;
            return true;
        };
        if (options.usesItem1() && !choose(class1, options.itemid1, options.item1type, !itemCode.isEmpty()))
            return 1;
        // Narrowing reaches item 2 only when item 1 is not in the range. So --range 12 --item X
        // narrows item 1 alone, while --range 2 --item X narrows item 2.
        if (options.usesItem2()
            && !choose(class2, options.itemid2, options.item2type, !itemCode.isEmpty() && !options.usesItem1()))
            return 1;
        caption = getfullcataname(db, cataid);
        // Each slot appends, for example, [辅助1:full item name(type)] to the account's full name.
        const auto slotText = [&](const char *label, const QString &itemid, int type) {
            caption += QLatin1Char('[') + QString::fromUtf8(label) + getfullitemname(db, itemid) + QLatin1Char('(')
                       + itypeName(type) + QStringLiteral(")]");
        };
        if (options.usesItem1())
            slotText("辅助1:", options.itemid1, options.item1type);
        if (options.usesItem2())
            slotText("辅助2:", options.itemid2, options.item2type);
    } catch (const DbError &e) {
        return failure(e.message());
    }
    return printBook(db, bookOutput(files, BookPrintSource::AccountBooks, caption + bookPeriodText(from, to)),
                     *findBookLayout(cataItemBookLayoutKey(options)),
                     [&](BookSink &out) { cataitembook(db, cataid, options, from, to, out); });
}

// book multicol: 下级科目多栏账, or with --detail 下级明细科目多栏账, of a category account; --credit
// shows credits positive in the sub-account columns.
int multicolCommand(Db &db, const CliArgs &args, const GridFiles &files, const QDate &from, const QDate &to)
{
    const QString accountCode = args.value(QStringLiteral("account")).trimmed();
    if (accountCode.isEmpty())
        return cliUsageError(QStringLiteral("请用 --account 指定科目编码"));
    const bool ismx = args.has(QStringLiteral("detail"));
    // jf is -1 with --credit and 1 without, and it is passed as is to lookcatadlbook.
    const int jf = args.has(QStringLiteral("credit")) ? -1 : 1;
    QString cataid;
    QString caption;
    MulticolLayout multicol;
    try {
        const std::optional<DbRow> account = accountByCode(db, accountCode);
        if (!account)
            return 1;
        // Unlike the other commands, a detail account (a1207 == 1) is refused: the multi-column
        // ledger needs a category account.
        if (account->integer(QStringLiteral("a1207")) == 1)
            return failure(QStringLiteral("请选择分类科目！"));
        cataid = account->text(QStringLiteral("a1202"));
        // At least one account must have this one as its parent (a1201); otherwise there are no
        // columns to show.
        if (!db.queryOne(QStringLiteral("select a1202 from a12 where a1201=") + sqlText(cataid)))
            return failure(QStringLiteral("没有下级会计科目！"));
        // The level passed is the account's a1206 plus one, so a first-level account asks for
        // columns from level 2.
        multicol = dlbookformat(db, cataid, ismx, int(account->integer(QStringLiteral("a1206"))) + 1);
        // The dialog is used only for its caption suffix, with choice 1 standing for --credit.
        DlbookoptDialog sides;
        sides.setChoice(jf == -1 ? 1 : 0);
        caption = getfullcataname(db, cataid) + QStringLiteral("[多栏账]") + bookPeriodText(from, to) + sides.suffix();
    } catch (const DbError &e) {
        return failure(e.message());
    }
    return printBook(db, bookOutput(files, BookPrintSource::AccountBooks, caption), multicol.layout,
                     [&](BookSink &out) { lookcatadlbook(db, cataid, from, to, multicol, jf, out); });
}

} // namespace

QString bookCommandUsage()
{
    return QStringLiteral("book ledger|general|daybook|cash|bank|item|account-items|multicol ") + bookUserUsage()
           + QStringLiteral(" [--account CODE] [--item CODE] [--range 1|2|12] [--detail] [--credit] --from YYYY-MM-DD --to YYYY-MM-DD")
           + gridFileUsage();
}

int bookCommand(const CliArgs &args)
{
    GridFiles files;
    int usage = 0;
    // On failure, gridFileOptions has already set the exit code in usage.
    if (!gridFileOptions(args, &files, &usage))
        return usage;
    const QString itemAction = args.positionals.value(0);
    // These three actions are not in kBooks; each needs its own right and checks its own arguments
    // after the book is open.
    if (itemAction == QLatin1String("item") || itemAction == QLatin1String("account-items")
        || itemAction == QLatin1String("multicol")) {
        QDate from;
        QDate to;
        QString periodError;
        if (!periodOptions(args, &from, &to, &periodError))
            return cliUsageError(periodError);
        const CliRight right = itemAction == QLatin1String("multicol") ? CliRight{"dlbook", u"下级科目多栏账"}
                               : itemAction == QLatin1String("item")   ? CliRight{"lookitembk", u"辅助明细账"}
                                                                       : CliRight{"cataitembook", u"科目辅助账"};
        CliBook cli;
        if (!cli.open(args, {right}))
            return cli.exitCode();
        if (itemAction == QLatin1String("multicol"))
            return multicolCommand(cli.db(), args, files, from, to);
        return itemAction == QLatin1String("item") ? itemBookCommand(cli.db(), args, files, from, to)
                                                   : accountItemsCommand(cli.db(), args, files, from, to);
    }
    const BookKind *kind = findKind(args.positionals.value(0));
    if (!kind)
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + bookCommandUsage());
    QDate from;
    QDate to;
    QString periodError;
    if (!periodOptions(args, &from, &to, &periodError))
        return cliUsageError(periodError);
    // --account is read for every kind, but only kinds with needsAccount demand it; daybook
    // ignores it.
    const QString code = args.value(QStringLiteral("account")).trimmed();
    if (kind->needsAccount && code.isEmpty())
        return cliUsageError(QStringLiteral("请用 --account 指定科目编码"));

    CliBook cli;
    if (!cli.open(args, {kind->right}))
        return cli.exitCode();
    Db &db = cli.db();
    const BookLayout &layout = *findBookLayout(QString::fromLatin1(kind->layout));
    const QString action = QString::fromLatin1(kind->action);
    QString cataid;
    // The daybook keeps this caption, because it has no account.
    QString caption = QStringLiteral("普通序时账");
    if (kind->needsAccount) {
        std::optional<DbRow> account;
        try {
            account = accountByCode(db, code);
        } catch (const DbError &e) {
            return failure(e.message());
        }
        if (!account)
            return 1;
        cataid = account->text(QStringLiteral("a1202"));
        // The general ledger accepts only a first-level account (a1206 == 1); cash and bank accept
        // only detail accounts.
        if (action == QLatin1String("general") && account->integer(QStringLiteral("a1206")) != 1)
            return failure(QStringLiteral("请选择左边的一级科目！"));
        if ((action == QLatin1String("cash") || action == QLatin1String("bank"))
            && account->integer(QStringLiteral("a1207")) == 0)
            return failure(QStringLiteral("请选择左边的明细科目！"));
        try {
            caption = getfullcataname(db, cataid);
        } catch (const DbError &e) {
            return failure(e.message());
        }
        // A ledger's suffix depends on the account: [明细] for a detail account, [总分类] for a
        // first-level category, and [分类] otherwise.
        if (action == QLatin1String("general"))
            caption += QStringLiteral("[总账]");
        else if (action == QLatin1String("cash"))
            caption += QStringLiteral("[现金日记账]");
        else if (action == QLatin1String("bank"))
            caption += QStringLiteral("[银行日记账]");
        else if (account->integer(QStringLiteral("a1207")) != 0)
            caption += QStringLiteral("[明细]");
        else
            caption += account->integer(QStringLiteral("a1206")) == 1 ? QStringLiteral("[总分类]") : QStringLiteral("[分类]");
    }
    return printBook(db, bookOutput(files, BookPrintSource::AccountBooks, caption + bookPeriodText(from, to)), layout,
                     [&](BookSink &out) {
        // A ledger passes empty item ids to lookcatabook, so the book covers the whole account.
        if (action == QLatin1String("ledger"))
            lookcatabook(db, cataid, QString(), QString(), from, to, out);
        else if (action == QLatin1String("general"))
            lookzzcatabook(db, cataid, from, to, out);
        else if (action == QLatin1String("daybook"))
            lookbtxsbook(db, from, to, out);
        else if (action == QLatin1String("cash"))
            lookcashbook(db, cataid, from, to, out);
        else
            lookbankbook(db, cataid, from, to, out);
    });
}
