/*
 * Builds the Qt windows of the book option dialogs and registers each with QtPrompter for its
 * controller type. Each window builds its widgets and forwards user input to the controller's
 * setters. It redraws from the controller on changed and closes through closeOnFinish. reject (Esc
 * or the title bar close) is routed through the controller's pressExit by rejectThrough.
 * QSignalBlocker is used while widgets are set from the controller, so that a redraw is not sent
 * back as a user edit.
 */
#include "books/ui/itembookdialogs.h"

#include "app/ui/datepicker.h"
#include "app/ui/dialogclose.h"
#include "app/ui/qtprompter.h"
#include "books/bkageopt.h"
#include "books/cataitembookopt.h"
#include "books/dlbookopt.h"
#include "books/itemcatabookopt.h"
#include "books/statitemopt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// "确定" and "退出" at the bottom right.
QHBoxLayout *okExitRow(QDialog *dialog, const std::function<void()> &ok, const std::function<void()> &exit)
{
    auto *okButton = new QPushButton(QStringLiteral("确定"), dialog);
    okButton->setObjectName(QStringLiteral("btnok"));
    // Making "确定" the default button lets Enter in the dialog press it.
    okButton->setDefault(true);
    auto *exitButton = new QPushButton(QStringLiteral("退出"), dialog);
    exitButton->setObjectName(QStringLiteral("btnexit"));
    QObject::connect(okButton, &QPushButton::clicked, dialog, ok);
    QObject::connect(exitButton, &QPushButton::clicked, dialog, exit);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(okButton);
    row->addWidget(exitButton);
    return row;
}

} // namespace

void registerBooksWindows()
{
    // Each line pairs a window class with the controller class it shows.
    QtPrompter::registerWindow<Tfrmitemcatabookopt, ItemcatabookoptDialog>();
    QtPrompter::registerWindow<Tfrmbkitemopt, BkitemoptDialog>();
    QtPrompter::registerWindow<Tfrmcataitembookopt, CataitembookoptDialog>();
    QtPrompter::registerWindow<Tfrmstatitemopt, StatitemoptDialog>();
    QtPrompter::registerWindow<Tfrmdlbookopt, DlbookoptDialog>();
    QtPrompter::registerWindow<Tfrmaging, BkageoptDialog>();
}

Tfrmitemcatabookopt::Tfrmitemcatabookopt(ItemcatabookoptDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("frmitemcatabookopt"));
    setWindowTitle(controller.caption());
    m_list->setObjectName(QStringLiteral("tvcata"));
    // The window is kept between uses: the list follows the accounts offered.
    const auto fill = [this] {
        QStringList shown;
        for (int row = 0; row < m_list->count(); ++row)
            shown.append(m_list->item(row)->text());
        // The list is rebuilt only when the texts changed, so reopening the same window keeps its
        // current row.
        if (shown == m_controller.accountTexts())
            return;
        // Clearing the list would emit currentRowChanged(-1) and pass -1 to select; the blocker
        // keeps that from reaching the controller.
        const QSignalBlocker block(m_list);
        m_list->clear();
        const QIcon detail = style()->standardIcon(QStyle::SP_FileIcon);
        for (const QString &text : m_controller.accountTexts())
            m_list->addItem(new QListWidgetItem(detail, text));
    };
    fill();
    connect(&m_controller, &DialogController::changed, this, fill);
    // The row index is passed as it is; it matches the order of accountTexts, which built the
    // list.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { m_controller.select(row); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(okExitRow(this, [this] { m_controller.pressOk(); }, [this] { m_controller.pressExit(); }));
    resize(420, 320);
    closeOnFinish(this, m_controller);
}

void Tfrmitemcatabookopt::reject()
{
    rejectThrough(this, m_controller, &ItemcatabookoptDialog::pressExit);
}

