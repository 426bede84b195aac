#include "masterdata/ui/frmcatafilter.h"

#include "masterdata/catafilter.h"
#include "masterdata/ui/masterdatawidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

Tfrmcatafilter::Tfrmcatafilter(CatafilterDialog &controller, QWidget *parent) : QDialog(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("frmcatafilter"));
    setWindowTitle(controller.caption());

    auto *grid = new QGridLayout;
    QStringList labels;
    for (int i = 0; i < CatafilterDialog::CriterionCount; ++i)
        labels.append(CatafilterDialog::label(CatafilterDialog::Criterion(i)));
    addCriterionChecks(this, grid, m_checks, labels, m_refreshing, [this](int criterion, bool on) {
        m_controller.setChecked(CatafilterDialog::Criterion(criterion), on);
    });
    m_from = makeQuoteFreeEdit(this, QStringLiteral("edtfrom"));
    m_to = makeQuoteFreeEdit(this, QStringLiteral("edtto"));
    grid->addLayout(makeRangeRow(this, m_from, m_to), CatafilterDialog::CodeRange, 1);
    m_name = makeQuoteFreeEdit(this, QStringLiteral("edtname"));
    grid->addWidget(m_name, CatafilterDialog::Name, 1);
    m_pinyin = makeQuoteFreeEdit(this, QStringLiteral("edtpy"));
    grid->addWidget(m_pinyin, CatafilterDialog::Pinyin, 1);
    m_level = makeDigitsEdit(this, QStringLiteral("edtlevel"));
    grid->addWidget(m_level, CatafilterDialog::Level, 1);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cbkind"));
    m_kind->addItems(CatafilterDialog::kindOptions());
    grid->addWidget(m_kind, CatafilterDialog::Kind, 1);

    QHBoxLayout *buttons = makeOkCancelRow(
        this, [this] { m_controller.pressOk(); }, [this] { m_controller.pressCancel(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(m_from, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setCodeFrom(t); });
    connect(m_to, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setCodeTo(t); });
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setName(t); });
    connect(m_pinyin, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setPinyin(t); });
    connect(m_level, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setLevel(t); });
    connect(m_kind, &QComboBox::activated, this, [this](int index) { m_controller.setKindIndex(index); });
    connect(&m_controller, &DialogController::changed, this, &Tfrmcatafilter::refresh);
    closeOnFinish(this, m_controller);
    refresh();
}

void Tfrmcatafilter::refresh()
{
    m_refreshing = true;
    for (int i = 0; i < CatafilterDialog::CriterionCount; ++i)
        m_checks[i]->setChecked(m_controller.isChecked(CatafilterDialog::Criterion(i)));
    syncText(m_from, m_controller.codeFrom());
    syncText(m_to, m_controller.codeTo());
    syncText(m_name, m_controller.name());
    syncText(m_pinyin, m_controller.pinyin());
    syncText(m_level, m_controller.level());
    if (m_kind->currentIndex() != m_controller.kindIndex())
        m_kind->setCurrentIndex(m_controller.kindIndex());
    m_refreshing = false;
}

void Tfrmcatafilter::reject()
{
    if (m_controller.isFinished())
        QDialog::reject();
    else
        m_controller.pressCancel();
}
