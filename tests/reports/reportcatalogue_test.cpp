// The report catalogue: category path identifiers and levels, the checks of the category dialog,
// and the refusals to change or delete a category that holds reports or sub-categories.
#include "reports/reportbook.h"

#include "storage/sqltext.h"

namespace {

// Adds queries on a08, the category table, and a helper that files a report under a category by
// its path identifier.
class ReportCatalogue : public ReportBook {
protected:
    // Returns an empty string when no category has the code; tests use this to confirm a deletion.
    QString pidOf(const QString &code)
    {
        const std::optional<DbRow> row = db().queryOne(QStringLiteral("select a0801 from a08 where a0802=") + sqlText(code));
        return row ? row->text(0) : QString();
    }
    qint64 levelOf(const QString &code)
    {
        return db().queryOne(QStringLiteral("select a0805 from a08 where a0802=") + sqlText(code))->integer(0);
    }
    int categories() { return int(db().query(QStringLiteral("select * from a08")).size()); }
    // a0614 takes the category path, which is what makes the category count as one that holds a
    // report.
    void addReport(const QString &categoryPid)
    {
        db().exec(QStringLiteral("insert into a06(a0601,a0602,a0603,a0604,a0605,a0606,a0607,a0613,a0614) "
                                 "values('r1',0,1,1,'01','资产负债表','甲公司',")
                  + db().dateLiteral(QDate(2026, 1, 1)) + QLatin1Char(',') + sqlText(categoryPid) + QLatin1Char(')'));
    }
};

TEST_F(ReportCatalogue, CategoriesTakeTheirParentsPathAndLevel)
{
    // Root A is level 0 and is its own path. Each child's path is its parent's path, then "┴",
    // then its code, one level deeper. So 0101 under 01 under A becomes A┴01┴0101 at level 2.
    addCategory(nullptr, QStringLiteral("A"), QStringLiteral("月报"), true);
    addCategory("A_", QStringLiteral("01"), QStringLiteral("资产类"), false);
    addCategory("01_", QStringLiteral("0101"), QStringLiteral("流动资产"), false);
    // Although added last, 0_其他 is listed first among A's children, before 01_资产类.
    addCategory("A_", QStringLiteral("0"), QStringLiteral("其他"), false);

    EXPECT_EQ(pidOf(QStringLiteral("A")), QStringLiteral("A"));
    EXPECT_EQ(levelOf(QStringLiteral("A")), 0);
    EXPECT_EQ(pidOf(QStringLiteral("01")), QStringLiteral("A┴01"));
    EXPECT_EQ(levelOf(QStringLiteral("01")), 1);
    EXPECT_EQ(pidOf(QStringLiteral("0101")), QStringLiteral("A┴01┴0101"));
    EXPECT_EQ(levelOf(QStringLiteral("0101")), 2);
    const std::optional<DbRow> row = db().queryOne(QStringLiteral("select * from a08 where a0802='01'"));
    // zcl are the pinyin initials of 资产类. a0808 takes the page's today, which the fixture sets to
    // 2026-05-20.
    EXPECT_EQ(row->text(QStringLiteral("a0803")), QStringLiteral("zcl"));
    EXPECT_EQ(row->date(QStringLiteral("a0808")), QDate(2026, 5, 20));
    // The tree keeps the node selected before each addition; roots carry "[通用]".
    EXPECT_EQ(treeTexts(), QStringList({QStringLiteral("A_月报[通用]"), QStringLiteral("-0_其他"), QStringLiteral("-01_资产类"),
                                        QStringLiteral("--0101_流动资产")}));
    // The last addition was made with A_ selected, and A stays the current node.
    EXPECT_EQ(m_page.currentNode()->id, QStringLiteral("A"));
    // The fixture's failure handler records any unexpected question, and none may have arisen.
    EXPECT_TRUE(m_prompter.failures().isEmpty()) << m_prompter.transcript().toStdString();
}

TEST_F(ReportCatalogue, TheDialogRefusesAndStaysOpen)
{
    addCategory(nullptr, QStringLiteral("A"), QStringLiteral("月报"), true);
    addCategory("A_", QStringLiteral("01"), QStringLiteral("资产类"), false);
    const int before = categories();

    struct Case {
        const char *under;
        QString code, name;
        bool root;
        QString message;
    };
    // Code 01 is refused both under A and as a root, so codes must be unique across the whole
    // catalogue. A non-root without a parent, an empty code and an empty name are refused as well.
    // The message titles differ between 提示信息 and 信息提示.
    const QList<Case> cases = {
        {"A_", QStringLiteral("01"), QStringLiteral("又一"), false, QStringLiteral("提示信息|类别编码重复！")},
        {nullptr, QStringLiteral("01"), QStringLiteral("又一"), true, QStringLiteral("提示信息|类别编码重复！")},
        {nullptr, QStringLiteral("02"), QStringLiteral("无上级"), false, QStringLiteral("信息提示|上级类别编码不能为空！")},
        {nullptr, QString(), QStringLiteral("无编码"), true, QStringLiteral("信息提示|类别编码不能为空！")},
        {"A_", QStringLiteral("02"), QString(), false, QStringLiteral("信息提示|类别名称不能为空！")},
    };
    for (const Case &c : cases) {
        addCategory(c.under, c.code, c.name, c.root);
        EXPECT_EQ(lastMessage(), c.message) << c.code.toStdString();
    }
    // addCategory cancels each refused dialog, and none of these attempts added a row.
    EXPECT_EQ(categories(), before);

    // A parent code typed that names no category.
    m_page.treea08Click(-1);
    m_prompter.answerDialog([](DialogController &shown) {
        auto &dialog = static_cast<AddrepcataDialog &>(shown);
        dialog.setCode(QStringLiteral("09"));
        dialog.setName(QStringLiteral("孤儿"));
        // ZZ names no category, so the dialog refuses the input and stays open.
        dialog.setParentCode(QStringLiteral("ZZ"));
        dialog.pressOk();
        EXPECT_FALSE(dialog.isFinished());
    });
    m_page.addrepcata();
    EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|上级分类码不正确！"));
    EXPECT_EQ(categories(), before);
}

TEST_F(ReportCatalogue, TheDialogFiltersItsFieldsAndTheRootBox)
{
    AddrepcataDialog dialog;
    dialog.openForAdding(QStringLiteral("A1"));
    EXPECT_EQ(dialog.caption(), QStringLiteral("增加类别"));
    EXPECT_EQ(dialog.parentCode(), QStringLiteral("A1"));
    // The hyphen, space, 甲 and apostrophe are dropped from the code, leaving B2c. The name loses
    // only the space and the apostrophe, leaving 月报s.
    dialog.setCode(QStringLiteral("B-2 甲'c"));
    dialog.setName(QStringLiteral("月 报's"));
    EXPECT_EQ(dialog.code(), QStringLiteral("B2c"));
    EXPECT_EQ(dialog.name(), QStringLiteral("月报s"));
    // Checking root clears and locks the parent field; unchecking it restores A1 from
    // openForAdding.
    dialog.setRoot(true);
    EXPECT_TRUE(dialog.parentCode().isEmpty());
    EXPECT_FALSE(dialog.isParentEnabled());
    dialog.setRoot(false);
    EXPECT_EQ(dialog.parentCode(), QStringLiteral("A1"));
    EXPECT_TRUE(dialog.isParentEnabled());

    // When a root is changed, the root box stays checked and locked, and there is no parent to
    // edit.
    dialog.openForChanging(QStringLiteral("A"), QStringLiteral("月报"), QString(), true);
    EXPECT_EQ(dialog.caption(), QStringLiteral("修改根类别"));
    EXPECT_TRUE(dialog.isRoot());
    EXPECT_FALSE(dialog.isRootEnabled());
    EXPECT_FALSE(dialog.isParentEnabled());
    dialog.openForChanging(QStringLiteral("01"), QStringLiteral("资产类"), QStringLiteral("A"), false);
    EXPECT_EQ(dialog.caption(), QStringLiteral("修改下级类别"));
    EXPECT_EQ(dialog.code(), QStringLiteral("01"));
}

TEST_F(ReportCatalogue, CategoriesWithReportsOrSubCategoriesStay)
{
    addCategory(nullptr, QStringLiteral("A"), QStringLiteral("月报"), true);
    addCategory("A_", QStringLiteral("01"), QStringLiteral("资产类"), false);
    addReport(QStringLiteral("A┴01"));
    m_prompter.clear();

    // A: a sub-category. 01: a report.
    m_page.treea08Click(m_page.tree().findText(QStringLiteral("A_")));
    // A holds sub-category 01, so it can be neither changed nor deleted.
    m_page.modrepcata();
    EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|有子类别不能修改！"));
    m_prompter.answer(true);
    m_page.delrepcata();
    // The delete first asks for confirmation, naming the node as the tree shows it, and only then
    // refuses. The confirmation is therefore the next-to-last record.
    EXPECT_EQ(m_prompter.records().at(m_prompter.records().size() - 2).text, QStringLiteral("确定要删除选定分类:A_月报[通用]?"));
    EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|有子类别不能删除！"));

    m_page.treea08Click(m_page.tree().findText(QStringLiteral("01_")));
    // 01 holds the report added above.
    m_page.modrepcata();
    EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|有报表项目不能修改！"));
    m_prompter.answer(true);
    m_page.delrepcata();
    EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|有报表项目不能删除！"));
    EXPECT_EQ(categories(), 2);

    // Without its report the leaf can be renamed, then deleted.
    db().exec(QStringLiteral("delete from a06"));
    m_prompter.answerDialog([](DialogController &shown) {
        auto &dialog = static_cast<AddrepcataDialog &>(shown);
        EXPECT_EQ(dialog.caption(), QStringLiteral("修改下级类别"));
        // Changing the code rebuilds the path from the parent, so A┴01 becomes A┴02, and the tree
        // node's text follows.
        dialog.setCode(QStringLiteral("02"));
        dialog.setName(QStringLiteral("负债类"));
        dialog.pressOk();
    });
    m_page.modrepcata();
    EXPECT_EQ(pidOf(QStringLiteral("02")), QStringLiteral("A┴02"));
    EXPECT_EQ(m_page.currentNode()->text, QStringLiteral("02_负债类"));
    m_prompter.answer(true);
    m_page.delrepcata();
    EXPECT_EQ(categories(), 1);
    EXPECT_EQ(treeTexts(), QStringList({QStringLiteral("A_月报[通用]")}));
}

// The path A┴0 is a string prefix of both A┴01 and A┴01┴011. Deleting 0 must still succeed and
// leave 011, so sub-categories are not found by a bare prefix match.
TEST_F(ReportCatalogue, ASiblingWhoseCodeBeginsAlikeIsNoSubCategory)
{
    addCategory(nullptr, QStringLiteral("A"), QStringLiteral("月报"), true);
    addCategory("A_", QStringLiteral("0"), QStringLiteral("零"), false);
    addCategory("A_", QStringLiteral("01"), QStringLiteral("一"), false);
    addCategory("01_", QStringLiteral("011"), QStringLiteral("一一"), false);
    m_page.treea08Click(m_page.tree().findText(QStringLiteral("0_")));
    m_prompter.answer(true);
    m_page.delrepcata();
    EXPECT_TRUE(pidOf(QStringLiteral("0")).isEmpty()) << m_prompter.transcript().toStdString();
    EXPECT_EQ(pidOf(QStringLiteral("011")), QStringLiteral("A┴01┴011"));
}

TEST_F(ReportCatalogue, CommandsWithoutASelectionAsk)
{
    // With nothing selected, each command only shows a message.
    m_page.modrepcata();
    EXPECT_EQ(lastMessage(), QStringLiteral("信息提示|请选择要修改的类别！"));
    m_page.delrepcata();
    EXPECT_EQ(lastMessage(), QStringLiteral("信息提示|请选择要删除的类别！"));
    m_page.addrep();
    EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|请选择左边的分类项目！"));
}

} // namespace
