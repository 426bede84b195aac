/*
 * Four modal option dialogs, each a view of its own dialog controller. Widget edits go to the
 * controller at once, and the controller's changed signal calls refresh, which writes the
 * controller's state back into the widgets while their signals are blocked so nothing echoes back.
 * Each constructor ends with closeOnFinish and one refresh, so the widgets start from the
 * controller's values, and each reject goes through the controller's pressCancel. The
 * anonymous-namespace helpers build date edits and combo boxes and sync them without emitting
 * signals.
 */
#include "vouchers/ui/vouchquerydialogs.h"

#include "app/ui/dialogclose.h"
#include "masterdata/ui/masterdatawidgets.h"
#include "vouchers/vouchfilter.h"
#include "vouchers/vouchlook.h"
#include "vouchers/vouchprint.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The default format shows year, month and day; the cover dialog's month picker passes yyyy-MM.
QDateEdit *makeDateEdit(QWidget *parent, const QString &name, const QString &format = QStringLiteral("yyyy-MM-dd"))
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(format);
    return edit;
}

void syncDate(QDateEdit *edit, const QDate &date)
{
    // An invalid date leaves the edit showing its last date, and an equal date is not set again.
    if (edit->date() != date && date.isValid()) {
        const QSignalBlocker block(edit);
        edit->setDate(date);
    }
}

void syncCombo(QComboBox *combo, const QStringList &items, int index)
{
    // The items are rebuilt only when their texts differ, and the blocker covers both the rebuild
    // and setCurrentIndex, so neither change reaches the controller.
    const QSignalBlocker block(combo);
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    if (shown != items) {
        combo->clear();
        combo->addItems(items);
    }
    combo->setCurrentIndex(index);
}

QComboBox *makeCombo(QWidget *parent, const QString &name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    return combo;
}

} // namespace

// ---- Tfrmvfilter

Tfrmvfilter::Tfrmvfilter(VfilterDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_from(makeDateEdit(this, QStringLiteral("dtp1"))),
      m_to(makeDateEdit(this, QStringLiteral("dtp2"))), m_amountFrom(new QLineEdit(this)),
      m_amountTo(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmvfilter"));
    setWindowTitle(controller.caption());
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    // Criterion c gets checkbox cb(c+1), so the first is cb1; Dates and Amount get range editors,
    // and only the other criteria get a text edit edt(c+1) in m_texts[c], which is all refresh
    // syncs text into.
    for (int c = 0; c < VfilterDialog::kCriteria; ++c) {
        const auto criterion = VfilterDialog::Criterion(c);
        auto *box = new QCheckBox(VfilterDialog::criterionCaption(criterion), this);
        box->setObjectName(QStringLiteral("cb%1").arg(c + 1));
        m_boxes[c] = box;
        grid->addWidget(box, c, 0);
        connect(box, &QCheckBox::toggled, this, [this, criterion](bool on) { m_controller.setTicked(criterion, on); });
        if (criterion == VfilterDialog::Dates) {
            auto *row = new QHBoxLayout;
            row->addWidget(m_from);
            row->addWidget(new QLabel(QStringLiteral("至"), this));
            row->addWidget(m_to);
            grid->addLayout(row, c, 1);
        } else if (criterion == VfilterDialog::Amount) {
            grid->addLayout(makeRangeRow(this, m_amountFrom, m_amountTo), c, 1);
        } else {
            // Criteria are matched literally, quotes included.
            auto *edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("edt%1").arg(c + 1));
            m_texts[c] = edit;
            grid->addWidget(edit, c, 1);
            // textEdited fires only on user edits, so syncText in refresh does not call setText
            // back.
            connect(edit, &QLineEdit::textEdited, this,
                    [this, criterion](const QString &text) { m_controller.setText(criterion, text); });
        }
    }
    // dateChanged also fires on programmatic sets; syncDate blocks it during refresh.
    connect(m_from, &QDateEdit::dateChanged, this, [this](const QDate &d) { m_controller.setFromDate(d); });
    connect(m_to, &QDateEdit::dateChanged, this, [this](const QDate &d) { m_controller.setToDate(d); });
    connect(m_amountFrom, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setAmountFrom(t); });
    connect(m_amountTo, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller.setAmountTo(t); });
    m_amountFrom->setObjectName(QStringLiteral("edtje1"));
    m_amountTo->setObjectName(QStringLiteral("edtje2"));
    layout->addLayout(makeOkCancelRow(this, [this] { m_controller.pressOk(); }, [this] { m_controller.pressCancel(); }));
    connect(&m_controller, &DialogController::changed, this, &Tfrmvfilter::refresh);
    closeOnFinish(this, m_controller);
    refresh();
}

