// The shared item routines: loading, full names, typed-text lookup, row checks, saving, deleting
// and the grid columns per attribute.
#include "app/datamodule.h"
#include "app/scriptedprompter.h"
#include "app/worktable.h"
#include "common/pinyin.h"
#include "masterdata/duallist.h"
#include "masterdata/itempaste.h"
#include "masterdata/items.h"
#include "storage/bookidentity.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "support/testbooks.h"
#include "support/testtext.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace testbooks;

// Stored items, accounts, balances and entries for the tests.
struct BookRows {
    // Keeps a reference to the fixture's Db, so the Db must outlive these helpers. In ItemsTest,
    // m_rows is declared after m_db, so it is destroyed first.
    explicit BookRows(Db &db) : db(db) {}

    // Adds an item below the parent id (empty for a class); returns its id.
    QString item(const QString &parent, const QString &code, const QString &name, int attribute, int kind,
                 const QString &unit = {})
    {
        // A kind of 1 stores a detail item and any other kind stores a class row. Pinyin is filled
        // from the name, and the returned id is the one later tests compare with pathId of the
        // ancestor codes, e.g. pathId({"02", "0201"}).
        return insertItem(db, {.parent = parent,
                               .code = code,
                               .name = name,
                               .attribute = attribute,
                               .detail = kind == 1,
                               .unit = unit,
                               .namePinyin = true});
    }
    // Puts the item ids into a1504 and a1505, the two fields the lookup tests name for opening
    // balances. Any item written here then counts as used in the balance table.
    void balance(const QString &key, const QString &item1, const QString &item2 = {})
    {
        // dateLiteral builds the backend's own date syntax, so the same helper serves both the
        // Access book and the MySQL test.
        db.exec(QStringLiteral("insert into a15 (a1501,a1502,a1503,a1504,a1505,a1506,a1507,a1508,a1509) values(")
                + sqlText(key) + ',' + db.dateLiteral(QDate(2015, 1, 1)) + ",'1001'," + sqlText(item1) + ','
                + sqlText(item2) + ",'',0,0,0)");
    }
    // The row writes item1 into a0512 and item2 into a0513, which are the entry fields the lookup
    // tests use. Either one makes the item count as used in an entry.
    void entry(const QString &key, const QString &item1, const QString &item2 = {})
    {
        db.exec(QStringLiteral("insert into a05 (a0501,a0502,a0503,a0505,a0507,a0508,a0514,a0515,a0512,a0513) values(1,")
                + sqlText(key) + ",'v1','1001',0,0,0,0,"
                + sqlText(item1) + ',' + sqlText(item2) + ')');
    }
    // The number of items (a14 rows) meeting the condition.
    int itemCount(const QString &where = QStringLiteral("1=1"))
    {
        // The condition is appended as raw SQL, so callers quote ids with sqlText. The default
        // "1=1" counts every item.
        return int(countRows(db, QStringLiteral("select count(*) from a14 where ") + where));
    }

    Db &db;
};

// Each test gets a new Access file in its own temporary folder, so no rows carry over between
// tests.
class ItemsTest : public ::testing::Test {
protected:
    // createFile makes open() create the .mdb file. makeMinimalBook must run before BookRows or
    // any work table touches the tables. Both work tables are activated here because reitem and
    // lookitem fill them.
    void SetUp() override
    {
        m_db = std::make_unique<Db>(QStringLiteral("items-test"));
        DbParams params = accessParams(m_folder.file(QStringLiteral("items.mdb")));
        params.createFile = true;
        m_db->open(params);
        makeMinimalBook(*m_db);
        m_rows = std::make_unique<BookRows>(*m_db);
        m_vt.activate();
        m_look.activate();
    }

    // A new row in vta14 as the window's templates make it.
    int newRow(const QString &parent, const QString &code, const QString &name, const char *attribute, int level,
               int kind)
    {
        // Only the columns a user types in the grid are set. a1402 (the id) stays empty, which
        // marks the row as new: saveItemRows fills it, and a failed save leaves it empty. The
        // attribute goes in as text in a1406name, and checkItemRows derives the number a1406 from
        // it.
        const int at = m_vt.append();
        m_vt.setText(at, "a1401", parent);
        m_vt.setText(at, "a1403", code);
        m_vt.setText(at, "a1405", name);
        m_vt.setText(at, "a1406name", u8(attribute));
        m_vt.setInteger(at, "a1423", level);
        m_vt.setInteger(at, "a1424", kind);
        return at;
    }

    // Declared first so it is destroyed last, after the Db that holds the file inside it has gone.
    TempFolder m_folder;
    std::unique_ptr<Db> m_db;
    std::unique_ptr<BookRows> m_rows;
    // Both tables use the vta14 column set: m_vt for the editing grid, m_look for the rows
    // lookitem offers.
    WorkTable m_vt{QStringLiteral("vta14"), vta14Fields()};
    WorkTable m_look{QStringLiteral("vtlookitem"), vta14Fields()};
};

// A full name is the item's own code, an underscore, then the names from the root class down to
// the item, joined by "/". For the detail this gives "020101_" + class/sub/detail.
TEST_F(ItemsTest, FullNamesIncludeTheClass)
{
    const QString cls = m_rows->item({}, "02", u8("往来单位"), 2, 0);
    const QString sub = m_rows->item(cls, "0201", u8("客户"), 2, 0);
    const QString detail = m_rows->item(sub, "020101", u8("客户甲"), 2, 1);

    EXPECT_EQ(getfullitemname(*m_db, detail), u8("020101_往来单位/客户/客户甲"));
    EXPECT_EQ(getfullitemname(*m_db, sub), u8("0201_往来单位/客户"));
    EXPECT_EQ(getfullitemname(*m_db, cls), u8("02_往来单位"));
    // An id below class 02 that was never inserted yields an empty string rather than a partial
    // path.
    EXPECT_EQ(getfullitemname(*m_db, pathId({"02", "9"})), QString());
}

