/*
 * Turns the filled fields of a filter into a WHERE condition. The setters strip quotes, store the
 * text and set the criterion's tick in m_checked, gated by allowsCheck. condition() walks the
 * ticked criteria in row order and builds one part each from the Criteria columns; rows beyond the
 * shared ones go to extraPart. The parts are then handed to the subclass's finishCondition, and
 * any refusal shows a message and ends with nullopt.
 */
#include "masterdata/filterdialog.h"

#include "app/prompter.h"
#include "storage/sqltext.h"

namespace {

QString withoutQuotes(const QString &text)
{
    QString kept = text;
    kept.remove(QLatin1Char('\''));
    return kept;
}

} // namespace

// m_checked gets one unticked entry per criterion, so criterionCount() follows Criteria::count.
FilterDialog::FilterDialog(Criteria criteria, QObject *parent)
    : DialogController(parent), m_criteria(std::move(criteria)), m_checked(m_criteria.count, false)
{
}

const QStringList &FilterDialog::kindOptions()
{
    static const QStringList options = {QString(), QStringLiteral("分类"), QStringLiteral("未级")};
    return options;
}

bool FilterDialog::isChecked(int criterion) const
{
    return criterion >= 0 && criterion < criterionCount() && m_checked[criterion];
}

void FilterDialog::setChecked(int criterion, bool checked)
{
    if (criterion < 0 || criterion >= criterionCount())
        return;
    // A tick is kept only while allowsCheck permits it; an index outside the rows is ignored.
    m_checked[criterion] = checked && allowsCheck(criterion);
    Q_EMIT changed();
}

void FilterDialog::untickDisallowed()
{
    for (int i = 0; i < criterionCount(); ++i) {
        if (!allowsCheck(i))
            m_checked[i] = false;
    }
}

void FilterDialog::setCriterionText(QString &field, int criterion, const QString &text)
{
    field = withoutQuotes(text);
    m_checked[criterion] = !field.isEmpty() && allowsCheck(criterion);
    Q_EMIT changed();
}

void FilterDialog::setCodeFrom(const QString &text)
{
    m_codeFrom = withoutQuotes(text);
    // The code range is ticked only while both ends are filled; emptying either end unticks it.
    m_checked[0] = !m_codeFrom.isEmpty() && !m_codeTo.isEmpty();
    Q_EMIT changed();
}

void FilterDialog::setCodeTo(const QString &text)
{
    m_codeTo = withoutQuotes(text);
    m_checked[0] = !m_codeFrom.isEmpty() && !m_codeTo.isEmpty();
    Q_EMIT changed();
}

void FilterDialog::setName(const QString &text)
{
    setCriterionText(m_name, 1, text);
}

void FilterDialog::setPinyin(const QString &text)
{
    setCriterionText(m_pinyin, 2, text);
}

void FilterDialog::setLevel(const QString &text)
{
    // Only the ASCII digits are kept, so "3级" becomes "3". A text with no digit empties the level
    // and unticks it.
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    setCriterionText(m_level, m_criteria.level, digits);
}

void FilterDialog::setKindIndex(int index)
{
    if (index < 0 || index >= kindOptions().size())
        return;
    m_kind = index;
    // The blank entry unticks the kind. untickDisallowed then lets a subclass drop ticks that
    // depend on the kind.
    m_checked[m_criteria.kind] = index != 0;
    untickDisallowed();
    Q_EMIT changed();
}

QString FilterDialog::extraPart(int criterion, QString &refusal) const
{
    return QString();
}

QString FilterDialog::joinParts(const QStringList &parts)
{
    QString condition;
    // For {"a","b"} this gives "(a)and(b)"; no parts give an empty string.
    for (int i = 0; i < parts.size(); ++i)
        condition += (i == 0 ? QStringLiteral("(") : QStringLiteral("and(")) + parts[i] + QLatin1Char(')');
    return condition;
}

std::optional<QString> FilterDialog::refuse(Prompter &prompter, const QString &message)
{
    prompter.info(message, Prompter::checkTitle());
    return std::nullopt;
}

std::optional<QString> FilterDialog::condition(Prompter &prompter) const
{
    const Criteria &c = m_criteria;
    QStringList parts;
    for (int criterion = 0; criterion < criterionCount(); ++criterion) {
        if (!m_checked[criterion])
            continue;
        if (criterion == 0) {
            QString from = used(m_codeFrom);
            QString to = used(m_codeTo);
            if (from.isEmpty() && to.isEmpty())
                return refuse(prompter, QStringLiteral("没有录入起止编码！"));
            // The ends are compared as text, so "Z01" to "A01" becomes the range A01..Z01.
            if (from > to)
                std::swap(from, to);
            parts.append(c.codeColumn + QStringLiteral(">=") + sqlText(from) + QStringLiteral(" and ") + c.codeColumn
                         + QStringLiteral("<=") + sqlText(to));
        } else if (criterion == 1) {
            const QString name = used(m_name);
            if (name.isEmpty())
                return refuse(prompter, c.noName);
            parts.append(c.nameColumn + sqlLikeContains(name));
        } else if (criterion == 2) {
            const QString pinyin = used(m_pinyin);
            if (pinyin.isEmpty())
                return refuse(prompter, QStringLiteral("拼音首字母没有录入！"));
            parts.append(c.pinyinColumn + sqlLikeContains(pinyin));
        } else if (criterion == c.level) {
            const QString level = used(m_level);
            if (level.isEmpty())
                return refuse(prompter, c.noLevel);
            // The digits are turned into a number, so "03" becomes level=3 in the condition.
            parts.append(c.levelColumn + QLatin1Char('=') + QString::number(level.toLongLong()));
        } else if (criterion == c.kind) {
            // An empty noKind lets the blank kind through as kindColumn=-1. Otherwise "分类"
            // (position 1) gives 0 and "未级" (position 2) gives 1.
            if (m_kind == 0 && !c.noKind.isEmpty())
                return refuse(prompter, c.noKind);
            parts.append(c.kindColumn + QLatin1Char('=') + QString::number(m_kind - 1));
        } else {
            // Rows past the shared ones are left to extraPart. A non-empty refusal stops the
            // filter, and an empty part adds nothing.
            QString refusal;
            const QString part = extraPart(criterion, refusal);
            if (!refusal.isEmpty())
                return refuse(prompter, refusal);
            if (!part.isEmpty())
                parts.append(part);
        }
    }
    return finishCondition(prompter, parts);
}
