/*
 * Declares four dialogs. Each is built around a controller held by reference, overrides
 * QDialog::reject() and keeps a private refresh(). The controller is not owned by the dialog, so
 * it must outlive the dialog that shows it.
 */
#pragma once
// The dialogs of the voucher page's query and printing commands: Tfrmvfilter ("会计科目筛选"),
// Tfrmvouchlookbkopt ("查看账簿选项"), Tfrmprtvopt ("打印凭证") and Tfrmprtvoucherface
// ("打印凭证封面及汇总表"). Each mirrors its controller and forwards what the user does.

#include <QDialog>

class PrtvoptDialog;
class PrtvoucherfaceDialog;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class VfilterDialog;
class VouchlookbkoptDialog;

class Tfrmvfilter : public QDialog {
    Q_OBJECT
public:
    Tfrmvfilter(VfilterDialog &controller, QWidget *parent = nullptr);
    void reject() override;

private:
    void refresh();

    // The dialog stores a reference to the controller and does not own it; the controller must
    // stay alive for as long as the dialog exists.
    VfilterDialog &m_controller;
    // There are eight check boxes paired index by index with eight line edits. Both arrays are
    // zero-initialised, so a slot that is never filled reads as null.
    QCheckBox *m_boxes[8] = {};
    QLineEdit *m_texts[8] = {};
    // These two date edits give the start and end of the date range, and m_amountFrom and
    // m_amountTo give the amount range in the same way.
    QDateEdit *m_from;
    QDateEdit *m_to;
    QLineEdit *m_amountFrom;
    QLineEdit *m_amountTo;
};

class Tfrmvouchlookbkopt : public QDialog {
    Q_OBJECT
public:
    Tfrmvouchlookbkopt(VouchlookbkoptDialog &controller, QWidget *parent = nullptr);
    void reject() override;

private:
    void refresh();

    VouchlookbkoptDialog &m_controller;
    QCheckBox *m_boxes[2] = {};
};

class Tfrmprtvopt : public QDialog {
    Q_OBJECT
public:
    Tfrmprtvopt(PrtvoptDialog &controller, QWidget *parent = nullptr);
    void reject() override;

private:
    void refresh();

    PrtvoptDialog &m_controller;
    QComboBox *m_first;
    QComboBox *m_last;
    // Paper is chosen through a button group here, whereas Tfrmprtvoucherface chooses its paper
    // with a combo box.
    QButtonGroup *m_paper;
    QCheckBox *m_onlyOwn;
};

class Tfrmprtvoucherface : public QDialog {
    Q_OBJECT
public:
    Tfrmprtvoucherface(PrtvoucherfaceDialog &controller, QWidget *parent = nullptr);
    void reject() override;

private:
    void refresh();

    PrtvoucherfaceDialog &m_controller;
    QDateEdit *m_month;
    QComboBox *m_volume;
    QComboBox *m_first;
    QComboBox *m_last;
    QComboBox *m_paper;
    QButtonGroup *m_kind;
};