// Names read from the branches at once are the names read one by one: for the branch's items, for
// items of other classes (asked of the book) and for ids the book does not hold.
TEST_F(ItemsTest, FullNamesOfBranchesReadOnceEqualTheNamesReadOneByOne)
{
    const QString cls = m_rows->item({}, "02", u8("往来单位"), 2, 0);
    const QString sub = m_rows->item(cls, "0201", u8("客户"), 2, 0);
    const QString detail = m_rows->item(sub, "020101", u8("客户甲"), 2, 1);
    const QString other = m_rows->item(m_rows->item({}, "03", u8("材料"), 3, 0), "0301", u8("钢材"), 3, 1);
    // The ids cover a detail, a subclass, the class, an item of another class, an unknown id and
    // an empty id. Each must come out the same whichever branches were read in advance.
    const QStringList ids = {detail, sub, cls, other, pathId({"02", "9"}), QString()};
    // The branch lists cover a class, a subclass, a detail plus an empty id, and no branch at all.
    // For an id outside the branches, ItemFullNames has to ask the book.
    for (const QStringList &branches : {QStringList{cls}, QStringList{sub}, QStringList{detail, QString()}, QStringList{}}) {
        const ItemFullNames names(*m_db, branches);
        for (const QString &id : ids) {
            EXPECT_EQ(names(id), getfullitemname(*m_db, id)) << qPrintable(branches.join(',')) << ' ' << qPrintable(id);
            // row() holds a value exactly when the one-by-one name is non-empty, so unknown and
            // empty ids give no row.
            EXPECT_EQ(names.row(id).has_value(), !getfullitemname(*m_db, id).isEmpty()) << qPrintable(id);
        }
    }
    // Read once, a branch below the class with its ancestors: names changed afterwards are not seen.
    const ItemFullNames names(*m_db, {sub});
    // Renames both ancestors of the detail after the cache was built. The old path still comes
    // back, which shows the branch and its ancestors are read when ItemFullNames is constructed.
    m_db->exec(QStringLiteral("update a14 set a1405='x' where a1402=") + sqlText(sub) + QStringLiteral(" or a1402=") + sqlText(cls));
    EXPECT_EQ(names(detail), u8("020101_往来单位/客户/客户甲"));
}

TEST_F(ItemsTest, ReitemFillsEveryColumnAndKeepsTheCurrentRow)
{
    const QString cls = m_rows->item({}, "02", u8("往来单位"), 2, 0);
    const QString a = m_rows->item(cls, "0201", u8("客户甲"), 2, 1);
    m_rows->item(cls, "0202", u8("客户乙"), 2, 1);
    // Address, a1420 and memo are set directly in SQL, so they only reach the grid if reitem
    // copies every column.
    m_db->exec(QStringLiteral("update a14 set a1407='addr', a1420='keep', a1421='memo' where a1402=") + sqlText(a));

    const QString sql = QStringLiteral("select * from a14 order by a1402");
    // With the last argument false, a1405 keeps the plain name. With true, as further down, it
    // becomes the full name. sn is 1-based, so grid row 1 has sn 2.
    reitem(m_vt, *m_db, sql, false);
    ASSERT_EQ(m_vt.rowCount(), 3);
    EXPECT_EQ(m_vt.integer(1, "sn"), 2);
    EXPECT_EQ(m_vt.text(1, "a1401"), cls);
    EXPECT_EQ(m_vt.text(1, "a1402"), a);
    EXPECT_EQ(m_vt.text(1, "a1405"), u8("客户甲"));
    EXPECT_EQ(m_vt.integer(1, "a1406"), 2);
    // a1406name is the attribute's display name, derived from the stored number 2.
    EXPECT_EQ(m_vt.text(1, "a1406name"), u8("往来"));
    EXPECT_EQ(m_vt.text(1, "a1407"), QStringLiteral("addr"));
    EXPECT_EQ(m_vt.text(1, "a1420"), QStringLiteral("keep"));
    EXPECT_EQ(m_vt.text(1, "a1421"), QStringLiteral("memo"));
    EXPECT_EQ(m_vt.date(1, "a1422"), QDate(2015, 3, 1));
    EXPECT_EQ(m_vt.integer(1, "a1423"), 1);
    EXPECT_EQ(m_vt.integer(1, "a1424"), 1);

    // In ascending order, row 2 is item 0202. After reloading in descending order, 0202 sits at
    // row 0, and the current row follows the id rather than the index.
    m_vt.setCurrentRow(2);
    reitem(m_vt, *m_db, QStringLiteral("select * from a14 order by a1402 desc"), true);
    EXPECT_EQ(m_vt.text(m_vt.currentRow(), "a1402"), pathId({"02", "0202"}));
    // Loaded with full names, so row 0 shows "0202_" followed by the class and item names.
    EXPECT_EQ(m_vt.text(0, "a1405"), u8("0202_往来单位/客户乙"));
}

TEST(ItemColumns, VisibleColumnsFollowTheAttribute)
{
    // Column lists are '/'-separated with a slash at both ends, so contains('/' + field + '/')
    // matches whole field names only, e.g. "a141" never matches inside "a1418".
    const QString always = QStringLiteral("/sn/a1403/a1405/a1424/a1406name/");
    const QString end = QStringLiteral("a1421/a1422/");
    struct Case {
        int attribute;
        QString shown;
    };
    // Attributes 0, 1 and 6 show only the base columns. Attribute 2 adds a1407 to a1417, 4 adds
    // a1407 to a1413, 5 adds a1407 to a1410, and 3 adds only a1418 and a1419.
    const Case cases[] = {
        {0, always + end},
        {1, always + end},
        {2, always + QStringLiteral("a1407/a1408/a1409/a1410/a1411/a1412/a1413/a1414/a1415/a1416/a1417/") + end},
        {3, always + QStringLiteral("a1418/a1419/") + end},
        {4, always + QStringLiteral("a1407/a1408/a1409/a1410/a1411/a1412/a1413/") + end},
        {5, always + QStringLiteral("a1407/a1408/a1409/a1410/") + end},
        {6, always + end},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(itemVisibleColumns(c.attribute), c.shown) << c.attribute;
        // Shown and hidden columns together are the grid, never both.
        const QString hidden = itemHiddenColumns(c.attribute);
        // EXPECT_NE on two booleans is an exclusive or: every grid column must be in exactly one
        // of the two lists.
        for (const QString &field : itemGridColumns())
            EXPECT_NE(c.shown.contains('/' + field + '/'), hidden.contains('/' + field + '/')) << field.toStdString();
    }
    EXPECT_EQ(itemColumnCaption(QStringLiteral("a1415")), u8("银行账号"));
    // With kind 0, a first argument of 0 and one of 2 give different class labels. Kind 1 gives
    // the detail label.
    EXPECT_EQ(itemKindName(0, 0), u8("根类"));
    EXPECT_EQ(itemKindName(2, 0), u8("子类"));
    EXPECT_EQ(itemKindName(2, 1), u8("明细"));
}

