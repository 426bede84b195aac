#include "cli/voucherscommand.h"

#include "app/consoleprompter.h"
#include "cli/clibook.h"
#include "cli/clicommands.h"
#include "masterdata/accounts.h"
#include "storage/db.h"
#include "vouchers/voucherimport.h"

#include <QFile>

namespace {

int importCommand(Db &db, const OpenedBook &book, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        cliErr() << QStringLiteral("文件打开失败：") << path << Qt::endl;
        return 1;
    }
    const QString content = QString::fromUtf8(file.readAll());
    const QList<VoucherImportOutcome> outcomes = importVouchers(db, book.username, content, book.buildbookdate);
    if (outcomes.isEmpty()) {
        cliErr() << QStringLiteral("文件中没有凭证！") << Qt::endl;
        return 1;
    }
    bool allSaved = true;
    for (const VoucherImportOutcome &outcome : outcomes) {
        if (outcome.saved()) {
            cliOut() << outcome.id << '\n';
            continue;
        }
        allSaved = false;
        for (const QString &message : outcome.messages)
            cliErr() << QStringLiteral("凭证") << outcome.key << ':' << message << '\n';
    }
    cliOut().flush();
    cliErr().flush();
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

} // namespace

QString vouchersCommandUsage()
{
    return QStringLiteral("vouchers import|list (--book FILE | --backend mysql|sqlserver --server HOST [--port N] "
                          "--server-user U --server-password P --book NAME) --user NAME --password PW "
                          "(FILE | --from YYYY-MM-DD --to YYYY-MM-DD)");
}

int vouchersCommand(const CliArgs &args)
{
    const QString action = args.positionals.value(0);
    QDate from;
    QDate to;
    if (action == QLatin1String("import")) {
        if (args.positionals.value(1).trimmed().isEmpty())
            return cliUsageError(QStringLiteral("请指定要导入的凭证文件"));
    } else if (action == QLatin1String("list")) {
        from = QDate::fromString(args.value(QStringLiteral("from")).trimmed(), QStringLiteral("yyyy-MM-dd"));
        to = QDate::fromString(args.value(QStringLiteral("to")).trimmed(), QStringLiteral("yyyy-MM-dd"));
        if (!from.isValid() || !to.isValid())
            return cliUsageError(QStringLiteral("请用 --from YYYY-MM-DD --to YYYY-MM-DD 指定起止日期"));
    } else {
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + vouchersCommandUsage());
    }
    BookConnections connections;
    ConsolePrompter prompter(true);
    int exitCode = 0;
    const std::optional<OpenedBook> opened = openBookForUser(args, connections, prompter, &exitCode);
    if (!opened)
        return exitCode;
    if (action == QLatin1String("import"))
        return importCommand(connections.mycon, *opened, args.positionals.value(1));
    return listCommand(connections.mycon, from, to);
}
