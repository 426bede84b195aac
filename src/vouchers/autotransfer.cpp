/*
 * Keeps auto-transfer voucher templates in tables a02 and a03 and turns them into vouchers.
 * Loading fills the vta02 header and vta03 entry work tables. checkTemplateLines and
 * templateOppositeAccounts prepare the entries, and saveTemplate writes them in one transaction
 * before the work rows are updated. evaluateTemplate replaces formulas with values and sets the
 * data state in memory. generateTransferVoucher requires that state; it validates the values,
 * builds voucher work tables and saves them through the voucher checking and saving calls. The
 * entries' a0502 keys link vta03 rows to stored template entries, or in the data state to the
 * generated voucher's entries.
 */
#include "vouchers/autotransfer.h"

#include "app/datamodule.h"
#include "app/worktable.h"
#include "common/guid.h"
#include "common/money.h"
#include "masterdata/accounts.h"
#include "masterdata/items.h"
#include "reports/reportformula.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "storage/textlimits.h"
#include "vouchers/entryslots.h"
#include "vouchers/vouchsave.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <optional>
#include <tuple>

namespace {

// Deletion mark column of the work rows: marked rows are skipped by the checks and removed on
// save.
const QString kIsdel = QStringLiteral("isdel");
// The four entry fields that hold formulas in a template and values in the data state;
// generateTransferVoucher relies on index 0 being the debit amount and index 1 the credit amount.
const QStringList kFormulaFields = {QStringLiteral("a0507"), QStringLiteral("a0508"), QStringLiteral("a0514"),
                                    QStringLiteral("a0515")};
// The entry texts copied between a template and its voucher, besides account, amounts and quantities.
const QStringList kEntryTexts = {QStringLiteral("a0504"), QStringLiteral("a0509"), QStringLiteral("a0510"),
                                 QStringLiteral("a0511"), QStringLiteral("a0516")};
// Bound on how many numbers saveTemplate may find taken through duplicate-key inserts before it
// rethrows the error.
const int maxNumberRetries = 1000;

bool isMarked(const WorkTable &vt, int row)
{
    // A row counts as marked only when isdel is exactly 1; 0 or any other value keeps it.
    return vt.integer(row, kIsdel) == 1;
}

QString entryLine(int line, const QString &message)
{
    // Builds an entry message from the prefix, the 1-based line and the message, which callers
    // start with ':'; generateTransferVoucher matches this shape when it renumbers voucher
    // messages.
    return QStringLiteral("分录") + QString::number(line) + message;
}

// The value text of one evaluated field: its trimmed text, 0 when empty; nullopt when it is no number.
std::optional<Money> evaluatedValue(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Money();
    // Any text that Money::parse rejects gives nullopt, which the caller reports as not a number.
    return Money::parse(trimmed);
}

QString fieldNotNumberMessage(const QString &field)
{
    // Only the four kFormulaFields have a not-a-number message.
    static const QHash<QString, QString> messages = {{QStringLiteral("a0507"), QStringLiteral("借方金额不是数值！")},
                                                     {QStringLiteral("a0508"), QStringLiteral("贷方金额不是数值！")},
                                                     {QStringLiteral("a0514"), QStringLiteral("收入数量不是数值！")},
                                                     {QStringLiteral("a0515"), QStringLiteral("发出数量不是数值！")}};
    return messages.value(field);
}

} // namespace

QString templateSavedMessage()
{
    return QStringLiteral("凭证模板保存完毕！");
}

QString transferGeneratedMessage()
{
    return QStringLiteral("凭证生成完毕！");
}

QString notDataStateMessage()
{
    return QStringLiteral("不在数据状态，不能生成凭证！");
}

QString unbalancedTransferMessage()
{
    return QStringLiteral("借贷合计不相等！");
}

QString lockedVoucherQuestion(const QString &voucherId)
{
    return QStringLiteral("凭证%1已审核、审批或作废，不能再修改。是否另生成一张新的转账凭证？").arg(voucherId);
}

