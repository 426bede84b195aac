#include "storage/settingsfile.h"
#include "support/testbooks.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using testbooks::TempFolder;

TEST(SettingsFile, MissingFileOrKeyReadsEmpty)
{
    TempFolder folder;
    SettingsFile settings(folder.file(QStringLiteral("mycw.ini")));
    EXPECT_EQ(settings.read(QStringLiteral("accessbook"), QStringLiteral("bookname")), QString());
    ASSERT_TRUE(settings.write(QStringLiteral("accessbook"), QStringLiteral("username"), QStringLiteral("张三")));
    EXPECT_EQ(settings.read(QStringLiteral("accessbook"), QStringLiteral("bookname")), QString());
    EXPECT_EQ(settings.read(QStringLiteral("mysqlpsw"), QStringLiteral("mysqlpsw")), QString());
}

TEST(SettingsFile, KeepsSectionsKeysAndOtherEntries)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("sub/dir/mycw.ini"));
    SettingsFile settings(path);
    ASSERT_TRUE(settings.write({{QStringLiteral("accessbook"),
                                 {{QStringLiteral("bookname"), QStringLiteral("/home/会计/corp.2015.mdb")},
                                  {QStringLiteral("username"), QStringLiteral("admin")}}},
                                {QStringLiteral("mysqlserver"), {{QStringLiteral("mysqlserver"), QStringLiteral("localhost")}}}}));
    ASSERT_TRUE(settings.write(QStringLiteral("accessbook"), QStringLiteral("username"), QStringLiteral("王五")));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[accessbook]\nbookname=/home/会计/corp.2015.mdb\nusername=王五\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[mysqlserver]\nmysqlserver=localhost\n")));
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
    EXPECT_FALSE(unreadable.read(QStringLiteral("accessbook"), QStringLiteral("bookname")).has_value());
    EXPECT_FALSE(unreadable.write(QStringLiteral("accessbook"), QStringLiteral("bookname"), QStringLiteral("x")));

    // A plain file where the folder should be: nothing can be written below it.
    QFile blocker(folder.file(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsFile unwritable(folder.file(QStringLiteral("blocker/mycw.ini")));
    EXPECT_FALSE(unwritable.write(QStringLiteral("accessbook"), QStringLiteral("bookname"), QStringLiteral("x")));
    EXPECT_EQ(settingsFileFailureMessage(), QStringLiteral("请用管理员身份运行！\n选中软件--单击鼠标右键--用管理身份运行)"));
}

TEST(SettingsFile, LocationFollowsTheEnvironment)
{
    const QByteArray savedIni = qgetenv("CORVANE_INI");
    const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("CORVANE_INI", "/tmp/x/my.ini");
    EXPECT_EQ(SettingsFile::defaultPath(), QStringLiteral("/tmp/x/my.ini"));
    qunsetenv("CORVANE_INI");
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg");
    EXPECT_EQ(SettingsFile::defaultPath(), QStringLiteral("/tmp/cfg/corvane/mycw.ini"));
    qputenv("CORVANE_INI", savedIni);
    if (savedIni.isNull())
        qunsetenv("CORVANE_INI");
    qputenv("XDG_CONFIG_HOME", savedXdg);
    if (savedXdg.isNull())
        qunsetenv("XDG_CONFIG_HOME");
}

} // namespace
