/*
 * Exercises WorkTable, an in-memory table of typed fields. The tests cover field lookup, reading
 * and writing cells of each type with null handling, calculated fields, a current-row cursor that
 * follows inserts, removes and sorts, stable multi-key sorting, typed locate, signals with
 * UpdateBlock batching, rendering cells as text, and a hundred-thousand-row load. Most tests build
 * a table with entryTable, append rows, write through setters and check through the typed getters.
 * Counter tallies every signal the table sends, so a batched edit can be checked to collapse into
 * a single reset.
 */
#include "app/worktable.h"
#include "support/testtext.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

// A voucher-entry-like table: code text(20), name text, sequence integer, two amounts, a quantity,
// a date and a calculated price.
WorkTable *entryTable(QObject *parent = nullptr)
{
    // Field indexes follow this list: a0505=0, a0506=1, a0501=2, a0507=3, a0508=4, a0514=5,
    // a0402=6, price=7. The tests rely on them, for example fieldIndex("A0507") == 3. The parent
    // is optional; every caller here passes none and owns the result through a unique_ptr.
    return new WorkTable(QStringLiteral("vta05"),
                         {WorkField::text(QStringLiteral("a0505"), 20), WorkField::text(QStringLiteral("a0506")),
                          WorkField::integer(QStringLiteral("a0501")), WorkField::money(QStringLiteral("a0507")),
                          WorkField::money(QStringLiteral("a0508")), WorkField::money(QStringLiteral("a0514")),
                          WorkField::date(QStringLiteral("a0402")),
                          WorkField::calculated(QStringLiteral("price"), WorkFieldType::Money,
                                                [](const WorkTable &t, int row) -> QVariant {
                                                    // price is (a0507 + a0508) / a0514. When the
                                                    // quantity reads zero, which includes a null
                                                    // quantity, the price is null rather than a division
                                                    // by zero. For example, 100 / 3 reads as 33.3333.
                                                    const Money qty = t.money(row, "a0514");
                                                    if (qty.isZero())
                                                        return QVariant();
                                                    const Money amount = t.money(row, "a0507") + t.money(row, "a0508");
                                                    // divided's result is dereferenced; the zero check
                                                    // above keeps the divisor non-zero.
                                                    return QVariant::fromValue(*amount.divided(qty));
                                                })},
                         parent);
}

// Tallies each WorkTable signal so a test can compare counts, and the exact row sequence of
// currentRowChanged, before and after an UpdateBlock.
struct Counter {
    int inserted = 0, removed = 0, resets = 0, cells = 0, current = 0;
    int aboutToInsert = 0, aboutToRemove = 0, aboutToReset = 0;
    QList<int> currentRows;
    void watch(WorkTable &t)
    {
        QObject::connect(&t, &WorkTable::rowsAboutToBeInserted, [this](int, int) { ++aboutToInsert; });
        QObject::connect(&t, &WorkTable::rowsInserted, [this](int, int) { ++inserted; });
        QObject::connect(&t, &WorkTable::rowsAboutToBeRemoved, [this](int, int) { ++aboutToRemove; });
        QObject::connect(&t, &WorkTable::rowsRemoved, [this](int, int) { ++removed; });
        QObject::connect(&t, &WorkTable::aboutToReset, [this] { ++aboutToReset; });
        QObject::connect(&t, &WorkTable::resetDone, [this] { ++resets; });
        QObject::connect(&t, &WorkTable::cellChanged, [this](int, int) { ++cells; });
        QObject::connect(&t, &WorkTable::currentRowChanged, [this](int row) {
            ++current;
            currentRows.append(row);
        });
    }
};

} // namespace

