/*
 * Imports opening balances from tab-separated text. readBalanceFile turns each non-empty line into
 * a BalanceInput and records cells it cannot read. importBalanceFile clears the window's vta15 and
 * fills one row per clean line through the window's fillRow. It then runs the window's checkbal
 * and maps the row numbers that check reports back to file lines. Problems from all three stages
 * are collected with "行N:" prefixes, and the rows are written only when the list is empty.
 */
#include "masterdata/balanceimport.h"

#include "app/worktable.h"
#include "common/text.h"

QList<BalanceFileLine> readBalanceFile(const QString &content)
{
    QList<BalanceFileLine> result;
    const QStringList lines = content.split(QLatin1Char('\n'));
    // The number is i+1 even for skipped empty lines, so it matches the line in the file.
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        BalanceFileLine read;
        read.number = i + 1;
        // An unreadable cell is still parsed, but the recorded problem keeps the whole line out of
        // the import.
        for (int k = 0; k < cells.size(); ++k)
            if (hasUnpairedSurrogate(cells[k]))
                read.problems.append(QStringLiteral("第%1列含有无效字符！").arg(k + 1));
        BalanceInput &input = read.input;
        input.account = cells.value(0);
        input.item1 = cells.value(1);
        input.item2 = cells.value(2);
        input.dorc = cells.value(3);
        Money *targets[] = {&input.opening, &input.debit, &input.credit, &input.quantity, &input.received, &input.issued};
        const QStringList captions = BalController::amountCaptions();
        for (int k = 0; k < 6; ++k) {
            const Money::Input value = Money::parseInput(cells.value(4 + k));
            // NotNumber names the 1-based column, for example 5 for k=0 (年初余额); other errors use
            // the caption-based message.
            if (!value.ok())
                read.problems.append(value.error == Money::InputError::NotNumber
                                         ? QStringLiteral("第%1列不是数字！").arg(5 + k)
                                         : Money::inputMessage(captions[k], value.error, cells.value(4 + k)));
            else
                *targets[k] = value.value;
        }
        // The eleventh cell is the batch number; any further cells are ignored.
        input.batch = cells.value(10);
        result.append(read);
    }
    return result;
}

BalanceImport importBalanceFile(BalController &window, const QString &content)
{
    BalanceImport result;
    WorkTable &vt = window.vta15();
    // The window's rows are replaced even when the import later writes nothing.
    vt.clear();
    QList<int> lineOfRow;
    QList<QStringList> filling; // what filling each row told
    for (const BalanceFileLine &line : readBalanceFile(content)) {
        const QString where = QStringLiteral("行%1:").arg(line.number);
        for (const QString &problem : line.problems)
            result.problems.append(where + problem);
        // Lines with problems take no row, so lineOfRow maps each row index to its file line.
        if (!line.problems.isEmpty())
            continue;
        const int row = vt.append();
        lineOfRow.append(line.number);
        filling.append(window.fillRow(row, line.input));
        for (const QString &message : filling.last())
            result.problems.append(where + message);
    }
    result.rows = vt.rowCount();
    // An empty file yields no check and no write.
    if (vt.isEmpty() && result.problems.isEmpty())
        return result;
    // The window's own check names rows by sn; the line numbers stand before them.
    // A failure filling the row told already is not told again.
    for (const QString &failed : window.checkbal()) {
        // The sn is taken from the first '/'-separated part, after its first ':'. For example,
        // "x:3/a/b" gives sn 3, and sn-1 indexes filling and lineOfRow.
        const int sn = failed.section(QLatin1Char('/'), 0, 0).section(QLatin1Char(':'), 1).toInt();
        QStringList parts = failed.split(QLatin1Char('/'));
        const QString number = parts.takeFirst();
        // Drops findings that fillRow already reported for that row; the row is listed only if
        // something new remains.
        parts.removeIf([&](const QString &part) { return filling.value(sn - 1).contains(part); });
        if (!parts.isEmpty())
            result.problems.append(QStringLiteral("行%1:").arg(lineOfRow.value(sn - 1)) + number + QLatin1Char('/')
                                   + parts.join(QLatin1Char('/')));
    }
    // writebal either writes every row or throws DbError and writes nothing.
    if (result.problems.isEmpty())
        window.writebal();
    return result;
}
