/*
 * Checks the book schema against a hand-written copy of every CREATE TABLE statement for Access,
 * MySQL and SQL Server. kExpected holds one ExpectedTable per table, in the order the schema is
 * expected to create them; expectedFor picks the statement for a BackendKind and kindName labels
 * failure output. The tests compare both the whole list from createTableStatements and each single
 * statement from createTableStatement, reached through findBookTable, against that copy. They also
 * check where each backend places the primary key, the thirty-cell layout of a07 and a10, one
 * column's per-backend definition, and how findBookTable matches names.
 */
#include "storage/bookschema.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <iterator>

namespace {

// One row of kExpected: a table name and its full expected CREATE TABLE text for each of the three
// backends, all static narrow literals that expectedFor decodes as UTF-8.
struct ExpectedTable {
    // Lower-case table name. It is passed to findBookTable and labels failure messages, so a row's
    // position in kExpected and its name must refer to the same table.
    const char *name;
    // Access dialect: TEXT, MEMO, INT, MONEY and DATETIME types, with PRIMARY KEY written right
    // after the key column's type.
    const char *access;
    // MySQL dialect: each column carries NOT NULL or DEFAULT NULL, amounts use decimal(20,4), and
    // the key is named in one closing ",PRIMARY KEY (column)" clause, which the end-anchored
    // pattern in the key test depends on.
    const char *mysql;
    // SQL Server dialect: mostly varchar(255) text columns, with the key marked inline after its
    // column as in Access.
    const char *sqlserver;
};

// Every CREATE TABLE statement, in creation order, written out in full.
const ExpectedTable kExpected[] = {
    {"a02",
     "CREATE TABLE a02 (a0401 TEXT PRIMARY KEY,a0402 DATETIME,a0403 TEXT,a0404 TEXT,a0405 TEXT,a0406 TEXT,"
     "a0407 TEXT,a0408 INT,a0409 MONEY,a0410 MONEY)",
     "CREATE TABLE a02 (a0401 varchar(255) NOT NULL,a0402 date NOT NULL,a0403 varchar(255) NOT NULL,"
     "a0404 varchar(255) DEFAULT NULL,a0405 varchar(255) DEFAULT NULL,a0406 varchar(255) DEFAULT NULL,"
     "a0407 varchar(255) DEFAULT NULL,a0408 int(11) NOT NULL,a0409 decimal(20,4) NOT NULL,"
     "a0410 decimal(20,4) NOT NULL,PRIMARY KEY (a0401))",
     "CREATE TABLE a02 (a0401 varchar(255) PRIMARY KEY,a0402 datetime,a0403 varchar(255),"
     "a0404 varchar(255),a0405 varchar(255),a0406 varchar(255),a0407 varchar(255),a0408 int,a0409 money,"
     "a0410 money)"},
    {"a03",
     "CREATE TABLE a03 (a0501 INT,a0502 TEXT PRIMARY KEY,a0503 TEXT,a0504 TEXT,a0505 TEXT,a0506 TEXT,"
     "a0507 MEMO,a0508 MEMO,a0509 TEXT,a0510 TEXT,a0511 TEXT,a0512 TEXT,a0513 TEXT,a0514 MEMO,a0515 MEMO,"
     "a0516 TEXT,a0517 TEXT,a0518 TEXT)",
     "CREATE TABLE a03 (a0501 int(11) NOT NULL,a0502 varchar(255) NOT NULL,a0503 varchar(255) NOT NULL,"
     "a0504 varchar(255) DEFAULT NULL,a0505 varchar(255) NOT NULL,a0506 varchar(255) DEFAULT NULL,"
     "a0507 text,a0508 text,a0509 varchar(255) DEFAULT NULL,a0510 varchar(255) DEFAULT NULL,"
     "a0511 varchar(255) DEFAULT NULL,a0512 varchar(255) DEFAULT NULL,a0513 varchar(255) DEFAULT NULL,"
     "a0514 text,a0515 text,a0516 varchar(255) DEFAULT NULL,a0517 varchar(255) DEFAULT NULL,"
     "a0518 varchar(255) DEFAULT NULL,PRIMARY KEY (a0502))",
     "CREATE TABLE a03 (a0501 INT,a0502 varchar(255) PRIMARY KEY,a0503 varchar(255),a0504 varchar(255),"
     "a0505 varchar(255),a0506 varchar(255),a0507 TEXT,a0508 TEXT,a0509 varchar(255),a0510 varchar(255),"
     "a0511 varchar(255),a0512 varchar(255),a0513 varchar(255),a0514 TEXT,a0515 TEXT,a0516 varchar(255),"
     "a0517 varchar(255),a0518 varchar(255))"},
    {"a04",
     "CREATE TABLE a04 (a0401 TEXT PRIMARY KEY,a0402 DATETIME,a0403 TEXT,a0404 TEXT,a0405 TEXT,a0406 TEXT,"
     "a0407 TEXT,a0408 INT,a0409 MONEY,a0410 MONEY)",
     "CREATE TABLE a04 (a0401 varchar(255) NOT NULL,a0402 date NOT NULL,a0403 varchar(255) NOT NULL,"
     "a0404 varchar(255) DEFAULT NULL,a0405 varchar(255) DEFAULT NULL,a0406 varchar(255) DEFAULT NULL,"
     "a0407 varchar(255) DEFAULT NULL,a0408 int(11) NOT NULL,a0409 decimal(20,4) NOT NULL,"
     "a0410 decimal(20,4) NOT NULL,PRIMARY KEY (a0401))",
     "CREATE TABLE a04 (a0401 varchar(255) PRIMARY KEY,a0402 DATETIME,a0403 varchar(255),"
     "a0404 varchar(255),a0405 varchar(255),a0406 varchar(255),a0407 varchar(255),a0408 INT,a0409 MONEY,"
     "a0410 MONEY)"},
    {"a05",
     "CREATE TABLE a05 (a0501 INT,a0502 TEXT PRIMARY KEY,a0503 TEXT,a0504 TEXT,a0505 TEXT,a0506 TEXT,"
     "a0507 MONEY,a0508 MONEY,a0509 TEXT,a0510 TEXT,a0511 TEXT,a0512 TEXT,a0513 TEXT,a0514 MONEY,"
     "a0515 MONEY,a0516 TEXT,a0517 TEXT,a0518 TEXT)",
     "CREATE TABLE a05 (a0501 int(11) NOT NULL,a0502 varchar(255) NOT NULL,a0503 varchar(255) NOT NULL,"
     "a0504 varchar(255) DEFAULT NULL,a0505 varchar(255) NOT NULL,a0506 varchar(255) DEFAULT NULL,"
     "a0507 decimal(20,4) NOT NULL,a0508 decimal(20,4) NOT NULL,a0509 varchar(255) DEFAULT NULL,"
     "a0510 varchar(255) DEFAULT NULL,a0511 varchar(255) DEFAULT NULL,a0512 varchar(255) DEFAULT NULL,"
     "a0513 varchar(255) DEFAULT NULL,a0514 decimal(20,4) NOT NULL,a0515 decimal(20,4) NOT NULL,"
     "a0516 varchar(255) DEFAULT NULL,a0517 varchar(255) DEFAULT NULL,"
     "a0518 varchar(255) DEFAULT NULL,PRIMARY KEY (a0502))",
     "CREATE TABLE a05 (a0501 INT,a0502 varchar(255) PRIMARY KEY,a0503 varchar(255),a0504 varchar(255),"
     "a0505 varchar(255),a0506 varchar(255),a0507 MONEY,a0508 MONEY,a0509 varchar(255),a0510 varchar(255),"
     "a0511 varchar(255),a0512 varchar(255),a0513 varchar(255),a0514 MONEY,a0515 MONEY,a0516 varchar(255),"
     "a0517 TEXT,a0518 TEXT)"},
    {"a06",
     "CREATE TABLE a06 (a0601 TEXT PRIMARY KEY,a0602 INT,a0603 INT,a0604 INT,a0605 TEXT,a0606 TEXT,"
     "a0607 TEXT,a0608 DATETIME,a0609 DATETIME,a0610 TEXT,a0611 TEXT,a0612 TEXT,a0613 DATETIME,a0614 TEXT)",
     "CREATE TABLE a06 (a0601 varchar(255) NOT NULL,a0602 int(11) NOT NULL,a0603 int(11) NOT NULL,"
     "a0604 int(11) NOT NULL,a0605 varchar(255) NOT NULL,a0606 varchar(255) NOT NULL,"
     "a0607 varchar(255) NOT NULL,a0608 date DEFAULT NULL,a0609 date DEFAULT NULL,"
     "a0610 varchar(255) DEFAULT NULL,a0611 varchar(255) DEFAULT NULL,a0612 varchar(255) DEFAULT NULL,"
     "a0613 date NOT NULL,a0614 varchar(255) NOT NULL,PRIMARY KEY (a0601))",
     "CREATE TABLE a06 (a0601 varchar(255) PRIMARY KEY,a0602 INT,a0603 INT,a0604 INT,a0605 varchar(255),"
     "a0606 varchar(255),a0607 varchar(255),a0608 DATETIME,a0609 DATETIME,a0610 TEXT,a0611 TEXT,"
     "a0612 varchar(255),a0613 DATETIME,a0614 varchar(255))"},
    {"a07",
     "CREATE TABLE a07 (id TEXT PRIMARY KEY,repid TEXT,sn INT,format TEXT,a0701 MEMO,a0702 MEMO,"
     "a0703 MEMO,a0704 MEMO,a0705 MEMO,a0706 MEMO,a0707 MEMO,a0708 MEMO,a0709 MEMO,a0710 MEMO,a0711 MEMO,"
     "a0712 MEMO,a0713 MEMO,a0714 MEMO,a0715 MEMO,a0716 MEMO,a0717 MEMO,a0718 MEMO,a0719 MEMO,a0720 MEMO,"
     "a0721 MEMO,a0722 MEMO,a0723 MEMO,a0724 MEMO,a0725 MEMO,a0726 MEMO,a0727 MEMO,a0728 MEMO,a0729 MEMO,"
     "a0730 MEMO,a0801 TEXT,a0802 TEXT,a0803 TEXT,a0804 TEXT,a0805 TEXT,a0806 TEXT,a0807 TEXT,a0808 TEXT,"
     "a0809 TEXT,a0810 TEXT,a0811 TEXT,a0812 TEXT,a0813 TEXT,a0814 TEXT,a0815 TEXT,a0816 TEXT,a0817 TEXT,"
     "a0818 TEXT,a0819 TEXT,a0820 TEXT,a0821 TEXT,a0822 TEXT,a0823 TEXT,a0824 TEXT,a0825 TEXT,a0826 TEXT,"
     "a0827 TEXT,a0828 TEXT,a0829 TEXT,a0830 TEXT)",
     "CREATE TABLE a07 (id varchar(255) NOT NULL,repid varchar(255) NOT NULL,sn int(11) NOT NULL,"
     "format varchar(255) DEFAULT NULL,a0701 text,a0702 text,a0703 text,a0704 text,a0705 text,a0706 text,"
     "a0707 text,a0708 text,a0709 text,a0710 text,a0711 text,a0712 text,a0713 text,a0714 text,a0715 text,"
     "a0716 text,a0717 text,a0718 text,a0719 text,a0720 text,a0721 text,a0722 text,a0723 text,a0724 text,"
     "a0725 text,a0726 text,a0727 text,a0728 text,a0729 text,a0730 text,a0801 varchar(255) DEFAULT NULL,"
     "a0802 varchar(255) DEFAULT NULL,a0803 varchar(255) DEFAULT NULL,a0804 varchar(255) DEFAULT NULL,"
     "a0805 varchar(255) DEFAULT NULL,a0806 varchar(255) DEFAULT NULL,a0807 varchar(255) DEFAULT NULL,"
     "a0808 varchar(255) DEFAULT NULL,a0809 varchar(255) DEFAULT NULL,a0810 varchar(255) DEFAULT NULL,"
     "a0811 varchar(255) DEFAULT NULL,a0812 varchar(255) DEFAULT NULL,a0813 varchar(255) DEFAULT NULL,"
     "a0814 varchar(255) DEFAULT NULL,a0815 varchar(255) DEFAULT NULL,a0816 varchar(255) DEFAULT NULL,"
     "a0817 varchar(255) DEFAULT NULL,a0818 varchar(255) DEFAULT NULL,a0819 varchar(255) DEFAULT NULL,"
     "a0820 varchar(255) DEFAULT NULL,a0821 varchar(255) DEFAULT NULL,a0822 varchar(255) DEFAULT NULL,"
     "a0823 varchar(255) DEFAULT NULL,a0824 varchar(255) DEFAULT NULL,a0825 varchar(255) DEFAULT NULL,"
     "a0826 varchar(255) DEFAULT NULL,a0827 varchar(255) DEFAULT NULL,a0828 varchar(255) DEFAULT NULL,"
     "a0829 varchar(255) DEFAULT NULL,a0830 varchar(255) DEFAULT NULL,PRIMARY KEY (id))",
     "CREATE TABLE a07 (id varchar(255) PRIMARY KEY,repid varchar(255),sn INT,format text,a0701 text,"
     "a0702 text,a0703 text,a0704 text,a0705 text,a0706 text,a0707 text,a0708 text,a0709 text,a0710 text,"
     "a0711 text,a0712 text,a0713 text,a0714 text,a0715 text,a0716 text,a0717 text,a0718 text,a0719 text,"
     "a0720 text,a0721 text,a0722 text,a0723 text,a0724 text,a0725 text,a0726 text,a0727 text,a0728 text,"
     "a0729 text,a0730 text,a0801 TEXT,a0802 varchar(255),a0803 varchar(255),a0804 varchar(255),"
     "a0805 varchar(255),a0806 varchar(255),a0807 varchar(255),a0808 varchar(255),a0809 varchar(255),"
     "a0810 varchar(255),a0811 varchar(255),a0812 varchar(255),a0813 varchar(255),a0814 varchar(255),"
     "a0815 varchar(255),a0816 varchar(255),a0817 varchar(255),a0818 varchar(255),a0819 varchar(255),"
     "a0820 varchar(255),a0821 varchar(255),a0822 varchar(255),a0823 varchar(255),a0824 varchar(255),"
     "a0825 varchar(255),a0826 varchar(255),a0827 varchar(255),a0828 varchar(255),a0829 varchar(255),"
     "a0830 varchar(255))"},
    {"a08",
     "CREATE TABLE a08 (a0801 TEXT PRIMARY KEY,a0802 TEXT,a0803 TEXT,a0804 TEXT,a0805 INT,a0806 INT,"
     "a0807 TEXT,a0808 DATETIME)",
     "CREATE TABLE a08 (a0801 varchar(255) NOT NULL,a0802 varchar(255) NOT NULL,"
     "a0803 varchar(255) DEFAULT NULL,a0804 varchar(255) NOT NULL,a0805 int(11) NOT NULL,"
     "a0806 int(11) NOT NULL,a0807 varchar(255) DEFAULT NULL,a0808 date NOT NULL,PRIMARY KEY (a0801))",
     "CREATE TABLE a08 (a0801 varchar(255) PRIMARY KEY,a0802 varchar(255),a0803 varchar(255),"
     "a0804 varchar(255),a0805 INT,a0806 INT,a0807 varchar(255),a0808 DATETIME)"},
    {"a09",
     "CREATE TABLE a09 (a0601 TEXT PRIMARY KEY,a0602 INT,a0603 INT,a0604 INT,a0605 TEXT,a0606 TEXT,"
     "a0607 TEXT,a0608 DATETIME,a0609 DATETIME,a0610 TEXT,a0611 TEXT,a0612 TEXT,a0613 DATETIME,a0614 TEXT)",
     "CREATE TABLE a09 (a0601 varchar(255) NOT NULL,a0602 int(11) NOT NULL,a0603 int(11) NOT NULL,"
     "a0604 int(11) NOT NULL,a0605 varchar(255) NOT NULL,a0606 varchar(255) NOT NULL,"
     "a0607 varchar(255) NOT NULL,a0608 date DEFAULT NULL,a0609 date DEFAULT NULL,"
     "a0610 varchar(255) DEFAULT NULL,a0611 varchar(255) DEFAULT NULL,a0612 varchar(255) DEFAULT NULL,"
     "a0613 date NOT NULL,a0614 varchar(255) NOT NULL,PRIMARY KEY (a0601))",
     "CREATE TABLE a09 (a0601 varchar(255) PRIMARY KEY,a0602 INT,a0603 INT,a0604 INT,a0605 varchar(255),"
     "a0606 varchar(255),a0607 varchar(255),a0608 DATETIME,a0609 DATETIME,a0610 TEXT,a0611 TEXT,"
     "a0612 varchar(255),a0613 DATETIME,a0614 varchar(255))"},
    {"a10",
     "CREATE TABLE a10 (id TEXT PRIMARY KEY,repid TEXT,sn INT,format TEXT,a0801 TEXT,a0802 TEXT,"
     "a0803 TEXT,a0804 TEXT,a0805 TEXT,a0806 TEXT,a0807 TEXT,a0808 TEXT,a0809 TEXT,a0810 TEXT,a0811 TEXT,"
     "a0812 TEXT,a0813 TEXT,a0814 TEXT,a0815 TEXT,a0816 TEXT,a0817 TEXT,a0818 TEXT,a0819 TEXT,a0820 TEXT,"
     "a0821 TEXT,a0822 TEXT,a0823 TEXT,a0824 TEXT,a0825 TEXT,a0826 TEXT,a0827 TEXT,a0828 TEXT,a0829 TEXT,"
     "a0830 TEXT)",
     "CREATE TABLE a10 (id varchar(255) NOT NULL,repid varchar(255) NOT NULL,sn int(11) NOT NULL,"
     "format varchar(255) DEFAULT NULL,a0801 varchar(255) DEFAULT NULL,a0802 varchar(255) DEFAULT NULL,"
     "a0803 varchar(255) DEFAULT NULL,a0804 varchar(255) DEFAULT NULL,a0805 varchar(255) DEFAULT NULL,"
     "a0806 varchar(255) DEFAULT NULL,a0807 varchar(255) DEFAULT NULL,a0808 varchar(255) DEFAULT NULL,"
     "a0809 varchar(255) DEFAULT NULL,a0810 varchar(255) DEFAULT NULL,a0811 varchar(255) DEFAULT NULL,"
     "a0812 varchar(255) DEFAULT NULL,a0813 varchar(255) DEFAULT NULL,a0814 varchar(255) DEFAULT NULL,"
     "a0815 varchar(255) DEFAULT NULL,a0816 varchar(255) DEFAULT NULL,a0817 varchar(255) DEFAULT NULL,"
     "a0818 varchar(255) DEFAULT NULL,a0819 varchar(255) DEFAULT NULL,a0820 varchar(255) DEFAULT NULL,"
     "a0821 varchar(255) DEFAULT NULL,a0822 varchar(255) DEFAULT NULL,a0823 varchar(255) DEFAULT NULL,"
     "a0824 varchar(255) DEFAULT NULL,a0825 varchar(255) DEFAULT NULL,a0826 varchar(255) DEFAULT NULL,"
     "a0827 varchar(255) DEFAULT NULL,a0828 varchar(255) DEFAULT NULL,a0829 varchar(255) DEFAULT NULL,"
     "a0830 varchar(255) DEFAULT NULL,PRIMARY KEY (id))",
     "CREATE TABLE a10 (id varchar(255) PRIMARY KEY,repid varchar(255),sn INT,format TEXT,"
     "a0801 varchar(255),a0802 varchar(255),a0803 varchar(255),a0804 varchar(255),a0805 varchar(255),"
     "a0806 varchar(255),a0807 varchar(255),a0808 varchar(255),a0809 varchar(255),a0810 varchar(255),"
     "a0811 varchar(255),a0812 varchar(255),a0813 varchar(255),a0814 varchar(255),a0815 varchar(255),"
     "a0816 varchar(255),a0817 varchar(255),a0818 varchar(255),a0819 varchar(255),a0820 varchar(255),"
     "a0821 varchar(255),a0822 varchar(255),a0823 varchar(255),a0824 varchar(255),a0825 varchar(255),"
     "a0826 varchar(255),a0827 varchar(255),a0828 varchar(255),a0829 varchar(255),a0830 varchar(255))"},
    {"a11",
     "CREATE TABLE a11 (a1101 DATETIME,a1102 TEXT PRIMARY KEY,a1103 TEXT,a1104 TEXT,a1105 TEXT,a1106 TEXT,"
     "a1107 TEXT,a1108 TEXT,a1109 TEXT,a1110 TEXT,a1111 TEXT,a1112 TEXT)",
     "CREATE TABLE a11 (a1101 date NOT NULL,a1102 varchar(255) NOT NULL,a1103 varchar(255) DEFAULT NULL,"
     "a1104 varchar(255) DEFAULT NULL,a1105 varchar(255) DEFAULT NULL,a1106 varchar(255) DEFAULT NULL,"
     "a1107 varchar(255) DEFAULT NULL,a1108 varchar(255) DEFAULT NULL,a1109 varchar(255) DEFAULT NULL,"
     "a1110 varchar(255) DEFAULT NULL,a1111 varchar(255) DEFAULT NULL,"
     "a1112 varchar(255) DEFAULT NULL,PRIMARY KEY (a1102))",
     "CREATE TABLE a11 (a1101 DATETIME,a1102 varchar(255) PRIMARY KEY,a1103 varchar(255),"
     "a1104 varchar(255),a1105 varchar(255),a1106 varchar(255),a1107 varchar(255),a1108 varchar(255),"
     "a1109 varchar(255),a1110 varchar(255),a1111 varchar(255),a1112 varchar(255))"},
    {"a12",
     "CREATE TABLE a12 (a1201 TEXT,a1202 TEXT PRIMARY KEY,a1203 TEXT,a1204 TEXT,a1205 TEXT,a1206 INT,"
     "a1207 INT,a1208 TEXT,a1209 TEXT,a1210 TEXT,a1211 DATETIME,a1212 INT,a1213 TEXT)",
     "CREATE TABLE a12 (a1201 varchar(255) DEFAULT NULL,a1202 varchar(255) NOT NULL,"
     "a1203 varchar(255) NOT NULL,a1204 varchar(255) DEFAULT NULL,a1205 varchar(255) NOT NULL,"
     "a1206 int(11) NOT NULL,a1207 int(11) NOT NULL,a1208 varchar(255) DEFAULT NULL,"
     "a1209 varchar(255) DEFAULT NULL,a1210 varchar(255) DEFAULT NULL,a1211 date NOT NULL,"
     "a1212 int(11) NOT NULL,a1213 varchar(255) DEFAULT NULL,PRIMARY KEY (a1202))",
     "CREATE TABLE a12 (a1201 varchar(255),a1202 varchar(255) PRIMARY KEY,a1203 varchar(255),"
     "a1204 varchar(255),a1205 varchar(255),a1206 INT,a1207 INT,a1208 varchar(255),a1209 varchar(255),"
     "a1210 varchar(255),a1211 DATETIME,a1212 INT,a1213 varchar(255))"},
    {"a13",
     "CREATE TABLE a13 (a1301 TEXT PRIMARY KEY,a1302 TEXT,a1303 INT,a1304 INT,a1305 INT,a1306 INT,"
     "a1307 INT,a1308 INT)",
     "CREATE TABLE a13 (a1301 varchar(255) NOT NULL DEFAULT 0,a1302 varchar(255) NOT NULL,"
     "a1303 int(11) NOT NULL,a1304 int(11) NOT NULL,a1305 int(11) NOT NULL,a1306 int(11) NOT NULL,"
     "a1307 int(11) NOT NULL,a1308 int(11) NOT NULL,PRIMARY KEY (a1301))",
     "CREATE TABLE a13 (a1301 varchar(255) PRIMARY KEY,a1302 varchar(255),a1303 INT,a1304 INT,a1305 INT,"
     "a1306 INT,a1307 INT,a1308 INT)"},
    {"a14",
     "CREATE TABLE a14 (a1401 TEXT,a1402 TEXT PRIMARY KEY,a1403 TEXT,a1404 TEXT,a1405 TEXT,a1406 INT,"
     "a1407 TEXT,a1408 TEXT,a1409 TEXT,a1410 TEXT,a1411 TEXT,a1412 TEXT,a1413 TEXT,a1414 TEXT,a1415 TEXT,"
     "a1416 TEXT,a1417 TEXT,a1418 TEXT,a1419 TEXT,a1420 TEXT,a1421 TEXT,a1422 DATETIME,a1423 INT,"
     "a1424 INT)",
     "CREATE TABLE a14 (a1401 varchar(255) NOT NULL,a1402 varchar(255) NOT NULL,"
     "a1403 varchar(255) NOT NULL,a1404 varchar(255) DEFAULT NULL,a1405 varchar(255) NOT NULL,"
     "a1406 int(11) NOT NULL,a1407 varchar(255) DEFAULT NULL,a1408 varchar(255) DEFAULT NULL,"
     "a1409 varchar(255) DEFAULT NULL,a1410 varchar(255) DEFAULT NULL,a1411 varchar(255) DEFAULT NULL,"
     "a1412 varchar(255) DEFAULT NULL,a1413 varchar(255) DEFAULT NULL,a1414 varchar(255) DEFAULT NULL,"
     "a1415 varchar(255) DEFAULT NULL,a1416 varchar(255) DEFAULT NULL,a1417 varchar(255) DEFAULT NULL,"
     "a1418 varchar(255) DEFAULT NULL,a1419 varchar(255) DEFAULT NULL,a1420 varchar(255) DEFAULT NULL,"
     "a1421 varchar(255) DEFAULT NULL,a1422 date NOT NULL,a1423 int(11) NOT NULL,"
     "a1424 int(11) NOT NULL,PRIMARY KEY (a1402))",
     "CREATE TABLE a14 (a1401 varchar(255),a1402 varchar(255) PRIMARY KEY,a1403 varchar(255),"
     "a1404 varchar(255),a1405 varchar(255),a1406 INT,a1407 varchar(255),a1408 varchar(255),"
     "a1409 varchar(255),a1410 varchar(255),a1411 varchar(255),a1412 varchar(255),a1413 varchar(255),"
     "a1414 varchar(255),a1415 varchar(255),a1416 varchar(255),a1417 varchar(255),a1418 varchar(255),"
     "a1419 varchar(255),a1420 varchar(255),a1421 varchar(255),a1422 DATETIME,a1423 INT,a1424 INT)"},
    {"a15",
     "CREATE TABLE a15 (a1501 TEXT PRIMARY KEY,a1502 DATETIME,a1503 TEXT,a1504 TEXT,a1505 TEXT,a1506 TEXT,"
     "a1507 MONEY,a1508 MONEY,a1509 MONEY,a1510 MONEY,a1511 MONEY,a1512 MONEY,a1513 TEXT,a1514 DATETIME)",
     "CREATE TABLE a15 (a1501 varchar(255) NOT NULL,a1502 date NOT NULL,a1503 varchar(255) NOT NULL,"
     "a1504 varchar(255) DEFAULT NULL,a1505 varchar(255) DEFAULT NULL,a1506 varchar(255) DEFAULT NULL,"
     "a1507 decimal(20,4) NOT NULL,a1508 decimal(20,4) NOT NULL,a1509 decimal(20,4) NOT NULL,"
     "a1510 decimal(20,4) NOT NULL,a1511 decimal(20,4) NOT NULL,a1512 decimal(20,4) NOT NULL,"
     "a1513 varchar(255) NOT NULL,a1514 date NOT NULL,PRIMARY KEY (a1501))",
     "CREATE TABLE a15 (a1501 varchar(255) PRIMARY KEY,a1502 DATETIME,a1503 varchar(255),"
     "a1504 varchar(255),a1505 varchar(255),a1506 varchar(255),a1507 MONEY,a1508 MONEY,a1509 MONEY,"
     "a1510 MONEY,a1511 MONEY,a1512 MONEY,a1513 varchar(255),a1514 DATETIME)"},
    {"a16",
     "CREATE TABLE a16 (a1601 INT PRIMARY KEY,a1602 TEXT)",
     "CREATE TABLE a16 (a1601 int(11) NOT NULL,a1602 varchar(255) NOT NULL,PRIMARY KEY (a1601))",
     "CREATE TABLE a16 (a1601 INT PRIMARY KEY,a1602 varchar(255))"},
    {"r01",
     "CREATE TABLE r01 (r0101 TEXT PRIMARY KEY,r0102 TEXT,r0103 TEXT,r0104 TEXT)",
     "CREATE TABLE r01 (r0101 varchar(255) NOT NULL,r0102 varchar(255) NOT NULL,"
     "r0103 varchar(255) NOT NULL,r0104 varchar(255) DEFAULT NULL,PRIMARY KEY (r0101))",
     "CREATE TABLE r01 (r0101 varchar(255) PRIMARY KEY,r0102 varchar(255),r0103 varchar(255),"
     "r0104 varchar(255))"},
    {"r02",
     "CREATE TABLE r02 (r0201 TEXT PRIMARY KEY,r0202 TEXT,r0203 TEXT,r0204 TEXT,r0205 TEXT,r0206 TEXT,"
     "r0207 INT,r0208 INT)",
     "CREATE TABLE r02 (r0201 varchar(255) NOT NULL,r0202 varchar(255) NOT NULL,"
     "r0203 varchar(255) NOT NULL,r0204 varchar(255) NOT NULL,r0205 varchar(255) NOT NULL,"
     "r0206 varchar(255) DEFAULT NULL,r0207 int(11) NOT NULL,r0208 int(11) NOT NULL,PRIMARY KEY (r0201))",
     "CREATE TABLE r02 (r0201 varchar(255) PRIMARY KEY,r0202 varchar(255),r0203 varchar(255),"
     "r0204 varchar(255),r0205 varchar(255),r0206 varchar(255),r0207 INT,r0208 INT)"},
};

// Maps a backend to the matching field of a row. The switch covers all three enumerators; the
// trailing return gives an empty QString for any other value, so control never runs off the end of
// a non-void function.
QString expectedFor(const ExpectedTable &e, BackendKind kind)
{
    switch (kind) {
    case BackendKind::Access:
        // fromUtf8 decodes the narrow literal; every expected statement here is plain ASCII, so
        // the text comes through unchanged.
        return QString::fromUtf8(e.access);
    case BackendKind::MySql:
        return QString::fromUtf8(e.mysql);
    case BackendKind::SqlServer:
        return QString::fromUtf8(e.sqlserver);
    }
    return {};
}

// The backends the statement test loops over, in this order, so failures for Access are reported
// first.
const BackendKind kAllKinds[] = {BackendKind::Access, BackendKind::MySql, BackendKind::SqlServer};

// Label streamed into failure messages so a mismatch says which backend produced it; "?" covers a
// value outside the three enumerators.
const char *kindName(BackendKind kind)
{
    switch (kind) {
    case BackendKind::Access:
        return "Access";
    case BackendKind::MySql:
        return "MySQL";
    case BackendKind::SqlServer:
        return "SQL Server";
    }
    return "?";
}

} // namespace

