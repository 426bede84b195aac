/*
 * Builds the multi-column ledger of a parent account. dlbookformat copies the "monbook" layout and
 * appends one amount column per chosen account read from a12. lookcatadlbook runs the ordinary
 * account ledger (bookentries::lookcatabook) with a SubaccountColumns hook that fills those extra
 * columns. The hook is first fed the opening totals of each account in the scope, then is called
 * for the ledger's opening, entry, month and year rows. Per column it keeps a running balance, the
 * current month's movement and the year's movement, and it caches which columns each account
 * belongs to.
 */
#include "books/multicolbooks.h"

#include "books/accountsums.h"
#include "books/bookentries.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QHash>
#include <vector>

using namespace bookentries;

MulticolLayout dlbookformat(Db &db, const QString &cataid, bool ismx, int catagrade)
{
    MulticolLayout result;
    result.layout = *findBookLayout(QStringLiteral("monbook"));
    result.layout.key = QStringLiteral("dlbook");
    // With ismx the subtree's detail accounts (a1207=1) are taken, leaving out the parent key
    // itself; otherwise only the accounts at level catagrade are taken.
    const QString which = ismx ? QStringLiteral(" and a1207=1 and a1202<>") + sqlText(cataid)
                               : QStringLiteral(" and a1206=") + QString::number(catagrade);
    db.forEach(QStringLiteral("select a1202,a1203,a1205 from a12 where ") + pathSubtreeCondition(db, QStringLiteral("a1202"), cataid)
                   + which + QStringLiteral(" order by a1202"),
               [&](const DbRow &row) {
                   // The id and the column are appended in the same callback, so columnIds[k]
                   // always belongs to layout column b(9+k), which is the kFirst + k that
                   // SubaccountColumns writes to.
                   result.columnIds.append(row.text(0));
                   result.layout.columns.append(
                       {row.text(1) + QLatin1Char('_') + row.text(2), 68, BookAlign::Right, BookCell::Amount});
               });
    return result;
}

namespace {

// The running figures of the extra columns (debit minus credit) and their cells.
class SubaccountColumns : public LedgerColumns {
public:
    SubaccountColumns(const QStringList &ids, int jf) : m_ids(ids), m_columns(size_t(ids.size())), m_jf(jf) {}

    // The opening figures of one account of the parent's subtree.
    void addOpening(const QString &account, const AccountTotals &totals)
    {
        // The year's movement before t1 (debit minus credit) seeds lj, so the year-to-date figures
        // written after each month include the months before the start date.
        Money movement = totals.debit;
        addToTotal(movement, -totals.credit);
        // An account can add to more than one column when more than one column's subtree holds it;
        // an account in no column changes nothing.
        for (int k : columnsOf(account)) {
            addToTotal(m_columns[k].bal, totals.balance);
            addToTotal(m_columns[k].lj, movement);
        }
    }

    void openingRow(RowWriter &row) override { write(row, &Column::bal); }

    void entryRow(const Entry &e, RowWriter &row) override
    {
        Money amount = e.debit;
        addToTotal(amount, -e.credit);
        // The amount goes into the running balance and the month's movement of each matching
        // column and is shown in its cell. Columns that do not hold the account leave their cell
        // empty on this row.
        for (int k : columnsOf(e.account)) {
            addToTotal(m_columns[k].bal, amount);
            addToTotal(m_columns[k].hj, amount);
            row.amount(kFirst + k, signedValue(amount));
        }
    }

    // The month's movement is folded into lj before hj is written. Example: lj 100 at the start of
    // the month and hj 30 give lj 130 from here on.
    void monthRow(RowWriter &row) override
    {
        for (Column &c : m_columns)
            addToTotal(c.lj, c.hj);
        write(row, &Column::hj);
    }

    void yearRow(RowWriter &row) override { write(row, &Column::lj); }

    // Adds a "期末余额" row numbered by the caller's counter. It then clears hj so the next month
    // starts from zero, while bal and lj run on.
    void afterMonth(BookSink &out, int &i) override
    {
        RowWriter row(out);
        row.number(0, ++i).text(3, QStringLiteral("期末余额"));
        write(row, &Column::bal);
        for (Column &c : m_columns)
            c.hj = Money();
    }

private:
    static constexpr int kFirst = 9; // b9: the first extra column

    struct Column {
        Money bal; // running balance
        Money hj;  // the current month's movement
        Money lj;  // the year's movement so far
    };

    // With jf -1, a debit-minus-credit figure of -50 is shown as 50, so the credit side reads as
    // positive.
    Money signedValue(Money value) const { return m_jf < 0 ? -value : value; }

    void write(RowWriter &row, Money Column::*figure) const
    {
        for (size_t k = 0; k < m_columns.size(); ++k)
            row.amount(kFirst + int(k), signedValue(m_columns[k].*figure));
    }

    // The columns whose subtree holds the account: the column's key or a path below it, matched by
    // whole segments (1┴6602┴660201 never takes in 1┴6602┴6602011).
    const QList<int> &columnsOf(const QString &account)
    {
        // The memberships are worked out once per account and then reused for every later opening
        // and entry of that account.
        auto it = m_memberships.constFind(account);
        if (it != m_memberships.constEnd())
            return it.value();
        QList<int> found;
        for (int k = 0; k < m_ids.size(); ++k) {
            const QString &id = m_ids[k];
            // Matching works on whole segments: the id 1┴6602 takes 1┴6602 and 1┴6602┴660201
            // because the character after the prefix is ┴ (U+2534). It does not take 1┴66021.
            if (account == id || (account.size() > id.size() && account.startsWith(id) && account[id.size()] == QChar(0x2534)))
                found.append(k);
        }
        // The list is stored even when it is empty, so accounts outside every column are not
        // scanned again.
        return m_memberships.insert(account, found).value();
    }

    QStringList m_ids;
    std::vector<Column> m_columns;
    int m_jf;
    QHash<QString, QList<int>> m_memberships;
};

} // namespace

void lookcatadlbook(Db &db, const QString &cataid, const QDate &t1, const QDate &t2, const MulticolLayout &columns,
                    int jf, WorkTable &tmpvt)
{
    intoTable(tmpvt, [&](BookSink &out) { lookcatadlbook(db, cataid, t1, t2, columns, jf, out); });
}

void lookcatadlbook(Db &db, const QString &cataid, const QDate &t1, const QDate &t2, const MulticolLayout &columns,
                    int jf, BookSink &out)
{
    // The same scope serves both the openings and the ledger, so the extra columns cover the same
    // accounts as the ledger rows.
    const AccountScope scope{cataid, QString(), QString(), true};
    SubaccountColumns extra(columns.columnIds, jf);
    // The openings must be collected before lookcatabook runs, because its opening row reads the
    // balances gathered here.
    forEachAccountOpening(db, scope, t1,
                          [&](const QString &account, const AccountTotals &totals) { extra.addOpening(account, totals); });
    bookentries::lookcatabook(db, scope, t1, t2, out, &extra);
}
