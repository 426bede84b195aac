// A book file built under a temporary name gets its name without ever replacing a file that took
// the name meanwhile: by a hard link, and in folders without hard links (FAT and exFAT sticks, some
// network shares) by a rename that refuses to replace.
#include "storage/pendingbookfile.h"
#include "support/testbooks.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

using namespace testbooks;

int linkRefusedAsOnAFatStick(const char *, const char *)
{
    errno = EPERM;
    return -1;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(PendingBookFile, TakesTheNameOnlyWhileItIsFree)
{
    const struct {
        const char *name;
        bool withHardLinks;
        bool nameTaken;
    } cases[] = {
        {"hard link", true, false},
        {"hard link, name taken meanwhile", true, true},
        {"no hard links", false, false},
        {"no hard links, name taken meanwhile", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const QString destination = folder.file(QStringLiteral("账簿.mdb"));
        PendingBookFile::linkFile = c.withHardLinks ? ::link : linkRefusedAsOnAFatStick;
        QString temporary;
        {
            PendingBookFile pending(destination);
            temporary = pending.temporaryPath();
            write(temporary, "new book");
            if (c.nameTaken)
                write(destination, "other book");
            EXPECT_EQ(pending.commit(), !c.nameTaken);
            EXPECT_EQ(pending.failureMessage(), c.nameTaken ? QStringLiteral("文件已存在！") : QString());
        }
        PendingBookFile::linkFile = ::link;
        EXPECT_EQ(contents(destination), c.nameTaken ? QByteArray("other book") : QByteArray("new book"));
        EXPECT_FALSE(QFileInfo::exists(temporary)); // given its name, or removed with the pending file
    }
}

TEST(PendingBookFile, AFolderThatCannotBeWrittenIsToldWithTheSystemsReason)
{
    TempFolder folder;
    const QString destination = folder.file(QStringLiteral("missing/账簿.mdb"));
    PendingBookFile pending(destination);
    EXPECT_FALSE(pending.commit());
    EXPECT_TRUE(pending.failureMessage().startsWith(QStringLiteral("不能生成文件"))) << pending.failureMessage().toStdString();
    EXPECT_FALSE(QFileInfo::exists(destination));
}

} // namespace
