/*
 * Builds the main window's command table, menu bar and tool bars as static data, and carries the
 * commands of the book open in the session. The constructor registers every command from the table
 * in the registry, attaches handlers to the built ones, and starts the session with rights
 * withdrawn. Login reads the settings file, opens a book through a dialog, loads the user's
 * rights, activates the working tables and makes the voucher page. Logout undoes those steps in
 * `closeSession`. Child controllers are mostly made lazily on first use and kept, and they share
 * the data module, the session and the prompter.
 */
#include "app/maincontroller.h"

#include "app/prompter.h"
#include "books/accountstat.h"
#include "books/bookpage.h"
#include "lifecycle/bookcreation.h"
#include "lifecycle/compinfo.h"
#include "lifecycle/yearclose.h"
#include "masterdata/bal.h"
#include "masterdata/bal1.h"
#include "masterdata/catanew.h"
#include "masterdata/itemnew.h"
#include "storage/opendialogs.h"
#include "users/modpw.h"
#include "users/rights.h"
#include "users/userwindow.h"
#include "vouchers/vouchnote.h"
#include "vouchers/vouchpage.h"
#include "vouchers/vouchreview.h"

namespace {

// Makes a menu entry for a command name. A null caption gives an empty caption, and `hidden` marks
// an entry that exists but is not shown.
MenuEntry item(const char *command, const char16_t *caption = nullptr, bool hidden = false)
{
    return {QString::fromLatin1(command), caption ? QString::fromUtf16(caption) : QString(), hidden};
}

// A default entry has an empty command, so its `isSeparator` returns true.
MenuEntry separator()
{
    return {};
}

// Makes a tool button for a command. Its caption is not set here, because the window shows the
// command's caption from the table as the hint. `dropDown` holds the extra commands in its menu.
ToolButtonDef button(const char *command, QList<MenuEntry> dropDown = {})
{
    return {QString::fromLatin1(command), std::move(dropDown)};
}

// A default button has an empty command, which `isSeparator` treats as a separator.
ToolButtonDef toolSeparator()
{
    return {};
}

// Makes one plain button per name, in the given order and without drop-downs. For example, {"a",
// "b"} gives two buttons.
QList<ToolButtonDef> buttons(std::initializer_list<const char *> commands)
{
    QList<ToolButtonDef> result;
    for (const char *command : commands)
        result.append(button(command));
    return result;
}

} // namespace