// Unknown names differ by call: fieldIndex answers -1, while the cell accessors throw
// invalid_argument. A bad row throws out_of_range instead.
TEST(WorkTable, FieldsAreFoundByNameIgnoringCaseAndUnknownNamesThrow)
{
    std::unique_ptr<WorkTable> t(entryTable());
    EXPECT_EQ(t->fieldCount(), 8);
    EXPECT_EQ(t->fieldIndex("A0507"), 3);
    EXPECT_EQ(t->fieldIndex("price"), 7);
    EXPECT_EQ(t->fieldIndex("nosuch"), -1);
    EXPECT_TRUE(t->field("PRICE").isCalculated());
    EXPECT_TRUE(t->hasCalculatedFields());

    const int row = t->append();
    EXPECT_THROW(t->text(row, "nosuch"), std::invalid_argument);
    EXPECT_THROW(t->setText(row, 99, "x"), std::invalid_argument);
    // Row 5 is past the table's single row.
    EXPECT_THROW(t->text(5, "a0505"), std::out_of_range);
    EXPECT_THROW(t->setText(-1, "a0505", "x"), std::out_of_range);

    // "a" and "A" collide because names are compared ignoring case, so construction throws.
    EXPECT_THROW(WorkTable(QStringLiteral("dup"), {WorkField::text("a"), WorkField::integer("A")}), std::invalid_argument);
}

TEST(WorkTable, TextsLongerThanTheFieldAreCut)
{
    std::unique_ptr<WorkTable> t(entryTable());
    const int row = t->append();
    // Thirty characters into a text(20) field keep the first twenty.
    t->setText(row, "a0505", QString(30, QLatin1Char('1')));
    EXPECT_EQ(t->text(row, "a0505"), QString(20, QLatin1Char('1')));
    // a0506 was declared with no width, yet it still keeps at most 255 characters.
    t->setValue(row, "a0506", QString(300, QChar(0x73B0)));
    EXPECT_EQ(t->text(row, "a0506").size(), 255);
    // a cut never leaves half of a surrogate pair behind
    t->setText(row, "a0505", QString(19, QLatin1Char('x')) + QString::fromUcs4(U"\U00020000"));
    // Nineteen x's plus one non-BMP character make 21 UTF-16 units. Cutting at 20 would split the
    // pair, so the whole character is dropped and 19 units remain.
    EXPECT_EQ(t->text(row, "a0505"), QString(19, QLatin1Char('x')));
}

