/*
 * Drives the item-book sub-page without widgets. buildItemBookTree turns a14 rows into a tree
 * whose items list lines up with its nodes. The controller keeps that tree and its selection, the
 * caption, and a book table shown in its own grid. Book commands check the selected node, set the
 * caption, rebuild the layout and fill the table, with database errors turned into an info prompt
 * by guard. Tree commands replace the whole tree through setTree.
 */
#include "books/itembookpage.h"

#include "app/datamodule.h"
#include "app/prompter.h"
#include "app/session.h"
#include "app/worktablemodel.h"
#include "books/bookprint.h"
#include "books/itemcatabookopt.h"
#include "common/dates.h"
#include "masterdata/findcata.h"
#include "masterdata/itemfilter.h"
#include "masterdata/items.h"
#include "output/gridexport.h"
#include "storage/db.h"

ItemBookTree buildItemBookTree(Db &db, const QString &condition, bool flat, ItemNodeText text)
{
    // With flat, each row gets an empty parent, so every item becomes a top node; rows come
    // ordered by key a1402.
    const DbRows rows = db.query(
        QStringLiteral("select a1402 as pid,a1403 as id,a1405 as name,a1423 as grade,a1424 as itemtype,")
        + (flat ? QStringLiteral("'' as parentpid") : QStringLiteral("a1401 as parentpid"))
        + QStringLiteral(",a1406,a1418,a1419 from a14") + (condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition)
        + QStringLiteral(" order by a1402"));
    // Items by key a1402; a duplicate key keeps the last row read.
    QHash<QString, BookItem> byId;
    for (const DbRow &row : rows) {
        BookItem item;
        item.id = row.text(QStringLiteral("pid"));
        item.code = row.text(QStringLiteral("id"));
        item.name = row.text(QStringLiteral("name"));
        item.level = int(row.integer(QStringLiteral("grade")));
        item.detail = row.integer(QStringLiteral("itemtype")) != 0;
        item.attribute = int(row.integer(QStringLiteral("a1406")));
        item.unit = row.text(QStringLiteral("a1418"));
        item.model = row.text(QStringLiteral("a1419"));
        byId.insert(item.id, item);
    }
    ItemBookTree result;
    result.tree = buildDataTree(rows, QStringLiteral("a14"));
    // items is appended in node order, so items[i] belongs to node i; a node whose pid matched no
    // row gets an empty BookItem and so itemtype 0.
    for (DataTreeNode &node : result.tree.nodes) {
        const BookItem item = byId.value(node.pid);
        node.itemtype = item.detail ? 1 : 0;
        node.text = text == ItemNodeText::WithAttribute ? bookItemText(item) : item.code + QLatin1Char('_') + item.name;
        result.items.append(item);
    }
    return result;
}

ItemBookPageController::ItemBookPageController(Tdmdata &dmdata, Session &session, Prompter &prompter, QObject *parent)
    : QObject(parent), m_dmdata(dmdata), m_session(session), m_prompter(prompter),
      m_vtbk(std::make_unique<WorkTable>(QStringLiteral("vtbk"), QList<WorkField>())),
      m_filter(std::make_unique<ItemfilterDialog>()), m_find(std::make_unique<FindcataDialog>(prompter)),
      m_accounts(std::make_unique<ItemcatabookoptDialog>(prompter))
{
    // A node the find dialog locates becomes the selection.
    connect(m_find.get(), &FindcataDialog::found, this, [this](int index) { selectNode(index); });
}

ItemBookPageController::~ItemBookPageController() = default;

const BookItem *ItemBookPageController::currentItem() const
{
    const int i = m_tree.tree.selected;
    return i >= 0 && i < m_tree.items.size() ? &m_tree.items.at(i) : nullptr;
}

void ItemBookPageController::selectNode(int index)
{
    // Any out-of-range index deselects, so on a three-node tree 5 or -2 become -1; setting the
    // current selection again emits nothing.
    const int selected = index >= 0 && index < m_tree.tree.size() ? index : -1;
    if (selected == m_tree.tree.selected)
        return;
    m_tree.tree.selected = selected;
    Q_EMIT selectionChanged();
}

QDate ItemBookPageController::startDate() const
{
    return m_session.picker(QStringLiteral("dtpbkitem1")).value;
}

