/*
 * Reads, looks up, checks and writes rows of a14, which form a tree. a1402 is the id, built for a
 * new row from the parent id a1401, a separator and the code a1403; a1423 is the level, and a1424
 * 1 marks a detail item. reitem copies query rows into a working table, and lookitem finds detail
 * items for voucher and balance fields by code or name, handing several matches to a picker.
 * checkItemRows renumbers and validates rows; saveItemRows writes them in one transaction and
 * copies the written values back after it returns. itemDeleteRefusal names the first use that
 * blocks a delete.
 */
#include "masterdata/items.h"

#include "app/datamodule.h"
#include "app/prompter.h"
#include "app/worktable.h"
#include "common/pinyin.h"
#include "common/text.h"
#include "masterdata/accounts.h"
#include "storage/sqltext.h"
#include "storage/textlimits.h"

namespace {

const QString kSn = QStringLiteral("sn");

QString f(const char *name)
{
    return QString::fromLatin1(name);
}

// a1401 .. a1422 as field names.
QString column(int number)
{
    // Pads to two digits: 7 gives a1407, 21 gives a1421.
    return QStringLiteral("a14%1").arg(number, 2, 10, QLatin1Char('0'));
}

// The free texts a1407 .. a1421 (a1420 included: it is written back as read).
QStringList freeTextColumns()
{
    // Fifteen fields: the texts that saveItemRows writes and copies back.
    QStringList columns;
    for (int n = 7; n <= 21; ++n)
        columns.append(column(n));
    return columns;
}

bool exists(Db &db, const QString &sql)
{
    return db.queryOne(sql).has_value();
}

std::optional<DbRow> itemById(Db &db, const QString &id)
{
    // An empty id gives nullopt without a query.
    if (id.isEmpty())
        return std::nullopt;
    return db.queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(id));
}

// The detail items below a class: its direct children and everything under them, never the items
// of a class whose id merely begins with or contains the same characters.
QString detailScope(const QString &rootid)
{
    // With rootid "A┴B" the scope is the detail rows whose parent is "A┴B" or starts with "A┴B┴";
    // the trailing separator keeps out "A┴BC". An empty rootid scopes every detail item.
    QString scope = QStringLiteral("a1424=1");
    if (!rootid.isEmpty())
        scope += QStringLiteral(" and (a1401=") + sqlText(rootid) + QStringLiteral(" or a1401")
                 + sqlLikePrefix(QString(rootid + pathSeparator())) + QLatin1Char(')');
    return scope;
}

LookedItem lookedFrom(Db &db, const DbRow &row)
{
    // fullName costs one getfullitemname walk per item taken.
    LookedItem item;
    item.id = row.text(QStringLiteral("a1402"));
    item.code = row.text(QStringLiteral("a1403"));
    item.name = row.text(QStringLiteral("a1405"));
    item.fullName = getfullitemname(db, item.id);
    item.unit = row.text(QStringLiteral("a1418"));
    item.stype = row.text(QStringLiteral("a1419"));
    return item;
}

struct GridColumn {
    const char *field;
    const char16_t *caption;
};

// Fixes the order of itemGridColumns and so of the visible and hidden lists; the captions also
// name the fields in checkItemRow's text problems.
const GridColumn kGridColumns[] = {
    {"sn", u"序号"},        {"a1403", u"编码"},       {"a1405", u"名称"},   {"a1424", u"类别"},
    {"a1406name", u"属性"}, {"a1407", u"地址"},       {"a1408", u"电话"},   {"a1409", u"EMAIL"},
    {"a1410", u"邮编"},     {"a1411", u"联系人"},     {"a1412", u"负责人"}, {"a1413", u"传真"},
    {"a1414", u"开户行"},   {"a1415", u"银行账号"},   {"a1416", u"税号"},   {"a1417", u"网址"},
    {"a1418", u"计量"},     {"a1419", u"规格型号"},   {"a1421", u"备注"},   {"a1422", u"日期"},
};

