/*
 * Edits the opening balances held in table a15 for the start date read from a11. Rows are loaded
 * into the work table vta15, with account and item names looked up, and a total row is appended.
 * Commands then add, modify, delete or filter rows, or look up their items. The tree of a12
 * accounts, edit mode, saving and guard come from TreeGridEditor; this file supplies loading
 * (fillRows, rebal), row checks (checkonebal, checkbal) and the write (writebal). Each saved row's
 * key a1501 comes from balanceKey over the start date, account and both items, and that key keeps
 * one balance per combination.
 */
#include "masterdata/bal.h"

#include "app/datamodule.h"
#include "app/prompter.h"
#include "common/dates.h"
#include "common/pinyin.h"
#include "masterdata/bal1.h"
#include "masterdata/catafilter.h"
#include "masterdata/itemfilter.h"
#include "masterdata/lookitem_dialog.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "storage/textlimits.h"

#include <QHash>
#include <QSet>

namespace {

// Fields handed to setEditMode each time addbal or modbal starts editing; the row number, date,
// account name and closing, quantity, unit, type and price columns are among them.
const QString kLocked = QStringLiteral("/sn/a1502/a1503name/monbal/numbal/unit/stype/price/enddorc/");
// Texts of the dorc column: a positive opening balance is shown as kDebit, a negative one as
// kCredit, and zero as kEven.
const QString kDebit = QStringLiteral("借");
const QString kCredit = QStringLiteral("贷");
const QString kEven = QStringLiteral("平");

// Each entry pairs a command name with its caption and handler; init registers them through
// addCommands and commandNames lists the names.
const TreeGridCommand<BalController> kCommands[] = {
    {"addbal", u"增加", &BalController::addbal}, {"delbal", u"删除", &BalController::delbal},
    {"modbal", u"修改", &BalController::modbal}, {"balfilter", u"筛选", &BalController::balfilter},
    {"balitemfilter", u"按辅助项目筛选", &BalController::balitemfilter}, {"baltoexcel", u"导出到EXCEL", &BalController::baltoexcel},
    {"refreshbal", u"刷新", &BalController::refreshbal}, {"savebal", u"保存", &BalController::savebal},
    {"trialbal", u"试算平衡", &BalController::trialbal}, {"exitbal", u"退出", &BalController::exitbal},
};

const QString kLeaveQuestion = QStringLiteral("当前余额还没有保存，离开会丢失，你确定离开吗?");
const QString kEditingMessage = QStringLiteral("余额表处于编辑状态！");

// The tree is drawn from a12, the rows come from a15 keyed by a1501, and subtrees, children and
// order all follow a1503.
const TreeGridTables kBalanceTables = {
    .treeTable = QStringLiteral("a12"), .rowTable = QStringLiteral("a15"), .idField = QStringLiteral("a1501"),
    .subtreeField = QStringLiteral("a1503"), .childField = QStringLiteral("a1503"), .orderField = QStringLiteral("a1503"),
    .rightsForm = QStringLiteral("frmbal"), .leaveQuestion = kLeaveQuestion, .keptRowField = QStringLiteral("a1501"),
    .sortsCalculated = false};

// An item belongs to a class when its id lies in the class's subtree.
bool inClass(const QString &itemId, const QString &classId)
{
    // The separator is appended so that a sibling code sharing a prefix does not match: with class
    // "A", "A" + separator + "1" is inside, but "AB" + separator + "1" and "A" itself are not. An
    // empty class never matches.
    return !classId.isEmpty() && itemId.startsWith(classId + pathSeparator());
}

QString fld(int which)
{
    // Any value other than 2 (1, 0, 3) selects the first item field a1504.
    return which == 2 ? QStringLiteral("a1505") : QStringLiteral("a1504");
}

} // namespace

QString balanceKey(const QDate &date, const QString &a1503, const QString &a1504, const QString &a1505)
{
    // Each part is wrapped in its own pair of delimiters, so an empty part still takes its place:
    // account X with only item 2 set to Y gives a different key from account X with only item 1
    // set to Y.
    const QChar open(0x250C);
    const QChar close(0x2510);
    return zqvdatetostr(date) + open + a1503 + close + open + a1504 + close + open + a1505 + close;
}

QDate readStartDate(Db &db)
{
    // Reads the first row of a11; with no row the result is an invalid QDate.
    const std::optional<DbRow> row = db.queryOne(QStringLiteral("select * from a11"));
    return row ? row->date(QStringLiteral("a1101")) : QDate();
}

bool isBalanceClosed(Db &db, const QDate &startDate)
{
    // An invalid start date counts as not closed. For a start in year Y, any a15 row dated on or
    // after 1 January of Y+1 counts as closed.
    if (!startDate.isValid())
        return false;
    // Closing a year writes its balances dated 1 January of the next year; any later year counts too.
    const QDate firstClosing(startDate.year() + 1, 1, 1);
    return db.queryOne(QStringLiteral("select * from a15 where a1502>=") + db.dateLiteral(firstClosing)).has_value();
}

