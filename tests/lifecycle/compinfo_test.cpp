// Company information: what is typed is stored exactly, and only "保存" writes.
#include "app/scriptedprompter.h"
#include "lifecycle/bookcreation.h"
#include "lifecycle/compinfo.h"
#include "support/testbooks.h"

#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Reads the single row of a11 into a map keyed by lower-cased column name, with every value as
// text. A row count other than one is recorded as a failure. An empty table yields an empty map,
// so the comparison that follows still runs and fails instead of reading past the end.
// Lower-casing makes the keys match the lower-case field names used here, whatever case the
// backend reports.
QMap<QString, QString> rowOf(Db &db)
{
    const DbRows rows = db.query(QStringLiteral("select * from a11"));
    EXPECT_EQ(rows.size(), 1u);
    QMap<QString, QString> values;
    if (rows.empty())
        return values;
    for (const QString &column : rows[0].columns())
        values.insert(column.toLower(), rows[0].text(column));
    return values;
}

// Typed values with quotes, backslashes, percent signs and line breaks.
QMap<QString, QString> awkwardValues()
{
    // Covers a1102 to a1112; a1101 is left out because it holds the book's start date, which is
    // compared separately. a1107 is nothing but two single quotes and a1112 mixes \n with \r\n, so
    // any change in quoting or line endings on the way to storage shows up as a mismatch.
    return {
        {QStringLiteral("a1102"), QStringLiteral("O'Brien & Sons 贸易'有限'公司")},
        {QStringLiteral("a1103"), QStringLiteral("张三")},
        {QStringLiteral("a1104"), QStringLiteral("C:\\路\\100% 号")},
        {QStringLiteral("a1105"), QStringLiteral("100000")},
        {QStringLiteral("a1106"), QStringLiteral("010-12345678")},
        {QStringLiteral("a1107"), QStringLiteral("''")},
        {QStringLiteral("a1108"), QStringLiteral("6222 0000 1111")},
        {QStringLiteral("a1109"), QStringLiteral("91110000X")},
        {QStringLiteral("a1110"), QStringLiteral("a_b@example.com")},
        {QStringLiteral("a1111"), QStringLiteral("https://example.com/?q='x'")},
        {QStringLiteral("a1112"), QStringLiteral("第一行\n第二行 'quoted'\r\n第三行")},
    };
}

class CompanyInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Any failure message the scripted prompter produces becomes a gtest failure of the
        // current test.
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    }

    // A new book on the backend; mycon is connected to it.
    bool makeBook(BackendKind kind)
    {
        // Every book starts on 2016-04-01 with the company 远航贸易, and roundTrip checks that the
        // dialog loads exactly these values before typing over them.
        NewBook book;
        book.kind = kind;
        book.start = QDate(2016, 4, 1);
        book.company = QStringLiteral("远航贸易");
        if (kind == BackendKind::Access) {
            book.path = m_folder.file(QStringLiteral("book.mdb"));
        } else {
            // Dereferenced without a check; the server test reaches this only after
            // CORVANE_REQUIRE_MYSQL_OR_SKIP.
            book.login = *mysqlLogin();
            book.book = uniqueBookName();
        }
        // Creation uses its own mycontest connection and a quiet prompter. On failure its
        // transcript becomes the failure message and m_mycon stays closed.
        Db mycontest(QStringLiteral("mycontest"));
        ScriptedPrompter quiet;
        if (!createBook(quiet, mycontest, book)) {
            ADD_FAILURE() << quiet.transcript().toStdString();
            return false;
        }
        // m_mycon opens the new book with the parameters creation used, so the rest of the test
        // works through a separate connection.
        m_mycon.open(mycontest.params());
        // Server books are held in m_cleanup for the fixture's lifetime; the Access book lives in
        // the temp folder instead.
        if (kind != BackendKind::Access)
            m_cleanup = std::make_unique<ServerDatabase>(kind, book.login, serverDatabaseName(book.book));
        return true;
    }

    // Checks the values creation wrote, then saves awkwardValues through the cominfo command with
    // the scripted dialog pressing save, and compares the stored row. Finally it reloads and saves
    // again unchanged, to show the stored values come back identical.
    void roundTrip()
    {
        CompanyInfoDialog dialog;
        dialog.load(m_mycon);
        EXPECT_EQ(dialog.buildDate(), QDate(2016, 4, 1));
        EXPECT_EQ(dialog.value(QStringLiteral("a1102")), QStringLiteral("远航贸易"));
        EXPECT_EQ(dialog.value(QStringLiteral("a1112")), QString());

        const QMap<QString, QString> typed = awkwardValues();
        // The answer runs when cominfo shows its dialog; the reference dynamic_cast throws
        // std::bad_cast if the shown dialog is anything other than a CompanyInfoDialog.
        m_prompter.answerDialog([&](DialogController &shown) {
            auto &info = dynamic_cast<CompanyInfoDialog &>(shown);
            for (auto it = typed.cbegin(); it != typed.cend(); ++it)
                info.setValue(it.key(), it.value());
            info.pressSave();
        });
        cominfo(m_prompter, m_mycon);
        // Exactly one prompt record, the dialog itself: saving shows no further message.
        EXPECT_EQ(m_prompter.records().size(), 1) << m_prompter.transcript().toStdString();
        EXPECT_EQ(m_prompter.last().title, QStringLiteral("单位信息"));

        QMap<QString, QString> expected = typed;
        // a1101 is never typed, but it must still hold the start date.
        expected.insert(QStringLiteral("a1101"), QStringLiteral("2016-04-01"));
        QMap<QString, QString> stored = rowOf(m_mycon);
        // Only the first ten characters of a1101 are compared, so a text form such as "2016-04-01
        // 00:00:00" still matches "2016-04-01".
        stored[QStringLiteral("a1101")] = stored.value(QStringLiteral("a1101")).left(10);
        EXPECT_EQ(stored, expected);

        // Loaded again, the fields show what was typed; saving unchanged rewrites the same values.
        dialog.load(m_mycon);
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            EXPECT_EQ(dialog.value(it.key()), it.value()) << it.key().toStdString();
        // Saving the freshly loaded values must leave the row exactly as the first save left it.
        dialog.save(m_mycon);
        QMap<QString, QString> again = rowOf(m_mycon);
        again[QStringLiteral("a1101")] = again.value(QStringLiteral("a1101")).left(10);
        EXPECT_EQ(again, expected);
    }

    TempFolder m_folder;
    ScriptedPrompter m_prompter;
    // makeBook opens this connection; every query and save in the tests goes through it.
    Db m_mycon{QStringLiteral("mycon")};
    std::unique_ptr<ServerDatabase> m_cleanup;
};

TEST_F(CompanyInfo, TypedValuesAreStoredExactlyOnTheEmbeddedStore)
{
    ASSERT_TRUE(makeBook(BackendKind::Access));
    roundTrip();
}

TEST_F(CompanyInfo, TypedValuesAreStoredExactlyOnMariaDb)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    ASSERT_TRUE(makeBook(BackendKind::MySql));
    roundTrip();
    // m_cleanup is declared after m_mycon and is therefore destroyed before it, so the connection
    // is closed here before the server database is handled.
    m_mycon.close();
}

TEST_F(CompanyInfo, AnythingButSaveWritesNothing)
{
    ASSERT_TRUE(makeBook(BackendKind::Access));
    const QMap<QString, QString> before = rowOf(m_mycon);
    // The two ways out other than saving: pressing exit, and an answer that returns without
    // pressing anything.
    const std::function<void(CompanyInfoDialog &)> endings[] = {
        [](CompanyInfoDialog &info) { info.pressExit(); },
        [](CompanyInfoDialog &) {}, // closed by the window's own close button
    };
    for (const auto &ending : endings) {
        m_prompter.answerDialog([&](DialogController &shown) {
            auto &info = dynamic_cast<CompanyInfoDialog &>(shown);
            info.setValue(QStringLiteral("a1102"), QStringLiteral("改了"));
            info.setValue(QStringLiteral("a1112"), QStringLiteral("备注"));
            ending(info);
        });
        cominfo(m_prompter, m_mycon);
        // Compared with the row read before any dialog was shown, so a write by either ending
        // fails the check.
        EXPECT_EQ(rowOf(m_mycon), before);
    }
}

} // namespace
