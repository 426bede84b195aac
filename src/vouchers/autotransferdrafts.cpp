/*
 * Turns auto-transfer templates written with account and item codes into saved templates.
 * parseTemplateFile splits tab-separated text into TemplateDraft groups, and standardTemplates
 * builds the ready-made month-end drafts from the a12 chart. Both kinds of draft feed
 * saveTemplateDraft. It resolves each code to its stored id in fresh vta02/vta03 work tables, then
 * runs the same checkTemplateLines, templateOppositeAccounts and saveTemplate steps the window
 * uses. importStandardTemplates links the ready-made drafts to saving and skips any whose remark
 * already appears in a02. Database errors are not caught here and pass to the caller.
 */
#include "vouchers/autotransferdrafts.h"

#include "app/datamodule.h"
#include "app/worktable.h"
#include "masterdata/accounts.h"
#include "masterdata/items.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "vouchers/autotransfer.h"

#include <QDate>
#include <QSet>
#include <optional>

namespace {

// Field count of one file line: key and remark, then the nine TemplateDraftEntry fields. Shorter
// lines are padded up to it, and longer ones are refused.
const int kFileFields = 11;

// Looks up the a12 row whose a1203 equals the code and returns nullopt when there is none. The
// caller turns that into a per-entry message.
std::optional<DbRow> accountOfCode(Db &db, const QString &code)
{
    return db.queryOne(QStringLiteral("select * from a12 where a1203=") + sqlText(code));
}

// The item of the code, preferring one inside the class the account requires.
std::optional<DbRow> itemOfCode(Db &db, const QString &code, const QString &itemClass)
{
    // Ordering by a1402 makes the fallback deterministic. When no row lies under the class, or the
    // class is empty and the loop can match nothing, the lowest a1402 among the rows with that
    // code is used.
    const DbRows rows = db.query(QStringLiteral("select * from a14 where a1403=") + sqlText(code) + QStringLiteral(" order by a1402"));
    for (const DbRow &row : rows)
        if (!itemClass.isEmpty() && row.text(QStringLiteral("a1402")).startsWith(itemClass + pathSeparator()))
            return row;
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

// Builds a message of the form 分录2:text. The number is the 1-based entry position within the
// draft, not the file line.
QString entryMessage(int line, const QString &text)
{
    return QStringLiteral("分录") + QString::number(line) + QLatin1Char(':') + text;
}

// One token of a balance function over an account code and item codes for the period.
QString token(const char *function, const QString &account, const QString &item1 = {}, const QString &item2 = {})
{
    // Joins the parts as {function,account,item1,item2,}. For example, token("QM.DF.YE", "4103")
    // gives {QM.DF.YE,4103,,,}, and omitted item codes leave empty slots.
    return QLatin1Char('{') + QString::fromLatin1(function) + QLatin1Char(',') + account + QLatin1Char(',') + item1
           + QLatin1Char(',') + item2 + QStringLiteral(",}");
}

} // namespace

QList<TemplateDraft> parseTemplateFile(const QString &text, QStringList *problems)
{
    QList<TemplateDraft> drafts;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Indexes lines from 0. Reported line numbers and firstLine add 1, so they match what an
    // editor shows.
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Strips a trailing carriage return so CRLF files split the same as LF files. Without
        // this, the last field of each line would keep the '\r'.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Skips only lines that are blank after trimming or whose very first character is '#'. A
        // '#' after leading spaces is not treated as a comment.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList fields = line.split(QLatin1Char('\t'));
        // A too-long line is reported and dropped on its own. Its template keeps the other lines,
        // and the later lines continue grouping as usual.
        if (fields.size() > kFileFields) {
            if (problems)
                problems->append(QStringLiteral("第%1行：字段过多").arg(i + 1));
            continue;
        }
        while (fields.size() < kFileFields)
            fields.append(QString());
        const QString key = fields[0].trimmed();
        // A new draft starts whenever the key differs from the previous kept line. So keys A, A,
        // B, A give three drafts, and the two A drafts are saved separately. The remark and
        // firstLine come from the first line of each run.
        if (drafts.isEmpty() || drafts.last().key != key) {
            TemplateDraft draft;
            draft.key = key;
            draft.remark = fields[1].trimmed();
            draft.firstLine = i + 1;
            drafts.append(draft);
        }
        // Fields 2 to 10 map in order onto the TemplateDraftEntry members, from summary to batch.
        drafts.last().entries.append({fields[2].trimmed(), fields[3].trimmed(), fields[4].trimmed(), fields[5].trimmed(),
                                      fields[6].trimmed(), fields[7].trimmed(), fields[8].trimmed(), fields[9].trimmed(),
                                      fields[10].trimmed()});
    }
    return drafts;
}

