/*
 * BookGrid holds the model, layout, table pointer and widths of one shown grid. show installs all
 * four together, release drops only the model, and clear resets everything. lines and exportTo act
 * only while a model exists.
 */
#include "books/bookgrid.h"

#include "app/prompter.h"
#include "app/worktablemodel.h"
#include "output/gridexport.h"
#include "storage/db.h"

BookGrid::BookGrid(BookPrintSource source) : m_source(source) {}

BookGrid::~BookGrid() = default;

void BookGrid::setColumnWidth(int column, int width)
{
    // A negative or out-of-range column, or a width of zero or less, is ignored.
    if (column >= 0 && column < m_widths.size() && width > 0)
        m_widths[column] = width;
}

void BookGrid::release()
{
    m_model.reset();
}

void BookGrid::show(BookLayout layout, WorkTable &table, QList<int> widths)
{
    m_model = std::make_unique<WorkTableModel>(&table);
    // The grid columns are read from layout before it is moved into m_layout, which leaves the
    // parameter empty.
    m_model->setColumns(layout.gridColumns());
    // An empty string is passed, so no columns are locked.
    m_model->setLockedColumns(QString());
    m_layout = std::move(layout);
    m_table = &table;
    m_widths = std::move(widths);
}

void BookGrid::clear()
{
    m_model.reset();
    m_layout = BookLayout();
    m_table = nullptr;
    m_widths.clear();
}

QStringList BookGrid::lines() const
{
    return isShown() ? bookGridLines(m_layout, *m_table) : QStringList();
}

QString BookGrid::exportTo(Prompter &prompter, const QString &caption) const
{
    return isShown() ? bookExporttoExcel(prompter, *m_table, *m_model, caption) : QString();
}

void BookGrid::print(Prompter &prompter, PrtrepoptDialog &options, const QString &caption) const
{
    // The layout key and the widths are passed as they stand now, including any resized columns.
    printBookGrid(prompter, options, m_source, m_layout.key, caption, m_model.get(), m_widths);
}

void BookGrid::saveWidths(Db &db, Prompter &prompter) const
{
    // Mirrors the three-column floor of saveBookLayoutWidths, so no message is shown when nothing
    // would be stored.
    if (!isShown() || m_widths.size() <= 3)
        return;
    try {
        // The confirmation appears only when saveBookLayoutWidths reports that it stored the
        // widths.
        if (saveBookLayoutWidths(db, m_layout.key, m_widths))
            prompter.info(QStringLiteral("保存完毕！"), Prompter::questionTitle());
    } catch (const DbError &e) {
        prompter.info(e.message());
    }
}
