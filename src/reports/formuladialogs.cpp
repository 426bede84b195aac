/*
 * The formula editor holds a cell's text and opens two builders that each assemble one piece and
 * append it through addPiece; a builder's OK does not close it, so several pieces can be added in
 * one visit. The function-call builder opens RepfuncDialog to choose a function name and uses the
 * editor's account and item pickers, keeping only the text before "_" of each chosen field.
 * Pickers passed in from outside take precedence; otherwise lookup tables are created on first use
 * and reused. The editor's own OK closes it only in edit mode, and editFormula then returns the
 * text.
 */
#include "reports/formuladialogs.h"

#include "app/prompter.h"
#include "app/worktable.h"
#include "masterdata/accounts.h"
#include "masterdata/catanew.h"
#include "masterdata/items.h"
#include "masterdata/lookcata.h"
#include "masterdata/lookitem_dialog.h"
#include "reports/formulatext.h"
#include "storage/db.h"

// operatorCharacter takes each entry's first character as the operator, so every entry must start
// with its operator symbol; the space in "- (减)" does not matter.
QStringList formulaOperators()
{
    return {QStringLiteral("+(加)"), QStringLiteral("- (减)"), QStringLiteral("* (乘)"), QStringLiteral("/(除)")};
}

namespace {

// The text of a field before its first "_": the name or code it shows.
QString codePart(const QString &field)
{
    // With no "_", the whole text is returned, so a plain code passes through unchanged;
    // "NC.JF.YE_(年初借方余额)" gives "NC.JF.YE".
    return field.section(QLatin1Char('_'), 0, 0);
}

// An out-of-range index such as -1 makes value() return an empty string, which gives a null QChar
// here.
QChar operatorCharacter(int index)
{
    const QString entry = formulaOperators().value(index);
    return entry.isEmpty() ? QChar() : entry.front();
}

} // namespace

// ---- 报表函数

QStringList RepfuncDialog::groupNames()
{
    return {QStringLiteral("余额"), QStringLiteral("数量余额"), QStringLiteral("合计"), QStringLiteral("累计")};
}

// Group 0 yields 24 names (the six balances plain, then with "CFL.", "SNTQ." and "CFL.SNTQ." in
// front), group 1 yields 12, and groups 2 and 3 yield 8 each; an unknown group yields an empty
// list.
QStringList RepfuncDialog::groupFunctions(int group)
{
    const QStringList balances = {QStringLiteral("NC.JF.YE"), QStringLiteral("NC.DF.YE"), QStringLiteral("QC.JF.YE"),
                                  QStringLiteral("QC.DF.YE"), QStringLiteral("QM.JF.YE"), QStringLiteral("QM.DF.YE")};
    const QStringList quantities = {QStringLiteral("NC.JF.SL.YE"), QStringLiteral("NC.DF.SL.YE"), QStringLiteral("QC.JF.SL.YE"),
                                    QStringLiteral("QC.DF.SL.YE"), QStringLiteral("QM.JF.SL.YE"), QStringLiteral("QM.DF.SL.YE")};
    const auto prefixed = [](const QStringList &names, const QString &prefix) {
        QStringList result;
        for (const QString &name : names)
            result.append(prefix + name);
        return result;
    };
    // The period totals and cumulative totals: BQ, then the same with SNTQ in place of BQ.
    const auto periodNames = [](const QString &kind) {
        QStringList names;
        for (const QString &start : {QStringLiteral("BQ"), QStringLiteral("SNTQ")}) {
            for (const QString &side : {QStringLiteral("JF"), QStringLiteral("DF")})
                names.append(start + QLatin1Char('.') + side + QLatin1Char('.') + kind);
            for (const QString &side : {QStringLiteral("JF"), QStringLiteral("DF")})
                names.append(start + QLatin1Char('.') + side + QStringLiteral(".SL.") + kind);
        }
        return names;
    };
    // For group 2 the order is "BQ.JF.HJ", "BQ.DF.HJ", "BQ.JF.SL.HJ", "BQ.DF.SL.HJ", followed by
    // the same four with "SNTQ".
    switch (group) {
    case 0:
        return balances + prefixed(balances, QStringLiteral("CFL.")) + prefixed(balances, QStringLiteral("SNTQ."))
               + prefixed(balances, QStringLiteral("CFL.SNTQ."));
    case 1:
        return quantities + prefixed(quantities, QStringLiteral("SNTQ."));
    case 2:
        return periodNames(QStringLiteral("HJ"));
    case 3:
        return periodNames(QStringLiteral("LJ"));
    default:
        return {};
    }
}

