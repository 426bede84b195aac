#include "app/ui/datepicker.h"

#include <QKeyEvent>
#include <QLineEdit>

DatePicker::DatePicker(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    lineEdit()->installEventFilter(this);
}

bool DatePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease)
        m_replacePart = true;
    return QDateEdit::eventFilter(watched, event);
}

void DatePicker::keyPressEvent(QKeyEvent *event)
{
    // The first digit after a click starts the part afresh; the digits after it go on typing it.
    if (m_replacePart && !event->text().isEmpty() && event->text().front().isDigit())
        setSelectedSection(currentSection());
    m_replacePart = false;
    QDateEdit::keyPressEvent(event);
}
