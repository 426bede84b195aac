/*
 * Imports vouchers from tab-separated text. readVoucherFile groups non-blank, non-comment lines by
 * their first cell, in order of first appearance. importVouchers then fills the vta04 header table
 * and the vta05 entry table for each voucher, checks them and saves them, giving one outcome per
 * voucher with its key, first line, messages and, once saved, its a0401 id. Problems refuse only
 * that voucher, while a lost connection stops the run after its outcome is reported.
 * voucherImportStoppedMessage words the line to resume from.
 */
#include "vouchers/voucherimport.h"

#include "app/datamodule.h"
#include "app/worktable.h"
#include "masterdata/accounts.h"
#include "masterdata/bal.h"
#include "masterdata/items.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "storage/textlimits.h"
#include "vouchers/vouchsave.h"

#include <QHash>
#include <QSet>
#include <utility>
#include <optional>

QList<VoucherFileVoucher> readVoucherFile(const QString &content, int fromLine)
{
    QList<VoucherFileVoucher> vouchers;
    QHash<QString, int> byKey;
    QSet<QString> leftOut; // keys of vouchers that begin before fromLine
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // For CRLF files, only the trailing \r is removed, and this happens before the blank and
        // comment checks.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A line counts as a comment only when '#' is its very first character; an indented '#'
        // line is treated as data.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        VoucherFileLine fileLine{i + 1, line.split(QLatin1Char('\t'))};
        // Lines whose first cell is blank after trimming all share the empty key, so they form a
        // single voucher.
        const QString key = fileLine.cells.value(0).trimmed();
        if (leftOut.contains(key))
            continue;
        auto it = byKey.constFind(key);
        if (it == byKey.constEnd()) {
            if (fileLine.number < fromLine) {
                leftOut.insert(key);
                continue;
            }
            // byKey maps each key to its index in vouchers, so the lines of one voucher need not
            // be adjacent in the file.
            it = byKey.insert(key, int(vouchers.size()));
            vouchers.append(VoucherFileVoucher{key, {}});
        }
        vouchers[*it].lines.append(fileLine);
    }
    return vouchers;
}

QString voucherImportStoppedMessage(int resumeLine)
{
    // Both %1 placeholders take the same resumeLine.
    return QStringLiteral("与数据库的连接已断开，导入已停止！从第%1行开始的凭证没有导入，连接恢复后用 --from-line %1 继续导入。")
        .arg(resumeLine);
}

