// Importing a U8 account set: a small set written on the MariaDB stand-in becomes exactly the
// expected accounts, items, balances and vouchers of an embedded book; the dialog, the command and
// the command line find it there. The SQL Server statements are checked as text.
#include "app/scriptedprompter.h"
#include "common/dates.h"
#include "lifecycle/bookcreation.h"
#include "lifecycle/u8import.h"
#include "storage/bookschema.h"
#include "support/clirun.h"
#include "support/testbooks.h"

#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Tests importing a U8 account set into an empty embedded book. U8StandIn writes a UA_Account row
// into UFSystem on a MySQL test server, and fills the set's database from kU8Fixture. The U8Import
// fixture creates a fresh book in SetUp. Its runCommand scripts the connection dialog through
// ScriptedPrompter and then calls inputU8. rowsOf turns a book table into ordered pipe-joined
// strings, so whole tables are compared as text. The server tests skip themselves when no MySQL
// login is available. kToday is the date passed to inputU8, and it appears as the 2024-05-06 stamp
// in the expected rows.
const QDate kToday(2024, 5, 6);

std::string text(const QStringList &rows)
{
    // Joined with line breaks so a mismatch prints as two readable multi-line blocks rather than
    // list elements.
    return rows.join(QLatin1Char('\n')).toStdString();
}

// The rows of a book table, ordered, each as its chosen columns joined by "|".
QStringList rowsOf(Db &db, const QString &table, const QString &columns, const QString &orderBy)
{
    // table must name a table of the book schema, because definition is read for every requested
    // column.
    const BookTable *definition = findBookTable(table);
    QStringList result;
    // orderBy goes into the SQL as given, so it may list several columns, for example
    // "a0503,a0501".
    for (const DbRow &row : db.query(QStringLiteral("select * from %1 order by %2").arg(table, orderBy))) {
        QStringList cells;
        // columns is split on commas only, so it must contain no spaces. A name not found in
        // definition leaves type empty and is read as text.
        for (const QString &column : columns.split(QLatin1Char(','))) {
            QString type;
            for (const BookColumn &c : definition->columns)
                if (c.name == column)
                    type = c.access.section(QLatin1Char(' '), 0, 0);
            // MONEY cells print as plain numbers (10000.5, -500) and DATETIME cells as YYYY-MM-DD,
            // so expected rows need no locale or time part.
            if (type == QLatin1String("MONEY"))
                cells.append(row.money(column).plainText());
            else if (type == QLatin1String("DATETIME"))
                cells.append(zqvdatetostr(row.date(column)));
            else
                cells.append(row.text(column));
        }
        result.append(cells.join(QLatin1Char('|')));
    }
    return result;
}

// Needs no server: only the SQL Server statement text and the parsing and building of UFDATA_
// names are checked.
TEST(U8ImportText, SqlServerStatementsAndAccountSetNames)
{
    EXPECT_EQ(u8AccountSetListStatement(BackendKind::SqlServer),
              QStringLiteral("select name from master..sysdatabases where name like 'UFDATA_%' order by name"));
    EXPECT_EQ(u8CatalogueDatabase(BackendKind::SqlServer), QStringLiteral("master"));
    // UFDATA_001_2015 splits into set id 001 and year 2015; u8DatabaseName rebuilds the name from
    // those two parts.
    EXPECT_EQ(u8AccountSetId(QStringLiteral("UFDATA_001_2015")), QStringLiteral("001"));
    EXPECT_EQ(u8AccountSetYear(QStringLiteral("UFDATA_001_2015")), 2015);
    EXPECT_EQ(u8DatabaseName(QStringLiteral("001"), 2016), QStringLiteral("UFDATA_001_2016"));
}

