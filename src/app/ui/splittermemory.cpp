/*
 * Keeps the sizes of named splitters per user in an INI file in the user's settings scope, and
 * puts them back. remember registers a splitter once, stores its sizes each time it is moved, and
 * restores the current user's sizes at once. setUser switches the user and restores every
 * registered splitter. Sizes are kept as a comma-separated list of non-negative integers.
 * m_restoring is raised around setSizes so a move signalled while sizes are being put back is not
 * stored again.
 */
#include "app/ui/splittermemory.h"

#include <QPointer>
#include <QSettings>
#include <QSplitter>

namespace {

// Returns a fresh QSettings on the same INI file at each call. QSettings writes its pending
// changes when destroyed, so each store is written when its local object goes out of scope.
QSettings layoutSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("corvane"), QStringLiteral("layout"));
}

// Settings keys are kept plain: the user name is stored percent-encoded.
QString userKey(const QString &userName, const QString &splitterName)
{
    // Percent-encoding keeps spaces and slashes in a user name from adding key levels. For user
    // "Li Wei" and splitter "mainSplit", the key is splitters/Li%20Wei/mainSplit.
    return QStringLiteral("splitters/") + QString::fromLatin1(userName.toUtf8().toPercentEncoding()) + QLatin1Char('/')
        + splitterName;
}

} // namespace

SplitterMemory &SplitterMemory::instance()
{
    // Created on first use and shared by every static call.
    static SplitterMemory memory;
    return memory;
}

void SplitterMemory::remember(QSplitter *splitter)
{
    SplitterMemory &memory = instance();
    // A splitter without an object name has no key, so it is not followed. A splitter already in
    // the list is skipped so its signals are not connected twice.
    if (!splitter || splitter->objectName().isEmpty() || memory.m_splitters.contains(splitter))
        return;
    memory.m_splitters << splitter;
    // The QPointer turns null once the splitter is gone, so a late signal stores nothing. The
    // memory object is the connection context.
    connect(splitter, &QSplitter::splitterMoved, &memory, [&memory, guarded = QPointer<QSplitter>(splitter)] {
        if (guarded && !memory.m_restoring)
            memory.store(guarded);
    });
    // Only compares the pointer, never dereferences it, so setUser never restores a destroyed
    // splitter.
    connect(splitter, &QObject::destroyed, &memory, [&memory, splitter] { memory.m_splitters.removeAll(splitter); });
    memory.restore(splitter);
}

void SplitterMemory::setUser(const QString &userName)
{
    SplitterMemory &memory = instance();
    // The user is set first, because restore reads m_user. With an empty name, restore returns at
    // once and every splitter keeps its sizes.
    memory.m_user = userName;
    for (QSplitter *splitter : std::as_const(memory.m_splitters))
        memory.restore(splitter);
}

QString SplitterMemory::user()
{
    return instance().m_user;
}

void SplitterMemory::restore(QSplitter *splitter)
{
    if (m_user.isEmpty())
        return;
    const QList<int> sizes = storedSizes(m_user, splitter->objectName());
    // A stored list whose length differs from the widget count is ignored. For example, "200,400"
    // is not applied to a splitter with three panes, and nothing is applied when nothing is
    // stored.
    if (sizes.size() != splitter->count())
        return;
    m_restoring = true;
    splitter->setSizes(sizes);
    m_restoring = false;
}

QList<int> SplitterMemory::storedSizes(const QString &userName, const QString &splitterName)
{
    QList<int> sizes;
    // A missing key reads as an empty string, which gives no parts. SkipEmptyParts turns
    // "200,,400" into two sizes.
    const QStringList parts = layoutSettings().value(userKey(userName, splitterName)).toString().split(
        QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        bool ok = false;
        const int size = part.toInt(&ok);
        // One bad part discards the whole list: "200,-5" or "200,abc" gives an empty list.
        if (!ok || size < 0)
            return {};
        sizes << size;
    }
    return sizes;
}

void SplitterMemory::store(QSplitter *splitter)
{
    if (m_user.isEmpty())
        return;
    QStringList parts;
    // Panes of 200 and 400 are stored as "200,400".
    for (const int size : splitter->sizes())
        parts << QString::number(size);
    QSettings settings = layoutSettings();
    settings.setValue(userKey(m_user, splitter->objectName()), parts.join(QLatin1Char(',')));
}