// Returns the list of every program command, built once on first call and kept for the program's
// life. Each row becomes a `CommandDef` whose `built` flag says whether the name is in
// `builtHere`. For example, "login" gets built = true and "backbk" gets built = false.
const QList<CommandDef> &MainController::commandTable()
{
    // Plain C strings keep the table compact; they are turned into `QString` only once, when
    // `table` is first built.
    struct Row {
        const char *name;
        const char16_t *caption;
        const char *category;
    };
    // The name is the rights key and the handler key, so it must match the strings used in
    // `registerCommands`, the menu and the tool bars. A few captions repeat under different names
    // (both "lookvouchbk" and "lookbk" read the same), so the name, not the caption, tells
    // commands apart.
    static const Row rows[] = {
        {"login", u"登录账簿", "main"},
        {"logout", u"退出账簿", "main"},
        {"user", u"用户管理", "main"},
        {"modselfpw", u"修改登录口令", "main"},
        {"newbk", u"新建账簿", "main"},
        {"closebk", u"结账", "main"},
        {"unclosebk", u"反结账", "main"},
        {"backbk", u"备份账簿", "main"},
        {"restorebk", u"恢复账簿", "main"},
        {"cominfo", u"公司信息", "main"},
        {"inputoldbk", u"导入旧版账簿", "main"},
        {"inputU8", u"导入用友U8账簿", "main"},
        {"about", u"关于", "main"},
        {"cata", u"科目管理", "cata"},
        {"item", u"辅助项目", "item"},
        {"bal", u"初始化余额", "start"},
        {"addvouch", u"增加凭证", "vouch"},
        {"modvouch", u"修改凭证", "vouch"},
        {"addrow", u"增加分录", "vouch"},
        {"delrow", u"删除分录", "vouch"},
        {"undelrow", u"取消分录删除", "vouch"},
        {"savev", u"保存凭证", "vouch"},
        {"refreshvouch", u"刷新凭证", "vouch"},
        {"delv", u"凭证作废", "vouch"},
        {"undelv", u"取消凭证作废", "vouch"},
        {"checkv", u"凭证审核", "vouch"},
        {"checkvouchall", u"凭证批量审核", "vouch"},
        {"checkvallzg", u"主管批量审批", "vouch"},
        {"uncheckv", u"取消审核", "vouch"},
        {"uncheckvouchall", u"批量取消审核", "vouch"},
        {"uncheckvallzg", u"批量取消审批", "vouch"},
        {"clearv", u"凭证整理", "vouch"},
        {"filtervouch", u"凭证筛选", "vouch"},
        {"lookvouchbk", u"查看账簿", "vouch"},
        {"lookvouch", u"查看凭证", "vouch"},
        {"prtvouch", u"打印凭证", "vouch"},
        {"prtvouchlist", u"打印凭证封面及科目汇总表", "vouch"},
        {"autv", u"自动生成凭证", "vouch"},
        {"vouchnote", u"凭证摘要", "vouch"},
        {"lookbk", u"查看账簿", "book"},
        {"bkfindcata", u"查找科目", "book"},
        {"bkcatafilter", u"科目筛选", "book"},
        {"bkrecatatree", u"刷新科目", "book"},
        {"zzbook", u"会计总账", "book"},
        {"btxsbook", u"序时账", "book"},
        {"bankxsbook", u"银行日记账", "book"},
        {"cashxsbook", u"现金日记账", "book"},
        {"dlbook", u"下级科目多栏账", "book"},
        {"dlmxbook", u"下级明细科目多栏账", "book"},
        {"cataitembook", u"科目辅助账", "book"},
        {"lookitembk", u"辅助明细账", "book"},
        {"itemcatabk", u"辅助科目账", "book"},
        {"itemcatadlbk", u"辅助科目多栏账", "book"},
        {"bkfinditem", u"查找项目", "book"},
        {"bkitemfilter", u"项目筛选", "book"},
        {"bkreitemtree", u"刷新项目", "book"},
        {"bktoexcel", u"导出到EXCEL", "book"},
        {"itembktoexcel", u"输出到EXCEL", "book"},
        {"bkprint", u"打印账簿", "book"},
        {"itembkprt", u"打印账簿", "book"},
        {"savebkwidth", u"保存账簿列宽", "book"},
        {"catastat", u"科目统计", "stat"},
        {"itemstat", u"辅助项目统计", "stat"},
        {"cataitemstat", u"明细科目项目统计", "stat"},
        {"bookage", u"账龄分析", "stat"},
        {"stattoexcel", u"导出到EXCEL", "stat"},
        {"statprt", u"打印统计表", "stat"},
        {"savestatwidth", u"保存统计表宽", "stat"},
        {"addrepcata", u"增加报表分类", "report"},
        {"delrepcata", u"删除报表分类", "report"},
        {"modrepcata", u"修改报表分类", "report"},
        {"refreshrepcata", u"刷新报表分类", "report"},
        {"addrep", u"增加报表", "report"},
        {"delrep", u"删除报表", "report"},
        {"modrep", u"修改报表", "report"},
        {"addreprow", u"增加报表行", "report"},
        {"delreprow", u"删除报表行", "report"},
        {"addrepcol", u"增加报表列", "report"},
        {"delrepcol", u"删除报表列", "report"},
        {"addrepfunction", u"编辑报表公式", "report"},
        {"saverep", u"保存报表公式", "report"},
        {"refreshrep01", u"刷新报表公式", "report"},
        {"repdata", u"计算报表数据", "report"},
        {"exltorep", u"从EXCEL粘贴报表", "report"},
        {"reptoexl", u"报表公式输出到EXCEL", "report"},
        {"centerjustify", u"居中对齐", "reportdata"},
        {"leftrjustify", u"左对齐", "reportdata"},
        {"rightrjustify", u"右对齐", "reportdata"},
        {"percent", u"百分号", "reportdata"},
        {"permil", u"千分号", "reportdata"},
        {"savestyle", u"保存格式及宽度", "reportdata"},
        {"reptoexcel", u"报表数据输出Excel", "reportdata"},
        {"repprt", u"打印报表", "reportdata"},
        {"savereplist", u"保存到存档报表", "reportdata"},
        {"repdatarefresh", u"刷新报表数据", "reportdata"},
        {"oldrepeditnote", u"编辑备注", "reportlist"},
        {"olddelreport", u"删除报表", "reportlist"},
        {"oldreptoexcel", u"报表导出到EXCEL", "reportlist"},
        {"oldrepprt", u"打印报表", "reportlist"},
        {"oldreprefresh", u"刷新报表", "reportlist"},
    };
    // The commands whose behaviour this shell carries; the others stay disabled until built.
    static const QStringList builtHere = {QStringLiteral("login"),  QStringLiteral("logout"),
                                          QStringLiteral("user"),   QStringLiteral("modselfpw"),
                                          QStringLiteral("newbk"),  QStringLiteral("cominfo"),
                                          QStringLiteral("about"),  QStringLiteral("cata"),
                                          QStringLiteral("item"),   QStringLiteral("bal"),
                                          QStringLiteral("closebk"), QStringLiteral("unclosebk"),
                                          QStringLiteral("addvouch"), QStringLiteral("modvouch"),
                                          QStringLiteral("addrow"), QStringLiteral("delrow"),
                                          QStringLiteral("undelrow"), QStringLiteral("savev"),
                                          QStringLiteral("refreshvouch"), QStringLiteral("vouchnote"),
                                          QStringLiteral("checkv"), QStringLiteral("uncheckv"),
                                          QStringLiteral("checkvouchall"), QStringLiteral("uncheckvouchall"),
                                          QStringLiteral("checkvallzg"), QStringLiteral("uncheckvallzg"),
                                          QStringLiteral("delv"), QStringLiteral("undelv"),
                                          QStringLiteral("clearv"), QStringLiteral("catastat"),
                                          // the books page, 科目账
                                          QStringLiteral("lookbk"), QStringLiteral("zzbook"),
                                          QStringLiteral("btxsbook"), QStringLiteral("cashxsbook"),
                                          QStringLiteral("bankxsbook"), QStringLiteral("bkrecatatree"),
                                          QStringLiteral("bkcatafilter"), QStringLiteral("bkfindcata"),
                                          QStringLiteral("bktoexcel"), QStringLiteral("savebkwidth")};
    // The lambda runs once, thread-safely, as a function-local static initializer. The returned
    // reference therefore stays valid and unchanged after the first call.
    static const QList<CommandDef> table = [] {
        QList<CommandDef> result;
        for (const Row &row : rows) {
            const QString name = QString::fromLatin1(row.name);
            // `fromUtf16` reads the `char16_t` captions and `fromLatin1` reads the ASCII names and
            // categories. The order of `rows` is kept in `result`.
            result.append({name, QString::fromUtf16(row.caption), QString::fromLatin1(row.category),
                           builtHere.contains(name)});
        }
        return result;
    }();
    return table;
}

