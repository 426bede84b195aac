// The main window without a display: its commands, menus and tool bars, the start-up state, the
// session's date pickers and status texts, and the data module's working tables.
#include "shell/maincontroller.h"
#include "users/userscommands.h"
#include "vouchers/vouchcommands.h"
#include "app/scriptedprompter.h"
#include "support/testbooks.h"
#include "users/rightscatalogue.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Collects the names of the commands that are enabled right now, so a test can compare the whole
// enabled set in one check; the result is unordered, so only membership counts.
QSet<QString> enabledCommands(const CommandRegistry &commands)
{
    QSet<QString> names;
    for (const QString &name : commands.names())
        if (commands.isEnabled(name))
            names.insert(name);
    return names;
}

// Fixture that gives every controller test a fresh controller, with its settings file in a
// temporary folder, and a scripted prompter whose records the tests inspect to see whether the
// controller asked anything.
class ShellMainController : public ::testing::Test {
protected:
    testbooks::TempFolder m_folder;
    ScriptedPrompter m_prompter;
    // Declared after the folder and the prompter because members are built in declaration order,
    // and this initializer uses both of them.
    MainController m_main{m_prompter, SettingsFile(m_folder.file(QStringLiteral("mycw.ini")))};
};

TEST_F(ShellMainController, EveryCommandIsRegisteredOnce)
{
    // The static command table is the reference; each entry is checked against what the controller
    // actually registered.
    const QList<CommandDef> &table = MainController::commandTable();
    QSet<QString> names;
    for (const CommandDef &def : table) {
        // The set of names seen so far catches a name that the table lists twice.
        EXPECT_FALSE(names.contains(def.name)) << def.name.toStdString();
        names.insert(def.name);
        EXPECT_FALSE(def.caption.isEmpty()) << def.name.toStdString();
        EXPECT_FALSE(def.category.isEmpty()) << def.name.toStdString();
        const Command *command = m_main.commands().find(def.name);
        ASSERT_NE(command, nullptr) << def.name.toStdString();
        EXPECT_EQ(command->caption, def.caption);
        EXPECT_EQ(command->category, def.category);
        // Built exactly when a subsystem gave it its handler.
        EXPECT_EQ(command->built, bool(command->handler)) << def.name.toStdString();
    }
    // No subsystem registers a command of its own beside the table.
    EXPECT_EQ(m_main.commands().names().size(), table.size());
    // Every right of the catalogue governs a command that exists.
    for (const QString &command : rightsMainWindowCommands())
        EXPECT_TRUE(names.contains(command)) << command.toStdString();
    // Captions where the table and the catalogue tell them apart.
    EXPECT_EQ(m_main.commands().find(QStringLiteral("logout"))->caption, QStringLiteral("退出账簿"));
    EXPECT_EQ(m_main.commands().find(QStringLiteral("prtvouchlist"))->caption, QStringLiteral("打印凭证封面及科目汇总表"));
    EXPECT_EQ(m_main.commands().find(QStringLiteral("exltorep"))->caption, QStringLiteral("从EXCEL粘贴报表"));
}

