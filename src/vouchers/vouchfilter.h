#pragma once
// "凭证筛选": the dialog "会计科目筛选" with its eight criteria, and the filter that replaces the voucher
// page's list by every stored voucher, of any month, with at least one entry meeting all ticked
// criteria. Typed texts are matched literally: quotes, "%" and "_" find themselves.

#include "app/dialogcontroller.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class Db;
class Prompter;
class VouchController;

class VfilterDialog : public DialogController {
    Q_OBJECT
public:
    // In the order the condition is built.
    enum Criterion { Dates, Preparer, Summary, AccountCode, AccountName, Amount, ItemCode, ItemName };
    static constexpr int kCriteria = 8;

    using DialogController::DialogController;
    QString dialogName() const override { return QStringLiteral("Tfrmvfilter"); }
    QString caption() const override { return QStringLiteral("会计科目筛选"); }

    static QString criterionCaption(Criterion criterion); // "按起止日期:" …
    // The message of a ticked criterion with an empty input ("制单人不能为空！" …); empty for the dates.
    static QString emptyMessage(Criterion criterion);

    // Before each showing: the dates from 1 January of today's year to the last day of today's
    // month, the date criterion ticked. Typed texts stay from the last use.
    void prepare(const QDate &today);

    bool isTicked(Criterion criterion) const { return m_ticked[criterion]; }
    void setTicked(Criterion criterion, bool ticked);
    QDate fromDate() const { return m_from; }
    QDate toDate() const { return m_to; }
    // Changing either date ticks the date criterion.
    void setFromDate(const QDate &date);
    void setToDate(const QDate &date);
    // The text of a text criterion (not Dates or Amount). Typing ticks it when the trimmed text is
    // not empty and unticks it when it is.
    QString text(Criterion criterion) const { return m_text[criterion]; }
    void setText(Criterion criterion, const QString &text);
    // The amount range; ticked only while both fields are non-empty.
    QString amountFrom() const { return m_amountFrom; }
    QString amountTo() const { return m_amountTo; }
    void setAmountFrom(const QString &text);
    void setAmountTo(const QString &text);

    void pressOk() { accept(); }
    void pressCancel() { reject(); }

private:
    void tickAmount();

    bool m_ticked[kCriteria] = {};
    QString m_text[kCriteria];
    QDate m_from;
    QDate m_to;
    QString m_amountFrom;
    QString m_amountTo;
};

// The condition on a04 and a05 of the ticked criteria, joined by " and " in the order of the
// criteria: dates exchanged when the first is later, amounts when the lower is greater. nullopt
// with the message in *message for a ticked criterion without input ("摘要不能为空！"), an amount
// that is no number ("金额不是数值！") or no criterion ticked ("没有设置筛选条件！").
std::optional<QString> vfilterCondition(const Db &db, const VfilterDialog &dialog, QString *message);

// The numbers of the vouchers with an entry meeting the condition, each once, ascending.
// Throws DbError.
QStringList filteredVoucherIds(Db &db, const QString &condition);
// The statement that lists the headers of those vouchers in number order.
QString filteredHeadersStatement(const QString &condition);

// The command "凭证筛选" on the voucher page: refuses in edit mode ("凭证处于编缉状态！"); shows the
// dialog prepared for today; on "确定" replaces the page's list by the matching vouchers, the last
// one current with its entries. Refusals ("没有符合筛选条件的凭证！" …) leave the list as it was. True
// when the list was replaced.
bool filtervouch(Db &db, Prompter &prompter, VfilterDialog &dialog, VouchController &page, const QDate &today);

// "没有符合筛选条件的凭证！"
QString noMatchingVoucherMessage();
