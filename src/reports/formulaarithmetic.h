#pragma once
// The arithmetic of report formulas, computed exactly in decimal: numbers, parentheses, unary minus
// and plus, and the operators + - * / (multiplication and division before addition and subtraction,
// left to right). Intermediate values are exact fractions (a fraction too large for 128 bits is
// rounded to ten decimals at that step); the result alone is rounded, to four decimals, the grid of
// amounts.

#include "common/money.h"

#include <QStringView>
#include <optional>

// The value of the expression, or nullopt when it is not one: an empty text, any other character
// than digits, ".", blanks, parentheses and the four operators (an error text left in it, a letter),
// a syntax error, a division by zero, or a value out of range.
std::optional<Money> evaluateArithmetic(QStringView expression);

// The same as the text a cell holds: the shortest decimal form ("0.3333", "-12", "0").
std::optional<QString> arithmeticText(QStringView expression);
