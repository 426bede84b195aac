/*
 * Builds the read-only trial balance. fill() sums the stored opening-balance rows of a15 over each
 * level-1 account's subtree into m_vtbal, then appends a total row and any error rows. The model
 * shown on the grid reads the same table, and lines(), fillSheet() and toexcel() all take their
 * text from that model. So fill() must run before any of them, and the balanced flag it sets holds
 * only until the next fill().
 */
#include "masterdata/bal1.h"

#include "app/prompter.h"
#include "output/gridexport.h"
#include "masterdata/accounts.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <stdexcept>
#include <utility>

// The model is created with this object as its parent and views the same vtbal that fill()
// rewrites.
Bal1Controller::Bal1Controller(Db &mycon, Prompter &prompter, WorkTable &vtbal, QObject *parent)
    : QObject(parent), m_db(mycon), m_prompter(prompter), m_vtbal(vtbal), m_model(new WorkTableModel(&vtbal, this))
{
    // Columns 3 and 7 are the direction columns and 4 and 8 the balance columns; the index-based
    // tweaks below depend on this order.
    QList<WorkColumn> columns = {{QStringLiteral("sn"), QStringLiteral("序号"), 5},
                                 {QStringLiteral("a1503"), QStringLiteral("科目编码"), 10},
                                 {QStringLiteral("a1503name"), QStringLiteral("科目名称"), 24},
                                 {QStringLiteral("dorc"), QStringLiteral("借/贷"), 4},
                                 {QStringLiteral("a1507"), QStringLiteral("年初余额"), 14},
                                 {QStringLiteral("a1508"), QStringLiteral("借方累计"), 14},
                                 {QStringLiteral("a1509"), QStringLiteral("贷方累计"), 14},
                                 {QStringLiteral("enddorc"), QStringLiteral("借/贷"), 4},
                                 {QStringLiteral("monbal"), QStringLiteral("期末余额"), 14}};
    columns[3].alignment = Qt::AlignCenter;
    columns[7].alignment = Qt::AlignCenter;
    // Balances show their size; the direction stands beside them.
    columns[4].displayText = [](const WorkTable &t, int row) { return t.money(row, "a1507").abs().amountText(); };
    columns[8].displayText = [](const WorkTable &t, int row) { return t.money(row, "monbal").abs().amountText(); };
    m_model->setColumns(columns);
    // The grid is read-only; fill() is the only writer of this table.
    m_model->setEditMode(false);
}

