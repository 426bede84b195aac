#pragma once
// Pasting rows copied from a spreadsheet into a master-data window: the column chooser, the checks
// of the paste commands and the reading of the copied text. The account and item pastes name
// their columns and fields; the reading and the dialogue are the same for both.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Prompter;

// The chooser's caption, "从EXCEL粘贴明细项目".
QString pasteCaption();
// The messages of the paste commands (title "提示信息").
QString pasteNoColumnMessage(); // "没有选择要粘贴的项目！"
QString pasteNoTextMessage();   // "没有从EXCEL复制内容！"

// One pasted row: field → trimmed cell text, for every field a cell was read for.
using PastedCells = QMap<QString, QString>;

// The fields of the chosen column numbers, taken in ascending order and each once; fieldOf gives
// the empty field for a number without a column (its cell is taken and dropped).
QStringList pastedFields(const QList<int> &chosenNumbers, const std::function<QString(int number)> &fieldOf);

// Reads the copied text. It is trimmed and split into rows at line ends (CR LF, CR or LF) and into
// cells at tabs; of each row the first cells, at most maxCells, go in order to fields. Cells are
// trimmed and otherwise kept exactly (a quote is stored as typed; a code holding "┴" is refused by
// the save's check, naming the row). Rows whose used cells are all empty are skipped.
QList<PastedCells> parsePastedCells(const QString &text, const QStringList &fields, int maxCells);

// The pasted texts that do not fit their columns of `table` or hold control characters, checked
// before the rows enter a grid (whose text cells hold 255 characters): one line per failing row,
// "第2行：名称超过长度限制：最多255个字符，现有300个". captionOf names a field.
QStringList pastedTextProblems(const QList<PastedCells> &rows, QStringView table,
                               const std::function<QString(const QString &field)> &captionOf);

// What the paste dialogue got: the chosen column numbers and the copied text.
struct PasteRequest {
    QList<int> columns;
    QString text;
};

// The whole dialogue of a paste command: checks that a node is selected (noNodeMessage), shows the
// column chooser with the labels, checks the choice and then the text that `clipboardText`
// returns, each failure shown through the prompter. nullopt when the command stops.
std::optional<PasteRequest> askPaste(Prompter &prompter, bool nodeSelected, const QString &noNodeMessage,
                                     const QStringList &labels, const std::function<QString()> &clipboardText);
