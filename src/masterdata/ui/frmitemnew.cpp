/*
 * Builds the item window as a TreeGridWindow bound to ItemnewController and supplies only its own
 * settings. A delegate offers attributeNames() as an editable pick list in the a1406name column
 * and shades the rows of vta14 whose a1424 is 0. Names, size, tree icons and the tool bar layout
 * go to setUp.
 */
#include "masterdata/ui/frmitemnew.h"

#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "masterdata/itemnew.h"

Tfrmitemnew::Tfrmitemnew(ItemnewController &controller, QWidget *parent)
    : TreeGridWindow(controller, parent), m_controller(controller)
{
    // Classification rows on the button-face colour, and the attribute pick list in "属性".
    auto *delegate = new PickListDelegate(
        [this](const QModelIndex &index) -> std::optional<QStringList> {
            // Looks the column up by field name, so the pick list follows a1406name wherever that
            // column sits in the model.
            const QString field = m_controller.model()->column(index.column()).field;
            if (field != QLatin1String("a1406name"))
                return std::nullopt;
            return ItemnewController::attributeNames();
        },
        [this](int row) {
            const WorkTable &table = m_controller.vta14();
            // Rows past the end of vta14 are never shaded; a row is shaded only when its a1424
            // equals 0.
            return row < table.rowCount() && table.integer(row, QStringLiteral("a1424")) == 0;
        },
        grid());
    // In the tool bar list, each "|" becomes a separator; the other entries are command names made
    // into actions.
    setUp({.name = QStringLiteral("frmitemnew"), .title = ItemnewController::caption(), .size = QSize(1000, 600),
           .commands = ItemnewController::commandNames(), .treeName = QStringLiteral("treea13"),
           .icons = DataTreeMirror::ClassIcons, .gridName = QStringLiteral("grda14"),
           .ck1Caption = &ItemnewController::ck1Caption},
          {"addroot", "addcata", "additem", "moditem", "delitem", "itemsave", "|", "itemfilter", "inputcash", "toexcel",
           "pasteitem", "refreshitem", "|", "ok", "cacel"},
          delegate);
}
