#include "masterdata/catanew.h"

#include "app/datamodule.h"
#include "app/prompter.h"
#include "output/gridexport.h"
#include "common/pinyin.h"
#include "masterdata/accountpaste.h"
#include "masterdata/builtincharts.h"
#include "masterdata/catafilter.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "users/rights.h"

#include <stdexcept>

namespace {

const QString kSn = QStringLiteral("sn");

// Locked columns of the edit modes.
const QString kLockedDetail = QStringLiteral("/sn/a1201fid/a1211/a1207/");
const QString kLockedClass = QStringLiteral("/sn/a1201fid/item1/item2/a1211/a1207/");

struct CommandInfo {
    const char *name;
    const char16_t *hint;
};

const CommandInfo kCommands[] = {
    {"addroot", u"增加根科目"},     {"addcata", u"增加分类科目"},     {"addmxcata", u"增加明细科目"},
    {"modcata", u"修改科目"},       {"delcata", u"删除科目"},         {"savecata", u"保存科目"},
    {"catafilter", u"科目筛选"},    {"toexcel", u"导出到EXCEL"},      {"inputcata", u"导入科目"},
    {"inputsycata", u"导入事业单位科目"}, {"pastecata", u"从EXCEL复制粘贴"}, {"refeshcata", u"刷新科目"},
    {"okcata", u"选定并退出"},      {"catacecal", u"放弃并退出"},
};

bool exists(Db &db, const QString &sql)
{
    return db.queryOne(sql).has_value();
}

// The class id part of an item cell: the text before its first "_", or the whole text.
QString itemCut(const QString &text)
{
    const qsizetype at = text.indexOf(QLatin1Char('_'));
    return at < 0 ? text : text.left(at);
}

struct ItemClass {
    QString id;
    qint64 attribute = -1;
};

// The item class a cell names: by its id, or by its code when the class was recoded after creation.
std::optional<ItemClass> resolveItemClass(Db &db, const QString &cut)
{
    if (cut.isEmpty())
        return std::nullopt;
    std::optional<DbRow> row = db.queryOne(QStringLiteral("select * from a14 where a1423=0 and a1402=") + sqlText(cut));
    if (!row)
        row = db.queryOne(QStringLiteral("select * from a14 where a1423=0 and a1403=") + sqlText(cut));
    if (!row)
        return std::nullopt;
    return ItemClass{row->text(QStringLiteral("a1402")), row->integer(QStringLiteral("a1406"))};
}

} // namespace

QList<WorkField> CatanewController::vta12Fields()
{
    return Tdmdata::workTableFields(QStringLiteral("vta12"));
}

QStringList CatanewController::commandNames()
{
    QStringList names;
    for (const CommandInfo &c : kCommands)
        names.append(QString::fromLatin1(c.name));
    return names;
}

CatanewController::CatanewController(Db &mycon, Prompter &prompter, const QString &userid, WorkTable &vta12,
                                     QObject *parent)
    : QObject(parent), m_db(mycon), m_prompter(prompter), m_userid(userid), m_vta12(&vta12),
      m_model(new WorkTableModel(&vta12, this))
{
    init();
}

CatanewController::CatanewController(Db &mycon, Prompter &prompter, const QString &userid, QObject *parent)
    : QObject(parent), m_db(mycon), m_prompter(prompter), m_userid(userid),
      m_ownTable(std::make_unique<WorkTable>(QStringLiteral("vta12"), vta12Fields())), m_vta12(m_ownTable.get()),
      m_model(new WorkTableModel(m_ownTable.get(), this))
{
    m_ownTable->activate();
    init();
}

CatanewController::~CatanewController() = default;

