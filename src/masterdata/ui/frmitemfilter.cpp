#include "masterdata/ui/frmitemfilter.h"

#include "masterdata/itemfilter.h"
#include "masterdata/ui/masterdatawidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

Tfrmitemfilter::Tfrmitemfilter(ItemfilterDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_classes(new QListWidget(this))
{
    setObjectName(QStringLiteral("frmitemfilter"));
    setWindowTitle(controller.caption());

    m_classes->setObjectName(QStringLiteral("lbclass"));
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(ItemfilterDialog::classLabel(), this));
    left->addWidget(m_classes, 1);

    auto *grid = new QGridLayout;
    QStringList labels;
    for (int i = 0; i < ItemfilterDialog::CriterionCount; ++i)
        labels.append(ItemfilterDialog::label(ItemfilterDialog::Criterion(i)));
    addCriterionChecks(this, grid, m_checks, labels, m_refreshing, [this](int criterion, bool on) {
        m_controller.setChecked(ItemfilterDialog::Criterion(criterion), on);
    });
    m_from = makeQuoteFreeEdit(this, QStringLiteral("edtfrom"));
    m_to = makeQuoteFreeEdit(this, QStringLiteral("edtto"));
    grid->addLayout(makeRangeRow(this, m_from, m_to), ItemfilterDialog::CodeRange, 1);
    m_name = makeQuoteFreeEdit(this, QStringLiteral("edtname"));
    grid->addWidget(m_name, ItemfilterDialog::Name, 1);
    m_pinyin = makeQuoteFreeEdit(this, QStringLiteral("edtpy"));
    grid->addWidget(m_pinyin, ItemfilterDialog::Pinyin, 1);
    m_typeModel = makeQuoteFreeEdit(this, QStringLiteral("edtspec"));
    grid->addWidget(m_typeModel, ItemfilterDialog::TypeModel, 1);
    m_level = makeDigitsEdit(this, QStringLiteral("edtlevel"));
    grid->addWidget(m_level, ItemfilterDialog::Level, 1);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cbkind"));
    m_kind->addItems(ItemfilterDialog::kindOptions());
    grid->addWidget(m_kind, ItemfilterDialog::Kind, 1);

    QHBoxLayout *buttons = makeOkCancelRow(
        this, [this] { m_controller.pressOk(); }, [this] { m_controller.pressCancel(); });

    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(grid, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);
    setMinimumWidth(620);

    connect(m_classes, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_refreshing)
            m_controller.setClassIndex(row);
    });
    connect(m_from, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setCodeFrom(t); });
    connect(m_to, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setCodeTo(t); });
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setName(t); });
    connect(m_pinyin, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setPinyin(t); });
    connect(m_typeModel, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setSpec(t); });
    connect(m_level, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setLevel(t); });
    connect(m_kind, &QComboBox::activated, this, [this](int index) { m_controller.setKindIndex(index); });
    connect(&m_controller, &DialogController::changed, this, &Tfrmitemfilter::refresh);
    closeOnFinish(this, m_controller);
    refresh();
}

void Tfrmitemfilter::refresh()
{
    m_refreshing = true;
    const QStringList entries = m_controller.classEntries();
    bool same = m_classes->count() == entries.size();
    for (int i = 0; same && i < entries.size(); ++i)
        same = m_classes->item(i)->text() == entries[i];
    if (!same) {
        m_classes->clear();
        m_classes->addItems(entries);
    }
    if (m_classes->currentRow() != m_controller.classIndex())
        m_classes->setCurrentRow(m_controller.classIndex());
    for (int i = 0; i < ItemfilterDialog::CriterionCount; ++i)
        m_checks[i]->setChecked(m_controller.isChecked(ItemfilterDialog::Criterion(i)));
    const bool typeModelEnabled = m_controller.isTypeModelEnabled();
    m_checks[ItemfilterDialog::TypeModel]->setEnabled(typeModelEnabled);
    m_typeModel->setEnabled(typeModelEnabled);
    syncText(m_from, m_controller.codeFrom());
    syncText(m_to, m_controller.codeTo());
    syncText(m_name, m_controller.name());
    syncText(m_pinyin, m_controller.pinyin());
    syncText(m_typeModel, m_controller.typeModel());
    syncText(m_level, m_controller.level());
    if (m_kind->currentIndex() != m_controller.kindIndex())
        m_kind->setCurrentIndex(m_controller.kindIndex());
    m_refreshing = false;
}

void Tfrmitemfilter::reject()
{
    if (m_controller.isFinished())
        QDialog::reject();
    else
        m_controller.pressCancel();
}
