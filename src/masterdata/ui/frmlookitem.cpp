#include "masterdata/ui/frmlookitem.h"

#include "app/worktable.h"
#include "masterdata/lookitem_dialog.h"
#include "masterdata/ui/masterdatawidgets.h"

#include <QTableView>

Tfrmlookitem::Tfrmlookitem(LookitemDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_grid(new QTableView(this))
{
    setObjectName(QStringLiteral("frmlookitem"));
    setWindowTitle(controller.caption());
    resize(760, 420);

    setUpPickerWindow(
        this, m_grid, QStringLiteral("grdlookitem"), m_controller.model(), [this] { m_controller.pressOk(); },
        [this] { m_controller.pressCancel(); }, [this](int row) { m_controller.chooseRow(row); });
    closeOnFinish(this, m_controller);
}

bool Tfrmlookitem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid) {
        if (const std::optional<int> row = pickerEnterRow(event, m_grid, m_controller.table())) {
            m_controller.chooseRow(*row);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrmlookitem::reject()
{
    if (m_controller.isFinished())
        QDialog::reject();
    else
        m_controller.pressCancel();
}
