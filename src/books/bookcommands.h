#pragma once
// The commands of the books page's "科目账" sub-page ("查看账簿", the general ledger and journals,
// the account item book, the account tree, export and saved widths), of its "辅助账" sub-page (the
// item books, the item tree, export) and of the statistics page ("科目统计", the item statistics and
// the aging analysis), with the printing, export and saved widths of all three grids. Both pages
// live as long as the main window.

#include <QObject>
#include <memory>

class BookPageController;
class ItemBookPageController;
class PrtrepoptDialog;
class StatController;
class Workbench;

class BookCommands : public QObject {
    Q_OBJECT
public:
    explicit BookCommands(Workbench &workbench);
    ~BookCommands() override;

    BookPageController &bookPage() const { return *m_bookPage; }
    StatController &statPage() const { return *m_statPage; }
    ItemBookPageController &itemPage() const { return *m_itemPage; }
    // "报表打印选项" of the three grids' print commands; it keeps the last paper chosen.
    PrtrepoptDialog &printOptions() const { return *m_printOptions; }

    // Which sub-page of the books page is shown: "保存账簿列宽" saves the widths of its grid.
    void setItemPageShown(bool shown) { m_itemPageShown = shown; }
    bool isItemPageShown() const { return m_itemPageShown; }

private:
    std::unique_ptr<BookPageController> m_bookPage;
    std::unique_ptr<StatController> m_statPage;
    std::unique_ptr<ItemBookPageController> m_itemPage;
    std::unique_ptr<PrtrepoptDialog> m_printOptions;
    bool m_itemPageShown = false;
};
