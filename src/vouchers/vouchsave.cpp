/*
 * Checks a voucher's entries, fills in each entry's opposite accounts and writes the voucher with
 * its entries to a04 and a05 in one transaction. savevoucher is the page's path through the file.
 * checkvouch first collects every problem of the entry table vta05 into one report. Only when that
 * report is empty does getoppositecata fill a0506 and savevouch write, and a DbError from any step
 * is shown as the message. savevouch takes the header from the current row of vta04 and, after the
 * commit, brings both working tables in line with what was stored: entry numbers, new entry ids,
 * the voucher number and the totals.
 */
#include "vouchers/vouchsave.h"

#include "app/prompter.h"
#include "app/worktable.h"
#include "common/guid.h"
#include "common/money.h"
#include "masterdata/accounts.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "storage/textlimits.h"
#include "vouchers/vouchreview.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

namespace {

const QString kIsdel = QStringLiteral("isdel");

// A row whose isdel is 1 is marked for deletion: checks, totals and opposite accounts skip it, and
// savevouch deletes its stored entry instead of writing it.
bool isMarked(const WorkTable &vt, int row)
{
    return vt.integer(row, kIsdel) == 1;
}

// Whether the item id lies in the subtree of the item class `classId`.
bool itemInClass(const QString &itemId, const QString &classId)
{
    // The item must lie below the class rather than be the class itself; because of the separator
    // after classId, an id equal to classId, or one merely sharing its leading characters, does
    // not match.
    return itemId.startsWith(classId + pathSeparator());
}

// Prefixes a message with the entry's number, which is the row's position counting marked rows
// too, the same as the a0501 that checkvouchlines writes.
QString entryLine(int line, const char *message)
{
    return QStringLiteral("分录") + QString::number(line) + QString::fromUtf8(message);
}

QString amount(Money value)
{
    return value.plainText();
}

} // namespace

QString vouchSavedMessage()
{
    return QStringLiteral("凭证保存完毕！");
}

QString entryFieldCaption(const QString &field)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("a0504"), QStringLiteral("摘要")},     {QStringLiteral("a0507"), QStringLiteral("借方金额")},
        {QStringLiteral("a0508"), QStringLiteral("贷方金额")}, {QStringLiteral("a0509"), QStringLiteral("结算方式")},
        {QStringLiteral("a0510"), QStringLiteral("票据号")},   {QStringLiteral("a0511"), QStringLiteral("对应单位或个人")},
        {QStringLiteral("a0514"), QStringLiteral("收入数量")}, {QStringLiteral("a0515"), QStringLiteral("发出数量")}};
    // A field without a caption comes back as its own name.
    return captions.value(field, field);
}

