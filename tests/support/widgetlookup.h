#pragma once
// Finding things in windows under test: tree items by their text, grid columns by their caption.

#include <QAbstractItemModel>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// The first item, in tree order, whose first-column text is `text` (or begins with it, with
// Qt::MatchStartsWith); nullptr when there is none.
inline QTreeWidgetItem *findItem(QTreeWidget *tree, const QString &text, Qt::MatchFlag match = Qt::MatchExactly)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QString itemText = (*it)->text(0);
        if (match == Qt::MatchStartsWith ? itemText.startsWith(text) : itemText == text)
            return *it;
    }
    return nullptr;
}

// The column whose horizontal header caption is `caption`; -1 when there is none.
inline int columnOf(const QAbstractItemModel *model, const QString &caption)
{
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() == caption)
            return c;
    }
    return -1;
}
