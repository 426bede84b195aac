/*
 * Builds the Qt windows of the four formula dialogs and keeps each one in step with its
 * controller. Every user edit or button press goes straight to a controller setter or press
 * method. Each window then rebuilds its widgets from the controller in refresh, which runs once at
 * construction and again on every changed signal. During refresh the signals of the widgets being
 * set are blocked, so values taken from the controller are not sent back to it as new edits.
 * Closing a window through reject passes the controller's exit or cancel method to rejectThrough.
 */
#include "reports/ui/formulawindows.h"

#include "app/ui/dialogclose.h"
#include "masterdata/ui/masterdatawidgets.h"
#include "reports/formuladialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Adds a text-only action to the bar and returns the button the toolbar made for it, so the caller
// can name, enable and connect it. The cast expects the QToolButton that QToolBar creates for a
// plain action.
QToolButton *toolButton(QToolBar *bar, const QString &text, const QString &name)
{
    QAction *action = bar->addAction(text);
    auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
    button->setObjectName(name);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// A read-only field with a "…" button that picks its value.
QLineEdit *pickField(QFormLayout *form, const QString &caption, const QString &name, const std::function<void()> &pick)
{
    // Zero margins keep the edit and its button in line with the other form rows. The edit
    // stretches with factor 1 while the button keeps its size.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *edit = new QLineEdit(row);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    auto *button = new QToolButton(row);
    // The button's object name is the field's name followed by "pick", for example
    // "edaccountpick".
    button->setObjectName(name + QStringLiteral("pick"));
    button->setText(QStringLiteral("…"));
    // The row is the connection's context, so the pick callback is dropped when the row widget is
    // destroyed.
    QObject::connect(button, &QToolButton::clicked, row, pick);
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    form->addRow(caption, row);
    return edit;
}

} // namespace

// ---- 报表取值表达式编辑