// Menu bar as data, with six top menus in display order. Each entry names a command from the table
// and carries its own caption, which may differ from the table's caption ("logout" shows a longer
// text here). Separators come from `separator()`.
const QList<MenuDef> &MainController::mainMenu()
{
    static const QList<MenuDef> menu = {
        {QStringLiteral("登录"), {item("login", u"登录账簿"), item("modselfpw", u"修改登录口令"), separator(),
                                 item("logout", u"退出当前账簿")}},
        {QStringLiteral("系统"), {item("newbk", u"新建账簿"), separator(), item("backbk", u"备份账簿"),
                                 item("restorebk", u"恢复账簿"), separator(), item("inputoldbk", u"导入旧版账簿"),
                                 item("inputU8", u"导入用友U8账簿"), separator(), item("cominfo", u"公司信息")}},
        {QStringLiteral("用户"), {item("user", u"用户管理")}},
        {QStringLiteral("科目"), {item("cata", u"会计科目"), separator(), item("item", u"辅助项目")}},
        {QStringLiteral("其他"), {item("bal", u"初始化余额"), separator(), item("closebk", u"年度结账"),
                                 item("unclosebk", u"取消年度结账")}},
        {QStringLiteral("帮助"), {item("about", u"关于软件及帮助")}},
    };
    // A reference to a function-local static, valid for the program's life.
    return menu;
}

// Tool bars keyed by name for the pages that show them. A command may sit on more than one bar;
// "lookvouch" and "savebkwidth" each appear on two. Drop-down entries carry their own captions.
// The "itemcatadlbk" entry is marked hidden, so it exists in the data but is not shown.
const QList<ToolBarDef> &MainController::toolBars()
{
    static const QList<ToolBarDef> bars = {
        {QStringLiteral("vouch"),
         {button("addvouch"), button("modvouch"), button("addrow"),
          button("delrow", {item("undelrow", u"取消分录删除")}), button("savev"), button("autv"), button("vouchnote"),
          button("delv"), button("undelv"), button("clearv"),
          button("checkv", {item("checkvouchall", u"凭证批量审核"), item("checkvallzg", u"主管批量审批")}),
          button("uncheckv", {item("uncheckvouchall", u"批量取消审核"), item("uncheckvallzg", u"批量取消审批")}),
          button("prtvouch", {item("prtvouchlist", u"打印凭证封面及汇总表")}), button("filtervouch"),
          button("lookvouchbk"), button("refreshvouch")}},
        {QStringLiteral("bkcata"), buttons({"bkfindcata", "bkcatafilter", "bkrecatatree"})},
        {QStringLiteral("bk"),
         {button("lookbk", {item("dlbook", u"下级科目多栏账"), item("dlmxbook", u"下级明细科目多栏账"), separator(),
                            item("btxsbook", u"序时账"), item("bankxsbook", u"银行日记账"),
                            item("cashxsbook", u"现金日记账"), separator(), item("zzbook", u"会计总账")}),
          button("cataitembook"), button("lookvouch"), button("bktoexcel"), button("bkprint"), button("savebkwidth")}},
        {QStringLiteral("bkitemtree"), buttons({"bkfinditem", "bkitemfilter", "bkreitemtree"})},
        {QStringLiteral("bkitem"),
         {button("lookitembk", {item("itemcatabk", u"辅助科目账"), item("itemcatadlbk", u"辅助科目多栏账", true)}),
          button("lookvouch"), button("itembktoexcel"), button("itembkprt"), button("savebkwidth")}},
        {QStringLiteral("repcata"), buttons({"addrepcata", "delrepcata", "modrepcata", "refreshrepcata"})},
        {QStringLiteral("repformula"),
         buttons({"addrep", "exltorep", "delrep", "modrep", "addreprow", "delreprow", "addrepcol", "delrepcol",
                  "addrepfunction", "saverep", "repdata", "reptoexl", "refreshrep01"})},
        {QStringLiteral("repdata"),
         buttons({"centerjustify", "leftrjustify", "rightrjustify", "percent", "permil", "savestyle", "reptoexcel",
                  "repprt", "savereplist", "repdatarefresh"})},
        {QStringLiteral("replist"),
         buttons({"oldrepeditnote", "olddelreport", "oldreptoexcel", "oldrepprt", "oldreprefresh"})},
        {QStringLiteral("stat"),
         {button("catastat", {item("itemstat", u"辅助项目统计"), item("cataitemstat", u"明细科目项目统计"), separator(),
                              item("bookage", u"账龄分析")}),
          button("stattoexcel"), toolSeparator(), button("statprt"), button("savestatwidth")}},
    };
    // Built once, so pointers into this list stay valid; `toolBar` relies on that.
    return bars;
}

