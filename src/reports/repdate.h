#pragma once
// The period dialog "设置报表日期" (Tfrmrepdate): the start and end dates (dtp1, dtp2), the choice
// "本月", "上月" or "指定年月：" and the month field dtp3. It is made once by its first user (report
// computation, auto-transfer vouchers) and keeps its values between uses.

#include "app/dialogcontroller.h"

#include <QDate>
#include <QStringList>
#include <optional>
#include <utility>

class Prompter;

class RepdateDialog : public DialogController {
    Q_OBJECT
public:
    enum Choice { ThisMonth = 0, LastMonth = 1, GivenMonth = 2 };

    // startdate is the book's start date, the earliest date of all three fields; today the date
    // the choices count from.
    RepdateDialog(const QDate &startdate, const QDate &today, QObject *parent = nullptr);

    QString dialogName() const override { return QStringLiteral("Tfrmrepdate"); }
    QString caption() const override { return m_caption; }
    // Its user may name the dialog for the occasion ("设置取值日期" for the auto-transfer vouchers).
    void setCaption(const QString &caption) { m_caption = caption; }
    static QString reportCaption() { return QStringLiteral("设置报表日期"); }
    static QString periodLabel() { return QStringLiteral("起止日期："); }
    static QStringList choiceCaptions();

    QDate minimumDate() const { return m_minimum; }
    // The date the choices count from; its owner sets it before each showing.
    void setToday(const QDate &today) { m_today = today; }

    QDate startDate() const { return m_start; } // dtp1
    QDate endDate() const { return m_end; }     // dtp2
    QDate month() const { return m_month; }     // dtp3
    Choice choice() const { return m_choice; }

    // A date before the earliest date is moved to it.
    void setStartDate(const QDate &date);
    void setEndDate(const QDate &date);
    // While "指定年月：" is chosen the period follows the month.
    void setMonth(const QDate &date);
    // "本月": the current month; "上月": the month before today's; "指定年月：": the month of dtp3.
    void setChoice(Choice choice);

    void pressOk() { accept(); }     // "确定"
    void pressCancel() { reject(); } // "取消"

private:
    void setPeriodOfMonth(const QDate &day);
    QDate clamped(const QDate &date) const;

    QDate m_minimum;
    QDate m_today;
    QDate m_start;
    QDate m_end;
    QDate m_month;
    Choice m_choice = ThisMonth;
    QString m_caption = reportCaption();
};

// Shows the dialog; on "确定" a start after the end gives "开始日期不能大于截止日期！" and no period.
// The period chosen, or nullopt.
std::optional<std::pair<QDate, QDate>> askReportPeriod(Prompter &prompter, RepdateDialog &dialog);
