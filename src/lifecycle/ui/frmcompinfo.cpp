/*
 * Qt form for the company information held by CompanyInfoDialog. The build date is shown
 * read-only; one line edit or memo is made for each editable field the controller lists, keyed by
 * column. User edits go to the controller's setValue; the controller's changed signal calls
 * refresh, which copies the values back only where they differ, and finished closes the dialog
 * with the controller's verdict.
 */
#include "lifecycle/ui/frmcompinfo.h"

#include "app/ui/dialogclose.h"
#include "lifecycle/compinfo.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmcompinfo::Tfrmcompinfo(CompanyInfoDialog &controller, QWidget *parent) : QDialog(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("frmcompinfo"));
    setWindowTitle(controller.caption());

    auto *form = new QFormLayout;
    m_buildDate = new QDateEdit(this);
    m_buildDate->setObjectName(QStringLiteral("dtpbuild"));
    m_buildDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Display only: the build date can't be edited here.
    m_buildDate->setEnabled(false);
    form->addRow(QStringLiteral("建账日期："), m_buildDate);
    for (const CompanyInfoDialog::Field &field : CompanyInfoDialog::editableFields()) {
        const QString column = field.column;
        // Multiline fields get a memo whose Tab moves focus instead of inserting a tab.
        if (field.multiline) {
            auto *memo = new QPlainTextEdit(this);
            memo->setObjectName(QStringLiteral("memo") + column);
            memo->setTabChangesFocus(true);
            connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, column] {
                // textChanged also fires when refresh calls setPlainText, so the value is written
                // only when it differs, which stops a write-back loop.
                if (memo->toPlainText() != m_controller.value(column))
                    m_controller.setValue(column, memo->toPlainText());
            });
            m_memos.insert(column, memo);
            form->addRow(field.label, memo);
        } else {
            auto *edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("edt") + column);
            // textEdited fires only on user edits, so no comparison is needed here, unlike the
            // memo.
            connect(edit, &QLineEdit::textEdited, this,
                    [this, column](const QString &text) { m_controller.setValue(column, text); });
            m_lines.insert(column, edit);
            form->addRow(field.label, edit);
        }
    }

    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("btnsave"));
    // Neither button is an auto-default, so Enter in a field does not press Save.
    save->setAutoDefault(false);
    auto *exit = new QPushButton(QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("btnexit"));
    exit->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(exit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    connect(save, &QPushButton::clicked, this, [this] { m_controller.pressSave(); });
    connect(exit, &QPushButton::clicked, this, [this] { m_controller.pressExit(); });
    connect(&m_controller, &DialogController::changed, this, &Tfrmcompinfo::refresh);
    connect(&m_controller, &DialogController::finished, this,
            [this](bool accepted) { done(accepted ? QDialog::Accepted : QDialog::Rejected); });
    refresh();
}

void Tfrmcompinfo::refresh()
{
    // An invalid build date shows the editor's minimum date, since QDateEdit can't show an empty
    // date.
    m_buildDate->setDate(m_controller.buildDate().isValid() ? m_controller.buildDate() : m_buildDate->minimumDate());
    // Text is replaced only where it differs, keeping the cursor in the field being typed in.
    for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it)
        if (it.value()->text() != m_controller.value(it.key()))
            it.value()->setText(m_controller.value(it.key()));
    for (auto it = m_memos.cbegin(); it != m_memos.cend(); ++it)
        if (it.value()->toPlainText() != m_controller.value(it.key()))
            it.value()->setPlainText(m_controller.value(it.key()));
}

// Escape and the title-bar close go through the controller's pressExit instead of closing
// directly.
void Tfrmcompinfo::reject()
{
    rejectThrough(this, m_controller, &CompanyInfoDialog::pressExit);
}