TemplateDraftOutcome saveTemplateDraft(Db &db, const QString &username, const TemplateDraft &draft)
{
    TemplateDraftOutcome outcome;
    outcome.key = draft.key;
    // Builds local work tables with the window's field layout so that checkTemplateLines and
    // saveTemplate see the same shape they get from the window.
    WorkTable vta02(QStringLiteral("vta02"), Tdmdata::workTableFields(QStringLiteral("vta02")));
    WorkTable vta03(QStringLiteral("vta03"), Tdmdata::workTableFields(QStringLiteral("vta03")));
    vta02.activate();
    vta03.activate();
    // Header of the new template: dated today, prepared by username, 0 attachments, and set to
    // kTemplateState.
    const int header = vta02.append();
    vta02.setDate(header, QStringLiteral("a0402"), QDate::currentDate());
    vta02.setText(header, QStringLiteral("a0403"), username);
    vta02.setText(header, QStringLiteral("a0406"), QStringLiteral("0"));
    vta02.setText(header, QStringLiteral("a0407"), draft.remark);
    vta02.setInteger(header, QStringLiteral("a0408"), kTemplateState);

    for (int n = 0; n < draft.entries.size(); ++n) {
        const TemplateDraftEntry &e = draft.entries[n];
        const int row = vta03.append();
        vta03.setInteger(row, QStringLiteral("isdel"), 0);
        vta03.setText(row, QStringLiteral("a0504"), e.summary);
        vta03.setText(row, QStringLiteral("a0507"), e.debit);
        vta03.setText(row, QStringLiteral("a0508"), e.credit);
        vta03.setText(row, QStringLiteral("a0514"), e.received);
        vta03.setText(row, QStringLiteral("a0515"), e.issued);
        vta03.setText(row, QStringLiteral("a0516"), e.batch);
        // Holds the item classes the account requires (a1208, a1209). They stay empty when the
        // account is missing, in which case itemOfCode falls back to the first item with the code.
        QString classes[2];
        if (!e.account.isEmpty()) {
            // An unknown account adds a message but does not stop processing. Later entries are
            // still resolved, so one pass reports every bad code.
            if (const std::optional<DbRow> a = accountOfCode(db, e.account)) {
                const QString id = a->text(QStringLiteral("a1202"));
                vta03.setText(row, QStringLiteral("a0505"), id);
                vta03.setText(row, QStringLiteral("a0505name"), getfullcataname(db, id));
                classes[0] = a->text(QStringLiteral("a1208")).trimmed();
                classes[1] = a->text(QStringLiteral("a1209")).trimmed();
                vta03.setText(row, QStringLiteral("a0512rootid"), classes[0]);
                vta03.setText(row, QStringLiteral("a0513rootid"), classes[1]);
            } else {
                outcome.messages.append(entryMessage(n + 1, QStringLiteral("会计科目%1不存在！").arg(e.account)));
            }
        }
        // Slot s writes to the field named slots[s], plus its name, unit and stype companions. The
        // index pairs item1 with classes[0] and item2 with classes[1].
        const QString slots[2] = {QStringLiteral("a0512"), QStringLiteral("a0513")};
        const QString codes[2] = {e.item1, e.item2};
        for (int s = 0; s < 2; ++s) {
            if (codes[s].isEmpty())
                continue;
            const std::optional<DbRow> item = itemOfCode(db, codes[s], classes[s]);
            if (!item) {
                outcome.messages.append(entryMessage(n + 1, QStringLiteral("辅助项目%1不存在！").arg(codes[s])));
                continue;
            }
            const QString id = item->text(QStringLiteral("a1402"));
            vta03.setText(row, slots[s], id);
            vta03.setText(row, QString(slots[s] + QStringLiteral("name")), getfullitemname(db, id));
            vta03.setText(row, QString(slots[s] + QStringLiteral("unit")), item->text(QStringLiteral("a1418")));
            vta03.setText(row, QString(slots[s] + QStringLiteral("stype")), item->text(QStringLiteral("a1419")));
        }
    }
    // Unresolved codes and validation problems are collected together. Any message at all stops
    // the save, leaving number empty so saved() is false.
    outcome.messages.append(checkTemplateLines(db, vta03));
    if (!outcome.messages.isEmpty())
        return outcome;
    // Same order as the window's savetemplate: checking first, then templateOppositeAccounts, then
    // saveTemplate.
    templateOppositeAccounts(db, vta03);
    saveTemplate(db, username, vta02, header, vta03);
    // Read from the header after saveTemplate returns. saved() depends on this being non-empty.
    outcome.number = vta02.text(header, QStringLiteral("a0401"));
    return outcome;
}