DbRows lookBalanceAccount(Db &db, const QString &text)
{
    // Blank input matches nothing. Only accounts with a1207=1 are searched, first by a1203, then
    // a1204, then a1205, and the first column that gives any match wins.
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

QStringList BalController::amountCaptions()
{
    // The order follows fields a1507 to a1512, so checkonebal can use index c for field a15(7+c).
    return {QStringLiteral("年初余额"), QStringLiteral("借方累计"), QStringLiteral("贷方累计"),
            QStringLiteral("年初数量"), QStringLiteral("收入累计"), QStringLiteral("发出累计")};
}

QList<WorkField> BalController::vta15Fields()
{
    return Tdmdata::workTableFields(QStringLiteral("vta15"));
}

QStringList BalController::commandNames()
{
    return treeGridCommandNames(kCommands);
}

// Works on tables owned by the caller; vtbal must outlive this controller, because m_vtbal points
// at it and the trial balance fills it.
BalController::BalController(Db &mycon, Prompter &prompter, WorkTable &vta15, WorkTable &vtbal, QObject *parent)
    : TreeGridEditor(mycon, prompter, vta15, kBalanceTables, parent), m_vtbal(&vtbal)
{
    init();
}

BalController::BalController(Db &mycon, Prompter &prompter, QObject *parent)
    : TreeGridEditor(mycon, prompter, QStringLiteral("vta15"), kBalanceTables, parent),
      m_ownVtbal(std::make_unique<WorkTable>(QStringLiteral("vtbal"), Tdmdata::workTableFields(QStringLiteral("vtbal")))),
      m_vtbal(m_ownVtbal.get())
{
    // Activated before init, because init hands *m_vtbal to the Bal1Controller.
    m_ownVtbal->activate();
    init();
}

BalController::~BalController() = default;

void BalController::init()
{
    // Holds the candidate items that enterItem and pickItem show in the item picker.
    m_vtlookitem = std::make_unique<WorkTable>(QStringLiteral("vtlookitem"), vta14Fields());
    m_vtlookitem->activate();
    m_trial = std::make_unique<Bal1Controller>(db(), prompter(), *m_vtbal);
    m_catafilter = std::make_unique<CatafilterDialog>();
    m_itemfilter = std::make_unique<ItemfilterDialog>();

    // The indexes used below depend on this order: 4 is dorc, 5 is a1507, 8 is enddorc and 9 is
    // monbal.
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
    // The sign is shown by the direction columns, so the amount cells show absolute values: a
    // monbal of -150 is displayed as 150.
    const auto absolute = [](const char *field) {
        return [name = QString::fromLatin1(field)](const WorkTable &t, int row) { return t.money(row, name).abs().amountText(); };
    };
    columns[5].displayText = absolute("a1507");
    columns[9].displayText = absolute("monbal");
    columns[4].alignment = Qt::AlignCenter;
    columns[8].alignment = Qt::AlignCenter;
    setColumns(columns);
    addCommands(kCommands);
}

QString BalController::caption() const
{
    return QStringLiteral("初始化建账余额，建账日期：") + dateText(m_startdate);
}

QString BalController::ck1Caption(bool ticked)
{
    return ticked ? QStringLiteral("显示所有下级余额") : QStringLiteral("只显示下一级余额");
}

// ---- opening

bool BalController::balExecute()
{
    // open is set only as the last step of the guarded body, so a closed balance or any early exit
    // from it returns false.
    bool open = false;
    guard([&] {
        const QDate start = readStartDate(db());
        if (isBalanceClosed(db(), start)) {
            prompter().info(closedMessage(), Prompter::questionTitle());
            return;
        }
        // Rows are reloaded only the first time or when the start date has changed; otherwise the
        // rows already in the grid, edits included, are kept.
        if (!m_filled || start != m_startdate) {
            m_startdate = start;
            refillFromFirstNode([this](const DataTreeNode &first) {
                rebal(QStringLiteral("select * from a15 where ") + subtreeCondition(QStringLiteral("a1503"), first.pid));
            });
        }
        open = true;
    });
    return open;
}

// ---- loading

void BalController::rebal(const QString &sql, const QString &oldid, bool clearFirst)
{
    // Emits changed after filling, unlike readRows, which fills silently and always replaces every
    // row.
    fillRows(db().query(sql), oldid, clearFirst);
    Q_EMIT changed();
}

void BalController::readRows(const DbRows &rows)
{
    fillRows(rows, QString(), true);
}

void BalController::fillRows(const DbRows &rows, const QString &oldid, bool clearFirst)
{
    // Every lookup runs first, and vta15 is touched only after all rows have been read, inside a
    // single UpdateBlock.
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
        // An account missing from a12 leaves its name and both class ids empty.
        if (const std::optional<DbRow> a12 = db().queryOne(QStringLiteral("select * from a12 where a1202=") + sqlText(account))) {
            l.accountName = getfullcataname(db(), account);
            l.root1 = a12->text(QStringLiteral("a1208"));
            l.root2 = a12->text(QStringLiteral("a1209"));
        }
        for (int i = 0; i < 2; ++i) {
            const QString itemId = row.text(fld(i + 1));
            if (itemId.isEmpty())
                continue;
            if (const std::optional<DbRow> item = db().queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(itemId))) {
                l.name[i] = getfullitemname(db(), itemId);
                l.unit[i] = item->text(QStringLiteral("a1418"));
                l.stype[i] = item->text(QStringLiteral("a1419"));
            }
        }
        for (int k = 0; k < 6; ++k)
            sums[k] += row.money(QStringLiteral("a15%1").arg(7 + k, 2, 10, QLatin1Char('0')));
        loaded.push_back(std::move(l));
    }

    WorkTable::UpdateBlock block(vta15());
    // With clearFirst false the rows are appended; loadFiltered relies on this to gather several
    // queries into one grid.
    if (clearFirst)
        vta15().clear();
    // Numbering restarts at 1 on each call even when appending, which is why loadFiltered
    // renumbers afterwards.
    int sn = 0;
    for (const Loaded &l : loaded) {
        const int at = vta15().append();
        vta15().setInteger(at, kSn, ++sn);
        vta15().setInteger(at, QStringLiteral("issumrow"), 0);
        for (int c = 1; c <= 14; ++c) {
            const QString name = QStringLiteral("a15%1").arg(c, 2, 10, QLatin1Char('0'));
            vta15().setValue(at, name, l.row.value(name));
        }
        // The signed opening balance becomes an absolute amount plus a direction: -200 is stored
        // as 200 with kCredit. writebal reverses this.
        const Money opening = l.row.money(QStringLiteral("a1507"));
        vta15().setMoney(at, QStringLiteral("a1507"), opening.abs());
        vta15().setText(at, QStringLiteral("dorc"), opening.isZero() ? kEven : opening > Money() ? kDebit : kCredit);
        vta15().setText(at, QStringLiteral("a1503name"), l.accountName);
        // The nameold copies let enterItem tell a typed name from one that was loaded.
        vta15().setText(at, QStringLiteral("a1503nameold"), l.accountName);
        vta15().setText(at, QStringLiteral("a1504rootid"), l.root1);
        vta15().setText(at, QStringLiteral("a1505rootid"), l.root2);
        for (int i = 0; i < 2; ++i) {
            const QString f = fld(i + 1);
            vta15().setText(at, QString(f + QStringLiteral("name")), l.name[i]);
            vta15().setText(at, QString(f + QStringLiteral("nameold")), l.name[i]);
            vta15().setText(at, QString(f + QStringLiteral("unit")), l.unit[i]);
            vta15().setText(at, QString(f + QStringLiteral("stype")), l.stype[i]);
        }
    }
    // A single row gets no total row, since it would only repeat that row. Example: openings of
    // +100 and -30 give a total a1507 of 70.
    if (loaded.size() > 1) {
        const int at = vta15().append();
        vta15().setInteger(at, kSn, ++sn);
        vta15().setInteger(at, QStringLiteral("issumrow"), 1);
        vta15().setText(at, QStringLiteral("a1503name"), QStringLiteral("合计："));
        for (int k = 0; k < 6; ++k)
            vta15().setMoney(at, QStringLiteral("a15%1").arg(7 + k, 2, 10, QLatin1Char('0')), sums[k]);
    }
    setCurrentRowByKey(vta15(), QStringLiteral("a1501"), oldid);
}

