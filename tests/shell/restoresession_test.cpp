// "恢复账簿" through the main controller: after the restore the session shows the restored company,
// start date and user name, and the logged-in code gets the rights the restored users give it.
#include "shell/maincontroller.h"
#include "app/scriptedprompter.h"
#include "lifecycle/backup.h"
#include "lifecycle/bookcreation.h"
#include "lifecycle/opendialogs.h"
#include "support/testbooks.h"
#include "users/rights.h"

#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Creates an Access book at a file in the folder with createBook, using its own quiet prompter and
// a connection named "maker". A failed creation is only a non-fatal EXPECT, so the path is still
// returned and the prompter transcript is printed with the failure.
QString newAccessBook(const TempFolder &folder, const QString &name, const QDate &start)
{
    NewBook book;
    book.path = folder.file(name);
    book.start = start;
    book.company = QStringLiteral("新公司");
    ScriptedPrompter quiet;
    Db mycontest(QStringLiteral("maker"));
    EXPECT_TRUE(createBook(quiet, mycontest, book)) << quiet.transcript().toStdString();
    return book.path;
}

TEST(ShellRestore, TheSessionShowsTheRestoredBookAndRights)
{
    TempFolder folder;
    // The source starts on 2015-03-01 and the target below on 2024-01-01, so a session start date
    // of 2015-03-01 after the restore can only come from the backup.
    const QString source = newAccessBook(folder, QStringLiteral("old.mdb"), QDate(2015, 3, 1));
    const QString backup = folder.file(QStringLiteral("old_backup.mdb"));
    {
        // Both connections live only in this block, so they are closed before the target book is
        // created and opened.
        Db mycon(QStringLiteral("source"));
        Db mycontest(QStringLiteral("sourcefile"));
        mycon.open(accessParams(source));
        // The doubled quote is SQL escaping, so the stored company name is 远航'贸易, which the
        // session and the status text must show with a single quote after the restore.
        mycon.exec(QStringLiteral("update a11 set a1102='远航''贸易'"));
        mycon.exec(QStringLiteral("update r01 set r0102='王五' where r0101='0000'"));
        mycon.exec(QStringLiteral("insert into a16 (a1601,a1602) values(1,'提现')"));
        // Clearing this right for user 0000 before the backup is why backbk, enabled in the fresh
        // target, is disabled once the restore brings back the saved rights.
        setrightflag(mycon, QStringLiteral("0000"), QStringLiteral("1010202"), false); // 备份账簿
        ScriptedPrompter quiet;
        ASSERT_TRUE(writeBackup(quiet, mycon, mycontest, backup)) << quiet.transcript().toStdString();
    }
    const QString target = newAccessBook(folder, QStringLiteral("new.mdb"), QDate(2024, 1, 1));

    ScriptedPrompter prompter;
    // Any message passed to the failure handler becomes a non-fatal gtest failure instead of
    // passing unnoticed.
    prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    MainController shell(prompter, SettingsFile(folder.file(QStringLiteral("config/mycw.ini"))));
    shell.session().setToday([] { return QDate(2024, 6, 15); });
    // Answers are queued in the order the login asks for them: choice 0, then this dialog script,
    // whose browse press consumes the file answer queued after it.
    prompter.answerChoice(0).answerDialog([](DialogController &d) {
        auto &dialog = static_cast<OpenAccessBookDialog &>(d);
        dialog.pressBrowse();
        dialog.setUserName(QStringLiteral("admin"));
        dialog.setPassword(QStringLiteral("739"));
        dialog.pressOpen();
    });
    prompter.answerFile(target);
    shell.loginExecute();
    ASSERT_TRUE(shell.isBookOpen()) << prompter.transcript().toStdString();
    EXPECT_TRUE(shell.commands().isEnabled(QStringLiteral("backbk")));

    bool reloaded = false;
    // Connected only after login, so only the reload that follows the restore can set the flag.
    QObject::connect(&shell, &Workbench::bookChanged, [&](bool open) { reloaded = open; });
    // Clearing the transcript makes the count below see only the restore's messages.
    prompter.clear();
    prompter.answerFile(backup);
    shell.commands().trigger(QStringLiteral("restorebk"));
    EXPECT_EQ(prompter.transcript().count(QStringLiteral("恢复完毕！")), 1) << prompter.transcript().toStdString();
    EXPECT_TRUE(reloaded);
    EXPECT_EQ(shell.session().userid, QStringLiteral("0000"));
    EXPECT_EQ(shell.session().username, QStringLiteral("王五"));
    EXPECT_EQ(shell.session().compname, QStringLiteral("远航'贸易"));
    EXPECT_EQ(shell.session().buildbookdate, QDate(2015, 3, 1));
    EXPECT_EQ(shell.session().statusText(2), QStringLiteral("用户名：王五"));
    EXPECT_EQ(shell.session().statusText(3), QStringLiteral("建账：2015-03-01"));
    EXPECT_EQ(shell.session().statusText(4), QStringLiteral("公司名：远航'贸易"));
    EXPECT_FALSE(shell.commands().isEnabled(QStringLiteral("backbk")));
    EXPECT_TRUE(shell.commands().isEnabled(QStringLiteral("restorebk")));
    EXPECT_FALSE(shell.progress().visible);

    // The book now holds the restored data: a second restore is refused.
    prompter.clear();
    shell.commands().trigger(QStringLiteral("restorebk"));
    EXPECT_TRUE(prompter.transcript().contains(QStringLiteral("不是空账簿，须新建一个空账簿并打开，才能恢复！")));
}

} // namespace
