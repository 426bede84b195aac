/*
 * Drives the password-change window. The three setters store each field with quotes removed and
 * signal changed, and canConfirm gates the confirm button. pressConfirm checks the old password
 * against the user's r01 row before updating r0103. modselfpw runs the window once with cleared
 * fields and reports whether it was accepted.
 */
#include "users/modpw.h"

#include "app/prompter.h"
#include "storage/db.h"
#include "storage/sqltext.h"

ModpwDialog::ModpwDialog(Db &mycon, Prompter &prompter, const QString &userid, QObject *parent)
    : DialogController(parent), m_db(mycon), m_prompter(prompter), m_userid(userid)
{
}

void ModpwDialog::setField(QString &field, const QString &text)
{
    QString cleaned = text;
    cleaned.remove(QLatin1Char('\''));
    // Only a real change signals: setting the same text twice, or a text that differs only by
    // quotes, emits nothing.
    if (cleaned == field)
        return;
    field = cleaned;
    Q_EMIT changed();
}

void ModpwDialog::setOldPassword(const QString &text)
{
    setField(m_old, text);
}

void ModpwDialog::setNewPassword(const QString &text)
{
    setField(m_new, text);
}

void ModpwDialog::setConfirmation(const QString &text)
{
    setField(m_confirmation, text);
}

void ModpwDialog::clear()
{
    m_old.clear();
    m_new.clear();
    m_confirmation.clear();
    Q_EMIT changed();
}

bool ModpwDialog::canConfirm() const
{
    const QString newPassword = m_new.trimmed();
    return !m_old.trimmed().isEmpty() && !newPassword.isEmpty() && !m_confirmation.trimmed().isEmpty()
        && newPassword == m_confirmation.trimmed();
}

void ModpwDialog::pressConfirm()
{
    // Checked again because pressConfirm can be called while the button would be disabled.
    if (!canConfirm())
        return;
    // Trimmed as in canConfirm, so " abc " is checked and stored as abc.
    const QString oldPassword = m_old.trimmed();
    const QString newPassword = m_new.trimmed();
    try {
        // The password is compared here, exactly: a server's collation would let "ABC" match "abc".
        const std::optional<DbRow> user =
            m_db.queryOne(QString(QStringLiteral("select * from r01 where r0101=") + sqlText(m_userid)
                                  + QStringLiteral(" and r0103=") + sqlText(oldPassword)));
        if (!user || user->text(QStringLiteral("r0103")) != oldPassword) {
            m_prompter.info(QStringLiteral("旧口令错误！"));
            return;
        }
        m_db.exec(QString(QStringLiteral("update r01 set r0103=") + sqlText(newPassword)
                          + QStringLiteral(" where r0101=") + sqlText(m_userid)));
    } catch (const DbError &error) {
        // On a database error the window stays open, with the fields as typed.
        m_prompter.info(error.message());
        return;
    }
    m_prompter.info(QStringLiteral("修改完毕！"), Prompter::questionTitle());
    accept();
}

bool modselfpw(Db &mycon, Prompter &prompter, const QString &userid)
{
    ModpwDialog dialog(mycon, prompter, userid);
    dialog.clear();
    return prompter.execDialog(dialog);
}
