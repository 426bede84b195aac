/*
 * Keeps the two lists of the column chooser. The constructor drops duplicates from the given items
 * and sorts them into the source list. Each press hands one list, its selection and the other list
 * to move(). chosenNumbers() reads the number prefixes of the destination list. Selections pass
 * through onlyIn, so they hold only entries of their own list, and every change emits changed().
 */
#include "masterdata/duallist.h"

#include <algorithm>

namespace {

// Returns the entries of items that are also in list, in the order of items and each only once;
// items {"b","x","b"} with list {"a","b"} gives {"b"}.
QStringList onlyIn(const QStringList &items, const QStringList &list)
{
    QStringList result;
    for (const QString &item : items)
        if (list.contains(item) && !result.contains(item))
            result.append(item);
    return result;
}

} // namespace

DualListDialog::DualListDialog(QString caption, const QStringList &items, QObject *parent)
    : DialogController(parent), m_caption(std::move(caption)), m_source(items)
{
    m_source.removeDuplicates();
    sortItems(m_source);
}

void DualListDialog::sortItems(QStringList &items)
{
    std::sort(items.begin(), items.end(), [](const QString &a, const QString &b) { return a.compare(b) < 0; });
}

void DualListDialog::setLabels(const QString &source, const QString &destination)
{
    m_sourceLabel = source;
    m_destinationLabel = destination;
    Q_EMIT changed();
}

void DualListDialog::setSourceSelection(const QStringList &items)
{
    m_sourceSelection = onlyIn(items, m_source);
    Q_EMIT changed();
}

void DualListDialog::setDestinationSelection(const QStringList &items)
{
    m_destinationSelection = onlyIn(items, m_destination);
    Q_EMIT changed();
}

void DualListDialog::move(QStringList &from, QStringList &fromSelection, QStringList &to, QStringList &toSelection,
                          const QStringList &entries)
{
    const QStringList moving = onlyIn(entries, from);
    if (moving.isEmpty())
        return;
    // firstIndex starts at from.size() and falls to the lowest index of any moved entry. With from
    // {"01_a","02_b","03_c"} and moving {"03_c","02_b"}, it ends at 1.
    qsizetype firstIndex = from.size();
    for (const QString &entry : moving)
        firstIndex = std::min(firstIndex, from.indexOf(entry));
    for (const QString &entry : moving)
        from.removeAll(entry);
    to.append(moving);
    sortItems(to);
    toSelection.clear();
    fromSelection.clear();
    // The entry now at firstIndex is selected, clamped to the last entry. In the example above
    // from becomes {"01_a"}, so min(1,0)=0 selects "01_a". A list that was emptied keeps no
    // selection.
    if (!from.isEmpty())
        fromSelection.append(from.at(std::min(firstIndex, from.size() - 1)));
    Q_EMIT changed();
}

void DualListDialog::pressInclude()
{
    move(m_source, m_sourceSelection, m_destination, m_destinationSelection, m_sourceSelection);
}

void DualListDialog::pressIncludeAll()
{
    move(m_source, m_sourceSelection, m_destination, m_destinationSelection, m_source);
}

void DualListDialog::pressExclude()
{
    move(m_destination, m_destinationSelection, m_source, m_sourceSelection, m_destinationSelection);
}

void DualListDialog::pressExcludeAll()
{
    move(m_destination, m_destinationSelection, m_source, m_sourceSelection, m_destination);
}

QList<int> DualListDialog::chosenNumbers() const
{
    QList<int> numbers;
    for (const QString &item : m_destination) {
        const qsizetype underscore = item.indexOf(QLatin1Char('_'));
        bool ok = false;
        // Only an entry with at least one character before its "_" can count. "01_编码" gives 1,
        // while "_x" or "abc_x" leave ok false and are skipped. A repeated number is kept once.
        const int number = underscore > 0 ? item.left(underscore).trimmed().toInt(&ok) : 0;
        if (ok && !numbers.contains(number))
            numbers.append(number);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}
