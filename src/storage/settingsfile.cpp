/*
 * Reads and writes an INI-style settings file held as an ordered list of sections, each an ordered
 * list of key/value pairs. load parses the whole file. A path that is no plain file, or that
 * cannot be opened, gives nullopt with m_failure set. An oversized, non-UTF-8 or malformed file
 * gives content marked corrupt instead. read and write both start from load. write merges the
 * given values into what was loaded and regenerates the whole file through QSaveFile with
 * owner-only permissions, first moving a corrupt file aside and recording m_notice.
 */
#include "storage/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

namespace {

QString unreadableMessage(const QString &path)
{
    return QStringLiteral("无法读取设置文件：%1\n请检查当前用户能否读取该文件。").arg(path);
}

QString notAFileMessage(const QString &path)
{
    return QStringLiteral("设置文件不是普通文件，没有读取：%1").arg(path);
}

QString unwritableMessage(const QString &path)
{
    return QStringLiteral("无法写入设置文件：%1\n请检查该文件所在的文件夹是否存在，以及当前用户能否写入该文件和文件夹。").arg(path);
}

// Folders also get the owner's execute bit, without which the owner could not open files inside
// them.
const QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions kOwnerOnlyFolder = kOwnerOnlyFile | QFileDevice::ExeOwner;

// A line the file may hold: blank, a comment, [section], or key=value.
bool isSettingsLine(const QString &line)
{
    // Any control character but tab, such as a stray NUL, makes the line invalid and the file
    // corrupt.
    for (const QChar c : line)
        if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            return false;
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
        return true;
    if (line.startsWith(QLatin1Char('[')))
        return line.endsWith(QLatin1Char(']'));
    // The '=' must follow at least one character, so "=x" is rejected for having no key.
    return line.indexOf(QLatin1Char('=')) > 0;
}

} // namespace

// Each setting gets a section named like its key, e.g. [mysqlname] holding mysqlname=user; any
// kind other than MySql gets the sqlserver keys.
SettingsValues serverLoginSettings(BackendKind kind, const QString &server, const QString &user, const QString &password)
{
    const bool mysql = kind == BackendKind::MySql;
    const QString passwordKey = mysql ? QStringLiteral("mysqlpsw") : QStringLiteral("sqlserverpsw");
    const QString userKey = mysql ? QStringLiteral("mysqlname") : QStringLiteral("sqlservername");
    const QString serverKey = mysql ? QStringLiteral("mysqlserver") : QStringLiteral("sqlserver");
    return {{passwordKey, {{passwordKey, SettingsFile::encodePassword(password)}}},
            {userKey, {{userKey, user}}},
            {serverKey, {{serverKey, server}}}};
}

SettingsFile::SettingsFile() : m_path(defaultPath()) {}

SettingsFile::SettingsFile(QString path) : m_path(std::move(path)) {}

QString SettingsFile::defaultPath()
{
    // A non-empty CORVANE_INI wins; otherwise XDG_CONFIG_HOME is used, or ~/.config when it is
    // unset or empty.
    const QString overridden = qEnvironmentVariable("CORVANE_INI");
    if (!overridden.isEmpty())
        return overridden;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/corvane/mycw.ini");
}

