/*
 * Holds the main window's commands, menu and toolbars as static tables, and runs the book session:
 * opening a book, closing it and building the about text. commandTable lists every command with
 * its caption and category. mainMenu and toolBars refer to those commands by name, and a toolbar
 * button can carry drop-down entries. The constructor registers every command disabled, binds
 * login, logout and about, and builds the subsystem command objects in an order where later ones
 * take references to earlier ones. loginExecute chooses a backend, reads the saved connection
 * settings, runs the matching open dialog and hands the result to completeLogin, which applies the
 * user's rights; closeSession undoes these steps.
 */
#include "shell/maincontroller.h"

#include "app/prompter.h"
#include "books/accountstat.h"
#include "books/bookcommands.h"
#include "lifecycle/lifecyclecommands.h"
#include "lifecycle/opendialogs.h"
#include "masterdata/masterdatacommands.h"
#include "reports/reportcommands.h"
#include "users/rights.h"
#include "users/userscommands.h"
#include "vouchers/autotransfercommands.h"
#include "vouchers/vouchcommands.h"

namespace {

// A null caption gives an empty QString, and hidden is passed straight into the entry.
MenuEntry item(const char *command, const char16_t *caption = nullptr, bool hidden = false)
{
    return {QString::fromLatin1(command), caption ? QString::fromUtf16(caption) : QString(), hidden};
}

// A value-initialized MenuEntry with no command marks a separator.
MenuEntry separator()
{
    return {};
}

// Without a dropDown list the button has no drop-down menu.
ToolButtonDef button(const char *command, QList<MenuEntry> dropDown = {})
{
    return {QString::fromLatin1(command), std::move(dropDown)};
}

ToolButtonDef toolSeparator()
{
    return {};
}

// Every button made here is plain, with no drop-down, and they keep the order given.
QList<ToolButtonDef> buttons(std::initializer_list<const char *> commands)
{
    QList<ToolButtonDef> result;
    for (const char *command : commands)
        result.append(button(command));
    return result;
}

} // namespace

const QList<CommandDef> &MainController::commandTable()
{
    // Rows hold raw literals so the table is constant data; each is turned into QStrings only
    // once, in the lambda below.
    struct Row {
        const char *name;
        const char16_t *caption;
        const char *category;
    };
    // Names are the keys used by bind, the menus and the toolbars. Captions repeat under different
    // names, as with bkprint and itembkprt, which both read 打印账簿.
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
        {"autvstandard", u"导入常用结转模板", "vouch"},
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
        {"importstdrep", u"导入标准报表", "report"},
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
    // The static local is built on the first call only, and every caller gets a reference to the
    // same list.
    static const QList<CommandDef> table = [] {
        QList<CommandDef> result;
        for (const Row &row : rows) {
            result.append({QString::fromLatin1(row.name), QString::fromUtf16(row.caption), QString::fromLatin1(row.category)});
        }
        return result;
    }();
    return table;
}

const QList<MenuDef> &MainController::mainMenu()
{
    // Menu captions can differ from the table caption of the same command; for example, logout
    // reads 退出当前账簿 here but 退出账簿 in the table.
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
    return menu;
}

const QList<ToolBarDef> &MainController::toolBars()
{
    // The bar names are what toolBar looks up. lookvouch and savebkwidth sit on two bars each, and
    // itemcatadlbk is added to its drop-down with hidden set.
    static const QList<ToolBarDef> bars = {
        {QStringLiteral("vouch"),
         {button("addvouch"), button("modvouch"), button("addrow"),
          button("delrow", {item("undelrow", u"取消分录删除")}), button("savev"),
          button("autv", {item("autvstandard", u"导入常用结转模板")}), button("vouchnote"),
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
                  "addrepfunction", "saverep", "repdata", "reptoexl", "refreshrep01", "importstdrep"})},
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
    return bars;
}

// A linear search by name. The pointer returned points into the static list and so stays valid; it
// is nullptr when no bar has that name.
const ToolBarDef *MainController::toolBar(const QString &name)
{
    for (const ToolBarDef &bar : toolBars()) {
        if (bar.name == name)
            return &bar;
    }
    return nullptr;
}

