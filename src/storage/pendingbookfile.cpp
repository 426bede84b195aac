#include "storage/pendingbookfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <unistd.h>

namespace {

// Removes a book file of the embedded store with the files the store keeps beside it.
void removeBookFiles(const QString &path)
{
    for (const QString &suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

} // namespace

PendingBookFile::PendingBookFile(QString destination) : m_destination(std::move(destination))
{
    const QFileInfo info(m_destination);
    m_temporary = info.absolutePath() + QStringLiteral("/.") + info.completeBaseName() + QLatin1Char('.')
        + QString::number(QRandomGenerator::system()->generate64(), 16) + QStringLiteral(".creating.mdb");
}

PendingBookFile::~PendingBookFile()
{
    if (!m_committed)
        removeBookFiles(m_temporary);
}

bool PendingBookFile::commit()
{
    // A hard link never replaces an existing file, unlike a rename: a book that appeared under the
    // name meanwhile is kept.
    const QByteArray from = QFile::encodeName(m_temporary);
    const QByteArray to = QFile::encodeName(m_destination);
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    m_committed = true;
    return true;
}
