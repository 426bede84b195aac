/*
 * Declares six QDialog subclasses, one per book option dialog, and a registration function. Each
 * dialog takes its controller by reference in the constructor and keeps that reference as a
 * member, so the controller must exist before the dialog and outlive it. Each dialog overrides
 * reject(). Tfrmcataitembookopt, Tfrmstatitemopt and Tfrmaging also declare a private refresh().
 */
#pragma once
// The dialogs of the item books, bound to their controllers: Tfrmitemcatabookopt (the account of
// "辅助科目账"), Tfrmbkitemopt (the range of "科目辅助账"), Tfrmcataitembookopt (the items of
// "科目辅助账"), Tfrmstatitemopt (the account of "明细科目项目统计") and Tfrmaging (the options of "账龄分析"). registerBooksWindows makes
// them known to the Qt prompter.

#include "masterdata/ui/masterdatawidgets.h"

#include <QDialog>

// Forward declarations are enough because the dialogs hold these types only by reference or
// pointer; DataTreeMirror is held by value and comes from the included header.
class BkageoptDialog;
class BkitemoptDialog;
class DatePicker;
class QComboBox;
class CataitembookoptDialog;
class DlbookoptDialog;
class ItemcatabookoptDialog;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTreeWidget;
class StatitemoptDialog;

void registerBooksWindows();

class Tfrmitemcatabookopt : public QDialog {
    Q_OBJECT
public:
    Tfrmitemcatabookopt(ItemcatabookoptDialog &controller, QWidget *parent = nullptr);
    void reject() override;

private:
    // A reference member cannot be reseated, so a dialog stays bound to the controller it was
    // built with.
    ItemcatabookoptDialog &m_controller;
    QListWidget *m_list;
};

class Tfrmbkitemopt : public QDialog {
    Q_OBJECT
public:
    Tfrmbkitemopt(BkitemoptDialog &controller, QWidget *parent = nullptr);
    void reject() override;

private:
    BkitemoptDialog &m_controller;
};

class Tfrmcataitembookopt : public QDialog {
    Q_OBJECT
public:
    Tfrmcataitembookopt(CataitembookoptDialog &controller, QWidget *parent = nullptr);
    void reject() override;

private:
    void refresh();

    CataitembookoptDialog &m_controller;
    QLabel *m_caption;
    // These three arrays each have two slots; the mirrors are held by value, while the trees and
    // bars are widget pointers.
    QTreeWidget *m_trees[2];
    QWidget *m_bars[2];
    DataTreeMirror m_mirrors[2];
};

class Tfrmstatitemopt : public QDialog {
    Q_OBJECT
public:
    Tfrmstatitemopt(StatitemoptDialog &controller, QWidget *parent = nullptr);
    void reject() override;

private:
    void refresh();

    StatitemoptDialog &m_controller;
    QLineEdit *m_account;
    QLabel *m_name;
    QCheckBox *m_items[2];
};

class Tfrmdlbookopt : public QDialog {
    Q_OBJECT
public:
    Tfrmdlbookopt(DlbookoptDialog &controller, QWidget *parent = nullptr);
    void reject() override;

private:
    DlbookoptDialog &m_controller;
};

class Tfrmaging : public QDialog {
    Q_OBJECT
public:
    Tfrmaging(BkageoptDialog &controller, QWidget *parent = nullptr);
    void reject() override;

private:
    void refresh();

    BkageoptDialog &m_controller;
    DatePicker *m_base;
    QComboBox *m_interval;
    QLineEdit *m_account;
    // m_classNames and m_items each hold two widgets.
    QLineEdit *m_classNames[2];
    QCheckBox *m_items[2];
    QCheckBox *m_unit;
    QCheckBox *m_side;
};