// ---- row checks

TEST_F(ItemsTest, RowChecksOfNewRows)
{
    // Class 02 is stored only so that typing code "02" counts as a duplicate of a stored code.
    // Every case row is placed under the inventory class.
    m_rows->item({}, "02", u8("往来单位"), 2, 0);
    const QString stock = m_rows->item({}, "03", u8("存货"), 3, 0);
    struct Case {
        const char *code;
        const char *name;
        const char *attribute;
        int kind;
        const char *unit;
        const char *expected; // after "序号:1"; empty: the row passes
    };
    // Each expected text follows "序号:1" and each message starts with '/'. A blank unit counts as
    // missing for inventory details only, and a code made of spaces counts as empty. The last case
    // shows the order in which messages are reported: attribute, then code, then name.
    const Case cases[] = {
        {"0301", "螺丝", "存货", 1, "个", ""},
        {"0302", "螺丝", "存货", 1, " ", "/存货明细应录入计量单位！"},
        {"0303", "五金", "存货", 0, "", ""}, // a classification row needs no unit
        {"0304", "螺丝", "通用", 1, "", ""}, // only inventory items need one
        {"客户01", "甲", "存货", 1, "个", "/编码不能为汉字！"},
        {"  ", "甲", "存货", 1, "个", "/编码不能为空！"},
        {"0305", " ", "存货", 1, "个", "/名称不能为空！"},
        {"02", "甲", "存货", 1, "个", "/编码不能重复！"},
        {"0306", "甲", "客户", 1, "", "/属性只能录入：“通用”、“现金”、“往来”、“存货”、“部门”、“员工”！"},
        {"", "", "", 1, "", "/属性只能录入：“通用”、“现金”、“往来”、“存货”、“部门”、“员工”！/编码不能为空！/名称不能为空！"},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so every check sees a single row with sn 1 and no earlier rows to
        // clash with.
        m_vt.clear();
        const int row = newRow(stock, u8(c.code), u8(c.name), c.attribute, 1, c.kind);
        m_vt.setText(row, "a1418", u8(c.unit));
        const QStringList report = checkItemRows(*m_db, m_vt);
        const QString expected = QString::fromUtf8(c.expected);
        if (expected.isEmpty())
            EXPECT_EQ(report, QStringList()) << c.code;
        else
            EXPECT_EQ(report, QStringList{u8("序号:1") + expected}) << c.code;
    }

    // The attribute number and pinyin come from the checked row.
    m_vt.clear();
    // Checking also writes derived values back into the row: the attribute name becomes a1406 = 4,
    // and the trimmed name " 螺丝钉 " gives the pinyin initials "lsd" in a1404. The row is a class
    // row (kind 0), so no unit is needed.
    newRow(stock, QStringLiteral("0301"), u8(" 螺丝钉 "), "部门", 1, 0);
    EXPECT_EQ(checkItemRows(*m_db, m_vt), QStringList());
    EXPECT_EQ(m_vt.integer(0, "a1406"), 4);
    EXPECT_EQ(m_vt.text(0, "a1404"), QStringLiteral("lsd"));
}

TEST_F(ItemsTest, CodesTypedTwiceInOneSaveAreRefusedAndRowsRenumbered)
{
    const QString cls = m_rows->item({}, "02", u8("往来单位"), 2, 0);
    newRow(cls, QStringLiteral("0201"), u8("甲"), "往来", 1, 1);
    newRow(cls, QStringLiteral("0202"), u8("乙"), "往来", 1, 1);
    // The leading space is trimmed before comparing, so this row repeats the first row's code
    // 0201.
    newRow(cls, QStringLiteral(" 0201"), u8("丙"), "往来", 1, 1);
    // The report uses the row's position (3), not the 77 stored in sn, which shows rows are
    // renumbered before messages are built. Only the later of the two rows is reported.
    m_vt.setInteger(2, "sn", 77);
    EXPECT_EQ(checkItemRows(*m_db, m_vt), QStringList{u8("序号:3/编码不能重复！")});
}

TEST_F(ItemsTest, StoredRowsInUseCannotChange)
{
    const QString cls = m_rows->item({}, "02", u8("往来单位"), 2, 0);
    const QString sub = m_rows->item(cls, "0201", u8("客户"), 2, 0);
    const QString used = m_rows->item(sub, "020101", u8("客户甲"), 2, 1);
    const QString free = m_rows->item(sub, "020102", u8("客户乙"), 2, 1);
    // The item goes in as item2 of the balance and item1 of the entry, so either column marks it
    // as used.
    m_rows->balance(QStringLiteral("b1"), QString(), used);
    m_rows->entry(QStringLiteral("e1"), used);

    reitem(m_vt, *m_db, QStringLiteral("select * from a14 order by a1402"), false);
    const QStringList report = checkItemRows(*m_db, m_vt);
    // The class and the subclass have children. The used detail gets both messages on one line,
    // the balance one first. free has no use, so it gives no line.
    EXPECT_EQ(report, (QStringList{u8("序号:1/有子类或明细项不能修改！"), u8("序号:2/有子类或明细项不能修改！"),
                                   u8("序号:3/已在余额表中使用不能修改！/已在凭证中使用不能修改！")}));
    Q_UNUSED(free);

    // A stored row keeps its own code without counting as a duplicate; another's code is refused.
    reitem(m_vt, *m_db, QStringLiteral("select * from a14 where a1402=") + sqlText(free), false);
    EXPECT_EQ(checkItemRows(*m_db, m_vt), QStringList());
    // Taking the code of another stored item is refused even though that item is not in the grid.
    m_vt.setText(0, "a1403", QStringLiteral("020101"));
    EXPECT_EQ(checkItemRows(*m_db, m_vt), QStringList{u8("序号:1/编码不能重复！")});
}