void BalController::removeTotalRows()
{
    // The loop runs backwards so that removing a row does not shift rows not yet visited.
    for (int row = vta15().rowCount() - 1; row >= 0; --row) {
        if (vta15().integer(row, QStringLiteral("issumrow")) != 0)
            vta15().remove(row);
    }
}

void BalController::renumber()
{
    // After this, each row's sn equals its position plus one, which lets check messages point to
    // grid rows.
    for (int row = 0; row < vta15().rowCount(); ++row)
        vta15().setInteger(row, kSn, row + 1);
}

void BalController::refreshbal()
{
    if (!confirmLeave(kLeaveQuestion))
        return;
    // With no tree node selected, the grid is emptied instead of reloaded.
    const bool nodeSelected = currentNode() != nullptr;
    setEditMode(false);
    if (!nodeSelected) {
        vta15().clear();
        Q_EMIT changed();
        return;
    }
    guard([this] { reloadTree(); });
}

// ---- adding, modifying, deleting

QString BalController::classLabel(const QString &classId)
{
    return itemClassLabel(db(), classId);
}

void BalController::addbal()
{
    const DataTreeNode *node = currentNode();
    if (!node) {
        prompter().info(QStringLiteral("请选择左边的会计科目！"), Prompter::checkTitle());
        return;
    }
    const QString pid = node->pid;
    guard([&] {
        // Only accounts with a1207=1 under the selected node are offered; their class labels are
        // read before the UpdateBlock opens.
        const DbRows accounts = db().query(QStringLiteral("select * from a12 where a1207=1 and ")
                                           + subtreeCondition(QStringLiteral("a1202"), pid) + QStringLiteral(" order by a1202"));
        if (accounts.empty()) {
            prompter().info(QStringLiteral("所选的会计科目下没有明细科目！"), Prompter::checkTitle());
            return;
        }
        QList<QStringList> prepared;
        for (const DbRow &a : accounts) {
            const QString r1 = a.text(QStringLiteral("a1208"));
            const QString r2 = a.text(QStringLiteral("a1209"));
            // Each entry holds the account id, the name as a1203_a1205, both class ids and their
            // labels, in the order the loop below reads them.
            prepared.append({a.text(QStringLiteral("a1202")),
                             a.text(QStringLiteral("a1203")) + QLatin1Char('_') + a.text(QStringLiteral("a1205")), r1, r2,
                             classLabel(r1), classLabel(r2)});
        }
        {
            WorkTable::UpdateBlock block(vta15());
            // Outside edit mode the new rows replace the grid; inside edit mode they are added
            // after the rows already being edited.
            if (!isEditMode())
                vta15().clear();
            // Total rows never belong to the edited rows.
            removeTotalRows();
            int first = -1;
            for (const QStringList &p : prepared) {
                const int at = vta15().append();
                if (first < 0)
                    first = at;
                // Numbers continue after the existing rows: with 3 rows left, the new rows get 4,
                // 5 and so on.
                vta15().setInteger(at, kSn, vta15().rowCount());
                vta15().setInteger(at, QStringLiteral("issumrow"), 0);
                vta15().setDate(at, QStringLiteral("a1502"), m_startdate);
                vta15().setText(at, QStringLiteral("a1503"), p[0]);
                vta15().setText(at, QStringLiteral("a1503name"), p[1]);
                vta15().setText(at, QStringLiteral("a1503nameold"), p[1]);
                vta15().setText(at, QStringLiteral("a1504rootid"), p[2]);
                vta15().setText(at, QStringLiteral("a1505rootid"), p[3]);
                // Until an item is chosen, the item cells show the class labels; nameold is set to
                // the same text, so enterItem ignores a row until something is typed.
                vta15().setText(at, QStringLiteral("a1504name"), p[4]);
                vta15().setText(at, QStringLiteral("a1504nameold"), p[4]);
                vta15().setText(at, QStringLiteral("a1505name"), p[5]);
                vta15().setText(at, QStringLiteral("a1505nameold"), p[5]);
            }
            // accounts is not empty at this point, so first is a valid row.
            vta15().setCurrentRow(first);
        }
        clearSortMark();
        setEditMode(true, kLocked);
    });
}

