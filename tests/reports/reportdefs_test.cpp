// Report definitions on the definitions tab: adding, changing and saving a report with its rows,
// the rewriting of references when rows and columns are deleted or inserted, and the save's checks.
#include "reports/reportbook.h"

#include "app/worktable.h"
#include "reports/reportcatalogue.h"
#include "reports/formuladialogs.h"
#include "reports/reportgrid.h"
#include "storage/sqltext.h"

namespace {

// Builds on ReportBook, whose SetUp runs first. Here a report category A is added and the page is
// pointed at it, so each new report is made under category A.
class ReportDefs : public ReportBook {
protected:
    void SetUp() override
    {
        ReportBook::SetUp();
        addCategory(nullptr, QStringLiteral("A"), QStringLiteral("月报"), true);
        // Selecting the first tree entry picks category A, which later becomes a0614 of the saved
        // reports.
        m_page.treea08Click(0);
        // Clearing the prompter means lastMessage() and the transcript hold only what the test
        // itself triggers.
        m_prompter.clear();
    }

    WorkTable &vta06() { return m_page.vta06(); }
    WorkTable &vta07() { return m_page.vta07(); }

    // "增加报表" with the header's texts and one row per entry of `rows` (column → text).
    void newReport(const QList<QMap<int, QString>> &rows, const QString &unit = QStringLiteral("元"))
    {
        // addrep already gives the report its first detail row, so addreprow is only called for
        // the rows after it.
        m_page.addrep();
        vta06().setText(0, "a0605", QStringLiteral("01"));
        vta06().setText(0, "a0606", QStringLiteral("资产负债表"));
        vta06().setText(0, "a0607", QStringLiteral("甲公司"));
        // The unit is given as text. The header tests show it is stored as 0, 1 or 2 by its place
        // in reportUnitTexts().
        vta06().setText(0, "a0602", unit);
        for (int r = 0; r < rows.size(); ++r) {
            if (r > 0)
                m_page.addreprow();
            // Keys are report columns from 1 up to kReportColumns. formulaField maps each one to
            // its a07 field.
            for (auto it = rows[r].begin(); it != rows[r].end(); ++it)
                vta07().setText(r, formulaField(it.key()), it.value());
        }
    }

    // The stored formulas of the report's rows, by row number: column → text of the non-empty cells.
    QList<QMap<int, QString>> storedRows()
    {
        QList<QMap<int, QString>> rows;
        for (const DbRow &row : db().query(QStringLiteral("select * from a07 order by sn"))) {
            // rows.size() + 1 is the next expected number, so this checks that sn runs 1, 2, 3…
            // with no gap after the save renumbers.
            EXPECT_EQ(row.integer(QStringLiteral("sn")), rows.size() + 1);
            QMap<int, QString> cells;
            for (int column = 1; column <= kReportColumns; ++column) {
                // Empty cells are left out, so a row with no text compares equal to an empty map,
                // as in the test literals.
                if (!row.text(formulaField(column)).isEmpty())
                    cells.insert(column, row.text(formulaField(column)));
            }
            rows.append(cells);
        }
        return rows;
    }

    QMap<int, QString> cellsOf(int row)
    {
        QMap<int, QString> cells;
        for (int column = 1; column <= kReportColumns; ++column) {
            // Same shape as storedRows(), but read from the grid, so edits can be checked before
            // they are saved.
            if (!vta07().text(row, formulaField(column)).isEmpty())
                cells.insert(column, vta07().text(row, formulaField(column)));
        }
        return cells;
    }

