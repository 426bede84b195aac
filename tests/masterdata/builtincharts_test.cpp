// The built-in charts, the chart text reader, and importing a chart into a book.
#include "app/scriptedprompter.h"
#include "common/pinyin.h"
#include "masterdata/builtincharts.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "support/testbooks.h"
#include "support/testtext.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// The separator between codes in a1202 ids and in the id strings written below; literal ids such
// as "1┴1001" must use this same character.
const QChar kSep(0x2534); // ┴

// ---------------------------------------------------------------------------------------------
// The charts themselves

struct ChartShape {
    // The chart to check.
    BuiltinChart which;
    const char *name;
    // The expected number of rows.
    int total;
    // The index is the a1206 value; the size also bounds which a1206 values are allowed.
    QList<int> perLevel; // level 0, 1, 2, ...
    QMap<QString, QString> remarks; // code → remark; every other remark is empty
};

// The totals match the level counts: enterprise 6 + 110 + 316 + 14 = 446, institution 5 + 48 + 35
// = 88.
QList<ChartShape> chartShapes()
{
    return {
        {BuiltinChart::Enterprise,
         "enterprise",
         446,
         {6, 110, 316, 14},
         {{QStringLiteral("1001"), u8("按货币标准名称设置")},
          {QStringLiteral("1002"), u8("按银行帐号设置")},
          {QStringLiteral("5002"), u8("以项目名称设置")},
          {QStringLiteral("5402"), u8("以项目名称设置")}}},
        {BuiltinChart::Institution, "institution", 88, {5, 48, 35}, {}},
    };
}

TEST(BuiltinCharts, EveryRowFollowsTheChartRules)
{
    // Two passes over the rows: the first gathers ids, codes, level counts and child counts, which
    // the second needs to check every row's parent and a1207 in any order.
    for (const ChartShape &shape : chartShapes()) {
        SCOPED_TRACE(shape.name);
        const QList<ChartRow> rows = builtinChartRows(shape.which);
        ASSERT_EQ(rows.size(), shape.total);

        QMap<QString, ChartRow> byId;
        QSet<QString> codes;
        QMap<QString, int> childCount;
        QList<int> perLevel(shape.perLevel.size(), 0);
        for (const ChartRow &row : rows) {
            // Both a1202 and a1203 must be unique within a chart.
            EXPECT_FALSE(byId.contains(row.a1202)) << "duplicate id " << row.a1202.toStdString();
            byId.insert(row.a1202, row);
            EXPECT_FALSE(codes.contains(row.a1203)) << "duplicate code " << row.a1203.toStdString();
            codes.insert(row.a1203);
            ASSERT_GE(row.a1206, 0);
            // An a1206 outside the expected levels stops this chart's checks before it is used as
            // an index into perLevel.
            ASSERT_LT(row.a1206, perLevel.size()) << row.a1202.toStdString();
            ++perLevel[row.a1206];
            // childCount is keyed by the parent id a1201.
            if (!row.a1201.isEmpty())
                ++childCount[row.a1201];
        }
        EXPECT_EQ(perLevel, shape.perLevel);

        QMap<QString, QString> remarks;
        for (const ChartRow &row : rows) {
            const std::string where = row.a1202.toStdString();
            // The id is the path of codes; the parent is written before its children.
            EXPECT_EQ(row.a1202, row.a1201.isEmpty() ? row.a1203 : row.a1201 + kSep + row.a1203) << where;
            // Level-0 rows have no a1201 and a one-character code.
            if (row.a1206 == 0) {
                EXPECT_TRUE(row.a1201.isEmpty()) << where;
                EXPECT_EQ(row.a1203.size(), 1) << where;
            } else {
                ASSERT_TRUE(byId.contains(row.a1201)) << "missing parent of " << where;
                const ChartRow &parent = byId[row.a1201];
                // In list order, the parent row comes before its child.
                EXPECT_LT(rows.indexOf(parent), rows.indexOf(row)) << where;
                EXPECT_EQ(row.a1206, parent.a1206 + 1) << where;
                // A child's code is its parent's code plus three digits under a level-0 parent and
                // plus two digits deeper down; for example, 1 → 1001 → 100101.
                const QString expectedPattern = parent.a1206 == 0
                                                    ? QRegularExpression::escape(parent.a1203) + QStringLiteral("\\d{3}")
                                                    : QRegularExpression::escape(parent.a1203) + QStringLiteral("\\d{2}");
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + expectedPattern + QStringLiteral("$"))
                                .match(row.a1203)
                                .hasMatch())
                    << where;
            }
            // a1204 must equal getpym of the name, as in 人民币现金 giving rmbxj in SampleRows.
            EXPECT_EQ(row.a1204, getpym(row.a1205)) << where;
            EXPECT_FALSE(row.a1205.trimmed().isEmpty()) << where;
            // a1207 is 1 exactly for rows that no other row names as parent, and 0 otherwise.
            EXPECT_EQ(row.a1207, childCount.value(row.a1202) == 0 ? 1 : 0) << where;
            EXPECT_EQ(row.a1208, QString()) << where;
            EXPECT_EQ(row.a1209, QString()) << where;
            // Only non-empty a1210 values are collected, so the map comparison also shows that
            // every other row's a1210 is empty.
            if (!row.a1210.isEmpty())
                remarks.insert(row.a1203, row.a1210);
        }
        EXPECT_EQ(remarks, shape.remarks);
    }
}

