/*
 * Shows a BalController as a tree-grid window with a custom grid delegate. In the delegate, the
 * dorc column is edited with a pick list made of a blank entry and three fixed choices. The two
 * item-name columns get a line edit with a pick button, and the controller resolves typed text
 * only after the edit is stored. Rows where issumrow is non-zero are drawn on the button colour.
 * The window shows the controller's noteText for the current cell. On trialRequested it opens a
 * trial window, which is created once and reused while it exists.
 */
#include "masterdata/ui/frmbal.h"

#include "masterdata/bal.h"
#include "masterdata/bal1.h"
#include "masterdata/ui/frmbal1.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

namespace {

// Cells of the balance grid: total rows on the button-face colour, the direction as a pick list,
// and the item cells with an ellipsis button; a typed item is resolved when the cell is left.
class BalGridDelegate : public QStyledItemDelegate {
public:
    BalGridDelegate(BalController &controller, QObject *parent) : QStyledItemDelegate(parent), m_controller(controller) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A view column is mapped to its field name through the controller's model.
        const QString field = fieldOf(index);
        if (field == QLatin1String("dorc")) {
            auto *combo = new QComboBox(parent);
            combo->addItems({QString(), QStringLiteral("借"), QStringLiteral("贷"), QStringLiteral("平")});
            return combo;
        }
        // itemColumn maps a1504name to 1, a1505name to 2 and any other field to 0, and 0 means the
        // default editor.
        const int which = itemColumn(field);
        if (which == 0)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *edit = new QLineEdit(parent);
        QAction *pick = edit->addAction(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
        pick->setToolTip(QStringLiteral("..."));
        const int row = index.row();
        BalController *controller = &m_controller;
        // The row and item number are captured by value, along with the controller rather than the
        // edit, because the editor may be destroyed before the queued call runs; using the
        // controller as context drops the call if the controller is gone.
        QObject::connect(pick, &QAction::triggered, edit, [controller, row, which] {
            // After the editor has gone: the pick writes the row itself.
            QTimer::singleShot(0, controller, [controller, row, which] { controller->pickItem(row, which); });
        });
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // When the text matches no entry, the combo keeps its current entry, which is the
            // blank first entry after addItems; an unknown value therefore shows as blank.
            combo->setCurrentText(index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // Choosing the blank entry writes an empty string.
            model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
        // The typed text is stored first, and then enterItem is queued for this row and item
        // column, so it runs after the delegate has returned.
        if (const int which = itemColumn(fieldOf(index)); which != 0) {
            BalController *controller = &m_controller;
            const int row = index.row();
            QTimer::singleShot(0, controller, [controller, row, which] { controller->enterItem(row, which); });
        }
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const WorkTable &table = m_controller.vta15();
        // The row bound check treats view rows beyond vta15 as normal rows.
        if (index.row() < table.rowCount() && table.integer(index.row(), QStringLiteral("issumrow")) != 0)
            option->backgroundBrush = option->palette.button();
    }

private:
    QString fieldOf(const QModelIndex &index) const { return m_controller.model()->column(index.column()).field; }
    static int itemColumn(const QString &field)
    {
        if (field == QLatin1String("a1504name"))
            return 1;
        if (field == QLatin1String("a1505name"))
            return 2;
        return 0;
    }

    BalController &m_controller;
};

} // namespace

Tfrmbal::Tfrmbal(BalController &controller, QWidget *parent)
    : TreeGridWindow(controller, parent), m_controller(controller), m_note(new QLabel(this))
{
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setFrameShape(QFrame::StyledPanel);
    m_note->setMinimumHeight(22);

    setUp({.name = QStringLiteral("frmbal"), .title = m_controller.caption(), .size = QSize(1100, 620),
           .commands = BalController::commandNames(), .treeName = QStringLiteral("treea15"), .keepHighlight = false,
           .gridName = QStringLiteral("grda15"), .wholeRows = false, .ck1Caption = &BalController::ck1Caption,
           .note = m_note, .rightWidth = 840},
          {"addbal", "delbal", "modbal", "balfilter>balitemfilter", "baltoexcel", "refreshbal", "savebal", "|",
           "trialbal", "exitbal"},
          new BalGridDelegate(m_controller, grid()));

    // The note follows both the current cell and every controller change.
    connect(grid()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { showNote(); });
    connect(&m_controller, &BalController::trialRequested, this, &Tfrmbal::showTrial);
    connect(&m_controller, &BalController::changed, this, [this] { showNote(); });
}

void Tfrmbal::showWindow()
{
    setWindowTitle(m_controller.caption());
    TreeGridWindow::showWindow();
}

void Tfrmbal::showTrial()
{
    // m_frmbal1 is a QPointer, so a new trial window is made only on first use or after the old
    // one has been deleted.
    if (!m_frmbal1)
        m_frmbal1 = new Tfrmbal1(m_controller.trial(), this);
    m_frmbal1->showWindow();
}

void Tfrmbal::showNote()
{
    const QModelIndex current = grid()->currentIndex();
    // With no current cell the note is cleared.
    m_note->setText(current.isValid() ? m_controller.noteText(current.row(), current.column()) : QString());
}
