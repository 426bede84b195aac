/*
 * Runs the account paste command on the shared paste helpers. askPastedAccounts gets the text and
 * chosen columns from askPaste. parsePastedAccounts splits that text through parsePastedCells,
 * with accountField mapping chooser numbers to a12 fields. The rows are then turned back into
 * field-keyed cells so that pastedTextProblems can check them against the a12 columns before they
 * are returned. The three field names a1203, a1205 and a1210 must match in accountField,
 * parsePastedAccounts and askPastedAccounts, or cells would be read or checked under the wrong
 * key.
 */
#include "masterdata/accountpaste.h"

#include "app/prompter.h"

namespace {

// Only the first three cells of each copied row are read, one per chooser column; any further
// cells are ignored.
constexpr int kUsedCells = 3;

// The field of a chooser number: 1 code, 2 name, 3 remark.
QString accountField(int number)
{
    switch (number) {
    case 1:
        return QStringLiteral("a1203");
    case 2:
        return QStringLiteral("a1205");
    case 3:
        return QStringLiteral("a1210");
    // Any other chooser number maps to the empty field name, so its cell has no field to land in.
    default:
        return QString();
    }
}

} // namespace

QString pasteNoNodeMessage()
{
    return QStringLiteral("请选择左边的分类科目！");
}

QStringList pasteAccountColumns()
{
    return {QStringLiteral("01_编码"), QStringLiteral("02_名称"), QStringLiteral("03_备注")};
}

QString pasteAccountsCaption()
{
    return pasteCaption();
}

QString pasteAccountsCheck(bool nodeSelected, const QList<int> &chosenColumns, const QString &clipboardText)
{
    // The order sets which message the user sees when several checks fail: a missing node is
    // reported before a missing column, and that before blank text.
    if (!nodeSelected)
        return pasteNoNodeMessage();
    if (chosenColumns.isEmpty())
        return pasteNoColumnMessage();
    if (clipboardText.trimmed().isEmpty())
        return pasteNoTextMessage();
    return QString();
}

QList<PastedAccount> parsePastedAccounts(const QString &clipboardText, const QList<int> &chosenColumns)
{
    const QList<PastedCells> cells =
        parsePastedCells(clipboardText, pastedFields(chosenColumns, accountField), kUsedCells);
    QList<PastedAccount> rows;
    for (const PastedCells &row : cells)
        rows.append({row.value(QStringLiteral("a1203")), row.value(QStringLiteral("a1205")),
                     row.value(QStringLiteral("a1210"))});
    return rows;
}

std::optional<QList<PastedAccount>> askPastedAccounts(Prompter &prompter, bool nodeSelected,
                                                      const std::function<QString()> &clipboardText)
{
    const std::optional<PasteRequest> request =
        askPaste(prompter, nodeSelected, pasteNoNodeMessage(), pasteAccountColumns(), clipboardText);
    if (!request)
        return std::nullopt;
    QList<PastedCells> cells;
    // The parsed rows are rebuilt as field-keyed cells because pastedTextProblems works on cells,
    // not on PastedAccount.
    const QList<PastedAccount> rows = parsePastedAccounts(request->text, request->columns);
    for (const PastedAccount &row : rows)
        cells.append({{QStringLiteral("a1203"), row.a1203}, {QStringLiteral("a1205"), row.a1205}, {QStringLiteral("a1210"), row.a1210}});
    const QStringList problems = pastedTextProblems(cells, u"a12", [](const QString &field) {
        // Maps a field to the caption used in the report; any field other than the code or the
        // name is reported as the remark.
        return field == QLatin1String("a1203") ? QStringLiteral("科目编码")
             : field == QLatin1String("a1205") ? QStringLiteral("名称") : QStringLiteral("备注");
    });
    // One problem rejects the whole paste; no rows are returned even if the others are valid.
    if (!problems.isEmpty()) {
        prompter.validationReport(problems.join(QLatin1Char('\n')));
        return std::nullopt;
    }
    return rows;
}