// Linear search by name. It returns a pointer into the static `toolBars()` list, so the pointer
// never dangles. For example, "bk" gives that bar, and an unknown name such as "x" gives nullptr.
const ToolBarDef *MainController::toolBar(const QString &name)
{
    // The first bar whose name matches is returned, so a duplicate name would shadow any later
    // bar.
    for (const ToolBarDef &bar : toolBars()) {
        if (bar.name == name)
            return &bar;
    }
    return nullptr;
}

// Returns the name, version and text shown by the `about` command, either through the hook or
// through the prompter's message.
AboutInfo MainController::aboutInfo()
{
    return {QStringLiteral("Corvane 账务处理软件免费版"), QStringLiteral("0.1"),
            QStringLiteral("复式记账软件：记账凭证、会计账簿、财务报表与统计分析。\n"
                           "账簿可存放在单机版数据库文件、MySQL 或 SQL Server 数据库中。")};
}

// `settings` is moved in and owned here, and the prompter is held by reference, so it must outlive
// the controller.
MainController::MainController(Prompter &prompter, SettingsFile settings, QObject *parent)
    : QObject(parent), m_prompter(prompter), m_settings(std::move(settings))
{
    // The stat page and the book page are made before `registerCommands`, because the book-command
    // handlers call through `m_bookPage`. Both pages share this controller's data module, session
    // and prompter.
    m_statPage = std::make_unique<StatController>(m_dmdata, m_session, m_prompter);
    m_bookPage = std::make_unique<BookPageController>(m_dmdata, m_session, m_prompter);
    // Registration runs before `startup`, so `disrightlist` sees the whole table.
    registerCommands();
    startup();
}

MainController::~MainController() = default;

// Adds every command from the table, then attaches handlers. Names not given a handler here stay
// registered without behaviour.
void MainController::registerCommands()
{
    // Each command is added with its `built` flag from the table.
    for (const CommandDef &def : commandTable())
        m_commands.add(def.name, def.caption, def.category, def.built);
    m_commands.setHandler(QStringLiteral("login"), [this] { loginExecute(); });
    m_commands.setHandler(QStringLiteral("logout"), [this] { logoutExecute(); });
    m_commands.setHandler(QStringLiteral("user"), [this] { userExecute(); });
    m_commands.setHandler(QStringLiteral("cata"), [this] { cataExecute(); });
    m_commands.setHandler(QStringLiteral("item"), [this] { itemExecute(); });
    m_commands.setHandler(QStringLiteral("bal"), [this] { balExecute(); });
    m_commands.setHandler(QStringLiteral("closebk"), [this] { closebkExecute(); });
    m_commands.setHandler(QStringLiteral("unclosebk"), [this] { unclosebkExecute(); });
    m_commands.setHandler(QStringLiteral("modselfpw"), [this] { modselfpwExecute(); });
    m_commands.setHandler(QStringLiteral("newbk"), [this] { newbkExecute(); });
    m_commands.setHandler(QStringLiteral("cominfo"), [this] { cominfoExecute(); });
    m_commands.setHandler(QStringLiteral("about"), [this] { aboutExecute(); });
    m_commands.setHandler(QStringLiteral("addvouch"), [this] { addvouchExecute(); });
    m_commands.setHandler(QStringLiteral("modvouch"), [this] { modvouchExecute(); });
    m_commands.setHandler(QStringLiteral("addrow"), [this] { addrowExecute(); });
    m_commands.setHandler(QStringLiteral("delrow"), [this] { delrowExecute(); });
    m_commands.setHandler(QStringLiteral("undelrow"), [this] { undelrowExecute(); });
    m_commands.setHandler(QStringLiteral("savev"), [this] { savevExecute(); });
    m_commands.setHandler(QStringLiteral("refreshvouch"), [this] { refreshvouchExecute(); });
    m_commands.setHandler(QStringLiteral("vouchnote"), [this] { vouchnoteExecute(); });
    m_commands.setHandler(QStringLiteral("catastat"), [this] { catastatExecute(); });
    m_commands.setHandler(QStringLiteral("checkv"), [this] { checkvExecute(); });
    m_commands.setHandler(QStringLiteral("uncheckv"), [this] { uncheckvExecute(); });
    m_commands.setHandler(QStringLiteral("checkvouchall"), [this] { checkvouchallExecute(); });
    m_commands.setHandler(QStringLiteral("uncheckvouchall"), [this] { uncheckvouchallExecute(); });
    m_commands.setHandler(QStringLiteral("checkvallzg"), [this] { checkvallzgExecute(); });
    m_commands.setHandler(QStringLiteral("uncheckvallzg"), [this] { uncheckvallzgExecute(); });
    m_commands.setHandler(QStringLiteral("delv"), [this] { delvExecute(); });
    m_commands.setHandler(QStringLiteral("undelv"), [this] { undelvExecute(); });
    m_commands.setHandler(QStringLiteral("clearv"), [this] { clearvExecute(); });
    // Book-page commands are routed through pointers to `BookPageController` members instead of
    // one lambda each.
    const QList<std::pair<const char *, void (BookPageController::*)()>> bookCommands = {
        {"lookbk", &BookPageController::lookbkExecute},
        {"zzbook", &BookPageController::zzbookExecute},
        {"btxsbook", &BookPageController::btxsbookExecute},
        {"cashxsbook", &BookPageController::cashxsbookExecute},
        {"bankxsbook", &BookPageController::bankxsbookExecute},
        {"bkrecatatree", &BookPageController::bkrecatatreeExecute},
        {"bkcatafilter", &BookPageController::bkcatafilterExecute},
        {"bkfindcata", &BookPageController::bkfindcataExecute},
        {"bktoexcel", &BookPageController::bktoexcelExecute},
        {"savebkwidth", &BookPageController::savebkwidthExecute},
    };
    // Each handler is wrapped so it does nothing while no book is open. This keeps the book page
    // from touching the data module with no connection.
    for (const auto &[name, handler] : bookCommands) {
        // The init-capture `handler = handler` copies the member pointer, because before C++20 a
        // structured binding cannot be captured by a lambda.
        m_commands.setHandler(QString::fromLatin1(name), [this, handler = handler] {
            if (isBookOpen())
                (m_bookPage.get()->*handler)();
        });
    }
}