    void saveAndExpectDone()
    {
        m_page.saverep();
        // The prompter's transcript is printed on failure to show which message came instead.
        EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|报表保存完毕！")) << m_prompter.transcript().toStdString();
        EXPECT_FALSE(m_page.isEditMode());
    }
};

TEST_F(ReportDefs, AFirstSaveWritesTheReportNeverComputedWithTextsAsTyped)
{
    // The quotes are kept as typed, but the cell's leading and trailing spaces are trimmed on
    // save, as the stored rows below show.
    newReport({{{1, QStringLiteral("项目")}, {2, QStringLiteral("O'Neil's \"期末\"")}},
               {{1, QStringLiteral("  货币资金 ")}, {2, QStringLiteral("={QM.JF.YE,1001,,,}")}}});
    vta06().setText(0, "a0606", QStringLiteral("张三's 表"));
    vta06().setText(0, "a0612", QStringLiteral("备注'"));
    // Rows are numbered in the grid already, before anything is saved.
    EXPECT_EQ(vta07().integer(0, "sn"), 1);
    EXPECT_EQ(vta07().integer(1, "sn"), 2);
    saveAndExpectDone();

    const DbRow report = *db().queryOne(QStringLiteral("select * from a06"));
    // The report key is made when the report is created, not by the database, and the saved header
    // keeps the grid's key.
    EXPECT_EQ(report.text(QStringLiteral("a0601")), vta06().text(0, "a0601"));
    EXPECT_FALSE(report.text(QStringLiteral("a0601")).isEmpty());
    // The unit 元 is stored as 0. a0604 is 0 after this first save and 1 after the second one
    // below.
    EXPECT_EQ(report.integer(QStringLiteral("a0602")), 0);
    EXPECT_EQ(report.integer(QStringLiteral("a0603")), 1);
    EXPECT_EQ(report.integer(QStringLiteral("a0604")), 0);
    EXPECT_EQ(report.text(QStringLiteral("a0606")), QStringLiteral("张三's 表"));
    EXPECT_EQ(report.text(QStringLiteral("a0612")), QStringLiteral("备注'"));
    // Both dates are the 1899 value that stands for a report never computed.
    EXPECT_EQ(report.date(QStringLiteral("a0608")), QDate(1899, 1, 1));
    EXPECT_EQ(report.date(QStringLiteral("a0609")), QDate(1899, 1, 1));
    EXPECT_EQ(report.date(QStringLiteral("a0613")), QDate(2026, 5, 20));
    // The category is the one selected in the tree by SetUp.
    EXPECT_EQ(report.text(QStringLiteral("a0614")), QStringLiteral("A"));
    // The list shows the dates of 1899 empty.
    WorkTableModel *list = m_page.listModel();
    EXPECT_EQ(list->displayText(0, list->columnOfField(QStringLiteral("a0608"))), QString());
    EXPECT_EQ(list->displayText(0, list->columnOfField(QStringLiteral("a0609"))), QString());

    EXPECT_EQ(storedRows(), (QList<QMap<int, QString>>{{{1, QStringLiteral("项目")}, {2, QStringLiteral("O'Neil's \"期末\"")}},
                                                       {{1, QStringLiteral("货币资金")}, {2, QStringLiteral("={QM.JF.YE,1001,,,}")}}}));
    for (const DbRow &row : db().query(QStringLiteral("select * from a07"))) {
        // Each row carries its report's key in repid and keeps the id it had in the grid, matched
        // here by sn.
        EXPECT_EQ(row.text(QStringLiteral("repid")), report.text(QStringLiteral("a0601")));
        EXPECT_EQ(row.text(QStringLiteral("id")), vta07().text(int(row.integer(QStringLiteral("sn"))) - 1, "id"));
    }

    // Saved again after "修改报表": updates, no second copy; the list's sequence number is 1 then.
    m_page.modrep();
    EXPECT_TRUE(m_page.isEditMode());
    vta07().setText(1, formulaField(1), QStringLiteral("现金"));
    saveAndExpectDone();
    EXPECT_EQ(db().query(QStringLiteral("select * from a06")).size(), 1u);
    EXPECT_EQ(db().queryOne(QStringLiteral("select a0604 from a06"))->integer(0), 1);
    EXPECT_EQ(storedRows().at(1).value(1), QStringLiteral("现金"));
}

TEST_F(ReportDefs, SavingChecksTheHeaderAndKeepsEditing)
{
    // Each case spoils one header field and names the message the save must give for it.
    struct Case {
        const char *field;
        QString value;
        QString message;
    };
    const QList<Case> cases = {
        {"a0605", QStringLiteral(" "), QStringLiteral("报表编号不能为空！")},
        {"a0606", QString(), QStringLiteral("报表名称不能为空！")},
        {"a0607", QString(), QStringLiteral("编制单位不能为空！")},
        {"a0602", QString(), QStringLiteral("货币不能为空！")},
        {"a0602", QStringLiteral("美元"), QStringLiteral("货币只能录入元、千元、万元！")},
        {"a0603", QStringLiteral("是"), QStringLiteral("有标题行只能录入\"有\"或\"无\"！")},
    };
    // Refreshing while editing asks for confirmation. The answer is queued first, so the unsaved
    // report of the previous case is dropped.
    const auto leaveEditing = [this] {
        if (m_page.isEditMode())
            m_prompter.answer(true);
        m_page.refreshrep01();
    };
    for (const Case &c : cases) {
        leaveEditing();
        newReport({{{1, QStringLiteral("项目")}}});
        vta06().setText(0, c.field, c.value);
        m_page.saverep();
        EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|") + c.message) << c.field;
        // A refused save keeps the page in edit mode and writes no header at all.
        EXPECT_TRUE(m_page.isEditMode());
        EXPECT_FALSE(db().queryOne(QStringLiteral("select * from a06")));
    }

    // Each of the three units is accepted and stored as 0, 1, 2.
    for (int unit = 0; unit < 3; ++unit) {
        leaveEditing();
        newReport({{{1, QStringLiteral("项目")}}}, reportUnitTexts().at(unit));
        // Each report gets its own number, so the query below finds the one saved with this unit.
        vta06().setText(0, "a0605", QString::number(unit));
        m_page.saverep();
        EXPECT_EQ(db().queryOne(QStringLiteral("select a0602 from a06 where a0605=") + sqlText(QString::number(unit)))->integer(0),
                  unit);
    }
}

TEST_F(ReportDefs, DeletingRowTwoOfFourMovesTheReferencesBelowIt)
{
    // The references are to row 1 (above the deleted row), row 2 (deleted), rows 3 and 4 (below
    // it), row 12 (beyond the report's four rows) and a reference that is already an error.
    const QString refs = QStringLiteral("=[1,1]+[2,1]+[3,2]+[4,30]+[12,1]+[错误,1]");
    newReport({{{1, QStringLiteral("一")}, {10, refs}},
               {{1, QStringLiteral("二")}, {30, refs}},
               {{1, QStringLiteral("三")}, {15, refs}},
               {{1, QStringLiteral("四")}, {2, QStringLiteral("=[2,2]*[22,2]")}}});
    saveAndExpectDone();
    m_page.modrep();
    // The third row's flag is kept so the test can check that the cursor lands on the row that
    // took the deleted row's place.
    const QString third = vta07().text(2, "flag");
    vta07().setCurrentRow(1);
    m_page.delreprow();

    // [2,1] turns into an error and rows 3 and 4 move up by one. [1,1], [12,1] and the existing
    // error stay as they were.
    const QString moved = QStringLiteral("=[1,1]+[错误,1]+[2,2]+[3,30]+[12,1]+[错误,1]");
    ASSERT_EQ(vta07().rowCount(), 3);
    EXPECT_EQ(cellsOf(0), (QMap<int, QString>{{1, QStringLiteral("一")}, {10, moved}}));
    EXPECT_EQ(cellsOf(1), (QMap<int, QString>{{1, QStringLiteral("三")}, {15, moved}}));
    // Row 4's [2,2] pointed at the deleted row and becomes an error; [22,2] is beyond the rows and
    // is kept.
    EXPECT_EQ(cellsOf(2), (QMap<int, QString>{{1, QStringLiteral("四")}, {2, QStringLiteral("=[错误,2]*[22,2]")}}));
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(vta07().integer(r, "sn"), r + 1);
        // oldsn is renumbered together with sn, so both are 1, 2, 3 after the deletion.
        EXPECT_EQ(vta07().integer(r, "oldsn"), r + 1);
    }
    EXPECT_EQ(vta07().text(vta07().currentRow(), "flag"), third);
    // vtrepid holds one entry after the deletion and none after the save below.
    EXPECT_EQ(m_page.vtrepid().rowCount(), 1);