void CatanewController::init()
{
    const QString refused = QStringLiteral("'") + pathSeparator();
    QList<WorkColumn> columns = {{QStringLiteral("sn"), QStringLiteral("序号"), 5},
                                 {QStringLiteral("a1201fid"), QStringLiteral("上级编码"), 10},
                                 {QStringLiteral("a1203"), QStringLiteral("编码"), 12},
                                 {QStringLiteral("a1205"), QStringLiteral("名称"), 24},
                                 {QStringLiteral("a1207"), QStringLiteral("末级"), 5},
                                 {QStringLiteral("item1"), QStringLiteral("辅助1"), 16},
                                 {QStringLiteral("item2"), QStringLiteral("辅助2"), 16},
                                 {QStringLiteral("a1210"), QStringLiteral("备注"), 16},
                                 {QStringLiteral("a1211"), QStringLiteral("日期"), 10}};
    for (WorkColumn &column : columns) {
        column.rejectedChars = refused;
        m_captions.append(column.caption);
    }
    columns[4].alignment = Qt::AlignCenter;
    columns[4].displayText = [](const WorkTable &table, int row) {
        return table.integer(row, QStringLiteral("a1207")) == 1 ? QStringLiteral("末级") : QString();
    };
    m_model->setColumns(columns);
    m_model->setEditMode(false);
    m_model->setLockedColumns(QString());

    m_filter = std::make_unique<CatafilterDialog>();
    registerCommands();

    connect(m_vta12, &WorkTable::activeChanged, this, [this](bool active) {
        if (active)
            return;
        // The book was closed: whatever the window showed belongs to it.
        m_filled = false;
        m_tree = DataTree();
        m_pickList.clear();
        clearSortMark();
        setEditMode(false);
        Q_EMIT treeChanged();
        Q_EMIT pickListChanged();
    });
}

void CatanewController::registerCommands()
{
    for (const CommandInfo &c : kCommands) {
        const QString name = QString::fromLatin1(c.name);
        m_commands.add(name, QString::fromUtf16(c.hint), QStringLiteral("frmcatanew"));
        m_commands.setHint(name, QString::fromUtf16(c.hint));
        m_commands.setEnabled(name, true);
    }
    const auto bind = [this](const char *name, void (CatanewController::*method)()) {
        m_commands.setHandler(QString::fromLatin1(name), [this, method] { (this->*method)(); });
    };
    bind("addroot", &CatanewController::addroot);
    bind("addcata", &CatanewController::addcata);
    bind("addmxcata", &CatanewController::addmxcata);
    bind("modcata", &CatanewController::modcata);
    bind("delcata", &CatanewController::delcata);
    bind("savecata", &CatanewController::savecata);
    bind("catafilter", &CatanewController::catafilter);
    bind("toexcel", &CatanewController::toexcel);
    bind("inputcata", &CatanewController::inputcata);
    bind("inputsycata", &CatanewController::inputsycata);
    bind("pastecata", &CatanewController::pastecata);
    bind("refeshcata", &CatanewController::refeshcata);
    bind("okcata", &CatanewController::okcata);
    bind("catacecal", &CatanewController::catacecal);
}

QDate CatanewController::today() const
{
    return m_today ? m_today() : QDate::currentDate();
}

bool CatanewController::guard(const std::function<void()> &work)
{
    return runShowingDbError(m_prompter, Prompter::questionTitle(), work);
}

QString CatanewController::ck1Caption(bool ticked)
{
    return ticked ? QStringLiteral("显示所有下级科目") : QStringLiteral("只显示下一级科目");
}

void CatanewController::setShowAllDescendants(bool on)
{
    if (m_showAll == on)
        return;
    // The grid follows at the next tree click.
    m_showAll = on;
    Q_EMIT changed();
}

const DataTreeNode *CatanewController::currentNode() const
{
    const int selected = m_tree.selected;
    return selected >= 0 && selected < m_tree.size() ? &m_tree.nodes[selected] : nullptr;
}

// ---- opening

void CatanewController::applyRights()
{
    enrightlist(m_db, m_userid, QStringLiteral("frmcatanew"), m_commands);
    Q_EMIT changed();
}

