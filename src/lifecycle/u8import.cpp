/*
 * Imports one U8 account set into an empty book. U8Import first reads U8 tables into provisional
 * in-memory rows: accounts, item classes and details, opening balances, then voucher entries.
 * Afterwards, inside one m_db.transaction call, it writes the company, accounts and items, and
 * completes balances and vouchers against them. Balances and entries keep only account codes and
 * item patterns (a root plus a U8 code); these are resolved through m_accountByCode and
 * m_detailItems, which writeAccountsAndItems fills, so it must run before the two completion
 * stages. The free functions name and parse U8 databases and read the set's start period, and
 * ConnU8Dialog with inputU8 connects, picks a set and runs the import.
 */
#include "lifecycle/u8import.h"

#include "app/prompter.h"
#include "common/dates.h"
#include "common/guid.h"
#include "common/money.h"
#include "common/pinyin.h"
#include "lifecycle/opendialogs.h"
#include "masterdata/accounts.h"
#include "masterdata/items.h"
#include "storage/bookschema.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QHash>
#include <QSet>
#include <optional>
#include <tuple>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace {

// Joins the codes of a tree path into an identifier, so an account 1001 under the group "1" gets
// the id "1┴1001" and an account 100101 under it gets "1┴1001┴100101".
const QString kSeparator = QStringLiteral("┴");

// ---- Reading U8 values ----

// A U8 flag: a bit column (bool on SQL Server), or 1/0 on the stand-in.
bool flag(const DbRow &row, const char *column)
{
    // A bool column is taken as is; anything else counts as set when its trimmed text is "true" in
    // any case or parses to a non-zero integer, so empty text, "abc" or "0" give false.
    const QVariant value = row.value(QLatin1String(column));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text.toLongLong() != 0;
}

QString text(const DbRow &row, const char *column)
{
    return row.text(QLatin1String(column));
}

Money money(const DbRow &row, const char *column)
{
    return row.money(QLatin1String(column));
}

// ---- Rows of the book, provisional until the completion stages ----

struct AccountNode {
    // parentId and id stay empty until completeTree fills them; the identifiers are built from
    // codes, not read from U8.
    QString parentId, id, code, pym, name;
    // The igrade value; the per-letter group nodes keep 0, which makes them tree tops.
    qint64 level = 0;
    // 1 when U8 marks the account as an end account; only those later receive balances.
    int detail = 0;
    // class1 and class2 are the first two item classes the account names; remark records the five
    // class flags and the project class; extra is currency name followed by measure.
    QString class1, class2, remark, extra;
    QString parentCode; // set by the tree completion
};

// One provisional item row of the book: a root, a class read from a U8 class table, or a detail
// item built by detailUnder; columns go to a1407 to a1420 by index, column number minus 1407, and
// for project classes columns[0] holds the item table of an end class and columns[1] the class
// table.
struct ItemNode {
    QString parentId, id, code, pym, name;
    int attribute = 0;
    std::array<QString, 14> columns; // a1407 .. a1420
    QString u8Code;                  // a1421
    qint64 level = 0;
    int detail = 0;
    QString root;       // the root item class the node belongs to
    QString ownU8Code;  // the U8 code of a detail item (projects keep a1421 empty)
    QString parentCode; // set by the tree completion
};

// The identifiers of a tree from codes and levels: parents are the last code seen one level up in
// code order; the identifier lists the codes from the top node down, joined by "┴".
template<typename Node>
void completeTree(std::vector<Node *> nodes)
{
    // Sorting by code puts a parent before its children, since a parent's code is a prefix and
    // sorts first; equal codes fall back to level, and the sort is stable so equal keys keep their
    // input order.
    std::stable_sort(nodes.begin(), nodes.end(), [](const Node *a, const Node *b) {
        return a->code != b->code ? a->code < b->code : a->level < b->level;
    });
    // Levels are clamped to 0..99 so they index this array; each slot holds the last code seen at
    // that level.
    std::array<QString, 100> lastAtLevel;
    QHash<QString, Node *> byCode;
    for (Node *node : nodes) {
        const int level = int(std::clamp<qint64>(node->level, 0, 99));
        lastAtLevel[level] = node->code;
        // A level-0 node is a top with no parent; any other node takes whatever code was last
        // recorded one level up, empty when none has been seen.
        node->parentCode = level == 0 ? QString() : lastAtLevel[level - 1];
        // When codes repeat, the first node in sort order is the one looked up by code.
        if (!byCode.contains(node->code))
            byCode.insert(node->code, node);
    }
    const auto fullIdentifier = [&](const QString &code) {
        QStringList codes{code};
        const Node *node = byCode.value(code);
        // The walk climbs parent codes until it reaches a level-0 node, a node with no parent or
        // an unknown code, and stops after 100 steps, which bounds it if parent codes ever form a
        // loop.
        for (int depth = 0; node && node->level != 0 && !node->parentCode.isEmpty() && depth < 100; ++depth) {
            codes.prepend(node->parentCode);
            node = byCode.value(node->parentCode);
        }
        return codes.join(kSeparator);
    };
    for (Node *node : nodes) {
        // Tops keep their bare code as id; every other id is the full parent identifier plus the
        // node's own code.
        node->parentId = node->parentCode.isEmpty() ? QString() : fullIdentifier(node->parentCode);
        node->id = node->parentCode.isEmpty() ? node->code : node->parentId + kSeparator + node->code;
    }
    for (Node *node : nodes)
        node->pym = getpym(node->name);
}

// An item search pattern: the root item class and the U8 code of the item under it.
struct ItemPattern {
    QString root;
    QString u8Code;
};

