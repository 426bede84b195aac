#pragma once
// The 52 balance functions of report formulas. Each reads the opening balances (a15) and the
// entries of valid vouchers (a04/a05, a0408=0; checked or not) of an account and items, each taking
// in its whole subtree, over the date window its name gives, and returns the value text
// "(" + number + ")" in the shortest decimal form. Amounts are summed in exact 1/10000 fixed point
// by indexed aggregates (books/accountsums); the reclassified functions group per account and items.
//
// Dates: d1 and d2 are the report period. "SNTQ" functions first move both back twelve months (the
// day clamped to a shorter month). A month m of 1 … 12 stands for that month of the (moved) end
// date's year: S its first, E its last day; 0 means the period itself.
//   NC   year opening   P = d1 (month ignored); the year's opening rows a1507
//   QC   period opening P = d1 or S; the year's rows a1507+a1508-a1509 and the entries from
//                       1 January of P's year to the day before P
//   QM   period end     P = d2 or E; as QC, the entries up to and including P
//   HJ   period total   [A, B] = [d1, d2] or [S, E]: the entries of the window
//   LJ   cumulative     the year of B's rows a1508/a1509 and the entries from 1 January of A's year to B
// "DF" balances ("YE") are negated; totals are not. "SL" reads the quantity columns instead.
// "CFL" (reclassified) sums per account (and per item where an item is given) and adds only the
// debit balances ("JF") or only the credit balances ("DF", negated); its period end takes the rows
// of A's year and the entries from 1 January of A's year to B.

#include "books/accountsums.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Db;

// The functions in the order of the function table (formulatext.h), each with its written name.
#define CORVANE_BALANCE_FUNCTIONS(X)                                                                                  \
    X(BQDFHJ, "BQ.DF.HJ") X(BQDFLJ, "BQ.DF.LJ") X(BQDFSLHJ, "BQ.DF.SL.HJ") X(BQDFSLLJ, "BQ.DF.SL.LJ")                \
    X(BQJFHJ, "BQ.JF.HJ") X(BQJFLJ, "BQ.JF.LJ") X(BQJFSLHJ, "BQ.JF.SL.HJ") X(BQJFSLLJ, "BQ.JF.SL.LJ")                \
    X(CFLNCDFYE, "CFL.NC.DF.YE") X(CFLNCJFYE, "CFL.NC.JF.YE") X(CFLQCDFYE, "CFL.QC.DF.YE")                         \
    X(CFLQCJFYE, "CFL.QC.JF.YE") X(CFLQMDFYE, "CFL.QM.DF.YE") X(CFLQMJFYE, "CFL.QM.JF.YE")                         \
    X(CFLSNTQNCDFYE, "CFL.SNTQ.NC.DF.YE") X(CFLSNTQNCJFYE, "CFL.SNTQ.NC.JF.YE")                                    \
    X(CFLSNTQQCDFYE, "CFL.SNTQ.QC.DF.YE") X(CFLSNTQQCJFYE, "CFL.SNTQ.QC.JF.YE")                                    \
    X(CFLSNTQQMDFYE, "CFL.SNTQ.QM.DF.YE") X(CFLSNTQQMJFYE, "CFL.SNTQ.QM.JF.YE")                                    \
    X(NCDFSLYE, "NC.DF.SL.YE") X(NCDFYE, "NC.DF.YE") X(NCJFSLYE, "NC.JF.SL.YE") X(NCJFYE, "NC.JF.YE")                \
    X(QCDFSLYE, "QC.DF.SL.YE") X(QCDFYE, "QC.DF.YE") X(QCJFSLYE, "QC.JF.SL.YE") X(QCJFYE, "QC.JF.YE")                \
    X(QMDFSLYE, "QM.DF.SL.YE") X(QMDFYE, "QM.DF.YE") X(QMJFSLYE, "QM.JF.SL.YE") X(QMJFYE, "QM.JF.YE")                \
    X(SNTQDFHJ, "SNTQ.DF.HJ") X(SNTQDFLJ, "SNTQ.DF.LJ") X(SNTQDFSLHJ, "SNTQ.DF.SL.HJ")                             \
    X(SNTQDFSLLJ, "SNTQ.DF.SL.LJ") X(SNTQJFHJ, "SNTQ.JF.HJ") X(SNTQJFLJ, "SNTQ.JF.LJ")                               \
    X(SNTQJFSLHJ, "SNTQ.JF.SL.HJ") X(SNTQJFSLLJ, "SNTQ.JF.SL.LJ") X(SNTQNCDFSLYE, "SNTQ.NC.DF.SL.YE")              \
    X(SNTQNCDFYE, "SNTQ.NC.DF.YE") X(SNTQNCJFSLYE, "SNTQ.NC.JF.SL.YE") X(SNTQNCJFYE, "SNTQ.NC.JF.YE")               \
    X(SNTQQCDFSLYE, "SNTQ.QC.DF.SL.YE") X(SNTQQCDFYE, "SNTQ.QC.DF.YE") X(SNTQQCJFSLYE, "SNTQ.QC.JF.SL.YE")          \
    X(SNTQQCJFYE, "SNTQ.QC.JF.YE") X(SNTQQMDFSLYE, "SNTQ.QM.DF.SL.YE") X(SNTQQMDFYE, "SNTQ.QM.DF.YE")               \
    X(SNTQQMJFSLYE, "SNTQ.QM.JF.SL.YE") X(SNTQQMJFYE, "SNTQ.QM.JF.YE")

// ids: the account id (a1202) and item ids (a1402), each empty when not given; ids.subtree is
// ignored (a node always takes in its subtree). Throws DbError.
#define CORVANE_DECLARE_BALANCE_FUNCTION(function, name)                                                              \
    QString function(Db &db, const AccountScope &ids, const QDate &d1, const QDate &d2, int m);
CORVANE_BALANCE_FUNCTIONS(CORVANE_DECLARE_BALANCE_FUNCTION)
#undef CORVANE_DECLARE_BALANCE_FUNCTION

// The written names of the functions in dispatch order (they equal the function table).
QStringList balanceFunctionDispatchNames();

// The value text of the balance function of index funnum (0 … 51) for month m (0 … 12).
// Throws DbError; std::out_of_range for an index or month outside those ranges.
QString getexpvalue(Db &db, const AccountScope &ids, const QDate &d1, const QDate &d2, int m, int funnum);
