#pragma once
// Review and voiding of stored vouchers: checking, supervisor approval, voiding, restoring and the
// month's renumbering. The routines work on the voucher list of the voucher page (a working table
// shaped like vta04: the current row is the current voucher, all rows are the listed vouchers),
// write table a04 at once and keep the list rows in step with what they wrote. Every message has
// the title "信息提示".

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class Db;
class Prompter;
class WorkTable;

// Who reviews and in which state the voucher page is.
struct ReviewContext {
    Db &db;
    Prompter &prompter;
    QString username; // the logged-in user's name, written as checker or supervisor
    bool editing = false; // the page is in edit mode
};

// What a batch command did.
struct ReviewBatch {
    bool refused = false;  // a message refused the command; nothing was written
    QStringList changed;   // a0401 of every voucher written, in list order
};

// Refusal of a review or a save when the stored voucher is no longer the one listed: another user
// has checked, voided, modified or renumbered it since.
QString changedByOthersMessage();

// True when the year has been closed: a15 holds balances dated 1 January of the following year.
// Throws DbError.
bool isYearClosed(Db &db, int year);

// "凭证审核" on the current voucher: writes the user as checker. Refuses in edit mode, a checked
// and a voided voucher. True when the voucher was checked. Storage errors are shown.
bool checkonevouch(ReviewContext &context, WorkTable &vta04);
// "取消审核" on the current voucher: clears the checker. Refuses in edit mode, an unchecked and an
// approved voucher.
bool uncheckonevouch(ReviewContext &context, WorkTable &vta04);

// The batch commands over every listed voucher, in list order, in one transaction. Each refuses
// in edit mode and when the year of a listed voucher (the current one's among them) is closed.
// "凭证批量审核": unchecked, not voided vouchers get the user as checker.
ReviewBatch checkvouchall(ReviewContext &context, WorkTable &vta04);
// "批量取消审核": checked, unapproved vouchers lose their checker.
ReviewBatch uncheckvouchall(ReviewContext &context, WorkTable &vta04);
// "主管批量审批": checked, unapproved vouchers get the user as supervisor.
ReviewBatch checkvallzg(ReviewContext &context, WorkTable &vta04);
// "批量取消审批": approved vouchers lose their supervisor.
ReviewBatch uncheckvallzg(ReviewContext &context, WorkTable &vta04);

// "凭证作废" on the current voucher, only by its preparer and only while unchecked.
bool delvouch(ReviewContext &context, WorkTable &vta04);
// "取消凭证作废" on the current voucher, only by its preparer.
bool undelvouch(ReviewContext &context, WorkTable &vta04);

// "凭证整理" for the month of `date`: after the user's OK, deletes the month's voided vouchers with
// their entries and renumbers the others 1, 2, 3 … in number order (entries follow their
// voucher), all in one transaction; refuses in edit mode. Then calls reload (the page reloads the
// month's list and the current voucher's entries) and says "本月凭证整理完毕！". True when the
// month was reorganised.
bool clearvouch(ReviewContext &context, const QDate &date, const std::function<void()> &reload);

// Messages.
QString editingMessage();   // "凭证处于编缉状态！"
QString clearedMessage();   // "本月凭证整理完毕！"