// The patterns of a row naming U8 items, in the order the accounts take their item classes; at
// most two.
QList<ItemPattern> itemPatterns(const DbRow &row)
{
    // Candidates come in the order persons, customers, vendors, departments, then the project;
    // empty columns add nothing.
    QList<ItemPattern> patterns;
    const std::pair<const char *, const char *> columns[] = {
        {"01", "cperson_id"}, {"02", "ccus_id"}, {"03", "csup_id"}, {"04", "cdept_id"}};
    for (const auto &[root, column] : columns) {
        const QString code = text(row, column).trimmed();
        if (!code.isEmpty())
            patterns.append({QLatin1String(root), code});
    }
    const QString project = text(row, "citem_id").trimmed();
    if (!project.isEmpty())
        patterns.append({QStringLiteral("i") + text(row, "citem_class").trimmed(), project});
    // Only the first two survive: a row naming a person, a department and a project keeps 01 and
    // 04 and drops the project.
    return patterns.mid(0, 2);
}

// The pattern list of the provisional rows: "/01%P001/04%D01".
QString patternListText(const QList<ItemPattern> &patterns)
{
    // Each pattern adds "/root%code"; no patterns give an empty string, so keys of rows without
    // items end at the account code.
    QString list;
    for (const ItemPattern &pattern : patterns)
        list += QLatin1Char('/') + pattern.root + QLatin1Char('%') + pattern.u8Code;
    return list;
}

// Carries the provisional rows from the reading stages to the writing stages; one instance serves
// one import, and run is its only entry point.
class U8Import {
public:
    // The company is held by value; progress is held by reference, so it must outlive the import.
    U8Import(Db &db, Db &u8, const U8Company &company, const QDate &today, const ImportProgress &progress,
             const std::function<void(const QString &)> &warning)
        : m_db(db), m_u8(u8), m_company(company), m_today(today), m_progress(progress), m_warning(warning)
    {
    }

    // The reading stages only query m_u8 and fill members, so an ImportRefused thrown for a bad
    // voucher date leaves the book untouched; every write to the book happens inside the single
    // transaction call below.
    ImportSummary run()
    {
        stage(QStringLiteral("   导入会计科目："));
        U8inputcata();
        stage(QStringLiteral("   导入员工项目："));
        U8inputperson();
        stage(QStringLiteral("   导入部门项目："));
        U8inputdept();
        stage(QStringLiteral("   导入客户项目："));
        U8inputcustom();
        stage(QStringLiteral("   导入供应商项目："));
        U8inputvendor();
        stage(QStringLiteral("   导入其他项目："));
        U8inputitem();
        stage(QStringLiteral("   导入账簿余额："));
        U8inputbal(QStringLiteral("gl_accsum"), false);
        U8inputbal(QStringLiteral("gl_accass"), true);
        stage(QStringLiteral("   导入会计凭证："));
        U8inputvoucher();
        // writeAccountsAndItems fills m_accountByCode and m_detailItems, which the balance and
        // voucher completion read, so it must come first.
        m_db.transaction([this] {
            writeCompany();
            writeAccountsAndItems();
            stage(QStringLiteral("   整理余额："));
            U8inputbalfix();
            stage(QStringLiteral("   整理凭证："));
            U8inputvoucherfix();
        });
        return m_summary;
    }

private:
    // The label is used by the next read or progress.begin call, so a stage must be set before the
    // reading it names.
    void stage(const QString &text) { m_stage = text; }

    DbRows read(const QString &sql)
    {
        // Starts progress with the row count; callers advance once per row they handle.
        DbRows rows = m_u8.query(sql);
        m_progress.begin(m_stage, int(rows.size()));
        return rows;
    }

    // ---- Stage 1: accounts ----

    void U8inputcata()
    {
        // Codes already taken, since the provisional identifier is the code itself.
        QSet<QString> codes;
        QString group;
        for (const DbRow &row : read(QStringLiteral("select * from code order by ccode"))) {
            m_progress.advance();
            const QString code = text(row, "ccode").trimmed();
            if (code.isEmpty())
                continue;
            // Relies on the ordering by ccode: whenever the first character changes, a level-0
            // group node named from cclass is added, so codes 1001, 1002 and 2201 give groups "1"
            // and "2".
            if (code.left(1) != group) {
                group = code.left(1);
                AccountNode node;
                node.code = group;
                node.name = text(row, "cclass");
                m_accounts.push_back(node);
            }
            if (codes.contains(code)) // the provisional identifier is the code: a repeated code is passed over
                continue;
            codes.insert(code);
            AccountNode account;
            account.code = code;
            account.name = text(row, "ccode_name");
            account.level = row.integer(QStringLiteral("igrade"));
            // The five flags map to item class roots in the same order itemPatterns uses; the
            // project class becomes "i" plus cass_item.
            account.detail = flag(row, "bend") ? 1 : 0;
            const QString projectClass = text(row, "cass_item").trimmed();
            const std::pair<const char *, QString> classes[] = {{"bperson", QStringLiteral("01")},
                                                                {"bcus", QStringLiteral("02")},
                                                                {"bsup", QStringLiteral("03")},
                                                                {"bdept", QStringLiteral("04")},
                                                                {"bitem", QStringLiteral("i") + projectClass}};
            QStringList named;
            for (const auto &[column, itemClass] : classes) {
                // Example: bperson and bdept set with cass_item "00" give the remark
                // "1/0/0/1/0/00".
                account.remark += flag(row, column) ? QStringLiteral("1/") : QStringLiteral("0/");
                if (flag(row, column))
                    named.append(itemClass);
            }
            account.remark += text(row, "cass_item");
            // value returns an empty string past the end, so an account naming one class gets an
            // empty class2 and a third named class is dropped.
            account.class1 = named.value(0);
            account.class2 = named.value(1);
            account.extra = text(row, "cexch_name") + text(row, "cmeasure");
            m_accounts.push_back(account);
        }
        // Pointers are taken only after every push_back, so no reallocation can move the nodes;
        // completeTree reorders this pointer vector, not m_accounts.
        std::vector<AccountNode *> all;
        for (AccountNode &account : m_accounts)
            all.push_back(&account);
        completeTree(all);
    }

