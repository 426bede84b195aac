/*
 * Builds the tree find dialog as a thin view over FindcataDialog. The keyword edit starts from the
 * controller's keyword and reports each user edit back. "下一个" asks the controller for the next
 * match, and both "退出" and the window's own close go through pressExit. The controller's finished
 * signal is what actually closes the dialog.
 */
#include "masterdata/ui/frmfindcata.h"

#include "app/ui/dialogclose.h"
#include "masterdata/findcata.h"
#include "masterdata/ui/masterdatawidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmfindcata::Tfrmfindcata(FindcataDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_keyword(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmfindcata"));
    setWindowTitle(controller.caption());

    m_keyword->setObjectName(QStringLiteral("edtkey"));
    m_keyword->setText(controller.keyword());
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("关键字："), this));
    row->addWidget(m_keyword, 1);

    auto *next = new QPushButton(QStringLiteral("下一个"), this);
    next->setObjectName(QStringLiteral("btnnext"));
    // The default button, so Enter in the keyword edit presses "下一个".
    next->setDefault(true);
    auto *exit = new QPushButton(QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("btnexit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(next);
    buttons->addWidget(exit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    // textEdited fires only on user typing, not on the setText above, so seeding the edit does not
    // echo back into the controller.
    connect(m_keyword, &QLineEdit::textEdited, this, [this](const QString &text) { m_controller.setKeyword(text); });
    connect(next, &QPushButton::clicked, this, [this] { m_controller.pressNext(); });
    connect(exit, &QPushButton::clicked, this, [this] { m_controller.pressExit(); });
    closeOnFinish(this, m_controller);
}

void Tfrmfindcata::reject()
{
    // Escape and the title-bar close are routed to the controller's pressExit; the dialog then
    // closes through closeOnFinish rather than on its own.
    rejectThrough(this, m_controller, &FindcataDialog::pressExit);
}
