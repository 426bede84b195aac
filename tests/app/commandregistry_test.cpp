/*
 * Tests of CommandRegistry, which keeps named commands with a caption, an optional category, an
 * enabled state, a built flag and a handler. trigger runs the handler only when the command is
 * enabled, built and has a handler, and returns whether it ran. setEnabled remembers the state
 * asked for, but an unbuilt command reports disabled until setBuilt turns it on; then the
 * remembered request decides. Unknown names make every call return false or null, and
 * commandChanged fires only when something observable changed.
 */
#include "app/commandregistry.h"
#include "support/testtext.h"

#include <gtest/gtest.h>

namespace {

} // namespace

// Commands are added disabled: trigger on a disabled command neither calls the handler nor returns
// true.
TEST(CommandRegistry, CommandsStartDisabledAndRunOnlyWhenEnabled)
{
    CommandRegistry commands;
    commands.add(u8("login"), u8("登录账簿"), u8("main"));
    commands.add(u8("savev"), u8("保存凭证"), u8("vouch"));
    int saved = 0;
    commands.setHandler(u8("savev"), [&] { ++saved; });

    EXPECT_FALSE(commands.isEnabled(u8("savev")));
    EXPECT_FALSE(commands.trigger(u8("savev")));
    EXPECT_EQ(saved, 0);

    commands.setEnabled(u8("savev"), true);
    EXPECT_TRUE(commands.trigger(u8("savev")));
    EXPECT_EQ(saved, 1);

    commands.setEnabled(u8("login"), true);
    // Being enabled is not enough: without a handler trigger returns false.
    EXPECT_FALSE(commands.trigger(u8("login"))) << "enabled but without a handler";

    commands.setEnabled(u8("savev"), false);
    EXPECT_FALSE(commands.trigger(u8("savev")));
    EXPECT_EQ(saved, 1);

    const Command *savev = commands.find(u8("savev"));
    ASSERT_NE(savev, nullptr);
    EXPECT_EQ(savev->caption, u8("保存凭证"));
    EXPECT_EQ(savev->category, u8("vouch"));
}

TEST(CommandRegistry, UnbuiltCommandsStayDisabledUntilBuilt)
{
    CommandRegistry commands;
    // The fourth argument false adds the command as not built.
    commands.add(u8("repdata"), u8("计算报表数据"), u8("report"), /*built=*/false);
    int runs = 0;
    commands.setHandler(u8("repdata"), [&] { ++runs; });

    // The request is remembered, but isEnabled and the enabled field both stay false while the
    // command is unbuilt.
    commands.setEnabled(u8("repdata"), true); // the user's rights allow it
    EXPECT_FALSE(commands.isEnabled(u8("repdata")));
    EXPECT_FALSE(commands.find(u8("repdata"))->enabled);
    EXPECT_FALSE(commands.trigger(u8("repdata")));

    commands.setBuilt(u8("repdata"), true);
    EXPECT_TRUE(commands.isEnabled(u8("repdata"))) << "takes the state last asked for";
    EXPECT_TRUE(commands.trigger(u8("repdata")));

    // A disable asked for while unbuilt is remembered too, so building afterwards leaves it
    // disabled; runs stays 1 because only the trigger between the first two setBuilt calls ran.
    commands.setBuilt(u8("repdata"), false);
    EXPECT_FALSE(commands.isEnabled(u8("repdata")));
    commands.setEnabled(u8("repdata"), false);
    commands.setBuilt(u8("repdata"), true);
    EXPECT_FALSE(commands.isEnabled(u8("repdata")));
    EXPECT_EQ(runs, 1);
}

TEST(CommandRegistry, UnknownNamesAreRefusedQuietly)
{
    CommandRegistry commands;
    commands.add(u8("login"), u8("登录账簿"));
    EXPECT_EQ(commands.find(u8("nosuch")), nullptr);
    EXPECT_FALSE(commands.setEnabled(u8("nosuch"), true));
    EXPECT_FALSE(commands.setHandler(u8("nosuch"), [] {}));
    EXPECT_FALSE(commands.trigger(u8("nosuch")));
    EXPECT_FALSE(commands.isEnabled(u8("nosuch")));
    // The list overload returns how many of the names it found: login counts and nosuch does not,
    // giving 1.
    EXPECT_EQ(commands.setEnabled(QStringList{u8("login"), u8("nosuch")}, true), 1);
    EXPECT_TRUE(commands.isEnabled(u8("login")));
}

TEST(CommandRegistry, NamesKeepTheirOrderAndCategories)
{
    CommandRegistry commands;
    commands.add(u8("login"), u8("登录账簿"), u8("main"));
    commands.add(u8("cata"), u8("科目管理"), u8("cata"));
    commands.add(u8("logout"), u8("退出账簿"), u8("main"));
    commands.add(u8("login"), u8("登录"), u8("main")); // re-adding keeps its place
    EXPECT_EQ(commands.names(), (QStringList{u8("login"), u8("cata"), u8("logout")}));
    EXPECT_EQ(commands.names(u8("main")), (QStringList{u8("login"), u8("logout")}));
    // The second add replaced the caption of login but kept its position.
    EXPECT_EQ(commands.find(u8("login"))->caption, u8("登录"));
}

TEST(CommandRegistry, ChangesAreAnnouncedOnlyWhenSomethingChanged)
{
    CommandRegistry commands;
    QStringList added, changed;
    QObject::connect(&commands, &CommandRegistry::commandAdded, [&](const QString &n) { added.append(n); });
    QObject::connect(&commands, &CommandRegistry::commandChanged, [&](const QString &n) { changed.append(n); });
    commands.add(u8("user"), u8("用户管理"));
    // An unbuilt command is still announced by commandAdded.
    commands.add(u8("bal"), u8("初始化余额"), QString(), false);
    EXPECT_EQ(added, (QStringList{u8("user"), u8("bal")}));

    commands.setEnabled(u8("user"), false); // already disabled
    commands.setEnabled(u8("bal"), true);   // unbuilt: stays disabled
    EXPECT_TRUE(changed.isEmpty());
    commands.setEnabled(u8("user"), true);
    commands.setEnabled(u8("user"), true);
    commands.setCaption(u8("user"), u8("用户"));
    // The first two setEnabled calls change nothing observable and the repeated enable changes
    // nothing either, so only the first enable of user and the caption change fire, giving two
    // entries.
    EXPECT_EQ(changed, (QStringList{u8("user"), u8("user")}));
}

TEST(CommandRegistry, AHandlerMayChangeItsOwnCommandWhileRunning)
{
    CommandRegistry commands;
    commands.add(u8("logout"), u8("退出账簿"));
    commands.setEnabled(u8("logout"), true);
    int runs = 0;
    // The handler disables its own command and replaces itself while trigger is still running it;
    // trigger must still finish and return true.
    commands.setHandler(u8("logout"), [&] {
        ++runs;
        commands.setEnabled(u8("logout"), false);
        commands.setHandler(u8("logout"), [] {});
    });
    EXPECT_TRUE(commands.trigger(u8("logout")));
    EXPECT_EQ(runs, 1);
    // The second trigger fails because the handler disabled the command.
    EXPECT_FALSE(commands.trigger(u8("logout")));
}
