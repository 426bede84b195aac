#include "masterdata/ui/frmitemtype.h"

#include "masterdata/itemtype.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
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
        radio->setObjectName(QStringLiteral("rb%1").arg(i));
        m_group->addButton(radio, i);
        boxLayout->addWidget(radio);
    }
    m_group->button(controller.attribute())->setChecked(true);

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnok"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btncancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);

    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { m_controller.setAttribute(id); });
    connect(ok, &QPushButton::clicked, this, [this] { m_controller.pressOk(); });
    connect(cancel, &QPushButton::clicked, this, [this] { m_controller.pressCancel(); });
    connect(&m_controller, &DialogController::changed, this, [this] {
        if (QAbstractButton *button = m_group->button(m_controller.attribute()))
            button->setChecked(true);
    });
    connect(&m_controller, &DialogController::finished, this,
            [this](bool accepted) { done(accepted ? QDialog::Accepted : QDialog::Rejected); });
}

void Tfrmitemtype::reject()
{
    if (m_controller.isFinished())
        QDialog::reject();
    else
        m_controller.pressCancel();
}
