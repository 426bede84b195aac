#pragma once
// The dialog "账龄分析" (Tfrmaging) of the aging analysis: the base date ("基准日："), the interval
// ("间隔天数："), the account ("会计科目：", typed as a code or picked) with the names of its item
// classes and the boxes "辅助1"/"辅助2" (enabled only for the classes the account has), the unit
// ("货币:万元"/"货币:元") and the side ("分析借方"/"分析贷方"). Kept between uses with its entries.

#include "app/dialogcontroller.h"
#include "books/aging.h"
#include "books/statitemopt.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class Db;
class Prompter;

class BkageoptDialog : public DialogController {
    Q_OBJECT
public:
    // today: the first base date.
    BkageoptDialog(Db &db, Prompter &prompter, const QDate &today, QObject *parent = nullptr);

    QString dialogName() const override { return QStringLiteral("Tfrmaging"); }
    QString caption() const override { return QStringLiteral("账龄分析"); }

    QDate baseDate() const { return m_base; }
    void setBaseDate(const QDate &date);

    // Position in agingIntervalNames(); "1月" at first.
    int interval() const { return m_interval; }
    QString intervalText() const { return agingIntervalNames().value(m_interval); }
    void setInterval(int interval);

    // Takes the account with that code, at any level (a parent takes in its sub-accounts): unknown
    // codes give "没有这个会计科目：…" and change nothing. A class the account lacks leaves its box
    // disabled, unticked and its name empty. Returns whether it was taken; a database error is shown
    // with the backend's message.
    bool pickAccount(const QString &code);
    // The chart of accounts as a picker: the code of the account chosen there, nullopt when none was.
    using AccountWindowPicker = std::function<std::optional<QString>()>;
    void setAccountWindowPicker(AccountWindowPicker picker) { m_accountPicker = std::move(picker); }
    // The button beside the account: the chart window when one is set, and its choice taken;
    // without one, the code typed (the part before "_").
    void browseAccount(const QString &typed);

    QString cataid() const { return m_account.cataid; }
    QString accountName() const { return m_account.name; }
    QString class1() const { return m_account.classes[0]; }
    QString class2() const { return m_account.classes[1]; }
    // edt2/edt3: the class names.
    QString className1() const { return m_account.classNames[0]; }
    QString className2() const { return m_account.classNames[1]; }
    bool isItemEnabled(int slot) const { return !m_account.classes[slot - 1].isEmpty(); }
    bool isItemChecked(int slot) const { return m_checked[slot - 1] && isItemEnabled(slot); }
    void setItemChecked(int slot, bool checked);

    // ck3: amounts in 万元 (ticked at first) or in 元.
    bool isTenThousands() const { return m_tenThousands; }
    void setTenThousands(bool on);
    QString unitCaption() const { return m_tenThousands ? QStringLiteral("货币:万元") : QStringLiteral("货币:元"); }
    // ck4: the debit side (ticked at first) or the credit side is aged.
    bool isDebitSide() const { return m_debitSide; }
    void setDebitSide(bool on);
    QString sideCaption() const { return m_debitSide ? QStringLiteral("分析借方") : QStringLiteral("分析贷方"); }

    // The choices as analysis options (the start date left to the analysis).
    AgingOptions options() const;

    void pressOk() { accept(); }
    void pressExit() { reject(); }

private:
    Db &m_db;
    Prompter &m_prompter;
    QDate m_base;
    int m_interval = 0;
    StatAccountChoice m_account;
    AccountWindowPicker m_accountPicker;
    bool m_checked[2] = {false, false};
    bool m_tenThousands = true;
    bool m_debitSide = true;
};
