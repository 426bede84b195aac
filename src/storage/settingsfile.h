#pragma once
// The settings file mycw.ini: the last connection per backend (sections and keys of the same names,
// server passwords in Base64). It lives at $CORVANE_INI when set, else
// $XDG_CONFIG_HOME/corvane/mycw.ini (default ~/.config/corvane/mycw.ini), and is written owner-only.

#include "storage/backend.h"

#include <QMap>
#include <QString>
#include <optional>
#include <utility>

// Section → key → value, as SettingsFile::write takes them.
using SettingsValues = QMap<QString, QMap<QString, QString>>;

// The entries that remember a server login: the server as typed, the server user and the server
// password in Base64 (mysqlserver/mysqlname/mysqlpsw or sqlserver/sqlservername/sqlserverpsw).
SettingsValues serverLoginSettings(BackendKind kind, const QString &server, const QString &user, const QString &password);

// Only a regular file of at most kMaxSize bytes is read. A file that is not one (a device, a folder)
// is refused on reading and writing. A file too large, not UTF-8, holding control characters or a
// line that is no comment, [section] or key=value within a section is corrupt: it reads as empty,
// and the next write first keeps it aside as <name>.bad, then writes a new file (notice() tells).
// The folder the file is written into is created owner-only (0700) and the file is owner-only
// (0600), whatever the umask.
class SettingsFile {
public:
    static constexpr qint64 kMaxSize = 1024 * 1024;

    // The file at the default location.
    SettingsFile();
    explicit SettingsFile(QString path);

    static QString defaultPath();
    const QString &path() const { return m_path; }

    // The value, or the empty text for a missing or corrupt file, section or key; nullopt when the
    // file exists but cannot be read (failureMessage() says why).
    std::optional<QString> read(const QString &section, const QString &key) const;
    // Sets several keys at once (section → key → value) and writes the file; false when it cannot be
    // written (failureMessage() says why). A corrupt file is kept aside first (notice() says so).
    bool write(const SettingsValues &values);
    bool write(const QString &section, const QString &key, const QString &value);

    // Why the last read or write failed, naming the file; shown to the user, who then stops.
    QString failureMessage() const { return m_failure; }
    // What the last write did besides writing (a corrupt file kept aside), naming both files; empty
    // when nothing. The caller shows it once and clears it with takeNotice().
    QString notice() const { return m_notice; }
    QString takeNotice() { return std::exchange(m_notice, QString()); }

    // Server passwords are kept as the standard Base64 of their UTF-8 bytes.
    static QString encodePassword(const QString &password);
    static QString decodePassword(const QString &stored);

private:
    using Sections = QList<QPair<QString, QList<QPair<QString, QString>>>>;
    struct Content {
        Sections sections;
        bool corrupt = false;
    };
    // nullopt with m_failure set when the file exists but cannot be read.
    std::optional<Content> load() const;
    bool ensureFolder();

    QString m_path;
    mutable QString m_failure;
    QString m_notice;
};