// Each ready-made draft below is handed to require, which appends it to drafts or reports it, so
// the result holds only drafts whose accounts all passed.
QList<TemplateDraft> standardTemplates(Db &db, QStringList *problems)
{
    QList<TemplateDraft> drafts;
    // The detail accounts a template needs; a missing one leaves the template out.
    const auto require = [&](const TemplateDraft &draft) {
        QStringList missing;
        for (const TemplateDraftEntry &e : draft.entries) {
            const std::optional<DbRow> a = accountOfCode(db, e.account);
            // An account counts as missing when it is absent or its a1207 is not 1. Each code is
            // listed once even if several entries use it.
            if ((!a || a->integer(QStringLiteral("a1207")) != 1) && !missing.contains(e.account))
                missing.append(e.account);
        }
        // A draft with no entries, such as period profit and loss when no root row exists, is also
        // refused. Its problem line then names an empty account list.
        if (missing.isEmpty() && !draft.entries.isEmpty())
            drafts.append(draft);
        else if (problems)
            problems->append(QStringLiteral("常用结转模板“%1”需要的明细科目%2在科目表中没有，未导入。")
                                 .arg(draft.remark, missing.join(QLatin1Char('/'))));
    };

    // 期间损益结转: revenue (codes 60 … 63) on the debit side, costs and expenses (64 … 69) on the credit side.
    {
        TemplateDraft draft;
        draft.key = draft.remark = QStringLiteral("期间损益结转");
        const QString summary = QStringLiteral("结转本月损益");
        // Root of the code-6 accounts, taken from the row whose a1206 is 0. Without it, only the
        // draft with no entries is produced and then refused.
        const std::optional<DbRow> root = db.queryOne(QStringLiteral("select a1202 from a12 where a1203='6' and a1206=0"));
        QList<TemplateDraftEntry> revenue;
        QList<TemplateDraftEntry> expenses;
        QStringList revenueTotal;
        QStringList expenseTotal;
        if (root) {
            const QString rootId = root->text(QStringLiteral("a1202"));
            const DbRows accounts = db.query(QStringLiteral("select * from a12 where a1202")
                                             + sqlLikePrefix(QString(rootId + pathSeparator())) + QStringLiteral(" order by a1203"));
            // Returns the a1403 codes of the items under a class that have a1424 equal to 1. An
            // empty class yields one empty code so the nested loops run once. A class with no such
            // items yields none, so that account gets no entries.
            const auto detailItems = [&](const QString &itemClass) {
                QStringList codes;
                if (itemClass.isEmpty())
                    return QStringList{QString()};
                db.forEach(QStringLiteral("select a1403 from a14 where a1424=1 and a1402")
                               + sqlLikePrefix(QString(itemClass + pathSeparator())) + QStringLiteral(" order by a1402"),
                           [&](const DbRow &r) { codes.append(r.text(QStringLiteral("a1403"))); });
                return codes;
            };
            for (const DbRow &a : accounts) {
                const QString code = a.text(QStringLiteral("a1203"));
                // Compares strings on the first two characters. 6001 gives "60" < "64", which is
                // revenue. 6401 and 6602 fall on the expense side.
                const bool isRevenue = code.left(2) < QLatin1String("64");
                // Rows with a1206 equal to 1 add a whole-account balance token to the matching
                // total, with no item codes. These totals make the 4103 lines.
                if (a.integer(QStringLiteral("a1206")) == 1)
                    (isRevenue ? revenueTotal : expenseTotal).append(token(isRevenue ? "QM.DF.YE" : "QM.JF.YE", code));
                if (a.integer(QStringLiteral("a1207")) != 1)
                    continue;
                for (const QString &item1 : detailItems(a.text(QStringLiteral("a1208")).trimmed())) {
                    for (const QString &item2 : detailItems(a.text(QStringLiteral("a1209")).trimmed())) {
                        // Aggregate initialisation fills the members in declaration order:
                        // summary, account, debit and credit empty, then item1 and item2. For
                        // example, an account requiring one class with two qualifying items yields
                        // two entries.
                        TemplateDraftEntry e{summary, code, {}, {}, item1, item2, {}, {}, {}};
                        if (isRevenue)
                            e.debit = QLatin1Char('=') + token("QM.DF.YE", code, item1, item2);
                        else
                            e.credit = QLatin1Char('=') + token("QM.JF.YE", code, item1, item2);
                        (isRevenue ? revenue : expenses).append(e);
                    }
                }
            }
        }
        // Final order: revenue entries, the 4103 line whose credit is the revenue total, the 4103
        // line whose debit is the expense total, then the expense entries. A total is left out
        // when it has no tokens.
        draft.entries = revenue;
        if (!revenueTotal.isEmpty())
            draft.entries.append({summary, QStringLiteral("4103"), {}, QLatin1Char('=') + revenueTotal.join(QLatin1Char('+'))});
        if (!expenseTotal.isEmpty())
            draft.entries.append({summary, QStringLiteral("4103"), QLatin1Char('=') + expenseTotal.join(QLatin1Char('+')), {}});
        draft.entries.append(expenses);
        require(draft);
    }
    {
        // Both entries share one formula, so the debit on 4103 and the credit on 410406 are always
        // equal.
        const QString formula = QLatin1Char('=') + token("QM.DF.YE", QStringLiteral("4103"));
        TemplateDraft draft;
        draft.key = draft.remark = QStringLiteral("结转本年利润");
        draft.entries = {{QStringLiteral("结转本年利润"), QStringLiteral("4103"), formula, {}},
                         {QStringLiteral("结转本年利润"), QStringLiteral("410406"), {}, formula}};
        require(draft);
    }
    {
        const QString formula = QLatin1Char('=') + token("QM.DF.YE", QStringLiteral("222101"));
        TemplateDraft draft;
        draft.key = draft.remark = QStringLiteral("结转未交增值税");
        draft.entries = {{QStringLiteral("结转本月未交增值税"), QStringLiteral("22210106"), formula, {}},
                         {QStringLiteral("结转本月未交增值税"), QStringLiteral("222102"), {}, formula}};
        require(draft);
    }
    {
        // The base is the sum of the two BQ.DF.HJ tokens in parentheses. cityTax multiplies it by
        // 0.07 and surcharge by 0.03, so a base of 1000 gives 70 and 30.
        const QString base = QStringLiteral("(") + token("BQ.DF.HJ", QStringLiteral("222102")) + QLatin1Char('+')
                             + token("BQ.DF.HJ", QStringLiteral("222103")) + QLatin1Char(')');
        const QString cityTax = QLatin1Char('=') + base + QStringLiteral("*0.07");
        const QString surcharge = QLatin1Char('=') + base + QStringLiteral("*0.03");
        TemplateDraft draft;
        draft.key = draft.remark = QStringLiteral("计提城建税及教育费附加");
        draft.entries = {{QStringLiteral("计提城市维护建设税"), QStringLiteral("640303"), cityTax, {}},
                         {QStringLiteral("计提城市维护建设税"), QStringLiteral("222109"), {}, cityTax},
                         {QStringLiteral("计提教育费附加"), QStringLiteral("640306"), surcharge, {}},
                         {QStringLiteral("计提教育费附加"), QStringLiteral("222113"), {}, surcharge}};
        require(draft);
    }
    return drafts;
}

QList<TemplateDraftOutcome> importStandardTemplates(Db &db, const QString &username, QStringList *notes)
{
    // Remarks already in a02, trimmed. Matching is by remark only, and the set is built once
    // before any save.
    QSet<QString> held;
    db.forEach(QStringLiteral("select a0407 from a02"), [&](const DbRow &r) { held.insert(r.text(QStringLiteral("a0407")).trimmed()); });
    QList<TemplateDraftOutcome> outcomes;
    // standardTemplates reports refused drafts into the same notes list, so notes gathers both the
    // drafts left out and the ones skipped.
    for (const TemplateDraft &draft : standardTemplates(db, notes)) {
        if (held.contains(draft.remark)) {
            if (notes)
                notes->append(QStringLiteral("凭证模板“%1”已存在，未重复导入。").arg(draft.remark));
            continue;
        }
        // An outcome is added even when saving is refused for messages. Only drafts skipped as
        // held have no outcome.
        outcomes.append(saveTemplateDraft(db, username, draft));
    }
    return outcomes;
}
