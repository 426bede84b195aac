/*
 * Creates a new book, either as a file of the embedded store or as a database on a MySQL or SQL
 * Server server, and holds the two creation dialogs and the menu command that chooses between
 * them. Each dialog filters its fields as they are set, then builds a NewBook for createBook.
 * createBook validates the input, opens mycontest on the new store and runs fillBook to write the
 * tables, the company row and the first user. A file book is built under a PendingBookFile
 * temporary name, and a server database that was created but could not be filled is dropped again.
 * The optional CreationProbe is told each CreationStep just before it runs; on success mycontest
 * is left open on the new book.
 */
#include "lifecycle/bookcreation.h"

#include "app/prompter.h"
#include "storage/bookconnections.h"
#include "storage/bookschema.h"
#include "storage/pendingbookfile.h"
#include "storage/sqltext.h"
#include "storage/textlimits.h"
#include "users/rights.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString connectFailureMessage(BackendKind kind)
{
    switch (kind) {
    case BackendKind::Access:
        return QStringLiteral("Access数据库连结不成功！");
    case BackendKind::MySql:
        return QStringLiteral("MySQL数据库连接不成功！");
    case BackendKind::SqlServer:
        return QStringLiteral("SQL Server数据库连接不成功！");
    }
    return {};
}

QString connectSuccessMessage(BackendKind kind)
{
    // Any kind other than SqlServer gets the MySQL text.
    return kind == BackendKind::SqlServer ? QStringLiteral("SQL Server数据库连接成功！")
                                          : QStringLiteral("MySQL数据库连接成功！");
}

ServerLogin trimmed(const ServerLogin &login)
{
    // The password is trimmed too, so blanks typed around it never reach the server.
    ServerLogin result = login;
    result.server = login.server.trimmed();
    result.user = login.user.trimmed();
    result.password = login.password.trimmed();
    return result;
}

// The server checks shared by "测试连接" and "创建"; false after showing the message.
bool checkServerLogin(Prompter &prompter, const ServerLogin &login)
{
    // Only the server and the user are required; an empty password passes.
    if (login.server.isEmpty()) {
        prompter.info(QStringLiteral("服务器名称或IP地址不能为空！"));
        return false;
    }
    if (login.user.isEmpty()) {
        prompter.info(QStringLiteral("服务器用户名不能为空！"));
        return false;
    }
    return true;
}

// The company name of a new book: not blank, and a text its column can hold.
bool checkCompany(Prompter &prompter, const QString &company)
{
    // The trimmed name is what columnTextProblem checks and what fillBook stores, so surrounding
    // blanks do not count against the column's limit.
    if (company.trimmed().isEmpty()) {
        prompter.info(QStringLiteral("公司名称不能为空！"));
        return false;
    }
    if (const QString problem = columnTextProblem(QStringLiteral("公司名称"), u"a11", u"a1102", company.trimmed());
        !problem.isEmpty()) {
        prompter.info(problem + QStringLiteral("！"));
        return false;
    }
    return true;
}

bool checkStart(Prompter &prompter, const QDate &start)
{
    // An invalid date gets the same message as one before earliestBookStart().
    if (!start.isValid() || start < earliestBookStart()) {
        prompter.info(QStringLiteral("开始记账日期不能早于1900-01-01！"));
        return false;
    }
    return true;
}

bool sameConnection(const DbParams &a, const DbParams &b)
{
    // Six fields must match, password included; createFile is not compared.
    return a.kind == b.kind && a.server == b.server && a.port == b.port && a.user == b.user
        && a.password == b.password && a.database == b.database;
}

void step(const CreationProbe &probe, CreationStep which)
{
    if (probe)
        probe(which);
}

