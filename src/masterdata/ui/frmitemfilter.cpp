#include "masterdata/ui/frmitemfilter.h"

#include "masterdata/itemfilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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
    for (int i = 0; i < ItemfilterDialog::CriterionCount; ++i) {
        const auto criterion = ItemfilterDialog::Criterion(i);
        m_checks[i] = new QCheckBox(ItemfilterDialog::label(criterion), this);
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
    grid->addLayout(range, ItemfilterDialog::CodeRange, 1);
    m_name = makeEdit(this, QStringLiteral("edtname"));
    grid->addWidget(m_name, ItemfilterDialog::Name, 1);
    m_pinyin = makeEdit(this, QStringLiteral("edtpy"));
    grid->addWidget(m_pinyin, ItemfilterDialog::Pinyin, 1);
    m_spec = makeEdit(this, QStringLiteral("edtspec"));
    grid->addWidget(m_spec, ItemfilterDialog::Spec, 1);
    m_level = new QLineEdit(this);
    m_level->setObjectName(QStringLiteral("edtlevel"));
    m_level->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_level));
    grid->addWidget(m_level, ItemfilterDialog::Level, 1);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cbkind"));
    m_kind->addItems(ItemfilterDialog::kindOptions());
    grid->addWidget(m_kind, ItemfilterDialog::Kind, 1);

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnok"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btncancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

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
    connect(m_spec, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setSpec(t); });
    connect(m_level, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setLevel(t); });
    connect(m_kind, &QComboBox::activated, this, [this](int index) { m_controller.setKindIndex(index); });
    connect(ok, &QPushButton::clicked, this, [this] { m_controller.pressOk(); });
    connect(cancel, &QPushButton::clicked, this, [this] { m_controller.pressCancel(); });
    connect(&m_controller, &DialogController::changed, this, &Tfrmitemfilter::refresh);
    connect(&m_controller, &DialogController::finished, this,
            [this](bool accepted) { done(accepted ? QDialog::Accepted : QDialog::Rejected); });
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
    const bool spec = m_controller.isSpecEnabled();
    m_checks[ItemfilterDialog::Spec]->setEnabled(spec);
    m_spec->setEnabled(spec);
    const auto sync = [](QLineEdit *edit, const QString &text) {
        if (edit->text() != text)
            edit->setText(text);
    };
    sync(m_from, m_controller.codeFrom());
    sync(m_to, m_controller.codeTo());
    sync(m_name, m_controller.name());
    sync(m_pinyin, m_controller.pinyin());
    sync(m_spec, m_controller.spec());
    sync(m_level, m_controller.level());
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
