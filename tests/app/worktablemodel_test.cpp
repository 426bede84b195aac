/*
 * Checks WorkTableModel, the Qt item model over a WorkTable. The tests cover column choice and
 * captions, the display text of each field type, edit mode with locked and hidden column lists,
 * shading and its background brush, reading edited text, and forwarding the table's row and cell
 * changes. The fixture builds a seven-field table with one filled row and one empty row, then a
 * model over it. The helpers address cells by field name through columnOfField, so they keep
 * working after setColumns reorders or drops columns.
 */
#include "app/worktablemodel.h"
#include "common/text.h"

#include <gtest/gtest.h>

namespace {

// A balance-like table: code, name (10), amount, quantity, date, level, and a calculated total.
class WorkTableModelTest : public ::testing::Test {
protected:
    // table is declared before model, so it is built first and the model receives a constructed
    // table.
    WorkTableModelTest()
        : table(QStringLiteral("vta15"),
                {WorkField::text(QStringLiteral("code")), WorkField::text(QStringLiteral("name"), 10),
                 WorkField::money(QStringLiteral("mon")), WorkField::money(QStringLiteral("num")),
                 WorkField::date(QStringLiteral("day")), WorkField::integer(QStringLiteral("level")),
                 WorkField::calculated(QStringLiteral("total"), WorkFieldType::Money,
                                       [](const WorkTable &t, int row) -> QVariant {
                                           // Row 0 gives 1234.5 + 1.5 = 1236. On the empty row
                                           // both fields read zero, so total is a zero amount.
                                           return QVariant::fromValue(t.money(row, "mon") + t.money(row, "num"));
                                       })}),
          model(&table)
    {
        const int r = table.append();
        table.setText(r, "code", QStringLiteral("1001"));
        table.setText(r, "name", QStringLiteral("库存现金"));
        table.setValue(r, "mon", QStringLiteral("1234.5"));
        table.setValue(r, "num", QStringLiteral("1.5"));
        table.setDate(r, "day", QDate(2015, 3, 5));
        table.setInteger(r, "level", 1);
        // The second row stays entirely null.
        table.append(); // an empty row
    }

    QString shown(int row, const char *field) const
    {
        return model.data(model.index(row, model.columnOfField(QString::fromUtf8(field)))).toString();
    }
    // editable and shaded look only at row 0.
    bool editable(const char *field) const
    {
        return model.flags(model.index(0, model.columnOfField(QString::fromUtf8(field)))) & Qt::ItemIsEditable;
    }
    bool shaded(const char *field) const
    {
        return model.data(model.index(0, model.columnOfField(QString::fromUtf8(field))), WorkTableModel::ShadedRole)
            .toBool();
    }
    bool edit(int row, const char *field, const QString &text)
    {
        return model.setData(model.index(row, model.columnOfField(QString::fromUtf8(field))), text);
    }

    WorkTable table;
    WorkTableModel model;
};

} // namespace

TEST_F(WorkTableModelTest, ColumnsDefaultToTheFieldsAndCanBeChosenAndCaptioned)
{
    // By default there is one column per field in table order, headed by the field name.
    EXPECT_EQ(model.columnCount(), 7);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("mon"));

    model.setColumns({{QStringLiteral("name"), QStringLiteral("科目名称")},
                      {QStringLiteral("CODE"), QStringLiteral("科目编码")},
                      {QStringLiteral("mon"), QString()}});
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("科目名称"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("科目编码"));
    // An empty caption falls back to the field name. "CODE" matched because field names ignore
    // case.
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("mon"));
    EXPECT_EQ(model.columnOfField(QStringLiteral("code")), 1);
    // A field left out of the columns has no column.
    EXPECT_EQ(model.columnOfField(QStringLiteral("day")), -1);
    EXPECT_EQ(model.fieldOfColumn(1), 0);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("库存现金"));

    model.setCaption(QStringLiteral("mon"), QStringLiteral("借方金额"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("借方金额"));
    EXPECT_THROW(model.setColumns({{QStringLiteral("nosuch")}}), std::invalid_argument);
}

