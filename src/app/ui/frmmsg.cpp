#include "app/ui/frmmsg.h"

#include <QPlainTextEdit>
#include <QShortcut>
#include <QVBoxLayout>

Tfrmmsg::Tfrmmsg(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_memo(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmmsg"));
    setWindowTitle(QStringLiteral("信息提示"));
    m_memo->setObjectName(QStringLiteral("memo"));
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_memo);
    resize(520, 360);
    // The report stays open beside the data being corrected; Esc puts it away.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
}

void Tfrmmsg::showReport(const QString &text)
{
    m_memo->setPlainText(text);
    show();
    raise();
    activateWindow();
}

QString Tfrmmsg::reportText() const
{
    return m_memo->toPlainText();
}