// An account may ask for one inventory class at most: a class it names beside an inventory class
// cannot become one itself.
TEST_F(ItemsTest, AClassBesideAnInventoryClassOnAnAccountDoesNotTurnInventory)
{
    const QString stock = m_rows->item({}, "03", u8("材料"), 3, 0);
    const QString plain = m_rows->item({}, "08", u8("其他"), 0, 0);
    const QString alone = m_rows->item({}, "09", u8("单独"), 0, 0);
    // Account 1403 names the inventory class as item1 and plain as item2. Account 1405 names only
    // alone.
    insertAccount(*m_db, {.code = QStringLiteral("1403"), .name = QStringLiteral("acc"), .item1 = stock, .item2 = plain});
    insertAccount(*m_db, {.code = QStringLiteral("1405"), .name = QStringLiteral("acc"), .item1 = alone});
    // Turning plain into an inventory item would give account 1403 two inventory items, so it is
    // refused. alone is the only item on its account and may change.
    for (const auto &[id, report] : {std::pair{plain, QStringList{u8("序号:1/辅助1与辅助2不能同时为存货项目！")}},
                                     std::pair{alone, QStringList()}}) {
        reitem(m_vt, *m_db, QStringLiteral("select * from a14 where a1402=") + sqlText(id), false);
        m_vt.setText(0, "a1406name", u8("存货"));
        EXPECT_EQ(checkItemRows(*m_db, m_vt), report) << id.toStdString();
    }
}

TEST_F(ItemsTest, ANewRowMayNotTakeTheIdOfARecodedItem)
{
    const QString cls = m_rows->item({}, "02", u8("往来单位"), 2, 0);
    const QString old = m_rows->item(cls, "0201", u8("客户甲"), 2, 1);
    // The item keeps the id built from its first code 0201 after being recoded to 0209.
    m_db->exec(QStringLiteral("update a14 set a1403='0209' where a1402=") + sqlText(old));
    // A new row with code 0201 would derive that same id. The code itself is free, so the report
    // is the id-taken message rather than a duplicate-code one.
    newRow(cls, QStringLiteral("0201"), u8("客户乙"), "往来", 1, 1);
    EXPECT_EQ(checkItemRows(*m_db, m_vt), QStringList{u8("序号:1/项目标识已被其他项目占用，请换一个编码！")});
}

// ---- saving and deleting

TEST_F(ItemsTest, SaveInsertsNewRowsAndUpdatesStoredOnesByTheirId)
{
    const QString cls = m_rows->item({}, "02", u8("往来单位"), 2, 0);
    const QString old = m_rows->item(cls, "0201", u8("客户甲"), 2, 1);
    m_db->exec(QStringLiteral("update a14 set a1420='reserved' where a1402=") + sqlText(old));

    reitem(m_vt, *m_db, QStringLiteral("select * from a14 where a1402=") + sqlText(old), false);
    // Padding and a quote are added to check that saving trims values and stores the quote as
    // typed.
    m_vt.setText(0, "a1403", QStringLiteral(" 0209 "));
    m_vt.setText(0, "a1405", u8(" 客户'甲 "));
    m_vt.setText(0, "a1408", QStringLiteral(" 555 "));
    newRow(cls, QStringLiteral(" 0202 "), u8("客户乙"), "往来", 1, 1);
    // A root row: empty parent and level 0.
    newRow({}, QStringLiteral("05"), u8("部门"), "部门", 0, 0);
    ASSERT_EQ(checkItemRows(*m_db, m_vt), QStringList());

    // The date is written into a1422 of every saved row.
    saveItemRows(*m_db, m_vt, QDate(2016, 7, 9));

    // The recoded item keeps its id; the new rows got theirs.
    EXPECT_EQ(m_vt.text(0, "a1402"), old);
    EXPECT_EQ(m_vt.text(1, "a1402"), pathId({"02", "0202"}));
    EXPECT_EQ(m_vt.text(2, "a1402"), QStringLiteral("05"));
    EXPECT_EQ(m_vt.text(1, "a1403"), QStringLiteral("0202"));
    EXPECT_EQ(m_vt.date(1, "a1422"), QDate(2016, 7, 9));

    const DbRow recoded = *m_db->queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(old));
    EXPECT_EQ(recoded.text("a1403"), QStringLiteral("0209"));
    EXPECT_EQ(recoded.text("a1405"), u8("客户'甲"));
    // Pinyin is recomputed from the new name on save, giving "khj".
    EXPECT_EQ(recoded.text("a1404"), QStringLiteral("khj"));
    EXPECT_EQ(recoded.text("a1408"), QStringLiteral("555"));
    // a1420 keeps the value set before the load, through the update.
    EXPECT_EQ(recoded.text("a1420"), QStringLiteral("reserved"));
    EXPECT_EQ(recoded.date("a1422"), QDate(2016, 7, 9));

    const DbRow added = *m_db->queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(pathId({"02", "0202"})));
    EXPECT_EQ(added.text("a1401"), cls);
    EXPECT_EQ(added.integer("a1406"), 2);
    EXPECT_EQ(added.integer("a1423"), 1);
    EXPECT_EQ(added.integer("a1424"), 1);
    const DbRow root = *m_db->queryOne(QStringLiteral("select * from a14 where a1402='05'"));
    EXPECT_EQ(root.integer("a1406"), 4);
    EXPECT_EQ(root.text("a1401"), QString());
    // Class 02, the recoded item, 0202 and 05: four rows in all.
    EXPECT_EQ(m_rows->itemCount(), 4);
}

