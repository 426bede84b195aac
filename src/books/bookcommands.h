#pragma once
// The commands of the books page's "科目账" sub-page ("查看账簿", the general ledger and journals,
// the account tree, export and saved widths) and of the statistics page ("科目统计"). Both pages
// live as long as the main window.

#include <QObject>
#include <memory>

class BookPageController;
class StatController;
class Workbench;

class BookCommands : public QObject {
    Q_OBJECT
public:
    explicit BookCommands(Workbench &workbench);
    ~BookCommands() override;

    BookPageController &bookPage() const { return *m_bookPage; }
    StatController &statPage() const { return *m_statPage; }

private:
    std::unique_ptr<BookPageController> m_bookPage;
    std::unique_ptr<StatController> m_statPage;
};