// Adds a row with the current row's account, direction and item classes, but no items or amounts.
// Returns its index, or -1 when not editing, when no row is current or when a lookup fails.
int BalController::appendRow()
{
    if (!isEditMode())
        return -1;
    const int from = vta15().currentRow();
    if (from < 0)
        return -1;
    const QString account = vta15().text(from, QStringLiteral("a1503"));
    const QString dorc = vta15().text(from, QStringLiteral("dorc"));
    const QString r1 = vta15().text(from, QStringLiteral("a1504rootid"));
    const QString r2 = vta15().text(from, QStringLiteral("a1505rootid"));
    QString name;
    QString l1;
    QString l2;
    if (!guard([&] {
            // An account that is no longer a detail account in a12 leaves the new row's name
            // empty.
            if (const std::optional<DbRow> a = db().queryOne(QStringLiteral("select * from a12 where a1207=1 and a1202=")
                                                             + sqlText(account)))
                name = a->text(QStringLiteral("a1203")) + QLatin1Char('_') + a->text(QStringLiteral("a1205"));
            l1 = classLabel(r1);
            l2 = classLabel(r2);
        }))
        return -1;
    const int at = vta15().append();
    vta15().setInteger(at, kSn, vta15().rowCount());
    vta15().setInteger(at, QStringLiteral("issumrow"), 0);
    vta15().setDate(at, QStringLiteral("a1502"), m_startdate);
    vta15().setText(at, QStringLiteral("a1503"), account);
    vta15().setText(at, QStringLiteral("a1503name"), name);
    vta15().setText(at, QStringLiteral("a1503nameold"), name);
    vta15().setText(at, QStringLiteral("dorc"), dorc);
    vta15().setText(at, QStringLiteral("a1504rootid"), r1);
    vta15().setText(at, QStringLiteral("a1505rootid"), r2);
    vta15().setText(at, QStringLiteral("a1504name"), l1);
    vta15().setText(at, QStringLiteral("a1504nameold"), l1);
    vta15().setText(at, QStringLiteral("a1505name"), l2);
    vta15().setText(at, QStringLiteral("a1505nameold"), l2);
    Q_EMIT changed();
    return at;
}

void BalController::modbal()
{
    if (vta15().isEmpty())
        return;
    const int row = vta15().currentRow();
    // Total rows are built when loading and cannot be edited or deleted.
    if (vta15().integer(row, QStringLiteral("issumrow")) != 0)
        return;
    if (refuseWhileEditing(kEditingMessage))
        return;
    // Reloads just this row from a15, so the grid then holds only it (a single row gets no total
    // row). rememberRowRead then receives the stored row as read.
    const QString key = vta15().text(row, QStringLiteral("a1501"));
    guard([&] {
        const QString sql = QStringLiteral("select * from a15 where a1501=") + sqlText(key);
        rebal(sql, key);
        clearSortMark();
        setEditMode(true, kLocked);
        if (const std::optional<DbRow> stored = db().queryOne(sql))
            rememberRowRead(*stored);
    });
}

void BalController::delbal()
{
    if (vta15().isEmpty())
        return;
    const int row = vta15().currentRow();
    if (vta15().integer(row, QStringLiteral("issumrow")) != 0)
        return;
    if (!prompter().ask(QStringLiteral("确定要删除当前余额码？"), Prompter::checkTitle()))
        return;
    const QString key = vta15().text(row, QStringLiteral("a1501"));
    // A row never saved (empty key) is removed only from the grid. A stored row is deleted from
    // a15 first, and its grid row stays if the delete fails.
    if (!key.isEmpty() && !guard([&] { db().exec(QStringLiteral("delete from a15 where a1501=") + sqlText(key)); }))
        return;
    // The remaining rows keep their numbers; checkbal renumbers them before a save.
    vta15().remove(row);
    Q_EMIT changed();
}