    // ---- Stages 2 to 6: items ----

    void addRoot(const QString &code, const QString &name, int attribute)
    {
        // A root is level 0, not a detail, with the code as id and no parent; completeTree later
        // gives it the same id because level-0 nodes keep their bare code.
        ItemNode root;
        root.code = code;
        root.id = code;
        root.name = name;
        root.attribute = attribute;
        root.root = code;
        m_items.push_back(root);
    }

    // The class items of a root from its U8 class table; false when the table has no rows.
    struct ClassColumns {
        // Column names of a U8 class table; detail decides from each row whether the class counts
        // as a detail item.
        const char *code, *name, *grade;
        std::function<int(const DbRow &)> detail;
    };
    bool addClasses(const QString &root, int attribute, const DbRows &rows, const ClassColumns &columns)
    {
        for (const DbRow &row : rows) {
            ItemNode node;
            // The class code is prefixed with the root so classes of different roots cannot
            // collide: department 01 under persons becomes "0101", while u8Code keeps "01" for the
            // detail query.
            node.code = root + text(row, columns.code).trimmed();
            node.name = text(row, columns.name);
            node.attribute = attribute;
            node.u8Code = text(row, columns.code).trimmed();
            // Grade 1 classes hang under the level-0 root once completeTree runs, because the
            // root's code is their prefix.
            node.level = row.integer(QLatin1String(columns.grade));
            node.detail = columns.detail(row);
            node.root = root;
            m_items.push_back(node);
            m_progress.advance();
        }
        return !rows.empty();
    }

    // The items of a root in the order of its tree completion (code, then level).
    std::vector<ItemNode *> itemsUnder(const QString &root)
    {
        // Returns pointers into m_items, which stay valid only while m_items does not grow; that
        // is why callers gather new items in a separate vector and append them afterwards.
        std::vector<ItemNode *> nodes;
        for (ItemNode &item : m_items)
            if (item.root == root)
                nodes.push_back(&item);
        std::stable_sort(nodes.begin(), nodes.end(), [](const ItemNode *a, const ItemNode *b) {
            return a->code != b->code ? a->code < b->code : a->level < b->level;
        });
        return nodes;
    }

    // One detail item under a class (or the root) for a U8 row.
    ItemNode detailUnder(const ItemNode &parent, const QString &u8Code, const QString &name)
    {
        // Builds the identifier directly from the parent's instead of running completeTree: parent
        // code "0101" with id "01┴0101" and U8 code P001 give code "0101P001" and id
        // "01┴0101┴0101P001".
        ItemNode node;
        node.parentId = parent.id;
        node.code = parent.code + u8Code;
        node.id = parent.id + kSeparator + node.code;
        node.name = name;
        node.pym = getpym(name);
        node.attribute = parent.attribute;
        node.level = parent.level + 1;
        node.detail = 1;
        node.root = parent.root;
        node.ownU8Code = u8Code;
        return node;
    }

    // Persons, customers and vendors: root, classes, completion, then the detail rows per class.
    void addClassesAndDetails(const QString &root, const QString &rootName, int attribute, const QString &classTable,
                              const ClassColumns &classColumns, const QString &detailTable, const char *detailClass,
                              const char *detailCode, const char *detailName,
                              const std::vector<std::pair<int, const char *>> &detailColumns)
    {
        addRoot(root, rootName, attribute);
        // When the class table is empty only the root remains and no detail rows are read at all.
        if (!addClasses(root, attribute, read(QStringLiteral("select * from ") + classTable), classColumns))
            return;
        completeTree(itemsUnder(root));
        std::vector<ItemNode> details;
        // One query per node of the root, the root itself included with its empty u8Code;
        // m_u8.query is used instead of read so the stage's progress count is not reset.
        for (const ItemNode *parent : itemsUnder(root)) {
            const DbRows rows = m_u8.query(QStringLiteral("select * from %1 where %2=%3")
                                               .arg(detailTable, QLatin1String(detailClass), sqlText(parent->u8Code)));
            for (const DbRow &row : rows) {
                ItemNode node = detailUnder(*parent, text(row, detailCode).trimmed(), text(row, detailName));
                // Detail rows of these roots keep their own code in a1421 as well.
                node.u8Code = node.ownU8Code;
                for (const auto &[column, u8Column] : detailColumns)
                    node.columns[column - 1407] = text(row, u8Column);
                details.push_back(node);
            }
        }
        // Appended only after the loop, since growing m_items would move the items the parent
        // pointers refer to.
        m_items.insert(m_items.end(), details.begin(), details.end());
    }

    void U8inputperson()
    {
        // Persons are grouped under department classes; those classes never count as detail items,
        // and phone and e-mail go to a1408 and a1409.
        addClassesAndDetails(QStringLiteral("01"), QStringLiteral("员工"), 5, QStringLiteral("department"),
                             {"cDepCode", "cDepName", "iDepGrade", [](const DbRow &) { return 0; }},
                             QStringLiteral("person"), "cDepCode", "cPersonCode", "cPersonName",
                             {{1408, "cPersonPhone"}, {1409, "cPersonEmail"}});
    }