// The columns each attribute adds to the ones always shown.
QStringList attributeColumns(int attribute)
{
    // Attributes 0, 1 and any other number add nothing.
    switch (attribute) {
    case 2:
        return {f("a1407"), f("a1408"), f("a1409"), f("a1410"), f("a1411"), f("a1412"),
                f("a1413"), f("a1414"), f("a1415"), f("a1416"), f("a1417")};
    case 3:
        return {f("a1418"), f("a1419")};
    case 4:
        return {f("a1407"), f("a1408"), f("a1409"), f("a1410"), f("a1411"), f("a1412"), f("a1413")};
    case 5:
        return {f("a1407"), f("a1408"), f("a1409"), f("a1410")};
    default:
        return {};
    }
}

bool shownFor(int attribute, const QString &field)
{
    // These show for every attribute. Each grid field lands in exactly one of the visible and
    // hidden lists, so together the two always hold all twenty.
    static const QStringList always = {f("sn"), f("a1403"), f("a1405"), f("a1424"), f("a1406name"), f("a1421"), f("a1422")};
    return always.contains(field) || attributeColumns(attribute).contains(field);
}

} // namespace

QList<WorkField> vta14Fields()
{
    return Tdmdata::workTableFields(QStringLiteral("vta14"));
}

// ---- loading

void reitem(WorkTable &vt, Db &db, const DbRows &rows, bool isfullname)
{
    const int current = vt.currentRow();
    // The current row's id is kept so the cursor returns to the same item after the reload.
    const QString keep = current >= 0 ? vt.text(current, QStringLiteral("a1402")) : QString();

    // Every lookup before the table changes, so a failing one leaves it as it was.
    QStringList names;
    names.reserve(qsizetype(rows.size()));
    for (const DbRow &row : rows)
        names.append(isfullname ? getfullitemname(db, row.text(QStringLiteral("a1402"))) : row.text(QStringLiteral("a1405")));

    WorkTable::UpdateBlock block(vt);
    vt.clear();
    for (int i = 0; i < int(rows.size()); ++i) {
        const DbRow &row = rows[i];
        const int at = vt.append();
        vt.setInteger(at, kSn, at + 1);
        // Fields a1401 to a1421: a1406 as a number, a1405 from the names gathered above, the rest
        // as text. a1422 to a1424 follow with their own types.
        for (int n = 1; n <= 21; ++n) {
            const QString name = column(n);
            if (n == 6)
                vt.setInteger(at, name, row.integer(name));
            else if (n == 5)
                vt.setText(at, name, names[i]);
            else
                vt.setText(at, name, row.text(name));
        }
        vt.setDate(at, QStringLiteral("a1422"), row.date(QStringLiteral("a1422")));
        vt.setInteger(at, QStringLiteral("a1423"), row.integer(QStringLiteral("a1423")));
        vt.setInteger(at, QStringLiteral("a1424"), row.integer(QStringLiteral("a1424")));
        // The attribute name is derived from a1406, never read from the row.
        vt.setText(at, QStringLiteral("a1406name"), itypeName(row.integer(QStringLiteral("a1406"))));
    }
    setCurrentRowByKey(vt, QStringLiteral("a1402"), keep);
}

void reitem(WorkTable &vt, Db &db, const QString &sql, bool isfullname)
{
    reitem(vt, db, db.query(sql), isfullname);
}

namespace {

// Up to the item class (level 0).
const TreeColumns &itemTreeColumns()
{
    static const TreeColumns items{QStringLiteral("a14"), QStringLiteral("a1402"), QStringLiteral("a1401"),
                                   QStringLiteral("a1403"), QStringLiteral("a1405"), QStringLiteral("a1423")};
    return items;
}

} // namespace

QString getfullitemname(Db &db, const QString &id)
{
    return fullNodeName(db, itemTreeColumns(), id, 0);
}