AboutInfo MainController::aboutInfo()
{
    return {QStringLiteral("Corvane 账务处理软件免费版"), QStringLiteral("0.1"),
            QStringLiteral("复式记账软件：记账凭证、会计账簿、财务报表与统计分析。\n"
                           "账簿可存放在单机版数据库文件、MySQL 或 SQL Server 数据库中。")};
}

MainController::MainController(Prompter &prompter, SettingsFile settings, QObject *parent)
    : Workbench(prompter, std::move(settings), parent)
{
    // Every command of the table exists from the start, disabled; the subsystems bind what they carry.
    for (const CommandDef &def : commandTable())
        commands().add(def.name, def.caption, def.category, false);
    // login and about are bound with Needs::Nothing, while logout uses bind's default.
    bind(QStringLiteral("login"), [this] { loginExecute(); }, Needs::Nothing);
    bind(QStringLiteral("logout"), [this] { logoutExecute(); });
    bind(QStringLiteral("about"), [this] { aboutExecute(); }, Needs::Nothing);
    // The order matters: VouchCommands takes the masterdata object, and AutoTransferCommands takes
    // masterdata, reports and vouchers, so each must already exist when the next is built.
    m_users = std::make_unique<UsersCommands>(*this);
    m_lifecycle = std::make_unique<LifecycleCommands>(*this);
    m_masterdata = std::make_unique<MasterdataCommands>(*this);
    m_vouchers = std::make_unique<VouchCommands>(*this, *m_masterdata);
    m_books = std::make_unique<BookCommands>(*this);
    // The statistics page gets the picked account's code, or nullopt when pickAccount returns no
    // account.
    m_books->statPage().setAccountWindowPicker([this]() -> std::optional<QString> {
        if (const std::optional<CatanewController::Account> account = m_masterdata->pickAccount())
            return account->code;
        return std::nullopt;
    });
    // The lambda asks the books subsystem each time it is called, so the vouchers always follow
    // whichever book page is currently shown.
    m_vouchers->attachBookPages(m_books->bookPage(), m_books->itemPage(), [this] { return m_books->isItemPageShown(); });
    m_reports = std::make_unique<ReportCommands>(*this);
    m_autoTransfer = std::make_unique<AutoTransferCommands>(*this, *m_masterdata, *m_reports, *m_vouchers);

    // Runs after all subsystems have bound their commands, so disrightlist covers the full command
    // set; enabling about last keeps it on whatever disrightlist did.
    session().startup();
    disrightlist(commands());
    commands().setEnabled(QStringLiteral("about"), true);
}

MainController::~MainController() = default;

void MainController::loginExecute()
{
    const std::optional<BackendKind> kind = chooseBackend(prompter());
    // If no backend is chosen, nothing happens.
    if (!kind)
        return;

    const auto read = [this](const char *section, const char *key) {
        return settings().read(QString::fromLatin1(section), QString::fromLatin1(key));
    };
    std::optional<OpenedBook> opened;
    if (*kind == BackendKind::Access) {
        const std::optional<QString> path = read("accessbook", "bookname");
        const std::optional<QString> user = read("accessbook", "username");
        // Both stored values must be present; otherwise the settings failure message is shown and
        // no dialog opens.
        if (!path || !user) {
            prompter().info(settings().failureMessage());
            return;
        }
        OpenAccessBookDialog dialog(prompter(), dmdata().connections(), settings());
        dialog.prefill(*path, *user);
        if (prompter().execDialog(dialog))
            opened = dialog.opened();
    } else {
        const bool mysql = *kind == BackendKind::MySql;
        // MySQL and SQL Server read from differently named sections, each using the section name
        // as its key as well.
        const std::optional<QString> password = mysql ? read("mysqlpsw", "mysqlpsw") : read("sqlserverpsw", "sqlserverpsw");
        const std::optional<QString> user = mysql ? read("mysqlname", "mysqlname") : read("sqlservername", "sqlservername");
        const std::optional<QString> server = mysql ? read("mysqlserver", "mysqlserver") : read("sqlserver", "sqlserver");
        if (!password || !user || !server) {
            prompter().info(settings().failureMessage());
            return;
        }
        OpenServerBookDialog dialog(*kind, prompter(), dmdata().connections(), settings());
        // The stored password is decoded before it is put into the dialog.
        dialog.prefill(*server, *user, SettingsFile::decodePassword(*password));
        if (prompter().execDialog(dialog))
            opened = dialog.opened();
    }
    // opened stays empty when the dialog is not accepted, so nothing changes then.
    if (opened)
        completeLogin(*opened);
}