TEST(BuiltinCharts, SampleRows)
{
    // Records end with '@' and their fields are separated by '/', in the order a1201 to a1210. The
    // first record starts with '/' because its a1201 is empty.
    const QString enterprise = builtinChartText(BuiltinChart::Enterprise);
    // The first records, written exactly so.
    EXPECT_TRUE(enterprise.contains(u8("/1/1/zc/资产/0/0///@")));
    EXPECT_TRUE(enterprise.contains(u8("1/1┴1001/1001/kcxj/库存现金/1/0///按货币标准名称设置@")));

    QMap<QString, ChartRow> byId;
    for (const ChartRow &row : builtinChartRows(BuiltinChart::Enterprise))
        byId.insert(row.a1202, row);
    // ChartRow's aggregate order is a1201, a1202, a1203, a1204, a1205, a1206, a1207, a1208, a1209,
    // a1210, the same order expectChartStored builds it in.
    EXPECT_EQ(byId.value(u8("1┴1001┴100101")),
              (ChartRow{u8("1┴1001"), u8("1┴1001┴100101"), QStringLiteral("100101"), QStringLiteral("rmbxj"),
                        u8("人民币现金"), 2, 1, {}, {}, {}}));
    EXPECT_EQ(byId.value(u8("2┴2221┴222101┴22210109")).a1205, u8("出口抵减内销产品应纳税额"));
    // 222101 has the child 22210109, so its a1207 is 0.
    EXPECT_EQ(byId.value(u8("2┴2221┴222101")).a1207, 0);
    EXPECT_EQ(byId.value(u8("1┴1405")).a1205, u8("库存商品(开发产品)"));
    // Names are kept exactly as in the chart text, including a trailing punctuation mark.
    EXPECT_EQ(byId.value(u8("5┴5102┴510204")).a1205, u8("办公费、"));
    EXPECT_EQ(byId.value(u8("5┴5402")).a1210, u8("以项目名称设置"));
    // 5402 has a remark but no children, so its a1207 is 1.
    EXPECT_EQ(byId.value(u8("5┴5402")).a1207, 1);
    EXPECT_EQ(byId.value(u8("6┴6901┴690101")).a1205, u8("固定资产盘盈"));
    // Gaps in the numbering are kept as they are.
    EXPECT_FALSE(byId.contains(u8("6┴6111┴611102")));
    EXPECT_FALSE(byId.contains(u8("6┴6711┴671111")));
    EXPECT_TRUE(byId.contains(u8("2┴2901┴290199")));

    QMap<QString, ChartRow> institution;
    for (const ChartRow &row : builtinChartRows(BuiltinChart::Institution))
        institution.insert(row.a1202, row);
    EXPECT_EQ(institution.value(u8("1┴1301")).a1205, u8("存 货"));
    // The inner space of "存 货" stays in the name but adds nothing to the a1204 value "ch".
    EXPECT_EQ(institution.value(u8("1┴1301")).a1204, QStringLiteral("ch"));
    EXPECT_EQ(institution.value(u8("3")).a1205, u8("净资产"));
    EXPECT_EQ(institution.value(u8("4┴4501┴450103")).a1205, u8("其他收益"));
    EXPECT_EQ(institution.value(u8("5┴5401")).a1207, 1);
}

