#include "masterdata/bal.h"

#include "app/datamodule.h"
#include "app/prompter.h"
#include "output/gridexport.h"
#include "common/dates.h"
#include "common/pinyin.h"
#include "masterdata/bal1.h"
#include "masterdata/catafilter.h"
#include "masterdata/itemfilter.h"
#include "masterdata/lookitem_dialog.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QHash>
#include <QSet>
#include <stdexcept>

namespace {

const QString kSn = QStringLiteral("sn");
const QString kLocked = QStringLiteral("/sn/a1502/a1503name/monbal/numbal/unit/stype/price/enddorc/");
const QString kDebit = QStringLiteral("借");
const QString kCredit = QStringLiteral("贷");
const QString kEven = QStringLiteral("平");

struct CommandInfo {
    const char *name;
    const char16_t *hint;
};

const CommandInfo kCommands[] = {
    {"addbal", u"增加"},          {"delbal", u"删除"},       {"modbal", u"修改"},
    {"balfilter", u"筛选"},       {"balitemfilter", u"按辅助项目筛选"},
    {"baltoexcel", u"导出到EXCEL"}, {"refreshbal", u"刷新"},  {"savebal", u"保存"},
    {"trialbal", u"试算平衡"},    {"exitbal", u"退出"},
};

// An item belongs to a class when its id lies in the class's subtree.
bool inClass(const QString &itemId, const QString &classId)
{
    return !classId.isEmpty() && itemId.startsWith(classId + pathSeparator());
}

QString fld(int which)
{
    return which == 2 ? QStringLiteral("a1505") : QStringLiteral("a1504");
}

} // namespace

QString balanceKey(const QDate &date, const QString &a1503, const QString &a1504, const QString &a1505)
{
    const QChar open(0x250C);
    const QChar close(0x2510);
    return zqvdatetostr(date) + open + a1503 + close + open + a1504 + close + open + a1505 + close;
}

QDate readStartDate(Db &db)
{
    const std::optional<DbRow> row = db.queryOne(QStringLiteral("select * from a11"));
    return row ? row->date(QStringLiteral("a1101")) : QDate();
}

bool isBalanceClosed(Db &db, const QDate &startDate)
{
    if (!startDate.isValid())
        return false;
    // Closing a year writes its balances dated 1 January of the next year; any later year counts too.
    const QDate firstClosing(startDate.year() + 1, 1, 1);
    return db.queryOne(QStringLiteral("select * from a15 where a1502>=") + db.dateLiteral(firstClosing)).has_value();
}

DbRows lookBalanceAccount(Db &db, const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    for (const char *column : {"a1203", "a1204", "a1205"}) {
        DbRows rows = db.query(QStringLiteral("select * from a12 where a1207=1 and ") + QString::fromLatin1(column)
                               + QLatin1Char('=') + sqlText(typed) + QStringLiteral(" order by a1202"));
        if (!rows.empty())
            return rows;
    }
    return {};
}

QList<WorkField> BalController::vta15Fields()
{
    return Tdmdata::workTableFields(QStringLiteral("vta15"));
}

QStringList BalController::commandNames()
{
    QStringList names;
    for (const CommandInfo &c : kCommands)
        names.append(QString::fromLatin1(c.name));
    return names;
}

BalController::BalController(Db &mycon, Prompter &prompter, WorkTable &vta15, WorkTable &vtbal, QObject *parent)
    : QObject(parent), m_db(mycon), m_prompter(prompter), m_vta15(&vta15), m_vtbal(&vtbal),
      m_model(new WorkTableModel(&vta15, this))
{
    init();
}

BalController::BalController(Db &mycon, Prompter &prompter, QObject *parent)
    : QObject(parent), m_db(mycon), m_prompter(prompter),
      m_ownVta15(std::make_unique<WorkTable>(QStringLiteral("vta15"), vta15Fields())),
      m_ownVtbal(std::make_unique<WorkTable>(QStringLiteral("vtbal"), Tdmdata::workTableFields(QStringLiteral("vtbal")))),
      m_vta15(m_ownVta15.get()), m_vtbal(m_ownVtbal.get()), m_model(new WorkTableModel(m_ownVta15.get(), this))
{
    m_ownVta15->activate();
    m_ownVtbal->activate();
    init();
}

BalController::~BalController() = default;