void MainController::completeLogin(const OpenedBook &opened)
{
    // mycon is on the new book now: whatever the working tables and windows held belongs to the book before.
    Q_EMIT bookClosing();
    // Tables are deactivated before the session is switched, and activated again only after the
    // rights have loaded.
    dmdata().disactivetable();
    session().open(opened);
    session().setdatetime(opened.buildbookdate);
    try {
        // If reading the user's rights throws DbError, the connection and the session are closed
        // and the message is shown, with no bookChanged signal.
        enrightlist(dmdata().mycon(), commands(), opened.userid);
    } catch (const DbError &e) {
        // Without the user's rights the book cannot be used: back to no book open.
        dmdata().mycon().close();
        closeSession();
        prompter().info(e.message());
        return;
    }
    dmdata().activetable();
    commands().setEnabled(QStringLiteral("login"), false);
    commands().setEnabled(QStringLiteral("logout"), true);
    commands().setEnabled(QStringLiteral("about"), true);
    // Emitted last, after the login, logout and about states are set, so listeners see the final
    // command state.
    Q_EMIT bookChanged(true);
}

void MainController::closeSession()
{
    // Follows the same order as completeLogin: listeners hear bookClosing before the rights,
    // tables and session go. closeSession does not emit bookChanged; logoutExecute emits it with
    // false.
    Q_EMIT bookClosing();
    disrightlist(commands());
    dmdata().disactivetable();
    session().close();
    commands().setEnabled(QStringLiteral("login"), true);
    commands().setEnabled(QStringLiteral("logout"), false);
    commands().setEnabled(QStringLiteral("about"), true);
}

void MainController::logoutExecute()
{
    // Declining the question leaves the book open.
    if (!prompter().confirm(QStringLiteral("确定退出当前账簿吗？"), Prompter::questionTitle()))
        return;
    closeSession();
    Q_EMIT bookChanged(false);
}

void MainController::aboutExecute()
{
    prompter().info(aboutText(), QStringLiteral("关于软件及帮助"));
}

QString MainController::aboutText()
{
    // The result is the name and version on one line, then the description, a blank line, a line
    // on the current book, the settings file path, the voucher key hints and the README line, all
    // joined with newlines.
    const AboutInfo info = aboutInfo();
    QStringList lines{info.name + QStringLiteral(" ") + info.version, info.text, QString()};
    // An open book with an empty bookpath is shown by name and server; otherwise its file path is
    // shown.
    if (!isBookOpen())
        lines << QStringLiteral("当前没有打开账簿。");
    else if (session().bookpath.isEmpty())
        lines << QStringLiteral("当前账簿：") + session().bookname + QStringLiteral("（服务器 ") + session().servername
                     + QStringLiteral("）");
    else
        lines << QStringLiteral("当前账簿：") + session().bookpath;
    lines << QStringLiteral("设置文件：") + settings().path() << QString()
          << QStringLiteral("记账凭证页的常用按键：")
          << QStringLiteral("  Tab：在凭证列表与两个分录表格之间切换")
          << QStringLiteral("  在最后一行按↓：增加一条分录（摘要同上一行）")
          << QStringLiteral("  在摘要、科目、辅助项目格中按 Enter：按输入的文字查找（编码、拼音码或名称）")
          << QStringLiteral("  科目、辅助项目格右侧的“…”按钮：打开科目或辅助项目窗口选择") << QString()
          << QStringLiteral("使用说明见程序目录中的 README.md（中文与英文）。");
    return lines.join(QLatin1Char('\n'));
}