TEST_F(ShellMainController, MenuAndToolBarsNameRegisteredCommands)
{
    QStringList menuCaptions;
    QStringList entries;
    // The menus are flattened into one string: an entry becomes command=caption, a separator
    // becomes "-", and each menu ends with "|". The expected text therefore fixes the menu order,
    // every caption and every separator position in a single comparison.
    for (const MenuDef &menu : MainController::mainMenu()) {
        menuCaptions << menu.caption;
        for (const MenuEntry &entry : menu.items) {
            entries << (entry.isSeparator() ? QStringLiteral("-") : entry.command + QLatin1Char('=') + entry.caption);
            if (!entry.isSeparator()) {
                EXPECT_TRUE(m_main.commands().contains(entry.command)) << entry.command.toStdString();
            }
        }
        entries << QStringLiteral("|");
    }
    EXPECT_EQ(menuCaptions, QStringList({QStringLiteral("登录"), QStringLiteral("系统"), QStringLiteral("用户"),
                                         QStringLiteral("科目"), QStringLiteral("其他"), QStringLiteral("帮助")}));
    EXPECT_EQ(entries.join(QLatin1Char(' ')),
              QStringLiteral("login=登录账簿 modselfpw=修改登录口令 - logout=退出当前账簿 | "
                             "newbk=新建账簿 - backbk=备份账簿 restorebk=恢复账簿 - inputoldbk=导入旧版账簿 "
                             "inputU8=导入用友U8账簿 - cominfo=公司信息 | user=用户管理 | cata=会计科目 - item=辅助项目 | "
                             "bal=初始化余额 - closebk=年度结账 unclosebk=取消年度结账 | about=关于软件及帮助 |"));

    // Gathers every command a tool bar can reach, either as a button or as an entry of a button's
    // drop-down list, for the reachability check below.
    QSet<QString> onToolBars;
    for (const ToolBarDef &bar : MainController::toolBars()) {
        for (const ToolButtonDef &button : bar.buttons) {
            if (button.isSeparator())
                continue;
            EXPECT_TRUE(m_main.commands().contains(button.command)) << button.command.toStdString();
            onToolBars.insert(button.command);
            for (const MenuEntry &entry : button.dropDown) {
                if (entry.isSeparator())
                    continue;
                EXPECT_TRUE(m_main.commands().contains(entry.command)) << entry.command.toStdString();
                onToolBars.insert(entry.command);
            }
        }
    }
    // Every page command is reachable from a tool bar.
    for (const QString &name : m_main.commands().names()) {
        const QString category = m_main.commands().find(name)->category;
        // Commands in the main, cata, item and start categories are exempt and may appear only in
        // the menus; a command in any other category must be in onToolBars.
        if (category != QLatin1String("main") && category != QLatin1String("cata") && category != QLatin1String("item")
            && category != QLatin1String("start")) {
            EXPECT_TRUE(onToolBars.contains(name)) << name.toStdString();
        }
    }
    // Renders the drop-down of one button on the named tool bar as its captions joined by spaces,
    // with "-" for a separator and "(hidden)" after a hidden entry, so hidden entries are still
    // checked to be present. If the button is missing, the result is empty text and the comparison
    // fails.
    const auto dropDown = [](const QString &bar, const QString &command) {
        QStringList texts;
        for (const ToolButtonDef &button : MainController::toolBar(bar)->buttons)
            if (button.command == command)
                for (const MenuEntry &entry : button.dropDown)
                    texts << (entry.isSeparator() ? QStringLiteral("-") : entry.caption + (entry.hidden ? "(hidden)" : ""));
        return texts.join(QLatin1Char(' '));
    };
    EXPECT_EQ(dropDown(QStringLiteral("vouch"), QStringLiteral("checkv")), QStringLiteral("凭证批量审核 主管批量审批"));
    EXPECT_EQ(dropDown(QStringLiteral("vouch"), QStringLiteral("uncheckv")), QStringLiteral("批量取消审核 批量取消审批"));
    EXPECT_EQ(dropDown(QStringLiteral("vouch"), QStringLiteral("prtvouch")), QStringLiteral("打印凭证封面及汇总表"));
    EXPECT_EQ(dropDown(QStringLiteral("vouch"), QStringLiteral("delrow")), QStringLiteral("取消分录删除"));
    EXPECT_EQ(dropDown(QStringLiteral("bk"), QStringLiteral("lookbk")),
              QStringLiteral("下级科目多栏账 下级明细科目多栏账 - 序时账 银行日记账 现金日记账 - 会计总账"));
    // The second entry is listed in the drop-down but flagged hidden.
    EXPECT_EQ(dropDown(QStringLiteral("bkitem"), QStringLiteral("lookitembk")), QStringLiteral("辅助科目账 辅助科目多栏账(hidden)"));
    EXPECT_EQ(dropDown(QStringLiteral("stat"), QStringLiteral("catastat")), QStringLiteral("辅助项目统计 明细科目项目统计 - 账龄分析"));
}