TEST(ChartText, TextBetweenRecordsBelongsToTheNextFirstFieldAndIsTrimmed)
{
    // Line breaks and spaces before a record end up at the front of its first field, and trimming
    // removes them. " 备注 " and " 2001" keep their spaces because they are not first fields.
    const QString text = u8("\r\n\t /1/1/zc/资产/0/0///@\r\n  1/1┴1001/1001/kcxj/库存现金/1/0/// 备注 @\n"
                            "\t2/2┴2001/ 2001/x/名/1/1@ trailing text without its end");
    const QList<ChartRow> rows = parseChartText(text);
    // The third record has only seven fields and still becomes a row. The trailing text has no
    // closing '@' and yields none.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (ChartRow{QString(), u8("1"), u8("1"), u8("zc"), u8("资产"), 0, 0, {}, {}, {}}));
    EXPECT_EQ(rows[1].a1201, QStringLiteral("1"));
    EXPECT_EQ(rows[1].a1210, u8(" 备注 ")) << "only the first field is trimmed";
    // A short record: the missing fields are empty, the missing numbers 0.
    EXPECT_EQ(rows[2], (ChartRow{u8("2"), u8("2┴2001"), u8(" 2001"), u8("x"), u8("名"), 1, 1, {}, {}, {}}));

    // Text that is only whitespace gives no rows.
    EXPECT_TRUE(parseChartText(u8("  \n ")).isEmpty());
    // Each '@' closes a record, even an empty one.
    EXPECT_EQ(parseChartText(u8("@@")).size(), 2);
}

// ---------------------------------------------------------------------------------------------
// Importing

void addBalance(Db &db, const QString &key, const QString &account)
{
    // An a15 row for account, keyed by key, with zero amounts and an empty a1513. The import tests
    // use it to mark an account as used in balances.
    db.exec(QStringLiteral("insert into a15 (a1501,a1502,a1503,a1507,a1508,a1509,a1510,a1511,a1512,a1513,a1514) "
                           "values(")
            + sqlText(key) + QLatin1Char(',') + db.dateLiteral(QDate(2015, 3, 1)) + QLatin1Char(',')
            + sqlText(account) + QStringLiteral(",0,0,0,0,0,0,'',") + db.dateLiteral(QDate(2015, 3, 1))
            + QLatin1Char(')'));
}

void addEntry(Db &db, const QString &key, const QString &account)
{
    // An a05 row naming account in a0505. The import tests use it to mark an account as used in
    // entries.
    db.exec(QStringLiteral("insert into a05 (a0501,a0502,a0503,a0505,a0507,a0508,a0514,a0515) values(1,")
            + sqlText(key) + QStringLiteral(",'v',") + sqlText(account) + QStringLiteral(",0,0,0,0)"));
}

