/*
 * Builds the main window with an empty centred label as its central widget and six status bar
 * labels, kept in the order they were added so statusPanel() can look them up by index.
 */
#include "app/ui/frmmain.h"

#include <QLabel>
#include <QStatusBar>

Tfrmmain::Tfrmmain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(QStringLiteral("Corvane 账务处理软件免费版 for Access, Mysql, SQLServer"));
    auto *centre = new QLabel(this);
    centre->setAlignment(Qt::AlignCenter);
    setCentralWidget(centre);
    // Only the 50-pixel panel gets stretch 1, so it takes the spare width of the status bar.
    for (int width : {150, 150, 158, 120, 218, 50}) {
        auto *panel = new QLabel(this);
        panel->setMinimumWidth(width);
        statusBar()->addWidget(panel, width == 50 ? 1 : 0);
        m_statusPanels << panel;
    }
}

QLabel *Tfrmmain::statusPanel(int index) const
{
    // value() returns nullptr for an index outside 0 to 5.
    return m_statusPanels.value(index);
}