QString nextTemplateNumber(Db &db, const QSet<int> &taken)
{
    // Collects the used numbers from `taken` and from every stored a0401 that parses as a positive
    // integer, then scans upward from 1 for the first free one.
    QSet<int> used = taken;
    db.forEach(QStringLiteral("select a0401 from a02 order by a0401"), [&](const DbRow &row) {
        bool ok = false;
        const int n = row.text(QStringLiteral("a0401")).trimmed().toInt(&ok);
        if (ok && n > 0)
            used.insert(n);
    });
    int i = 1;
    while (used.contains(i))
        ++i;
    // Only reached when 1 … 999999 are all used; otherwise the result is padded to six digits, 42
    // becoming 000042.
    if (i > 999999)
        throw DbError(QStringLiteral("凭证模板编号已用完！"));
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

void loadTemplateHeaders(Db &db, WorkTable &vta02, const QString &sql)
{
    // Replaces every row of vta02 with the headers the statement returns; the caller's SQL decides
    // which templates appear and in what order.
    const DbRows rows = db.query(sql);
    const WorkTable::UpdateBlock block(vta02);
    vta02.clear();
    for (const DbRow &r : rows) {
        const int at = vta02.append();
        // Copies the stored columns a0401 … a0408 by building their names from c, so c = 3 gives
        // a0403.
        for (int c = 1; c <= 8; ++c) {
            const QString name = QStringLiteral("a04%1").arg(c, 2, 10, QLatin1Char('0'));
            vta02.setValue(at, name, r.value(name));
        }
        // a0401o keeps the template number separately because a0401 is reused for the voucher
        // number in the data state.
        vta02.setText(at, QStringLiteral("a0401o"), r.text(QStringLiteral("a0401")));
        vta02.setMoney(at, QStringLiteral("jfsum"), r.money(QStringLiteral("a0409")));
        vta02.setMoney(at, QStringLiteral("dfsum"), r.money(QStringLiteral("a0410")));
    }
}

void loadTemplateEntries(Db &db, WorkTable &vta03, const QString &number)
{
    // Entries come in line order (a0501), and each starts unmarked.
    const DbRows rows = db.query(QStringLiteral("select * from a03 where a0503=") + sqlText(number)
                                 + QStringLiteral(" order by a0501"));
    const WorkTable::UpdateBlock block(vta03);
    vta03.clear();
    for (const DbRow &r : rows) {
        const int at = vta03.append();
        // Copies a0501 … a0516 by name, c = 12 giving a0512.
        for (int c = 1; c <= 16; ++c) {
            const QString name = QStringLiteral("a05%1").arg(c, 2, 10, QLatin1Char('0'));
            vta03.setValue(at, name, r.value(name));
        }
        vta03.setInteger(at, kIsdel, 0);
        const QString account = r.text(QStringLiteral("a0505"));
        // When the account is not stored, the item-class and name fields stay unset for this row.
        if (const std::optional<DbRow> a = db.queryOne(QStringLiteral("select * from a12 where a1202=") + sqlText(account))) {
            vta03.setText(at, QStringLiteral("a0512rootid"), a->text(QStringLiteral("a1208")).trimmed());
            vta03.setText(at, QStringLiteral("a0513rootid"), a->text(QStringLiteral("a1209")).trimmed());
            const QString name = getfullcataname(db, account);
            vta03.setText(at, QStringLiteral("a0505name"), name);
            vta03.setText(at, QStringLiteral("a0505nameold"), name);
        }
        // Each item slot is looked up on its own: empty slots are skipped, and an item not found
        // in a14 leaves its unit, model and name fields unset.
        for (const QString &slot : {QStringLiteral("a0512"), QStringLiteral("a0513")}) {
            const QString item = r.text(slot);
            if (item.isEmpty())
                continue;
            if (const std::optional<DbRow> i = db.queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(item))) {
                vta03.setText(at, itemSlotField(slot, "unit"), i->text(QStringLiteral("a1418")));
                vta03.setText(at, itemSlotField(slot, "stype"), i->text(QStringLiteral("a1419")));
                const QString name = getfullitemname(db, item);
                vta03.setText(at, itemSlotField(slot, "name"), name);
                vta03.setText(at, itemSlotField(slot, "nameold"), name);
            }
        }
    }
    // Only a non-empty table gets a current row.
    if (!vta03.isEmpty())
        vta03.setCurrentRow(0);
}

