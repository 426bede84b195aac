/*
 * Fills the shared filter with the item columns of a14 and adds a class choice and a spec
 * criterion. readClasses loads the root rows (a1423=0) of a14, and offerClasses puts them into the
 * dialog. The chosen class and the kind decide whether the spec row may be ticked. finishCondition
 * appends the chosen class's subtree as the last part.
 */
#include "masterdata/itemfilter.h"

#include "app/prompter.h"
#include "masterdata/accounts.h"
#include "storage/db.h"
#include "storage/sqltext.h"

namespace {

// The rows follow the Criterion enum, so level is row 4 and kind row 5. Row 3 (TypeModel) has no
// shared column and is left to extraPart.
const FilterDialog::Criteria kItemCriteria = {
    .count = ItemfilterDialog::CriterionCount, .level = ItemfilterDialog::Level, .kind = ItemfilterDialog::Kind,
    .codeColumn = QStringLiteral("a1403"), .nameColumn = QStringLiteral("a1405"), .pinyinColumn = QStringLiteral("a1404"),
    .levelColumn = QStringLiteral("a1423"), .kindColumn = QStringLiteral("a1424"),
    .noName = QStringLiteral("没有录入项目名称！"), .noLevel = QStringLiteral("项目级别没有录入！"),
    .noKind = QStringLiteral("没有选择项目类别！")};

} // namespace

ItemfilterDialog::ItemfilterDialog(QObject *parent) : FilterDialog(kItemCriteria, parent)
{
}

QList<ItemfilterDialog::ItemClassEntry> ItemfilterDialog::readClasses(Db &db)
{
    QList<ItemClassEntry> classes;
    db.forEach(QStringLiteral("select * from a14 where a1423=0 order by a1402"), [&classes](const DbRow &row) {
        classes.append({row.text(QStringLiteral("a1402")), row.text(QStringLiteral("a1403")),
                        row.text(QStringLiteral("a1405")), int(row.integer(QStringLiteral("a1406")))});
    });
    return classes;
}

bool ItemfilterDialog::offerClasses(Db &db, Prompter &prompter)
{
    const QList<ItemClassEntry> stored = readClasses(db);
    if (stored.isEmpty()) {
        refuse(prompter, QStringLiteral("还没有设置项目！"));
        return false;
    }
    setClasses(stored);
    return true;
}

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

void ItemfilterDialog::setClasses(const QList<ItemClassEntry> &classes)
{
    // The id of the current choice is kept before the list is replaced, so a reload finds it again
    // by id even if its position moved. Without a match the first entry is chosen, or -1 for an
    // empty list.
    const QString chosen = m_class >= 0 && m_class < m_classes.size() ? m_classes[m_class].id : QString();
    m_classes = classes;
    m_class = classes.isEmpty() ? -1 : 0;
    for (int i = 0; i < classes.size(); ++i) {
        if (!chosen.isEmpty() && classes[i].id == chosen)
            m_class = i;
    }
    // A new class can disable the spec row, so its tick is dropped here.
    untickDisallowed();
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
    untickDisallowed();
    Q_EMIT changed();
}

void ItemfilterDialog::preselectClass(const QString &code)
{
    if (code.isEmpty())
        return;
    const QStringList entries = classEntries();
    for (int i = 0; i < entries.size(); ++i) {
        // Entries are matched by the prefix of their whole text, so code "01" also matches
        // "0102_…" when that entry comes first.
        if (entries[i].startsWith(code)) {
            setClassIndex(i);
            return;
        }
    }
}

bool ItemfilterDialog::isTypeModelEnabled() const
{
    // True only for a chosen class with attribute 3 and the kind at position 2 ("未级"). Any other
    // class or kind leaves the spec row unticked and outside the condition.
    return m_class >= 0 && m_class < m_classes.size() && m_classes[m_class].attribute == 3 && kindIndex() == 2;
}

bool ItemfilterDialog::allowsCheck(int criterion) const
{
    return criterion != TypeModel || isTypeModelEnabled();
}

void ItemfilterDialog::setSpec(const QString &text)
{
    setCriterionText(m_typeModel, TypeModel, text);
}

QString ItemfilterDialog::extraPart(int criterion, QString &refusal) const
{
    if (criterion != TypeModel || !isTypeModelEnabled())
        return QString();
    // The spec row is ticked and enabled but empty, which refuses the filter.
    if (m_typeModel.isEmpty()) {
        refusal = QStringLiteral("规格型号没有录入！");
        return QString();
    }
    return QStringLiteral("a1419") + sqlLikeContains(m_typeModel);
}

std::optional<QString> ItemfilterDialog::finishCondition(Prompter &prompter, const QStringList &parts) const
{
    if (m_class < 0 || m_class >= m_classes.size())
        return refuse(prompter, QStringLiteral("还没有设置项目！"));
    // The class and everything below it, never another class whose code begins alike.
    const QString id = m_classes[m_class].id;
    // The subtree part comes last, so joinParts wraps it in its own "and(" … ")" and its "or"
    // cannot bind to the other parts. With the separator appended, class "5" takes itself and ids
    // that begin with "5" plus the separator, but not "50".
    return joinParts(QStringList(parts) << QStringLiteral("a1402=") + sqlText(id) + QStringLiteral(" or a1402")
                                               + sqlLikePrefix(QString(id + pathSeparator())));
}
