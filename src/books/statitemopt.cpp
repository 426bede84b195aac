/*
 * Reads an account for the item statistics dialog and keeps the dialog's choice. findStatAccount
 * looks up the a12 row of a code with level above 0, then builds the full name and reads both item
 * classes with their "code_name" texts and stock marks. In StatitemoptDialog, pickAccount wraps
 * takeAccount so a DbError is shown through the prompter instead of being thrown. takeAccount
 * checks the account, copies it into the dialog's fields and emits changed so the window redraws.
 */
#include "books/statitemopt.h"

#include "app/prompter.h"
#include "books/itembooks.h"
#include "masterdata/accounts.h"
#include "storage/db.h"
#include "storage/sqltext.h"

std::optional<StatAccountChoice> findStatAccount(Db &db, const QString &code)
{
    const std::optional<DbRow> row =
        db.queryOne(QStringLiteral("select * from a12 where a1203=") + sqlText(code.trimmed()) + QStringLiteral(" and a1206>0"));
    if (!row)
        return std::nullopt;
    StatAccountChoice account;
    account.cataid = row->text(QStringLiteral("a1202"));
    account.name = getfullcataname(db, account.cataid);
    account.detail = row->integer(QStringLiteral("a1207")) != 0;
    account.classes[0] = row->text(QStringLiteral("a1208"));
    account.classes[1] = row->text(QStringLiteral("a1209"));
    for (int i = 0; i < 2; ++i) {
        // An empty class slot is not read. A class that readBookItem does not find gives an empty
        // display text and no stock mark.
        const std::optional<BookItem> itemClass = account.classes[i].isEmpty() ? std::nullopt : readBookItem(db, account.classes[i]);
        account.classNames[i] = itemClass ? itemClass->code + QLatin1Char('_') + itemClass->name : QString();
        account.stock[i] = itemClass && itemClass->isStock();
    }
    return account;
}

StatitemoptDialog::StatitemoptDialog(Db &db, Prompter &prompter, QObject *parent)
    : DialogController(parent), m_db(db), m_prompter(prompter)
{
}

bool StatitemoptDialog::pickAccount(const QString &code)
{
    try {
        return takeAccount(code);
    } catch (const DbError &e) {
        m_prompter.info(e.message());
        return false;
    }
}

bool StatitemoptDialog::takeAccount(const QString &code)
{
    const std::optional<StatAccountChoice> account = findStatAccount(m_db, code);
    // A code that is not found and an account that is not a detail account give the same message.
    if (!account || !account->detail) {
        m_prompter.info(QStringLiteral("请选择末级科目！"));
        return false;
    }
    if (account->classes[0].isEmpty() && account->classes[1].isEmpty()) {
        m_prompter.info(QStringLiteral("科目没有设置辅助项目！"));
        return false;
    }
    m_cataid = account->cataid;
    m_name = account->name;
    // m_stock is recomputed on each pick from the boxes ticked at that moment; setItemChecked does
    // not change it.
    m_stock = false;
    for (int i = 0; i < 2; ++i) {
        m_class[i] = account->classes[i];
        m_className[i] = account->classNames[i];
        if (account->stock[i] && m_checked[i])
            m_stock = true;
    }
    Q_EMIT changed();
    return true;
}

void StatitemoptDialog::setItemChecked(int slot, bool checked)
{
    // slot is 1 or 2 and maps to index 0 or 1; no other value is checked.
    m_checked[slot - 1] = checked;
    Q_EMIT changed();
}
