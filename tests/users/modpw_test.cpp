// "修改登录口令": the logged-in user's own password.
#include "app/scriptedprompter.h"
#include "storage/sqltext.h"
#include "users/modpw.h"
#include "users/userbooks.h"

#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// The texts of the information boxes, in order.
QStringList messages(const ScriptedPrompter &prompter)
{
    // Keeps only the texts of information boxes, in the order shown; their titles are checked
    // separately through last().
    QStringList texts;
    for (const PromptRecord &record : prompter.records(PromptKind::Info))
        texts << record.text;
    return texts;
}

// Reads r0103 from the user's r01 row. The dereference assumes the row exists.
QString storedPassword(Db &db, const QString &user)
{
    return db.queryOne(QString(QStringLiteral("select r0103 from r01 where r0101=") + sqlText(user)))
        ->text(QStringLiteral("r0103"));
}

TEST(Modpw, ConfirmNeedsThreeFilledFieldsAndAMatchingConfirmation)
{
    // The dialog is driven only through its setters and canConfirm here, so this connection is
    // never opened.
    Db unused(QStringLiteral("modpw-unused"));
    ScriptedPrompter prompter;
    ModpwDialog dialog(unused, prompter, QStringLiteral("0000"));
    // Going by these cases, the fields are trimmed before the check. A blank old password, or a
    // new password of spaces only, disables confirm; " abc " matches "abc"; and the confirmation
    // must match exactly, including case.
    const struct {
        const char16_t *old, *fresh, *confirmation;
        bool enabled;
    } cases[] = {
        {u"739", u"abc", u"abc", true},   {u"739", u" abc ", u"abc", true}, {u" ", u"abc", u"abc", false},
        {u"739", u"  ", u"  ", false},    {u"739", u"abc", u"", false},     {u"739", u"abc", u"abd", false},
        {u"739", u"abc", u"ABC", false},
    };
    for (const auto &c : cases) {
        dialog.setOldPassword(QString::fromUtf16(c.old));
        dialog.setNewPassword(QString::fromUtf16(c.fresh));
        dialog.setConfirmation(QString::fromUtf16(c.confirmation));
        EXPECT_EQ(dialog.canConfirm(), c.enabled) << QString::fromUtf16(c.fresh).toStdString() << "/"
                                                  << QString::fromUtf16(c.confirmation).toStdString();
    }
    // The new-password field drops a single quote: "a'b" reads back as "ab".
    dialog.setNewPassword(QStringLiteral("a'b"));
    EXPECT_EQ(dialog.newPassword(), QStringLiteral("ab"));
    dialog.clear();
    EXPECT_TRUE(dialog.oldPassword().isEmpty() && dialog.newPassword().isEmpty() && dialog.confirmation().isEmpty());
}

// A new book with user 0001 and password Secret, beside the administrator 0000 whose stored
// password is 739. Any prompt that no answer was scripted for fails the test through the failure
// handler.
class ModpwBook : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = userbooks::openNewBook(m_folder, QStringLiteral("modpw"));
        writrightlist(*m_db, QStringLiteral("0001"), QStringLiteral("张三"), QStringLiteral("Secret"), QString(), false);
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    }

    // Builds the scripted answer to the dialog. It checks the caption and that the fields start
    // empty, types the three texts and presses confirm once.
    static std::function<void(DialogController &)> type(const QString &old, const QString &fresh,
                                                         const QString &confirmation)
    {
        return [=](DialogController &controller) {
            auto &dialog = static_cast<ModpwDialog &>(controller);
            EXPECT_EQ(dialog.caption(), QStringLiteral("修改口令"));
            EXPECT_TRUE(dialog.oldPassword().isEmpty()) << "the fields are cleared when the window opens";
            dialog.setOldPassword(old);
            dialog.setNewPassword(fresh);
            dialog.setConfirmation(confirmation);
            dialog.pressConfirm();
        };
    }

    TempFolder m_folder;
    std::unique_ptr<Db> m_db;
    ScriptedPrompter m_prompter;
};

