#pragma once
// The main window.

#include <QMainWindow>

class QLabel;

class Tfrmmain : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrmmain(QWidget *parent = nullptr);

    // The six status bar panels: database, book name, user, start date, company, book file.
    QLabel *statusPanel(int index) const;

private:
    QList<QLabel *> m_statusPanels;
};
