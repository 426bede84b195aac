/*
 * Fills a new or empty book with a repeatable demo business: the built-in enterprise chart, six
 * item classes with hundreds of items, balanced opening balances and a chosen number of vouchers
 * over whole years. Builder draws every random choice from one seeded Random and keeps a Ledger of
 * cash, bank, receivables, payables, advances, wages and stock, so vouchers only pay or issue what
 * exists. Each month of two or more vouchers ends with a profit transfer. DemoBookGenerator::fill
 * runs Builder's three stages inside one transaction; makeDemoBook finds or creates the book and,
 * for a new Access file, commits its name only after the fill succeeds.
 */
#include "lifecycle/demobook.h"

#include "app/consoleprompter.h"
#include "app/worktable.h"
#include "common/dates.h"
#include "common/money.h"
#include "lifecycle/bookcreation.h"
#include "masterdata/accounts.h"
#include "masterdata/bal.h"
#include "masterdata/builtincharts.h"
#include "masterdata/items.h"
#include "storage/bookidentity.h"
#include "storage/db.h"
#include "storage/pendingbookfile.h"
#include "storage/sqltext.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <array>
#include <deque>
#include <optional>

namespace {

// ---- random numbers: splitmix64, the same sequence for a seed on every machine

class Random {
public:
    // The seed is the whole starting state, so equal seeds yield equal sequences.
    explicit Random(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        // Each call advances the state by a fixed step and returns a mixed copy of it; the mixing
        // never feeds back into the state.
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // lo … hi, both included.
    qint64 range(qint64 lo, qint64 hi) { return lo + qint64(next() % quint64(hi - lo + 1)); }
    // index(size) returns 0 .. size-1; size must be positive.
    int index(int size) { return int(next() % quint64(size)); }
    // chance(35) is true when a roll of 1..100 is at most 35, that is, 35 times in 100 on average.
    bool chance(int percent) { return range(1, 100) <= percent; }

private:
    quint64 m_state;
};

// Whole cents in, Money out at 100 ticks per cent: cents(1250) passes 125000 ticks.
Money cents(qint64 value)
{
    return Money::fromTicks(value * 100);
}

// 13% value-added tax on a net amount, rounded to the cent.
qint64 taxOf(qint64 netCents)
{
    // Adding 50 before the division rounds half up: 1234 cents → 16042 + 50 = 16092 → 160 cents of
    // tax.
    return (netCents * 13 + 50) / 100;
}

// ---- the master data of a demo book

const QString kSep = QString(QChar(0x2534));

// One item's texts and figures; the brace lists in classDefs fill fields in declaration order, so
// customers and suppliers stop after contact while stock rows go on to unit, model and figures.
struct ItemDef {
    const char *code;
    const char *name;
    const char *address = "";
    const char *phone = "";
    const char *contact = "";
    const char *unit = "";
    const char *model = ""; // 规格型号
    qint64 costCents = 0;  // stock: unit cost
    qint64 priceCents = 0; // goods: unit sale price before tax
};

// One item class: its code, its name, the attribute turned into a1406 text by itypeName, and its
// items in order.
struct ClassDef {
    const char *code;
    const char *name;
    int attribute; // a1406
    std::vector<ItemDef> items;
};

// Item counts of a demo book: enough customers, suppliers and stock items that the item books and
// statistics of a large book spread over as many items as a real business has.
constexpr int kDemoCustomers = 220;
// Each count is the total for its class, named items included; generated items only fill the gap.
constexpr int kDemoSuppliers = 110;
constexpr int kDemoMaterials = 30;
constexpr int kDemoGoods = 26;

// Appends generated items to the named ones of the classes 01 to 04, up to the counts above; codes
// continue the class's codes with three digits (01107, 01108, …). Names and figures come from small
// tables, always the same.
void addGeneratedItems(std::vector<ClassDef> &defs)
{
    // The texts live as long as the definitions.
    static std::deque<QByteArray> texts;
    // keep copies a text into the static deque and returns its bytes; emplace_back on a deque
    // never moves existing elements, so every pointer handed out earlier stays valid.
    const auto keep = [](const QString &text) { return texts.emplace_back(text.toUtf8()).constData(); };
    static const char16_t *const cities[] = {u"北京", u"上海", u"广州", u"深圳", u"天津", u"重庆", u"南京", u"苏州",
                                             u"武汉", u"西安", u"长沙", u"郑州", u"济南", u"合肥", u"福州", u"厦门"};
    static const char16_t *const marks[] = {u"瑞丰", u"鼎盛", u"华茂", u"金桥", u"宏远", u"新元", u"嘉禾", u"永泰",
                                            u"博达", u"信诚", u"海纳", u"恒昌", u"联创", u"众合"};
    static const char16_t *const trades[] = {u"科技", u"贸易", u"电子", u"实业", u"机电", u"商贸", u"材料", u"工程"};
    static const char16_t *const parts[] = {u"紧固件", u"铜排", u"绝缘板", u"接线端子", u"散热片", u"电路板", u"外壳", u"线束"};
    static const char16_t *const products[] = {u"控制模块", u"断路器", u"电源模块", u"传感器", u"显示面板", u"继电器"};
    // Picks from three tables with different strides: n = 7 gives cities[7] 苏州, marks[0] 瑞丰 and
    // trades[2] 电子, so 苏州瑞丰电子 followed by the suffix.
    const auto name = [](int n, const char16_t *suffix) -> QString {
        return QString::fromUtf16(cities[n % 16]) + QString::fromUtf16(marks[(n / 16) % 14])
               + QString::fromUtf16(trades[(n / 3) % 8]) + QString::fromUtf16(suffix);
    };
    for (ClassDef &c : defs) {
        const QString classCode = QString::fromLatin1(c.code);
        // Classes 05 and 06 get target 0, so the loop adds nothing to them.
        const int target = classCode == QLatin1String("01")   ? kDemoCustomers
                           : classCode == QLatin1String("02") ? kDemoSuppliers
                           : classCode == QLatin1String("03") ? kDemoMaterials
                           : classCode == QLatin1String("04") ? kDemoGoods
                                                              : 0;
        // n continues after the named items: class 01 has six, so its generated items run from n =
        // 7 to 220.
        for (int n = int(c.items.size()) + 1; n <= target; ++n) {
            ItemDef item;
            // The code is the class code plus 100 + n in three digits: class 01, n = 7 → "01107".
            item.code = keep(classCode + QStringLiteral("%1").arg(100 + n, 3, 10, QLatin1Char('0')));
            if (classCode == QLatin1String("01")) {
                item.name = keep(name(n, u"有限公司"));
            } else if (classCode == QLatin1String("02")) {
                // Supplier n takes the name pattern of customer n + 7, so the two lists do not
                // start with the same names.
                item.name = keep(name(n + 7, u"供应有限公司"));
            } else if (classCode == QLatin1String("03")) {
                item.name = keep(QString::fromUtf16(parts[n % 8]) + QStringLiteral("-%1").arg(n));
                item.unit = keep(QStringLiteral("件"));
                item.model = keep(QStringLiteral("M%1").arg(n));
                // Material cost is 200 .. 20199 cents: n = 5 → 200 + 4685 = 4885 cents.
                item.costCents = 200 + (n * 937) % 20000;
            } else {
                item.name = keep(QString::fromUtf16(products[n % 6]) + QStringLiteral("-%1").arg(n));
                item.unit = keep(QStringLiteral("台"));
                item.model = keep(QStringLiteral("P%1").arg(n));
                // Goods cost 5000 .. 124999 cents and sell at 1.5 times cost with integer
                // division: n = 5 → 44595, price 66892.
                item.costCents = 5000 + (n * 7919) % 120000;
                // Only goods get a sale price; materials keep priceCents 0.
                item.priceCents = item.costCents * 3 / 2;
            }
            c.items.push_back(item);
        }
    }
}

const std::vector<ClassDef> &classDefs()
{
    // Built once; each named row lists only the fields it needs, and the others keep the ItemDef
    // defaults.
    static const std::vector<ClassDef> defs = {
        {"01", "客户", 2,
         {{"0101", "北京华信科技有限公司", "北京市海淀区中关村大街18号", "010-62518866", "赵明"},
          {"0102", "上海明达贸易有限公司", "上海市浦东新区张江路368号", "021-58321177", "钱丽"},
          {"0103", "广州恒通电子有限公司", "广州市天河区体育西路102号", "020-38765432", "孙强"},
          {"0104", "深圳远航物流有限公司", "深圳市南山区科技园南路9号", "0755-26781234", "周敏"},
          {"0105", "杭州天成建材有限公司", "杭州市西湖区文三路259号", "0571-88213456", "吴刚"},
          {"0106", "成都锦程商贸有限公司", "成都市武侯区人民南路四段27号", "028-85226789", "郑洁"}}},
        {"02", "供应商", 2,
         {{"0201", "江苏永安钢铁有限公司", "江苏省无锡市锡山区东亭路88号", "0510-88267711", "王海"},
          {"0202", "天津宏达化工有限公司", "天津市滨海新区黄海路156号", "022-25328899", "冯静"},
          {"0203", "浙江新兴包装材料厂", "浙江省宁波市鄞州区天童南路66号", "0574-87651234", "陈涛"},
          {"0204", "山东鲁丰电子元件有限公司", "山东省青岛市崂山区海尔路178号", "0532-88901122", "褚红"}}},
        {"03", "原材料", 3,
         {{"0301", "冷轧钢板", "", "", "", "吨", "Q235 1.5mm", 485000},
          {"0302", "铝型材", "", "", "", "吨", "6063-T5", 1860000},
          {"0303", "电子元件", "", "", "", "件", "贴片组件", 125},
          {"0304", "包装纸箱", "", "", "", "个", "五层瓦楞 60×40×40", 350}}},
        {"04", "库存商品", 3,
         {{"0401", "智能电表", "", "", "", "台", "DDS-1 单相", 18500, 26800},
          {"0402", "温控器", "", "", "", "台", "TC-200", 9600, 14500},
          {"0403", "配电箱", "", "", "", "台", "PZ30-12", 62000, 88000},
          {"0404", "变频器", "", "", "", "台", "VF-7.5kW", 135000, 198000}}},
        {"05", "部门", 4,
         {{"0501", "行政部", "", "", "卫芳"},
          {"0502", "财务部", "", "", "蒋琳"},
          {"0503", "销售部", "", "", "沈军"},
          {"0504", "生产部", "", "", "韩磊"},
          {"0505", "采购部", "", "", "杨帆"}}},
        {"06", "员工", 5,
         {{"0601", "张伟", "", "13801012345"},
          {"0602", "王芳", "", "13912023456"},
          {"0603", "李娜", "", "13621034567"},
          {"0604", "刘洋", "", "13511045678"},
          {"0605", "陈静", "", "13718056789"}}},
    };
    // Built once on the first call: a copy of the named definitions with the generated items
    // appended, so counts and order are the same on every call and in every run.
    static const std::vector<ClassDef> withGenerated = [] {
        std::vector<ClassDef> all = defs;
        addGeneratedItems(all);
        return all;
    }();
    return withGenerated;
}

// The accounts that ask for an item class (a1208).
struct AccountClass {
    const char *code;
    const char *itemClass;
};
// Account code → item class, written to a1208 by masterData; 112202, 220203, 122104, 1403 and 1405
// are the voucher accounts that post with an item.
const AccountClass kAccountClasses[] = {
    {"112201", "01"}, {"112202", "01"}, {"112203", "01"}, {"220201", "02"}, {"220202", "02"},
    {"220203", "02"}, {"220204", "02"}, {"1403", "03"},   {"1405", "04"},   {"122104", "06"},
};
// Every detail account below 6602 asks for the department.
const char *const kDepartmentParent = "6602";

// The accounts the vouchers post to.
enum Acc {
    Cash,        // 100101 人民币现金
    Bank,        // 1002 银行存款
    Receivable,  // 112202 应收销货款 (customer)
    Advance,     // 122104 备用金 (staff)
    Materials,   // 1403 原材料 (material)
    Goods,       // 1405 库存商品 (goods)
    FixedAssets, // 1601
    Depreciation,// 1602
    Payable,     // 220203 应付账款/材料费 (supplier)
    Wages,       // 221101 应付职工薪酬/工资
    InputVat,    // 22210101 进项税额
    OutputVat,   // 22210103 销项税额
    Capital,     // 4001
    Retained,    // 410406 未分配利润
    Production,  // 500101 基本生产成本
    Revenue,     // 600101 自营收入
    SalesCost,   // 6401
    SalaryCost,  // 660201 管理费用/职工薪酬 (department)
    OfficeCost,  // 660203 办公费用
    MeetingCost, // 660204 会议费
    TravelCost,  // 660205 差旅交通费
    EntertainCost, // 660206 业务招待费
    DepreciationCost, // 660207 折旧费
    PhoneCost,   // 660213 固话费
    WaterCost,   // 660215 水费
    PowerCost,   // 660216 电费
    Loan,        // 200101 短期借款/保证借款
    YearProfit,  // 4103 本年利润
    // AccCount sizes kAccountCodes and m_accounts, so a new account needs its code at the same
    // position in kAccountCodes.
    AccCount
};
// Indexed by Acc; the order must match the enum entry by entry.
const char *const kAccountCodes[AccCount] = {"100101", "1002", "112202", "122104", "1403", "1405", "1601",
                                             "1602", "220203", "221101", "22210101", "22210103", "4001",
                                             "410406", "500101", "600101", "6401", "660201", "660203",
                                             "660204", "660205", "660206", "660207", "660213", "660215",
                                             "660216", "200101", "4103"};

// Revenue and expense accounts: every one the vouchers post to has a code in class 6 (损益).
bool isProfitAndLoss(int account)
{
    // Only the first digit is tested: "660201" and "6401" count, "4103" does not.
    return kAccountCodes[account][0] == '6';
}
// Revenue accounts stand on the credit side; the other profit-and-loss accounts are expenses.
bool isRevenue(int account)
{
    // Only 600101 is revenue; every other class-6 account, 6401 included, is handled as an
    // expense.
    return account == Revenue;
}

struct Account {
    QString id;        // a1202
    QString fullName;  // a0517: getfullcataname
    QString firstName; // for a0506: getfirstcataname
};

// costCents and priceCents are copied from the definition and stay 0 for classes that are not
// stock.
struct Item {
    QString id;       // a1402
    QString fullName; // a0518: getfullitemname
    QString name;
    qint64 costCents = 0;
    qint64 priceCents = 0;
};

// ---- one voucher being built

struct Entry {
    // account is an Acc index and item an index into Builder::m_items or -1; received and issued
    // are quantities, not cents.
    int account = 0;
    qint64 debit = 0;  // cents
    qint64 credit = 0; // cents
    int item = -1;     // index into the item list
    qint64 received = 0;
    qint64 issued = 0;
    QString settlement; // a0509
    QString bill;       // a0510
    QString summary;
};

struct Voucher {
    QList<Entry> entries;
    int attachments = 1;
    // A debit can carry a received quantity and a credit an issued one, so a purchase debit
    // carries the units taken in and a sale-cost credit the units given out.
    void debit(int account, qint64 amount, const QString &summary, int item = -1, qint64 received = 0)
    {
        entries.append(Entry{account, amount, 0, item, received, 0, {}, {}, summary});
    }
    void credit(int account, qint64 amount, const QString &summary, int item = -1, qint64 issued = 0)
    {
        entries.append(Entry{account, 0, amount, item, 0, issued, {}, {}, summary});
    }
    void clear()
    {
        // attachments goes back to 1 so a reused Voucher starts like a new one.
        entries.clear();
        attachments = 1;
    }
};

// The books the generator keeps while writing vouchers, so that what it pays or issues exists.
class Ledger {
public:
    // The ledger vectors are indexed by position within their class list, not by item index.
    std::vector<qint64> receivable; // per customer, cents
    std::vector<qint64> payable;    // per supplier
    std::vector<qint64> advance;    // per staff member
    std::vector<qint64> stock;      // per stock item (materials, then goods), quantity
    qint64 cash = 0;
    qint64 bank = 0;
    qint64 wagesDue = 0;
    // The month's debits less credits per profit-and-loss account and item, in the order first posted.
    QList<std::pair<std::pair<int, int>, qint64>> monthProfitAndLoss;

