#pragma once
// The text of report formulas, without a database: the table of the 52 balance functions, the
// scanner of function tokens {name,account,item1,item2,month} and reference tokens [row,column]
// with their error texts, and the collection of tokens from a cell's text.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// One entry of the function table: the name written in formulas and the description shown for it.
struct BalanceFunctionName {
    QString name;        // "QM.JF.YE"
    QString description; // "期末借方余额"
};

// The 52 functions in the sorted order of their names; a name's position is its function index.
const QList<BalanceFunctionName> &balanceFunctionNames();
// The index of a name spelled exactly (upper case, dots included); -1 when there is none.
int balanceFunctionIndex(QStringView name);

// The 1-based position of the n-th occurrence of s1 in s2; 0 when there are fewer than n.
int getpos(QChar s1, QStringView s2, int n);

// A whole decimal integer: an optional sign and digits, nothing else; nullopt otherwise (or when
// it does not fit an int).
std::optional<int> integerText(QStringView text);

// A function token cut into its fields and checked without the book.
struct FunctionToken {
    QString name;
    QString account; // codes exactly as written (blanks kept)
    QString item1;
    QString item2;
    int month = 0;   // 0 … 12; 0 for the report period
    int index = -1;  // position in the function table
};

// The scanned token, or the error text of the first check that fails ("*缺少{" … "*函数名错误").
struct FunctionTokenScan {
    std::optional<FunctionToken> token;
    QString error;
};
FunctionTokenScan scanFunctionToken(QStringView tmp);

// A cell reference token [row,column], row ≥ 1 and column 1 … 30.
struct CellReference {
    int row = 0;
    int column = 0;
};
struct CellReferenceScan {
    std::optional<CellReference> reference;
    QString error; // "*缺少[" … "*列范围错误"
};
CellReferenceScan scanCellReference(QStringView tmp);

// The tokens of a text in order of appearance, duplicates included: an `open` character starts a
// token, the next `close` ends it (both belong to the token). An open token that is never closed
// is not a token.
QStringList collectTokens(QStringView text, QChar open, QChar close);
// The same, each distinct token once, ordered by text.
QStringList distinctTokens(QStringView text, QChar open, QChar close);

// A cell's text is a formula when its first character after trimming is "=".
bool isFormula(QStringView cellText);
