#pragma once
// What a grid of the books and statistics pages holds besides its working table: the layout built
// last, the model the view shows and the column widths in pixels as the user left them; and the
// commands every such grid offers: the export to a workbook, the printout, and saving the widths
// under the key of the layout this grid shows (so one page never stores another page's layout).

#include "books/booklayout.h"
#include "books/bookprint.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class Db;
class Prompter;
class PrtrepoptDialog;
class WorkTable;
class WorkTableModel;

class BookGrid {
public:
    explicit BookGrid(BookPrintSource source);
    ~BookGrid();

    // False before the first layout and after clear().
    bool isShown() const { return m_model != nullptr; }
    const BookLayout &layout() const { return m_layout; }
    WorkTableModel *model() const { return m_model.get(); }
    WorkTable *table() const { return m_table; }
    const QList<int> &widths() const { return m_widths; }
    // The user resized a column.
    void setColumnWidth(int column, int width);

    // A new layout: release() drops the model first (the view lets go of it before its table is
    // rebuilt), show() puts the layout over the rebuilt table with these widths.
    void release();
    void show(BookLayout layout, WorkTable &table, QList<int> widths);
    // Nothing shown.
    void clear();

    // The rows as shown, the captions first, cells separated by tabs.
    QStringList lines() const;

    // "导出到EXCEL": every column as shown, under the caption. The saved workbook's path; empty when
    // nothing is shown or nothing could be saved.
    QString exportTo(Prompter &prompter, const QString &caption) const;
    // "打印账簿"/"打印统计表": the print options, then the printout under the caption.
    void print(Prompter &prompter, PrtrepoptDialog &options, const QString &caption) const;
    // "保存账簿列宽"/"保存统计表宽": nothing for 3 columns or fewer; else the widths under the layout's
    // key and "保存完毕！". A database error is shown with its message.
    void saveWidths(Db &db, Prompter &prompter) const;

private:
    BookPrintSource m_source;
    BookLayout m_layout;
    WorkTable *m_table = nullptr;
    std::unique_ptr<WorkTableModel> m_model;
    QList<int> m_widths;
};