// Collects every problem of the entry table rather than stopping at the first, so the user sees
// them all at once; an empty list means the voucher may be saved. It renumbers a0501 of every row,
// marked ones included, so the numbers in the messages match the table, and runs the per-entry
// checks only on unmarked rows.
QStringList checkvouchlines(Db &db, WorkTable &vta05)
{
    QStringList lines;
    // An empty table yields both this message and the one about fewer than two entries, since zero
    // unmarked rows is below two.
    if (vta05.rowCount() == 0)
        lines.append(QStringLiteral("凭证没有分录！"));
    int unmarked = 0;
    for (int row = 0; row < vta05.rowCount(); ++row)
        if (!isMarked(vta05, row))
            ++unmarked;
    if (unmarked < 2)
        lines.append(QStringLiteral("凭证不能少于二条分录！"));
    for (int row = 0; row < vta05.rowCount(); ++row)
        vta05.setInteger(row, QStringLiteral("a0501"), row + 1);

    MoneyTotal debits;
    MoneyTotal credits;
    for (int row = 0; row < vta05.rowCount(); ++row) {
        if (isMarked(vta05, row))
            continue;
        // The number shown counts marked rows too: with the first row marked, the row at index 2
        // is still reported as 分录3.
        const int n = row + 1;
        const QString account = vta05.text(row, QStringLiteral("a0505"));
        const Money debit = vta05.money(row, QStringLiteral("a0507"));
        const Money credit = vta05.money(row, QStringLiteral("a0508"));
        debits.add(debit);
        credits.add(credit);
        for (const QString &field : {QStringLiteral("a0507"), QStringLiteral("a0508"), QStringLiteral("a0514"), QStringLiteral("a0515")}) {
            const Money value = vta05.money(row, field);
            if (!value.inRange())
                lines.append(entryLine(n, ":") + Money::inputMessage(entryFieldCaption(field), Money::InputError::OutOfRange,
                                                                     value.plainText()));
        }
        for (const QString &field : {QStringLiteral("a0504"), QStringLiteral("a0509"), QStringLiteral("a0510"), QStringLiteral("a0511")}) {
            const QString problem = columnTextProblem(entryFieldCaption(field), u"a05", field, vta05.text(row, field));
            if (!problem.isEmpty())
                lines.append(entryLine(n, ":") + problem);
        }
        // An empty account is not looked up and is reported the same way as an unknown one.
        std::optional<DbRow> a;
        if (!account.isEmpty())
            a = db.queryOne(QStringLiteral("select * from a12 where a1202=") + sqlText(account));
        // Only a stored detail account may be posted to.
        if (!a || a->integer(QStringLiteral("a1207")) != 1)
            lines.append(entryLine(n, ":会计科目没有录入或不正确！"));
        // Only a sum that stays in range is tested; an overflowing pair is already reported by the
        // range check above. Opposite signs count too: a debit of 5 and a credit of -5 sum to zero
        // and give this message as well as the next one.
        if (const std::optional<Money> sum = debit.checkedAdd(credit); sum && sum->isZero())
            lines.append(entryLine(n, ":借贷方没有录入金额！"));
        if (!debit.isZero() && !credit.isZero())
            lines.append(entryLine(n, ":借贷方不能全录入了金额！"));

        // A missing account gives empty classes, so any items entered for it are reported as not
        // required.
        const QString class1 = a ? a->text(QStringLiteral("a1208")).trimmed() : QString();
        const QString class2 = a ? a->text(QStringLiteral("a1209")).trimmed() : QString();
        const QString item1 = vta05.text(row, QStringLiteral("a0512"));
        const QString item2 = vta05.text(row, QStringLiteral("a0513"));
        if (!class1.isEmpty() && item1.isEmpty())
            lines.append(entryLine(n, ":辅助1录入错误或没有录入！"));
        if (!class2.isEmpty() && item2.isEmpty())
            lines.append(entryLine(n, ":辅助2录入错误或没有录入！"));
        if (class1.isEmpty() && !item1.isEmpty())
            lines.append(entryLine(n, ":不要求辅助1核算！"));
        if (class2.isEmpty() && !item2.isEmpty())
            lines.append(entryLine(n, ":不要求辅助2核算！"));
        if (!class1.isEmpty() && !item1.isEmpty() && !itemInClass(item1, class1))
            lines.append(entryLine(n, ":辅助1录入不符合科目的要求！辅助项目应是：") + class1);
        if (!class2.isEmpty() && !item2.isEmpty() && !itemInClass(item2, class2))
            lines.append(entryLine(n, ":辅助2录入不符合科目的要求！辅助项目应是：") + class2);

        // An auxiliary item with a unit name calls for quantities, and at most one of the two
        // items may have one.
        const bool unit1 = !vta05.text(row, QStringLiteral("a0512unit")).trimmed().isEmpty();
        const bool unit2 = !vta05.text(row, QStringLiteral("a0513unit")).trimmed().isEmpty();
        const Money quantity = vta05.money(row, QStringLiteral("a0514"))
                                   .checkedAdd(vta05.money(row, QStringLiteral("a0515")))
                                   .value_or(Money::fromTicks(1)); // out of range: reported above, counts as entered
        if (!quantity.isZero() && !unit1 && !unit2)
            lines.append(entryLine(n, ":不要求数量核算！"));
        if (quantity.isZero() && (unit1 || unit2))
            lines.append(entryLine(n, ":要求数量核算！"));
        if (unit1 && unit2)
            lines.append(entryLine(n, ":辅助项目不能同时进行数量核算！"));
    }
    if (debits.overflowed())
        lines.append(Money::totalOutOfRangeMessage(QStringLiteral("借方合计")));
    if (credits.overflowed())
        lines.append(Money::totalOutOfRangeMessage(QStringLiteral("贷方合计")));
    // Balance is compared only when both totals are in range, since an overflowed total has
    // already been reported.
    if (!debits.overflowed() && !credits.overflowed() && debits.value() != credits.value())
        lines.append(QStringLiteral("借贷不相等！"));
    return lines;
}

