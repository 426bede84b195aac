/*
 * Runs the item window over table a14 through the working table vta14, on top of TreeGridEditor.
 * The constructors set the user id, then init builds the twenty grid columns, the fields a sibling
 * row shares, the kept filter dialog and the commands of kCommands. A shown tree node reaches
 * showNodeRows, which loads rows and switches the column set to the node's attribute. The add and
 * paste commands fill vta14 with unsaved rows and enter edit mode with a list of locked columns.
 * The checkRows and writeRows overrides route checking and writing to checkItemRows and
 * saveItemRows.
 */
#include "masterdata/itemnew.h"

#include "app/datamodule.h"
#include "app/prompter.h"
#include "common/pinyin.h"
#include "masterdata/addrootcata.h"
#include "masterdata/cashflowtemplate.h"
#include "masterdata/itemfilter.h"
#include "masterdata/itempaste.h"
#include "masterdata/items.h"
#include "masterdata/itemtype.h"
#include "storage/db.h"
#include "storage/sqltext.h"


namespace {

// Shared by kItemTables, refreshitem and inputcash, so every prompt before unsaved rows would be
// dropped asks the same question.
const QString kLeaveQuestion = QStringLiteral("当前项目还没有保存，离开会丢失，你确定离开吗?");

// Slash-delimited columns locked while a new row is edited. A root row keeps its attribute name
// a1406name editable; a row added under a node also locks it, as the row takes the node's
// attribute.
const QString kLockedRoot = QStringLiteral("/sn/a1422/a1423/a1424/");
const QString kLockedBelow = QStringLiteral("/sn/a1406name/a1422/a1423/a1424/");

// Each entry ties a rights key to its tool-bar hint and the member it runs; commandNames and init
// both read this array. The key "cacel" is matched as spelled.
const TreeGridCommand<ItemnewController> kCommands[] = {
    {"addroot", u"增加根分类", &ItemnewController::addroot}, {"addcata", u"增加分类", &ItemnewController::addcata},
    {"additem", u"增加明细项目", &ItemnewController::additem}, {"moditem", u"修改项目", &ItemnewController::moditem},
    {"delitem", u"删除项目", &ItemnewController::delitem}, {"itemsave", u"保存项目", &ItemnewController::itemsave},
    {"itemfilter", u"筛选项目", &ItemnewController::itemfilter}, {"inputcash", u"导入现金流量项目", &ItemnewController::inputcash},
    {"toexcel", u"输出到EXCEL", &ItemnewController::toexcel}, {"pasteitem", u"从EXCEL粘贴明细项目", &ItemnewController::pasteitem},
    {"refreshitem", u"刷新项目", &ItemnewController::refreshitem}, {"ok", u"选定并退出", &ItemnewController::ok},
    {"cacel", u"放弃并退出", &ItemnewController::cacel},
};

// Tree and grid both read a14: a1402 is the id, the subtree key and the sort field, a1401 the
// parent link, a1422 the date field. The rights named "frmitemnew" apply to the window.
const TreeGridTables kItemTables = {
    .treeTable = QStringLiteral("a14"), .rowTable = QStringLiteral("a14"), .idField = QStringLiteral("a1402"),
    .subtreeField = QStringLiteral("a1402"), .childField = QStringLiteral("a1401"), .orderField = QStringLiteral("a1402"),
    .dateField = QStringLiteral("a1422"), .rightsForm = QStringLiteral("frmitemnew"), .leaveQuestion = kLeaveQuestion,
    .pickerFields = {QStringLiteral("a0512name"), QStringLiteral("a0513name"), QStringLiteral("a07a")}};

// The optional text columns a1407 … a1419 in grid order, with their captions.
struct TextColumn {
    const char *field;
    const char16_t *caption;
    int width;
};
// init appends these after the five fixed columns, so a1407 becomes grid column 5 and a1419 column
// 17, with 备注 and 日期 at 18 and 19.
const TextColumn kTextColumns[] = {
    {"a1407", u"地址", 20},   {"a1408", u"电话", 12},    {"a1409", u"EMAIL", 14}, {"a1410", u"邮编", 7},
    {"a1411", u"联系人", 8},  {"a1412", u"负责人", 8},   {"a1413", u"传真", 12},  {"a1414", u"开户行", 16},
    {"a1415", u"银行账号", 18}, {"a1416", u"税号", 16},  {"a1417", u"网址", 16},  {"a1418", u"计量", 6},
    {"a1419", u"规格型号", 12},
};

} // namespace

