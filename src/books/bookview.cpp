/*
 * Backs the ledger-view window. The constructor fixes the thirteen columns of a WorkTableModel
 * over vtbook. open fills vtbook through lookbook, then sets which columns show and what the label
 * says. exportToExcel sends the table, model and label to ExporttoExcel, and only open changes the
 * label and emits labelChanged.
 */
#include "books/bookview.h"

#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "books/accountbooks.h"
#include "output/gridexport.h"

BookViewWindow::BookViewWindow(Db &db, Prompter &prompter, WorkTable &vtbook, QObject *parent)
    : QObject(parent), m_db(db), m_prompter(prompter), m_vtbook(vtbook), m_model(new WorkTableModel(&vtbook, this))
{
    const auto col = [](const char *field, const char *title, int width) {
        WorkColumn c(QString::fromLatin1(field), QString::fromUtf8(title), width);
        return c;
    };
    const auto quantity = [&](const char *field, const char *title) {
        // Quantity and price columns all have width 17 and carry the quantity flag.
        WorkColumn c = col(field, title, 17);
        c.quantity = true;
        return c;
    };
    WorkColumn direction = col("dorc", "借/贷", 17);
    direction.alignment = Qt::AlignCenter;
    m_model->setColumns({col("date", "日期", 13), col("no", "凭证编号", 17), col("note", "摘要", 20),
                         quantity("num1", "收入数量"), quantity("price1", "价格"), col("mon1", "借方金额", 17),
                         quantity("num2", "发出数量"), quantity("price2", "价格"), col("mon2", "贷方金额", 17),
                         quantity("num3", "结存数量"), quantity("price3", "价格"), direction, col("mon3", "余额", 17)});
}

QString BookViewWindow::ledgerTitle(const QString &cataname, const QString &itemname1, const QString &itemname2,
                                    const QString &itemtype, const QString &itemunit)
{
    QString title = cataname;
    // Empty parts are skipped. For example, account "A", items "B" and "", model "" and unit "kg"
    // give "A{B}[kg]".
    for (const QString &name : {itemname1, itemname2}) {
        if (!name.isEmpty())
            title += QLatin1Char('{') + name + QLatin1Char('}');
    }
    for (const QString &text : {itemtype, itemunit}) {
        if (!text.isEmpty())
            title += QLatin1Char('[') + text + QLatin1Char(']');
    }
    return title;
}

void BookViewWindow::open(const QString &cataid, const QString &itemid1, const QString &itemid2,
                          const QString &cataname, const QString &itemname1, const QString &itemname2,
                          const QString &itemtype, const QString &itemunit, const QDate &d1, const QDate &d2)
{
    // The table is filled before the columns and label change, so a DbError from lookbook leaves
    // the label as it was.
    lookbook(m_db, cataid, itemid1, itemid2, d1, d2, m_vtbook);
    // An empty unit hides the six quantity and price columns; otherwise an empty list shows every
    // column.
    m_model->setHiddenColumns(itemunit.isEmpty() ? quantityColumns() : QString());
    m_label = QStringLiteral("    ") + ledgerTitle(cataname, itemname1, itemname2, itemtype, itemunit);
    Q_EMIT labelChanged();
}

QString BookViewWindow::exportToExcel()
{
    return ExporttoExcel(m_prompter, m_vtbook, *m_model, m_label);
}
