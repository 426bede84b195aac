/*
 * Edits the chart of accounts in table a12 through a tree of class accounts beside a grid of rows.
 * The tree-grid base is given the a12 layout and a command table, and this controller supplies the
 * account rules. Those rules cover templates for new rows, delete refusals, per-row checks in
 * checkitem and checkoneitem, and the write in saveitem. Auxiliary item cells are matched against
 * the item classes in a14 (rows with a1423=0), whose labels also form the pick list. A built-in
 * chart can replace the whole chart, and pasted rows can extend it; both refresh the grid or the
 * tree afterwards.
 */
#include "masterdata/catanew.h"

#include "app/datamodule.h"
#include "app/prompter.h"
#include "common/pinyin.h"
#include "masterdata/accountpaste.h"
#include "masterdata/accounts.h"
#include "masterdata/builtincharts.h"
#include "masterdata/catafilter.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "storage/textlimits.h"

namespace {

// Locked columns of the edit modes.
const QString kLockedDetail = QStringLiteral("/sn/a1201fid/a1211/a1207/");
// Each list is a slash-delimited set of grid columns that stay read-only in that mode. The class
// list adds item1 and item2 because checkoneitem refuses auxiliary items on class accounts.
const QString kLockedClass = QStringLiteral("/sn/a1201fid/item1/item2/a1211/a1207/");

// Each entry ties a command name to its caption and its handler. init registers this table, and
// commandNames lists its names.
const TreeGridCommand<CatanewController> kCommands[] = {
    {"addroot", u"增加根科目", &CatanewController::addroot}, {"addcata", u"增加分类科目", &CatanewController::addcata},
    {"addmxcata", u"增加明细科目", &CatanewController::addmxcata}, {"modcata", u"修改科目", &CatanewController::modcata},
    {"delcata", u"删除科目", &CatanewController::delcata}, {"savecata", u"保存科目", &CatanewController::savecata},
    {"catafilter", u"科目筛选", &CatanewController::catafilter}, {"toexcel", u"导出到EXCEL", &CatanewController::toexcel},
    {"inputcata", u"导入科目", &CatanewController::inputcata}, {"inputsycata", u"导入事业单位科目", &CatanewController::inputsycata},
    {"pastecata", u"从EXCEL复制粘贴", &CatanewController::pastecata}, {"refeshcata", u"刷新科目", &CatanewController::refeshcata},
    {"okcata", u"选定并退出", &CatanewController::okcata}, {"catacecal", u"放弃并退出", &CatanewController::catacecal},
};

// a1202 holds an account's id path and a1201 its parent's id, as addTemplate and saveitem fill
// them.
const TreeGridTables kAccountTables = {
    .treeTable = QStringLiteral("a12"), .rowTable = QStringLiteral("a12"), .idField = QStringLiteral("a1202"),
    .subtreeField = QStringLiteral("a1202"), .childField = QStringLiteral("a1201"), .orderField = QStringLiteral("a1202"),
    .dateField = QStringLiteral("a1211"), .rightsForm = QStringLiteral("frmcatanew"),
    .leaveQuestion = QStringLiteral("当前项目还没有保存，离开会丢失，你确定离开吗?"),
    .pickerFields = {QStringLiteral("a0505name"), QStringLiteral("a07a")}};

bool exists(Db &db, const QString &sql)
{
    return db.queryOne(sql).has_value();
}

// The code part of an item cell: the text before its first "_", or the whole text.
QString itemCut(const QString &text)
{
    // For example, "101_name[...]" gives "101", and text with no "_" comes back whole.
    const qsizetype at = text.indexOf(QLatin1Char('_'));
    return at < 0 ? text : text.left(at);
}

// The class's a1402 id and its a1406 attribute; -1 stays when no class resolved.
struct ItemClass {
    QString id;
    qint64 attribute = -1;
};

// The item class a cell names. The cell shows code_name[attribute] as the pick list and the loaded
// accounts write it, so the whole text is matched first (a code may hold "_"); then the text before
// the first "_" as a code, the class's own (a class recoded after creation keeps its first code as
// its id, which may now be another class's code); last as an id, as typed by hand.
std::optional<ItemClass> resolveItemClass(Db &db, const QString &cell)
{
    const QString cut = itemCut(cell);
    // An empty cell, or one that starts with "_", names no class.
    if (cut.isEmpty())
        return std::nullopt;
    std::optional<ItemClass> byLabel, byCode, byId;
    // One pass over all classes fills all three candidates. Each candidate keeps the first row the
    // query returns for its kind of match.
    db.forEach(QStringLiteral("select a1402,a1403,a1405,a1406 from a14 where a1423=0"), [&](const DbRow &row) {
        const ItemClass found{row.text(0), row.integer(3)};
        const QString label = row.text(1) + QLatin1Char('_') + row.text(2);
        // The bracketed form is accepted because rebuildPickList adds the attribute to every entry
        // but the first.
        if (!byLabel && (cell == label || cell == label + QLatin1Char('[') + itypeName(found.attribute) + QLatin1Char(']')))
            byLabel = found;
        if (!byCode && row.text(1) == cut)
            byCode = found;
        if (!byId && found.id == cut)
            byId = found;
    });
    // A label match wins over a code match, and a code match wins over an id match.
    return byLabel ? byLabel : byCode ? byCode : byId;
}

} // namespace