TEST(WorkTable, NullCellsReadAsEmptyValues)
{
    std::unique_ptr<WorkTable> t(entryTable());
    const int row = t->append();
    // price is null here too, because the null quantity reads as zero.
    for (const char *name : {"a0505", "a0501", "a0507", "a0402", "price"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(t->isNull(row, name));
        EXPECT_FALSE(t->value(row, name).isValid());
        EXPECT_EQ(t->text(row, name), QString());
    }
    EXPECT_EQ(t->integer(row, "a0501"), 0);
    EXPECT_TRUE(t->money(row, "a0507").isZero());
    EXPECT_FALSE(t->date(row, "a0402").isValid());

    // Money() is zero, and writing it leaves a non-null cell.
    t->setMoney(row, "a0507", Money());
    EXPECT_FALSE(t->isNull(row, "a0507")) << "zero is a value, not null";
    t->setNull(row, "a0507");
    EXPECT_TRUE(t->isNull(row, "a0507"));
}

TEST(WorkTable, SetValueReadsEachFieldTypeAndRefusesUnreadableInput)
{
    struct Case {
        const char *field;
        QVariant input;
        bool accepted;
        QString expectedText; // text() afterwards; for refused input the old value "7" stays
    };
    // Some traces: " 1,200 " is trimmed and loses its grouping, giving 1200. The double 12.6
    // rounds to 13. Text "12.5" is refused for an integer field. An empty or blank string clears
    // the cell to null, which reads as "". A tick is 1/10000 of a unit, so fromTicks(12345) reads
    // as 1.2345.
    const Case cases[] = {
        {"a0501", QStringLiteral("12"), true, "12"},
        {"a0501", QStringLiteral(" 1,200 "), true, "1200"},
        {"a0501", 12.6, true, "13"},
        {"a0501", QStringLiteral("12.5"), false, "7"},
        {"a0501", QStringLiteral("abc"), false, "7"},
        {"a0501", QString(), true, ""},
        {"a0507", QStringLiteral("1,234.5"), true, "1234.5"},
        // typed amounts are taken exactly: more than four decimals are refused, not rounded
        {"a0507", QStringLiteral("-0.00005"), false, "7"},
        {"a0507", QStringLiteral("0.00001"), false, "7"},
        {"a0507", QStringLiteral("0.12340"), true, "0.1234"},
        {"a0507", 0.1 + 0.2, true, "0.3"},
        {"a0507", QVariant::fromValue(Money::fromTicks(12345)), true, "1.2345"},
        {"a0507", qint64(3), true, "3"},
        {"a0507", QStringLiteral("12元"), false, "7"},
        {"a0507", QStringLiteral("  "), true, ""},
        {"a0402", QStringLiteral("2015-3-5"), true, "2015-03-05"},
        {"a0402", QStringLiteral("2015-03-05 00:00:00"), true, "2015-03-05"},
        {"a0402", QStringLiteral("2015/03/05"), true, "2015-03-05"},
        {"a0402", QDate(2016, 1, 9), true, "2016-01-09"},
        {"a0402", QStringLiteral("2015-13-01"), false, "7"},
        {"a0402", QDate(), true, ""},
        {"a0505", QVariant::fromValue(Money::fromUnits(100)), true, "100"},
        {"a0505", QDate(2015, 12, 1), true, "2015-12-01"},
        {"a0505", qint64(42), true, "42"},
        {"a0505", QVariant(), true, ""},
    };
    std::unique_ptr<WorkTable> t(entryTable());
    const int row = t->append();
    for (const Case &c : cases) {
        // The trace shows field and input for each failing case.
        SCOPED_TRACE(std::string(c.field) + " <- " + c.input.toString().toStdString());
        // a known previous value, so a refused write can be seen to change nothing
        if (QString::fromLatin1(c.field) == QLatin1String("a0402"))
            t->setDate(row, c.field, QDate(2000, 1, 1));
        else
            t->setValue(row, c.field, QStringLiteral("7"));
        const QString before = t->text(row, c.field);
        // setValue reports acceptance; refused input must leave the cell as it was.
        EXPECT_EQ(t->setValue(row, c.field, c.input), c.accepted);
        // Date cases start from 2000-01-01 rather than "7", so a refused date keeps that earlier
        // text instead of the table's "7".
        const QString expected = !c.accepted && QString::fromLatin1(c.field) == QLatin1String("a0402")
            ? before
            : c.expectedText;
        EXPECT_EQ(t->text(row, c.field), expected);
    }
}

TEST(WorkTable, TypedAccessConvertsBetweenTypesAndStoresExactAmounts)
{
    std::unique_ptr<WorkTable> t(entryTable());
    const int row = t->append();
    t->setMoney(row, "a0507", *Money::parse(u"0.0001"));
    // One tick, the smallest amount, survives both money() and value().
    EXPECT_EQ(t->money(row, "a0507").ticks(), 1);
    EXPECT_EQ(t->value(row, "a0507").value<Money>().ticks(), 1);

    t->setText(row, "a0507", QStringLiteral("99.99"));
    EXPECT_EQ(t->money(row, "a0507"), Money::fromTicks(999900));
    // 99.99 read as an integer rounds to 100.
    EXPECT_EQ(t->integer(row, "a0507"), 100) << "amounts read as integers round";
    // setText throws on unreadable text, whereas setValue with the same text only returns false.
    EXPECT_THROW(t->setText(row, "a0507", QStringLiteral("abc")), std::invalid_argument);

    t->setText(row, "a0505", QStringLiteral("1001"));
    // A text field read as a number parses its text, here 1001 both as an integer and as money.
    EXPECT_EQ(t->integer(row, "a0505"), 1001);
    EXPECT_EQ(t->money(row, "a0505"), Money::fromUnits(1001));
    t->setInteger(row, "a0507", 5);
    // An integer written to a money field becomes whole units.
    EXPECT_EQ(t->money(row, "a0507"), Money::fromUnits(5));
    t->setDate(row, "a0402", QDate(2015, 3, 5));
    EXPECT_EQ(t->value(row, "a0402").toDate(), QDate(2015, 3, 5));
}

TEST(WorkTable, CalculatedFieldsFollowTheirRowAndCannotBeWritten)
{
    std::unique_ptr<WorkTable> t(entryTable());
    const int row = t->append();
    t->setMoney(row, "a0507", Money::fromUnits(100));
    EXPECT_TRUE(t->isNull(row, "price")) << "no quantity: no price";
    t->setMoney(row, "a0514", Money::fromUnits(3));
    // 100 / 3 gives 33.3333 to four decimals.
    EXPECT_EQ(t->money(row, "price").plainText(), QStringLiteral("33.3333"));
    EXPECT_EQ(t->text(row, "price"), QStringLiteral("33.3333"));
    // Writing a calculated field fails both ways: setValue returns false, setMoney throws. The
    // computed value is unchanged afterward.
    EXPECT_FALSE(t->setValue(row, "price", QStringLiteral("1")));
    EXPECT_THROW(t->setMoney(row, "price", Money()), std::invalid_argument);
    EXPECT_EQ(t->money(row, "price").plainText(), QStringLiteral("33.3333"));
}

TEST(WorkTable, RowEditingMovesTheCurrentRowLikeADataSetCursor)
{
    std::unique_ptr<WorkTable> t(entryTable());
    EXPECT_EQ(t->currentRow(), -1);
    for (int i = 0; i < 4; ++i)
        t->setInteger(t->append(), "a0501", i); // rows 0 1 2 3
    EXPECT_EQ(t->currentRow(), 3) << "an appended row becomes current";

    // insert returns the new row's index and makes it current.
    EXPECT_EQ(t->insert(1), 1);
    t->setInteger(1, "a0501", 9); // 0 9 1 2 3
    EXPECT_EQ(t->currentRow(), 1);
    // 7 is past the end of the five rows.
    EXPECT_THROW(t->insert(7), std::out_of_range);

    t->setCurrentRow(3); // on "2"
    // The current record "2" sits at row 3; removing row 0 shifts it to row 2.
    t->remove(0);        // 9 1 2 3: the current record keeps being current
    EXPECT_EQ(t->currentRow(), 2);
    EXPECT_EQ(t->integer(t->currentRow(), "a0501"), 2);
    // The next record, "3", slides into index 2 and stays current.
    t->remove(2); // removing the current row makes the next one current
    EXPECT_EQ(t->integer(t->currentRow(), "a0501"), 3);
    // Rows are now 9 1 3 with the last current; removing it leaves 9 1, and row 1 becomes current.
    t->remove(t->currentRow()); // removing the last row makes the new last one current
    EXPECT_EQ(t->currentRow(), 1);
    EXPECT_EQ(t->integer(1, "a0501"), 1);

    // setCurrentRow clamps into 0..rowCount-1; on an empty table it stays -1.
    t->setCurrentRow(50);
    EXPECT_EQ(t->currentRow(), 1) << "clamped";
    t->setCurrentRow(-4);
    EXPECT_EQ(t->currentRow(), 0);

    t->clear();
    EXPECT_EQ(t->rowCount(), 0);
    EXPECT_EQ(t->currentRow(), -1);
    EXPECT_EQ(t->fieldCount(), 8) << "clearing keeps the fields";
    t->setCurrentRow(0);
    EXPECT_EQ(t->currentRow(), -1);
}

TEST(WorkTable, ActivationOpensEmptyAndDeactivationEmpties)
{
    std::unique_ptr<WorkTable> t(entryTable());
    EXPECT_FALSE(t->isActive());
    t->activate();
    EXPECT_TRUE(t->isActive());
    t->append();
    t->append();
    // A second activate on an open table keeps its rows.
    t->activate(); // already open: nothing happens
    EXPECT_EQ(t->rowCount(), 2);
    t->deactivate();
    EXPECT_FALSE(t->isActive());
    EXPECT_EQ(t->rowCount(), 0);
    EXPECT_EQ(t->currentRow(), -1);
}

TEST(WorkTable, SortIsStableOverSeveralKeysAndKeepsTheCurrentRecord)
{
    std::unique_ptr<WorkTable> t(entryTable());
    // code, amount, sequence (the sequence tells the load order)
    const struct {
        const char *code;
        const char *amount;
    } rows[] = {{"1002", "5"}, {"1001", "7"}, {"10011", "5"}, {"1001", ""}, {"1002", "5"}, {"", "1"}, {"1001", "7"}};
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const int r = t->append();
        t->setValue(r, "a0505", u8(rows[i].code));
        t->setValue(r, "a0507", u8(rows[i].amount));
        t->setInteger(r, "a0501", i);
    }
    // Current is sequence 4, a ("1002","5") row identical to sequence 0, so only stability tells
    // them apart.
    t->setCurrentRow(4);
    t->sort({{"a0505"}, {"a0507", Qt::DescendingOrder}});
    QList<qint64> order;
    for (int r = 0; r < t->rowCount(); ++r)
        order.append(t->integer(r, "a0501"));
    // "" first; 1001 before 10011 before 1002; amounts descending with null last; ties in load order
    EXPECT_EQ(order, (QList<qint64>{5, 1, 6, 3, 2, 0, 4}));
    EXPECT_EQ(t->integer(t->currentRow(), "a0501"), 4) << "the current record follows the sort";

    t->sort("a0507"); // nulls first, then ascending, stable
    order.clear();
    for (int r = 0; r < t->rowCount(); ++r)
        order.append(t->integer(r, "a0501"));
    // Starting from 5 1 6 3 2 0 4, ascending by amount gives: null (3), 1 (5), the fives in their
    // current order (2 0 4), then the sevens (1 6).
    EXPECT_EQ(order, (QList<qint64>{3, 5, 2, 0, 4, 1, 6}));
}