// Out-of-range groups are ignored. The current entry is cleared because its index pointed into the
// previous group's list.
void RepfuncDialog::setGroup(int group)
{
    if (group < 0 || group >= groupNames().size())
        return;
    m_group = group;
    m_current = -1;
    Q_EMIT changed();
}

// The "_" placed after the name is the separator that codePart later splits on. A name missing
// from the table still gets an entry, with an empty description.
QStringList RepfuncDialog::entries() const
{
    QStringList entries;
    const QList<BalanceFunctionName> &table = balanceFunctionNames();
    for (const QString &name : groupFunctions(m_group)) {
        const int index = balanceFunctionIndex(name);
        entries.append(name + QStringLiteral("_(") + (index >= 0 ? table[index].description : QString()) + QLatin1Char(')'));
    }
    return entries;
}

// An out-of-range entry clears the selection rather than keeping the previous one.
void RepfuncDialog::setCurrentEntry(int entry)
{
    m_current = entry >= 0 && entry < groupFunctions(m_group).size() ? entry : -1;
    Q_EMIT changed();
}

// pressOk passes m_current here, so with nothing current it returns and the dialog stays open.
void RepfuncDialog::chooseEntry(int entry)
{
    if (entry < 0 || entry >= groupFunctions(m_group).size())
        return;
    m_current = entry;
    m_chosen = entry;
    accept();
}

// The text is rebuilt from the current group's entries, giving the same "name_(description)" form
// that was shown.
QString RepfuncDialog::chosenEntry() const
{
    return isAccepted() && m_chosen >= 0 ? entries().value(m_chosen) : QString();
}

// ---- the function-call builder

FunctionCallDialog::FunctionCallDialog(FormulaEditorDialog &editor, QObject *parent)
    : DialogController(parent), m_editor(editor)
{
}

// Index 0 is the empty "no month" entry, so an index equals its month number.
QStringList FunctionCallDialog::monthEntries()
{
    QStringList entries = {QString()};
    for (int month = 1; month <= 12; ++month)
        entries.append(QString::number(month) + QStringLiteral("月"));
    return entries;
}

// Index 0 is valid and means no month: call() writes an empty month field for it, just as for -1.
void FunctionCallDialog::setMonthIndex(int index)
{
    m_month = index >= 0 && index <= 12 ? index : -1;
    Q_EMIT changed();
}

void FunctionCallDialog::setOperatorIndex(int index)
{
    m_operator = index >= 0 && index < formulaOperators().size() ? index : -1;
    Q_EMIT changed();
}

// A cancel, or an OK with no entry chosen, leaves the current function text unchanged.
void FunctionCallDialog::pickFunction()
{
    RepfuncDialog dialog;
    if (!m_editor.prompter().execDialog(dialog) || dialog.chosenEntry().isEmpty())
        return;
    m_function = dialog.chosenEntry();
    Q_EMIT changed();
}

// The pick and the name lookup run inside runShowingDbError under the check title; changed is
// emitted only when an id comes back.
void FunctionCallDialog::pickAccount()
{
    runShowingDbError(m_editor.prompter(), Prompter::checkTitle(), [&] {
        const std::optional<QString> id = m_editor.pickAccountId();
        if (!id)
            return;
        m_account = getfullcataname(m_editor.db(), *id);
        Q_EMIT changed();
    });
}

