/*
 * Drives the auto-transfer window over two shared work tables: vta02 holds template headers and
 * vta03 the entries of the current header. Three WorkTableModels present them, with the entry
 * table shown twice using different column sets. Changing the current header reloads entries
 * unless the m_loading counter or editing mode suppresses it. Every database step runs inside
 * guard, so its error is shown instead of propagating. A template is browsed, edited until saved
 * or refreshed, or sits in the data state marked by a0408 equal to kDataState, and makevoucher
 * acts only in that state. The pickers, period asker and book viewer are optional callbacks
 * checked before use.
 */
#include "vouchers/autotransferwindow.h"

#include "app/prompter.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "common/money.h"
#include "masterdata/accounts.h"
#include "masterdata/items.h"
#include "reports/formuladialogs.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "vouchers/entryslots.h"

namespace {

// Flag field for soft deletion of entries: 1 marks an entry deleted and 0 keeps or restores it.
const QString kIsdel = QStringLiteral("isdel");
const QString kQuote = QStringLiteral("'");

// A zero sum shows as an empty cell rather than 0.00, so headers without computed totals look
// blank.
QString sumText(const WorkTable &t, int row, const char *field)
{
    const Money value = t.money(row, QString::fromLatin1(field));
    return value.isZero() ? QString() : value.amountText();
}

} // namespace

// m_entriesA and m_entriesB both wrap vta03, so they always show the same rows and current entry
// with different columns.
AutoTransferController::AutoTransferController(Db &db, Prompter &prompter, WorkTable &vta02, WorkTable &vta03, QObject *parent)
    : QObject(parent), m_db(db), m_prompter(prompter), m_vta02(vta02), m_vta03(vta03),
      m_headers(new WorkTableModel(&vta02, this)), m_entriesA(new WorkTableModel(&vta03, this)),
      m_entriesB(new WorkTableModel(&vta03, this))
{
    const auto col = [&](const char *field, const char *caption, int width) {
        WorkColumn c(QString::fromLatin1(field), QString::fromUtf8(caption), width);
        // Every column built by col refuses the single quote character in typed input.
        c.rejectedChars = kQuote;
        return c;
    };
    WorkColumn state = col("a0408", "标记", 4);
    state.alignment = Qt::AlignCenter;
    // The a0408 column shows 数据 for kDataState and 模板 for anything else.
    state.displayText = [](const WorkTable &t, int row) {
        return t.integer(row, QStringLiteral("a0408")) == kDataState ? QStringLiteral("数据") : QStringLiteral("模板");
    };
    WorkColumn debits = col("jfsum", "借方合计", 14);
    debits.displayText = [](const WorkTable &t, int row) { return sumText(t, row, "jfsum"); };
    WorkColumn credits = col("dfsum", "贷方合计", 14);
    credits.displayText = [](const WorkTable &t, int row) { return sumText(t, row, "dfsum"); };
    m_headers->setColumns({state, col("a0401", "编号", 14), col("a0402", "编制日期", 10), col("a0403", "编制人", 8),
                           col("a0406", "附件数", 6), col("a0407", "备注", 30), debits, credits});
    m_headers->setLockedColumns(headerLockedColumns());

    m_entriesA->setColumns({col("a0501", "序号", 4), col("a0504", "摘要", 20), col("a0505name", "科目编码及名称", 28),
                            col("a0507", "借方取值公式", 30), col("a0508", "贷方取值公式", 30)});
    m_entriesA->setLockedColumns(QString());

    WorkColumn price = col("price", "价格", 10);
    price.quantity = true;
    m_entriesB->setColumns({col("a0501", "序号", 4), col("a0512name", "辅助项目1", 24), col("a0513name", "辅助项目2", 24),
                            col("stype", "规格型号", 12), col("a0516", "批号", 10), col("a0514", "收入数量取值公式", 24),
                            col("a0515", "发出数量取值公式", 24), col("unit", "计量", 6), price});
    m_entriesB->setLockedColumns(entryBLockedColumns());

    // Moving to another template shows its stored entries; a template left in the data state
    // returns to the stored one (its values lived in vta03 only).
    connect(&m_vta02, &WorkTable::currentRowChanged, this, [this](int current) {
        // m_loading is raised during programmatic reloads, and editing keeps the edited template's
        // entries in place, so neither should trigger a reload.
        if (m_loading || m_editing)
            return;
        for (int row = 0; row < m_vta02.rowCount(); ++row) {
            if (row != current && m_vta02.integer(row, QStringLiteral("a0408")) == kDataState) {
                m_vta02.setInteger(row, QStringLiteral("a0408"), kTemplateState);
                // A row left in the data state gets its a0401 restored from a0401o, which keeps
                // the stored number.
                m_vta02.setText(row, QStringLiteral("a0401"), m_vta02.text(row, QStringLiteral("a0401o")));
            }
        }
        guard([this] { loadEntries(); });
    });
}