// Tables, company row and first user on a freshly made, connected store.
void fillBook(Db &db, const NewBook &book, const CreationProbe &probe)
{
    const auto rows = [&] {
        step(probe, CreationStep::CompanyRow);
        // a11 receives the start date as this backend's date literal, then the trimmed company,
        // then '' for each of the ten columns a1103 to a1112.
        QString sql = QStringLiteral("insert into a11 (a1101,a1102,a1103,a1104,a1105,a1106,a1107,a1108,a1109,a1110,a1111,"
                                     "a1112) values(") + db.dateLiteral(book.start) + QLatin1Char(',')
            + sqlText(book.company.trimmed());
        for (int i = 0; i < 10; ++i)
            sql += QStringLiteral(",''");
        db.exec(sql + QLatin1Char(')'));
        step(probe, CreationStep::FirstUser);
        // The first user's code, name and password come from fixed constants.
        writrightlist(db, QString::fromUtf16(kFirstUserCode), QString::fromUtf16(kFirstUserName),
                      QString::fromUtf16(kFirstUserPassword), QString(), true);
    };
    const auto tables = [&] {
        step(probe, CreationStep::Tables);
        createBookTables(db);
    };
    if (db.kind() == BackendKind::MySql) {
        // MySQL commits every CREATE TABLE on its own; only the rows can share a transaction.
        tables();
        db.transaction(rows);
    } else {
        // On the other backends the tables and the rows share one transaction.
        db.transaction([&] {
            tables();
            rows();
        });
    }
}

bool createAccessBook(Prompter &prompter, Db &mycontest, const NewBook &book, const CreationProbe &probe)
{
    if (book.path.trimmed().isEmpty()) {
        prompter.info(QStringLiteral("账簿所在目录及名称不能为空！"));
        return false;
    }
    if (!checkCompany(prompter, book.company))
        return false;
    if (!checkStart(prompter, book.start))
        return false;
    // Existence is checked for the .mdb form of the path, the name the book will carry.
    const QString path = accessBookFilePath(book.path);
    if (QFileInfo::exists(path)) {
        prompter.info(QStringLiteral("文件已存在！"));
        return false;
    }

    // The book gets its name only when it is complete; until then it is a temporary beside it.
    PendingBookFile pending(path);
    DbParams params = accessParams(pending.temporaryPath());
    params.createFile = true;
    try {
        step(probe, CreationStep::CreateStore);
        // A failed open is closed again and reported with the generic Access message, not the
        // DbError text.
        mycontest.open(params);
    } catch (const DbError &) {
        mycontest.close();
        prompter.info(connectFailureMessage(BackendKind::Access));
        return false;
    }
    try {
        // On a fillBook error the temporary store is closed and commit() is never called, so the
        // chosen name is not taken.
        fillBook(mycontest, book, probe);
        mycontest.close();
    } catch (const DbError &e) {
        mycontest.close();
        prompter.info(e.message());
        return false;
    }
    if (!pending.commit()) {
        prompter.info(pending.failureMessage());
        return false;
    }
    try {
        // After the rename, mycontest is reopened on the final path and left open on the new book.
        mycontest.open(accessParams(path));
    } catch (const DbError &) {
        prompter.info(connectFailureMessage(BackendKind::Access));
        return false;
    }
    prompter.info(QStringLiteral("账簿创建成功！可以用户名：admin；口令：739，打开账簿。"));
    return true;
}

bool databaseExists(Db &db, BackendKind kind, const QString &database)
{
    // SQL Server looks for a row of that name in sysdatabases. Every other kind lists `show
    // databases` and compares the names without regard to case.
    if (kind == BackendKind::SqlServer)
        return db.queryOne(QStringLiteral("select 1 from sysdatabases where name=") + sqlText(database)).has_value();
    bool found = false;
    db.forEach(QStringLiteral("show databases"), [&](const DbRow &row) {
        if (row.value(0).toString().compare(database, Qt::CaseInsensitive) == 0)
            found = true;
    });
    return found;
}

