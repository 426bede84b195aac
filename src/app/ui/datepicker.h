#pragma once
// The date picker of every window: "yyyy-MM-dd" with a calendar pop-up. A click into a part of the
// date (year, month or day) followed by digits replaces that part, as in the pickers accountants
// know, so a year can be typed.

#include <QDateEdit>

class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_replacePart = false;
};
