/*
 * Maps the columns of spreadsheet text to a14 fields for the paste command and for importItems.
 * Each of the sixteen chooser labels carries its number, and pasteItemColumns offers, per
 * attribute, the numbers whose fields the grid shows for it. Chosen numbers become field names
 * through pasteItemField, and the shared parsePastedCells turns the text into one PastedItem per
 * row. askPastedItems checks the texts against their columns before appendPastedItems adds the
 * rows as detail items under a parent. importItems does the same into a separate working table,
 * runs the save's checks and writes a14.
 */
#include "masterdata/itempaste.h"

#include "app/prompter.h"
#include "app/worktable.h"
#include "masterdata/accounts.h"
#include "masterdata/items.h"
#include "storage/db.h"
#include "storage/sqltext.h"


namespace {

// The count of kColumns and the most cells read from one pasted row.
constexpr int kUsedCells = 16;

struct PasteColumn {
    int number;
    const char16_t *label;
    const char *field;
};

// Number n must sit at index n - 1, because pasteItemColumns and pasteItemField index by it. Every
// label starts with a two-digit number and "_", which pastedItemTextProblems cuts off.
const PasteColumn kColumns[] = {
    {1, u"01_编码", "a1403"},    {2, u"02_名称", "a1405"},  {3, u"03_计量", "a1418"},   {4, u"04_规格", "a1419"},
    {5, u"05_地址", "a1407"},    {6, u"06_电话", "a1408"},  {7, u"07_EMAIL", "a1409"},  {8, u"08_邮编", "a1410"},
    {9, u"09_联系人", "a1411"},  {10, u"10_负责人", "a1412"}, {11, u"11_传真", "a1413"}, {12, u"12_开户行", "a1414"},
    {13, u"13_银行帐号", "a1415"}, {14, u"14_税号", "a1416"}, {15, u"15_网址", "a1417"}, {16, u"16_备注", "a1421"},
};

} // namespace

QString pasteItemsCaption()
{
    return pasteCaption();
}

QString pasteItemsNoNodeMessage()
{
    return QStringLiteral("请选择左边的分类项目！");
}

QStringList pasteItemAllColumns()
{
    QStringList labels;
    for (const PasteColumn &c : kColumns)
        labels.append(QString::fromUtf16(c.label));
    return labels;
}