QDate ItemBookPageController::endDate() const
{
    return m_session.picker(QStringLiteral("dtpbkitem2")).value;
}

void ItemBookPageController::setColumnWidth(int column, int width)
{
    m_grid.setColumnWidth(column, width);
}

BookRowMark ItemBookPageController::rowMark(int row) const
{
    return bookRowMark(vtbk(), row, true);
}

QStringList ItemBookPageController::gridLines() const
{
    return m_grid.lines();
}

void ItemBookPageController::setCurrentLine(int row)
{
    m_currentLine = row;
}

QString ItemBookPageController::currentVoucherNumber() const
{
    // Empty before any book is shown or when the line lies outside the table's rows; otherwise the
    // trimmed text of column 2.
    if (!m_grid.isShown() || m_currentLine < 0 || m_currentLine >= vtbk().rowCount())
        return QString();
    return vtbk().text(m_currentLine, 2).trimmed();
}

void ItemBookPageController::openCurrentVoucher()
{
    const QString id = currentVoucherNumber();
    if (!id.isEmpty())
        Q_EMIT voucherRequested(id);
}

void ItemBookPageController::setCaption(const QString &caption)
{
    m_caption = caption;
    Q_EMIT captionChanged();
}

QString ItemBookPageController::periodText() const
{
    return bookPeriodText(startDate(), endDate());
}

// A DbError ends the body at the throw and becomes an info prompt; steps already done, such as a
// new caption or layout, stay done.
template <class F>
void ItemBookPageController::guard(F &&body)
{
    try {
        body();
    } catch (const DbError &e) {
        m_prompter.info(e.message());
    }
}

void ItemBookPageController::buildLayout(const QString &key)
{
    const BookLayout *layout = findBookLayout(key);
    // An unknown key leaves grid, table and current line untouched.
    if (!layout)
        return;
    // Widths are read before layoutAboutToChange, so if reading them throws, no signal has gone
    // out and the old grid stays.
    const QList<int> widths = bookLayoutWidths(m_dmdata.mycon(), *layout);
    Q_EMIT layoutAboutToChange();
    // The grid is released before the reassignment destroys the table it was shown over, and the
    // new table is activated before the grid shows it.
    m_grid.release();
    m_vtbk = std::make_unique<WorkTable>(QStringLiteral("vtbk"), layout->fields());
    m_vtbk->activate();
    m_grid.show(*layout, *m_vtbk, widths);
    // Line numbers of the old table mean nothing in the new one.
    m_currentLine = -1;
    Q_EMIT layoutChanged();
}

void ItemBookPageController::lookitembkExecute()
{
    const BookItem *item = currentItem();
    // Only a detail item has a book; a missing selection and a non-detail node get the same
    // prompt.
    if (!item || !item->detail) {
        m_prompter.info(QStringLiteral("请选择左边的辅助明细项目！"));
        return;
    }
    // A copy, so the body does not read through a pointer into m_tree while its signals run.
    const BookItem chosen = *item;
    guard([&] {
        // For example, full name X of a stock item with unit kg and model M gives
        // "X[‹attribute›][kg][M]", then the period text.
        QString caption = getfullitemname(m_dmdata.mycon(), chosen.id) + QLatin1Char('[') + itypeName(chosen.attribute) + QLatin1Char(']');
        if (chosen.isStock())
            caption += QLatin1Char('[') + chosen.unit + QStringLiteral("][") + chosen.model + QLatin1Char(']');
        setCaption(caption + periodText());
        buildLayout(chosen.isStock() ? QStringLiteral("itembooknum") : QStringLiteral("itembook"));
        lookitembook(m_dmdata.mycon(), chosen.id, chosen.isStock(), startDate(), endDate(), vtbk());
    });
}

