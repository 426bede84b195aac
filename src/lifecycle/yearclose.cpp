/*
 * Implements year-end closing over a12 (accounts with their carry mark a1212), a15 (opening
 * balance rows) and a04/a05 (voucher rows joined with their entry rows). jzyear picks the year to
 * close from the newest a15 date. firstcatastat sums each first-level account's opening rows and
 * entries into the vtjz work table and adds a total row. carry, carryall and nocarry write a1212
 * and mirror it in the table. closeyear rechecks and rebuilds the view, then collects zzbal for
 * every last-level account under the marked rows and inserts the results through
 * carriedBalanceSql. unclosebk deletes the newest such set.
 */
#include "lifecycle/yearclose.h"

#include "app/prompter.h"
#include "common/dates.h"
#include "masterdata/accounts.h"
#include "masterdata/bal.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QMap>
#include <tuple>

namespace {

// Field names of the vtjz work table, shared by the field list, the column setup and every write.
const QString kYear = QStringLiteral("year");
const QString kCataid = QStringLiteral("cataid");
const QString kCataname = QStringLiteral("cataname");
const QString kFdorc = QStringLiteral("fdorc");
const QString kFbal = QStringLiteral("fbal");
const QString kJf = QStringLiteral("jf");
const QString kDf = QStringLiteral("df");
const QString kEdorc = QStringLiteral("edorc");
const QString kBal = QStringLiteral("bal");
const QString kIszz = QStringLiteral("iszz");
const QString kFjz = QStringLiteral("fjz");
const QString kId = QStringLiteral("id");

// Stored in iszz of the total row: a value that is neither 0 nor 1, so the iszz column shows
// nothing there.
constexpr int kTotalRowMark = 3;

struct CommandInfo {
    const char *name;
    const char16_t *hint;
};

// Array order is the registration order. The name is the command key, and the hint serves as both
// caption and hint.
const CommandInfo kCommands[] = {
    {"carry", u"结转余额"},   {"carryall", u"全部结转余额"}, {"nocarry", u"不结转余额"},
    {"closeyear", u"年度结账"}, {"exitclose", u"退出"},
};

// Zero gives 平, positive gives 借, negative gives 贷; for example, -50 gives 贷.
QString directionText(Money balance)
{
    if (balance.isZero())
        return QStringLiteral("平");
    return balance > Money() ? QStringLiteral("借") : QStringLiteral("贷");
}

// Inclusive range from 1 January to 31 December of the year, written with the backend's date
// literal and a leading space, so callers can append it right after "and" or "where".
QString yearRange(Db &db, const QString &column, int year)
{
    return QLatin1Char(' ') + column + QStringLiteral(">=") + db.dateLiteral(QDate(year, 1, 1)) + QStringLiteral(" and ")
           + column + QStringLiteral("<=") + db.dateLiteral(QDate(year, 12, 31));
}

// The year's opening rows of the account's subtree.
QString yearBalancesSql(Db &db, const QString &account, int year)
{
    return QStringLiteral("select * from a15 where ") + subtreeCondition(QStringLiteral("a1503"), account) + QStringLiteral(" and")
           + yearRange(db, QStringLiteral("a1502"), year);
}

// The year's entries of non-voided vouchers on the account's subtree.
QString yearEntriesSql(Db &db, const QString &account, int year)
{
    // a0401=a0503 pairs each entry row with its voucher row, so the date range on a0402 filters by
    // voucher date.
    return QStringLiteral("select * from a04,a05 where a0408=0 and a0401=a0503 and ")
           + subtreeCondition(QStringLiteral("a0505"), account) + QStringLiteral(" and") + yearRange(db, QStringLiteral("a0402"), year);
}

} // namespace

int jzyear(Db &db, const QDate &buildbookdate)
{
    // Only the first row matters, because descending order puts the newest opening date first. An
    // invalid date falls back to the start year, just as an empty table does.
    const std::optional<DbRow> latest = db.queryOne(QStringLiteral("select a1502 from a15 order by a1502 desc"));
    if (latest) {
        const QDate date = latest->date(QStringLiteral("a1502"));
        if (date.isValid())
            return date.year();
    }
    return buildbookdate.year();
}

