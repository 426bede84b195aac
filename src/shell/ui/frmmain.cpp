/*
 * Builds the main window from MainController's static menu and tool-bar tables and keeps it in
 * step with the controller's command registry, session and progress state. The constructor runs in
 * a fixed order: menu actions first, then the top strip, then the pages, then the status bar, and
 * only after that the page views placed into the named areas and captions. Every action is filed
 * in m_mirrors under its command, so updateCommand enables or disables all of a command's actions
 * at once. Date pickers push user edits into the session, and the session's values are pushed back
 * with the picker's signals blocked.
 */
#include "shell/ui/frmmain.h"

#include "app/ui/datepicker.h"
#include "app/ui/splittermemory.h"
#include "books/bookcommands.h"
#include "books/itembookpage.h"
#include "books/ui/bookcatapage.h"
#include "books/ui/itembookpagewidget.h"
#include "books/ui/statpage.h"
#include "reports/reportarchive.h"
#include "reports/reportcommands.h"
#include "reports/reportdata.h"
#include "reports/ui/reportdatapage.h"
#include "reports/ui/reportformulapage.h"
#include "shell/maincontroller.h"
#include "vouchers/ui/vouchpagewidget.h"
#include "vouchers/vouchcommands.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns a widget with a zero-margin vertical layout and hands that layout back through the
// out-parameter, so the caller can fill the column it has just placed; layout must not be null.
QWidget *column(QWidget *parent, QVBoxLayout **layout)
{
    auto *widget = new QWidget(parent);
    *layout = new QVBoxLayout(widget);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(2);
    return widget;
}

} // namespace

Tfrmmain::Tfrmmain(MainController &controller, QWidget *parent) : QMainWindow(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(MainController::windowCaption());

    // Order matters: buildStrip reads menuBar()->actions(), so the menus must exist first, and the
    // tool bars built in buildPages look up the per-command actions that buildMenu fills into
    // m_commandActions.
    buildMenu();
    buildStrip();
    buildPages();
    buildStatusBar();
    // The views come after buildPages because pageArea and captionLabel return nullptr for names
    // that have not been built yet.
    m_bookCataPage = new BookCataPage(m_controller.books().bookPage(), m_controller.commands(), pageArea(QStringLiteral("bktree")),
                                      pageArea(QStringLiteral("bk")), captionLabel(QStringLiteral("lbbk")), this);
    new ItemBookPage(m_controller.books().itemPage(), m_controller.commands(), pageArea(QStringLiteral("bkitemtree")),
                     pageArea(QStringLiteral("bkitem")), captionLabel(QStringLiteral("lbbkitem")), this);
    m_reportFormulaPage = new ReportFormulaPage(m_controller.reports().reportPage(), m_controller.commands(),
                                                pageArea(QStringLiteral("reptree")), pageArea(QStringLiteral("repformula")), this);
    m_reportDataPage = new ReportDataPage(m_controller.reports().reportData(), pageArea(QStringLiteral("repdata")), this);
    m_reportArchivePage = new ReportArchivePage(m_controller.reports().reportArchive(), pageArea(QStringLiteral("replist")), this);

    connect(&m_controller.commands(), &CommandRegistry::commandChanged, this, &Tfrmmain::updateCommand);
    connect(&m_controller.session(), &Session::pickerChanged, this, &Tfrmmain::updatePicker);
    connect(&m_controller.session(), &Session::statusChanged, this, &Tfrmmain::updateStatus);
    connect(&m_controller, &MainController::progressChanged, this, &Tfrmmain::updateProgress);
    connect(&m_controller.vouchers(), &VouchCommands::vouchWindowChanged, m_vouchPage, &VouchPageWidget::setController);
    m_vouchPage->setController(m_controller.vouchers().vouchWindow());

    // Every command, every picker, the status and the progress are pushed once here, because the
    // signals connected above report only later changes.
    for (const QString &name : m_controller.commands().names())
        updateCommand(name);
    for (const QString &name : m_pickers.keys())
        updatePicker(name);
    updateStatus();
    updateProgress();

    // Panes come back where each user left them.
    for (QSplitter *splitter : findChildren<QSplitter *>())
        SplitterMemory::remember(splitter);
    // Remembered pane sizes are keyed by the logged-in user; closing the book sets the user to an
    // empty name.
    connect(&m_controller, &MainController::bookChanged, this,
            [this](bool open) { SplitterMemory::setUser(open ? m_controller.session().username : QString()); });
}