QStringList checkTemplateLines(Db &db, WorkTable &vta03)
{
    // Collects every failed rule instead of stopping at the first, so one entry can yield several
    // lines; apart from renumbering a0501, the table is not changed.
    QStringList lines;
    if (vta03.rowCount() == 0)
        lines.append(QStringLiteral("凭证模板没有分录！"));
    int unmarked = 0;
    for (int row = 0; row < vta03.rowCount(); ++row)
        if (!isMarked(vta03, row))
            ++unmarked;
    // The two-entry rule counts only unmarked rows and is skipped for an empty table, which has
    // its own message; a single unmarked row among several marked ones still fails.
    if (vta03.rowCount() > 0 && unmarked < 2)
        lines.append(QStringLiteral("凭证不能少于二条分录！"));
    // Every row, marked or not, is renumbered 1 … N, so the n in each message matches the row's
    // position in vta03.
    for (int row = 0; row < vta03.rowCount(); ++row)
        vta03.setInteger(row, QStringLiteral("a0501"), row + 1);

    for (int row = 0; row < vta03.rowCount(); ++row) {
        if (isMarked(vta03, row))
            continue;
        const int n = row + 1;
        const QString account = vta03.text(row, QStringLiteral("a0505"));
        std::optional<DbRow> a;
        // An empty account is not looked up; a missing account row and an a1207 other than 1 give
        // the same message.
        if (!account.isEmpty())
            a = db.queryOne(QStringLiteral("select * from a12 where a1202=") + sqlText(account));
        if (!a || a->integer(QStringLiteral("a1207")) != 1)
            lines.append(entryLine(n, QStringLiteral(":会计科目没有录入或不正确！")));
        // Only the trimmed formula text is tested: exactly one of debit and credit must be
        // present.
        const bool debit = !vta03.text(row, QStringLiteral("a0507")).trimmed().isEmpty();
        const bool credit = !vta03.text(row, QStringLiteral("a0508")).trimmed().isEmpty();
        if (!debit && !credit)
            lines.append(entryLine(n, QStringLiteral(":借贷方取值公式不能为空！")));
        if (debit && credit)
            lines.append(entryLine(n, QStringLiteral(":借贷方取值公式只能一方不为空！")));
        // Each copied text is checked against its column's limits by columnTextProblem, and any
        // problem is appended after the entry prefix.
        for (const QString &field : kEntryTexts) {
            const QString problem = columnTextProblem(entryFieldCaption(field), u"a05", field, vta03.text(row, field));
            if (!problem.isEmpty())
                lines.append(entryLine(n, QStringLiteral(":")) + problem);
        }

        // Each slot is checked against the item class that its account's a1208 or a1209 requires;
        // when no account was found the class is empty, so any item entered is reported as not
        // required.
        for (const auto &[slot, classColumn, label] :
             {std::tuple{QStringLiteral("a0512"), QStringLiteral("a1208"), QStringLiteral("辅助1")},
              std::tuple{QStringLiteral("a0513"), QStringLiteral("a1209"), QStringLiteral("辅助2")}}) {
            const QString itemClass = a ? a->text(classColumn).trimmed() : QString();
            const QString item = vta03.text(row, slot);
            if (!itemClass.isEmpty() && item.isEmpty())
                lines.append(entryLine(n, QLatin1Char(':') + label + QStringLiteral("录入错误或没有录入！")));
            if (itemClass.isEmpty() && !item.isEmpty())
                lines.append(entryLine(n, QStringLiteral(":不要求") + label + QStringLiteral("核算！")));
            // The item must lie under the class: with class C the item text must start with C
            // followed by the path separator, so C itself or a sibling class fails.
            if (!itemClass.isEmpty() && !item.isEmpty() && !item.startsWith(itemClass + pathSeparator()))
                lines.append(entryLine(n, QLatin1Char(':') + label + QStringLiteral("录入不符合科目的要求！辅助项目应是：")
                                              + itemClass));
        }

        // The units come from the loaded item fields. Quantity formulas need one of them, and two
        // items measured in units at once are refused.
        const bool unit1 = !vta03.text(row, QStringLiteral("a0512unit")).trimmed().isEmpty();
        const bool unit2 = !vta03.text(row, QStringLiteral("a0513unit")).trimmed().isEmpty();
        const bool quantities = !vta03.text(row, QStringLiteral("a0514")).trimmed().isEmpty()
                                || !vta03.text(row, QStringLiteral("a0515")).trimmed().isEmpty();
        if (quantities && !unit1 && !unit2)
            lines.append(entryLine(n, QStringLiteral(":不要求数量取值公式！")));
        if (unit1 && unit2)
            lines.append(entryLine(n, QStringLiteral(":辅助项目不能同时进行数量核算！")));
    }
    return lines;
}

