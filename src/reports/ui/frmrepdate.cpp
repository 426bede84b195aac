/*
 * Builds the window that picks a report's dates: a start and an end date, a group of radio choices
 * laid out two per row, and a month field. Each widget passes user changes to the controller.
 * refresh writes the controller's dates and choice back into the widgets. The m_refreshing flag
 * keeps those writes from being forwarded to the controller as edits.
 */
#include "reports/ui/frmrepdate.h"

#include "app/ui/dialogclose.h"
#include "masterdata/ui/masterdatawidgets.h"
#include "reports/repdate.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The minimum is applied only when it is valid. Otherwise the QDateEdit keeps its default lower
// bound.
QDateEdit *makeDateField(QWidget *parent, const QString &name, const QDate &minimum)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    if (minimum.isValid())
        edit->setMinimumDate(minimum);
    return edit;
}

} // namespace

Tfrmrepdate::Tfrmrepdate(RepdateDialog &controller, QWidget *parent)
    : QDialog(parent),
      m_controller(controller),
      m_start(makeDateField(this, QStringLiteral("dtp1"), controller.minimumDate())),
      m_end(makeDateField(this, QStringLiteral("dtp2"), controller.minimumDate())),
      m_month(makeDateField(this, QStringLiteral("dtp3"), controller.minimumDate())),
      m_choices(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("frmrepdate"));
    setWindowTitle(controller.caption());
    // The month field shows only the year and month, although its QDate still holds a day.
    m_month->setDisplayFormat(QStringLiteral("yyyy-MM"));

    auto *period = new QHBoxLayout;
    period->addWidget(new QLabel(RepdateDialog::periodLabel(), this));
    period->addWidget(m_start);
    period->addWidget(m_end);

    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("rgchoice"));
    auto *choices = new QGridLayout(group);
    const QStringList captions = RepdateDialog::choiceCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions[i], group);
        // Each button's id is its caption's index, and that id is later cast to
        // RepdateDialog::Choice, so the order of the captions must match the enum's values.
        m_choices->addButton(button, i);
        // Lays the buttons two per row. For example, four captions take cells (0,0), (0,1), (1,0)
        // and (1,1).
        choices->addWidget(button, i / 2, i % 2);
    }
    // The month field spans both columns of grid row 2, so it sits below the choices only when
    // there are at most four captions.
    choices->addWidget(m_month, 2, 0, 1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(period);
    layout->addWidget(group);
    layout->addLayout(makeOkCancelRow(this, [this] { m_controller.pressOk(); }, [this] { m_controller.pressCancel(); }));

    // QDateEdit emits dateChanged for setDate calls as well, so the flag stops refresh from
    // sending dates back to the controller.
    connect(m_start, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!m_refreshing)
            m_controller.setStartDate(d);
    });
    connect(m_end, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!m_refreshing)
            m_controller.setEndDate(d);
    });
    connect(m_month, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!m_refreshing)
            m_controller.setMonth(d);
    });
    // idClicked fires only on user clicks, so checking a button in refresh needs no guard.
    connect(m_choices, &QButtonGroup::idClicked, this,
            [this](int id) { m_controller.setChoice(RepdateDialog::Choice(id)); });
    connect(&m_controller, &DialogController::changed, this, &Tfrmrepdate::refresh);
    closeOnFinish(this, m_controller);
    refresh();
}

void Tfrmrepdate::refresh()
{
    m_refreshing = true;
    m_start->setDate(m_controller.startDate());
    m_end->setDate(m_controller.endDate());
    m_month->setDate(m_controller.month());
    // button() returns null for an id with no button, and then the checked state is left as it
    // was.
    if (QAbstractButton *button = m_choices->button(m_controller.choice()))
        button->setChecked(true);
    m_refreshing = false;
}

void Tfrmrepdate::reject()
{
    rejectThrough(this, m_controller, &RepdateDialog::pressCancel);
}
