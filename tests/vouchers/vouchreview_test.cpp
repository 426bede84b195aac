// Checking, approval, voiding and the month's renumbering of stored vouchers.
#include "app/datamodule.h"
#include "app/scriptedprompter.h"
#include "app/worktable.h"
#include "storage/bookidentity.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "support/testtext.h"
#include "users/rights.h"
#include "support/clirun.h"
#include "support/testbooks.h"
#include "support/voucherrows.h"
#include "vouchers/vouchreview.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace testbooks;

// Each test builds a minimal book in a temporary folder. vta04 plays the part of the page's
// voucher list, and the review functions are called directly with a ReviewContext of database,
// prompter, user and editing flag.
class VouchReview : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbParams params = accessParams(m_folder.file(QStringLiteral("book.mdb")));
        params.createFile = true;
        m_db = std::make_unique<Db>(QStringLiteral("vouchreview-test"));
        m_db->open(params);
        makeMinimalBook(*m_db);
        // The work table is activated once, before any list() call fills it.
        vta04.activate();
    }

    // A voucher of two entries (1001 debit, 1002 credit) with the header given.
    void store(const VoucherHeader &header, const char *amount = "100")
    {
        // The voucher gets two entries of the same amount, one debit and one credit, so it
        // balances.
        insertVoucher(*m_db, header);
        insertEntry(*m_db, header.id, 1, {.account = pathId({"1", "1001"}), .debit = u8(amount)});
        insertEntry(*m_db, header.id, 2, {.account = pathId({"1", "1002"}), .credit = u8(amount)});
    }

    // The voucher list as the page loads it; the current row is the first.
    void list(const QString &sql = QStringLiteral("select * from a04 order by a0401"))
    {
        vta04.clear();
        for (const DbRow &row : m_db->query(sql)) {
            const int at = vta04.append();
            // The code copies only a0401 to a0408: the arg pads c to two digits, so c=1 gives
            // "a0401" and c=8 gives "a0408". Later columns such as a0409 and a0410 stay unset in
            // the list.
            for (int c = 1; c <= 8; ++c) {
                const QString name = QStringLiteral("a04%1").arg(c, 2, 10, QLatin1Char('0'));
                vta04.setValue(at, name, row.value(name));
            }
        }
        vta04.setCurrentRow(0);
    }

    // checker|supervisor|void of the stored voucher.
    QString state(const QString &id)
    {
        // A missing voucher yields "(none)" instead of a failed dereference.
        const auto row = m_db->queryOne(QStringLiteral("select * from a04 where a0401=") + sqlText(id));
        if (!row)
            return QStringLiteral("(none)");
        // For example, a valid voucher checked by one user and never approved reads
        // "<checker>||0".
        return row->text("a0404") + QLatin1Char('|') + row->text("a0405") + QLatin1Char('|')
               + QString::number(row->integer("a0408"));
    }

    // The same format as state(), so a test can require the stored row and the listed row to
    // agree.
    QString listState(int row)
    {
        return vta04.text(row, "a0404") + QLatin1Char('|') + vta04.text(row, "a0405") + QLatin1Char('|')
               + QString::number(vta04.integer(row, "a0408"));
    }

    // Only the first selected column of each row is kept. A two-column select still yields one
    // text per row.
    QStringList ids(const QString &sql)
    {
        QStringList result;
        for (const DbRow &row : m_db->query(sql))
            result << row.text(row.columns().first());
        return result;
    }

    TempFolder m_folder;
    std::unique_ptr<Db> m_db;
    ScriptedPrompter m_prompter;
    // The field set comes from the data module, so the list has the columns the page uses.
    WorkTable vta04{QStringLiteral("vta04"), Tdmdata::workTableFields(QStringLiteral("vta04"))};
};

enum class Single { Check, Uncheck, Void, Restore };