void Bal1Controller::fill()
{
    // The query runs before the table is cleared, so a DbError here leaves the previous rows and
    // flags unchanged.
    const DbRows accounts = m_db.query(QStringLiteral("select * from a12 where a1206=1 order by a1202"));
    WorkTable::UpdateBlock block(m_vtbal);
    m_vtbal.clear();
    m_filled = false;
    m_balanced = false;
    // A chart with no level-1 accounts leaves an empty table with both flags false, and no total
    // row is added.
    if (accounts.empty())
        return;
    MoneyTotal to, td, tc;
    int sn = 0;
    const int total = int(accounts.size());
    int done = 0;
    for (const DbRow &account : accounts) {
        const QString id = account.text(QStringLiteral("a1202"));
        MoneyTotal so, sd, sc;
        // The account's own rows and those of its subtree (never a sibling sharing a code prefix).
        m_db.forEach(QStringLiteral("select * from a15 where ") + subtreeCondition(QStringLiteral("a1503"), id),
                     [&](const DbRow &row) {
                         so.add(row.money(QStringLiteral("a1507")));
                         sd.add(row.money(QStringLiteral("a1508")));
                         sc.add(row.money(QStringLiteral("a1509")));
                     });
        // Listed when any of its figures is non-zero, as the books do: 100 贷 with 100 借方累计 sum to
        // zero, yet the account has figures that enter the totals and the errors below.
        if (!so.value().isZero() || !sd.value().isZero() || !sc.value().isZero() || so.overflowed() || sd.overflowed()
            || sc.overflowed()) {
            const int at = m_vtbal.append();
            m_vtbal.setInteger(at, QStringLiteral("sn"), ++sn);
            m_vtbal.setInteger(at, QStringLiteral("issumrow"), 0);
            m_vtbal.setText(at, QStringLiteral("a1503"), account.text(QStringLiteral("a1203")));
            m_vtbal.setText(at, QStringLiteral("a1503name"), account.text(QStringLiteral("a1205")));
            // An out-of-range sum is shown as an empty Money, but it still forces the grand total
            // out of range through the loop below.
            m_vtbal.setMoney(at, QStringLiteral("a1507"), so.overflowed() ? Money() : so.value());
            m_vtbal.setMoney(at, QStringLiteral("a1508"), sd.overflowed() ? Money() : sd.value());
            m_vtbal.setMoney(at, QStringLiteral("a1509"), sc.overflowed() ? Money() : sc.value());
        }
        // Folds this account's three sums into the grand totals, whether or not the account was
        // listed as a row.
        for (const auto &[sum, grand] : {std::pair{&so, &to}, std::pair{&sd, &td}, std::pair{&sc, &tc}}) {
            if (sum->overflowed())
                grand->add(Money::fromTicks(Money::kLimitTicks + 1)); // marks the total as out of range
            else
                grand->add(sum->value());
        }
        // Progress counts every level-1 account, including those skipped because all their figures
        // were zero.
        Q_EMIT progress(++done, total);
    }
    const bool outOfRange = to.overflowed() || td.overflowed() || tc.overflowed();
    const Money o = outOfRange ? Money() : to.value();
    const Money d = outOfRange ? Money() : td.value();
    const Money c = outOfRange ? Money() : tc.value();
    // Balanced means the signed opening balances cancel and total debit equals total credit.
    m_balanced = !outOfRange && o.isZero() && c == d;
    // Total and error rows continue the sn numbering after the account rows. Only the total row
    // (kind 1) carries figures; error rows (kind 2) carry only a label and a message.
    const auto addRow = [&](int kind, const QString &label, const QString &name, bool figures) {
        const int at = m_vtbal.append();
        m_vtbal.setInteger(at, QStringLiteral("sn"), ++sn);
        m_vtbal.setInteger(at, QStringLiteral("issumrow"), kind);
        m_vtbal.setText(at, QStringLiteral("a1503"), label);
        m_vtbal.setText(at, QStringLiteral("a1503name"), name);
        if (figures) {
            m_vtbal.setMoney(at, QStringLiteral("a1507"), o);
            m_vtbal.setMoney(at, QStringLiteral("a1508"), d);
            m_vtbal.setMoney(at, QStringLiteral("a1509"), c);
        }
    };
    addRow(1, QStringLiteral("合计："), m_balanced ? balancedText() : unbalancedText(), true);
    // When out of range, o, d and c are all empty Money, so only this error row appears and the
    // three checks below stay silent.
    if (outOfRange)
        addRow(2, QStringLiteral("错误："), Money::totalOutOfRangeMessage(QStringLiteral("余额合计")), false);
    if (!o.isZero())
        addRow(2, QStringLiteral("错误1："), QStringLiteral("年初借方余额合计不等于贷方合计"), false);
    if (d != c)
        addRow(2, QStringLiteral("错误2："), QStringLiteral("借方累计不等于贷方累计"), false);
    // Example: o=100, d=50, c=150 gives 错误1 and 错误2, but o+d-c is 0, so 错误3 is not added.
    if (!(o + d - c).isZero()) // in range: cannot wrap
        addRow(2, QStringLiteral("错误3："), QStringLiteral("期末借方余额合计不等于贷方合计"), false);
    // At least the total row exists here, so row 0 is valid.
    m_vtbal.setCurrentRow(0);
    m_filled = true;
}

// Uses the model's display text, so balances appear as absolute values, exactly as on the grid.
QStringList Bal1Controller::lines() const
{
    QStringList result;
    QStringList title;
    for (int c = 0; c < m_model->columnCount(); ++c)
        title.append(m_model->column(c).caption);
    result.append(title.join(QLatin1Char('\t')));
    for (int row = 0; row < m_vtbal.rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < m_model->columnCount(); ++c)
            cells.append(m_model->displayText(row, c));
        result.append(cells.join(QLatin1Char('\t')));
    }
    return result;
}

void Bal1Controller::fillSheet(Spreadsheet &sheet) const
{
    fillGridSheet(sheet, m_vtbal, *m_model, QStringLiteral("试算平衡表"));
}

// Export failures are shown through the prompter rather than thrown to the caller.
void Bal1Controller::toexcel()
{
    try {
        ExporttoExcel(m_prompter, m_vtbal, *m_model, QStringLiteral("试算平衡表"));
    } catch (const std::exception &error) {
        m_prompter.info(QString::fromLocal8Bit(error.what()), Prompter::questionTitle());
    }
}