    saveAndExpectDone();
    EXPECT_EQ(m_page.vtrepid().rowCount(), 0);
    const QList<QMap<int, QString>> stored = storedRows();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored.at(1), cellsOf(1));
}

TEST_F(ReportDefs, InsertingAndDeletingColumnThreeKeepCellsInTheirColumns)
{
    QMap<int, QString> wide;
    // Every cell of row 1 refers to its own column in row 1 and to column 13 in row 2, so each
    // cell shows both how the text moved and how the references changed.
    for (int column = 1; column <= kReportColumns; ++column)
        wide.insert(column, QStringLiteral("=[1,%1]+[2,13]").arg(column));
    newReport({wide, {{2, QStringLiteral("=[1,2]+[1,3]+[1,29]+[1,30]")}}});
    m_page.setSelectedColumn(3);
    m_page.addrepcol();

    // Inserting before column 3 leaves column 2 where it was but moves column 13 to 14. Column 3
    // is left empty.
    EXPECT_EQ(vta07().text(0, formulaField(2)), QStringLiteral("=[1,2]+[2,14]"));
    EXPECT_EQ(vta07().text(0, formulaField(3)), QString());
    EXPECT_EQ(vta07().text(0, formulaField(4)), QStringLiteral("=[1,4]+[2,14]"));
    // Column 30's own text fell off the grid; columns 10 … 30 hold their left neighbours' texts.
    for (int column = 10; column <= kReportColumns; ++column)
        EXPECT_EQ(vta07().text(0, formulaField(column)), QStringLiteral("=[1,%1]+[2,14]").arg(column)) << column;
    // [1,3] and [1,29] move right by one. [1,30] is pushed past the last column and becomes an
    // error.
    EXPECT_EQ(vta07().text(1, formulaField(2)), QStringLiteral("=[1,2]+[1,4]+[1,30]+[1,错误]"));

    // Deleting the inserted column gives every column its text back; column 30 stays empty.
    m_page.delrepcol();
    for (int column = 1; column < kReportColumns; ++column)
        EXPECT_EQ(vta07().text(0, formulaField(column)), wide.value(column)) << column;
    EXPECT_EQ(vta07().text(0, formulaField(kReportColumns)), QString());
    // The error made by the insert is not turned back into [1,30].
    EXPECT_EQ(vta07().text(1, formulaField(2)), QStringLiteral("=[1,2]+[1,3]+[1,29]+[1,错误]"));

    // Deleting column 3 itself turns references to it into errors and moves the ones right of it.
    m_page.delrepcol();
    // Old column 4's text moves into column 3, and its [1,4] becomes [1,3]. Column 13 becomes 12.
    EXPECT_EQ(vta07().text(0, formulaField(2)), QStringLiteral("=[1,2]+[2,12]"));
    EXPECT_EQ(vta07().text(0, formulaField(3)), QStringLiteral("=[1,3]+[2,12]"));
    EXPECT_EQ(vta07().text(0, formulaField(28)), QStringLiteral("=[1,28]+[2,12]"));
    EXPECT_EQ(vta07().text(1, formulaField(2)), QStringLiteral("=[1,2]+[1,错误]+[1,28]+[1,错误]"));
}