void Tfrmvfilter::refresh()
{
    for (int c = 0; c < VfilterDialog::kCriteria; ++c) {
        const auto criterion = VfilterDialog::Criterion(c);
        // Blocked so setChecked does not call setTicked back with the controller's own value.
        const QSignalBlocker block(m_boxes[c]);
        m_boxes[c]->setChecked(m_controller.isTicked(criterion));
        if (m_texts[c])
            syncText(m_texts[c], m_controller.text(criterion));
    }
    syncDate(m_from, m_controller.fromDate());
    syncDate(m_to, m_controller.toDate());
    syncText(m_amountFrom, m_controller.amountFrom());
    syncText(m_amountTo, m_controller.amountTo());
}

void Tfrmvfilter::reject()
{
    rejectThrough(this, m_controller, &VfilterDialog::pressCancel);
}

// ---- Tfrmvouchlookbkopt

Tfrmvouchlookbkopt::Tfrmvouchlookbkopt(VouchlookbkoptDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("frmvouchlookbkopt"));
    setWindowTitle(controller.caption());
    auto *layout = new QVBoxLayout(this);
    // The controller numbers the boxes 1 and 2, while m_boxes holds them at 0 and 1.
    for (int slot = 1; slot <= 2; ++slot) {
        auto *box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("cbitem%1").arg(slot));
        m_boxes[slot - 1] = box;
        layout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this, slot](bool on) { m_controller.setTicked(slot, on); });
    }
    layout->addLayout(makeOkCancelRow(this, [this] { m_controller.pressOk(); }, [this] { m_controller.pressCancel(); }));
    connect(&m_controller, &DialogController::changed, this, &Tfrmvouchlookbkopt::refresh);
    closeOnFinish(this, m_controller);
    refresh();
}

void Tfrmvouchlookbkopt::refresh()
{
    for (int slot = 1; slot <= 2; ++slot) {
        QCheckBox *box = m_boxes[slot - 1];
        const QSignalBlocker block(box);
        // Caption, enabled state and tick are all re-read on each refresh, so they can change
        // while the dialog is open.
        box->setText(m_controller.boxCaption(slot));
        box->setEnabled(m_controller.isBoxEnabled(slot));
        box->setChecked(m_controller.isTicked(slot));
    }
}

void Tfrmvouchlookbkopt::reject()
{
    rejectThrough(this, m_controller, &VouchlookbkoptDialog::pressCancel);
}

// ---- Tfrmprtvopt

Tfrmprtvopt::Tfrmprtvopt(PrtvoptDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_first(makeCombo(this, QStringLiteral("cbvid1"))),
      m_last(makeCombo(this, QStringLiteral("cbvid2"))), m_paper(new QButtonGroup(this)),
      m_onlyOwn(new QCheckBox(QStringLiteral("只打印自已的凭证"), this))
{
    setObjectName(QStringLiteral("frmprtvopt"));
    setWindowTitle(controller.caption());
    auto *layout = new QVBoxLayout(this);
    auto *range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("起止编码:"), this));
    range->addWidget(m_first);
    range->addWidget(m_last);
    layout->addLayout(range);
    auto *paperBox = new QGroupBox(QStringLiteral("纸张选择:"), this);
    auto *paperLayout = new QVBoxLayout(paperBox);
    const QStringList papers = voucherPaperTexts();
    // Button ids are the indexes in voucherPaperTexts(), and setPaper casts an id to VoucherPaper,
    // so the list order must match the enum values.
    for (int i = 0; i < int(papers.size()); ++i) {
        auto *button = new QRadioButton(papers[i], paperBox);
        m_paper->addButton(button, i);
        paperLayout->addWidget(button);
    }
    layout->addWidget(paperBox);
    m_onlyOwn->setObjectName(QStringLiteral("cbself"));
    layout->addWidget(m_onlyOwn);
    layout->addLayout(makeOkCancelRow(this, [this] { m_controller.pressOk(); }, [this] { m_controller.pressCancel(); }));
    connect(m_first, &QComboBox::currentIndexChanged, this, [this](int i) { m_controller.setFirstIndex(i); });
    connect(m_last, &QComboBox::currentIndexChanged, this, [this](int i) { m_controller.setLastIndex(i); });
    // idClicked fires only on user clicks, so the setChecked in refresh does not loop back.
    connect(m_paper, &QButtonGroup::idClicked, this, [this](int id) { m_controller.setPaper(VoucherPaper(id)); });
    connect(m_onlyOwn, &QCheckBox::toggled, this, [this](bool on) { m_controller.setOnlyOwn(on); });
    connect(&m_controller, &DialogController::changed, this, &Tfrmprtvopt::refresh);
    closeOnFinish(this, m_controller);
    refresh();
}