TEST(WorkTable, SortByCalculatedAndDateFields)
{
    std::unique_ptr<WorkTable> t(entryTable());
    const struct {
        int amount, qty;
        QDate date;
    } rows[] = {{100, 4, QDate(2015, 3, 1)}, {100, 0, QDate(2014, 12, 31)}, {90, 1, QDate()}, {30, 2, QDate(2015, 1, 9)}};
    for (int i = 0; i < 4; ++i) {
        const int r = t->append();
        t->setInteger(r, "a0501", i);
        t->setMoney(r, "a0507", Money::fromUnits(rows[i].amount));
        t->setMoney(r, "a0514", Money::fromUnits(rows[i].qty));
        t->setDate(r, "a0402", rows[i].date);
    }
    auto order = [&] {
        QList<qint64> o;
        for (int r = 0; r < t->rowCount(); ++r)
            o.append(t->integer(r, "a0501"));
        return o;
    };
    // Prices in load order are 100/4=25, null (quantity 0), 90/1=90 and 30/2=15. Descending gives
    // 90 25 15 and then null, i.e. 2 0 3 1.
    t->sort("price", Qt::DescendingOrder); // 25, -, 90, 15
    EXPECT_EQ(order(), (QList<qint64>{2, 0, 3, 1}));
    t->sort("a0402");
    // The null date comes first, then 2014-12-31, 2015-01-09 and 2015-03-01.
    EXPECT_EQ(order(), (QList<qint64>{2, 1, 3, 0}));
}

