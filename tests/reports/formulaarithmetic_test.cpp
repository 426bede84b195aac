// The exact decimal arithmetic of report formulas: precedence, parentheses, signs, decimal
// division, and the expressions that are left uncomputed.
#include "reports/formulaarithmetic.h"

#include <gtest/gtest.h>

namespace {

TEST(FormulaArithmetic, ComputesDecimalExpressions)
{
    const struct {
        const char *expression;
        const char *result;
    } cases[] = {
        {"1+2*3", "7"},
        {"(1+2)*3", "9"},
        {"10-4-3", "3"},                    // left to right
        {"100/10/5", "2"},
        {"2*3/4", "1.5"},
        {"((2+3)*(4-(1+1)))/4", "2.5"},     // nested parentheses
        {"(1500)+(-3250)", "-1750"},        // negative values in parentheses
        {"(-0.01)*(-100)", "1"},
        {"-(2+3)", "-5"},
        {"--2", "2"},
        {"+2-+3", "-1"},
        {"1/3", "0.3333"},                  // decimal division on every backend
        {"2/3", "0.6667"},
        {"-2/3", "-0.6667"},
        {"7/2", "3.5"},                     // never integer division
        {"1/3*3", "1"},                     // exact in between
        // A share of a large amount: an intermediate quotient rounded to ten decimals would move
        // the cents.
        {"(1234567.89)/(9876543.21)*(876543210.55)", "109567900.3203"},
        {"1/3*300000000", "100000000"},
        {"(100)/(7)*(7000000000)", "100000000000"},
        {"2/3*(-3)+1/7*7", "-1"},
        {"(234.5)*0.17", "39.865"},
        {"0.00005", "0.0001"},              // the result on the grid of 1/10000
        {" ( 1 + 2 ) * 3 ", "9"},
        {".5+5.", "5.5"},
        {"(0)", "0"},
        {"9999999999999*10", "99999999999990"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(arithmeticText(QString::fromUtf8(c.expression)).value_or(QStringLiteral("<none>")), QString::fromUtf8(c.result))
            << c.expression;
}

TEST(FormulaArithmetic, LeavesWhatItCannotComputeAlone)
{
    for (const char *expression : {"", " ", "1/0", "(1)/(0-0)", "(12)+*科目码错误", "1+", "(1+2", "1+2)", "1 2", "1..2", "abc",
                                   "1e3", "[1,2]+1", "{QM.JF.YE,1001,,,}", "1;drop table a12", "0x10", "999999999999999*100000",
                                   "1+2'"}) {
        EXPECT_FALSE(evaluateArithmetic(QString::fromUtf8(expression)).has_value()) << expression;
    }
    // Deep nesting is refused, not a crash.
    const QString deep = QString(5000, QLatin1Char('(')) + QLatin1Char('1') + QString(5000, QLatin1Char(')'));
    const QString signs = QString(100000, QLatin1Char('-')) + QLatin1Char('1');
    EXPECT_FALSE(evaluateArithmetic(deep).has_value());
    EXPECT_EQ(arithmeticText(signs), QStringLiteral("1"));
}

} // namespace