TEST_F(WorkTableModelTest, CellsShowTheirFieldsDisplayForm)
{
    EXPECT_EQ(shown(0, "code"), QStringLiteral("1001"));
    EXPECT_EQ(shown(0, "mon"), QStringLiteral("1,234.50"));
    EXPECT_EQ(shown(0, "num"), QStringLiteral("1.50")) << "amount form until marked as a quantity";
    EXPECT_EQ(shown(0, "day"), QStringLiteral("2015-03-05"));
    EXPECT_EQ(shown(0, "level"), QStringLiteral("1"));
    // Shown with grouping and two decimals, like mon.
    EXPECT_EQ(shown(0, "total"), QStringLiteral("1,236.00"));
    for (const char *field : {"code", "mon", "num", "day", "level", "total"})
        EXPECT_EQ(shown(1, field), QString()) << field << ": null shows nothing";

    model.setQuantity(QStringLiteral("num"));
    // As a quantity, num shows its plain decimal text.
    EXPECT_EQ(shown(0, "num"), QStringLiteral("1.5"));
    table.setMoney(0, "num", Money());
    EXPECT_EQ(shown(0, "num"), QString()) << "a zero quantity shows nothing";
    table.setMoney(0, "mon", Money());
    EXPECT_EQ(shown(0, "mon"), QString()) << "a zero amount shows nothing";

    // The function replaces the level column's display text for every row.
    model.setDisplayText(QStringLiteral("level"), [](const WorkTable &t, int row) {
        return t.integer(row, "level") == 1 ? QStringLiteral("√") : QString();
    });
    EXPECT_EQ(shown(0, "level"), QStringLiteral("√"));
    EXPECT_EQ(shown(1, "level"), QString());

    // numbers right, texts left
    const int monAlign = model.data(model.index(0, 2), Qt::TextAlignmentRole).toInt();
    const int codeAlign = model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt();
    EXPECT_TRUE(monAlign & Qt::AlignRight);
    EXPECT_TRUE(codeAlign & Qt::AlignLeft);
}

TEST_F(WorkTableModelTest, LockedColumnsFollowTheEditModeWhateverTheOrderOfCalls)
{
    // nothing is editable in browse mode, and nothing is shaded before locks are applied
    EXPECT_FALSE(editable("code"));
    EXPECT_FALSE(shaded("code"));

    model.setEditMode(true);
    EXPECT_TRUE(editable("code"));
    EXPECT_FALSE(editable("total")) << "calculated columns are never editable";

    // The list is slash-delimited, and names match only whole between slashes.
    model.setLockedColumns(QStringLiteral("/code/mon/"));
    EXPECT_FALSE(editable("code"));
    EXPECT_TRUE(shaded("code"));
    EXPECT_FALSE(editable("mon"));
    EXPECT_TRUE(editable("name"));
    EXPECT_FALSE(shaded("name"));
    EXPECT_TRUE(editable("num")) << "\"/num/\" is not in the list even though \"mon\" contains \"n\"";

    // In browse mode every column is locked and shaded, whatever the list says.
    model.setEditMode(false); // browse: everything locked and shaded
    for (const char *field : {"code", "name", "num", "day"}) {
        EXPECT_FALSE(editable(field)) << field;
        EXPECT_TRUE(shaded(field)) << field;
    }

    // The lock list survives mode changes and applies again on entering edit mode.
    model.setEditMode(true); // the kept list applies again
    EXPECT_FALSE(editable("code"));
    EXPECT_TRUE(editable("name"));
    EXPECT_FALSE(shaded("name"));

    // locking in browse mode first, then entering edit mode, gives the same grid
    model.setEditMode(false);
    // Setting locks in browse mode still yields the same edit-mode grid once edit mode is on.
    model.setLockedColumns(QStringLiteral("/name/"));
    EXPECT_FALSE(editable("code"));
    model.setEditMode(true);
    EXPECT_TRUE(editable("code"));
    EXPECT_FALSE(editable("name"));
}

TEST_F(WorkTableModelTest, HiddenColumnsAreListedAndEveryCellIsShaded)
{
    int stateChanges = 0;
    // columnStateChanged is sent once per setHiddenColumns call.
    QObject::connect(&model, &WorkTableModel::columnStateChanged, [&] { ++stateChanges; });
    model.setHiddenColumns(QStringLiteral("/num/day/"));
    EXPECT_EQ(stateChanges, 1);
    for (int c = 0; c < model.columnCount(); ++c) {
        const QString field = table.field(model.fieldOfColumn(c)).name;
        EXPECT_EQ(model.isColumnHidden(c), field == QLatin1String("num") || field == QLatin1String("day")) << c;
        // Every column is shaded here because the model never left browse mode, not because of
        // hiding.
        EXPECT_TRUE(model.isColumnShaded(c)) << c;
    }
    model.setHiddenColumns(QString());
    for (int c = 0; c < model.columnCount(); ++c)
        EXPECT_FALSE(model.isColumnHidden(c));
    EXPECT_TRUE(inColumnList(QStringLiteral("/a0501/stype/unit/price/"), QStringLiteral("unit")));
    EXPECT_FALSE(inColumnList(QStringLiteral("/a0501/stype/"), QStringLiteral("a05")));
    // Names need slashes on both sides, so a bare "unit" list matches nothing and "a05" does not
    // match a longer name.
    EXPECT_FALSE(inColumnList(QStringLiteral("unit"), QStringLiteral("unit")));
}

TEST_F(WorkTableModelTest, BackgroundRoleGivesTheConfiguredBrushOnShadedCellsOnly)
{
    // The brush is shared across models, so the test restores it to keep other tests unaffected.
    const QVariant saved = WorkTableModel::shadedBackground();
    WorkTableModel::setShadedBackground(QStringLiteral("locked-brush"));
    model.setEditMode(true);
    model.setLockedColumns(QStringLiteral("/code/"));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::BackgroundRole).toString(), QStringLiteral("locked-brush"));
    // Unshaded cells give no background at all.
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::BackgroundRole).isValid());
    WorkTableModel::setShadedBackground(saved);
}

