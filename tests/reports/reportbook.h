#pragma once
// The reports page on a fresh embedded-store book: the data module, a scripted prompter that fails
// the test on an unexpected question, the page controller, and helpers to add categories through
// the category dialog.

#include "app/datamodule.h"
#include "app/scriptedprompter.h"
#include "reports/addrepcata.h"
#include "reports/reportpage.h"
#include "support/testbooks.h"

#include <gtest/gtest.h>

class ReportBook : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbParams params = accessParams(m_path);
        params.createFile = true;
        m_dmdata.mycon().open(params);
        testbooks::makeMinimalBook(m_dmdata.mycon());
        m_dmdata.activetable();
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        m_page.setToday([] { return QDate(2026, 5, 20); });
    }

    Db &db() { return m_dmdata.mycon(); }

    // Opens "增加报表分类" with the node whose text begins with `under` selected (none for nullptr)
    // and presses "确定" on the given fields; a refused dialog is then cancelled.
    void addCategory(const char *under, const QString &code, const QString &name, bool root)
    {
        m_page.treea08Click(under ? m_page.tree().findText(QString::fromUtf8(under)) : -1);
        m_prompter.answerDialog([=](DialogController &shown) {
            auto &dialog = static_cast<AddrepcataDialog &>(shown);
            dialog.setRoot(root);
            dialog.setCode(code);
            dialog.setName(name);
            dialog.pressOk();
            if (!dialog.isFinished())
                dialog.pressCancel();
        });
        m_page.addrepcata();
    }

    QStringList treeTexts() const
    {
        QStringList texts;
        for (const DataTreeNode &node : m_page.tree().nodes)
            texts << QString(node.depth, QLatin1Char('-')) + node.text;
        return texts;
    }

    // The last message shown, as "title|text".
    QString lastMessage() const { return m_prompter.last().title + QLatin1Char('|') + m_prompter.last().text; }

    testbooks::TempFolder m_folder;
    QString m_path = m_folder.file(QStringLiteral("reports.mdb"));
    ScriptedPrompter m_prompter;
    Tdmdata m_dmdata;
    ReportPageController m_page{m_dmdata, m_prompter};
};
