#pragma once
// The dialog "科目项目统计" (Tfrmstatitemopt) of "明细科目项目统计": the account ("会计科目：", typed as a
// code or picked), the names of its item classes and the boxes "辅助1"/"辅助2", enabled only for the
// classes the account has.

#include "app/dialogcontroller.h"

#include <QString>
#include <optional>

class Db;
class Prompter;

// An account chosen by its code in the statistics dialogs: its key, full name, detail mark and
// item classes (a1208, a1209) with their display texts ("code_name") and stock marks.
struct StatAccountChoice {
    QString cataid;
    QString name;
    bool detail = false;
    QString classes[2];
    QString classNames[2];
    bool stock[2] = {false, false};
};

// The account of that code (a1203, level above 0); nullopt when there is none. Throws DbError.
std::optional<StatAccountChoice> findStatAccount(Db &db, const QString &code);

class StatitemoptDialog : public DialogController {
    Q_OBJECT
public:
    StatitemoptDialog(Db &db, Prompter &prompter, QObject *parent = nullptr);

    QString dialogName() const override { return QStringLiteral("Tfrmstatitemopt"); }
    QString caption() const override { return QStringLiteral("科目项目统计"); }

    // Takes the account with that code: it must be a detail account ("请选择末级科目！") with an item
    // class ("科目没有设置辅助项目！"); otherwise nothing changes. The stock flag is set when a class
    // whose box is ticked now has the attribute 存货. Returns whether it was taken; a database error is shown
    // with the backend's message.
    bool pickAccount(const QString &code);

    QString cataid() const { return m_cataid; }
    QString accountName() const { return m_name; }
    QString class1() const { return m_class[0]; }
    QString class2() const { return m_class[1]; }
    QString className1() const { return m_className[0]; }
    QString className2() const { return m_className[1]; }
    bool isItemEnabled(int slot) const { return !m_class[slot - 1].isEmpty(); }
    bool isItemChecked(int slot) const { return m_checked[slot - 1] && isItemEnabled(slot); }
    void setItemChecked(int slot, bool checked);
    bool isStock() const { return m_stock; }

    void pressOk() { accept(); }
    void pressExit() { reject(); }

private:
    bool takeAccount(const QString &code);

    Db &m_db;
    Prompter &m_prompter;
    QString m_cataid;
    QString m_name;
    QString m_class[2];
    QString m_className[2];
    bool m_checked[2] = {false, false};
    bool m_stock = false;
};
