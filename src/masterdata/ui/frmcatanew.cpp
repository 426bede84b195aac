/*
 * Shows a CatanewController as a tree-grid window. Its delegate gives the item1 and item2 columns
 * a pick list of item classes with a blank entry first. It also marks rows by their a1207 value.
 * The window's names, size, command list and tool button order are passed to setUp.
 */
#include "masterdata/ui/frmcatanew.h"

#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "masterdata/catanew.h"

Tfrmcatanew::Tfrmcatanew(CatanewController &controller, QWidget *parent)
    : TreeGridWindow(controller, parent), m_controller(controller)
{
    // Classification rows on the button-face colour, and a pick list of the item classes in
    // "辅助1" and "辅助2".
    auto *delegate = new PickListDelegate(
        [this](const QModelIndex &index) -> std::optional<QStringList> {
            const QString field = m_controller.model()->column(index.column()).field;
            if (field != QLatin1String("item1") && field != QLatin1String("item2"))
                return std::nullopt;
            // The leading empty string lets the user clear the cell; other columns return no list.
            return QStringList{QString()} + m_controller.itemPickList();
        },
        [this](int row) {
            const WorkTable &table = m_controller.vta12();
            // Only rows inside vta12 with a1207 equal to zero are marked, and rows beyond the
            // table are not.
            return row < table.rowCount() && table.integer(row, QStringLiteral("a1207")) == 0;
        },
        grid());
    setUp({.name = QStringLiteral("frmcatanew"), .title = CatanewController::caption(), .size = QSize(1000, 600),
           .commands = CatanewController::commandNames(), .treeName = QStringLiteral("treea12"),
           .gridName = QStringLiteral("grda12"), .ck1Caption = &CatanewController::ck1Caption},
          {"addroot", "addcata", "addmxcata", "modcata", "delcata", "savecata", "|", "catafilter", "toexcel",
           "inputcata>inputsycata", "pastecata", "refeshcata", "|", "okcata", "catacecal"},
          delegate);
}