TEST_F(WorkTableModelTest, EditedTextIsReadIntoTheFieldTypeOrRefused)
{
    model.setEditMode(true);
    struct Case {
        const char *field;
        QString input;
        bool accepted;
        QString shownAfter;
    };
    // "2,000.456" is accepted and shown rounded as "2,000.46". Refused text leaves the display
    // unchanged. After mon is cleared, total is 0 + 1.5, shown as "1.50". The name is cut to its
    // ten-character width.
    const Case cases[] = {
        {"mon", QStringLiteral("2,000.456"), true, QStringLiteral("2,000.46")},
        {"mon", QStringLiteral("abc"), false, QStringLiteral("2,000.46")},
        {"mon", QString(), true, QString()},
        {"level", QStringLiteral("3"), true, QStringLiteral("3")},
        {"level", QStringLiteral("3x"), false, QStringLiteral("3")},
        {"day", QStringLiteral("2016-1-9"), true, QStringLiteral("2016-01-09")},
        {"day", QStringLiteral("2016-02-30"), false, QStringLiteral("2016-01-09")},
        {"name", QStringLiteral("一二三四五六七八九十十一"), true, QStringLiteral("一二三四五六七八九十")},
        {"total", QStringLiteral("5"), false, QStringLiteral("1.50")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.input.toStdString());
        EXPECT_EQ(edit(0, c.field, c.input), c.accepted);
        EXPECT_EQ(shown(0, c.field), c.shownAfter);
    }
    // The empty edit left mon null, which reads as zero money.
    EXPECT_EQ(table.money(0, "mon"), Money());
    EXPECT_TRUE(table.isNull(0, "mon"));

    // an amount starts editing as its plain number
    table.setValue(0, "mon", QStringLiteral("1234.5"));
    // The edit role gives the plain number, not the grouped "1,234.50" of the display.
    EXPECT_EQ(model.data(model.index(0, 2), Qt::EditRole).toString(), QStringLiteral("1234.5"));

    // locked cells and browse mode refuse edits
    model.setLockedColumns(QStringLiteral("/code/"));
    EXPECT_FALSE(edit(0, "code", QStringLiteral("9")));
    model.setEditMode(false);
    EXPECT_FALSE(edit(0, "name", QStringLiteral("x")));
    // The refused edit left code untouched.
    EXPECT_EQ(table.text(0, "code"), QStringLiteral("1001"));
}

TEST_F(WorkTableModelTest, RejectedCharactersAreDroppedFromEditedText)
{
    WorkColumn code{QStringLiteral("code"), QStringLiteral("编码")};
    code.rejectedChars = QStringLiteral("'┴");
    model.setColumns({code, {QStringLiteral("name")}});
    model.setEditMode(true);
    // Rejected characters are removed silently and the edit is still accepted.
    EXPECT_TRUE(model.setData(model.index(0, 0), QStringLiteral("10'0┴1")));
    EXPECT_EQ(table.text(0, "code"), QStringLiteral("1001"));
    // Rejected characters belong to one column; the name column keeps its apostrophe.
    EXPECT_TRUE(model.setData(model.index(0, 1), QStringLiteral("O'Brien")));
    EXPECT_EQ(table.text(0, "name"), QStringLiteral("O'Brien"));
}

TEST_F(WorkTableModelTest, ModelFollowsRowAndCellChangesOfItsTable)
{
    model.setColumns({{QStringLiteral("code")}, {QStringLiteral("mon")}, {QStringLiteral("total")}});
    QList<std::pair<int, int>> inserted, removed, changed;
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex &, int first, int last) { inserted.append({first, last}); });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex &, int first, int last) { removed.append({first, last}); });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex &tl, const QModelIndex &br) {
        changed.append({tl.column(), br.column()});
        EXPECT_EQ(tl.row(), br.row());
    });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });

    table.insert(1);
    // Rows inserted into the table reach the model's views as rowsInserted.
    EXPECT_EQ(inserted, (QList<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(model.rowCount(), 3);
    table.remove(2);
    EXPECT_EQ(removed, (QList<std::pair<int, int>>{{2, 2}}));

    // the table has a calculated field, so a change repaints the whole row
    table.setMoney(0, "mon", Money::fromUnits(1));
    ASSERT_EQ(changed.size(), 1);
    // total is column 2, and its value becomes 1 + 1.5 = 2.50.
    EXPECT_EQ(changed[0], (std::pair<int, int>{0, 2}));
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("2.50"));

    // Sorting through the model resets it once. Null codes go last when descending, so "1001"
    // stays first.
    model.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(table.text(0, "code"), QStringLiteral("1001"));
    table.clear();
    // clear resets the model again, leaving no rows.
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(model.rowCount(), 0);
}
