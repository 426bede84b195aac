#pragma once
// The column chooser TDualListDlg: items such as "01_编码" are moved from the list "所有项目:" to the
// list "要粘贴项目:" and back. Both lists keep their entries sorted, so the chosen items come in the
// order of the numbers before their "_".

#include "app/dialogcontroller.h"

#include <QList>
#include <QStringList>

class DualListDialog : public DialogController {
    Q_OBJECT
public:
    // `items` start in the source list; the destination list starts empty.
    DualListDialog(QString caption, const QStringList &items, QObject *parent = nullptr);

    QString dialogName() const override { return QStringLiteral("TDualListDlg"); }
    QString caption() const override { return m_caption; }

    QString sourceLabel() const { return m_sourceLabel; }           // "所有项目:"
    QString destinationLabel() const { return m_destinationLabel; } // "要粘贴项目:"
    void setLabels(const QString &source, const QString &destination);

    QStringList sourceItems() const { return m_source; }
    QStringList destinationItems() const { return m_destination; }

    // The selected entries of each list (entries that are not in the list are ignored).
    QStringList sourceSelection() const { return m_sourceSelection; }
    QStringList destinationSelection() const { return m_destinationSelection; }
    void setSourceSelection(const QStringList &items);
    void setDestinationSelection(const QStringList &items);

    // ">" and ">>" need entries on the left, "<" and "<<" entries on the right.
    bool canInclude() const { return !m_source.isEmpty(); }
    bool canExclude() const { return !m_destination.isEmpty(); }

    void pressInclude();    // ">": the selected entries to the right
    void pressIncludeAll(); // ">>"
    void pressExclude();    // "<": the selected entries back to the left
    void pressExcludeAll(); // "<<"
    void pressOk() { accept(); }     // "确定"
    void pressCancel() { reject(); } // "取消"

    // The numbers before "_" of the entries on the right, ascending; entries without a number are
    // left out.
    QList<int> chosenNumbers() const;

    // Entries are sorted by this order (ordinal text order, so "02_名称" comes before "10_备注").
    static void sortItems(QStringList &items);

private:
    // Moves the given entries of `from` to `to`; in `from` the entry now at the place of the first
    // moved one becomes the selection, so repeated presses walk down the list.
    void move(QStringList &from, QStringList &fromSelection, QStringList &to, QStringList &toSelection,
              const QStringList &entries);

    QString m_caption;
    QString m_sourceLabel = QStringLiteral("所有项目:");
    QString m_destinationLabel = QStringLiteral("要粘贴项目:");
    QStringList m_source;
    QStringList m_destination;
    QStringList m_sourceSelection;
    QStringList m_destinationSelection;
};
