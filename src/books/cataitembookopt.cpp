/*
 * Holds the state of the options dialog for item books by account: two item trees, slots 1 and 2,
 * each rooted at one item class of the account. Each slot has its own find, filter and refresh,
 * and the slot indexes the arrays at slot - 1. prepare sets both roots and rebuilds the trees
 * before the dialog is shown. pressOk asks for the range through a second dialog and checks that
 * every slot the range needs has a root and a selected item. It then stores the options and each
 * slot's detail flag, and accepts.
 */
#include "books/cataitembookopt.h"

#include "app/prompter.h"
#include "books/itemcatabookopt.h"
#include "masterdata/accounts.h"
#include "masterdata/findcata.h"
#include "masterdata/itemfilter.h"
#include "storage/db.h"

CataitembookoptDialog::CataitembookoptDialog(Db &db, Prompter &prompter, QObject *parent)
    : DialogController(parent), m_db(db), m_prompter(prompter), m_range(std::make_unique<BkitemoptDialog>()),
      m_find(std::make_unique<FindcataDialog>(prompter)), m_filter(std::make_unique<ItemfilterDialog>())
{
}

CataitembookoptDialog::~CataitembookoptDialog() = default;

void CataitembookoptDialog::retree(int slot)
{
    ItemBookTree &tree = m_trees[slot - 1];
    const QString &root = m_root[slot - 1];
    const int selected = tree.tree.selected;
    // The selected node's text is kept so that the same node can be found again in the rebuilt
    // tree.
    const QString text = selected >= 0 && selected < tree.tree.size() ? tree.tree.at(selected).text : QString();
    // An empty root gives an empty tree, which is the case for an account without that item class.
    tree = root.isEmpty() ? ItemBookTree()
                          : buildItemBookTree(m_db, subtreeCondition(QStringLiteral("a1402"), root), false, ItemNodeText::CodeAndName);
    tree.tree.selected = tree.tree.findText(text);
}

void CataitembookoptDialog::prepare(const QString &itemrootid1, const QString &itemrootid2, const QString &accountName)
{
    // The trees are rebuilt for the account's classes; a node chosen before stays chosen when its text
    // is still there.
    m_root[0] = itemrootid1;
    m_root[1] = itemrootid2;
    retree(1);
    retree(2);
    m_caption = accountName;
    Q_EMIT changed();
}

void CataitembookoptDialog::selectNode(int slot, int index)
{
    DataTree &tree = m_trees[slot - 1].tree;
    tree.selected = index >= 0 && index < tree.size() ? index : -1;
    Q_EMIT changed();
}

void CataitembookoptDialog::findItem(int slot)
{
    if (!isToolBarEnabled(slot))
        return;
    m_find->setCaption(slot == 1 ? QStringLiteral("查找辅助项目1") : QStringLiteral("查找辅助项目2"));
    m_find->setLookopt(slot == 1 ? QStringLiteral("lookbkitem1") : QStringLiteral("lookbkitem2"));
    m_find->setPosition(0);
    m_find->setTree(m_trees[slot - 1].tree);
    // The connection lasts only while the find dialog runs, so a found index reaches the slot
    // being searched and not the other one.
    const QMetaObject::Connection found = connect(m_find.get(), &FindcataDialog::found, this,
                                                  [this, slot](int index) { selectNode(slot, index); });
    m_prompter.execDialog(*m_find);
    disconnect(found);
}

void CataitembookoptDialog::filterItems(int slot)
{
    if (!isToolBarEnabled(slot))
        return;
    const QString root = m_root[slot - 1];
    QList<ItemfilterDialog::ItemClassEntry> classes;
    for (const ItemfilterDialog::ItemClassEntry &entry : ItemfilterDialog::readClasses(m_db))
        if (entry.id == root)
            classes.append(entry);
    m_filter->setClasses(classes);
    if (!m_prompter.execDialog(*m_filter))
        return;
    bool ticked = false;
    // At least one ticked criterion is needed; with none the tree stays as it was.
    for (int criterion = 0; criterion < m_filter->criterionCount(); ++criterion)
        ticked = ticked || m_filter->isChecked(criterion);
    if (!ticked)
        return;
    const std::optional<QString> condition = m_filter->condition(m_prompter);
    if (!condition)
        return;
    ItemBookTree tree = buildItemBookTree(m_db, *condition, true, ItemNodeText::CodeAndName);
    // A filtered tree starts with nothing selected.
    tree.tree.selected = -1;
    m_trees[slot - 1] = std::move(tree);
    Q_EMIT changed();
}

void CataitembookoptDialog::refreshTree(int slot)
{
    if (!isToolBarEnabled(slot))
        return;
    retree(slot);
    Q_EMIT changed();
}

void CataitembookoptDialog::pressOk()
{
    if (!m_prompter.execDialog(*m_range))
        return;
    const CataItemRange range = m_range->range();
    // Item1 needs only slot 1, Item2 only slot 2, and any other range both; for example, Item1
    // gives needs1 true and needs2 false.
    const bool needs1 = range != CataItemRange::Item2;
    const bool needs2 = range != CataItemRange::Item1;
    const auto chosen = [this](int slot) -> const BookItem * {
        const ItemBookTree &tree = m_trees[slot - 1];
        const int i = tree.tree.selected;
        // items runs parallel to the tree's nodes, so the selected index picks the matching item;
        // no selection gives nullptr.
        return i >= 0 && i < tree.items.size() ? &tree.items.at(i) : nullptr;
    };
    // Missing roots are reported before missing selections, and on any message accept is not
    // called.
    if (needs1 && m_root[0].isEmpty()) {
        m_prompter.info(QStringLiteral("会计科目没有要求辅助1核算！"));
        return;
    }
    if (needs2 && m_root[1].isEmpty()) {
        m_prompter.info(QStringLiteral("会计科目没有要求辅助2核算！"));
        return;
    }
    if (needs1 && !chosen(1)) {
        m_prompter.info(QStringLiteral("没有选择辅助1项目！"));
        return;
    }
    if (needs2 && !chosen(2)) {
        m_prompter.info(QStringLiteral("没有选择辅助2项目！"));
        return;
    }
    CataItemBookOptions options;
    options.range = range;
    if (needs1) {
        options.itemid1 = chosen(1)->id;
        options.item1type = chosen(1)->attribute;
    }
    if (needs2) {
        options.itemid2 = chosen(2)->id;
        options.item2type = chosen(2)->attribute;
    }
    // The stored sort is 1 for a detail item, 0 for a category item and -1 for a slot the range
    // does not use.
    m_sort[0] = needs1 ? (chosen(1)->detail ? 1 : 0) : -1;
    m_sort[1] = needs2 ? (chosen(2)->detail ? 1 : 0) : -1;
    m_options = options;
    accept();
}
