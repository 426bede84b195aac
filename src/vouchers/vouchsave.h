#pragma once
// Validating and writing the voucher being edited: the working tables vta04 (one header row) and
// vta05 (its entries, rows with isdel 1 marked for deletion). The voucher page calls savevoucher
// for "保存凭证"; the routines below are its steps and are used on their own by the import.

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class Db;
class Prompter;
class WorkTable;

// The validation messages of the entries in vta05, in order, one per failed rule: "凭证没有分录！",
// "凭证不能少于二条分录！", then for each entry not marked for deletion "分录" + line number + the
// rule's text (":会计科目没有录入或不正确！" … ":辅助项目不能同时进行数量核算！"), and last
// "借贷不相等！". Renumbers a0501 of every row 1 … N in row order. An account counts as entered
// only when a0505 names a stored detail account; items are checked against the classes the
// account requires (a1208, a1209), quantities against the items' units of measure (a0512unit,
// a0513unit). Throws DbError.
// Every amount and quantity must lie within Money's range ("分录1:借方金额超出金额范围…"), and so must
// the debit and credit totals; the texts must fit their columns without control characters
// ("分录1:摘要超过长度限制：最多255个字符，现有300个").
QStringList checkvouchlines(Db &db, WorkTable &vta05);
// The voucher page's caption of an entry field: "摘要" for a0504, "借方金额" for a0507, … ; the
// field name itself for a field without one.
QString entryFieldCaption(const QString &field);
// The same messages as one text, each preceded by a carriage return; empty when the voucher is valid.
QString checkvouch(Db &db, WorkTable &vta05);

// Fills a0506 of every entry not marked for deletion: the names of the level-1 accounts of the
// entries on the other side (credit entries for a debit entry, debit entries otherwise), in line
// order, joined by "/", each name once. Throws DbError.
void getoppositecata(Db &db, WorkTable &vta05);
// The same for entries whose side hasAmount(row, "a0507" or "a0508") tells (a voucher template's
// entries hold value formulas instead of amounts): an entry is a debit entry when it has a debit.
void writeOppositeAccounts(Db &db, WorkTable &entries, const std::function<bool(int row, const QString &column)> &hasAmount);

// The id a new voucher dated `date` gets: YYYYMM followed by the lowest positive six-digit sequence
// number not used by a stored voucher of that month (201503000003 when 000001, 000002 and 000004
// are stored), also skipping the numbers in `taken`. Ids whose last six characters are not digits
// hold no number. Throws DbError, also when the month already holds 999 999 vouchers.
QString getvid(Db &db, const QDate &date, const QSet<int> &taken = {});

// Writes the voucher in one transaction: the header of vta04's current row (a new voucher, without
// a0401, is numbered by getvid and prepared by `username`; an existing one gets its remark, number of
// attachments and totals updated), deletes the stored entries marked for deletion and updates or
// inserts the others as lines 1 … N (a new entry gets a GUID id). The totals written are the sums of
// the unmarked entries. Only after the commit do the working rows change: the marked rows are
// removed, the header and the entries carry their ids, line numbers and totals. A new voucher whose
// number another user took meanwhile gets the next free one; a transaction the server gave up in a
// deadlock is run again. Throws DbError; then nothing is written and the working rows are as they were.
void savevouch(Db &db, const QString &username, WorkTable &vta04, WorkTable &vta05);

// "保存凭证" for a voucher in edit mode: checkvouch (failures shown in the validation report window,
// nothing written), getoppositecata, savevouch, then "凭证保存完毕！" (title "信息提示"). A storage
// error is shown with the backend's message. True when the voucher was saved.
bool savevoucher(Db &db, Prompter &prompter, const QString &username, WorkTable &vta04, WorkTable &vta05);

// Messages.
QString vouchSavedMessage(); // "凭证保存完毕！"
