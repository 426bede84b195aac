#include "masterdata/itemnew.h"

#include "app/datamodule.h"
#include "app/prompter.h"
#include "output/gridexport.h"
#include "common/pinyin.h"
#include "masterdata/addrootcata.h"
#include "masterdata/cashflowtemplate.h"
#include "masterdata/itemfilter.h"
#include "masterdata/itempaste.h"
#include "masterdata/items.h"
#include "masterdata/itemtype.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "users/rights.h"

#include <stdexcept>

namespace {

const QString kSn = QStringLiteral("sn");
const QString kLeaveQuestion = QStringLiteral("当前项目还没有保存，离开会丢失，你确定离开吗?");

const QString kLockedRoot = QStringLiteral("/sn/a1422/a1423/a1424/");
const QString kLockedBelow = QStringLiteral("/sn/a1406name/a1422/a1423/a1424/");

struct CommandInfo {
    const char *name;
    const char16_t *hint;
};

const CommandInfo kCommands[] = {
    {"addroot", u"增加根分类"},       {"addcata", u"增加分类"},       {"additem", u"增加明细项目"},
    {"moditem", u"修改项目"},         {"delitem", u"删除项目"},       {"itemsave", u"保存项目"},
    {"itemfilter", u"筛选项目"},      {"inputcash", u"导入现金流量项目"}, {"toexcel", u"输出到EXCEL"},
    {"pasteitem", u"从EXCEL粘贴明细项目"}, {"refreshitem", u"刷新项目"}, {"ok", u"选定并退出"},
    {"cacel", u"放弃并退出"},
};

// The optional text columns a1407 … a1419 in grid order, with their captions.
struct TextColumn {
    const char *field;
    const char16_t *caption;
    int width;
};
const TextColumn kTextColumns[] = {
    {"a1407", u"地址", 20},   {"a1408", u"电话", 12},    {"a1409", u"EMAIL", 14}, {"a1410", u"邮编", 7},
    {"a1411", u"联系人", 8},  {"a1412", u"负责人", 8},   {"a1413", u"传真", 12},  {"a1414", u"开户行", 16},
    {"a1415", u"银行账号", 18}, {"a1416", u"税号", 16},  {"a1417", u"网址", 16},  {"a1418", u"计量", 6},
    {"a1419", u"规格型号", 12},
};

} // namespace

QList<WorkField> ItemnewController::vta14Fields()
{
    return Tdmdata::workTableFields(QStringLiteral("vta14"));
}

QStringList ItemnewController::commandNames()
{
    QStringList names;
    for (const CommandInfo &c : kCommands)
        names.append(QString::fromLatin1(c.name));
    return names;
}

QStringList ItemnewController::attributeNames()
{
    return itypeNames().mid(0, 6);
}