// Caches each class's subtree and that class's ancestors, keyed by a1402; the first row read for
// an id is kept.
ItemFullNames::ItemFullNames(Db &db, const QStringList &classes) : m_db(db)
{
    const auto keep = [&](const DbRow &row) {
        const QString id = row.text(QStringLiteral("a1402"));
        if (!m_items.contains(id))
            m_items.insert(id, row);
    };
    for (const QString &root : classes) {
        if (root.isEmpty())
            continue;
        db.forEach(QStringLiteral("select * from a14 where ") + subtreeCondition(QStringLiteral("a1402"), root), keep);
        // A branch below the class is named from the class down: its ancestors too.
        QStringList ancestors;
        // For "A┴B┴C" the cuts give "A┴B", then "A"; the loop stops when no separator is left
        // before the cut.
        for (qsizetype cut = root.lastIndexOf(pathSeparator()); cut > 0; cut = root.lastIndexOf(pathSeparator(), cut - 1))
            ancestors.append(sqlText(root.left(cut)));
        if (!ancestors.isEmpty())
            db.forEach(QStringLiteral("select * from a14 where a1402 in (") + ancestors.join(QLatin1Char(',')) + QLatin1Char(')'), keep);
    }
}

QString ItemFullNames::operator()(const QString &id) const
{
    // Any id missing from the cache makes the whole name be read again from the database, so a
    // partial cache never yields a shortened name.
    bool missed = false;
    const QString name = fullNodeName(
        [&](const QString &key) -> std::optional<DbRow> {
            const auto it = m_items.constFind(key);
            if (it != m_items.constEnd())
                return it.value();
            missed = true;
            return std::nullopt;
        },
        itemTreeColumns(), id, 0);
    return missed ? getfullitemname(m_db, id) : name;
}

std::optional<DbRow> ItemFullNames::row(const QString &id) const
{
    const auto it = m_items.constFind(id);
    if (it != m_items.constEnd())
        return it.value();
    // An id not in the cache falls back on a query.
    return m_db.queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(id));
}

// ---- lookup

std::optional<LookItemTarget> lookItemTarget(const QString &fldname)
{
    // Compared in lower case: balance fields a1504 and a1505, voucher fields a0512 and a0513; any
    // other name is refused.
    const QString name = fldname.toLower();
    if (name == QLatin1String("a1504") || name == QLatin1String("a1505"))
        return LookItemTarget::OpeningBalance;
    if (name == QLatin1String("a0512") || name == QLatin1String("a0513"))
        return LookItemTarget::VoucherEntry;
    return std::nullopt;
}

LookItemResult lookitem(Db &db, WorkTable &vtlookitem, const ItemPicker &pick, const QString &rootid,
                        const QString &id, const QString &name, const QString &fldname)
{
    LookItemResult result;
    const std::optional<LookItemTarget> target = lookItemTarget(fldname);
    if (!target) {
        result.outcome = LookItemResult::Outcome::Refused;
        result.message = QStringLiteral("辅助项目字段不正确：") + fldname;
        return result;
    }
    const QString typedName = name.trimmed();
    // An empty name clears the target without a query.
    if (typedName.isEmpty()) {
        result.outcome = LookItemResult::Outcome::Cleared;
        return result;
    }
    // Only voucher entry shows full names in the picker.
    const bool fullNames = *target == LookItemTarget::VoucherEntry;
    const QString scope = QStringLiteral("select * from a14 where ") + detailScope(rootid.trimmed());

    // One match is taken, several go to the picker; false when nothing matched.
    const auto resolve = [&](const DbRows &rows) {
        if (rows.empty())
            return false;
        if (rows.size() == 1) {
            result.outcome = LookItemResult::Outcome::Taken;
            result.item = lookedFrom(db, rows.front());
            return true;
        }
        reitem(vtlookitem, db, rows, fullNames);
        // Without a picker the choice is -1, which counts as cancelled.
        const int chosen = pick ? pick(vtlookitem) : -1;
        if (chosen < 0 || chosen >= vtlookitem.rowCount()) {
            result.outcome = LookItemResult::Outcome::Cancelled;
            return true;
        }
        // The picker may have sorted its grid: the row is found again by its id.
        const QString chosenId = vtlookitem.text(chosen, QStringLiteral("a1402"));
        for (const DbRow &row : rows) {
            if (row.text(QStringLiteral("a1402")) == chosenId) {
                result.outcome = LookItemResult::Outcome::Taken;
                result.item = lookedFrom(db, row);
                return true;
            }
        }
        // A chosen id not among the rows counts as cancelled too.
        result.outcome = LookItemResult::Outcome::Cancelled;
        return true;
    };

    const QString typedId = id.trimmed();
    // The typed code is matched first as a substring of a1403 or a1404, and any match ends the
    // search, even a cancelled pick. Only when no row matches is the name a1405 searched; NotFound
    // means both searches found nothing.
    if (!typedId.isEmpty()) {
        const DbRows rows = db.query(scope + QStringLiteral(" and (a1403") + sqlLikeContains(typedId)
                                     + QStringLiteral(" or a1404") + sqlLikeContains(typedId)
                                     + QStringLiteral(") order by a1402"));
        if (resolve(rows))
            return result;
    }
    const DbRows rows =
        db.query(scope + QStringLiteral(" and a1405") + sqlLikeContains(typedName) + QStringLiteral(" order by a1402"));
    if (!resolve(rows))
        result.outcome = LookItemResult::Outcome::NotFound;
    return result;
}