// Starts the session, withdraws the rights-controlled commands, then turns "about" back on so it
// can be used before any login.
void MainController::startup()
{
    m_session.startup();
    disrightlist(m_commands);
    m_commands.setEnabled(QStringLiteral("about"), true);
}

// Login flow: choose a backend, read that backend's keys from the settings file, prefill the
// matching open dialog, and finish with `completeLogin` only when the dialog returns a book. A
// missing key reports `settingsFileFailureMessage` and stops before any dialog is shown.
void MainController::loginExecute()
{
    const std::optional<BackendKind> kind = chooseBackend(m_prompter);
    // No backend was chosen, so nothing changes.
    if (!kind)
        return;

    // A helper that turns the ASCII section and key names into `QString` for the settings lookup.
    // An empty optional means the key could not be read.
    const auto read = [this](const char *section, const char *key) {
        return m_settings.read(QString::fromLatin1(section), QString::fromLatin1(key));
    };
    std::optional<OpenedBook> opened;
    // The Access backend needs the book path and the user name from the "accessbook" section.
    if (*kind == BackendKind::Access) {
        const std::optional<QString> path = read("accessbook", "bookname");
        const std::optional<QString> user = read("accessbook", "username");
        if (!path || !user) {
            m_prompter.info(settingsFileFailureMessage());
            return;
        }
        OpenAccessBookDialog dialog(m_prompter, m_dmdata.connections(), m_settings);
        dialog.prefill(*path, *user);
        if (m_prompter.execDialog(dialog))
            opened = dialog.opened();
    } else {
        // The MySQL and SQL Server backends read the same three values from different sections,
        // chosen by `mysql`.
        const bool mysql = *kind == BackendKind::MySql;
        const std::optional<QString> password = mysql ? read("mysqlpsw", "mysqlpsw") : read("sqlserverpsw", "sqlserverpsw");
        const std::optional<QString> user = mysql ? read("mysqlname", "mysqlname") : read("sqlservername", "sqlservername");
        const std::optional<QString> server = mysql ? read("mysqlserver", "mysqlserver") : read("sqlserver", "sqlserver");
        if (!password || !user || !server) {
            m_prompter.info(settingsFileFailureMessage());
            return;
        }
        OpenServerBookDialog dialog(*kind, m_prompter, m_dmdata.connections(), m_settings);
        // The stored password is decoded before it is prefilled into the dialog.
        dialog.prefill(*server, *user, SettingsFile::decodePassword(*password));
        if (m_prompter.execDialog(dialog))
            opened = dialog.opened();
    }
    // `opened` stays empty when the dialog was cancelled or opened nothing, and then the session
    // is not touched.
    if (opened)
        completeLogin(*opened);
}

// Switches the controller onto a newly opened book. Order matters: clear the old book's state,
// open the session, load rights, and only then activate tables and make the voucher page. A
// failure to load rights returns to the no-book state.
void MainController::completeLogin(const OpenedBook &opened)
{
    // mycon is on the new book now: whatever the working tables held belongs to the book before.
    m_dmdata.disactivetable();
    // The book page drops any view of the previous book before the session changes.
    m_bookPage->reset();
    m_session.open(opened);
    // The session's date is set to the book's build date.
    m_session.setdatetime(opened.buildbookdate);
    try {
        // Enables the commands this user is allowed to use. A `DbError` here means the rights
        // table could not be read.
        enrightlist(m_dmdata.mycon(), m_commands, opened.userid);
    } catch (const DbError &e) {
        // Without the user's rights the book cannot be used: back to no book open.
        m_dmdata.mycon().close();
        // `closeSession` resets the commands and session that were just opened, so the failed
        // login leaves the no-book state.
        closeSession();
        m_prompter.info(e.message());
        return;
    }
    // Working tables are activated only after rights succeed, so a failed login never leaves them
    // active.
    m_dmdata.activetable();
    m_commands.setEnabled(QStringLiteral("login"), false);
    m_commands.setEnabled(QStringLiteral("logout"), true);
    m_commands.setEnabled(QStringLiteral("about"), true);
    // The voucher page is made last, after the tables are active. It emits `vouchWindowChanged`,
    // and then `bookChanged(true)` follows.
    makeVouchWindow();
    Q_EMIT bookChanged(true);
}

