/*
 * Turns the choices of the voucher filter dialog into an SQL condition on the joined a04 and a05
 * tables and uses it to replace the voucher page's list. The dialog keeps one tick, one text and
 * the dates and amounts for the criteria, and each setter adjusts the tick and emits changed().
 * vfilterCondition reads the ticked criteria in enum order and refuses empty or unreadable input
 * with a message. filtervouch then runs prepare, the dialog, the condition, a check that some
 * voucher matches, and only then the page's reload.
 */
#include "vouchers/vouchfilter.h"

#include "app/prompter.h"
#include "common/money.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "vouchers/vouchpage.h"
#include "vouchers/vouchreview.h"

#include <set>

namespace {

// The entry columns a text criterion looks into.
QStringList searchedColumns(VfilterDialog::Criterion criterion)
{
    // Only the six text criteria have columns; Dates and Amount build their own conditions in
    // vfilterCondition.
    switch (criterion) {
    case VfilterDialog::Preparer:
        return {QStringLiteral("a0403")};
    case VfilterDialog::Summary:
        return {QStringLiteral("a0504")};
    case VfilterDialog::AccountCode:
        return {QStringLiteral("a0505")};
    case VfilterDialog::AccountName:
        return {QStringLiteral("a0517")};
    // An item code may sit in either item slot of an entry, so both columns are searched and
    // joined by " or ".
    case VfilterDialog::ItemCode:
        return {QStringLiteral("a0512"), QStringLiteral("a0513")};
    case VfilterDialog::ItemName:
        return {QStringLiteral("a0518")};
    default:
        return {};
    }
}

} // namespace

QString VfilterDialog::criterionCaption(Criterion criterion)
{
    // Indexed by the Criterion value, so the entries must stay in the enum's order; the same holds
    // for emptyMessage.
    static const char *const captions[kCriteria] = {"按起止日期:", "按制单人:",   "按摘要:",     "按科目编码：",
                                                    "按科目名称：", "按金额范围:", "按项目编码：", "按项目名称："};
    return QString::fromUtf8(captions[criterion]);
}

QString VfilterDialog::emptyMessage(Criterion criterion)
{
    static const char *const messages[kCriteria] = {"",
                                                    "制单人不能为空！",
                                                    "摘要不能为空！",
                                                    "科目编码不能为空！",
                                                    "科目名称不能为空！",
                                                    "金额不是数值！",
                                                    "项目编码不能为空！",
                                                    "项目名称不能为空！"};
    return QString::fromUtf8(messages[criterion]);
}

void VfilterDialog::prepare(const QDate &today)
{
    // Example: a today in March gives 1 January to 31 March of that year; daysInMonth also yields
    // 29 for February in a leap year.
    m_from = QDate(today.year(), 1, 1);
    m_to = QDate(today.year(), today.month(), today.daysInMonth());
    m_ticked[Dates] = true;
    Q_EMIT changed();
}

void VfilterDialog::setTicked(Criterion criterion, bool ticked)
{
    // Emits changed() only on a real change, so repeated calls with the same value stay silent.
    if (m_ticked[criterion] == ticked)
        return;
    m_ticked[criterion] = ticked;
    Q_EMIT changed();
}

void VfilterDialog::setFromDate(const QDate &date)
{
    m_from = date;
    m_ticked[Dates] = true;
    Q_EMIT changed();
}

void VfilterDialog::setToDate(const QDate &date)
{
    m_to = date;
    m_ticked[Dates] = true;
    Q_EMIT changed();
}

void VfilterDialog::setText(Criterion criterion, const QString &text)
{
    m_text[criterion] = text;
    // The tick follows the trimmed text, while the untrimmed text is what gets stored.
    m_ticked[criterion] = !text.trimmed().isEmpty();
    Q_EMIT changed();
}

void VfilterDialog::setAmountFrom(const QString &text)
{
    m_amountFrom = text;
    tickAmount();
}

void VfilterDialog::setAmountTo(const QString &text)
{
    m_amountTo = text;
    tickAmount();
}

void VfilterDialog::tickAmount()
{
    // The range counts only when both bounds are typed; one filled field leaves the criterion
    // unticked.
    m_ticked[Amount] = !m_amountFrom.trimmed().isEmpty() && !m_amountTo.trimmed().isEmpty();
    Q_EMIT changed();
}