    void U8inputdept()
    {
        const QString root = QStringLiteral("04");
        // Departments are their own items: the department table gives the tree, bDepEnd marks end
        // departments, and no detail table is read.
        addRoot(root, QStringLiteral("部门"), 4);
        if (addClasses(root, 4, read(QStringLiteral("select * from department")),
                       {"cDepCode", "cDepName", "iDepGrade", [](const DbRow &row) { return flag(row, "bDepEnd") ? 1 : 0; }}))
            completeTree(itemsUnder(root));
        // Runs even when the table had no rows; the root then gets an empty ownU8Code, which no
        // pattern is expected to carry.
        for (ItemNode *node : itemsUnder(root))
            node->ownU8Code = node->u8Code; // departments are found by their own code
    }

    void U8inputcustom()
    {
        // Customers and vendors share attribute 2 and the root name but have distinct roots "02"
        // and "03", so resolve keeps them apart.
        addClassesAndDetails(QStringLiteral("02"), QStringLiteral("往来"), 2, QStringLiteral("CustomerClass"),
                             {"cCCCode", "cCCName", "iCCGrade", [](const DbRow &) { return 0; }},
                             QStringLiteral("Customer"), "cCCCode", "cCusCode", "cCusName",
                             {{1407, "cCusAddress"}, {1408, "cCusPhone"}, {1409, "cCusEmail"}, {1410, "cCusPostCode"},
                              {1411, "cCusPerson"}, {1412, "cCusLPerson"}, {1413, "cCusFax"}, {1414, "cCusBank"},
                              {1415, "cCusAccount"}, {1416, "cCusRegCode"}});
    }

    void U8inputvendor()
    {
        addClassesAndDetails(QStringLiteral("03"), QStringLiteral("往来"), 2, QStringLiteral("VendorClass"),
                             {"cVCCode", "cVCName", "iVCGrade", [](const DbRow &) { return 0; }},
                             QStringLiteral("Vendor"), "cVCCode", "cVenCode", "cVenName",
                             {{1407, "cVenAddress"}, {1408, "cVenPhone"}, {1409, "cVenEmail"}, {1410, "cVenPostCode"},
                              {1411, "cVenPerson"}, {1412, "cVenLPerson"}, {1413, "cVenFax"}, {1414, "cVenBank"},
                              {1415, "cVenAccount"}, {1416, "cVenRegCode"}});
    }

    // A table name read from U8 goes into a statement only when it is a plain name.
    static bool isPlainTableName(const QString &name)
    {
        // Accepts a letter or underscore followed by letters, digits and underscores, so
        // "fitem_01" passes and a name with a space, dot or semicolon is refused.
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        return plain.match(name).hasMatch();
    }

    // Reads a project table; a failure is reported and gives no rows.
    std::optional<DbRows> readProjectTable(const QString &sql, const QString &table)
    {
        // Refused names are reported through the warning callback and give no rows; the caller
        // then skips that table and goes on.
        if (!isPlainTableName(table)) {
            warn(sql, QStringLiteral("表名无效：") + table);
            return std::nullopt;
        }
        try {
            return m_u8.query(sql);
        } catch (const DbError &error) {
            warn(sql, error.message());
            return std::nullopt;
        }
    }

    void warn(const QString &sql, const QString &reason)
    {
        // The callback is optional; an empty function silences warnings.
        if (m_warning)
            m_warning(sql + QLatin1Char('\n') + reason);
    }

    void U8inputitem()
    {
        const DbRows projects = read(QStringLiteral("select * from fitem"));
        // Each fitem row is one project class: a root "i" plus citem_class with attribute 0, whose
        // class and item tables the row names.
        for (const DbRow &project : projects) {
            m_progress.advance();
            const QString root = QStringLiteral("i") + text(project, "citem_class").trimmed();
            addRoot(root, text(project, "citem_name"), 0);
            const QString classTable = text(project, "cClasstable").trimmed();
            const QString itemTable = text(project, "ctable").trimmed();
            const QString sql = QStringLiteral("select * from ") + classTable;
            const std::optional<DbRows> classes = readProjectTable(sql, classTable);
            // A failed class table leaves the project root in place with nothing under it.
            if (!classes)
                continue;
            for (const DbRow &row : *classes) {
                ItemNode node;
                node.u8Code = text(row, "cItemCcode").trimmed();
                node.code = root + node.u8Code;
                node.name = text(row, "cItemCname");
                node.level = row.integer(QStringLiteral("iItemCgrade"));
                node.root = root;
                // Only end classes remember their item table, which marks them for the detail pass
                // below; both names are written to a1407 and a1408.
                node.columns[0] = flag(row, "bItemCend") ? itemTable : QString();
                node.columns[1] = classTable;
                m_items.push_back(node);
            }
            completeTree(itemsUnder(root));
        }
        // The project items of every end class.
        std::vector<ItemNode> details;
        for (const ItemNode &endClass : m_items) {
            // A project end class is a non-root node of an "i" root that is not a detail and has
            // an item table; project classes never set detail, so the class nodes pass this test.
            const bool projectEndClass = endClass.root.startsWith(QLatin1Char('i')) && endClass.level > 0
                                         && endClass.detail == 0 && !endClass.columns[0].isEmpty();
            if (!projectEndClass)
                continue;
            const QString table = endClass.columns[0];
            const QString sql = QStringLiteral("select * from %1 where citemccode=%2").arg(table, sqlText(endClass.u8Code));
            const std::optional<DbRows> rows = readProjectTable(sql, table);
            if (!rows)
                continue;
            for (const DbRow &row : *rows)
                details.push_back(detailUnder(endClass, text(row, "citemcode").trimmed(), text(row, "citemname")));
        }
        m_items.insert(m_items.end(), details.begin(), details.end());
    }

