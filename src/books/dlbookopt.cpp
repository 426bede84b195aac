/*
 * Holds the multi-column ledgers' sign choice: setChoice accepts only 0 or 1, ignores anything
 * else, and emits changed even when the value is unchanged.
 */
#include "books/dlbookopt.h"

QStringList DlbookoptDialog::choiceNames()
{
    return {QStringLiteral("多栏借方金额按正数显示，贷方按负数显示"), QStringLiteral("多栏贷方金额按正数显示，借方按负数显示")};
}

void DlbookoptDialog::setChoice(int choice)
{
    if (choice != 0 && choice != 1)
        return;
    m_choice = choice;
    Q_EMIT changed();
}

QString DlbookoptDialog::suffix() const
{
    return m_choice == 1 ? QStringLiteral("[贷方正数]") : QStringLiteral("[借方正数]");
}