void templateOppositeAccounts(Db &db, WorkTable &vta03)
{
    // A side counts for the opposite accounts when its formula text is non-empty after trimming,
    // not by any evaluated value.
    writeOppositeAccounts(db, vta03, [&](int row, const QString &column) { return !vta03.text(row, column).trimmed().isEmpty(); });
}

void saveTemplate(Db &db, const QString &username, WorkTable &vta02, int header, WorkTable &vta03)
{
    // The remark is checked before anything is written, so a rejected remark throws with the
    // database unchanged.
    const QString remarkProblem = columnTextProblem(QStringLiteral("备注"), u"a04", u"a0407", vta02.text(header, QStringLiteral("a0407")));
    if (!remarkProblem.isEmpty())
        throw DbError(remarkProblem);
    const QString storedNumber = vta02.text(header, QStringLiteral("a0401"));
    const QString attachments = vta02.text(header, QStringLiteral("a0406"));
    const QString remark = vta02.text(header, QStringLiteral("a0407"));
    // An invalid date falls back to today and an empty preparer to the current user; both go into
    // a new header and are written back to vta02 after the commit.
    QDate date = vta02.date(header, QStringLiteral("a0402"));
    if (!date.isValid())
        date = QDate::currentDate();
    QString preparer = vta02.text(header, QStringLiteral("a0403"));
    if (preparer.isEmpty())
        preparer = username;

    // The indices of the rows to keep are fixed before the transaction; written line numbers and
    // the keys list follow this order.
    QList<int> kept;
    for (int row = 0; row < vta03.rowCount(); ++row)
        if (!isMarked(vta03, row))
            kept.append(row);

    QString number;
    QStringList keys;
    // The transaction may run this body again, so each run starts from the stored number and an
    // empty key list rather than from what a failed run left.
    const auto write = [&] {
        number = storedNumber;
        keys.clear();
        // An existing template updates only its attachments and remark; its date, preparer and
        // state stay as stored.
        if (!number.isEmpty()) {
            db.exec(QStringLiteral("update a02 set a0406=") + sqlText(attachments) + QStringLiteral(",a0407=") + sqlText(remark)
                    + QStringLiteral(" where a0401=") + sqlText(number));
        } else {
            // Another user may store the same number between reading and inserting: the next one is taken.
            QSet<int> taken;
            for (;;) {
                number = nextTemplateNumber(db, taken);
                try {
                    // A new header starts in the template state (a0408 0) with zero totals and
                    // empty a0404 and a0405.
                    db.exec(QStringLiteral("insert into a02 (a0401,a0402,a0403,a0404,a0405,a0406,a0407,a0408,a0409,a0410) values(")
                            + sqlText(number) + QLatin1Char(',') + db.dateLiteral(date) + QLatin1Char(',') + sqlText(preparer)
                            + QStringLiteral(",'',''") + QLatin1Char(',') + sqlText(attachments) + QLatin1Char(',')
                            + sqlText(remark) + QStringLiteral(",0,0,0)"));
                    break;
                } catch (const DbError &e) {
                    // Only a duplicate key is retried: the clashing number joins `taken` so that
                    // nextTemplateNumber skips it. Any other error, or the 1001st clash, leaves
                    // the loop and the transaction.
                    if (e.kind() != DbError::Kind::DuplicateKey || taken.size() >= maxNumberRetries)
                        throw;
                    taken.insert(number.toInt());
                }
            }
        }
        // Only marked rows with a key were ever stored; marked rows that were never saved have
        // nothing to delete.
        for (int row = 0; row < vta03.rowCount(); ++row) {
            const QString key = vta03.text(row, QStringLiteral("a0502"));
            if (isMarked(vta03, row) && !key.isEmpty())
                db.exec(QStringLiteral("delete from a03 where a0502=") + sqlText(key));
        }
        int line = 0;
        for (const int row : kept) {
            ++line;
            const auto t = [&](const char *field) { return sqlText(vta03.text(row, QString::fromLatin1(field))); };
            const QString accountName = t("a0505name");
            // a0518 gets both item names joined with no separator, and a0517 gets the account
            // name.
            const QString itemNames =
                sqlText(QString(vta03.text(row, QStringLiteral("a0512name")) + vta03.text(row, QStringLiteral("a0513name"))));
            QString key = vta03.text(row, QStringLiteral("a0502"));
            // A row with a key updates its stored entry; a row without one gets a fresh GUID key
            // and is inserted, and an empty GUID aborts the whole transaction.
            if (!key.isEmpty()) {
                db.exec(QStringLiteral("update a03 set a0501=") + QString::number(line) + QStringLiteral(",a0503=") + sqlText(number)
                        + QStringLiteral(",a0504=") + t("a0504") + QStringLiteral(",a0505=") + t("a0505")
                        + QStringLiteral(",a0506=") + t("a0506") + QStringLiteral(",a0507=") + t("a0507")
                        + QStringLiteral(",a0508=") + t("a0508") + QStringLiteral(",a0509=") + t("a0509")
                        + QStringLiteral(",a0510=") + t("a0510") + QStringLiteral(",a0511=") + t("a0511")
                        + QStringLiteral(",a0512=") + t("a0512") + QStringLiteral(",a0513=") + t("a0513")
                        + QStringLiteral(",a0514=") + t("a0514") + QStringLiteral(",a0515=") + t("a0515")
                        + QStringLiteral(",a0516=") + t("a0516") + QStringLiteral(",a0517=") + accountName
                        + QStringLiteral(",a0518=") + itemNames + QStringLiteral(" where a0502=") + sqlText(key));
            } else {
                key = GetGUID();
                if (key.isEmpty())
                    throw DbError(QStringLiteral("无法生成分录编号！"));
                db.exec(QStringLiteral("insert into a03 (a0501,a0502,a0503,a0504,a0505,a0506,a0507,a0508,a0509,a0510,a0511,"
                                       "a0512,a0513,a0514,a0515,a0516,a0517,a0518) values(")
                        + QString::number(line) + QLatin1Char(',') + sqlText(key) + QLatin1Char(',') + sqlText(number)
                        + QLatin1Char(',') + t("a0504") + QLatin1Char(',') + t("a0505") + QLatin1Char(',') + t("a0506")
                        + QLatin1Char(',') + t("a0507") + QLatin1Char(',') + t("a0508") + QLatin1Char(',') + t("a0509")
                        + QLatin1Char(',') + t("a0510") + QLatin1Char(',') + t("a0511") + QLatin1Char(',') + t("a0512")
                        + QLatin1Char(',') + t("a0513") + QLatin1Char(',') + t("a0514") + QLatin1Char(',') + t("a0515")
                        + QLatin1Char(',') + t("a0516") + QLatin1Char(',') + accountName + QLatin1Char(',') + itemNames
                        + QLatin1Char(')'));
            }
            // keys stays parallel to kept, with one key per kept row.
            keys.append(key);
        }
    };
    // A transaction given up for a deadlock or a held book file has written nothing: it runs again.
    db.transactionRetryingConflicts(write);

    // Committed: the working rows follow.
    const WorkTable::UpdateBlock block(vta03);
    // Kept rows take their numbers and keys before marked rows are removed, because removal shifts
    // the indices that kept holds; removing from the end leaves the lower indices still to be
    // visited in place.
    for (int k = 0; k < kept.size(); ++k) {
        vta03.setInteger(kept[k], QStringLiteral("a0501"), k + 1);
        vta03.setText(kept[k], QStringLiteral("a0502"), keys[k]);
        vta03.setText(kept[k], QStringLiteral("a0503"), number);
    }
    for (int row = vta03.rowCount() - 1; row >= 0; --row)
        if (isMarked(vta03, row))
            vta03.remove(row);
    if (!vta03.isEmpty())
        vta03.setCurrentRow(0);
    // Both a0401 and a0401o take the number, so a newly saved template looks like a loaded one.
    vta02.setText(header, QStringLiteral("a0401"), number);
    vta02.setText(header, QStringLiteral("a0401o"), number);
    vta02.setText(header, QStringLiteral("a0403"), preparer);
    vta02.setDate(header, QStringLiteral("a0402"), date);
}