std::optional<SettingsFile::Content> SettingsFile::load() const
{
    Content content;
    const Content corrupt{{}, true};
    const QFileInfo info(m_path);
    // A missing file reads as empty content; a dangling symlink does not exist but is a symlink,
    // so it falls through and fails the isFile check.
    if (!info.exists() && !info.isSymLink())
        return content;
    if (!info.isFile()) {
        m_failure = notAFileMessage(m_path);
        return std::nullopt;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_failure = unreadableMessage(m_path);
        return std::nullopt;
    }
    // The size is read from the file itself too: it may have grown since it was looked at.
    const QByteArray bytes = file.read(kMaxSize + 1);
    // Reading one byte past the limit is enough to tell an oversized file without reading all of
    // it.
    if (bytes.size() > kMaxSize) {
        return corrupt;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError()) {
        return corrupt;
    }
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        line = line.trimmed();
        if (!isSettingsLine(line)) {
            return corrupt;
        }
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // The name between the brackets is trimmed, so "[ db ]" gives "db"; repeated sections
            // stay separate entries.
            content.sections.append({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        // A key=value line before any section header makes the file corrupt.
        if (content.sections.isEmpty()) {
            return corrupt;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c"; spaces just
        // after '=' stay in the value.
        content.sections.last().second.append({line.left(eq).trimmed(), line.mid(eq + 1)});
    }
    return content;
}

std::optional<QString> SettingsFile::read(const QString &section, const QString &key) const
{
    m_failure.clear();
    const std::optional<Content> content = load();
    if (!content)
        return std::nullopt;
    // Only the first matching section and key count. An absent key, like any key of a corrupt
    // file, returns an empty string, the same as an empty value.
    for (const auto &s : content->sections)
        if (s.first.compare(section, Qt::CaseInsensitive) == 0)
            for (const auto &kv : s.second)
                if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
                    return kv.second;
    return QString();
}

bool SettingsFile::write(const SettingsValues &values)
{
    m_failure.clear();
    // A corrupt file loads with no sections, so only the given values end up in the new file.
    std::optional<Content> content = load();
    if (!content)
        return false;
    Sections *sections = &content->sections;
    for (auto s = values.constBegin(); s != values.constEnd(); ++s) {
        auto section = std::find_if(sections->begin(), sections->end(), [&](const auto &existing) {
            return existing.first.compare(s.key(), Qt::CaseInsensitive) == 0;
        });
        if (section == sections->end()) {
            sections->append({s.key(), {}});
            section = sections->end() - 1;
        }
        for (auto kv = s->constBegin(); kv != s->constEnd(); ++kv) {
            // One line per value, and nothing that would make the file read as corrupt.
            QString value = kv.value();
            // For example "a\r\nb" loses its CR, then its LF becomes a space, giving "a b".
            value.remove(QLatin1Char('\r'));
            for (QChar &c : value)
                if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
                    c = QLatin1Char(' ');
            auto entry = std::find_if(section->second.begin(), section->second.end(), [&](const auto &existing) {
                return existing.first.compare(kv.key(), Qt::CaseInsensitive) == 0;
            });
            if (entry == section->second.end())
                section->second.append({kv.key(), value});
            else
                entry->second = value;
        }
    }
    // The file is written out from the parsed sections alone, so blank lines and ';' comments of
    // the old file are not kept.
    QString text;
    for (const auto &s : *sections) {
        text += QLatin1Char('[') + s.first + QStringLiteral("]\n");
        for (const auto &kv : s.second)
            text += kv.first + QLatin1Char('=') + kv.second + QLatin1Char('\n');
    }
    if (!ensureFolder()) {
        m_failure = unwritableMessage(m_path);
        return false;
    }
    if (content->corrupt) {
        const QString aside = m_path + QStringLiteral(".bad");
        // An older .bad copy is removed first, because QFile::rename does not overwrite an
        // existing file.
        QFile::remove(aside);
        if (!QFile::rename(m_path, aside)) {
            m_failure = unwritableMessage(m_path);
            return false;
        }
        QFile::setPermissions(aside, kOwnerOnlyFile);
        m_notice = QStringLiteral("设置文件已损坏：%1\n原文件已另存为 %2，并写入了新的设置文件。").arg(m_path, aside);
    }
    QSaveFile file(m_path);
    // The steps run in order and stop at the first failure; commit replaces the old file only when
    // everything before it succeeded.
    const bool written = file.open(QIODevice::WriteOnly) && file.setPermissions(kOwnerOnlyFile)
                         && file.write(text.toUtf8()) >= 0 && file.commit()
                         // QSaveFile keeps the permissions of a file it replaces: make sure the result is owner-only.
                         && QFile::setPermissions(m_path, kOwnerOnlyFile);
    if (!written)
        m_failure = unwritableMessage(m_path);
    return written;
}

// Creates the missing folders above the file, each owner-only whatever the umask.
bool SettingsFile::ensureFolder()
{
    QStringList missing;
    // Walks up from the file's folder until one exists, prepending each one so the outermost is
    // created first; the root, its own parent, ends the walk.
    for (QString folder = QFileInfo(m_path).absolutePath(); !QFileInfo::exists(folder);) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    for (const QString &path : missing) {
        // A failed mkdir is accepted when the folder exists anyway, e.g. because it was created in
        // the meantime.
        if (!QDir().mkdir(path) && !QFileInfo(path).isDir())
            return false;
        QFile::setPermissions(path, kOwnerOnlyFolder);
    }
    return QFileInfo(m_path).absoluteDir().exists();
}

bool SettingsFile::write(const QString &section, const QString &key, const QString &value)
{
    return write({{section, {{key, value}}}});
}

QString SettingsFile::encodePassword(const QString &password)
{
    // The password's UTF-8 bytes are written as Base64 text, so any characters fit on one settings
    // line.
    return QString::fromLatin1(password.toUtf8().toBase64());
}

QString SettingsFile::decodePassword(const QString &stored)
{
    // Surrounding whitespace is trimmed first, since a loaded value keeps any spaces that followed
    // '='.
    return QString::fromUtf8(QByteArray::fromBase64(stored.trimmed().toLatin1()));
}
