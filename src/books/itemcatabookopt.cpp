/*
 * Holds the state of the two item-book option dialogs: the offered account keys, their texts and
 * the chosen index, which "确定" requires before accepting, and the chosen range of item columns;
 * each change emits changed().
 */
#include "books/itemcatabookopt.h"

#include "app/prompter.h"

ItemcatabookoptDialog::ItemcatabookoptDialog(Prompter &prompter, QObject *parent) : DialogController(parent), m_prompter(prompter)
{
}

void ItemcatabookoptDialog::setAccounts(const QStringList &keys, const QStringList &texts)
{
    m_keys = keys;
    m_texts = texts;
    m_selected = -1;
    Q_EMIT changed();
}

void ItemcatabookoptDialog::select(int index)
{
    // An index outside the offered accounts clears the choice, e.g. select(5) with three accounts
    // gives -1.
    m_selected = index >= 0 && index < m_keys.size() ? index : -1;
    Q_EMIT changed();
}

void ItemcatabookoptDialog::pressOk()
{
    if (m_selected < 0) {
        m_prompter.info(QStringLiteral("请选择明细科目！"));
        return;
    }
    accept();
}

QStringList BkitemoptDialog::rangeNames()
{
    return {QStringLiteral("辅助1"), QStringLiteral("辅助2"), QStringLiteral("辅助1及辅助2")};
}

void BkitemoptDialog::setRange(CataItemRange range)
{
    m_range = range;
    Q_EMIT changed();
}