// ---- items

void BalController::applyItem(int row, const QString &f, const DbRow &item)
{
    // Writes the item id, its full name into both name and nameold, and the unit and type of the
    // item read from a14.
    const QString id = item.text(QStringLiteral("a1402"));
    const QString name = getfullitemname(db(), id);
    vta15().setText(row, f, id);
    vta15().setText(row, QString(f + QStringLiteral("name")), name);
    vta15().setText(row, QString(f + QStringLiteral("nameold")), name);
    vta15().setText(row, QString(f + QStringLiteral("unit")), item.text(QStringLiteral("a1418")));
    vta15().setText(row, QString(f + QStringLiteral("stype")), item.text(QStringLiteral("a1419")));
}

// Looks up the item whose name was typed in column which (1 or 2). Nothing is done when the
// account has no class for that column, or when the text still equals nameold. Returns whether the
// row changed.
bool BalController::enterItem(int row, int which)
{
    if (!isEditMode() || row < 0 || row >= vta15().rowCount())
        return false;
    const QString f = fld(which);
    const QString root = vta15().text(row, QString(f + QStringLiteral("rootid")));
    if (root.isEmpty())
        return false;
    const QString text = vta15().text(row, QString(f + QStringLiteral("name")));
    if (text == vta15().text(row, QString(f + QStringLiteral("nameold"))))
        return false;
    bool changedRow = false;
    guard([&] {
        // Several matches go to the picker "查找辅助项目" unless another one is set.
        const ItemPicker pick = m_itemPicker ? m_itemPicker : ItemPicker([this](WorkTable &vt) {
            LookitemDialog dialog(vt);
            return prompter().execDialog(dialog) ? dialog.chosenRow() : -1;
        });
        // Both the typed text and getnumpystr of it are passed, with the row's class as the root
        // of the search.
        const LookItemResult result = lookitem(db(), *m_vtlookitem, pick, root, getnumpystr(text), text, f);
        // A Refused outcome only shows its message; every other outcome is handed to
        // applyLookedItem, which decides whether the row changed.
        if (result.outcome == LookItemResult::Outcome::Refused) {
            prompter().info(result.message, Prompter::checkTitle());
            return;
        }
        changedRow = applyLookedItem(vta15(), row, f, result);
    });
    if (changedRow)
        Q_EMIT changed();
    return changedRow;
}

void BalController::pickItem(int row, int which)
{
    if (!isEditMode() || row < 0 || row >= vta15().rowCount())
        return;
    const QString f = fld(which);
    const QString account = vta15().text(row, QStringLiteral("a1503"));
    guard([&] {
        const std::optional<DbRow> a = db().queryOne(QStringLiteral("select * from a12 where a1207=1 and a1202=") + sqlText(account));
        if (!a) {
            prompter().info(QStringLiteral("会计科目不存在！"), Prompter::checkTitle());
            return;
        }
        // The class is read from the account in a12 again, not from the row's rootid, so it
        // matches the account's current setting.
        const QString root = a->text(which == 2 ? QStringLiteral("a1209") : QStringLiteral("a1208"));
        if (root.isEmpty()) {
            prompter().info(which == 2 ? QStringLiteral("不要求进行辅助2核算！") : QStringLiteral("不要求进行辅助1核算！"),
                            Prompter::checkTitle());
            return;
        }
        std::optional<QString> chosen;
        if (m_windowPicker) {
            // The window picker returns the chosen id, or nothing when it is cancelled.
            chosen = m_windowPicker(root);
        } else {
            // Without the item window: the detail items of the class in the picker "查找辅助项目".
            const DbRows rows = db().query(QStringLiteral("select * from a14 where a1424=1 and a1402")
                                           + sqlLikePrefix(QString(root + pathSeparator())) + QStringLiteral(" order by a1402"));
            const int picked = lookitemPick(db(), prompter(), *m_vtlookitem, rows, false);
            if (picked >= 0)
                chosen = m_vtlookitem->text(picked, QStringLiteral("a1402"));
        }
        if (!chosen)
            return;
        // Whatever id the picker returns is checked against the class and then against a14, where
        // it must exist with a1424=1, before the row is changed.
        if (!inClass(*chosen, root)) {
            prompter().info(QStringLiteral("项目的选择与会计科目要求的不符！"), Prompter::checkTitle());
            return;
        }
        const std::optional<DbRow> item = db().queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(*chosen));
        if (!item || item->integer(QStringLiteral("a1424")) != 1) {
            prompter().info(QStringLiteral("请选择明细项目！"), Prompter::checkTitle());
            return;
        }
        applyItem(row, f, *item);
        Q_EMIT changed();
    });
}

// Only the three name columns return their text; any other column, and any row or column out of
// range, gives an empty string.
QString BalController::noteText(int row, int column) const
{
    if (row < 0 || row >= vta15().rowCount() || column < 0 || column >= model()->columnCount())
        return QString();
    const QString field = model()->column(column).field;
    if (field == QLatin1String("a1503name") || field == QLatin1String("a1504name") || field == QLatin1String("a1505name"))
        return vta15().text(row, field);
    return QString();
}