namespace {

// Puts the item with that code into slot (a0512 or a0513) of the row. An item the account does not
// ask for is still entered, so that the check names it.
void fillItem(Db &db, WorkTable &vt, int row, const QString &slot, const QString &code)
{
    // An empty code leaves the slot untouched.
    if (code.isEmpty())
        return;
    const std::optional<DbRow> item =
        db.queryOne(QStringLiteral("select * from a14 where a1424=1 and a1403=") + sqlText(code));
    if (!item) {
        // When no item matches, the raw code is written only if the row's rootid for this slot is
        // empty. If a rootid is set, the slot stays empty.
        if (vt.text(row, QString(slot + QStringLiteral("rootid"))).isEmpty())
            vt.setText(row, slot, code);
        return;
    }
    const QString id = item->text(QStringLiteral("a1402"));
    const QString name = getfullitemname(db, id);
    vt.setText(row, slot, id);
    vt.setText(row, QString(slot + QStringLiteral("name")), name);
    vt.setText(row, QString(slot + QStringLiteral("nameold")), name);
    vt.setText(row, QString(slot + QStringLiteral("unit")), item->text(QStringLiteral("a1418")));
    vt.setText(row, QString(slot + QStringLiteral("stype")), item->text(QStringLiteral("a1419")));
}

// Throws DbError when the connection is lost; every other problem refuses the voucher.
VoucherImportOutcome importOne(Db &db, const QString &username, const QDate &earliest, const VoucherFileVoucher &voucher,
                               WorkTable &vta04, WorkTable &vta05)
{
    // outcome.id is set only at the end, after a successful save, so a refused voucher keeps an
    // empty id.
    VoucherImportOutcome outcome;
    outcome.key = voucher.key;
    outcome.firstLine = voucher.firstLine();
    QStringList &problems = outcome.messages;
    // Both tables are shared across vouchers, so they are cleared first. The header is a single
    // row that carries the user in a0403.
    vta04.clear();
    vta05.clear();
    const int header = vta04.append();
    vta04.setText(header, QStringLiteral("a0403"), username);

    QDate date;
    for (const VoucherFileLine &line : voucher.lines) {
        const QString where = QStringLiteral("行%1:").arg(line.number);
        const QStringList &c = line.cells;
        const QString dateText = c.value(1).trimmed();
        const QDate lineDate = QDate::fromString(dateText, QStringLiteral("yyyy-MM-dd"));
        // The first valid date becomes the voucher's date, and later lines must match it. Invalid
        // dates are reported but never set it, so if every line's date is invalid, a0402 gets an
        // invalid date.
        if (!lineDate.isValid())
            problems.append(where + QStringLiteral("日期不正确：") + dateText);
        else if (!date.isValid())
            date = lineDate;
        else if (lineDate != date)
            problems.append(where + QStringLiteral("同一凭证的日期不一致！"));

        const int row = vta05.append();
        // Checked before the working table, whose text cells hold 255 characters, could cut them; a
        // refused text is left out so that the voucher's check does not name it again.
        for (const auto &[column, name] : {std::pair{2, "a0504"}, std::pair{10, "a0509"}, std::pair{11, "a0510"}}) {
            const QString field = QString::fromLatin1(name);
            const QString text = c.value(column).trimmed();
            const QString problem = columnTextProblem(entryFieldCaption(field), u"a05", field, text);
            if (problem.isEmpty())
                vta05.setText(row, field, text);
            else
                problems.append(where + problem);
        }
        // No matching account adds no problem here and leaves a0505 empty. More than one match is
        // reported as a problem.
        const DbRows accounts = lookBalanceAccount(db, c.value(3));
        if (accounts.size() == 1) {
            const DbRow &a = accounts.front();
            const QString id = a.text(QStringLiteral("a1202"));
            const QString name = getfullcataname(db, id);
            vta05.setText(row, QStringLiteral("a0505"), id);
            vta05.setText(row, QStringLiteral("a0505name"), name);
            vta05.setText(row, QStringLiteral("a0505nameold"), name);
            // The account's a1208 and a1209 become the rootids that fillItem consults below, so
            // the account has to be filled before the items.
            vta05.setText(row, QStringLiteral("a0512rootid"), a.text(QStringLiteral("a1208")).trimmed());
            vta05.setText(row, QStringLiteral("a0513rootid"), a.text(QStringLiteral("a1209")).trimmed());
        } else if (accounts.size() > 1) {
            problems.append(where + QStringLiteral("会计科目不唯一：") + c.value(3).trimmed());
        }
        const struct {
            int column;
            const char *field;
        } numbers[] = {{4, "a0507"}, {5, "a0508"}, {8, "a0514"}, {9, "a0515"}};
        for (const auto &n : numbers) {
            const QString field = QString::fromLatin1(n.field);
            const Money::Input value = Money::parseInput(c.value(n.column));
            // A non-number gets the plain column message; any other parse error uses Money's
            // message with the field's caption.
            if (value.error == Money::InputError::NotNumber)
                problems.append(where + QStringLiteral("第%1列不是数字！").arg(n.column + 1));
            else if (!value.ok())
                problems.append(where + Money::inputMessage(entryFieldCaption(field), value.error, c.value(n.column)));
            else
                vta05.setMoney(row, field, value.value);
        }
        fillItem(db, vta05, row, QStringLiteral("a0512"), c.value(6).trimmed());
        fillItem(db, vta05, row, QStringLiteral("a0513"), c.value(7).trimmed());
        vta05.setInteger(row, QStringLiteral("isdel"), 0);
    }
    if (date.isValid() && earliest.isValid() && date < earliest)
        problems.append(QStringLiteral("凭证日期不能早于建账日期") + earliest.toString(QStringLiteral("yyyy-MM-dd"))
                        + QStringLiteral("！"));
    vta04.setDate(header, QStringLiteral("a0402"), date);

    // Every problem is gathered before any save, so a refused voucher lists all of its faults at
    // once.
    problems += checkvouchlines(db, vta05);
    if (!problems.isEmpty())
        return outcome;
    getoppositecata(db, vta05);
    try {
        savevouch(db, username, vta04, vta05);
    } catch (const DbError &e) {
        if (e.kind() == DbError::Kind::ConnectionLost)
            throw;
        problems.append(e.message());
        return outcome;
    }
    // The new id is read from the header's a0401 after savevouch.
    outcome.id = vta04.text(header, QStringLiteral("a0401"));
    return outcome;
}

} // namespace

QList<VoucherImportOutcome> importVouchers(Db &db, const QString &username, const QString &content,
                                           const QDate &earliest, int fromLine,
                                           const std::function<void(const VoucherImportOutcome &)> &onOutcome)
{
    // The tables are built once from the data module's field lists and reused for every voucher.
    WorkTable vta04(QStringLiteral("vta04"), Tdmdata::workTableFields(QStringLiteral("vta04")));
    WorkTable vta05(QStringLiteral("vta05"), Tdmdata::workTableFields(QStringLiteral("vta05")));
    QList<VoucherImportOutcome> outcomes;
    for (const VoucherFileVoucher &voucher : readVoucherFile(content, fromLine)) {
        try {
            outcomes.append(importOne(db, username, earliest, voucher, vta04, vta05));
        } catch (const DbError &e) {
            VoucherImportOutcome failed{voucher.key, voucher.firstLine(), QString(), {e.message()}};
            failed.connectionLost = e.kind() == DbError::Kind::ConnectionLost;
            outcomes.append(failed);
        }
        // onOutcome sees each outcome as soon as it is made, including the failing one before the
        // loop breaks.
        if (onOutcome)
            onOutcome(outcomes.last());
        // After a lost connection, none of the remaining vouchers are attempted.
        if (outcomes.last().connectionLost)
            break;
    }
    return outcomes;
}