AutoTransferController::~AutoTransferController() = default;

QString AutoTransferController::headerLockedColumns()
{
    // Slash-delimited field names. The leading and trailing slashes let each name be matched as
    // /name/ without partial hits.
    return QStringLiteral("/a0408/a0401/a0402/a0403/jfsum/dfsum/");
}

QString AutoTransferController::entryBLockedColumns()
{
    return QStringLiteral("/a0501/stype/unit/price/");
}

QString AutoTransferController::refreshQuestion()
{
    return QStringLiteral("凭证没有保存,确定刷新吗?");
}

QString AutoTransferController::deleteQuestion()
{
    return QStringLiteral("凭证模板删除后不能恢复，确定删除吗？");
}

int AutoTransferController::currentTemplate() const
{
    return m_vta02.currentRow();
}

int AutoTransferController::currentEntry() const
{
    return m_vta03.currentRow();
}

void AutoTransferController::setCurrentTemplate(int row)
{
    // Moving to the row that is already current is skipped, so currentRowChanged and its reload do
    // not fire needlessly.
    if (row >= 0 && row < m_vta02.rowCount() && row != m_vta02.currentRow())
        m_vta02.setCurrentRow(row);
}

void AutoTransferController::setCurrentEntry(int row)
{
    if (row >= 0 && row < m_vta03.rowCount())
        m_vta03.setCurrentRow(row);
}

// Returns false when the work threw and the error was shown, and true otherwise.
bool AutoTransferController::guard(const std::function<void()> &work)
{
    return runShowingDbError(m_prompter, Prompter::checkTitle(), work);
}

void AutoTransferController::postEdits()
{
    // Lets the view commit a cell still being typed before a command reads the tables. Every
    // command calls this first.
    if (m_postEdits)
        m_postEdits();
}

void AutoTransferController::setEditing(bool on)
{
    // Returns early when the state is unchanged, so signals are emitted only on a real switch.
    if (m_editing == on)
        return;
    m_editing = on;
    for (WorkTableModel *model : {m_headers, m_entriesA, m_entriesB})
        model->setEditMode(on);
    Q_EMIT editingChanged(on);
    Q_EMIT changed();
}

bool AutoTransferController::hasTemplate() const
{
    return m_vta02.currentRow() >= 0;
}

bool AutoTransferController::isDataState() const
{
    const int row = m_vta02.currentRow();
    return row >= 0 && m_vta02.integer(row, QStringLiteral("a0408")) == kDataState;
}

void AutoTransferController::loadEntries()
{
    const int row = m_vta02.currentRow();
    // A counter rather than a flag, so nested loads such as reload calling loadEntries stay
    // suppressed. The catch restores it before rethrowing, since a leaked increment would silence
    // row changes for good.
    ++m_loading;
    try {
        if (row < 0)
            m_vta03.clear();
        else
            loadTemplateEntries(m_db, m_vta03, m_vta02.text(row, QStringLiteral("a0401o")));
    } catch (...) {
        --m_loading;
        throw;
    }
    --m_loading;
    Q_EMIT changed();
}