// One row of the single-command state table. voided and editing set up the voucher and the
// ReviewContext, and the current user is always the one named on the context line below.
struct SingleCase {
    const char *name;
    Single command;
    const char *preparer;
    const char *checker;
    const char *supervisor;
    int voided;
    bool editing;
    const char *message; // "" none
    const char *after;   // stored and listed checker|supervisor|void
};

TEST_F(VouchReview, SingleCommandsFollowTheStateTable)
{
    // In the "own voucher" cases, the preparer equals the current user. In the "another user's"
    // cases, the preparer differs.
    const QList<SingleCase> cases = {
        {"preparer checks his own voucher", Single::Check, "张三", "", "", 0, false, "", "张三||0"},
        {"check in edit mode", Single::Check, "张三", "", "", 0, true, "凭证处于编缉状态！", "||0"},
        {"check a checked voucher", Single::Check, "李四", "王五", "", 0, false, "凭证已审核！", "王五||0"},
        {"check a voided voucher", Single::Check, "张三", "", "", 1, false, "凭证已作废不能审核！", "||1"},
        {"uncheck", Single::Uncheck, "李四", "王五", "", 0, false, "", "||0"},
        {"uncheck in edit mode", Single::Uncheck, "李四", "王五", "", 0, true, "凭证处于编缉状态！", "王五||0"},
        {"uncheck an unchecked voucher", Single::Uncheck, "李四", "", "", 0, false, "凭证未审核!", "||0"},
        {"uncheck an approved voucher", Single::Uncheck, "李四", "王五", "赵六", 0, false, "主管已审批不能取消审核!",
         "王五|赵六|0"},
        {"void own voucher", Single::Void, "张三", "", "", 0, false, "", "||1"},
        {"void in edit mode", Single::Void, "张三", "", "", 0, true, "凭证处于编缉状态不能作废！", "||0"},
        {"void a checked voucher", Single::Void, "张三", "王五", "", 0, false, "凭证已审核不能作废！", "王五||0"},
        {"void a voided voucher", Single::Void, "张三", "", "", 1, false, "凭证已作废！", "||1"},
        {"void another user's voucher", Single::Void, "李四", "", "", 0, false, "只能作废自已的凭证！", "||0"},
        {"restore own voucher", Single::Restore, "张三", "", "", 1, false, "", "||0"},
        {"restore another user's voucher", Single::Restore, "李四", "", "", 1, false, "只能起用自已的凭证！", "||1"},
        {"restore a valid voucher does nothing", Single::Restore, "张三", "", "", 0, false, "", "||0"},
    };
    for (const SingleCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Entries are deleted before headers, so each case starts from exactly one voucher with
        // two entries.
        m_db->exec(QStringLiteral("delete from a05"));
        m_db->exec(QStringLiteral("delete from a04"));
        store({QStringLiteral("201503000001"), QDate(2015, 3, 5), u8(c.preparer), u8(c.checker), u8(c.supervisor), c.voided});
        list();
        // Clearing the prompter makes records() hold only the prompts of this case.
        m_prompter.clear();
        ReviewContext context{*m_db, m_prompter, u8("张三"), c.editing};
        bool done = false;
        switch (c.command) {
        case Single::Check:
            done = checkonevouch(context, vta04);
            break;
        case Single::Uncheck:
            done = uncheckonevouch(context, vta04);
            break;
        case Single::Void:
            done = delvouch(context, vta04);
            break;
        case Single::Restore:
            done = undelvouch(context, vta04);
            break;
        }
        const QString message = u8(c.message);
        // An empty message means the command prompted nothing at all. Otherwise there is exactly
        // one information prompt, and the command reports false.
        if (message.isEmpty()) {
            EXPECT_TRUE(m_prompter.records().isEmpty()) << qPrintable(m_prompter.transcript());
        } else {
            ASSERT_EQ(m_prompter.records().size(), 1) << qPrintable(m_prompter.transcript());
            EXPECT_EQ(m_prompter.last().text, message);
            EXPECT_EQ(m_prompter.last().title, u8("信息提示"));
            EXPECT_FALSE(done);
        }
        // The stored header and the listed row must read the same, so a command that writes also
        // updates its list row.
        EXPECT_EQ(state(QStringLiteral("201503000001")), u8(c.after));
        EXPECT_EQ(listState(0), u8(c.after));
        // The entries stay whatever happened to the header.
        EXPECT_EQ(ids(QStringLiteral("select a0502 from a05")).size(), 2);
    }

    // Without a listed voucher nothing happens at all.
    vta04.clear();
    m_prompter.clear();
    ReviewContext context{*m_db, m_prompter, u8("张三"), true};
    EXPECT_FALSE(checkonevouch(context, vta04));
    EXPECT_FALSE(uncheckonevouch(context, vta04));
    EXPECT_FALSE(delvouch(context, vta04));
    EXPECT_FALSE(undelvouch(context, vta04));
    EXPECT_FALSE(checkvouchall(context, vta04).refused);
    EXPECT_TRUE(m_prompter.records().isEmpty());
}