// Joining the names with spaces compares order and membership in one string: 17 tables, a02 to a16
// and then r01 and r02, with no a01.
TEST(BookSchema, TablesComeInCreationOrder)
{
    QStringList names;
    for (const BookTable &table : bookTables())
        names.append(table.name);
    EXPECT_EQ(names.join(' ').toStdString(), "a02 a03 a04 a05 a06 a07 a08 a09 a10 a11 a12 a13 a14 a15 a16 r01 r02");
}

// For each backend, the bulk list must equal kExpected row by row, and the single-table builder
// must equal the bulk list entry for the same table.
TEST(BookSchema, EveryStatementMatchesOnEveryBackend)
{
    // std::size gives the row count of kExpected, 17, which each backend's list must match.
    constexpr int expectedCount = int(std::size(kExpected));
    for (BackendKind kind : kAllKinds) {
        // The whole schema's statements for one backend, expected in the same order as kExpected.
        const QStringList statements = createTableStatements(kind);
        // ASSERT ends the test on a length mismatch, before statements[i] could be read past the
        // end of a shorter list.
        ASSERT_EQ(statements.size(), expectedCount) << kindName(kind);
        for (int i = 0; i < expectedCount; ++i) {
            const ExpectedTable &e = kExpected[i];
            // Comparing as std::string lets gtest print both statements on a mismatch, labelled
            // with the backend and table.
            EXPECT_EQ(statements[i].toStdString(), expectedFor(e, kind).toStdString()) << kindName(kind) << " " << e.name;
            // The row's name locates the BookTable, so a row placed at the wrong position also
            // shows up as a difference below.
            const BookTable *table = findBookTable(QString::fromLatin1(e.name));
            ASSERT_NE(table, nullptr) << e.name;
            // Both builders must produce identical SQL for every table on every backend.
            EXPECT_EQ(createTableStatement(*table, kind), statements[i]) << kindName(kind) << " " << e.name;
        }
    }
}