bool CatanewController::cataExecute()
{
    m_result = false;
    return guard([this] {
        applyRights();
        if (!m_filled)
            refrm();
    });
}

void CatanewController::refrm()
{
    DataTree tree = retree(m_db, QString(), QStringLiteral("a12"));
    if (!tree.isEmpty()) {
        tree.selected = 0;
        const QString id = tree.nodes[0].pid;
        // Everything below the first node.
        loadGrid(QStringLiteral("select * from a12 where ") + subtreeCondition(QStringLiteral("a1201"), id));
    } else {
        m_vta12->clear();
    }
    m_tree = tree;
    rebuildPickList();
    setEditMode(false);
    m_filled = true;
    Q_EMIT treeChanged();
}

void CatanewController::rebuildPickList()
{
    QStringList list;
    m_db.forEach(QStringLiteral("select * from a14 where a1423=0 order by a1402"), [&list](const DbRow &row) {
        QString entry = row.text(QStringLiteral("a1403")) + QLatin1Char('_') + row.text(QStringLiteral("a1405"));
        if (!list.isEmpty())
            entry += QLatin1Char('[') + itypeName(row.integer(QStringLiteral("a1406"))) + QLatin1Char(']');
        list.append(entry);
    });
    m_pickList = list;
    Q_EMIT pickListChanged();
}

void CatanewController::setEditMode(bool on, const QString &locked)
{
    m_locked = on ? locked : QString();
    m_model->setLockedColumns(m_locked);
    m_model->setEditMode(on);
    Q_EMIT changed();
}

void CatanewController::clearSortMark()
{
    if (m_sortColumn >= 0 && m_sortColumn < m_captions.size())
        m_model->setCaption(m_model->column(m_sortColumn).field, m_captions[m_sortColumn]);
    m_sortColumn = -1;
}

void CatanewController::loadGrid(const QString &sql)
{
    recata(*m_vta12, m_db, sql + QStringLiteral(" order by a1202"), false);
    clearSortMark();
    Q_EMIT changed();
}

void CatanewController::loadNodeRows(const DataTreeNode &node)
{
    if (m_showAll)
        loadGrid(QStringLiteral("select * from a12 where ") + subtreeCondition(QStringLiteral("a1202"), node.pid));
    else
        loadGrid(QStringLiteral("select * from a12 where a1201=") + sqlText(node.pid));
}

void CatanewController::rebuildTree(const QString &selectedText, const QString &selectedPid)
{
    DataTree tree = retree(m_db, selectedText, QStringLiteral("a12"));
    // The node keeps its selection by id; its text only when the id is gone.
    if (const int byPid = selectedPid.isEmpty() ? -1 : tree.indexOfPid(selectedPid); byPid >= 0)
        tree.selected = byPid;
    m_tree = tree;
    Q_EMIT treeChanged();
}

// ---- browsing

void CatanewController::treea12Click(int index)
{
    if (index < 0 || index >= m_tree.size()) {
        Q_EMIT selectionChanged();
        return;
    }
    if (isEditMode()) {
        if (!m_prompter.confirm(QStringLiteral("当前项目还没有保存，离开会丢失，你确定离开吗?"), Prompter::questionTitle())) {
            Q_EMIT selectionChanged(); // the tree goes back to the node the grid belongs to
            return;
        }
        setEditMode(false);
    }
    m_tree.selected = index;
    const DataTreeNode node = m_tree.nodes[index];
    guard([&] { loadNodeRows(node); });
    Q_EMIT selectionChanged();
}

// ---- adding and modifying

bool CatanewController::confirmAdd()
{
    return !isEditMode()
           || m_prompter.ask(QStringLiteral("科目处于编缉状态，没有保存，确定新增吗？"), Prompter::checkTitle());
}