Tfrmmain::~Tfrmmain() = default;

// An empty text takes the registry's caption, and find is dereferenced without a check, so a
// command used with an empty caption must be registered. m_mirrors is a multi-hash, so one command
// can collect several actions, e.g. its tool-bar action, a menu entry and a drop-down entry.
// Triggering always goes back through the registry.
QAction *Tfrmmain::mirrorAction(const QString &command, const QString &text, bool hidden)
{
    auto *action = new QAction(text.isEmpty() ? m_controller.commands().find(command)->caption : text, this);
    action->setVisible(!hidden);
    connect(action, &QAction::triggered, this, [this, command] { m_controller.commands().trigger(command); });
    m_mirrors.insert(command, action);
    return action;
}

void Tfrmmain::buildMenu()
{
    // One tool-bar action per command, its caption as text and hint.
    for (const QString &name : m_controller.commands().names()) {
        // The tool-bar action is named after the command itself, while menu entries get the "mi"
        // prefix, so the two kinds keep distinct object names.
        QAction *action = mirrorAction(name, QString());
        action->setObjectName(name);
        action->setToolTip(action->text());
        m_commandActions.insert(name, action);
    }
    for (const MenuDef &menuDef : MainController::mainMenu()) {
        QMenu *menu = menuBar()->addMenu(menuDef.caption);
        for (const MenuEntry &entry : menuDef.items) {
            if (entry.isSeparator()) {
                menu->addSeparator();
                continue;
            }
            // Hidden entries still become actions, only invisible, so they stay in m_mirrors and
            // are enabled or disabled with the rest.
            QAction *action = mirrorAction(entry.command, entry.caption, entry.hidden);
            action->setObjectName(QStringLiteral("mi") + entry.command);
            menu->addAction(action);
        }
    }
}

void Tfrmmain::buildStrip()
{
    // The strip above the pages: a tool bar mirroring the main menu (its entries, a separator
    // between menus), then the message label and the progress bar of long operations.
    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("pnltop"));
    auto *layout = new QHBoxLayout(m_strip);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(QStringLiteral("主工具栏"), m_strip);
    bar->setObjectName(QStringLiteral("tbmain"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bool first = true;
    // The strip reuses the menu's QAction objects rather than new ones, so enabled state and
    // shortcuts are shared. menu() is dereferenced unchecked, which works because buildMenu adds
    // only menus to the bar. Separators go only between menus, e.g. three menus give two.
    for (QAction *menuAction : menuBar()->actions()) {
        if (!first)
            bar->addSeparator();
        first = false;
        for (QAction *entry : menuAction->menu()->actions()) {
            if (!entry->isSeparator())
                bar->addAction(entry);
        }
    }
    // Stretch 1 lets the tool bar take the spare width, which pushes the message label and
    // progress bar to the right end.
    layout->addWidget(bar, 1);
    m_message = new QLabel(m_strip);
    m_message->setObjectName(QStringLiteral("lbmsg"));
    m_message->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(m_message);
    m_progress = new QProgressBar(m_strip);
    m_progress->setObjectName(QStringLiteral("pbar"));
    m_progress->setMinimumWidth(200);
    layout->addWidget(m_progress);
    // Registered as "main" so toolBar("main") finds it, although it is not one of
    // MainController::toolBars().
    m_toolBars.insert(QStringLiteral("main"), bar);
}

QToolBar *Tfrmmain::buildToolBar(const QString &name, QWidget *parent)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("tb") + name);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // def is used without a null check, so name must be one of the tool bars in MainController's
    // table.
    const ToolBarDef *def = MainController::toolBar(name);
    for (const ToolButtonDef &button : def->buttons) {
        if (button.isSeparator()) {
            bar->addSeparator();
            continue;
        }
        // The button reuses the command's tool-bar action from buildMenu, so every tool bar
        // showing the command shares one action and its state.
        QAction *action = m_commandActions.value(button.command);
        bar->addAction(action);
        if (button.dropDown.isEmpty())
            continue;
        auto *menu = new QMenu(bar);
        menu->setObjectName(QStringLiteral("pm") + button.command);
        for (const MenuEntry &entry : button.dropDown) {
            if (entry.isSeparator())
                menu->addSeparator();
            else
                menu->addAction(mirrorAction(entry.command, entry.caption, entry.hidden));
        }
        // widgetForAction returns the button only after addAction, hence this order.
        // MenuButtonPopup keeps a click on the button running the command, while the arrow opens
        // the drop-down.
        if (auto *toolButton = qobject_cast<QToolButton *>(bar->widgetForAction(action))) {
            toolButton->setMenu(menu);
            toolButton->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    m_toolBars.insert(name, bar);
    return bar;
}

QDateEdit *Tfrmmain::buildPicker(const QString &name, QWidget *parent)
{
    auto *picker = new DatePicker(parent);
    picker->setObjectName(name);
    // User edits go straight to the session; updatePicker blocks this signal so that values coming
    // from the session are not written back.
    connect(picker, &QDateEdit::dateChanged, this,
            [this, name](const QDate &date) { m_controller.session().setPickerValue(name, date); });
    m_pickers.insert(name, picker);
    return picker;
}

QWidget *Tfrmmain::buildArea(const QString &name, QWidget *parent)
{
    auto *area = new QWidget(parent);
    area->setObjectName(QStringLiteral("area") + name);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_areas.insert(name, area);
    return area;
}

QLabel *Tfrmmain::buildCaption(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    m_captions.insert(name, label);
    return label;
}

// Builds a row of a label, the from and to pickers, and the named tool bar, which takes the rest
// of the width.
QWidget *Tfrmmain::buildPeriodRow(const QString &from, const QString &to, const QString &toolBarName, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("起止日期:"), row));
    layout->addWidget(buildPicker(from, row));
    layout->addWidget(buildPicker(to, row));
    layout->addWidget(buildToolBar(toolBarName, row), 1);
    return row;
}

