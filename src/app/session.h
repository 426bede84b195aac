#pragma once
// The session: who is logged in to which book, the six status bar texts, and the eight date
// pickers of the main window (their earliest date and value).

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <utility>

struct OpenedBook;

// State of one date picker: the earliest selectable date (invalid: no limit) and the shown date.
struct DatePickerState {
    QDate minimum;
    QDate value;
};

class Session : public QObject {
    Q_OBJECT
public:
    using Today = std::function<QDate()>;

    // today: the current date; the system date when empty.
    explicit Session(Today today = {}, QObject *parent = nullptr);

    void setToday(Today today);
    QDate today() const;

    // Start-up: no book, booktype empty, ym from today, every picker on today without a limit.
    void startup();

    // Filled at login from the open operation; cleared at logout.
    QString userid;
    QString username;
    QString compname;
    QString bookname;
    QString servername;
    QDate buildbookdate;
    QString sqm;
    QString bookpath; // the Access book file; empty for the servers
    // Layout key of the book or statistics view last filled (the key of a13).
    QString booktype;
    // year * 100 + month: of today at start-up, then of the stored-report picker.
    int ym = 0;
    // Which grid a print run takes its columns from.
    int repprtopt = 0;

    bool isOpen() const { return m_open; }
    void open(const OpenedBook &book);
    void close();
    // The open book's company row changed (an import): start date, company name, their status
    // panels and the date pickers follow it.
    void companyChanged(const QDate &start, const QString &company);
    // The logged-in user's own row was saved (his code or name may be new): the session and the
    // "用户名：" panel follow it, so his rights, his password and the vouchers he prepares go by it.
    void userChanged(const QString &code, const QString &name);

    // The six status bar panels: "数据库：", "账簿名：", "用户名：", "建账：", "公司名：", book file.
    static constexpr int kStatusPanels = 6;
    QStringList statusTexts() const { return m_status; }
    QString statusText(int panel) const { return m_status.value(panel); }
    static QList<int> statusPanelWidths() { return {150, 150, 158, 120, 218, 50}; }

    // The date pickers, by name.
    static QStringList pickerNames();
    DatePickerState picker(const QString &name) const { return m_pickers.value(name); }
    // A value before the picker's earliest date is moved to it; false for an unknown name.
    bool setPickerValue(const QString &name, const QDate &value);
    // Earliest date of every picker := x; pickers set from x and today (see the implementation).
    void setdatetime(const QDate &x);

Q_SIGNALS:
    void statusChanged();
    void pickerChanged(const QString &name);
    void openChanged(bool open);

private:
    void setPicker(const QString &name, const DatePickerState &state);
    void setStatus(const QStringList &texts);
    // Replaces the texts of the given panels, keeping the others.
    void setPanels(std::initializer_list<std::pair<int, QString>> panels);

    Today m_today;
    bool m_open = false;
    QStringList m_status;
    QHash<QString, DatePickerState> m_pickers;
};