std::optional<QString> vfilterCondition(const Db &db, const VfilterDialog &dialog, QString *message)
{
    QStringList parts;
    for (int c = 0; c < VfilterDialog::kCriteria; ++c) {
        const auto criterion = VfilterDialog::Criterion(c);
        if (!dialog.isTicked(criterion))
            continue;
        if (criterion == VfilterDialog::Dates) {
            QDate from = dialog.fromDate();
            QDate to = dialog.toDate();
            // A reversed range is swapped, not refused, so both orders select the same vouchers.
            if (from > to)
                std::swap(from, to);
            parts << QStringLiteral("(a04.a0402>=") + db.dateLiteral(from) + QStringLiteral(" and a04.a0402<=")
                         + db.dateLiteral(to) + QLatin1Char(')');
            continue;
        }
        if (criterion == VfilterDialog::Amount) {
            std::optional<Money> low = Money::parse(dialog.amountFrom().trimmed());
            std::optional<Money> high = Money::parse(dialog.amountTo().trimmed());
            // An empty bound or a bound that Money::parse cannot read gives the message "金额不是数值！".
            if (dialog.amountFrom().trimmed().isEmpty() || dialog.amountTo().trimmed().isEmpty() || !low || !high) {
                *message = VfilterDialog::emptyMessage(criterion);
                return std::nullopt;
            }
            if (*low > *high)
                std::swap(low, high);
            const QString lo = low->plainText();
            const QString hi = high->plainText();
            // An entry matches when either its debit or its credit lies in the range. Example:
            // bounds "500" and "100" are swapped to 100..500.
            parts << QStringLiteral("((a0507>=%1 and a0507<=%2) or (a0508>=%1 and a0508<=%2))").arg(lo, hi);
            continue;
        }
        const QString typed = dialog.text(criterion).trimmed();
        if (typed.isEmpty()) {
            *message = VfilterDialog::emptyMessage(criterion);
            return std::nullopt;
        }
        QStringList alternatives;
        for (const QString &column : searchedColumns(criterion))
            alternatives << QLatin1Char('(') + column + sqlLikeContains(typed) + QLatin1Char(')');
        parts << (alternatives.size() == 1 ? alternatives.first()
                                           : QLatin1Char('(') + alternatives.join(QStringLiteral(" or ")) + QLatin1Char(')'));
    }
    // Reached when no criterion is ticked at all, for example after the date tick was cleared by
    // hand.
    if (parts.isEmpty()) {
        *message = QStringLiteral("没有设置筛选条件！");
        return std::nullopt;
    }
    return parts.join(QStringLiteral(" and "));
}

QStringList filteredVoucherIds(Db &db, const QString &condition)
{
    // The join yields one row per matching entry, so a voucher with several matches repeats; the
    // set keeps each number once, in ascending string order.
    std::set<QString> ids;
    db.forEach(QStringLiteral("select a04.a0401 from a04,a05 where (a04.a0401=a05.a0503) and ") + condition,
               [&ids](const DbRow &row) { ids.insert(row.text(0)); });
    return QStringList(ids.begin(), ids.end());
}

QString filteredHeadersStatement(const QString &condition)
{
    return QStringLiteral("select * from a04 where a0401 in (select a04.a0401 from a04,a05 where (a04.a0401=a05.a0503) and ")
           + condition + QStringLiteral(") order by a0401");
}

QString noMatchingVoucherMessage()
{
    return QStringLiteral("没有符合筛选条件的凭证！");
}

bool filtervouch(Db &db, Prompter &prompter, VfilterDialog &dialog, VouchController &page, const QDate &today)
{
    const QString title = Prompter::questionTitle();
    if (page.isEditing()) {
        prompter.info(editingMessage(), title);
        return false;
    }
    dialog.prepare(today);
    if (!prompter.execDialog(dialog))
        return false;
    QString message;
    const std::optional<QString> condition = vfilterCondition(db, dialog, &message);
    if (!condition) {
        prompter.info(message, title);
        return false;
    }
    bool shown = false;
    // shown stays false when nothing matches, or when the lookup fails before showVouchers is
    // reached.
    runShowingDbError(prompter, Prompter::checkTitle(), [&] {
        if (filteredVoucherIds(db, *condition).isEmpty()) {
            prompter.info(noMatchingVoucherMessage(), title);
            return;
        }
        page.showVouchers(filteredHeadersStatement(*condition));
        shown = true;
    });
    return shown;
}