// ---- checking and saving

QString BalController::checkonebal(int row, QHash<QString, int> &seen, const QSet<QString> &ownKeys)
{
    // Returns an empty string when the row passes, or "序号:n" followed by each failure prefixed
    // with "/". Example: row 3 with valid account and items but all amounts zero gives
    // "序号:3/没有录入金额！".
    const auto t = [&](const char *name) { return vta15().text(row, QString::fromLatin1(name)); };
    const auto m = [&](const char *name) { return vta15().money(row, QString::fromLatin1(name)); };
    QString failures;
    const auto fail = [&failures](const QString &message) { failures += QLatin1Char('/') + message; };

    const QString account = t("a1503");
    const std::optional<DbRow> a =
        account.isEmpty() ? std::nullopt
                          : db().queryOne(QStringLiteral("select * from a12 where a1207=1 and a1202=") + sqlText(account));
    // An empty account skips the query and is reported as missing.
    if (!a) {
        fail(QStringLiteral("会计科目不存在！"));
    } else {
        // The classes are read again: the account may have changed since the row was loaded.
        vta15().setText(row, QStringLiteral("a1504rootid"), a->text(QStringLiteral("a1208")));
        vta15().setText(row, QStringLiteral("a1505rootid"), a->text(QStringLiteral("a1209")));
    }
    for (int which = 1; which <= 2; ++which) {
        const QString f = fld(which);
        const QString root = vta15().text(row, QString(f + QStringLiteral("rootid")));
        const QString item = vta15().text(row, f);
        // With a class set, the item must lie inside it and exist in a14 with a1424=1; an empty
        // item fails inClass. Without a class, an item is refused only when the account was found,
        // because a missing account has already been reported.
        if (!root.isEmpty()) {
            bool ok = inClass(item, root);
            if (ok) {
                const std::optional<DbRow> stored =
                    db().queryOne(QStringLiteral("select * from a14 where a1424=1 and a1402=") + sqlText(item));
                ok = stored.has_value();
            }
            if (!ok)
                fail(which == 1 ? QStringLiteral("辅助1不能为空或录入不正确！") : QStringLiteral("辅助2不能为空或录入不正确！"));
        } else if (!item.isEmpty() && a) {
            fail(which == 1 ? QStringLiteral("不要求进行辅助1核算！") : QStringLiteral("不要求进行辅助2核算！"));
        }
    }
    const QString dorc = t("dorc");
    // A direction is required only when the opening balance is not zero.
    if (!m("a1507").isZero() && dorc != kDebit && dorc != kCredit)
        fail(QStringLiteral("请选择年初余额的借贷方向！"));
    const QStringList captions = amountCaptions();
    for (int c = 0; c < 6; ++c) {
        const Money value = vta15().money(row, QStringLiteral("a15%1").arg(7 + c, 2, 10, QLatin1Char('0')));
        if (!value.inRange())
            fail(Money::inputMessage(captions[c], Money::InputError::OutOfRange, value.plainText()));
    }
    // Sums of out-of-range values count as entered; the range was reported above.
    const auto sum = [&](const char *a, const char *b, const char *c) {
        // A sum that overflows is replaced by one tick, which is never zero.
        return m(a).checkedAdd(m(b)).value_or(Money::fromTicks(1)).checkedAdd(m(c)).value_or(Money::fromTicks(1));
    };
    if (sum("a1507", "a1508", "a1509").isZero())
        fail(QStringLiteral("没有录入金额！"));
    // Quantities are accepted only on rows whose unit is set.
    if (t("unit").isEmpty() && !sum("a1510", "a1511", "a1512").isZero())
        fail(QStringLiteral(" 不是存货项目不能录入数量！"));
    const QString batchProblem = columnTextProblem(QStringLiteral("批号"), u"a15", u"a1506", t("a1506"));
    if (!batchProblem.isEmpty())
        fail(batchProblem);

    // One balance per account and items: twice in one save, or beside a stored row that is not
    // among the rows being saved, is refused before anything is written.
    const QString newKey = balanceKey(m_startdate, account, t("a1504"), t("a1505"));
    // seen maps each key to the sn of the first row that used it. Example: rows 2 and 5 with the
    // same account and items make row 5 report 序号2.
    const auto previous = seen.constFind(newKey);
    if (previous != seen.constEnd()) {
        fail(QStringLiteral("与序号%1的科目和辅助项目重复！").arg(previous.value()));
    } else {
        seen.insert(newKey, int(vta15().integer(row, kSn)));
        // ownKeys holds the stored keys of the rows being saved, so re-saving a loaded row whose
        // key stays the same is not taken for a clash with itself.
        if (!ownKeys.contains(newKey)
            && db().queryOne(QStringLiteral("select a1501 from a15 where a1501=") + sqlText(newKey)).has_value())
            fail(QStringLiteral("该科目和辅助项目已录入余额！"));
    }

    if (failures.isEmpty())
        return QString();
    return QStringLiteral("序号:") + QString::number(vta15().integer(row, kSn)) + failures;
}