// Any slot other than 1 writes the second item field.
void FunctionCallDialog::pickItem(int slot)
{
    runShowingDbError(m_editor.prompter(), Prompter::checkTitle(), [&] {
        const std::optional<QString> id = m_editor.pickItemId(slot);
        if (!id)
            return;
        (slot == 1 ? m_item1 : m_item2) = getfullitemname(m_editor.db(), *id);
        Q_EMIT changed();
    });
}

// Always five fields separated by four commas, in the shape scanFunctionToken expects; for
// example, function "QM.JF.YE_(…)", account code "1001", no items and month index 3 give
// "{QM.JF.YE,1001,,,3}".
QString FunctionCallDialog::call() const
{
    const QString month = m_month >= 1 ? QString::number(m_month) : QString();
    return QLatin1Char('{') + codePart(m_function) + QLatin1Char(',') + codePart(m_account) + QLatin1Char(',')
           + codePart(m_item1) + QLatin1Char(',') + codePart(m_item2) + QLatin1Char(',') + month + QLatin1Char('}');
}

// These two checks match scanFunctionToken's checks for a missing name and for all three codes
// being empty, so a call that passes them is not rejected for those reasons.
void FunctionCallDialog::pressOk()
{
    if (m_function.isEmpty()) {
        m_editor.prompter().info(QStringLiteral("取值公式不能为空！"), Prompter::checkTitle());
        return;
    }
    if (m_account.isEmpty() && m_item1.isEmpty() && m_item2.isEmpty()) {
        m_editor.prompter().info(QStringLiteral("科目、辅助1、辅助2至少选择一项！"), Prompter::checkTitle());
        return;
    }
    // The builder does not close, so the user can add another call.
    m_editor.addPiece(operatorCharacter(m_operator), call());
}

// ---- the cell-reference builder

CellReferenceDialog::CellReferenceDialog(FormulaEditorDialog &editor, int rowCount, QObject *parent)
    : DialogController(parent), m_editor(editor), m_rowCount(rowCount), m_row(rowCount > 0 ? 0 : -1)
{
}

// Rows are shown 1-based; row index i stands for row i + 1.
QStringList CellReferenceDialog::rowEntries() const
{
    QStringList entries;
    for (int row = 1; row <= m_rowCount; ++row)
        entries.append(QString::number(row) + QStringLiteral("行"));
    return entries;
}

// There are 30 columns, the same limit scanCellReference enforces.
QStringList CellReferenceDialog::columnEntries()
{
    QStringList entries;
    for (int column = 1; column <= 30; ++column)
        entries.append(QString::number(column) + QStringLiteral("列\t"));
    return entries;
}

// An out-of-range index becomes -1, which makes preview() empty.
void CellReferenceDialog::setRowIndex(int index)
{
    m_row = index >= 0 && index < m_rowCount ? index : -1;
    Q_EMIT changed();
}

void CellReferenceDialog::setColumnIndex(int index)
{
    m_column = index >= 0 && index < 30 ? index : -1;
    Q_EMIT changed();
}

void CellReferenceDialog::setOperatorIndex(int index)
{
    m_operator = index >= 0 && index < formulaOperators().size() ? index : -1;
    Q_EMIT changed();
}

// For example, row index 2, column index 4 and operator index 0 give "+[3,5]".
QString CellReferenceDialog::preview() const
{
    if (m_row < 0 || m_column < 0 || m_operator < 0)
        return QString();
    return operatorCharacter(m_operator) + QLatin1Char('[') + QString::number(m_row + 1) + QLatin1Char(',')
           + QString::number(m_column + 1) + QLatin1Char(']');
}

void CellReferenceDialog::pressOk()
{
    const QString piece = preview();
    if (piece.isEmpty())
        return;
    // The first character is the operator and the rest is the reference. On an empty text addPiece
    // drops the operator, so the result is "=[3,5]".
    m_editor.addPiece(piece[0], piece.mid(1));
}

