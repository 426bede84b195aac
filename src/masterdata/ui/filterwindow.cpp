/*
 * Holds the part that all filter dialogs share for a FilterDialog controller. The constructor adds
 * one check box per label in column 0 of the criteria grid, puts the code range, name, pinyin,
 * level and kind editors in column 1, and forwards each user edit to the controller. A subclass
 * adds its own editors to criteria() and then calls finish() once. finish() sets the dialog's top
 * layout, adds the OK and cancel row and starts tracking the controller. From then on, each
 * changed signal runs refresh(), which copies the controller's state into every widget.
 */
#include "masterdata/ui/filterwindow.h"

#include "app/ui/dialogclose.h"
#include "masterdata/filterdialog.h"
#include "masterdata/ui/masterdatawidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

FilterWindow::FilterWindow(FilterDialog &controller, const QString &name, const QStringList &labels, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_criteria(new QGridLayout)
{
    setObjectName(name);
    setWindowTitle(controller.caption());

    for (int i = 0; i < labels.size(); ++i) {
        auto *check = new QCheckBox(labels[i], this);
        // Object names are numbered from one (ck1, ck2, …), while the criterion index passed to
        // the controller is zero-based.
        check->setObjectName(QStringLiteral("ck%1").arg(i + 1));
        m_criteria->addWidget(check, i, 0);
        // refresh() calls setChecked, which emits toggled, so the guard keeps the controller's own
        // values from being sent back to it.
        connect(check, &QCheckBox::toggled, this, [this, i](bool on) {
            if (!m_refreshing)
                m_controller.setChecked(i, on);
        });
        m_checks.append(check);
    }
    m_from = makeQuoteFreeEdit(this, QStringLiteral("edtfrom"));
    m_to = makeQuoteFreeEdit(this, QStringLiteral("edtto"));
    // The range, name and pinyin editors sit in fixed rows 0, 1 and 2 next to the first three
    // check boxes, while the level and kind rows are given by the controller.
    m_criteria->addLayout(makeRangeRow(this, m_from, m_to), 0, 1);
    m_name = makeQuoteFreeEdit(this, QStringLiteral("edtname"));
    m_criteria->addWidget(m_name, 1, 1);
    m_pinyin = makeQuoteFreeEdit(this, QStringLiteral("edtpy"));
    m_criteria->addWidget(m_pinyin, 2, 1);
    m_level = makeDigitsEdit(this, QStringLiteral("edtlevel"));
    m_criteria->addWidget(m_level, controller.levelCriterion(), 1);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cbkind"));
    m_kind->addItems(FilterDialog::kindOptions());
    m_criteria->addWidget(m_kind, controller.kindCriterion(), 1);

    // textEdited and QComboBox::activated fire only on user input, not when refresh() sets the
    // text or index, so these connections need no m_refreshing guard.
    connect(m_from, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setCodeFrom(t); });
    connect(m_to, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setCodeTo(t); });
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setName(t); });
    connect(m_pinyin, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setPinyin(t); });
    connect(m_level, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setLevel(t); });
    connect(m_kind, &QComboBox::activated, this, [this](int index) { m_controller.setKindIndex(index); });
}

void FilterWindow::finish(QLayout *body, int minimumWidth)
{
    QHBoxLayout *buttons = makeOkCancelRow(
        this, [this] { m_controller.pressOk(); }, [this] { m_controller.pressCancel(); });
    // A widget takes only one top layout, so finish() must be called exactly once.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);
    setMinimumWidth(minimumWidth);

    connect(&m_controller, &DialogController::changed, this, &FilterWindow::refresh);
    closeOnFinish(this, m_controller);
    // The first refresh shows the controller's state before any change arrives.
    refresh();
}

void FilterWindow::refresh()
{
    m_refreshing = true;
    // refreshOwn runs inside the guard, so a subclass's own handlers can check isRefreshing() and
    // ignore the signals it causes.
    refreshOwn();
    for (int i = 0; i < m_checks.size(); ++i)
        m_checks[i]->setChecked(m_controller.isChecked(i));
    syncText(m_from, m_controller.codeFrom());
    syncText(m_to, m_controller.codeTo());
    syncText(m_name, m_controller.name());
    syncText(m_pinyin, m_controller.pinyin());
    syncText(m_level, m_controller.level());
    // The index is set only when it differs, so a matching combo is left untouched.
    if (m_kind->currentIndex() != m_controller.kindIndex())
        m_kind->setCurrentIndex(m_controller.kindIndex());
    m_refreshing = false;
}

void FilterWindow::reject()
{
    rejectThrough(this, m_controller, &FilterDialog::pressCancel);
}