void deleteTemplate(Db &db, const QString &number)
{
    // Entries are deleted before the header; either both go or neither does.
    db.transaction([&] {
        db.exec(QStringLiteral("delete from a03 where a0503=") + sqlText(number));
        db.exec(QStringLiteral("delete from a02 where a0401=") + sqlText(number));
    });
}

void evaluateTemplate(Db &db, const QString &username, WorkTable &vta02, int header, WorkTable &vta03,
                      const QDate &from, const QDate &to)
{
    // Everything is computed first, so that a storage error leaves the template as it was.
    QList<QStringList> values;
    for (int row = 0; row < vta03.rowCount(); ++row) {
        QStringList rowValues;
        for (const QString &field : kFormulaFields) {
            const QString text = vta03.text(row, field).trimmed();
            // Only trimmed texts starting with '=' are evaluated for from … to; any other text,
            // such as a plain number or an empty field, is kept as it stands, untrimmed.
            rowValues.append(text.startsWith(QLatin1Char('=')) ? getfuncvalue(db, text, from, to) : vta03.text(row, field));
        }
        values.append(rowValues);
    }
    const WorkTable::UpdateBlock block(vta03);
    for (int row = 0; row < vta03.rowCount(); ++row) {
        // Keys are cleared because in the data state a0502 holds the generated voucher's entry
        // keys, and there are none yet.
        vta03.setText(row, QStringLiteral("a0502"), QString());
        for (int k = 0; k < kFormulaFields.size(); ++k)
            vta03.setText(row, kFormulaFields[k], values[row][k]);
    }
    // The header is dated by the period end, which generateTransferVoucher uses as the voucher
    // date; a0408 changes only in memory.
    vta02.setDate(header, QStringLiteral("a0402"), to);
    vta02.setText(header, QStringLiteral("a0403"), username);
    vta02.setInteger(header, QStringLiteral("a0408"), kDataState);
    // No voucher generated yet in this data state; a0401o keeps the template number.
    vta02.setText(header, QStringLiteral("a0401"), QString());
    vta02.setMoney(header, QStringLiteral("jfsum"), Money());
    vta02.setMoney(header, QStringLiteral("dfsum"), Money());
}

