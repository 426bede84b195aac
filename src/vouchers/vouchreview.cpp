/*
 * Review commands on the voucher list vta04: checking and unchecking one voucher, voiding and
 * restoring it, batch check and supervisor approval over the whole list, and the reorganisation of
 * a month. Most commands refuse while the page is in edit mode (context.editing). Each write runs
 * in a transaction that first rereads the stored header with requireStoredAsListed, so a voucher
 * changed elsewhere since the list was read stops the write with changedByOthersMessage. The list
 * row takes the new value only after the write succeeded, which keeps it equal to storage for the
 * next comparison. Messages go through the context's prompter under the question title.
 */
#include "vouchers/vouchreview.h"

#include "app/prompter.h"
#include "app/worktable.h"
#include "common/dates.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QSet>
#include <functional>

namespace {

// These are the a04 header columns: number, date, preparer, checker, supervisor and void mark. An
// empty checker or supervisor means not yet checked or approved.
const QString kId = QStringLiteral("a0401");
const QString kDate = QStringLiteral("a0402");
const QString kPreparer = QStringLiteral("a0403");
const QString kChecker = QStringLiteral("a0404");
const QString kSupervisor = QStringLiteral("a0405");
const QString kVoid = QStringLiteral("a0408");

void say(ReviewContext &context, const QString &text)
{
    context.prompter.info(text, Prompter::questionTitle());
}

// Runs the writes; a storage error is shown and gives false.
bool guarded(ReviewContext &context, const std::function<void()> &work)
{
    return runShowingDbError(context.prompter, Prompter::questionTitle(), work);
}

QString setColumn(const QString &column, const QString &value, const QString &id)
{
    // The value is inserted as given, so callers quote text with sqlText and pass numbers bare, as
    // writeVoidMark does.
    return QStringLiteral("update a04 set ") + column + QLatin1Char('=') + value + QStringLiteral(" where a0401=")
           + sqlText(id);
}

bool isChecked(const WorkTable &vta04, int row)
{
    return !vta04.text(row, kChecker).isEmpty();
}

bool isApproved(const WorkTable &vta04, int row)
{
    return !vta04.text(row, kSupervisor).isEmpty();
}

bool isVoided(const WorkTable &vta04, int row)
{
    return vta04.integer(row, kVoid) == 1;
}

// The voucher stored under the row's number is still the one the list shows, in the same review
// state: another user may have checked, approved, voided or modified it, or reorganised the month
// and given the number to another voucher, since the list was read. Throws DbError when not.
void requireStoredAsListed(Db &db, const WorkTable &vta04, int row)
{
    // Also reads the totals a0409 and a0410 and compares them with the list's jfsum and dfsum. An
    // edit elsewhere that changed only amounts therefore also counts as a change.
    const std::optional<DbRow> stored =
        db.queryOne(QStringLiteral("select a0402,a0403,a0404,a0405,a0408,a0409,a0410 from a04 where a0401=")
                    + sqlText(vta04.text(row, kId)));
    if (!stored)
        throw DbError(QStringLiteral("凭证已不存在！"));
    if (stored->date(0) != vta04.date(row, kDate) || stored->text(1) != vta04.text(row, kPreparer)
        || stored->text(2) != vta04.text(row, kChecker) || stored->text(3) != vta04.text(row, kSupervisor)
        || stored->integer(4) != vta04.integer(row, kVoid) || stored->money(5) != vta04.money(row, QStringLiteral("jfsum"))
        || stored->money(6) != vta04.money(row, QStringLiteral("dfsum")))
        throw DbError(changedByOthersMessage());
}

// Sets one header column of the current voucher, in storage and in the list.
bool writeCurrent(ReviewContext &context, WorkTable &vta04, int row, const QString &column, const QString &value)
{
    const QString id = vta04.text(row, kId);
    if (!guarded(context, [&] {
            context.db.transaction([&] {
                requireStoredAsListed(context.db, vta04, row);
                context.db.exec(setColumn(column, sqlText(value), id));
            });
        }))
        return false;
    // The list takes the value only after a successful write. On failure the row keeps its old
    // state and false is returned.
    vta04.setText(row, column, value);
    return true;
}

// Sets the void mark (1 void, 0 valid) of the current voucher, in storage and in the list.
bool writeVoidMark(ReviewContext &context, WorkTable &vta04, int row, int mark)
{
    const QString id = vta04.text(row, kId);
    if (!guarded(context, [&] {
            context.db.transaction([&] {
                requireStoredAsListed(context.db, vta04, row);
                context.db.exec(setColumn(kVoid, QString::number(mark), id));
            });
        }))
        return false;
    vta04.setInteger(row, kVoid, mark);
    return true;
}

// The batch commands: refusals in order, then one transaction writing `value` into `column` of
// every listed voucher that `wanted` picks; the list rows follow after the commit.
ReviewBatch batch(ReviewContext &context, WorkTable &vta04, const QString &closedMessage, const QString &column,
                  const QString &value, const std::function<bool(const WorkTable &, int)> &wanted)
{
    ReviewBatch result;
    // An empty list or no current row returns the untouched result with no message.
    if (vta04.isEmpty() || vta04.currentRow() < 0)
        return result;
    if (context.editing) {
        say(context, editingMessage());
        result.refused = true;
        return result;
    }
    // The current voucher's year first, then every other year the list holds.
    QList<int> years = {vta04.date(vta04.currentRow(), kDate).year()};
    for (int row = 0; row < vta04.rowCount(); ++row) {
        const int year = vta04.date(row, kDate).year();
        if (!years.contains(year))
            years.append(year);
    }
    bool closed = false;
    if (!guarded(context, [&] {
            for (const int year : years) {
                // The scan stops at the first closed year. Any closed year among the listed
                // vouchers refuses the whole batch.
                if (isYearClosed(context.db, year)) {
                    closed = true;
                    return;
                }
            }
        })) {
        result.refused = true;
        return result;
    }
    if (closed) {
        say(context, closedMessage);
        result.refused = true;
        return result;
    }
    QList<int> rows;
    // Rows are picked from the list's own state before the transaction. Rows the predicate skips
    // are neither compared with storage nor written.
    for (int row = 0; row < vta04.rowCount(); ++row) {
        if (wanted(vta04, row))
            rows.append(row);
    }
    if (!guarded(context, [&] {
            context.db.transaction([&] {
                for (const int row : rows) {
                    // One row that no longer matches storage throws. The batch then updates no
                    // list rows and reports refused.
                    requireStoredAsListed(context.db, vta04, row);
                    context.db.exec(setColumn(column, sqlText(value), vta04.text(row, kId)));
                }
            });
        })) {
        result.refused = true;
        return result;
    }
    // changed holds the numbers written, in list order.
    for (const int row : rows) {
        vta04.setText(row, column, value);
        result.changed.append(vta04.text(row, kId));
    }
    return result;
}

QDate firstOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

QDate lastOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), date.daysInMonth());
}

