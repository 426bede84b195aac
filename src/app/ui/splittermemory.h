#pragma once
// Remembers where each user left the panes of the main window: the positions of its named
// splitters, per user name, in the user's own layout settings (corvane/layout.ini in the user's
// configuration folder). Positions are stored when a splitter is moved and put back at login, or
// when a window that remembers its splitter is opened. One memory serves the whole program.

#include <QList>
#include <QObject>
#include <QString>

class QSplitter;

class SplitterMemory : public QObject {
    Q_OBJECT
public:
    // Follows the splitter (by its object name, which must be set) and puts back the positions the
    // current user left.
    static void remember(QSplitter *splitter);
    // The user whose positions are stored from now on; puts back the positions that user left
    // (splitters without stored positions keep theirs). An empty name stops storing.
    static void setUser(const QString &userName);
    static QString user();

    // The stored positions of a splitter for a user; empty when none.
    static QList<int> storedSizes(const QString &userName, const QString &splitterName);

private:
    SplitterMemory() = default;
    static SplitterMemory &instance();
    void restore(QSplitter *splitter);
    void store(QSplitter *splitter);

    QList<QSplitter *> m_splitters;
    QString m_user;
    bool m_restoring = false;
};