Tfrmbkitemopt::Tfrmbkitemopt(BkitemoptDialog &controller, QWidget *parent) : QDialog(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("frmbkitemopt"));
    setWindowTitle(controller.caption());
    auto *group = new QGroupBox(BkitemoptDialog::groupCaption(), this);
    auto *radios = new QVBoxLayout(group);
    auto *buttons = new QButtonGroup(this);
    const QStringList names = BkitemoptDialog::rangeNames();
    for (int i = 0; i < names.size(); ++i) {
        auto *radio = new QRadioButton(names[i], group);
        radio->setObjectName(QStringLiteral("rbrange%1").arg(i));
        // The radio ids are the indexes in rangeNames and are cast to CataItemRange when clicked,
        // so the names must follow the enum's order.
        radio->setChecked(int(controller.range()) == i);
        buttons->addButton(radio, i);
        radios->addWidget(radio);
    }
    connect(buttons, &QButtonGroup::idClicked, this, [this](int id) { m_controller.setRange(CataItemRange(id)); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(okExitRow(this, [this] { m_controller.pressOk(); }, [this] { m_controller.pressExit(); }));
    closeOnFinish(this, m_controller);
}

void Tfrmbkitemopt::reject()
{
    rejectThrough(this, m_controller, &BkitemoptDialog::pressExit);
}

Tfrmcataitembookopt::Tfrmcataitembookopt(CataitembookoptDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_caption(new QLabel(this))
{
    setObjectName(QStringLiteral("frmcataitembookopt"));
    setWindowTitle(controller.caption());
    m_caption->setObjectName(QStringLiteral("lbbk"));
    auto *columns = new QHBoxLayout;
    // Slot is captured by value in each lambda, so the buttons and the tree of column 1 and column
    // 2 address their own slot.
    for (int slot = 1; slot <= 2; ++slot) {
        auto *column = new QVBoxLayout;
        auto *bar = new QWidget(this);
        auto *barLayout = new QHBoxLayout(bar);
        barLayout->setContentsMargins(0, 0, 0, 0);
        const auto tool = [&](const QString &text, const std::function<void()> &fn) {
            auto *button = new QToolButton(bar);
            button->setText(text);
            connect(button, &QToolButton::clicked, this, fn);
            barLayout->addWidget(button);
        };
        tool(QStringLiteral("查找项目"), [this, slot] { m_controller.findItem(slot); });
        tool(QStringLiteral("项目筛选"), [this, slot] { m_controller.filterItems(slot); });
        tool(QStringLiteral("刷新项目"), [this, slot] { m_controller.refreshTree(slot); });
        barLayout->addStretch(1);
        // The bar is stored so refresh can enable or disable that slot's tools.
        m_bars[slot - 1] = bar;
        m_trees[slot - 1] = new QTreeWidget(this);
        m_mirrors[slot - 1].attach(m_trees[slot - 1], QStringLiteral("tvitem%1").arg(slot), true, this,
                                   [this, slot](int index) { m_controller.selectNode(slot, index); });
        column->addWidget(new QLabel(slot == 1 ? QStringLiteral("辅助1") : QStringLiteral("辅助2"), this));
        column->addWidget(bar);
        column->addWidget(m_trees[slot - 1], 1);
        columns->addLayout(column, 1);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addLayout(columns, 1);
    layout->addLayout(okExitRow(this, [this] { m_controller.pressOk(); }, [this] { m_controller.pressExit(); }));
    resize(640, 420);
    connect(&m_controller, &DialogController::changed, this, &Tfrmcataitembookopt::refresh);
    refresh();
    closeOnFinish(this, m_controller);
}

void Tfrmcataitembookopt::refresh()
{
    m_caption->setText(m_controller.lbbk());
    for (int slot = 1; slot <= 2; ++slot) {
        m_bars[slot - 1]->setEnabled(m_controller.isToolBarEnabled(slot));
        // Both trees are rebuilt on each changed signal, whichever slot changed.
        m_mirrors[slot - 1].rebuild(m_controller.tree(slot).tree, DataTreeMirror::DetailIcons);
    }
}

void Tfrmcataitembookopt::reject()
{
    rejectThrough(this, m_controller, &CataitembookoptDialog::pressExit);
}

Tfrmstatitemopt::Tfrmstatitemopt(StatitemoptDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_account(new QLineEdit(this)), m_name(new QLabel(this))
{
    setObjectName(QStringLiteral("frmstatitemopt"));
    setWindowTitle(controller.caption());
    m_account->setObjectName(QStringLiteral("edtcata"));
    auto *pick = new QPushButton(QStringLiteral("选择"), this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("会计科目："), this));
    row->addWidget(m_account, 1);
    row->addWidget(pick);
    // The button and Enter share this action; its result is ignored because the controller shows
    // its own messages.
    const auto take = [this] { m_controller.pickAccount(m_account->text()); };
    connect(pick, &QPushButton::clicked, this, take);
    connect(m_account, &QLineEdit::returnPressed, this, take);
    auto *boxes = new QHBoxLayout;
    for (int slot = 1; slot <= 2; ++slot) {
        m_items[slot - 1] = new QCheckBox(slot == 1 ? QStringLiteral("辅助1") : QStringLiteral("辅助2"), this);
        connect(m_items[slot - 1], &QCheckBox::toggled, this, [this, slot](bool on) { m_controller.setItemChecked(slot, on); });
        boxes->addWidget(m_items[slot - 1]);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_name);
    layout->addLayout(boxes);
    layout->addLayout(okExitRow(this, [this] { m_controller.pressOk(); }, [this] { m_controller.pressExit(); }));
    setMinimumWidth(420);
    connect(&m_controller, &DialogController::changed, this, &Tfrmstatitemopt::refresh);
    refresh();
    closeOnFinish(this, m_controller);
}

void Tfrmstatitemopt::refresh()
{
    // The account name and the two class texts are joined with two spaces; empty parts leave only
    // the spaces.
    m_name->setText(m_controller.accountName() + QStringLiteral("  ") + m_controller.className1() + QStringLiteral("  ")
                    + m_controller.className2());
    for (int slot = 1; slot <= 2; ++slot) {
        // The blocker keeps setChecked from calling setItemChecked, which would emit changed and
        // call refresh again.
        const QSignalBlocker block(m_items[slot - 1]);
        m_items[slot - 1]->setEnabled(m_controller.isItemEnabled(slot));
        m_items[slot - 1]->setChecked(m_controller.isItemChecked(slot));
    }
}

void Tfrmstatitemopt::reject()
{
    rejectThrough(this, m_controller, &StatitemoptDialog::pressExit);
}

Tfrmdlbookopt::Tfrmdlbookopt(DlbookoptDialog &controller, QWidget *parent) : QDialog(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("frmdlbookopt"));
    setWindowTitle(controller.caption());
    auto *group = new QGroupBox(this);
    auto *radios = new QVBoxLayout(group);
    auto *buttons = new QButtonGroup(this);
    const QStringList names = DlbookoptDialog::choiceNames();
    for (int i = 0; i < names.size(); ++i) {
        auto *radio = new QRadioButton(names[i], group);
        radio->setObjectName(QStringLiteral("rbjf%1").arg(i));
        buttons->addButton(radio, i);
        radios->addWidget(radio);
    }
    // The window is kept between uses: it shows the controller's choice.
    const auto refresh = [this, buttons] {
        // button() returns null for a choice with no radio, and then no radio is changed.
        if (QAbstractButton *radio = buttons->button(m_controller.choice()))
            radio->setChecked(true);
    };
    // The window is synced once here, before any changed signal arrives.
    refresh();
    connect(&m_controller, &DialogController::changed, this, refresh);
    connect(buttons, &QButtonGroup::idClicked, this, [this](int id) { m_controller.setChoice(id); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(okExitRow(this, [this] { m_controller.pressOk(); }, [this] { m_controller.pressExit(); }));
    closeOnFinish(this, m_controller);
}

void Tfrmdlbookopt::reject()
{
    rejectThrough(this, m_controller, &DlbookoptDialog::pressExit);
}

Tfrmaging::Tfrmaging(BkageoptDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_base(new DatePicker(this)), m_interval(new QComboBox(this)),
      m_account(new QLineEdit(this)), m_unit(new QCheckBox(this)), m_side(new QCheckBox(this))
{
    setObjectName(QStringLiteral("frmaging"));
    setWindowTitle(controller.caption());
    m_base->setObjectName(QStringLiteral("dtp1"));
    m_interval->setObjectName(QStringLiteral("cbb1"));
    m_interval->addItems(agingIntervalNames());
    m_account->setObjectName(QStringLiteral("edt1"));
    m_unit->setObjectName(QStringLiteral("ck3"));
    m_side->setObjectName(QStringLiteral("ck4"));
    connect(m_base, &QDateEdit::dateChanged, this, [this](const QDate &date) { m_controller.setBaseDate(date); });
    connect(m_interval, &QComboBox::currentIndexChanged, this, [this](int index) { m_controller.setInterval(index); });
    connect(m_unit, &QCheckBox::toggled, this, [this](bool on) { m_controller.setTenThousands(on); });
    connect(m_side, &QCheckBox::toggled, this, [this](bool on) { m_controller.setDebitSide(on); });

    auto *pick = new QPushButton(QStringLiteral("选择"), this);
    // A code typed, or the account chosen in the chart (shown as "code_name").
    connect(pick, &QPushButton::clicked, this, [this] { m_controller.browseAccount(m_account->text()); });
    connect(m_account, &QLineEdit::returnPressed, this,
            [this] { m_controller.pickAccount(m_account->text().section(QLatin1Char('_'), 0, 0)); });
    auto *accountRow = new QHBoxLayout;
    accountRow->addWidget(m_account, 1);
    accountRow->addWidget(pick);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("基准日："), m_base);
    form->addRow(QStringLiteral("间隔天数："), m_interval);
    form->addRow(QStringLiteral("会计科目："), accountRow);
    for (int slot = 1; slot <= 2; ++slot) {
        m_items[slot - 1] = new QCheckBox(slot == 1 ? QStringLiteral("辅助1") : QStringLiteral("辅助2"), this);
        m_items[slot - 1]->setObjectName(QStringLiteral("ck%1").arg(slot));
        m_classNames[slot - 1] = new QLineEdit(this);
        m_classNames[slot - 1]->setObjectName(QStringLiteral("edt%1").arg(slot + 1));
        m_classNames[slot - 1]->setReadOnly(true);
        connect(m_items[slot - 1], &QCheckBox::toggled, this, [this, slot](bool on) { m_controller.setItemChecked(slot, on); });
        form->addRow(m_items[slot - 1], m_classNames[slot - 1]);
    }
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(m_unit);
    boxes->addWidget(m_side);
    boxes->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(boxes);
    layout->addLayout(okExitRow(this, [this] { m_controller.pressOk(); }, [this] { m_controller.pressExit(); }));
    setMinimumWidth(420);
    connect(&m_controller, &DialogController::changed, this, &Tfrmaging::refresh);
    refresh();
    closeOnFinish(this, m_controller);
}

void Tfrmaging::refresh()
{
    // The edit is overwritten only once the controller has an account name, so a typed code is not
    // cleared.
    if (!m_controller.accountName().isEmpty())
        m_account->setText(m_controller.accountName());
    {
        const QSignalBlocker block(m_base);
        m_base->setDate(m_controller.baseDate());
    }
    {
        // Blocking stops the index set here from going back through setInterval.
        const QSignalBlocker block(m_interval);
        m_interval->setCurrentIndex(m_controller.interval());
    }
    for (int slot = 1; slot <= 2; ++slot) {
        const QSignalBlocker block(m_items[slot - 1]);
        m_items[slot - 1]->setEnabled(m_controller.isItemEnabled(slot));
        m_items[slot - 1]->setChecked(m_controller.isItemChecked(slot));
        m_classNames[slot - 1]->setText(slot == 1 ? m_controller.className1() : m_controller.className2());
    }
    // These blockers last to the end of refresh, which covers both the check state and the caption
    // change.
    const QSignalBlocker unitBlock(m_unit);
    m_unit->setChecked(m_controller.isTenThousands());
    // The captions come from the controller and change with the chosen unit and side.
    m_unit->setText(m_controller.unitCaption());
    const QSignalBlocker sideBlock(m_side);
    m_side->setChecked(m_controller.isDebitSide());
    m_side->setText(m_controller.sideCaption());
}

void Tfrmaging::reject()
{
    rejectThrough(this, m_controller, &BkageoptDialog::pressExit);
}