void BalController::init()
{
    m_vtlookitem = std::make_unique<WorkTable>(QStringLiteral("vtlookitem"), vta14Fields());
    m_vtlookitem->activate();
    m_trial = std::make_unique<Bal1Controller>(m_db, m_prompter, *m_vtbal);
    m_catafilter = std::make_unique<CatafilterDialog>();
    m_itemfilter = std::make_unique<ItemfilterDialog>();

    const QString refused = QStringLiteral("'") + pathSeparator();
    QList<WorkColumn> columns = {
        {QStringLiteral("sn"), QStringLiteral("序号"), 5},          {QStringLiteral("a1503name"), QStringLiteral("会计科目"), 24},
        {QStringLiteral("a1504name"), QStringLiteral("辅助1"), 16}, {QStringLiteral("a1505name"), QStringLiteral("辅助2"), 16},
        {QStringLiteral("dorc"), QStringLiteral("借/贷"), 4},        {QStringLiteral("a1507"), QStringLiteral("年初余额"), 12},
        {QStringLiteral("a1508"), QStringLiteral("借方累计"), 12},  {QStringLiteral("a1509"), QStringLiteral("贷方累计"), 12},
        {QStringLiteral("enddorc"), QStringLiteral("借/贷"), 4},     {QStringLiteral("monbal"), QStringLiteral("期末余额"), 12},
        {QStringLiteral("a1510"), QStringLiteral("年初数量"), 10},  {QStringLiteral("a1511"), QStringLiteral("收入累计"), 10},
        {QStringLiteral("a1512"), QStringLiteral("发出累计"), 10},  {QStringLiteral("numbal"), QStringLiteral("期末结存"), 10},
        {QStringLiteral("price"), QStringLiteral("结存价"), 10},    {QStringLiteral("unit"), QStringLiteral("计量"), 6},
        {QStringLiteral("stype"), QStringLiteral("规格型号"), 10},  {QStringLiteral("a1506"), QStringLiteral("批号"), 10}};
    for (WorkColumn &column : columns) {
        column.rejectedChars = refused;
        m_captions.append(column.caption);
    }
    const auto absolute = [](const char *field) {
        return [name = QString::fromLatin1(field)](const WorkTable &t, int row) { return t.money(row, name).abs().amountText(); };
    };
    columns[5].displayText = absolute("a1507");
    columns[9].displayText = absolute("monbal");
    columns[4].alignment = Qt::AlignCenter;
    columns[8].alignment = Qt::AlignCenter;
    m_model->setColumns(columns);
    m_model->setEditMode(false);
    m_model->setLockedColumns(QString());
    registerCommands();

    connect(m_vta15, &WorkTable::activeChanged, this, [this](bool active) {
        if (active)
            return;
        m_filled = false;
        m_tree = DataTree();
        clearSortMark();
        setEditMode(false);
        Q_EMIT treeChanged();
    });
}

void BalController::registerCommands()
{
    for (const CommandInfo &c : kCommands) {
        const QString name = QString::fromLatin1(c.name);
        m_commands.add(name, QString::fromUtf16(c.hint), QStringLiteral("frmbal"));
        m_commands.setHint(name, QString::fromUtf16(c.hint));
        m_commands.setEnabled(name, true);
    }
    const auto bind = [this](const char *name, void (BalController::*method)()) {
        m_commands.setHandler(QString::fromLatin1(name), [this, method] { (this->*method)(); });
    };
    bind("addbal", &BalController::addbal);
    bind("delbal", &BalController::delbal);
    bind("modbal", &BalController::modbal);
    bind("balfilter", &BalController::balfilter);
    bind("balitemfilter", &BalController::balitemfilter);
    bind("baltoexcel", &BalController::baltoexcel);
    bind("refreshbal", &BalController::refreshbal);
    bind("savebal", &BalController::savebal);
    bind("trialbal", &BalController::trialbal);
    bind("exitbal", &BalController::exitbal);
}

QString BalController::caption() const
{
    return QStringLiteral("初始化建账余额，建账日期：") + dateText(m_startdate);
}

QDate BalController::today() const
{
    return m_today ? m_today() : QDate::currentDate();
}

bool BalController::guard(const std::function<void()> &work)
{
    return runShowingDbError(m_prompter, Prompter::questionTitle(), work);
}

QString BalController::ck1Caption(bool ticked)
{
    return ticked ? QStringLiteral("显示所有下级余额") : QStringLiteral("只显示下一级余额");
}

void BalController::setShowAllDescendants(bool on)
{
    if (m_showAll == on)
        return;
    m_showAll = on;
    Q_EMIT changed();
}

const DataTreeNode *BalController::currentNode() const
{
    const int selected = m_tree.selected;
    return selected >= 0 && selected < m_tree.size() ? &m_tree.nodes[selected] : nullptr;
}

void BalController::setEditMode(bool on)
{
    m_locked = on ? kLocked : QString();
    m_model->setLockedColumns(m_locked);
    m_model->setEditMode(on);
    Q_EMIT changed();
}

void BalController::clearSortMark()
{
    if (m_sortColumn >= 0 && m_sortColumn < m_captions.size())
        m_model->setCaption(m_model->column(m_sortColumn).field, m_captions[m_sortColumn]);
    m_sortColumn = -1;
}

// ---- opening

bool BalController::balExecute()
{
    bool open = false;
    guard([&] {
        const QDate start = readStartDate(m_db);
        if (isBalanceClosed(m_db, start)) {
            m_prompter.info(closedMessage(), Prompter::questionTitle());
            return;
        }
        if (!m_filled || start != m_startdate) {
            m_startdate = start;
            DataTree tree = retree(m_db, QString(), QStringLiteral("a12"));
            m_vta15->clear();
            setEditMode(false);
            if (!tree.isEmpty()) {
                tree.selected = 0;
                m_tree = tree;
                rebal(QStringLiteral("select * from a15 where ") + subtreeCondition(QStringLiteral("a1503"), tree.nodes[0].pid));
            } else {
                m_tree = tree;
            }
            m_filled = true;
            Q_EMIT treeChanged();
        }
        open = true;
    });
    return open;
}