bool applyLookedItem(WorkTable &vt, int row, const QString &fldname, const LookItemResult &result)
{
    // An out-of-range row, or an outcome other than Taken or Cleared, changes nothing and returns
    // false. Cleared blanks all five fields.
    if (row < 0 || row >= vt.rowCount())
        return false;
    const bool clear = result.outcome == LookItemResult::Outcome::Cleared;
    if (!clear && result.outcome != LookItemResult::Outcome::Taken)
        return false;
    const LookedItem empty;
    const LookedItem &item = clear ? empty : result.item;
    vt.setText(row, fldname, item.id);
    vt.setText(row, QString(fldname + QStringLiteral("name")), item.fullName);
    vt.setText(row, QString(fldname + QStringLiteral("nameold")), item.fullName);
    vt.setText(row, QString(fldname + QStringLiteral("unit")), item.unit);
    vt.setText(row, QString(fldname + QStringLiteral("stype")), item.stype);
    return true;
}

// ---- grid columns

QStringList itemGridColumns()
{
    QStringList columns;
    for (const GridColumn &c : kGridColumns)
        columns.append(QString::fromLatin1(c.field));
    return columns;
}

QString itemColumnCaption(const QString &field)
{
    for (const GridColumn &c : kGridColumns) {
        if (field == QLatin1String(c.field))
            return QString::fromUtf16(c.caption);
    }
    return QString();
}

QString itemVisibleColumns(int attribute)
{
    QStringList shown;
    for (const QString &field : itemGridColumns()) {
        if (shownFor(attribute, field))
            shown.append(field);
    }
    return columnList(shown);
}

QString itemHiddenColumns(int attribute)
{
    QStringList hidden;
    for (const QString &field : itemGridColumns()) {
        if (!shownFor(attribute, field))
            hidden.append(field);
    }
    return columnList(hidden);
}

// Same rule as the grid's 类别 column.
QString itemKindName(qint64 level, qint64 kind)
{
    if (kind == 1)
        return QStringLiteral("明细");
    return level == 0 ? QStringLiteral("根类") : QStringLiteral("子类");
}

// ---- checking

QString newItemId(const QString &parentId, const QString &code)
{
    // Parent "A┴B" and code " 07 " give "A┴B┴07"; an empty parent gives "07".
    const QString trimmed = code.trimmed();
    return parentId.isEmpty() ? trimmed : parentId + pathSeparator() + trimmed;
}

