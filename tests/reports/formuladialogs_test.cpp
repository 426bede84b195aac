// The formula-building dialogs driven through the scripted prompter: the function dialog's groups,
// the function-call builder with its checks and pickers, the cell-reference builder, and the
// editor outside edit mode.
#include "app/scriptedprompter.h"
#include "app/worktable.h"
#include "masterdata/lookcata.h"
#include "masterdata/lookitem_dialog.h"
#include "reports/formuladialogs.h"
#include "reports/formulatext.h"
#include "storage/bookidentity.h"
#include "support/testbooks.h"
#include "reports/formulabook.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using namespace testbooks;

// Each test gets a new Access file holding a minimal book plus the formulabook data. The
// prompter's failure handler turns any prompt that has no queued answer into a test failure.
class FormulaDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbParams params = accessParams(m_folder.file(QStringLiteral("dialogs.mdb")));
        params.createFile = true;
        m_db.open(params);
        makeMinimalBook(m_db);
        formulabook::fill(m_db);
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    }

    // Queues a picker script that chooses the row whose idField is id.
    template <typename Picker>
    void pickRow(const QString &idField, const QString &id)
    {
        // Queues a script for the next dialog shown. The dynamic_cast throws std::bad_cast if that
        // dialog is not a Picker. Every row whose idField equals id is chosen; if none matches,
        // nothing is chosen.
        m_prompter.answerDialog([idField, id](DialogController &shown) {
            auto &picker = dynamic_cast<Picker &>(shown);
            for (int row = 0; row < picker.table().rowCount(); ++row) {
                if (picker.table().text(row, idField) == id)
                    picker.chooseRow(row);
            }
        });
    }

    // Members are destroyed in reverse order, so the database closes before the temporary folder
    // holding its file is removed.
    TempFolder m_folder;
    Db m_db{QStringLiteral("formuladialogs-test")};
    ScriptedPrompter m_prompter;
};

TEST(RepfuncDialog, GroupsListEveryFunctionOnce)
{
    RepfuncDialog dialog;
    EXPECT_EQ(RepfuncDialog::groupNames(), (QStringList{QStringLiteral("余额"), QStringLiteral("数量余额"), QStringLiteral("合计"),
                                                        QStringLiteral("累计")}));
    QSet<QString> listed;
    // The sizes add up to 52, and the set reaching 52 names proves that no function appears in two
    // groups.
    const int sizes[] = {24, 12, 8, 8};
    for (int group = 0; group < 4; ++group) {
        const QStringList names = RepfuncDialog::groupFunctions(group);
        EXPECT_EQ(names.size(), sizes[group]) << group;
        for (const QString &name : names) {
            EXPECT_GE(balanceFunctionIndex(name), 0) << name.toStdString();
            listed.insert(name);
        }
    }
    EXPECT_EQ(listed.size(), 52);
    EXPECT_EQ(RepfuncDialog::groupFunctions(0).mid(0, 7),
              (QStringList{QStringLiteral("NC.JF.YE"), QStringLiteral("NC.DF.YE"), QStringLiteral("QC.JF.YE"), QStringLiteral("QC.DF.YE"),
                           QStringLiteral("QM.JF.YE"), QStringLiteral("QM.DF.YE"), QStringLiteral("CFL.NC.JF.YE")}));
    EXPECT_EQ(RepfuncDialog::groupFunctions(2),
              (QStringList{QStringLiteral("BQ.JF.HJ"), QStringLiteral("BQ.DF.HJ"), QStringLiteral("BQ.JF.SL.HJ"),
                           QStringLiteral("BQ.DF.SL.HJ"), QStringLiteral("SNTQ.JF.HJ"), QStringLiteral("SNTQ.DF.HJ"),
                           QStringLiteral("SNTQ.JF.SL.HJ"), QStringLiteral("SNTQ.DF.SL.HJ")}));

    // The first tool button needs an entry; a double click chooses and closes.
    EXPECT_EQ(dialog.group(), 0);
    // No entry is selected yet, so OK leaves the dialog open.
    dialog.pressOk();
    EXPECT_FALSE(dialog.isFinished());
    dialog.setGroup(1);
    EXPECT_EQ(dialog.entries().value(0), QStringLiteral("NC.JF.SL.YE_(年初借方数量余额)"));
    dialog.chooseEntry(4);
    EXPECT_TRUE(dialog.isAccepted());
    EXPECT_EQ(dialog.chosenEntry(), QStringLiteral("QM.JF.SL.YE_(期末借方数量余额)"));
}