TEST_F(ModpwBook, StoresTheTrimmedNewPasswordOfTheLoggedInUser)
{
    // The old password with spaces around it still matches Secret. The new password "  new pw " is
    // stored trimmed, and the confirmation "new pw" matches once trimmed.
    m_prompter.answerDialog(type(QStringLiteral(" Secret "), QStringLiteral("  new pw "), QStringLiteral("new pw")));
    EXPECT_TRUE(modselfpw(*m_db, m_prompter, QStringLiteral("0001")));
    EXPECT_EQ(messages(m_prompter).join(u'|'), QStringLiteral("修改完毕！")) << m_prompter.transcript().toStdString();
    EXPECT_EQ(m_prompter.last().title, QStringLiteral("信息提示"));
    EXPECT_EQ(storedPassword(*m_db, QStringLiteral("0001")), QStringLiteral("new pw"));
    // The administrator's row is left as it was.
    EXPECT_EQ(storedPassword(*m_db, QStringLiteral("0000")), QStringLiteral("739"));
}

TEST_F(ModpwBook, AWrongOldPasswordKeepsTheWindowOpenAndThePassword)
{
    // Two wrong tries in one open window, then cancel, so modselfpw reports no change.
    m_prompter.answerDialog([](DialogController &controller) {
        auto &dialog = static_cast<ModpwDialog &>(controller);
        // Another user's password and a different case are both wrong.
        for (const QString &wrong : {QStringLiteral("739"), QStringLiteral("secret")}) {
            dialog.setOldPassword(wrong);
            dialog.setNewPassword(QStringLiteral("x"));
            dialog.setConfirmation(QStringLiteral("x"));
            dialog.pressConfirm();
            EXPECT_FALSE(dialog.isFinished());
        }
        dialog.pressCancel();
    });
    EXPECT_FALSE(modselfpw(*m_db, m_prompter, QStringLiteral("0001")));
    EXPECT_EQ(messages(m_prompter).join(u'|'), QStringLiteral("旧口令错误！|旧口令错误！"));
    // The error box has a different title from the success box, "信息提示".
    EXPECT_EQ(m_prompter.last().title, QStringLiteral("提示信息"));
    EXPECT_EQ(storedPassword(*m_db, QStringLiteral("0001")), QStringLiteral("Secret"));
}

TEST(ModpwMysql, OldPasswordIsComparedExactlyOnMariaDb)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const auto database = createMysqlDatabase(*login, serverDatabaseName(uniqueBookName()));
    Db db(QStringLiteral("modpw-mysql"));
    db.open(serverParams(BackendKind::MySql, *login, database->name()));
    // Creates the book's tables on the server before any user rows are written.
    creatmysqldata(db);
    writrightlist(db, QStringLiteral("0000"), QStringLiteral("admin"), QStringLiteral("Secret"), QString(), true);
    ScriptedPrompter prompter;

    ModpwDialog dialog(db, prompter, QStringLiteral("0000"));
    dialog.setOldPassword(QStringLiteral("SECRET")); // equal under the server's case-insensitive collation
    dialog.setNewPassword(QStringLiteral("x"));
    dialog.setConfirmation(QStringLiteral("x"));
    dialog.pressConfirm();
    EXPECT_EQ(prompter.last().text, QStringLiteral("旧口令错误！"));
    EXPECT_EQ(storedPassword(db, QStringLiteral("0000")), QStringLiteral("Secret"));

    // The same dialog is confirmed again. It stays usable after the refusal and keeps the new
    // password and confirmation typed earlier.
    dialog.setOldPassword(QStringLiteral("Secret"));
    dialog.pressConfirm();
    EXPECT_TRUE(dialog.isAccepted());
    EXPECT_EQ(storedPassword(db, QStringLiteral("0000")), QStringLiteral("x"));
}

} // namespace