// ---- the editor

FormulaEditorDialog::FormulaEditorDialog(Db &db, Prompter &prompter, const QString &text, int rowCount, bool editMode,
                                         QObject *parent)
    : DialogController(parent), m_db(db), m_prompter(prompter), m_text(text), m_rowCount(rowCount), m_editMode(editMode)
{
}

FormulaEditorDialog::~FormulaEditorDialog() = default;

// changed is emitted only for an actual change.
void FormulaEditorDialog::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT changed();
}

// "" with '+' and "[3,5]" gives "=[3,5]"; appending '*' and "{QM.JF.YE,1001,,,3}" then gives
// "=[3,5]*{QM.JF.YE,1001,,,3}".
void FormulaEditorDialog::addPiece(QChar operatorCharacter, const QString &piece)
{
    setText(m_text.isEmpty() ? QString(QLatin1Char('=') + piece) : QString(m_text + operatorCharacter + piece));
}

// An injected picker replaces the default lookup entirely. The default's table is built on first
// use and kept for later picks. A negative row means the pick was cancelled; otherwise the row's
// a1202 is returned.
std::optional<QString> FormulaEditorDialog::pickAccountId()
{
    if (m_accountPicker)
        return m_accountPicker();
    if (!m_vtlookcata)
        m_vtlookcata = std::make_unique<WorkTable>(QStringLiteral("vtlookcata"), CatanewController::vta12Fields());
    const int row = lookcataPick(m_db, m_prompter, *m_vtlookcata, m_db.query(QStringLiteral("select * from a12 order by a1202")));
    if (row < 0)
        return std::nullopt;
    return m_vtlookcata->text(row, QStringLiteral("a1202"));
}

// Only the injected picker receives the slot; the default lookup offers the same list for both
// slots and returns the row's a1402.
std::optional<QString> FormulaEditorDialog::pickItemId(int slot)
{
    if (m_itemPicker)
        return m_itemPicker(slot);
    if (!m_vtlookitem)
        m_vtlookitem = std::make_unique<WorkTable>(QStringLiteral("vtlookitem"), vta14Fields());
    const int row =
        lookitemPick(m_db, m_prompter, *m_vtlookitem, m_db.query(QStringLiteral("select * from a14 order by a1402")), true);
    if (row < 0)
        return std::nullopt;
    return m_vtlookitem->text(row, QStringLiteral("a1402"));
}

// In view mode nothing opens. The builder refers to this editor and lives only for this call; its
// result is ignored because pieces are already written through addPiece.
void FormulaEditorDialog::openFunctionBuilder()
{
    if (!m_editMode)
        return;
    FunctionCallDialog builder(*this);
    m_prompter.execDialog(builder);
}

// Requires both edit mode and the cell builder not having been switched off.
void FormulaEditorDialog::openCellBuilder()
{
    if (!isCellBuilderEnabled())
        return;
    CellReferenceDialog builder(*this, m_rowCount);
    m_prompter.execDialog(builder);
}

// In view mode OK does nothing, so the only way out is exit, and editFormula then returns nullopt.
void FormulaEditorDialog::pressOk()
{
    if (m_editMode)
        accept();
}

// Empty pickers leave the editor on its default lookups. The text is returned only when the dialog
// was accepted.
std::optional<QString> editFormula(Db &db, Prompter &prompter, const QString &text, int rowCount, bool editMode,
                                   const FormulaEditorDialog::AccountPicker &accountPicker,
                                   const FormulaEditorDialog::ItemPicker &itemPicker)
{
    FormulaEditorDialog editor(db, prompter, text, rowCount, editMode);
    editor.setAccountPicker(accountPicker);
    editor.setItemPicker(itemPicker);
    if (!prompter.execDialog(editor))
        return std::nullopt;
    return editor.text();
}