void AutoTransferController::reload()
{
    guard([this] {
        const int row = m_vta02.currentRow();
        // Remembers the current template by stored number. After headers reload, it is located
        // again, otherwise the first row becomes current, and an empty list leaves no current row.
        const QString current = row >= 0 ? m_vta02.text(row, QStringLiteral("a0401o")) : QString();
        ++m_loading;
        try {
            loadTemplateHeaders(m_db, m_vta02, QStringLiteral("select * from a02 order by a0401"));
            const int again = m_vta02.locate(QStringLiteral("a0401o"), current);
            if (!m_vta02.isEmpty())
                m_vta02.setCurrentRow(again >= 0 ? again : 0);
        } catch (...) {
            --m_loading;
            throw;
        }
        --m_loading;
        // Called outside the m_loading window because setCurrentRow happened while suppressed, so
        // entries must be loaded explicitly.
        loadEntries();
    });
}

void AutoTransferController::refreshtemplate()
{
    postEdits();
    // Leaving editing after the confirmation throws away unsaved changes, because reload reads
    // everything back from the database.
    if (m_editing) {
        if (!m_prompter.confirm(refreshQuestion(), Prompter::questionTitle()))
            return;
        setEditing(false);
    }
    reload();
}

void AutoTransferController::addtemplate()
{
    postEdits();
    // While editing, the add command adds an entry to the open template instead of starting
    // another one.
    if (m_editing) {
        appendEntry();
        return;
    }
    // Clearing and appending under m_loading keeps the row-change handler from loading entries for
    // a header that is not saved yet.
    ++m_loading;
    m_vta03.clear();
    m_vta02.clear();
    const int header = m_vta02.append();
    m_vta02.setDate(header, QStringLiteral("a0402"), QDate::currentDate());
    m_vta02.setText(header, QStringLiteral("a0403"), m_username);
    m_vta02.setInteger(header, QStringLiteral("a0408"), kTemplateState);
    --m_loading;
    appendEntry();
    setEditing(true);
}

void AutoTransferController::modtemplate()
{
    postEdits();
    if (!hasTemplate())
        return;
    if (m_editing) {
        m_prompter.info(QStringLiteral("已处于编缉状态！"), Prompter::checkTitle());
        return;
    }
    if (isDataState()) {
        m_prompter.info(QStringLiteral("凭证模板处于数值状态，请刷新后再修改！"), Prompter::checkTitle());
        return;
    }
    const QString number = m_vta02.text(m_vta02.currentRow(), QStringLiteral("a0401o"));
    guard([&] {
        ++m_loading;
        try {
            // Narrows the header list to the one template being edited, read fresh from the
            // database, so the edit starts from its stored state.
            loadTemplateHeaders(m_db, m_vta02,
                                QStringLiteral("select * from a02 where a0401=") + sqlText(number) + QStringLiteral(" order by a0401"));
        } catch (...) {
            --m_loading;
            throw;
        }
        --m_loading;
        // The template may have been deleted elsewhere since it was listed. In that case the
        // entries are cleared and editing does not start.
        if (m_vta02.isEmpty()) {
            m_vta03.clear();
            m_prompter.info(QStringLiteral("凭证模板已不存在！"), Prompter::checkTitle());
            return;
        }
        m_vta02.setCurrentRow(0);
        loadEntries();
        setEditing(true);
    });
}

void AutoTransferController::appendEntry()
{
    const int row = m_vta03.append();
    // Sequence number is the row count after appending. For example, the third row gets 3, and
    // rows marked deleted still count.
    m_vta03.setInteger(row, QStringLiteral("a0501"), m_vta03.rowCount());
    m_vta03.setInteger(row, kIsdel, 0);
    m_vta03.setCurrentRow(row);
    Q_EMIT changed();
}

void AutoTransferController::addrow()
{
    postEdits();
    if (!m_editing) {
        m_prompter.info(QStringLiteral("凭证不在编辑状态不能增加分录！"), Prompter::checkTitle());
        return;
    }
    appendEntry();
}

void AutoTransferController::markEntry(int value, const QString &browseMessage)
{
    postEdits();
    if (!m_editing) {
        m_prompter.info(browseMessage, Prompter::checkTitle());
        return;
    }
    const int row = m_vta03.currentRow();
    if (row < 0)
        return;
    // Entries are only flagged through isdel, never removed from vta03, so undelrow can restore
    // them before saving.
    m_vta03.setInteger(row, kIsdel, value);
    Q_EMIT changed();
}