QList<WorkField> CatanewController::vta12Fields()
{
    return Tdmdata::workTableFields(QStringLiteral("vta12"));
}

QStringList CatanewController::commandNames()
{
    return treeGridCommandNames(kCommands);
}

CatanewController::CatanewController(Db &mycon, Prompter &prompter, const QString &userid, WorkTable &vta12,
                                     QObject *parent)
    : TreeGridEditor(mycon, prompter, vta12, kAccountTables, parent)
{
    // Both constructors set the user before init, in the same order.
    setUserId(userid);
    init();
}

CatanewController::CatanewController(Db &mycon, Prompter &prompter, const QString &userid, QObject *parent)
    : TreeGridEditor(mycon, prompter, QStringLiteral("vta12"), kAccountTables, parent)
{
    setUserId(userid);
    init();
}

CatanewController::~CatanewController() = default;

void CatanewController::init()
{
    // The order matters because columns[4] below must be a1207.
    QList<WorkColumn> columns = {{QStringLiteral("sn"), QStringLiteral("序号"), 5},
                                 {QStringLiteral("a1201fid"), QStringLiteral("上级编码"), 10},
                                 {QStringLiteral("a1203"), QStringLiteral("编码"), 12},
                                 {QStringLiteral("a1205"), QStringLiteral("名称"), 24},
                                 {QStringLiteral("a1207"), QStringLiteral("末级"), 5},
                                 {QStringLiteral("item1"), QStringLiteral("辅助1"), 16},
                                 {QStringLiteral("item2"), QStringLiteral("辅助2"), 16},
                                 {QStringLiteral("a1210"), QStringLiteral("备注"), 16},
                                 {QStringLiteral("a1211"), QStringLiteral("日期"), 10}};
    columns[4].alignment = Qt::AlignCenter;
    // Shows "末级" only when a1207 is 1, and a blank cell for class accounts.
    columns[4].displayText = [](const WorkTable &table, int row) {
        return table.integer(row, QStringLiteral("a1207")) == 1 ? QStringLiteral("末级") : QString();
    };
    setColumns(columns);
    m_copiedFields = {QStringLiteral("a1201"), QStringLiteral("a1206"), QStringLiteral("a1207")};
    // One filter dialog is made here and reused by catafilter and filterDialog().
    m_filter = std::make_unique<CatafilterDialog>();
    addCommands(kCommands);
}

void CatanewController::bookClosed()
{
    // When the book closes, the list is emptied so that no class from that book can still be
    // picked.
    m_pickList.clear();
    Q_EMIT pickListChanged();
}

