#pragma once
// The shell, headless: every command of the program with its caption and category, the menu, tool
// bars and drop-down menus as data the main window mirrors, the subsystems' command tables, and the
// shell's own commands (login, logout, about). The only code besides the main window and the
// command-line tool that knows every subsystem.

#include "app/workbench.h"

#include <QList>
#include <QString>
#include <memory>

class AutoTransferCommands;
class BookCommands;
class ReportCommands;
class LifecycleCommands;
class MasterdataCommands;
class UsersCommands;
class VouchCommands;
struct OpenedBook;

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

// One command of the program: name (the rights key), caption (menu caption or tool-button hint)
// and category. Whether it is built is known once a subsystem binds it.
struct CommandDef {
    QString name;
    QString caption;
    QString category;
};

// What the About window shows.
struct AboutInfo {
    QString name;
    QString version;
    QString text;
};

class MainController : public Workbench {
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

    // The shell's own commands.
    void loginExecute();
    void logoutExecute();
    void aboutExecute();
    // What "关于软件及帮助" shows: name and version, the open book and the settings file, the main
    // keys of the voucher page and where the user's guide is.
    QString aboutText();

    // The subsystems' command tables, with the windows they keep.
    UsersCommands &users() const { return *m_users; }
    LifecycleCommands &lifecycle() const { return *m_lifecycle; }
    MasterdataCommands &masterdata() const { return *m_masterdata; }
    VouchCommands &vouchers() const { return *m_vouchers; }
    BookCommands &books() const { return *m_books; }
    ReportCommands &reports() const { return *m_reports; }
    AutoTransferCommands &autoTransfer() const { return *m_autoTransfer; }

private:
    void completeLogin(const OpenedBook &opened);
    void closeSession();

    std::unique_ptr<UsersCommands> m_users;
    std::unique_ptr<LifecycleCommands> m_lifecycle;
    std::unique_ptr<MasterdataCommands> m_masterdata;
    std::unique_ptr<VouchCommands> m_vouchers;
    std::unique_ptr<BookCommands> m_books;
    std::unique_ptr<ReportCommands> m_reports;
    std::unique_ptr<AutoTransferCommands> m_autoTransfer;
};