// The tables and rows of the account set, written from the columns the import reads.
const char *const kU8Fixture[] = {
    "create table code (ccode varchar(20), cclass varchar(20), ccode_name varchar(60), igrade int, bend tinyint, "
    "bperson tinyint, bcus tinyint, bsup tinyint, bdept tinyint, bitem tinyint, cass_item varchar(10), "
    "cexch_name varchar(20), cmeasure varchar(20))",
    "insert into code values"
    "('1001','资产','库存现金',1,1,0,0,0,0,0,'','',''),"
    "('1002','资产','银行存款',1,0,0,0,0,0,0,'','',''),"
    "('100201','资产','工商银行',2,1,0,0,0,0,0,'','人民币',''),"
    "('1122','资产','应收账款',1,1,0,1,0,1,0,'','',''),"
    "('2202','负债','应付账款',1,1,0,0,1,0,0,'','',''),"
    "('5001','成本','生产成本',1,1,0,0,0,0,1,'00','',''),"
    "('6001','损益','主营业务收入',1,1,0,0,0,0,0,'','',''),"
    "('6602','损益','管理费用',1,0,0,0,0,0,0,'','',''),"
    "('660201','损益','工资',2,1,1,0,0,0,0,'','',''),"
    "('660202','损益','招待费''特''',2,1,0,0,0,0,0,'','','')",
    "create table department (cDepCode varchar(20), cDepName varchar(60), iDepGrade int, bDepEnd tinyint)",
    "insert into department values ('01','行政部',1,0),('0101','财务科',2,1),('02','销售部',1,1)",
    "create table person (cDepCode varchar(20), cPersonCode varchar(20), cPersonName varchar(60), "
    "cPersonPhone varchar(20), cPersonEmail varchar(60))",
    // Person 1 and person 01 make the pattern 01%1 fit both; the exact code decides.
    "insert into person values ('0101','01','王五','',''),('02','1','张三','139','z@x.cn')",
    "create table CustomerClass (cCCCode varchar(20), cCCName varchar(60), iCCGrade int)",
    "insert into CustomerClass values ('01','华北',1)",
    "create table Customer (cCCCode varchar(20), cCusCode varchar(20), cCusName varchar(60), cCusAddress varchar(60), "
    "cCusPhone varchar(20), cCusEmail varchar(60), cCusPostCode varchar(10), cCusPerson varchar(20), "
    "cCusLPerson varchar(20), cCusFax varchar(20), cCusBank varchar(60), cCusAccount varchar(30), cCusRegCode varchar(30))",
    "insert into Customer values ('01','C001','O''Hara 贸易','北京','010-1','c@x.cn','100000','赵','钱','010-2','工行','6222','9111')",
    "create table VendorClass (cVCCode varchar(20), cVCName varchar(60), iVCGrade int)",
    "insert into VendorClass values ('01','华东',1)",
    "create table Vendor (cVCCode varchar(20), cVenCode varchar(20), cVenName varchar(60), cVenAddress varchar(60), "
    "cVenPhone varchar(20), cVenEmail varchar(60), cVenPostCode varchar(10), cVenPerson varchar(20), "
    "cVenLPerson varchar(20), cVenFax varchar(20), cVenBank varchar(60), cVenAccount varchar(30), cVenRegCode varchar(30))",
    "insert into Vendor values ('01','V001','上海供应商','上海','021-1','','200000','','','','','','')",
    "create table fitem (citem_class varchar(10), citem_name varchar(60), cClasstable varchar(60), ctable varchar(60))",
    "insert into fitem values ('00','项目','fitemss00class','fitemss00'),('01','合同','no_such_table','fitemss01')",
    "create table fitemss00class (cItemCcode varchar(20), cItemCname varchar(60), iItemCgrade int, bItemCend tinyint)",
    "insert into fitemss00class values ('1','研发',1,1)",
    "create table fitemss00 (citemccode varchar(20), citemcode varchar(20), citemname varchar(60))",
    "insert into fitemss00 values ('1','P01','新产品')",
    "create table gl_accsum (iYPeriod int, ccode varchar(20), cbegind_c_engl varchar(4), mb decimal(20,4), "
    "md decimal(20,4), mc decimal(20,4), mb_f decimal(20,4), nb_s decimal(20,4), md_f decimal(20,4), "
    "nd_s decimal(20,4), mc_f decimal(20,4), nc_s decimal(20,4))",
    "insert into gl_accsum values (201503,'1001','Dr',5000,0,0,0,0,0,0,0,0),(201503,'1002','Dr',10000.5,0,0,0,0,0,0,0,0),"
    "(201503,'100201','Dr',10000.5,0,0,0,0,0,0,0,0),(201503,'1122','Dr',1200,0,0,0,12,0,0,0,0),"
    "(201503,'2202','Cr',500,0,0,0,0,0,0,0,0),(201502,'1001','Dr',1,0,0,0,0,0,0,0,0)",
    "create table gl_accass (iYPeriod int, ccode varchar(20), cbegind_c_engl varchar(4), mb decimal(20,4), "
    "md decimal(20,4), mc decimal(20,4), mb_f decimal(20,4), nb_s decimal(20,4), md_f decimal(20,4), "
    "nd_s decimal(20,4), mc_f decimal(20,4), nc_s decimal(20,4), cperson_id varchar(20), ccus_id varchar(20), "
    "csup_id varchar(20), cdept_id varchar(20), citem_class varchar(10), citem_id varchar(20))",
    "insert into gl_accass values (201503,'1122','Dr',1200,0,0,0,12,0,0,0,0,'','C001','','0101','',''),"
    "(201503,'2202','Cr',500,0,0,0,0,0,0,0,0,'','','V001','','','')",
    "create table gl_accvouch (iperiod int, inid int, dbill_date datetime, isignseq int, ino_id int, cdigest varchar(60), "
    "ccode varchar(20), ccode_equal varchar(60), md decimal(20,4), mc decimal(20,4), nd_s decimal(20,4), "
    "md_f decimal(20,4), nc_s decimal(20,4), mc_f decimal(20,4), csettle varchar(10), cn_id varchar(20), "
    "cname varchar(60), cbill varchar(20), ccheck varchar(20), idoc int, bdelete tinyint, cperson_id varchar(20), "
    "ccus_id varchar(20), csup_id varchar(20), cdept_id varchar(20), citem_class varchar(10), citem_id varchar(20))",
    "insert into gl_accvouch values "
    "(3,1,'2015-03-05',1,2,'收款','1001','1122',300,0,2,0,0,0,'','','','张三','李四',1,0,'','','','','',''),"
    "(3,2,'2015-03-05',1,2,'收款','1122','1001',0,300,0,0,0,0,'','','','张三','李四',1,0,'','C001','','0101','',''),"
    "(3,2,'2015-03-05',1,10,'工资','1001','660201',0,50,0,0,0,0,'','','','张三','',0,1,'','','','','',''),"
    "(3,1,'2015-03-05',1,10,'工资','660201','1001',50,0,0,0,0,0,'','','','张三','',0,1,'1','','','','',''),"
    "(3,1,'2015-03-20',2,1,'研发领料','5001','100201',80,0,0,0,0,0,'','','','王五','',2,0,'','','','','00','P01'),"
    "(3,2,'2015-03-20',2,1,'研发领料','100201','5001',0,80,0,0,0,0,'支票','ZP1','银行','王五','',2,0,'','','','','',''),"
    "(0,1,'2015-03-01',1,1,'期初','1001','',9,0,0,0,0,0,'','','','','',0,0,'','','','','','')",
    "create table dsign (isignseq int, ctext varchar(10))",
    "insert into dsign values (1,'记'),(2,'收')",
};