TEST_F(ShellMainController, StartUpLeavesLoginNewBookAndAbout)
{
    // Turns a list of Latin-1 names into the QSet form that enabledCommands returns.
    auto set = [](std::initializer_list<const char *> names) {
        QSet<QString> result;
        for (const char *name : names)
            result.insert(QString::fromLatin1(name));
        return result;
    };
    // Before a book is open, only these three commands are enabled.
    EXPECT_EQ(enabledCommands(m_main.commands()), set({"login", "newbk", "about"}));
    EXPECT_FALSE(m_main.isBookOpen());
    EXPECT_TRUE(m_main.session().booktype.isEmpty());
    const QDate today = QDate::currentDate();
    // ym packs the year and month as year*100+month, so June 2024 gives 202406.
    EXPECT_EQ(m_main.session().ym, today.year() * 100 + today.month());
    for (const QString &text : m_main.session().statusTexts())
        EXPECT_TRUE(text.isEmpty());
    // Neither connection of the data module is open before a book is.
    EXPECT_FALSE(m_main.dmdata().mycon().isOpen());
    EXPECT_FALSE(m_main.dmdata().mycontest().isOpen());
    // Commands that need a book do nothing when run directly without one.
    for (const char *command : {"user", "cominfo", "modselfpw", "vouchnote"}) {
        // Enabling by hand bypasses the start-up state; trigger returning true shows that the
        // command ran, and the empty prompter records checked below show that it ran without
        // asking anything.
        m_main.commands().setEnabled(QString::fromLatin1(command), true);
        EXPECT_TRUE(m_main.commands().trigger(QString::fromLatin1(command))) << command;
    }
    EXPECT_TRUE(m_prompter.records().isEmpty());
    // The user command created no user window.
    EXPECT_EQ(m_main.users().userWindow(), nullptr);
    // Unbuilt commands stay disabled whatever asks for them.
    m_main.commands().setEnabled(QStringLiteral("itemcatadlbk"), true);
    // itemcatadlbk is not built, so trigger refuses it and returns false even after setEnabled.
    EXPECT_FALSE(m_main.commands().trigger(QStringLiteral("itemcatadlbk")));
    // A voucher page command run without a book does nothing.
    m_main.commands().setEnabled(QStringLiteral("savev"), true);
    EXPECT_TRUE(m_main.commands().trigger(QStringLiteral("savev")));
    EXPECT_TRUE(m_prompter.records().isEmpty());
    EXPECT_EQ(m_main.vouchers().vouchWindow(), nullptr);
}

TEST_F(ShellMainController, ProgressStrip)
{
    // Counts every progressChanged signal emitted by the show, the four steps and the hide.
    int signals_ = 0;
    QObject::connect(&m_main, &MainController::progressChanged, [&] { ++signals_; });
    EXPECT_FALSE(m_main.progress().visible);
    m_main.showProgress(3, QStringLiteral("正在计算报表"));
    m_main.stepProgress();
    m_main.stepProgress();
    m_main.stepProgress();
    m_main.stepProgress(); // past the end stays at the end
    EXPECT_TRUE(m_main.progress().visible);
    // Three steps reach the maximum of 3, and the fourth step leaves the value there.
    EXPECT_EQ(m_main.progress().value, 3);
    EXPECT_EQ(m_main.progress().message, QStringLiteral("正在计算报表"));
    m_main.hideProgress();
    EXPECT_FALSE(m_main.progress().visible);
    // Six calls were made on the strip, and six signals are expected.
    EXPECT_EQ(signals_, 6);
}

// ---- Session ----

TEST(ShellSession, SetdatetimeFromTheStartDate)
{
    // Today is injected through the Session constructor's clock function, so every case is
    // computed against a fixed date rather than the real one.
    const QDate today(2024, 6, 15);
    struct Case {
        QDate start;
        QDate current; // dtpa04 and dtprep
        QDate from;    // dtpbk1, dtpbkitem1, dtpstat1
        QDate to;      // dtpbk2, dtpbkitem2, dtpstat2
    };
    // The cases agree with this rule: every minimum is the start date; the current pickers show
    // the later of start and today; the from pickers show the later of start and 1 January of
    // today's year; the to pickers show 31 December of the year of the later of start and today.
    // For example, a start of 2025-02-01 moves all of them into 2025.
    const QList<Case> cases = {
        {QDate(2015, 3, 1), today, QDate(2024, 1, 1), QDate(2024, 12, 31)},     // an earlier year
        {QDate(2024, 1, 1), today, QDate(2024, 1, 1), QDate(2024, 12, 31)},     // exactly 1 January
        {QDate(2024, 1, 2), today, QDate(2024, 1, 2), QDate(2024, 12, 31)},     // later this year, before today
        {today, today, today, QDate(2024, 12, 31)},                             // today
        {QDate(2024, 9, 1), QDate(2024, 9, 1), QDate(2024, 9, 1), QDate(2024, 12, 31)}, // later than today
        {QDate(2025, 2, 1), QDate(2025, 2, 1), QDate(2025, 2, 1), QDate(2025, 12, 31)}, // next year
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
        Session session([today] { return today; });
        session.setdatetime(c.start);
        for (const QString &name : Session::pickerNames()) {
            const DatePickerState picker = session.picker(name);
            EXPECT_EQ(picker.minimum, c.start) << name.toStdString();
            // Pickers whose names end in 1 take the from date, the two named pickers take the
            // current date, and all the others take the to date.
            QDate expected = c.to;
            if (name == QLatin1String("dtpa04") || name == QLatin1String("dtprep"))
                expected = c.current;
            else if (name.endsWith(QLatin1Char('1')))
                expected = c.from;
            EXPECT_EQ(picker.value, expected) << name.toStdString();
        }
    }
}