QString createDatabaseStatement(BackendKind kind, const QString &database)
{
    // The SQL Server database gets the server's default character set and collation.
    if (kind == BackendKind::SqlServer)
        return QStringLiteral("create database ") + database;
    // utf8mb4: the connection speaks utf8mb4, and names outside the Basic Multilingual Plane (rare
    // hanzi of the CJK extensions) must be stored, not refused.
    return QStringLiteral("CREATE DATABASE ") + database
        + QStringLiteral(" DEFAULT CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci");
}

// Drops the database this creation made. Leaves mycontest closed.
void dropHalfMadeDatabase(Prompter &prompter, Db &mycontest, BackendKind kind, const ServerLogin &login,
                          const QString &database)
{
    // The connection is closed first and reopened on the server's system database, because the
    // failure may have left it on the new database. A failed drop is only reported, and the caller
    // still returns false.
    mycontest.close();
    try {
        mycontest.open(serverParams(kind, login, serverSystemDatabase(kind)));
        mycontest.exec(QStringLiteral("drop database ") + database);
        mycontest.close();
    } catch (const DbError &e) {
        mycontest.close();
        prompter.info(QStringLiteral("未能删除未建成的数据库%1：%2").arg(database, e.message()));
    }
}

bool createServerBook(Prompter &prompter, Db &mycontest, const NewBook &book, const CreationProbe &probe)
{
    const BackendKind kind = book.kind;
    const ServerLogin login = trimmed(book.login);
    if (!checkServerLogin(prompter, login))
        return false;
    const QString name = book.book.trimmed();
    if (name.isEmpty()) {
        prompter.info(QStringLiteral("账簿名称不能为空！"));
        return false;
    }
    if (!checkCompany(prompter, book.company))
        return false;
    // The name is checked against the allowed characters only after the company check, so messages
    // appear in this order.
    if (!isValidServerBookName(name)) {
        prompter.info(QStringLiteral("账簿名称只能由小写字母a..z和数字0..9组成！"));
        return false;
    }
    if (!checkStart(prompter, book.start))
        return false;

    // A connection left open by "测试连接" is reused only when it reaches the same server as typed now.
    const DbParams system = serverParams(kind, login, serverSystemDatabase(kind));
    if (!(mycontest.isOpen() && sameConnection(mycontest.params(), system))) {
        try {
            step(probe, CreationStep::Connect);
            mycontest.open(system);
        } catch (const DbError &) {
            mycontest.close();
            prompter.info(connectFailureMessage(kind));
            return false;
        }
    }

    const QString database = serverDatabaseName(name);
    // created tells the catch whether to drop. A duplicate name or a failing CREATE leaves it
    // false, so an existing database of that name is never dropped.
    bool created = false;
    try {
        step(probe, CreationStep::DuplicateCheck);
        if (databaseExists(mycontest, kind, database)) {
            prompter.info(QStringLiteral("账簿名称重复！"));
            return false;
        }
        step(probe, CreationStep::CreateStore);
        mycontest.exec(createDatabaseStatement(kind, database));
        created = true;
        step(probe, CreationStep::ConnectBook);
        // mycontest moves from the system database to the new one; on success it stays open there.
        mycontest.open(serverParams(kind, login, database));
        fillBook(mycontest, book, probe);
    } catch (const DbError &e) {
        prompter.info(e.message());
        if (created)
            dropHalfMadeDatabase(prompter, mycontest, kind, login, database);
        return false;
    }
    prompter.info(QStringLiteral("账簿创建成功！可以用户名：admin；口令：739，打开账簿。"));
    return true;
}

} // namespace

QDate defaultBookStart(const QDate &today)
{
    // Any day of a year gives 1 January of that year.
    return QDate(today.year(), 1, 1);
}

