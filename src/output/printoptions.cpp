/*
 * Lists the dialog's paper choices as texts and stores the chosen paper, emitting changed only
 * when the choice differs.
 */
#include "output/printoptions.h"

QStringList PrtrepoptDialog::paperTexts()
{
    return {QStringLiteral("A4纵项"), QStringLiteral("A4横项"), QStringLiteral("A3纵项"), QStringLiteral("A3横项")};
}

void PrtrepoptDialog::setPaper(PaperLayout paper)
{
    if (m_paper == paper)
        return;
    m_paper = paper;
    Q_EMIT changed();
}