// Returns to the no-book state. It is shared by logout and by a failed login.
void MainController::closeSession()
{
    // Listeners are told the page is going before it is destroyed, so they can drop their pointer
    // while it is still valid.
    if (m_vouchWindow) {
        Q_EMIT vouchWindowChanged(nullptr);
        m_vouchWindow.reset();
    }
    // The summaries of the next book are loaded afresh.
    m_vouchnoteWindow.reset();
    // Rights are withdrawn before the tables are deactivated and the session closes. Then only
    // login and about are turned on.
    disrightlist(m_commands);
    m_bookPage->reset();
    m_dmdata.disactivetable();
    m_session.close();
    m_commands.setEnabled(QStringLiteral("login"), true);
    m_commands.setEnabled(QStringLiteral("logout"), false);
    m_commands.setEnabled(QStringLiteral("about"), true);
}

// Asks for confirmation; on a decline nothing changes.
void MainController::logoutExecute()
{
    if (!m_prompter.confirm(QStringLiteral("确定退出当前账簿吗？"), Prompter::questionTitle()))
        return;
    closeSession();
    // `bookChanged(false)` is emitted only on an explicit logout, not when a login fails.
    Q_EMIT bookChanged(false);
}

// The user window is made on first use with the current connection and kept. Each call sets the
// logged-in user again, because a later login may be a different user.
void MainController::userExecute()
{
    if (!isBookOpen())
        return;
    if (!m_userWindow)
        m_userWindow = std::make_unique<UserWindow>(m_dmdata.mycon(), m_prompter, m_dmdata.vtr01());
    m_userWindow->setLoginUser(m_session.userid);
    // Without a hook the window is prepared but not shown.
    if (m_userWindowHook)
        m_userWindowHook(*m_userWindow);
}

// Opens the account window in browse mode. The empty field name tells it no picker field is
// waiting for a choice.
void MainController::cataExecute()
{
    if (!isBookOpen())
        return;
    makeCataWindow();
    m_cataWindow->setUserId(m_session.userid);
    m_cataWindow->setFldname(QString());
    // The hook that shows the window runs only if `cataExecute` reports success.
    if (m_cataWindow->cataExecute() && m_cataWindowHook)
        m_cataWindowHook(*m_cataWindow);
}

// Makes the account window once and keeps it. It is shared by the `cata` command and by the
// voucher page's account picker.
CatanewController &MainController::makeCataWindow()
{
    if (!m_cataWindow) {
        m_cataWindow = std::make_unique<CatanewController>(m_dmdata.mycon(), m_prompter, m_session.userid, m_dmdata.vta12());
        // The window reads today's date through the session, so it follows any later change of the
        // session date.
        m_cataWindow->setToday([this] { return m_session.today(); });
        // The first import progress signal shows the bar sized to `total`; later ones only move
        // it. `importFinished` hides the bar.
        connect(m_cataWindow.get(), &CatanewController::importProgress, this, [this](int done, int total) {
            if (!m_progress.visible)
                showProgress(total);
            setProgressValue(done);
        });
        connect(m_cataWindow.get(), &CatanewController::importFinished, this, [this] { hideProgress(); });
    }
    return *m_cataWindow;
}

// Same pattern as `cataExecute`, for the item window.
void MainController::itemExecute()
{
    if (!isBookOpen())
        return;
    makeItemWindow();
    m_itemWindow->setUserId(m_session.userid);
    m_itemWindow->setFldname(QString());
    if (m_itemWindow->itemExecute() && m_itemWindowHook)
        m_itemWindowHook(*m_itemWindow);
}

// Makes the item window once and keeps it. It is shared by the `item` command and the item picker,
// and its import progress is wired to the top strip the same way as the account window's.
ItemnewController &MainController::makeItemWindow()
{
    if (!m_itemWindow) {
        m_itemWindow = std::make_unique<ItemnewController>(m_dmdata.mycon(), m_prompter, m_session.userid, m_dmdata.vta14());
        m_itemWindow->setToday([this] { return m_session.today(); });
        connect(m_itemWindow.get(), &ItemnewController::importProgress, this, [this](int done, int total) {
            if (!m_progress.visible)
                showProgress(total);
            setProgressValue(done);
        });
        connect(m_itemWindow.get(), &ItemnewController::importFinished, this, [this] { hideProgress(); });
    }
    return *m_itemWindow;
}

