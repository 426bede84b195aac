#include "masterdata/accountpaste.h"

namespace {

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
        parsePastedCells(clipboardText, pastedFields(chosenColumns, accountField),
                         {QStringLiteral("a1203"), QStringLiteral("a1205")}, kUsedCells);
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
    return parsePastedAccounts(request->text, request->columns);
}