TEST_F(ItemsTest, DeletingAnItemInUseIsRefusedAndASaveWithOneIsWhollyUndone)
{
    const QString cls = m_rows->item({}, "02", u8("往来单位"), 2, 0);
    const QString withChild = m_rows->item(cls, "0201", u8("客户"), 2, 0);
    m_rows->item(withChild, "020101", u8("客户甲"), 2, 1);
    const QString inBalance = m_rows->item(cls, "0202", u8("乙"), 2, 1);
    const QString inEntry = m_rows->item(cls, "0203", u8("丙"), 2, 1);
    const QString named = m_rows->item({}, "05", u8("部门"), 4, 0);
    const QString named2 = m_rows->item({}, "06", u8("员工"), 5, 0);
    const QString free = m_rows->item(cls, "0204", u8("丁"), 2, 1);
    const QString inTemplate = m_rows->item(cls, "0205", u8("戊"), 2, 1);
    // a03 is written with the same column names as a05 but counts as the template table, as the
    // message for inTemplate shows.
    m_db->exec(QStringLiteral("insert into a03 (a0501,a0502,a0503,a0505,a0513) values(1,'t1','000001','1001',")
               + sqlText(inTemplate) + QLatin1Char(')'));
    m_rows->balance(QStringLiteral("b1"), inBalance);
    m_rows->entry(QStringLiteral("e1"), QString(), inEntry);
    // One account names an item as item1 and the other as item2, and both block deletion.
    insertAccount(*m_db, {.code = QStringLiteral("1122"), .name = QStringLiteral("acc"), .item1 = named});
    insertAccount(*m_db, {.code = QStringLiteral("2202"), .name = QStringLiteral("acc"), .item2 = named2});

    struct Case {
        QString id;
        const char *message;
    };
    const Case cases[] = {
        {withChild, "有子类或明细项不能删除！"}, {inBalance, "已在余额表中使用不能删除！"},
        {inEntry, "已在凭证中使用不能删除！"},   {named, "已在会计科目中使用不能删除！"},
        {named2, "已在会计科目中使用不能删除！"}, {inTemplate, "已在自动转账凭证模板中使用不能删除！"},
    };
    for (const Case &c : cases) {
        // A new prompter for each case, so last() is the message of this call.
        ScriptedPrompter prompter;
        EXPECT_FALSE(deleteItem(*m_db, prompter, c.id)) << c.id.toStdString();
        EXPECT_EQ(prompter.last().text, u8(c.message));
        EXPECT_EQ(prompter.last().title, u8("信息提示"));
        // The refused item is still stored.
        EXPECT_EQ(m_rows->itemCount(QStringLiteral("a1402=") + sqlText(c.id)), 1);
    }

    // A save that would delete a class an account names writes none of its rows.
    const int before = m_rows->itemCount();
    // A new row that the save would insert; after the rollback it must not exist.
    newRow(cls, QStringLiteral("0205"), u8("戊"), "往来", 1, 1);
    // The list holds ids to delete along with the save. free could go but named is on an account,
    // so the save throws DbError, and the count shows nothing of the save was kept, including
    // free's deletion.
    EXPECT_THROW(saveItemRows(*m_db, m_vt, QDate(2016, 7, 9), {free, named}), DbError);
    EXPECT_EQ(m_rows->itemCount(), before);
    // The failed save does not write an id back into the grid row.
    EXPECT_EQ(m_vt.text(0, "a1402"), QString()) << "the row stays unsaved";

    ScriptedPrompter prompter;
    // With nothing using it, free is deleted without any prompt.
    EXPECT_TRUE(deleteItem(*m_db, prompter, free));
    EXPECT_EQ(prompter.records().size(), 0);
    EXPECT_EQ(m_rows->itemCount(), before - 1);
}

TEST(ItemsMysql, CheckAndSaveOnMariaDb)
{
    // The test is skipped when no MySQL or MariaDB login is available.
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const auto database = createMysqlDatabase(*login, serverDatabaseName(uniqueBookName()));
    Db db(QStringLiteral("items-mysql"));
    db.open(serverParams(BackendKind::MySql, *login, database->name()));
    makeMinimalBook(db);
    BookRows rows(db);
    const QString cls = rows.item({}, "03", u8("存货"), 3, 0);
    const QString old = rows.item(cls, "0301", u8("螺丝"), 3, 1, u8("个"));

    WorkTable vt(QStringLiteral("vta14"), vta14Fields());
    vt.activate();
    reitem(vt, db, QStringLiteral("select * from a14 where a1402=") + sqlText(old), false);
    // MySQL treats a backslash in a string literal as an escape by default. The quote and trailing
    // backslash therefore check that the stored name comes back exactly.
    vt.setText(0, "a1405", u8("O'Brien 螺丝\\"));
    const int at = vt.append();
    vt.setText(at, "a1401", cls);
    vt.setText(at, "a1403", QStringLiteral("0302"));
    vt.setText(at, "a1405", u8("螺母"));
    vt.setText(at, "a1406name", u8("存货"));
    vt.setInteger(at, "a1423", 1);
    vt.setInteger(at, "a1424", 1);
    // The second row is an inventory detail without a unit, so it is reported at sn 2.
    EXPECT_EQ(checkItemRows(db, vt), QStringList{u8("序号:2/存货明细应录入计量单位！")});
    vt.setText(at, "a1418", u8("只"));
    ASSERT_EQ(checkItemRows(db, vt), QStringList());

    saveItemRows(db, vt, QDate(2016, 7, 9));
    EXPECT_EQ(db.queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(old))->text("a1405"),
              u8("O'Brien 螺丝\\"));
    const DbRow added = *db.queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(pathId({"03", "0302"})));
    EXPECT_EQ(added.text("a1418"), u8("只"));
    EXPECT_EQ(added.date("a1422"), QDate(2016, 7, 9));
    EXPECT_EQ(added.integer("a1406"), 3);

    // A failing save leaves nothing behind.
    vt.clear();
    const int again = vt.append();
    vt.setText(again, "a1401", cls);
    vt.setText(again, "a1403", QStringLiteral("0303"));
    vt.setText(again, "a1405", u8("垫片"));
    vt.setText(again, "a1406name", u8("存货"));
    vt.setInteger(again, "a1424", 1);
    // Using old in an entry makes the deletion requested by the next save fail.
    rows.entry(QStringLiteral("e1"), old);
    EXPECT_THROW(saveItemRows(db, vt, QDate(2016, 7, 9), {old}), DbError);
    // cls, old and 0302: the row with code 0303 was rolled back along with the failed deletion.
    EXPECT_EQ(rows.itemCount(), 3);
}

