#pragma once
// The widgets of the report data and archive dialogs: Tfrmrepformatopt (format options),
// Tfrmprtrepopt (print options) and Tfrmrepnote (the note of an archived report).

#include <QDialog>

class PrtrepoptDialog;
class QButtonGroup;
class QPlainTextEdit;
class RepformatoptDialog;
class RepnoteDialog;

class Tfrmrepformatopt : public QDialog {
    Q_OBJECT
public:
    Tfrmrepformatopt(RepformatoptDialog &controller, QWidget *parent = nullptr);
    void reject() override;

private:
    void refresh();

    RepformatoptDialog &m_controller;
    QButtonGroup *m_range;
    QButtonGroup *m_decimals;
};

class Tfrmprtrepopt : public QDialog {
    Q_OBJECT
public:
    Tfrmprtrepopt(PrtrepoptDialog &controller, QWidget *parent = nullptr);
    void reject() override;

private:
    void refresh();

    PrtrepoptDialog &m_controller;
    QButtonGroup *m_paper;
};

class Tfrmrepnote : public QDialog {
    Q_OBJECT
public:
    Tfrmrepnote(RepnoteDialog &controller, QWidget *parent = nullptr);
    void reject() override;

private:
    RepnoteDialog &m_controller;
    QPlainTextEdit *m_text;
};
