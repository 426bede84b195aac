#include "books/statitemopt.h"

#include "app/prompter.h"
#include "books/itembooks.h"
#include "masterdata/accounts.h"
#include "storage/db.h"
#include "storage/sqltext.h"

StatitemoptDialog::StatitemoptDialog(Db &db, Prompter &prompter, QObject *parent)
    : DialogController(parent), m_db(db), m_prompter(prompter)
{
}

bool StatitemoptDialog::pickAccount(const QString &code)
{
    try {
        return takeAccount(code);
    } catch (const DbError &e) {
        m_prompter.info(e.message());
        return false;
    }
}

bool StatitemoptDialog::takeAccount(const QString &code)
{
    const std::optional<DbRow> account = m_db.queryOne(QStringLiteral("select * from a12 where a1203=") + sqlText(code.trimmed())
                                                       + QStringLiteral(" and a1206>0"));
    if (!account || account->integer(QStringLiteral("a1207")) == 0) {
        m_prompter.info(QStringLiteral("请选择末级科目！"));
        return false;
    }
    const QString class1 = account->text(QStringLiteral("a1208"));
    const QString class2 = account->text(QStringLiteral("a1209"));
    if (class1.isEmpty() && class2.isEmpty()) {
        m_prompter.info(QStringLiteral("科目没有设置辅助项目！"));
        return false;
    }
    m_cataid = account->text(QStringLiteral("a1202"));
    m_name = getfullcataname(m_db, m_cataid);
    m_class[0] = class1;
    m_class[1] = class2;
    m_stock = false;
    for (int i = 0; i < 2; ++i) {
        const std::optional<BookItem> itemClass = m_class[i].isEmpty() ? std::nullopt : readBookItem(m_db, m_class[i]);
        m_className[i] = itemClass ? itemClass->code + QLatin1Char('_') + itemClass->name : QString();
        if (itemClass && itemClass->isStock() && m_checked[i])
            m_stock = true;
    }
    Q_EMIT changed();
    return true;
}

void StatitemoptDialog::setItemChecked(int slot, bool checked)
{
    m_checked[slot - 1] = checked;
    Q_EMIT changed();
}