// ---- lookup

class LookitemTest : public ItemsTest {
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        // Class 02 holds two customers and a subclass with one detail.
        const QString c02 = m_rows->item({}, "02", u8("往来单位"), 2, 0);
        m_rows->item(c02, "0201", u8("客户甲"), 2, 1);
        m_rows->item(c02, "0202", u8("客户乙"), 2, 1);
        const QString sub = m_rows->item(c02, "0203", u8("快递类"), 2, 0);
        m_rows->item(sub, "020301", u8("快递公司"), 2, 1);
        // Classes whose ids begin with or contain "02".
        const QString c021 = m_rows->item({}, "021", u8("其他往来"), 2, 0);
        m_rows->item(c021, "02101", u8("客户丙"), 2, 1);
        const QString c102 = m_rows->item({}, "102", u8("存货"), 3, 0);
        m_rows->item(c102, "10201", u8("客户丁"), 3, 1, u8("箱"));
        // a1419 of 10201 is returned as the looked-up item's stype.
        m_db->exec(QStringLiteral("update a14 set a1419='A-1' where a1403='10201'"));
    }

    LookItemResult look(const QString &rootid, const QString &id, const QString &name, const char *fldname,
                        int choose = -1)
    {
        // Cleared on each call, so an empty list shows the picker was not shown.
        m_picked.clear();
        // Records the names the picker listed and returns choose as the chosen row. The default of
        // -1 makes the lookup end as Cancelled.
        const ItemPicker pick = [this, choose](WorkTable &vt) {
            for (int row = 0; row < vt.rowCount(); ++row)
                m_picked.append(vt.text(row, "a1405"));
            return choose;
        };
        return lookitem(*m_db, m_look, pick, rootid, id, name, QString::fromLatin1(fldname));
    }

    QStringList m_picked; // the names the picker listed; empty when it was not shown
};

TEST_F(LookitemTest, OneMatchIsTakenSeveralGoToThePicker)
{
    using O = LookItemResult::Outcome;
    // By code, then by pinyin (both containing the typed text).
    LookItemResult r = look(QStringLiteral("02"), QStringLiteral("0201"), u8("x"), "a1504");
    EXPECT_EQ(r.outcome, O::Taken);
    EXPECT_EQ(r.item.id, pathId({"02", "0201"}));
    EXPECT_EQ(r.item.fullName, u8("0201_往来单位/客户甲"));
    EXPECT_TRUE(m_picked.isEmpty());

    // "kh" matches the pinyin of both customers, so the picker opens, and choose = 1 takes the
    // second one.
    r = look(QStringLiteral("02"), QStringLiteral("kh"), u8("x"), "a1504", 1);
    EXPECT_EQ(r.outcome, O::Taken);
    EXPECT_EQ(m_picked, (QStringList{u8("客户甲"), u8("客户乙")})) << "plain names for opening balances";
    EXPECT_EQ(r.item.id, pathId({"02", "0202"}));

    // For entry fields the picker lists full names; for a1504, a balance field, it lists plain
    // names.
    r = look(QStringLiteral("02"), QStringLiteral("kh"), u8("x"), "a0512", 0);
    EXPECT_EQ(m_picked, (QStringList{u8("0201_往来单位/客户甲"), u8("0202_往来单位/客户乙")})) << "full names in entries";
    EXPECT_EQ(r.item.id, pathId({"02", "0201"}));

    r = look(QStringLiteral("02"), QStringLiteral("kh"), u8("x"), "a0513", -1);
    EXPECT_EQ(r.outcome, O::Cancelled);

    // No code match: the name decides; classification rows are never offered.
    r = look(QStringLiteral("02"), QStringLiteral("zz"), u8("快递"), "a0512");
    EXPECT_EQ(r.outcome, O::Taken);
    EXPECT_EQ(r.item.id, pathId({"02", "0203", "020301"}));
    EXPECT_EQ(r.item.fullName, u8("020301_往来单位/快递类/快递公司"));

    r = look(QStringLiteral("02"), QString(), u8("不存在"), "a1505");
    EXPECT_EQ(r.outcome, O::NotFound);
}

TEST_F(LookitemTest, OnlyTheClassOwnSubtreeIsSearched)
{
    using O = LookItemResult::Outcome;
    // 客户丙 lies under class 021 and 客户丁 under 102: neither belongs to class 02.
    for (const char *fld : {"a1504", "a0512"}) {
        // With root 02, the customers under classes 021 and 102 are not found, for either name
        // format.
        EXPECT_EQ(look(QStringLiteral("02"), QString(), u8("丙"), fld).outcome, O::NotFound) << fld;
        EXPECT_EQ(look(QStringLiteral("02"), QString(), u8("丁"), fld).outcome, O::NotFound) << fld;
    }
    // Without a class every detail item is searched.
    const LookItemResult r = look(QString(), QStringLiteral("10201"), u8("x"), "a0512");
    EXPECT_EQ(r.outcome, O::Taken);
    EXPECT_EQ(r.item.unit, u8("箱"));
    EXPECT_EQ(r.item.stype, QStringLiteral("A-1"));
    // Wildcards typed by the user are plain characters.
    EXPECT_EQ(look(QString(), QStringLiteral("%"), u8("_"), "a0512").outcome, O::NotFound);
}

