#pragma once
// The main window, headless: every command of the program with its caption and category, the
// menu, tool bars and drop-down menus as data the window mirrors, the session and the data module,
// and the handlers of the shell's own commands (login, logout, users, password, new book, company
// information, about).

#include "app/commandregistry.h"
#include "app/datamodule.h"
#include "app/session.h"
#include "storage/settingsfile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class BalController;
class BookPageController;
class CatanewController;
class ClesebkController;
class ItemnewController;
class StatController;
class Prompter;
struct ReviewContext;
class UserWindow;
class VouchController;
class VouchnoteController;

// One entry of a menu or drop-down menu: a command with the entry's own caption; a separator when
// the command is empty. A hidden entry exists but is not shown.
struct MenuEntry {
    QString command;
    QString caption;
    bool hidden = false;

    bool isSeparator() const { return command.isEmpty(); }
};

struct MenuDef {
    QString caption;
    QList<MenuEntry> items;
};

// A tool button runs its command (shown with the command's caption as hint); its drop-down menu
// holds further commands. A separator when the command is empty.
struct ToolButtonDef {
    QString command;
    QList<MenuEntry> dropDown;

    bool isSeparator() const { return command.isEmpty(); }
};

struct ToolBarDef {
    QString name; // "vouch", "bkcata", "bk", "bkitemtree", "bkitem", "repcata", "repformula", "repdata", "replist", "stat"
    QList<ToolButtonDef> buttons;
};

// One command of the program: name (the rights key), caption (menu caption or tool-button hint),
// category, and whether this build carries its behaviour.
struct CommandDef {
    QString name;
    QString caption;
    QString category;
    bool built = false;
};

// What the About window shows.
struct AboutInfo {
    QString name;
    QString version;
    QString text;
};

// The progress bar and red message label of the main window's top strip.
struct ProgressState {
    bool visible = false;
    int value = 0;
    int maximum = 0;
    QString message;
};

class MainController : public QObject {
    Q_OBJECT
public:
    // settings: the settings file the open dialogs read and the open operation writes.
    MainController(Prompter &prompter, SettingsFile settings, QObject *parent = nullptr);
    ~MainController() override;

    static QString windowCaption() { return QStringLiteral("Corvane 账务处理软件免费版 for Access, Mysql, SQLServer"); }
    static const QList<CommandDef> &commandTable();
    static const QList<MenuDef> &mainMenu();
    static const QList<ToolBarDef> &toolBars();
    static const ToolBarDef *toolBar(const QString &name);
    static AboutInfo aboutInfo();

    CommandRegistry &commands() { return m_commands; }
    const CommandRegistry &commands() const { return m_commands; }
    Tdmdata &dmdata() { return m_dmdata; }
    Session &session() { return m_session; }
    SettingsFile &settings() { return m_settings; }
    Prompter &prompter() { return m_prompter; }
    bool isBookOpen() const { return m_session.isOpen(); }

    // The command handlers.
    void loginExecute();
    void logoutExecute();
    void userExecute();
    void cataExecute();
    void itemExecute();
    void balExecute();
    void closebkExecute();
    void unclosebkExecute();
    void modselfpwExecute();
    void newbkExecute();
    void cominfoExecute();
    void aboutExecute();
    // The voucher page.
    void addvouchExecute();
    void modvouchExecute();
    void addrowExecute();
    void delrowExecute();
    void undelrowExecute();
    void savevExecute();
    void refreshvouchExecute();
    void vouchnoteExecute();
    void catastatExecute();
    void checkvExecute();
    void uncheckvExecute();
    void checkvouchallExecute();
    void uncheckvouchallExecute();
    void checkvallzgExecute();
    void uncheckvallzgExecute();
    void delvExecute();
    void undelvExecute();
    void clearvExecute();

