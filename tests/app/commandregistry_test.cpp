#include "app/commandregistry.h"

#include <gtest/gtest.h>

namespace {

QString q(const char *text) { return QString::fromUtf8(text); }

} // namespace

TEST(CommandRegistry, CommandsStartDisabledAndRunOnlyWhenEnabled)
{
    CommandRegistry commands;
    commands.add(q("login"), q("登录账簿"), q("main"));
    commands.add(q("savev"), q("保存凭证"), q("vouch"));
    int saved = 0;
    commands.setHandler(q("savev"), [&] { ++saved; });

    EXPECT_FALSE(commands.isEnabled(q("savev")));
    EXPECT_FALSE(commands.trigger(q("savev")));
    EXPECT_EQ(saved, 0);

    commands.setEnabled(q("savev"), true);
    EXPECT_TRUE(commands.trigger(q("savev")));
    EXPECT_EQ(saved, 1);

    commands.setEnabled(q("login"), true);
    EXPECT_FALSE(commands.trigger(q("login"))) << "enabled but without a handler";

    commands.setEnabled(q("savev"), false);
    EXPECT_FALSE(commands.trigger(q("savev")));
    EXPECT_EQ(saved, 1);

    const Command *savev = commands.find(q("savev"));
    ASSERT_NE(savev, nullptr);
    EXPECT_EQ(savev->caption, q("保存凭证"));
    EXPECT_EQ(savev->category, q("vouch"));
}

TEST(CommandRegistry, UnbuiltCommandsStayDisabledUntilBuilt)
{
    CommandRegistry commands;
    commands.add(q("repdata"), q("计算报表数据"), q("report"), /*built=*/false);
    int runs = 0;
    commands.setHandler(q("repdata"), [&] { ++runs; });

    commands.setEnabled(q("repdata"), true); // the user's rights allow it
    EXPECT_FALSE(commands.isEnabled(q("repdata")));
    EXPECT_FALSE(commands.find(q("repdata"))->enabled);
    EXPECT_FALSE(commands.trigger(q("repdata")));

    commands.setBuilt(q("repdata"), true);
    EXPECT_TRUE(commands.isEnabled(q("repdata"))) << "takes the state last asked for";
    EXPECT_TRUE(commands.trigger(q("repdata")));

    commands.setBuilt(q("repdata"), false);
    EXPECT_FALSE(commands.isEnabled(q("repdata")));
    commands.setEnabled(q("repdata"), false);
    commands.setBuilt(q("repdata"), true);
    EXPECT_FALSE(commands.isEnabled(q("repdata")));
    EXPECT_EQ(runs, 1);
}

TEST(CommandRegistry, UnknownNamesAreRefusedQuietly)
{
    CommandRegistry commands;
    commands.add(q("login"), q("登录账簿"));
    EXPECT_EQ(commands.find(q("nosuch")), nullptr);
    EXPECT_FALSE(commands.setEnabled(q("nosuch"), true));
    EXPECT_FALSE(commands.setHandler(q("nosuch"), [] {}));
    EXPECT_FALSE(commands.trigger(q("nosuch")));
    EXPECT_FALSE(commands.isEnabled(q("nosuch")));
    EXPECT_EQ(commands.setEnabled(QStringList{q("login"), q("nosuch")}, true), 1);
    EXPECT_TRUE(commands.isEnabled(q("login")));
}

TEST(CommandRegistry, NamesKeepTheirOrderAndCategories)
{
    CommandRegistry commands;
    commands.add(q("login"), q("登录账簿"), q("main"));
    commands.add(q("cata"), q("科目管理"), q("cata"));
    commands.add(q("logout"), q("退出账簿"), q("main"));
    commands.add(q("login"), q("登录"), q("main")); // re-adding keeps its place
    EXPECT_EQ(commands.names(), (QStringList{q("login"), q("cata"), q("logout")}));
    EXPECT_EQ(commands.names(q("main")), (QStringList{q("login"), q("logout")}));
    EXPECT_EQ(commands.find(q("login"))->caption, q("登录"));
}

TEST(CommandRegistry, ChangesAreAnnouncedOnlyWhenSomethingChanged)
{
    CommandRegistry commands;
    QStringList added, changed;
    QObject::connect(&commands, &CommandRegistry::commandAdded, [&](const QString &n) { added.append(n); });
    QObject::connect(&commands, &CommandRegistry::commandChanged, [&](const QString &n) { changed.append(n); });
    commands.add(q("user"), q("用户管理"));
    commands.add(q("bal"), q("初始化余额"), QString(), false);
    EXPECT_EQ(added, (QStringList{q("user"), q("bal")}));

    commands.setEnabled(q("user"), false); // already disabled
    commands.setEnabled(q("bal"), true);   // unbuilt: stays disabled
    EXPECT_TRUE(changed.isEmpty());
    commands.setEnabled(q("user"), true);
    commands.setEnabled(q("user"), true);
    commands.setCaption(q("user"), q("用户"));
    EXPECT_EQ(changed, (QStringList{q("user"), q("user")}));
}

TEST(CommandRegistry, AHandlerMayChangeItsOwnCommandWhileRunning)
{
    CommandRegistry commands;
    commands.add(q("logout"), q("退出账簿"));
    commands.setEnabled(q("logout"), true);
    int runs = 0;
    commands.setHandler(q("logout"), [&] {
        ++runs;
        commands.setEnabled(q("logout"), false);
        commands.setHandler(q("logout"), [] {});
    });
    EXPECT_TRUE(commands.trigger(q("logout")));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(commands.trigger(q("logout")));
}