TEST_F(VouchReview, BatchCommandsSkipWhatTheyMustSkip)
{
    // Four vouchers, one in each state: voided, saved, checked and approved.
    store({QStringLiteral("201503000001"), QDate(2015, 3, 2), u8("张三"), {}, {}, 1});        // voided
    store({QStringLiteral("201503000002"), QDate(2015, 3, 3), u8("张三")});                  // saved
    store({QStringLiteral("201503000003"), QDate(2015, 3, 4), u8("张三"), u8("李四")});       // checked
    store({QStringLiteral("201503000004"), QDate(2015, 3, 5), u8("张三"), u8("李四"), u8("赵六")}); // approved
    list();
    ReviewContext reviewer{*m_db, m_prompter, u8("王五"), false};

    // Only 000002 is both unchecked and valid. The voided 000001 is skipped, and 000003 and 000004
    // keep their existing checker.
    ReviewBatch done = checkvouchall(reviewer, vta04);
    EXPECT_FALSE(done.refused);
    EXPECT_EQ(done.changed, QStringList({QStringLiteral("201503000002")}));
    EXPECT_EQ(state(QStringLiteral("201503000001")), u8("||1"));
    EXPECT_EQ(state(QStringLiteral("201503000002")), u8("王五||0"));
    EXPECT_EQ(state(QStringLiteral("201503000003")), u8("李四||0")); // the checker stays
    // List row 1 is 000002, so the batch also updated the list in place.
    EXPECT_EQ(listState(1), u8("王五||0"));

    // Approval takes the checked, unapproved vouchers only.
    ReviewContext supervisor{*m_db, m_prompter, u8("主管"), false};
    // 000002, checked just above, and 000003 are approved. The voided 000001 and the already
    // approved 000004 stay as they were.
    done = checkvallzg(supervisor, vta04);
    EXPECT_EQ(done.changed, QStringList({QStringLiteral("201503000002"), QStringLiteral("201503000003")}));
    EXPECT_EQ(state(QStringLiteral("201503000001")), u8("||1"));
    EXPECT_EQ(state(QStringLiteral("201503000004")), u8("李四|赵六|0"));

    // Approved vouchers cannot be unchecked, in bulk or one by one, until the approval is taken back.
    done = uncheckvouchall(reviewer, vta04);
    EXPECT_TRUE(done.changed.isEmpty());
    // Row 2 of the list is 000003.
    vta04.setCurrentRow(2);
    EXPECT_FALSE(uncheckonevouch(reviewer, vta04));
    EXPECT_EQ(m_prompter.last().text, u8("主管已审批不能取消审核!"));
    done = uncheckvallzg(supervisor, vta04);
    EXPECT_EQ(done.changed, QStringList({QStringLiteral("201503000002"), QStringLiteral("201503000003"),
                                         QStringLiteral("201503000004")}));
    // Once the approvals are gone, the same row unchecks. The current row is still 2.
    EXPECT_TRUE(uncheckonevouch(reviewer, vta04));
    EXPECT_EQ(state(QStringLiteral("201503000003")), u8("||0"));
    done = uncheckvouchall(reviewer, vta04);
    // Only 000002 and 000004 were still checked, since 000003 was unchecked one by one.
    EXPECT_EQ(done.changed, QStringList({QStringLiteral("201503000002"), QStringLiteral("201503000004")}));
    // Sections 0 to 1 give "checker|supervisor", so "|" means both are empty for every voucher,
    // including the voided one.
    for (const QString &id : ids(QStringLiteral("select a0401 from a04")))
        EXPECT_EQ(state(id).section(QLatin1Char('|'), 0, 1), QStringLiteral("|")) << qPrintable(id);
    // No message on the way, except the refused uncheck.
    EXPECT_EQ(m_prompter.records().size(), 1) << qPrintable(m_prompter.transcript());
}