    // The user management window's controller; made by the first `user` command, then kept.
    UserWindow *userWindow() const { return m_userWindow.get(); }
    // The account window's controller; made by the first `cata` command, then kept.
    CatanewController *cataWindow() const { return m_cataWindow.get(); }
    // The item window's controller; made by the first `item` command, then kept.
    ItemnewController *itemWindow() const { return m_itemWindow.get(); }
    // The opening-balance window's controller; made by the first `bal` command, then kept.
    BalController *balWindow() const { return m_balWindow.get(); }
    // The closing window's controller; made by the first `closebk` command, then kept.
    ClesebkController *closeWindow() const { return m_closeWindow.get(); }
    // The voucher page's controller; made at login (its list loaded for dtpa04's month), dropped at logout.
    VouchController *vouchWindow() const { return m_vouchWindow.get(); }
    // The common summaries window; made by the first `vouchnote` command or summary pick, then kept.
    VouchnoteController *vouchnoteWindow() const { return m_vouchnoteWindow.get(); }
    // The statistics page's controller (vtstat, lbstat); lives as long as the main window.
    StatController &statPage() const { return *m_statPage; }

    // The "科目账" sub-page of the books page; made with the controller.
    BookPageController &bookPage() const { return *m_bookPage; }

    // The windowed program shows the user management window and the About window through these.
    void setUserWindowHook(std::function<void(UserWindow &)> hook) { m_userWindowHook = std::move(hook); }
    void setCataWindowHook(std::function<void(CatanewController &)> hook) { m_cataWindowHook = std::move(hook); }
    void setItemWindowHook(std::function<void(ItemnewController &)> hook) { m_itemWindowHook = std::move(hook); }
    void setBalWindowHook(std::function<void(BalController &)> hook) { m_balWindowHook = std::move(hook); }
    void setCloseWindowHook(std::function<void(ClesebkController &)> hook) { m_closeWindowHook = std::move(hook); }
    void setAboutHook(std::function<void(const AboutInfo &)> hook) { m_aboutHook = std::move(hook); }

    // The top strip's progress bar and message label, for long operations.
    const ProgressState &progress() const { return m_progress; }
    void showProgress(int maximum, const QString &message = QString());
    void setProgressValue(int value);
    void stepProgress() { setProgressValue(m_progress.value + 1); }
    void hideProgress();

Q_SIGNALS:
    // A book was opened or closed.
    void bookChanged(bool open);
    void progressChanged();
    // The voucher page's controller was made (after login) or is about to go (nullptr, at logout).
    void vouchWindowChanged(VouchController *controller);

private:
    void registerCommands();
    // Runs a review command on the voucher page's list, as the logged-in user, in the page's mode.
    void review(const std::function<void(ReviewContext &, WorkTable &)> &command);
    void startup();
    void completeLogin(const OpenedBook &opened);
    void closeSession();
    void makeVouchWindow();
    VouchnoteController &vouchnote();
    CatanewController &makeCataWindow();
    ItemnewController &makeItemWindow();

    Prompter &m_prompter;
    SettingsFile m_settings;
    CommandRegistry m_commands;
    Tdmdata m_dmdata;
    Session m_session;
    std::unique_ptr<UserWindow> m_userWindow;
    std::function<void(UserWindow &)> m_userWindowHook;
    std::unique_ptr<CatanewController> m_cataWindow;
    std::function<void(CatanewController &)> m_cataWindowHook;
    std::unique_ptr<ItemnewController> m_itemWindow;
    std::function<void(ItemnewController &)> m_itemWindowHook;
    std::unique_ptr<BalController> m_balWindow;
    std::function<void(BalController &)> m_balWindowHook;
    std::unique_ptr<ClesebkController> m_closeWindow;
    std::function<void(ClesebkController &)> m_closeWindowHook;
    std::function<void(const AboutInfo &)> m_aboutHook;
    std::unique_ptr<VouchnoteController> m_vouchnoteWindow;
    std::unique_ptr<VouchController> m_vouchWindow;
    std::unique_ptr<StatController> m_statPage;
    ProgressState m_progress;
    std::unique_ptr<BookPageController> m_bookPage;
};
