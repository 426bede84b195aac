#include "app/consoleprompter.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

QString q(const char *text) { return QString::fromUtf8(text); }

} // namespace

TEST(ConsolePrompter, WritesTextsAsUtf8LinesAndAnswersWithItsPreset)
{
    for (const bool assumeYes : {true, false}) {
        SCOPED_TRACE(assumeYes);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        ConsolePrompter p(assumeYes, &out);
        p.info(q("账簿备份成功！"));
        EXPECT_EQ(p.confirm(q("确定退出当前账簿吗？")), assumeYes);
        EXPECT_EQ(p.ask(q("确定要删除当前科目码？"), Prompter::checkTitle(), false), assumeYes);
        EXPECT_EQ(p.openFile(q("打开"), q("Access数据库文件|*.mdb"), q("mdb")), QString());
        EXPECT_EQ(p.choose(q("报表打印选项"), q("纸张"), {q("A4纵项"), q("A4横项")}, 1), assumeYes ? 1 : -1);
        p.validationReport(q("第1行：科目不能为空\n第2行：金额不能为零"));

        const QStringList lines = QString::fromUtf8(out.data()).split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 7);
        EXPECT_EQ(lines[0], q("账簿备份成功！"));
        EXPECT_TRUE(lines[1].startsWith(q("确定退出当前账簿吗？")));
        EXPECT_EQ(lines[5], q("第1行：科目不能为空"));
        EXPECT_EQ(lines[6], q("第2行：金额不能为零"));
        EXPECT_TRUE(out.data().endsWith('\n'));
    }
}
