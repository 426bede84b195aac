/*
 * Holds the logged-in book's identity, the six status bar texts and the date pickers' state. It
 * signals only when a status text, a picker or the open flag actually changes. open and close
 * rewrite all panels together, while companyChanged and userChanged replace single panels. Pickers
 * live in a hash by name, created by startup and reset together by setdatetime from a start date
 * and today.
 */
#include "app/session.h"

#include "common/dates.h"
#include "storage/bookconnections.h"

namespace {

const QString kDtpa04 = QStringLiteral("dtpa04");
const QString kDtprep = QStringLiteral("dtprep");
// From-pickers start a period and to-pickers end it; setdatetime sets the first from the start
// date and the second to a year end.
const QStringList kFromPickers = {QStringLiteral("dtpbk1"), QStringLiteral("dtpbkitem1"), QStringLiteral("dtpstat1")};
const QStringList kToPickers = {QStringLiteral("dtpbk2"), QStringLiteral("dtpbkitem2"), QStringLiteral("dtpstat2")};

} // namespace

Session::Session(Today today, QObject *parent) : QObject(parent), m_today(std::move(today))
{
    // Six empty panels exist from the start, so statusText and setPanels find every index.
    for (int i = 0; i < kStatusPanels; ++i)
        m_status.append(QString());
    startup();
}

void Session::setToday(Today today)
{
    m_today = std::move(today);
}

QDate Session::today() const
{
    return m_today ? m_today() : QDate::currentDate();
}

QStringList Session::pickerNames()
{
    return {kDtpa04, kDtprep, QStringLiteral("dtpbk1"), QStringLiteral("dtpbk2"), QStringLiteral("dtpbkitem1"),
            QStringLiteral("dtpbkitem2"), QStringLiteral("dtpstat1"), QStringLiteral("dtpstat2")};
}

void Session::startup()
{
    booktype.clear();
    const QDate now = today();
    // For example, month 7 gives year * 100 + 7, so a year and month compare as one number.
    ym = now.year() * 100 + now.month();
    for (const QString &name : pickerNames())
        setPicker(name, {QDate(), now});
}

void Session::open(const OpenedBook &book)
{
    userid = book.userid;
    username = book.username;
    compname = book.compname;
    bookname = book.bookname;
    servername = book.servername;
    buildbookdate = book.buildbookdate;
    sqm = book.sqm;
    bookpath = book.params.kind == BackendKind::Access ? book.params.database : QString();
    setStatus({QStringLiteral("数据库：") + servername, QStringLiteral("账簿名：") + bookname,
               QStringLiteral("用户名：") + username, QStringLiteral("建账：") + zqvdatetostr(buildbookdate),
               QStringLiteral("公司名：") + compname, bookpath});
    // openChanged fires only on the transition, so opening a book over an open one changes only
    // fields and panels.
    if (!m_open) {
        m_open = true;
        Q_EMIT openChanged(true);
    }
}

void Session::close()
{
    userid.clear();
    username.clear();
    compname.clear();
    bookname.clear();
    servername.clear();
    buildbookdate = QDate();
    sqm.clear();
    bookpath.clear();
    QStringList empty;
    for (int i = 0; i < kStatusPanels; ++i)
        empty.append(QString());
    setStatus(empty);
    if (m_open) {
        m_open = false;
        Q_EMIT openChanged(false);
    }
}

void Session::companyChanged(const QDate &start, const QString &company)
{
    buildbookdate = start;
    compname = company;
    setPanels({{3, QStringLiteral("建账：") + zqvdatetostr(start)}, {4, QStringLiteral("公司名：") + company}});
    setdatetime(start);
}

void Session::userChanged(const QString &code, const QString &name)
{
    userid = code;
    username = name;
    setPanels({{2, QStringLiteral("用户名：") + name}});
}

void Session::setPanels(std::initializer_list<std::pair<int, QString>> panels)
{
    QStringList texts = m_status;
    while (texts.size() < kStatusPanels)
        texts.append(QString());
    // Each panel index must be below kStatusPanels, the size padded to above.
    for (const auto &[panel, text] : panels)
        texts[panel] = text;
    setStatus(texts);
}

void Session::setStatus(const QStringList &texts)
{
    if (m_status == texts)
        return;
    m_status = texts;
    Q_EMIT statusChanged();
}

void Session::setPicker(const QString &name, const DatePickerState &state)
{
    // For a new name, operator[] inserts a default state; this is how startup creates every
    // picker.
    DatePickerState &current = m_pickers[name];
    if (current.minimum == state.minimum && current.value == state.value)
        return;
    current = state;
    Q_EMIT pickerChanged(name);
}

bool Session::setPickerValue(const QString &name, const QDate &value)
{
    if (!m_pickers.contains(name))
        return false;
    DatePickerState state = m_pickers.value(name);
    // Example: with a minimum on the 10th, a value on the 5th becomes the 10th. An invalid value
    // or an unlimited picker keeps the value as given.
    state.value = state.minimum.isValid() && value.isValid() && value < state.minimum ? state.minimum : value;
    setPicker(name, state);
    return true;
}

void Session::setdatetime(const QDate &x)
{
    const QDate now = today();
    const QDate firstOfYear(now.year(), 1, 1);
    // Any x after this year's first day counts, later years included. An invalid x makes both
    // flags false, so pickers get today, the first of the year and this year's end.
    const bool future = x.isValid() && x > now;
    const bool thisYearLater = x.isValid() && x > firstOfYear;
    for (const QString &name : pickerNames()) {
        QDate value;
        if (name == kDtpa04 || name == kDtprep)
            value = future ? x : now;
        else if (kFromPickers.contains(name))
            value = thisYearLater ? x : firstOfYear;
        else
            value = thisYearLater ? QDate(x.year(), 12, 31) : QDate(now.year(), 12, 31);
        // Every picker's minimum becomes x; an invalid x removes the limit.
        setPicker(name, {x, value});
    }
}