// One U8 account set on the test server: UFSystem's UA_Account row and the set's database.
class U8StandIn {
public:
    explicit U8StandIn(const ServerLogin &login) : m_login(login), m_setId(uniqueBookName())
    {
        Db admin(QStringLiteral("u8-admin"));
        admin.open(serverParams(BackendKind::MySql, login, QStringLiteral("mysql")));
        admin.exec(QStringLiteral("create database if not exists UFSystem character set utf8mb4"));
        admin.exec(QStringLiteral("create table if not exists UFSystem.UA_Account (cAcc_Id varchar(20), cAcc_Name "
                                  "varchar(60), iYear int, iMonth int)"));
        // Year 2015 and month 3 give the set its start, which the import turns into 2015-03-01.
        // The doubled quote stores the name 远航'贸易.
        admin.exec(QStringLiteral("insert into UFSystem.UA_Account values('%1','远航''贸易',2015,3)").arg(m_setId));
        m_data = createMysqlDatabase(login, database());
        Db u8(QStringLiteral("u8-fixture"));
        u8.open(serverParams(BackendKind::MySql, login, database()));
        // Statements run in fixture order, so each table exists before its insert.
        for (const char *statement : kU8Fixture)
            u8.exec(QString::fromUtf8(statement));
    }
    ~U8StandIn()
    {
        Db admin(QStringLiteral("u8-admin"));
        // The account row is deleted only if the admin connection opens; the destructor makes no
        // further check.
        if (admin.tryOpen(serverParams(BackendKind::MySql, m_login, QStringLiteral("mysql"))))
            admin.tryExec(QStringLiteral("delete from UFSystem.UA_Account where cAcc_Id='%1'").arg(m_setId));
    }