void Tfrmmain::buildPages()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcmain"));
    QVBoxLayout *layout = nullptr;

    // 记账凭证
    QWidget *vouch = column(m_pages, &layout);
    vouch->setObjectName(QStringLiteral("tsvouch"));
    auto *vouchRow = new QHBoxLayout;
    vouchRow->addWidget(buildPicker(QStringLiteral("dtpa04"), vouch));
    vouchRow->addWidget(buildToolBar(QStringLiteral("vouch"), vouch), 1);
    layout->addLayout(vouchRow);
    QWidget *vouchArea = buildArea(QStringLiteral("vouch"), vouch);
    m_vouchPage = new VouchPageWidget(vouchArea);
    vouchArea->layout()->addWidget(m_vouchPage);
    layout->addWidget(vouchArea, 1);
    m_pages->addTab(vouch, QStringLiteral("记账凭证"));

    // 会计账簿: 科目账 and 辅助账
    auto *books = new QTabWidget(m_pages);
    books->setObjectName(QStringLiteral("pcbook"));
    // Tree panes show a long code and name (about twenty Chinese characters) in full.
    const int treeWidth = fontMetrics().horizontalAdvance(QString(20, QChar(0x4E2D))) + 60;
    const auto bookPage = [&](const QString &pageName, const QString &treeBar, const QString &treeArea,
                              const QString &from, const QString &to, const QString &bar, const QString &caption,
                              const QString &area) {
        auto *splitter = new QSplitter(books);
        splitter->setObjectName(pageName);
        QVBoxLayout *left = nullptr;
        QWidget *tree = column(splitter, &left);
        left->addWidget(buildToolBar(treeBar, tree));
        left->addWidget(buildArea(treeArea, tree), 1);
        QVBoxLayout *right = nullptr;
        QWidget *grid = column(splitter, &right);
        right->addWidget(buildPeriodRow(from, to, bar, grid));
        right->addWidget(buildCaption(caption, grid));
        right->addWidget(buildArea(area, grid), 1);
        splitter->addWidget(tree);
        splitter->addWidget(grid);
        splitter->setStretchFactor(1, 1);
        splitter->setSizes({treeWidth, 4 * treeWidth});
        return splitter;
    };
    // For 科目账 the tree tool bar and tree area have different names ("bkcata", "bktree"); for 辅助账
    // both are "bkitemtree", which is allowed because tool bars and areas live in separate hashes.
    books->addTab(bookPage(QStringLiteral("tsbkcata"), QStringLiteral("bkcata"), QStringLiteral("bktree"),
                           QStringLiteral("dtpbk1"), QStringLiteral("dtpbk2"), QStringLiteral("bk"),
                           QStringLiteral("lbbk"), QStringLiteral("bk")),
                  QStringLiteral("科目账"));
    books->addTab(bookPage(QStringLiteral("tsbkitem"), QStringLiteral("bkitemtree"), QStringLiteral("bkitemtree"),
                           QStringLiteral("dtpbkitem1"), QStringLiteral("dtpbkitem2"), QStringLiteral("bkitem"),
                           QStringLiteral("lbbkitem"), QStringLiteral("bkitem")),
                  QStringLiteral("辅助账"));
    m_pages->addTab(books, QStringLiteral("会计账簿"));
    // "保存账簿列宽" saves the widths of the sub-page shown.
    connect(books, &QTabWidget::currentChanged, this,
            [this, books](int index) { m_controller.books().setItemPageShown(books->widget(index)->objectName() == QLatin1String("tsbkitem")); });

    // 财务报表: the catalogue beside 报表公式, 报表数据, 存档报表
    auto *reports = new QSplitter(m_pages);
    reports->setObjectName(QStringLiteral("tsrep"));
    QVBoxLayout *catalogue = nullptr;
    QWidget *tree = column(reports, &catalogue);
    catalogue->addWidget(buildToolBar(QStringLiteral("repcata"), tree));
    catalogue->addWidget(buildArea(QStringLiteral("reptree"), tree), 1);
    auto *reportTabs = new QTabWidget(reports);
    reportTabs->setObjectName(QStringLiteral("pcrep"));
    // Only the "replist" tab gets the 截止日期 picker, in a row with its tool bar. Each tab is named
    // "ts" plus its area, the names the currentChanged handler compares against.
    const auto reportTab = [&](const QString &bar, const QString &area, const QString &caption) {
        QVBoxLayout *tabLayout = nullptr;
        QWidget *tab = column(reportTabs, &tabLayout);
        tab->setObjectName(QStringLiteral("ts") + area);
        if (area == QLatin1String("replist")) {
            auto *row = new QHBoxLayout;
            row->addWidget(new QLabel(QStringLiteral("  截止日期："), tab));
            row->addWidget(buildPicker(QStringLiteral("dtprep"), tab));
            row->addWidget(buildToolBar(bar, tab), 1);
            tabLayout->addLayout(row);
        } else {
            tabLayout->addWidget(buildToolBar(bar, tab));
        }
        tabLayout->addWidget(buildArea(area, tab), 1);
        reportTabs->addTab(tab, caption);
    };
    reportTab(QStringLiteral("repformula"), QStringLiteral("repformula"), QStringLiteral("报表公式"));
    reportTab(QStringLiteral("repdata"), QStringLiteral("repdata"), QStringLiteral("报表数据"));
    reportTab(QStringLiteral("replist"), QStringLiteral("replist"), QStringLiteral("存档报表"));
    // Leaving "报表数据" settles its unsaved layout; "存档报表" follows the tree while it is shown.
    connect(reportTabs, &QTabWidget::currentChanged, this, [this, reportTabs, previous = QString()](int index) mutable {
        const QString shown = reportTabs->widget(index)->objectName();
        if (previous == QLatin1String("tsrepdata"))
            m_controller.reports().reportData().leaveDataTab();
        const bool archive = shown == QLatin1String("tsreplist");
        m_controller.reports().reportArchive().setActive(archive);
        // setActive runs on every switch, so the archive also learns when it is hidden; the list
        // is loaded only while a session is open.
        if (archive && m_controller.session().isOpen())
            m_controller.reports().reportArchive().loadList();
        previous = shown;
    });
    reports->addWidget(tree);
    reports->addWidget(reportTabs);
    reports->setStretchFactor(1, 1);
    reports->setSizes({treeWidth, 4 * treeWidth});
    m_pages->addTab(reports, QStringLiteral("财务报表"));

    // 统计分析
    QWidget *stat = column(m_pages, &layout);
    stat->setObjectName(QStringLiteral("tsstat"));
    layout->addWidget(buildPeriodRow(QStringLiteral("dtpstat1"), QStringLiteral("dtpstat2"), QStringLiteral("stat"), stat));
    layout->addWidget(buildCaption(QStringLiteral("lbstat"), stat));
    layout->addWidget(buildArea(QStringLiteral("stat"), stat), 1);
    // StatPage is the only view created inside buildPages; the lookups rely on the area and
    // caption built just above.
    m_areas.value(QStringLiteral("stat"))->layout()->addWidget(
        new StatPage(m_controller.books().statPage(), m_captions.value(QStringLiteral("lbstat")), stat));
    m_pages->addTab(stat, QStringLiteral("统计分析"));

    // The start page is kept hidden.
    auto *start = new QLabel(m_pages);
    start->setObjectName(QStringLiteral("tsstart"));
    // addTab's return value is the new index, which is hidden at once, so the start page exists
    // without a visible tab.
    m_pages->setTabVisible(m_pages->addTab(start, QString()), false);

    m_pages->setCurrentIndex(0);
    auto *centre = new QWidget(this);
    auto *centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    // The strip built by buildStrip is placed here, above the tab widget, in the central widget.
    centreLayout->addWidget(m_strip);
    centreLayout->addWidget(m_pages, 1);
    setCentralWidget(centre);
}

