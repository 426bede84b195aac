#pragma once
// The dialog "多栏账选项" (Tfrmdlbookopt) of the multi-column ledgers: which side the extra columns
// show as positive. The controller keeps it, so the choice stays from one use to the next.

#include "app/dialogcontroller.h"

#include <QStringList>

class DlbookoptDialog : public DialogController {
    Q_OBJECT
public:
    using DialogController::DialogController;

    QString dialogName() const override { return QStringLiteral("Tfrmdlbookopt"); }
    QString caption() const override { return QStringLiteral("多栏账选项"); }

    // "多栏借方金额按正数显示，贷方按负数显示" (0), "多栏贷方金额按正数显示，借方按负数显示" (1).
    static QStringList choiceNames();

    int choice() const { return m_choice; }
    void setChoice(int choice);

    // The sign factor of the extra columns: 1 for debits positive, -1 for credits positive.
    int jf() const { return m_choice == 1 ? -1 : 1; }
    // The caption's suffix: "[借方正数]" or "[贷方正数]".
    QString suffix() const;

    void pressOk() { accept(); }
    void pressExit() { reject(); }

private:
    int m_choice = 0;
};