void AutoTransferController::delrow()
{
    markEntry(1, QStringLiteral("凭证不在编辑状态不能删除分录！"));
}

void AutoTransferController::undelrow()
{
    markEntry(0, QStringLiteral("凭证不在编辑状态不能取消删除分录！"));
}

void AutoTransferController::editformula()
{
    postEdits();
    if (!hasTemplate())
        return;
    if (!m_editing) {
        m_prompter.info(QStringLiteral("自动转账凭不在编缉状态！"), Prompter::checkTitle());
        return;
    }
    static const QStringList formulaFields = {QStringLiteral("a0507"), QStringLiteral("a0508"), QStringLiteral("a0514"),
                                              QStringLiteral("a0515")};
    const int row = m_vta03.currentRow();
    // m_fldname names the column the user last focused. The dialog opens only on one of the four
    // formula columns with a current entry.
    if (!formulaFields.contains(m_fldname) || row < 0) {
        m_prompter.info(QStringLiteral("请选择金额或数量取值公式所在的行！"), Prompter::checkTitle());
        return;
    }
    FormulaEditorDialog editor(m_db, m_prompter, m_vta03.text(row, m_fldname), 0, true);
    editor.setCellBuilderEnabled(false);
    if (m_prompter.execDialog(editor))
        m_vta03.setText(row, m_fldname, editor.text());
}

void AutoTransferController::savetemplate()
{
    postEdits();
    const int header = m_vta02.currentRow();
    // Returns with no message when not editing, when no template is current, when in the data
    // state, or when there are no entries.
    if (!m_editing || header < 0 || isDataState() || m_vta03.isEmpty())
        return;
    guard([&] {
        const QStringList problems = checkTemplateLines(m_db, m_vta03);
        if (!problems.isEmpty()) {
            QString text;
            for (const QString &line : problems)
                text += QLatin1Char('\r') + line;
            m_prompter.validationReport(text);
            return;
        }
        // Runs only after the check passes, so nothing is written while problems remain.
        templateOppositeAccounts(m_db, m_vta03);
        saveTemplate(m_db, m_username, m_vta02, header, m_vta03);
        m_prompter.closeValidationReport();
        setEditing(false);
        Q_EMIT changed();
        m_prompter.info(templateSavedMessage(), Prompter::questionTitle());
    });
}

void AutoTransferController::deltemplate()
{
    postEdits();
    const int header = m_vta02.currentRow();
    // Deleting is refused while editing, so a template being changed cannot be removed under the
    // edit.
    if (m_editing || header < 0)
        return;
    if (!m_prompter.confirm(deleteQuestion(), Prompter::questionTitle()))
        return;
    guard([&] {
        // Deletes from the database first. If that throws, guard shows the error and the tables
        // are left untouched.
        deleteTemplate(m_db, m_vta02.text(header, QStringLiteral("a0401o")));
        ++m_loading;
        m_vta03.clear();
        m_vta02.remove(header);
        --m_loading;
        // After removal, entries are reloaded only for a current template that exists and is not
        // in the data state.
        if (!isDataState() && hasTemplate())
            loadEntries();
        Q_EMIT changed();
    });
}

void AutoTransferController::getdata()
{
    postEdits();
    const int header = m_vta02.currentRow();
    if (header < 0)
        return;
    if (m_editing) {
        m_prompter.info(QStringLiteral("在编辑状态不能计算数据！"), Prompter::checkTitle());
        return;
    }
    // Without a period asker the command does nothing. A cancelled period dialog also ends it with
    // no message.
    if (!m_periodAsker)
        return;
    const std::optional<std::pair<QDate, QDate>> period = m_periodAsker();
    if (!period)
        return;
    guard([&] {
        // A second evaluation starts from the stored formulas again.
        if (isDataState())
            loadEntries();
        evaluateTemplate(m_db, m_username, m_vta02, header, m_vta03, period->first, period->second);
        Q_EMIT changed();
    });
}

