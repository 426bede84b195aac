/*
 * Holds the choices of the aging dialog and turns them into AgingOptions. Each setter stores its
 * value and emits changed(). An account is taken only after findStatAccount finds it, and a tick
 * on an item box is kept only while the current account has that class.
 */
#include "books/bkageopt.h"

#include "app/prompter.h"
#include "storage/db.h"

BkageoptDialog::BkageoptDialog(Db &db, Prompter &prompter, const QDate &today, QObject *parent)
    : DialogController(parent), m_db(db), m_prompter(prompter), m_base(today)
{
}

void BkageoptDialog::setBaseDate(const QDate &date)
{
    m_base = date;
    Q_EMIT changed();
}

// An interval outside agingIntervalNames() is dropped without emitting changed(), so m_interval
// stays a valid position in that list.
void BkageoptDialog::setInterval(int interval)
{
    if (interval < 0 || interval >= agingIntervalNames().size())
        return;
    m_interval = interval;
    Q_EMIT changed();
}

bool BkageoptDialog::pickAccount(const QString &code)
{
    try {
        const std::optional<StatAccountChoice> account = findStatAccount(m_db, code);
        if (!account) {
            m_prompter.info(QStringLiteral("没有这个会计科目：") + code.trimmed());
            return false;
        }
        m_account = *account;
        // The new account may lack a class the previous one had; clearing that box's tick keeps a
        // stale tick from coming back if a later account has the class again.
        for (int slot = 1; slot <= 2; ++slot) {
            if (!isItemEnabled(slot))
                m_checked[slot - 1] = false;
        }
        Q_EMIT changed();
        return true;
    } catch (const DbError &e) {
        m_prompter.info(e.message());
        return false;
    }
}

void BkageoptDialog::setItemChecked(int slot, bool checked)
{
    // slot is 1 or 2 and indexes m_checked directly. A tick on a box whose class is empty is
    // stored as unticked.
    m_checked[slot - 1] = checked && isItemEnabled(slot);
    Q_EMIT changed();
}

void BkageoptDialog::setTenThousands(bool on)
{
    m_tenThousands = on;
    Q_EMIT changed();
}

void BkageoptDialog::setDebitSide(bool on)
{
    m_debitSide = on;
    Q_EMIT changed();
}

void BkageoptDialog::browseAccount(const QString &typed)
{
    if (!m_accountPicker) {
        // Without a picker, the text before the first "_" is taken as the code: "1122_x" gives
        // "1122", and text with no "_" is taken whole.
        pickAccount(typed.section(QLatin1Char('_'), 0, 0));
        return;
    }
    if (const std::optional<QString> code = m_accountPicker())
        pickAccount(*code);
}

AgingOptions BkageoptDialog::options() const
{
    AgingOptions options;
    options.cataid = cataid();
    options.item1 = isItemChecked(1);
    options.item2 = isItemChecked(2);
    options.base = m_base;
    options.interval = m_interval;
    // unitFactor is the divisor agingAmountText uses: 10000 for amounts in 万元, 1 for amounts in 元.
    options.unitFactor = m_tenThousands ? 10000 : 1;
    options.debitSide = m_debitSide;
    return options;
}
