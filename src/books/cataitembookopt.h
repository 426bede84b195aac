#pragma once
// The dialog "科目辅助账选项" of the account item book (Tfrmcataitembookopt): the item trees tvitem1 and
// tvitem2 of the account's two item classes, each with find, filter and refresh; "确定" asks for the
// range in "科目辅助账查看选项" and checks the choice. Kept between uses with its trees and choices.

#include "app/dialogcontroller.h"
#include "books/itembookpage.h"
#include "books/itembooks.h"

#include <memory>

class BkitemoptDialog;
class Db;
class FindcataDialog;
class ItemfilterDialog;
class Prompter;

class CataitembookoptDialog : public DialogController {
    Q_OBJECT
public:
    CataitembookoptDialog(Db &db, Prompter &prompter, QObject *parent = nullptr);
    ~CataitembookoptDialog() override;

    QString dialogName() const override { return QStringLiteral("Tfrmcataitembookopt"); }
    QString caption() const override { return QStringLiteral("科目辅助账选项"); }

    // Before showing: the account's item classes (a1208, a1209; empty when it has none), the trees
    // rebuilt for them, the caption lbbk (the account's full name). Throws DbError.
    void prepare(const QString &itemrootid1, const QString &itemrootid2, const QString &accountName);

    QString itemrootid1() const { return m_root[0]; }
    QString itemrootid2() const { return m_root[1]; }
    QString lbbk() const { return m_caption; }
    // Slot 1 or 2: its tree, the chosen node, whether its tool bar is enabled (its class is set).
    const ItemBookTree &tree(int slot) const { return m_trees[slot - 1]; }
    void selectNode(int slot, int index);
    bool isToolBarEnabled(int slot) const { return !m_root[slot - 1].isEmpty(); }

    // The tool bars: find ("查找辅助项目1"/"查找辅助项目2"), filter (the item filter over the slot's
    // class alone, matching items as flat nodes), refresh (the class's tree again).
    void findItem(int slot);
    void filterItems(int slot);
    void refreshTree(int slot);

    // "确定": asks for the range, then checks it ("会计科目没有要求辅助1核算！", "会计科目没有要求辅助2核算！",
    // "没有选择辅助1项目！", "没有选择辅助2项目！"; each keeps the dialog open); on success the choices
    // hold the chosen slots and the dialog closes.
    void pressOk();
    void pressExit() { reject(); }

    // The choices of the last "确定".
    const CataItemBookOptions &options() const { return m_options; }
    // "明细" (1) or "分类" (0) of each slot; -1 outside the range.
    int item1sort() const { return m_sort[0]; }
    int item2sort() const { return m_sort[1]; }

    BkitemoptDialog &rangeDialog() const { return *m_range; }
    FindcataDialog &findDialog() const { return *m_find; }
    ItemfilterDialog &filterDialog() const { return *m_filter; }

private:
    void retree(int slot);

    Db &m_db;
    Prompter &m_prompter;
    QString m_root[2];
    ItemBookTree m_trees[2];
    QString m_caption;
    CataItemBookOptions m_options;
    int m_sort[2] = {-1, -1};
    std::unique_ptr<BkitemoptDialog> m_range;
    std::unique_ptr<FindcataDialog> m_find;
    std::unique_ptr<ItemfilterDialog> m_filter;
};
