#include "storage/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

QString settingsFileFailureMessage()
{
    return QStringLiteral("请用管理员身份运行！\n选中软件--单击鼠标右键--用管理身份运行)");
}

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
    const QString overridden = qEnvironmentVariable("CORVANE_INI");
    if (!overridden.isEmpty())
        return overridden;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/corvane/mycw.ini");
}

std::optional<SettingsFile::Sections> SettingsFile::load() const
{
    Sections sections;
    QFile file(m_path);
    if (!file.exists())
        return sections;
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString content = QString::fromUtf8(file.readAll());
    for (QString line : content.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            sections.append({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || sections.isEmpty())
            continue;
        sections.last().second.append({line.left(eq).trimmed(), line.mid(eq + 1)});
    }
    return sections;
}

std::optional<QString> SettingsFile::read(const QString &section, const QString &key) const
{
    const std::optional<Sections> sections = load();
    if (!sections)
        return std::nullopt;
    for (const auto &s : *sections)
        if (s.first.compare(section, Qt::CaseInsensitive) == 0)
            for (const auto &kv : s.second)
                if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
                    return kv.second;
    return QString();
}

bool SettingsFile::write(const SettingsValues &values)
{
    std::optional<Sections> sections = load();
    if (!sections)
        return false;
    for (auto s = values.constBegin(); s != values.constEnd(); ++s) {
        auto section = std::find_if(sections->begin(), sections->end(), [&](const auto &existing) {
            return existing.first.compare(s.key(), Qt::CaseInsensitive) == 0;
        });
        if (section == sections->end()) {
            sections->append({s.key(), {}});
            section = sections->end() - 1;
        }
        for (auto kv = s->constBegin(); kv != s->constEnd(); ++kv) {
            QString value = kv.value();
            value.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
            auto entry = std::find_if(section->second.begin(), section->second.end(), [&](const auto &existing) {
                return existing.first.compare(kv.key(), Qt::CaseInsensitive) == 0;
            });
            if (entry == section->second.end())
                section->second.append({kv.key(), value});
            else
                entry->second = value;
        }
    }
    QString text;
    for (const auto &s : *sections) {
        text += QLatin1Char('[') + s.first + QStringLiteral("]\n");
        for (const auto &kv : s.second)
            text += kv.first + QLatin1Char('=') + kv.second + QLatin1Char('\n');
    }
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(text.toUtf8()) < 0)
        return false;
    if (!file.commit())
        return false;
    // QSaveFile keeps the permissions of a file it replaces: make sure the result is owner-only.
    return QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool SettingsFile::write(const QString &section, const QString &key, const QString &value)
{
    return write({{section, {{key, value}}}});
}

QString SettingsFile::encodePassword(const QString &password)
{
    return QString::fromLatin1(password.toUtf8().toBase64());
}

QString SettingsFile::decodePassword(const QString &stored)
{
    return QString::fromUtf8(QByteArray::fromBase64(stored.trimmed().toLatin1()));
}
