/*
 * Drives the account-book page without widgets: it holds the account tree and its selection, the
 * caption, and a BookGrid over the dmdata table vtbk. Each book command checks the selected node,
 * sets the caption from the account name and the pickers' period, and rebuilds the layout, which
 * emits layoutAboutToChange and layoutChanged around the table swap. It then calls the fill
 * function for that book. Database errors inside a command body are caught by guard and shown
 * through the prompter, so a fill that fails after buildLayout leaves the rebuilt layout in place.
 * Tree commands replace the whole tree through setTree.
 */
#include "books/bookpage.h"

#include "app/datamodule.h"
#include "app/prompter.h"
#include "app/session.h"
#include "app/worktablemodel.h"
#include "books/bookprint.h"
#include "books/cataitembookopt.h"
#include "books/dlbookopt.h"
#include "books/itembooks.h"
#include "books/multicolbooks.h"
#include "output/gridexport.h"
#include "common/dates.h"
#include "masterdata/catafilter.h"
#include "masterdata/findcata.h"
#include "masterdata/items.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QHash>

BookPageController::BookPageController(Tdmdata &dmdata, Session &session, Prompter &prompter, QObject *parent)
    : QObject(parent), m_dmdata(dmdata), m_session(session), m_prompter(prompter),
      m_filter(std::make_unique<CatafilterDialog>()), m_find(std::make_unique<FindcataDialog>(prompter))
{
    // The find dialog lives as long as the page, so this connection lasts for the page's lifetime;
    // each found index passes through selectNode and its range check.
    connect(m_find.get(), &FindcataDialog::found, this, [this](int index) { selectNode(index); });
}

BookPageController::~BookPageController() = default;

const DataTreeNode *BookPageController::currentNode() const
{
    const int i = m_tree.selected;
    // An out-of-range index or -1 gives nullptr, so callers test the returned pointer rather than
    // the index.
    return i >= 0 && i < m_tree.size() ? &m_tree.at(i) : nullptr;
}

void BookPageController::selectNode(int index)
{
    // Any index outside the tree collapses to -1, meaning no selection; for example, index 7 on a
    // five-node tree clears the selection.
    const int selected = index >= 0 && index < m_tree.size() ? index : -1;
    // No signal is emitted when the selection does not move, so repeated clicks on the same node
    // do not refresh listeners.
    if (selected == m_tree.selected)
        return;
    m_tree.selected = selected;
    Q_EMIT selectionChanged();
}

QDate BookPageController::startDate() const
{
    return m_session.picker(QStringLiteral("dtpbk1")).value;
}

QDate BookPageController::endDate() const
{
    return m_session.picker(QStringLiteral("dtpbk2")).value;
}

WorkTable &BookPageController::vtbk() const
{
    return m_dmdata.vtbk();
}

void BookPageController::setColumnWidth(int column, int width)
{
    m_grid.setColumnWidth(column, width);
}

BookRowMark BookPageController::rowMark(int row) const
{
    return bookRowMark(vtbk(), row);
}

QStringList BookPageController::gridLines() const
{
    return m_grid.lines();
}

void BookPageController::setCaption(const QString &caption)
{
    m_caption = caption;
    Q_EMIT captionChanged();
}

QString BookPageController::periodText() const
{
    return bookPeriodText(startDate(), endDate());
}

template <class F>
void BookPageController::guard(F &&body)
{
    // Only DbError is caught. An early return inside the body ends just the lambda, and any other
    // exception leaves the command.
    try {
        body();
    } catch (const DbError &e) {
        m_prompter.info(e.message());
    }
}

void BookPageController::buildLayout(const QString &key)
{
    // An unknown key leaves the grid, vtbk and booktype as they were.
    if (const BookLayout *layout = findBookLayout(key))
        setLayout(*layout, bookLayoutWidths(m_dmdata.mycon(), *layout));
}

void BookPageController::buildLayout(const BookLayout &layout)
{
    setLayout(layout, bookLayoutWidths(m_dmdata.mycon(), layout));
}

void BookPageController::setLayout(const BookLayout &layout, const QList<int> &widths)
{
    // The view lets go of the old model before its table is replaced.
    Q_EMIT layoutAboutToChange();
    // The grid drops its model before vtbk is rebuilt, after the view was told to let go.
    // layoutChanged follows only once the new table and widths are shown.
    m_grid.release();
    m_grid.show(layout, m_dmdata.rebuildTable(QStringLiteral("vtbk"), layout.fields()), widths);
    // booktype records the key of the layout now on screen, so the session sees the last book
    // built on this page.
    m_session.booktype = layout.key;
    Q_EMIT layoutChanged();
}