void ItemBookPageController::itemcatabkExecute()
{
    if (m_tree.tree.isEmpty())
        return;
    const BookItem *item = currentItem();
    if (!item) {
        m_prompter.info(QStringLiteral("请选择左边的辅助项目！"));
        return;
    }
    if (!item->detail) {
        m_prompter.info(QStringLiteral("请选择左边的明细项目！"));
        return;
    }
    const BookItem chosen = *item;
    const QString nodeText = m_tree.tree.at(m_tree.tree.selected).text;
    guard([&] {
        Db &db = m_dmdata.mycon();
        const QStringList accounts = itemClassAccounts(db, chosen.id);
        // Accounts come from the item's class through a1208 or a1209, not from the entries.
        if (accounts.isEmpty()) {
            m_prompter.info(QStringLiteral("辅助项目没有科目核算！"));
            return;
        }
        QStringList texts;
        for (const QString &cataid : accounts)
            texts.append(getfullcataname(db, cataid));
        m_accounts->setAccounts(accounts, texts);
        // Cancelling the account dialog leaves caption and grid as they were.
        if (!m_prompter.execDialog(*m_accounts))
            return;
        setCaption(m_accounts->accountText() + QLatin1Char('(') + nodeText + QLatin1Char(')') + periodText());
        buildLayout(chosen.isStock() ? QStringLiteral("itemcatabooknum") : QStringLiteral("itemcatabook"));
        itemcatabook(db, chosen.id, m_accounts->account(), chosen.isStock(), startDate(), endDate(), vtbk());
    });
}

void ItemBookPageController::setTree(ItemBookTree tree)
{
    m_tree = std::move(tree);
    Q_EMIT treeChanged();
    Q_EMIT selectionChanged();
}

void ItemBookPageController::rebkitemtree(const QString &seletedtxt)
{
    ItemBookTree tree = buildItemBookTree(m_dmdata.mycon(), QString(), false, ItemNodeText::WithAttribute);
    // The selection is carried over by node text, not position, since positions shift when items
    // are added or removed.
    tree.tree.selected = tree.tree.findText(seletedtxt);
    setTree(std::move(tree));
}

void ItemBookPageController::bkreitemtreeExecute()
{
    const int selected = m_tree.tree.selected;
    const QString text = selected >= 0 ? m_tree.tree.at(selected).text : QString();
    guard([&] { rebkitemtree(text); });
}

void ItemBookPageController::bkitemfilterExecute()
{
    guard([&] {
        Db &db = m_dmdata.mycon();
        if (!m_filter->offerClasses(db, m_prompter))
            return;
        if (const BookItem *item = currentItem())
            m_filter->preselectClass(itemClassOf(item->id));
        if (!m_prompter.execDialog(*m_filter))
            return;
        // The level and kind take no part in the item books' filter.
        m_filter->setChecked(ItemfilterDialog::Level, false);
        m_filter->setChecked(ItemfilterDialog::Kind, false);
        // An empty optional ends the command with the tree unchanged.
        const std::optional<QString> condition = m_filter->condition(m_prompter);
        if (!condition)
            return;
        ItemBookTree tree = buildItemBookTree(db, *condition, true, ItemNodeText::WithAttribute);
        // A filter matching nothing keeps the current tree rather than showing an empty one.
        if (tree.tree.isEmpty())
            return;
        tree.tree.selected = -1;
        setTree(std::move(tree));
    });
}

void ItemBookPageController::bkfinditemExecute()
{
    m_find->setCaption(QStringLiteral("查找辅助项目"));
    m_find->setLookopt(QStringLiteral("lookbkitem"));
    m_find->setPosition(0);
    m_find->setTree(m_tree.tree);
    m_prompter.execDialog(*m_find);
}

void ItemBookPageController::itembktoexcelExecute()
{
    // Before the first book there is nothing to export, and lastExport keeps its old value.
    if (m_grid.isShown())
        m_lastExport = m_grid.exportTo(m_prompter, m_caption);
}

void ItemBookPageController::savebkwidthExecute()
{
    m_grid.saveWidths(m_dmdata.mycon(), m_prompter);
}

void ItemBookPageController::itembkprtExecute(PrtrepoptDialog &options)
{
    m_grid.print(m_prompter, options, m_caption);
}

void ItemBookPageController::reset()
{
    // Grid and table are emptied between the layout signals, then tree and caption are cleared,
    // each with its own signals.
    Q_EMIT layoutAboutToChange();
    m_grid.clear();
    m_currentLine = -1;
    m_vtbk = std::make_unique<WorkTable>(QStringLiteral("vtbk"), QList<WorkField>());
    Q_EMIT layoutChanged();
    setTree(ItemBookTree());
    setCaption(QString());
}