// Each failure adds "/message"; a row with any failure returns "序号:", its sn and those parts,
// otherwise an empty string. The check also writes a1406 from the attribute name and a1404 from
// the name.
QString checkItemRow(Db &db, WorkTable &vt, int row, const QStringList &codesBefore)
{
    QString text;
    const auto fail = [&text](const char16_t *message) { text += QLatin1Char('/') + QString::fromUtf16(message); };

    // 1. The attribute, by its name.
    const QString attributeName = vt.text(row, QStringLiteral("a1406name")).trimmed();
    int attribute = -1;
    // An empty or unknown name fails and leaves a1406 at 0.
    for (int i = 0; i <= 5; ++i) {
        if (!attributeName.isEmpty() && attributeName == itypeName(i))
            attribute = i;
    }
    if (attribute < 0)
        fail(u"属性只能录入：“通用”、“现金”、“往来”、“存货”、“部门”、“员工”！");
    vt.setInteger(row, QStringLiteral("a1406"), attribute < 0 ? 0 : attribute);

    // 2. The code.
    const QString code = vt.text(row, QStringLiteral("a1403")).trimmed();
    int position = 0;
    if (code.isEmpty())
        fail(u"编码不能为空！");
    else if (IsHaveChinese(code, position))
        fail(u"编码不能为汉字！");

    // The tree joins codes with "┴": a code holding it would split the item in two.
    if (code.contains(pathSeparator()))
        fail(u"编码不能含有“┴”！");

    // 3. The name.
    const QString name = vt.text(row, QStringLiteral("a1405")).trimmed();
    if (name.isEmpty())
        fail(u"名称不能为空！");
    else
        vt.setText(row, QStringLiteral("a1404"), getpym(name));

    // Every text fits its column, without control characters; so does the id the code makes.
    const auto failText = [&text](const QString &problem) {
        if (!problem.isEmpty())
            text += QLatin1Char('/') + problem + QStringLiteral("！");
    };
    // The trimmed values of all twenty grid fields are checked.
    for (const GridColumn &c : kGridColumns) {
        const QString field = QString::fromLatin1(c.field);
        failText(columnTextProblem(QString::fromUtf16(c.caption), u"a14", field, vt.text(row, field).trimmed()));
    }
    // Only for a new row with a code: the id the save will build must fit a1402.
    if (vt.text(row, QStringLiteral("a1402")).isEmpty() && !code.isEmpty())
        failText(columnTextProblem(QStringLiteral("项目标识（上级标识┴编码）"), u"a14", u"a1402",
                                   newItemId(vt.text(row, QStringLiteral("a1401")), code)));

    // 4. An inventory detail item has a unit.
    if (vt.integer(row, QStringLiteral("a1424")) == 1 && attribute == 3
        && vt.text(row, QStringLiteral("a1418")).trimmed().isEmpty())
        fail(u"存货明细应录入计量单位！");

    // 5. The code is not used by another stored item nor by an earlier row of this save; a new
    // row's id is free (a recoded item keeps its old id).
    const QString id = vt.text(row, QStringLiteral("a1402"));
    // Codes are unique across all of a14, not per parent; a stored row is compared only with other
    // ids. For a new row whose code is free, the id newItemId would build must not be taken
    // either.
    if (!code.isEmpty()) {
        QString sql = QStringLiteral("select * from a14 where a1403=") + sqlText(code);
        if (!id.isEmpty())
            sql += QStringLiteral(" and a1402<>") + sqlText(id);
        if (codesBefore.contains(code) || exists(db, sql))
            fail(u"编码不能重复！");
        else if (id.isEmpty() && itemById(db, newItemId(vt.text(row, QStringLiteral("a1401")), code)))
            fail(u"项目标识已被其他项目占用，请换一个编码！");
    }

    // 6. A stored item in use keeps what it is.
    if (!id.isEmpty()) {
        const QString key = sqlText(id);
        if (exists(db, QStringLiteral("select * from a14 where a1401=") + key))
            fail(u"有子类或明细项不能修改！");
        if (exists(db, QStringLiteral("select * from a15 where a1504=") + key + QStringLiteral(" or a1505=") + key))
            fail(u"已在余额表中使用不能修改！");
        if (exists(db, QStringLiteral("select * from a05 where a0512=") + key + QStringLiteral(" or a0513=") + key))
            fail(u"已在凭证中使用不能修改！");
        // A class turned inventory must not make an account ask for two inventory classes.
        if (attribute == 3) {
            bool twoStockClasses = false;
            // For each account that names this id in a1208 or a1209, the other slot is read; if it
            // names a different item of attribute 3, the row fails.
            db.forEach(QStringLiteral("select a1208,a1209 from a12 where a1208=") + key + QStringLiteral(" or a1209=") + key,
                       [&](const DbRow &account) {
                           const QString other = account.text(0) == id ? account.text(1) : account.text(0);
                           if (!other.isEmpty() && other != id
                               && exists(db, QStringLiteral("select * from a14 where a1406=3 and a1402=") + sqlText(other)))
                               twoStockClasses = true;
                       });
            if (twoStockClasses)
                fail(u"辅助1与辅助2不能同时为存货项目！");
        }
    }

    if (text.isEmpty())
        return QString();
    // A row with sn 3 and no code reads "序号:3/编码不能为空！".
    return QStringLiteral("序号:") + QString::number(vt.integer(row, kSn)) + text;
}

