/*
 * Searches the texts of a tree's nodes, copied in by setTree or setNodeTexts, for a keyword.
 * pressNext scans from m_p, reports a hit through found() and moves m_p past it. Repeated presses
 * therefore walk through the matches and wrap to the top.
 */
#include "masterdata/findcata.h"

#include "app/prompter.h"
#include "masterdata/accounts.h"

FindcataDialog::FindcataDialog(Prompter &prompter, QObject *parent) : DialogController(parent), m_prompter(prompter) {}

void FindcataDialog::setTree(const DataTree &tree)
{
    m_texts.clear();
    for (const DataTreeNode &node : tree.nodes)
        m_texts.append(node.text);
}

void FindcataDialog::setKeyword(const QString &keyword)
{
    m_keyword = keyword;
    Q_EMIT changed();
}

QString FindcataDialog::emptyTreeMessage() const
{
    if (m_lookopt == QLatin1String("lookbkitem"))
        return QStringLiteral("辅助项目为空！");
    if (m_lookopt == QLatin1String("lookbkitem1"))
        return QStringLiteral("辅助项目1树为空！");
    if (m_lookopt == QLatin1String("lookbkitem2"))
        return QStringLiteral("辅助项目2树为空！");
    return QStringLiteral("科目树为空！");
}

int FindcataDialog::pressNext()
{
    if (m_texts.isEmpty()) {
        m_prompter.info(emptyTreeMessage(), Prompter::checkTitle());
        return -1;
    }
    const QString keyword = m_keyword.trimmed();
    if (keyword.isEmpty()) {
        m_prompter.info(QStringLiteral("没有录入关键字！"), Prompter::checkTitle());
        return -1;
    }
    const int last = int(m_texts.size()) - 1;
    // A negative position starts at 0. With texts {"现金","银行存款","其他存款"}, keyword "存款" and m_p 0,
    // the first press returns 1 and sets m_p to 2. The next press returns 2 and wraps m_p to 0.
    for (int i = qMax(m_p, 0); i <= last; ++i) {
        if (m_texts[i].contains(keyword)) {
            m_p = i == last ? 0 : i + 1;
            Q_EMIT found(i);
            return i;
        }
    }
    // The end was reached (or the position lay beyond it): the next search starts from the top.
    m_p = 0;
    return -1;
}
