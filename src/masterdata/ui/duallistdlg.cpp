/*
 * Shows a DualListDialog controller as two multi-select lists with four move buttons between them
 * and OK and cancel buttons below. The dialog keeps no list state of its own. Each selection
 * change, double-click and button press is forwarded to the controller. The controller's changed
 * signal runs refresh(), which redraws labels, lists, selections and button states from the
 * controller. Its finished signal ends the dialog as accepted or rejected, and closing the window
 * also goes through the controller's pressCancel. The m_refreshing flag stops selection changes
 * made by refresh() from being sent back to the controller.
 */
#include "masterdata/ui/duallistdlg.h"

#include "app/ui/dialogclose.h"
#include "masterdata/duallist.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TDualListDlg::TDualListDlg(DualListDialog &controller, QWidget *parent) : QDialog(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("DualListDlg"));
    setWindowTitle(controller.caption());

    // Every button is made with autoDefault off, so Enter does not fire a move button that has
    // focus; only the OK button is made the default below.
    const auto makeButton = [this](const QString &text, const QString &name) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        return button;
    };
    m_sourceLabel = new QLabel(this);
    m_destinationLabel = new QLabel(this);
    m_source = new QListWidget(this);
    m_source->setObjectName(QStringLiteral("SrcList"));
    // Extended selection allows shift and ctrl multi-select, and the whole selection is passed to
    // the controller as a list of item texts.
    m_source->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_destination = new QListWidget(this);
    m_destination->setObjectName(QStringLiteral("DstList"));
    m_destination->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_include = makeButton(QStringLiteral(">"), QStringLiteral("IncludeBtn"));
    m_includeAll = makeButton(QStringLiteral(">>"), QStringLiteral("IncAllBtn"));
    m_exclude = makeButton(QStringLiteral("<"), QStringLiteral("ExcludeBtn"));
    m_excludeAll = makeButton(QStringLiteral("<<"), QStringLiteral("ExAllBtn"));
    QPushButton *ok = makeButton(QStringLiteral("确定"), QStringLiteral("OKBtn"));
    ok->setDefault(true);
    QPushButton *cancel = makeButton(QStringLiteral("取消"), QStringLiteral("CancelBtn"));

    auto *moves = new QVBoxLayout;
    moves->addStretch(1);
    for (QPushButton *button : {m_include, m_includeAll, m_exclude, m_excludeAll})
        moves->addWidget(button);
    moves->addStretch(1);

    auto *lists = new QGridLayout;
    lists->addWidget(m_sourceLabel, 0, 0);
    lists->addWidget(m_destinationLabel, 0, 2);
    lists->addWidget(m_source, 1, 0);
    lists->addLayout(moves, 1, 1);
    lists->addWidget(m_destination, 1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttons);
    resize(420, 300);

    // The guard is needed because refresh() calls setSelected, which emits itemSelectionChanged;
    // without it a half-applied selection would be written back to the controller in the middle of
    // a refresh.
    connect(m_source, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_refreshing)
            m_controller.setSourceSelection(selectedTexts(m_source));
    });
    connect(m_destination, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_refreshing)
            m_controller.setDestinationSelection(selectedTexts(m_destination));
    });
    // A double-click replaces the controller's selection with just that item before including it,
    // so only the clicked item moves even if others were selected.
    connect(m_source, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        m_controller.setSourceSelection({item->text()});
        m_controller.pressInclude();
    });
    connect(m_destination, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        m_controller.setDestinationSelection({item->text()});
        m_controller.pressExclude();
    });
    connect(m_include, &QPushButton::clicked, this, [this] { m_controller.pressInclude(); });
    connect(m_includeAll, &QPushButton::clicked, this, [this] { m_controller.pressIncludeAll(); });
    connect(m_exclude, &QPushButton::clicked, this, [this] { m_controller.pressExclude(); });
    connect(m_excludeAll, &QPushButton::clicked, this, [this] { m_controller.pressExcludeAll(); });
    connect(ok, &QPushButton::clicked, this, [this] { m_controller.pressOk(); });
    connect(cancel, &QPushButton::clicked, this, [this] { m_controller.pressCancel(); });
    connect(&m_controller, &DialogController::changed, this, &TDualListDlg::refresh);
    // The controller decides when the dialog ends; done() only turns its accepted flag into the
    // dialog's result code.
    connect(&m_controller, &DialogController::finished, this,
            [this](bool accepted) { done(accepted ? QDialog::Accepted : QDialog::Rejected); });
    // The first refresh fills the widgets before any changed signal arrives.
    refresh();
}

// Texts are collected in row order, and the list is empty when nothing is selected; items are
// identified by text alone.
QStringList TDualListDlg::selectedTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            texts.append(list->item(i)->text());
    return texts;
}

// The list is rebuilt only when its texts differ from items, in content or order, so an unchanged
// list keeps its scroll position. Selection is then set by text membership. For example, items {A,
// B, C} with selection {C, A} selects A and C and makes C current, because C is first in the
// selection. Items with the same text are all selected together.
void TDualListDlg::fill(QListWidget *list, const QStringList &items, const QStringList &selection)
{
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown.append(list->item(i)->text());
    if (shown != items) {
        list->clear();
        list->addItems(items);
    }
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        const bool selected = selection.contains(item->text());
        item->setSelected(selected);
        // constFirst is only reached when selected is true, so selection is never empty here;
        // NoUpdate moves the current item without changing the selection just set.
        if (selected && selection.constFirst() == item->text())
            list->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    }
}

void TDualListDlg::refresh()
{
    // Every setSelected call below emits a selection signal, which the connected handlers ignore
    // while this flag is set.
    m_refreshing = true;
    m_sourceLabel->setText(m_controller.sourceLabel());
    m_destinationLabel->setText(m_controller.destinationLabel());
    fill(m_source, m_controller.sourceItems(), m_controller.sourceSelection());
    fill(m_destination, m_controller.destinationItems(), m_controller.destinationSelection());
    // Include and include-all both follow canInclude, and exclude and exclude-all both follow
    // canExclude.
    m_include->setEnabled(m_controller.canInclude());
    m_includeAll->setEnabled(m_controller.canInclude());
    m_exclude->setEnabled(m_controller.canExclude());
    m_excludeAll->setEnabled(m_controller.canExclude());
    m_refreshing = false;
}

// Escape and the close box are routed through the controller's pressCancel rather than closing the
// dialog directly.
void TDualListDlg::reject()
{
    rejectThrough(this, m_controller, &DualListDialog::pressCancel);
}
