// The creation dialogs and the command "新建账簿": defaults, key filters, enabling, the browse
// button, the tested connection reused by "创建", and a creation that leaves the session alone.
#include "app/scriptedprompter.h"
#include "lifecycle/bookcreation.h"
#include "lifecycle/bookopen.h"
#include "storage/settingsfile.h"
#include "support/testbooks.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Message expected after every successful creation, compared in full.
const QString kCreated = QStringLiteral("账簿创建成功！可以用户名：admin；口令：739，打开账簿。");

class CreationDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    }

    TempFolder m_folder;
    ScriptedPrompter m_prompter;
    // Connection the creation dialogs use for testing and creating; the tests check whether it is
    // open.
    Db m_mycontest{QStringLiteral("mycontest")};
};

TEST_F(CreationDialogs, CaptionsAndPresets)
{
    // Both kinds of dialog preset the start date to January 1 of the current year.
    const QDate january1(QDate::currentDate().year(), 1, 1);
    CreateAccessBookDialog access(m_prompter, m_mycontest);
    EXPECT_EQ(access.caption(), QStringLiteral("创建账簿(单机版Access数据库)"));
    EXPECT_EQ(access.start(), january1);
    EXPECT_EQ(access.path(), QString());
    // No path has been chosen yet, so creation is disabled.
    EXPECT_FALSE(access.canCreate());

    // The MySql dialog presets localhost with root, and the SQLServer dialog an empty server with
    // sa. Both leave the password empty.
    const struct {
        BackendKind kind;
        const char *caption, *server, *user;
    } servers[] = {
        {BackendKind::MySql, "创建账簿(网络版MySql数据库)", "localhost", "root"},
        {BackendKind::SqlServer, "创建账簿(网络版SQLServer数据库)", "", "sa"},
    };
    for (const auto &s : servers) {
        CreateServerBookDialog dialog(s.kind, m_prompter, m_mycontest);
        EXPECT_EQ(dialog.caption(), QString::fromUtf8(s.caption));
        EXPECT_EQ(dialog.server(), QString::fromUtf8(s.server));
        EXPECT_EQ(dialog.user(), QString::fromUtf8(s.user));
        EXPECT_EQ(dialog.password(), QString());
        EXPECT_EQ(dialog.start(), january1);
    }
    // The same rule for a fixed date: 2016-07-15 gives 2016-01-01.
    EXPECT_EQ(defaultBookStart(QDate(2016, 7, 15)), QDate(2016, 1, 1));
}

TEST_F(CreationDialogs, KeyFiltersOfBookNameAndCompany)
{
    // Each typed string goes through both setters. The book name keeps only lower-case ASCII
    // letters and digits, so "Abc" becomes "bc", "a b_c-d.e" becomes "abcde" and the full-width
    // "ＡＢ１" becomes empty. The company loses only the single quote, as "o'brien" shows.
    const struct {
        const char *typed, *book, *company;
    } cases[] = {
        {"abc2016", "abc2016", "abc2016"},
        {"Abc", "bc", "Abc"},
        {"会计2016", "2016", "会计2016"},
        {"o'brien", "obrien", "obrien"},
        {"a b_c-d.e", "abcde", "a b_c-d.e"},
        {"ＡＢ１", "", "ＡＢ１"},
    };
    for (const auto &c : cases) {
        CreateServerBookDialog dialog(BackendKind::MySql, m_prompter, m_mycontest);
        dialog.setBook(QString::fromUtf8(c.typed));
        dialog.setCompany(QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog.book(), QString::fromUtf8(c.book)) << c.typed;
        EXPECT_EQ(dialog.company(), QString::fromUtf8(c.company)) << c.typed;
    }
    // The same filters can be checked per key, without a dialog.
    EXPECT_TRUE(CreateServerBookDialog::bookNameKeyAccepted(QLatin1Char('z')));
    EXPECT_TRUE(CreateServerBookDialog::bookNameKeyAccepted(QLatin1Char('0')));
    EXPECT_FALSE(CreateServerBookDialog::bookNameKeyAccepted(QLatin1Char('Z')));
    EXPECT_FALSE(CreateServerBookDialog::bookNameKeyAccepted(QChar(u'账')));
    EXPECT_FALSE(CreateAccessBookDialog::companyKeyAccepted(QLatin1Char('\'')));
    EXPECT_TRUE(CreateAccessBookDialog::companyKeyAccepted(QChar(u'公')));
}

