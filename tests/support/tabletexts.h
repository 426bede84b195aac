#pragma once
// A working table's cells as the grid shows them, row by row.

#include "app/worktable.h"

#include <QList>
#include <QStringList>

inline QList<QStringList> tableTexts(const WorkTable &vt)
{
    QList<QStringList> rows;
    for (int r = 0; r < vt.rowCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < vt.fieldCount(); ++f)
            cells.append(vt.text(r, f));
        rows.append(cells);
    }
    return rows;
}
