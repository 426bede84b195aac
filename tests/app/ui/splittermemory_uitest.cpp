// Pane positions come back per user: stored when a splitter moves, put back at that user's login and
// when a window with a remembered splitter opens; another user's positions are their own.
#include "app/ui/splittermemory.h"

#include <QLabel>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class SplitterMemoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void positionsArePerUser();

private:
    QTemporaryDir m_home;
};

namespace {

std::unique_ptr<QSplitter> makeSplitter(const QString &name)
{
    auto splitter = std::make_unique<QSplitter>();
    splitter->setObjectName(name);
    splitter->addWidget(new QLabel(QStringLiteral("tree")));
    splitter->addWidget(new QLabel(QStringLiteral("grid")));
    splitter->resize(600, 300);
    splitter->show();
    return splitter;
}

void drag(QSplitter &splitter, const QList<int> &sizes)
{
    splitter.setSizes(sizes);
    Q_EMIT splitter.splitterMoved(sizes[0], 1);
}

} // namespace

void SplitterMemoryTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
}

void SplitterMemoryTest::positionsArePerUser()
{
    auto books = makeSplitter(QStringLiteral("tsbkcata"));
    QVERIFY(QTest::qWaitForWindowExposed(books.get()));
    SplitterMemory::remember(books.get());

    SplitterMemory::setUser(QStringLiteral("张三"));
    drag(*books, {350, 250});
    const QList<int> mine = books->sizes(); // as the splitter laid them out
    QCOMPARE(SplitterMemory::storedSizes(QStringLiteral("张三"), QStringLiteral("tsbkcata")), mine);

    SplitterMemory::setUser(QStringLiteral("李四")); // nothing stored for 李四: the panes stay
    QCOMPARE(books->sizes(), mine);
    drag(*books, {120, 480});
    QVERIFY(books->sizes() != mine);
    QCOMPARE(SplitterMemory::storedSizes(QStringLiteral("张三"), QStringLiteral("tsbkcata")), mine);

    SplitterMemory::setUser(QStringLiteral("张三"));
    QCOMPARE(books->sizes(), mine);

    // A window opened later gets the user's positions at once.
    auto again = makeSplitter(QStringLiteral("tsbkcata"));
    QVERIFY(QTest::qWaitForWindowExposed(again.get()));
    SplitterMemory::remember(again.get());
    QCOMPARE(again->sizes(), mine);

    // Logged out: moving stores nothing.
    SplitterMemory::setUser(QString());
    drag(*books, {200, 400});
    QCOMPARE(SplitterMemory::storedSizes(QStringLiteral("张三"), QStringLiteral("tsbkcata")), mine);
}

QTEST_MAIN(SplitterMemoryTest)
#include "splittermemory_uitest.moc"
