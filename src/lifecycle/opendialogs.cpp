/*
 * Holds the backend choice and the two dialog controllers that open a book. Each dialog keeps its
 * fields as state and emits changed() after every change, so the view reads them again. Every
 * probing connection runs on mycontest and is closed again on each path. In the Access dialog,
 * browsing picks the file and lists its users. In the server dialog, connecting tests the server
 * login against the system database, remembers it in the settings file and lists the books, and
 * picking a book lists its users. "打开" runs only when canOpen holds, keeps the open operation's
 * result in m_opened, and accepts the dialog only when that result is set.
 */
#include "lifecycle/opendialogs.h"

#include "app/prompter.h"
#include "lifecycle/bookopen.h"
#include "app/settingswrite.h"
#include "storage/settingsfile.h"

namespace {

// Collects r0102 from every row of r01, in the order the query returns them. A DbError is passed
// on; callers report it as "不是财务账簿！".
QStringList userNames(Db &db)
{
    QStringList names;
    db.forEach(QStringLiteral("select * from r01"),
               [&](const DbRow &row) { names.append(row.text(QStringLiteral("r0102"))); });
    return names;
}

} // namespace

QStringList backendChoiceOptions()
{
    // The order must match the switch in chooseBackend: position 0 is Access, 1 MySQL, 2 SQL
    // Server.
    return {QStringLiteral("单机版(支持Access数据库)"), QStringLiteral("网络版(支持MySql数据库) "),
            QStringLiteral("网络版(支持SQLServer)")};
}

std::optional<BackendKind> chooseBackend(Prompter &prompter)
{
    // Index 0 is preselected; any result outside 0 to 2 gives nullopt.
    switch (prompter.choose(QStringLiteral("数据库选择"), QStringLiteral("数据库类型"), backendChoiceOptions(), 0)) {
    case 0:
        return BackendKind::Access;
    case 1:
        return BackendKind::MySql;
    case 2:
        return BackendKind::SqlServer;
    default:
        return std::nullopt;
    }
}

ServerLogin serverLoginFromFields(const QString &server, const QString &user, const QString &password)
{
    ServerLogin login;
    login.server = server.trimmed();
    login.user = user.trimmed();
    login.password = password.trimmed();
    // "host:port"; an address with several colons (IPv6) is taken as it stands.
    if (login.server.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = login.server.indexOf(QLatin1Char(':'));
        bool ok = false;
        const int port = login.server.mid(colon + 1).toInt(&ok);
        if (ok && port > 0 && port <= 65535 && colon > 0) {
            login.port = port;
            login.server = login.server.left(colon);
        }
    }
    return login;
}

// ---- Access ----

OpenAccessBookDialog::OpenAccessBookDialog(Prompter &prompter, BookConnections &connections, SettingsFile &settings,
                                           QObject *parent)
    : DialogController(parent), m_prompter(prompter), m_connections(connections), m_settings(settings)
{
}

void OpenAccessBookDialog::prefill(const QString &path, const QString &userName)
{
    m_path = path;
    m_userName = userName;
    // The user list and any earlier open result are reset, so nothing from a previous showing
    // remains. An empty path lists no users, and a failure while listing passes no failure text,
    // so no message is shown.
    m_password.clear();
    m_users.clear();
    m_opened.reset();
    if (!m_path.isEmpty())
        loadUsers(nullptr);
    Q_EMIT changed();
}

// Opens mycontest on the file, reads the user names and closes the connection again. It returns
// false with the failure text when the open or the read fails. When the connection itself fails,
// m_users is not touched, so pressBrowse clears it first.
bool OpenAccessBookDialog::loadUsers(QString *failure)
{
    Db &test = m_connections.mycontest;
    if (!test.tryOpen(accessParams(m_path))) {
        if (failure)
            *failure = QStringLiteral("Access数据库连接不成功");
        return false;
    }
    try {
        m_users = userNames(test);
    } catch (const DbError &) {
        test.close();
        if (failure)
            *failure = QStringLiteral("不是财务账簿！");
        return false;
    }
    test.close();
    return true;
}

