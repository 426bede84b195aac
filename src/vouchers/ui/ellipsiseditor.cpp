/*
 * Gives entry grids the field behind a cell, and a line edit with a trailing … button whose click
 * runs the given callback.
 */
#include "vouchers/ui/ellipsiseditor.h"

#include "app/worktablemodel.h"

#include <QHBoxLayout>
#include <QTableView>
#include <QToolButton>

QString gridFieldAt(const QTableView *grid, const QModelIndex &index)
{
    // Only a WorkTableModel knows column fields; any other model yields an empty field.
    auto *model = qobject_cast<WorkTableModel *>(grid->model());
    if (!model || !index.isValid())
        return QString();
    return model->column(index.column()).field;
}

EllipsisEditor::EllipsisEditor(QWidget *parent, std::function<void()> pressed) : QWidget(parent), edit(new QLineEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("ellipsis"));
    button->setText(QStringLiteral("…"));
    // NoFocus keeps focus in the line edit when the button is clicked, and setFocusProxy passes
    // the editor's focus to that edit.
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    setFocusProxy(edit);
    QObject::connect(button, &QToolButton::clicked, this, std::move(pressed));
}