    // Only class-6 postings are collected. The linear search keeps the order of first posting,
    // which makeProfitTransfer writes out; a 500 debit and then a 200 credit to one account and
    // department leave +300 under that key.
    void post(const Entry &e)
    {
        if (!isProfitAndLoss(e.account))
            return;
        for (auto &[key, balance] : monthProfitAndLoss) {
            if (key == std::pair(e.account, e.item)) {
                balance += e.debit - e.credit;
                return;
            }
        }
        monthProfitAndLoss.append({{e.account, e.item}, e.debit - e.credit});
    }
};

// Shorthand for the UTF-8 literals in the tables of this file.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Derives the fixed part of every entry id from the seed; mixing in a constant gives it a
// different stream from Builder's own Random for the same seed.
QString guidPrefix(quint64 seed)
{
    Random r(seed ^ 0xC0A7A4E5D3B1F00DULL);
    const quint64 a = r.next();
    // a fills the first three groups (its top 32 bits, the next 16, the low 12 after the fixed 4);
    // b's low 14 bits fill the fourth group, whose top bits are set to binary 10.
    const quint64 b = r.next();
    // {XXXXXXXX-XXXX-4XXX-YXXX-: version 4, RFC variant; the last group counts the entries.
    return QStringLiteral("{%1-%2-4%3-%4-")
        .arg(quint32(a >> 32), 8, 16, QLatin1Char('0'))
        .arg(quint32((a >> 16) & 0xFFFF), 4, 16, QLatin1Char('0'))
        .arg(quint32(a & 0xFFF), 3, 16, QLatin1Char('0'))
        .arg(quint32(0x8000 | (b & 0x3FFF)), 4, 16, QLatin1Char('0'))
        .toUpper();
}

// Declared here because Builder's methods call it before its definition further down.
QString billNumber(Random &random, const char *prefix);

// Generates the demo data in three calls that must come in this order: masterData (which also
// loads names and ledger slots), openingBalances (which fills the ledger) and vouchers. Every
// random draw comes from m_random, so changing the order or number of draws changes the whole
// book.
class Builder {
public:
    Builder(Db &db, const DemoOptions &options, const QDate &start, const DemoProgress &progress)
        : m_db(db), m_options(options), m_start(start), m_progress(progress), m_random(options.seed)
    {
    }

