/*
 * Holds the category dialog's field values and enabled flags. Each open method resets every field
 * and flag, each setter filters or ignores its input and then emits changed, and pressOk hands the
 * dialog to the opening command's check before accepting.
 */
#include "reports/addrepcata.h"

namespace {

QString asciiLettersAndDigits(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        // "A1-б2" becomes "A12"; non-ASCII letters such as Chinese characters are dropped even
        // though isLetterOrNumber accepts them.
        if (c.unicode() < 128 && c.isLetterOrNumber())
            kept.append(c);
    }
    return kept;
}

} // namespace

void AddrepcataDialog::openForAdding(const QString &selectedCode)
{
    m_caption = QStringLiteral("增加类别");
    m_selectedCode = selectedCode;
    m_code.clear();
    m_name.clear();
    m_parentCode = selectedCode;
    m_root = false;
    m_rootEnabled = true;
    m_parentEnabled = true;
    Q_EMIT changed();
}

void AddrepcataDialog::openForChanging(const QString &code, const QString &name, const QString &parentCode, bool root)
{
    m_caption = root ? QStringLiteral("修改根类别") : QStringLiteral("修改下级类别");
    m_selectedCode = code;
    m_code = code;
    m_name = name;
    // A root category carries no parent code.
    m_parentCode = root ? QString() : parentCode;
    m_root = root;
    m_rootEnabled = false;
    m_parentEnabled = false;
    Q_EMIT changed();
}

void AddrepcataDialog::setCode(const QString &text)
{
    m_code = asciiLettersAndDigits(text);
    Q_EMIT changed();
}

void AddrepcataDialog::setParentCode(const QString &text)
{
    // Ignored while the field is disabled or "是根类别" is ticked.
    if (!isParentEnabled())
        return;
    m_parentCode = asciiLettersAndDigits(text);
    Q_EMIT changed();
}

void AddrepcataDialog::setName(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\''))
            kept.append(c);
    }
    m_name = kept;
    Q_EMIT changed();
}

void AddrepcataDialog::setRoot(bool root)
{
    // No change and no signal when the box is disabled or already in that state.
    if (!m_rootEnabled || root == m_root)
        return;
    m_root = root;
    m_parentCode = root ? QString() : m_selectedCode;
    Q_EMIT changed();
}

void AddrepcataDialog::pressOk()
{
    // Without a check, OK accepts at once; a failing check leaves the dialog open.
    if (!m_check || m_check(*this))
        accept();
}
