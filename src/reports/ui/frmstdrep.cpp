/*
 * Shows the choice of standard report set as one radio button per entry of
 * StandardReportsDialog::sets() and keeps it in step with the controller in both directions. A
 * click sends the chosen set to the controller, and each changed signal re-checks the button for
 * the controller's current set. Button ids are positions in sets(), so both directions index the
 * same list.
 */
#include "reports/ui/frmstdrep.h"

#include "app/ui/dialogclose.h"
#include "masterdata/ui/masterdatawidgets.h"
#include "reports/standardreportsdialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

Tfrmstdrep::Tfrmstdrep(StandardReportsDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_sets(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("frmstdrep"));
    setWindowTitle(controller.caption());
    auto *group = new QGroupBox(StandardReportsDialog::choiceLabel(), this);
    group->setObjectName(QStringLiteral("rgset"));
    auto *choices = new QVBoxLayout(group);
    const QList<StandardReportSet> sets = StandardReportsDialog::sets();
    for (int i = 0; i < sets.size(); ++i) {
        auto *button = new QRadioButton(standardReportSetCaption(sets[i]), group);
        // The id is the set's position in sets(), which the idClicked handler maps back with
        // sets().value(id).
        m_sets->addButton(button, i);
        choices->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(makeOkCancelRow(this, [this] { m_controller.pressOk(); }, [this] { m_controller.pressCancel(); }));

    connect(m_sets, &QButtonGroup::idClicked, this,
            [this](int id) { m_controller.setSet(StandardReportsDialog::sets().value(id)); });
    connect(&m_controller, &DialogController::changed, this, &Tfrmstdrep::refresh);
    closeOnFinish(this, m_controller);
    refresh();
}

void Tfrmstdrep::refresh()
{
    // indexOf gives -1 when the controller's set is not in the list; no button has id -1, so
    // button() returns null and no button is checked.
    if (QAbstractButton *button = m_sets->button(int(StandardReportsDialog::sets().indexOf(m_controller.set()))))
        button->setChecked(true);
}

void Tfrmstdrep::reject()
{
    // Escape and the close box go through rejectThrough with pressCancel, so the controller hears
    // of the cancel instead of the dialog only closing itself.
    rejectThrough(this, m_controller, &StandardReportsDialog::pressCancel);
}