TEST(ShellSession, PickersStartOnTodayAndKeepTheirEarliestDate)
{
    const QDate today(2024, 6, 15);
    Session session([today] { return today; });
    // startup sets every picker to today and leaves it with no minimum; a minimum comes only from
    // setdatetime.
    session.startup();
    EXPECT_EQ(session.ym, 202406);
    EXPECT_EQ(Session::pickerNames().size(), 8);
    for (const QString &name : Session::pickerNames()) {
        EXPECT_EQ(session.picker(name).value, today);
        EXPECT_FALSE(session.picker(name).minimum.isValid());
    }
    // A start of 2024-03-01 gives dtpbk1 that date as both its minimum and its value, because it
    // is later than 1 January.
    session.setdatetime(QDate(2024, 3, 1));
    QStringList changed;
    // Connected only after setdatetime, so any pickerChanged signals that setdatetime emits are
    // not recorded.
    QObject::connect(&session, &Session::pickerChanged, [&](const QString &name) { changed << name; });
    // A value before the minimum is clamped up to it: 2023-05-05 becomes 2024-03-01, and the call
    // still returns true.
    EXPECT_TRUE(session.setPickerValue(QStringLiteral("dtpbk1"), QDate(2023, 5, 5)));
    EXPECT_EQ(session.picker(QStringLiteral("dtpbk1")).value, QDate(2024, 3, 1));
    EXPECT_TRUE(session.setPickerValue(QStringLiteral("dtpbk2"), QDate(2024, 4, 30)));
    EXPECT_EQ(session.picker(QStringLiteral("dtpbk2")).value, QDate(2024, 4, 30));
    // An unknown picker name is rejected with false.
    EXPECT_FALSE(session.setPickerValue(QStringLiteral("nosuch"), today));
    // dtpbk1 already stood on its earliest date: nothing changed there.
    EXPECT_EQ(changed, QStringList({QStringLiteral("dtpbk2")}));
}

TEST(ShellSession, StatusTextsFollowTheBook)
{
    // The status texts are filled by open and emptied by close.
    Session session;
    OpenedBook access;
    // A file-based book; its path appears as the sixth status text.
    access.params = accessParams(QStringLiteral("/data/corp.2015.mdb"));
    access.userid = QStringLiteral("0000");
    access.username = QStringLiteral("admin");
    access.bookname = QStringLiteral("corp");
    access.servername = QStringLiteral("Access");
    access.sqm = QStringLiteral("#");
    access.buildbookdate = QDate(2015, 3, 5);
    access.compname = QStringLiteral("测试公司");
    int changes = 0;
    QObject::connect(&session, &Session::statusChanged, [&] { ++changes; });
    session.open(access);
    // Six status texts, in order: database, book name, user name, build date in ISO form, company
    // name and the file path.
    EXPECT_EQ(session.statusTexts(),
              QStringList({QStringLiteral("数据库：Access"), QStringLiteral("账簿名：corp"), QStringLiteral("用户名：admin"),
                           QStringLiteral("建账：2015-03-05"), QStringLiteral("公司名：测试公司"),
                           QStringLiteral("/data/corp.2015.mdb")}));

    // A copy of the file book switched to a MySQL server login with port 0 and an empty password;
    // servername and bookname are changed to match.
    OpenedBook server = access;
    server.params = serverParams(BackendKind::MySql, ServerLogin{QStringLiteral("db1"), 0, QStringLiteral("u"), QString()},
                                 QStringLiteral("zqvac_2015"));
    server.servername = QStringLiteral("db1");
    server.bookname = QStringLiteral("2015");
    session.open(server);
    EXPECT_EQ(session.statusText(0), QStringLiteral("数据库：db1"));
    EXPECT_EQ(session.statusText(1), QStringLiteral("账簿名：2015"));
    // A server book has no file path, so the sixth text is empty.
    EXPECT_TRUE(session.statusText(5).isEmpty());

    session.close();
    // close blanks all six texts and clears the user id and the build date.
    EXPECT_EQ(session.statusTexts(), QStringList(6, QString()));
    EXPECT_TRUE(session.userid.isEmpty());
    EXPECT_FALSE(session.buildbookdate.isValid());
    // One statusChanged for each of the two opens and one for the close.
    EXPECT_EQ(changes, 3);
    // Fixed widths of the six status panels, one for each status text.
    EXPECT_EQ(Session::statusPanelWidths(), QList<int>({150, 150, 158, 120, 218, 50}));
}

