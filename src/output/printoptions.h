#pragma once
// "报表打印选项" (Tfrmprtrepopt), headless: the paper of a printed table, "A4纵项", "A4横项"
// (preselected), "A3纵项", "A3横项". The report pages and the book and statistics pages print
// through it; each keeps its dialog, so the last choice stays for the next print.

#include "app/dialogcontroller.h"
#include "output/printedtable.h"

#include <QStringList>

class PrtrepoptDialog : public DialogController {
    Q_OBJECT
public:
    using DialogController::DialogController;

    QString dialogName() const override { return QStringLiteral("Tfrmprtrepopt"); }
    QString caption() const override { return QStringLiteral("报表打印选项"); }
    static QStringList paperTexts();

    PaperLayout paper() const { return m_paper; }
    void setPaper(PaperLayout paper);
    void pressOk() { accept(); }
    void pressCancel() { reject(); }

private:
    PaperLayout m_paper = PaperLayout::A4Landscape;
};
