#include "masterdata/accountpaste.h"

#include "app/prompter.h"
#include "masterdata/duallist.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

constexpr int kUsedCells = 3;

// Codes and names never hold a quote or the id separator.
QString withoutRefusedCharacters(QString text)
{
    text.remove(QLatin1Char('\''));
    text.remove(QChar(0x2534));
    return text.trimmed();
}

} // namespace

QString pasteNoNodeMessage()
{
    return QStringLiteral("请选择左边的分类科目！");
}

QString pasteNoColumnMessage()
{
    return QStringLiteral("没有选择要粘贴的项目！");
}

QString pasteNoTextMessage()
{
    return QStringLiteral("没有从EXCEL复制内容！");
}

QStringList pasteAccountColumns()
{
    return {QStringLiteral("01_编码"), QStringLiteral("02_名称"), QStringLiteral("03_备注")};
}

QString pasteAccountsCaption()
{
    return QStringLiteral("从EXCEL粘贴明细项目");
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
    QList<int> columns = chosenColumns;
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    const int used = std::min<int>(kUsedCells, int(columns.size()));

    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QList<PastedAccount> rows;
    for (const QString &line : clipboardText.trimmed().split(lineEnd)) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        PastedAccount row;
        bool any = false;
        for (int i = 0; i < used && i < cells.size(); ++i) {
            const QString cell = cells[i].trimmed();
            switch (columns[i]) {
            case 1:
                row.a1203 = withoutRefusedCharacters(cell);
                any = any || !row.a1203.isEmpty();
                break;
            case 2:
                row.a1205 = withoutRefusedCharacters(cell);
                any = any || !row.a1205.isEmpty();
                break;
            case 3:
                row.a1210 = cell;
                any = any || !row.a1210.isEmpty();
                break;
            default:
                break;
            }
        }
        if (any)
            rows.append(row);
    }
    return rows;
}

std::optional<QList<PastedAccount>> askPastedAccounts(Prompter &prompter, bool nodeSelected,
                                                      const std::function<QString()> &clipboardText)
{
    if (!nodeSelected) {
        prompter.info(pasteNoNodeMessage());
        return std::nullopt;
    }
    DualListDialog chooser(pasteAccountsCaption(), pasteAccountColumns());
    if (!prompter.execDialog(chooser))
        return std::nullopt;
    const QList<int> columns = chooser.chosenNumbers();
    if (columns.isEmpty()) {
        prompter.info(pasteNoColumnMessage());
        return std::nullopt;
    }
    const QString text = clipboardText ? clipboardText() : QString();
    if (text.trimmed().isEmpty()) {
        prompter.info(pasteNoTextMessage());
        return std::nullopt;
    }
    return parsePastedAccounts(text, columns);
}