void Tfrmprtvopt::refresh()
{
    syncCombo(m_first, m_controller.numbers(), m_controller.firstIndex());
    syncCombo(m_last, m_controller.numbers(), m_controller.lastIndex());
    // button() gives nullptr for an id not in the group, so paper() must be one of the listed
    // indexes.
    m_paper->button(int(m_controller.paper()))->setChecked(true);
    const QSignalBlocker block(m_onlyOwn);
    m_onlyOwn->setChecked(m_controller.onlyOwn());
}

void Tfrmprtvopt::reject()
{
    rejectThrough(this, m_controller, &PrtvoptDialog::pressCancel);
}

// ---- Tfrmprtvoucherface

Tfrmprtvoucherface::Tfrmprtvoucherface(PrtvoucherfaceDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_month(makeDateEdit(this, QStringLiteral("dtpym"), QStringLiteral("yyyy-MM"))),
      m_volume(makeCombo(this, QStringLiteral("cbvol"))), m_first(makeCombo(this, QStringLiteral("cbvid1"))),
      m_last(makeCombo(this, QStringLiteral("cbvid2"))), m_paper(makeCombo(this, QStringLiteral("cbpaper"))),
      m_kind(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("frmprtvoucherface"));
    setWindowTitle(controller.caption());
    // The volume is editable, so a typed volume outside the listed texts is kept as text.
    m_volume->setEditable(true);
    m_volume->addItems(PrtvoucherfaceDialog::volumeTexts());
    m_paper->addItems(PrtvoucherfaceDialog::paperTexts());
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("所属年月："), m_month);
    form->addRow(QStringLiteral("第几册："), m_volume);
    auto *range = new QHBoxLayout;
    range->addWidget(m_first);
    range->addWidget(m_last);
    form->addRow(QStringLiteral("起止编号："), range);
    form->addRow(QStringLiteral("纸张选择："), m_paper);
    layout->addLayout(form);
    auto *kinds = new QHBoxLayout;
    const QStringList kindTexts = PrtvoucherfaceDialog::kindTexts();
    for (int i = 0; i < int(kindTexts.size()); ++i) {
        auto *button = new QRadioButton(kindTexts[i], this);
        m_kind->addButton(button, i);
        kinds->addWidget(button);
    }
    layout->addLayout(kinds);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *print = new QPushButton(QStringLiteral("打印"), this);
    print->setObjectName(QStringLiteral("btnprint"));
    print->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btncancel"));
    buttons->addWidget(print);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(print, &QPushButton::clicked, this, [this] {
        // The combo's current text is pushed again right before pressPrint, so the controller
        // prints with the volume shown.
        m_controller.setVolume(m_volume->currentText());
        m_controller.pressPrint();
    });
    connect(cancel, &QPushButton::clicked, this, [this] { m_controller.pressCancel(); });
    connect(m_month, &QDateEdit::dateChanged, this, [this](const QDate &d) { m_controller.setMonth(d); });
    connect(m_volume, &QComboBox::currentTextChanged, this, [this](const QString &t) { m_controller.setVolume(t); });
    connect(m_first, &QComboBox::currentIndexChanged, this, [this](int i) { m_controller.setFirstIndex(i); });
    connect(m_last, &QComboBox::currentIndexChanged, this, [this](int i) { m_controller.setLastIndex(i); });
    // Index 1 sets letter, and any other index, -1 included, clears it; refresh maps letter back
    // to index 1 and anything else to 0.
    connect(m_paper, &QComboBox::currentIndexChanged, this, [this](int i) { m_controller.setLetter(i == 1); });
    connect(m_kind, &QButtonGroup::idClicked, this,
            [this](int id) { m_controller.setKind(PrtvoucherfaceDialog::Kind(id)); });
    connect(&m_controller, &DialogController::changed, this, &Tfrmprtvoucherface::refresh);
    closeOnFinish(this, m_controller);
    refresh();
}

void Tfrmprtvoucherface::refresh()
{
    syncDate(m_month, m_controller.month());
    // The volume text is set only when it differs, and under a blocker, so currentTextChanged does
    // not echo it.
    if (m_volume->currentText() != m_controller.volume()) {
        const QSignalBlocker block(m_volume);
        m_volume->setCurrentText(m_controller.volume());
    }
    syncCombo(m_first, m_controller.numbers(), m_controller.firstIndex());
    syncCombo(m_last, m_controller.numbers(), m_controller.lastIndex());
    {
        const QSignalBlocker block(m_paper);
        m_paper->setCurrentIndex(m_controller.letter() ? 1 : 0);
    }
    // As with the paper buttons, kind() must be one of the indexes in kindTexts(), or button()
    // yields nullptr.
    m_kind->button(int(m_controller.kind()))->setChecked(true);
}

void Tfrmprtvoucherface::reject()
{
    rejectThrough(this, m_controller, &PrtvoucherfaceDialog::pressCancel);
}