    QString setId() const { return m_setId; }
    QString database() const { return u8DatabaseName(m_setId, 2015); }
    U8Server server() const { return {BackendKind::MySql, m_login}; }

private:
    ServerLogin m_login;
    QString m_setId;
    std::unique_ptr<ServerDatabase> m_data;
};


// Each test gets a new embedded book, made in SetUp, and a prompter that records every message the
// import shows.
class U8Import : public ::testing::Test {
protected:
    void SetUp() override
    {
        NewBook book;
        book.path = m_folder.file(QStringLiteral("book.mdb"));
        // The start 2024-01-01 and company 新账簿 are what the refusal test expects a11 to still hold
        // after a failed import.
        book.start = QDate(2024, 1, 1);
        book.company = QStringLiteral("新账簿");
        Db mycontest(QStringLiteral("mycontest"));
        ScriptedPrompter quiet;
        // The quiet prompter's transcript is printed if creation fails, since that is where
        // createBook's messages go.
        ASSERT_TRUE(createBook(quiet, mycontest, book)) << quiet.transcript().toStdString();
        m_bookPath = book.path;
        m_db.open(accessParams(book.path));
        // Failures the prompter reports become test failures carrying its message.
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    }

    // The command, its dialog answered with the stand-in's login and set.
    bool runCommand(const U8StandIn &standIn, U8Company *company = nullptr)
    {
        m_prompter.answerDialog([&](DialogController &shown) {
            auto &dialog = dynamic_cast<ConnU8Dialog &>(shown);
            const ServerLogin login = standIn.server().login;
            // The server field takes host:port when the login has a nonzero port, otherwise just
            // the host.
            dialog.setServer(login.port ? login.server + QLatin1Char(':') + QString::number(login.port) : login.server);
            dialog.setUser(login.user);
            dialog.setPassword(login.password);
            dialog.pressTest();
            EXPECT_TRUE(dialog.accountSets().contains(standIn.database()));
            dialog.pickAccountSet(standIn.database());
            dialog.pressOpen();
        });
        // kToday becomes the stamp in imported rows. company, when given, receives what the import
        // read about the U8 company.
        return inputU8(m_prompter, m_db, m_mycontest, kToday, {}, company, BackendKind::MySql);
    }

    TempFolder m_folder;
    QString m_bookPath;
    Db m_db{QStringLiteral("mycon")};
    Db m_mycontest{QStringLiteral("mycontest")};
    ScriptedPrompter m_prompter;
};