QStringList pasteItemColumns(int attribute)
{
    QList<int> numbers;
    // Each set is code, name and remark plus the text fields itemVisibleColumns shows for that
    // attribute: for 3, labels 03 and 04 give a1418 and a1419, and for 5, labels 05 to 08 give
    // a1407 to a1410.
    switch (attribute) {
    case 2:
        numbers = {1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        break;
    case 3:
        numbers = {1, 2, 3, 4, 16};
        break;
    case 4:
        numbers = {1, 2, 5, 6, 7, 8, 9, 10, 11, 16};
        break;
    case 5:
        numbers = {1, 2, 5, 6, 7, 8, 16};
        break;
    default:
        numbers = {1, 2, 16};
        break;
    }
    QStringList labels;
    for (const int n : numbers)
        labels.append(QString::fromUtf16(kColumns[n - 1].label));
    return labels;
}

QString pasteItemField(int number)
{
    // Guards the n - 1 index: 0 or 17 give an empty name.
    if (number < 1 || number > kUsedCells)
        return QString();
    return QString::fromLatin1(kColumns[number - 1].field);
}

QStringList itemFileFields()
{
    QStringList fields{QStringLiteral("a1403"), QStringLiteral("a1405")};
    // Fourteen text fields, a1407 to a1421 less a1420, follow code and name: sixteen cells, the
    // same count as kUsedCells.
    for (int n = 7; n <= 21; ++n) {
        if (n != 20)
            fields.append(QStringLiteral("a14%1").arg(n, 2, 10, QLatin1Char('0')));
    }
    return fields;
}

QList<PastedItem> parseItemLines(const QString &text, const QStringList &fields)
{
    QList<PastedItem> rows;
    for (const PastedCells &cells :
         parsePastedCells(text, fields, kUsedCells))
        rows.append(PastedItem{cells});
    return rows;
}

QList<PastedItem> parsePastedItems(const QString &clipboardText, const QList<int> &chosenColumns)
{
    return parseItemLines(clipboardText, pastedFields(chosenColumns, pasteItemField));
}

QStringList pastedItemTextProblems(const QList<PastedItem> &rows)
{
    QList<PastedCells> cells;
    for (const PastedItem &row : rows)
        cells.append(row.values);
    // mid(3) drops the number prefix, so "02_名称" names a problem as 名称; a field without a chooser
    // label keeps its own name.
    return pastedTextProblems(cells, u"a14", [](const QString &field) {
        for (const PasteColumn &c : kColumns)
            if (QLatin1String(c.field) == field)
                return QString::fromUtf16(c.label).mid(3);
        return field;
    });
}

std::optional<QList<PastedItem>> askPastedItems(Prompter &prompter, bool nodeSelected, int attribute,
                                                const std::function<QString()> &clipboardText)
{
    // The chooser offers only the attribute's labels. A nullopt request means the command stopped
    // before any text was read.
    const std::optional<PasteRequest> request =
        askPaste(prompter, nodeSelected, pasteItemsNoNodeMessage(), pasteItemColumns(attribute), clipboardText);
    if (!request)
        return std::nullopt;
    const QList<PastedItem> rows = parsePastedItems(request->text, request->columns);
    const QStringList problems = pastedItemTextProblems(rows);
    if (!problems.isEmpty()) {
        prompter.validationReport(problems.join(QLatin1Char('\n')));
        return std::nullopt;
    }
    return rows;
}

void appendPastedItems(WorkTable &vt, const ItemParent &parent, const QList<PastedItem> &rows, const QDate &today)
{
    // sn is the table row plus one, so pasting two rows into a grid holding three gives sn 4 and
    // 5. a1402 stays empty, so each row is inserted on save under the id newItemId builds.
    WorkTable::UpdateBlock block(vt);
    for (const PastedItem &item : rows) {
        const int at = vt.append();
        vt.setInteger(at, QStringLiteral("sn"), at + 1);
        vt.setText(at, QStringLiteral("a1401"), parent.id);
        vt.setInteger(at, QStringLiteral("a1406"), parent.attribute);
        vt.setText(at, QStringLiteral("a1406name"), itypeName(parent.attribute));
        vt.setInteger(at, QStringLiteral("a1423"), parent.level + 1);
        vt.setInteger(at, QStringLiteral("a1424"), 1);
        vt.setDate(at, QStringLiteral("a1422"), today);
        // The chosen cells are set after the defaults; kColumns holds none of the default fields,
        // so no default is overwritten.
        for (auto it = item.values.cbegin(); it != item.values.cend(); ++it)
            vt.setText(at, it.key(), it.value());
    }
}

std::optional<int> importItems(Db &db, Prompter &prompter, const QString &parentId, const QList<PastedItem> &rows,
                               const QDate &today)
{
    // An empty list stops before any query.
    if (rows.isEmpty()) {
        prompter.info(pasteNoTextMessage());
        return std::nullopt;
    }
    if (const QStringList problems = pastedItemTextProblems(rows); !problems.isEmpty()) {
        prompter.validationReport(problems.join(QLatin1Char('\n')));
        return std::nullopt;
    }
    try {
        const std::optional<DbRow> stored =
            db.queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(parentId));
        if (!stored) {
            prompter.info(QStringLiteral("上级分类项目不存在！"));
            return std::nullopt;
        }
        // A detail item (a1424 1) cannot hold rows below it.
        if (stored->integer(QStringLiteral("a1424")) == 1) {
            prompter.info(QStringLiteral("明细项目下不能增加项目！"));
            return std::nullopt;
        }
        // Attribute and level come from the stored parent, not from the caller, so the rows land
        // one level below it with its attribute.
        ItemParent parent;
        parent.id = parentId;
        parent.attribute = int(stored->integer(QStringLiteral("a1406")));
        parent.level = int(stored->integer(QStringLiteral("a1423")));

        // A separate vta14 table: no grid's rows are touched, and checkItemRows sees only the
        // imported rows against what a14 already holds.
        WorkTable vt(QStringLiteral("vta14"), vta14Fields());
        vt.activate();
        appendPastedItems(vt, parent, rows, today);
        const QStringList report = checkItemRows(db, vt);
        if (!report.isEmpty()) {
            prompter.validationReport(report.join(QLatin1Char('\n')));
            return std::nullopt;
        }
        saveItemRows(db, vt, today);
        // The row count of the table the save just wrote.
        return vt.rowCount();
    } catch (const DbError &error) {
        prompter.info(error.message(), Prompter::questionTitle());
        return std::nullopt;
    }
}
