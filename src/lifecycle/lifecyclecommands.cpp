/*
 * Binds each lifecycle command name to a handler on the workbench, and each handler passes the
 * workbench's prompter, connections and session values to the operation it runs. Imports, backups
 * and restores feed the main window's progress strip through observers made here, and each of
 * those commands hides the strip once its operation returns, whatever the outcome. The closing
 * window is made on the first closebk, kept for the run and cleared whenever the book changes;
 * reopening a year refreshes it. A successful import or restore rewrites the session from the
 * book, so the shell shows the new company.
 */
#include "lifecycle/lifecyclecommands.h"

#include "app/prompter.h"
#include "app/workbench.h"
#include "lifecycle/accimport.h"
#include "lifecycle/backup.h"
#include "lifecycle/bookcreation.h"
#include "lifecycle/compinfo.h"
#include "lifecycle/u8import.h"
#include "lifecycle/yearclose.h"
#include "storage/bookconnections.h"
#include "users/rights.h"

LifecycleCommands::LifecycleCommands(Workbench &workbench) : m_workbench(workbench)
{
    // Bindings without a third argument take Workbench's default requirement; only newbk, backbk
    // and restorebk are bound with Needs::Nothing.
    workbench.bind(QStringLiteral("newbk"), [this] { newbkExecute(); }, Workbench::Needs::Nothing);
    workbench.bind(QStringLiteral("cominfo"), [this] { cominfoExecute(); });
    workbench.bind(QStringLiteral("closebk"), [this] { closebkExecute(); });
    workbench.bind(QStringLiteral("unclosebk"), [this] { unclosebkExecute(); });
    workbench.bind(QStringLiteral("inputoldbk"), [this] { inputoldbkExecute(); });
    workbench.bind(QStringLiteral("inputU8"), [this] { inputU8Execute(); });
    // Backing up asks first, and tells "当前没有打开的账簿！" itself when no book is open.
    workbench.bind(QStringLiteral("backbk"), [this] { backbkExecute(); }, Workbench::Needs::Nothing);
    workbench.bind(QStringLiteral("restorebk"), [this] { restorebkExecute(); }, Workbench::Needs::Nothing);
}

LifecycleCommands::~LifecycleCommands() = default;

void LifecycleCommands::newbkExecute()
{
    newbk(m_workbench.prompter(), m_workbench.dmdata().connections());
}

void LifecycleCommands::cominfoExecute()
{
    cominfo(m_workbench.prompter(), m_workbench.dmdata().mycon());
}

void LifecycleCommands::closebkExecute()
{
    // The window is made once. setToday receives a lambda that reads the session on each call, so
    // a later change of date is still seen. The bookChanged connection clears the window so it
    // never keeps a previous book's content, and the connection goes away with the window.
    if (!m_closeWindow) {
        m_closeWindow = std::make_unique<ClesebkController>(m_workbench.dmdata().mycon(), m_workbench.prompter());
        m_closeWindow->setToday([this] { return m_workbench.session().today(); });
        connect(&m_workbench, &Workbench::bookChanged, m_closeWindow.get(), [this] { m_closeWindow->clear(); });
    }
    // The window is shown only when closebkExecute returns true; otherwise it stays hidden.
    if (m_closeWindow->closebkExecute(m_workbench.session().buildbookdate))
        m_workbench.prompter().showWindow(*m_closeWindow);
}

void LifecycleCommands::unclosebkExecute()
{
    // A closing window left open shows the reopened year from now on.
    if (unclosebk(m_workbench.dmdata().mycon(), m_workbench.prompter()) != 0 && m_closeWindow
        && !m_closeWindow->vtjz().isEmpty())
        m_closeWindow->closebkExecute(m_workbench.session().buildbookdate);
}

ImportProgress LifecycleCommands::importProgress()
{
    // The first function opens the strip with the stage label and the total step count; the second
    // moves it on by one step.
    return {[this](const QString &stage, int total) { m_workbench.showProgress(total, stage); },
            [this] { m_workbench.stepProgress(); }};
}

void LifecycleCommands::inputoldbkExecute()
{
    Tdmdata &data = m_workbench.dmdata();
    const bool imported = inputoldbk(m_workbench.prompter(), data.mycon(), m_workbench.session().today(), importProgress());
    m_workbench.hideProgress();
    // The session is rewritten from the company row only after a successful import.
    if (imported)
        companyChanged();
}

void LifecycleCommands::inputU8Execute()
{
    Tdmdata &data = m_workbench.dmdata();
    const bool imported =
        inputU8(m_workbench.prompter(), data.mycon(), data.mycontest(), m_workbench.session().today(), importProgress());
    m_workbench.hideProgress();
    if (imported)
        companyChanged();
}

void LifecycleCommands::companyChanged()
{
    runShowingDbError(m_workbench.prompter(), Prompter::checkTitle(), [this] {
        // When a11 has no row, the session is left unchanged; a DbError is shown under the check
        // title and does not escape.
        if (const std::optional<DbRow> company = m_workbench.dmdata().mycon().queryOne(QStringLiteral("select * from a11")))
            m_workbench.session().companyChanged(company->date(QStringLiteral("a1101")), company->text(QStringLiteral("a1102")));
    });
}

BookCopyObserver LifecycleCommands::copyProgress()
{
    // The label ends in the table's name ("备份a04"): the bar counts the tables copied.
    return [this](const QString &label) {
        // The total is the number of tables in the copy order. The value is the position of the
        // label's last three characters: for "备份a04" that is "a04", and if "a04" is third in the
        // order the bar stands at 2. A label whose table is not in the order gives indexOf's -1.
        const int total = int(bookCopyOrder().size());
        m_workbench.showProgress(total, label);
        m_workbench.setProgressValue(int(bookCopyOrder().indexOf(label.right(3))));
    };
}

void LifecycleCommands::backbkExecute()
{
    backbk(m_workbench.prompter(), m_workbench.dmdata().connections(), m_workbench.session().bookname,
           m_workbench.session().today(), copyProgress());
    m_workbench.hideProgress();
}

void LifecycleCommands::restorebkExecute()
{
    Session &session = m_workbench.session();
    // restorebk calls this after restoring. The book keeps the current connection parameters and
    // the session's user code, book name, server and sqm, and takes the username, start date and
    // company from the restored data. bookClosing is emitted before the tables are deactivated and
    // the session is reopened, so windows let go of the old data first. A rights error is shown,
    // but the tables are still reactivated and bookChanged still fires.
    const auto refresh = [this, &session](const RestoredSession &restored) {
        OpenedBook book;
        book.params = m_workbench.dmdata().mycon().params();
        book.userid = session.userid;
        book.username = restored.username;
        book.bookname = session.bookname;
        book.servername = session.servername;
        book.sqm = session.sqm;
        book.buildbookdate = restored.buildbookdate;
        book.compname = restored.compname;
        Q_EMIT m_workbench.bookClosing();
        m_workbench.dmdata().disactivetable();
        session.open(book);
        session.setdatetime(book.buildbookdate);
        runShowingDbError(m_workbench.prompter(), Prompter::questionTitle(), [&] {
            enrightlist(m_workbench.dmdata().mycon(), m_workbench.commands(), book.userid);
        });
        m_workbench.dmdata().activetable();
        Q_EMIT m_workbench.bookChanged(true);
    };
    restorebk(m_workbench.prompter(), m_workbench.dmdata().connections(), session.userid, refresh, copyProgress());
    m_workbench.hideProgress();
}
