#include "masterdata/ui/frmcatafilter.h"

#include "masterdata/catafilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// An edit that refuses "'".
QLineEdit *makeEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^']*")), edit));
    return edit;
}

} // namespace

Tfrmcatafilter::Tfrmcatafilter(CatafilterDialog &controller, QWidget *parent) : QDialog(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("frmcatafilter"));
    setWindowTitle(controller.caption());

    auto *grid = new QGridLayout;
    for (int i = 0; i < CatafilterDialog::CriterionCount; ++i) {
        const auto criterion = CatafilterDialog::Criterion(i);
        m_checks[i] = new QCheckBox(CatafilterDialog::label(criterion), this);
        m_checks[i]->setObjectName(QStringLiteral("ck%1").arg(i + 1));
        grid->addWidget(m_checks[i], i, 0);
        connect(m_checks[i], &QCheckBox::toggled, this, [this, criterion](bool on) {
            if (!m_refreshing)
                m_controller.setChecked(criterion, on);
        });
    }
    m_from = makeEdit(this, QStringLiteral("edtfrom"));
    m_to = makeEdit(this, QStringLiteral("edtto"));
    auto *range = new QHBoxLayout;
    range->addWidget(m_from);
    range->addWidget(new QLabel(QStringLiteral("—"), this));
    range->addWidget(m_to);
    grid->addLayout(range, CatafilterDialog::CodeRange, 1);
    m_name = makeEdit(this, QStringLiteral("edtname"));
    grid->addWidget(m_name, CatafilterDialog::Name, 1);
    m_pinyin = makeEdit(this, QStringLiteral("edtpy"));
    grid->addWidget(m_pinyin, CatafilterDialog::Pinyin, 1);
    m_level = new QLineEdit(this);
    m_level->setObjectName(QStringLiteral("edtlevel"));
    m_level->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_level));
    grid->addWidget(m_level, CatafilterDialog::Level, 1);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cbkind"));
    m_kind->addItems(CatafilterDialog::kindOptions());
    grid->addWidget(m_kind, CatafilterDialog::Kind, 1);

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
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(m_from, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setCodeFrom(t); });
    connect(m_to, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setCodeTo(t); });
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setName(t); });
    connect(m_pinyin, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setPinyin(t); });
    connect(m_level, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setLevel(t); });
    connect(m_kind, &QComboBox::activated, this, [this](int index) { m_controller.setKindIndex(index); });
    connect(ok, &QPushButton::clicked, this, [this] { m_controller.pressOk(); });
    connect(cancel, &QPushButton::clicked, this, [this] { m_controller.pressCancel(); });
    connect(&m_controller, &DialogController::changed, this, &Tfrmcatafilter::refresh);
    connect(&m_controller, &DialogController::finished, this,
            [this](bool accepted) { done(accepted ? QDialog::Accepted : QDialog::Rejected); });
    refresh();
}

void Tfrmcatafilter::refresh()
{
    m_refreshing = true;
    for (int i = 0; i < CatafilterDialog::CriterionCount; ++i)
        m_checks[i]->setChecked(m_controller.isChecked(CatafilterDialog::Criterion(i)));
    const auto sync = [](QLineEdit *edit, const QString &text) {
        if (edit->text() != text)
            edit->setText(text);
    };
    sync(m_from, m_controller.codeFrom());
    sync(m_to, m_controller.codeTo());
    sync(m_name, m_controller.name());
    sync(m_pinyin, m_controller.pinyin());
    sync(m_level, m_controller.level());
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
