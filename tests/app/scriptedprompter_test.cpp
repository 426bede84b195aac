/*
 * Tests ScriptedPrompter, a Prompter that answers from a queue filled by answer, answerFile,
 * answerChoice and answerWindow, and records every call as a PromptRecord in call order. A
 * question takes the next queued answer only when its kind fits. Otherwise the record is marked
 * unanswered, a failure is reported through the failure handler, and the call returns no, an empty
 * path or -1, leaving the queued answer in place. records, texts, last, transcript and reportText
 * read the log back; clear empties both the log and the failures.
 */
#include "app/scriptedprompter.h"
#include "support/testtext.h"

#include <gtest/gtest.h>

namespace {

// What a command does through the one door to the user; the prompter does not know the code.
void logoutLikeCommand(Prompter &prompter, QStringList &log)
{
    // A refused confirm returns before info, so that branch leaves one prompt in the log.
    if (!prompter.confirm(u8("确定退出当前账簿吗？"))) {
        log.append(u8("stayed"));
        return;
    }
    prompter.info(u8("已退出"), Prompter::questionTitle());
    log.append(u8("left"));
}

} // namespace

TEST(ScriptedPrompter, RecordsEveryCallInOrderWithDefaultTitles)
{
    ScriptedPrompter p;
    // The queue is consumed in order: confirm takes true, ask takes false, saveFile takes the path
    // and choose takes the index 2.
    p.answer(true).answer(false).answerFile(u8("/tmp/demo.mdb")).answerChoice(2);

    p.info(u8("科目编码不能为空！"));
    EXPECT_TRUE(p.confirm(u8("确定要备份当前账簿？")));
    EXPECT_FALSE(p.ask(u8("确定要删除当前科目码？"), Prompter::checkTitle(), false));
    EXPECT_EQ(p.saveFile(u8("备份账簿"), u8("Access数据库户文件(*.mdb)|*.mdb"), u8("mdb"), u8("/home/demo_201635")),
              u8("/tmp/demo.mdb"));
    p.validationReport(u8("第1行：科目不能为空\n第2行：金额不能为零"));
    EXPECT_EQ(p.choose(u8("分类项目属性选择"), u8("属性："), {u8("通用项目"), u8("现金流量"), u8("往来单位")}, 0), 2);
    EXPECT_EQ(p.pendingAnswers(), 0);
    EXPECT_TRUE(p.failures().isEmpty());

    const QList<PromptRecord> &r = p.records();
    ASSERT_EQ(r.size(), 6);
    EXPECT_EQ(r[0].kind, PromptKind::Info);
    EXPECT_EQ(r[0].title, u8("提示信息"));
    EXPECT_EQ(r[1].kind, PromptKind::Confirm);
    EXPECT_EQ(r[1].title, u8("信息提示"));
    EXPECT_EQ(r[1].preselected, QVariant(false)) << "Cancel is preselected";
    EXPECT_EQ(r[1].answer, QVariant(true));
    EXPECT_EQ(r[2].kind, PromptKind::Ask);
    EXPECT_EQ(r[2].title, u8("提示信息"));
    EXPECT_EQ(r[2].preselected, QVariant(false)) << "No was asked to be the default";
    EXPECT_EQ(r[3].kind, PromptKind::SaveFile);
    EXPECT_EQ(r[3].text, u8("备份账簿"));
    // A file prompt's filter, default suffix and start directory go into details in that order,
    // and its caption into text.
    EXPECT_EQ(r[3].details, (QStringList{u8("Access数据库户文件(*.mdb)|*.mdb"), u8("mdb"), u8("/home/demo_201635")}));
    EXPECT_EQ(r[4].kind, PromptKind::ValidationReport);
    EXPECT_EQ(r[4].title, u8("信息提示"));
    EXPECT_EQ(r[5].details, (QStringList{u8("通用项目"), u8("现金流量"), u8("往来单位")}));
    EXPECT_EQ(r[5].preselected, QVariant(0));
    EXPECT_EQ(p.texts().first(), u8("科目编码不能为空！"));
    EXPECT_EQ(p.records(PromptKind::Info).size(), 1);
    EXPECT_EQ(p.last().kind, PromptKind::Choose);
}