const DataTreeNode *BookPageController::requireNode(const QString &message)
{
    // An empty tree stops silently; a non-empty tree without a selection shows the message.
    if (m_tree.isEmpty())
        return nullptr;
    const DataTreeNode *node = currentNode();
    if (!node)
        m_prompter.info(message);
    return node;
}

void BookPageController::lookbkExecute()
{
    const DataTreeNode *node = requireNode(QStringLiteral("请选择左边的会计科目！"));
    // The account classes have no ledger (in a filtered tree too).
    if (!node || node->grade == 0)
        return;
    const QString cataid = node->pid;
    guard([&] {
        // For the caption's mark, a non-zero itemtype gives the detail mark. Otherwise grade 1
        // gives the general-ledger mark and any other grade the category mark.
        QString kind;
        if (node->itemtype != 0)
            kind = QStringLiteral("明细");
        else
            kind = node->grade == 1 ? QStringLiteral("总分类") : QStringLiteral("分类");
        setCaption(getfullcataname(m_dmdata.mycon(), cataid) + QLatin1Char('[') + kind + QLatin1Char(']') + periodText());
        // The layout is built before the fill, so lookcatabook writes into the freshly rebuilt
        // vtbk with the monbook fields.
        buildLayout(QStringLiteral("monbook"));
        lookcatabook(m_dmdata.mycon(), cataid, QString(), QString(), startDate(), endDate(), vtbk());
    });
}

DlbookoptDialog &BookPageController::dlbookDialog()
{
    if (!m_dlbook)
        m_dlbook = std::make_unique<DlbookoptDialog>();
    return *m_dlbook;
}

void BookPageController::dlbookExecute()
{
    multicolBook(false);
}

void BookPageController::dlmxbookExecute()
{
    multicolBook(true);
}

// ismx is false for the sub-account book and true for the detail sub-account book; it is passed on
// to dlbookformat.
void BookPageController::multicolBook(bool ismx)
{
    // An empty tree gets its own message here, because requireNode would return nullptr silently
    // for it.
    if (m_tree.isEmpty()) {
        m_prompter.info(QStringLiteral("请刷新左边的会计科目！"));
        return;
    }
    const DataTreeNode *node = requireNode(QStringLiteral("请选择左边的会计科目！"));
    if (!node)
        return;
    // Root-depth nodes and detail accounts are refused; only inner category nodes can be spread
    // into sub-account columns.
    if (node->depth == 0 || node->isDetail()) {
        m_prompter.info(QStringLiteral("请选择分类科目！"));
        return;
    }
    const QString cataid = node->pid;
    // The grade handed to dlbookformat is one deeper than the node; for example, a node at depth 1
    // gives catagrade 2.
    const int catagrade = node->depth + 1;
    guard([&] {
        Db &db = m_dmdata.mycon();
        // Without an a12 row whose a1201 equals the account id, the message reports no
        // sub-accounts. The return leaves only the guarded lambda, which ends the command before
        // the dialog opens.
        if (!db.queryOne(QStringLiteral("select a1202 from a12 where a1201=") + sqlText(cataid))) {
            m_prompter.info(QStringLiteral("没有下级会计科目！"));
            return;
        }
        DlbookoptDialog &dialog = dlbookDialog();
        if (!m_prompter.execDialog(dialog))
            return;
        // The caption is set only after the dialog is accepted, so cancelling leaves the previous
        // caption and grid untouched.
        setCaption(getfullcataname(db, cataid) + QStringLiteral("[多栏账]") + periodText() + dialog.suffix());
        const MulticolLayout multicol = dlbookformat(db, cataid, ismx, catagrade);
        // This layout is made per account by dlbookformat rather than looked up by key. The same
        // MulticolLayout then drives the fill, so columns and data agree.
        buildLayout(multicol.layout);
        lookcatadlbook(db, cataid, startDate(), endDate(), multicol, dialog.jf(), vtbk());
    });
}

void BookPageController::zzbookExecute()
{
    // An empty tree returns without a message, unlike a selection that is missing or not of grade
    // 1.
    if (m_tree.isEmpty())
        return;
    const DataTreeNode *node = currentNode();
    if (!node || node->grade != 1) {
        m_prompter.info(QStringLiteral("请选择左边的一级科目！"));
        return;
    }
    const QString cataid = node->pid;
    guard([&] {
        setCaption(getfullcataname(m_dmdata.mycon(), cataid) + QStringLiteral("[总账]") + periodText());
        buildLayout(QStringLiteral("zzbook"));
        lookzzcatabook(m_dmdata.mycon(), cataid, startDate(), endDate(), vtbk());
    });
}

