// Login and logout through the main controller: the backend choice, the open dialogs with their
// rules and messages, the session they establish, the rights they apply, and what a failure keeps.
#include "shell/maincontroller.h"
#include "lifecycle/lifecyclecommands.h"
#include "masterdata/masterdatacommands.h"
#include "app/scriptedprompter.h"
#include "lifecycle/yearclose.h"
#include "storage/bookschema.h"
#include "lifecycle/opendialogs.h"
#include "support/testbooks.h"
#include "users/modpw.h"
#include "users/rights.h"
#include "users/userscommands.h"
#include "users/rightscatalogue.h"
#include "users/userwindow.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// These two passwords are shared by fillBook, the login helpers and the failure cases.
const QString kAdminPassword = QStringLiteral("739");
const QString kClerkPassword = QStringLiteral("pw2");

// Users "1"/"admin" holding every right and "2"/"clerk" holding the voucher commands (node 102) only.
void fillBook(Db &db)
{
    // The minimal book already has user 1. r01 is then emptied and both users are rewritten, so
    // the rights table holds exactly these two.
    makeMinimalBook(db, QStringLiteral("1"), QStringLiteral("admin"), kAdminPassword);
    db.exec(QStringLiteral("delete from r01"));
    // Admin is written with true, clerk with false. The clerk's only right then comes from
    // setrightflag on node 102.
    writrightlist(db, QStringLiteral("1"), QStringLiteral("admin"), kAdminPassword, QString(), true);
    writrightlist(db, QStringLiteral("2"), QStringLiteral("clerk"), kClerkPassword, QString(), false);
    setrightflag(db, QStringLiteral("2"), QStringLiteral("102"), true);
}

// The maker uses its own connection name, "shell-maker", apart from the connections the shell
// opens on the same file.
QString makeAccessBook(const TempFolder &folder, const QString &name)
{
    const QString path = folder.file(name);
    Db db(QStringLiteral("shell-maker"));
    DbParams params = accessParams(path);
    params.createFile = true;
    db.open(params);
    fillBook(db);
    return path;
}

// Enabled means the command can run now; requestedCommands below also counts granted commands that
// are not enabled.
QSet<QString> enabledCommands(const CommandRegistry &commands)
{
    QSet<QString> names;
    for (const QString &name : commands.names())
        if (commands.isEnabled(name))
            names.insert(name);
    return names;
}

// What rights and session asked for, whether or not the command is built yet.
QSet<QString> requestedCommands(const CommandRegistry &commands)
{
    QSet<QString> names;
    for (const QString &name : commands.names())
        if (commands.find(name)->requested)
            names.insert(name);
    return names;
}

// set turns a list of ASCII literals into a QSet, for comparing with the command sets.
QSet<QString> set(std::initializer_list<const char *> names)
{
    QSet<QString> result;
    for (const char *name : names)
        result.insert(QString::fromLatin1(name));
    return result;
}

// Collects the command of each catalogue node whose parent is "102". The clerk test expects 23 of
// them.
QSet<QString> voucherNodeCommands()
{
    QSet<QString> result;
    for (const RightNode &node : rightscatalogue())
        if (node.parent == QLatin1String("102"))
            result.insert(node.command);
    return result;
}

// SetUp gives each test a fresh book, corp.2015.mdb, a fresh prompter and a controller on
// config/mycw.ini in the temporary folder.
class ShellLogin : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_book = makeAccessBook(m_folder, QStringLiteral("corp.2015.mdb"));
        // Any failure the prompter reports becomes a gtest failure instead of passing unnoticed.
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        useSettings(m_folder.file(QStringLiteral("config/mycw.ini")));
    }

    // A fresh main window on that settings file (there is one pair of connections at a time).
    void useSettings(const QString &path)
    {
        // The old controller is released before the new one is constructed. Assigning make_unique
        // directly would build the new one while the old one still existed.
        m_mainPtr.reset();
        m_mainPtr = std::make_unique<MainController>(m_prompter, SettingsFile(path));
        // Today is fixed to 2024-06-15, so the picker values checked later do not depend on the
        // day the tests run.
        m_mainPtr->session().setToday([] { return QDate(2024, 6, 15); });
    }

    // Queues the Access login: choice, dialog (browse, user, password, "打开"), the chosen file.
    void queueAccessLogin(const QString &user, const QString &password, const QString &file = QString())
    {
        // Answers are queued in the order the prompts come: the backend choice (0, Access), then
        // the dialog. The file answer queued after it is taken during the dialog, by pressBrowse.
        m_prompter.answerChoice(0).answerDialog([user, password](DialogController &d) {
            auto &dialog = static_cast<OpenAccessBookDialog &>(d);
            dialog.pressBrowse();
            dialog.setUserName(user);
            dialog.setPassword(password);
            dialog.pressOpen();
        });
        // An empty file argument falls back to the fixture's book.
        m_prompter.answerFile(file.isEmpty() ? m_book : file);
    }

    void login(const QString &user, const QString &password)
    {
        queueAccessLogin(user, password);
        shell().loginExecute();
        // On failure the transcript of every prompt is printed.
        ASSERT_TRUE(shell().isBookOpen()) << m_prompter.transcript().toStdString();
        // No answer left pending shows that every queued answer was used.
        ASSERT_EQ(m_prompter.pendingAnswers(), 0);
    }

    void expectNoBookOpen()
    {
        EXPECT_FALSE(shell().isBookOpen());
        // With no book, only login, newbk and about stay enabled.
        EXPECT_EQ(enabledCommands(shell().commands()), set({"login", "newbk", "about"}));
        for (const QString &text : shell().session().statusTexts())
            EXPECT_TRUE(text.isEmpty()) << text.toStdString();
        EXPECT_TRUE(shell().session().userid.isEmpty());
        // Every work table must be inactive as well.
        for (WorkTable *table : shell().dmdata().tables())
            EXPECT_FALSE(table->isActive()) << table->name().toStdString();
    }

    TempFolder m_folder;
    QString m_book;
    ScriptedPrompter m_prompter;
    // m_mainPtr is null until useSettings runs in SetUp.
    MainController &shell() { return *m_mainPtr; }

    std::unique_ptr<MainController> m_mainPtr;
};