// The column pattern captures a name after an opening parenthesis or comma whose definition
// reaches PRIMARY KEY without crossing a comma: in "CREATE TABLE a16 (a1601 INT PRIMARY KEY,a1602
// TEXT)" it captures a1601. Stopping at commas keeps an earlier column from being captured; this
// works because the Access and SQL Server types here contain no commas, and the "(" inside
// varchar(255) cannot start a match since "255" is followed by ")" rather than a space.
TEST(BookSchema, KeyColumnIsTheOnlyPrimaryKey)
{
    // Access and SQL Server mark the key column itself; MySQL names it in one closing clause.
    static const QRegularExpression columnKey(QStringLiteral("[(,](\\w+) [^,]*PRIMARY KEY"));
    // The MySQL pattern is anchored at the end: ",PRIMARY KEY (a1601))" captures a1601, so the key
    // clause has to be the last thing in the statement.
    static const QRegularExpression tableKey(QStringLiteral(",PRIMARY KEY \\((\\w+)\\)\\)$"));
    for (const BookTable &table : bookTables()) {
        // ASSERT ends the test at a table with no columns, before any key check runs on it.
        ASSERT_FALSE(table.columns.isEmpty()) << qPrintable(table.name);
        for (BackendKind kind : {BackendKind::Access, BackendKind::SqlServer}) {
            const QString sql = createTableStatement(table, kind);
            // Exactly one PRIMARY KEY per statement, so no second column is also marked.
            EXPECT_EQ(sql.count(QStringLiteral("PRIMARY KEY")), 1) << kindName(kind) << " " << qPrintable(table.name);
            const QRegularExpressionMatch m = columnKey.match(sql);
            // ASSERT stops before captured(1) is read from a failed match.
            ASSERT_TRUE(m.hasMatch()) << kindName(kind) << " " << qPrintable(table.name);
            // The captured name must be the table's declared key, not merely some column.
            EXPECT_EQ(m.captured(1).toStdString(), table.key.toStdString()) << kindName(kind) << " " << qPrintable(table.name);
        }
        // MySQL is checked separately because its key sits in the closing clause, which the column
        // pattern would not find.
        const QString sql = createTableStatement(table, BackendKind::MySql);
        EXPECT_EQ(sql.count(QStringLiteral("PRIMARY KEY")), 1) << qPrintable(table.name);
        const QRegularExpressionMatch m = tableKey.match(sql);
        ASSERT_TRUE(m.hasMatch()) << qPrintable(table.name);
        EXPECT_EQ(m.captured(1).toStdString(), table.key.toStdString()) << qPrintable(table.name);

        // Adding each bool comparison counts the columns named as the key; exactly one means the
        // key names a real column and no other column has the same name.
        int keyColumns = 0;
        for (const BookColumn &column : table.columns)
            keyColumns += column.name == table.key;
        EXPECT_EQ(keyColumns, 1) << qPrintable(table.name);
    }
}

