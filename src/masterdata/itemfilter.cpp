#include "masterdata/itemfilter.h"

#include "app/prompter.h"
#include "masterdata/accounts.h"
#include "storage/sqltext.h"

namespace {

QString withoutQuotes(const QString &text)
{
    QString kept = text;
    kept.remove(QLatin1Char('\''));
    return kept;
}

} // namespace

QString ItemfilterDialog::label(Criterion criterion)
{
    switch (criterion) {
    case CodeRange: return QStringLiteral("按起止编码：");
    case Name: return QStringLiteral("按项目名称：");
    case Pinyin: return QStringLiteral("按名称拼音首字母：");
    case TypeModel: return QStringLiteral("按存货项目规格型号：");
    case Level: return QStringLiteral("按项目级别：");
    case Kind: return QStringLiteral("按项目类别：");
    default: return QString();
    }
}

const QStringList &ItemfilterDialog::kindOptions()
{
    static const QStringList list = {QString(), QStringLiteral("分类"), QStringLiteral("未级")};
    return list;
}

void ItemfilterDialog::setClasses(const QList<ItemClassEntry> &classes)
{
    const QString chosen = m_class >= 0 && m_class < m_classes.size() ? m_classes[m_class].id : QString();
    m_classes = classes;
    m_class = classes.isEmpty() ? -1 : 0;
    for (int i = 0; i < classes.size(); ++i) {
        if (!chosen.isEmpty() && classes[i].id == chosen)
            m_class = i;
    }
    followSpec();
    Q_EMIT changed();
}

QStringList ItemfilterDialog::classEntries() const
{
    QStringList entries;
    for (const ItemClassEntry &c : m_classes)
        entries.append(c.code + QLatin1Char('_') + c.name + QLatin1Char('[') + itypeName(c.attribute) + QLatin1Char(']'));
    return entries;
}

void ItemfilterDialog::setClassIndex(int index)
{
    if (index < 0 || index >= m_classes.size())
        return;
    m_class = index;
    followSpec();
    Q_EMIT changed();
}

void ItemfilterDialog::preselectClass(const QString &code)
{
    if (code.isEmpty())
        return;
    const QStringList entries = classEntries();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].startsWith(code)) {
            setClassIndex(i);
            return;
        }
    }
}

bool ItemfilterDialog::isTypeModelEnabled() const
{
    return m_class >= 0 && m_class < m_classes.size() && m_classes[m_class].attribute == 3 && m_kind == 2;
}

void ItemfilterDialog::followSpec()
{
    if (!isTypeModelEnabled())
        m_checked[TypeModel] = false;
}

void ItemfilterDialog::setChecked(Criterion criterion, bool checked)
{
    if (criterion < 0 || criterion >= CriterionCount)
        return;
    if (criterion == TypeModel && !isTypeModelEnabled())
        checked = false;
    m_checked[criterion] = checked;
    Q_EMIT changed();
}

void ItemfilterDialog::changedField()
{
    m_checked[CodeRange] = !m_codeFrom.isEmpty() && !m_codeTo.isEmpty();
    Q_EMIT changed();
}

void ItemfilterDialog::setCodeFrom(const QString &text)
{
    m_codeFrom = withoutQuotes(text);
    changedField();
}

void ItemfilterDialog::setCodeTo(const QString &text)
{
    m_codeTo = withoutQuotes(text);
    changedField();
}

void ItemfilterDialog::setName(const QString &text)
{
    m_name = withoutQuotes(text);
    m_checked[Name] = !m_name.isEmpty();
    Q_EMIT changed();
}

void ItemfilterDialog::setPinyin(const QString &text)
{
    m_pinyin = withoutQuotes(text);
    m_checked[Pinyin] = !m_pinyin.isEmpty();
    Q_EMIT changed();
}

void ItemfilterDialog::setSpec(const QString &text)
{
    m_typeModel = withoutQuotes(text);
    m_checked[TypeModel] = !m_typeModel.isEmpty() && isTypeModelEnabled();
    Q_EMIT changed();
}

void ItemfilterDialog::setLevel(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    m_level = digits;
    m_checked[Level] = !m_level.isEmpty();
    Q_EMIT changed();
}

void ItemfilterDialog::setKindIndex(int index)
{
    if (index < 0 || index >= kindOptions().size())
        return;
    m_kind = index;
    m_checked[Kind] = index != 0;
    followSpec();
    Q_EMIT changed();
}

std::optional<QString> ItemfilterDialog::condition(Prompter &prompter) const
{
    QStringList parts;
    const auto refuse = [&prompter](const char16_t *message) {
        prompter.info(QString::fromUtf16(message), Prompter::checkTitle());
        return std::optional<QString>();
    };
    if (m_checked[CodeRange]) {
        if (m_codeFrom.isEmpty() && m_codeTo.isEmpty())
            return refuse(u"没有录入起止编码！");
        QString from = m_codeFrom;
        QString to = m_codeTo;
        if (from > to)
            std::swap(from, to);
        parts.append(QStringLiteral("a1403>=") + sqlText(from) + QStringLiteral(" and a1403<=") + sqlText(to));
    }
    if (m_checked[Name]) {
        if (m_name.isEmpty())
            return refuse(u"没有录入项目名称！");
        parts.append(QStringLiteral("a1405") + sqlLikeContains(m_name));
    }
    if (m_checked[Pinyin]) {
        if (m_pinyin.isEmpty())
            return refuse(u"拼音首字母没有录入！");
        parts.append(QStringLiteral("a1404") + sqlLikeContains(m_pinyin));
    }
    if (m_checked[TypeModel] && isTypeModelEnabled()) {
        if (m_typeModel.isEmpty())
            return refuse(u"规格型号没有录入！");
        parts.append(QStringLiteral("a1419") + sqlLikeContains(m_typeModel));
    }
    if (m_checked[Level]) {
        if (m_level.isEmpty())
            return refuse(u"项目级别没有录入！");
        parts.append(QStringLiteral("a1423=") + QString::number(m_level.toLongLong()));
    }
    if (m_checked[Kind]) {
        if (m_kind == 0)
            return refuse(u"没有选择项目类别！");
        parts.append(QStringLiteral("a1424=") + (m_kind == 1 ? QStringLiteral("0") : QStringLiteral("1")));
    }
    if (m_class < 0 || m_class >= m_classes.size())
        return refuse(u"还没有设置项目！");
    // The class and everything below it, never another class whose code begins alike.
    const QString id = m_classes[m_class].id;
    parts.append(QStringLiteral("a1402=") + sqlText(id) + QStringLiteral(" or a1402")
                 + sqlLikePrefix(QString(id + pathSeparator())));
    QString condition;
    for (int i = 0; i < parts.size(); ++i)
        condition += (i == 0 ? QStringLiteral("(") : QStringLiteral("and(")) + parts[i] + QLatin1Char(')');
    return condition;
}