TEST_F(ReportDefs, RowAndColumnCommandsNeedEditModeRowsAndAReportColumn)
{
    // No report is being edited yet, so row commands give only a message.
    m_page.addreprow();
    EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|报表不在编辑状态！"));
    m_page.delreprow();
    EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|报表不在编辑状态！"));

    newReport({{}, {}, {}, {}, {}});
    EXPECT_EQ(vta07().rowCount(), 5);
    m_page.addreprow();
    // A row added at the end gets the next number in both sn and oldsn.
    EXPECT_EQ(vta07().integer(5, "sn"), 6);
    EXPECT_EQ(vta07().integer(5, "oldsn"), 6);
    EXPECT_TRUE(m_page.appendRowAtEnd());
    EXPECT_EQ(vta07().integer(6, "sn"), 7);

    // Column 0 is the row-number column, which neither column command accepts.
    m_page.setSelectedColumn(0);
    m_page.addrepcol();
    EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|不能选择行号！"));
    m_page.delrepcol();
    EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|不能选择行号！"));
    while (!vta07().isEmpty())
        m_page.delreprow();
    // The extra delete on an empty grid gives a message instead of failing.
    m_page.delreprow();
    EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|没有报表明细！"));
    // modrep refuses while the new report is still being edited.
    m_page.modrep();
    EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|报表已处于编辑状态！"));
}

