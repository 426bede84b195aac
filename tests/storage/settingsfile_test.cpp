/*
 * Tests the settings file that holds the program's book and server choices, read one key at a time
 * and written by single key or by whole sections. read returns an optional: no value when the path
 * cannot be read, and empty text when the file or key is only missing. write returns whether it
 * succeeded, while failureMessage, notice and takeNotice carry what a failure or a replaced
 * corrupt file leaves to tell. The tests also cover owner-only permissions, base64 server
 * passwords, the path taken from the environment, and a command-line login that stops when the
 * settings path is a device.
 */
#include "storage/bookidentity.h"
#include "storage/db.h"
#include "storage/settingsfile.h"
#include "support/clirun.h"
#include "support/testbooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using testbooks::TempFolder;

TEST(SettingsFile, MissingFileOrKeyReadsEmpty)
{
    TempFolder folder;
    SettingsFile settings(folder.file(QStringLiteral("mycw.ini")));
    EXPECT_EQ(settings.read(QStringLiteral("accessbook"), QStringLiteral("bookname")), QString());
    // Writing one key creates the file; a key never written still reads empty, whether its section
    // exists or not.
    ASSERT_TRUE(settings.write(QStringLiteral("accessbook"), QStringLiteral("username"), QStringLiteral("张三")));
    EXPECT_EQ(settings.read(QStringLiteral("accessbook"), QStringLiteral("bookname")), QString());
    EXPECT_EQ(settings.read(QStringLiteral("mysqlpsw"), QStringLiteral("mysqlpsw")), QString());
}

TEST(SettingsFile, KeepsSectionsKeysAndOtherEntries)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("sub/dir/mycw.ini"));
    SettingsFile settings(path);
    // The map form writes several sections at once; the single-key write after it replaces one
    // value and leaves the other key and the other section as they were.
    ASSERT_TRUE(settings.write({{QStringLiteral("accessbook"),
                                 {{QStringLiteral("bookname"), QStringLiteral("/home/会计/corp.2015.mdb")},
                                  {QStringLiteral("username"), QStringLiteral("admin")}}},
                                {QStringLiteral("mysqlserver"), {{QStringLiteral("mysqlserver"), QStringLiteral("localhost")}}}}));
    ASSERT_TRUE(settings.write(QStringLiteral("accessbook"), QStringLiteral("username"), QStringLiteral("王五")));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Checked as raw text: the replaced value stands where the old one stood, after bookname,
    // inside the same section block.
    EXPECT_TRUE(text.contains(QStringLiteral("[accessbook]\nbookname=/home/会计/corp.2015.mdb\nusername=王五\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[mysqlserver]\nmysqlserver=localhost\n")));
    // No group or other bit may be set, so only the owner can read or write the file.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                          | QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

TEST(SettingsFile, ServerPasswordsAreBase64)
{
    const struct {
        const char *plain;
        const char *stored;
    } cases[] = {{"", ""}, {"350274", "MzUwMjc0"}, {"a", "YQ=="}, {"口令", "5Y+j5Luk"}};
    for (const auto &c : cases) {
        EXPECT_EQ(SettingsFile::encodePassword(QString::fromUtf8(c.plain)), QString::fromUtf8(c.stored)) << c.plain;
        EXPECT_EQ(SettingsFile::decodePassword(QString::fromUtf8(c.stored)), QString::fromUtf8(c.plain)) << c.stored;
    }
}

