// The period dialog "设置报表日期": its first values from the book's start date, the three choices, the
// earliest date, and a start after the end refused.
#include "app/scriptedprompter.h"
#include "reports/repdate.h"

#include <gtest/gtest.h>

namespace {

using Period = std::pair<QDate, QDate>;

Period periodOf(const RepdateDialog &dialog) { return {dialog.startDate(), dialog.endDate()}; }

TEST(Repdate, FirstValuesFollowTheBooksStartDate)
{
    // A book started long ago: the current month, and the month field on today.
    RepdateDialog old(QDate(2020, 1, 1), QDate(2026, 5, 20));
    EXPECT_EQ(periodOf(old), Period(QDate(2026, 5, 1), QDate(2026, 5, 31)));
    EXPECT_EQ(old.month(), QDate(2026, 5, 20));
    EXPECT_EQ(old.choice(), RepdateDialog::ThisMonth);

    // A book started within the month: nothing before its start date.
    RepdateDialog fresh(QDate(2026, 5, 10), QDate(2026, 5, 20));
    EXPECT_EQ(periodOf(fresh), Period(QDate(2026, 5, 10), QDate(2026, 5, 31)));
    EXPECT_EQ(fresh.month(), QDate(2026, 5, 10));
    fresh.setStartDate(QDate(2026, 4, 1));
    EXPECT_EQ(fresh.startDate(), QDate(2026, 5, 10));
    fresh.setChoice(RepdateDialog::LastMonth);
    EXPECT_EQ(periodOf(fresh), Period(QDate(2026, 5, 10), QDate(2026, 5, 10)));
}

TEST(Repdate, ChoicesSetTheMonthsPeriod)
{
    struct Case {
        QDate today;
        RepdateDialog::Choice choice;
        QDate month;
        Period expected;
    };
    const QList<Case> cases = {
        {QDate(2026, 1, 15), RepdateDialog::LastMonth, {}, {QDate(2025, 12, 1), QDate(2025, 12, 31)}},
        {QDate(2026, 3, 31), RepdateDialog::LastMonth, {}, {QDate(2026, 2, 1), QDate(2026, 2, 28)}},
        {QDate(2024, 2, 10), RepdateDialog::ThisMonth, {}, {QDate(2024, 2, 1), QDate(2024, 2, 29)}},
        {QDate(2026, 5, 20), RepdateDialog::GivenMonth, QDate(2025, 11, 7), {QDate(2025, 11, 1), QDate(2025, 11, 30)}},
    };
    for (const Case &c : cases) {
        RepdateDialog dialog(QDate(2020, 1, 1), c.today);
        if (c.month.isValid())
            dialog.setMonth(c.month);
        dialog.setChoice(c.choice);
        EXPECT_EQ(periodOf(dialog), c.expected) << c.today.toString(Qt::ISODate).toStdString();
    }

    // While "指定年月：" is chosen the period follows the month field; otherwise it stays.
    RepdateDialog dialog(QDate(2020, 1, 1), QDate(2026, 5, 20));
    dialog.setChoice(RepdateDialog::GivenMonth);
    dialog.setMonth(QDate(2026, 2, 3));
    EXPECT_EQ(periodOf(dialog), Period(QDate(2026, 2, 1), QDate(2026, 2, 28)));
    dialog.setChoice(RepdateDialog::ThisMonth);
    dialog.setMonth(QDate(2026, 3, 3));
    EXPECT_EQ(periodOf(dialog), Period(QDate(2026, 5, 1), QDate(2026, 5, 31)));
}

TEST(Repdate, AStartAfterTheEndGivesNoPeriod)
{
    ScriptedPrompter prompter;
    RepdateDialog dialog(QDate(2020, 1, 1), QDate(2026, 5, 20));
    prompter.answerDialog([](DialogController &shown) {
        auto &d = static_cast<RepdateDialog &>(shown);
        d.setStartDate(QDate(2026, 5, 31));
        d.setEndDate(QDate(2026, 5, 1));
        d.pressOk();
    });
    EXPECT_FALSE(askReportPeriod(prompter, dialog));
    EXPECT_EQ(prompter.last().title, QStringLiteral("提示信息"));
    EXPECT_EQ(prompter.last().text, QStringLiteral("开始日期不能大于截止日期！"));
    // The dialog keeps what was typed for its next showing.
    EXPECT_EQ(periodOf(dialog), Period(QDate(2026, 5, 31), QDate(2026, 5, 1)));

    prompter.answerDialog([](DialogController &shown) {
        auto &d = static_cast<RepdateDialog &>(shown);
        d.setChoice(RepdateDialog::LastMonth);
        d.pressOk();
    });
    EXPECT_EQ(askReportPeriod(prompter, dialog), std::optional<Period>(Period(QDate(2026, 4, 1), QDate(2026, 4, 30))));
    prompter.answerDialog([](DialogController &shown) { static_cast<RepdateDialog &>(shown).pressCancel(); });
    EXPECT_FALSE(askReportPeriod(prompter, dialog));
}

} // namespace