TEST_F(ReportDefs, TheFormulaEditorWritesTheSelectedCellInEditModeOnly)
{
    // With no rows at all, the editor is not opened.
    m_page.addrepfunction();
    EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|没有报表明细！"));
    newReport({{{2, QStringLiteral("={QM.JF.YE,1001,,,}")}}, {}});
    m_page.setSelectedColumn(0);
    m_page.addrepfunction();
    EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|不能选择行号！"));

    // In edit mode "确定" writes the editor's text into the cell.
    vta07().setCurrentRow(0);
    m_page.setSelectedColumn(2);
    QString shown;
    // The dialog answer is queued before addrepfunction opens the editor. The callback reads the
    // cell's text, checks that the editor knows the report's two rows, and presses OK with new
    // text.
    m_prompter.answerDialog([&](DialogController &d) {
        auto &editor = static_cast<FormulaEditorDialog &>(d);
        shown = editor.text();
        EXPECT_TRUE(editor.isEditMode());
        EXPECT_EQ(editor.rowCount(), 2);
        editor.setText(QStringLiteral("={QM.JF.YE,1001,,,}+[2,2]"));
        editor.pressOk();
    });
    m_page.addrepfunction();
    EXPECT_EQ(shown, QStringLiteral("={QM.JF.YE,1001,,,}"));
    EXPECT_EQ(vta07().text(0, formulaField(2)), QStringLiteral("={QM.JF.YE,1001,,,}+[2,2]"));
    saveAndExpectDone();

    // Outside edit mode the editor only shows the cell.
    vta07().setCurrentRow(0);
    m_page.setSelectedColumn(2);
    // Once the report is saved it is no longer in edit mode, so OK in the editor leaves the cell
    // as it was.
    m_prompter.answerDialog([](DialogController &d) {
        auto &editor = static_cast<FormulaEditorDialog &>(d);
        EXPECT_FALSE(editor.isEditMode());
        editor.setText(QStringLiteral("=1"));
        editor.pressOk();
    });
    m_page.addrepfunction();
    EXPECT_EQ(vta07().text(0, formulaField(2)), QStringLiteral("={QM.JF.YE,1001,,,}+[2,2]"));
}

