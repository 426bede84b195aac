#pragma once
// The window of the item filter "辅助项目筛选", bound to ItemfilterDialog.

#include <QDialog>

class ItemfilterDialog;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

class Tfrmitemfilter : public QDialog {
    Q_OBJECT
public:
    Tfrmitemfilter(ItemfilterDialog &controller, QWidget *parent = nullptr);

    QListWidget *classList() const { return m_classes; }
    QCheckBox *check(int criterion) const { return m_checks[criterion]; }
    void reject() override;

private:
    void refresh();

    ItemfilterDialog &m_controller;
    QListWidget *m_classes;
    QCheckBox *m_checks[6];
    QLineEdit *m_from;
    QLineEdit *m_to;
    QLineEdit *m_name;
    QLineEdit *m_pinyin;
    QLineEdit *m_typeModel;
    QLineEdit *m_level;
    QComboBox *m_kind;
    bool m_refreshing = false;
};