TEST_F(U8Import, EachStageGivesTheExpectedRows)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const U8StandIn standIn(*login);
    U8Company company;
    ASSERT_TRUE(runCommand(standIn, &company)) << m_prompter.transcript().toStdString();
    // The start comes from the UA_Account row (2015, month 3), not from the book's 2024-01-01.
    EXPECT_EQ(company.start, QDate(2015, 3, 1));
    // The project class table that does not exist is told and passed over; then the completion.
    ASSERT_EQ(m_prompter.records().size(), 3) << m_prompter.transcript().toStdString();
    EXPECT_TRUE(m_prompter.records()[1].text.startsWith(QStringLiteral("select * from no_such_table\n")));
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("导入完成！"));

    // a11 is rewritten: the name becomes the set id, an underscore and the U8 name, and the start
    // becomes 2015-03-01.
    EXPECT_EQ(text(rowsOf(m_db, QStringLiteral("a11"), QStringLiteral("a1101,a1102"), QStringLiteral("a1102"))),
              text({QStringLiteral("2015-03-01|") + standIn.setId() + QStringLiteral("_远航'贸易")}));

    // Stage 1: class nodes by first character, identifiers from codes and grades, item classes from the flags.
    EXPECT_EQ(text(rowsOf(m_db, QStringLiteral("a12"), QStringLiteral("a1201,a1202,a1203,a1205,a1206,a1207,a1208,a1209,a1210,a1211,a1212,a1213"),
                          QStringLiteral("a1202"))),
              text({
                  QStringLiteral("|1|1|资产|0|0||||2024-05-06|0|"),
                  QStringLiteral("1|1┴1001|1001|库存现金|1|1|||0/0/0/0/0/|2024-05-06|0|"),
                  QStringLiteral("1|1┴1002|1002|银行存款|1|0|||0/0/0/0/0/|2024-05-06|0|"),
                  QStringLiteral("1┴1002|1┴1002┴100201|100201|工商银行|2|1|||0/0/0/0/0/|2024-05-06|0|人民币"),
                  QStringLiteral("1|1┴1122|1122|应收账款|1|1|02|04|0/1/0/1/0/|2024-05-06|0|"),
                  QStringLiteral("|2|2|负债|0|0||||2024-05-06|0|"),
                  QStringLiteral("2|2┴2202|2202|应付账款|1|1|03||0/0/1/0/0/|2024-05-06|0|"),
                  QStringLiteral("|5|5|成本|0|0||||2024-05-06|0|"),
                  QStringLiteral("5|5┴5001|5001|生产成本|1|1|i00||0/0/0/0/1/00|2024-05-06|0|"),
                  QStringLiteral("|6|6|损益|0|0||||2024-05-06|0|"),
                  QStringLiteral("6|6┴6001|6001|主营业务收入|1|1|||0/0/0/0/0/|2024-05-06|0|"),
                  QStringLiteral("6|6┴6602|6602|管理费用|1|0|||0/0/0/0/0/|2024-05-06|0|"),
                  QStringLiteral("6┴6602|6┴6602┴660201|660201|工资|2|1|01||1/0/0/0/0/|2024-05-06|0|"),
                  QStringLiteral("6┴6602|6┴6602┴660202|660202|招待费'特'|2|1|||0/0/0/0/0/|2024-05-06|0|"),
              }));

    // Stages 2 to 6: departments as classes of persons and as items, customers, vendors, projects.
    EXPECT_EQ(text(rowsOf(m_db, QStringLiteral("a14"), QStringLiteral("a1401,a1402,a1403,a1405,a1406,a1407,a1408,a1421,a1423,a1424"),
                          QStringLiteral("a1402"))),
              text({
                  QStringLiteral("|01|01|员工|5||||0|0"),
                  QStringLiteral("01|01┴0101|0101|行政部|5|||01|1|0"),
                  QStringLiteral("01┴0101|01┴0101┴010101|010101|财务科|5|||0101|2|0"),
                  QStringLiteral("01┴0101┴010101|01┴0101┴010101┴01010101|01010101|王五|5|||01|3|1"),
                  QStringLiteral("01|01┴0102|0102|销售部|5|||02|1|0"),
                  QStringLiteral("01┴0102|01┴0102┴01021|01021|张三|5||139|1|2|1"),
                  QStringLiteral("|02|02|往来|2||||0|0"),
                  QStringLiteral("02|02┴0201|0201|华北|2|||01|1|0"),
                  QStringLiteral("02┴0201|02┴0201┴0201C001|0201C001|O'Hara 贸易|2|北京|010-1|C001|2|1"),
                  QStringLiteral("|03|03|往来|2||||0|0"),
                  QStringLiteral("03|03┴0301|0301|华东|2|||01|1|0"),
                  QStringLiteral("03┴0301|03┴0301┴0301V001|0301V001|上海供应商|2|上海|021-1|V001|2|1"),
                  QStringLiteral("|04|04|部门|4||||0|0"),
                  QStringLiteral("04|04┴0401|0401|行政部|4|||01|1|0"),
                  QStringLiteral("04┴0401|04┴0401┴040101|040101|财务科|4|||0101|2|1"),
                  QStringLiteral("04|04┴0402|0402|销售部|4|||02|1|1"),
                  QStringLiteral("|i00|i00|项目|0||||0|0"),
                  QStringLiteral("i00|i00┴i001|i001|研发|0|fitemss00|fitemss00class|1|1|0"),
                  QStringLiteral("i00┴i001|i00┴i001┴i001P01|i001P01|新产品|0||||2|1"),
                  QStringLiteral("|i01|i01|合同|0||||0|0"),
              }));

    // Stages 7 and 9: rows of accounts that are no detail accounts, or that keep items but name none,
    // are dropped; a credit opening balance is negative.
    EXPECT_EQ(text(rowsOf(m_db, QStringLiteral("a15"),
                          QStringLiteral("a1501,a1502,a1503,a1504,a1505,a1507,a1508,a1509,a1510,a1511,a1512,a1514"),
                          QStringLiteral("a1501"))),
              text({
                  QStringLiteral("2015-03-01┌1┴1001┐┌┐┌┐|2015-03-01|1┴1001|||5000|0|0|0|0|0|2024-05-06"),
                  QStringLiteral("2015-03-01┌1┴1002┴100201┐┌┐┌┐|2015-03-01|1┴1002┴100201|||10000.5|0|0|0|0|0|2024-05-06"),
                  QStringLiteral("2015-03-01┌1┴1122┐┌02┴0201┴0201C001┐┌04┴0401┴040101┐|2015-03-01|1┴1122|02┴0201┴0201C001|"
                                 "04┴0401┴040101|1200|0|0|12|0|0|2024-05-06"),
                  QStringLiteral("2015-03-01┌2┴2202┐┌03┴0301┴0301V001┐┌┐|2015-03-01|2┴2202|03┴0301┴0301V001||-500|0|0|0|0|0|2024-05-06"),
              }));

    // Stages 8 and 10: numbered in date, type and number order (记2 before 记10); void and review
    // marks, attachments and type names kept; balanced.
    EXPECT_EQ(text(rowsOf(m_db, QStringLiteral("a04"), QStringLiteral("a0401,a0402,a0403,a0404,a0405,a0406,a0407,a0408,a0409,a0410"),
                          QStringLiteral("a0401"))),
              text({
                  QStringLiteral("201503000001|2015-03-05|张三|李四||1|记2|0|300|300"),
                  QStringLiteral("201503000002|2015-03-05|张三|||0|记10|1|50|50"),
                  QStringLiteral("201503000003|2015-03-20|王五|||2|收1|0|80|80"),
              }));
    // Entries sort by voucher, then by line. Each account becomes its path, for example
    // 1┴1002┴100201. Customer C001 under class 01 becomes 02┴0201┴0201C001 and shows as
    // 0201C001_往来/华北/O'Hara 贸易. Project P01 of class 00 becomes i00┴i001┴i001P01. Vouchers are
    // numbered 2015, 03 and a six-digit counter. Sign 1 (记) numbers 2 and 10 come before sign 2
    // (收), so 记2 becomes 201503000001. The period-0 opening row is not among the entries.
    EXPECT_EQ(text(rowsOf(m_db, QStringLiteral("a05"),
                          QStringLiteral("a0501,a0503,a0504,a0505,a0506,a0507,a0508,a0509,a0510,a0511,a0512,a0513,a0514,a0515,a0516,a0517,a0518"),
                          QStringLiteral("a0503,a0501"))),
              text({
                  QStringLiteral("1|201503000001|收款|1┴1001|1122|300|0||||||2|0||1001_库存现金|"),
                  QStringLiteral("2|201503000001|收款|1┴1122|1001|0|300||||02┴0201┴0201C001|04┴0401┴040101|0|0||1122_应收账款|"
                                 "0201C001_往来/华北/O'Hara 贸易040101_部门/行政部/财务科"),
                  QStringLiteral("1|201503000002|工资|6┴6602┴660201|1001|50|0||||01┴0102┴01021||0|0||660201_管理费用/工资|"
                                 "01021_员工/销售部/张三"),
                  QStringLiteral("2|201503000002|工资|1┴1001|660201|0|50||||||0|0||1001_库存现金|"),
                  QStringLiteral("1|201503000003|研发领料|5┴5001|100201|80|0||||i00┴i001┴i001P01||0|0||5001_生产成本|"
                                 "i001P01_项目/研发/新产品"),
                  QStringLiteral("2|201503000003|研发领料|1┴1002┴100201|5001|0|80|支票|ZP1|银行|||0|0||100201_银行存款/工商银行|"),
              }));
}

