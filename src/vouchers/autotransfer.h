#pragma once
// Auto-transfer voucher templates, headless: a template is a header in a02 and entries in a03 with the
// columns of a voucher, whose amounts and quantities hold value formulas ("={BQ.DF.HJ,6001,,,}").
// In memory a template is a header row of vta02 and its entries in vta03. "取数据" evaluates the
// formulas for a period and puts the template in the data state (a0408 = 1, memory only); from there
// "生成转账凭证" writes an ordinary voucher through the voucher page's validation and saving path.
//
// While a template is in the data state, a0401o keeps the template number and a0401 holds the number
// of the voucher generated from it (empty before the first generation); the entries' a0502 hold the
// keys of the generated voucher entries, so generating again updates that voucher.

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

class Db;
class WorkTable;

// Template state in a0408 of a vta02 row.
inline constexpr int kTemplateState = 0; // "模板": the entries hold formulas
inline constexpr int kDataState = 1;     // "数据": the formulas were evaluated for a period

// The number a new template gets: the smallest positive six-digit number not stored in a02 and not in
// `taken` ("000003" when 000001, 000002 and 000004 are stored). Throws DbError.
QString nextTemplateNumber(Db &db, const QSet<int> &taken = {});

// Loads the headers the statement selects from a02 into vta02 (a0401o = a0401, jfsum/dfsum = the
// stored totals). Throws DbError.
void loadTemplateHeaders(Db &db, WorkTable &vta02, const QString &sql);
// Loads the entries of template `number` into vta03 with their display texts, the item classes their
// accounts require (a0512rootid, a0513rootid) and their items' units and models. Throws DbError.
void loadTemplateEntries(Db &db, WorkTable &vta03, const QString &number);

// The validation messages of a template's entries, one per failed rule: "凭证模板没有分录！",
// "凭证不能少于二条分录！", then per entry not marked deleted "分录" + n + the rule's text
// (":会计科目没有录入或不正确！" … ":辅助项目不能同时进行数量核算！"). Renumbers a0501 of every row.
// An account counts as entered only when a0505 names a stored detail account; a quantity formula
// needs an item measured in units (a0512unit or a0513unit). Throws DbError.
QStringList checkTemplateLines(Db &db, WorkTable &vta03);

// Fills a0506 of every entry not marked deleted: the level-1 names of the accounts of the entries
// whose formula is on the other side, joined by "/", each once. Throws DbError.
void templateOppositeAccounts(Db &db, WorkTable &vta03);

// Writes the template of vta02's row `header` in one transaction: a new template (empty a0401) gets
// the next number (taken again when another user stored it meanwhile) and `username` as preparer, an
// existing one its attachments and remark; entries marked deleted are removed, the others updated or
// inserted as lines 1 … N. Only after the commit do the working rows follow (marked rows removed,
// keys and numbers set). Throws DbError; then nothing is written.
void saveTemplate(Db &db, const QString &username, WorkTable &vta02, int header, WorkTable &vta03);

// Removes template `number` and its entries in one transaction. Throws DbError.
void deleteTemplate(Db &db, const QString &number);

// "取数据": the header takes the end date, the user and the data state; every entry loses its key and
// each of a0507, a0508, a0514, a0515 that begins with "=" is replaced by getfuncvalue for the period.
// Throws DbError.
void evaluateTemplate(Db &db, const QString &username, WorkTable &vta02, int header, WorkTable &vta03,
                      const QDate &from, const QDate &to);

// The outcome of "生成转账凭证".
struct TransferGeneration {
    enum class Outcome {
        Generated,    // the voucher was written
        Refused,      // nothing was written; messages say why
        VoucherLocked // the voucher generated before was checked, approved or voided: nothing written
    };
    Outcome outcome = Outcome::Refused;
    QStringList messages;
    QString voucherId; // the voucher written, or the locked one
};

// "生成转账凭证" for the template of vta02's row `header` in the data state. Every evaluated value must
// be a number ("分录2:借方金额不是数值！ …", all named), the debits must equal the credits
// ("借贷合计不相等！"); entries whose amounts and quantities are all zero are left out, the rest must
// pass the voucher page's validation. The voucher is dated by a0402 (the period end) and written
// like "保存凭证" in one transaction; when this data state already generated a voucher, that one is
// updated instead, unless it was checked, approved or voided meanwhile: then VoucherLocked, unless
// `freshVoucher` asks for a new voucher. On success the header's a0401, jfsum and dfsum and the
// entries' a0502 name what was written. Throws DbError (nothing written).
TransferGeneration generateTransferVoucher(Db &db, const QString &username, WorkTable &vta02, int header,
                                           WorkTable &vta03, bool freshVoucher = false);


// Messages.
QString templateSavedMessage();      // "凭证模板保存完毕！"
QString transferGeneratedMessage();  // "凭证生成完毕！"
QString notDataStateMessage();       // "不在数据状态，不能生成凭证！"
QString unbalancedTransferMessage(); // "借贷合计不相等！"
// The question asked when the voucher generated before may no longer change.
QString lockedVoucherQuestion(const QString &voucherId);