Tfrmformulate1::Tfrmformulate1(FormulaEditorDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_text(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmformulate1"));
    setWindowTitle(controller.caption());
    resize(560, 260);
    auto *bar = new QToolBar(this);
    QToolButton *function = toolButton(bar, QStringLiteral("取值公式编辑"), QStringLiteral("btnfunction"));
    QToolButton *cells = toolButton(bar, QStringLiteral("单元格求和公式"), QStringLiteral("btncells"));
    QToolButton *ok = toolButton(bar, QStringLiteral("确定"), QStringLiteral("btnok"));
    QToolButton *exit = toolButton(bar, QStringLiteral("退出"), QStringLiteral("btnexit"));
    // Building a function call and confirming work only in edit mode. The cell-sum builder has its
    // own switch, and exit is never disabled.
    for (QToolButton *button : {function, ok})
        button->setEnabled(controller.isEditMode());
    cells->setEnabled(controller.isCellBuilderEnabled());
    m_text->setObjectName(QStringLiteral("memoformula"));
    // Outside edit mode the text can be read but not changed, which matches the disabled 确定
    // button.
    m_text->setReadOnly(!controller.isEditMode());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(m_text, 1);

    // Every keystroke copies the whole text into the controller. This is safe because refresh
    // leaves the edit alone while its text already equals the controller's.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { m_controller.setText(m_text->toPlainText()); });
    connect(function, &QToolButton::clicked, this, [this] { m_controller.openFunctionBuilder(); });
    connect(cells, &QToolButton::clicked, this, [this] { m_controller.openCellBuilder(); });
    connect(ok, &QToolButton::clicked, this, [this] { m_controller.pressOk(); });
    connect(exit, &QToolButton::clicked, this, [this] { m_controller.pressExit(); });
    connect(&controller, &DialogController::changed, this, [this] { refresh(); });
    closeOnFinish(this, controller);
    // Fills the edit with the controller's starting text.
    refresh();
}

void Tfrmformulate1::refresh()
{
    // When the texts already match, returning early keeps the user's cursor and undo history.
    // Otherwise the text is replaced with signals blocked, so setText is not called again with the
    // same text, and the cursor is moved to the end.
    if (m_text->toPlainText() == m_controller.text())
        return;
    const QSignalBlocker block(m_text);
    m_text->setPlainText(m_controller.text());
    m_text->moveCursor(QTextCursor::End);
}

void Tfrmformulate1::reject()
{
    // Escape or the window's close button goes through the controller's pressExit instead of
    // closing the dialog directly.
    rejectThrough(this, m_controller, &FormulaEditorDialog::pressExit);
}

// ---- the function-call builder

Tfrmformulate2::Tfrmformulate2(FunctionCallDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_month(new QComboBox(this)), m_operator(new QComboBox(this))
{
    setObjectName(QStringLiteral("frmformulate2"));
    setWindowTitle(controller.caption());
    auto *form = new QFormLayout;
    // The four fields are read-only. Their values change only through the controller's pick
    // methods and reach the screen through refresh.
    m_function = pickField(form, QStringLiteral("取值公式："), QStringLiteral("edfunction"), [this] { m_controller.pickFunction(); });
    m_account = pickField(form, QStringLiteral("会计科目："), QStringLiteral("edaccount"), [this] { m_controller.pickAccount(); });
    m_item1 = pickField(form, QStringLiteral("辅助项目1："), QStringLiteral("editem1"), [this] { m_controller.pickItem1(); });
    m_item2 = pickField(form, QStringLiteral("辅助项目2："), QStringLiteral("editem2"), [this] { m_controller.pickItem2(); });
    m_month->setObjectName(QStringLiteral("cbmonth"));
    // Both lists are filled once here. The indexes that the controller keeps and returns are
    // positions in these lists.
    m_month->addItems(FunctionCallDialog::monthEntries());
    m_operator->setObjectName(QStringLiteral("cboperator"));
    m_operator->addItems(formulaOperators());
    form->addRow(QStringLiteral("取值月份："), m_month);
    form->addRow(QStringLiteral("运算符："), m_operator);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(makeOkCancelRow(this, [this] { m_controller.pressOk(); }, [this] { m_controller.pressCancel(); }));

    // Forwards index changes from the user. Refresh blocks these same signals when it sets the
    // indexes.
    connect(m_month, &QComboBox::currentIndexChanged, this, [this](int index) { m_controller.setMonthIndex(index); });
    connect(m_operator, &QComboBox::currentIndexChanged, this, [this](int index) { m_controller.setOperatorIndex(index); });
    connect(&controller, &DialogController::changed, this, [this] { refresh(); });
    closeOnFinish(this, controller);
    refresh();
}

void Tfrmformulate2::refresh()
{
    // The read-only fields have no connections, so they are set without signal blockers.
    m_function->setText(m_controller.functionText());
    m_account->setText(m_controller.accountText());
    m_item1->setText(m_controller.item1Text());
    m_item2->setText(m_controller.item2Text());
    // The blockers last until the end of refresh and cover both index changes.
    const QSignalBlocker blockMonth(m_month);
    const QSignalBlocker blockOperator(m_operator);
    m_month->setCurrentIndex(m_controller.monthIndex());
    m_operator->setCurrentIndex(m_controller.operatorIndex());
}

void Tfrmformulate2::reject()
{
    rejectThrough(this, m_controller, &FunctionCallDialog::pressCancel);
}

// ---- 单元格计算

Tfrmformulate3::Tfrmformulate3(CellReferenceDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_rows(new QListWidget(this)), m_columns(new QListWidget(this)),
      m_operator(new QComboBox(this)), m_preview(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmformulate3"));
    setWindowTitle(controller.caption());
    m_rows->setObjectName(QStringLiteral("lbrows"));
    // The row entries come from this controller instance, while the column entries are the same
    // for every dialog.
    m_rows->addItems(controller.rowEntries());
    m_columns->setObjectName(QStringLiteral("lbcolumns"));
    m_columns->addItems(CellReferenceDialog::columnEntries());
    m_operator->setObjectName(QStringLiteral("cboperator"));
    m_operator->addItems(formulaOperators());
    m_preview->setObjectName(QStringLiteral("edpreview"));
    m_preview->setReadOnly(true);
    auto *lists = new QHBoxLayout;
    lists->addWidget(m_rows);
    lists->addWidget(m_columns);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnok"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btncancel"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("运算符："), this));
    bottom->addWidget(m_operator);
    bottom->addWidget(m_preview, 1);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);

    // currentRowChanged sends -1 when a list has no current row, and that value is passed to the
    // controller unchanged.
    connect(m_rows, &QListWidget::currentRowChanged, this, [this](int row) { m_controller.setRowIndex(row); });
    connect(m_columns, &QListWidget::currentRowChanged, this, [this](int row) { m_controller.setColumnIndex(row); });
    connect(m_operator, &QComboBox::currentIndexChanged, this, [this](int index) { m_controller.setOperatorIndex(index); });
    connect(ok, &QPushButton::clicked, this, [this] { m_controller.pressOk(); });
    connect(cancel, &QPushButton::clicked, this, [this] { m_controller.pressCancel(); });
    connect(&controller, &DialogController::changed, this, [this] { refresh(); });
    closeOnFinish(this, controller);
    refresh();
}

