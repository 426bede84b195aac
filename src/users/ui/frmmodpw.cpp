/*
 * Builds the password-change dialog as a thin view over a ModpwDialog controller. What the user
 * types is forwarded to the controller. The controller's changed signal drives refresh, which
 * copies its three texts back into the edits and enables OK from canConfirm. The controller
 * decides when the dialog ends: finished closes it as accepted or rejected, and Escape or the
 * close button is routed through the controller rather than closing directly.
 */
#include "users/ui/frmmodpw.h"

#include "app/ui/dialogclose.h"
#include "users/modpw.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Each password edit is masked. Its validator must match the whole input, so any text containing a
// single quote is refused, and typing one does nothing.
QLineEdit *passwordEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 35")); // "#"
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^']*")), edit));
    return edit;
}

// The edit is written only when its text differs, so a refresh after typing leaves the cursor
// position and undo history alone.
void showText(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

} // namespace

Tfrmmodpw::Tfrmmodpw(ModpwDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_old(passwordEdit(this)), m_new(passwordEdit(this)),
      m_confirmation(passwordEdit(this)), m_ok(new QPushButton(QStringLiteral("确定"), this))
{
    setObjectName(QStringLiteral("frmmodpw"));
    setWindowTitle(controller.caption());
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("旧口令："), m_old);
    form->addRow(QStringLiteral("新口令："), m_new);
    form->addRow(QStringLiteral("口令确认："), m_confirmation);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    m_ok->setDefault(true);

    // textEdited fires for user typing but not for setText, so refresh copying values back never
    // loops into the setters again.
    connect(m_old, &QLineEdit::textEdited, &m_controller, &ModpwDialog::setOldPassword);
    connect(m_new, &QLineEdit::textEdited, &m_controller, &ModpwDialog::setNewPassword);
    connect(m_confirmation, &QLineEdit::textEdited, &m_controller, &ModpwDialog::setConfirmation);
    connect(m_ok, &QPushButton::clicked, &m_controller, &ModpwDialog::pressConfirm);
    connect(cancel, &QPushButton::clicked, &m_controller, &ModpwDialog::pressCancel);
    connect(&m_controller, &DialogController::changed, this, &Tfrmmodpw::refresh);
    connect(&m_controller, &DialogController::finished, this,
            [this](bool accepted) { done(accepted ? QDialog::Accepted : QDialog::Rejected); });
    // Brings the edits and OK state in line with the controller before the first showing.
    refresh();
}

void Tfrmmodpw::refresh()
{
    showText(m_old, m_controller.oldPassword());
    showText(m_new, m_controller.newPassword());
    showText(m_confirmation, m_controller.confirmation());
    m_ok->setEnabled(m_controller.canConfirm());
}

void Tfrmmodpw::reject()
{
    // Escape or the window's close button.
    rejectThrough(this, m_controller, &ModpwDialog::reject);
}