void CatanewController::addTemplate(bool needsNode, int detail, const QString &locked)
{
    if (!confirmAdd())
        return;
    const DataTreeNode *node = currentNode();
    if (needsNode && !node) {
        m_prompter.info(QStringLiteral("请选择左边的上级科目！"), Prompter::checkTitle());
        return;
    }
    {
        WorkTable::UpdateBlock block(*m_vta12);
        m_vta12->clear();
        const int at = m_vta12->append();
        m_vta12->setInteger(at, kSn, 1);
        m_vta12->setText(at, QStringLiteral("a1201"), needsNode ? node->pid : QString());
        m_vta12->setText(at, QStringLiteral("a1201fid"), needsNode ? node->id : QString());
        m_vta12->setInteger(at, QStringLiteral("a1206"), needsNode ? node->grade + 1 : 0);
        m_vta12->setInteger(at, QStringLiteral("a1207"), detail);
        m_vta12->setDate(at, QStringLiteral("a1211"), today());
    }
    clearSortMark();
    setEditMode(true, locked);
}

void CatanewController::addroot()
{
    addTemplate(false, 0, kLockedDetail);
}

void CatanewController::addcata()
{
    addTemplate(true, 0, kLockedClass);
}

void CatanewController::addmxcata()
{
    addTemplate(true, 1, kLockedDetail);
}

int CatanewController::appendRow()
{
    if (!isEditMode())
        return -1;
    const int from = m_vta12->currentRow();
    const QString parent = from >= 0 ? m_vta12->text(from, QStringLiteral("a1201")) : QString();
    const qint64 level = from >= 0 ? m_vta12->integer(from, QStringLiteral("a1206")) : 0;
    const qint64 detail = from >= 0 ? m_vta12->integer(from, QStringLiteral("a1207")) : 0;
    const int at = m_vta12->append();
    m_vta12->setText(at, QStringLiteral("a1201"), parent);
    m_vta12->setText(at, QStringLiteral("a1201fid"), parentCodeOf(parent));
    m_vta12->setInteger(at, QStringLiteral("a1206"), level);
    m_vta12->setInteger(at, QStringLiteral("a1207"), detail);
    m_vta12->setInteger(at, kSn, m_vta12->rowCount());
    m_vta12->setDate(at, QStringLiteral("a1211"), today());
    Q_EMIT changed();
    return at;
}

void CatanewController::modcata()
{
    if (m_vta12->isEmpty() || isEditMode())
        return;
    const QString id = m_vta12->text(m_vta12->currentRow(), QStringLiteral("a1202"));
    guard([&] {
        const DbRows rows = m_db.query(QStringLiteral("select * from a12 where a1202=") + sqlText(id));
        if (rows.empty()) {
            m_prompter.info(QStringLiteral("科目已不存在！"), Prompter::checkTitle());
            return;
        }
        recata(*m_vta12, m_db, rows, false);
        clearSortMark();
        const bool detail = m_vta12->integer(0, QStringLiteral("a1207")) == 1;
        setEditMode(true, detail ? kLockedDetail : kLockedDetail + QStringLiteral("item1/item2/"));
    });
}

// ---- deleting

void CatanewController::delcata()
{
    if (m_vta12->isEmpty())
        return;
    if (!m_prompter.ask(QStringLiteral("确定要删除当前科目码？"), Prompter::checkTitle()))
        return;
    const int row = m_vta12->currentRow();
    const QString id = m_vta12->text(row, QStringLiteral("a1202"));
    if (id.isEmpty()) {
        m_vta12->remove(row);
        Q_EMIT changed();
        return;
    }
    guard([&] {
        const QString key = sqlText(id);
        const auto refuse = [this](const char16_t *message) {
            m_prompter.info(QString::fromUtf16(message), Prompter::questionTitle());
        };
        if (exists(m_db, QStringLiteral("select * from a12 where a1201=") + key))
            return refuse(u"有子类或明细科目不能删除！");
        if (exists(m_db, QStringLiteral("select * from a15 where a1503=") + key))
            return refuse(u"已在余额表中使用不能删除！");
        if (exists(m_db, QStringLiteral("select * from a05 where a0505=") + key))
            return refuse(u"已在凭证中使用不能删除！");
        m_db.exec(QStringLiteral("delete from a12 where a1202=") + key);
        // The node goes by its id; another node with a similar code or text stays.
        if (const int node = m_tree.indexOfPid(id); node >= 0) {
            const bool wasSelected = m_tree.selected == node;
            m_tree.removeNode(node);
            Q_EMIT treeChanged();
            if (wasSelected)
                Q_EMIT selectionChanged();
        }
        m_vta12->remove(row);
        Q_EMIT changed();
    });
}