QString monthVouchersByDate(Db &db, const QDate &date)
{
    return QStringLiteral("select * from a04 where a0402>=") + db.dateLiteral(firstOfMonth(date))
           + QStringLiteral(" and a0402<=") + db.dateLiteral(lastOfMonth(date));
}

} // namespace

QString changedByOthersMessage()
{
    return QStringLiteral("凭证已被其他用户改动，请刷新凭证！");
}

QString editingMessage()
{
    return QStringLiteral("凭证处于编缉状态！");
}

QString clearedMessage()
{
    return QStringLiteral("本月凭证整理完毕！");
}

bool isYearClosed(Db &db, int year)
{
    // A year counts as closed when a15 holds a row whose a1502 is January 1 of the following year,
    // e.g. year 2015 looks for 2016-01-01.
    return db.queryOne(QStringLiteral("select * from a15 where a1502=") + db.dateLiteral(QDate(year + 1, 1, 1)))
        .has_value();
}

bool checkonevouch(ReviewContext &context, WorkTable &vta04)
{
    const int row = vta04.currentRow();
    if (row < 0)
        return false;
    if (context.editing) {
        say(context, editingMessage());
        return false;
    }
    // The refusals come in this order: edit mode, already checked, void. The current user becomes
    // the checker.
    if (isChecked(vta04, row)) {
        say(context, QStringLiteral("凭证已审核！"));
        return false;
    }
    if (isVoided(vta04, row)) {
        say(context, QStringLiteral("凭证已作废不能审核！"));
        return false;
    }
    return writeCurrent(context, vta04, row, kChecker, context.username);
}

bool uncheckonevouch(ReviewContext &context, WorkTable &vta04)
{
    const int row = vta04.currentRow();
    if (row < 0)
        return false;
    if (context.editing) {
        say(context, editingMessage());
        return false;
    }
    if (!isChecked(vta04, row)) {
        say(context, QStringLiteral("凭证未审核!"));
        return false;
    }
    // An approved voucher cannot be unchecked here, so unchecking is possible only between check
    // and approval.
    if (isApproved(vta04, row)) {
        say(context, QStringLiteral("主管已审批不能取消审核!"));
        return false;
    }
    return writeCurrent(context, vta04, row, kChecker, QString());
}

ReviewBatch checkvouchall(ReviewContext &context, WorkTable &vta04)
{
    return batch(context, vta04, QStringLiteral("年度已结账不能审核！"), kChecker, context.username,
                 [](const WorkTable &t, int row) { return !isChecked(t, row) && !isVoided(t, row); });
}

ReviewBatch uncheckvouchall(ReviewContext &context, WorkTable &vta04)
{
    return batch(context, vta04, QStringLiteral("年度已结账不能取消审核！"), kChecker, QString(),
                 [](const WorkTable &t, int row) { return isChecked(t, row) && !isApproved(t, row); });
}