// ---- loading

void BalController::rebal(const QString &sql, const QString &oldid, bool clearFirst)
{
    const DbRows rows = m_db.query(sql);
    struct Loaded {
        DbRow row;
        QString accountName;
        QString root1, root2;
        QString name[2], unit[2], stype[2];
    };
    std::vector<Loaded> loaded;
    Money sums[6];
    for (const DbRow &row : rows) {
        Loaded l;
        l.row = row;
        const QString account = row.text(QStringLiteral("a1503"));
        if (const std::optional<DbRow> a12 = m_db.queryOne(QStringLiteral("select * from a12 where a1202=") + sqlText(account))) {
            l.accountName = getfullcataname(m_db, account);
            l.root1 = a12->text(QStringLiteral("a1208"));
            l.root2 = a12->text(QStringLiteral("a1209"));
        }
        for (int i = 0; i < 2; ++i) {
            const QString itemId = row.text(fld(i + 1));
            if (itemId.isEmpty())
                continue;
            if (const std::optional<DbRow> item = m_db.queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(itemId))) {
                l.name[i] = getfullitemname(m_db, itemId);
                l.unit[i] = item->text(QStringLiteral("a1418"));
                l.stype[i] = item->text(QStringLiteral("a1419"));
            }
        }
        for (int k = 0; k < 6; ++k)
            sums[k] += row.money(QStringLiteral("a15%1").arg(7 + k, 2, 10, QLatin1Char('0')));
        loaded.push_back(std::move(l));
    }

    WorkTable::UpdateBlock block(*m_vta15);
    if (clearFirst)
        m_vta15->clear();
    int sn = 0;
    for (const Loaded &l : loaded) {
        const int at = m_vta15->append();
        m_vta15->setInteger(at, kSn, ++sn);
        m_vta15->setInteger(at, QStringLiteral("issumrow"), 0);
        for (int c = 1; c <= 14; ++c) {
            const QString name = QStringLiteral("a15%1").arg(c, 2, 10, QLatin1Char('0'));
            m_vta15->setValue(at, name, l.row.value(name));
        }
        const Money opening = l.row.money(QStringLiteral("a1507"));
        m_vta15->setMoney(at, QStringLiteral("a1507"), opening.abs());
        m_vta15->setText(at, QStringLiteral("dorc"), opening.isZero() ? kEven : opening > Money() ? kDebit : kCredit);
        m_vta15->setText(at, QStringLiteral("a1503name"), l.accountName);
        m_vta15->setText(at, QStringLiteral("a1503nameold"), l.accountName);
        m_vta15->setText(at, QStringLiteral("a1504rootid"), l.root1);
        m_vta15->setText(at, QStringLiteral("a1505rootid"), l.root2);
        for (int i = 0; i < 2; ++i) {
            const QString f = fld(i + 1);
            m_vta15->setText(at, QString(f + QStringLiteral("name")), l.name[i]);
            m_vta15->setText(at, QString(f + QStringLiteral("nameold")), l.name[i]);
            m_vta15->setText(at, QString(f + QStringLiteral("unit")), l.unit[i]);
            m_vta15->setText(at, QString(f + QStringLiteral("stype")), l.stype[i]);
        }
    }
    if (loaded.size() > 1) {
        const int at = m_vta15->append();
        m_vta15->setInteger(at, kSn, ++sn);
        m_vta15->setInteger(at, QStringLiteral("issumrow"), 1);
        m_vta15->setText(at, QStringLiteral("a1503name"), QStringLiteral("合计："));
        for (int k = 0; k < 6; ++k)
            m_vta15->setMoney(at, QStringLiteral("a15%1").arg(7 + k, 2, 10, QLatin1Char('0')), sums[k]);
    }
    const int back = oldid.isEmpty() ? -1 : m_vta15->locate(QStringLiteral("a1501"), oldid);
    m_vta15->setCurrentRow(back >= 0 ? back : 0);
    Q_EMIT changed();
}

void BalController::renumber()
{
    for (int row = 0; row < m_vta15->rowCount(); ++row)
        m_vta15->setInteger(row, kSn, row + 1);
}

void BalController::loadNode(const DataTreeNode &node)
{
    clearSortMark();
    if (m_showAll)
        rebal(QStringLiteral("select * from a15 where ") + subtreeCondition(QStringLiteral("a1503"), node.pid)
              + QStringLiteral(" order by a1503"));
    else
        rebal(QStringLiteral("select * from a15 where a1503=") + sqlText(node.pid) + QStringLiteral(" order by a1503"));
}

// ---- browsing

