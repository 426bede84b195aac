/*
 * Creates the three page controllers and the one print-options dialog, then binds each command
 * name on the workbench to a lambda that calls the matching controller method. The controllers
 * share the workbench's data module, session and prompter. The three print commands all receive
 * the same PrtrepoptDialog. Two workbench signals keep the book sub-pages in step with the open
 * book: they are cleared when a book closes and their trees are reloaded when one opens.
 */
#include "books/bookcommands.h"

#include "app/workbench.h"
#include "books/accountstat.h"
#include "books/bookpage.h"
#include "books/itembookpage.h"
#include "output/printoptions.h"

BookCommands::BookCommands(Workbench &workbench)
    : m_bookPage(std::make_unique<BookPageController>(workbench.dmdata(), workbench.session(), workbench.prompter())),
      m_statPage(std::make_unique<StatController>(workbench.dmdata(), workbench.session(), workbench.prompter())),
      m_itemPage(std::make_unique<ItemBookPageController>(workbench.dmdata(), workbench.session(), workbench.prompter())),
      m_printOptions(std::make_unique<PrtrepoptDialog>())
{
    // Book-page commands as name and member-function-pointer pairs; adding a pair here binds one
    // more command through the loop below.
    const QList<std::pair<const char *, void (BookPageController::*)()>> bookCommands = {
        {"lookbk", &BookPageController::lookbkExecute},
        {"dlbook", &BookPageController::dlbookExecute},
        {"dlmxbook", &BookPageController::dlmxbookExecute},
        {"zzbook", &BookPageController::zzbookExecute},
        {"btxsbook", &BookPageController::btxsbookExecute},
        {"cashxsbook", &BookPageController::cashxsbookExecute},
        {"bankxsbook", &BookPageController::bankxsbookExecute},
        {"bkrecatatree", &BookPageController::bkrecatatreeExecute},
        {"bkcatafilter", &BookPageController::bkcatafilterExecute},
        {"bkfindcata", &BookPageController::bkfindcataExecute},
        {"bktoexcel", &BookPageController::bktoexcelExecute},
        {"cataitembook", &BookPageController::cataitembookExecute},
    };
    for (const auto &[name, command] : bookCommands)
        workbench.bind(QString::fromLatin1(name), [this, command = command] { (m_bookPage.get()->*command)(); });
    workbench.bind(QStringLiteral("catastat"), [this] { m_statPage->catastatExecute(); });
    workbench.bind(QStringLiteral("itemstat"), [this] { m_statPage->itemstatExecute(); });
    workbench.bind(QStringLiteral("cataitemstat"), [this] { m_statPage->cataitemstatExecute(); });
    workbench.bind(QStringLiteral("stattoexcel"), [this] { m_statPage->stattoexcelExecute(); });
    workbench.bind(QStringLiteral("savestatwidth"), [this] { m_statPage->savestatwidthExecute(); });
    // All three print commands hand over the same dialog, so the paper chosen for one grid is what
    // the others offer next.
    workbench.bind(QStringLiteral("statprt"), [this] { m_statPage->statprtExecute(*m_printOptions); });
    workbench.bind(QStringLiteral("bkprint"), [this] { m_bookPage->bkprintExecute(*m_printOptions); });
    workbench.bind(QStringLiteral("itembkprt"), [this] { m_itemPage->itembkprtExecute(*m_printOptions); });
    workbench.bind(QStringLiteral("bookage"), [this] { m_statPage->bookageExecute(); });
    const QList<std::pair<const char *, void (ItemBookPageController::*)()>> itemCommands = {
        {"lookitembk", &ItemBookPageController::lookitembkExecute},
        {"itemcatabk", &ItemBookPageController::itemcatabkExecute},
        {"bkfinditem", &ItemBookPageController::bkfinditemExecute},
        {"bkitemfilter", &ItemBookPageController::bkitemfilterExecute},
        {"bkreitemtree", &ItemBookPageController::bkreitemtreeExecute},
        {"itembktoexcel", &ItemBookPageController::itembktoexcelExecute},
    };
    for (const auto &[name, command] : itemCommands)
        workbench.bind(QString::fromLatin1(name), [this, command = command] { (m_itemPage.get()->*command)(); });
    // One command for both sub-pages: the shown one's grid.
    workbench.bind(QStringLiteral("savebkwidth"), [this] {
        // Follows whatever setItemPageShown last set. Before any call, the 科目账 grid's widths are
        // the ones saved.
        if (m_itemPageShown)
            m_itemPage->savebkwidthExecute();
        else
            m_bookPage->savebkwidthExecute();
    });

    // A book closed: the page shows nothing of it; a book opened: its account tree.
    connect(&workbench, &Workbench::bookClosing, this, [this] {
        m_bookPage->reset();
        m_itemPage->reset();
    });
    connect(&workbench, &Workbench::bookChanged, this, [this](bool open) {
        // Only an opened book reloads the account and item trees; a false value changes nothing
        // here.
        if (open) {
            m_bookPage->bkrecatatreeExecute();
            m_itemPage->bkreitemtreeExecute();
        }
    });
}

// Defined here, where the controller and dialog types are complete, so that the unique_ptr members
// can delete them; the header only forward-declares these types.
BookCommands::~BookCommands() = default;
