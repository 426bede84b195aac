#include "masterdata/catafilter.h"

#include "app/prompter.h"
#include "storage/sqltext.h"

namespace {

QString withoutQuotes(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char('\''));
    return result;
}

} // namespace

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

const QStringList &CatafilterDialog::kindOptions()
{
    static const QStringList options = {QString(), QStringLiteral("分类"), QStringLiteral("未级")};
    return options;
}

void CatafilterDialog::changedField()
{
    Q_EMIT changed();
}

void CatafilterDialog::setChecked(Criterion criterion, bool checked)
{
    if (criterion < 0 || criterion >= CriterionCount || m_checked[criterion] == checked)
        return;
    m_checked[criterion] = checked;
    changedField();
}

void CatafilterDialog::setCodeFrom(const QString &text)
{
    m_codeFrom = withoutQuotes(text);
    m_checked[CodeRange] = !m_codeFrom.isEmpty() && !m_codeTo.isEmpty();
    changedField();
}

void CatafilterDialog::setCodeTo(const QString &text)
{
    m_codeTo = withoutQuotes(text);
    m_checked[CodeRange] = !m_codeFrom.isEmpty() && !m_codeTo.isEmpty();
    changedField();
}

void CatafilterDialog::setName(const QString &text)
{
    m_name = withoutQuotes(text);
    m_checked[Name] = !m_name.isEmpty();
    changedField();
}

void CatafilterDialog::setPinyin(const QString &text)
{
    m_pinyin = withoutQuotes(text);
    m_checked[Pinyin] = !m_pinyin.isEmpty();
    changedField();
}

void CatafilterDialog::setLevel(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    m_level = digits;
    m_checked[Level] = !m_level.isEmpty();
    changedField();
}

void CatafilterDialog::setKindIndex(int index)
{
    m_kind = index >= 0 && index < kindOptions().size() ? index : 0;
    m_checked[Kind] = m_kind != 0;
    changedField();
}

std::optional<QString> CatafilterDialog::condition(Prompter &prompter) const
{
    QString result;
    const auto add = [&result](const QString &part) {
        result += result.isEmpty() ? QString(QLatin1Char('(') + part + QLatin1Char(')'))
                                   : QString(QStringLiteral("and(") + part + QLatin1Char(')'));
    };
    const auto refuse = [&prompter](const char16_t *message) {
        prompter.info(QString::fromUtf16(message), Prompter::checkTitle());
        return std::optional<QString>();
    };

    if (m_checked[CodeRange]) {
        QString from = m_codeFrom.trimmed();
        QString to = m_codeTo.trimmed();
        if (from.isEmpty() && to.isEmpty())
            return refuse(u"没有录入起止编码！");
        if (QString::compare(from, to, Qt::CaseSensitive) > 0)
            std::swap(from, to);
        add(QStringLiteral("a1203>=") + sqlText(from) + QStringLiteral(" and a1203<=") + sqlText(to));
    }
    if (m_checked[Name]) {
        const QString name = m_name.trimmed();
        if (name.isEmpty())
            return refuse(u"没有录入科目名称！");
        add(QStringLiteral("a1205") + sqlLikeContains(name));
    }
    if (m_checked[Pinyin]) {
        const QString pinyin = m_pinyin.trimmed();
        if (pinyin.isEmpty())
            return refuse(u"拼音首字母没有录入！");
        add(QStringLiteral("a1204") + sqlLikeContains(pinyin));
    }
    if (m_checked[Level]) {
        const QString level = m_level.trimmed();
        if (level.isEmpty())
            return refuse(u"没有录入科目级别！");
        add(QStringLiteral("a1206=") + QString::number(level.toLongLong()));
    }
    if (m_checked[Kind])
        add(QStringLiteral("a1207=") + QString::number(m_kind - 1));
    if (result.isEmpty())
        return refuse(u"没有录入或选择筛选条件！");
    return result;
}
