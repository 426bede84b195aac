#pragma once
// Amounts in Chinese capital numerals, as written on vouchers and cheques:
// 12345.67 → "壹万贰仟叁佰肆拾伍元陆角柒分".

#include "common/money.h"

#include <QString>

// The amount rounded to the fen (halves away from zero) in capital numerals. A run of zeros between
// non-zero digits reads as one 零 (1,000,100,000.01 → "壹拾亿零壹拾万元零壹分"); an amount without
// 角 and 分 ends in 整; below one yuan no 元 is written (0.10 → "壹角"); zero is "零元整"; a negative
// amount is prefixed 负.
QString capitalNumerals(Money amount);
