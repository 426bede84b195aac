/*
 * Registers the auto-transfer commands on the workbench and owns the template window's controller.
 * window() creates the controller on first use, with the book's connection and shared work tables.
 * It is discarded when the book closes, so the next use builds it for the new book. autvExecute
 * shows it modally, and importStandardExecute imports the standard templates and then reloads an
 * open window that is not editing.
 */
#include "vouchers/autotransfercommands.h"

#include "app/prompter.h"
#include "app/workbench.h"
#include "masterdata/masterdatacommands.h"
#include "reports/repdate.h"
#include "reports/reportcommands.h"
#include "storage/db.h"
#include "vouchers/autotransferdrafts.h"
#include "vouchers/autotransferwindow.h"
#include "vouchers/vouchcommands.h"

AutoTransferCommands::AutoTransferCommands(Workbench &workbench, MasterdataCommands &masterdata, ReportCommands &reports,
                                           VouchCommands &vouchers)
    : m_workbench(workbench), m_masterdata(masterdata), m_reports(reports), m_vouchers(vouchers)
{
    workbench.bind(QStringLiteral("autv"), [this] { autvExecute(); });
    workbench.bind(QStringLiteral("autvstandard"), [this] { importStandardExecute(); });
    connect(&workbench, &Workbench::bookClosing, this, [this] { m_window.reset(); });
}

AutoTransferCommands::~AutoTransferCommands() = default;

AutoTransferController &AutoTransferCommands::window()
{
    // Returns the existing controller, or builds one and wires its callbacks to the master-data
    // pickers, the voucher book viewer and the shared report period dialog.
    if (m_window)
        return *m_window;
    Tdmdata &dmdata = m_workbench.dmdata();
    m_window = std::make_unique<AutoTransferController>(dmdata.mycon(), m_workbench.prompter(), dmdata.vta02(), dmdata.vta03());
    AutoTransferController &w = *m_window;
    w.setAccountWindowPicker([this] { return m_masterdata.pickAccount(); });
    w.setItemWindowPicker([this](const QString &rootid, const QString &slot) { return m_masterdata.pickItem(rootid, slot); });
    w.setBookViewer([this](const WorkTable &vta03, int row) { m_vouchers.lookEntryBook(vta03, row); });
    w.setPeriodAsker([this] {
        RepdateDialog &dialog = m_reports.periodDialog();
        // The shared dialog is named for this use while it shows.
        dialog.setCaption(QStringLiteral("设置取值日期"));
        const auto period = askReportPeriod(m_workbench.prompter(), dialog);
        // The report caption is restored after the dialog closes, whatever period it returned.
        dialog.setCaption(RepdateDialog::reportCaption());
        return period;
    });
    return w;
}

void AutoTransferCommands::autvExecute()
{
    AutoTransferController &w = window();
    // The user name is set on every opening, so it follows the current session; reload is skipped
    // while editing, so unsaved changes survive.
    w.setUsername(m_workbench.session().username);
    if (!w.isEditing())
        w.reload();
    m_workbench.prompter().showWindow(w, WindowMode::Modal);
}

void AutoTransferCommands::importStandardExecute()
{
    Prompter &prompter = m_workbench.prompter();
    if (!prompter.confirm(QStringLiteral("确定导入常用结转模板吗？"), Prompter::questionTitle()))
        return;
    // Database errors from the import are shown by runShowingDbError under the check title.
    runShowingDbError(prompter, Prompter::checkTitle(), [&] {
        QStringList notes;
        const QList<TemplateDraftOutcome> outcomes =
            importStandardTemplates(m_workbench.dmdata().mycon(), m_workbench.session().username, &notes);
        QStringList lines;
        for (const TemplateDraftOutcome &outcome : outcomes) {
            if (outcome.saved())
                lines.append(QStringLiteral("凭证模板“%1”已导入，编号%2。").arg(outcome.key, outcome.number));
            else
                lines.append(QStringLiteral("凭证模板“%1”未导入：").arg(outcome.key) + outcome.messages.join(QLatin1Char(' ')));
        }
        lines.append(notes);
        // An open window is reloaded only when it is not editing, so the import does not discard
        // its edits.
        if (m_window && !m_window->isEditing())
            m_window->reload();
        prompter.info(lines.isEmpty() ? QStringLiteral("没有可导入的常用结转模板。") : lines.join(QLatin1Char('\n')),
                      Prompter::questionTitle());
    });
}