// Joins the problems into one text, each preceded by a carriage return, so a non-empty report
// starts with one and an empty text means no problems.
QString checkvouch(Db &db, WorkTable &vta05)
{
    QString text;
    for (const QString &line : checkvouchlines(db, vta05))
        text += QLatin1Char('\r') + line;
    return text;
}

// Writes to a0506 of every unmarked entry the first-level names of the accounts on the other side,
// each name once, joined by '/'. An entry counts as a debit when hasAmount holds for a0507 and as
// a credit otherwise, so an entry with neither amount lists the debit-side accounts. Example: a
// debit entry A and credit entries B and C give A the names of B and C, and give B and C each the
// name of A. Each account's name is read once per call and cached.
void writeOppositeAccounts(Db &db, WorkTable &entries, const std::function<bool(int row, const QString &column)> &hasAmount)
{
    QHash<QString, QString> firstNames;
    const auto firstName = [&](const QString &account) {
        auto it = firstNames.constFind(account);
        if (it == firstNames.constEnd())
            it = firstNames.insert(account, getfirstcataname(db, account));
        return *it;
    };
    for (int row = 0; row < entries.rowCount(); ++row) {
        if (isMarked(entries, row))
            continue;
        const QString opposite = hasAmount(row, QStringLiteral("a0507")) ? QStringLiteral("a0508") : QStringLiteral("a0507");
        QStringList names;
        for (int other = 0; other < entries.rowCount(); ++other) {
            if (other == row || isMarked(entries, other) || !hasAmount(other, opposite))
                continue;
            const QString name = firstName(entries.text(other, QStringLiteral("a0505")));
            // Whole names: 应收账款 is not already listed because 其他应收账款 is.
            if (!name.isEmpty() && !names.contains(name))
                names.append(name);
        }
        entries.setText(row, QStringLiteral("a0506"), names.join(QLatin1Char('/')));
    }
}

void getoppositecata(Db &db, WorkTable &vta05)
{
    // An amount counts only when it is above zero, so a negative amount does not put its entry on
    // that side.
    writeOppositeAccounts(db, vta05, [&](int row, const QString &column) { return vta05.money(row, column) > Money(); });
}