TEST_F(ShellLogin, AccessLoginEstablishesTheSession)
{
    m_prompter.answerChoice(0).answerDialog([this](DialogController &d) {
        auto &dialog = static_cast<OpenAccessBookDialog &>(d);
        // With a fresh settings file, the dialog starts with no path, and Open is not possible
        // yet.
        EXPECT_TRUE(dialog.path().isEmpty());
        EXPECT_FALSE(dialog.canOpen());
        dialog.pressBrowse();
        EXPECT_EQ(dialog.path(), m_book);
        // Browsing reads the users from the chosen book, admin then clerk.
        EXPECT_EQ(dialog.users(), QStringList({QStringLiteral("admin"), QStringLiteral("clerk")}));
        dialog.setUserName(QStringLiteral("admin"));
        EXPECT_FALSE(dialog.canOpen()) << "no password yet";
        // A password of spaces is treated like none.
        dialog.setPassword(QStringLiteral("   "));
        EXPECT_FALSE(dialog.canOpen()) << "a blank password does not count";
        dialog.setPassword(kAdminPassword);
        EXPECT_TRUE(dialog.canOpen());
        dialog.pressOpen();
    });
    m_prompter.answerFile(m_book);
    shell().loginExecute();
    ASSERT_TRUE(shell().isBookOpen()) << m_prompter.transcript().toStdString();

    // Record 0 is the backend choice and record 1 the Access dialog.
    const PromptRecord choice = m_prompter.records().at(0);
    EXPECT_EQ(choice.kind, PromptKind::Choose);
    EXPECT_EQ(choice.title, QStringLiteral("数据库选择"));
    EXPECT_EQ(choice.details, QStringList({QStringLiteral("单机版(支持Access数据库)"),
                                           QStringLiteral("网络版(支持MySql数据库) "),
                                           QStringLiteral("网络版(支持SQLServer)")}));
    // The choice comes preselected on index 0, the Access entry.
    EXPECT_EQ(choice.preselected.toInt(), 0);
    EXPECT_EQ(m_prompter.records().at(1).title, QStringLiteral("打开单机版账簿"));
    const QList<PromptRecord> files = m_prompter.records(PromptKind::OpenFile);
    ASSERT_EQ(files.size(), 1);
    // The file dialog gets the filter as detail 0 and the default extension as detail 1.
    EXPECT_EQ(files[0].details.value(0), QStringLiteral("Access数据库文件|*.mdb"));
    EXPECT_EQ(files[0].details.value(1), QStringLiteral("mdb"));
    // An Access login shows no information message, unlike the MySQL login, which reports success.
    EXPECT_TRUE(m_prompter.records(PromptKind::Info).isEmpty()) << m_prompter.transcript().toStdString();

    const Session &session = shell().session();
    EXPECT_EQ(session.userid, QStringLiteral("1"));
    EXPECT_EQ(session.username, QStringLiteral("admin"));
    // For the file corp.2015.mdb the session's book name is "corp".
    EXPECT_EQ(session.bookname, QStringLiteral("corp"));
    EXPECT_EQ(session.servername, QStringLiteral("Access"));
    // sqm is "#" here and "'" after the MySQL login below.
    EXPECT_EQ(session.sqm, QStringLiteral("#"));
    EXPECT_EQ(session.buildbookdate, QDate(2015, 3, 1));
    EXPECT_EQ(session.statusTexts(),
              QStringList({QStringLiteral("数据库：Access"), QStringLiteral("账簿名：corp"), QStringLiteral("用户名：admin"),
                           QStringLiteral("建账：2015-03-01"), QStringLiteral("公司名：测试公司"), m_book}));
    // Pickers follow the start date: earliest date 2015-03-01, a past year gives this year's range.
    EXPECT_EQ(session.picker(QStringLiteral("dtpbk1")).minimum, QDate(2015, 3, 1));
    // Worked example: the start is 2015-03-01 and today is 2024-06-15. Since 2015 is past, dtpbk1
    // starts at 2024-01-01, and dtpa04 takes today itself.
    EXPECT_EQ(session.picker(QStringLiteral("dtpbk1")).value, QDate(2024, 1, 1));
    EXPECT_EQ(session.picker(QStringLiteral("dtpa04")).value, QDate(2024, 6, 15));

    // Every granted command is asked for; only the built ones run.
    const QStringList catalogued = rightsMainWindowCommands();
    QSet<QString> granted(catalogued.begin(), catalogued.end());
    granted.remove(QStringLiteral("login"));
    granted.insert(QStringLiteral("about"));
    EXPECT_EQ(requestedCommands(shell().commands()), granted);
    // Of those, only the commands listed here are enabled.
    EXPECT_EQ(enabledCommands(shell().commands()),
              set({"logout", "user", "modselfpw", "newbk", "cominfo", "inputoldbk", "inputU8", "about", "cata", "item", "bal", "closebk",
                   "unclosebk", "backbk", "restorebk", "addvouch", "modvouch", "addrow", "delrow", "undelrow", "savev", "refreshvouch",
                   "autv", "autvstandard",
                   "vouchnote", "checkv", "uncheckv", "checkvouchall", "uncheckvouchall", "checkvallzg",
                   "uncheckvallzg", "delv", "undelv", "clearv", "filtervouch", "lookvouchbk", "prtvouch", "prtvouchlist",
                   "lookvouch", "catastat", "lookbk", "bkfindcata", "bkcatafilter",
                   "bkrecatatree", "zzbook", "btxsbook", "bankxsbook", "cashxsbook", "bktoexcel", "savebkwidth", "dlbook", "dlmxbook",
                   "cataitembook", "lookitembk", "itemcatabk", "bkfinditem", "bkitemfilter", "bkreitemtree",
                   "itembktoexcel", "bkprint", "itembkprt", "itemstat", "cataitemstat", "bookage", "stattoexcel", "statprt",
                   "savestatwidth", "addrepcata", "delrepcata", "modrepcata", "refreshrepcata", "addrep", "delrep", "modrep", "addreprow",
                   "delreprow", "addrepcol", "delrepcol", "addrepfunction", "saverep", "refreshrep01", "importstdrep", "repdata", "repdatarefresh",
                   "savereplist", "exltorep", "reptoexl", "centerjustify", "leftrjustify", "rightrjustify", "percent",
                   "permil", "savestyle", "reptoexcel", "repprt", "oldrepeditnote", "olddelreport", "oldreptoexcel",
                   "oldrepprt", "oldreprefresh"}));

    // The account window opens on the book just logged in to.
    EXPECT_TRUE(shell().commands().trigger(QStringLiteral("cata")));
    ASSERT_NE(shell().masterdata().cataWindow(), nullptr);
    EXPECT_TRUE(shell().commands().trigger(QStringLiteral("item")));
    ASSERT_NE(shell().masterdata().itemWindow(), nullptr);
    EXPECT_TRUE(shell().commands().trigger(QStringLiteral("bal")));
    ASSERT_NE(shell().masterdata().balWindow(), nullptr);

    EXPECT_TRUE(shell().dmdata().mycon().isOpen());
    EXPECT_EQ(shell().dmdata().mycon().params().database, m_book);
    // The test connection used while browsing is closed once the login succeeds.
    EXPECT_FALSE(shell().dmdata().mycontest().isOpen());
    for (WorkTable *table : shell().dmdata().tables())
        EXPECT_TRUE(table->isActive()) << table->name().toStdString();
    // The book path and user name are stored in the accessbook section of the settings file.
    SettingsFile remembered(m_folder.file(QStringLiteral("config/mycw.ini")));
    EXPECT_EQ(remembered.read(QStringLiteral("accessbook"), QStringLiteral("bookname")), m_book);
    EXPECT_EQ(remembered.read(QStringLiteral("accessbook"), QStringLiteral("username")), QStringLiteral("admin"));
}

