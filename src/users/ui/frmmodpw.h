/*
 * Declares the password-change dialog: accessors expose its three edits and OK button, and reject
 * is overridden so Escape and closing go through the controller.
 */
#pragma once
// The window "修改口令" over a ModpwDialog.

#include <QDialog>

class ModpwDialog;
class QLineEdit;
class QPushButton;

class Tfrmmodpw : public QDialog {
    Q_OBJECT
public:
    Tfrmmodpw(ModpwDialog &controller, QWidget *parent = nullptr);

    QLineEdit *oldPasswordEdit() const { return m_old; }
    QLineEdit *newPasswordEdit() const { return m_new; }
    QLineEdit *confirmationEdit() const { return m_confirmation; }
    QPushButton *okButton() const { return m_ok; }

    void reject() override;

private:
    void refresh();

    ModpwDialog &m_controller;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_confirmation;
    QPushButton *m_ok;
};