    // ---- Stage 7: opening balances (provisional) ----

    struct Balance {
        // key identifies the U8 row for duplicate checks; amounts hold, in order, the signed
        // opening balance, debit, credit, and the three sums of the foreign and quantity columns.
        QString key;
        QString accountCode;
        QList<ItemPattern> patterns;
        std::array<Money, 6> amounts;
    };

    void U8inputbal(const QString &table, bool perItem)
    {
        // The U8 period of the start month, year * 100 + month, so a March start gives a period
        // ending in 03.
        const int period = m_company.start.year() * 100 + m_company.start.month();
        for (const DbRow &row : read(QStringLiteral("select * from %1 where iYPeriod=%2").arg(table).arg(period))) {
            m_progress.advance();
            Balance balance;
            balance.accountCode = text(row, "ccode").trimmed();
            // Only gl_accass carries item columns; gl_accsum rows keep no patterns.
            if (perItem)
                balance.patterns = itemPatterns(row);
            balance.key = zqvdatetostr(m_company.start) + balance.accountCode + patternListText(balance.patterns);
            // m_balanceKeys spans both tables, so a gl_accass row without any item column repeats
            // the gl_accsum row of its account and is skipped.
            if (m_balanceKeys.contains(balance.key)) // a repeated row is passed over
                continue;
            m_balanceKeys.insert(balance.key);
            const Money opening = money(row, "mb");
            // Opening balances become signed: exactly "Dr" after trimming keeps the amount,
            // anything else negates it, so 500 with "Cr" becomes -500.
            balance.amounts = {text(row, "cbegind_c_engl").trimmed() == QLatin1String("Dr") ? opening : -opening,
                               money(row, "md"),
                               money(row, "mc"),
                               money(row, "mb_f") + money(row, "nb_s"),
                               money(row, "md_f") + money(row, "nd_s"),
                               money(row, "mc_f") + money(row, "nc_s")};
            m_balances.push_back(balance);
        }
    }

    // ---- Stage 8: voucher entries (provisional) ----

    struct Entry {
        // rowNumber is U8's inid and orders lines inside a voucher; type is isignseq, which names
        // the voucher type; date, type and number together identify a voucher.
        qint64 rowNumber = 0;
        QDate date;
        qint64 type = 0;
        qint64 number = 0;
        QString summary, accountCode, opposite, settlement, billNumber, counterpart;
        Money debit, credit, quantityIn, quantityOut;
        QList<ItemPattern> patterns;
        QString preparer, reviewer, attachments;
        bool voided = false;
    };

    void U8inputvoucher()
    {
        // Only periods 1 to 12 are read, so rows of period 0 or above 12 are left out.
        for (const DbRow &row : read(QStringLiteral("select * from gl_accvouch where iperiod>0 and iperiod<13"))) {
            m_progress.advance();
            Entry entry;
            entry.rowNumber = row.integer(QStringLiteral("inid"));
            entry.date = row.date(QStringLiteral("dbill_date"));
            entry.type = row.integer(QStringLiteral("isignseq"));
            entry.number = row.integer(QStringLiteral("ino_id"));
            entry.summary = text(row, "cdigest");
            entry.accountCode = text(row, "ccode").trimmed();
            entry.opposite = text(row, "ccode_equal");
            entry.debit = money(row, "md");
            entry.credit = money(row, "mc");
            entry.settlement = text(row, "csettle");
            entry.billNumber = text(row, "cn_id");
            entry.counterpart = text(row, "cname");
            entry.patterns = itemPatterns(row);
            entry.quantityIn = money(row, "nd_s") + money(row, "md_f");
            entry.quantityOut = money(row, "nc_s") + money(row, "mc_f");
            entry.preparer = text(row, "cbill");
            entry.reviewer = text(row, "ccheck");
            entry.attachments = text(row, "idoc");
            entry.voided = flag(row, "bdelete");
            // One bad date refuses the whole import, before anything is written, and the message
            // names the inid.
            if (!entry.date.isValid())
                throw ImportRefused(QStringLiteral("U8凭证的日期无效：第%1行").arg(entry.rowNumber));
            m_entries.push_back(entry);
        }
    }

    // ---- Writing accounts and items ----

    static QStringList columnsOf(const char *table)
    {
        // Column names of a book table in schema order; every insert batch must push its values in
        // exactly this order.
        QStringList names;
        for (const BookColumn &column : findBookTable(QString::fromLatin1(table))->columns)
            names.append(column.name);
        return names;
    }

    void writeCompany()
    {
        // Sets the start date and the company name on every row of a11.
        m_db.exec(QStringLiteral("update a11 set a1101=%1,a1102=%2")
                      .arg(m_db.dateLiteral(m_company.start), sqlText(m_company.name)));
    }