// ---- saving

QString CatanewController::checkoneitem(int row, const QStringList &codesBefore)
{
    WorkTable &vt = *m_vta12;
    QString text;
    const auto fail = [&text](const char16_t *message) { text += QLatin1Char('/') + QString::fromUtf16(message); };

    // 1. The parent exists and, while a detail account, is not used yet.
    const QString parent = vt.text(row, QStringLiteral("a1201"));
    if (!parent.isEmpty()) {
        const std::optional<DbRow> stored = m_db.queryOne(QStringLiteral("select * from a12 where a1202=") + sqlText(parent));
        if (!stored) {
            fail(u"上级科目不存在！");
        } else if (stored->integer(QStringLiteral("a1207")) == 1) {
            if (exists(m_db, QStringLiteral("select * from a15 where a1503=") + sqlText(parent)))
                fail(u"上一级科目已在余额表中使用，不能在其在面增加科目！");
            else if (exists(m_db, QStringLiteral("select * from a05 where a0505=") + sqlText(parent)))
                fail(u"上一级科目已在凭证中使用！不能在其在面增加科目！");
        }
    }

    // 2. The code: present, unique among the stored accounts and the rows of this save.
    const QString code = vt.text(row, QStringLiteral("a1203")).trimmed();
    if (code.isEmpty()) {
        fail(u"科目编码不能为空！");
    } else {
        const QString id = vt.text(row, QStringLiteral("a1202"));
        const bool typedTwice = codesBefore.contains(code);
        if (!id.isEmpty()) {
            if (exists(m_db, QStringLiteral("select * from a12 where  a1201=") + sqlText(id)))
                fail(u"有子科目不能修改！");
            else if (typedTwice
                     || exists(m_db, QStringLiteral("select * from a12 where  a1203=") + sqlText(code)
                                         + QStringLiteral(" and a1202<>") + sqlText(id)))
                fail(u"科目编码重复！");
            const std::optional<DbRow> stored =
                m_db.queryOne(QStringLiteral("select * from a12 where  a1202=") + sqlText(id));
            if (!stored) {
                fail(u"科目已不存在！");
            } else if (stored->integer(QStringLiteral("a1207")) == 1) {
                if (exists(m_db, QStringLiteral("select * from a15 where a1503=") + sqlText(id)))
                    fail(u"科目已在余额表中使用，不能修改！");
                else if (exists(m_db, QStringLiteral("select * from a05 where a0505=") + sqlText(id)))
                    fail(u"科目已在凭证中使用！不能修改！");
            }
        } else if (typedTwice || exists(m_db, QStringLiteral("select * from a12 where a1203=") + sqlText(code))) {
            fail(u"科目编码重复！");
        }
    }

    // 3. The name.
    if (vt.text(row, QStringLiteral("a1205")).trimmed().isEmpty())
        fail(u"名称不能为空！");

    // 4.-7. The item classes: detail accounts only, existing, different, not both inventory.
    const bool detail = vt.integer(row, QStringLiteral("a1207")) == 1;
    QString ids[2];
    qint64 attributes[2] = {-1, -1};
    const char *cells[2] = {"item1", "item2"};
    const char *columns[2] = {"a1208", "a1209"};
    const char16_t *wrong[2] = {u"辅助项目1选择不正确！", u"辅助项目2选择不正确！"};
    for (int i = 0; i < 2; ++i) {
        const QString cell = vt.text(row, QString::fromLatin1(cells[i])).trimmed();
        if (cell.isEmpty()) {
            // A cleared cell removes the setting.
            vt.setText(row, QString::fromLatin1(columns[i]), QString());
            continue;
        }
        if (!detail) {
            fail(u"分类科目不能设置辅助核算！");
            continue;
        }
        const QString cut = itemCut(cell);
        const std::optional<ItemClass> itemClass = resolveItemClass(m_db, cut);
        if (!itemClass) {
            fail(wrong[i]);
            ids[i] = cut;
            continue;
        }
        vt.setText(row, QString::fromLatin1(columns[i]), itemClass->id);
        ids[i] = itemClass->id;
        attributes[i] = itemClass->attribute;
    }
    if (detail && !ids[0].isEmpty() && ids[0] == ids[1])
        fail(u"辅助1与辅助2不能是同一个项目！");
    if (detail && attributes[0] == 3 && attributes[1] == 3)
        fail(u"辅助1与辅助2不能同时为存货项目！");

    if (text.isEmpty())
        return QString();
    return QStringLiteral("序号:") + QString::number(vt.integer(row, kSn)) + text;
}

