/*
 * Builds the attribute dialog over ItemtypeDialog with one radio button per option. Each button's
 * id equals its option's index, so the controller's attribute() doubles as the id of the checked
 * button. Clicks send the id to setAttribute, and the controller's changed signal re-checks the
 * matching button. OK, Cancel, Escape and finished all run through the controller.
 */
#include "masterdata/ui/frmitemtype.h"

#include "app/ui/dialogclose.h"
#include "masterdata/itemtype.h"
#include "masterdata/ui/masterdatawidgets.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

Tfrmitemtype::Tfrmitemtype(ItemtypeDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("frmitemtype"));
    setWindowTitle(controller.caption());

    auto *box = new QGroupBox(ItemtypeDialog::groupCaption(), this);
    box->setObjectName(QStringLiteral("rgtype"));
    auto *boxLayout = new QVBoxLayout(box);
    const QStringList options = ItemtypeDialog::options();
    for (int i = 0; i < options.size(); ++i) {
        auto *radio = new QRadioButton(options[i], box);
        // Object names follow the index: rb0, rb1, and so on.
        radio->setObjectName(QStringLiteral("rb%1").arg(i));
        m_group->addButton(radio, i);
        boxLayout->addWidget(radio);
    }
    m_group->button(controller.attribute())->setChecked(true);

    QHBoxLayout *buttons = makeOkCancelRow(
        this, [this] { m_controller.pressOk(); }, [this] { m_controller.pressCancel(); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);

    // idClicked fires only on user clicks, not on setChecked, so re-checking from changed does not
    // loop back into setAttribute.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { m_controller.setAttribute(id); });
    connect(&m_controller, &DialogController::changed, this, [this] {
        // An attribute with no button of that id leaves the check as it is.
        if (QAbstractButton *button = m_group->button(m_controller.attribute()))
            button->setChecked(true);
    });
    closeOnFinish(this, m_controller);
}

void Tfrmitemtype::reject()
{
    rejectThrough(this, m_controller, &ItemtypeDialog::pressCancel);
}
