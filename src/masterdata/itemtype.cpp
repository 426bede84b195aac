/*
 * Holds the six attribute captions, whose positions are the attribute numbers, and changes the
 * chosen attribute only for a new, in-range value.
 */
#include "masterdata/itemtype.h"

const QStringList &ItemtypeDialog::options()
{
    static const QStringList list = {QStringLiteral("通用项目"), QStringLiteral("现金流量"), QStringLiteral("往来单位"),
                                     QStringLiteral("存货项目"), QStringLiteral("公司部门"), QStringLiteral("公司员工")};
    return list;
}

void ItemtypeDialog::setAttribute(int attribute)
{
    if (attribute < 0 || attribute >= options().size() || attribute == m_attribute)
        return;
    m_attribute = attribute;
    Q_EMIT changed();
}