// Every stored row equals the built-in row, dated `today`, with a1212 0 and a1213 empty.
void expectChartStored(Db &db, BuiltinChart which, const QDate &today)
{
    const QList<ChartRow> expected = builtinChartRows(which);
    QMap<QString, ChartRow> byId;
    for (const ChartRow &row : expected)
        byId.insert(row.a1202, row);
    const DbRows stored = db.query(QStringLiteral("select * from a12"));
    // Equal counts mean no row of the old chart remains beside the imported one.
    ASSERT_EQ(int(stored.size()), expected.size());
    for (const DbRow &row : stored) {
        const QString id = row.text(QStringLiteral("a1202"));
        ASSERT_TRUE(byId.contains(id)) << id.toStdString();
        // Rebuilt in ChartRow's field order, so that the whole row compares in one check.
        const ChartRow read{row.text(QStringLiteral("a1201")),       id,
                            row.text(QStringLiteral("a1203")),       row.text(QStringLiteral("a1204")),
                            row.text(QStringLiteral("a1205")),       int(row.integer(QStringLiteral("a1206"))),
                            int(row.integer(QStringLiteral("a1207"))), row.text(QStringLiteral("a1208")),
                            row.text(QStringLiteral("a1209")),       row.text(QStringLiteral("a1210"))};
        EXPECT_EQ(read, byId.value(id)) << id.toStdString();
        EXPECT_EQ(row.date(QStringLiteral("a1211")), today) << id.toStdString();
        EXPECT_EQ(row.integer(QStringLiteral("a1212")), 0) << id.toStdString();
        // a1213 must be an empty text, not NULL.
        EXPECT_FALSE(row.isNull(QStringLiteral("a1213"))) << id.toStdString();
        EXPECT_EQ(row.text(QStringLiteral("a1213")), QString()) << id.toStdString();
    }
}

// SetUp opens one connection m_db on a fresh book. m_prompter returns queued answers and records
// every prompt, and anything it reports to its failure handler becomes a test failure.
class ImportChart : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        DbParams params = accessParams(m_folder.file(QStringLiteral("book.mdb")));
        params.createFile = true;
        m_db.open(params);
        makeMinimalBook(m_db);
    }

    // An old chart: 9 旧资产 with the detail account 9┴901 and the classification account 9┴902.
    void addOldChart()
    {
        // a1212 1 and a1213 "x" differ from the values the import writes (0 and empty), so
        // expectChartStored would catch any old row that survived.
        insertAccount(m_db, {.code = QStringLiteral("9"), .name = u8("旧资产"), .detail = false, .namePinyin = true,
                             .a1212 = 1, .a1213 = QStringLiteral("x")});
        insertAccount(m_db, {.parent = QStringLiteral("9"), .code = QStringLiteral("901"), .name = u8("旧现金"),
                             .detail = true, .namePinyin = true, .a1212 = 1, .a1213 = QStringLiteral("x")});
        insertAccount(m_db, {.parent = QStringLiteral("9"), .code = QStringLiteral("902"), .name = u8("旧分类"),
                             .detail = false, .namePinyin = true, .a1212 = 1, .a1213 = QStringLiteral("x")});
    }

    // Sorted ids, used to show that a refused import left the chart unchanged.
    QStringList ids()
    {
        QStringList result;
        for (const DbRow &row : m_db.query(QStringLiteral("select a1202 from a12 order by a1202")))
            result.append(row.text(QStringLiteral("a1202")));
        return result;
    }

    // A fixed date passed as today, so that the stored a1211 can be compared exactly.
    const QDate m_today{2016, 7, 9};
    TempFolder m_folder;
    // m_db is declared after m_folder, so it is destroyed first.
    Db m_db{QStringLiteral("import-chart")};
    ScriptedPrompter m_prompter;
};

