#pragma once
// The dialog "导入标准报表", bound to StandardReportsDialog: one radio button per set of statements.

#include <QDialog>

class QButtonGroup;
class StandardReportsDialog;

class Tfrmstdrep : public QDialog {
    Q_OBJECT
public:
    Tfrmstdrep(StandardReportsDialog &controller, QWidget *parent = nullptr);

    void reject() override;

private:
    void refresh();

    StandardReportsDialog &m_controller;
    QButtonGroup *m_sets;
};