TEST_F(LookitemTest, ResultsAreWrittenIntoTheTargetRow)
{
    // The entry table's column set includes the name, nameold, unit and stype columns that belong
    // with each item field.
    WorkTable vta05(QStringLiteral("vta05"), Tdmdata::workTableFields(QStringLiteral("vta05")));
    vta05.activate();
    const int row = vta05.append();
    const LookItemResult r = look(QString(), QStringLiteral("10201"), u8("x"), "a0513");
    // The five target columns are named by the field name plus a suffix. name and nameold both get
    // the full name.
    EXPECT_TRUE(applyLookedItem(vta05, row, QStringLiteral("a0513"), r));
    EXPECT_EQ(vta05.text(row, "a0513"), pathId({"102", "10201"}));
    EXPECT_EQ(vta05.text(row, "a0513name"), u8("10201_存货/客户丁"));
    EXPECT_EQ(vta05.text(row, "a0513nameold"), u8("10201_存货/客户丁"));
    EXPECT_EQ(vta05.text(row, "a0513unit"), u8("箱"));
    EXPECT_EQ(vta05.text(row, "a0513stype"), QStringLiteral("A-1"));

    // Not found leaves the row; an empty name clears it.
    EXPECT_FALSE(applyLookedItem(vta05, row, QStringLiteral("a0513"), look(QString(), {}, u8("无"), "a0513")));
    EXPECT_EQ(vta05.text(row, "a0513"), pathId({"102", "10201"}));
    // A blank name gives Cleared even though code 10201 exists. Applying it empties all five
    // columns and returns true.
    const LookItemResult cleared = look(QString(), QStringLiteral("10201"), QStringLiteral("  "), "a0513");
    EXPECT_EQ(cleared.outcome, LookItemResult::Outcome::Cleared);
    EXPECT_TRUE(applyLookedItem(vta05, row, QStringLiteral("a0513"), cleared));
    for (const char *suffix : {"", "name", "nameold", "unit", "stype"})
        EXPECT_EQ(vta05.text(row, QString(QStringLiteral("a0513") + QString::fromLatin1(suffix))), QString()) << suffix;

    // a0505, the column the entry helper fills with the account code, is refused.
    EXPECT_EQ(look(QString(), QStringLiteral("1"), u8("x"), "a0505").outcome, LookItemResult::Outcome::Refused);
}

// ---- pasting and importing

TEST(ItemPaste, ChooserLabelsPerAttribute)
{
    // Keeps the two-digit number at the start of each label, e.g. "13_银行帐号" gives "13", and joins
    // the numbers with spaces.
    const auto numbers = [](int attribute) {
        QStringList result;
        for (const QString &label : pasteItemColumns(attribute))
            result.append(label.left(2));
        return result.join(' ');
    };
    // Numbers 01, 02 and 16 appear for every attribute. 03 and 04 appear only for attribute 3, and
    // 05 onward only for attributes 2, 4 and 5.
    EXPECT_EQ(numbers(0), QStringLiteral("01 02 16"));
    EXPECT_EQ(numbers(1), QStringLiteral("01 02 16"));
    EXPECT_EQ(numbers(2), QStringLiteral("01 02 05 06 07 08 09 10 11 12 13 14 15 16"));
    EXPECT_EQ(numbers(3), QStringLiteral("01 02 03 04 16"));
    EXPECT_EQ(numbers(4), QStringLiteral("01 02 05 06 07 08 09 10 11 16"));
    EXPECT_EQ(numbers(5), QStringLiteral("01 02 05 06 07 08 16"));
    // For attribute 2 the eleventh label (index 10) is number 13, because 03 and 04 are missing.
    EXPECT_EQ(pasteItemColumns(2)[10], u8("13_银行帐号"));
    EXPECT_EQ(pasteItemField(3), QStringLiteral("a1418"));
    EXPECT_EQ(pasteItemField(13), QStringLiteral("a1415"));
    EXPECT_EQ(pasteItemField(16), QStringLiteral("a1421"));
    // A number past the last column maps to no field.
    EXPECT_EQ(pasteItemField(17), QString());
}

TEST(ItemPaste, CellsGoToTheChosenColumnsInAscendingOrder)
{
    // Chosen in any order: code, name, unit, remark.
    const QString text = u8("\r\n 01 \t螺'丝\t个\t备注 1\textra\r\n02\t螺┴母\r03\t\t箱\n\t\t\n04\t垫片\t只\t\r\n");
    // The chosen numbers are sorted to 1, 2, 3, 16, so cells go to code, name, unit and remark in
    // that order. Blank lines are dropped, which leaves 4 rows.
    const QList<PastedItem> rows = parsePastedItems(text, {16, 1, 3, 2});
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].value("a1403"), QStringLiteral("01"));
    EXPECT_EQ(rows[0].value("a1405"), u8("螺'丝"));
    EXPECT_EQ(rows[0].value("a1418"), u8("个"));
    EXPECT_EQ(rows[0].value("a1421"), u8("备注 1"));
    EXPECT_EQ(rows[1].value("a1405"), u8("螺┴母"));
    // The second line has two cells, so unit and remark are absent rather than empty.
    EXPECT_FALSE(rows[1].values.contains("a1418")) << "a short row leaves the other columns out";
    EXPECT_EQ(rows[2].value("a1403"), QStringLiteral("03"));
    EXPECT_EQ(rows[2].value("a1418"), u8("箱"));
    EXPECT_EQ(rows[3].value("a1403"), QStringLiteral("04"));

    // A number with no field takes its cell and drops it.
    const QList<PastedItem> skipped = parsePastedItems(u8("a\tb\tc"), {1, 99, 2});
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_EQ(skipped[0].value("a1403"), QStringLiteral("a"));
    EXPECT_EQ(skipped[0].value("a1405"), QStringLiteral("b"));
}

