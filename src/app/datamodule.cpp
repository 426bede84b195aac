/*
 * Builds the field lists of the thirty-five working tables and owns the tables made from them.
 * Most lists come from the book schema through bookField, which turns a schema column's declared
 * type into an integer, money, date or text field. Those lists are then extended with extra text
 * fields and calculated fields whose lambdas read other fields of the same row. The Tdmdata
 * constructor makes one WorkTable per name in workTableNames order. activetable and disactivetable
 * open and empty the tables together, and rebuildTable swaps in a new table for views whose
 * columns come from a layout.
 */
#include "app/datamodule.h"

#include "storage/bookschema.h"

#include <stdexcept>

namespace {

using F = WorkField;

// A book column as a working-table field of the same kind.
WorkField bookField(const QString &table, const QString &column)
{
    // A name missing from the schema throws instead of yielding an empty field, and the Tdmdata
    // constructor lets the exception propagate.
    const BookTable *book = findBookTable(table);
    if (!book)
        throw std::logic_error("no book table " + table.toStdString());
    for (const BookColumn &c : book->columns) {
        // Columns match case-insensitively, but the returned field takes the schema's spelling of
        // the name.
        if (c.name.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        // Only the first space-separated word of the access type, upper-cased, picks the kind:
        // e.g. "money not null" gives MONEY and so a money field; any type other than INT, MONEY
        // or DATETIME becomes text.
        const QString type = c.access.section(QLatin1Char(' '), 0, 0).toUpper();
        if (type == QLatin1String("INT"))
            return F::integer(c.name);
        if (type == QLatin1String("MONEY"))
            return F::money(c.name);
        if (type == QLatin1String("DATETIME"))
            return F::date(c.name);
        return F::text(c.name);
    }
    throw std::logic_error("no column " + column.toStdString() + " in " + table.toStdString());
}

QList<WorkField> bookFields(const QString &table, const QStringList &columns)
{
    // Fields come out in the order of the requested columns, not in schema order.
    QList<WorkField> fields;
    for (const QString &column : columns)
        fields.append(bookField(table, column));
    return fields;
}

// prefix01 .. prefixNN
QStringList numbered(const QString &prefix, int first, int last)
{
    QStringList names;
    for (int i = first; i <= last; ++i)
        names.append(prefix + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    return names;
}

QStringList allColumns(const QString &table)
{
    QStringList names;
    for (const BookColumn &c : findBookTable(table)->columns)
        names.append(c.name);
    return names;
}

QString joined(const WorkTable &t, int row, const char *first, const char *second)
{
    // Plain concatenation, e.g. the unit or stype texts of the two item slots of a row.
    return t.text(row, first) + t.text(row, second);
}

// Amount per unit to four decimals; no value when the quantity is zero.
QVariant unitPrice(Money amount, Money quantity, bool absolute)
{
    // divided yields no value for a zero quantity, which becomes an invalid QVariant; e.g. amount
    // 100 over quantity 8 gives 12.5, and absolute turns -12.5 into 12.5.
    const std::optional<Money> price = amount.divided(quantity);
    if (!price)
        return QVariant();
    return QVariant::fromValue(absolute ? price->abs() : *price);
}

QString directionText(Money balance, const QString &zero)
{
    // A zero balance yields the caller's zero text; otherwise the first literal is returned for a
    // positive balance and the second for a negative one.
    if (balance.isZero())
        return zero;
    return balance > Money() ? QStringLiteral("借") : QStringLiteral("贷");
}

// Headers: vta04, vta04look, vta02.
QList<WorkField> voucherHeaderFields()
{
    // a0401 to a0408 keep their schema kinds; a0401o and the two totals are plain fields outside
    // the schema.
    QList<WorkField> fields = bookFields(QStringLiteral("a04"), numbered(QStringLiteral("a04"), 1, 8));
    fields << F::text(QStringLiteral("a0401o")) << F::money(QStringLiteral("jfsum")) << F::money(QStringLiteral("dfsum"));
    return fields;
}

// Entries: vta05, vta05look; vta03 holds formula texts in its amounts and quantities.
QList<WorkField> voucherEntryFields(bool formulas)
{
    // Picks the kind of a named a05 column; in the formula variant the four amount and quantity
    // columns become text fields given 1000, so they hold formula texts instead of numbers.
    const auto column = [&](const char *name) {
        const QString n = QString::fromLatin1(name);
        // Built on the first call and shared by every later call of the lambda.
        static const QStringList formulaColumns = {QStringLiteral("a0507"), QStringLiteral("a0508"),
                                                   QStringLiteral("a0514"), QStringLiteral("a0515")};
        if (formulas && formulaColumns.contains(n))
            return F::text(n, 1000);
        return bookField(QStringLiteral("a05"), n);
    };
    const auto text = [](const char *name) { return F::text(QString::fromLatin1(name)); };
    // Field order here is the table's column order; the name, unit, stype and rootid texts are
    // interleaved among the schema columns.
    return {column("a0501"), column("a0502"), column("a0503"), column("a0504"), column("a0505"),
            text("a0505name"), text("a0505nameold"), column("a0506"), column("a0507"), column("a0508"),
            column("a0509"), column("a0510"), column("a0511"), column("a0512"), text("a0512name"),
            text("a0512nameold"), text("a0512stype"), text("a0512unit"), column("a0513"), text("a0513name"),
            text("a0513nameold"), text("a0513stype"), text("a0513unit"), column("a0514"), column("a0515"),
            F::integer(QStringLiteral("isdel")), text("flag"), column("a0516"), text("a0512rootid"),
            text("a0513rootid"),
            F::calculated(QStringLiteral("unit"), WorkFieldType::Text,
                          [](const WorkTable &t, int row) -> QVariant { return joined(t, row, "a0512unit", "a0513unit"); }),
            F::calculated(QStringLiteral("stype"), WorkFieldType::Text,
                          [](const WorkTable &t, int row) -> QVariant { return joined(t, row, "a0512stype", "a0513stype"); }),
            F::calculated(QStringLiteral("price"), WorkFieldType::Money, [](const WorkTable &t, int row) -> QVariant {
                // The unit price of an entry is the total amount over the total quantity, with its
                // sign kept. For example, a0507 60 and a0508 40 over a0514 5 and a0515 3 give
                // 100/8 = 12.5. A zero quantity sum leaves the field without a value.
                return unitPrice(t.money(row, "a0507") + t.money(row, "a0508"),
                                 t.money(row, "a0514") + t.money(row, "a0515"), false);
            })};
}

// Accounts: vta12, vtlookcata.
QList<WorkField> accountFields()
{
    // a1207 is left out here and appended after item2 below, so in column order it follows the
    // extra fields.
    QList<WorkField> fields = bookFields(QStringLiteral("a12"),
                                         {QStringLiteral("a1201"), QStringLiteral("a1202"), QStringLiteral("a1203"),
                                          QStringLiteral("a1204"), QStringLiteral("a1205"), QStringLiteral("a1206"),
                                          QStringLiteral("a1208"), QStringLiteral("a1209"), QStringLiteral("a1210"),
                                          QStringLiteral("a1211")});
    fields << F::integer(QStringLiteral("sn")) << F::integer(QStringLiteral("isdel")) << F::text(QStringLiteral("item1"))
           << F::text(QStringLiteral("item2")) << bookField(QStringLiteral("a12"), QStringLiteral("a1207"))
           << F::text(QStringLiteral("a1201fid"));
    return fields;
}

// Items: vta14, vtlookitem.
QList<WorkField> itemFields()
{
    // a1401 to a1422 come first, then the extra fields; a1423 and a1424 come after a1302 instead
    // of with the numbered run.
    QList<WorkField> fields = bookFields(QStringLiteral("a14"), numbered(QStringLiteral("a14"), 1, 22));
    fields << F::integer(QStringLiteral("sn")) << F::integer(QStringLiteral("isdel")) << F::text(QStringLiteral("a1302"))
           << bookField(QStringLiteral("a14"), QStringLiteral("a1423"))
           << bookField(QStringLiteral("a14"), QStringLiteral("a1424")) << F::text(QStringLiteral("a1406name"));
    return fields;
}

// Opening balances: vta15 (a1507 absolute, its direction in dorc) and vtbal (a1507 signed).
QList<WorkField> balanceFields(bool lookup)
{
    const auto text = [](const char *name) { return F::text(QString::fromLatin1(name)); };
    // Both tables get the same schema run a1501 to a1514; only the rootid pair and the dorc field
    // differ by lookup.
    QList<WorkField> fields = bookFields(QStringLiteral("a15"), numbered(QStringLiteral("a15"), 1, 14));
    fields << text("a1504name") << text("a1505name") << text("a1503name") << F::integer(QStringLiteral("sn"))
           << text("a1504nameold") << text("a1505nameold");
    // The lookup table names its root ids itemrootid1 and itemrootid2; the other table puts
    // a1505rootid before a1504rootid.
    if (lookup)
        fields << text("itemrootid1") << text("itemrootid2");
    else
        fields << text("a1505rootid") << text("a1504rootid");
    fields << text("a1504stype") << text("a1504unit") << text("a1505stype") << text("a1505unit")
           << F::integer(QStringLiteral("issumrow")) << text("a1503nameold");

    // In vtbal a1507 is already signed; in vta15 it is negated when dorc holds the same literal
    // that directionText gives for a negative balance.
    const auto opening = [lookup](const WorkTable &t, int row) {
        const Money amount = t.money(row, "a1507");
        if (lookup)
            return amount;
        return t.text(row, "dorc") == QStringLiteral("贷") ? -amount : amount;
    };
    const auto monbal = [opening](const WorkTable &t, int row) {
        // Closing money balance: e.g. a vta15 row with a1507 100, dorc the negative literal, a1508
        // 30 and a1509 10 gives -100 + 30 - 10 = -80.
        return opening(t, row) + t.money(row, "a1508") - t.money(row, "a1509");
    };
    const auto numbal = [](const WorkTable &t, int row) {
        // The closing quantity is read as Money, like the amounts.
        return t.money(row, "a1510") + t.money(row, "a1511") - t.money(row, "a1512");
    };
    if (lookup) {
        // vtbal derives dorc from the sign of a1507, with an empty text for zero, while vta15
        // keeps dorc as a stored text field.
        fields << F::calculated(QStringLiteral("dorc"), WorkFieldType::Text, [](const WorkTable &t, int row) -> QVariant {
            return directionText(t.money(row, "a1507"), QString());
        });
    } else {
        fields << F::text(QStringLiteral("dorc"), 20);
    }
    // These lambdas capture monbal and numbal by value, and through monbal also opening and
    // lookup, so they stay usable after this function returns.
    fields << F::calculated(QStringLiteral("monbal"), WorkFieldType::Money,
                            [monbal](const WorkTable &t, int row) -> QVariant { return QVariant::fromValue(monbal(t, row)); })
           << F::calculated(QStringLiteral("numbal"), WorkFieldType::Money,
                            [numbal](const WorkTable &t, int row) -> QVariant { return QVariant::fromValue(numbal(t, row)); })
           << F::calculated(QStringLiteral("price"), WorkFieldType::Money,
                            [monbal, numbal](const WorkTable &t, int row) -> QVariant {
                                // Unlike the voucher price, this price is absolute and falls back
                                // to a zero Money when numbal is zero; e.g. monbal -80 over numbal
                                // 8 gives 10.
                                const QVariant price = unitPrice(monbal(t, row), numbal(t, row), true);
                                return price.isValid() ? price : QVariant::fromValue(Money());
                            })
           << F::calculated(QStringLiteral("enddorc"), WorkFieldType::Text,
                            [monbal](const WorkTable &t, int row) -> QVariant { return directionText(monbal(t, row), QString()); })
           << F::calculated(QStringLiteral("unit"), WorkFieldType::Text,
                            [](const WorkTable &t, int row) -> QVariant { return joined(t, row, "a1504unit", "a1505unit"); })
           << F::calculated(QStringLiteral("stype"), WorkFieldType::Text,
                            [](const WorkTable &t, int row) -> QVariant { return joined(t, row, "a1504stype", "a1505stype"); });
    return fields;
}

// Report lists: vta06, vta09 (unit and title row held as their display texts).
QList<WorkField> reportListFields()
{
    QList<WorkField> fields = bookFields(QStringLiteral("a06"), allColumns(QStringLiteral("a06")));
    // a0602 and a0603 are swapped for text fields of the same name, whatever their schema kind,
    // and keep their position in the list.
    for (WorkField &f : fields) {
        if (f.name == QLatin1String("a0602") || f.name == QLatin1String("a0603"))
            f = F::text(f.name);
    }
    return fields;
}

QList<WorkField> texts(const QStringList &names)
{
    QList<WorkField> fields;
    for (const QString &name : names)
        fields.append(F::text(name));
    return fields;
}

QList<WorkField> monies(const QStringList &names)
{
    QList<WorkField> fields;
    for (const QString &name : names)
        fields.append(F::money(name));
    return fields;
}

} // namespace

QStringList Tdmdata::workTableNames()
{
    // Thirty-five names, built once; this order is the order in which the constructor creates the
    // tables and activetable and disactivetable visit them.
    static const QStringList names = {
        QStringLiteral("vta02"),     QStringLiteral("vta03"),     QStringLiteral("vta04"),      QStringLiteral("vta05"),
        QStringLiteral("vta04look"), QStringLiteral("vta05look"), QStringLiteral("vta12"),      QStringLiteral("vtlookcata"),
        QStringLiteral("vtlookitem"), QStringLiteral("vta13"),    QStringLiteral("vta14"),      QStringLiteral("vta15"),
        QStringLiteral("vta16"),     QStringLiteral("vtprtv"),    QStringLiteral("vtsumv"),     QStringLiteral("vtvfilter"),
        QStringLiteral("vtvfiltertmp"), QStringLiteral("vtbook"), QStringLiteral("vta06"),      QStringLiteral("vta07"),
        QStringLiteral("vta07d"),    QStringLiteral("vtrepid"),   QStringLiteral("vtbal"),      QStringLiteral("vtrep1"),
        QStringLiteral("vtrep2"),    QStringLiteral("vtrep3"),    QStringLiteral("vta09"),      QStringLiteral("vta10"),
        QStringLiteral("vtbk"),      QStringLiteral("vtbktmp"),   QStringLiteral("vtbktmp1"),   QStringLiteral("vtbktmp2"),
        QStringLiteral("vtstat"),    QStringLiteral("vtr01"),     QStringLiteral("vtr02")};
    return names;
}

QList<WorkField> Tdmdata::workTableFields(const QString &tableName)
{
    // Matching is case-insensitive through lower-casing, and several names share one builder, e.g.
    // vta04look and vta02 get the same fields as vta04.
    const QString name = tableName.toLower();
    if (name == QLatin1String("vta04") || name == QLatin1String("vta04look") || name == QLatin1String("vta02"))
        return voucherHeaderFields();
    if (name == QLatin1String("vta05") || name == QLatin1String("vta05look"))
        return voucherEntryFields(false);
    if (name == QLatin1String("vta03"))
        return voucherEntryFields(true);
    if (name == QLatin1String("vta12") || name == QLatin1String("vtlookcata"))
        return accountFields();
    if (name == QLatin1String("vta14") || name == QLatin1String("vtlookitem"))
        return itemFields();
    if (name == QLatin1String("vta13"))
        return bookFields(QStringLiteral("a13"), allColumns(QStringLiteral("a13")));
    if (name == QLatin1String("vta15"))
        return balanceFields(false);
    if (name == QLatin1String("vtbal"))
        return balanceFields(true);
    if (name == QLatin1String("vta16"))
        return bookFields(QStringLiteral("a16"), allColumns(QStringLiteral("a16")));
    if (name == QLatin1String("vtprtv")) {
        // Voucher print rows take header columns a0401 to a0406 and a0408, but not a0407, plus the
        // entry's a0504 and plain money a0507 and a0508.
        QList<WorkField> fields = bookFields(QStringLiteral("a04"), numbered(QStringLiteral("a04"), 1, 6));
        fields << bookField(QStringLiteral("a04"), QStringLiteral("a0408"))
               << bookField(QStringLiteral("a05"), QStringLiteral("a0504")) << F::text(QStringLiteral("cataname"))
               << F::money(QStringLiteral("a0507")) << F::money(QStringLiteral("a0508"))
               << F::text(QStringLiteral("compname"));
        return fields;
    }
    if (name == QLatin1String("vtsumv"))
        return texts({QStringLiteral("id"), QStringLiteral("name")})
            + monies({QStringLiteral("jf"), QStringLiteral("df"), QStringLiteral("bal")});
    if (name == QLatin1String("vtvfilter") || name == QLatin1String("vtvfiltertmp") || name == QLatin1String("vtrepid"))
        return texts({QStringLiteral("id")});
    if (name == QLatin1String("vtbook"))
        return {F::date(QStringLiteral("date")), F::text(QStringLiteral("no"), 20), F::text(QStringLiteral("note")),
                F::money(QStringLiteral("num1")), F::money(QStringLiteral("mon1")), F::money(QStringLiteral("num2")),
                F::money(QStringLiteral("mon2")), F::text(QStringLiteral("dorc"), 20), F::money(QStringLiteral("num3")),
                F::money(QStringLiteral("mon3")), F::money(QStringLiteral("price1")), F::money(QStringLiteral("price2")),
                F::money(QStringLiteral("price3"))};
    if (name == QLatin1String("vta06") || name == QLatin1String("vta09"))
        return reportListFields();
    if (name == QLatin1String("vta07")) {
        // The cells a0701 to a0730 are all text fields given 1000, placed between the identifying
        // fields and flag, oldsn and isdel.
        QList<WorkField> fields = {F::text(QStringLiteral("id")), F::text(QStringLiteral("repid")),
                                   F::integer(QStringLiteral("sn")), F::text(QStringLiteral("format"))};
        for (const QString &cell : numbered(QStringLiteral("a07"), 1, 30))
            fields << F::text(cell, 1000);
        fields << F::text(QStringLiteral("flag")) << F::integer(QStringLiteral("oldsn")) << F::integer(QStringLiteral("isdel"));
        return fields;
    }
    if (name == QLatin1String("vta07d") || name == QLatin1String("vta10"))
        return bookFields(QStringLiteral("a10"), allColumns(QStringLiteral("a10")));
    if (name == QLatin1String("vtrep1") || name == QLatin1String("vtrep2"))
        return texts({QStringLiteral("id")}) + monies({QStringLiteral("bal"), QStringLiteral("bal1")});
    if (name == QLatin1String("vtrep3"))
        return texts({QStringLiteral("exp"), QStringLiteral("val"), QStringLiteral("s1"), QStringLiteral("s2"),
                      QStringLiteral("s3"), QStringLiteral("s4")})
            + QList<WorkField>{F::integer(QStringLiteral("m")), F::integer(QStringLiteral("expindex"))}
            + texts({QStringLiteral("err"), QStringLiteral("cataid"), QStringLiteral("itemid1"), QStringLiteral("itemid2")});
    // Built by the layout of the view that fills them.
    if (name == QLatin1String("vtbk") || name == QLatin1String("vtstat"))
        return {};
    if (name == QLatin1String("vtbktmp"))
        return texts({QStringLiteral("fldname"), QStringLiteral("cataid")})
            + monies({QStringLiteral("bal"), QStringLiteral("hj"), QStringLiteral("lj")});
    if (name == QLatin1String("vtbktmp1"))
        return texts({QStringLiteral("id"), QStringLiteral("itemid1"), QStringLiteral("itemid2")})
            + monies({QStringLiteral("jflj"), QStringLiteral("dflj"), QStringLiteral("bal"), QStringLiteral("jfljn"),
                      QStringLiteral("dfljn"), QStringLiteral("baln")})
            + texts({QStringLiteral("sunit"), QStringLiteral("cataid")});
    if (name == QLatin1String("vtbktmp2"))
        return texts({QStringLiteral("id"), QStringLiteral("itemid1"), QStringLiteral("itemid2")})
            + monies({QStringLiteral("jflj"), QStringLiteral("dflj")});
    // The users with their code and name as loaded, and the rights r0201 .. r0207.
    if (name == QLatin1String("vtr01"))
        return bookFields(QStringLiteral("r01"), allColumns(QStringLiteral("r01")))
            + texts({QStringLiteral("r0101old"), QStringLiteral("r0102old")});
    if (name == QLatin1String("vtr02"))
        return bookFields(QStringLiteral("r02"), numbered(QStringLiteral("r02"), 1, 7));
    // An unknown name also gets an empty list, the same as vtbk and vtstat before rebuildTable.
    return {};
}

Tdmdata::Tdmdata(QObject *parent) : QObject(parent)
{
    // Each table gets its fields now; a failed schema lookup in bookField throws out of this
    // constructor.
    for (const QString &name : workTableNames())
        m_tables.push_back(std::make_unique<WorkTable>(name, workTableFields(name)));
}

Tdmdata::~Tdmdata() = default;

int Tdmdata::indexOf(const QString &name) const
{
    // A linear, case-insensitive search over the tables; -1 when no table matches.
    for (size_t i = 0; i < m_tables.size(); ++i) {
        if (m_tables[i]->name().compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

WorkTable *Tdmdata::table(const QString &name) const
{
    const int i = indexOf(name);
    // The pointer stays owned by Tdmdata and becomes invalid when rebuildTable replaces that
    // table.
    return i < 0 ? nullptr : m_tables[size_t(i)].get();
}

QList<WorkTable *> Tdmdata::tables() const
{
    QList<WorkTable *> result;
    for (const auto &t : m_tables)
        result.append(t.get());
    return result;
}

void Tdmdata::activetable()
{
    for (const auto &t : m_tables)
        t->activate();
}

void Tdmdata::disactivetable()
{
    // Two passes: every table is emptied before any table is closed.
    for (const auto &t : m_tables)
        t->clear();
    for (const auto &t : m_tables)
        t->deactivate();
}

WorkTable &Tdmdata::rebuildTable(const QString &name, const QList<WorkField> &fields)
{
    const int i = indexOf(name);
    // Only tables already in the list can be rebuilt; an unknown name throws invalid_argument and
    // leaves every table unchanged.
    if (i < 0)
        throw std::invalid_argument("no working table " + name.toStdString());
    const bool active = m_tables[size_t(i)]->isActive();
    // The replacement keeps the stored name's spelling, not the caller's, and has none of the old
    // rows.
    auto replacement = std::make_unique<WorkTable>(m_tables[size_t(i)]->name(), fields);
    if (active)
        replacement->activate();
    // The old table is held in old until the function returns, so it is destroyed only after
    // tableReplaced has been emitted and any directly connected receivers have run.
    std::unique_ptr<WorkTable> old = std::exchange(m_tables[size_t(i)], std::move(replacement));
    WorkTable *current = m_tables[size_t(i)].get();
    Q_EMIT tableReplaced(current->name(), current);
    return *current;
}