void BalController::treea15Click(int index)
{
    if (index < 0 || index >= m_tree.size()) {
        Q_EMIT selectionChanged();
        return;
    }
    if (isEditMode()) {
        if (!m_prompter.confirm(QStringLiteral("当前余额还没有保存，离开会丢失，你确定离开吗?"), Prompter::questionTitle())) {
            Q_EMIT selectionChanged();
            return;
        }
    }
    m_tree.selected = index;
    const DataTreeNode node = m_tree.nodes[index];
    const int current = m_vta15->currentRow();
    const QString oldid = current >= 0 ? m_vta15->text(current, QStringLiteral("a1501")) : QString();
    setEditMode(false);
    guard([&] {
        m_vta15->clear();
        loadNode(node);
        const int back = m_vta15->locate(QStringLiteral("a1501"), oldid);
        if (back >= 0 && !oldid.isEmpty())
            m_vta15->setCurrentRow(back);
    });
    Q_EMIT selectionChanged();
}

void BalController::refreshbal()
{
    if (isEditMode()
        && !m_prompter.confirm(QStringLiteral("当前余额还没有保存，离开会丢失，你确定离开吗?"), Prompter::questionTitle()))
        return;
    const DataTreeNode *node = currentNode();
    setEditMode(false);
    if (!node) {
        m_vta15->clear();
        Q_EMIT changed();
        return;
    }
    const QString pid = node->pid;
    const QString text = node->text;
    guard([&] {
        DataTree tree = retree(m_db, text, QStringLiteral("a12"));
        if (const int byPid = tree.indexOfPid(pid); byPid >= 0)
            tree.selected = byPid;
        m_tree = tree;
        Q_EMIT treeChanged();
        m_vta15->clear();
        if (const DataTreeNode *selected = currentNode())
            loadNode(*selected);
    });
}

// ---- adding, modifying, deleting

QString BalController::classLabel(const QString &classId)
{
    return itemClassLabel(m_db, classId);
}

void BalController::addbal()
{
    const DataTreeNode *node = currentNode();
    if (!node) {
        m_prompter.info(QStringLiteral("请选择左边的会计科目！"), Prompter::checkTitle());
        return;
    }
    const QString pid = node->pid;
    guard([&] {
        const DbRows accounts = m_db.query(QStringLiteral("select * from a12 where a1207=1 and ")
                                           + subtreeCondition(QStringLiteral("a1202"), pid) + QStringLiteral(" order by a1202"));
        if (accounts.empty()) {
            m_prompter.info(QStringLiteral("所选的会计科目下没有明细科目！"), Prompter::checkTitle());
            return;
        }
        QList<QStringList> prepared;
        for (const DbRow &a : accounts) {
            const QString r1 = a.text(QStringLiteral("a1208"));
            const QString r2 = a.text(QStringLiteral("a1209"));
            prepared.append({a.text(QStringLiteral("a1202")),
                             a.text(QStringLiteral("a1203")) + QLatin1Char('_') + a.text(QStringLiteral("a1205")), r1, r2,
                             classLabel(r1), classLabel(r2)});
        }
        {
            WorkTable::UpdateBlock block(*m_vta15);
            if (!isEditMode())
                m_vta15->clear();
            // Total rows never belong to the edited rows.
            for (int row = m_vta15->rowCount() - 1; row >= 0; --row) {
                if (m_vta15->integer(row, QStringLiteral("issumrow")) != 0)
                    m_vta15->remove(row);
            }
            int first = -1;
            for (const QStringList &p : prepared) {
                const int at = m_vta15->append();
                if (first < 0)
                    first = at;
                m_vta15->setInteger(at, kSn, m_vta15->rowCount());
                m_vta15->setInteger(at, QStringLiteral("issumrow"), 0);
                m_vta15->setDate(at, QStringLiteral("a1502"), m_startdate);
                m_vta15->setText(at, QStringLiteral("a1503"), p[0]);
                m_vta15->setText(at, QStringLiteral("a1503name"), p[1]);
                m_vta15->setText(at, QStringLiteral("a1503nameold"), p[1]);
                m_vta15->setText(at, QStringLiteral("a1504rootid"), p[2]);
                m_vta15->setText(at, QStringLiteral("a1505rootid"), p[3]);
                m_vta15->setText(at, QStringLiteral("a1504name"), p[4]);
                m_vta15->setText(at, QStringLiteral("a1504nameold"), p[4]);
                m_vta15->setText(at, QStringLiteral("a1505name"), p[5]);
                m_vta15->setText(at, QStringLiteral("a1505nameold"), p[5]);
            }
            m_vta15->setCurrentRow(first);
        }
        clearSortMark();
        setEditMode(true);
    });
}

