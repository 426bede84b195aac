/*
 * Builds the item filter window on top of FilterWindow. It adds a class list on the left and a
 * quote-free type-model edit inside the shared criteria grid. User changes flow one way into
 * ItemfilterDialog: the class row and the spec text. refreshOwn pulls the controller's state back
 * into these widgets, and the class-list handler ignores row changes while isRefreshing() is true,
 * so that pull is not reported as a user pick.
 */
#include "masterdata/ui/frmitemfilter.h"

#include "masterdata/itemfilter.h"
#include "masterdata/ui/masterdatawidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Labels in Criterion order, from Criterion(0) up to CriterionCount − 1.
QStringList itemLabels()
{
    QStringList labels;
    for (int i = 0; i < ItemfilterDialog::CriterionCount; ++i)
        labels.append(ItemfilterDialog::label(ItemfilterDialog::Criterion(i)));
    return labels;
}

} // namespace

Tfrmitemfilter::Tfrmitemfilter(ItemfilterDialog &controller, QWidget *parent)
    : FilterWindow(controller, QStringLiteral("frmitemfilter"), itemLabels(), parent), m_controller(controller),
      m_classes(new QListWidget(this)), m_typeModel(makeQuoteFreeEdit(this, QStringLiteral("edtspec")))
{
    m_classes->setObjectName(QStringLiteral("lbclass"));
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(ItemfilterDialog::classLabel(), this));
    left->addWidget(m_classes, 1);
    // The type-model edit sits in the criteria grid on the TypeModel row, column 1, beside that
    // criterion's check box.
    criteria()->addWidget(m_typeModel, ItemfilterDialog::TypeModel, 1);
    // Puts the new edit into the tab chain between the edits FilterWindow created as edtpy and
    // edtlevel, found by name.
    setTabOrder(findChild<QLineEdit *>(QStringLiteral("edtpy")), m_typeModel);
    setTabOrder(m_typeModel, findChild<QLineEdit *>(QStringLiteral("edtlevel")));

    connect(m_classes, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!isRefreshing())
            m_controller.setClassIndex(row);
    });
    connect(m_typeModel, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setSpec(t); });

    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(criteria(), 2);
    finish(body, 620);
}

void Tfrmitemfilter::refreshOwn()
{
    const QStringList entries = m_controller.classEntries();
    // Rebuilds the list only when its texts differ from the controller's entries. Clearing on
    // every refresh would reset the current row each time. For example, three equal entries in the
    // same order leave the list untouched.
    bool same = m_classes->count() == entries.size();
    for (int i = 0; same && i < entries.size(); ++i)
        same = m_classes->item(i)->text() == entries[i];
    if (!same) {
        m_classes->clear();
        m_classes->addItems(entries);
    }
    // Moves the row only when it differs, so an unchanged selection is left alone.
    if (m_classes->currentRow() != m_controller.classIndex())
        m_classes->setCurrentRow(m_controller.classIndex());
    // The TypeModel check box and its edit are enabled and disabled together.
    const bool typeModelEnabled = m_controller.isTypeModelEnabled();
    check(ItemfilterDialog::TypeModel)->setEnabled(typeModelEnabled);
    m_typeModel->setEnabled(typeModelEnabled);
    syncText(m_typeModel, m_controller.typeModel());
}