// Returns one message per failing row; an empty list means every row passed.
QStringList BalController::checkbal()
{
    // Total rows are never saved.
    removeTotalRows();
    // Rows are renumbered first, so the numbers in the messages match the grid.
    renumber();
    QSet<QString> ownKeys;
    for (int row = 0; row < vta15().rowCount(); ++row) {
        const QString key = vta15().text(row, QStringLiteral("a1501"));
        if (!key.isEmpty())
            ownKeys.insert(key);
    }
    QHash<QString, int> seen;
    QStringList report;
    // The trial balance adds every row: its totals must stay in range too (checked at the row that leaves it).
    MoneyTotal totals[3];
    const QString totalCaptions[3] = {QStringLiteral("年初余额合计"), QStringLiteral("借方累计合计"), QStringLiteral("贷方累计合计")};
    for (int row = 0; row < vta15().rowCount(); ++row) {
        QString failed = checkonebal(row, seen, ownKeys);
        const Money opening = vta15().money(row, QStringLiteral("a1507"));
        // The opening balance is signed by its direction, as writebal will store it, so the total
        // checked here is the one saved.
        const Money figures[3] = {vta15().text(row, QStringLiteral("dorc")) == kCredit ? -opening : opening,
                                  vta15().money(row, QStringLiteral("a1508")), vta15().money(row, QStringLiteral("a1509"))};
        for (int k = 0; k < 3; ++k) {
            // Once a total has overflowed it is skipped, so its message appears once, at the row
            // that overflowed it. A row whose own figure is already out of range gets no total
            // message, because its range failure is already in the report.
            if (totals[k].overflowed())
                continue;
            totals[k].add(figures[k]);
            if (totals[k].overflowed() && figures[k].inRange()) {
                if (failed.isEmpty())
                    failed = QStringLiteral("序号:") + QString::number(vta15().integer(row, kSn));
                failed += QLatin1Char('/') + Money::totalOutOfRangeMessage(totalCaptions[k]);
            }
        }
        if (!failed.isEmpty())
            report.append(failed);
    }
    return report;
}

void BalController::writebal()
{
    // Writes every row of vta15, so total rows must already be gone, as checkbal leaves them. All
    // writes run in one transaction.
    const QDate now = today();
    QStringList keys;
    db().transaction([&] {
        for (int row = 0; row < vta15().rowCount(); ++row) {
            const auto t = [&](const char *name) { return vta15().text(row, QString::fromLatin1(name)); };
            const auto n = [&](const char *name) { return vta15().money(row, QString::fromLatin1(name)).plainText(); };
            const QString key = balanceKey(m_startdate, t("a1503"), t("a1504"), t("a1505"));
            Money opening = vta15().money(row, QStringLiteral("a1507"));
            // The grid keeps the absolute amount; the stored opening is signed, so 贷 200 is
            // written as -200.
            if (t("dorc") == kCredit)
                opening = -opening;
            const QString oldKey = t("a1501");
            // The order matches columns a1501 to a1514: key, start date, account, both items,
            // batch, six amounts, a1513 and today's date.
            const QString values[] = {sqlText(key),
                                      db().dateLiteral(m_startdate),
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
                                      db().dateLiteral(now)};
            QStringList columns;
            for (int c = 1; c <= 14; ++c)
                columns.append(QStringLiteral("a15%1").arg(c, 2, 10, QLatin1Char('0')));
            // A stored row is updated by its old key, and a1501 itself is rewritten to the new
            // key, because changing the account or items changes the key.
            if (!oldKey.isEmpty()) {
                QStringList sets;
                for (int c = 0; c < 14; ++c)
                    sets.append(columns[c] + QLatin1Char('=') + values[c]);
                db().exec(QStringLiteral("update a15 set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where a1501=")
                          + sqlText(oldKey));
            } else {
                QStringList list;
                for (const QString &v : values)
                    list.append(v);
                db().exec(QStringLiteral("insert into a15 (") + columns.join(QLatin1Char(',')) + QStringLiteral(") values(")
                          + list.join(QLatin1Char(',')) + QLatin1Char(')'));
            }
            // keys follows row order, so the loop after the commit can index it by row.
            keys.append(key);
        }
    });
    // Only after the commit do the rows take their new keys.
    for (int row = 0; row < vta15().rowCount(); ++row) {
        vta15().setText(row, QStringLiteral("a1501"), keys[row]);
        vta15().setDate(row, QStringLiteral("a1502"), m_startdate);
        vta15().setDate(row, QStringLiteral("a1514"), now);
    }
}

void BalController::savebal()
{
    saveRows(false);
}