// ---- Data module ----

TEST(ShellDataModule, ThirtyFiveTablesOpenAndCloseInOrder)
{
    // Each data module owns its own set of work tables, so no test shares rows with another.
    Tdmdata dm;
    const QStringList names = Tdmdata::workTableNames();
    EXPECT_EQ(names.size(), 35);
    EXPECT_EQ(names.first(), QStringLiteral("vta02"));
    EXPECT_EQ(names.last(), QStringLiteral("vtr02"));
    QStringList opened;
    QStringList closed;
    // Records each table's changes of active state, so the order of opening and closing can be
    // compared with the name list.
    for (WorkTable *table : dm.tables()) {
        QObject::connect(table, &WorkTable::activeChanged, [&, table](bool active) {
            (active ? opened : closed) << table->name();
        });
    }
    dm.activetable();
    // activetable opens the tables in the order of workTableNames.
    EXPECT_EQ(opened, names);
    dm.vta04().append();
    dm.vtr01().append();
    // disactivetable closes the tables in that same order, not in reverse, and drops the rows
    // appended above.
    dm.disactivetable();
    EXPECT_EQ(closed, names);
    EXPECT_EQ(dm.vta04().rowCount(), 0);
    EXPECT_EQ(dm.vtr01().rowCount(), 0);
    // Lookup by name also matches the upper-case form; an unknown name gives nullptr.
    EXPECT_EQ(dm.table(QStringLiteral("VTA05")), &dm.vta05());
    EXPECT_EQ(dm.table(QStringLiteral("nosuch")), nullptr);
}