QStringList checkItemRows(Db &db, WorkTable &vt)
{
    QStringList report;
    QStringList codes;
    // Renumbered first, so the messages name grid positions 1 to n.
    for (int row = 0; row < vt.rowCount(); ++row)
        vt.setInteger(row, kSn, row + 1);
    for (int row = 0; row < vt.rowCount(); ++row) {
        const QString line = checkItemRow(db, vt, row, codes);
        if (!line.isEmpty())
            report.append(line);
        // A failed row's code is still recorded, so a later row with the same code is reported as
        // a repeat.
        const QString code = vt.text(row, QStringLiteral("a1403")).trimmed();
        if (!code.isEmpty())
            codes.append(code);
    }
    return report;
}

// ---- writing

void saveItemRows(Db &db, WorkTable &vt, const QDate &today, const QStringList &deletedIds)
{
    // Computed inside the transaction and copied to the grid only after it returns.
    struct Written {
        QString id;
        QString code;
        QString name;
        QString pinyin;
        QStringList texts; // a1407 .. a1421
    };
    const QStringList textColumns = freeTextColumns();
    const QString date = db.dateLiteral(today);
    QList<Written> written;
    db.transaction([&] {
        // Cleared at the start so that the list holds exactly one entry per row from a single pass
        // of the body.
        written.clear();
        for (const QString &id : deletedIds) {
            // Checked again here: an item put to use since the user deleted it in the grid stays.
            if (const QString refusal = itemDeleteRefusal(db, id); !refusal.isEmpty())
                throw DbError(refusal);
            db.exec(QStringLiteral("delete from a14 where a1402=") + sqlText(id));
        }
        for (int row = 0; row < vt.rowCount(); ++row) {
            Written w;
            const QString parent = vt.text(row, QStringLiteral("a1401"));
            const QString oldId = vt.text(row, QStringLiteral("a1402"));
            w.code = vt.text(row, QStringLiteral("a1403")).trimmed();
            w.name = vt.text(row, QStringLiteral("a1405")).trimmed();
            w.pinyin = getpym(w.name);
            // A stored row keeps its id even when its code changed; a new row gets the parent id
            // plus the code.
            w.id = oldId.isEmpty() ? newItemId(parent, w.code) : oldId;
            for (const QString &c : textColumns)
                w.texts.append(c == QLatin1String("a1420") ? vt.text(row, c) : vt.text(row, c).trimmed());
            const QString attribute = QString::number(vt.integer(row, QStringLiteral("a1406")));
            const QString level = QString::number(vt.integer(row, QStringLiteral("a1423")));
            const QString kind = QString::number(vt.integer(row, QStringLiteral("a1424")));
            if (!oldId.isEmpty()) {
                // Sets every field except a1402, and sets a1422 to today.
                QString sql = QStringLiteral("update a14 set a1401=") + sqlText(parent) + QStringLiteral(",a1403=")
                              + sqlText(w.code) + QStringLiteral(",a1404=") + sqlText(w.pinyin)
                              + QStringLiteral(",a1405=") + sqlText(w.name) + QStringLiteral(",a1406=") + attribute;
                for (int i = 0; i < textColumns.size(); ++i)
                    sql += QLatin1Char(',') + textColumns[i] + QLatin1Char('=') + sqlText(w.texts[i]);
                sql += QStringLiteral(",a1422=") + date + QStringLiteral(",a1423=") + level + QStringLiteral(",a1424=")
                       + kind + QStringLiteral(" where a1402=") + sqlText(oldId);
                db.exec(sql);
            } else {
                QString sql = QStringLiteral("insert into a14 (a1401,a1402,a1403,a1404,a1405,a1406");
                for (const QString &c : textColumns)
                    sql += QLatin1Char(',') + c;
                sql += QStringLiteral(",a1422,a1423,a1424) values(") + sqlText(parent) + QLatin1Char(',') + sqlText(w.id)
                       + QLatin1Char(',') + sqlText(w.code) + QLatin1Char(',') + sqlText(w.pinyin) + QLatin1Char(',')
                       + sqlText(w.name) + QLatin1Char(',') + attribute;
                for (const QString &t : w.texts)
                    sql += QLatin1Char(',') + sqlText(t);
                sql += QLatin1Char(',') + date + QLatin1Char(',') + level + QLatin1Char(',') + kind + QLatin1Char(')');
                db.exec(sql);
            }
            written.append(w);
        }
    });
    // Only a committed save changes the rows.
    WorkTable::UpdateBlock block(vt);
    // Row n gets written[n], since the body added one entry per row in order.
    for (int row = 0; row < vt.rowCount() && row < written.size(); ++row) {
        const Written &w = written[row];
        vt.setText(row, QStringLiteral("a1402"), w.id);
        vt.setText(row, QStringLiteral("a1403"), w.code);
        vt.setText(row, QStringLiteral("a1404"), w.pinyin);
        vt.setText(row, QStringLiteral("a1405"), w.name);
        for (int i = 0; i < textColumns.size(); ++i)
            vt.setText(row, textColumns[i], w.texts[i]);
        vt.setDate(row, QStringLiteral("a1422"), today);
    }
}

