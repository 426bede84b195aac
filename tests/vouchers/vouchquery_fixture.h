/*
 * Gives each test a fresh book file in a temporary folder, filled by querybook, and builds the
 * voucher page over it. Work tables are opened by name first; then the note controller and the
 * page controller are built on the shared database and scripted prompter, with user admin and
 * working date 2015-03-10. Tests reach the tables through the named pointers, read the page's list
 * through listed and a grid's rows through shownRows.
 */
#pragma once
// The voucher page over the query book (querybook.h), its working month March 2015.

#include "app/datamodule.h"
#include "app/scriptedprompter.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "storage/bookidentity.h"
#include "vouchers/querybook.h"
#include "vouchers/vouchfilter.h"
#include "vouchers/vouchnote.h"
#include "vouchers/vouchpage.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

class VouchQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbParams params = accessParams(m_folder.file(QStringLiteral("book.mdb")));
        params.createFile = true;
        m_db = std::make_unique<Db>(QStringLiteral("vouchquery-test"));
        m_db->open(params);
        querybook::fill(*m_db);
        // Any failure the prompter reports becomes a gtest failure of the running test.
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        vta04 = table("vta04");
        vta05 = table("vta05");
        vta04look = table("vta04look");
        vta05look = table("vta05look");
        vtbook = table("vtbook");
        // The tables are made before the controllers that take references to them, and m_notes is
        // made before m_page, which takes *m_notes.
        m_notes = std::make_unique<VouchnoteController>(*m_db, m_prompter, *table("vta16"));
        m_page = std::make_unique<VouchController>(*m_db, m_prompter, *vta04, *vta05, *table("vtlookcata"),
                                                   *table("vtlookitem"), *m_notes);
        m_page->setUsername(QStringLiteral("admin"));
        m_page->setWorkingDate(QDate(2015, 3, 10));
    }

    WorkTable *table(const char *name)
    {
        const QString n = QString::fromLatin1(name);
        // Each call builds a new WorkTable, even for a name already used. m_tables owns it, and
        // the returned pointer stays valid for the fixture's life because the vector moves only
        // the unique_ptr.
        m_tables.push_back(std::make_unique<WorkTable>(n, Tdmdata::workTableFields(n)));
        m_tables.back()->activate();
        return m_tables.back().get();
    }

    QStringList listed() const
    {
        QStringList ids;
        // Column a0401 holds the voucher number of each row in the list.
        for (int row = 0; row < vta04->rowCount(); ++row)
            ids << vta04->text(row, QStringLiteral("a0401"));
        return ids;
    }

    // The texts a grid shows in a row.
    static QStringList shownRows(const WorkTableModel &model, int row)
    {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.data(model.index(row, c), Qt::DisplayRole).toString();
        return cells;
    }

    testbooks::TempFolder m_folder;
    std::unique_ptr<Db> m_db;
    ScriptedPrompter m_prompter;
    // Members are destroyed in reverse order, so m_page and m_notes go before the tables, prompter
    // and database they refer to.
    std::vector<std::unique_ptr<WorkTable>> m_tables;
    WorkTable *vta04 = nullptr;
    WorkTable *vta05 = nullptr;
    WorkTable *vta04look = nullptr;
    WorkTable *vta05look = nullptr;
    WorkTable *vtbook = nullptr;
    std::unique_ptr<VouchnoteController> m_notes;
    std::unique_ptr<VouchController> m_page;
    VfilterDialog m_dialog;
};