// Another user changes a listed voucher after the list was read: every review command refuses
// with "凭证已被其他用户改动，请刷新凭证！" and writes nothing (a batch nothing at all), so no voucher
// ends checked and voided at once, or approved after its checker was taken back.
TEST_F(VouchReview, CommandsOnAListChangedByAnotherUserWriteNothing)
{
    using Command = std::function<bool(ReviewContext &, WorkTable &)>;
    // This adapts a batch function to the bool command shape: success means the batch was not
    // refused.
    const auto batch = [](ReviewBatch (*run)(ReviewContext &, WorkTable &)) {
        return [run](ReviewContext &c, WorkTable &t) { return !run(c, t).refused; };
    };
    // Each change is written after list() has read the voucher, so the listed row is stale when
    // the command runs.
    const struct {
        const char *name;
        Command run;
        const char *checker; // the listed voucher's checker
        const char *change;  // by the other user, after the list was read
    } cases[] = {
        {"check after a void", checkonevouch, "", "update a04 set a0408=1"},
        {"batch check after a void", batch(checkvouchall), "", "update a04 set a0408=1"},
        {"void after a check", delvouch, "", "update a04 set a0404='李四'"},
        {"uncheck after an approval", uncheckonevouch, "李四", "update a04 set a0405='赵六'"},
        {"batch approval after the check was taken back", batch(checkvallzg), "李四", "update a04 set a0404=''"},
        {"check after a reorganisation gave the number to another voucher", checkonevouch, "",
         "update a04 set a0402='2015-03-09',a0409=500,a0410=500"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_db->exec(QStringLiteral("delete from a04"));
        m_db->exec(QStringLiteral("delete from a05"));
        store({QStringLiteral("201503000001"), QDate(2015, 3, 2), u8("张三"), u8(c.checker)});
        list();
        m_db->exec(u8(c.change));
        // The state is read after the other user's change, so the comparison checks that the
        // command itself wrote nothing.
        const QString before = state(QStringLiteral("201503000001"));
        m_prompter.clear();
        ReviewContext context{*m_db, m_prompter, u8("张三"), false};
        EXPECT_FALSE(c.run(context, vta04));
        // Exactly one prompt, the changed-by-others message, and no second message from the
        // command's own rules.
        EXPECT_EQ(m_prompter.texts(), QStringList({changedByOthersMessage()}));
        EXPECT_EQ(state(QStringLiteral("201503000001")), before);
    }
}

TEST_F(VouchReview, BatchCommandsRefuseInEditModeAndInAClosedYear)
{
    // Two 2015 vouchers, one saved and one checked, plus an approved 2016 voucher. The first list
    // holds only the 2015 pair.
    store({QStringLiteral("201512000001"), QDate(2015, 12, 31), u8("张三")});
    store({QStringLiteral("201512000002"), QDate(2015, 12, 31), u8("张三"), u8("李四")});
    store({QStringLiteral("201601000001"), QDate(2016, 1, 4), u8("张三"), u8("李四"), u8("赵六")});
    list(QStringLiteral("select * from a04 where a0401 like '2015%' order by a0401"));

    using Batch = ReviewBatch (*)(ReviewContext &, WorkTable &);
    const struct {
        Batch run;
        const char *closed;
    } commands[] = {
        {checkvouchall, "年度已结账不能审核！"},
        {uncheckvouchall, "年度已结账不能取消审核！"},
        {checkvallzg, "年度已结账不能审批！"},
        {uncheckvallzg, "年度已结账不能取消审批！"},
    };
    // In edit mode, each of the four batches is refused with the editing message alone.
    ReviewContext editing{*m_db, m_prompter, u8("王五"), true};
    for (const auto &command : commands) {
        m_prompter.clear();
        EXPECT_TRUE(command.run(editing, vta04).refused);
        EXPECT_EQ(m_prompter.texts(), QStringList({editingMessage()}));
    }

    // 2015 is closed once a15 holds balances dated 1 January 2016.
    m_db->exec(QStringLiteral("insert into a15 (a1501,a1502,a1503,a1504,a1505,a1506,a1507,"
                              "a1508,a1509,a1510,a1511,a1512,a1513,a1514) "
                              "values('2016-01-01x','2016-01-01','1','','','',0,0,0,0,0,0,'','2016-01-01')"));
    ReviewContext reviewer{*m_db, m_prompter, u8("王五"), false};
    for (const auto &command : commands) {
        m_prompter.clear();
        // Each batch is refused with its own closed-year message and changes nothing. The stored
        // states below confirm that no write happened.
        const ReviewBatch done = command.run(reviewer, vta04);
        EXPECT_TRUE(done.refused);
        EXPECT_TRUE(done.changed.isEmpty());
        EXPECT_EQ(m_prompter.texts(), QStringList({u8(command.closed)}));
    }
    EXPECT_EQ(state(QStringLiteral("201512000001")), u8("||0"));
    EXPECT_EQ(state(QStringLiteral("201512000002")), u8("李四||0"));
    // The single commands do not look at the year.
    EXPECT_TRUE(checkonevouch(reviewer, vta04));

    // The next year is open ...
    list(QStringLiteral("select * from a04 where a0401 like '2016%' order by a0401"));
    m_prompter.clear();
    EXPECT_EQ(uncheckvallzg(reviewer, vta04).changed, QStringList({QStringLiteral("201601000001")}));
    // ... but a list reaching back into the closed year is refused even when the current voucher
    // lies in the open one.
    list();
    // The list now holds all three vouchers in number order, so row 2 is 201601000001.
    vta04.setCurrentRow(2);
    m_prompter.clear();
    EXPECT_TRUE(checkvallzg(reviewer, vta04).refused);
    EXPECT_EQ(m_prompter.texts(), QStringList({u8("年度已结账不能审批！")}));
    // Refusal leaves the 2016 voucher as uncheckvallzg left it, checked but not approved.
    EXPECT_EQ(state(QStringLiteral("201601000001")), u8("李四||0"));
}

TEST_F(VouchReview, ReorganisationDeletesVoidedVouchersAndRenumbersTheMonth)
{
    // Five March vouchers: number n is dated 3 March n and has entries of n*100. Numbers 2 and 4
    // are voided, and 5 is checked.
    for (int n = 1; n <= 5; ++n) {
        const QString id = QStringLiteral("20150300000%1").arg(n);
        const bool voided = n == 2 || n == 4;
        store({id, QDate(2015, 3, n), u8("张三"), n == 5 ? u8("李四") : QString(), QString(), voided ? 1 : 0},
              QByteArray::number(n * 100).constData());
    }
    store({QStringLiteral("201504000001"), QDate(2015, 4, 1), u8("张三"), {}, {}, 1}); // another month: untouched

    int reloads = 0;
    ReviewContext context{*m_db, m_prompter, u8("张三"), false};
    // The queued true answers the confirmation that clearvouch asks first.
    m_prompter.answer(true);
    // The date selects March 2015. The reload callback runs once, after a successful
    // reorganisation.
    EXPECT_TRUE(clearvouch(context, QDate(2015, 3, 20), [&] { ++reloads; }));
    EXPECT_EQ(reloads, 1);
    // Two prompts: the confirmation, then the completion message.
    ASSERT_EQ(m_prompter.records().size(), 2) << qPrintable(m_prompter.transcript());
    EXPECT_EQ(m_prompter.records()[0].kind, PromptKind::Confirm);
    EXPECT_EQ(m_prompter.records()[0].text, u8("作废凭证将被删除，凭证重新编号！确定整理本月凭证吗？\r凭证整理前最好备份一下账簿！"));
    EXPECT_EQ(m_prompter.last().text, clearedMessage());

    // With 000002 and 000004 deleted, the survivors are numbered in order: old 1 stays 1, old 3
    // becomes 2, old 5 becomes 3.
    EXPECT_EQ(ids(QStringLiteral("select a0401 from a04 where a0401 like '201503%' order by a0401")),
              QStringList({QStringLiteral("201503000001"), QStringLiteral("201503000002"), QStringLiteral("201503000003")}));
    // Each entry follows its voucher: old 000003 (300) is 000002, old 000005 (500, checked) is 000003.
    EXPECT_EQ(ids(QStringLiteral("select a0503,a0507 from a05 where a0501=1 and a0503 like '201503%' order by a0503")),
              QStringList({QStringLiteral("201503000001"), QStringLiteral("201503000002"), QStringLiteral("201503000003")}));
    // The amount is read from entry 1 (a0501=1) of the given voucher number.
    const auto amountOf = [&](const char *id) {
        return m_db->queryOne(QStringLiteral("select a0507 from a05 where a0501=1 and a0503='") + QString::fromLatin1(id)
                              + QLatin1Char('\''))
            ->money("a0507");
    };
    EXPECT_EQ(amountOf("201503000001"), Money::fromUnits(100));
    EXPECT_EQ(amountOf("201503000002"), Money::fromUnits(300));
    EXPECT_EQ(amountOf("201503000003"), Money::fromUnits(500));
    // The checker of old 000005 moves with it to 000003.
    EXPECT_EQ(state(QStringLiteral("201503000003")), u8("李四||0"));
    // Three surviving vouchers with two entries each make six March entries.
    EXPECT_EQ(m_db->query(QStringLiteral("select * from a05 where a0503 like '201503%'")).size(), 6u);
    EXPECT_EQ(state(QStringLiteral("201504000001")), u8("||1"));
    EXPECT_EQ(m_db->query(QStringLiteral("select * from a05 where a0503='201504000001'")).size(), 2u);
}

TEST_F(VouchReview, ReorganisationRefusalsAndEmptyMonths)
{
    store({QStringLiteral("201503000002"), QDate(2015, 3, 2), u8("张三")});
    // The first call runs in edit mode, which refuses before any confirmation is asked.
    ReviewContext context{*m_db, m_prompter, u8("张三"), true};
    int reloads = 0;
    const auto reload = [&] { ++reloads; };

    EXPECT_FALSE(clearvouch(context, QDate(2015, 3, 1), reload));
    EXPECT_EQ(m_prompter.texts(), QStringList({editingMessage()}));
    context.editing = false;
    m_prompter.clear();
    // Declining the confirmation returns false and leaves the voucher in place.
    m_prompter.answer(false);
    EXPECT_FALSE(clearvouch(context, QDate(2015, 3, 1), reload));
    EXPECT_EQ(ids(QStringLiteral("select a0401 from a04")), QStringList({QStringLiteral("201503000002")}));

    m_prompter.clear();
    m_prompter.answer(true);
    // February holds no vouchers: clearvouch gives the empty-month message, returns false and does
    // not reload.
    EXPECT_FALSE(clearvouch(context, QDate(2015, 2, 1), reload));
    EXPECT_EQ(m_prompter.last().text, u8("本月没有凭证可整理！"));
    EXPECT_EQ(reloads, 0);

    // A month whose vouchers are all voided is emptied; the list is reloaded.
    m_db->exec(QStringLiteral("update a04 set a0408=1"));
    m_prompter.clear();
    m_prompter.answer(true);
    // When every voucher in the month is voided, they are deleted, the call returns true and the
    // list reloads, even though the message is the empty-month one.
    EXPECT_TRUE(clearvouch(context, QDate(2015, 3, 1), reload));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(m_prompter.last().text, u8("本月没有凭证可整理！"));
    EXPECT_TRUE(m_db->query(QStringLiteral("select * from a04")).empty());
    EXPECT_TRUE(m_db->query(QStringLiteral("select * from a05")).empty());
}

TEST_F(VouchReview, ReorganisationFailingPartWayChangesNothing)
{
    // 000003 is to become 000001, a number an April voucher already holds: the renumbering fails
    // after the voided 000002 was deleted and the entries of 000003 were moved.
    store({QStringLiteral("201503000002"), QDate(2015, 3, 2), u8("张三"), {}, {}, 1});
    store({QStringLiteral("201503000003"), QDate(2015, 3, 3), u8("张三")});
    // This April voucher already holds 201503000001, the number that 000003 is to receive.
    store({QStringLiteral("201503000001"), QDate(2015, 4, 1), u8("张三")});
    ReviewContext context{*m_db, m_prompter, u8("张三"), false};
    int reloads = 0;
    m_prompter.answer(true);
    // The failure returns false and skips the reload.
    EXPECT_FALSE(clearvouch(context, QDate(2015, 3, 1), [&] { ++reloads; }));
    EXPECT_EQ(reloads, 0);
    ASSERT_EQ(m_prompter.records().size(), 2);
    // The second prompt is the backend's error, not the completion message.
    EXPECT_NE(m_prompter.last().text, clearedMessage()); // the backend's message
    EXPECT_FALSE(m_prompter.last().text.isEmpty());

    // All three numbers still exist, so the deletion of the voided 000002 was undone along with
    // the rest.
    EXPECT_EQ(ids(QStringLiteral("select a0401 from a04 order by a0401")),
              QStringList({QStringLiteral("201503000001"), QStringLiteral("201503000002"), QStringLiteral("201503000003")}));
    EXPECT_EQ(state(QStringLiteral("201503000002")), u8("||1"));
    // Each voucher still has its two entries, so the moved entries were restored as well.
    for (const char *id : {"201503000001", "201503000002", "201503000003"})
        EXPECT_EQ(m_db->query(QStringLiteral("select * from a05 where a0503='") + QString::fromLatin1(id) + QLatin1Char('\''))
                      .size(),
                  2u)
            << id;
}

// The fixture adds two users with password pw: writrightlist is called with true for one and false
// for the other. It then stores voided, saved, checked and April vouchers, and closes the book so
// that each CLI run opens the file itself.
class VouchersReviewCommand : public VouchReview {
protected:
    void SetUp() override
    {
        VouchReview::SetUp();
        writrightlist(*m_db, QStringLiteral("2"), u8("王五"), QStringLiteral("pw"), QString(), true);
        writrightlist(*m_db, QStringLiteral("3"), u8("新手"), QStringLiteral("pw"), QString(), false);
        store({QStringLiteral("201503000001"), QDate(2015, 3, 2), u8("张三"), {}, {}, 1});
        store({QStringLiteral("201503000002"), QDate(2015, 3, 3), u8("张三")});
        store({QStringLiteral("201503000003"), QDate(2015, 3, 4), u8("张三"), u8("李四")});
        store({QStringLiteral("201504000001"), QDate(2015, 4, 1), u8("张三")});
        m_db->close();
    }

    // runCli is given the vouchers subcommand with the book, the user, password pw and a date
    // range, which defaults to March 2015. The settings file lives in the same temporary folder.
    CliRun run(const char *action, const char *user, const char *from = "2015-03-01", const char *to = "2015-03-31")
    {
        return runCli({QStringLiteral("vouchers"), QString::fromLatin1(action), QStringLiteral("--book"),
                       m_folder.file(QStringLiteral("book.mdb")), QStringLiteral("--user"), u8(user),
                       QStringLiteral("--password"), QStringLiteral("pw"), QStringLiteral("--from"), QString::fromLatin1(from),
                       QStringLiteral("--to"), QString::fromLatin1(to)},
                      m_folder.file(QStringLiteral("mycw.ini")));
    }

    // The book is reopened only for the read and closed again before the next CLI run.
    QString stateNow(const QString &id)
    {
        m_db->open(accessParams(m_folder.file(QStringLiteral("book.mdb"))));
        const QString result = state(id);
        m_db->close();
        return result;
    }
};

TEST_F(VouchersReviewCommand, ChecksAndApprovesTheRangeWithTheWindowsRules)
{
    // The user created with false lacks the batch-check right: exit code 1, the right's message on
    // stderr.
    const CliRun refused = run("check", "新手");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, u8("没有“凭证批量审核”的权限！"));

    // In March, only 000002 is unchecked and valid. stdout lists the changed numbers one per line,
    // and stderr gives the count.
    const CliRun checked = run("check", "王五");
    EXPECT_EQ(checked.exitCode, 0) << qPrintable(checked.err);
    EXPECT_EQ(checked.out, QStringLiteral("201503000002\n"));
    EXPECT_EQ(checked.err, u8("审核了1张凭证。"));
    EXPECT_EQ(stateNow(QStringLiteral("201503000003")), u8("李四||0"));
    EXPECT_EQ(stateNow(QStringLiteral("201504000001")), u8("||0"));

    // The approval takes 000002, checked by the previous run, and 000003. The running user becomes
    // the supervisor.
    const CliRun approved = run("approve", "王五");
    EXPECT_EQ(approved.exitCode, 0) << qPrintable(approved.err);
    EXPECT_EQ(approved.out, QStringLiteral("201503000002\n201503000003\n"));
    EXPECT_EQ(stateNow(QStringLiteral("201503000003")), u8("李四|王五|0"));

    // An empty range is not an error: exit code 0 with the no-vouchers message.
    const CliRun none = run("check", "王五", "2015-05-01", "2015-05-31");
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.err, u8("所选期间没有凭证！"));

    // A balance row dated 1 January 2016 closes 2015. dateLiteral formats the date for the
    // backend.
    m_db->open(accessParams(m_folder.file(QStringLiteral("book.mdb"))));
    m_db->exec(QStringLiteral("insert into a15 (a1501,a1502,a1503,a1504,a1505,a1506,a1507,"
                              "a1508,a1509,a1510,a1511,a1512,a1513,a1514) "
                              "values('x',") + m_db->dateLiteral(QDate(2016, 1, 1))
               + QStringLiteral(",'1','','','',0,0,0,0,0,0,''") + QLatin1Char(',') + m_db->dateLiteral(QDate(2016, 1, 1))
               + QLatin1Char(')'));
    m_db->close();
    // An April 2015 range lies in the closed year: the approval is refused with exit code 1 and
    // lists nothing.
    const CliRun closed = run("approve", "王五", "2015-04-01", "2015-04-30");
    EXPECT_EQ(closed.exitCode, 1);
    EXPECT_EQ(closed.err, u8("年度已结账不能审批！"));
    EXPECT_TRUE(closed.out.isEmpty());
}

} // namespace