QStringList CatanewController::checkitem()
{
    QStringList report;
    QStringList codes;
    for (int row = 0; row < m_vta12->rowCount(); ++row)
        m_vta12->setInteger(row, kSn, row + 1);
    for (int row = 0; row < m_vta12->rowCount(); ++row) {
        const QString line = checkoneitem(row, codes);
        if (!line.isEmpty())
            report.append(line);
        const QString code = m_vta12->text(row, QStringLiteral("a1203")).trimmed();
        if (!code.isEmpty())
            codes.append(code);
    }
    return report;
}

void CatanewController::saveitem()
{
    WorkTable &vt = *m_vta12;
    struct Written {
        QString id;
        QString code;
        QString name;
        QString pinyin;
        QString remark;
    };
    QList<Written> written;
    const QString date = m_db.dateLiteral(today());
    m_db.transaction([&] {
        written.clear();
        for (int row = 0; row < vt.rowCount(); ++row) {
            const QString parent = vt.text(row, QStringLiteral("a1201"));
            if (!parent.isEmpty()) {
                const std::optional<DbRow> stored =
                    m_db.queryOne(QStringLiteral("select * from a12 where a1202=") + sqlText(parent));
                // A detail account that gets a child becomes a classification account.
                if (stored && stored->integer(QStringLiteral("a1207")) == 1)
                    m_db.exec(QStringLiteral("update a12 set a1207=0, a1208='', a1209='' where a1202=") + sqlText(parent));
            }
            Written w;
            w.code = vt.text(row, QStringLiteral("a1203")).trimmed();
            w.name = vt.text(row, QStringLiteral("a1205")).trimmed();
            w.pinyin = getpym(w.name);
            w.remark = vt.text(row, QStringLiteral("a1210")).trimmed();
            w.id = parent.isEmpty() ? w.code : parent + pathSeparator() + w.code;
            const QString a1208 = vt.text(row, QStringLiteral("a1208")).trimmed();
            const QString a1209 = vt.text(row, QStringLiteral("a1209")).trimmed();
            const QString oldId = vt.text(row, QStringLiteral("a1202"));
            if (!oldId.isEmpty()) {
                m_db.exec(QStringLiteral("update a12 set a1201=") + sqlText(parent) + QStringLiteral(",a1202=")
                          + sqlText(w.id) + QStringLiteral(",a1203=") + sqlText(w.code) + QStringLiteral(",a1204=")
                          + sqlText(w.pinyin) + QStringLiteral(",a1205=") + sqlText(w.name) + QStringLiteral(",a1208=")
                          + sqlText(a1208) + QStringLiteral(",a1209=") + sqlText(a1209) + QStringLiteral(",a1210=")
                          + sqlText(w.remark) + QStringLiteral(",a1211=") + date + QStringLiteral(" where a1202=")
                          + sqlText(oldId));
            } else {
                m_db.exec(QStringLiteral("insert into a12 values(") + sqlText(parent) + QLatin1Char(',') + sqlText(w.id)
                          + QLatin1Char(',') + sqlText(w.code) + QLatin1Char(',') + sqlText(w.pinyin) + QLatin1Char(',')
                          + sqlText(w.name) + QLatin1Char(',')
                          + QString::number(vt.integer(row, QStringLiteral("a1206"))) + QLatin1Char(',')
                          + QString::number(vt.integer(row, QStringLiteral("a1207"))) + QLatin1Char(',')
                          + sqlText(a1208) + QLatin1Char(',') + sqlText(a1209) + QLatin1Char(',') + sqlText(w.remark)
                          + QLatin1Char(',') + date + QStringLiteral(",0,'')"));
            }
            written.append(w);
        }
    });
    // Only a committed save changes the rows.
    for (int row = 0; row < vt.rowCount() && row < written.size(); ++row) {
        const Written &w = written[row];
        vt.setText(row, QStringLiteral("a1202"), w.id);
        vt.setText(row, QStringLiteral("a1203"), w.code);
        vt.setText(row, QStringLiteral("a1204"), w.pinyin);
        vt.setText(row, QStringLiteral("a1205"), w.name);
        vt.setText(row, QStringLiteral("a1210"), w.remark);
        vt.setDate(row, QStringLiteral("a1211"), today());
    }
}

