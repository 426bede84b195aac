#pragma once
// "修改登录口令": the logged-in user changes his own password in the modal window "修改口令".

#include "app/dialogcontroller.h"

class Db;
class Prompter;

class ModpwDialog : public DialogController {
    Q_OBJECT
public:
    // userid: r0101 of the logged-in user; mycon: the open book.
    ModpwDialog(Db &mycon, Prompter &prompter, const QString &userid, QObject *parent = nullptr);

    QString dialogName() const override { return QStringLiteral("Tfrmmodpw"); }
    QString caption() const override { return QStringLiteral("修改口令"); }

    // "旧口令：", "新口令：", "口令确认：". A quote is refused: it is dropped from the text.
    QString oldPassword() const { return m_old; }
    QString newPassword() const { return m_new; }
    QString confirmation() const { return m_confirmation; }
    void setOldPassword(const QString &text);
    void setNewPassword(const QString &text);
    void setConfirmation(const QString &text);
    // Empties the three fields, as when the window opens.
    void clear();

    // "确定": all three trimmed texts filled, and the new password equal to its confirmation.
    bool canConfirm() const;
    // Checks the old password and stores the trimmed new one; the window closes once it is saved.
    void pressConfirm();
    void pressCancel() { reject(); }

private:
    void setField(QString &field, const QString &text);

    Db &m_db;
    Prompter &m_prompter;
    QString m_userid;
    QString m_old;
    QString m_new;
    QString m_confirmation;
};

// The command: shows the window with empty fields; true when the password was changed.
bool modselfpw(Db &mycon, Prompter &prompter, const QString &userid);