QString accessBookFilePath(const QString &chosen)
{
    if (chosen.isEmpty())
        return chosen;
    // The text after the last dot counts as an extension only when that dot follows the last slash
    // or backslash, so a dot in a folder name is ignored. "c:/a.b/book" becomes "c:/a.b/book.mdb".
    // "book.txt" and "book.MDB" both become "book.mdb", since the comparison is case-sensitive. An
    // empty path stays empty.
    const qsizetype separator = qMax(chosen.lastIndexOf(QLatin1Char('/')), chosen.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = chosen.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > separator ? chosen.mid(dot) : QString();
    if (extension == QLatin1String(".mdb"))
        return chosen;
    return (dot > separator ? chosen.left(dot) : chosen) + QStringLiteral(".mdb");
}

bool testServerConnection(Prompter &prompter, Db &mycontest, BackendKind kind, const ServerLogin &typed,
                          const CreationProbe &probe)
{
    const ServerLogin login = trimmed(typed);
    if (!checkServerLogin(prompter, login))
        return false;
    // Any open connection is closed first, so a failed test leaves mycontest closed. A successful
    // test leaves it open on the system database, where createServerBook can reuse it if the login
    // is unchanged.
    mycontest.close();
    try {
        step(probe, CreationStep::Connect);
        mycontest.open(serverParams(kind, login, serverSystemDatabase(kind)));
    } catch (const DbError &) {
        mycontest.close();
        prompter.info(connectFailureMessage(kind));
        return false;
    }
    prompter.info(connectSuccessMessage(kind));
    return true;
}

bool createBook(Prompter &prompter, Db &mycontest, const NewBook &book, const CreationProbe &probe)
{
    // Access goes to the file path; every other kind goes to the server path.
    if (book.kind == BackendKind::Access)
        return createAccessBook(prompter, mycontest, book, probe);
    return createServerBook(prompter, mycontest, book, probe);
}

// ---- CreateAccessBookDialog ----

CreateAccessBookDialog::CreateAccessBookDialog(Prompter &prompter, Db &mycontest, QObject *parent)
    : DialogController(parent), m_prompter(prompter), m_mycontest(mycontest), m_start(defaultBookStart())
{
}

void CreateAccessBookDialog::setStart(const QDate &start)
{
    // changed() is emitted only when the date really changes.
    if (start == m_start)
        return;
    m_start = start;
    Q_EMIT changed();
}

void CreateAccessBookDialog::setCompany(const QString &company)
{
    m_company = filterCompany(company);
    Q_EMIT changed();
}

QString CreateAccessBookDialog::filterCompany(const QString &text)
{
    // Single quotes are removed as the name is typed; nothing else is altered.
    QString result = text;
    result.remove(QLatin1Char('\''));
    return result;
}

bool CreateAccessBookDialog::canCreate() const
{
    // The start date is not checked here; createAccessBook checks it on pressing.
    return !m_path.isEmpty() && !m_company.trimmed().isEmpty();
}

void CreateAccessBookDialog::pressBrowse()
{
    const QString chosen = m_prompter.saveFile(QStringLiteral("账簿所在目录及名称"),
                                               QStringLiteral("Access数据库文件(*.mdb)|*.mdb"), QStringLiteral("mdb"),
                                               m_path);
    if (chosen.isEmpty())
        return;
    // The chosen path is normalised to .mdb and refused if a file already exists there.
    // createAccessBook runs the same check again when the book is created.
    const QString path = accessBookFilePath(chosen);
    if (QFileInfo::exists(path)) {
        m_prompter.info(QStringLiteral("文件已存在！"), Prompter::questionTitle());
        return;
    }
    m_path = path;
    Q_EMIT changed();
}

void CreateAccessBookDialog::pressCreate()
{
    if (!canCreate())
        return;
    NewBook book;
    book.kind = BackendKind::Access;
    book.path = m_path;
    book.start = m_start;
    book.company = m_company;
    // accept() is called only when the book was created; otherwise the fields stay as they are.
    if (createBook(m_prompter, m_mycontest, book, m_probe))
        accept();
}

// ---- CreateServerBookDialog ----

CreateServerBookDialog::CreateServerBookDialog(BackendKind kind, Prompter &prompter, Db &mycontest, QObject *parent)
    : DialogController(parent),
      m_kind(kind),
      m_prompter(prompter),
      m_mycontest(mycontest),
      m_server(kind == BackendKind::MySql ? QStringLiteral("localhost") : QString()),
      m_user(kind == BackendKind::MySql ? QStringLiteral("root") : QStringLiteral("sa")),
      m_start(defaultBookStart())
{
}

QString CreateServerBookDialog::dialogName() const
{
    return m_kind == BackendKind::SqlServer ? QStringLiteral("Tfrmcreatsqlserverbk") : QStringLiteral("Tfrmcreatmysqlbk");
}

QString CreateServerBookDialog::caption() const
{
    return m_kind == BackendKind::SqlServer ? QStringLiteral("创建账簿(网络版SQLServer数据库)")
                                            : QStringLiteral("创建账簿(网络版MySql数据库)");
}

void CreateServerBookDialog::setServer(const QString &server)
{
    m_server = server;
    Q_EMIT changed();
}

void CreateServerBookDialog::setUser(const QString &user)
{
    m_user = user;
    Q_EMIT changed();
}

void CreateServerBookDialog::setPassword(const QString &password)
{
    m_password = password;
    Q_EMIT changed();
}

void CreateServerBookDialog::setBook(const QString &book)
{
    m_book = filterBookName(book);
    Q_EMIT changed();
}

void CreateServerBookDialog::setStart(const QDate &start)
{
    if (start == m_start)
        return;
    m_start = start;
    Q_EMIT changed();
}

void CreateServerBookDialog::setCompany(const QString &company)
{
    m_company = CreateAccessBookDialog::filterCompany(company);
    Q_EMIT changed();
}

bool CreateServerBookDialog::bookNameKeyAccepted(QChar key)
{
    // Only ASCII lower-case letters and digits pass. Upper-case letters are dropped, not
    // converted.
    return (key >= QLatin1Char('a') && key <= QLatin1Char('z')) || (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
}

QString CreateServerBookDialog::filterBookName(const QString &text)
{
    // For example, "Ab-12" is kept as "b12".
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (bookNameKeyAccepted(c))
            result += c;
    return result;
}

ServerLogin CreateServerBookDialog::login() const
{
    // The fields are returned as typed; createServerBook and testServerConnection trim them.
    ServerLogin login;
    login.server = m_server;
    login.user = m_user;
    login.password = m_password;
    return login;
}

void CreateServerBookDialog::pressTest()
{
    testServerConnection(m_prompter, m_mycontest, m_kind, login(), m_probe);
}

void CreateServerBookDialog::pressCreate()
{
    // There is no canCreate gate here; every check happens in createServerBook.
    NewBook book;
    book.kind = m_kind;
    book.login = login();
    book.book = m_book;
    book.start = m_start;
    book.company = m_company;
    if (createBook(m_prompter, m_mycontest, book, m_probe))
        accept();
}

// ---- newbk ----

void newbk(Prompter &prompter, BookConnections &connections)
{
    const int choice = prompter.choose(QStringLiteral("数据库选择"), QStringLiteral("数据库类型"),
                                       {QStringLiteral("单机版(支持Access数据库)"), QStringLiteral("网络版(支持MySql数据库) "),
                                        QStringLiteral("网络版(支持SQLServer)")},
                                       0);
    // Index 0 is a file book, 1 is MySQL and 2 is SQL Server; any other value does nothing.
    switch (choice) {
    case 0: {
        CreateAccessBookDialog dialog(prompter, connections.mycontest);
        prompter.execDialog(dialog);
        break;
    }
    case 1:
    case 2: {
        CreateServerBookDialog dialog(choice == 1 ? BackendKind::MySql : BackendKind::SqlServer, prompter,
                                      connections.mycontest);
        prompter.execDialog(dialog);
        break;
    }
    default:
        break;
    }
}
