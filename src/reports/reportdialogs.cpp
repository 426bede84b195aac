/*
 * Keeps the format and note dialogs' state as plain values; a setter emits changed only when its
 * value differs, while open always emits after restoring the defaults.
 */
#include "reports/reportdialogs.h"

QStringList RepformatoptDialog::decimalTexts()
{
    QStringList texts;
    for (int n = 0; n <= 4; ++n)
        texts << QString::number(n) + QStringLiteral("位");
    return texts;
}

void RepformatoptDialog::open()
{
    m_wholeColumn = false;
    m_decimals = 2;
    Q_EMIT changed();
}

void RepformatoptDialog::setWholeColumn(bool on)
{
    if (m_wholeColumn == on)
        return;
    m_wholeColumn = on;
    Q_EMIT changed();
}

void RepformatoptDialog::setDecimals(int decimals)
{
    // Kept to the five choices of decimalTexts; for example, 7 becomes 4.
    decimals = std::clamp(decimals, 0, 4);
    if (m_decimals == decimals)
        return;
    m_decimals = decimals;
    Q_EMIT changed();
}

void RepnoteDialog::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT changed();
}