// a07 has four leading columns, then a0701 to a0730 at indexes 4 to 33 and a0801 to a0830 at 34 to
// 63, 4 + 30 + 30 = 64 in all; a10 has the same four and only the a08 block, at indexes 4 to 33.
TEST(BookSchema, ReportRowTablesHaveThirtyCellsEach)
{
    const BookTable *a07 = findBookTable(u"a07");
    ASSERT_NE(a07, nullptr);
    // The size is asserted first so the read at index 63 stays in range.
    ASSERT_EQ(a07->columns.size(), 4 + 30 + 30);
    // The first and last index of each block pin both its start and its length: 4 + 29 = 33 and 34
    // + 29 = 63.
    EXPECT_EQ(a07->columns[4].name, "a0701");
    EXPECT_EQ(a07->columns[33].name, "a0730");
    EXPECT_EQ(a07->columns[34].name, "a0801");
    EXPECT_EQ(a07->columns[63].name, "a0830");

    const BookTable *a10 = findBookTable(u"a10");
    ASSERT_NE(a10, nullptr);
    // Asserted before reading index 33, the last of the 34 columns.
    ASSERT_EQ(a10->columns.size(), 4 + 30);
    EXPECT_EQ(a10->columns[4].name, "a0801");
    EXPECT_EQ(a10->columns[33].name, "a0830");
}

