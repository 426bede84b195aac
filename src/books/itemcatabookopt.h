#pragma once
// The dialogs of the item books:
// - "科目辅助账选项" for an item (Tfrmitemcatabookopt): the accounts that carry the item's class as a
//   flat list of full account names; "确定" takes the chosen account.
// - "科目辅助账查看选项" (Tfrmbkitemopt): the radio group "范围选项:" with "辅助1", "辅助2",
//   "辅助1及辅助2".

#include "app/dialogcontroller.h"
#include "books/itembooks.h"

#include <QStringList>

class Prompter;

class ItemcatabookoptDialog : public DialogController {
    Q_OBJECT
public:
    explicit ItemcatabookoptDialog(Prompter &prompter, QObject *parent = nullptr);

    QString dialogName() const override { return QStringLiteral("Tfrmitemcatabookopt"); }
    QString caption() const override { return QStringLiteral("科目辅助账选项"); }

    // The accounts offered: keys and the texts shown (full account names); nothing is chosen.
    void setAccounts(const QStringList &keys, const QStringList &texts);
    const QStringList &accountTexts() const { return m_texts; }
    int selected() const { return m_selected; }
    void select(int index);
    // The chosen account's key and text after "确定".
    QString account() const { return m_selected >= 0 ? m_keys.value(m_selected) : QString(); }
    QString accountText() const { return m_selected >= 0 ? m_texts.value(m_selected) : QString(); }

    // "确定": without a chosen account "请选择明细科目！" and the dialog stays.
    void pressOk();
    void pressExit() { reject(); }

private:
    Prompter &m_prompter;
    QStringList m_keys;
    QStringList m_texts;
    int m_selected = -1;
};

class BkitemoptDialog : public DialogController {
    Q_OBJECT
public:
    using DialogController::DialogController;

    QString dialogName() const override { return QStringLiteral("Tfrmbkitemopt"); }
    QString caption() const override { return QStringLiteral("科目辅助账查看选项"); }

    static QString groupCaption() { return QStringLiteral("范围选项:"); }
    // "辅助1", "辅助2", "辅助1及辅助2".
    static QStringList rangeNames();

    CataItemRange range() const { return m_range; }
    void setRange(CataItemRange range);

    void pressOk() { accept(); }
    void pressExit() { reject(); }

private:
    CataItemRange m_range = CataItemRange::Item1;
};
