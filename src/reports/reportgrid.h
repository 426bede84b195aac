#pragma once
// The cell grid of a report definition (the rows of vta07): its formula fields a0701 … a0730 and
// the rewriting of cell references [row,column] when rows or columns are deleted or inserted.
// Only the part of a reference that moved is rewritten; "[1," never matches "[12," and ",3]"
// never matches ",13]". Every rewritten cell stays in its own column.

#include <QString>

class WorkTable;

inline constexpr int kReportColumns = 30;

// The formula field of column 1 … 30: "a0701" … "a0730".
QString formulaField(int column);

// After the row numbered deletedSn was removed from vta07: renumbers the rows 1 … n in table
// order, turns references to the deleted row into "[错误," and moves references to the rows that
// moved up with them; oldsn follows sn afterwards.
void rewriteAfterRowDelete(WorkTable &vta07, int deletedSn);

// Inserts an empty column at `column` (1 … 30): columns column … 29 move one to the right, column
// 30 falls off the grid and references to it become ",错误]".
void insertReportColumn(WorkTable &vta07, int column);

// Deletes the column (1 … 30): columns to its right move one to the left, column 30 is emptied and
// references to the deleted column become ",错误]".
void deleteReportColumn(WorkTable &vta07, int column);