void Tfrmformulate3::refresh()
{
    // All three blockers are in place before any selection is set, so moving one list does not
    // trigger a setter that would change the others.
    const QSignalBlocker blockRows(m_rows);
    const QSignalBlocker blockColumns(m_columns);
    const QSignalBlocker blockOperator(m_operator);
    m_rows->setCurrentRow(m_controller.rowIndex());
    m_columns->setCurrentRow(m_controller.columnIndex());
    m_operator->setCurrentIndex(m_controller.operatorIndex());
    // The preview is taken from the controller, which builds it from the current row, column and
    // operator; the field is read-only.
    m_preview->setText(m_controller.preview());
}

void Tfrmformulate3::reject()
{
    rejectThrough(this, m_controller, &CellReferenceDialog::pressCancel);
}

// ---- 报表函数

Tfrmrepfunc::Tfrmrepfunc(RepfuncDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_groups(new QListWidget(this)), m_functions(new QListWidget(this))
{
    setObjectName(QStringLiteral("frmrepfunc"));
    setWindowTitle(controller.caption());
    resize(520, 420);
    auto *bar = new QToolBar(this);
    QToolButton *ok = toolButton(bar, QStringLiteral("确定"), QStringLiteral("btnok"));
    QToolButton *cancel = toolButton(bar, QStringLiteral("退出"), QStringLiteral("btncancel"));
    m_groups->setObjectName(QStringLiteral("lbgroups"));
    m_groups->addItems(RepfuncDialog::groupNames());
    // Keeps the group list narrow, leaving the stretch to the function list.
    m_groups->setMaximumWidth(120);
    m_functions->setObjectName(QStringLiteral("lbfunctions"));
    auto *lists = new QHBoxLayout;
    lists->addWidget(m_groups);
    lists->addWidget(m_functions, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(lists, 1);

    // Choosing a group changes which entries the controller returns. Refresh reloads the function
    // list from those entries.
    connect(m_groups, &QListWidget::currentRowChanged, this, [this](int row) { m_controller.setGroup(row); });
    connect(m_functions, &QListWidget::currentRowChanged, this, [this](int row) { m_controller.setCurrentEntry(row); });
    // A double-click chooses the entry at the clicked item's row, as a separate call from merely
    // moving the selection.
    connect(m_functions, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { m_controller.chooseEntry(m_functions->row(item)); });
    connect(ok, &QToolButton::clicked, this, [this] { m_controller.pressOk(); });
    connect(cancel, &QToolButton::clicked, this, [this] { m_controller.pressCancel(); });
    connect(&controller, &DialogController::changed, this, [this] { refresh(); });
    closeOnFinish(this, controller);
    refresh();
}

void Tfrmrepfunc::refresh()
{
    const QSignalBlocker blockGroups(m_groups);
    const QSignalBlocker blockFunctions(m_functions);
    m_groups->setCurrentRow(m_controller.group());
    const QStringList entries = m_controller.entries();
    // Compares the list with the controller's entries item by item and rebuilds it only when they
    // differ. For example, three items with the same three texts are left as they are, so a
    // refresh that only moves the current row does not clear the list.
    bool same = m_functions->count() == entries.size();
    for (int i = 0; same && i < entries.size(); ++i)
        same = m_functions->item(i)->text() == entries[i];
    if (!same) {
        m_functions->clear();
        m_functions->addItems(entries);
    }
    // The current row is set after any rebuild, because clearing the list drops the selection.
    m_functions->setCurrentRow(m_controller.currentEntry());
}

void Tfrmrepfunc::reject()
{
    rejectThrough(this, m_controller, &RepfuncDialog::pressCancel);
}
