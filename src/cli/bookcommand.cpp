#include "cli/bookcommand.h"

#include "app/worktable.h"
#include "books/accountbooks.h"
#include "books/booklayout.h"
#include "cli/clibook.h"
#include "cli/clicommands.h"
#include "storage/db.h"
#include "storage/sqltext.h"

namespace {

struct BookKind {
    const char *action;
    const char *layout;
    bool needsAccount;
};

const BookKind kBooks[] = {
    {"ledger", "monbook", true}, {"general", "zzbook", true}, {"daybook", "daybook", false},
    {"cash", "cashbook", true},  {"bank", "bankbook", true},
};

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

} // namespace

QString bookCommandUsage()
{
    return QStringLiteral("book ledger|general|daybook|cash|bank ") + bookUserUsage()
           + QStringLiteral(" [--account CODE] --from YYYY-MM-DD --to YYYY-MM-DD");
}

int bookCommand(const CliArgs &args)
{
    const BookKind *kind = findKind(args.positionals.value(0));
    if (!kind)
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + bookCommandUsage());
    QDate from;
    QDate to;
    QString periodError;
    if (!periodOptions(args, &from, &to, &periodError))
        return cliUsageError(periodError);
    const QString code = args.value(QStringLiteral("account")).trimmed();
    if (kind->needsAccount && code.isEmpty())
        return cliUsageError(QStringLiteral("请用 --account 指定科目编码"));

    CliBook cli;
    if (!cli.open(args))
        return cli.exitCode();
    Db &db = cli.db();
    const BookLayout &layout = *findBookLayout(QString::fromLatin1(kind->layout));
    // The rows are printed as they are made (the captions before the first): the table holds one
    // batch at a time.
    WorkTable vtbk(QStringLiteral("vtbk"), layout.fields());
    bool captionsWritten = false;
    const auto writeCaptions = [&] {
        if (!captionsWritten)
            cliOut() << bookGridCaptionLine(layout) << '\n';
        captionsWritten = true;
    };
    BookSink out(vtbk, [&](const WorkTable &rows) {
        writeCaptions();
        for (int row = 0; row < rows.rowCount(); ++row)
            cliOut() << bookGridLine(layout, rows, row) << '\n';
    });
    const QString action = QString::fromLatin1(kind->action);
    try {
        QString cataid;
        if (kind->needsAccount) {
            const std::optional<DbRow> account =
                db.queryOne(QStringLiteral("select * from a12 where a1203=") + sqlText(code) + QStringLiteral(" and a1206>0"));
            if (!account)
                return failure(QStringLiteral("没有这个会计科目：") + code);
            cataid = account->text(QStringLiteral("a1202"));
            if (action == QLatin1String("general") && account->integer(QStringLiteral("a1206")) != 1)
                return failure(QStringLiteral("请选择左边的一级科目！"));
            if ((action == QLatin1String("cash") || action == QLatin1String("bank"))
                && account->integer(QStringLiteral("a1207")) == 0)
                return failure(QStringLiteral("请选择左边的明细科目！"));
        }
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
    } catch (const DbError &e) {
        cliOut().flush();
        return failure(e.message());
    }
    writeCaptions();
    cliOut().flush();
    return 0;
}
