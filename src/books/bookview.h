#pragma once
// The window "查看账簿", headless: the single-account ledger with quantities (vtbook, filled by
// lookbook) under a caption, in a read-only grid whose quantity and price columns show only when
// the ledger has a unit of measure; "导出到EXCEL" exports the grid under the caption.

#include <QDate>
#include <QObject>
#include <QString>

class Db;
class Prompter;
class WorkTable;
class WorkTableModel;

class BookViewWindow : public QObject {
    Q_OBJECT
public:
    BookViewWindow(Db &db, Prompter &prompter, WorkTable &vtbook, QObject *parent = nullptr);

    static QString caption() { return QStringLiteral("查看账簿"); }
    // Columns hidden when the ledger has no unit of measure.
    static QString quantityColumns() { return QStringLiteral("/num1/price1/num2/price2/num3/price3/"); }
    // The caption's text: the account name, "{item}" for each item name, "[model]" and
    // "[unit]" when not empty.
    static QString ledgerTitle(const QString &cataname, const QString &itemname1, const QString &itemname2,
                               const QString &itemtype, const QString &itemunit);

    // Fills vtbook with the ledger of the account and items (matched exactly; an empty item places no
    // condition) from d1 to d2 and sets the caption (four blanks and the title) and the visible
    // columns. Throws DbError.
    void open(const QString &cataid, const QString &itemid1, const QString &itemid2, const QString &cataname,
              const QString &itemname1, const QString &itemname2, const QString &itemtype, const QString &itemunit,
              const QDate &d1, const QDate &d2);

    QString label() const { return m_label; }
    WorkTable &vtbook() const { return m_vtbook; }
    WorkTableModel *model() const { return m_model; }
    // "导出到EXCEL": the grid's visible columns under the label text. The saved path, empty when none.
    QString exportToExcel();

Q_SIGNALS:
    void labelChanged();

private:
    Db &m_db;
    Prompter &m_prompter;
    WorkTable &m_vtbook;
    WorkTableModel *m_model;
    QString m_label;
};
