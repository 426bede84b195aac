/*
 * Builds the three controllers of the reports page over the workbench's data module and prompter,
 * wires them together, and binds each command name to one controller method. The page controller
 * is made first because the data and archive controllers hold it by reference. The data controller
 * reaches the period dialog through a callback, so the dialog is only built when a computation
 * first asks for it. Signals from the session and the workbench keep the archive month and the
 * catalogue in step with the picker and with the open book.
 */
#include "reports/reportcommands.h"

#include "app/workbench.h"
#include "app/session.h"
#include "reports/repdate.h"
#include "reports/reportarchive.h"
#include "reports/reportdata.h"
#include "reports/reportpage.h"

ReportCommands::ReportCommands(Workbench &workbench)
    : m_workbench(workbench),
      m_reportPage(std::make_unique<ReportPageController>(workbench.dmdata(), workbench.prompter()))
{
    // A callback rather than a date, so the page reads the session's current day each time it
    // calls it.
    m_reportPage->setToday([this] { return m_workbench.session().today(); });
    // periodDialog() is passed as a callback, so the dialog is built on first use with the book's
    // start date at that moment, not at construction.
    m_reportData = std::make_unique<ReportDataController>(*m_reportPage, workbench.dmdata(), workbench.prompter(),
                                                          [this]() -> RepdateDialog & { return periodDialog(); });
    // Built after the page controller, which it keeps by reference.
    m_reportArchive = std::make_unique<ReportArchiveController>(*m_reportPage, workbench.dmdata(), workbench.prompter(),
                                                                workbench.session().ym);
    // The three callbacks map the computation's begin, step and end onto the workbench's show,
    // step and hide of its progress display.
    m_reportData->setProgress({[this](int total) { m_workbench.showProgress(total); },
                               [this] { m_workbench.stepProgress(); }, [this] { m_workbench.hideProgress(); }});
    // Each command name is paired with a no-argument method pointer, so one loop binds them all; a
    // new command needs only a new entry with a matching signature.
    const QList<std::pair<const char *, void (ReportPageController::*)()>> pageCommands = {
        {"addrepcata", &ReportPageController::addrepcata},
        {"modrepcata", &ReportPageController::modrepcata},
        {"delrepcata", &ReportPageController::delrepcata},
        {"refreshrepcata", &ReportPageController::refreshrepcata},
        {"addrep", &ReportPageController::addrep},
        {"modrep", &ReportPageController::modrep},
        {"delrep", &ReportPageController::delrep},
        {"addreprow", &ReportPageController::addreprow},
        {"delreprow", &ReportPageController::delreprow},
        {"addrepcol", &ReportPageController::addrepcol},
        {"delrepcol", &ReportPageController::delrepcol},
        {"addrepfunction", &ReportPageController::addrepfunction},
        {"exltorep", &ReportPageController::exltorep},
        {"reptoexl", &ReportPageController::reptoexl},
        {"saverep", &ReportPageController::saverep},
        {"refreshrep01", &ReportPageController::refreshrep01},
        {"importstdrep", &ReportPageController::importstdrep},
    };
    // The lambda captures this and the method pointer, and dereferences m_reportPage only when the
    // command runs.
    for (const auto &[name, command] : pageCommands)
        workbench.bind(QString::fromLatin1(name), [this, command = command] { (m_reportPage.get()->*command)(); });
    const QList<std::pair<const char *, void (ReportDataController::*)()>> dataCommands = {
        {"repdata", &ReportDataController::repdata},
        {"repdatarefresh", &ReportDataController::repdatarefresh},
        {"savereplist", &ReportDataController::savereplist},
        {"centerjustify", &ReportDataController::centerjustify},
        {"leftrjustify", &ReportDataController::leftrjustify},
        {"rightrjustify", &ReportDataController::rightrjustify},
        {"percent", &ReportDataController::percent},
        {"permil", &ReportDataController::permil},
        {"savestyle", &ReportDataController::savestyle},
        {"reptoexcel", &ReportDataController::reptoexcel},
        {"repprt", &ReportDataController::repprt},
    };
    // The same binding scheme for the data tab's commands.
    for (const auto &[name, command] : dataCommands)
        workbench.bind(QString::fromLatin1(name), [this, command = command] { (m_reportData.get()->*command)(); });
    const QList<std::pair<const char *, void (ReportArchiveController::*)()>> archiveCommands = {
        {"oldrepeditnote", &ReportArchiveController::oldrepeditnote},
        {"olddelreport", &ReportArchiveController::olddelreport},
        {"oldreptoexcel", &ReportArchiveController::oldreptoexcel},
        {"oldrepprt", &ReportArchiveController::oldrepprt},
        {"oldreprefresh", &ReportArchiveController::oldreprefresh},
    };
    // The same binding scheme for the archive tab's commands.
    for (const auto &[name, command] : archiveCommands)
        workbench.bind(QString::fromLatin1(name), [this, command = command] { (m_reportArchive.get()->*command)(); });
    // The month field of the archive tab.
    connect(&workbench.session(), &Session::pickerChanged, this, [this](const QString &name) {
        // Only the picker named dtprep moves the archive month, and only while a session is open;
        // any other picker is ignored.
        if (name == QLatin1String("dtprep") && m_workbench.session().isOpen())
            m_reportArchive->setMonth(m_workbench.session().picker(name).value);
    });

    // A book opened or closed: the page shows the new book's catalogue, or nothing.
    connect(&workbench, &Workbench::bookClosing, this, [this] {
        // Both controllers drop their state when bookClosing is signalled, so the page is emptied
        // before another book is shown.
        m_reportArchive->reset();
        m_reportPage->reset();
    });
    connect(&workbench, &Workbench::bookChanged, this, [this](bool open) {
        // Only an opened book loads the catalogue; a closed one was already emptied on
        // bookClosing.
        if (open)
            m_reportPage->load();
    });
}

// Defaulted here, where the controller and dialog types are complete, because the header only
// forward-declares them for its unique_ptr members.
ReportCommands::~ReportCommands() = default;

RepdateDialog &ReportCommands::periodDialog()
{
    const QDate today = m_workbench.session().today();
    // Created once, from the book's start date read at first use; later calls reuse the same
    // dialog with the values the user left in it.
    if (!m_periodDialog)
        m_periodDialog = std::make_unique<RepdateDialog>(m_workbench.session().buildbookdate, today);
    // A reused dialog still gets the current day, so its choices count from today rather than from
    // when it was built.
    m_periodDialog->setToday(today);
    return *m_periodDialog;
}