void BookPageController::btxsbookExecute()
{
    guard([&] {
        // The day book covers every account, so it needs no tree selection.
        setCaption(QStringLiteral("普通序时账") + periodText());
        buildLayout(QStringLiteral("daybook"));
        lookbtxsbook(m_dmdata.mycon(), startDate(), endDate(), vtbk());
    });
}

void BookPageController::cashxsbookExecute()
{
    journalBook(QStringLiteral("[现金日记账]"), QStringLiteral("cashbook"), &lookcashbook);
}

void BookPageController::bankxsbookExecute()
{
    journalBook(QStringLiteral("[银行日记账]"), QStringLiteral("bankbook"), &lookbankbook);
}

void BookPageController::journalBook(const QString &kind, const QString &layoutKey, JournalFill fill)
{
    const DataTreeNode *node = requireNode(QStringLiteral("请选择左边的会计科目！"));
    if (!node)
        return;
    // An itemtype of 0 marks a non-detail account, which gets no journal.
    if (node->itemtype == 0) {
        m_prompter.info(QStringLiteral("请选择左边的明细科目！"));
        return;
    }
    const QString cataid = node->pid;
    guard([&] {
        setCaption(getfullcataname(m_dmdata.mycon(), cataid) + kind + periodText());
        buildLayout(layoutKey);
        // fill is lookcashbook or lookbankbook. It is called after buildLayout so that it writes
        // into the rebuilt vtbk.
        fill(m_dmdata.mycon(), cataid, startDate(), endDate(), vtbk());
    });
}

void BookPageController::labelItemClasses(DataTree &tree)
{
    Db &db = m_dmdata.mycon();
    // Labels are cached per item-class id for this call, including empty ones for ids missing from
    // a14, so each id is queried at most once however many accounts share it.
    QHash<QString, QString> labels;
    const auto label = [&](const QString &id) {
        auto it = labels.constFind(id);
        if (it != labels.constEnd())
            return it.value();
        QString text;
        if (const std::optional<DbRow> row = db.queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(id)))
            text = QLatin1Char('(') + row->text(QStringLiteral("a1403")) + QLatin1Char('_')
                   + row->text(QStringLiteral("a1405")) + QLatin1Char(')');
        labels.insert(id, text);
        return text;
    };
    for (DataTreeNode &node : tree.nodes) {
        // The a1208 class label comes before the a1209 one, so a text T with both classes becomes
        // T(c1_n1)(c2_n2).
        if (!node.a1208.isEmpty())
            node.text += label(node.a1208);
        if (!node.a1209.isEmpty())
            node.text += label(node.a1209);
    }
}

void BookPageController::setTree(DataTree tree)
{
    m_tree = std::move(tree);
    Q_EMIT treeChanged();
    // selectionChanged is always emitted, because the selected index may stay the same while the
    // node it points to is new.
    Q_EMIT selectionChanged();
}

void BookPageController::rebkcatatree(const QString &seletedtxt)
{
    DataTree tree = buildDataTree(m_dmdata.mycon().query(retreeStatement(QStringLiteral("a12"))), QStringLiteral("a12"));
    // Labels are added before findText, so a stored text taken from a labelled tree can match
    // again.
    labelItemClasses(tree);
    tree.selected = tree.findText(seletedtxt);
    setTree(std::move(tree));
}

void BookPageController::bkrecatatreeExecute()
{
    const DataTreeNode *node = currentNode();
    // The current node's text, labels included, is the key used to reselect after the rebuild;
    // with no selection an empty string is passed.
    const QString text = node ? node->text : QString();
    guard([&] { rebkcatatree(text); });
}

void BookPageController::bkcatafilterExecute()
{
    m_filter->setCaption(QStringLiteral("科目筛选"));
    if (!m_prompter.execDialog(*m_filter))
        return;
    const std::optional<QString> condition = m_filter->condition(m_prompter);
    if (!condition)
        return;
    guard([&] {
        // Every account that matches becomes a node of its own at the top of the tree.
        const DbRows rows = m_dmdata.mycon().query(
            QStringLiteral("select a1202 as pid,a1203 as id,a1205 as name,a1206 as grade,a1207 as itemtype,a1208,a1209,'' as parentpid "
                           "from a12 where ")
            + *condition + QStringLiteral(" order by a1202"));
        // A filter that matches nothing leaves the current tree in place.
        if (rows.empty())
            return;
        DataTree tree = buildDataTree(rows, QStringLiteral("a12"));
        labelItemClasses(tree);
        // The filtered tree starts with nothing selected.
        tree.selected = -1;
        setTree(std::move(tree));
    });
}