int BalController::appendRow()
{
    if (!isEditMode())
        return -1;
    const int from = m_vta15->currentRow();
    if (from < 0)
        return -1;
    const QString account = m_vta15->text(from, QStringLiteral("a1503"));
    const QString dorc = m_vta15->text(from, QStringLiteral("dorc"));
    const QString r1 = m_vta15->text(from, QStringLiteral("a1504rootid"));
    const QString r2 = m_vta15->text(from, QStringLiteral("a1505rootid"));
    QString name;
    QString l1;
    QString l2;
    if (!guard([&] {
            if (const std::optional<DbRow> a = m_db.queryOne(QStringLiteral("select * from a12 where a1207=1 and a1202=")
                                                             + sqlText(account)))
                name = a->text(QStringLiteral("a1203")) + QLatin1Char('_') + a->text(QStringLiteral("a1205"));
            l1 = classLabel(r1);
            l2 = classLabel(r2);
        }))
        return -1;
    const int at = m_vta15->append();
    m_vta15->setInteger(at, kSn, m_vta15->rowCount());
    m_vta15->setInteger(at, QStringLiteral("issumrow"), 0);
    m_vta15->setDate(at, QStringLiteral("a1502"), m_startdate);
    m_vta15->setText(at, QStringLiteral("a1503"), account);
    m_vta15->setText(at, QStringLiteral("a1503name"), name);
    m_vta15->setText(at, QStringLiteral("a1503nameold"), name);
    m_vta15->setText(at, QStringLiteral("dorc"), dorc);
    m_vta15->setText(at, QStringLiteral("a1504rootid"), r1);
    m_vta15->setText(at, QStringLiteral("a1505rootid"), r2);
    m_vta15->setText(at, QStringLiteral("a1504name"), l1);
    m_vta15->setText(at, QStringLiteral("a1504nameold"), l1);
    m_vta15->setText(at, QStringLiteral("a1505name"), l2);
    m_vta15->setText(at, QStringLiteral("a1505nameold"), l2);
    Q_EMIT changed();
    return at;
}

void BalController::modbal()
{
    if (m_vta15->isEmpty())
        return;
    const int row = m_vta15->currentRow();
    if (m_vta15->integer(row, QStringLiteral("issumrow")) != 0)
        return;
    if (isEditMode()) {
        m_prompter.info(QStringLiteral("余额表处于编辑状态！"), Prompter::checkTitle());
        return;
    }
    const QString key = m_vta15->text(row, QStringLiteral("a1501"));
    guard([&] {
        rebal(QStringLiteral("select * from a15 where a1501=") + sqlText(key), key);
        clearSortMark();
        setEditMode(true);
    });
}

void BalController::delbal()
{
    if (m_vta15->isEmpty())
        return;
    const int row = m_vta15->currentRow();
    if (m_vta15->integer(row, QStringLiteral("issumrow")) != 0)
        return;
    if (!m_prompter.ask(QStringLiteral("确定要删除当前余额码？"), Prompter::checkTitle()))
        return;
    const QString key = m_vta15->text(row, QStringLiteral("a1501"));
    if (!key.isEmpty() && !guard([&] { m_db.exec(QStringLiteral("delete from a15 where a1501=") + sqlText(key)); }))
        return;
    m_vta15->remove(row);
    Q_EMIT changed();
}

// ---- items

void BalController::applyItem(int row, const QString &f, const DbRow &item)
{
    const QString id = item.text(QStringLiteral("a1402"));
    const QString name = getfullitemname(m_db, id);
    m_vta15->setText(row, f, id);
    m_vta15->setText(row, QString(f + QStringLiteral("name")), name);
    m_vta15->setText(row, QString(f + QStringLiteral("nameold")), name);
    m_vta15->setText(row, QString(f + QStringLiteral("unit")), item.text(QStringLiteral("a1418")));
    m_vta15->setText(row, QString(f + QStringLiteral("stype")), item.text(QStringLiteral("a1419")));
}

bool BalController::enterItem(int row, int which)
{
    if (!isEditMode() || row < 0 || row >= m_vta15->rowCount())
        return false;
    const QString f = fld(which);
    const QString root = m_vta15->text(row, QString(f + QStringLiteral("rootid")));
    if (root.isEmpty())
        return false;
    const QString text = m_vta15->text(row, QString(f + QStringLiteral("name")));
    if (text == m_vta15->text(row, QString(f + QStringLiteral("nameold"))))
        return false;
    bool changedRow = false;
    guard([&] {
        // Several matches go to the picker "查找辅助项目" unless another one is set.
        const ItemPicker pick = m_itemPicker ? m_itemPicker : ItemPicker([this](WorkTable &vt) {
            LookitemDialog dialog(vt);
            return m_prompter.execDialog(dialog) ? dialog.chosenRow() : -1;
        });
        const LookItemResult result = lookitem(m_db, *m_vtlookitem, pick, root, getnumpystr(text), text, f);
        if (result.outcome == LookItemResult::Outcome::Refused) {
            m_prompter.info(result.message, Prompter::checkTitle());
            return;
        }
        changedRow = applyLookedItem(*m_vta15, row, f, result);
    });
    if (changedRow)
        Q_EMIT changed();
    return changedRow;
}

