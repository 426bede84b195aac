/*
 * Turns the raw argument words into a command word, positional words and an option map, then
 * derives typed settings from that map: the backend kind, a server login, a book location and a
 * date period. Each reader returns nullopt or false and puts its message in *error when it fails.
 * bookLocation reads the backend first and asks for the server login only for server backends, so
 * an embedded book needs none of the server options.
 */
#include "cli/cliargs.h"

CliArgs CliArgs::parse(const QStringList &arguments)
{
    CliArgs args;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &word = arguments[i];
        // Three option forms: "--name=value" splits at the first '=', "--name value" takes the
        // next word unless it starts with "--", and otherwise the value is empty. Example: check
        // --book a.mdb --user=admin x gives command "check", book=a.mdb, user=admin and
        // positionals ["x"]. A bare "--" is not an option and lands as a word. Repeating an option
        // replaces its earlier value. A value that starts with "--" can only be given in the '='
        // form.
        if (word.startsWith(QLatin1String("--")) && word.size() > 2) {
            const QString name = word.mid(2);
            const qsizetype eq = name.indexOf(QLatin1Char('='));
            if (eq > 0) {
                args.options.insert(name.left(eq), name.mid(eq + 1));
            } else if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1String("--"))) {
                args.options.insert(name, arguments[++i]);
            } else {
                args.options.insert(name, QString());
            }
        } else if (args.command.isEmpty()) {
            args.command = word;
        } else {
            args.positionals << word;
        }
    }
    return args;
}

std::optional<BackendKind> backendOption(const CliArgs &args, QString *error)
{
    // An absent option and "--backend" with no value both read as empty and select Access. toLower
    // accepts "MySQL" or "SQLSERVER" too.
    const QString backend = args.value(QStringLiteral("backend")).toLower();
    if (backend.isEmpty() || backend == QLatin1String("access"))
        return BackendKind::Access;
    if (backend == QLatin1String("mysql"))
        return BackendKind::MySql;
    if (backend == QLatin1String("sqlserver"))
        return BackendKind::SqlServer;
    *error = QStringLiteral("未知的数据库类型：%1（可用 access、mysql、sqlserver）").arg(backend);
    return std::nullopt;
}

std::optional<ServerLogin> serverLoginOptions(const CliArgs &args, QString *error)
{
    ServerLogin login;
    login.server = args.value(QStringLiteral("server")).trimmed();
    login.user = args.value(QStringLiteral("server-user")).trimmed();
    login.password = args.value(QStringLiteral("server-password"));
    // The port is checked before the server and user, so a bad port is reported first. Without
    // --port the field keeps ServerLogin's own default.
    if (args.has(QStringLiteral("port"))) {
        bool ok = false;
        login.port = args.value(QStringLiteral("port")).toInt(&ok);
        if (!ok || login.port <= 0 || login.port > 65535) {
            *error = QStringLiteral("端口号不正确：%1").arg(args.value(QStringLiteral("port")));
            return std::nullopt;
        }
    }
    // Server and user are trimmed before this test, so blanks count as missing. The password is
    // kept as given and may be empty.
    if (login.server.isEmpty()) {
        *error = QStringLiteral("服务器名称或IP地址不能为空！");
        return std::nullopt;
    }
    if (login.user.isEmpty()) {
        *error = QStringLiteral("服务器用户名不能为空！");
        return std::nullopt;
    }
    return login;
}

std::optional<BookLocation> bookLocation(const CliArgs &args, QString *error)
{
    const std::optional<BackendKind> kind = backendOption(args, error);
    if (!kind)
        return std::nullopt;
    BookLocation location;
    location.kind = *kind;
    const QString book = args.value(QStringLiteral("book"));
    // Checked after the backend, so an unknown backend is reported before a missing --book.
    if (book.isEmpty()) {
        *error = QStringLiteral("请用 --book 指定账簿");
        return std::nullopt;
    }
    // An embedded book needs only the file; the login and book fields keep their defaults.
    if (*kind == BackendKind::Access) {
        location.file = book;
        return location;
    }
    const std::optional<ServerLogin> login = serverLoginOptions(args, error);
    if (!login)
        return std::nullopt;
    location.login = *login;
    location.book = book;
    return location;
}

QString bookUserUsage()
{
    return QStringLiteral("(--book FILE | --backend mysql|sqlserver --server HOST [--port N] --server-user U "
                          "--server-password P --book NAME) --user NAME --password PW");
}

bool periodOptions(const CliArgs &args, QDate *from, QDate *to, QString *error)
{
    // Each date must match yyyy-MM-dd after trimming. An absent option reads as an empty string,
    // which gives an invalid date.
    const auto date = [&](const char *option) {
        return QDate::fromString(args.value(QString::fromLatin1(option)).trimmed(), QStringLiteral("yyyy-MM-dd"));
    };
    *from = date("from");
    *to = date("to");
    if (from->isValid() && to->isValid())
        return true;
    *error = QStringLiteral("请用 --from YYYY-MM-DD --to YYYY-MM-DD 指定起止日期");
    return false;
}