TEST(ScriptedPrompter, DrivesACommandDownEachBranch)
{
    ScriptedPrompter p;
    QStringList log;
    p.answer(false);
    logoutLikeCommand(p, log);
    p.answer(true);
    logoutLikeCommand(p, log);
    EXPECT_EQ(log, (QStringList{u8("stayed"), u8("left")}));
    // transcript writes one line per record: the kind, the title in brackets and the text, then
    // for an answered question " -> " and the answer; the info line has no answer part.
    EXPECT_EQ(p.transcript(), u8("confirm [信息提示] 确定退出当前账簿吗？ -> false\n"
                                "confirm [信息提示] 确定退出当前账簿吗？ -> true\n"
                                "info [信息提示] 已退出"));
}

TEST(ScriptedPrompter, AQuestionWithoutAFittingAnswerFailsLoudlyAndAnswersNo)
{
    ScriptedPrompter p;
    QStringList reported;
    p.setFailureHandler([&](const QString &message) { reported.append(message); });

    // With an empty queue, confirm returns false and its record is marked unanswered.
    EXPECT_FALSE(p.confirm(u8("确定退出当前账簿吗？")));
    EXPECT_TRUE(p.last().unanswered);

    p.answerFile(u8("/tmp/a.mdb"));
    EXPECT_FALSE(p.ask(u8("确定吗？"))) << "a file answer does not answer a question";
    EXPECT_EQ(p.pendingAnswers(), 1) << "the mismatched answer stays queued";
    EXPECT_EQ(p.openFile(u8("打开"), u8("Access数据库文件|*.mdb"), u8("mdb")), u8("/tmp/a.mdb"));
    // With nothing queued, choose and saveFile add the third and fourth failures and return -1 and
    // an empty path.
    EXPECT_EQ(p.choose(u8("t"), u8("c"), {u8("a")}), -1);
    EXPECT_EQ(p.saveFile(u8("保存"), QString(), QString()), QString());

    ASSERT_EQ(p.failures().size(), 4);
    // The handler received the same messages, in the same order, as failures() holds.
    EXPECT_EQ(reported, p.failures());
    EXPECT_TRUE(p.failures()[0].contains(u8("确定退出当前账簿吗？")));
    EXPECT_TRUE(p.failures()[0].contains(u8("no answer queued")));
    EXPECT_TRUE(p.failures()[1].contains(u8("file answer is queued")));

    p.clear();
    EXPECT_TRUE(p.records().isEmpty());
    EXPECT_TRUE(p.failures().isEmpty());
}

TEST(ScriptedPrompter, TheValidationReportShowsTheLatestText)
{
    ScriptedPrompter p;
    EXPECT_EQ(p.reportText(), QString());
    p.validationReport(u8("第1行：借贷不平"));
    p.validationReport(u8("第2行：科目不存在"));
    // Each report is recorded, but reportText keeps only the last one.
    EXPECT_EQ(p.reportText(), u8("第2行：科目不存在"));
    EXPECT_EQ(p.records(PromptKind::ValidationReport).size(), 2);
}

TEST(ScriptedPrompter, KeptWindowsAreRecordedAndWorkedByTheirScripts)
{
    ScriptedPrompter prompter;
    QObject window;
    window.setObjectName(QStringLiteral("frmuser"));
    // No window script queued: recorded, closed at once, and the queued answer is left for its question.
    prompter.answer(true);
    // Without a window script, showWindow returns false and leaves the queued true, which the
    // following confirm then takes.
    EXPECT_FALSE(prompter.showWindow(window, WindowMode::Modal));
    EXPECT_EQ(prompter.pendingAnswers(), 1);
    EXPECT_TRUE(prompter.confirm(QStringLiteral("确定吗？")));
    EXPECT_TRUE(prompter.failures().isEmpty());

    QString seen;
    prompter.answerWindow([&](QObject &shown) {
        seen = shown.objectName();
        return true;
    });
    // Called without a mode, the window is shown modeless; the script's return value becomes
    // showWindow's result and the record's answer.
    EXPECT_TRUE(prompter.showWindow(window));
    EXPECT_EQ(seen, QStringLiteral("frmuser"));
    const QList<PromptRecord> windows = prompter.records(PromptKind::Window);
    ASSERT_EQ(windows.size(), 2);
    // The record's text is the class name QObject, not the objectName, and its title names the
    // mode.
    EXPECT_EQ(windows[0].text, QStringLiteral("QObject"));
    EXPECT_EQ(windows[0].title, QStringLiteral("modal"));
    EXPECT_EQ(windows[1].title, QStringLiteral("modeless"));
    EXPECT_EQ(windows[1].answer, QVariant(true));
}
