#pragma once
// The built-in cash-flow item template ("导入现金流量项目"): 31 records under a root class whose
// code the user chooses, all of attribute 1 (现金).

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class Db;
class Prompter;

// One record of the template with the root code put in: a1401, a1402, a1403, the name, the level
// a1423 and the kind a1424 (0 class, 1 detail item).
struct CashFlowRow {
    QString a1401;
    QString a1402;
    QString a1403;
    QString name;
    int a1423 = 0;
    int a1424 = 0;

    bool operator==(const CashFlowRow &) const = default;
};

// The template text: 31 records, each ending with "@", fields separated by "/" in the order
// a1401/a1402/a1403/name/a1423/a1424; "x" in the first three fields stands for the root code.
QString cashFlowTemplateText();

// The 31 records for a root code, in the order they are written: every "x" of the first three
// fields replaced by the code, the first field trimmed. The class row keeps the template name
// "现金流量".
QList<CashFlowRow> cashFlowRows(const QString &rootCode);

// The messages of the import.
QString cashFlowCaption();           // "导入现金流量项目"
QString cashFlowDuplicateRootMessage(); // "根编码重复！"

// Imports the template under a new item class with the code and name typed into the dialog.
// Refuses, through the prompter, an empty code ("编码不能为空！") or name ("名称不能为空！", both
// titled "信息提示"), a code that is not all digits, a root code already in use ("根编码重复！",
// "提示信息"), and any other template code already in use (all 31 codes are tested before anything
// is written). Then writes the 31 rows (the class with `name`, the others with the template names,
// pinyin initials of each name, attribute 1, dated `today`) in one transaction; a storage failure
// shows the backend's message and writes nothing. `progress`, when given, is called with (rows
// written, 31). Returns true when imported.
bool importCashFlowItems(Db &db, Prompter &prompter, const QString &code, const QString &name, const QDate &today,
                         const std::function<void(int done, int total)> &progress = {});