TEST_F(U8Import, RefusalsAndFailuresLeaveTheBookAsItWas)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const U8StandIn standIn(*login);

    // A year before the set was started is refused by the dialog; nothing is written.
    Db system(QStringLiteral("u8-system"));
    // The system database holds UA_Account, which readU8Company reads for the set's start.
    openU8Database(system, standIn.server(), u8SystemDatabase());
    // A year after the start year begins on January 1: 2016 gives 2016-01-01.
    EXPECT_EQ(readU8Company(system, standIn.setId(), 2016).start, QDate(2016, 1, 1));
    try {
        // 2014 is before the set's start of March 2015, so ImportRefused must be thrown with the
        // set id in its message.
        readU8Company(system, standIn.setId(), 2014);
        ADD_FAILURE() << "a year before the first one was accepted";
    } catch (const ImportRefused &refused) {
        EXPECT_EQ(refused.message(), QStringLiteral("U8账套%1的启用期间是2015年3月，不能导入2014年！").arg(standIn.setId()));
    }

    // A table missing from the set fails the last stage: the transaction leaves the book as it was.
    Db u8(QStringLiteral("u8-data"));
    openU8Database(u8, standIn.server(), standIn.database());
    // Renaming dsign makes the stage that reads voucher type names fail after the earlier stages
    // have written rows.
    u8.exec(QStringLiteral("rename table dsign to dsign_gone"));
    EXPECT_FALSE(runCommand(standIn));
    EXPECT_TRUE(m_prompter.last().text.startsWith(QStringLiteral("数据库错误："))) << m_prompter.transcript().toStdString();
    // All five target tables must be empty again, and a11 must keep the book's own company and
    // start.
    for (const char *table : {"a12", "a14", "a15", "a04", "a05"})
        EXPECT_TRUE(m_db.query(QStringLiteral("select * from ") + QLatin1String(table)).empty()) << table;
    EXPECT_EQ(text(rowsOf(m_db, QStringLiteral("a11"), QStringLiteral("a1101,a1102"), QStringLiteral("a1102"))),
              text({QStringLiteral("2024-01-01|新账簿")}));
    // dsign is restored and the records are cleared, so the next run sees a complete set and a
    // fresh message list.
    u8.exec(QStringLiteral("rename table dsign_gone to dsign"));
    m_prompter.clear();

    // A book that is not empty is refused before the dialog.
    ASSERT_TRUE(runCommand(standIn)) << m_prompter.transcript().toStdString();
    m_prompter.clear();
    // With default arguments and a non-empty book, inputU8 must stop with one message and show no
    // dialog.
    EXPECT_FALSE(inputU8(m_prompter, m_db, m_mycontest, kToday));
    EXPECT_EQ(m_prompter.records().size(), 1);
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("不是空账簿，须新建一个空账簿并打开，才能恢复！"));
}

