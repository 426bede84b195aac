#pragma once
// The tree find dialog (Tfrmfindcata): a keyword and "下一个" that selects the next node of a tree
// whose text contains it. The books page and the item-book options use it on their trees.

#include "app/dialogcontroller.h"

#include <QString>
#include <QStringList>

class Prompter;
struct DataTree;

class FindcataDialog : public DialogController {
    Q_OBJECT
public:
    FindcataDialog(Prompter &prompter, QObject *parent = nullptr);

    QString dialogName() const override { return QStringLiteral("Tfrmfindcata"); }
    QString caption() const override { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }

    // The search target: "lookbkcata", "lookbkitem", "lookbkitem1" or "lookbkitem2"; it chooses the
    // message for an empty tree ("科目树为空！", "辅助项目为空！", "辅助项目1树为空！", "辅助项目2树为空！").
    QString lookopt() const { return m_lookopt; }
    void setLookopt(const QString &lookopt) { m_lookopt = lookopt; }

    // The node texts of the target tree in tree order.
    void setNodeTexts(const QStringList &texts) { m_texts = texts; }
    void setTree(const DataTree &tree);
    const QStringList &nodeTexts() const { return m_texts; }

    // Where the next search starts; the caller sets 0 before showing the dialog.
    int position() const { return m_p; }
    void setPosition(int p) { m_p = p; }

    QString keyword() const { return m_keyword; }
    void setKeyword(const QString &keyword);

    // "下一个": selects (found(index)) the first node from the position on whose text contains the
    // trimmed keyword; the position moves past it, or back to 0 after the last node. No match up to
    // the last node also moves it back to 0. Returns the index found, or -1.
    int pressNext();
    // "退出"
    void pressExit() { reject(); }

Q_SIGNALS:
    // The target tree selects and expands that node.
    void found(int index);

private:
    QString emptyTreeMessage() const;

    Prompter &m_prompter;
    QString m_caption = QStringLiteral("查找科目");
    QString m_lookopt;
    QStringList m_texts;
    QString m_keyword;
    int m_p = 0;
};