QList<CarriedBalance> zzbal(Db &db, const QString &account, int year)
{
    using Key = std::tuple<QString, QString, QString>;
    // Keyed by (account, item1, item2), so opening rows and entries with the same key merge into
    // one balance. values() returns them sorted by key.
    QMap<Key, CarriedBalance> groups;
    const auto add = [&groups](const QString &a, const QString &i1, const QString &i2, Money amount, Money quantity) {
        // operator[] inserts a zero group the first time a key is seen, so both loops can add into
        // it.
        CarriedBalance &group = groups[Key(a, i1, i2)];
        group.account = a;
        group.item1 = i1;
        group.item2 = i2;
        group.amount += amount;
        group.quantity += quantity;
    };
    for (const DbRow &row : db.query(yearBalancesSql(db, account, year))) {
        // For an opening row, amount is a1507 + a1508 - a1509 and quantity is a1510 + a1511 -
        // a1512; for example, 100 + 30 - 20 gives 110.
        add(row.text(QStringLiteral("a1503")), row.text(QStringLiteral("a1504")), row.text(QStringLiteral("a1505")),
            row.money(QStringLiteral("a1507")) + row.money(QStringLiteral("a1508")) - row.money(QStringLiteral("a1509")),
            row.money(QStringLiteral("a1510")) + row.money(QStringLiteral("a1511")) - row.money(QStringLiteral("a1512")));
    }
    for (const DbRow &row : db.query(yearEntriesSql(db, account, year))) {
        // For an entry, the debit minus the credit is added: a0507 - a0508 for amount and a0514 -
        // a0515 for quantity. An entry with debit 0 and credit 40 lowers the amount by 40.
        add(row.text(QStringLiteral("a0505")), row.text(QStringLiteral("a0512")), row.text(QStringLiteral("a0513")),
            row.money(QStringLiteral("a0507")) - row.money(QStringLiteral("a0508")),
            row.money(QStringLiteral("a0514")) - row.money(QStringLiteral("a0515")));
    }
    return groups.values();
}

QString carriedBalanceSql(Db &db, const CarriedBalance &balance, int year, const QDate &today)
{
    // Dated 1 January of the next year, the same date closeyear looks for and unclosebk deletes.
    const QDate next(year + 1, 1, 1);
    const QString zero = QStringLiteral("0");
    // Fourteen values in column order a1501 to a1514. They are the balanceKey, the date, the
    // account and both items, an empty a1506, the amount in a1507 with zero a1508 and a1509, the
    // quantity in a1510 with zero a1511 and a1512, an empty a1513, and the write date in a1514.
    // Next year therefore opens at the carried amount with no turnover.
    const QStringList values = {
        sqlText(balanceKey(next, balance.account, balance.item1, balance.item2)),
        db.dateLiteral(next),
        sqlText(balance.account),
        sqlText(balance.item1),
        sqlText(balance.item2),
        sqlText(QString()),
        balance.amount.plainText(),
        zero,
        zero,
        balance.quantity.plainText(),
        zero,
        zero,
        sqlText(QString()),
        db.dateLiteral(today),
    };
    return QStringLiteral("insert into a15 (a1501,a1502,a1503,a1504,a1505,a1506,a1507,a1508,a1509,a1510,a1511,a1512,"
                           "a1513,a1514) values(") + values.join(QLatin1Char(',')) + QLatin1Char(')');
}

