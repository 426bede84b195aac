/*
 * Builds the window that adds a report category and binds it to its controller. The code, name and
 * parent-code fields and the root check box pass each user edit to the controller. refresh copies
 * the controller's values, caption and enabled states back into the widgets. It runs at
 * construction and on every changed signal, so the window always shows the controller's state.
 */
#include "reports/ui/frmaddrepcata.h"

#include "app/ui/dialogclose.h"
#include "masterdata/ui/masterdatawidgets.h"
#include "reports/addrepcata.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

Tfrmaddrepcata::Tfrmaddrepcata(AddrepcataDialog &controller, QWidget *parent)
    : QDialog(parent),
      m_controller(controller),
      m_code(new QLineEdit(this)),
      m_name(new QLineEdit(this)),
      m_parent(new QLineEdit(this)),
      m_root(new QCheckBox(AddrepcataDialog::rootLabel(), this))
{
    setObjectName(QStringLiteral("frmaddrepcata"));
    // Code and parent-code fields accept only ASCII letters and digits. The pattern also allows an
    // empty field.
    const auto codeValidator = [](QLineEdit *edit) {
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]*")), edit));
    };
    m_code->setObjectName(QStringLiteral("edtcode"));
    codeValidator(m_code);
    m_name->setObjectName(QStringLiteral("edtname"));
    // The name may hold any characters except apostrophes and spaces.
    m_name->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^' ]*")), m_name));
    m_parent->setObjectName(QStringLiteral("edtparent"));
    codeValidator(m_parent);
    m_root->setObjectName(QStringLiteral("ckroot"));

    auto *form = new QFormLayout;
    form->addRow(AddrepcataDialog::codeLabel(), m_code);
    form->addRow(AddrepcataDialog::nameLabel(), m_name);
    form->addRow(AddrepcataDialog::parentLabel(), m_parent);
    form->addRow(QString(), m_root);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(makeOkCancelRow(this, [this] { m_controller.pressOk(); }, [this] { m_controller.pressCancel(); }));
    setMinimumWidth(320);

    // textEdited fires only when the user types, not when syncText sets the text in refresh, so a
    // refresh is never sent back into the controller.
    connect(m_code, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setCode(t); });
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setName(t); });
    connect(m_parent, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setParentCode(t); });
    // clicked fires only on a user click, so the setChecked call in refresh is not passed back to
    // the controller.
    connect(m_root, &QCheckBox::clicked, this, [this](bool on) { m_controller.setRoot(on); });
    connect(&m_controller, &DialogController::changed, this, &Tfrmaddrepcata::refresh);
    closeOnFinish(this, m_controller);
    refresh();
}

void Tfrmaddrepcata::refresh()
{
    // The title is set on every refresh rather than once, so it follows the controller's caption.
    setWindowTitle(m_controller.caption());
    syncText(m_code, m_controller.code());
    syncText(m_name, m_controller.name());
    syncText(m_parent, m_controller.parentCode());
    m_root->setChecked(m_controller.isRoot());
    // The root check box and the parent field are enabled according to the controller, so the
    // window cannot enter a parent that the controller's state rules out.
    m_root->setEnabled(m_controller.isRootEnabled());
    m_parent->setEnabled(m_controller.isParentEnabled());
}

void Tfrmaddrepcata::reject()
{
    rejectThrough(this, m_controller, &AddrepcataDialog::pressCancel);
}