    void writeAccountsAndItems()
    {
        DbInsertBatch accounts(m_db, QStringLiteral("a12"), columnsOf("a12"));
        QSet<QString> ids;
        // Repeated identifiers are written once, the first one wins.
        for (const AccountNode &account : m_accounts) {
            if (ids.contains(account.id))
                continue;
            ids.insert(account.id);
            // Value order follows a12: parent, id, code, pym, name, level, detail, both classes,
            // remark, today's date, 0, and extra.
            accounts.text(account.parentId).text(account.id).text(account.code).text(account.pym).text(account.name);
            accounts.integer(account.level).integer(account.detail).text(account.class1).text(account.class2);
            accounts.text(account.remark).date(m_today).integer(0).text(account.extra);
            accounts.endRow();
            // Pointers into m_accounts go into the lookup, so m_accounts must not grow after this
            // point; group nodes are included under their one-character codes.
            if (!m_accountByCode.contains(account.code))
                m_accountByCode.insert(account.code, &account);
            ++m_summary.accounts;
        }
        accounts.flush();

        DbInsertBatch items(m_db, QStringLiteral("a14"), columnsOf("a14"));
        std::vector<const ItemNode *> sorted;
        for (const ItemNode &item : m_items)
            sorted.push_back(&item);
        // Stable sort by code alone, so items with equal codes keep their order of creation.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const ItemNode *a, const ItemNode *b) { return a->code < b->code; });
        for (const ItemNode *item : sorted) {
            items.text(item->parentId).text(item->id).text(item->code).text(item->pym).text(item->name);
            items.integer(item->attribute);
            for (const QString &column : item->columns)
                items.text(column);
            items.text(item->u8Code).date(m_today).integer(item->level).integer(item->detail);
            items.endRow();
            // Because insertion follows the sorted order, each root's detail list is in code
            // order, which resolve's fallback relies on.
            if (item->detail == 1)
                m_detailItems[item->root].push_back(item);
            ++m_summary.items;
        }
        items.flush();
    }

    // The identifier of the item a pattern names: the detail item of the pattern's root whose own
    // U8 code is the pattern's code; failing that, the first (in code order) whose code begins
    // with the root and ends with the U8 code. Empty when none.
    QString resolve(const ItemPattern &pattern) const
    {
        // Example: pattern 01%P001 looks only among detail items of root "01" and first for one
        // whose own U8 code is P001.
        const auto found = m_detailItems.find(pattern.root);
        if (found == m_detailItems.end())
            return QString();
        for (const ItemNode *item : found->second)
            if (item->ownU8Code == pattern.u8Code)
                return item->id;
        for (const ItemNode *item : found->second)
            if (item->code.size() >= pattern.root.size() + pattern.u8Code.size() && item->code.endsWith(pattern.u8Code))
                return item->id;
        return QString();
    }

    // ---- Stage 9: balances completed ----

    void U8inputbalfix()
    {
        // Started here directly because these rows come from memory, not through read.
        m_progress.begin(m_stage, int(m_balances.size()));
        DbInsertBatch insert(m_db, QStringLiteral("a15"), columnsOf("a15"));
        QSet<QString> keys;
        for (const Balance &balance : m_balances) {
            m_progress.advance();
            const AccountNode *account = m_accountByCode.value(balance.accountCode);
            // Balances of unknown or non-detail accounts are dropped.
            if (!account || account->detail == 0)
                continue;
            // An account with item classes takes no balance from a row without patterns, so its
            // balances come only from gl_accass rows.
            if ((!account->class1.isEmpty() || !account->class2.isEmpty()) && balance.patterns.isEmpty())
                continue;
            // Matches a pattern by root against the account's class: when several patterns share
            // the root the last wins, and no pattern or an empty class gives an empty item.
            const auto itemOf = [&](const QString &itemClass) {
                if (itemClass.isEmpty())
                    return QString();
                QString item;
                bool found = false;
                for (const ItemPattern &pattern : balance.patterns) {
                    if (pattern.root == itemClass) {
                        item = resolve(pattern);
                        found = true;
                    }
                }
                return found ? item : QString();
            };
            const QString item1 = itemOf(account->class1);
            const QString item2 = itemOf(account->class2);
            // The key is the start date text followed by the account id and both items, each
            // wrapped in "┌" and "┐".
            const QString key = zqvdatetostr(m_company.start) + QStringLiteral("┌") + account->id + QStringLiteral("┐┌")
                                + item1 + QStringLiteral("┐┌") + item2 + QStringLiteral("┐");
            // Two U8 rows that resolve to the same account and items, for example both unresolved,
            // keep only the first.
            if (keys.contains(key)) // a second row of the same account and items is dropped
                continue;
            keys.insert(key);
            // Order follows a15: key, start date, account, item 1, item 2, an empty text, the six
            // amounts, an empty text and today's date.
            insert.text(key).date(m_company.start).text(account->id).text(item1).text(item2).text(QString());
            for (const Money &amount : balance.amounts)
                insert.money(amount);
            insert.text(QString()).date(m_today);
            insert.endRow();
            ++m_summary.balances;
        }
        insert.flush();
    }

    // ---- Stage 10: vouchers completed ----