int unclosebk(Db &db, Prompter &prompter)
{
    try {
        // readStartDate and the queries may throw DbError; the catch shows its message and returns
        // 0.
        const QDate start = readStartDate(db);
        const std::optional<DbRow> latest = db.queryOne(QStringLiteral("select a1502 from a15 order by a1502 desc"));
        const int last = latest ? latest->date(QStringLiteral("a1502")).year() : 0;
        // There is nothing to reopen when a15 is empty or its newest date lies in the start year.
        // For example, with start year N and newest rows in N+2, year N+1 is reopened.
        if (last <= 0 || last == start.year()) {
            prompter.info(QStringLiteral("没有要反结转账的年度！"), Prompter::checkTitle());
            return 0;
        }
        // The closed year is last - 1, because closing year Y writes rows dated year Y + 1.
        if (!prompter.confirm(QStringLiteral("要取消%1年结账吗？").arg(last - 1), QStringLiteral("删除提示")))
            return 0;
        // Removes every row dated 1 January of the newest year.
        db.exec(QStringLiteral("delete from a15 where a1502=") + db.dateLiteral(QDate(last, 1, 1)));
        prompter.info(QStringLiteral("反结转账完成！"), Prompter::checkTitle());
        return last - 1;
    } catch (const DbError &error) {
        prompter.info(error.message(), Prompter::checkTitle());
        return 0;
    }
}

QString ClesebkController::alreadyClosedMessage(int year)
{
    return QStringLiteral("%1年度已结账，不能重复结账！").arg(year);
}

QString ClesebkController::yearChangedMessage(int year)
{
    return QStringLiteral("要结账的年度已变为%1年度，请重新设置科目余额结转后再结账！").arg(year);
}

QList<WorkField> ClesebkController::vtjzFields()
{
    using F = WorkField;
    // id carries a1202 on account rows and stays empty on the total row, which isAccountRow relies
    // on.
    return {F::integer(kYear), F::text(kCataid), F::text(kCataname), F::text(kFdorc), F::money(kFbal),
            F::money(kJf),     F::money(kDf),    F::text(kEdorc),    F::money(kBal),  F::integer(kIszz),
            F::integer(kFjz),  F::text(kId)};
}

QStringList ClesebkController::commandNames()
{
    QStringList names;
    for (const CommandInfo &c : kCommands)
        names.append(QString::fromLatin1(c.name));
    return names;
}

ClesebkController::ClesebkController(Db &db, Prompter &prompter, QObject *parent)
    : QObject(parent), m_db(db), m_prompter(prompter),
      m_vtjz(std::make_unique<WorkTable>(QStringLiteral("vtjz"), vtjzFields())),
      m_model(new WorkTableModel(m_vtjz.get(), this))
{
    m_vtjz->activate();
    // Builds display functions that show a signed money field as its absolute amount; the
    // direction columns carry the sign.
    const auto absolute = [](const QString &field) {
        return [field](const WorkTable &t, int row) { return t.money(row, field).abs().amountText(); };
    };
    QList<WorkColumn> columns = {
        {kYear, QStringLiteral("年度"), 6},       {kCataid, QStringLiteral("科目编码"), 10},
        {kCataname, QStringLiteral("科目名称"), 20}, {kFdorc, QStringLiteral("借/贷"), 4},
        {kFbal, QStringLiteral("年初余额"), 14},  {kJf, QStringLiteral("借方金额"), 14},
        {kDf, QStringLiteral("贷方金额"), 14},    {kEdorc, QStringLiteral("借/贷"), 4},
        {kBal, QStringLiteral("年末余额"), 14},   {kIszz, QStringLiteral("是否结转余额"), 10},
        {kFjz, QStringLiteral("年末结账"), 8},
    };
    // The indexes follow the list above: 3 and 7 are the direction columns, 4 is fbal, 8 is bal, 9
    // is iszz and 10 is fjz. Reordering the list breaks them.
    columns[4].displayText = absolute(kFbal);
    columns[8].displayText = absolute(kBal);
    columns[3].alignment = Qt::AlignCenter;
    columns[7].alignment = Qt::AlignCenter;
    columns[9].alignment = Qt::AlignCenter;
    columns[10].alignment = Qt::AlignCenter;
    // The total row's iszz of 3 falls into the default case and shows nothing.
    columns[9].displayText = [](const WorkTable &t, int row) {
        switch (t.integer(row, kIszz)) {
        case 1:
            return QStringLiteral("√");
        case 0:
            return QStringLiteral("×");
        default:
            return QString();
        }
    };
    columns[10].displayText = [](const WorkTable &t, int row) {
        return t.integer(row, kFjz) == 1 ? QStringLiteral("1") : QString();
    };
    m_model->setColumns(columns);
    // The view is not editable; marks change only through the commands.
    m_model->setEditMode(false);
    registerCommands();
}

