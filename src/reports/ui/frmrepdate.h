#pragma once
// The period dialog "设置报表日期", bound to RepdateDialog: "起止日期：" with dtp1 and dtp2, the choice
// "本月", "上月", "指定年月：" in two columns and the month field dtp3.

#include <QDialog>

class QButtonGroup;
class QDateEdit;
class RepdateDialog;

class Tfrmrepdate : public QDialog {
    Q_OBJECT
public:
    Tfrmrepdate(RepdateDialog &controller, QWidget *parent = nullptr);

    void reject() override;

private:
    void refresh();

    RepdateDialog &m_controller;
    QDateEdit *m_start;
    QDateEdit *m_end;
    QDateEdit *m_month;
    QButtonGroup *m_choices;
    bool m_refreshing = false;
};