TEST_F(ReportDefs, ASaveThatFailsWritesNothing)
{
    newReport({{{1, QStringLiteral("一")}}, {{1, QStringLiteral("二")}}});
    saveAndExpectDone();
    m_page.modrep();
    vta06().setText(0, "a0606", QStringLiteral("新名称"));
    vta07().setCurrentRow(0);
    m_page.delreprow();
    // After this the save has to update the header, delete the first row and insert a new one, in
    // the same save.
    m_page.addreprow();
    // The new row's insert fails: the header update and the row deletion before it are undone.
    db().exec(QStringLiteral("create trigger refuse before insert on a07 begin select raise(abort, '拒绝插入'); end"));
    m_page.saverep();
    EXPECT_EQ(m_prompter.last().text.contains(QStringLiteral("拒绝插入")), true) << m_prompter.transcript().toStdString();
    EXPECT_TRUE(m_page.isEditMode());
    // The header update and the row deletion are undone along with the failed insert, so the
    // stored report is unchanged.
    EXPECT_EQ(db().queryOne(QStringLiteral("select a0606 from a06"))->text(0), QStringLiteral("资产负债表"));
    EXPECT_EQ(storedRows().size(), 2);
    // The pending deletion is still held, so the save can be repeated once the trigger is gone.
    EXPECT_EQ(m_page.vtrepid().rowCount(), 1);

    db().exec(QStringLiteral("drop trigger refuse"));
    saveAndExpectDone();
    EXPECT_EQ(db().queryOne(QStringLiteral("select a0606 from a06"))->text(0), QStringLiteral("新名称"));
    // Row 1 is gone, the former row 2 moved up, and the added row has no text.
    EXPECT_EQ(storedRows(), (QList<QMap<int, QString>>{{{1, QStringLiteral("二")}}, {}}));
}