ClesebkController::~ClesebkController() = default;

void ClesebkController::registerCommands()
{
    for (const CommandInfo &c : kCommands) {
        const QString name = QString::fromLatin1(c.name);
        m_commands.add(name, QString::fromUtf16(c.hint), QStringLiteral("frmclesebk"));
        m_commands.setHint(name, QString::fromUtf16(c.hint));
        m_commands.setEnabled(name, true);
    }
    // Wraps a member function into a handler that calls it on this controller.
    const auto bind = [this](const char *name, void (ClesebkController::*method)()) {
        m_commands.setHandler(QString::fromLatin1(name), [this, method] { (this->*method)(); });
    };
    bind("carry", &ClesebkController::carry);
    bind("carryall", &ClesebkController::carryall);
    bind("nocarry", &ClesebkController::nocarry);
    bind("closeyear", &ClesebkController::closeyear);
    bind("exitclose", &ClesebkController::exitclose);
}

QDate ClesebkController::today() const
{
    // A clock set through setToday replaces the system date; closeyear writes this date into
    // a1514.
    return m_today ? m_today() : QDate::currentDate();
}

bool ClesebkController::guard(const std::function<void()> &work)
{
    // Returns false, after showing the error, when the work fails with a storage error.
    return runShowingDbError(m_prompter, Prompter::checkTitle(), work);
}

bool ClesebkController::closebkExecute(const QDate &buildbookdate)
{
    // Kept so closeyear can recompute the year when it rebuilds the view.
    m_buildbookdate = buildbookdate;
    return guard([&] { firstcatastat(jzyear(m_db, buildbookdate)); });
}

void ClesebkController::firstcatastat(int year)
{
    // All sums are gathered before the view is touched, so a DbError during the queries leaves the
    // previous view and year intact.
    struct Line {
        QString id, code, name;
        Money fbal, jf, df;
        int iszz = 0;
    };
    QList<Line> lines;
    // a1206=1 picks the first-level accounts. The opening rows and entries of each account's whole
    // subtree are summed into it.
    for (const DbRow &account : m_db.query(QStringLiteral("select * from a12 where a1206=1 order by a1202"))) {
        Line line;
        line.id = account.text(QStringLiteral("a1202"));
        line.code = account.text(QStringLiteral("a1203"));
        line.name = account.text(QStringLiteral("a1205"));
        // Any mark other than 1 counts as not carried.
        line.iszz = account.integer(QStringLiteral("a1212")) == 1 ? 1 : 0;
        for (const DbRow &row : m_db.query(yearBalancesSql(m_db, line.id, year))) {
            // The opening debit and credit columns are added to the turnover, so jf and df include
            // a1508 and a1509 as well as the entries; fbal takes only a1507.
            line.fbal += row.money(QStringLiteral("a1507"));
            line.jf += row.money(QStringLiteral("a1508"));
            line.df += row.money(QStringLiteral("a1509"));
        }
        for (const DbRow &row : m_db.query(yearEntriesSql(m_db, line.id, year))) {
            line.jf += row.money(QStringLiteral("a0507"));
            line.df += row.money(QStringLiteral("a0508"));
        }
        lines.append(line);
    }

    m_year = year;
    m_carried.clear();
    // The block lives to the end of the method, so the clear, the appends and the current-row
    // change all fall inside it.
    WorkTable::UpdateBlock block(*m_vtjz);
    m_vtjz->clear();
    Money fbal, jf, df;
    for (const Line &line : lines) {
        const int at = m_vtjz->append();
        // For example, 100 + 50 - 80 gives 70, shown as 借 70, and 100 + 50 - 200 gives -50, shown
        // as 贷 50.
        const Money end = line.fbal + line.jf - line.df;
        m_vtjz->setInteger(at, kYear, year);
        m_vtjz->setText(at, kCataid, line.code);
        m_vtjz->setText(at, kCataname, line.name);
        m_vtjz->setText(at, kFdorc, directionText(line.fbal));
        m_vtjz->setMoney(at, kFbal, line.fbal);
        m_vtjz->setMoney(at, kJf, line.jf);
        m_vtjz->setMoney(at, kDf, line.df);
        m_vtjz->setText(at, kEdorc, directionText(end));
        m_vtjz->setMoney(at, kBal, end);
        m_vtjz->setInteger(at, kIszz, line.iszz);
        m_vtjz->setText(at, kId, line.id);
        fbal += line.fbal;
        jf += line.jf;
        df += line.df;
    }
    // The total row has no cataid and no id, so isAccountRow excludes it from marking and closing.
    const int total = m_vtjz->append();
    const Money end = fbal + jf - df;
    m_vtjz->setInteger(total, kYear, year);
    m_vtjz->setText(total, kCataname, QStringLiteral("合计"));
    m_vtjz->setText(total, kFdorc, directionText(fbal));
    m_vtjz->setMoney(total, kFbal, fbal);
    m_vtjz->setMoney(total, kJf, jf);
    m_vtjz->setMoney(total, kDf, df);
    m_vtjz->setText(total, kEdorc, directionText(end));
    m_vtjz->setMoney(total, kBal, end);
    m_vtjz->setInteger(total, kIszz, kTotalRowMark);
    // Row 0 is the first account, or the total row when there are no accounts.
    m_vtjz->setCurrentRow(0);
    Q_EMIT changed();
}

