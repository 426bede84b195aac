/*
 * Account filter dialog. It gives FilterDialog the a12 columns for code, name, pinyin, level and
 * kind, supplies the check-box labels, keeps the kind choice inside the list and refuses an empty
 * condition.
 */
#include "masterdata/catafilter.h"

#include "app/prompter.h"

namespace {

// Maps each criterion to its a12 column and sets the messages for an empty name or level. Trimming
// of the typed fields is switched on.
const FilterDialog::Criteria kAccountCriteria = {
    .count = CatafilterDialog::CriterionCount, .level = CatafilterDialog::Level, .kind = CatafilterDialog::Kind,
    .codeColumn = QStringLiteral("a1203"), .nameColumn = QStringLiteral("a1205"), .pinyinColumn = QStringLiteral("a1204"),
    .levelColumn = QStringLiteral("a1206"), .kindColumn = QStringLiteral("a1207"),
    .noName = QStringLiteral("没有录入科目名称！"), .noLevel = QStringLiteral("没有录入科目级别！"), .trims = true};

} // namespace

CatafilterDialog::CatafilterDialog(QObject *parent) : FilterDialog(kAccountCriteria, parent)
{
}

QString CatafilterDialog::label(Criterion criterion)
{
    switch (criterion) {
    case CodeRange:
        return QStringLiteral("按起止编码：");
    case Name:
        return QStringLiteral("按科目名称：");
    case Pinyin:
        return QStringLiteral("按名称拼音首字母：");
    case Level:
        return QStringLiteral("按科目级别：");
    case Kind:
        return QStringLiteral("按科目类别：");
    case CriterionCount:
        break;
    }
    return QString();
}

void CatafilterDialog::setKindIndex(int index)
{
    // An index outside kindOptions(), such as -1 or the list's size, falls back to position 0.
    FilterDialog::setKindIndex(index >= 0 && index < kindOptions().size() ? index : 0);
}

std::optional<QString> CatafilterDialog::finishCondition(Prompter &prompter, const QStringList &parts) const
{
    // No ticked criterion gives no parts; otherwise the base class joins the parts into one
    // condition.
    if (parts.isEmpty())
        return refuse(prompter, QStringLiteral("没有录入或选择筛选条件！"));
    return joinParts(parts);
}