QStringList ItemnewController::visibleFields(int attribute)
{
    return itemVisibleColumns(attribute).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QStringList ItemnewController::pasteLabels(int attribute)
{
    return pasteItemColumns(attribute);
}

ItemnewController::ItemnewController(Db &mycon, Prompter &prompter, const QString &userid, WorkTable &vta14,
                                     QObject *parent)
    : QObject(parent), m_db(mycon), m_prompter(prompter), m_userid(userid), m_vta14(&vta14),
      m_model(new WorkTableModel(&vta14, this))
{
    init();
}

ItemnewController::ItemnewController(Db &mycon, Prompter &prompter, const QString &userid, QObject *parent)
    : QObject(parent), m_db(mycon), m_prompter(prompter), m_userid(userid),
      m_ownTable(std::make_unique<WorkTable>(QStringLiteral("vta14"), vta14Fields())), m_vta14(m_ownTable.get()),
      m_model(new WorkTableModel(m_ownTable.get(), this))
{
    m_ownTable->activate();
    init();
}

ItemnewController::~ItemnewController() = default;

void ItemnewController::init()
{
    const QString refused = QStringLiteral("'") + pathSeparator();
    QList<WorkColumn> columns = {{QStringLiteral("sn"), QStringLiteral("序号"), 5},
                                 {QStringLiteral("a1403"), QStringLiteral("编码"), 10},
                                 {QStringLiteral("a1405"), QStringLiteral("名称"), 24},
                                 {QStringLiteral("a1424"), QStringLiteral("类别"), 5},
                                 {QStringLiteral("a1406name"), QStringLiteral("属性"), 6}};
    for (const TextColumn &c : kTextColumns)
        columns.append({QString::fromLatin1(c.field), QString::fromUtf16(c.caption), c.width});
    columns.append({QStringLiteral("a1421"), QStringLiteral("备注"), 16});
    columns.append({QStringLiteral("a1422"), QStringLiteral("日期"), 10});
    for (WorkColumn &column : columns) {
        column.rejectedChars = refused;
        m_captions.append(column.caption);
    }
    columns[3].alignment = Qt::AlignCenter;
    columns[3].displayText = [](const WorkTable &table, int row) {
        if (table.integer(row, QStringLiteral("a1424")) == 1)
            return QStringLiteral("明细");
        return table.integer(row, QStringLiteral("a1423")) == 0 ? QStringLiteral("根类") : QStringLiteral("子类");
    };
    m_model->setColumns(columns);
    m_model->setEditMode(false);
    showColumns(0);

    m_filter = std::make_unique<ItemfilterDialog>();
    registerCommands();

    connect(m_vta14, &WorkTable::activeChanged, this, [this](bool active) {
        if (active)
            return;
        // The book was closed: whatever the window showed belongs to it.
        m_filled = false;
        m_tree = DataTree();
        clearSortMark();
        setEditMode(false);
        Q_EMIT treeChanged();
    });
}

void ItemnewController::registerCommands()
{
    for (const CommandInfo &c : kCommands) {
        const QString name = QString::fromLatin1(c.name);
        m_commands.add(name, QString::fromUtf16(c.hint), QStringLiteral("frmitemnew"));
        m_commands.setHint(name, QString::fromUtf16(c.hint));
        m_commands.setEnabled(name, true);
    }
    const auto bind = [this](const char *name, void (ItemnewController::*method)()) {
        m_commands.setHandler(QString::fromLatin1(name), [this, method] { (this->*method)(); });
    };
    bind("addroot", &ItemnewController::addroot);
    bind("addcata", &ItemnewController::addcata);
    bind("additem", &ItemnewController::additem);
    bind("moditem", &ItemnewController::moditem);
    bind("delitem", &ItemnewController::delitem);
    bind("itemsave", &ItemnewController::itemsave);
    bind("itemfilter", &ItemnewController::itemfilter);
    bind("inputcash", &ItemnewController::inputcash);
    bind("toexcel", &ItemnewController::toexcel);
    bind("pasteitem", &ItemnewController::pasteitem);
    bind("refreshitem", &ItemnewController::refreshitem);
    bind("ok", &ItemnewController::ok);
    bind("cacel", &ItemnewController::cacel);
}

QDate ItemnewController::today() const
{
    return m_today ? m_today() : QDate::currentDate();
}

bool ItemnewController::guard(const std::function<void()> &work)
{
    return runShowingDbError(m_prompter, Prompter::questionTitle(), work);
}

QString ItemnewController::ck1Caption(bool ticked)
{
    return ticked ? QStringLiteral("显示下级所有项目(含本级)") : QStringLiteral("显示下一级项目");
}

void ItemnewController::setShowAllDescendants(bool on)
{
    if (m_showAll == on)
        return;
    m_showAll = on; // the grid follows at the next tree click
    Q_EMIT changed();
}

const DataTreeNode *ItemnewController::currentNode() const
{
    const int selected = m_tree.selected;
    return selected >= 0 && selected < m_tree.size() ? &m_tree.nodes[selected] : nullptr;
}

void ItemnewController::showColumns(int attribute)
{
    const QString hidden = itemHiddenColumns(attribute);
    m_shownAttribute = attribute;
    m_hidden = hidden;
    m_model->setHiddenColumns(hidden);
    m_model->setLockedColumns(m_locked);
    Q_EMIT changed();
}

// ---- opening

void ItemnewController::applyRights()
{
    enrightlist(m_db, m_userid, QStringLiteral("frmitemnew"), m_commands);
    Q_EMIT changed();
}

bool ItemnewController::itemExecute()
{
    m_result = false;
    return guard([this] {
        applyRights();
        if (!m_filled)
            refrm();
    });
}

void ItemnewController::refrm()
{
    DataTree tree = retree(m_db, QString(), QStringLiteral("a14"));
    setEditMode(false);
    if (!tree.isEmpty()) {
        tree.selected = 0;
        m_tree = tree;
        loadNodeRows(tree.nodes[0], true);
        showColumns(tree.nodes[0].itemtype);
    } else {
        m_tree = tree;
        m_vta14->clear();
        showColumns(0);
    }
    m_filled = true;
    Q_EMIT treeChanged();
}

void ItemnewController::setEditMode(bool on, const QString &locked)
{
    m_locked = on ? locked : QString();
    m_model->setLockedColumns(m_locked);
    m_model->setEditMode(on);
    Q_EMIT changed();
}

void ItemnewController::clearSortMark()
{
    if (m_sortColumn >= 0 && m_sortColumn < m_captions.size())
        m_model->setCaption(m_model->column(m_sortColumn).field, m_captions[m_sortColumn]);
    m_sortColumn = -1;
}

void ItemnewController::loadGrid(const QString &sql)
{
    reitem(*m_vta14, m_db, sql + QStringLiteral(" order by a1402"), false);
    clearSortMark();
    Q_EMIT changed();
}

void ItemnewController::loadNodeRows(const DataTreeNode &node, bool everything)
{
    if (everything)
        loadGrid(QStringLiteral("select * from a14 where ") + subtreeCondition(QStringLiteral("a1402"), node.pid));
    else
        loadGrid(QStringLiteral("select * from a14 where a1401=") + sqlText(node.pid));
}

void ItemnewController::rebuildTree(const QString &selectedText, const QString &selectedPid)
{
    DataTree tree = retree(m_db, selectedText, QStringLiteral("a14"));
    if (const int byPid = selectedPid.isEmpty() ? -1 : tree.indexOfPid(selectedPid); byPid >= 0)
        tree.selected = byPid;
    m_tree = tree;
    Q_EMIT treeChanged();
}

// ---- browsing

void ItemnewController::treea13Click(int index)
{
    if (index < 0 || index >= m_tree.size()) {
        Q_EMIT selectionChanged();
        return;
    }
    if (isEditMode()) {
        if (!m_prompter.confirm(kLeaveQuestion, Prompter::questionTitle())) {
            Q_EMIT selectionChanged(); // back to the node the grid belongs to
            return;
        }
        setEditMode(false);
    }
    m_tree.selected = index;
    const DataTreeNode node = m_tree.nodes[index];
    guard([&] { loadNodeRows(node, m_showAll); });
    showColumns(node.itemtype);
    Q_EMIT selectionChanged();
}

// ---- adding and modifying

bool ItemnewController::confirmAdd()
{
    return !isEditMode()
           || m_prompter.ask(QStringLiteral("项目处于编缉状态，没有保存，确定新增吗？"), Prompter::checkTitle());
}

void ItemnewController::addTemplate(int attribute, int level, const QString &parent, int kind, int columns,
                                    const QString &locked)
{
    {
        WorkTable::UpdateBlock block(*m_vta14);
        m_vta14->clear();
        const int at = m_vta14->append();
        m_vta14->setInteger(at, kSn, 1);
        m_vta14->setText(at, QStringLiteral("a1401"), parent);
        m_vta14->setInteger(at, QStringLiteral("a1406"), attribute);
        m_vta14->setText(at, QStringLiteral("a1406name"), itypeName(attribute));
        m_vta14->setInteger(at, QStringLiteral("a1423"), level);
        m_vta14->setInteger(at, QStringLiteral("a1424"), kind);
        m_vta14->setDate(at, QStringLiteral("a1422"), today());
    }
    clearSortMark();
    m_locked = locked;
    showColumns(columns);
    setEditMode(true, locked);
}

void ItemnewController::addroot()
{
    if (!confirmAdd())
        return;
    ItemtypeDialog dialog;
    if (!m_prompter.execDialog(dialog))
        return;
    addTemplate(dialog.attribute(), 0, QString(), 0, 0, kLockedRoot);
}

void ItemnewController::addcata()
{
    if (!confirmAdd())
        return;
    const DataTreeNode *node = currentNode();
    if (!node) {
        m_prompter.info(QStringLiteral("请选择左边的分类项目！"), Prompter::checkTitle());
        return;
    }
    addTemplate(node->itemtype, node->grade + 1, node->pid, 0, 0, kLockedBelow);
}

void ItemnewController::additem()
{
    if (!confirmAdd())
        return;
    const DataTreeNode *node = currentNode();
    if (!node) {
        m_prompter.info(QStringLiteral("请选择左边的分类项目！"), Prompter::checkTitle());
        return;
    }
    addTemplate(node->itemtype, node->grade + 1, node->pid, 1, node->itemtype, kLockedBelow);
}

int ItemnewController::appendRow()
{
    if (!isEditMode())
        return -1;
    const int from = m_vta14->currentRow();
    const auto copyText = [&](const char *field) {
        return from >= 0 ? m_vta14->text(from, QString::fromLatin1(field)) : QString();
    };
    const auto copyNumber = [&](const char *field) {
        return from >= 0 ? m_vta14->integer(from, QString::fromLatin1(field)) : 0;
    };
    const QString parent = copyText("a1401");
    const QString attributeName = copyText("a1406name");
    const qint64 attribute = copyNumber("a1406");
    const qint64 level = copyNumber("a1423");
    const qint64 kind = copyNumber("a1424");
    const int at = m_vta14->append();
    m_vta14->setText(at, QStringLiteral("a1401"), parent);
    m_vta14->setInteger(at, QStringLiteral("a1406"), attribute);
    m_vta14->setText(at, QStringLiteral("a1406name"), from >= 0 ? attributeName : itypeName(0));
    m_vta14->setInteger(at, QStringLiteral("a1423"), level);
    m_vta14->setInteger(at, QStringLiteral("a1424"), kind);
    m_vta14->setInteger(at, kSn, m_vta14->rowCount());
    m_vta14->setDate(at, QStringLiteral("a1422"), today());
    Q_EMIT changed();
    return at;
}

void ItemnewController::moditem()
{
    if (m_vta14->isEmpty() || isEditMode())
        return;
    const QString id = m_vta14->text(m_vta14->currentRow(), QStringLiteral("a1402"));
    guard([&] {
        const DbRows rows = m_db.query(QStringLiteral("select * from a14 where a1402=") + sqlText(id));
        if (rows.empty()) {
            m_prompter.info(QStringLiteral("项目已不存在！"), Prompter::checkTitle());
            return;
        }
        reitem(*m_vta14, m_db, rows, false);
        clearSortMark();
        const bool isClass = m_vta14->integer(0, QStringLiteral("a1423")) == 0;
        setEditMode(true, isClass ? QStringLiteral("/sn/a1422/a1424/") : QStringLiteral("/sn/a1406name/a1422/a1424/"));
    });
}

// ---- deleting

void ItemnewController::delitem()
{
    if (m_vta14->isEmpty())
        return;
    if (!m_prompter.ask(QStringLiteral("确定要删除当前项目码？"), Prompter::checkTitle()))
        return;
    const int row = m_vta14->currentRow();
    const QString id = m_vta14->text(row, QStringLiteral("a1402"));
    if (id.isEmpty()) {
        m_vta14->remove(row);
        Q_EMIT changed();
        return;
    }
    guard([&] {
        const QString key = sqlText(id);
        // Children, balances, entries, and for a class the accounts naming it, keep the item.
        if (const QString refusal = itemDeleteRefusal(m_db, id); !refusal.isEmpty()) {
            m_prompter.info(refusal, Prompter::questionTitle());
            return;
        }
        m_db.exec(QStringLiteral("delete from a14 where a1402=") + key);
        if (const int node = m_tree.indexOfPid(id); node >= 0) {
            const bool wasSelected = m_tree.selected == node;
            m_tree.removeNode(node);
            Q_EMIT treeChanged();
            if (wasSelected)
                Q_EMIT selectionChanged();
        }
        m_vta14->remove(row);
        Q_EMIT changed();
    });
}

// ---- saving

QStringList ItemnewController::checkitem()
{
    return checkItemRows(m_db, *m_vta14);
}

void ItemnewController::saveitem()
{
    saveItemRows(m_db, *m_vta14, today());
}

void ItemnewController::itemsave()
{
    if (m_vta14->isEmpty() || !isEditMode())
        return;
    QStringList report;
    if (!guard([&] { report = checkitem(); }))
        return;
    if (!report.isEmpty()) {
        m_prompter.validationReport(QLatin1Char('\r') + report.join(QLatin1Char('\r')));
        return;
    }
    if (!guard([this] { saveitem(); }))
        return; // nothing written; the rows stay for correction
    const DataTreeNode *node = currentNode();
    const QString text = node ? node->text : QString();
    const QString pid = node ? node->pid : QString();
    guard([&] { rebuildTree(text, pid); });
    setEditMode(false);
    m_prompter.info(QStringLiteral("保存完毕！"), Prompter::questionTitle());
}

// ---- filter, refresh, export

void ItemnewController::itemfilter()
{
    if (isEditMode()) {
        m_prompter.info(QStringLiteral("项目处于编辑状态！"), Prompter::checkTitle());
        return;
    }
    guard([this] {
        QList<ItemfilterDialog::ItemClassEntry> classes;
        m_db.forEach(QStringLiteral("select * from a14 where a1423=0 order by a1402"), [&classes](const DbRow &row) {
            classes.append({row.text(QStringLiteral("a1402")), row.text(QStringLiteral("a1403")),
                            row.text(QStringLiteral("a1405")), int(row.integer(QStringLiteral("a1406")))});
        });
        if (classes.isEmpty()) {
            m_prompter.info(QStringLiteral("还没有设置项目！"), Prompter::checkTitle());
            return;
        }
        // Classes added since the last filter are offered too.
        m_filter->setClasses(classes);
        if (const DataTreeNode *node = currentNode()) {
            int top = m_tree.selected;
            while (m_tree.nodes[top].parent >= 0)
                top = m_tree.nodes[top].parent;
            for (int i = 0; i < classes.size(); ++i) {
                if (classes[i].id == m_tree.nodes[top].pid)
                    m_filter->setClassIndex(i);
            }
            Q_UNUSED(node);
        }
        if (!m_prompter.execDialog(*m_filter))
            return;
        const std::optional<QString> condition = m_filter->condition(m_prompter);
        if (!condition)
            return;
        loadGrid(QStringLiteral("select * from a14 where ") + *condition);
        const int chosen = m_filter->classIndex();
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
    if (isEditMode() && !m_prompter.confirm(kLeaveQuestion, Prompter::questionTitle()))
        return;
    const DataTreeNode *node = currentNode();
    const QString text = node ? node->text : QString();
    const QString pid = node ? node->pid : QString();
    guard([&] {
        rebuildTree(text, pid);
        const DataTreeNode *now = currentNode();
        if (!node || !now) {
            m_vta14->clear();
            clearSortMark();
            Q_EMIT changed();
            return;
        }
        loadNodeRows(*now, m_showAll);
        showColumns(now->itemtype);
    });
}

void ItemnewController::toexcel()
{
    try {
        ExporttoExcel(m_prompter, *m_vta14, *m_model, QStringLiteral("辅助项目明细表"));
    } catch (const std::exception &error) {
        m_prompter.info(QString::fromLocal8Bit(error.what()), Prompter::questionTitle());
    }
}

// ---- importing and pasting

void ItemnewController::inputcash()
{
    // Loading the imported rows replaces the grid: unsaved rows are lost only when the user agrees.
    if (isEditMode() && !m_prompter.confirm(kLeaveQuestion, Prompter::questionTitle()))
        return;
    AddrootcataDialog dialog;
    if (!m_prompter.execDialog(dialog))
        return;
    const QString root = dialog.code().trimmed();
    bool written = false;
    guard([&] {
        written = importCashFlowItems(m_db, m_prompter, root, dialog.name(), today(),
                                      [this](int done, int total) { Q_EMIT importProgress(done, total); });
    });
    Q_EMIT importFinished();
    if (!written)
        return;
    guard([&] {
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
    const std::function<QString()> clipboard = m_clipboard ? m_clipboard : ClipboardText([] { return QString(); });
    const std::optional<QList<PastedItem>> pasted = askPastedItems(m_prompter, node != nullptr, attribute, clipboard);
    if (!pasted || !node)
        return;
    {
        WorkTable::UpdateBlock block(*m_vta14);
        if (!isEditMode())
            m_vta14->clear();
        appendPastedItems(*m_vta14, ItemParent{node->pid, attribute, node->grade}, *pasted, today());
    }
    clearSortMark();
    if (!m_vta14->isEmpty()) {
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
    m_result = true;
    Q_EMIT closeRequested(true);
}

void ItemnewController::cacel()
{
    m_result = false;
    Q_EMIT closeRequested(false);
}

bool ItemnewController::gridDoubleClick(int row)
{
    if (m_fldname != QLatin1String("a0512name") && m_fldname != QLatin1String("a0513name")
        && m_fldname != QLatin1String("a07a"))
        return false;
    if (row < 0 || row >= m_vta14->rowCount())
        return false;
    m_vta14->setCurrentRow(row);
    m_fldname.clear();
    m_result = true;
    Q_EMIT closeRequested(true);
    return true;
}

void ItemnewController::sortByColumn(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    if (column == m_sortColumn) {
        clearSortMark();
        m_vta14->sort(QStringLiteral("a1402"));
        return;
    }
    clearSortMark();
    const QString field = m_model->column(column).field;
    m_vta14->sort(field);
    m_model->setCaption(field, m_captions[column] + QStringLiteral("↓"));
    m_sortColumn = column;
}
