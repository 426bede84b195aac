/*
 * Checks ConsolePrompter, which writes each prompt's text to the given device as UTF-8 lines
 * ending in a newline and, instead of asking, answers with its assumeYes preset. With assumeYes,
 * confirm and ask answer true and choose returns the preselected index 1; otherwise they answer
 * false and -1. openFile returns an empty string either way.
 */
#include "app/consoleprompter.h"
#include "support/testtext.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

} // namespace

TEST(ConsolePrompter, WritesTextsAsUtf8LinesAndAnswersWithItsPreset)
{
    for (const bool assumeYes : {true, false}) {
        SCOPED_TRACE(assumeYes);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        ConsolePrompter p(assumeYes, &out);
        p.info(u8("账簿备份成功！"));
        EXPECT_EQ(p.confirm(u8("确定退出当前账簿吗？")), assumeYes);
        EXPECT_EQ(p.ask(u8("确定要删除当前科目码？"), Prompter::checkTitle(), false), assumeYes);
        EXPECT_EQ(p.openFile(u8("打开"), u8("Access数据库文件|*.mdb"), u8("mdb")), QString());
        EXPECT_EQ(p.choose(u8("报表打印选项"), u8("纸张"), {u8("A4纵项"), u8("A4横项")}, 1), assumeYes ? 1 : -1);
        p.validationReport(u8("第1行：科目不能为空\n第2行：金额不能为零"));

        const QStringList lines = QString::fromUtf8(out.data()).split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 7);
        EXPECT_EQ(lines[0], u8("账簿备份成功！"));
        EXPECT_TRUE(lines[1].startsWith(u8("确定退出当前账簿吗？")));
        // The report text's own newline splits it into the last two lines.
        EXPECT_EQ(lines[5], u8("第1行：科目不能为空"));
        EXPECT_EQ(lines[6], u8("第2行：金额不能为零"));
        EXPECT_TRUE(out.data().endsWith('\n'));
    }
}