TEST_F(ImportChart, IntoAnEmptyChartAsksOnceAndWritesEveryRow)
{
    const struct {
        BuiltinChart which;
        const char *question;
        int rows;
    } cases[] = {
        {BuiltinChart::Enterprise, "确定要导入标准会计科目码？", 446},
        {BuiltinChart::Institution, "确定要导入事业单位会计科目码？", 88},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.question);
        // Emptying a12 first means only the import question is asked, so each case records a
        // single Ask.
        m_db.exec(QStringLiteral("delete from a12"));
        m_prompter.clear();
        m_prompter.answer(true);
        QList<QPair<int, int>> progress;
        EXPECT_TRUE(importBuiltinChart(m_db, m_prompter, c.which, m_today,
                                       [&](int done, int total) { progress.append({done, total}); }));
        ASSERT_EQ(m_prompter.records().size(), 1) << m_prompter.transcript().toStdString();
        EXPECT_EQ(m_prompter.last().kind, PromptKind::Ask);
        EXPECT_EQ(m_prompter.last().text, u8(c.question));
        EXPECT_EQ(m_prompter.last().title, u8("提示信息"));
        expectChartStored(m_db, c.which, m_today);
        ASSERT_EQ(progress.size(), c.rows);
        EXPECT_EQ(progress.first(), qMakePair(1, c.rows));
        EXPECT_EQ(progress.last(), qMakePair(c.rows, c.rows));
    }
}

TEST_F(ImportChart, ReplacesAnUnusedChartAfterTheClearingQuestion)
{
    addOldChart();
    // Used rows of a classification account or of an account that is not in the chart do not count.
    addBalance(m_db, QStringLiteral("b1"), u8("9┴902"));
    addEntry(m_db, QStringLiteral("e1"), u8("9┴999"));
    // Yes to the import question, then yes to the clearing question.
    m_prompter.answer(true).answer(true);
    EXPECT_TRUE(importBuiltinChart(m_db, m_prompter, BuiltinChart::Institution, m_today));
    EXPECT_EQ(m_prompter.texts(), (QStringList{u8("确定要导入事业单位会计科目码？"), u8("导入科目表前，须清空科目表，确定要清空吗？")}));
    const PromptRecord clearing = m_prompter.records().at(1);
    EXPECT_EQ(clearing.kind, PromptKind::Confirm);
    EXPECT_EQ(clearing.title, u8("信息提示"));
    // preselected holds the default answer of the clearing confirm.
    EXPECT_EQ(clearing.preselected, QVariant(false)) << "Cancel is preselected";
    expectChartStored(m_db, BuiltinChart::Institution, m_today);
}

TEST_F(ImportChart, NoOrCancelLeavesTheChartAlone)
{
    addOldChart();
    const QStringList before = ids();

    // A no to the first question returns false after one prompt.
    m_prompter.answer(false);
    EXPECT_FALSE(importBuiltinChart(m_db, m_prompter, BuiltinChart::Enterprise, m_today));
    EXPECT_EQ(m_prompter.records().size(), 1);

    m_prompter.clear();
    // A yes, then a no at clearing, gives two prompts and uses up both queued answers; the chart
    // stays as it was.
    m_prompter.answer(true).answer(false);
    EXPECT_FALSE(importBuiltinChart(m_db, m_prompter, BuiltinChart::Enterprise, m_today));
    EXPECT_EQ(m_prompter.records().size(), 2);
    EXPECT_EQ(m_prompter.pendingAnswers(), 0);
    EXPECT_EQ(ids(), before);
}

TEST_F(ImportChart, RefusesWhileADetailAccountIsUsed)
{
    addOldChart();
    const QStringList before = ids();
    const struct {
        bool balance;
        bool entry;
        const char *message;
    } cases[] = {
        {true, false, "已在余额表中使用不能清空科目！"},
        {false, true, "已在凭证中使用不能清空科目！"},
        {true, true, "已在余额表中使用不能清空科目！"},
    };
    // a15 and a05 are emptied for each case. When both rows exist, the balance message is the one
    // shown.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        m_db.exec(QStringLiteral("delete from a15"));
        m_db.exec(QStringLiteral("delete from a05"));
        if (c.balance)
            addBalance(m_db, QStringLiteral("b1"), u8("9┴901"));
        if (c.entry)
            addEntry(m_db, QStringLiteral("e1"), u8("9┴901"));
        m_prompter.clear();
        m_prompter.answer(true).answer(true);
        EXPECT_FALSE(importBuiltinChart(m_db, m_prompter, BuiltinChart::Enterprise, m_today));
        // Three prompts: the Ask, the clearing Confirm, then the refusal as Info.
        EXPECT_EQ(m_prompter.records().size(), 3) << m_prompter.transcript().toStdString();
        EXPECT_EQ(m_prompter.last().kind, PromptKind::Info);
        EXPECT_EQ(m_prompter.last().text, u8(c.message));
        EXPECT_EQ(ids(), before);
    }
}

