#include "cli/voucherscommand.h"

#include "app/consoleprompter.h"
#include "cli/clibook.h"
#include "cli/clicommands.h"
#include "common/text.h"
#include "app/datamodule.h"
#include "app/worktable.h"
#include "masterdata/accounts.h"
#include "storage/db.h"
#include "vouchers/voucherimport.h"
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
    const ImportText read = readImportFile(file);
    if (!read.ok())
        return 1;
    const QString &content = read.text;
    bool allSaved = true;
    const QList<VoucherImportOutcome> outcomes =
        importVouchers(db, book.username, content, book.buildbookdate, fromLine, [&](const VoucherImportOutcome &outcome) {
            if (outcome.saved()) {
                cliOut() << outcome.id << '\t' << outcome.key << '\t' << outcome.firstLine << Qt::endl;
                return;
            }
            allSaved = false;
            for (const QString &message : outcome.messages)
                cliErr() << QStringLiteral("凭证") << outcome.key << ':' << message << '\n';
            if (outcome.connectionLost)
                cliErr() << voucherImportStoppedMessage(outcome.firstLine) << '\n';
            cliErr().flush();
        });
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

int listCommand(Db &db, const QDate &from, const QDate &to)
{
    const QString sql = QStringLiteral("select a04.a0401,a04.a0402,a04.a0408,a05.a0501,a05.a0505,a05.a0504,a05.a0507,"
                                       "a05.a0508,a05.a0512,a05.a0513,a05.a0514,a05.a0515 from a04,a05 "
                                       "where a05.a0503=a04.a0401 and a04.a0402>=")
        + db.dateLiteral(from) + QStringLiteral(" and a04.a0402<=") + db.dateLiteral(to)
        + QStringLiteral(" order by a04.a0401,a05.a0501");
    try {
        db.forEach(sql, [](const DbRow &row) {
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
    } catch (const DbError &e) {
        cliOut().flush();
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    cliOut().flush();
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
    WorkTable vta04(QStringLiteral("vta04"), Tdmdata::workTableFields(QStringLiteral("vta04")));
    vta04.activate();
    try {
        db.forEach(QStringLiteral("select * from a04 where a0402>=") + db.dateLiteral(from) + QStringLiteral(" and a0402<=")
                       + db.dateLiteral(to) + QStringLiteral(" order by a0401"),
                   [&vta04](const DbRow &row) {
                       const int at = vta04.append();
                       for (int c = 1; c <= 8; ++c) {
                           const QString name = QStringLiteral("a04%1").arg(c, 2, 10, QLatin1Char('0'));
                           vta04.setValue(at, name, row.value(name));
                       }
                   });
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    if (vta04.isEmpty()) {
        cliErr() << QStringLiteral("所选期间没有凭证！") << Qt::endl;
        return 0;
    }
    vta04.setCurrentRow(0);
    ConsolePrompter prompter(true);
    ReviewContext context{db, prompter, book.username, false};
    const ReviewBatch done = approve ? checkvallzg(context, vta04) : checkvouchall(context, vta04);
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
           + QStringLiteral(" (FILE [--from-line N] | --from YYYY-MM-DD --to YYYY-MM-DD)");
}

int vouchersCommand(const CliArgs &args)
{
    const QString action = args.positionals.value(0);
    QDate from;
    QDate to;
    int fromLine = 1;
    if (action == QLatin1String("import")) {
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
    } else {
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + vouchersCommandUsage());
    }
    CliBook cli;
    if (!cli.open(args))
        return cli.exitCode();
    if (action == QLatin1String("import"))
        return importCommand(cli.db(), *cli.opened, args.positionals.value(1), fromLine);
    if (action == QLatin1String("list"))
        return listCommand(cli.db(), from, to);
    return reviewCommand(cli.db(), *cli.opened, action == QLatin1String("approve"), from, to);
}