TEST_F(ShellLogin, ClosingCommandsWorkOnTheOpenBook)
{
    login(QStringLiteral("admin"), QStringLiteral("739"));
    EXPECT_TRUE(shell().commands().trigger(QStringLiteral("closebk")));
    ASSERT_NE(shell().lifecycle().closeWindow(), nullptr);
    ASSERT_EQ(m_prompter.records(PromptKind::Window).size(), 1);
    // The Window prompt's text names the controller shown, spelled "ClesebkController".
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("ClesebkController"));
    EXPECT_EQ(shell().lifecycle().closeWindow()->year(), shell().session().buildbookdate.year());
    // The last row of vtjz is the total row, "合计".
    EXPECT_EQ(shell().lifecycle().closeWindow()->vtjz().text(shell().lifecycle().closeWindow()->vtjz().rowCount() - 1, "cataname"),
              QStringLiteral("合计"));
    // Only the initial balances: nothing to reopen.
    EXPECT_TRUE(shell().commands().trigger(QStringLiteral("unclosebk")));
    // With only the initial balances there is no closed year, so unclosebk just says there is
    // nothing to reopen.
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("没有要反结转账的年度！"));
    // After a closing the window shows the next year; reopening takes it back to the year reopened.
    Db &book = shell().dmdata().mycon();
    const int start = shell().session().buildbookdate.year();
    // A row dated 1 January of the next year is added to a15. With it, closebk's window shows
    // start + 1.
    book.exec(QStringLiteral("insert into a15 (a1501,a1502,a1503,a1504,a1505,a1506,a1507,"
                             "a1508,a1509,a1510,a1511,a1512,a1513,a1514) "
                             "values('x',") + book.dateLiteral(QDate(start + 1, 1, 1))
              + QStringLiteral(",'1','','','',0,0,0,0,0,0,'',") + book.dateLiteral(QDate(start + 1, 1, 1)) + QLatin1Char(')'));
    EXPECT_TRUE(shell().commands().trigger(QStringLiteral("closebk")));
    // The second closebk reuses the window, which now reports the later year.
    EXPECT_EQ(shell().lifecycle().closeWindow()->year(), start + 1);
    // Yes is queued for the confirmation that unclosebk asks before reopening.
    m_prompter.answer(true);
    EXPECT_TRUE(shell().commands().trigger(QStringLiteral("unclosebk")));
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("反结转账完成！"));
    EXPECT_EQ(shell().lifecycle().closeWindow()->year(), start);
    // Logging out empties the view.
    m_prompter.answer(true);
    shell().logoutExecute();
    // Logout empties vtjz even though the window object is still there.
    EXPECT_TRUE(shell().lifecycle().closeWindow()->vtjz().isEmpty());
}

