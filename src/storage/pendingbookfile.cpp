#include "storage/pendingbookfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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

int (*PendingBookFile::linkFile)(const char *from, const char *to) = ::link;

bool PendingBookFile::commit()
{
    const QByteArray from = QFile::encodeName(m_temporary);
    const QByteArray to = QFile::encodeName(m_destination);
    const auto done = [&] {
        m_committed = true;
        m_failure.clear();
        return true;
    };
    const auto failed = [&](int error) {
        m_failure = error == EEXIST ? QStringLiteral("文件已存在！")
                                    : QStringLiteral("不能生成文件%1：%2").arg(QDir::toNativeSeparators(m_destination),
                                                                         QString::fromLocal8Bit(std::strerror(error)));
        return false;
    };
    // A hard link never replaces an existing file, unlike a plain rename: a book that appeared under
    // the name meanwhile is kept.
    if (linkFile(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return done();
    }
    if (errno == EEXIST)
        return failed(EEXIST);
    // Folders without hard links (FAT and exFAT sticks, some network shares): a rename that refuses
    // to replace, or, where the system has none, a rename once the name is seen free.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return done();
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return failed(errno);
    if (QFileInfo::exists(m_destination))
        return failed(EEXIST);
    if (::rename(from.constData(), to.constData()) == 0)
        return done();
    return failed(errno);
}