QString CatanewController::ck1Caption(bool ticked)
{
    return ticked ? QStringLiteral("显示所有下级科目") : QStringLiteral("只显示下一级科目");
}

void CatanewController::readRows(const DbRows &rows)
{
    recata(vta12(), db(), rows, false);
}

QString CatanewController::reportText(const QStringList &report) const
{
    return report.join(QLatin1Char('\n'));
}

// ---- opening

bool CatanewController::cataExecute()
{
    return openWith([this] { refrm(); });
}

void CatanewController::refrm()
{
    rebuildPickList();
    // Everything below the first node.
    refillFromFirstNode([this](const DataTreeNode &first) {
        loadGrid(QStringLiteral("select * from a12 where ") + subtreeCondition(QStringLiteral("a1201"), first.pid));
    });
}

void CatanewController::rebuildPickList()
{
    QStringList list;
    db().forEach(QStringLiteral("select * from a14 where a1423=0 order by a1402"), [&list](const DbRow &row) {
        QString entry = row.text(QStringLiteral("a1403")) + QLatin1Char('_') + row.text(QStringLiteral("a1405"));
        // The first entry, the class with the lowest a1402, is written as code_name alone, and
        // every later entry gets its attribute in brackets. resolveItemClass accepts both forms.
        if (!list.isEmpty())
            entry += QLatin1Char('[') + itypeName(row.integer(QStringLiteral("a1406"))) + QLatin1Char(']');
        list.append(entry);
    });
    m_pickList = list;
    Q_EMIT pickListChanged();
}

// ---- adding and modifying

void CatanewController::addTemplate(bool needsNode, int detail, const QString &locked)
{
    // If the user refuses the confirmation, the grid stays as it was.
    if (!confirmAdd(QStringLiteral("科目处于编缉状态，没有保存，确定新增吗？")))
        return;
    const DataTreeNode *node = currentNode();
    // Only a root account can be added without a selected tree node.
    if (needsNode && !node) {
        prompter().info(QStringLiteral("请选择左边的上级科目！"), Prompter::checkTitle());
        return;
    }
    {
        WorkTable::UpdateBlock block(vta12());
        // The grid is emptied so the new account is its only row, numbered 1.
        vta12().clear();
        const int at = vta12().append();
        vta12().setInteger(at, kSn, 1);
        vta12().setText(at, QStringLiteral("a1201"), needsNode ? node->pid : QString());
        vta12().setText(at, QStringLiteral("a1201fid"), needsNode ? node->id : QString());
        // Under a node of grade 2 the new account gets level 3, and a root gets level 0.
        vta12().setInteger(at, QStringLiteral("a1206"), needsNode ? node->grade + 1 : 0);
        vta12().setInteger(at, QStringLiteral("a1207"), detail);
        vta12().setDate(at, QStringLiteral("a1211"), today());
    }
    clearSortMark();
    setEditMode(true, locked);
}