TEST(WorkTable, LocateComparesInTheFieldsType)
{
    std::unique_ptr<WorkTable> t(entryTable());
    const struct {
        const char *code;
        const char *amount;
        QDate date;
    } rows[] = {{"1001", "100", QDate(2015, 3, 5)}, {"1002", "100.50", QDate(2015, 3, 6)}, {"1001", "", QDate()},
                {"1001", "100.5", QDate(2015, 3, 6)}};
    for (const auto &row : rows) {
        const int r = t->append();
        t->setValue(r, "a0505", u8(row.code));
        t->setValue(r, "a0507", u8(row.amount));
        t->setDate(r, "a0402", row.date);
    }
    t->setCurrentRow(0);
    EXPECT_EQ(t->locate("a0505", QStringLiteral("1002")), 1);
    EXPECT_EQ(t->locate("A0505", QStringLiteral("1001"), 1), 2) << "search starts at `from`";
    EXPECT_EQ(t->locate("a0505", QStringLiteral("100")), -1) << "texts match whole";
    // "100.5" is read as money, so it equals the stored "100.50" of row 1.
    EXPECT_EQ(t->locate("a0507", QStringLiteral("100.5")), 1);
    EXPECT_EQ(t->locate("a0507", QVariant::fromValue(Money::fromUnits(100))), 0);
    // An integer 100 is compared as money as well and matches row 0.
    EXPECT_EQ(t->locate("a0507", 100), 0);
    EXPECT_EQ(t->locate("a0507", QVariant()), 2) << "null finds a null cell";
    // Unreadable text finds nothing and does not throw.
    EXPECT_EQ(t->locate("a0507", QStringLiteral("abc")), -1);
    EXPECT_EQ(t->locate("a0402", QStringLiteral("2015-3-6")), 1);
    // Row 1 has the date but code 1002, so the first row matching both is row 3.
    EXPECT_EQ(t->locate(QList<WorkFieldRef>{"a0505", "a0402"}, QVariantList{QStringLiteral("1001"), QDate(2015, 3, 6)}), 3);
    // Row 0 has no quantity, so its calculated price is null.
    EXPECT_EQ(t->locate("price", QVariant()), 0);
    EXPECT_EQ(t->currentRow(), 0) << "locate does not move the current row";
    // One field with no values is a size mismatch and throws.
    EXPECT_THROW(t->locate(QList<WorkFieldRef>{"a0505"}, QVariantList{}), std::invalid_argument);
}