    void U8inputvoucherfix()
    {
        // Voucher type names by isignseq; lastType is the largest number seen and bounds the named
        // types.
        QHash<qint64, QString> typeNames;
        qint64 lastType = 0;
        for (const DbRow &row : m_u8.query(QStringLiteral("select * from dsign order by  isignseq"))) {
            const qint64 type = row.integer(QStringLiteral("isignseq"));
            typeNames.insert(type, text(row, "ctext").trimmed());
            lastType = std::max(lastType, type);
        }

        // Vouchers in date, type and number order; entries in their U8 row order.
        std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) {
            return std::tie(a.date, a.type, a.number, a.rowNumber) < std::tie(b.date, b.type, b.number, b.rowNumber);
        });
        m_progress.begin(m_stage, int(m_entries.size()));
        DbInsertBatch headers(m_db, QStringLiteral("a04"), columnsOf("a04"));
        DbInsertBatch lines(m_db, QStringLiteral("a05"), columnsOf("a05"));
        // Voucher counters per month text, so numbering restarts each month.
        QHash<QString, int> lastNumberOfMonth;
        QHash<QString, QString> accountNames, itemNames;
        // Full names are looked up once per id from m_db, which already holds the accounts and
        // items written earlier in the same transaction.
        const auto accountName = [&](const QString &id) {
            if (id.isEmpty())
                return QString();
            if (!accountNames.contains(id))
                accountNames.insert(id, getfullcataname(m_db, id));
            return accountNames.value(id);
        };
        const auto itemName = [&](const QString &id) {
            if (id.isEmpty())
                return QString();
            if (!itemNames.contains(id))
                itemNames.insert(id, getfullitemname(m_db, id));
            return itemNames.value(id);
        };
        // Each pass takes the run of consecutive entries sharing date, type and number as one
        // voucher.
        for (size_t first = 0; first < m_entries.size();) {
            size_t end = first;
            const Entry &head = m_entries[first];
            while (end < m_entries.size() && m_entries[end].date == head.date && m_entries[end].type == head.type
                   && m_entries[end].number == head.number)
                ++end;
            const QString month = head.date.toString(QStringLiteral("yyyyMM"));
            const int sequence = ++lastNumberOfMonth[month];
            // Month text plus a six-digit counter: the third voucher of a month gets that month's
            // text followed by 000003.
            const QString number = month + QStringLiteral("%1").arg(sequence, 6, 10, QLatin1Char('0'));
            // Types from 1 to lastType get their name followed by the number; others give
            // "/type/number", so type 0 with number 7 becomes "/0/7"; a type in range with no row
            // gets an empty name.
            const QString remark = head.type >= 1 && head.type <= lastType
                                       ? typeNames.value(head.type) + QString::number(head.number)
                                       : QStringLiteral("/%1/%2").arg(head.type).arg(head.number);
            Money debit, credit;
            for (size_t i = first; i < end; ++i) {
                const Entry &entry = m_entries[i];
                const AccountNode *account = m_accountByCode.value(entry.accountCode);
                // An unknown account code leaves the line's account and account name empty.
                const QString accountId = account ? account->id : QString();
                // Entries fill the item columns by pattern position, unlike balances, which match
                // patterns to the account's classes.
                const QString item1 = entry.patterns.size() > 0 ? resolve(entry.patterns[0]) : QString();
                const QString item2 = entry.patterns.size() > 1 ? resolve(entry.patterns[1]) : QString();
                // Every line gets a fresh GUID and the voucher number of its header.
                lines.integer(entry.rowNumber).text(GetGUID()).text(number).text(entry.summary).text(accountId);
                lines.text(entry.opposite).money(entry.debit).money(entry.credit);
                lines.text(entry.settlement).text(entry.billNumber).text(entry.counterpart).text(item1).text(item2);
                lines.money(entry.quantityIn).money(entry.quantityOut).text(QString());
                // The item name column is both full item names joined together.
                lines.text(accountName(accountId)).text(itemName(item1) + itemName(item2));
                lines.endRow();
                debit += entry.debit;
                credit += entry.credit;
                ++m_summary.entries;
                m_progress.advance();
            }
            // The header is written after its lines because it carries the debit and credit totals
            // summed over them.
            headers.text(number).date(head.date).text(head.preparer).text(head.reviewer).text(QString());
            headers.text(head.attachments).text(remark).integer(head.voided ? 1 : 0).money(debit).money(credit);
            headers.endRow();
            ++m_summary.vouchers;
            first = end;
        }
        headers.flush();
        lines.flush();
    }

    Db &m_db;
    Db &m_u8;
    U8Company m_company;
    QDate m_today;
    const ImportProgress &m_progress;
    std::function<void(const QString &)> m_warning;
    QString m_stage;

    std::vector<AccountNode> m_accounts;
    std::vector<ItemNode> m_items;
    std::vector<Balance> m_balances;
    QSet<QString> m_balanceKeys;
    std::vector<Entry> m_entries;
    QHash<QString, const AccountNode *> m_accountByCode;
    std::map<QString, std::vector<const ItemNode *>> m_detailItems; // root → detail items in code order
    ImportSummary m_summary;
};

} // namespace

QString u8AccountSetListStatement(BackendKind kind)
{
    // The '!' escape makes the underscore after UFDATA a literal character in the MySQL pattern.
    if (kind == BackendKind::MySql)
        return QStringLiteral("select schema_name as name from information_schema.schemata where schema_name like "
                              "'UFDATA!_%' escape '!' order by schema_name");
    return QStringLiteral("select name from master..sysdatabases where name like 'UFDATA_%' order by name");
}

QString u8CatalogueDatabase(BackendKind kind)
{
    return kind == BackendKind::MySql ? QStringLiteral("information_schema") : QStringLiteral("master");
}

QString u8SystemDatabase()
{
    return QStringLiteral("UFSystem");
}

QString u8AccountSetId(const QString &database)
{
    // U8 databases are named "UFDATA_set_year"; mid(7) drops the seven characters "UFDATA_", so
    // "UFDATA_001_2015" gives the set "001".
    return database.mid(7).section(QLatin1Char('_'), 0, 0);
}

int u8AccountSetYear(const QString &database)
{
    // The second section is the year; text that is not a number gives 0 from toInt.
    return database.mid(7).section(QLatin1Char('_'), 1, 1).toInt();
}

QString u8DatabaseName(const QString &setId, int year)
{
    // Builds the name u8AccountSetId and u8AccountSetYear take apart.
    return QStringLiteral("UFDATA_%1_%2").arg(setId).arg(year);
}

void openU8Database(Db &db, const U8Server &server, const QString &database)
{
    db.open(serverParams(server.kind, server.login, database));
}

QStringList listU8AccountSets(Db &catalogue, BackendKind kind)
{
    QStringList names;
    // Only the first column of each row is used.
    for (const DbRow &row : catalogue.query(u8AccountSetListStatement(kind)))
        names.append(row.text(0));
    return names;
}