void CatanewController::addroot()
{
    // Roots and classes carry a1207=0, and only addmxcata sets 1 for a detail account.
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

void CatanewController::completeAppendedRow(int row, int from)
{
    // A row appended while editing gets its displayed parent code from its stored parent key
    // a1201.
    vta12().setText(row, QStringLiteral("a1201fid"), parentCodeOf(vta12().text(row, QStringLiteral("a1201"))));
}

void CatanewController::modcata()
{
    modifyCurrentRow(QStringLiteral("科目已不存在！"), [this]() -> QString {
        // A detail account keeps item1 and item2 editable, while a class account locks them as
        // well.
        const bool detail = vta12().integer(0, QStringLiteral("a1207")) == 1;
        return detail ? kLockedDetail : kLockedDetail + QStringLiteral("item1/item2/");
    });
}

// ---- deleting

void CatanewController::delcata()
{
    // The lambda returns the first refusal found, checking children first, then balances in a15,
    // vouchers in a05 and templates in a03. It returns an empty string when none of the four
    // lookups finds a row.
    deleteCurrentRow(QStringLiteral("确定要删除当前科目码？"), [this](const QString &id) -> QString {
        const QString key = sqlText(id);
        if (exists(db(), QStringLiteral("select * from a12 where a1201=") + key))
            return QStringLiteral("有子类或明细科目不能删除！");
        if (exists(db(), QStringLiteral("select * from a15 where a1503=") + key))
            return QStringLiteral("已在余额表中使用不能删除！");
        if (exists(db(), QStringLiteral("select * from a05 where a0505=") + key))
            return QStringLiteral("已在凭证中使用不能删除！");
        // A template entry on a deleted account could never be turned into a voucher again.
        if (exists(db(), QStringLiteral("select * from a03 where a0505=") + key))
            return QStringLiteral("已在自动转账凭证模板中使用不能删除！");
        return QString();
    });
}

// ---- saving

QString CatanewController::checkoneitem(int row, const QStringList &codesBefore)
{
    WorkTable &vt = vta12();
    QString text;
    // Each failure is added as "/" plus its message, and the final line gets a "序号:n" prefix.
    const auto fail = [&text](const char16_t *message) { text += QLatin1Char('/') + QString::fromUtf16(message); };

    // 1. The parent exists and, while a detail account, is not used yet.
    const QString parent = vt.text(row, QStringLiteral("a1201"));
    // A root row has no parent and skips this step.
    if (!parent.isEmpty()) {
        const std::optional<DbRow> stored = db().queryOne(QStringLiteral("select * from a12 where a1202=") + sqlText(parent));
        if (!stored) {
            fail(u"上级科目不存在！");
        } else if (stored->integer(QStringLiteral("a1207")) == 1) {
            if (exists(db(), QStringLiteral("select * from a15 where a1503=") + sqlText(parent)))
                fail(u"上一级科目已在余额表中使用，不能在其在面增加科目！");
            else if (exists(db(), QStringLiteral("select * from a05 where a0505=") + sqlText(parent)))
                fail(u"上一级科目已在凭证中使用！不能在其在面增加科目！");
            else if (exists(db(), QStringLiteral("select * from a03 where a0505=") + sqlText(parent)))
                fail(u"上一级科目已在自动转账凭证模板中使用！不能在其下面增加科目！");
        }
    }

    // 2. The code: present, unique among the stored accounts and the rows of this save.
    const QString code = vt.text(row, QStringLiteral("a1203")).trimmed();
    if (code.isEmpty()) {
        fail(u"科目编码不能为空！");
    } else {
        const QString id = vt.text(row, QStringLiteral("a1202"));
        // codesBefore holds only the codes of earlier rows. Of two rows both typed "1001", only
        // the later one reports 科目编码重复.
        const bool typedTwice = codesBefore.contains(code);
        // A non-empty a1202 marks a stored account that is being modified.
        if (!id.isEmpty()) {
            // saveitem rebuilds a1202 from parent and code and updates only this row, so an
            // account with children is refused here.
            if (exists(db(), QStringLiteral("select * from a12 where  a1201=") + sqlText(id)))
                fail(u"有子科目不能修改！");
            else if (typedTwice
                     || exists(db(), QStringLiteral("select * from a12 where  a1203=") + sqlText(code)
                                         + QStringLiteral(" and a1202<>") + sqlText(id)))
                fail(u"科目编码重复！");
            const std::optional<DbRow> stored =
                db().queryOne(QStringLiteral("select * from a12 where  a1202=") + sqlText(id));
            if (!stored) {
                fail(u"科目已不存在！");
            } else if (stored->integer(QStringLiteral("a1207")) == 1) {
                if (exists(db(), QStringLiteral("select * from a15 where a1503=") + sqlText(id)))
                    fail(u"科目已在余额表中使用，不能修改！");
                else if (exists(db(), QStringLiteral("select * from a05 where a0505=") + sqlText(id)))
                    fail(u"科目已在凭证中使用！不能修改！");
                else if (exists(db(), QStringLiteral("select * from a03 where a0505=") + sqlText(id)))
                    fail(u"科目已在自动转账凭证模板中使用！不能修改！");
            }
        } else if (typedTwice || exists(db(), QStringLiteral("select * from a12 where a1203=") + sqlText(code))) {
            fail(u"科目编码重复！");
        }
    }

    // The tree joins codes with "┴": a code holding it would split the account in two.
    if (code.contains(pathSeparator()))
        fail(u"科目编码不能含有“┴”！");

    // 3. The name.
    if (vt.text(row, QStringLiteral("a1205")).trimmed().isEmpty())
        fail(u"名称不能为空！");

    // Every text fits its column, without control characters.
    const struct {
        const char *field;
        const char16_t *caption;
    } texts[] = {{"a1203", u"科目编码"}, {"a1205", u"名称"}, {"a1210", u"备注"}};
    // Each of the three trimmed texts is checked against its a12 column, and any problem is added
    // with "！" after it.
    for (const auto &t : texts) {
        const QString field = QString::fromLatin1(t.field);
        const QString problem = columnTextProblem(QString::fromUtf16(t.caption), u"a12", field, vt.text(row, field).trimmed());
        if (!problem.isEmpty())
            text += QLatin1Char('/') + problem + QStringLiteral("！");
    }

    // 4.-7. The item classes: detail accounts only, existing, different, not both inventory.
    const bool detail = vt.integer(row, QStringLiteral("a1207")) == 1;
    QString ids[2];
    qint64 attributes[2] = {-1, -1};
    const char *cells[2] = {"item1", "item2"};
    const char *columns[2] = {"a1208", "a1209"};
    const char16_t *wrong[2] = {u"辅助项目1选择不正确！", u"辅助项目2选择不正确！"};
    for (int i = 0; i < 2; ++i) {
        const QString cell = vt.text(row, QString::fromLatin1(cells[i])).trimmed();
        // A cleared cell clears its column even on class rows, which are never refused for an
        // empty cell.
        if (cell.isEmpty()) {
            // A cleared cell removes the setting.
            vt.setText(row, QString::fromLatin1(columns[i]), QString());
            continue;
        }
        // The loop continues after this refusal so that both cells can be reported.
        if (!detail) {
            fail(u"分类科目不能设置辅助核算！");
            continue;
        }
        const std::optional<ItemClass> itemClass = resolveItemClass(db(), cell);
        if (!itemClass) {
            fail(wrong[i]);
            // An unresolved cell still keeps its code part, so two identical wrong cells are also
            // caught as the same item.
            ids[i] = itemCut(cell);
            continue;
        }
        // The resolved class id goes into a1208 or a1209, which saveitem then writes.
        vt.setText(row, QString::fromLatin1(columns[i]), itemClass->id);
        ids[i] = itemClass->id;
        attributes[i] = itemClass->attribute;
    }
    if (detail && !ids[0].isEmpty() && ids[0] == ids[1])
        fail(u"辅助1与辅助2不能是同一个项目！");
    // Two classes of attribute 3, the attribute the message calls inventory, may not be paired.
    if (detail && attributes[0] == 3 && attributes[1] == 3)
        fail(u"辅助1与辅助2不能同时为存货项目！");

    if (text.isEmpty())
        return QString();
    // For example, row 3 with a repeated code gives "序号:3/科目编码重复！".
    return QStringLiteral("序号:") + QString::number(vt.integer(row, kSn)) + text;
}

QStringList CatanewController::checkitem()
{
    QStringList report;
    QStringList codes;
    // Rows are numbered 1 to n before checking, so report numbers match the grid order.
    for (int row = 0; row < vta12().rowCount(); ++row)
        vta12().setInteger(row, kSn, row + 1);
    for (int row = 0; row < vta12().rowCount(); ++row) {
        const QString line = checkoneitem(row, codes);
        if (!line.isEmpty())
            report.append(line);
        // The code is collected after its own check, so each row sees only the codes of earlier
        // rows.
        const QString code = vta12().text(row, QStringLiteral("a1203")).trimmed();
        if (!code.isEmpty())
            codes.append(code);
    }
    return report;
}

void CatanewController::saveitem()
{
    WorkTable &vt = vta12();
    struct Written {
        QString id;
        QString code;
        QString name;
        QString pinyin;
        QString remark;
    };
    QList<Written> written;
    const QString date = db().dateLiteral(today());
    db().transaction([&] {
        // The list starts empty each time the lambda runs, so it holds exactly the rows of that
        // run.
        written.clear();
        for (int row = 0; row < vt.rowCount(); ++row) {
            const QString parent = vt.text(row, QStringLiteral("a1201"));
            if (!parent.isEmpty()) {
                const std::optional<DbRow> stored =
                    db().queryOne(QStringLiteral("select * from a12 where a1202=") + sqlText(parent));
                // A detail account that gets a child becomes a classification account.
                if (stored && stored->integer(QStringLiteral("a1207")) == 1)
                    db().exec(QStringLiteral("update a12 set a1207=0, a1208='', a1209='' where a1202=") + sqlText(parent));
            }
            Written w;
            w.code = vt.text(row, QStringLiteral("a1203")).trimmed();
            w.name = vt.text(row, QStringLiteral("a1205")).trimmed();
            w.pinyin = getpym(w.name);
            w.remark = vt.text(row, QStringLiteral("a1210")).trimmed();
            // For example, parent "1001" with code "100101" gives "1001┴100101", and a root's id
            // is its own code.
            w.id = parent.isEmpty() ? w.code : parent + pathSeparator() + w.code;
            const QString a1208 = vt.text(row, QStringLiteral("a1208")).trimmed();
            const QString a1209 = vt.text(row, QStringLiteral("a1209")).trimmed();
            const QString oldId = vt.text(row, QStringLiteral("a1202"));
            // A stored row is found by its old id, so a changed code also moves its a1202 to the
            // new path. This update leaves the level a1206 and the detail flag a1207 unchanged.
            if (!oldId.isEmpty()) {
                db().exec(QStringLiteral("update a12 set a1201=") + sqlText(parent) + QStringLiteral(",a1202=")
                          + sqlText(w.id) + QStringLiteral(",a1203=") + sqlText(w.code) + QStringLiteral(",a1204=")
                          + sqlText(w.pinyin) + QStringLiteral(",a1205=") + sqlText(w.name) + QStringLiteral(",a1208=")
                          + sqlText(a1208) + QStringLiteral(",a1209=") + sqlText(a1209) + QStringLiteral(",a1210=")
                          + sqlText(w.remark) + QStringLiteral(",a1211=") + date + QStringLiteral(" where a1202=")
                          + sqlText(oldId));
            } else {
                // A new row is inserted with a1212 set to 0 and a1213 left empty.
                db().exec(QStringLiteral("insert into a12 (a1201,a1202,a1203,a1204,a1205,a1206,a1207,a1208,a1209,"
                                         "a1210,a1211,a1212,a1213) values(") + sqlText(parent) + QLatin1Char(',') + sqlText(w.id)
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
    saveRows(true);
}

// ---- filter, refresh, export

void CatanewController::catafilter()
{
    // Filtering is refused while the grid is being edited.
    if (refuseWhileEditing(QStringLiteral("科目处于编辑状态！")))
        return;
    guard([this] {
        // The filter is only offered once at least one class account (a1207=0) exists.
        if (!exists(db(), QStringLiteral("select * from a12 where a1207=0 order by a1202"))) {
            prompter().info(QStringLiteral("还没有设置科目！"), Prompter::checkTitle());
            return;
        }
        // The caption is set on every use because the same dialog is exposed through
        // filterDialog().
        m_filter->setCaption(QStringLiteral("科目筛选"));
        if (!prompter().execDialog(*m_filter))
            return;
        // No condition means the criteria were refused, and the grid then stays as it was.
        const std::optional<QString> condition = m_filter->condition(prompter());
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
    // Unsaved edits are only dropped after the user confirms; then the tree and the pick list are
    // both reloaded.
    if (!confirmLeave(QStringLiteral("当前科目还没有保存，离开会丢失，你确定离开吗?")))
        return;
    guard([this] {
        reloadTree();
        rebuildPickList();
    });
}

void CatanewController::toexcel()
{
    exportGrid(QStringLiteral("会计科目明细表"));
}

// ---- importing and pasting

void CatanewController::importChart(int which)
{
    bool imported = false;
    // 0 selects the enterprise chart, and any other value selects the institution chart.
    const BuiltinChart chart = which == 0 ? BuiltinChart::Enterprise : BuiltinChart::Institution;
    guard([&] {
        imported = importBuiltinChart(db(), prompter(), chart, today(),
                                      [this](int done, int total) { Q_EMIT importProgress(done, total); });
    });
    // This is emitted whether or not the import succeeded.
    Q_EMIT importFinished();
    if (!imported)
        return;
    // The chart was replaced: the grid held accounts that are gone.
    vta12().clear();
    clearSortMark();
    setEditMode(false);
    guard([this] {
        // The tree is rebuilt from the whole of a12, starting from an empty root.
        m_tree = retree(db(), QString(), QStringLiteral("a12"));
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
    const std::optional<QList<PastedAccount>> pasted =
        askPastedAccounts(prompter(), currentNode() != nullptr, [this] { return clipboardText(); });
    const DataTreeNode *node = currentNode();
    // The node is checked again after the prompt, and nothing is pasted unless both the rows and a
    // node are present.
    if (!pasted || !node)
        return;
    {
        WorkTable::UpdateBlock block(vta12());
        // In edit mode the pasted rows join the rows already there; otherwise the grid is cleared
        // first.
        if (!isEditMode())
            vta12().clear();
        for (const PastedAccount &account : *pasted) {
            const int at = vta12().append();
            // Numbering follows the row position, so the third row in the grid gets 3.
            vta12().setInteger(at, kSn, at + 1);
            vta12().setText(at, QStringLiteral("a1201"), node->pid);
            vta12().setText(at, QStringLiteral("a1201fid"), node->id);
            vta12().setInteger(at, QStringLiteral("a1206"), node->grade + 1);
            // Pasted rows are always detail accounts one level below the selected node.
            vta12().setInteger(at, QStringLiteral("a1207"), 1);
            vta12().setText(at, QStringLiteral("a1203"), account.a1203);
            vta12().setText(at, QStringLiteral("a1205"), account.a1205);
            vta12().setText(at, QStringLiteral("a1210"), account.a1210);
            vta12().setDate(at, QStringLiteral("a1211"), today());
        }
    }
    clearSortMark();
    // An empty result emits changed instead of entering edit mode.
    if (!vta12().isEmpty())
        setEditMode(true, kLockedDetail);
    else
        Q_EMIT changed();
}

// ---- closing, sorting, picking

void CatanewController::okcata()
{
    close(true);
}

void CatanewController::catacecal()
{
    close(false);
}

std::optional<CatanewController::Account> CatanewController::currentAccount() const
{
    const int row = vta12().currentRow();
    // With no current row there is no account to return.
    if (row < 0)
        return std::nullopt;
    Account account;
    account.id = vta12().text(row, QStringLiteral("a1202"));
    account.code = vta12().text(row, QStringLiteral("a1203"));
    account.name = vta12().text(row, QStringLiteral("a1205"));
    // Only an a1207 of 1 counts as a detail account.
    account.detail = vta12().integer(row, QStringLiteral("a1207")) == 1;
    account.a1208 = vta12().text(row, QStringLiteral("a1208"));
    account.a1209 = vta12().text(row, QStringLiteral("a1209"));
    return account;
}