TEST_F(ImportChart, AFailingInsertLeavesTheOldChart)
{
    addOldChart();
    const QStringList before = ids();
    // The store refuses the very last row of the chart.
    m_db.exec(u8("create trigger refuse_last before insert on a12 when new.a1202='6┴6901┴690101' "
                 "begin select raise(abort, 'no room for 690101'); end"));
    m_prompter.answer(true).answer(true);
    EXPECT_FALSE(importBuiltinChart(m_db, m_prompter, BuiltinChart::Enterprise, m_today));
    // The store's error text is passed on in the Info prompt.
    EXPECT_EQ(m_prompter.last().kind, PromptKind::Info);
    EXPECT_TRUE(m_prompter.last().text.contains(QStringLiteral("no room for 690101")))
        << m_prompter.last().text.toStdString();
    // The old chart is intact, so nothing of the failed run remains in a12.
    EXPECT_EQ(ids(), before);

    // Once the store accepts it, the same import goes through on the same connection.
    m_db.exec(QStringLiteral("drop trigger refuse_last"));
    m_prompter.clear();
    m_prompter.answer(true).answer(true);
    EXPECT_TRUE(importBuiltinChart(m_db, m_prompter, BuiltinChart::Enterprise, m_today));
    expectChartStored(m_db, BuiltinChart::Enterprise, m_today);
}

TEST(ImportChartMysql, ReplacesAChartOnMariaDb)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    // A newly created database with a unique name, so the test starts from an empty server book.
    const auto database = createMysqlDatabase(*login, serverDatabaseName(uniqueBookName()));
    Db db(QStringLiteral("import-chart-mysql"));
    db.open(serverParams(BackendKind::MySql, *login, database->name()));
    makeMinimalBook(db);
    insertAccount(db, {.code = QStringLiteral("9"), .name = u8("旧资产"), .detail = false, .namePinyin = true, .a1212 = 1,
                       .a1213 = QStringLiteral("x")});
    insertAccount(db, {.parent = QStringLiteral("9"), .code = QStringLiteral("901"), .name = u8("旧'现金"), .detail = true,
                       .namePinyin = true, .a1212 = 1, .a1213 = QStringLiteral("x")});
    addEntry(db, QStringLiteral("e1"), u8("9┴901"));

    ScriptedPrompter prompter;
    prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    prompter.answer(true).answer(true);
    EXPECT_FALSE(importBuiltinChart(db, prompter, BuiltinChart::Enterprise, QDate(2016, 7, 9)));
    EXPECT_EQ(prompter.last().text, u8("已在凭证中使用不能清空科目！"));
    // The refused import left the two old rows in place.
    EXPECT_EQ(db.query(QStringLiteral("select * from a12")).size(), 2u);

    // With the a05 row gone, 9┴901 is no longer used and the same import is allowed.
    db.exec(QStringLiteral("delete from a05"));
    prompter.clear();
    prompter.answer(true).answer(true);
    EXPECT_TRUE(importBuiltinChart(db, prompter, BuiltinChart::Enterprise, QDate(2016, 7, 9)))
        << prompter.transcript().toStdString();
    expectChartStored(db, BuiltinChart::Enterprise, QDate(2016, 7, 9));
    db.close();
}

} // namespace