void BalController::pickItem(int row, int which)
{
    if (!isEditMode() || row < 0 || row >= m_vta15->rowCount())
        return;
    const QString f = fld(which);
    const QString account = m_vta15->text(row, QStringLiteral("a1503"));
    guard([&] {
        const std::optional<DbRow> a = m_db.queryOne(QStringLiteral("select * from a12 where a1207=1 and a1202=") + sqlText(account));
        if (!a) {
            m_prompter.info(QStringLiteral("会计科目不存在！"), Prompter::checkTitle());
            return;
        }
        const QString root = a->text(which == 2 ? QStringLiteral("a1209") : QStringLiteral("a1208"));
        if (root.isEmpty()) {
            m_prompter.info(which == 2 ? QStringLiteral("不要求进行辅助2核算！") : QStringLiteral("不要求进行辅助1核算！"),
                            Prompter::checkTitle());
            return;
        }
        std::optional<QString> chosen;
        if (m_windowPicker) {
            chosen = m_windowPicker(root);
        } else {
            // Without the item window: the detail items of the class in the picker "查找辅助项目".
            const DbRows rows = m_db.query(QStringLiteral("select * from a14 where a1424=1 and a1402")
                                           + sqlLikePrefix(QString(root + pathSeparator())) + QStringLiteral(" order by a1402"));
            const int picked = lookitemPick(m_db, m_prompter, *m_vtlookitem, rows, false);
            if (picked >= 0)
                chosen = m_vtlookitem->text(picked, QStringLiteral("a1402"));
        }
        if (!chosen)
            return;
        if (!inClass(*chosen, root)) {
            m_prompter.info(QStringLiteral("项目的选择与会计科目要求的不符！"), Prompter::checkTitle());
            return;
        }
        const std::optional<DbRow> item = m_db.queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(*chosen));
        if (!item || item->integer(QStringLiteral("a1424")) != 1) {
            m_prompter.info(QStringLiteral("请选择明细项目！"), Prompter::checkTitle());
            return;
        }
        applyItem(row, f, *item);
        Q_EMIT changed();
    });
}

QString BalController::noteText(int row, int column) const
{
    if (row < 0 || row >= m_vta15->rowCount() || column < 0 || column >= m_model->columnCount())
        return QString();
    const QString field = m_model->column(column).field;
    if (field == QLatin1String("a1503name") || field == QLatin1String("a1504name") || field == QLatin1String("a1505name"))
        return m_vta15->text(row, field);
    return QString();
}

// ---- checking and saving

QString BalController::checkonebal(int row, QHash<QString, int> &seen, const QSet<QString> &ownKeys)
{
    const auto t = [&](const char *name) { return m_vta15->text(row, QString::fromLatin1(name)); };
    const auto m = [&](const char *name) { return m_vta15->money(row, QString::fromLatin1(name)); };
    QString failures;
    const auto fail = [&failures](const QString &message) { failures += QLatin1Char('/') + message; };

    const QString account = t("a1503");
    const std::optional<DbRow> a =
        account.isEmpty() ? std::nullopt
                          : m_db.queryOne(QStringLiteral("select * from a12 where a1207=1 and a1202=") + sqlText(account));
    if (!a) {
        fail(QStringLiteral("会计科目不存在！"));
    } else {
        // The classes are read again: the account may have changed since the row was loaded.
        m_vta15->setText(row, QStringLiteral("a1504rootid"), a->text(QStringLiteral("a1208")));
        m_vta15->setText(row, QStringLiteral("a1505rootid"), a->text(QStringLiteral("a1209")));
    }
    for (int which = 1; which <= 2; ++which) {
        const QString f = fld(which);
        const QString root = m_vta15->text(row, QString(f + QStringLiteral("rootid")));
        const QString item = m_vta15->text(row, f);
        if (!root.isEmpty()) {
            bool ok = inClass(item, root);
            if (ok) {
                const std::optional<DbRow> stored =
                    m_db.queryOne(QStringLiteral("select * from a14 where a1424=1 and a1402=") + sqlText(item));
                ok = stored.has_value();
            }
            if (!ok)
                fail(which == 1 ? QStringLiteral("辅助1不能为空或录入不正确！") : QStringLiteral("辅助2不能为空或录入不正确！"));
        } else if (!item.isEmpty() && a) {
            fail(which == 1 ? QStringLiteral("不要求进行辅助1核算！") : QStringLiteral("不要求进行辅助2核算！"));
        }
    }
    const QString dorc = t("dorc");
    if (!m("a1507").isZero() && dorc != kDebit && dorc != kCredit)
        fail(QStringLiteral("请选择年初余额的借贷方向！"));
    if ((m("a1507") + m("a1508") + m("a1509")).isZero())
        fail(QStringLiteral("没有录入金额！"));
    if (t("unit").isEmpty() && !(m("a1510") + m("a1511") + m("a1512")).isZero())
        fail(QStringLiteral(" 不是存货项目不能录入数量！"));

    // One balance per account and items: twice in one save, or beside a stored row that is not
    // among the rows being saved, is refused before anything is written.
    const QString newKey = balanceKey(m_startdate, account, t("a1504"), t("a1505"));
    const auto previous = seen.constFind(newKey);
    if (previous != seen.constEnd()) {
        fail(QStringLiteral("与序号%1的科目和辅助项目重复！").arg(previous.value()));
    } else {
        seen.insert(newKey, int(m_vta15->integer(row, kSn)));
        if (!ownKeys.contains(newKey)
            && m_db.queryOne(QStringLiteral("select a1501 from a15 where a1501=") + sqlText(newKey)).has_value())
            fail(QStringLiteral("该科目和辅助项目已录入余额！"));
    }

    if (failures.isEmpty())
        return QString();
    return QStringLiteral("序号:") + QString::number(m_vta15->integer(row, kSn)) + failures;
}

