#include "books/ui/statpage.h"

#include "app/ui/gridcolumns.h"
#include "app/worktablemodel.h"
#include "books/accountstat.h"
#include "books/itemstat.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Cells in the locked colour; every cell of a total row in grey.
class StatGridModel : public WorkTableModel {
public:
    using WorkTableModel::WorkTableModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::BackgroundRole && index.isValid())
            return StatController::isTotalRow(*table(), index.row()) ? StatPage::totalRowColor() : lockedCellColor();
        return WorkTableModel::data(index, role);
    }
};

} // namespace

QColor StatPage::totalRowColor()
{
    return QColor(192, 192, 192);
}

StatPage::StatPage(StatController &controller, QLabel *lbstat, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_lbstat(lbstat), m_grid(new QTableView(this))
{
    setObjectName(QStringLiteral("statpage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid->setObjectName(QStringLiteral("dbgrdstat"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->verticalHeader()->hide(); // the rows carry their own numbers in 序号
    m_fitter = new GridColumnFitter(m_grid);
    layout->addWidget(m_grid);

    // The widths set, by the user or by fitting, are what "保存统计表宽" stores.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { m_controller.setColumnWidth(column, width); });
    connect(&m_controller, &StatController::layoutAboutToChange, this, &StatPage::releaseTable);
    connect(&m_controller, &StatController::layoutChanged, this, &StatPage::bindLayout);
    connect(&m_controller, &StatController::lbstatChanged, this, [this](const QString &text) {
        if (m_lbstat)
            m_lbstat->setText(text);
    });
    if (m_lbstat)
        m_lbstat->setText(m_controller.lbstat());
    if (!m_controller.columns().isEmpty())
        bindLayout();
}

StatPage::~StatPage() = default;

void StatPage::releaseTable()
{
    m_grid->setModel(nullptr);
    delete m_model;
    m_model = nullptr;
}

void StatPage::bindLayout()
{
    releaseTable();
    const BookLayout &layout = m_controller.layout();
    m_model = new StatGridModel(&m_controller.vtstat(), this);
    m_model->setColumns(layout.gridColumns());
    bindWorkGrid(m_grid, m_model);
    // A width that differs from the layout's own was saved by the user and is kept as it is; the
    // others fit the font and the rows.
    const QList<int> widths = m_controller.columnWidths();
    const BookLayout *initial = m_controller.layoutKey() == catastatLayout().key ? &catastatLayout()
                                                                                 : findItemStatLayout(m_controller.layoutKey());
    QList<bool> kept(widths.size(), false);
    for (int i = 0; initial && i < widths.size() && i < initial->columnCount(); ++i)
        kept[i] = widths[i] != initial->columns[i].width;
    m_fitter->setLayoutWidths(widths, kept);
}
