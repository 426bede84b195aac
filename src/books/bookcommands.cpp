#include "books/bookcommands.h"

#include "app/workbench.h"
#include "books/accountstat.h"
#include "books/bookpage.h"

BookCommands::BookCommands(Workbench &workbench)
    : m_bookPage(std::make_unique<BookPageController>(workbench.dmdata(), workbench.session(), workbench.prompter())),
      m_statPage(std::make_unique<StatController>(workbench.dmdata(), workbench.session(), workbench.prompter()))
{
    const QList<std::pair<const char *, void (BookPageController::*)()>> bookCommands = {
        {"lookbk", &BookPageController::lookbkExecute},
        {"zzbook", &BookPageController::zzbookExecute},
        {"btxsbook", &BookPageController::btxsbookExecute},
        {"cashxsbook", &BookPageController::cashxsbookExecute},
        {"bankxsbook", &BookPageController::bankxsbookExecute},
        {"bkrecatatree", &BookPageController::bkrecatatreeExecute},
        {"bkcatafilter", &BookPageController::bkcatafilterExecute},
        {"bkfindcata", &BookPageController::bkfindcataExecute},
        {"bktoexcel", &BookPageController::bktoexcelExecute},
        {"savebkwidth", &BookPageController::savebkwidthExecute},
    };
    for (const auto &[name, command] : bookCommands)
        workbench.bind(QString::fromLatin1(name), [this, command = command] { (m_bookPage.get()->*command)(); });
    workbench.bind(QStringLiteral("catastat"), [this] { m_statPage->catastatExecute(); });

    // A book closed: the page shows nothing of it; a book opened: its account tree.
    connect(&workbench, &Workbench::bookClosing, this, [this] { m_bookPage->reset(); });
    connect(&workbench, &Workbench::bookChanged, this, [this](bool open) {
        if (open)
            m_bookPage->bkrecatatreeExecute();
    });
}

BookCommands::~BookCommands() = default;
