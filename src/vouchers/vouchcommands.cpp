#include "vouchers/vouchcommands.h"

#include "app/prompter.h"
#include "app/workbench.h"
#include "masterdata/masterdatacommands.h"
#include "vouchers/vouchnote.h"
#include "vouchers/vouchpage.h"
#include "vouchers/vouchreview.h"

VouchCommands::VouchCommands(Workbench &workbench, MasterdataCommands &masterdata)
    : m_workbench(workbench), m_masterdata(masterdata)
{
    // The commands of the page itself.
    const QList<std::pair<const char *, void (VouchController::*)()>> pageCommands = {
        {"addvouch", &VouchController::addvouch}, {"modvouch", &VouchController::modvouch},
        {"addrow", &VouchController::addrow},     {"delrow", &VouchController::delrow},
        {"undelrow", &VouchController::undelrow}, {"savev", &VouchController::savev},
        {"refreshvouch", &VouchController::refreshvouch},
    };
    for (const auto &[name, command] : pageCommands) {
        workbench.bind(QString::fromLatin1(name), [this, command = command] {
            if (m_vouchWindow)
                (m_vouchWindow.get()->*command)();
        });
    }
    // The review commands on the page's list.
    using Review = std::function<void(ReviewContext &, WorkTable &)>;
    const QList<std::pair<const char *, Review>> reviewCommands = {
        {"checkv", [](ReviewContext &c, WorkTable &t) { checkonevouch(c, t); }},
        {"uncheckv", [](ReviewContext &c, WorkTable &t) { uncheckonevouch(c, t); }},
        {"checkvouchall", [](ReviewContext &c, WorkTable &t) { checkvouchall(c, t); }},
        {"uncheckvouchall", [](ReviewContext &c, WorkTable &t) { uncheckvouchall(c, t); }},
        {"checkvallzg", [](ReviewContext &c, WorkTable &t) { checkvallzg(c, t); }},
        {"uncheckvallzg", [](ReviewContext &c, WorkTable &t) { uncheckvallzg(c, t); }},
        {"delv", [](ReviewContext &c, WorkTable &t) { delvouch(c, t); }},
        {"undelv", [](ReviewContext &c, WorkTable &t) { undelvouch(c, t); }},
    };
    for (const auto &[name, command] : reviewCommands)
        workbench.bind(QString::fromLatin1(name), [this, command = command] { review(command); });
    workbench.bind(QStringLiteral("clearv"), [this] {
        review([this](ReviewContext &context, WorkTable &) {
            VouchController &page = *m_vouchWindow;
            clearvouch(context, page.workingDate(), [&page] { page.reloadMonth(); });
        });
    });
    workbench.bind(QStringLiteral("vouchnote"), [this] { vouchnoteExecute(); });

    connect(&workbench, &Workbench::bookChanged, this, [this](bool open) {
        if (open)
            makeVouchWindow();
    });
    connect(&workbench, &Workbench::bookClosing, this, &VouchCommands::dropWindows);
}

VouchCommands::~VouchCommands() = default;

VouchnoteController &VouchCommands::vouchnote()
{
    if (!m_vouchnoteWindow)
        m_vouchnoteWindow = std::make_unique<VouchnoteController>(m_workbench.dmdata().mycon(), m_workbench.prompter(),
                                                                  m_workbench.dmdata().vta16());
    return *m_vouchnoteWindow;
}

void VouchCommands::makeVouchWindow()
{
    Tdmdata &dmdata = m_workbench.dmdata();
    Session &session = m_workbench.session();
    m_vouchWindow = std::make_unique<VouchController>(dmdata.mycon(), m_workbench.prompter(), dmdata.vta04(),
                                                      dmdata.vta05(), dmdata.vtlookcata(), dmdata.vtlookitem(),
                                                      vouchnote());
    VouchController &page = *m_vouchWindow;
    page.setUsername(session.username);
    page.setAccountWindowPicker([this] { return m_masterdata.pickAccount(); });
    page.setItemWindowPicker(
        [this](const QString &rootid, const QString &slot) { return m_masterdata.pickItem(rootid, slot); });
    connect(&session, &Session::pickerChanged, &page, [this](const QString &name) {
        if (name == QLatin1String("dtpa04") && m_vouchWindow)
            m_vouchWindow->setWorkingDate(m_workbench.session().picker(name).value);
    });
    page.setWorkingDate(session.picker(QStringLiteral("dtpa04")).value);
    Q_EMIT vouchWindowChanged(&page);
}

void VouchCommands::dropWindows()
{
    if (m_vouchWindow) {
        Q_EMIT vouchWindowChanged(nullptr);
        m_vouchWindow.reset();
    }
    // The summaries of the next book are loaded afresh.
    m_vouchnoteWindow.reset();
}

void VouchCommands::review(const std::function<void(ReviewContext &, WorkTable &)> &command)
{
    if (!m_vouchWindow)
        return;
    ReviewContext context{m_workbench.dmdata().mycon(), m_workbench.prompter(), m_workbench.session().username,
                          m_vouchWindow->isEditing()};
    command(context, m_vouchWindow->vta04());
}

void VouchCommands::vouchnoteExecute()
{
    VouchnoteController &window = vouchnote();
    if (window.revta16(VouchnoteController::allStatement()))
        m_workbench.prompter().execDialog(window);
}