void Tfrmmain::buildStatusBar()
{
    // Session sets the count and widths of the panels. All panels but the last have a fixed width;
    // the last has only a minimum width and stretch 1, so it absorbs the extra width of the bar.
    const QList<int> widths = Session::statusPanelWidths();
    for (int i = 0; i < widths.size(); ++i) {
        auto *panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("sbpanel%1").arg(i));
        const bool last = i == widths.size() - 1;
        if (last)
            panel->setMinimumWidth(widths[i]);
        else
            panel->setFixedWidth(widths[i]);
        statusBar()->addWidget(panel, last ? 1 : 0);
        m_statusPanels << panel;
    }
}

QLabel *Tfrmmain::statusPanel(int index) const
{
    // QList::value returns nullptr for an index out of range.
    return m_statusPanels.value(index);
}

void Tfrmmain::updateCommand(const QString &command)
{
    // The enabled state goes to every action of the command; caption, hint and shortcut go only to
    // the tool-bar action.
    const bool enabled = m_controller.commands().isEnabled(command);
    for (QAction *action : m_mirrors.values(command))
        action->setEnabled(enabled);
    // Menu and drop-down entries keep their own captions; the tool-bar action shows the command's.
    const Command *def = m_controller.commands().find(command);
    // Guarded so that a name with no tool-bar action or no registry entry only has its enabled
    // state applied. An empty hint falls back to the caption, and an empty shortcut string clears
    // the shortcut.
    if (QAction *action = m_commandActions.value(command); action && def) {
        action->setText(def->caption);
        action->setToolTip(def->hint.isEmpty() ? def->caption : def->hint);
        action->setShortcut(QKeySequence(def->shortcut, QKeySequence::PortableText));
    }
}