TEST(SettingsFile, UnreadableOrUnwritableFileIsReported)
{
    TempFolder folder;
    // A folder where the file should be cannot be read as a file.
    const QString folderInstead = folder.file(QStringLiteral("mycw.ini"));
    ASSERT_TRUE(QDir().mkpath(folderInstead));
    SettingsFile unreadable(folderInstead);
    // No value at all, unlike the empty text of a missing file, so a caller can tell an unreadable
    // file from an absent one.
    EXPECT_FALSE(unreadable.read(QStringLiteral("accessbook"), QStringLiteral("bookname")).has_value());
    EXPECT_FALSE(unreadable.write(QStringLiteral("accessbook"), QStringLiteral("bookname"), QStringLiteral("x")));

    // A plain file where the folder should be: nothing can be written below it.
    QFile blocker(folder.file(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsFile unwritable(folder.file(QStringLiteral("blocker/mycw.ini")));
    EXPECT_FALSE(unwritable.write(QStringLiteral("accessbook"), QStringLiteral("bookname"), QStringLiteral("x")));
    // The message carries the full path of the file that could not be written.
    EXPECT_EQ(unwritable.failureMessage(),
              QStringLiteral("无法写入设置文件：%1\n请检查该文件所在的文件夹是否存在，以及当前用户能否写入该文件和文件夹。")
                  .arg(folder.file(QStringLiteral("blocker/mycw.ini"))));
}

TEST(SettingsFile, OnlyARegularFileIsReadOrReplaced)
{
    TempFolder folder;
    const QString folderInstead = folder.file(QStringLiteral("mycw.ini"));
    ASSERT_TRUE(QDir().mkpath(folderInstead));
    // A device never ends: it is neither read (which would never finish) nor replaced.
    for (const QString &path : {QStringLiteral("/dev/zero"), folderInstead}) {
        SCOPED_TRACE(path.toStdString());
        SettingsFile settings(path);
        // The read is refused up front; for /dev/zero, reading would never end.
        EXPECT_FALSE(settings.read(QStringLiteral("accessbook"), QStringLiteral("bookname")).has_value());
        EXPECT_EQ(settings.failureMessage(), QStringLiteral("设置文件不是普通文件，没有读取：%1").arg(path));
        // write is refused with the same message as read, and the path is never moved aside as a
        // .bad copy the way a corrupt file is.
        EXPECT_FALSE(settings.write(QStringLiteral("accessbook"), QStringLiteral("bookname"), QStringLiteral("x")));
        EXPECT_EQ(settings.failureMessage(), QStringLiteral("设置文件不是普通文件，没有读取：%1").arg(path));
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".bad")));
    }
    // The folder is still in place afterwards and was not replaced by a file.
    EXPECT_TRUE(QFileInfo(folderInstead).isDir());
}

