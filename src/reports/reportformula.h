#pragma once
// The evaluators of report formulas on the open book: one function token, one cell reference, a
// whole formula of an auto-transfer voucher template, and one report cell standing alone. Formula
// errors never throw: they come back as texts that begin with "*" (tokens) or as the formula with
// the error words inside (getfuncvalue). Database errors throw DbError.

#include <QDate>
#include <QString>

class Db;

// The value text "(number)" of a function token {name,account,item1,item2,month} for the report
// period d1..d2, or the error text of the first check that fails ("*缺少{" … "*辅助2码错误").
// Codes are compared exactly (a leading blank counts).
QString getfuncvaluenew(Db &db, const QString &tmp, const QDate &d1, const QDate &d2);

// The current value text of the cell a reference token [row,column] of report `id` (a0601) names:
// the text unchanged, "0" for an empty cell or a missing row, "*循环调用" when that text holds the
// token itself, or the error text of the first check that fails ("*缺少[" … "*列范围错误").
QString getcellvaluenew(Db &db, const QString &id, const QString &tmp);

// A formula of an auto-transfer voucher template (with its "="): blanks removed, every function
// token evaluated and the arithmetic computed; the number as text. With a token that does not
// resolve, the error words ("错误:函数名", "错误:科目码", "错误:辅助1码", "错误:辅助2码",
// "错误:月份") are appended to its fields and "=" + the formula is returned; so is it when a cell
// reference is left or the arithmetic fails.
QString getfuncvalue(Db &db, const QString &tmp, const QDate &d1, const QDate &d2);

// The text a report cell holds after computation when it is computed alone: a text that is no
// formula unchanged; otherwise its function tokens replaced by their values, its references to
// cells of report `reportId` by "(" + the referenced value + ")" (a referenced formula computed
// first), and the arithmetic computed: the number, or "=" + the expression as far as it was
// evaluated.
QString evaluateFormulaCell(Db &db, const QString &cellText, const QDate &d1, const QDate &d2,
                            const QString &reportId = QString());
