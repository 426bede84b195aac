#pragma once
// The settings file mycw.ini: the last connection per backend (sections and keys of the same names,
// server passwords in Base64). It lives at $CORVANE_INI when set, else
// $XDG_CONFIG_HOME/corvane/mycw.ini (default ~/.config/corvane/mycw.ini), and is written owner-only.

#include "storage/backend.h"

#include <QMap>
#include <QString>
#include <optional>

// Shown when the settings file cannot be read or written; the operation then stops.
QString settingsFileFailureMessage();

// Section → key → value, as SettingsFile::write takes them.
using SettingsValues = QMap<QString, QMap<QString, QString>>;

// The entries that remember a server login: the server as typed, the server user and the server
// password in Base64 (mysqlserver/mysqlname/mysqlpsw or sqlserver/sqlservername/sqlserverpsw).
SettingsValues serverLoginSettings(BackendKind kind, const QString &server, const QString &user, const QString &password);

class SettingsFile {
public:
    // The file at the default location.
    SettingsFile();
    explicit SettingsFile(QString path);

    static QString defaultPath();
    const QString &path() const { return m_path; }

    // The value, or the empty text for a missing file, section or key; nullopt when the file exists
    // but cannot be read.
    std::optional<QString> read(const QString &section, const QString &key) const;
    // Sets several keys at once (section → key → value) and writes the file; false when it cannot be written.
    bool write(const SettingsValues &values);
    bool write(const QString &section, const QString &key, const QString &value);

    // Server passwords are kept as the standard Base64 of their UTF-8 bytes.
    static QString encodePassword(const QString &password);
    static QString decodePassword(const QString &stored);

private:
    using Sections = QList<QPair<QString, QList<QPair<QString, QString>>>>;
    std::optional<Sections> load() const;

    QString m_path;
};