TEST_F(U8Import, CommandLinePrintsTheSummary)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const U8StandIn standIn(*login);
    // The book is closed before the command line opens the same file from another process.
    m_db.close();
    // --u8-port is always given, with 3306 when the login has no port.
    const CliRun run = runCli({QStringLiteral("import"), QStringLiteral("u8"), QStringLiteral("--book"), m_bookPath,
                               QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--password"),
                               QStringLiteral("739"), QStringLiteral("--u8-backend"), QStringLiteral("mysql"),
                               QStringLiteral("--u8-server"), login->server, QStringLiteral("--u8-port"),
                               QString::number(login->port ? login->port : 3306), QStringLiteral("--u8-user"), login->user,
                               QStringLiteral("--u8-password"), login->password, QStringLiteral("--u8-set"),
                               standIn.setId(), QStringLiteral("--year"), QStringLiteral("2015")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // 14 accounts are the 10 fixture codes plus 4 class nodes (资产, 负债, 成本, 损益). The 20 items, 4
    // balances and 3 vouchers with 6 entries match the rows of a14, a15, a04 and a05.
    EXPECT_EQ(run.out.trimmed(), QStringLiteral("科目：14\n辅助项目：20\n期初余额：4\n凭证：3（分录：6）\n报表：0"));
    // The missing project class table is reported on standard error; the import still exits 0.
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("select * from no_such_table"))) << run.err.toStdString();
    // The imported book passes the book check: header totals equal their entries, every voucher balances.
    const CliRun check = runCli({QStringLiteral("check"), QStringLiteral("--book"), m_bookPath, QStringLiteral("--user"),
                                 QStringLiteral("admin"), QStringLiteral("--password"), QStringLiteral("739")});
    // The check command must pass on the imported book; its standard output is shown if it does
    // not.
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
}

} // namespace