// Another user changes or deletes the report while it is being modified here: the save refuses and
// writes nothing, instead of undoing his change, renumbering his rows or leaving rows of no report.
TEST_F(ReportDefs, AnotherUsersChangeOrDeletionIsNeverOverwritten)
{
    const struct {
        const char *name;
        // Each change is made through the test's own connection after modrep, while the page holds
        // the report open for editing. key is the report's a0601.
        std::function<void(Db &, const QString &key)> change;
    } cases[] = {
        {"a cell changed", [](Db &db, const QString &) { db.exec(QStringLiteral("update a07 set a0702='=200' where sn=1")); }},
        {"a row added",
         [](Db &db, const QString &key) { insertReportRow(db, QStringLiteral("other"), key, 3, QString(), {QStringLiteral("三")}); }},
        {"the name changed", [](Db &db, const QString &) { db.exec(QStringLiteral("update a06 set a0606='别人的名称'")); }},
        {"the report deleted",
         [](Db &db, const QString &) {
             db.exec(QStringLiteral("delete from a07"));
             db.exec(QStringLiteral("delete from a06"));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty tables and a refreshed page, so no case sees the report of
        // the one before it.
        db().exec(QStringLiteral("delete from a07"));
        db().exec(QStringLiteral("delete from a06"));
        m_page.refreshrep01();
        newReport({{{1, QStringLiteral("一")}, {2, QStringLiteral("=100")}}, {{1, QStringLiteral("二")}}});
        saveAndExpectDone();
        m_page.modrep();
        ASSERT_TRUE(m_page.isEditMode());
        // A local edit, so the save has something of its own to write.
        vta07().setText(1, formulaField(2), QStringLiteral("=1"));
        c.change(db(), vta06().text(0, "a0601"));
        QStringList before;
        // Every field of every header and row is collected in a fixed order, so any write by the
        // refused save would change the list.
        for (const char *table : {"a06", "a07"})
            for (const DbRow &row : db().query(QStringLiteral("select * from %1 order by 1").arg(QLatin1String(table))))
                for (int column = 0; column < row.columns().size(); ++column)
                    before << row.text(column);
        m_page.saverep();
        EXPECT_EQ(m_prompter.last().text, QStringLiteral("报表已被其他用户修改或删除，请刷新报表后再修改！"));
        EXPECT_TRUE(m_page.isEditMode());
        QStringList after;
        for (const char *table : {"a06", "a07"})
            for (const DbRow &row : db().query(QStringLiteral("select * from %1 order by 1").arg(QLatin1String(table))))
                for (int column = 0; column < row.columns().size(); ++column)
                    after << row.text(column);
        EXPECT_EQ(after, before);
        // Refreshing asks because the page is still in edit mode, and the queued yes discards the
        // local edit.
        m_prompter.answer(true);
        m_page.refreshrep01();
        m_prompter.clear();
    }
}

TEST_F(ReportDefs, RefreshAsksWhileEditingAndDeletingAReportTakesItsRows)
{
    newReport({{{1, QStringLiteral("一")}}});
    saveAndExpectDone();
    newReport({{{1, QStringLiteral("二")}}});
    m_prompter.answer(false);
    // Answering no to the refresh keeps the unsaved report and edit mode.
    m_page.refreshrep01();
    EXPECT_EQ(lastMessage(), QStringLiteral("信息提示|报表没有保存,确定刷新吗?"));
    EXPECT_TRUE(m_page.isEditMode());
    m_prompter.answer(true);
    // Answering yes drops the unsaved report, so only the saved one is listed.
    m_page.refreshrep01();
    EXPECT_FALSE(m_page.isEditMode());
    ASSERT_EQ(vta06().rowCount(), 1);
    EXPECT_EQ(vta07().text(0, formulaField(1)), QStringLiteral("一"));

    m_prompter.answer(true);
    // Deleting asks for confirmation first. With yes it removes the header and all its rows from
    // both the grids and the tables.
    m_page.delrep();
    EXPECT_EQ(lastMessage(), QStringLiteral("信息提示|报表删除后不能恢复，确定删除吗？"));
    EXPECT_EQ(vta06().rowCount(), 0);
    EXPECT_EQ(vta07().rowCount(), 0);
    EXPECT_FALSE(db().queryOne(QStringLiteral("select * from a06")));
    EXPECT_FALSE(db().queryOne(QStringLiteral("select * from a07")));
}

} // namespace

namespace {

TEST(ReportDefsMysql, SavesAndRewritesTheSameWay)
{
    // The test is skipped when no MySQL login is configured. Otherwise it runs in a database
    // created just for this run.
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const auto database = testbooks::createMysqlDatabase(*login, serverDatabaseName(testbooks::uniqueBookName()));
    Tdmdata dmdata;
    dmdata.mycon().open(serverParams(BackendKind::MySql, *login, database->name()));
    testbooks::makeMinimalBook(dmdata.mycon());
    dmdata.activetable();
    ScriptedPrompter prompter;
    ReportPageController page(dmdata, prompter);
    ASSERT_TRUE(addReportCategory(dmdata.mycon(), prompter, {QStringLiteral("A"), QStringLiteral("月报"), {}, true},
                                  QDate(2026, 5, 20)));
    page.load();
    page.treea08Click(0);
    page.addrep();
    WorkTable &vta06 = page.vta06();
    WorkTable &vta07 = page.vta07();
    vta06.setText(0, "a0605", QStringLiteral("01"));
    // The quote and the backslash check that the header texts are quoted correctly for MySQL.
    vta06.setText(0, "a0606", QStringLiteral("O'Brien \\ 表"));
    vta06.setText(0, "a0607", QStringLiteral("甲公司"));
    // With the first row from addrep this makes three rows, and row 3 gets the formula.
    for (int r = 1; r < 3; ++r)
        page.addreprow();
    vta07.setText(2, formulaField(12), QStringLiteral("=[1,1]+[3,12]+'x'"));
    vta07.setCurrentRow(1);
    // Deleting row 2 moves row 3 up, so its [3,12] becomes [2,12] while the quoted 'x' is kept.
    page.delreprow();
    page.saverep();
    ASSERT_EQ(prompter.last().text, QStringLiteral("报表保存完毕！")) << prompter.transcript().toStdString();
    Db &db = dmdata.mycon();
    EXPECT_EQ(db.queryOne(QStringLiteral("select a0606 from a06"))->text(0), QStringLiteral("O'Brien \\ 表"));
    // The never-computed date is stored the same way on MySQL.
    EXPECT_EQ(db.queryOne(QStringLiteral("select a0608 from a06"))->date(0), QDate(1899, 1, 1));
    EXPECT_EQ(db.queryOne(QStringLiteral("select a0712 from a07 where sn=2"))->text(0), QStringLiteral("=[1,1]+[2,12]+'x'"));
}

} // namespace