QStringList BalController::checkbal()
{
    // Total rows are never saved.
    for (int row = m_vta15->rowCount() - 1; row >= 0; --row) {
        if (m_vta15->integer(row, QStringLiteral("issumrow")) != 0)
            m_vta15->remove(row);
    }
    renumber();
    QSet<QString> ownKeys;
    for (int row = 0; row < m_vta15->rowCount(); ++row) {
        const QString key = m_vta15->text(row, QStringLiteral("a1501"));
        if (!key.isEmpty())
            ownKeys.insert(key);
    }
    QHash<QString, int> seen;
    QStringList report;
    for (int row = 0; row < m_vta15->rowCount(); ++row) {
        const QString failed = checkonebal(row, seen, ownKeys);
        if (!failed.isEmpty())
            report.append(failed);
    }
    return report;
}

void BalController::writebal()
{
    const QDate now = today();
    QStringList keys;
    m_db.transaction([&] {
        for (int row = 0; row < m_vta15->rowCount(); ++row) {
            const auto t = [&](const char *name) { return m_vta15->text(row, QString::fromLatin1(name)); };
            const auto n = [&](const char *name) { return m_vta15->money(row, QString::fromLatin1(name)).plainText(); };
            const QString key = balanceKey(m_startdate, t("a1503"), t("a1504"), t("a1505"));
            Money opening = m_vta15->money(row, QStringLiteral("a1507"));
            if (t("dorc") == kCredit)
                opening = -opening;
            const QString oldKey = t("a1501");
            const QString values[] = {sqlText(key),
                                      m_db.dateLiteral(m_startdate),
                                      sqlText(t("a1503")),
                                      sqlText(t("a1504")),
                                      sqlText(t("a1505")),
                                      sqlText(t("a1506").trimmed()),
                                      opening.plainText(),
                                      n("a1508"),
                                      n("a1509"),
                                      n("a1510"),
                                      n("a1511"),
                                      n("a1512"),
                                      sqlText(t("a1513").trimmed()),
                                      m_db.dateLiteral(now)};
            if (!oldKey.isEmpty()) {
                QStringList sets;
                for (int c = 0; c < 14; ++c)
                    sets.append(QStringLiteral("a15%1=").arg(c + 1, 2, 10, QLatin1Char('0')) + values[c]);
                m_db.exec(QStringLiteral("update a15 set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where a1501=")
                          + sqlText(oldKey));
            } else {
                QStringList list;
                for (const QString &v : values)
                    list.append(v);
                m_db.exec(QStringLiteral("insert into a15 values(") + list.join(QLatin1Char(',')) + QLatin1Char(')'));
            }
            keys.append(key);
        }
    });
    // Only after the commit do the rows take their new keys.
    for (int row = 0; row < m_vta15->rowCount(); ++row) {
        m_vta15->setText(row, QStringLiteral("a1501"), keys[row]);
        m_vta15->setDate(row, QStringLiteral("a1502"), m_startdate);
        m_vta15->setDate(row, QStringLiteral("a1514"), now);
    }
}

void BalController::savebal()
{
    if (m_vta15->isEmpty() || !isEditMode())
        return;
    QStringList report;
    if (!guard([&] { report = checkbal(); }))
        return;
    if (!report.isEmpty()) {
        m_prompter.validationReport(QLatin1Char('\r') + report.join(QLatin1Char('\r')));
        return;
    }
    if (!guard([this] { writebal(); }))
        return;
    setEditMode(false);
    m_prompter.info(savedMessage(), Prompter::questionTitle());
}