void Tfrmmain::updatePicker(const QString &name)
{
    QDateEdit *picker = m_pickers.value(name);
    // Names without a picker in this window are ignored.
    if (!picker)
        return;
    const DatePickerState state = m_controller.session().picker(name);
    // The blocker keeps dateChanged from writing these values back into the session. An invalid
    // minimum clears the limit; an invalid value leaves the shown date as it is.
    const QSignalBlocker blocker(picker);
    if (state.minimum.isValid())
        picker->setMinimumDate(state.minimum);
    else
        picker->clearMinimumDate();
    if (state.value.isValid())
        picker->setDate(state.value);
}

void Tfrmmain::updateStatus()
{
    // Panel i shows statusText(i), so the session's texts must follow the panel order from
    // statusPanelWidths.
    for (int i = 0; i < m_statusPanels.size(); ++i)
        m_statusPanels[i]->setText(m_controller.session().statusText(i));
}

void Tfrmmain::updateProgress()
{
    const ProgressState &state = m_controller.progress();
    m_message->setText(state.message);
    // A maximum of 0 gives QProgressBar a range of 0 to 0, which it shows as a busy indicator.
    m_progress->setRange(0, state.maximum);
    m_progress->setValue(state.value);
    // The message shows only while progress is visible and has text; an empty message hides the
    // label.
    m_message->setVisible(state.visible && !state.message.isEmpty());
    m_progress->setVisible(state.visible);
    // Long operations block the event loop: paint now.
    if (state.visible) {
        // repaint draws immediately, whereas update would wait for the event loop to run again.
        m_message->repaint();
        m_progress->repaint();
    }
}