TEST_F(CreationDialogs, AccessBrowseTakesANewFileOnlyAndCreateNeedsPathAndCompany)
{
    // An existing file is made first so that browsing to it can be refused.
    QFile existing(m_folder.file(QStringLiteral("taken.mdb")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    CreateAccessBookDialog dialog(m_prompter, m_mycontest);
    // A company of spaces only, so creation stays disabled even once a path is chosen.
    dialog.setCompany(QStringLiteral("  "));
    // Choosing firm.txt replaces the extension, so the path becomes firm.mdb.
    m_prompter.answerFile(m_folder.file(QStringLiteral("firm.txt")));
    dialog.pressBrowse();
    // The save-file prompt carries the filter string and the default extension as its first two
    // details.
    const PromptRecord browse = m_prompter.records(PromptKind::SaveFile).value(0);
    EXPECT_EQ(browse.details.value(0), QStringLiteral("Access数据库文件(*.mdb)|*.mdb"));
    EXPECT_EQ(browse.details.value(1), QStringLiteral("mdb"));
    EXPECT_EQ(dialog.path(), m_folder.file(QStringLiteral("firm.mdb")));
    EXPECT_FALSE(dialog.canCreate()); // the company is blank

    m_prompter.clear();
    // taken.mdb and taken.dat both end up naming the existing taken.mdb. Each is refused with an
    // info message, and the earlier path stays.
    for (const QString &chosen : {QStringLiteral("taken.mdb"), QStringLiteral("taken.dat")}) {
        m_prompter.answerFile(m_folder.file(chosen));
        dialog.pressBrowse();
    }
    EXPECT_EQ(m_prompter.records(PromptKind::Info).size(), 2);
    for (const PromptRecord &message : m_prompter.records(PromptKind::Info)) {
        EXPECT_EQ(message.text, QStringLiteral("文件已存在！"));
        EXPECT_EQ(message.title, QStringLiteral("信息提示"));
    }
    EXPECT_EQ(dialog.path(), m_folder.file(QStringLiteral("firm.mdb")));

    // An empty answer counts as cancelling and also keeps the path.
    m_prompter.answerFile(QString()); // cancelled
    dialog.pressBrowse();
    EXPECT_EQ(dialog.path(), m_folder.file(QStringLiteral("firm.mdb")));

    // Surrounding spaces are accepted; the company only has to be non-blank.
    dialog.setCompany(QStringLiteral(" 远航 "));
    EXPECT_TRUE(dialog.canCreate());
    m_prompter.clear();
    // A success shows only the success message, accepts the dialog and creates the file.
    dialog.pressCreate();
    EXPECT_TRUE(dialog.isAccepted());
    EXPECT_EQ(m_prompter.texts(), QStringList{kCreated});
    EXPECT_TRUE(QFileInfo::exists(m_folder.file(QStringLiteral("firm.mdb"))));
}

TEST_F(CreationDialogs, AFailedCreationKeepsTheDialogOpen)
{
    CreateAccessBookDialog dialog(m_prompter, m_mycontest);
    m_prompter.answerFile(m_folder.file(QStringLiteral("firm.mdb")));
    dialog.pressBrowse();
    dialog.setCompany(QStringLiteral("远航"));
    // The probe runs at each creation step. Throwing DbError at FirstUser makes creation fail
    // partway through.
    dialog.setProbe([](CreationStep step) {
        if (step == CreationStep::FirstUser)
            throw DbError(QStringLiteral("disk full"));
    });
    dialog.pressCreate();
    // The dialog stays open and shows the error text, and no file is left behind, so a retry
    // starts from nothing.
    EXPECT_FALSE(dialog.isFinished());
    EXPECT_EQ(m_prompter.texts().last(), QStringLiteral("disk full"));
    EXPECT_FALSE(QFileInfo::exists(dialog.path()));

    // With the probe cleared, the same dialog creates the book on the next press.
    dialog.setProbe({});
    dialog.pressCreate();
    EXPECT_TRUE(dialog.isAccepted());
}

TEST_F(CreationDialogs, ATestedConnectionIsReusedOnlyForTheSameLogin)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const QString name = uniqueBookName();
    QList<CreationStep> steps;

    CreateServerBookDialog dialog(BackendKind::MySql, m_prompter, m_mycontest);
    // Recording every step shows whether create connected again or reused the tested connection.
    dialog.setProbe([&](CreationStep step) { steps << step; });
    // The trailing space on the server name is accepted; the test below still connects.
    dialog.setServer(login->server + QStringLiteral(" "));
    dialog.setUser(login->user);
    dialog.setPassword(login->password);
    dialog.setBook(name);
    dialog.setCompany(QStringLiteral("远航"));
    // The dialog has no port field: it reaches the test server only on the default port.
    if (login->port != 0 && login->port != 3306)
        GTEST_SKIP() << "the test MariaDB does not listen on port 3306";

    // Testing opens m_mycontest and runs only the Connect step.
    dialog.pressTest();
    EXPECT_EQ(m_prompter.texts(), QStringList{QStringLiteral("MySQL数据库连接成功！")});
    EXPECT_TRUE(m_mycontest.isOpen());
    EXPECT_EQ(steps, QList<CreationStep>{CreationStep::Connect});

    // Another password: the open connection does not count as tested for it.
    dialog.setPassword(login->password + QStringLiteral("x"));
    m_prompter.clear();
    steps.clear();
    dialog.pressCreate();
    // Create connects afresh with the changed password and fails, and the dialog stays open.
    EXPECT_EQ(m_prompter.texts(), QStringList{QStringLiteral("MySQL数据库连接不成功！")});
    EXPECT_EQ(steps, QList<CreationStep>{CreationStep::Connect});
    EXPECT_FALSE(dialog.isFinished());

    // Back to the tested password, with a fresh test, so that create can reuse the open
    // connection.
    dialog.setPassword(login->password);
    dialog.pressTest();
    m_prompter.clear();
    steps.clear();
    dialog.pressCreate();
    // Made right after pressCreate, so the server database is held for the rest of the test
    // whatever the checks below find.
    ServerDatabase cleanup(BackendKind::MySql, *login, serverDatabaseName(name));
    EXPECT_EQ(m_prompter.texts(), QStringList{kCreated});
    // No Connect step: the connection from pressTest belonged to the same login and was reused.
    EXPECT_FALSE(steps.contains(CreationStep::Connect));
    EXPECT_TRUE(dialog.isAccepted());

    // "创建" alone connects first.
    m_mycontest.close();
    CreateServerBookDialog second(BackendKind::MySql, m_prompter, m_mycontest);
    steps.clear();
    second.setProbe([&](CreationStep step) { steps << step; });
    second.setServer(login->server);
    second.setUser(login->user);
    second.setPassword(login->password);
    second.setBook(name);
    second.setCompany(QStringLiteral("远航"));
    m_prompter.clear();
    second.pressCreate();
    // The same book name again: after connecting, creation refuses the duplicate name.
    EXPECT_EQ(m_prompter.texts(), QStringList{QStringLiteral("账簿名称重复！")});
    EXPECT_EQ(steps.value(0), CreationStep::Connect);
}

// A blank server (spaces count as blank) or a blank user is reported for both server kinds before
// any creation step runs.
TEST_F(CreationDialogs, TestConnectionChecksTheFieldsFirst)
{
    const struct {
        BackendKind kind;
        const char *server, *user, *message;
    } cases[] = {
        {BackendKind::MySql, " ", "root", "服务器名称或IP地址不能为空！"},
        {BackendKind::MySql, "host", "", "服务器用户名不能为空！"},
        {BackendKind::SqlServer, "", "sa", "服务器名称或IP地址不能为空！"},
        {BackendKind::SqlServer, "host", "  ", "服务器用户名不能为空！"},
    };
    for (const auto &c : cases) {
        m_prompter.clear();
        CreateServerBookDialog dialog(c.kind, m_prompter, m_mycontest);
        QList<CreationStep> steps;
        dialog.setProbe([&](CreationStep step) { steps << step; });
        dialog.setServer(QString::fromUtf8(c.server));
        dialog.setUser(QString::fromUtf8(c.user));
        dialog.pressTest();
        EXPECT_EQ(m_prompter.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(steps.isEmpty());
    }
}

// "新建账簿" chooses the backend, shows its dialog and leaves the open book as it was.
TEST_F(CreationDialogs, NewBookCommandLeavesTheOpenBookAlone)
{
    // A minimal book is opened as the session's book. The command must leave it connected and
    // unchanged.
    const QString open = m_folder.file(QStringLiteral("open.mdb"));
    {
        Db maker(QStringLiteral("maker"));
        DbParams params = accessParams(open);
        params.createFile = true;
        maker.open(params);
        makeMinimalBook(maker);
    }
    BookConnections connections;
    SettingsFile settings(m_folder.file(QStringLiteral("config/mycw.ini")));
    // Opens open.mdb into connections, with settings kept in a file inside the temp folder.
    ASSERT_TRUE(openaccessbook(connections, m_prompter, settings, open, QStringLiteral("739"), QStringLiteral("admin")));
    m_prompter.clear();

    const QString created = m_folder.file(QStringLiteral("new.mdb"));
    // Choice 0 selects the Access dialog. Its scripted answer browses to new.mdb, names a company
    // and creates the book.
    m_prompter.answerChoice(0).answerDialog([&](DialogController &dialog) {
        auto &access = dynamic_cast<CreateAccessBookDialog &>(dialog);
        m_prompter.answerFile(created);
        access.pressBrowse();
        access.setCompany(QStringLiteral("新公司"));
        access.pressCreate();
    });
    newbk(m_prompter, connections);

    // The first record is the backend choice: three entries, including the MySql entry's trailing
    // space, with the first preselected. The second record is the Access dialog, identified by its
    // caption.
    const PromptRecord choice = m_prompter.records().value(0);
    EXPECT_EQ(choice.kind, PromptKind::Choose);
    EXPECT_EQ(choice.title, QStringLiteral("数据库选择"));
    EXPECT_EQ(choice.details, (QStringList{QStringLiteral("单机版(支持Access数据库)"), QStringLiteral("网络版(支持MySql数据库) "),
                                           QStringLiteral("网络版(支持SQLServer)")}));
    EXPECT_EQ(choice.preselected, 0);
    EXPECT_EQ(m_prompter.records().value(1).title, QStringLiteral("创建账簿(单机版Access数据库)"));
    EXPECT_EQ(m_prompter.texts().last(), kCreated);
    EXPECT_TRUE(QFileInfo::exists(created));
    // The session still points at open.mdb and reads its own company, 测试公司, not the new one.
    ASSERT_TRUE(connections.mycon.isOpen());
    EXPECT_EQ(connections.mycon.params().database, open);
    EXPECT_EQ(connections.mycon.queryOne(QStringLiteral("select * from a11"))->text(QStringLiteral("a1102")),
              QStringLiteral("测试公司"));

    // The server dialogs, and cancelling the choice.
    const struct {
        int choice;
        const char *caption;
    } servers[] = {{1, "创建账簿(网络版MySql数据库)"}, {2, "创建账簿(网络版SQLServer数据库)"}};
    for (const auto &s : servers) {
        m_prompter.clear();
        m_prompter.answerChoice(s.choice).answerDialog([](DialogController &dialog) {
            dynamic_cast<CreateServerBookDialog &>(dialog).pressExit();
        });
        newbk(m_prompter, connections);
        EXPECT_EQ(m_prompter.records().value(1).title, QString::fromUtf8(s.caption));
        EXPECT_EQ(m_prompter.records().size(), 2);
    }
    m_prompter.clear();
    // -1 answers the choice as cancelled: only the choice is recorded, no dialog appears and the
    // session is unchanged.
    m_prompter.answerChoice(-1);
    newbk(m_prompter, connections);
    EXPECT_EQ(m_prompter.records().size(), 1);
    EXPECT_EQ(connections.mycon.params().database, open);
}

} // namespace