TEST(ItemPaste, DialogueStopsWithItsMessages)
{
    ScriptedPrompter prompter;
    // A false second argument stops at once with the message asking to choose a class on the left,
    // before any dialog.
    EXPECT_FALSE(askPastedItems(prompter, false, 2, [] { return QStringLiteral("1\ta"); }));
    EXPECT_EQ(prompter.last().text, u8("请选择左边的分类项目！"));

    // The dialog lists the paste labels for attribute 3. Pressing OK with nothing included gives
    // the no-selection message.
    prompter.answerDialog([](DialogController &shown) {
        auto &dialog = dynamic_cast<DualListDialog &>(shown);
        EXPECT_EQ(dialog.caption(), u8("从EXCEL粘贴明细项目"));
        EXPECT_EQ(dialog.sourceItems(), pasteItemColumns(3));
        dialog.pressOk();
    });
    EXPECT_FALSE(askPastedItems(prompter, true, 3, [] { return QStringLiteral("1\ta"); }));
    EXPECT_EQ(prompter.last().text, u8("没有选择要粘贴的项目！"));

    prompter.answerDialog([](DialogController &shown) {
        auto &dialog = dynamic_cast<DualListDialog &>(shown);
        // Everything is included, but the clipboard text is blank, so the run stops with the
        // nothing-copied message.
        dialog.pressIncludeAll();
        dialog.pressOk();
    });
    EXPECT_FALSE(askPastedItems(prompter, true, 3, [] { return QStringLiteral(" \r\n"); }));
    EXPECT_EQ(prompter.last().text, u8("没有从EXCEL复制内容！"));

    prompter.answerDialog([](DialogController &shown) {
        auto &dialog = dynamic_cast<DualListDialog &>(shown);
        // Name is included before code. Sorting puts code first, so "7\t钉" puts 钉 in a1405.
        dialog.setSourceSelection({u8("02_名称")});
        dialog.pressInclude();
        dialog.setSourceSelection({u8("01_编码")});
        dialog.pressInclude();
        dialog.pressOk();
    });
    const auto rows = askPastedItems(prompter, true, 3, [] { return u8("7\t钉"); });
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->first().value("a1405"), u8("钉"));
}

TEST_F(ItemsTest, ImportChecksEveryRowAndWritesAllOrNothing)
{
    const QString stock = m_rows->item({}, "03", u8("存货"), 3, 0);
    const QString sub = m_rows->item(stock, "0301", u8("五金"), 3, 0);
    const QString leaf = m_rows->item(sub, "030101", u8("螺丝"), 3, 1, u8("个"));
    const int before = m_rows->itemCount();

    ScriptedPrompter prompter;
    const QList<PastedItem> bad =
        parseItemLines(u8("030102\t螺母\t\t\t\t\t\t\t\t\t\t\t\t只\n030101\t重复\t\t\t\t\t\t\t\t\t\t\t\t只\n货03\t钉子"),
                       itemFileFields());
    EXPECT_FALSE(importItems(*m_db, prompter, sub, bad, QDate(2016, 7, 9)));
    // Both bad rows are reported on separate lines, and the valid first row is not written either.
    EXPECT_EQ(prompter.reportText(), u8("序号:2/编码不能重复！\n序号:3/编码不能为汉字！/存货明细应录入计量单位！"));
    EXPECT_EQ(m_rows->itemCount(), before);

    // The parent is a detail item, so nothing can be added under it.
    EXPECT_FALSE(importItems(*m_db, prompter, leaf, bad.mid(0, 1)));
    EXPECT_EQ(prompter.last().text, u8("明细项目下不能增加项目！"));
    // The parent id does not exist in the book.
    EXPECT_FALSE(importItems(*m_db, prompter, pathId({"03", "09"}), bad.mid(0, 1)));
    EXPECT_EQ(prompter.last().text, u8("上级分类项目不存在！"));
    EXPECT_EQ(m_rows->itemCount(), before);

    // Only the valid first row, which is written under sub with the id path 03/0301/030102.
    const std::optional<int> written = importItems(*m_db, prompter, sub, bad.mid(0, 1), QDate(2016, 7, 9));
    ASSERT_EQ(written, 1);
    const DbRow row = *m_db->queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(pathId({"03", "0301", "030102"})));
    EXPECT_EQ(row.text("a1418"), u8("只"));
    EXPECT_EQ(row.text("a1404"), QStringLiteral("lm"));
    // The attribute comes from the parent class, and the level is one more than sub's, giving 2.
    EXPECT_EQ(row.integer("a1406"), 3);
    EXPECT_EQ(row.integer("a1423"), 2);
    EXPECT_EQ(row.integer("a1424"), 1);
}

// Imported and pasted items keep their texts exactly (a quote included) or the row is refused with
// its number: a code holding the tree's separator, a text too long for its column, control characters.
TEST_F(ItemsTest, ImportKeepsTextsExactlyOrRefusesTheRow)
{
    const QString parent = m_rows->item({}, "02", u8("往来单位"), 2, 0);
    ScriptedPrompter prompter;
    const struct {
        const char *what;
        QString line;
        QString report; // empty: stored as read
    } cases[] = {
        {"the tree's separator in a code", u8("07┴07\t螺栓"), u8("序号:1/编码不能含有“┴”！")},
        {"a NUL in a name", u8("0708\t螺") + QChar(0) + u8("栓"), u8("第1行：名称含有控制字符（第2个字符）")},
        {"a name of 300", u8("0709\t") + QString(300, QChar(0x8D39)), u8("第1行：名称超过长度限制：最多255个字符，现有300个")},
        {"an address of 256", u8("0710\t甲\t") + QString(256, QLatin1Char('a')), u8("第1行：地址超过长度限制：最多255个字符，现有256个")},
        {"quotes in code and name", u8("07'11\tO'Brien公司"), QString()},
    };
    for (const auto &c : cases) {
        const QList<PastedItem> rows = parseItemLines(c.line, itemFileFields());
        ASSERT_EQ(rows.size(), 1) << c.what;
        // A refused case writes nothing, so the quoted-code case later finds only its own row.
        const std::optional<int> written = importItems(*m_db, prompter, parent, rows, QDate(2016, 7, 9));
        if (!c.report.isEmpty()) {
            EXPECT_FALSE(written) << c.what;
            EXPECT_EQ(prompter.reportText(), c.report) << c.what;
            continue;
        }
        ASSERT_EQ(written, 1) << c.what;
        // The id is built from the code as typed, quote included.
        const auto stored = m_db->queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(pathId({"02", "07'11"})));
        ASSERT_TRUE(stored) << c.what;
        EXPECT_EQ(stored->text("a1403"), QStringLiteral("07'11"));
        EXPECT_EQ(stored->text("a1405"), u8("O'Brien公司"));
    }
}

} // namespace