TransferGeneration generateTransferVoucher(Db &db, const QString &username, WorkTable &vta02, int header,
                                           WorkTable &vta03, bool freshVoucher)
{
    TransferGeneration result;
    // A negative header, or any state other than the data state, is refused before anything is
    // read.
    if (header < 0 || vta02.integer(header, QStringLiteral("a0408")) != kDataState) {
        result.messages.append(notDataStateMessage());
        return result;
    }

    // Every evaluated value must be a number; every entry that is not is named.
    MoneyTotal debits;
    MoneyTotal credits;
    QList<std::array<Money, 4>> values;
    // Every field of every entry is checked before returning, so all bad values are named at once;
    // a bad field stays zero in rowValues, and then only the messages matter.
    for (int row = 0; row < vta03.rowCount(); ++row) {
        std::array<Money, 4> rowValues{};
        for (int k = 0; k < kFormulaFields.size(); ++k) {
            const QString text = vta03.text(row, kFormulaFields[k]);
            const std::optional<Money> value = evaluatedValue(text);
            // A value that parses but lies outside Money's range is reported like a non-number,
            // with its trimmed text appended.
            if (!value || !value->inRange()) {
                result.messages.append(entryLine(row + 1, QLatin1Char(':') + fieldNotNumberMessage(kFormulaFields[k]))
                                       + text.trimmed());
                continue;
            }
            rowValues[k] = *value;
        }
        // Only a0507 and a0508 add to the totals; quantities do not.
        debits.add(rowValues[0]);
        credits.add(rowValues[1]);
        values.append(rowValues);
    }
    if (!result.messages.isEmpty())
        return result;
    // Overflow of a running total is checked before the comparison, and the debit total is named
    // when both overflowed.
    if (debits.overflowed() || credits.overflowed()) {
        result.messages.append(Money::totalOutOfRangeMessage(debits.overflowed() ? QStringLiteral("借方合计") : QStringLiteral("贷方合计")));
        return result;
    }
    if (debits.value() != credits.value()) {
        result.messages.append(unbalancedTransferMessage() + QStringLiteral("借方合计：") + debits.value().plainText()
                               + QStringLiteral("，贷方合计：") + credits.value().plainText());
        return result;
    }

    // The voucher as the voucher page would hold it; entries that carry nothing are left out.
    WorkTable vta04(QStringLiteral("vta04"), Tdmdata::workTableFields(QStringLiteral("vta04")));
    WorkTable vta05(QStringLiteral("vta05"), Tdmdata::workTableFields(QStringLiteral("vta05")));
    vta04.activate();
    vta05.activate();
    const int v = vta04.append();
    // An empty a0401 means this data state has not generated a voucher yet, and the save creates
    // one; otherwise the number makes the save update that voucher.
    QString voucherId = vta02.text(header, QStringLiteral("a0401"));
    vta04.setText(v, QStringLiteral("a0401"), voucherId);
    vta04.setDate(v, QStringLiteral("a0402"), vta02.date(header, QStringLiteral("a0402")));
    vta04.setText(v, QStringLiteral("a0406"), vta02.text(header, QStringLiteral("a0406")));
    vta04.setText(v, QStringLiteral("a0407"), vta02.text(header, QStringLiteral("a0407")));
    QList<int> sources; // the vta03 row of each vta05 row
    for (int row = 0; row < vta03.rowCount(); ++row) {
        const std::array<Money, 4> &rowValues = values[row];
        // An entry whose four values are all zero gives no voucher line, so voucher line e and
        // template row sources[e] can differ.
        if (std::all_of(rowValues.begin(), rowValues.end(), [](Money m) { return m.isZero(); }))
            continue;
        const int e = vta05.append();
        sources.append(row);
        vta05.setInteger(e, kIsdel, 0);
        // The entry's a0502, when set, is the key of the voucher entry written by the previous
        // generation, so saving updates that entry.
        vta05.setText(e, QStringLiteral("a0502"), vta03.text(row, QStringLiteral("a0502")));
        for (const char *field : {"a0504", "a0505", "a0505name", "a0509", "a0510", "a0511", "a0512", "a0512name",
                                  "a0512unit", "a0512stype", "a0513", "a0513name", "a0513unit", "a0513stype", "a0516"})
            vta05.setText(e, QString::fromLatin1(field), vta03.text(row, QString::fromLatin1(field)));
        for (int k = 0; k < kFormulaFields.size(); ++k)
            vta05.setMoney(e, kFormulaFields[k], rowValues[k]);
    }
    vta04.setCurrentRow(v);

    const QStringList problems = checkvouchlines(db, vta05);
    if (!problems.isEmpty()) {
        // The voucher's line numbers are not the template's: name the template's entries.
        for (const QString &problem : problems) {
            QString text = problem;
            for (int e = 0; e < sources.size(); ++e) {
                // The prefix includes the colon so that entry 1 does not match a message for entry
                // 12. For example, with sources = {0, 2, 5}, a message for voucher entry 3 is
                // renamed to entry 6, and mid keeps the colon.
                const QString prefix = QStringLiteral("分录") + QString::number(e + 1) + QLatin1Char(':');
                if (problem.startsWith(prefix)) {
                    text = QStringLiteral("分录") + QString::number(sources[e] + 1) + problem.mid(prefix.size() - 1);
                    break;
                }
            }
            result.messages.append(text);
        }
        return result;
    }

    const auto forgetVoucher = [&] {
        // Clearing the voucher number and every entry key makes the save write a new voucher with
        // new entries.
        vta04.setText(v, QStringLiteral("a0401"), QString());
        for (int e = 0; e < vta05.rowCount(); ++e)
            vta05.setText(e, QStringLiteral("a0502"), QString());
    };
    bool locked = false;
    db.transaction([&] {
        // The lock is decided inside the transaction, against the stored voucher as read there.
        locked = false;
        if (!voucherId.isEmpty()) {
            const std::optional<DbRow> stored =
                db.queryOne(QStringLiteral("select a0404,a0405,a0408 from a04 where a0401=") + sqlText(voucherId));
            if (!stored) {
                // Deleted by the voucher page meanwhile: a new voucher takes its place.
                forgetVoucher();
            } else if (!stored->text(QStringLiteral("a0404")).trimmed().isEmpty()
                       || !stored->text(QStringLiteral("a0405")).trimmed().isEmpty()
                       || stored->integer(QStringLiteral("a0408")) != 0) {
                // A stored voucher with a0404 or a0405 filled, or a0408 non-zero, is not changed:
                // returning here writes nothing, and only with freshVoucher does a new voucher
                // take its place.
                if (!freshVoucher) {
                    locked = true;
                    return;
                }
                forgetVoucher();
            } else {
                // Entries of the stored voucher that this generation leaves out go.
                QSet<QString> keptKeys;
                // Stored entries whose keys are not kept include those whose values are all zero
                // this time, which would otherwise stay on the voucher.
                for (int e = 0; e < vta05.rowCount(); ++e)
                    keptKeys.insert(vta05.text(e, QStringLiteral("a0502")));
                for (const DbRow &row : db.query(QStringLiteral("select a0502 from a05 where a0503=") + sqlText(voucherId)))
                    if (!keptKeys.contains(row.text(QStringLiteral("a0502"))))
                        db.exec(QStringLiteral("delete from a05 where a0502=") + sqlText(row.text(QStringLiteral("a0502"))));
            }
        }
        // Opposite accounts are filled on the voucher entries before savevouch writes the header
        // and entries in the same transaction.
        getoppositecata(db, vta05);
        savevouch(db, username, vta04, vta05);
    });
    // On VoucherLocked nothing in vta02 or vta03 changes; the caller can ask the question and call
    // again with freshVoucher.
    if (locked) {
        result.outcome = TransferGeneration::Outcome::VoucherLocked;
        result.voucherId = voucherId;
        result.messages.append(lockedVoucherQuestion(voucherId));
        return result;
    }

    // Written: the data state remembers the voucher and its entries.
    const WorkTable::UpdateBlock block(vta03);
    // All keys are cleared first, so template rows that gave no voucher line lose any stale key;
    // the other rows take their voucher entry's key through sources.
    for (int row = 0; row < vta03.rowCount(); ++row)
        vta03.setText(row, QStringLiteral("a0502"), QString());
    for (int e = 0; e < sources.size(); ++e)
        vta03.setText(sources[e], QStringLiteral("a0502"), vta05.text(e, QStringLiteral("a0502")));
    // The number is read back from vta04 after savevouch rather than from voucherId, which is
    // empty for a first voucher and still holds the earlier number after forgetVoucher.
    result.voucherId = vta04.text(v, QStringLiteral("a0401"));
    vta02.setText(header, QStringLiteral("a0401"), result.voucherId);
    vta02.setMoney(header, QStringLiteral("jfsum"), debits.value());
    vta02.setMoney(header, QStringLiteral("dfsum"), credits.value());
    result.outcome = TransferGeneration::Outcome::Generated;
    result.messages.append(transferGeneratedMessage());
    return result;
}