TEST(SettingsFile, ACorruptFileReadsEmptyAndIsKeptAsideBeforeANewOneIsWritten)
{
    const QByteArray good = "[accessbook]\nbookname=/b/a.mdb\n";
    const struct {
        const char *what;
        QByteArray content;
    } cases[] = {
        {"a NUL byte", good + QByteArray("username=ad\0min\n", 16)},
        {"not UTF-8", good + "username=\xff\xfe\x80\n"},
        {"a line that is no entry", good + "garbage\n"},
        {"an entry before any section", "bookname=/b/a.mdb\n" + good},
        {"an unclosed section", good + "[mysqlserver\n"},
        {"over 1 MB of entries", good + QByteArray("k=v\n").repeated(300 * 1024)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const QString path = folder.file(QStringLiteral("mycw.ini"));
        const QString aside = path + QStringLiteral(".bad");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        SettingsFile settings(path);
        // A corrupt file reads as empty like a missing one and sets no failure message; it shows
        // only when the next write replaces it.
        EXPECT_EQ(settings.read(QStringLiteral("accessbook"), QStringLiteral("bookname")), QString());
        EXPECT_EQ(settings.failureMessage(), QString());

        ASSERT_TRUE(settings.write(QStringLiteral("accessbook"), QStringLiteral("username"), QStringLiteral("admin")));
        // The write keeps the old bytes unchanged in path + ".bad", readable by the owner only,
        // and starts a fresh file. As the next check shows, the fresh file holds only the new key
        // and keeps nothing of the good lines before the damage.
        EXPECT_EQ(settings.takeNotice(),
                  QStringLiteral("设置文件已损坏：%1\n原文件已另存为 %2，并写入了新的设置文件。").arg(path, aside));
        QFile kept(aside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_TRUE(kept.readAll() == c.content);
        EXPECT_EQ(kept.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QFile fresh(path);
        ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
        EXPECT_EQ(fresh.readAll(), QByteArray("[accessbook]\nusername=admin\n"));

        // The new file is sound: the next write keeps it and tells nothing.
        ASSERT_TRUE(settings.write(QStringLiteral("accessbook"), QStringLiteral("bookname"), QStringLiteral("/b/c.mdb")));
        EXPECT_EQ(settings.notice(), QString());
        EXPECT_EQ(settings.read(QStringLiteral("accessbook"), QStringLiteral("username")), QStringLiteral("admin"));
    }
}

TEST(SettingsFile, ValuesWithControlCharactersNeverCorruptTheFile)
{
    TempFolder folder;
    SettingsFile settings(folder.file(QStringLiteral("mycw.ini")));
    ASSERT_TRUE(settings.write(QStringLiteral("mysqlserver"), QStringLiteral("mysqlserver"),
                               QStringLiteral("a\nb\r\x01" "c\td") + QChar(0) + QStringLiteral("e")));
    ASSERT_TRUE(settings.write(QStringLiteral("accessbook"), QStringLiteral("username"), QStringLiteral("admin")));
    // The second write finds the file sound and leaves no notice.
    EXPECT_EQ(settings.notice(), QString());
    EXPECT_EQ(settings.read(QStringLiteral("mysqlserver"), QStringLiteral("mysqlserver")), QStringLiteral("a b c\td e"));
}

TEST(SettingsFile, FolderAndFileAreOwnerOnlyWhateverTheUmask)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("config/corvane/mycw.ini"));
    // With umask 0 any default mode would be open to all, so the 0700 and 0600 checks show that
    // write sets the modes itself. The umask is put back before the assertion, so that a failure
    // does not leave it at 0 for later tests.
    const mode_t saved = ::umask(0);
    SettingsFile settings(path);
    const bool written = settings.write(QStringLiteral("accessbook"), QStringLiteral("username"), QStringLiteral("admin"));
    ::umask(saved);
    ASSERT_TRUE(written) << settings.failureMessage().toStdString();
    const auto mode = [](const QString &p) {
        // Gives the permission bits, or -1 when stat fails, which no expected mode matches.
        struct stat info {};
        return ::stat(QFile::encodeName(p).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };
    // Every folder created on the way gets 0700, not just the innermost one.
    EXPECT_EQ(mode(folder.file(QStringLiteral("config"))), 0700);
    EXPECT_EQ(mode(folder.file(QStringLiteral("config/corvane"))), 0700);
    EXPECT_EQ(mode(path), 0600);
}

TEST(SettingsFile, LoginWithADeviceAsSettingsFileStopsWithAMessage)
{
    TempFolder folder;
    const QString book = folder.file(QStringLiteral("book.mdb"));
    {
        DbParams params = accessParams(book);
        params.createFile = true;
        Db db(QStringLiteral("settings-device-book"));
        db.open(params);
        testbooks::makeMinimalBook(db);
    }
    const CliRun run = runCli({QStringLiteral("users"), QStringLiteral("--book"), book, QStringLiteral("--user"),
                               QStringLiteral("admin"), QStringLiteral("--password"), QStringLiteral("739")},
                              QStringLiteral("/dev/zero"));
    // The last runCli argument is the settings path; the login ends with exit code 1 and only the
    // settings message on stderr.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QStringLiteral("设置文件不是普通文件，没有读取：/dev/zero"));
}

TEST(SettingsFile, LocationFollowsTheEnvironment)
{
    // Both variables are put back at the end, and one that was unset is unset again rather than
    // left set to empty.
    const QByteArray savedIni = qgetenv("CORVANE_INI");
    const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("CORVANE_INI", "/tmp/x/my.ini");
    // When CORVANE_INI is set, its value is the path exactly as given.
    EXPECT_EQ(SettingsFile::defaultPath(), QStringLiteral("/tmp/x/my.ini"));
    qunsetenv("CORVANE_INI");
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg");
    // Without CORVANE_INI, the file is mycw.ini in a corvane folder under XDG_CONFIG_HOME.
    EXPECT_EQ(SettingsFile::defaultPath(), QStringLiteral("/tmp/cfg/corvane/mycw.ini"));
    qputenv("CORVANE_INI", savedIni);
    if (savedIni.isNull())
        qunsetenv("CORVANE_INI");
    qputenv("XDG_CONFIG_HOME", savedXdg);
    if (savedXdg.isNull())
        qunsetenv("XDG_CONFIG_HOME");
}

} // namespace