void BookPageController::bkfindcataExecute()
{
    m_find->setCaption(QStringLiteral("查找会计科目"));
    m_find->setLookopt(QStringLiteral("lookbkcata"));
    // Each find starts at position 0 over the current tree.
    m_find->setPosition(0);
    m_find->setTree(m_tree);
    m_prompter.execDialog(*m_find);
}

void BookPageController::bktoexcelExecute()
{
    // Without a shown grid nothing is exported, and m_lastExport keeps its previous value.
    if (m_grid.isShown())
        m_lastExport = m_grid.exportTo(m_prompter, m_caption);
}

void BookPageController::savebkwidthExecute()
{
    m_grid.saveWidths(m_dmdata.mycon(), m_prompter);
}

void BookPageController::bkprintExecute(PrtrepoptDialog &options)
{
    m_grid.print(m_prompter, options, m_caption);
}

CataitembookoptDialog &BookPageController::cataItemDialog()
{
    // The dialog is made on first use with the page's database and prompter.
    if (!m_cataItem)
        m_cataItem = std::make_unique<CataitembookoptDialog>(m_dmdata.mycon(), m_prompter);
    return *m_cataItem;
}

void BookPageController::cataitembookExecute()
{
    const DataTreeNode *node = requireNode(QStringLiteral("请选择左边的会计科目！"));
    if (!node)
        return;
    if (node->itemtype == 0) {
        m_prompter.info(QStringLiteral("请选择左边的明细科目！"));
        return;
    }
    // A detail account with neither a1208 nor a1209 set has no item class to build the book by.
    if (node->a1208.isEmpty() && node->a1209.isEmpty()) {
        m_prompter.info(QStringLiteral("明细科目没有辅助项目核算！"));
        return;
    }
    const QString cataid = node->pid;
    // The two item-class ids become the roots of the dialog's two trees in prepare.
    const QString item1 = node->a1208;
    const QString item2 = node->a1209;
    guard([&] {
        Db &db = m_dmdata.mycon();
        CataitembookoptDialog &dialog = cataItemDialog();
        dialog.prepare(item1, item2, getfullcataname(db, cataid));
        if (!m_prompter.execDialog(dialog))
            return;
        const CataItemBookOptions options = dialog.options();
        QString caption = dialog.lbbk();
        // Each used slot appends "[label name(type)(mark)]" to the caption; a sort of 1 gives the
        // detail mark and any other value the category mark.
        const auto slotText = [&](const char *label, const QString &itemid, int type, int sort) {
            caption += QStringLiteral("[") + QString::fromUtf8(label) + getfullitemname(db, itemid) + QLatin1Char('(')
                       + itypeName(type) + QStringLiteral(")(") + (sort == 1 ? QStringLiteral("明细") : QStringLiteral("分类"))
                       + QStringLiteral(")]");
        };
        // Only the slots that the chosen range uses are named in the caption.
        if (options.usesItem1())
            slotText("辅助1:", options.itemid1, options.item1type, dialog.item1sort());
        if (options.usesItem2())
            slotText("辅助2:", options.itemid2, options.item2type, dialog.item2sort());
        setCaption(caption + periodText());
        // The layout key is derived from the options, so the grid's columns follow the chosen
        // range.
        buildLayout(cataItemBookLayoutKey(options));
        cataitembook(db, cataid, options, startDate(), endDate(), vtbk());
    });
}

void BookPageController::reset()
{
    // The grid is cleared between the two layout signals, as in a rebuild, so the view lets go of
    // its model first.
    Q_EMIT layoutAboutToChange();
    m_grid.clear();
    Q_EMIT layoutChanged();
    setTree(DataTree());
    setCaption(QString());
}

QString BookPageController::currentVoucherId() const
{
    // The general-ledger layout has no voucher numbers, so it gives an empty id.
    if (!m_grid.isShown() || m_grid.layout().key == QLatin1String("zzbook"))
        return QString();
    const WorkTable &table = vtbk();
    const int row = table.currentRow();
    // A row outside the table, or a layout without a b2 field, gives an empty id.
    if (row < 0 || row >= table.rowCount() || table.fieldIndex(QStringLiteral("b2")) < 0)
        return QString();
    // The text is trimmed so that a blank b2 cell counts as no voucher.
    return table.text(row, QStringLiteral("b2")).trimmed();
}

void BookPageController::openCurrentVoucher()
{
    const QString id = currentVoucherId();
    // voucherRequested fires only for a non-empty id.
    if (!id.isEmpty())
        Q_EMIT voucherRequested(id);
}
