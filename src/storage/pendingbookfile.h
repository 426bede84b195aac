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

    // Gives the closed temporary file the destination's name; false, leaving the temporary to the
    // destructor, when a file of that name exists by now or the rename fails.
    bool commit();

private:
    QString m_destination;
    QString m_temporary;
    bool m_committed = false;
};
