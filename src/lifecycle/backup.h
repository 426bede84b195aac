#pragma once
// "备份账簿" and "恢复账簿": a backup is a complete copy of the open book in a book file of the
// embedded store, whatever backend the book lives on, and can itself be opened as a book. A restore
// copies such a file (or a book or backup kept in Access's own Jet format) into a freshly created,
// empty book on any backend; so a book also moves from one backend to another.
//
// Values are copied as values (bound parameters), so dates, amounts to the last 1/10000, quotes, ┴
// and characters beyond the Basic Multilingual Plane arrive unchanged. A backup is written under a
// temporary name beside the chosen one and takes that name only when complete; a restore runs in one
// transaction on the book, so a failure leaves it as it was created.

#include "storage/db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class JetFile;
class Prompter;
struct BookConnections;

// The tables in the order they are copied.
const QStringList &bookCopyOrder();

// Called before each table is copied with the label "备份a04" / "恢复a04". The commands show it in
// the progress strip; tests make the copy fail there by throwing DbError.
using BookCopyObserver = std::function<void(const QString &label)>;

// Where the rows of a restore come from: a book file of the embedded store, or a Jet file.
class BookSource {
public:
    virtual ~BookSource() = default;
    // Hands every row of the book table to fn, the values in the table's column order.
    virtual void forEachRow(const QString &table, const std::function<void(const DbRow &)> &fn) = 0;
};

// Copies every table of the book in bookCopyOrder() from the source into the target's tables
// (which must hold no rows of it yet), row by row. Runs inside the caller's transaction, if any.
// Throws DbError.
void insertaccess(BookSource &source, Db &target, const QString &labelPrefix, const BookCopyObserver &observer = {});

// The tables a book must have empty to take a restore: everything but the company row, the users
// and their rights (what book creation writes) and the saved column widths.
const QStringList &restoreMustBeEmpty();
// The tables emptied before the copy, in this order.
const QStringList &restoreClears();

// "demo_201635": the book's name, "_", then today's year, month and day without leading zeros.
QString proposedBackupName(const QString &bookname, const QDate &today);

// Writes the backup of the open book (mycon) to the file (its extension becomes ".mdb"), using
// mycontest for the file. Shows every message (except the closing "备份完毕！") through the prompter
// and returns false on failure; a failed or interrupted backup leaves no file under that name.
bool writeBackup(Prompter &prompter, Db &mycon, Db &mycontest, const QString &chosenPath,
                 const BookCopyObserver &observer = {});

// The session's state as the restored company row and users give it.
struct RestoredSession {
    QDate buildbookdate;
    QString compname;
    QString username; // of the session's user code in the restored users; empty when absent
};

// Restores the file (a book file of the embedded store, or a Jet file) into the open book (mycon):
// refuses a book that holds data, a file that cannot be opened and a file that is no book; then
// empties restoreClears() and copies every table, all in one transaction. Shows every message
// (except the closing "恢复完毕！") through the prompter; nullopt on failure.
std::optional<RestoredSession> readBackup(Prompter &prompter, Db &mycon, Db &mycontest, const QString &path,
                                          const QString &userid, const BookCopyObserver &observer = {});

// "请打开一个空账簿！" / "不是空账簿…" when the open book cannot take a restore; true when it can.
bool checkEmptyBook(Prompter &prompter, Db &mycon);

// ---- The two commands, as the menu runs them ----

// "备份账簿": the question, the save dialog with the proposed name, the backup, "备份完毕！".
void backbk(Prompter &prompter, BookConnections &connections, const QString &bookname, const QDate &today,
            const BookCopyObserver &observer = {});
// "恢复账簿": the checks, the open dialog, the restore; after a restore, refresh(what the session is to
// show) and "恢复完毕！". True when the book was restored.
bool restorebk(Prompter &prompter, BookConnections &connections, const QString &userid,
               const std::function<void(const RestoredSession &)> &refresh, const BookCopyObserver &observer = {});