ReviewBatch checkvallzg(ReviewContext &context, WorkTable &vta04)
{
    return batch(context, vta04, QStringLiteral("年度已结账不能审批！"), kSupervisor, context.username,
                 [](const WorkTable &t, int row) { return isChecked(t, row) && !isApproved(t, row); });
}

ReviewBatch uncheckvallzg(ReviewContext &context, WorkTable &vta04)
{
    return batch(context, vta04, QStringLiteral("年度已结账不能取消审批！"), kSupervisor, QString(),
                 [](const WorkTable &t, int row) { return isChecked(t, row) && isApproved(t, row); });
}

bool delvouch(ReviewContext &context, WorkTable &vta04)
{
    const int row = vta04.currentRow();
    if (row < 0)
        return false;
    if (context.editing) {
        say(context, QStringLiteral("凭证处于编缉状态不能作废！"));
        return false;
    }
    if (isChecked(vta04, row)) {
        say(context, QStringLiteral("凭证已审核不能作废！"));
        return false;
    }
    if (isVoided(vta04, row)) {
        say(context, QStringLiteral("凭证已作废！"));
        return false;
    }
    // Only the preparer may void, and only an unchecked voucher that is not already void.
    if (vta04.text(row, kPreparer) != context.username) {
        say(context, QStringLiteral("只能作废自已的凭证！"));
        return false;
    }
    return writeVoidMark(context, vta04, row, 1);
}

bool undelvouch(ReviewContext &context, WorkTable &vta04)
{
    const int row = vta04.currentRow();
    // A voucher that is not void returns false without a message. Only the preparer match is
    // checked before restoring.
    if (row < 0 || !isVoided(vta04, row))
        return false;
    if (vta04.text(row, kPreparer) != context.username) {
        say(context, QStringLiteral("只能起用自已的凭证！"));
        return false;
    }
    return writeVoidMark(context, vta04, row, 0);
}

bool clearvouch(ReviewContext &context, const QDate &date, const std::function<void()> &reload)
{
    if (context.editing) {
        say(context, editingMessage());
        return false;
    }
    if (!context.prompter.confirm(QStringLiteral("作废凭证将被删除，凭证重新编号！确定整理本月凭证吗？\r凭证整理前最好备份一下账簿！"),
                                  Prompter::questionTitle()))
        return false;
    Db &db = context.db;
    // The month is chosen by date a0402, so every voucher dated in it is deleted or renumbered
    // whatever its number.
    const QString byDate = monthVouchersByDate(db, date);
    bool empty = false;
    bool emptied = false;
    const bool written = guarded(context, [&] {
        // An empty month is reported without opening a transaction, and the command returns false.
        if (db.query(byDate).empty()) {
            empty = true;
            return;
        }
        db.transaction([&] {
            // Each void voucher loses its entries first, then its header.
            for (const DbRow &voided : db.query(byDate + QStringLiteral(" and a0408=1"))) {
                const QString id = sqlText(voided.text(kId));
                db.exec(QStringLiteral("delete from a05 where a0503=") + id);
                db.exec(QStringLiteral("delete from a04 where a0401=") + id);
            }
            const DbRows left = db.query(byDate + QStringLiteral(" order by a0401"));
            // When every voucher was void nothing is left to renumber. The deletions stand, reload
            // runs, and the result is true with the "no vouchers to reorganise" message.
            if (left.empty()) {
                emptied = true;
                return;
            }
            // New numbers keep the first six characters of the lowest remaining number and add a
            // zero-padded six-digit position, e.g. position 3 gives the prefix plus "000003".
            const QString prefix = left.front().text(kId).left(6);
            int p = 0;
            for (const DbRow &voucher : left) {
                ++p;
                const QString old = voucher.text(kId);
                bool numeric = false;
                const int number = old.right(6).toInt(&numeric);
                // A voucher already at its position keeps its number. Given remaining numbers
                // ending 000001, 000003 and 000004, the first stays, the second becomes 000002,
                // and the third becomes 000003, which is free by then because the second was moved
                // first.
                if (numeric && number == p)
                    continue;
                const QString renumbered = prefix + QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0'));
                // The entries are moved to the new number first, then the header, so a0503 always
                // names the header being renumbered.
                db.exec(QStringLiteral("update a05 set a0503=") + sqlText(renumbered) + QStringLiteral(" where a0503=")
                        + sqlText(old));
                db.exec(QStringLiteral("update a04 set a0401=") + sqlText(renumbered) + QStringLiteral(" where a0401=")
                        + sqlText(old));
            }
        });
    });
    if (!written)
        return false;
    if (empty) {
        say(context, QStringLiteral("本月没有凭证可整理！"));
        return false;
    }
    // reload runs only after a successful write, so the list shows the deletions and new numbers.
    if (reload)
        reload();
    if (emptied) {
        say(context, QStringLiteral("本月没有凭证可整理！"));
        return true;
    }
    say(context, clearedMessage());
    return true;
}
