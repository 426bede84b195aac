#pragma once
// Pasting detail items copied from a spreadsheet ("从EXCEL粘贴明细项目"): the columns the chooser
// offers per attribute, the reading of the copied text, and importing such rows under a class.

#include "masterdata/pastedrows.h"

#include <QDate>

class Db;
class WorkTable;

// The chooser's caption, "从EXCEL粘贴明细项目" (pasteCaption()).
QString pasteItemsCaption();
// The message of the paste command without a selected node (title "提示信息"):
// "请选择左边的分类项目！". pasteNoColumnMessage() and pasteNoTextMessage() follow it.
QString pasteItemsNoNodeMessage();

// Every chooser label, "01_编码" … "16_备注".
QStringList pasteItemAllColumns();
// The labels offered for an attribute: 0, 1 and others: 01, 02, 16; 2: 01, 02, 05 to 16;
// 3: 01, 02, 03, 04, 16; 4: 01, 02, 05 to 11, 16; 5: 01, 02, 05 to 08, 16.
QStringList pasteItemColumns(int attribute);
// The field a label number selects (1 a1403, 2 a1405, 3 a1418, 4 a1419, 5 … 15 a1407 … a1417,
// 16 a1421); empty for another number.
QString pasteItemField(int number);

// One pasted row: field name → trimmed cell text. Fields not chosen are absent.
struct PastedItem {
    QMap<QString, QString> values;

    QString value(const QString &field) const { return values.value(field); }
    bool operator==(const PastedItem &) const = default;
};

// Reads tab-separated text whose cells go, in order, to `fields`. The text is trimmed and split into
// rows at line ends (CR LF, CR or LF); of each row the first `fields.size()` cells are used (at
// most sixteen). Cells are trimmed and otherwise kept exactly (checkItemRows refuses a code holding
// "┴"). Rows whose used cells are all empty are skipped.
QList<PastedItem> parseItemLines(const QString &text, const QStringList &fields);

// The paste command's reading: the i-th cell goes to the i-th chosen column, the chosen numbers
// taken in ascending order; numbers outside 1..16 take a cell and drop it.
QList<PastedItem> parsePastedItems(const QString &clipboardText, const QList<int> &chosenColumns);

// The cell order of an item file: code, name, then a1407 … a1417, a1418, a1419, a1421 (a14 order
// without the reserved a1420).
QStringList itemFileFields();

// The rows' texts that do not fit their a14 columns or hold control characters (pastedTextProblems,
// fields named by their chooser labels: "名称", "地址", …), checked before the rows enter a grid.
QStringList pastedItemTextProblems(const QList<PastedItem> &rows);

// The paste command's dialogue: checks the node, shows the column chooser with the attribute's
// labels, checks the choice and then the text that `clipboardText` returns, each failure shown
// through the prompter, then the rows' texts (pastedItemTextProblems, in the validation report).
// Returns the rows, or nullopt when the command stops.
std::optional<QList<PastedItem>> askPastedItems(Prompter &prompter, bool nodeSelected, int attribute,
                                                const std::function<QString()> &clipboardText);

// The class or sub-class the rows go under.
struct ItemParent {
    QString id;      // a1402
    int attribute = 0;
    int level = 0;   // a1423
};

// Appends the rows to vt (vta14) as unsaved detail items under the parent: a1401 the parent id,
// a1406 and a1406name the parent's attribute, a1423 level + 1, a1424 1, a1422 today, sn the row
// number.
void appendPastedItems(WorkTable &vt, const ItemParent &parent, const QList<PastedItem> &rows, const QDate &today);

// Imports rows as detail items under the stored classification row `parentId`: refuses an unknown
// parent or a detail item as parent, the texts (pastedItemTextProblems), then checks the rows as the save does (checkItemRows; the
// failures go to the validation report) and writes them all in one transaction. Every refusal or
// storage failure is shown through the prompter. Returns the number of rows written, or nullopt
// when nothing was written.
std::optional<int> importItems(Db &db, Prompter &prompter, const QString &parentId, const QList<PastedItem> &rows,
                               const QDate &today = QDate::currentDate());