// Returns the smallest free number of the month: year*100+month followed by a six-digit sequence.
// Sequences stored in a04 and those in taken both count as used, and gaps are filled: with 1, 2
// and 4 used, the number ends in 000003. Throws DbError once all 999999 sequences are used.
QString getvid(Db &db, const QDate &date, const QSet<int> &taken)
{
    const QString month = QString::number(date.year() * 100 + date.month());
    QSet<int> used = taken;
    // A range rather than a LIKE, so that every store reads the month through the key's index.
    db.forEach(QStringLiteral("select a0401 from a04 where a0401 between ") + sqlText(QString(month + QStringLiteral("000000")))
                   + QStringLiteral(" and ") + sqlText(QString(month + QStringLiteral("999999"))) + QStringLiteral(" order by a0401"),
               [&](const DbRow &row) {
                   // Ids of converted books may end in other characters; they hold no number.
                   const QString sequence = row.text(QStringLiteral("a0401")).trimmed().mid(month.size());
                   // Only six ASCII digits count as a sequence; isDigit alone would also accept
                   // the digits of other scripts.
                   if (sequence.size() == 6
                       && std::all_of(sequence.begin(), sequence.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
                       used.insert(sequence.toInt());
               });
    int i = 1;
    while (used.contains(i))
        ++i;
    if (i > 999999)
        throw DbError(QStringLiteral("本月凭证编号已用完！"));
    return month + QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

namespace {
// Bounds how many numbers one save gives up to duplicate keys, so a store that keeps reporting
// duplicates ends the save with its error rather than looping.
const int maxNumberRetries = 1000;

// The voucher stored under the number may still be modified, and it is the one whose entries were
// loaded: another user may have checked or voided it, or reorganised the month and given the number
// to another voucher (whose entries the update would otherwise take over). Throws DbError when not.
void requireStoredAsLoaded(Db &db, const QString &vid, const WorkTable &vta05)
{
    // Column 0 is the checker a0404 and column 1 the void flag a0408, in the order selected.
    const std::optional<DbRow> stored = db.queryOne(QStringLiteral("select a0404,a0408 from a04 where a0401=") + sqlText(vid));
    if (!stored)
        throw DbError(QStringLiteral("凭证已不存在！"));
    if (stored->integer(1) != 0)
        throw DbError(QStringLiteral("凭证已作废不能修改！"));
    if (!stored->text(0).trimmed().isEmpty())
        throw DbError(QStringLiteral("凭证已审核不能修改！"));
    // The loaded ids include rows marked for deletion, which are still stored, and leave out new
    // rows, which have no id yet. The two sets therefore match only when nobody has added or
    // removed entries of this voucher since it was loaded.
    QSet<QString> loaded;
    for (int row = 0; row < vta05.rowCount(); ++row) {
        const QString id = vta05.text(row, QStringLiteral("a0502"));
        if (!id.isEmpty())
            loaded.insert(id);
    }
    QSet<QString> storedEntries;
    db.forEach(QStringLiteral("select a0502 from a05 where a0503=") + sqlText(vid),
               [&](const DbRow &row) { storedEntries.insert(row.text(0)); });
    if (storedEntries != loaded)
        throw DbError(changedByOthersMessage());
}

} // namespace

// Writes the current voucher of vta04 with its unmarked entries, updating it when a0401 holds a
// number and inserting it under a new number otherwise. Expects the entries already checked and
// a0506 filled; it rechecks only the totals, the remark and, when updating, the stored voucher.
// Throws DbError with the message to show, and on a throw the working tables are left as they
// were.
void savevouch(Db &db, const QString &username, WorkTable &vta04, WorkTable &vta05)
{
    const int header = vta04.currentRow();
    if (header < 0)
        throw DbError(QStringLiteral("没有凭证！"));

    // The totals always match the entries written, whatever the page last computed.
    MoneyTotal debitTotal;
    MoneyTotal creditTotal;
    QList<int> kept;
    for (int row = 0; row < vta05.rowCount(); ++row) {
        if (isMarked(vta05, row))
            continue;
        kept.append(row);
        debitTotal.add(vta05.money(row, QStringLiteral("a0507")));
        creditTotal.add(vta05.money(row, QStringLiteral("a0508")));
    }
    // The last guard: a total that left the range is never written.
    if (debitTotal.overflowed() || creditTotal.overflowed())
        throw DbError(Money::totalOutOfRangeMessage(debitTotal.overflowed() ? QStringLiteral("借方合计") : QStringLiteral("贷方合计")));
    const QString remarkProblem = columnTextProblem(QStringLiteral("备注"), u"a04", u"a0407", vta04.text(header, QStringLiteral("a0407")));
    if (!remarkProblem.isEmpty())
        throw DbError(remarkProblem);
    const Money debits = debitTotal.value();
    const Money credits = creditTotal.value();

    // An empty a0401 marks a voucher that has not been stored yet.
    QString vid = vta04.text(header, QStringLiteral("a0401"));
    const QDate date = vta04.date(header, QStringLiteral("a0402"));
    QStringList entryIds;
    QStringList accountNames;

    const QString storedId = vid;
    // The transaction may run this more than once, so each run starts again from the stored number
    // and empty id lists; otherwise a retry would keep the number drawn by the failed run and
    // append its ids a second time.
    const auto write = [&] {
        vid = storedId;
        entryIds.clear();
        accountNames.clear();
        if (!vid.isEmpty()) {
            requireStoredAsLoaded(db, vid, vta05);
            // The preparer a0403, the checker a0404 and the void flag a0408 keep their stored
            // values.
            db.exec(QStringLiteral("update a04 set a0402=") + db.dateLiteral(date) + QStringLiteral(",a0406=")
                    + sqlText(vta04.text(header, QStringLiteral("a0406"))) + QStringLiteral(",a0407=")
                    + sqlText(vta04.text(header, QStringLiteral("a0407"))) + QStringLiteral(",a0409=") + amount(debits)
                    + QStringLiteral(",a0410=") + amount(credits) + QStringLiteral(" where a0401=") + sqlText(vid));
        } else {
            // A new voucher's number is built from its date, so an invalid date is refused before
            // any number is drawn.
            if (!date.isValid())
                throw DbError(QStringLiteral("凭证日期不正确！"));
            // Another user of a server book may take the number between reading and inserting: then
            // the insert breaks the key, and the next free number is tried, still inside the transaction.
            QSet<int> taken;
            for (;;) {
                vid = getvid(db, date, taken);
                try {
                    // A new voucher has the user as preparer, an empty a0404 and a0405, and an
                    // a0408 of 0.
                    db.exec(QStringLiteral("insert into a04 (a0401,a0402,a0403,a0404,a0405,a0406,a0407,a0408,a0409,a0410) values(") + sqlText(vid) + QLatin1Char(',')
                            + db.dateLiteral(date) + QLatin1Char(',') + sqlText(username) + QStringLiteral(",'','',")
                            + sqlText(vta04.text(header, QStringLiteral("a0406"))) + QLatin1Char(',')
                            + sqlText(vta04.text(header, QStringLiteral("a0407"))) + QStringLiteral(",0,")
                            + amount(debits) + QLatin1Char(',') + amount(credits) + QLatin1Char(')'));
                    break;
                } catch (const DbError &e) {
                    // Only a duplicate key is retried, and only for up to maxNumberRetries
                    // numbers; any other error ends the transaction.
                    if (e.kind() != DbError::Kind::DuplicateKey || taken.size() >= maxNumberRetries)
                        throw;
                    // Adding the clashing sequence to taken makes the next getvid call return the
                    // next free number.
                    taken.insert(vid.right(6).toInt());
                }
            }
        }

        // Marked rows with an id are stored entries the user deleted; marked rows without one were
        // never stored and need nothing.
        for (int row = 0; row < vta05.rowCount(); ++row) {
            const QString id = vta05.text(row, QStringLiteral("a0502"));
            if (isMarked(vta05, row) && !id.isEmpty())
                db.exec(QStringLiteral("delete from a05 where a0502=") + sqlText(id));
        }

        // Stored entry numbers run 1, 2, 3 … over the kept rows only, so with the second of three
        // rows marked, the third row is stored as 2.
        int i = 0;
        for (const int row : kept) {
            ++i;
            const auto t = [&](const char *field) { return sqlText(vta05.text(row, QString::fromLatin1(field))); };
            const auto m = [&](const char *field) { return amount(vta05.money(row, QString::fromLatin1(field))); };
            // The page's account name is used when present; otherwise the full name is read from
            // the store.
            QString accountName = vta05.text(row, QStringLiteral("a0505name"));
            if (accountName.isEmpty())
                accountName = getfullcataname(db, vta05.text(row, QStringLiteral("a0505")));
            // The two item names are stored concatenated, with no separator between them.
            const QString itemNames =
                vta05.text(row, QStringLiteral("a0512name")) + vta05.text(row, QStringLiteral("a0513name"));
            QString id = vta05.text(row, QStringLiteral("a0502"));
            if (!id.isEmpty()) {
                db.exec(QStringLiteral("update a05 set a0501=") + QString::number(i) + QStringLiteral(",a0503=")
                        + sqlText(vid) + QStringLiteral(",a0504=") + t("a0504") + QStringLiteral(",a0505=") + t("a0505")
                        + QStringLiteral(",a0506=") + t("a0506") + QStringLiteral(",a0507=") + m("a0507")
                        + QStringLiteral(",a0508=") + m("a0508") + QStringLiteral(",a0509=") + t("a0509")
                        + QStringLiteral(",a0510=") + t("a0510") + QStringLiteral(",a0511=") + t("a0511")
                        + QStringLiteral(",a0512=") + t("a0512") + QStringLiteral(",a0513=") + t("a0513")
                        + QStringLiteral(",a0514=") + m("a0514") + QStringLiteral(",a0515=") + m("a0515")
                        + QStringLiteral(",a0516=") + t("a0516") + QStringLiteral(",a0517=") + sqlText(accountName)
                        + QStringLiteral(",a0518=") + sqlText(itemNames) + QStringLiteral(" where a0502=")
                        + sqlText(id));
            } else {
                // A new entry gets a fresh GUID; an empty one fails the save rather than storing
                // an entry without an id.
                id = GetGUID();
                if (id.isEmpty())
                    throw DbError(QStringLiteral("无法生成分录编号！"));
                db.exec(QStringLiteral("insert into a05 (a0501,a0502,a0503,a0504,a0505,a0506,a0507,a0508,a0509,a0510,a0511,"
                                       "a0512,a0513,a0514,a0515,a0516,a0517,a0518) values(") + QString::number(i) + QLatin1Char(',') + sqlText(id)
                        + QLatin1Char(',') + sqlText(vid) + QLatin1Char(',') + t("a0504") + QLatin1Char(',') + t("a0505")
                        + QLatin1Char(',') + t("a0506") + QLatin1Char(',') + m("a0507") + QLatin1Char(',') + m("a0508")
                        + QLatin1Char(',') + t("a0509") + QLatin1Char(',') + t("a0510") + QLatin1Char(',') + t("a0511")
                        + QLatin1Char(',') + t("a0512") + QLatin1Char(',') + t("a0513") + QLatin1Char(',') + m("a0514")
                        + QLatin1Char(',') + m("a0515") + QLatin1Char(',') + t("a0516") + QLatin1Char(',')
                        + sqlText(accountName) + QLatin1Char(',') + sqlText(itemNames) + QLatin1Char(')'));
            }
            // entryIds follows kept position by position, which the write-back after the commit
            // relies on.
            entryIds.append(id);
            accountNames.append(accountName);
        }
    };
    // A transaction given up for a deadlock or a held book file has written nothing: it runs again.
    db.transactionRetryingConflicts(write);

    // Committed: the working rows follow.
    const WorkTable::UpdateBlock block05(vta05);
    // Working rows change only after the commit, so a failed save leaves the page as it was. kept
    // holds row indices from before any removal, so this loop must run before the marked rows are
    // removed.
    for (int k = 0; k < kept.size(); ++k) {
        const int row = kept[k];
        vta05.setInteger(row, QStringLiteral("a0501"), k + 1);
        vta05.setText(row, QStringLiteral("a0502"), entryIds[k]);
        vta05.setText(row, QStringLiteral("a0503"), vid);
    }
    // Rows are removed from the bottom up, so the rows still to be visited keep their indices.
    for (int row = vta05.rowCount() - 1; row >= 0; --row)
        if (isMarked(vta05, row))
            vta05.remove(row);
    if (!vta05.isEmpty())
        vta05.setCurrentRow(0);
    vta04.setText(header, QStringLiteral("a0401"), vid);
    vta04.setText(header, QStringLiteral("a0401o"), vid);
    // A new voucher shows the user as preparer, matching the a0403 just inserted; a stored voucher
    // keeps its own preparer.
    if (vta04.text(header, QStringLiteral("a0403")).isEmpty())
        vta04.setText(header, QStringLiteral("a0403"), username);
    vta04.setMoney(header, QStringLiteral("jfsum"), debits);
    vta04.setMoney(header, QStringLiteral("dfsum"), credits);
}

// The page's save command: returns false with no message when there is no current voucher, shows
// the validation report when the checks fail and shows any DbError as an information message. On
// success it closes the report and says 凭证保存完毕！.
bool savevoucher(Db &db, Prompter &prompter, const QString &username, WorkTable &vta04, WorkTable &vta05)
{
    if (vta04.currentRow() < 0)
        return false;
    try {
        const QString report = checkvouch(db, vta05);
        if (!report.isEmpty()) {
            prompter.validationReport(report);
            return false;
        }
        // Opposite accounts are filled only after the checks pass and just before writing, so the
        // stored a0506 reflects the entries actually written.
        getoppositecata(db, vta05);
        savevouch(db, username, vta04, vta05);
    } catch (const DbError &e) {
        prompter.info(e.message(), Prompter::checkTitle());
        return false;
    }
    // Any report left open by an earlier failed attempt is closed once the voucher has been saved.
    prompter.closeValidationReport();
    prompter.info(vouchSavedMessage(), Prompter::questionTitle());
    return true;
}