TEST(ShellDataModule, SharedTablesHaveTheirFields)
{
    // Joins the field names of a table's static definition with commas, so each layout, order
    // included, is compared as one string.
    const auto fieldNames = [](const QString &table) {
        QStringList names;
        for (const WorkField &f : Tdmdata::workTableFields(table))
            names << f.name;
        return names.join(QLatin1Char(','));
    };
    EXPECT_EQ(fieldNames(QStringLiteral("vta04")),
              QStringLiteral("a0401,a0402,a0403,a0404,a0405,a0406,a0407,a0408,a0401o,jfsum,dfsum"));
    // vta02 and vta04look repeat the layout of vta04, and vta03 likewise repeats the field names
    // of vta05.
    EXPECT_EQ(fieldNames(QStringLiteral("vta02")), fieldNames(QStringLiteral("vta04")));
    EXPECT_EQ(fieldNames(QStringLiteral("vta04look")), fieldNames(QStringLiteral("vta04")));
    EXPECT_EQ(fieldNames(QStringLiteral("vta05")),
              QStringLiteral("a0501,a0502,a0503,a0504,a0505,a0505name,a0505nameold,a0506,a0507,a0508,a0509,a0510,"
                             "a0511,a0512,a0512name,a0512nameold,a0512stype,a0512unit,a0513,a0513name,a0513nameold,"
                             "a0513stype,a0513unit,a0514,a0515,isdel,flag,a0516,a0512rootid,a0513rootid,unit,stype,price"));
    EXPECT_EQ(fieldNames(QStringLiteral("vta03")), fieldNames(QStringLiteral("vta05")));
    EXPECT_EQ(fieldNames(QStringLiteral("vta12")),
              QStringLiteral("a1201,a1202,a1203,a1204,a1205,a1206,a1208,a1209,a1210,a1211,sn,isdel,item1,item2,a1207,a1201fid"));
    // Only the names from the twenty-third onward are checked, which is the tail of the lookup
    // table's layout.
    EXPECT_EQ(fieldNames(QStringLiteral("vtlookitem")).split(QLatin1Char(',')).mid(22).join(QLatin1Char(',')),
              QStringLiteral("sn,isdel,a1302,a1423,a1424,a1406name"));
    EXPECT_EQ(fieldNames(QStringLiteral("vtbook")),
              QStringLiteral("date,no,note,num1,mon1,num2,mon2,dorc,num3,mon3,price1,price2,price3"));
    EXPECT_EQ(fieldNames(QStringLiteral("vtr01")), QStringLiteral("r0101,r0102,r0103,r0104,r0101old,r0102old"));
    EXPECT_EQ(fieldNames(QStringLiteral("vtr02")), QStringLiteral("r0201,r0202,r0203,r0204,r0205,r0206,r0207"));
    EXPECT_EQ(fieldNames(QStringLiteral("vta16")), QStringLiteral("a1601,a1602"));
    // contains() checks that these two fields stand next to each other, in this order, somewhere
    // in the layout.
    EXPECT_TRUE(fieldNames(QStringLiteral("vtbal")).contains(QStringLiteral("itemrootid1,itemrootid2")));
    for (const QString &name : Tdmdata::workTableNames()) {
        // vtbk and vtstat are excepted because their layout is built at run time; vtbk starts with
        // no fields, as the last test shows.
        if (name != QLatin1String("vtbk") && name != QLatin1String("vtstat")) {
            EXPECT_FALSE(Tdmdata::workTableFields(name).isEmpty()) << name.toStdString();
        }
    }

    Tdmdata dm;
    // The same field name has different types: vta05 holds a0507 as money, while vta03 holds it as
    // text of up to 1000 characters, because template entries store formulas there.
    EXPECT_EQ(dm.vta05().field("a0507").type, WorkFieldType::Money);
    EXPECT_EQ(dm.vta03().field("a0507").type, WorkFieldType::Text);
    EXPECT_EQ(dm.vta03().field("a0507").size, 1000);
    EXPECT_EQ(dm.vta04().field("a0402").type, WorkFieldType::Date);
    EXPECT_EQ(dm.vta15().field("dorc").size, 20);
}

TEST(ShellDataModule, EntryCalculations)
{
    Tdmdata dm;
    WorkTable &entries = dm.vta05();
    // append returns the index of the new row, which the setters below use.
    const int row = entries.append();
    entries.setText(row, "a0512unit", QStringLiteral("吨"));
    entries.setText(row, "a0513unit", QStringLiteral("箱"));
    entries.setText(row, "a0512stype", QStringLiteral("A1"));
    // unit is the a0512 unit followed by the a0513 unit; stype shows the a0512 value while
    // a0513stype is unset.
    EXPECT_EQ(entries.text(row, "unit"), QStringLiteral("吨箱"));
    EXPECT_EQ(entries.text(row, "stype"), QStringLiteral("A1"));
    // price stays null while there is no quantity to divide by.
    EXPECT_TRUE(entries.isNull(row, "price")) << "no quantity, no price";
    entries.setMoney(row, "a0507", Money::fromUnits(100));
    entries.setMoney(row, "a0514", Money::fromUnits(4));
    // price = a0507 / a0514, here 100 / 4 = 25.
    EXPECT_EQ(entries.money(row, "price"), Money::fromUnits(25));
    entries.setMoney(row, "a0507", Money());
    entries.setMoney(row, "a0508", Money::fromUnits(10));
    entries.setMoney(row, "a0514", Money());
    entries.setMoney(row, "a0515", Money::fromUnits(3));
    // With a0507 and a0514 empty, price falls back to a0508 / a0515: 10 / 3, shown to four
    // decimals as 3.3333.
    EXPECT_EQ(entries.money(row, "price").plainText(), QStringLiteral("3.3333"));

    // Template entries hold formulas: no price from them.
    WorkTable &templates = dm.vta03();
    const int t = templates.append();
    // The formula text in the amount and quantity fields gives no numbers to divide, so price
    // stays null.
    templates.setText(t, "a0507", QStringLiteral("={QM.JF.YE,1001,,,}"));
    templates.setText(t, "a0514", QStringLiteral("={QM.JF.SL,1001,,,}"));
    EXPECT_TRUE(templates.isNull(t, "price"));
}