QStringList BalController::fillRow(int row, const BalanceInput &input)
{
    QStringList problems;
    const QString code = input.account.trimmed();
    const std::optional<DbRow> a = code.isEmpty()
        ? std::nullopt
        : m_db.queryOne(QStringLiteral("select * from a12 where a1207=1 and a1203=") + sqlText(code));
    m_vta15->setInteger(row, QStringLiteral("issumrow"), 0);
    m_vta15->setDate(row, QStringLiteral("a1502"), m_startdate);
    if (!a) {
        problems.append(QStringLiteral("会计科目不存在！"));
    } else {
        m_vta15->setText(row, QStringLiteral("a1503"), a->text(QStringLiteral("a1202")));
        const QString name = a->text(QStringLiteral("a1203")) + QLatin1Char('_') + a->text(QStringLiteral("a1205"));
        m_vta15->setText(row, QStringLiteral("a1503name"), name);
        m_vta15->setText(row, QStringLiteral("a1503nameold"), name);
        m_vta15->setText(row, QStringLiteral("a1504rootid"), a->text(QStringLiteral("a1208")));
        m_vta15->setText(row, QStringLiteral("a1505rootid"), a->text(QStringLiteral("a1209")));
    }
    for (int which = 1; which <= 2; ++which) {
        const QString f = fld(which);
        const QString itemCode = (which == 1 ? input.item1 : input.item2).trimmed();
        if (itemCode.isEmpty())
            continue;
        const QString root = m_vta15->text(row, QString(f + QStringLiteral("rootid")));
        if (a && root.isEmpty()) {
            // The row check names it.
            m_vta15->setText(row, f, itemCode);
            continue;
        }
        if (root.isEmpty())
            continue;
        const std::optional<DbRow> item =
            m_db.queryOne(QStringLiteral("select * from a14 where a1424=1 and a1403=") + sqlText(itemCode)
                          + QStringLiteral(" and a1402") + sqlLikePrefix(QString(root + pathSeparator())));
        if (item)
            applyItem(row, f, *item);
    }
    m_vta15->setText(row, QStringLiteral("dorc"), input.dorc.trimmed());
    m_vta15->setMoney(row, QStringLiteral("a1507"), input.opening);
    m_vta15->setMoney(row, QStringLiteral("a1508"), input.debit);
    m_vta15->setMoney(row, QStringLiteral("a1509"), input.credit);
    m_vta15->setMoney(row, QStringLiteral("a1510"), input.quantity);
    m_vta15->setMoney(row, QStringLiteral("a1511"), input.received);
    m_vta15->setMoney(row, QStringLiteral("a1512"), input.issued);
    m_vta15->setText(row, QStringLiteral("a1506"), input.batch.trimmed());
    return problems;
}

// ---- filters, export, trial balance

void BalController::balfilter()
{
    if (isEditMode()) {
        m_prompter.info(QStringLiteral("余额表处于编辑状态！"), Prompter::checkTitle());
        return;
    }
    guard([this] {
        m_catafilter->setCaption(QStringLiteral("按科目筛选余额"));
        if (!m_prompter.execDialog(*m_catafilter))
            return;
        const std::optional<QString> condition = m_catafilter->condition(m_prompter);
        if (!condition)
            return;
        const DbRows ids = m_db.query(QStringLiteral("select a1202 from a12 where (a1207=1) and ") + *condition
                                      + QStringLiteral(" order by a1202"));
        if (ids.empty()) {
            m_prompter.info(QStringLiteral("没有符合条件的明细科目！"), Prompter::checkTitle());
            return;
        }
        clearSortMark();
        WorkTable::UpdateBlock block(*m_vta15);
        m_vta15->clear();
        for (const DbRow &id : ids)
            rebal(QStringLiteral("select * from a15 where a1503=") + sqlText(id.text(QStringLiteral("a1202"))), QString(), false);
        renumber();
    });
}

void BalController::balitemfilter()
{
    if (isEditMode()) {
        m_prompter.info(QStringLiteral("余额表处于编辑状态！"), Prompter::checkTitle());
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
        m_itemfilter->setClasses(classes);
        if (m_itemfilter->classIndex() < 0)
            m_itemfilter->setClassIndex(0);
        if (!m_prompter.execDialog(*m_itemfilter))
            return;
        // Levels and kinds are no criteria here: only detail items carry balances.
        m_itemfilter->setChecked(ItemfilterDialog::Level, false);
        m_itemfilter->setChecked(ItemfilterDialog::Kind, false);
        const std::optional<QString> condition = m_itemfilter->condition(m_prompter);
        if (!condition)
            return;
        const DbRows ids = m_db.query(QStringLiteral("select a1402 from a14 where (a1424=1) and ") + *condition
                                      + QStringLiteral(" order by a1402"));
        if (ids.empty()) {
            m_prompter.info(QStringLiteral("没有符合条件的明细项目！"), Prompter::checkTitle());
            return;
        }
        clearSortMark();
        WorkTable::UpdateBlock block(*m_vta15);
        m_vta15->clear();
        for (const DbRow &id : ids) {
            const QString item = sqlText(id.text(QStringLiteral("a1402")));
            rebal(QStringLiteral("select * from a15 where a1504=") + item + QStringLiteral(" or a1505=") + item, QString(), false);
        }
        renumber();
    });
}

void BalController::baltoexcel()
{
    try {
        ExporttoExcel(m_prompter, *m_vta15, *m_model, QStringLiteral("科目建账余额明细表"));
    } catch (const std::exception &error) {
        m_prompter.info(QString::fromLocal8Bit(error.what()), Prompter::questionTitle());
    }
}

void BalController::trialbal()
{
    if (guard([this] { m_trial->fill(); }) && m_trial->isFilled())
        Q_EMIT trialRequested();
}

void BalController::exitbal()
{
    Q_EMIT closeRequested();
}

void BalController::sortByColumn(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    const QString field = m_model->column(column).field;
    if (m_vta15->field(field).isCalculated())
        return;
    if (column == m_sortColumn) {
        clearSortMark();
        m_vta15->sort(QStringLiteral("a1503"));
        return;
    }
    clearSortMark();
    m_vta15->sort(field);
    m_model->setCaption(field, m_captions[column] + QStringLiteral("↓"));
    m_sortColumn = column;
}
