/*
 * Dialog for a root class's code and name, bound to an AddrootcataDialog controller. Each
 * keystroke in either field is sent to the controller's setter. The controller's changed signal
 * copies its values back into the fields, the dialog closes when the controller finishes, and
 * Escape or the close box goes through pressCancel.
 */
#include "masterdata/ui/frmaddrootcata.h"

#include "app/ui/dialogclose.h"
#include "masterdata/addrootcata.h"
#include "masterdata/ui/masterdatawidgets.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

Tfrmaddrootcata::Tfrmaddrootcata(AddrootcataDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_code(new QLineEdit(this)), m_name(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmaddrootcata"));
    setWindowTitle(controller.caption());

    m_code->setObjectName(QStringLiteral("edtcode"));
    // The code field accepts only digits, and an empty field is allowed.
    m_code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_code));
    m_name->setObjectName(QStringLiteral("edtname"));
    // The name field rejects apostrophes and spaces.
    m_name->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^' ]*")), m_name));
    auto *form = new QFormLayout;
    form->addRow(AddrootcataDialog::codeLabel(), m_code);
    form->addRow(AddrootcataDialog::nameLabel(), m_name);

    QHBoxLayout *buttons = makeOkCancelRow(
        this, [this] { m_controller.pressOk(); }, [this] { m_controller.pressCancel(); });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    connect(m_code, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setCode(t); });
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setName(t); });
    connect(&m_controller, &DialogController::changed, this, &Tfrmaddrootcata::refresh);
    closeOnFinish(this, m_controller);
    refresh();
}

void Tfrmaddrootcata::refresh()
{
    // Text is set only when it differs, because setText moves the cursor to the end; setText does
    // not emit textEdited, so no loop back to the controller occurs.
    if (m_code->text() != m_controller.code())
        m_code->setText(m_controller.code());
    if (m_name->text() != m_controller.name())
        m_name->setText(m_controller.name());
}

void Tfrmaddrootcata::reject()
{
    rejectThrough(this, m_controller, &AddrootcataDialog::pressCancel);
}