TEST_F(ShellLogin, FailedLoginsLeaveNoBookOpen)
{
    // A text file with the .mdb extension is used for the "another kind" case.
    QFile notStore(m_folder.file(QStringLiteral("notes.mdb")));
    ASSERT_TRUE(notStore.open(QIODevice::WriteOnly));
    notStore.write("this is not a database file at all, just some text that is long enough");
    notStore.close();
    {
        // The block ends this connection's lifetime before the cases log in to empty.mdb.
        Db empty(QStringLiteral("shell-empty"));
        DbParams params = accessParams(m_folder.file(QStringLiteral("empty.mdb")));
        params.createFile = true;
        empty.open(params);
        // The file has a table of its own but none of a book's, which is expected to give
        // "不是财务账簿！".
        empty.exec(QStringLiteral("create table other (x int)"));
    }
    struct Case {
        const char *name;
        QString file;
        QString user;
        QString password;
        QString message;
    };
    // Every password case gives the same message. A user name in another case is not matched, and
    // quotes in the name or password match no user.
    const QList<Case> cases = {
        {"wrong password", m_book, QStringLiteral("admin"), QStringLiteral("wrong"), QStringLiteral("口令错误！")},
        {"password of another user", m_book, QStringLiteral("admin"), kClerkPassword, QStringLiteral("口令错误！")},
        {"password differs in case", m_book, QStringLiteral("ADMIN"), kAdminPassword, QStringLiteral("口令错误！")},
        {"unknown user with a quote", m_book, QStringLiteral("o'brien"), QStringLiteral("x' or '1'='1"),
         QStringLiteral("口令错误！")},
        {"file of another kind", m_folder.file(QStringLiteral("notes.mdb")), QStringLiteral("admin"), kAdminPassword,
         QStringLiteral("Access数据库连接不成功")},
        {"database without users", m_folder.file(QStringLiteral("empty.mdb")), QStringLiteral("admin"), kAdminPassword,
         QStringLiteral("不是财务账簿！")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The prompter is cleared between cases, so each case's texts and pending answers stand
        // alone.
        m_prompter.clear();
        queueAccessLogin(c.user, c.password, c.file);
        shell().loginExecute();
        // A failed login leaves the same state as never having logged in.
        expectNoBookOpen();
        EXPECT_TRUE(m_prompter.texts().contains(c.message)) << m_prompter.transcript().toStdString();
        EXPECT_EQ(m_prompter.pendingAnswers(), 0);
    }
}

TEST_F(ShellLogin, UnwritableSettingsKeepTheBookClosed)
{
    // The settings file's folder is a plain file: reading finds nothing, writing fails.
    QFile blocker(m_folder.file(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // "blocked" is a plain file, so the settings file inside it can be neither read nor created.
    useSettings(m_folder.file(QStringLiteral("blocked/mycw.ini")));
    MainController &main = shell();
    m_prompter.answerChoice(0).answerDialog([](DialogController &d) {
        auto &dialog = static_cast<OpenAccessBookDialog &>(d);
        dialog.pressBrowse();
        dialog.setUserName(QStringLiteral("admin"));
        dialog.setPassword(kAdminPassword);
        dialog.pressOpen();
    });
    m_prompter.answerFile(m_book);
    main.loginExecute();
    EXPECT_FALSE(main.isBookOpen());
    EXPECT_FALSE(main.dmdata().mycon().isOpen());
    // The login stops with the settings path in the message, and the book's connection stays
    // closed.
    EXPECT_EQ(m_prompter.last().text,
              QStringLiteral("无法写入设置文件：%1\n请检查该文件所在的文件夹是否存在，以及当前用户能否写入该文件和文件夹。")
                  .arg(m_folder.file(QStringLiteral("blocked/mycw.ini"))));
}

TEST_F(ShellLogin, UnreadableSettingsStopBeforeTheDialog)
{
    // A folder where the file should be cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(m_folder.file(QStringLiteral("dir/mycw.ini"))));
    useSettings(m_folder.file(QStringLiteral("dir/mycw.ini")));
    MainController &main = shell();
    // The settings check comes right after the choice, for each of the three backends.
    for (int backend : {0, 1, 2}) {
        SCOPED_TRACE(backend);
        m_prompter.clear();
        m_prompter.answerChoice(backend);
        main.loginExecute();
        // Two records mean the choice and the message, with no dialog in between.
        ASSERT_EQ(m_prompter.records().size(), 2) << m_prompter.transcript().toStdString();
        EXPECT_EQ(m_prompter.records()[1].text, QStringLiteral("设置文件不是普通文件，没有读取：%1").arg(m_folder.file(QStringLiteral("dir/mycw.ini"))));
        EXPECT_FALSE(main.isBookOpen());
    }
}

TEST_F(ShellLogin, CancellingTheChoiceOrTheDialogDoesNothing)
{
    // -1 cancels the backend choice, so nothing follows it.
    m_prompter.answerChoice(-1);
    shell().loginExecute();
    EXPECT_EQ(m_prompter.records().size(), 1);
    expectNoBookOpen();

    m_prompter.clear();
    m_prompter.answerChoice(0).answerDialog([](DialogController &d) {
        auto &dialog = static_cast<OpenAccessBookDialog &>(d);
        dialog.pressBrowse();
        dialog.setUserName(QStringLiteral("admin"));
        dialog.setPassword(kAdminPassword);
        // Exit after filling every field still opens nothing, not even the connection.
        dialog.pressExit();
    });
    m_prompter.answerFile(m_book);
    shell().loginExecute();
    expectNoBookOpen();
    // The book's connection must also be closed after the exit.
    EXPECT_FALSE(shell().dmdata().mycon().isOpen());
}

TEST_F(ShellLogin, TheDialogOffersTheRememberedBookAndUser)
{
    // A clerk login stores the book and user; the logout needs the queued Yes.
    login(QStringLiteral("clerk"), kClerkPassword);
    m_prompter.answer(true);
    shell().logoutExecute();

    m_prompter.clear();
    m_prompter.answerChoice(0).answerDialog([this](DialogController &d) {
        auto &dialog = static_cast<OpenAccessBookDialog &>(d);
        EXPECT_EQ(dialog.path(), m_book);
        EXPECT_EQ(dialog.userName(), QStringLiteral("clerk"));
        EXPECT_EQ(dialog.users(), QStringList({QStringLiteral("admin"), QStringLiteral("clerk")}));
        // The Access password is not remembered, so it must be typed again.
        EXPECT_TRUE(dialog.password().isEmpty());
        dialog.setPassword(kClerkPassword);
        dialog.pressOpen();
    });
    // No file answer is queued, because the remembered path is used without browsing.
    shell().loginExecute();
    EXPECT_TRUE(shell().isBookOpen()) << m_prompter.transcript().toStdString();

    // A remembered book that has gone: the list stays empty and nothing is said.
    m_prompter.clear();
    SettingsFile settings(m_folder.file(QStringLiteral("config/mycw.ini")));
    // The remembered book now points to a file that does not exist.
    ASSERT_TRUE(settings.write(QStringLiteral("accessbook"), QStringLiteral("bookname"), m_folder.file(QStringLiteral("gone.mdb"))));
    OpenAccessBookDialog dialog(m_prompter, shell().dmdata().connections(), settings);
    dialog.prefill(m_folder.file(QStringLiteral("gone.mdb")), QStringLiteral("admin"));
    EXPECT_TRUE(dialog.users().isEmpty());
    // A remembered book that is missing raises no message, unlike browsing to a file that is no
    // book.
    EXPECT_TRUE(m_prompter.records().isEmpty());
}

TEST_F(ShellLogin, BrowsingToAFileThatIsNoBookDropsTheListedUsers)
{
    Db empty(QStringLiteral("shell-empty2"));
    DbParams params = accessParams(m_folder.file(QStringLiteral("nobook.mdb")));
    params.createFile = true;
    empty.open(params);
    empty.exec(QStringLiteral("create table other (x int)"));
    empty.close();

    SettingsFile settings(m_folder.file(QStringLiteral("config/mycw.ini")));
    BookConnections &connections = shell().dmdata().connections();
    OpenAccessBookDialog dialog(m_prompter, connections, settings);
    dialog.prefill(m_book, QStringLiteral("admin"));
    // The prefill from the real book lists both users before the browse.
    ASSERT_EQ(dialog.users().size(), 2);
    m_prompter.answerFile(m_folder.file(QStringLiteral("nobook.mdb")));
    dialog.pressBrowse();
    EXPECT_EQ(dialog.path(), m_folder.file(QStringLiteral("nobook.mdb")));
    EXPECT_TRUE(dialog.users().isEmpty());
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("不是财务账簿！"));
    EXPECT_EQ(m_prompter.last().title, QStringLiteral("信息提示"));
    // The browsed file is checked on mycontest, which is closed again afterwards.
    EXPECT_FALSE(connections.mycontest.isOpen());

    // Cancelling the file dialog keeps what was shown.
    m_prompter.answerFile(QString());
    // An empty file answer stands for cancelling the file dialog.
    dialog.pressBrowse();
    EXPECT_EQ(dialog.path(), m_folder.file(QStringLiteral("nobook.mdb")));
}

TEST_F(ShellLogin, AFailedLoginKeepsTheOpenBook)
{
    login(QStringLiteral("admin"), kAdminPassword);
    const QStringList status = shell().session().statusTexts();
    const QSet<QString> enabled = enabledCommands(shell().commands());
    // A pending row in vta16 must survive the failed login, which would show any reset of the open
    // tables.
    shell().dmdata().vta16().append();

    m_prompter.clear();
    queueAccessLogin(QStringLiteral("clerk"), QStringLiteral("wrong"));
    shell().loginExecute();
    EXPECT_EQ(m_prompter.records(PromptKind::Info).value(0).text, QStringLiteral("口令错误！"));
    EXPECT_TRUE(shell().isBookOpen());
    EXPECT_EQ(shell().session().statusTexts(), status);
    EXPECT_EQ(shell().session().username, QStringLiteral("admin"));
    EXPECT_EQ(enabledCommands(shell().commands()), enabled);
    EXPECT_EQ(shell().dmdata().vta16().rowCount(), 1);
    ASSERT_TRUE(shell().dmdata().mycon().isOpen());
    // The open connection still reaches the admin's book, whose a11 holds the company name.
    EXPECT_EQ(shell().dmdata().mycon().queryOne(QStringLiteral("select * from a11"))->text(QStringLiteral("a1102")),
              QStringLiteral("测试公司"));
}

TEST_F(ShellLogin, LogoutAsksAndCancelKeepsEverything)
{
    login(QStringLiteral("admin"), kAdminPassword);
    const QStringList status = shell().session().statusTexts();
    const QSet<QString> enabled = enabledCommands(shell().commands());
    shell().dmdata().vta04().append();

    m_prompter.clear();
    // No is queued for the logout question.
    m_prompter.answer(false);
    EXPECT_TRUE(shell().commands().trigger(QStringLiteral("logout")));
    ASSERT_EQ(m_prompter.records().size(), 1);
    const PromptRecord question = m_prompter.records()[0];
    EXPECT_EQ(question.kind, PromptKind::Confirm);
    EXPECT_EQ(question.text, QStringLiteral("确定退出当前账簿吗？"));
    EXPECT_EQ(question.title, QStringLiteral("信息提示"));
    // The question comes with No preselected.
    EXPECT_EQ(question.preselected, QVariant(false));
    EXPECT_TRUE(shell().isBookOpen());
    EXPECT_EQ(shell().session().statusTexts(), status);
    EXPECT_EQ(enabledCommands(shell().commands()), enabled);
    EXPECT_EQ(shell().dmdata().vta04().rowCount(), 1);

    m_prompter.answer(true);
    shell().logoutExecute();
    expectNoBookOpen();
    EXPECT_EQ(shell().dmdata().vta04().rowCount(), 0);
    // The book's connection stays as it was until the next login replaces it.
    EXPECT_TRUE(shell().dmdata().mycon().isOpen());
}

TEST_F(ShellLogin, ASecondUserGetsHisOwnRights)
{
    login(QStringLiteral("admin"), kAdminPassword);
    // The user window the first user left open goes with his login: the clerk, who may not manage
    // users, never finds it on the book with the administrator's powers.
    ASSERT_TRUE(shell().commands().trigger(QStringLiteral("user")));
    // The user window exists while the administrator is logged in.
    ASSERT_NE(shell().users().userWindow(), nullptr);
    m_prompter.answer(true);
    // Logout drops the user window, so the next user cannot reach the administrator's.
    shell().logoutExecute();
    EXPECT_EQ(shell().users().userWindow(), nullptr);
    login(QStringLiteral("clerk"), kClerkPassword);
    // The clerk has no users right, so no new user window is made either.
    EXPECT_EQ(shell().users().userWindow(), nullptr);

    EXPECT_EQ(shell().session().userid, QStringLiteral("2"));
    EXPECT_EQ(shell().session().statusText(2), QStringLiteral("用户名：clerk"));
    QSet<QString> expected = voucherNodeCommands();
    // The catalogue holds 23 commands under node 102; logout and about are added to them.
    ASSERT_EQ(expected.size(), 23);
    expected << QStringLiteral("logout") << QStringLiteral("about");
    EXPECT_EQ(requestedCommands(shell().commands()), expected);
    // Of the voucher commands the built ones run; logout and about besides.
    EXPECT_EQ(enabledCommands(shell().commands()),
              set({"logout", "about", "addvouch", "modvouch", "addrow", "delrow", "undelrow", "savev", "refreshvouch",
                   "vouchnote", "checkv", "uncheckv", "checkvouchall", "uncheckvouchall", "checkvallzg", "uncheckvallzg",
                   "delv", "undelv", "clearv", "filtervouch", "lookvouchbk", "prtvouch", "prtvouchlist", "autv",
                   "autvstandard"}));
}

TEST_F(ShellLogin, ShellCommandsReachTheirWindows)
{
    login(QStringLiteral("admin"), kAdminPassword);

    // user: the window controller is made once and handed to the window each time.
    QList<UserWindow *> shown;
    // note records each window it is handed and returns true for it.
    const auto note = [&](QObject &window) {
        shown.append(qobject_cast<UserWindow *>(&window));
        return true;
    };
    m_prompter.answerWindow(note).answerWindow(note);
    EXPECT_TRUE(shell().commands().trigger(QStringLiteral("user")));
    EXPECT_TRUE(shell().commands().trigger(QStringLiteral("user")));
    ASSERT_EQ(shown.size(), 2);
    ASSERT_NE(shown[0], nullptr);
    // Both triggers show the same window object, so it is made once.
    EXPECT_EQ(shown[0], shown[1]);
    // The window works on the vtr01 table of dmdata itself, as the address comparison shows.
    EXPECT_EQ(&shown[0]->users(), &shell().dmdata().vtr01());
    // It shows the book's users from its first showing on, without a refresh.
    EXPECT_GT(shown[0]->users().rowCount(), 0);

    // modselfpw changes the password of the logged-in user.
    const auto answerPasswordChange = [&](const QString &from, const QString &to) {
        m_prompter.clear();
        // Each change fills the old password, the new one and the confirmation, then confirms.
        m_prompter.answerDialog([from, to](DialogController &d) {
            auto &dialog = static_cast<ModpwDialog &>(d);
            dialog.setOldPassword(from);
            dialog.setNewPassword(to);
            dialog.setConfirmation(to);
            dialog.pressConfirm();
        });
    };
    answerPasswordChange(kAdminPassword, QStringLiteral("new1"));
    EXPECT_TRUE(shell().commands().trigger(QStringLiteral("modselfpw")));
    EXPECT_EQ(m_prompter.records()[0].title, QStringLiteral("修改口令"));
    // The new password is stored as typed in r0103 of user 1.
    EXPECT_EQ(shell().dmdata().mycon().queryOne(QStringLiteral("select * from r01 where r0101='1'"))->text(QStringLiteral("r0103")),
              QStringLiteral("new1"));

    // Renaming himself in the user window, the logged-in user goes by his new code and name: the
    // status bar shows it and his own password is found under it.
    UserWindow &users = *shown[0];
    WorkTable &list = users.users();
    // The list is positioned on user 1, the logged-in user, before moduser.
    list.setCurrentRow(list.locate("r0101", QStringLiteral("1")));
    users.moduser();
    list.setText(list.currentRow(), "r0101", QStringLiteral("9"));
    list.setText(list.currentRow(), "r0102", QStringLiteral("管理员"));
    // Saving updates the session's userid and username to the new code and name.
    users.saveuser();
    EXPECT_EQ(shell().session().userid, QStringLiteral("9"));
    EXPECT_EQ(shell().session().username, QStringLiteral("管理员"));
    EXPECT_EQ(shell().session().statusText(2), QStringLiteral("用户名：管理员"));
    // The second change only succeeds if the password lookup follows the new code 9. The old
    // password is new1.
    answerPasswordChange(QStringLiteral("new1"), QStringLiteral("new2"));
    EXPECT_TRUE(shell().commands().trigger(QStringLiteral("modselfpw")));
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("修改完毕！")) << m_prompter.transcript().toStdString();
    EXPECT_EQ(shell().dmdata().mycon().queryOne(QStringLiteral("select * from r01 where r0101='9'"))->text(QStringLiteral("r0103")),
              QStringLiteral("new2"));

    // cominfo shows the company window of the open book; newbk starts with the backend choice.
    m_prompter.clear();
    // The company dialog is rejected and newbk's backend choice is cancelled with -1.
    m_prompter.answerDialog([](DialogController &d) { d.reject(); }).answerChoice(-1);
    EXPECT_TRUE(shell().commands().trigger(QStringLiteral("cominfo")));
    EXPECT_TRUE(shell().commands().trigger(QStringLiteral("newbk")));
    ASSERT_EQ(m_prompter.records().size(), 2) << m_prompter.transcript().toStdString();
    EXPECT_EQ(m_prompter.records()[0].title, QStringLiteral("单位信息"));
    EXPECT_EQ(m_prompter.records()[1].kind, PromptKind::Choose);

    // about is an information box with the name and version.
    m_prompter.clear();
    shell().aboutExecute();
    ASSERT_EQ(m_prompter.records().size(), 1);
    EXPECT_EQ(m_prompter.records()[0].title, QStringLiteral("关于软件及帮助"));
    EXPECT_TRUE(m_prompter.records()[0].text.contains(MainController::aboutInfo().name));
    // The version must not be empty for the contains check below to mean anything.
    EXPECT_FALSE(MainController::aboutInfo().version.isEmpty());
    EXPECT_TRUE(m_prompter.records()[0].text.contains(MainController::aboutInfo().version));
    EXPECT_TRUE(m_prompter.records()[0].text.contains(QStringLiteral("当前账簿：") + m_book)) << m_prompter.records()[0].text.toStdString();
    EXPECT_TRUE(m_prompter.records()[0].text.contains(QStringLiteral("设置文件：") + shell().settings().path()));
    EXPECT_TRUE(m_prompter.records()[0].text.contains(QStringLiteral("README.md")));
    // The about command shows the same box again, making two records.
    EXPECT_TRUE(shell().commands().trigger(QStringLiteral("about")));
    EXPECT_EQ(m_prompter.records().size(), 2);
}

// ---- The server dialogs without a server ----

class ShellServerDialog : public ::testing::Test {
protected:
    // The server dialogs are built directly on their own connections and settings, without a
    // MainController.
    void SetUp() override
    {
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    }

    TempFolder m_folder;
    ScriptedPrompter m_prompter;
    // m_settings is declared after m_folder, so the folder exists when its path is formed.
    SettingsFile m_settings{m_folder.file(QStringLiteral("mycw.ini"))};
    BookConnections m_connections;
};

TEST_F(ShellServerDialog, DefaultsAndRememberedLogin)
{
    OpenServerBookDialog mysql(BackendKind::MySql, m_prompter, m_connections, m_settings);
    EXPECT_EQ(mysql.caption(), QStringLiteral("打开账簿(MySql数据库)"));
    EXPECT_EQ(mysql.server(), QStringLiteral("localhost"));
    EXPECT_EQ(mysql.serverUser(), QStringLiteral("root"));
    // Empty prefill values keep the defaults localhost and root.
    mysql.prefill(QString(), QString(), QString());
    EXPECT_EQ(mysql.server(), QStringLiteral("localhost"));
    EXPECT_EQ(mysql.serverUser(), QStringLiteral("root"));
    mysql.prefill(QStringLiteral("db1"), QStringLiteral("acct"), QStringLiteral("s3cret"));
    EXPECT_EQ(mysql.server(), QStringLiteral("db1"));
    EXPECT_EQ(mysql.serverUser(), QStringLiteral("acct"));
    EXPECT_EQ(mysql.serverPassword(), QStringLiteral("s3cret"));

    OpenServerBookDialog sqlserver(BackendKind::SqlServer, m_prompter, m_connections, m_settings);
    EXPECT_EQ(sqlserver.caption(), QStringLiteral("打开账簿(SqlServer数据库)"));
    // SqlServer has no default server, and its default user is "sa".
    EXPECT_TRUE(sqlserver.server().isEmpty());
    EXPECT_EQ(sqlserver.serverUser(), QStringLiteral("sa"));
}

TEST_F(ShellServerDialog, ConnectChecksAndFailures)
{
    // A server made only of spaces, or a user of one space, counts as empty. Port 1 on the local
    // machine gives the connection failure.
    struct Case {
        const char *name;
        BackendKind kind;
        QString server;
        QString user;
        QString message;
    };
    // Port 1 on the local machine: nothing listens there.
    const QList<Case> cases = {
        {"sql server without server", BackendKind::SqlServer, QStringLiteral("  "), QStringLiteral("sa"),
         QStringLiteral("服务器名称或IP地址不能为空！")},
        {"sql server without user", BackendKind::SqlServer, QStringLiteral("host"), QStringLiteral(" "),
         QStringLiteral("服务器用户名不能为空！")},
        {"sql server unreachable", BackendKind::SqlServer, QStringLiteral("127.0.0.1:1"), QStringLiteral("sa"),
         QStringLiteral("SQL Server数据库连接不成功！")},
        {"mysql unreachable", BackendKind::MySql, QStringLiteral("127.0.0.1:1"), QStringLiteral("root"),
         QStringLiteral("MySQL数据库连接不成功！")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_prompter.clear();
        OpenServerBookDialog dialog(c.kind, m_prompter, m_connections, m_settings);
        dialog.setServer(c.server);
        dialog.setServerUser(c.user);
        dialog.pressConnect();
        // Each case shows exactly one message, so the empty-field checks stop before any
        // connection is tried.
        EXPECT_EQ(m_prompter.texts(), QStringList({c.message}));
        EXPECT_EQ(m_prompter.last().title, QStringLiteral("提示信息"));
        EXPECT_TRUE(dialog.books().isEmpty());
        // The settings file is not even created, since nothing is remembered after a failed
        // connect.
        EXPECT_FALSE(QFile::exists(m_settings.path())) << "nothing is remembered";
    }
}

TEST_F(ShellServerDialog, OpenNeedsBookUserAndPassword)
{
    // Without a server the lists stay empty: a name not offered cannot be picked.
    OpenServerBookDialog dialog(BackendKind::MySql, m_prompter, m_connections, m_settings);
    // Without a connection the lists are empty, and picking a name not listed is ignored.
    dialog.pickBook(QStringLiteral("2015"));
    dialog.pickUser(QStringLiteral("admin"));
    dialog.setUserPassword(QStringLiteral("739"));
    EXPECT_TRUE(dialog.book().isEmpty());
    EXPECT_TRUE(dialog.userName().isEmpty());
    EXPECT_FALSE(dialog.canOpen());
    // Open while canOpen is false does nothing: the dialog is not finished and no prompt is shown.
    dialog.pressOpen();
    EXPECT_FALSE(dialog.isFinished());
    EXPECT_TRUE(m_prompter.records().isEmpty());
}

TEST(ShellServerLogin, ServerFieldMayNameAPort)
{
    struct Case {
        QString typed;
        QString server;
        int port;
    };
    // Worked example: " db.example:3307 " is trimmed and split into db.example and 3307. "::1", a
    // port that is not a number, an empty host or the port 70000 all leave the whole text as the
    // server, with port 0.
    const QList<Case> cases = {
        {QStringLiteral("localhost"), QStringLiteral("localhost"), 0},
        {QStringLiteral(" db.example:3307 "), QStringLiteral("db.example"), 3307},
        {QStringLiteral("::1"), QStringLiteral("::1"), 0},
        {QStringLiteral("host:abc"), QStringLiteral("host:abc"), 0},
        {QStringLiteral(":3307"), QStringLiteral(":3307"), 0},
        {QStringLiteral("host:70000"), QStringLiteral("host:70000"), 0},
    };
    for (const Case &c : cases) {
        // User and password are trimmed as well: " root " becomes root and " pw " becomes pw.
        const ServerLogin login = serverLoginFromFields(c.typed, QStringLiteral(" root "), QStringLiteral(" pw "));
        EXPECT_EQ(login.server, c.server) << c.typed.toStdString();
        EXPECT_EQ(login.port, c.port) << c.typed.toStdString();
        EXPECT_EQ(login.user, QStringLiteral("root"));
        EXPECT_EQ(login.password, QStringLiteral("pw"));
    }
}

// ---- MariaDB ----

TEST(ShellMysqlLogin, LoginThroughTheMysqlDialog)
{
    // The macro gives login, or skips the test.
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const QString book = uniqueBookName();
    // database is held until the end of the test, covering everything done on the server.
    const std::unique_ptr<ServerDatabase> database = createMysqlDatabase(*login, serverDatabaseName(book));
    {
        Db db(QStringLiteral("shell-mysql-maker"));
        db.open(serverParams(BackendKind::MySql, *login, serverDatabaseName(book)));
        fillBook(db);
    }
    // The port is added only when positive, matching the split checked in ServerFieldMayNameAPort.
    const QString serverText = login->port > 0 ? login->server + QStringLiteral(":") + QString::number(login->port)
                                               : login->server;

    TempFolder folder;
    ScriptedPrompter prompter;
    prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    MainController main(prompter, SettingsFile(folder.file(QStringLiteral("mycw.ini"))));

    // Choice 1 is the MySQL entry, and the dialog it opens is named "Tfrmopenmysql".
    prompter.answerChoice(1).answerDialog([&](DialogController &d) {
        auto &dialog = static_cast<OpenServerBookDialog &>(d);
        EXPECT_EQ(dialog.dialogName(), QStringLiteral("Tfrmopenmysql"));
        dialog.setServer(serverText);
        dialog.setServerUser(login->user);
        dialog.setServerPassword(login->password);
        dialog.pressConnect();
        // The book list is filled only by connecting, and Open needs a book, a user and a
        // password.
        EXPECT_TRUE(dialog.books().contains(book)) << dialog.books().join(QLatin1Char(',')).toStdString();
        EXPECT_FALSE(dialog.canOpen());
        dialog.pickBook(book);
        EXPECT_EQ(dialog.users(), QStringList({QStringLiteral("admin"), QStringLiteral("clerk")}));
        dialog.pickUser(QStringLiteral("clerk"));
        EXPECT_FALSE(dialog.canOpen());
        dialog.setUserPassword(kClerkPassword);
        EXPECT_TRUE(dialog.canOpen());
        dialog.pressOpen();
    });
    main.loginExecute();
    ASSERT_TRUE(main.isBookOpen()) << prompter.transcript().toStdString();
    // MySQL reports the successful connection as information, unlike Access.
    EXPECT_EQ(prompter.records(PromptKind::Info).value(0).text, QStringLiteral("MySQL数据库连接成功！"));
    EXPECT_EQ(main.session().sqm, QStringLiteral("'"));
    // The first status entry shows the server instead of "Access", and the last is empty where
    // Access shows the file path.
    EXPECT_EQ(main.session().statusTexts(),
              QStringList({QStringLiteral("数据库：") + login->server, QStringLiteral("账簿名：") + book,
                           QStringLiteral("用户名：clerk"), QStringLiteral("建账：2015-03-01"),
                           QStringLiteral("公司名：测试公司"), QString()}));
    QSet<QString> expected = voucherNodeCommands();
    expected << QStringLiteral("logout") << QStringLiteral("about");
    EXPECT_EQ(requestedCommands(main.commands()), expected);
    EXPECT_EQ(main.dmdata().mycon().kind(), BackendKind::MySql);

    // The server login is remembered (password in Base64) and offered, decoded, at the next login.
    SettingsFile settings(folder.file(QStringLiteral("mycw.ini")));
    // The stored password equals the result of SettingsFile::encodePassword.
    EXPECT_EQ(settings.read(QStringLiteral("mysqlpsw"), QStringLiteral("mysqlpsw")),
              SettingsFile::encodePassword(login->password));
    prompter.clear();
    // The queue follows the prompts: Yes for the logout question, then choice 1 and the dialog of
    // the next login.
    prompter.answer(true).answerChoice(1).answerDialog([&](DialogController &d) {
        auto &dialog = static_cast<OpenServerBookDialog &>(d);
        EXPECT_EQ(dialog.serverUser(), login->user);
        EXPECT_EQ(dialog.serverPassword(), login->password);
        // Books are listed again only after another connect, so the list starts empty.
        EXPECT_TRUE(dialog.books().isEmpty());
        dialog.pressExit();
    });
    main.logoutExecute();
    main.loginExecute();
    EXPECT_FALSE(main.isBookOpen());
    // The book's connection is closed here, before the test's objects are destroyed.
    main.dmdata().mycon().close();
}

TEST(ShellMysqlLogin, PickingADatabaseThatIsNoBook)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const QString book = uniqueBookName();
    const std::unique_ptr<ServerDatabase> database = createMysqlDatabase(*login, serverDatabaseName(book));
    TempFolder folder;
    ScriptedPrompter prompter;
    SettingsFile settings(folder.file(QStringLiteral("mycw.ini")));
    BookConnections connections;
    OpenServerBookDialog dialog(BackendKind::MySql, prompter, connections, settings);
    // The server text gets the port only when it is positive, as in the login test above.
    dialog.setServer(login->port > 0 ? login->server + QStringLiteral(":") + QString::number(login->port) : login->server);
    dialog.setServerUser(login->user);
    dialog.setServerPassword(login->password);
    dialog.pressConnect();
    ASSERT_TRUE(dialog.books().contains(book)) << prompter.transcript().toStdString();
    dialog.pickBook(book);
    // Picking a database that is no book gives the same message as browsing in the Access dialog,
    // and the user list stays empty.
    EXPECT_EQ(prompter.last().text, QStringLiteral("不是财务账簿！"));
    EXPECT_TRUE(dialog.users().isEmpty());
    EXPECT_FALSE(connections.mycontest.isOpen());
}

} // namespace