TEST(WorkTable, SignalsDescribeEachChangeAndUpdateBlocksSendOneReset)
{
    std::unique_ptr<WorkTable> t(entryTable());
    Counter c;
    c.watch(*t);
    t->append();
    t->append();
    EXPECT_EQ(c.aboutToInsert, 2);
    EXPECT_EQ(c.inserted, 2);
    t->setText(0, "a0505", QStringLiteral("1001"));
    EXPECT_EQ(c.cells, 1);
    t->remove(0);
    EXPECT_EQ(c.aboutToRemove, 1);
    EXPECT_EQ(c.removed, 1);
    // Drops every connection on the table, so the first Counter stops counting.
    t->disconnect();

    Counter batch;
    batch.watch(*t);
    {
        // Inside the block no per-change signals are sent; only the outermost block's end sends
        // one aboutToReset/resetDone pair.
        WorkTable::UpdateBlock block(*t);
        for (int i = 0; i < 50; ++i)
            t->setInteger(t->append(), "a0501", i);
        t->sort("a0501", Qt::DescendingOrder);
        t->remove(0);
        {
            WorkTable::UpdateBlock inner(*t);
            t->clear();
            t->append();
        }
        EXPECT_EQ(batch.resets, 0) << "the inner block ends inside the outer one";
    }
    EXPECT_EQ(batch.aboutToReset, 1);
    EXPECT_EQ(batch.resets, 1);
    EXPECT_EQ(batch.inserted + batch.removed + batch.cells, 0);
    // One currentRowChanged is sent after the block: the final row 0 of the single row left by
    // clear and append.
    EXPECT_EQ(batch.currentRows, QList<int>{0});
    t->disconnect();

    Counter cleared;
    cleared.watch(*t);
    t->clear();
    EXPECT_EQ(cleared.resets, 1);
    // clear outside a block sends one reset and reports the current row as -1.
    EXPECT_EQ(cleared.currentRows, QList<int>{-1});
}

