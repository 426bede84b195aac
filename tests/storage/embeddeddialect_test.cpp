#include "storage/embeddeddialect.h"

#include <gtest/gtest.h>

namespace {

struct Rewrite {
    const char *sql;
    const char *expected;
};

class EmbeddedDialect : public ::testing::TestWithParam<Rewrite> {};

TEST_P(EmbeddedDialect, RewritesStatement)
{
    const Rewrite &c = GetParam();
    EXPECT_EQ(translateForEmbeddedStore(QString::fromUtf8(c.sql)).toStdString(), std::string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Statements, EmbeddedDialect,
    ::testing::Values(
        // Date literals outside quotes become text dates; inside quotes they stay as typed.
        Rewrite{"select * from a15 where a1502>=#2015-01-01# and a1502<=#2015-3-5#",
                "select * from a15 where a1502>='2015-01-01' and a1502<='2015-03-05'"},
        Rewrite{"select * from a05 where a0504='#2015-01-01#'", "select * from a05 where a0504='#2015-01-01#'"},
        // MEMO keeps text affinity and MONEY holds 1/10000 in CREATE TABLE only.
        Rewrite{"CREATE TABLE a16 (a1601 INT PRIMARY KEY,a1602 MEMO,a1603 MONEY)",
                "CREATE TABLE a16 (a1601 INT PRIMARY KEY,a1602 TEXT,a1603 INTEGER)"},
        Rewrite{"select * from a04 where a0407='MONEY MEMO'", "select * from a04 where a0407='MONEY MEMO'"},
        // Amounts take their place by column position in an insert; other columns stay.
        Rewrite{"insert into a04 values('201503000001',#2015-03-05#,'张三','','','1','',0,100.5,-0.0001)",
                "insert into a04 values('201503000001','2015-03-05','张三','','','1','',0,1005000,-1)"},
        Rewrite{"insert into a04 (a0401,a0409) values('x',9999999999999.9999)",
                "insert into a04 (a0401,a0409) values('x',99999999999999999)"},
        // Formula texts of the template tables are no amounts.
        Rewrite{"insert into a03 values(1,'g','v','s','1┴1001','',100,'2','','','','','','3','4','','','')",
                "insert into a03 values(1,'g','v','s','1┴1001','',100,'2','','','','','','3','4','','','')"},
        // Assignments and comparisons with an amount column, either side, signed, qualified.
        Rewrite{"update a15 set a1507=-500,a1506='7',a1508=0.25 where a1501='k'",
                "update a15 set a1507=-5000000,a1506='7',a1508=2500 where a1501='k'"},
        Rewrite{"select * from a05 where ((a0507>=10 and a0507<=20) or (a0508>=10 and a0508<=20))",
                "select * from a05 where ((a0507>=100000 and a0507<=200000) or (a0508>=100000 and a0508<=200000))"},
        Rewrite{"select * from a05 where 0<a05.a0514 and a05.a0515<>0",
                "select * from a05 where 0<a05.a0514 and a05.a0515<>0"},
        Rewrite{"select * from a05 where 1.5<a05.a0514", "select * from a05 where 15000<a05.a0514"},
        Rewrite{"select * from a05 where a0507 between -1 and 2", "select * from a05 where a0507 between -10000 and 20000"},
        Rewrite{"update a15 set a1507=a1507+100 where a1501='k'", "update a15 set a1507=a1507+1000000 where a1501='k'"},
        // Multiplying is no amount: the factor stays; integers and flags stay.
        Rewrite{"update a15 set a1507=a1507*2 where a1501='k'", "update a15 set a1507=a1507*2 where a1501='k'"},
        Rewrite{"select * from a04 where a0408=1 and a0401 like '2015%'", "select * from a04 where a0408=1 and a0401 like '2015%'"},
        // Quotes doubled inside strings do not end them.
        Rewrite{"update a05 set a0504='it''s 100',a0507=1 where a0502='x'",
                "update a05 set a0504='it''s 100',a0507=10000 where a0502='x'"}),
    [](const ::testing::TestParamInfo<Rewrite> &info) { return "Case" + std::to_string(info.index); });

} // namespace
