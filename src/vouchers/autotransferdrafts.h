#pragma once
// Auto-transfer templates written by account and item codes instead of picked in the window: the
// templates of a tab-separated file and the ready-made month-end templates ("导入常用结转模板").
// Each goes through the window's validation and saving (vouchers/autotransfer.h).
//
// The file holds one template entry a line, its fields separated by tabs:
//   key  remark  summary  account code  debit formula  credit formula  item 1 code  item 2 code
//   received-quantity formula  issued-quantity formula  batch
// Lines with the same key, one after another, make one template; its remark (备注) is the first
// line's. Trailing empty fields may be left out. Empty lines and lines beginning with "#" are skipped.

#include <QList>
#include <QString>
#include <QStringList>

class Db;

struct TemplateDraftEntry {
    QString summary{};
    QString account{}; // code (a1203)
    QString debit{};   // formulas, or numbers, or empty
    QString credit{};
    QString item1{};   // codes (a1403)
    QString item2{};
    QString received{};
    QString issued{};
    QString batch{};
};

struct TemplateDraft {
    QString key{};  // names the template in messages (the file's key, or the ready-made template's name)
    QString remark{};
    QList<TemplateDraftEntry> entries{};
    int firstLine = 0; // line of the file where it begins; 0 for ready-made ones
};

// The templates of a file's text; a line with too many fields is reported in `problems`
// ("第3行：字段过多").
QList<TemplateDraft> parseTemplateFile(const QString &text, QStringList *problems);

// What became of one draft: the number it was saved under, or the messages that refused it.
struct TemplateDraftOutcome {
    QString key;
    QString number;
    QStringList messages;
    bool saved() const { return !number.isEmpty(); }
};

// Resolves the codes ("分录2:会计科目6602不存在！", "分录2:辅助项目01不存在！"), validates the
// template like "保存凭证模板" and saves it, dated today and prepared by `username`. Throws DbError.
TemplateDraftOutcome saveTemplateDraft(Db &db, const QString &username, const TemplateDraft &draft);

// The ready-made month-end templates over the book's chart (the built-in enterprise chart):
//   "期间损益结转": the period-end balance of every detail revenue and expense account (class 损益, per
//     item of the classes it requires) carried to 本年利润 4103;
//   "结转本年利润": 本年利润 to 利润分配—未分配利润 410406 (at year end);
//   "结转未交增值税": the balance of 应交增值税 222101 through 转出未交增值税 22210106 to 未交增值税 222102;
//   "计提城建税及教育费附加": 7% and 3% of the month's 未交增值税 and 消费税 to 营业税金及附加 640303 /
//     640306 against 应交税费 222109 / 222113.
// A template whose accounts the chart lacks is left out and named in `problems`. Throws DbError.
QList<TemplateDraft> standardTemplates(Db &db, QStringList *problems);

// "导入常用结转模板": saves the ready-made templates that the book does not hold yet (a template with the
// same remark counts as held). Returns one outcome per template saved or refused; the names of those
// skipped or left out go to `notes`. Throws DbError.
QList<TemplateDraftOutcome> importStandardTemplates(Db &db, const QString &username, QStringList *notes);