// Books keep numbers, dates and amounts and show them as text when read: the text must be the one
// the grid shows (amounts as amount text, dates as yyyy-mm-dd with the zeros), and a plain money
// field keeps its plain decimal text.
TEST(WorkTable, TextsOfNumbersDatesAndAmounts)
{
    // amount and money hold the same ticks but read differently. amount gives grouped text with
    // two decimals and empty text for zero; money gives plain decimal text.
    WorkTable t(QStringLiteral("vtbk"), {WorkField::integer(QStringLiteral("b0")), WorkField::date(QStringLiteral("b1")),
                                        WorkField::amount(QStringLiteral("b2")), WorkField::money(QStringLiteral("b3"))});
    struct Case {
        QDate date;
        qint64 ticks;
        const char *date_text;
        const char *amount;
        const char *plain;
    };
    // Traces: 12345678900000 ticks is 1234567890 units. 1 tick rounds to "0.00", which shows
    // because it is not zero, while plain text keeps "0.0001". 0 gives an empty amount but "0"
    // plain. 4999 ticks, 0.4999, shows as "0.50". Years are padded to four digits.
    const Case cases[] = {
        {QDate(2024, 12, 31), 12345678900000LL, "2024-12-31", "1,234,567,890.00", "1234567890"},
        {QDate(2015, 3, 5), -5000, "2015-03-05", "-0.50", "-0.5"},
        {QDate(999, 1, 2), 1, "0999-01-02", "0.00", "0.0001"},
        {QDate(1, 1, 1), 0, "0001-01-01", "", "0"},
        {QDate(), 4999, "", "0.50", "0.4999"},
    };
    for (const Case &c : cases) {
        const int row = t.append();
        // Fields here are addressed by index, 0 to 3 in declaration order.
        t.setInteger(row, 0, row + 1);
        t.setDate(row, 1, c.date);
        t.setMoney(row, 2, Money::fromTicks(c.ticks));
        t.setMoney(row, 3, Money::fromTicks(c.ticks));
        EXPECT_EQ(t.text(row, 0), QString::number(row + 1));
        EXPECT_EQ(t.text(row, 1), QString::fromUtf8(c.date_text)) << c.date_text;
        EXPECT_EQ(t.text(row, 2), QString::fromUtf8(c.amount)) << c.amount;
        EXPECT_EQ(t.text(row, 3), QString::fromUtf8(c.plain)) << c.plain;
        EXPECT_EQ(t.money(row, 2), Money::fromTicks(c.ticks));
    }
    const int empty = t.append();
    for (int field = 0; field < t.fieldCount(); ++field)
        EXPECT_EQ(t.text(empty, field), QString()) << field;
    // Beyond the digit-by-digit texts: a negative number, a year past 9999.
    const int odd = t.append();
    t.setInteger(odd, 0, -42);
    t.setDate(odd, 1, QDate(12000, 6, 1));
    // Only the integer's text is checked; the year-12000 date enters just the loop below, which
    // needs appendText and text to agree.
    EXPECT_EQ(t.text(odd, 0), QStringLiteral("-42"));
    // Appending a cell to a line gives the same text as reading it.
    for (int row = 0; row < t.rowCount(); ++row) {
        for (int field = 0; field < t.fieldCount(); ++field) {
            QString line = QStringLiteral("x");
            t.appendText(line, row, field);
            EXPECT_EQ(line, QStringLiteral("x") + t.text(row, field)) << row << ' ' << field;
            std::string bytes = "x";
            // The std::string overload must give the UTF-8 bytes of the same text.
            t.appendText(bytes, row, field);
            EXPECT_EQ(bytes, "x" + t.text(row, field).toStdString()) << row << ' ' << field;
        }
    }
}

TEST(WorkTable, WritesTextsAsTheSameUtf8AsQt)
{
    // The texts include non-BMP characters and unpaired surrogates at the start, at the end and
    // alone; appendUtf8 must match QString::toUtf8 byte for byte for each.
    const QString texts[] = {QString(), QStringLiteral("abc\t1"), QString::fromUtf8("é应付职工薪酬"),
                             QString::fromUtf8("𠀀 and 😀"), QString(QChar(0xD800)) + QStringLiteral("x"),
                             QStringLiteral("x") + QChar(0xDC00), QString(QChar(0xDBFF))};
    for (const QString &text : texts) {
        std::string bytes;
        worktypes::appendUtf8(bytes, text);
        EXPECT_EQ(QByteArray::fromStdString(bytes), text.toUtf8()) << text.toStdString();
    }
}

TEST(WorkTable, HoldsALedgerOfAHundredThousandRows)
{
    std::unique_ptr<WorkTable> t(entryTable());
    QElapsedTimer timer;
    timer.start();
    {
        // All 100000 appends run under one UpdateBlock, so only one reset is sent.
        WorkTable::UpdateBlock block(*t);
        for (int i = 0; i < 100000; ++i) {
            const int r = t->append();
            t->setInteger(r, "a0501", i);
            // Codes spread over the range without following i; for example, i=1 gives 1000+7919 =
            // "8919".
            t->setText(r, "a0505", QString::number(1000 + (i * 7919) % 100000));
            t->setMoney(r, "a0507", Money::fromTicks(i * 10001LL));
            t->setDate(r, "a0402", QDate(2015, 1, 1).addDays(i % 365));
        }
    }
    t->sort({{"a0402"}, {"a0505"}});
    for (int r = 1; r < t->rowCount(); ++r) {
        const QDate a = t->date(r - 1, "a0402"), b = t->date(r, "a0402");
        // Order: dates ascending, then, on equal dates, code texts ascending.
        ASSERT_TRUE(a < b || (a == b && t->text(r - 1, "a0505") <= t->text(r, "a0505"))) << r;
    }
    // The last sequence value is still found after the sort.
    EXPECT_GE(t->locate("a0501", 99999), 0);
    // generous: a sanity bound for a debug-ish build on a shared machine, not a benchmark
    EXPECT_LT(timer.elapsed(), 20000);
}