// Opens the opening-balance window, made once and kept.
void MainController::balExecute()
{
    if (!isBookOpen())
        return;
    if (!m_balWindow) {
        m_balWindow = std::make_unique<BalController>(m_dmdata.mycon(), m_prompter, m_dmdata.vta15(), m_dmdata.vtbal());
        m_balWindow->setToday([this] { return m_session.today(); });
        // The trial-balance progress also hides the bar itself once `done` reaches `total`. For
        // example, done = 10 with total = 10 shows 10 and then hides.
        connect(&m_balWindow->trial(), &Bal1Controller::progress, this, [this](int done, int total) {
            if (!m_progress.visible)
                showProgress(total);
            setProgressValue(done);
            if (done >= total)
                hideProgress();
        });
    }
    if (m_balWindow->balExecute()) {
        // After a successful run the book's start date is copied into the data module from the
        // window.
        m_dmdata.startdate = m_balWindow->startDate();
        if (m_balWindowHook)
            m_balWindowHook(*m_balWindow);
    }
}

// Opens the year-closing window, made once and kept.
void MainController::closebkExecute()
{
    if (!isBookOpen())
        return;
    if (!m_closeWindow) {
        m_closeWindow = std::make_unique<ClesebkController>(m_dmdata.mycon(), m_prompter);
        m_closeWindow->setToday([this] { return m_session.today(); });
        // Each book change, open or close, clears the window's data so it never shows another
        // book's closing. The window itself is the connection's context object.
        connect(this, &MainController::bookChanged, m_closeWindow.get(), [this] { m_closeWindow->clear(); });
    }
    // The closing view is loaded from the book's build date.
    if (m_closeWindow->closebkExecute(m_session.buildbookdate) && m_closeWindowHook)
        m_closeWindowHook(*m_closeWindow);
}

void MainController::unclosebkExecute()
{
    if (!isBookOpen())
        return;
    // A closing window left open shows the reopened year from now on.
    if (unclosebk(m_dmdata.mycon(), m_prompter) != 0 && m_closeWindow && !m_closeWindow->vtjz().isEmpty())
        m_closeWindow->closebkExecute(m_session.buildbookdate);
}

// Changes the password of the logged-in user, identified by the session's user id.
void MainController::modselfpwExecute()
{
    if (!isBookOpen())
        return;
    modselfpw(m_dmdata.mycon(), m_prompter, m_session.userid);
}

// Creating a book needs no open book; it only uses the connection set.
void MainController::newbkExecute()
{
    newbk(m_prompter, m_dmdata.connections());
}

void MainController::cominfoExecute()
{
    if (!isBookOpen())
        return;
    cominfo(m_prompter, m_dmdata.mycon());
}

// The hook shows the About window when one is set. Otherwise the prompter shows one message: name,
// a space, the version, a newline, then the text.
void MainController::aboutExecute()
{
    const AboutInfo info = aboutInfo();
    if (m_aboutHook)
        m_aboutHook(info);
    else
        m_prompter.info(info.name + QStringLiteral(" ") + info.version + QStringLiteral("\n") + info.text,
                        QStringLiteral("关于软件及帮助"));
}

// ---- the voucher page

VouchnoteController &MainController::vouchnote()
{
    // Made on first request and kept until `closeSession`, so the summaries are read from the
    // current book.
    if (!m_vouchnoteWindow)
        m_vouchnoteWindow = std::make_unique<VouchnoteController>(m_dmdata.mycon(), m_prompter, m_dmdata.vta16());
    return *m_vouchnoteWindow;
}

// Builds the voucher page on the current book's tables and the shared summaries window. It wires
// the pickers and working date, then announces the page. It is called only from `completeLogin`.
void MainController::makeVouchWindow()
{
    m_vouchWindow = std::make_unique<VouchController>(m_dmdata.mycon(), m_prompter, m_dmdata.vta04(), m_dmdata.vta05(),
                                                      m_dmdata.vtlookcata(), m_dmdata.vtlookitem(), vouchnote());
    VouchController &page = *m_vouchWindow;
    page.setUsername(m_session.username);
    // The account window as picker: a double click or "选定并退出" chooses.
    page.setAccountWindowPicker([this]() -> std::optional<CatanewController::Account> {
        CatanewController &window = makeCataWindow();
        window.setUserId(m_session.userid);
        window.setFldname(QStringLiteral("a0505name"));
        if (!window.cataExecute() || !m_cataWindowHook)
            return std::nullopt;
        m_cataWindowHook(window);
        // The window goes back to browse mode before the result is read, so a later `cata` command
        // is not left in pick mode.
        window.setFldname(QString());
        if (!window.result())
            return std::nullopt;
        return window.currentAccount();
    });
    // The item window as picker, its tree on the class the account requires.
    page.setItemWindowPicker([this](const QString &rootid, const QString &slot) -> std::optional<QString> {
        ItemnewController &window = makeItemWindow();
        window.setUserId(m_session.userid);
        window.setFldname(slot + QStringLiteral("name"));
        if (!window.itemExecute() || !m_itemWindowHook)
            return std::nullopt;
        const int node = window.tree().indexOfPid(rootid);
        // `indexOfPid` returns a negative value when the node is not found, and then the tree
        // keeps its current node.
        if (node >= 0)
            window.treea13Click(node);
        m_itemWindowHook(window);
        window.setFldname(QString());
        const int row = window.vta14().currentRow();
        // Returns nothing when the window was not confirmed or no row is current (row -1).
        // Otherwise it returns the current row's "a1402" value.
        if (!window.result() || row < 0)
            return std::nullopt;
        return window.vta14().text(row, QStringLiteral("a1402"));
    });
    // The page follows only the "dtpa04" picker. Using the page as context removes the connection
    // when the page is destroyed.
    connect(&m_session, &Session::pickerChanged, &page, [this](const QString &name) {
        if (name == QLatin1String("dtpa04") && m_vouchWindow)
            m_vouchWindow->setWorkingDate(m_session.picker(name).value);
    });
    // Sets the starting working date from the same picker, before listeners learn of the page.
    page.setWorkingDate(m_session.picker(QStringLiteral("dtpa04")).value);
    Q_EMIT vouchWindowChanged(&page);
}

