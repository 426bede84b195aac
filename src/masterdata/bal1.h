#pragma once
// The trial balance "试算平衡" (Tfrmbal1), headless half: per level-1 account the sums of the stored
// opening balances, a total row saying whether the book balances, and the error rows that say why
// not. Read-only; shown beside the balance window.

#include "app/worktable.h"
#include "app/worktablemodel.h"

#include <QObject>
#include <QString>
#include <QStringList>

class Db;
class Prompter;

class Spreadsheet;

class Bal1Controller : public QObject {
    Q_OBJECT
public:
    // vtbal belongs to the data module or the balance window.
    Bal1Controller(Db &mycon, Prompter &prompter, WorkTable &vtbal, QObject *parent = nullptr);

    static QString caption() { return QStringLiteral("试算平衡"); }
    WorkTable &vtbal() const { return m_vtbal; }
    // "序号", "科目编码", "科目名称", "借/贷", "年初余额", "借方累计", "贷方累计", "借/贷", "期末余额".
    WorkTableModel *model() const { return m_model; }

    // Reads the stored rows: one row per level-1 account with figures (issumrow 0), the total row
    // "合计：" (issumrow 1) and the error rows (issumrow 2). Without level-1 accounts the table stays
    // empty and isFilled() false. Throws DbError.
    void fill();
    bool isFilled() const { return m_filled; }
    // After fill(): opening sum 0 and debit equal to credit.
    bool isBalanced() const { return m_balanced; }

    // The rows as the grid shows them, cells joined by tabs, the title row first.
    QStringList lines() const;

    // "导出到EXCEL" (title "试算平衡表") and "退出".
    void toexcel();
    // The sheet "导出到EXCEL" saves, without saving it.
    void fillSheet(Spreadsheet &sheet) const;
    void exitbal1() { Q_EMIT closeRequested(); }

    static QString balancedText() { return QStringLiteral("试算平衡"); }
    static QString unbalancedText() { return QStringLiteral("试算不平衡"); }

Q_SIGNALS:
    void progress(int done, int total);
    void closeRequested();

private:
    Db &m_db;
    Prompter &m_prompter;
    WorkTable &m_vtbal;
    WorkTableModel *m_model;
    bool m_filled = false;
    bool m_balanced = false;
};