QList<WorkField> ItemnewController::vta14Fields()
{
    // Same list as the free vta14Fields in items.cpp: both ask Tdmdata for the layout of "vta14".
    return Tdmdata::workTableFields(QStringLiteral("vta14"));
}

QStringList ItemnewController::commandNames()
{
    return treeGridCommandNames(kCommands);
}

QStringList ItemnewController::attributeNames()
{
    // The first six names, one for each attribute 0 to 5 that checkItemRow accepts.
    return itypeNames().mid(0, 6);
}

QStringList ItemnewController::visibleFields(int attribute)
{
    // SkipEmptyParts drops the empty pieces that a leading or trailing '/' would leave in the
    // list.
    return itemVisibleColumns(attribute).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QStringList ItemnewController::pasteLabels(int attribute)
{
    return pasteItemColumns(attribute);
}

ItemnewController::ItemnewController(Db &mycon, Prompter &prompter, const QString &userid, WorkTable &vta14,
                                     QObject *parent)
    : TreeGridEditor(mycon, prompter, vta14, kItemTables, parent)
{
    setUserId(userid);
    init();
}

ItemnewController::ItemnewController(Db &mycon, Prompter &prompter, const QString &userid, QObject *parent)
    : TreeGridEditor(mycon, prompter, QStringLiteral("vta14"), kItemTables, parent)
{
    setUserId(userid);
    init();
}

ItemnewController::~ItemnewController() = default;

// Builds the columns in the order of kGridColumns in items.cpp: sn, code, name, kind, attribute
// name, the thirteen text columns, remark and date, twenty in all.
void ItemnewController::init()
{
    QList<WorkColumn> columns = {{QStringLiteral("sn"), QStringLiteral("序号"), 5},
                                 {QStringLiteral("a1403"), QStringLiteral("编码"), 10},
                                 {QStringLiteral("a1405"), QStringLiteral("名称"), 24},
                                 {QStringLiteral("a1424"), QStringLiteral("类别"), 5},
                                 {QStringLiteral("a1406name"), QStringLiteral("属性"), 6}};
    for (const TextColumn &c : kTextColumns)
        columns.append({QString::fromLatin1(c.field), QString::fromUtf16(c.caption), c.width});
    columns.append({QStringLiteral("a1421"), QStringLiteral("备注"), 16});
    columns.append({QStringLiteral("a1422"), QStringLiteral("日期"), 10});
    // Column 3 is 类别 and shows a word instead of the stored a1424: kind 1 reads 明细; otherwise
    // level a1423 0 reads 根类 and any other level 子类, so a1424 0 with a1423 2 shows 子类.
    columns[3].alignment = Qt::AlignCenter;
    columns[3].displayText = [](const WorkTable &table, int row) {
        if (table.integer(row, QStringLiteral("a1424")) == 1)
            return QStringLiteral("明细");
        return table.integer(row, QStringLiteral("a1423")) == 0 ? QStringLiteral("根类") : QStringLiteral("子类");
    };
    setColumns(columns);
    // Attribute 0 adds no columns, so until a node is shown only the seven always-shown columns
    // are visible.
    showColumns(0);
    // The parent, the attribute id and name, the level and the kind: the values a row added beside
    // the current one shares with it.
    m_copiedFields = {QStringLiteral("a1401"), QStringLiteral("a1406"), QStringLiteral("a1406name"),
                      QStringLiteral("a1423"), QStringLiteral("a1424")};
    // Made once and kept, so the filter dialog's fields survive from one filter to the next.
    m_filter = std::make_unique<ItemfilterDialog>();
    addCommands(kCommands);
}

QString ItemnewController::ck1Caption(bool ticked)
{
    return ticked ? QStringLiteral("显示下级所有项目(含本级)") : QStringLiteral("显示下一级项目");
}

// Records the attribute and its hidden list, then pushes the hidden list and the current m_locked
// to the model and emits changed; callers that change the locked list set m_locked first.
void ItemnewController::showColumns(int attribute)
{
    const QString hidden = itemHiddenColumns(attribute);
    m_shownAttribute = attribute;
    m_hidden = hidden;
    model()->setHiddenColumns(hidden);
    model()->setLockedColumns(m_locked);
    Q_EMIT changed();
}

void ItemnewController::readRows(const DbRows &rows)
{
    // isfullname false keeps the plain name a1405 in the grid and spares one full-name lookup per
    // row.
    reitem(vta14(), db(), rows, false);
}

void ItemnewController::showNodeRows(const DataTreeNode &node)
{
    loadNodeRows(node, m_showAll);
    // The columns follow the shown node's attribute: a node of attribute 3 adds a1418 and a1419,
    // one of attribute 2 the eleven columns a1407 to a1417.
    showColumns(node.itemtype);
}

// ---- opening

bool ItemnewController::itemExecute()
{
    return openWith([this] { refrm(); });
}

void ItemnewController::refrm()
{
    // The first node's rows are loaded with true as the second argument; the columns then follow
    // the current node, or attribute 0 when the tree has none.
    refillFromFirstNode([this](const DataTreeNode &first) { loadNodeRows(first, true); });
    showColumns(currentNode() ? currentNode()->itemtype : 0);
}

// ---- adding and modifying

void ItemnewController::addTemplate(int attribute, int level, const QString &parent, int kind, int columns,
                                    const QString &locked)
{
    {
        // The template leaves the grid with exactly one unsaved row, sn 1, dated today and with an
        // empty id, so the save inserts it under the id newItemId builds. The block closes before
        // columns and edit mode change.
        WorkTable::UpdateBlock block(vta14());
        vta14().clear();
        const int at = vta14().append();
        vta14().setInteger(at, kSn, 1);
        vta14().setText(at, QStringLiteral("a1401"), parent);
        vta14().setInteger(at, QStringLiteral("a1406"), attribute);
        vta14().setText(at, QStringLiteral("a1406name"), itypeName(attribute));
        // addroot passes level 0 and kind 0, a root class; addBelowNode passes the node's grade
        // plus one.
        vta14().setInteger(at, QStringLiteral("a1423"), level);
        vta14().setInteger(at, QStringLiteral("a1424"), kind);
        vta14().setDate(at, QStringLiteral("a1422"), today());
    }
    clearSortMark();
    // Set before showColumns, which hands m_locked to the model.
    m_locked = locked;
    showColumns(columns);
    setEditMode(true, locked);
}

void ItemnewController::addroot()
{
    if (!confirmAdd(QStringLiteral("项目处于编缉状态，没有保存，确定新增吗？")))
        return;
    ItemtypeDialog dialog;
    if (!prompter().execDialog(dialog))
        return;
    // A root class takes its attribute from the dialog, has no parent and shows only the
    // always-shown columns whatever its attribute.
    addTemplate(dialog.attribute(), 0, QString(), 0, 0, kLockedRoot);
}

void ItemnewController::addBelowNode(int kind, bool detailColumns)
{
    if (!confirmAdd(QStringLiteral("项目处于编缉状态，没有保存，确定新增吗？")))
        return;
    const DataTreeNode *node = currentNode();
    if (!node) {
        prompter().info(QStringLiteral("请选择左边的分类项目！"), Prompter::checkTitle());
        return;
    }
    // For a node at grade 1 with attribute 2, additem makes a level-2 detail row under node->pid
    // showing attribute 2's columns; addcata makes a level-2 class that carries attribute 2 but
    // shows attribute 0's columns.
    addTemplate(node->itemtype, node->grade + 1, node->pid, kind, detailColumns ? node->itemtype : 0, kLockedBelow);
}

void ItemnewController::addcata()
{
    addBelowNode(0, false);
}

void ItemnewController::additem()
{
    addBelowNode(1, true);
}

void ItemnewController::completeAppendedRow(int row, int from)
{
    // A row appended with a negative from gets attribute 0's name, so checkItemRow can resolve its
    // attribute.
    if (from < 0)
        vta14().setText(row, QStringLiteral("a1406name"), itypeName(0));
}

void ItemnewController::moditem()
{
    modifyCurrentRow(QStringLiteral("项目已不存在！"), [this]() -> QString {
        // Row 0's level picks the locked list: at level 0, a root class, the attribute name stays
        // editable; any deeper row locks it.
        const bool isClass = vta14().integer(0, QStringLiteral("a1423")) == 0;
        return isClass ? QStringLiteral("/sn/a1422/a1424/") : QStringLiteral("/sn/a1406name/a1422/a1424/");
    });
}

// ---- deleting

void ItemnewController::delitem()
{
    // Children, balances, entries, and for a class the accounts naming it, keep the item.
    deleteCurrentRow(QStringLiteral("确定要删除当前项目码？"),
                     [this](const QString &id) { return itemDeleteRefusal(db(), id); });
}

// ---- saving

QStringList ItemnewController::checkitem()
{
    // Renumbers sn and checks every row of the grid, including codes repeated within the grid.
    return checkItemRows(db(), vta14());
}

void ItemnewController::saveitem()
{
    saveItemRows(db(), vta14(), today());
}

void ItemnewController::itemsave()
{
    saveRows(true);
}

// ---- filter, refresh, export

void ItemnewController::itemfilter()
{
    if (refuseWhileEditing(QStringLiteral("项目处于编辑状态！")))
        return;
    guard([this] {
        // Classes added since the last filter are offered too.
        if (!m_filter->offerClasses(db(), prompter()))
            return;
        const QList<ItemfilterDialog::ItemClassEntry> classes = m_filter->classes();
        // Preselects the class that holds the current node. The walk climbs parent indexes until
        // one is negative: node 5 whose parent is 2, whose parent is -1, gives 2. The filter entry
        // whose id equals that node's pid is chosen, the last one if several match.
        if (currentNode()) {
            int top = m_tree.selected;
            while (m_tree.nodes[top].parent >= 0)
                top = m_tree.nodes[top].parent;
            for (int i = 0; i < classes.size(); ++i) {
                if (classes[i].id == m_tree.nodes[top].pid)
                    m_filter->setClassIndex(i);
            }
        }
        if (!prompter().execDialog(*m_filter))
            return;
        const std::optional<QString> condition = m_filter->condition(prompter());
        if (!condition)
            return;
        // The filter's condition follows "where" as given; the matching rows replace the grid.
        loadGrid(QStringLiteral("select * from a14 where ") + *condition);
        const int chosen = m_filter->classIndex();
        // An index outside the class list leaves the column set as it was.
        if (chosen >= 0 && chosen < classes.size())
            showColumns(classes[chosen].attribute);
    });
}

ItemfilterDialog &ItemnewController::filterDialog() const
{
    return *m_filter;
}

void ItemnewController::refreshitem()
{
    if (!confirmLeave(kLeaveQuestion))
        return;
    guard([this] { reloadTree(); });
}

void ItemnewController::toexcel()
{
    exportGrid(QStringLiteral("辅助项目明细表"));
}

// ---- importing and pasting

void ItemnewController::inputcash()
{
    // Loading the imported rows replaces the grid: unsaved rows are lost only when the user agrees.
    if (!confirmLeave(kLeaveQuestion))
        return;
    AddrootcataDialog dialog;
    if (!prompter().execDialog(dialog))
        return;
    // Only the code is trimmed; the name goes to the import as typed.
    const QString root = dialog.code().trimmed();
    bool written = false;
    guard([&] {
        written = importCashFlowItems(db(), prompter(), root, dialog.name(), today(),
                                      [this](int done, int total) { Q_EMIT importProgress(done, total); });
    });
    // Emitted whether written ends true or false.
    Q_EMIT importFinished();
    if (!written)
        return;
    guard([&] {
        // Only a written import gets here. It rebuilds the tree with the new root, leaves edit
        // mode and, when a node is current, loads all rows under it with attribute 1's columns,
        // which add none to the always-shown ones.
        rebuildTree(QString(), root);
        setEditMode(false);
        if (const DataTreeNode *node = currentNode()) {
            loadNodeRows(*node, true);
            showColumns(1);
        }
        Q_EMIT selectionChanged();
    });
}

void ItemnewController::pasteitem()
{
    const DataTreeNode *node = currentNode();
    const int attribute = node ? node->itemtype : 0;
    // The dialogue runs even without a node, so it can show the no-node message; the rows are then
    // dropped when no node is selected.
    const std::optional<QList<PastedItem>> pasted =
        askPastedItems(prompter(), node != nullptr, attribute, [this] { return clipboardText(); });
    if (!pasted || !node)
        return;
    {
        WorkTable::UpdateBlock block(vta14());
        // In browse mode the pasted rows replace the grid; in edit mode they follow the unsaved
        // rows, and appendPastedItems numbers them on from there.
        if (!isEditMode())
            vta14().clear();
        appendPastedItems(vta14(), ItemParent{node->pid, attribute, node->grade}, *pasted, today());
    }
    clearSortMark();
    // Edit mode is entered only with rows to edit. The attribute name is locked because every
    // pasted row takes the node's attribute.
    if (!vta14().isEmpty()) {
        m_locked = QStringLiteral("/sn/a1406name/a1422/a1424/");
        showColumns(attribute);
        setEditMode(true, m_locked);
    } else {
        Q_EMIT changed();
    }
}

// ---- closing, sorting, picking

void ItemnewController::ok()
{
    close(true);
}

void ItemnewController::cacel()
{
    close(false);
}
