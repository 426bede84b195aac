#pragma once
// Computing a report for a period and archiving the computation, without widgets. A computation
// works in memory: every distinct function token is evaluated once, the arithmetic of each cell is
// computed, and cell references are resolved in dependency order to any depth (a cell on a cycle of
// references, direct or through other cells, becomes "*循环调用"). The value columns a0801 … a0830,
// the period a0608/a0609 are then written in one transaction, so a failed write leaves the previous
// computation whole. The formulas a0701 … a0730 are never changed.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Db;

// The value text of one function token for the period (getfuncvaluenew unless replaced by a test).
using FunctionTokenEvaluator = std::function<QString(const QString &token, const QDate &d1, const QDate &d2)>;

// Progress of a computation: begin(total steps), one step per report row of each pass, end.
struct ComputeProgress {
    std::function<void(int total)> begin;
    std::function<void()> step;
    std::function<void()> end;
};

// One report row (a07) as computed.
struct ComputedRow {
    QString id;
    int sn = 0;
    QStringList values; // columns 1 … 30
};

// The value column of column 1 … 30: "a0801" … "a0830".
QString valueField(int column);

// The computed values of the rows of report `reportKey` in the order of their numbers, nothing
// written. Throws DbError.
QList<ComputedRow> computeReportValues(Db &db, const QString &reportKey, const QDate &d1, const QDate &d2,
                                       const FunctionTokenEvaluator &evaluate = {}, const ComputeProgress &progress = {});

// Computes the report and stores its values and the period in one transaction. A start after the end
// is refused (false, nothing written). Throws DbError (nothing written).
bool computeReport(Db &db, const QString &reportKey, const QDate &d1, const QDate &d2,
                   const FunctionTokenEvaluator &evaluate = {}, const ComputeProgress &progress = {});

// The report's end date a0609 lies in 1899: it was never computed.
bool isNeverComputed(Db &db, const QString &reportKey);

// Copies the header (a06 → a09) and the computed rows (a07 → a10) of the report under new keys in one
// transaction; every call makes a new copy. The archive key, or nullopt when the report is not
// there. Throws DbError (nothing written).
std::optional<QString> archiveReport(Db &db, const QString &reportKey);