void ClesebkController::clear()
{
    m_year = 0;
    m_carried.clear();
    m_vtjz->clear();
    Q_EMIT changed();
}

int ClesebkController::rowOfAccount(const QString &accountId) const
{
    // An empty id returns -1 at once, since the total row's id is empty too.
    return accountId.isEmpty() ? -1 : m_vtjz->locate(kId, accountId);
}

bool ClesebkController::isAccountRow(int row) const
{
    // False for out-of-range rows and for the total row.
    return row >= 0 && row < m_vtjz->rowCount() && !m_vtjz->text(row, kId).isEmpty();
}

void ClesebkController::mark(const QList<int> &rows, int flag)
{
    if (rows.isEmpty())
        return;
    // All rows are updated inside one transaction call, and a1212 is set on each account's whole
    // subtree, not only on the first-level row.
    const bool written = guard([&] {
        m_db.transaction([&] {
            for (const int row : rows)
                m_db.exec(QStringLiteral("update a12 set a1212=") + QString::number(flag) + QStringLiteral(" where ")
                          + subtreeCondition(QStringLiteral("a1202"), m_vtjz->text(row, kId)));
        });
    });
    // On failure the table keeps its old marks, so it still matches a12 as last read.
    if (!written)
        return;
    for (const int row : rows)
        m_vtjz->setInteger(row, kIszz, flag);
    Q_EMIT changed();
}

void ClesebkController::carry()
{
    const int row = m_vtjz->currentRow();
    if (isAccountRow(row))
        mark({row}, 1);
}

void ClesebkController::carryall()
{
    QList<int> rows;
    for (int row = 0; row < m_vtjz->rowCount(); ++row) {
        if (isAccountRow(row))
            rows.append(row);
    }
    // With no account rows the list is empty, and mark returns without touching the database.
    mark(rows, 1);
}

void ClesebkController::nocarry()
{
    const int row = m_vtjz->currentRow();
    if (isAccountRow(row))
        mark({row}, 0);
}