// ---- deleting

QString itemUsedByAccountMessage()
{
    return QStringLiteral("已在会计科目中使用不能删除！");
}

QString itemSavedMessage()
{
    return QStringLiteral("保存完毕！");
}

// Checks run in order and the first hit is returned: children, balances in a15, vouchers in a05,
// transfer templates in a03, accounts in a12. An empty string allows the delete.
QString itemDeleteRefusal(Db &db, const QString &id)
{
    const QString key = sqlText(id);
    if (exists(db, QStringLiteral("select * from a14 where a1401=") + key))
        return QStringLiteral("有子类或明细项不能删除！");
    if (exists(db, QStringLiteral("select * from a15 where a1504=") + key + QStringLiteral(" or a1505=") + key))
        return QStringLiteral("已在余额表中使用不能删除！");
    if (exists(db, QStringLiteral("select * from a05 where a0512=") + key + QStringLiteral(" or a0513=") + key))
        return QStringLiteral("已在凭证中使用不能删除！");
    if (exists(db, QStringLiteral("select * from a03 where a0512=") + key + QStringLiteral(" or a0513=") + key))
        return QStringLiteral("已在自动转账凭证模板中使用不能删除！");
    // An account that names a deleted class would lose its auxiliary classification silently.
    if (exists(db, QStringLiteral("select * from a12 where a1208=") + key + QStringLiteral(" or a1209=") + key))
        return itemUsedByAccountMessage();
    return QString();
}

// Returns true only when the delete statement ran; a refusal or a storage error is shown and gives
// false.
bool deleteItem(Db &db, Prompter &prompter, const QString &id)
{
    try {
        const QString refusal = itemDeleteRefusal(db, id);
        if (!refusal.isEmpty()) {
            prompter.info(refusal, Prompter::questionTitle());
            return false;
        }
        db.exec(QStringLiteral("delete from a14 where a1402=") + sqlText(id));
        return true;
    } catch (const DbError &error) {
        prompter.info(error.message(), Prompter::questionTitle());
        return false;
    }
}