// Fills a row from input given by codes: the account is found by a1203 among a1207=1 accounts, and
// each item by a1403 inside the account's class. Only a missing account is returned as a problem;
// other faults are left to checkonebal.
QStringList BalController::fillRow(int row, const BalanceInput &input)
{
    QStringList problems;
    const QString code = input.account.trimmed();
    const std::optional<DbRow> a = code.isEmpty()
        ? std::nullopt
        : db().queryOne(QStringLiteral("select * from a12 where a1207=1 and a1203=") + sqlText(code));
    vta15().setInteger(row, QStringLiteral("issumrow"), 0);
    vta15().setDate(row, QStringLiteral("a1502"), m_startdate);
    if (!a) {
        problems.append(QStringLiteral("会计科目不存在！"));
    } else {
        vta15().setText(row, QStringLiteral("a1503"), a->text(QStringLiteral("a1202")));
        const QString name = a->text(QStringLiteral("a1203")) + QLatin1Char('_') + a->text(QStringLiteral("a1205"));
        vta15().setText(row, QStringLiteral("a1503name"), name);
        vta15().setText(row, QStringLiteral("a1503nameold"), name);
        vta15().setText(row, QStringLiteral("a1504rootid"), a->text(QStringLiteral("a1208")));
        vta15().setText(row, QStringLiteral("a1505rootid"), a->text(QStringLiteral("a1209")));
    }
    for (int which = 1; which <= 2; ++which) {
        const QString f = fld(which);
        const QString itemCode = (which == 1 ? input.item1 : input.item2).trimmed();
        if (itemCode.isEmpty())
            continue;
        const QString root = vta15().text(row, QString(f + QStringLiteral("rootid")));
        // An item given for an account without that class is kept as typed, so the row check
        // reports it.
        if (a && root.isEmpty()) {
            // The row check names it.
            vta15().setText(row, f, itemCode);
            continue;
        }
        // With no account found, items are ignored.
        if (root.isEmpty())
            continue;
        const std::optional<DbRow> item =
            db().queryOne(QStringLiteral("select * from a14 where a1424=1 and a1403=") + sqlText(itemCode)
                          + QStringLiteral(" and a1402") + sqlLikePrefix(QString(root + pathSeparator())));
        // An item code with no match in the class leaves the item field unchanged, and the row
        // check reports it.
        if (item)
            applyItem(row, f, *item);
    }
    vta15().setText(row, QStringLiteral("dorc"), input.dorc.trimmed());
    // The amounts are stored as given; the direction comes only from input.dorc.
    vta15().setMoney(row, QStringLiteral("a1507"), input.opening);
    vta15().setMoney(row, QStringLiteral("a1508"), input.debit);
    vta15().setMoney(row, QStringLiteral("a1509"), input.credit);
    vta15().setMoney(row, QStringLiteral("a1510"), input.quantity);
    vta15().setMoney(row, QStringLiteral("a1511"), input.received);
    vta15().setMoney(row, QStringLiteral("a1512"), input.issued);
    vta15().setText(row, QStringLiteral("a1506"), input.batch.trimmed());
    return problems;
}

// ---- filters, export, trial balance

void BalController::loadFiltered(const QString &sql, const QString &idField, const QString &emptyMessage,
                                 const std::function<QString(const QString &id)> &balancesOf)
{
    // Each id returned by sql gets its balances loaded through balancesOf and appended. An id with
    // several balances gets its own total row after them. The whole grid is renumbered at the end.
    const DbRows ids = db().query(sql);
    if (ids.empty()) {
        // With no matching ids the grid is left as it was.
        prompter().info(emptyMessage, Prompter::checkTitle());
        return;
    }
    clearSortMark();
    WorkTable::UpdateBlock block(vta15());
    vta15().clear();
    for (const DbRow &id : ids)
        rebal(balancesOf(sqlText(id.text(idField))), QString(), false);
    renumber();
}

void BalController::balfilter()
{
    if (refuseWhileEditing(kEditingMessage))
        return;
    guard([this] {
        m_catafilter->setCaption(QStringLiteral("按科目筛选余额"));
        if (!prompter().execDialog(*m_catafilter))
            return;
        const std::optional<QString> condition = m_catafilter->condition(prompter());
        if (!condition)
            return;
        // The dialog's condition is limited to detail accounts (a1207=1); each account then
        // contributes its a15 rows.
        loadFiltered(QStringLiteral("select a1202 from a12 where (a1207=1) and ") + *condition
                         + QStringLiteral(" order by a1202"),
                     QStringLiteral("a1202"), QStringLiteral("没有符合条件的明细科目！"),
                     [](const QString &account) -> QString { return QStringLiteral("select * from a15 where a1503=") + account; });
    });
}

void BalController::balitemfilter()
{
    if (refuseWhileEditing(kEditingMessage))
        return;
    guard([this] {
        if (!m_itemfilter->offerClasses(db(), prompter()))
            return;
        // The first class is selected when none is.
        if (m_itemfilter->classIndex() < 0)
            m_itemfilter->setClassIndex(0);
        if (!prompter().execDialog(*m_itemfilter))
            return;
        // Levels and kinds are no criteria here: only detail items carry balances.
        m_itemfilter->setChecked(ItemfilterDialog::Level, false);
        m_itemfilter->setChecked(ItemfilterDialog::Kind, false);
        const std::optional<QString> condition = m_itemfilter->condition(prompter());
        if (!condition)
            return;
        loadFiltered(QStringLiteral("select a1402 from a14 where (a1424=1) and ") + *condition
                         + QStringLiteral(" order by a1402"),
                     QStringLiteral("a1402"), QStringLiteral("没有符合条件的明细项目！"), [](const QString &item) -> QString {
                         // An item may sit in either item field, so both are matched.
                         return QStringLiteral("select * from a15 where a1504=") + item + QStringLiteral(" or a1505=")
                                + item;
                     });
    });
}

void BalController::baltoexcel()
{
    exportGrid(QStringLiteral("科目建账余额明细表"));
}

void BalController::trialbal()
{
    // The trial balance is requested only when the fill succeeded and left Bal1Controller filled.
    if (guard([this] { m_trial->fill(); }) && m_trial->isFilled())
        Q_EMIT trialRequested();
}

void BalController::exitbal()
{
    close(false);
}
