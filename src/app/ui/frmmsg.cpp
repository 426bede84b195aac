/*
 * Builds the report window: a read-only text area above a right-aligned close button, in a
 * top-level window that stays on top. showReport replaces the text and brings the window forward
 * without blocking, and reportText reads the text back.
 */
#include "app/ui/frmmsg.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

Tfrmmsg::Tfrmmsg(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_memo(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmmsg"));
    setWindowTitle(QStringLiteral("信息提示"));
    m_memo->setObjectName(QStringLiteral("memo"));
    m_memo->setReadOnly(true);
    // Lines are not wrapped; long ones scroll sideways.
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btnclose"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    // There is no margin except 4 pixels under the button row.
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(m_memo);
    layout->addLayout(buttons);
    resize(520, 360);
    // The report stays open beside the data being corrected; Esc puts it away.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
}

void Tfrmmsg::showReport(const QString &text)
{
    m_memo->setPlainText(text);
    // show, raise and activate together bring a window that is already open back to the front.
    show();
    raise();
    activateWindow();
}

QString Tfrmmsg::reportText() const
{
    return m_memo->toPlainText();
}
