#pragma once
// The validation report window: save commands that check their rows list every problem here and
// save nothing. It does not block, so the user can correct the data while it is open.

#include <QWidget>

class QPlainTextEdit;

class Tfrmmsg : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmmsg(QWidget *parent = nullptr);

    // Replaces the text and shows the window on top without blocking.
    void showReport(const QString &text);
    QString reportText() const;
    QPlainTextEdit *memo() const { return m_memo; }

private:
    QPlainTextEdit *m_memo;
};