// The voucher-page commands do nothing while no page exists, that is, while no book is open.
void MainController::addvouchExecute()
{
    if (m_vouchWindow)
        m_vouchWindow->addvouch();
}

void MainController::modvouchExecute()
{
    if (m_vouchWindow)
        m_vouchWindow->modvouch();
}

void MainController::addrowExecute()
{
    if (m_vouchWindow)
        m_vouchWindow->addrow();
}

void MainController::delrowExecute()
{
    if (m_vouchWindow)
        m_vouchWindow->delrow();
}

void MainController::undelrowExecute()
{
    if (m_vouchWindow)
        m_vouchWindow->undelrow();
}

void MainController::savevExecute()
{
    if (m_vouchWindow)
        m_vouchWindow->savev();
}

void MainController::refreshvouchExecute()
{
    if (m_vouchWindow)
        m_vouchWindow->refreshvouch();
}

// Shared runner for the review commands. It does nothing without a voucher page. Otherwise it
// passes the connection, the prompter, the session's user name and whether the page is editing,
// together with the page's voucher list.
void MainController::review(const std::function<void(ReviewContext &, WorkTable &)> &command)
{
    if (!m_vouchWindow)
        return;
    ReviewContext context{m_dmdata.mycon(), m_prompter, m_session.username, m_vouchWindow->isEditing()};
    command(context, m_vouchWindow->vta04());
}

// Each review command is a thin lambda over `review`, so all of them share the same guard and
// context.
void MainController::checkvExecute()
{
    review([](ReviewContext &context, WorkTable &vta04) { checkonevouch(context, vta04); });
}

void MainController::uncheckvExecute()
{
    review([](ReviewContext &context, WorkTable &vta04) { uncheckonevouch(context, vta04); });
}

void MainController::checkvouchallExecute()
{
    review([](ReviewContext &context, WorkTable &vta04) { checkvouchall(context, vta04); });
}

void MainController::uncheckvouchallExecute()
{
    review([](ReviewContext &context, WorkTable &vta04) { uncheckvouchall(context, vta04); });
}

void MainController::checkvallzgExecute()
{
    review([](ReviewContext &context, WorkTable &vta04) { checkvallzg(context, vta04); });
}

void MainController::uncheckvallzgExecute()
{
    review([](ReviewContext &context, WorkTable &vta04) { uncheckvallzg(context, vta04); });
}

void MainController::delvExecute()
{
    review([](ReviewContext &context, WorkTable &vta04) { delvouch(context, vta04); });
}

void MainController::undelvExecute()
{
    review([](ReviewContext &context, WorkTable &vta04) { undelvouch(context, vta04); });
}

// Runs `clearvouch` for the page's working date. The callback reloads that month on the page, and
// it may call back into the page, so it is built inside `review`, which guarantees the page
// exists.
void MainController::clearvExecute()
{
    review([this](ReviewContext &context, WorkTable &) {
        VouchController &page = *m_vouchWindow;
        clearvouch(context, page.workingDate(), [&page] { page.reloadMonth(); });
    });
}

// The summaries dialog is shown only when `revta16` succeeds with the all-summaries statement.
void MainController::vouchnoteExecute()
{
    if (!isBookOpen())
        return;
    VouchnoteController &window = vouchnote();
    if (window.revta16(VouchnoteController::allStatement()))
        m_prompter.execDialog(window);
}

// Runs only while a book is open; the stat page does the work.
void MainController::catastatExecute()
{
    if (!isBookOpen())
        return;
    m_statPage->catastatExecute();
}

// Starts the bar at 0, with a negative maximum clamped to 0. For example, showProgress(-5) gives
// maximum 0.
void MainController::showProgress(int maximum, const QString &message)
{
    m_progress = {true, 0, qMax(0, maximum), message};
    Q_EMIT progressChanged();
}

// Clamps the value to the range from 0 to the maximum. For example, with maximum 5,
// setProgressValue(7) shows 5 and -2 shows 0.
void MainController::setProgressValue(int value)
{
    m_progress.value = qBound(0, value, m_progress.maximum);
    Q_EMIT progressChanged();
}

// Resets to the default state, which is hidden with zeros and an empty message.
void MainController::hideProgress()
{
    m_progress = {};
    Q_EMIT progressChanged();
}