void ClesebkController::closeyear()
{
    const int current = m_vtjz->currentRow();
    // Does nothing without a current row, or when that row is already closed in this view.
    if (current < 0 || m_vtjz->integer(current, kFjz) == 1)
        return;
    // The year the view was built for; it is compared below with the year as stored now.
    const int year = m_year;
    bool closed = false;
    bool unreviewed = false;
    if (!guard([&] {
            // An a15 row dated 1 January of year + 1 means this year has already been closed.
            closed = m_db.queryOne(QStringLiteral("select * from a15 where a1502=") + m_db.dateLiteral(QDate(year + 1, 1, 1)))
                         .has_value();
            if (closed)
                return;
            // A voucher of the year whose a0404 is empty or null stops the closing.
            unreviewed = m_db.queryOne(QStringLiteral("select * from a04 where") + yearRange(m_db, QStringLiteral("a0402"), year)
                                       + QStringLiteral(" and (a0404='' or a0404 is null)"))
                             .has_value();
        }))
        return;
    if (closed) {
        m_prompter.info(alreadyClosedMessage(year), Prompter::checkTitle());
        return;
    }
    if (unreviewed) {
        m_prompter.info(unreviewedMessage(), Prompter::checkTitle());
        return;
    }
    if (!m_prompter.confirm(QStringLiteral("确定要结转年度余额吗？结转前要对科目余额是否结转下年进行设置！"),
                            Prompter::questionTitle()))
        return;
    // The window may have been open a while: opening balances edited, vouchers entered, a year
    // closed or reopened by another user since. The checks and the closing take the figures and the
    // marks as stored now.
    int yearNow = year;
    // The rebuild reads amounts and marks again. Without a stored book date, the view's year
    // serves as the fallback when a15 is empty.
    if (!guard([&] {
            yearNow = jzyear(m_db, m_buildbookdate.isValid() ? m_buildbookdate : QDate(year, 1, 1));
            firstcatastat(yearNow);
        }))
        return;
    // The view has already been rebuilt for yearNow, so the user sees the new year before trying
    // again.
    if (yearNow != year) {
        m_prompter.info(yearChangedMessage(yearNow), Prompter::checkTitle());
        return;
    }

    QList<int> rows;
    Money positive, others, jf, df;
    for (int row = 0; row < m_vtjz->rowCount(); ++row) {
        // Only account rows marked 1 take part.
        if (!isAccountRow(row) || m_vtjz->integer(row, kIszz) != 1)
            continue;
        rows.append(row);
        const Money fbal = m_vtjz->money(row, kFbal);
        (fbal > Money() ? positive : others) += fbal;
        jf += m_vtjz->money(row, kJf);
        df += m_vtjz->money(row, kDf);
    }
    if (rows.isEmpty()) {
        m_prompter.info(noMarkMessage(), Prompter::checkTitle());
        return;
    }
    if (!(positive + others).isZero()) {
        m_prompter.info(openingUnbalancedMessage(), Prompter::checkTitle());
        return;
    }
    if (jf != df) {
        m_prompter.info(turnoverUnbalancedMessage(), Prompter::checkTitle());
        return;
    }

    QList<CarriedBalance> carried;
    // One date for every row written by this closing.
    const QDate writtenOn = today();
    const bool written = guard([&] {
        for (const int row : rows) {
            // a1207=1 picks the last-level accounts under each marked row. All balances are read
            // first and then written inside one m_db.transaction call.
            const DbRows accounts = m_db.query(QStringLiteral("select * from a12 where a1207=1 and ")
                                               + subtreeCondition(QStringLiteral("a1202"), m_vtjz->text(row, kId))
                                               + QStringLiteral(" order by a1202"));
            for (const DbRow &account : accounts)
                carried.append(zzbal(m_db, account.text(QStringLiteral("a1202")), year));
        }
        m_db.transaction([&] {
            for (const CarriedBalance &balance : carried)
                m_db.exec(carriedBalanceSql(m_db, balance, year, writtenOn));
        });
    });
    if (!written)
        return;
    // m_carried and the fjz marks change only after the write has succeeded.
    m_carried = carried;
    for (const int row : rows)
        m_vtjz->setInteger(row, kFjz, 1);
    Q_EMIT changed();
    m_prompter.info(closedMessage(), Prompter::checkTitle());
}

void ClesebkController::exitclose()
{
    // Closing the window is left to whoever receives closeRequested.
    Q_EMIT closeRequested();
}