void AutoTransferController::makevoucher()
{
    postEdits();
    const int header = m_vta02.currentRow();
    if (header < 0)
        return;
    // Vouchers are made only from evaluated values, never from formulas or while editing.
    if (m_editing || !isDataState()) {
        m_prompter.info(notDataStateMessage(), Prompter::checkTitle());
        return;
    }
    guard([&] {
        TransferGeneration result = generateTransferVoucher(m_db, m_username, m_vta02, header, m_vta03);
        // A locked outcome asks the user and, on consent, generates again with the last argument
        // true. Declining leaves without emitting changed.
        if (result.outcome == TransferGeneration::Outcome::VoucherLocked) {
            if (!m_prompter.confirm(result.messages.join(QLatin1Char('\n')), Prompter::questionTitle()))
                return;
            result = generateTransferVoucher(m_db, m_username, m_vta02, header, m_vta03, true);
        }
        Q_EMIT changed();
        if (result.outcome == TransferGeneration::Outcome::Generated)
            m_prompter.info(transferGeneratedMessage(), Prompter::questionTitle());
        else
            m_prompter.info(result.messages.join(QLatin1Char('\n')), Prompter::checkTitle());
    });
}

void AutoTransferController::lookbook()
{
    postEdits();
    const int row = m_vta03.currentRow();
    if (row < 0)
        return;
    // The ledger view needs the entry's account id a0505, so an entry without an account is
    // refused.
    if (m_vta03.text(row, QStringLiteral("a0505")).isEmpty()) {
        m_prompter.info(QStringLiteral("科目编码不能为空！"), Prompter::checkTitle());
        return;
    }
    if (m_bookViewer)
        m_bookViewer(m_vta03, row);
}

void AutoTransferController::entryEdited(int row, const QString &field)
{
    if (row < 0 || row >= m_vta03.rowCount())
        return;
    if (field == QLatin1String("a0505name") || field == QLatin1String("a0512name") || field == QLatin1String("a0513name"))
        m_vta03.setText(row, field, m_vta03.text(row, QString(field + QStringLiteral("old"))));
}

void AutoTransferController::pickAccount(int row)
{
    postEdits();
    if (!m_editing || row < 0 || row >= m_vta03.rowCount() || !m_accountPicker)
        return;
    guard([&] {
        const std::optional<CatanewController::Account> account = m_accountPicker();
        if (!account)
            return;
        const std::optional<DbRow> a = m_db.queryOne(QStringLiteral("select * from a12 where a1202=") + sqlText(account->id));
        // Only accounts with a non-zero a1207 are accepted. Their required item classes a1208 and
        // a1209 go to setEntryAccount.
        if (!a || a->integer(QStringLiteral("a1207")) == 0) {
            m_prompter.info(QStringLiteral("请选择末级科目！"), Prompter::checkTitle());
            return;
        }
        setEntryAccount(m_db, m_vta03, row, account->id, a->text(QStringLiteral("a1208")).trimmed(),
                        a->text(QStringLiteral("a1209")).trimmed());
        Q_EMIT changed();
    });
}

void AutoTransferController::pickItem(int row, int slotNumber)
{
    postEdits();
    if (!m_editing || row < 0 || row >= m_vta03.rowCount())
        return;
    const QString slot = itemSlot(slotNumber);
    // The slot's class root comes from the entry's account. Without it, the slot takes no item and
    // the user is told why.
    const QString rootid = m_vta03.text(row, itemSlotField(slot, "rootid"));
    if (rootid.isEmpty()) {
        m_prompter.info(noSlotClassMessage(slotNumber), Prompter::checkTitle());
        return;
    }
    if (!m_itemPicker)
        return;
    guard([&] {
        const std::optional<QString> chosen = m_itemPicker(rootid, slot);
        if (!chosen)
            return;
        // pickedSlotItem decides whether the chosen item fits the class root. Only an accepted
        // item is written and signalled.
        if (const std::optional<DbRow> item = pickedSlotItem(m_db, m_prompter, *chosen, rootid)) {
            setSlotItem(m_db, m_vta03, row, slot, *item);
            Q_EMIT changed();
        }
    });
}