void CatanewController::savecata()
{
    if (m_vta12->isEmpty() || !isEditMode())
        return;
    QStringList report;
    if (!guard([&] { report = checkitem(); }))
        return;
    if (!report.isEmpty()) {
        m_prompter.validationReport(report.join(QLatin1Char('\n')));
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

void CatanewController::catafilter()
{
    if (isEditMode()) {
        m_prompter.info(QStringLiteral("科目处于编辑状态！"), Prompter::checkTitle());
        return;
    }
    guard([this] {
        if (!exists(m_db, QStringLiteral("select * from a12 where a1207=0 order by a1202"))) {
            m_prompter.info(QStringLiteral("还没有设置科目！"), Prompter::checkTitle());
            return;
        }
        m_filter->setCaption(QStringLiteral("科目筛选"));
        if (!m_prompter.execDialog(*m_filter))
            return;
        const std::optional<QString> condition = m_filter->condition(m_prompter);
        if (!condition)
            return;
        loadGrid(QStringLiteral("select * from a12 where ") + *condition);
    });
}

CatafilterDialog &CatanewController::filterDialog() const
{
    return *m_filter;
}

void CatanewController::refeshcata()
{
    if (isEditMode()
        && !m_prompter.confirm(QStringLiteral("当前科目还没有保存，离开会丢失，你确定离开吗?"), Prompter::questionTitle()))
        return;
    const DataTreeNode *node = currentNode();
    const QString text = node ? node->text : QString();
    const QString pid = node ? node->pid : QString();
    guard([&] {
        rebuildTree(text, pid);
        if (const DataTreeNode *now = currentNode(); !now) {
            m_vta12->clear();
            clearSortMark();
            Q_EMIT changed();
        } else {
            loadNodeRows(*now);
        }
        rebuildPickList();
    });
}

void CatanewController::toexcel()
{
    try {
        ExporttoExcel(m_prompter, *m_vta12, *m_model, QStringLiteral("会计科目明细表"));
    } catch (const std::exception &error) {
        m_prompter.info(QString::fromLocal8Bit(error.what()), Prompter::questionTitle());
    }
}

// ---- importing and pasting

void CatanewController::importChart(int which)
{
    bool imported = false;
    const BuiltinChart chart = which == 0 ? BuiltinChart::Enterprise : BuiltinChart::Institution;
    guard([&] {
        imported = importBuiltinChart(m_db, m_prompter, chart, today(),
                                      [this](int done, int total) { Q_EMIT importProgress(done, total); });
    });
    Q_EMIT importFinished();
    if (!imported)
        return;
    // The chart was replaced: the grid held accounts that are gone.
    m_vta12->clear();
    clearSortMark();
    setEditMode(false);
    guard([this] {
        m_tree = retree(m_db, QString(), QStringLiteral("a12"));
        Q_EMIT treeChanged();
    });
}

void CatanewController::inputcata()
{
    importChart(0);
}

void CatanewController::inputsycata()
{
    importChart(1);
}

void CatanewController::pastecata()
{
    const ClipboardText clipboard = m_clipboard ? m_clipboard : ClipboardText([] { return QString(); });
    const std::optional<QList<PastedAccount>> pasted = askPastedAccounts(m_prompter, currentNode() != nullptr, clipboard);
    const DataTreeNode *node = currentNode();
    if (!pasted || !node)
        return;
    {
        WorkTable::UpdateBlock block(*m_vta12);
        if (!isEditMode())
            m_vta12->clear();
        for (const PastedAccount &account : *pasted) {
            const int at = m_vta12->append();
            m_vta12->setInteger(at, kSn, at + 1);
            m_vta12->setText(at, QStringLiteral("a1201"), node->pid);
            m_vta12->setText(at, QStringLiteral("a1201fid"), node->id);
            m_vta12->setInteger(at, QStringLiteral("a1206"), node->grade + 1);
            m_vta12->setInteger(at, QStringLiteral("a1207"), 1);
            m_vta12->setText(at, QStringLiteral("a1203"), account.a1203);
            m_vta12->setText(at, QStringLiteral("a1205"), account.a1205);
            m_vta12->setText(at, QStringLiteral("a1210"), account.a1210);
            m_vta12->setDate(at, QStringLiteral("a1211"), today());
        }
    }
    clearSortMark();
    if (!m_vta12->isEmpty())
        setEditMode(true, kLockedDetail);
    else
        Q_EMIT changed();
}

// ---- closing, sorting, picking

void CatanewController::okcata()
{
    m_result = true;
    Q_EMIT closeRequested(true);
}

void CatanewController::catacecal()
{
    m_result = false;
    Q_EMIT closeRequested(false);
}

bool CatanewController::gridDoubleClick(int row)
{
    if (m_fldname != QLatin1String("a0505name") && m_fldname != QLatin1String("a07a"))
        return false;
    if (row < 0 || row >= m_vta12->rowCount())
        return false;
    m_vta12->setCurrentRow(row);
    m_fldname.clear();
    m_result = true;
    Q_EMIT closeRequested(true);
    return true;
}

std::optional<CatanewController::Account> CatanewController::currentAccount() const
{
    const int row = m_vta12->currentRow();
    if (row < 0)
        return std::nullopt;
    Account account;
    account.id = m_vta12->text(row, QStringLiteral("a1202"));
    account.code = m_vta12->text(row, QStringLiteral("a1203"));
    account.name = m_vta12->text(row, QStringLiteral("a1205"));
    account.detail = m_vta12->integer(row, QStringLiteral("a1207")) == 1;
    account.a1208 = m_vta12->text(row, QStringLiteral("a1208"));
    account.a1209 = m_vta12->text(row, QStringLiteral("a1209"));
    return account;
}

void CatanewController::sortByColumn(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    if (column == m_sortColumn) {
        clearSortMark();
        m_vta12->sort(QStringLiteral("a1202"));
        return;
    }
    clearSortMark();
    const QString field = m_model->column(column).field;
    m_vta12->sort(field);
    m_model->setCaption(field, m_captions[column] + QStringLiteral("↓"));
    m_sortColumn = column;
}