void OpenAccessBookDialog::setUserName(const QString &name)
{
    // Like every setter here, nothing changes and no changed() is emitted when the value is the
    // same.
    if (m_userName == name)
        return;
    m_userName = name;
    Q_EMIT changed();
}

void OpenAccessBookDialog::setPassword(const QString &password)
{
    if (m_password == password)
        return;
    m_password = password;
    Q_EMIT changed();
}

void OpenAccessBookDialog::pressBrowse()
{
    const QString chosen = m_prompter.openFile(QStringLiteral("打开账簿"), QStringLiteral("Access数据库文件|*.mdb"),
                                               QStringLiteral("mdb"), m_path);
    // Cancelling the file dialog keeps the previous book and its users.
    if (chosen.isEmpty())
        return;
    m_path = chosen;
    // The users of the book shown before belong to another book.
    m_users.clear();
    QString failure;
    const bool listed = loadUsers(&failure);
    // changed() comes before the message, so the view already shows the new path and the empty
    // list while the failure is reported.
    Q_EMIT changed();
    if (!listed)
        m_prompter.info(failure, Prompter::questionTitle());
}

bool OpenAccessBookDialog::canOpen() const
{
    return !m_path.isEmpty() && !m_password.trimmed().isEmpty() && !m_userName.isEmpty();
}

void OpenAccessBookDialog::pressOpen()
{
    if (!canOpen())
        return;
    // On failure m_opened stays empty and the dialog stays open for another try.
    m_opened = openaccessbook(m_connections, m_prompter, m_settings, m_path, m_password, m_userName);
    if (m_opened)
        accept();
}

// ---- Servers ----

OpenServerBookDialog::OpenServerBookDialog(BackendKind kind, Prompter &prompter, BookConnections &connections,
                                           SettingsFile &settings, QObject *parent)
    : DialogController(parent), m_kind(kind), m_prompter(prompter), m_connections(connections), m_settings(settings)
{
    // The defaults are "localhost" and "root" for MySQL, and an empty server with "sa" for SQL
    // Server.
    const bool mysql = kind == BackendKind::MySql;
    m_server = mysql ? QStringLiteral("localhost") : QString();
    m_serverUser = mysql ? QStringLiteral("root") : QStringLiteral("sa");
}

QString OpenServerBookDialog::dialogName() const
{
    return m_kind == BackendKind::MySql ? QStringLiteral("Tfrmopenmysql") : QStringLiteral("Tfrmopensqlserver");
}

QString OpenServerBookDialog::caption() const
{
    return m_kind == BackendKind::MySql ? QStringLiteral("打开账簿(MySql数据库)") : QStringLiteral("打开账簿(SqlServer数据库)");
}

void OpenServerBookDialog::prefill(const QString &server, const QString &user, const QString &password)
{
    if (!server.isEmpty())
        m_server = server;
    if (!user.isEmpty())
        m_serverUser = user;
    m_serverPassword = password;
    m_opened.reset();
    Q_EMIT changed();
}

void OpenServerBookDialog::setServer(const QString &server)
{
    if (m_server == server)
        return;
    m_server = server;
    Q_EMIT changed();
}

void OpenServerBookDialog::setServerUser(const QString &user)
{
    if (m_serverUser == user)
        return;
    m_serverUser = user;
    Q_EMIT changed();
}

void OpenServerBookDialog::setServerPassword(const QString &password)
{
    if (m_serverPassword == password)
        return;
    m_serverPassword = password;
    Q_EMIT changed();
}

void OpenServerBookDialog::setUserPassword(const QString &password)
{
    if (m_userPassword == password)
        return;
    m_userPassword = password;
    Q_EMIT changed();
}

ServerLogin OpenServerBookDialog::login() const
{
    return serverLoginFromFields(m_server, m_serverUser, m_serverPassword);
}

QString OpenServerBookDialog::connectFailure() const
{
    return m_kind == BackendKind::MySql ? QStringLiteral("MySQL数据库连接不成功！")
                                        : QStringLiteral("SQL Server数据库连接不成功！");
}

