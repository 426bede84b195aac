#pragma once
// A book file of the embedded store built under a temporary name in the folder of the name it is
// meant to have, and given that name only when it is complete: a creation that stops part way (an
// error, a kill, a power cut) never leaves a file under the book's name. Temporary names are unique,
// so a temporary left by a killed creation never blocks a later one.

#include <QString>

class PendingBookFile {
public:
    explicit PendingBookFile(QString destination);
    // Removes the temporary file (and its journal) unless it was committed.
    ~PendingBookFile();
    PendingBookFile(const PendingBookFile &) = delete;
    PendingBookFile &operator=(const PendingBookFile &) = delete;

    const QString &destination() const { return m_destination; }
    // "<folder>/.<name>.<random>.creating.mdb", beside the destination.
    const QString &temporaryPath() const { return m_temporary; }

    // Gives the closed temporary file the destination's name, never replacing a file that has taken
    // the name meanwhile; false, leaving the temporary to the destructor, when it cannot.
    bool commit();
    // Why commit() failed: "文件已存在！" when the name is taken, otherwise the system's reason.
    const QString &failureMessage() const { return m_failure; }

    // The hard-link call commit() tries first (tests put in one failing as on a FAT stick).
    static int (*linkFile)(const char *from, const char *to);

private:
    QString m_destination;
    QString m_temporary;
    QString m_failure;
    bool m_committed = false;
};
