#pragma once
// "导入旧版账簿": fills the open, empty book from a backup of the earlier version (.acc), a text
// file of INSERT statements for the earlier version's tables. The statements are replayed into a
// temporary embedded database with the earlier layout, which is then converted table by table into
// the book, parents and references turned into path identifiers.
//
// The file is read as text (GBK or UTF-8). Lines that do not begin with "INSERT" are skipped. Every
// INSERT line must be exactly one statement
//     INSERT INTO <earlier table> [(<columns>)] VALUES (<value>,…)[;]
// whose values are texts between double or single quotes (a doubled quote inside stands for one),
// numbers, NULL or #yyyy-mm-dd# dates. Anything else, a table of another layout, or a line cut short
// stops the import before the book is touched, naming the line. Values reach both databases only as
// bound parameters, so a quote in a text is kept as it is.

#include "lifecycle/bookimport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Db;
class Prompter;
class QSqlDatabase;

// The eleven CREATE TABLE statements of the earlier layout, in the order they are run.
const QStringList &oldLayoutStatements();
// Creates the earlier-version tables on db, one statement at a time. Throws DbError.
void creataoldccessdata(QSqlDatabase &db);

// One INSERT line of a backup, read.
struct OldInsert {
    int line = 0;             // 1-based line number in the file
    QString table;            // lower case, e.g. "a13"
    QStringList columns;      // the statement's column list, or every column of the table in order
    QList<QVariant> values;   // texts as QString, numbers as their text, NULL as a null QVariant
};

// Reads one line that begins with "INSERT". On failure returns false with the reason in *error
// (without the line number).
bool parseOldInsert(const QString &line, OldInsert *insert, QString *error);

// Reads the whole backup text: the INSERT lines, in order. Throws ImportRefused naming the first
// line that cannot be used ("备份有错误：第3行 …").
QList<OldInsert> readOldBackup(const QString &text);

// Imports the backup file into the open book db, which must be empty; every row is written in one
// transaction. today dates the new rows. warning receives each backup row the earlier layout
// refuses (a duplicate key): "备份有错误：" + the statement; the import goes on without it.
// Throws ImportRefused (unreadable file or line, book not empty, no valid start date) before
// anything is written, and DbError when the book refuses a row (the transaction is rolled back).
// The temporary database is a temporary file, removed before this returns.
ImportSummary importOldBackup(Db &db, const QString &path, const QDate &today, const ImportProgress &progress = {},
                              const std::function<void(const QString &)> &warning = {});

// The command: the checks, the file dialog, the import and its messages. True when imported.
bool inputoldbk(Prompter &prompter, Db &mycon, const QDate &today, const ImportProgress &progress = {});
