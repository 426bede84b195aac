/*
 * Declares the dialog bound to a DualListDialog. It holds the controller by reference, so the
 * controller must outlive the dialog. The widget pointers are children created in the constructor,
 * and m_refreshing is true only while refresh() runs.
 */
#pragma once
// The window of the column chooser, bound to DualListDialog.

#include <QDialog>

class DualListDialog;
class QLabel;
class QListWidget;
class QPushButton;

class TDualListDlg : public QDialog {
    Q_OBJECT
public:
    TDualListDlg(DualListDialog &controller, QWidget *parent = nullptr);

    void reject() override;

private:
    void refresh();
    static void fill(QListWidget *list, const QStringList &items, const QStringList &selection);
    static QStringList selectedTexts(const QListWidget *list);

    DualListDialog &m_controller;
    QLabel *m_sourceLabel;
    QLabel *m_destinationLabel;
    QListWidget *m_source;
    QListWidget *m_destination;
    QPushButton *m_include;
    QPushButton *m_includeAll;
    QPushButton *m_exclude;
    QPushButton *m_excludeAll;
    bool m_refreshing = false;
};