TEST(ShellDataModule, BalanceCalculations)
{
    Tdmdata dm;
    struct Case {
        const char *name;
        bool lookup; // vtbal keeps a1507 signed; vta15 keeps it absolute with its direction in dorc
        const char *dorc;
        int opening, debit, credit, quantity;
        const char *monbal;
        const char *enddorc;
        const char *price;
    };
    // Worked through: the debit opening gives 100 + 50 - 30 = 120, with price 120 / 4 = 30; the
    // credit opening of 500 becomes -500, with price 0 because there is no quantity; balanced
    // gives 0 + 20 - 20 = 0 with an empty end direction; the lookup case gives -500 + 100 = -400,
    // credit, with price 400 / 8 = 50.
    const QList<Case> cases = {
        {"debit opening", false, "借", 100, 50, 30, 4, "120", "借", "30"},
        {"credit opening", false, "贷", 500, 0, 0, 0, "-500", "贷", "0"},
        {"balanced", false, "平", 0, 20, 20, 0, "0", "", "0"},
        {"lookup credit", true, "", -500, 100, 0, 8, "-400", "贷", "50"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // vta15 is given its direction through dorc; vtbal gets no dorc and derives the direction
        // from the sign of a1507.
        WorkTable &table = c.lookup ? dm.vtbal() : dm.vta15();
        const int row = table.append();
        if (!c.lookup)
            table.setText(row, "dorc", QString::fromUtf8(c.dorc));
        table.setMoney(row, "a1507", Money::fromUnits(c.opening));
        table.setMoney(row, "a1508", Money::fromUnits(c.debit));
        table.setMoney(row, "a1509", Money::fromUnits(c.credit));
        table.setMoney(row, "a1510", Money::fromUnits(c.quantity));
        EXPECT_EQ(table.money(row, "monbal").plainText(), QString::fromLatin1(c.monbal));
        EXPECT_EQ(table.text(row, "enddorc"), QString::fromUtf8(c.enddorc));
        EXPECT_EQ(table.money(row, "price").plainText(), QString::fromLatin1(c.price));
        if (c.lookup) {
            // The negative a1507 in vtbal yields the credit direction in dorc.
            EXPECT_EQ(table.text(row, "dorc"), QStringLiteral("贷"));
        }
    }
}

TEST(ShellDataModule, LayoutTablesAreRebuilt)
{
    Tdmdata dm;
    // vtbk has no fields until it is rebuilt.
    EXPECT_EQ(dm.vtbk().fieldCount(), 0);
    // The module is activated first, so the check below shows that the rebuilt table comes up
    // active.
    dm.activetable();
    WorkTable *replaced = nullptr;
    QObject::connect(&dm, &Tdmdata::tableReplaced, [&](const QString &name, WorkTable *table) {
        EXPECT_EQ(name, QStringLiteral("vtbk"));
        replaced = table;
    });
    WorkTable &vtbk = dm.rebuildTable(QStringLiteral("vtbk"), {WorkField::text(QStringLiteral("b0")), WorkField::text(QStringLiteral("b1"))});
    // &vtbk equals both the signalled table and dm.vtbk(), so the data module returns, signals and
    // stores the same new table.
    EXPECT_EQ(&vtbk, replaced);
    EXPECT_EQ(&dm.vtbk(), &vtbk);
    EXPECT_EQ(vtbk.fieldCount(), 2);
    EXPECT_TRUE(vtbk.isActive());
    // The new table takes the old table's slot, so tables() keeps the order of workTableNames.
    EXPECT_EQ(dm.tables().indexOf(&vtbk), Tdmdata::workTableNames().indexOf(QStringLiteral("vtbk")));
    // An unknown name throws std::invalid_argument instead of returning a table.
    EXPECT_THROW(dm.rebuildTable(QStringLiteral("nosuch"), {}), std::invalid_argument);
}

} // namespace