    void masterData();
    void openingBalances();
    void vouchers(qint64 *vouchers, qint64 *entries);

private:
    void loadNames();
    // -1 for a code that is not an item.
    int itemIndex(const char *code) const { return m_itemByCode.value(QString::fromLatin1(code), -1); }
    QList<int> itemsOfClass(const char *classCode) const;
    void makeVoucher(int kind, Voucher &v);
    bool makeProfitTransfer(Voucher &v);
    int pickKind(int position, int count);
    // Draws a multiple of step: amount(200000, 2000000, 10000) gives 20 .. 200 times 10000 cents.
    qint64 amount(qint64 lo, qint64 hi, qint64 step) { return m_random.range(lo / step, hi / step) * step; }
    void payFrom(Voucher &v, qint64 amount, const QString &summary, bool cashFirst);

    Db &m_db;
    DemoOptions m_options;
    QDate m_start;
    const DemoProgress &m_progress;
    Random m_random;
    std::array<Account, AccCount> m_accounts;
    QList<Item> m_items;
    QHash<QString, int> m_itemByCode;
    QList<int> m_customers, m_suppliers, m_materials, m_goods, m_departments, m_staff;
    Ledger m_ledger;
    QHash<int, int> m_stockSlot; // item index → position in m_ledger.stock
    // Set by openingBalances and used by every depreciation voucher.
    qint64 m_monthlyDepreciation = 0;
};

void Builder::masterData()
{
    // The chart, through the import command, answered "yes" without asking anyone.
    QBuffer messages;
    messages.open(QIODevice::WriteOnly);
    // The quiet prompter writes into the buffer, and that text becomes the DbError message when
    // the chart import fails.
    ConsolePrompter quiet(true, &messages);
    // The chart is imported with the book's start date; a failure stops the fill before any item
    // is written.
    if (!importBuiltinChart(m_db, quiet, BuiltinChart::Enterprise, m_start))
        throw DbError(QString::fromUtf8(messages.data()).trimmed());

    // Item classes and items, checked and written as the item window saves them.
    WorkTable vt(QStringLiteral("vta14"), vta14Fields());
    for (const ClassDef &c : classDefs()) {
        // A class row has an empty parent a1401 and 0 in a1423 and a1424; its items follow it with
        // the class code as parent and 1 in both.
        const int row = vt.append();
        vt.setText(row, QStringLiteral("a1401"), QString());
        vt.setText(row, QStringLiteral("a1403"), u(c.code));
        vt.setText(row, QStringLiteral("a1405"), u(c.name));
        vt.setText(row, QStringLiteral("a1406name"), itypeName(c.attribute));
        vt.setInteger(row, QStringLiteral("a1423"), 0);
        vt.setInteger(row, QStringLiteral("a1424"), 0);
        for (const ItemDef &i : c.items) {
            const int r = vt.append();
            vt.setText(r, QStringLiteral("a1401"), u(c.code));
            vt.setText(r, QStringLiteral("a1403"), u(i.code));
            vt.setText(r, QStringLiteral("a1405"), u(i.name));
            vt.setText(r, QStringLiteral("a1406name"), itypeName(c.attribute));
            vt.setText(r, QStringLiteral("a1407"), u(i.address));
            vt.setText(r, QStringLiteral("a1408"), u(i.phone));
            // Departments (attribute 4) keep the contact in a1412, every other class in a1411.
            vt.setText(r, c.attribute == 4 ? QStringLiteral("a1412") : QStringLiteral("a1411"), u(i.contact));
            vt.setText(r, QStringLiteral("a1418"), u(i.unit));
            vt.setText(r, QStringLiteral("a1419"), u(i.model));
            vt.setInteger(r, QStringLiteral("a1423"), 1);
            vt.setInteger(r, QStringLiteral("a1424"), 1);
        }
    }
    // All problems are reported together, one per line, and nothing is saved when there is any.
    const QStringList problems = checkItemRows(m_db, vt);
    if (!problems.isEmpty())
        throw DbError(problems.join(QLatin1Char('\n')));
    saveItemRows(m_db, vt, m_start);

    // The classes the accounts ask for; only detail accounts carry one.
    for (const AccountClass &a : kAccountClasses)
        m_db.exec(QStringLiteral("update a12 set a1208=") + sqlText(u(a.itemClass))
                  + QStringLiteral(" where a1207=1 and a1203=") + sqlText(u(a.code)));
    // The id of 6602 is looked up so that accounts below it can be matched by that id followed by
    // kSep.
    const std::optional<DbRow> department =
        m_db.queryOne(QStringLiteral("select a1202 from a12 where a1203=") + sqlText(u(kDepartmentParent)));
    // Without a 6602 row no department class is set; otherwise every detail account (a1207=1)
    // whose id starts with 6602's id and kSep gets class 05.
    if (department)
        m_db.exec(QStringLiteral("update a12 set a1208='05' where a1207=1 and a1202")
                  + sqlLikePrefix(QString(department->text(QStringLiteral("a1202")) + kSep)));
    // loadNames reads the saved accounts and items, so it has to come after both are written.
    loadNames();
}

void Builder::loadNames()
{
    // Every voucher account must exist as a detail account (a1207=1); otherwise the fill stops
    // with a DbError naming the code.
    for (int a = 0; a < AccCount; ++a) {
        const std::optional<DbRow> row = m_db.queryOne(QStringLiteral("select a1202,a1207 from a12 where a1203=")
                                                       + sqlText(u(kAccountCodes[a])));
        if (!row || row->integer(QStringLiteral("a1207")) != 1)
            throw DbError(QStringLiteral("标准科目表中没有明细科目 ") + u(kAccountCodes[a]));
        Account &acc = m_accounts[a];
        acc.id = row->text(QStringLiteral("a1202"));
        acc.fullName = getfullcataname(m_db, acc.id);
        acc.firstName = getfirstcataname(m_db, acc.id);
    }
    for (const ClassDef &c : classDefs()) {
        for (const ItemDef &i : c.items) {
            Item item;
            // An item's id is its class code, kSep and its own code.
            item.id = u(c.code) + kSep + u(i.code);
            item.fullName = getfullitemname(m_db, item.id);
            item.name = u(i.name);
            item.costCents = i.costCents;
            item.priceCents = i.priceCents;
            // The index of an item is its position in classDefs order; m_itemByCode maps the item
            // code to it.
            m_itemByCode.insert(u(i.code), int(m_items.size()));
            m_items.append(item);
        }
    }
    m_customers = itemsOfClass("01");
    m_suppliers = itemsOfClass("02");
    m_materials = itemsOfClass("03");
    m_goods = itemsOfClass("04");
    m_departments = itemsOfClass("05");
    m_staff = itemsOfClass("06");
    // One zero per customer, supplier and staff member, so the vectors match the class lists in
    // length.
    m_ledger.receivable.assign(m_customers.size(), 0);
    m_ledger.payable.assign(m_suppliers.size(), 0);
    m_ledger.advance.assign(m_staff.size(), 0);
    // Materials come before goods in m_ledger.stock; m_stockSlot maps an item index to its slot.
    for (const int i : m_materials + m_goods) {
        m_stockSlot.insert(i, int(m_ledger.stock.size()));
        m_ledger.stock.push_back(0);
    }
}

// The item indexes of a class in definition order; an unknown class code gives an empty list.
QList<int> Builder::itemsOfClass(const char *classCode) const
{
    QList<int> list;
    for (const ClassDef &c : classDefs())
        if (qstrcmp(c.code, classCode) == 0)
            for (const ItemDef &i : c.items)
                list.append(itemIndex(i.code));
    return list;
}

void Builder::openingBalances()
{
    QBuffer messages;
    messages.open(QIODevice::WriteOnly);
    ConsolePrompter quiet(true, &messages);
    BalController window(m_db, quiet);
    // The window's today is fixed to the book start, so the balances belong to that date.
    window.setToday([this] { return m_start; });
    // A failing balExecute stops the fill with whatever the quiet prompter recorded.
    if (!window.balExecute())
        throw DbError(QString::fromUtf8(messages.data()).trimmed());
    WorkTable &vt = window.vta15();
    // Cleared so that only the rows added below are checked and written.
    vt.clear();
    QStringList problems;
    qint64 sum = 0;
    // add keeps sum as debits less credits; a positive amount becomes 借 and anything else 贷, and
    // the item is given by its own code, the part after the last kSep.
    const auto add = [&](int account, int item, qint64 signedCents, qint64 quantity) {
        BalanceInput input;
        input.account = u(kAccountCodes[account]);
        if (item >= 0)
            input.item1 = m_items[item].id.section(kSep, -1);
        input.dorc = signedCents > 0 ? QStringLiteral("借") : QStringLiteral("贷");
        input.opening = cents(qAbs(signedCents));
        input.quantity = Money::fromUnits(quantity);
        problems += window.fillRow(vt.append(), input);
        sum += signedCents;
    };

    m_ledger.cash = amount(1500000, 4000000, 10000);
    add(Cash, -1, m_ledger.cash, 0);
    m_ledger.bank = amount(120000000, 250000000, 100000);
    add(Bank, -1, m_ledger.bank, 0);
    // Only the first four customers start with a receivable; the size test covers a shorter list.
    for (int c = 0; c < 4 && c < m_customers.size(); ++c) {
        m_ledger.receivable[c] = m_random.range(2000000, 15000000);
        add(Receivable, m_customers[c], m_ledger.receivable[c], 0);
    }
    for (const int i : m_materials + m_goods) {
        const qint64 cost = m_items[i].costCents;
        // Items costing at least 1000 yuan start with 5 .. 30 units, cheaper ones with 50 .. 400,
        // times 20 under 10 yuan: 0303 at 125 cents gets 1000 .. 8000.
        const qint64 quantity = cost >= 100000 ? m_random.range(5, 30) : m_random.range(50, 400) * (cost < 1000 ? 20 : 1);
        m_ledger.stock[m_stockSlot.value(i)] = quantity;
        // The value is quantity times unit cost, so the stock balances and quantities agree to the
        // cent.
        add(m_materials.contains(i) ? Materials : Goods, i, quantity * cost, quantity);
    }
    const qint64 assets = amount(90000000, 160000000, 100000);
    add(FixedAssets, -1, assets, 0);
    // Accumulated depreciation is 15–25% of the assets, cut down to whole 100 yuan (10000 cents)
    // and entered as a credit.
    add(Depreciation, -1, -(assets * m_random.range(15, 25) / 100 / 10000 * 10000), 0);
    // Monthly depreciation is 0.8% of the assets cut to whole yuan: 123450000 cents → 987600
    // cents.
    m_monthlyDepreciation = assets * 8 / 1000 / 100 * 100;
    for (int s = 0; s < 3 && s < m_suppliers.size(); ++s) {
        m_ledger.payable[s] = m_random.range(3000000, 12000000);
        add(Payable, m_suppliers[s], -m_ledger.payable[s], 0);
    }
    m_ledger.wagesDue = amount(6000000, 11000000, 100);
    add(Wages, -1, -m_ledger.wagesDue, 0);
    // A fixed capital credit of 2,000,000 yuan.
    add(Capital, -1, -200000000, 0);
    // What is left balances the books.
    if (sum != 0)
        add(Retained, -1, -sum, 0);

    // checkbal's problems join those from fillRow; any problem stops the fill before writebal.
    problems += window.checkbal();
    if (!problems.isEmpty())
        throw DbError(problems.join(QLatin1Char('\n')));
    window.writebal();
}

// ---- vouchers

enum Kind {
    Withdraw,
    Receipt,
    Purchase,
    Payment,
    Sale,
    SaleCost,
    Issue,
    Completion,
    Expense,
    TravelAdvance,
    TravelClaim,
    WagesAccrual,
    WagesPayment,
    Depreciate,
    Borrow,
};

struct Weighted {
    Kind kind;
    int weight;
};
// The weights total 101 and pickKind walks them in this order: a draw of 30 falls in Purchase
// (Withdraw 0–6, Receipt 7–20, Purchase 21–32).
const Weighted kOrdinaryKinds[] = {
    {Withdraw, 7}, {Receipt, 14}, {Purchase, 12}, {Payment, 10},      {Sale, 16},       {SaleCost, 9},
    {Issue, 8},    {Completion, 7}, {Expense, 12}, {TravelAdvance, 3}, {TravelClaim, 3},
};

int Builder::pickKind(int position, int count)
{
    // A month of some size pays last month's wages first and accrues wages and depreciation last.
    if (count >= 8) {
        // With 8 or more ordinary slots the first and the last two are fixed; smaller months only
        // draw by weight.
        if (position == 0)
            return WagesPayment;
        if (position == count - 2)
            return WagesAccrual;
        if (position == count - 1)
            return Depreciate;
    }
    // Cash under 3000 yuan forces a withdrawal; it is tested before the bank, so a cash shortage
    // wins when both are low.
    if (m_ledger.cash < 300000)
        return Withdraw;
    // The company borrows before its bank account would run dry.
    if (m_ledger.bank < 30000000)
        return Borrow;
    int total = 0;
    for (const Weighted &w : kOrdinaryKinds)
        total += w.weight;
    // A draw of 0 .. total-1 is reduced by each weight in turn until it falls inside one.
    int pick = m_random.index(total);
    for (const Weighted &w : kOrdinaryKinds) {
        if (pick < w.weight)
            return w.kind;
        pick -= w.weight;
    }
    // Reached only if the draw were not below the total.
    return Expense;
}

QString billNumber(Random &random, const char *prefix)
{
    // Eight random digits after the prefix: "XJ" followed by 10000000 .. 99999999.
    return QString::fromLatin1(prefix) + QString::number(random.range(10000000, 99999999));
}

void Builder::payFrom(Voucher &v, qint64 value, const QString &summary, bool cashFirst)
{
    // Pays from cash only when asked and when at least 1000 yuan would remain, otherwise from the
    // bank with settlement 网银: cash 150000, value 60000 leaves 90000, so the bank pays.
    if (cashFirst && m_ledger.cash - value >= 100000) {
        v.credit(Cash, value, summary);
        m_ledger.cash -= value;
    } else {
        v.credit(Bank, value, summary);
        v.entries.last().settlement = QStringLiteral("网银");
        m_ledger.bank -= value;
    }
}

void Builder::makeVoucher(int kind, Voucher &v)
{
    // The voucher is reset on every call, including the fallback calls below, so a fallback always
    // builds from an empty voucher.
    v.clear();
    v.attachments = int(m_random.range(1, 4));
    Random &r = m_random;
    Ledger &l = m_ledger;
    // Returns a reference, so callers add to or take from the stock slot directly.
    const auto stockOf = [&](int item) -> qint64 & { return l.stock[m_stockSlot.value(item)]; };
    const auto inStock = [&](const QList<int> &items) {
        QList<int> found;
        for (const int i : items)
            if (stockOf(i) > 0)
                found.append(i);
        return found;
    };
    // Always one item, and 35% of the time a second, different one when the list has two or more;
    // the loop draws again until it differs.
    const auto twoOf = [&](const QList<int> &from) {
        QList<int> chosen{from[r.index(int(from.size()))]};
        if (from.size() > 1 && r.chance(35)) {
            int other = from[r.index(int(from.size()))];
            while (other == chosen.first())
                other = from[r.index(int(from.size()))];
            chosen.append(other);
        }
        return chosen;
    };
    // Names the first item and appends 等 when there are two.
    const auto named = [&](const QList<int> &items) -> QString {
        return m_items[items.first()].name + (items.size() > 1 ? QStringLiteral("等") : QString());
    };

    switch (kind) {
    case Borrow: {
        // Borrows 1–3 million yuan in steps of 100,000 yuan, well above the 300,000-yuan floor
        // that makes pickKind choose Borrow.
        const qint64 value = amount(100000000, 300000000, 10000000);
        const QString s = QStringLiteral("取得银行短期借款");
        v.debit(Bank, value, s);
        v.entries.last().settlement = QStringLiteral("转账");
        v.credit(Loan, value, s);
        l.bank += value;
        return;
    }
    case Withdraw: {
        const qint64 value = amount(200000, 2000000, 10000);
        const QString s = QStringLiteral("提取备用金");
        v.debit(Cash, value, s);
        v.credit(Bank, value, s);
        v.entries.last().settlement = QStringLiteral("现金支票");
        v.entries.last().bill = billNumber(r, "XJ");
        l.cash += value;
        l.bank -= value;
        return;
    }
    case Receipt: {
        QList<int> owing;
        for (int c = 0; c < m_customers.size(); ++c)
            if (l.receivable[c] > 0)
                owing.append(c);
        // No customer owes anything, so a sale is built instead; none of the fallback targets in
        // this switch falls back again, so the recursion is one call deep.
        if (owing.isEmpty())
            return makeVoucher(Sale, v);
        const int c = owing[r.index(int(owing.size()))];
        // Half the time the whole balance is collected, otherwise 30–90% of it and at least one
        // cent: 1000000 at 45% → 450000.
        const qint64 value = r.chance(50) ? l.receivable[c] : qMax<qint64>(1, l.receivable[c] * r.range(30, 90) / 100);
        const QString s = QStringLiteral("收到") + m_items[m_customers[c]].name + QStringLiteral("货款");
        v.debit(Bank, value, s);
        const bool cheque = r.chance(30);
        v.entries.last().settlement = cheque ? QStringLiteral("转账支票") : QStringLiteral("电汇");
        if (cheque)
            v.entries.last().bill = billNumber(r, "ZZ");
        v.credit(Receivable, value, s, m_customers[c]);
        l.bank += value;
        l.receivable[c] -= value;
        return;
    }
    case Purchase: {
        // The supplier is drawn from all suppliers, whatever they are already owed.
        const int s = int(r.index(int(m_suppliers.size())));
        const QList<int> items = twoOf(m_materials);
        const QString text = QStringLiteral("采购") + named(items);
        qint64 net = 0;
        for (const int i : items) {
            const qint64 cost = m_items[i].costCents;
            // Items of at least 1000 yuan come in 1 .. 12 units, cheaper ones in 20 .. 400, times
            // 25 under 10 yuan.
            const qint64 quantity = cost >= 100000 ? r.range(1, 12) : r.range(20, 400) * (cost < 1000 ? 25 : 1);
            v.debit(Materials, quantity * cost, text, i, quantity);
            net += quantity * cost;
            stockOf(i) += quantity;
        }
        // Tax is taken on the combined net of the lines, so the payable credit equals the sum of
        // all debits.
        const qint64 tax = taxOf(net);
        v.debit(InputVat, tax, text);
        v.credit(Payable, net + tax, text, m_suppliers[s]);
        l.payable[s] += net + tax;
        return;
    }
    case Payment: {
        QList<int> owed;
        for (int s = 0; s < m_suppliers.size(); ++s)
            if (l.payable[s] > 0)
                owed.append(s);
        if (owed.isEmpty())
            return makeVoucher(Purchase, v);
        const int s = owed[r.index(int(owed.size()))];
        const qint64 value = r.chance(60) ? l.payable[s] : qMax<qint64>(1, l.payable[s] * r.range(30, 90) / 100);
        const QString text = QStringLiteral("支付") + m_items[m_suppliers[s]].name + QStringLiteral("货款");
        v.debit(Payable, value, text, m_suppliers[s]);
        v.credit(Bank, value, text);
        v.entries.last().settlement = QStringLiteral("电汇");
        l.payable[s] -= value;
        l.bank -= value;
        return;
    }
    case Sale: {
        // A sale does not check or lower the goods stock; only SaleCost takes goods out.
        const int c = int(r.index(int(m_customers.size())));
        const QList<int> items = twoOf(m_goods);
        const QString text = QStringLiteral("销售") + named(items);
        qint64 net = 0;
        for (const int i : items)
            net += m_items[i].priceCents * (m_items[i].priceCents >= 50000 ? r.range(2, 40) : r.range(5, 120));
        const qint64 tax = taxOf(net);
        // One sale in five is paid at once through the bank; the others go to the customer's
        // receivable.
        if (r.chance(20)) {
            v.debit(Bank, net + tax, text);
            v.entries.last().settlement = QStringLiteral("网银");
            l.bank += net + tax;
        } else {
            v.debit(Receivable, net + tax, text, m_customers[c]);
            l.receivable[c] += net + tax;
        }
        v.credit(Revenue, net, text);
        v.credit(OutputVat, tax, text);
        return;
    }
    case SaleCost: {
        const QList<int> available = inStock(m_goods);
        if (available.isEmpty())
            return makeVoucher(Completion, v);
        const QList<int> items = twoOf(available);
        const QString text = QStringLiteral("结转") + named(items) + QStringLiteral("销售成本");
        // The debit starts at 0 and is set to the credited total after the loop, which keeps the
        // debit as the first entry.
        v.debit(SalesCost, 0, text);
        qint64 total = 0;
        for (const int i : items) {
            // Never takes more than there is, so stock stays at zero or above; inStock ensures
            // each chosen item has at least one unit.
            const qint64 quantity = qMin(stockOf(i), r.range(5, 80));
            v.credit(Goods, quantity * m_items[i].costCents, text, i, quantity);
            total += quantity * m_items[i].costCents;
            stockOf(i) -= quantity;
        }
        v.entries.first().debit = total;
        return;
    }
    case Issue: {
        const QList<int> available = inStock(m_materials);
        if (available.isEmpty())
            return makeVoucher(Purchase, v);
        const QList<int> items = twoOf(available);
        const QString text = QStringLiteral("生产领用") + named(items);
        v.debit(Production, 0, text);
        qint64 total = 0;
        for (const int i : items) {
            const qint64 cost = m_items[i].costCents;
            const qint64 want = cost >= 100000 ? r.range(1, 6) : r.range(10, 200) * (cost < 1000 ? 15 : 1);
            // Issues are capped by the stock in the same way as sales costs.
            const qint64 quantity = qMin(stockOf(i), want);
            v.credit(Materials, quantity * cost, text, i, quantity);
            total += quantity * cost;
            stockOf(i) -= quantity;
        }
        v.entries.first().debit = total;
        return;
    }
    case Completion: {
        const QList<int> items = twoOf(m_goods);
        const QString text = named(items) + QStringLiteral("完工入库");
        qint64 total = 0;
        for (const int i : items) {
            const qint64 cost = m_items[i].costCents;
            // Goods come in at their unit cost and the total is credited to production in one
            // line, whatever production's balance is.
            const qint64 quantity = cost >= 50000 ? r.range(5, 40) : r.range(20, 200);
            v.debit(Goods, quantity * cost, text, i, quantity);
            total += quantity * cost;
            stockOf(i) += quantity;
        }
        v.credit(Production, total, text);
        return;
    }
    case Expense: {
        // The first three kinds are claimed and paid from cash when it allows; phone, water and
        // power are always paid from the bank.
        static const struct {
            Acc account;
            const char *what;
            bool viaBank;
        } kinds[] = {{OfficeCost, "办公用品", false}, {MeetingCost, "会议费", false}, {EntertainCost, "业务招待费", false},
                     {PhoneCost, "电话费", true},     {WaterCost, "水费", true},     {PowerCost, "电费", true}};
        const auto &k = kinds[r.index(6)];
        const QString text = (k.viaBank ? QStringLiteral("支付") : QStringLiteral("报销")) + u(k.what);
        qint64 net = 0;
        const int lines = r.chance(30) ? 2 : 1;
        const int firstDepartment = r.index(int(m_departments.size()));
        for (int n = 0; n < lines; ++n) {
            const qint64 value = r.range(20000, 800000);
            // A second line goes to the next department in the list, wrapping round: starting at 4
            // of 5 gives departments 4 and 0.
            v.debit(k.account, value, text, m_departments[(firstDepartment + n) % m_departments.size()]);
            net += value;
        }
        qint64 total = net;
        // Only power carries input VAT; the payment covers net plus tax.
        if (k.account == PowerCost) {
            const qint64 tax = taxOf(net);
            v.debit(InputVat, tax, text);
            total += tax;
        }
        payFrom(v, total, text, !k.viaBank);
        return;
    }
    case TravelAdvance: {
        const int s = r.index(int(m_staff.size()));
        const qint64 value = amount(100000, 600000, 10000);
        const QString text = m_items[m_staff[s]].name + QStringLiteral("预借差旅费");
        v.debit(Advance, value, text, m_staff[s]);
        // Travel advances try cash first.
        payFrom(v, value, text, true);
        l.advance[s] += value;
        return;
    }
    case TravelClaim: {
        QList<int> owing;
        for (int s = 0; s < m_staff.size(); ++s)
            if (l.advance[s] > 0)
                owing.append(s);
        if (owing.isEmpty())
            return makeVoucher(TravelAdvance, v);
        const int s = owing[r.index(int(owing.size()))];
        const qint64 advance = l.advance[s];
        // Spent is 60–130% of the advance: 200000 at 80% → 160000 spent and 40000 returned in
        // cash; above 100% the excess is paid out in cash, and either way the advance is cleared.
        const qint64 spent = advance * r.range(60, 130) / 100;
        const QString text = m_items[m_staff[s]].name + QStringLiteral("报销差旅费");
        v.debit(TravelCost, spent, text, m_departments[r.index(int(m_departments.size()))]);
        if (spent < advance) {
            v.debit(Cash, advance - spent, text);
            l.cash += advance - spent;
        }
        v.credit(Advance, advance, text, m_staff[s]);
        if (spent > advance) {
            v.credit(Cash, spent - advance, text);
            l.cash -= spent - advance;
        }
        l.advance[s] = 0;
        return;
    }
    case WagesAccrual: {
        const QString text = QStringLiteral("计提本月工资");
        // Two to four consecutive departments, each charged 8000–40000 yuan.
        const int count = int(r.range(2, 4));
        const int firstDepartment = r.index(int(m_departments.size()));
        qint64 total = 0;
        for (int n = 0; n < count; ++n) {
            const qint64 value = r.range(800000, 4000000);
            v.debit(SalaryCost, value, text, m_departments[(firstDepartment + n) % m_departments.size()]);
            total += value;
        }
        v.credit(Wages, total, text);
        l.wagesDue += total;
        return;
    }
    case WagesPayment: {
        if (l.wagesDue <= 0)
            return makeVoucher(Expense, v);
        const QString text = QStringLiteral("发放上月工资");
        // Pays everything accrued, so in the first month this includes the opening wages balance.
        v.debit(Wages, l.wagesDue, text);
        v.credit(Bank, l.wagesDue, text);
        v.entries.last().settlement = QStringLiteral("网银");
        l.bank -= l.wagesDue;
        l.wagesDue = 0;
        return;
    }
    case Depreciate:
    // default also catches any kind number not listed above.
    default: {
        const QString text = QStringLiteral("计提本月折旧");
        const int count = int(r.range(2, 3));
        const int firstDepartment = r.index(int(m_departments.size()));
        qint64 left = m_monthlyDepreciation;
        for (int n = 0; n < count; ++n) {
            // Each earlier department gets 30–60% of what remains and the last takes the rest, so
            // the parts always add up to m_monthlyDepreciation: 800000 → 400000 at 50%, then
            // 400000.
            const qint64 part = n == count - 1 ? left : left * r.range(30, 60) / 100;
            v.debit(DepreciationCost, part, text, m_departments[(firstDepartment + n) % m_departments.size()]);
            left -= part;
        }
        v.credit(Depreciation, m_monthlyDepreciation, text);
        return;
    }
    }
}

// 期间损益结转: the month's balance of every revenue and expense account (and item) is carried to
// 本年利润, revenue on the debit side and expenses on the credit side, so that the accounts stand at
// zero at month end and the other side of each keeps the month's own postings only (the rule the
// ready-made income statements read their figures by). False when there is nothing to carry.
bool Builder::makeProfitTransfer(Voucher &v)
{
    v.clear();
    // A profit transfer has no attachments.
    v.attachments = 0;
    const QString text = QStringLiteral("结转本月损益");
    qint64 revenue = 0;
    for (const auto &[key, balance] : std::as_const(m_ledger.monthProfitAndLoss)) {
        if (isRevenue(key.first) && balance != 0) {
            // Revenue's month balance is negative (credits), so debiting -balance brings it to
            // zero: a balance of -500000 gives a 500000 debit, and the sum is credited to 本年利润.
            v.debit(key.first, -balance, text, key.second);
            revenue -= balance;
        }
    }
    if (revenue != 0)
        v.credit(YearProfit, revenue, text);
    // The expense balances are summed into one 本年利润 debit, and each account is then credited back
    // by its own balance.
    qint64 expenses = 0;
    for (const auto &[key, balance] : std::as_const(m_ledger.monthProfitAndLoss)) {
        if (!isRevenue(key.first) && balance != 0)
            expenses += balance;
    }
    if (expenses != 0)
        v.debit(YearProfit, expenses, text);
    for (const auto &[key, balance] : std::as_const(m_ledger.monthProfitAndLoss)) {
        if (!isRevenue(key.first) && balance != 0)
            v.credit(key.first, balance, text, key.second);
    }
    // Empty when the month had no profit-and-loss postings or every one netted to zero.
    return !v.entries.isEmpty();
}

// The working days (Monday to Friday) of each month between first and last, both included; a
// month whose days in the range are all weekend days keeps those days.
QList<QList<QDate>> voucherDays(const QDate &first, const QDate &last)
{
    QList<QList<QDate>> months;
    QList<QDate> all;
    QList<QDate> working;
    // close files the month gathered so far, preferring its working days, and starts a new one.
    const auto close = [&] {
        if (!all.isEmpty())
            months.append(working.isEmpty() ? all : working);
        all.clear();
        working.clear();
    };
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        // A new month starts on the 1st and at first; at first nothing has been gathered, so close
        // files nothing. A range holding only a Saturday and a Sunday keeps both days.
        if (d.day() == 1 || d == first)
            close();
        all.append(d);
        if (d.dayOfWeek() <= 5)
            working.append(d);
    }
    close();
    return months;
}

// n split over the months in proportion to their days, the remainders going to the months with the
// largest fractions (earlier months first on a tie).
QList<qint64> spread(qint64 n, const QList<QList<QDate>> &months)
{
    qint64 days = 0;
    for (const QList<QDate> &m : months)
        days += m.size();
    QList<qint64> counts;
    QList<QPair<qint64, int>> fractions;
    qint64 given = 0;
    for (int i = 0; i < months.size(); ++i) {
        // With n = 10 over months of 22, 21 and 23 days (66), the shares 220, 210 and 230 give 3
        // each with remainders 22, 12 and 32; the one left over goes to the third month, giving 3,
        // 3, 4.
        const qint64 share = n * months[i].size();
        counts.append(share / days);
        given += share / days;
        fractions.append({share % days, i});
    }
    // stable_sort keeps earlier months first among equal remainders.
    std::stable_sort(fractions.begin(), fractions.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    // The remainders add up to less than days times the number of months, so fewer extras are left
    // than there are months and k never wraps.
    for (int k = 0; given < n; ++k, ++given)
        ++counts[fractions[k % fractions.size()].second];
    return counts;
}

void Builder::vouchers(qint64 *written, qint64 *entriesWritten)
{
    const qint64 total = m_options.vouchers;
    // Zero vouchers leaves the master data and balances in place and writes no voucher.
    if (total == 0)
        return;
    const QDate first = DemoBookGenerator::firstVoucherDate(m_options, m_start);
    const QDate last = DemoBookGenerator::lastVoucherDate(m_options);
    // An invalid first day means the book starts after the last demo day.
    if (!first.isValid())
        throw DbError(QStringLiteral("建账日期晚于演示凭证的最后一天（%1），请指定较晚的年份！").arg(zqvdatetostr(last)));
    const QList<QList<QDate>> months = voucherDays(first, last);
    const QList<qint64> counts = spread(total, months);
    // Each month's count must fit the six-digit sequence of the voucher id.
    for (const qint64 count : counts)
        if (count > 999999)
            throw DbError(QStringLiteral("每月凭证不能超过999999张，请减少凭证数或增加年数！"));

    const QString prefix = guidPrefix(m_options.seed);
    // Every voucher names the first user of a new book as its preparer.
    const QString preparer = QString::fromUtf16(kFirstUserName);
    // Values are added per row in the order of these column lists, so the chained calls below must
    // follow it; both batches are flushed after the last month.
    DbInsertBatch headers(m_db, QStringLiteral("a04"),
                          QStringLiteral("a0401,a0402,a0403,a0404,a0405,a0406,a0407,a0408,a0409,a0410").split(QLatin1Char(',')));
    DbInsertBatch lines(m_db, QStringLiteral("a05"),
                        QStringLiteral("a0501,a0502,a0503,a0504,a0505,a0506,a0507,a0508,a0509,a0510,a0511,a0512,a0513,"
                                       "a0514,a0515,a0516,a0517,a0518")
                            .split(QLatin1Char(',')));
    // Progress is reported about every 1% of the vouchers, at least every voucher and at most
    // every 10000: 500 vouchers → every 5, 50 → every one.
    const qint64 step = qMax<qint64>(1, qMin<qint64>(10000, total / 100));
    qint64 done = 0;
    qint64 entryNumber = 0;
    Voucher v;
    QStringList names;
    for (int m = 0; m < months.size(); ++m) {
        const QList<QDate> &days = months[m];
        const qint64 count = counts[m];
        // The month key is year times 100 plus month, so the ids sort by month.
        const QString month = QString::number(days.first().year() * 100 + days.first().month());
        // A month of two or more vouchers ends with its 期间损益结转; a month of one voucher gets one
        // that leaves revenue and expenses alone, so they stand at zero at every month end.
        const bool closesMonth = count >= 2;
        // The closing transfer takes one of the month's slots, so the month still writes exactly
        // its count.
        const qint64 ordinary = closesMonth ? count - 1 : count;
        // The transfer is dated on the month's last calendar day, even when that is a weekend or
        // outside the spread days.
        const QDate monthEnd(days.first().year(), days.first().month(), days.first().daysInMonth());
        // Cleared per month so each transfer carries only that month's postings.
        m_ledger.monthProfitAndLoss.clear();
        for (qint64 j = 0; j < count; ++j) {
            QDate date;
            if (j < ordinary) {
                // Ordinary vouchers are spread evenly over the days: 10 vouchers on 20 days use
                // every second day, 30 on 20 days put one or two on each.
                date = days[int(j * days.size() / ordinary)];
                // A one-voucher month gets a withdrawal, which never posts to revenue or expenses.
                makeVoucher(closesMonth ? pickKind(int(j), int(ordinary)) : int(Withdraw), v);
            } else {
                date = monthEnd;
                // With nothing to carry, the closing slot becomes a withdrawal so that the count
                // still holds.
                if (!makeProfitTransfer(v))
                    makeVoucher(Withdraw, v);
            }
            // Each voucher is posted after it is built, so the transfer sees every earlier voucher
            // of the month, and posting the transfer itself brings those balances to zero.
            for (const Entry &e : std::as_const(v.entries))
                m_ledger.post(e);
            // The id is the month key followed by a six-digit sequence starting at 000001.
            const QString id = month + QStringLiteral("%1").arg(j + 1, 6, 10, QLatin1Char('0'));
            qint64 sum = 0;
            for (const Entry &e : v.entries)
                sum += e.debit;
            // Both money columns receive the voucher's debit total.
            headers.text(id).date(date).text(preparer).text(QString()).text(QString())
                .text(QString::number(v.attachments)).text(QString()).integer(0).money(cents(sum)).money(cents(sum));
            headers.endRow();
            for (int i = 0; i < v.entries.size(); ++i) {
                const Entry &e = v.entries[i];
                // The opposite accounts, as getoppositecata fills them.
                names.clear();
                // The opposite accounts are the first-level names on the other side of the
                // voucher, each once, joined with "/".
                const bool debitSide = e.debit > 0;
                for (int o = 0; o < v.entries.size(); ++o) {
                    if (o == i || !((debitSide ? v.entries[o].credit : v.entries[o].debit) > 0))
                        continue;
                    const QString &name = m_accounts[v.entries[o].account].firstName;
                    if (!name.isEmpty() && !names.contains(name))
                        names.append(name);
                }
                const Account &account = m_accounts[e.account];
                const Item *item = e.item >= 0 ? &m_items[e.item] : nullptr;
                // i + 1 numbers the entry within its voucher; the id is the seed's prefix followed
                // by a twelve-digit hex counter that runs across the whole book, ending in "}".
                lines.integer(i + 1)
                    .text(prefix + QStringLiteral("%1").arg(++entryNumber, 12, 16, QLatin1Char('0')).toUpper()
                          + QLatin1Char('}'))
                    .text(id)
                    .text(e.summary)
                    .text(account.id)
                    .text(names.join(QLatin1Char('/')))
                    .money(cents(e.debit))
                    .money(cents(e.credit))
                    .text(e.settlement)
                    .text(e.bill)
                    .text(QString())
                    .text(item ? item->id : QString())
                    .text(QString())
                    .money(Money::fromUnits(e.received))
                    .money(Money::fromUnits(e.issued))
                    .text(QString())
                    .text(account.fullName)
                    .text(item ? item->fullName : QString());
                lines.endRow();
            }
            // done counts closing transfers too, so it ends equal to total.
            ++done;
            if (done % step == 0 && m_progress)
                m_progress(QStringLiteral("凭证"), done, total);
        }
    }
    headers.flush();
    lines.flush();
    *written = done;
    *entriesWritten = entryNumber;
}

} // namespace

QString demoCompanyName()
{
    return QStringLiteral("演示公司");
}

// Returns a refusal naming the first of these thirteen tables that holds a row, or an empty string
// when all are empty; several tables share one label.
QString demoBookRefusal(Db &db)
{
    static const struct {
        const char *table;
        const char *what;
    } tables[] = {{"a12", "会计科目"}, {"a14", "辅助项目"}, {"a15", "初始余额"},     {"a04", "凭证"},
                  {"a05", "凭证分录"}, {"a02", "自动转账凭证"}, {"a03", "自动转账凭证"}, {"a06", "财务报表"},
                  {"a07", "财务报表"}, {"a08", "报表分类"}, {"a09", "存档报表"},     {"a10", "存档报表"},
                  {"a16", "常用摘要"}};
    for (const auto &t : tables) {
        const std::optional<DbRow> row =
            db.queryOne(QStringLiteral("select count(*) as n from ") + QString::fromLatin1(t.table));
        // A missing count row counts as empty.
        if (row && row->integer(QStringLiteral("n")) > 0)
            return QStringLiteral("账簿中已有") + QString::fromUtf8(t.what)
                   + QStringLiteral("，不能生成演示账簿！演示数据只写入新账簿或空账簿。");
    }
    return QString();
}

DemoBookGenerator::DemoBookGenerator(Db &db, const DemoOptions &options) : m_db(db), m_options(options)
{
    // A fromYear of 0 or less means the current year, and years is at least 1.
    if (m_options.fromYear <= 0)
        m_options.fromYear = QDate::currentDate().year();
    m_options.years = qMax(1, m_options.years);
}

QDate DemoBookGenerator::firstVoucherDate(const DemoOptions &options, const QDate &bookStart)
{
    // The later of 1 January of fromYear and the book start; invalid when that falls after the
    // last voucher day.
    QDate first(options.fromYear, 1, 1);
    if (bookStart.isValid() && bookStart > first)
        first = bookStart;
    return first <= lastVoucherDate(options) ? first : QDate();
}

QDate DemoBookGenerator::lastVoucherDate(const DemoOptions &options)
{
    // 31 December of the last year: fromYear with 3 years ends in the December of fromYear + 2.
    return QDate(options.fromYear + qMax(1, options.years) - 1, 12, 31);
}

void DemoBookGenerator::report(const QString &stage, qint64 done, qint64 total) const
{
    if (m_progress)
        m_progress(stage, done, total);
}

void DemoBookGenerator::fill()
{
    m_vouchers = 0;
    m_entries = 0;
    // The count is checked before anything is read from the book.
    if (m_options.vouchers < 0 || m_options.vouchers > kMaxDemoVouchers)
        throw DbError(QStringLiteral("凭证数应在0到%1之间！").arg(kMaxDemoVouchers));
    const QDate start = readStartDate(m_db);
    if (!start.isValid())
        throw DbError(QStringLiteral("账簿没有建账日期！"));
    const QString refusal = demoBookRefusal(m_db);
    if (!refusal.isEmpty())
        throw DbError(refusal);
    qint64 vouchers = 0;
    qint64 entries = 0;
    // The three stages run inside one transaction; the counts reach the members only after it
    // returns, so a throw leaves both at 0.
    m_db.transaction([&] {
        Builder builder(m_db, m_options, start, m_progress);
        report(QStringLiteral("科目及辅助项目"), 0, 1);
        builder.masterData();
        report(QStringLiteral("初始余额"), 0, 1);
        builder.openingBalances();
        report(QStringLiteral("凭证"), 0, m_options.vouchers);
        builder.vouchers(&vouchers, &entries);
        // A last report before the transaction finishes.
        report(QStringLiteral("提交"), vouchers, m_options.vouchers);
    });
    m_vouchers = vouchers;
    m_entries = entries;
}

bool makeDemoBook(Prompter &prompter, const NewBook &where, const DemoOptions &options, const DemoProgress &progress,
                  qint64 *vouchers, qint64 *entries)
{
    // fromYear is resolved here as well because a new book's start date depends on it.
    DemoOptions demo = options;
    if (demo.fromYear <= 0)
        demo.fromYear = QDate::currentDate().year();
    // A connection of its own, named demobook, so neither mycon nor mycontest is used.
    Db db(QStringLiteral("demobook"));
    NewBook book = where;
    bool exists = false;
    // A new book file gets its name only when its vouchers are in too.
    std::optional<PendingBookFile> pending;
    try {
        if (book.kind == BackendKind::Access) {
            // A path that does not exist is first turned into its .mdb name, while an existing
            // file is used under its given name: "firm" becomes firm.mdb unless a file "firm"
            // exists.
            if (!QFileInfo::exists(book.path))
                book.path = accessBookFilePath(book.path);
            exists = QFileInfo::exists(book.path);
            if (exists)
                db.open(accessParams(book.path));
        } else {
            // On the servers the trimmed name is looked up among the existing books.
            exists = listServerBooks(db, book.kind, book.login).contains(book.book.trimmed());
            if (exists)
                db.open(serverParams(book.kind, book.login, serverDatabaseName(book.book.trimmed())));
        }
    } catch (const DbError &e) {
        prompter.info(e.message());
        return false;
    }
    if (exists) {
        // An existing database must hold r01 to count as a book.
        if (!db.tryExec(QStringLiteral("select * from r01"))) {
            prompter.info(QStringLiteral("不是财务账簿！"));
            return false;
        }
        try {
            const QString refusal = demoBookRefusal(db);
            if (!refusal.isEmpty()) {
                prompter.info(refusal);
                return false;
            }
        } catch (const DbError &e) {
            prompter.info(e.message());
            return false;
        }
    } else {
        // A new book starts on 1 January of fromYear, which is then also its first voucher day.
        book.start = QDate(demo.fromYear, 1, 1);
        if (book.company.trimmed().isEmpty())
            book.company = demoCompanyName();
        NewBook made = book;
        if (book.kind == BackendKind::Access) {
            // The Access book is created at the pending file's temporary path; the chosen path is
            // only taken by commit after the fill.
            pending.emplace(book.path);
            made.path = pending->temporaryPath();
        }
        // createBook shows its own messages through the prompter.
        if (!createBook(prompter, db, made))
            return false;
    }
    DemoBookGenerator generator(db, demo);
    generator.setProgress(progress);
    try {
        generator.fill();
    } catch (const DbError &e) {
        prompter.info(e.message());
        return false;
    }
    if (pending) {
        // The connection is closed before the pending file is committed; if commit fails its
        // message is shown and false returned.
        db.close();
        if (!pending->commit()) {
            prompter.info(pending->failureMessage());
            return false;
        }
    }
    // Either out-parameter may be null, in which case that count is not reported.
    if (vouchers)
        *vouchers = generator.vouchersWritten();
    if (entries)
        *entries = generator.entriesWritten();
    return true;
}