TEST_F(FormulaDialogs, FunctionCallBuilderChecksAndAppendsCalls)
{
    // Queued answers are used in the order the dialogs appear: the editor, the builder, the
    // function list, the account picker, the item picker, then the cancelled second-item picker.
    m_prompter.answerDialog([](DialogController &shown) {
        auto &editor = dynamic_cast<FormulaEditorDialog &>(shown);
        editor.openFunctionBuilder();
        editor.pressOk();
    });
    m_prompter.answerDialog([this](DialogController &shown) {
        auto &builder = dynamic_cast<FunctionCallDialog &>(shown);
        EXPECT_EQ(builder.caption(), QStringLiteral("报表取值表达式编辑"));
        EXPECT_EQ(builder.operatorIndex(), 0);
        builder.pressOk();
        EXPECT_EQ(m_prompter.last().text, QStringLiteral("取值公式不能为空！"));
        EXPECT_EQ(m_prompter.last().title, QStringLiteral("提示信息"));

        builder.pickFunction();
        EXPECT_EQ(builder.functionText(), QStringLiteral("QM.JF.YE_(期末借方余额)"));
        builder.pressOk();
        EXPECT_EQ(m_prompter.last().text, QStringLiteral("科目、辅助1、辅助2至少选择一项！"));

        builder.pickAccount();
        EXPECT_EQ(builder.accountText(), QStringLiteral("1001_库存现金"));
        // Month index 3 shows up as the last field of the first call. The second call keeps the
        // function and account, uses operator 1 ('-'), adds item 0201 and leaves the month empty,
        // which gives "{QM.JF.YE,1001,0201,,}".
        builder.setMonthIndex(3);
        builder.pressOk();
        EXPECT_FALSE(builder.isFinished()); // the builder stays open for further calls

        builder.setOperatorIndex(1);
        builder.pickItem1();
        EXPECT_EQ(builder.item1Text(), QStringLiteral("0201_往来单位/客户甲"));
        builder.pickItem2(); // cancelled: the field stays empty
        builder.setMonthIndex(0);
        builder.pressOk();
        builder.pressCancel();
    });
    m_prompter.answerDialog([](DialogController &shown) {
        auto &functions = dynamic_cast<RepfuncDialog &>(shown);
        functions.chooseEntry(4);
    });
    pickRow<LookcataDialog>(QStringLiteral("a1202"), formulabook::cash());
    pickRow<LookitemDialog>(QStringLiteral("a1402"), formulabook::customerA());
    m_prompter.answerDialog([](DialogController &shown) { dynamic_cast<LookitemDialog &>(shown).pressCancel(); });

    const std::optional<QString> text = editFormula(m_db, m_prompter, QString(), 10, true);
    ASSERT_TRUE(text.has_value()) << m_prompter.transcript().toStdString();
    EXPECT_EQ(*text, QStringLiteral("={QM.JF.YE,1001,,,3}-{QM.JF.YE,1001,0201,,}"));
    // Zero left means every queued script was used by a dialog.
    EXPECT_EQ(m_prompter.pendingAnswers(), 0);
}

TEST_F(FormulaDialogs, CellReferenceBuilderPreviewsAndAppends)
{
    FormulaEditorDialog editor(m_db, m_prompter, QString(), 6, true);
    // With 6 rows, the row list runs from 1行 to 6行; the column list is always 30 entries.
    CellReferenceDialog builder(editor, 6);
    EXPECT_EQ(builder.caption(), QStringLiteral("单元格计算"));
    EXPECT_EQ(builder.rowEntries(), (QStringList{QStringLiteral("1行"), QStringLiteral("2行"), QStringLiteral("3行"),
                                                 QStringLiteral("4行"), QStringLiteral("5行"), QStringLiteral("6行")}));
    EXPECT_EQ(CellReferenceDialog::columnEntries().size(), 30);
    EXPECT_EQ(CellReferenceDialog::columnEntries().value(29), QStringLiteral("30列\t"));

    EXPECT_EQ(builder.rowIndex(), 0);
    EXPECT_EQ(builder.preview(), QString()); // no column yet
    builder.pressOk();
    EXPECT_EQ(editor.text(), QString());

    builder.setColumnIndex(2);
    // References are 1-based, so column index 2 becomes 3. In an empty editor the first append
    // starts with '=' in place of the operator, giving "=[5,3]". Operator index 3 is '/'.
    EXPECT_EQ(builder.preview(), QStringLiteral("+[1,3]"));
    builder.setRowIndex(4);
    builder.pressOk();
    EXPECT_EQ(editor.text(), QStringLiteral("=[5,3]"));
    builder.setOperatorIndex(3);
    builder.setColumnIndex(29);
    EXPECT_EQ(builder.preview(), QStringLiteral("/[5,30]"));
    builder.pressOk();
    EXPECT_EQ(editor.text(), QStringLiteral("=[5,3]/[5,30]"));
    EXPECT_FALSE(builder.isFinished());
}

TEST_F(FormulaDialogs, OutsideEditModeTheEditorOnlyShows)
{
    m_prompter.answerDialog([](DialogController &shown) {
        auto &editor = dynamic_cast<FormulaEditorDialog &>(shown);
        EXPECT_FALSE(editor.isEditMode());
        editor.openFunctionBuilder();
        editor.openCellBuilder();
        editor.pressOk();
        EXPECT_FALSE(editor.isFinished());
        editor.pressExit();
    });
    // Outside edit mode OK does not close the editor and only Exit does, so no text comes back.
    // The single recorded dialog shows that the builder buttons opened nothing.
    EXPECT_FALSE(editFormula(m_db, m_prompter, QStringLiteral("={QM.JF.YE,1001,,,}"), 3, false).has_value());
    EXPECT_EQ(m_prompter.records(PromptKind::Dialog).size(), 1);
}

} // namespace