// definition is the text written after a column's name in its statement, so MySQL's key column
// carries no PRIMARY KEY here; the key goes into the closing clause instead.
TEST(BookSchema, ColumnDefinitionPerBackend)
{
    const BookTable *a13 = findBookTable(u"a13");
    ASSERT_NE(a13, nullptr);
    // a13's key, a1301, is its first column, as its expected statement shows.
    const BookColumn &key = a13->columns.first();
    EXPECT_EQ(key.definition(BackendKind::Access), "TEXT PRIMARY KEY");
    // Matches the MySQL a13 text in kExpected, the only row whose key column has a DEFAULT.
    EXPECT_EQ(key.definition(BackendKind::MySql), "varchar(255) NOT NULL DEFAULT 0");
    EXPECT_EQ(key.definition(BackendKind::SqlServer), "varchar(255) PRIMARY KEY");
}

// Lookup ignores case but not length: "R02" returns the very same entry as "r02", compared by
// pointer, and the stored name stays lower case.
TEST(BookSchema, FindBookTableIgnoresCase)
{
    const BookTable *upper = findBookTable(u"R02");
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->name, "r02");
    EXPECT_EQ(upper, findBookTable(u"r02"));
    // a01 is not in the schema; "a1" is a prefix of a11 to a16 and "vta04" ends with a04, so
    // neither a prefix nor a substring counts as a match, and an empty name finds nothing.
    EXPECT_EQ(findBookTable(u"a01"), nullptr);
    EXPECT_EQ(findBookTable(u"a1"), nullptr);
    EXPECT_EQ(findBookTable(u""), nullptr);
    EXPECT_EQ(findBookTable(u"vta04"), nullptr);
}