U8Company readU8Company(Db &system, const QString &setId, int year)
{
    // The set's row in UA_Account gives its name and its opening year and month.
    const std::optional<DbRow> row =
        system.queryOne(QStringLiteral("select * from UA_Account where cAcc_Id=") + sqlText(setId));
    if (!row)
        throw ImportRefused(QStringLiteral("不能打开U8账簿！") + QStringLiteral("（没有账套%1）").arg(setId));
    const int firstYear = int(row->integer(QStringLiteral("iYear")));
    const int firstMonth = int(row->integer(QStringLiteral("iMonth")));
    U8Company company;
    company.setId = setId;
    company.name = row->text(QStringLiteral("cAcc_Id")).trimmed() + QLatin1Char('_') + row->text(QStringLiteral("cAcc_Name")).trimmed();
    // The opening year starts in the set's opening month; any later year starts in January, so a
    // set opened in month 7 of year Y starts there for Y and on 1 January for Y+1.
    company.start = year == firstYear ? QDate(firstYear, firstMonth, 1) : QDate(year, 1, 1);
    // Years before the opening year, impossible dates such as month 13, and starts before 1900 are
    // refused.
    if (year < firstYear || !company.start.isValid() || company.start < QDate(1900, 1, 1))
        throw ImportRefused(QStringLiteral("U8账套%1的启用期间是%2年%3月，不能导入%4年！")
                                .arg(setId).arg(firstYear).arg(firstMonth).arg(year));
    return company;
}

ImportSummary importU8(Db &db, Db &u8, const U8Company &company, const QDate &today, const ImportProgress &progress,
                       const std::function<void(const QString &)> &warning)
{
    // The book must be empty before anything is read from U8.
    requireEmptyBook(db);
    U8Import import(db, u8, company, today, progress, warning);
    return import.run();
}

// ---- The dialog ----

ConnU8Dialog::ConnU8Dialog(Prompter &prompter, Db &mycontest, BackendKind kind, QObject *parent)
    : DialogController(parent), m_prompter(prompter), m_mycontest(mycontest), m_kind(kind)
{
}

void ConnU8Dialog::setServer(const QString &server)
{
    m_server = server;
    // Each setter emits changed so the view can refresh its fields.
    Q_EMIT changed();
}

void ConnU8Dialog::setUser(const QString &user)
{
    m_user = user;
    Q_EMIT changed();
}

void ConnU8Dialog::setPassword(const QString &password)
{
    m_password = password;
    Q_EMIT changed();
}

void ConnU8Dialog::pickAccountSet(const QString &name)
{
    // Only names listed by the last test are taken; an empty name clears the choice, and other
    // names are ignored.
    if (m_sets.contains(name) || name.isEmpty()) {
        m_set = name;
        Q_EMIT changed();
    }
}

U8Server ConnU8Dialog::u8Server() const
{
    return {m_kind, serverLoginFromFields(m_server, m_user, m_password)};
}

void ConnU8Dialog::pressTest()
{
    QStringList sets;
    try {
        // The test connects to the catalogue database through m_mycontest, the same connection the
        // import later reads from.
        openU8Database(m_mycontest, u8Server(), u8CatalogueDatabase(m_kind));
        sets = listU8AccountSets(m_mycontest, m_kind);
    } catch (const DbError &) {
        m_prompter.info(QStringLiteral("SQL Server数据库连接不成功！"));
        return;
    }
    if (sets.isEmpty()) {
        m_prompter.info(QStringLiteral("没有U8账薄！"));
        return;
    }
    m_sets = sets;
    // The first listed set is preselected.
    m_set = sets.first();
    Q_EMIT changed();
}

void ConnU8Dialog::pressOpen()
{
    if (m_set.isEmpty()) {
        m_prompter.info(QStringLiteral("U8账簿名称不能为空！"));
        return;
    }
    try {
        // The system database must be opened first, since readU8Company reads UA_Account there;
        // only then is the connection moved to the chosen set.
        openU8Database(m_mycontest, u8Server(), u8SystemDatabase());
        m_company = readU8Company(m_mycontest, u8AccountSetId(m_set), u8AccountSetYear(m_set));
        openU8Database(m_mycontest, u8Server(), m_set);
    } catch (const DbError &) {
        m_prompter.info(QStringLiteral("不能打开U8账簿！"));
        return;
    } catch (const ImportRefused &refused) {
        m_prompter.info(refused.message());
        return;
    }
    // The dialog is accepted only after the company was read and the set opened.
    accept();
}

bool inputU8(Prompter &prompter, Db &mycon, Db &mycontest, const QDate &today, const ImportProgress &progress,
             U8Company *company, BackendKind kind)
{
    // The import needs an open, empty book; both are checked before the dialog is shown.
    if (!mycon.isOpen()) {
        prompter.info(noOpenBookMessage());
        return false;
    }
    try {
        if (!isEmptyBook(mycon)) {
            prompter.info(notEmptyBookMessage());
            return false;
        }
        ConnU8Dialog dialog(prompter, mycontest, kind);
        if (!prompter.execDialog(dialog))
            return false;
        // Project table warnings are shown to the user while the import goes on.
        importU8(mycon, mycontest, dialog.company(), today, progress,
                 [&](const QString &failure) { prompter.info(failure); });
        // The company is passed back only after a successful import.
        if (company)
            *company = dialog.company();
    } catch (const ImportRefused &refused) {
        prompter.info(refused.message());
        return false;
    } catch (const DbError &error) {
        prompter.info(error.message());
        return false;
    }
    prompter.info(QStringLiteral("导入完成！"));
    return true;
}