void OpenServerBookDialog::pressConnect()
{
    const bool mysql = m_kind == BackendKind::MySql;
    // Only SQL Server refuses an empty server or server user here; MySQL goes straight to the
    // connection test.
    if (!mysql) {
        if (m_server.trimmed().isEmpty()) {
            m_prompter.info(QStringLiteral("服务器名称或IP地址不能为空！"));
            return;
        }
        if (m_serverUser.trimmed().isEmpty()) {
            m_prompter.info(QStringLiteral("服务器用户名不能为空！"));
            return;
        }
    }
    const ServerLogin server = login();
    Db &test = m_connections.mycontest;
    // The login is tested against the server's system database, not a book.
    if (!test.tryOpen(serverParams(m_kind, server, serverSystemDatabase(m_kind)))) {
        m_prompter.info(connectFailure());
        return;
    }

    // The server as typed (port included) is what the next login offers again.
    const QString serverText = m_server.trimmed();
    const SettingsValues remembered = serverLoginSettings(m_kind, serverText, server.user, server.password);
    // MySQL reports success before saving the settings, while SQL Server saves first. A failed
    // save closes the test connection and stops before any books are listed.
    if (mysql) {
        m_prompter.info(QStringLiteral("MySQL数据库连接成功！"));
        if (!writeSettings(m_settings, m_prompter, remembered))
            return test.close();
    } else {
        if (!writeSettings(m_settings, m_prompter, remembered))
            return test.close();
        m_prompter.info(QStringLiteral("SQL Server数据库连接成功！"));
    }

    QStringList listed;
    try {
        // A listing error is shown and leaves the previous books, choice and users in place.
        listed = listServerBooks(test, m_kind, server);
    } catch (const DbError &e) {
        test.close();
        m_prompter.info(e.message());
        return;
    }
    test.close();
    // Only SQL Server rejects an empty list. MySQL accepts it and empties the books. The chosen
    // book, its users and the user name are cleared because they belonged to the previous listing.
    if (!mysql && listed.isEmpty()) {
        m_prompter.info(QStringLiteral("没有会计账簿！"));
        return;
    }
    m_books = listed;
    m_book.clear();
    m_users.clear();
    m_userName.clear();
    Q_EMIT changed();
}

void OpenServerBookDialog::pickBook(const QString &book)
{
    // A name that was not listed is ignored. The empty text clears the choice without connecting.
    if (!book.isEmpty() && !m_books.contains(book))
        return;
    m_book = book;
    m_users.clear();
    m_userName.clear();
    if (book.isEmpty()) {
        Q_EMIT changed();
        return;
    }
    Db &test = m_connections.mycontest;
    // Uses the same login against the picked book's database. On failure the user list stays
    // empty, and changed() is emitted before the message.
    if (!test.tryOpen(serverParams(m_kind, login(), serverDatabaseName(book)))) {
        Q_EMIT changed();
        m_prompter.info(m_kind == BackendKind::MySql ? QStringLiteral("MySQL数据库连接不成功！")
                                                     : QStringLiteral("SQLServer数据库连接不成功！"));
        return;
    }
    try {
        m_users = userNames(test);
    } catch (const DbError &) {
        test.close();
        Q_EMIT changed();
        m_prompter.info(QStringLiteral("不是财务账簿！"));
        return;
    }
    test.close();
    Q_EMIT changed();
}

void OpenServerBookDialog::pickUser(const QString &name)
{
    // Ignores names that are not listed and repeats of the current name.
    if ((!name.isEmpty() && !m_users.contains(name)) || m_userName == name)
        return;
    m_userName = name;
    Q_EMIT changed();
}

bool OpenServerBookDialog::canOpen() const
{
    return !m_book.isEmpty() && !m_userName.isEmpty() && !m_userPassword.trimmed().isEmpty();
}

void OpenServerBookDialog::pressOpen()
{
    if (!canOpen())
        return;
    // Both open operations receive the login built from the current fields, so a port typed after
    // the server name reaches the open.
    m_opened = m_kind == BackendKind::MySql
        ? openmysqlbook(m_connections, m_prompter, m_settings, login(), m_book, m_userName, m_userPassword)
        : opensqlserverbook(m_connections, m_prompter, m_settings, login(), m_book, m_userName, m_userPassword);
    if (m_opened)
        accept();
}
