#pragma once
// Pasting account rows copied from a spreadsheet ("从EXCEL复制粘贴"): the column chooser, the checks
// and the reading of the copied text. The account window appends the rows as unsaved detail accounts
// under its selected node; its save command writes them.

#include "masterdata/pastedrows.h"

// The message of the paste command without a selected node (title "提示信息"):
// "请选择左边的分类科目！". pasteNoColumnMessage() and pasteNoTextMessage() follow it.
QString pasteNoNodeMessage();

// The columns offered by the chooser: "01_编码" (a1203), "02_名称" (a1205), "03_备注" (a1210).
QStringList pasteAccountColumns();
// The chooser's caption, "从EXCEL粘贴明细项目".
QString pasteAccountsCaption();

// One pasted row; the fields not chosen stay empty.
struct PastedAccount {
    QString a1203; // code
    QString a1205; // name
    QString a1210; // remark

    bool operator==(const PastedAccount &) const = default;
};

// The checks of the paste command that need no dialog, in their order: a selected node, a chosen
// column, a non-blank text. The message of the first that fails, or the empty text.
QString pasteAccountsCheck(bool nodeSelected, const QList<int> &chosenColumns, const QString &clipboardText);

// Reads the copied text. It is trimmed and split into rows at line ends (CR LF, CR or LF) and into
// cells at tabs; of each row the first three cells are used, the i-th cell going to the i-th chosen
// column (1 = code, 2 = name, 3 = remark, taken in ascending order; other numbers take a cell and
// drop it). Cells are trimmed and otherwise kept exactly; the save's check refuses a code holding
// "┴" and texts too long for their columns. Rows whose used cells are all empty are skipped.
QList<PastedAccount> parsePastedAccounts(const QString &clipboardText, const QList<int> &chosenColumns);

// The whole dialogue of the paste command: checks the node, shows the column chooser, checks the
// choice and then the text that `clipboardText` returns, each failure shown through the prompter,
// then the texts against their a12 columns (pastedTextProblems, in the validation report). Returns
// the rows, or nullopt when the command stops.
std::optional<QList<PastedAccount>> askPastedAccounts(Prompter &prompter, bool nodeSelected,
                                                      const std::function<QString()> &clipboardText);
