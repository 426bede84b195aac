#pragma once
// Printing stored vouchers of one month: the vouchers themselves ("凭证打印", dialog "打印凭证"), one per
// page on one of three paper layouts, and the binding cover or the summary per first-level or per
// detail account ("打印凭证封面及科目汇总表", dialog Tfrmprtvoucherface). The core reads and describes
// what is printed; print/voucherpainter.h paints it and the installed output shows it (the print
// preview in the program, a PDF file from the command line).

#include "app/dialogcontroller.h"
#include "common/money.h"
#include "output/printedtable.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

class Db;
class Prompter;
class SettingsFile;

// The three voucher papers; the position is the stored option (mycw.ini, prtvopt/paper).
enum class VoucherPaper { A4Half = 0, A4Third = 1, LetterThird = 2 };
QStringList voucherPaperTexts();

struct PrintedVoucherEntry {
    QString summary;
    QString account; // full account name, then "{item}" for each item
    Money debit;
    Money credit;
};

struct PrintedVoucher {
    QString id; // a0401
    QDate date;
    QString preparer;
    QString checker;
    QString supervisor;
    int attachments = 0;
    bool voided = false;
    QList<PrintedVoucherEntry> entries;

    Money debitTotal() const;
    Money creditTotal() const;
};

// Vouchers as they go to paper: each on its own page (or half or third page, by the paper).
struct VoucherPrintout {
    QString compname;
    VoucherPaper paper = VoucherPaper::A4Half;
    QList<PrintedVoucher> vouchers;
};

// The binding cover of a bundle of vouchers, with its named values.
struct VoucherCover {
    QString company;   // "company"
    QString vol;       // "第1卷"
    QString strdate;   // "2015年3月"
    QString vno;       // "凭证:\n从…号\n到…号\n"
    QString printDate; // "打印日期:" follows with it
    bool letter = false;
};

using VoucherDocument = std::variant<VoucherPrintout, VoucherCover>;
// Where vouchers and covers go: the program installs its print preview; tests install a recorder.
using VoucherDocumentOutput = std::function<void(const VoucherDocument &document)>;
void setVoucherDocumentOutput(VoucherDocumentOutput output);
bool printVoucherDocument(const VoucherDocument &document);

// The numbers of the vouchers of the date's month, ascending. Throws DbError.
QStringList monthVoucherNumbers(Db &db, const QDate &month);

// The vouchers numbered first … last (either order) with their entries, read by one statement so
// that a voucher saved meanwhile is read whole or not at all; only the preparer's own when
// `preparer` is given. Void vouchers are included. Throws DbError.
QList<PrintedVoucher> readPrintedVouchers(Db &db, QString first, QString last, const QString &preparer = QString());

// One line of an account summary.
struct AccountSummaryLine {
    QString code;
    QString name;
    Money debit;
    Money credit;
    Money difference() const { return debit - credit; }
};
enum class SummaryLevel { FirstLevel, Detail };
// The debit and credit sums of the valid vouchers numbered first … last per first-level account
// (its entries and those of its subtree, named by a1205) or per detail account (its own entries,
// named by its full name), in account order; accounts without entries in the range are left out.
// The entries are read by one statement. Throws DbError.
QList<AccountSummaryLine> accountSummary(Db &db, SummaryLevel level, const QString &first, const QString &last);

// The summary sheet: title "一级科目汇总表" or "明细科目汇总表", the company, the information line and the
// print date; 会计科目码, 会计科目名称, 借方金额, 贷方金额, 借贷差额; a closing line "合计:".
PrintedTable summaryTable(const QList<AccountSummaryLine> &lines, SummaryLevel level, const QString &company,
                          const QDate &month, const QString &volume, const QString &first, const QString &last,
                          const QDate &printDate, bool letter);
// The cover of the bundle.
VoucherCover voucherCover(const QString &company, const QDate &month, const QString &volume, const QString &first,
                          const QString &last, const QDate &printDate, bool letter);

// "打印凭证": the range, the paper and "只打印自已的凭证".
class PrtvoptDialog : public DialogController {
    Q_OBJECT
public:
    using DialogController::DialogController;
    QString dialogName() const override { return QStringLiteral("Tfrmprtvopt"); }
    QString caption() const override { return QStringLiteral("打印凭证"); }

    // Fills both lists with the month's numbers and selects `current` in both (the first position
    // when it is not listed), or the first and the last number without one.
    void prepare(const QStringList &numbers, const QString &current, VoucherPaper paper);
    const QStringList &numbers() const { return m_numbers; }
    int firstIndex() const { return m_first; }
    int lastIndex() const { return m_last; }
    void setFirstIndex(int index);
    void setLastIndex(int index);
    VoucherPaper paper() const { return m_paper; }
    void setPaper(VoucherPaper paper);
    bool onlyOwn() const { return m_onlyOwn; }
    void setOnlyOwn(bool on);
    // The chosen range, the smaller number first.
    QString firstNumber() const;
    QString lastNumber() const;

    void pressOk() { accept(); }
    void pressCancel() { reject(); }

private:
    QStringList m_numbers;
    int m_first = -1;
    int m_last = -1;
    VoucherPaper m_paper = VoucherPaper::A4Half;
    bool m_onlyOwn = false;
};

// "打印凭证封面及汇总表": month, volume, number range, paper and what to print. Keeps its choices
// between uses.
class PrtvoucherfaceDialog : public DialogController {
    Q_OBJECT
public:
    enum Kind { Cover = 0, FirstLevelSummary = 1, DetailSummary = 2 };
    // The month's voucher numbers (refilled when the month changes).
    using NumberSource = std::function<QStringList(const QDate &month)>;

    PrtvoucherfaceDialog(Prompter &prompter, QObject *parent = nullptr);
    QString dialogName() const override { return QStringLiteral("Tfrmprtvoucherface"); }
    QString caption() const override { return QStringLiteral("打印凭证封面及汇总表"); }
    static QStringList paperTexts();  // "A4 纸 (210*297mm)", "Letter Transverse (215.9*279.4mm)"
    static QStringList kindTexts();   // "打印封面", "一级科目汇总表", "明细科目汇总表"
    static QStringList volumeTexts(); // "1" … "100"

    void setNumberSource(NumberSource source) { m_source = std::move(source); }
    // The month of the voucher page; the lists are filled for it.
    void prepare(const QDate &month);

    QDate month() const { return m_month; }
    void setMonth(const QDate &month);
    QString volume() const { return m_volume; }
    void setVolume(const QString &volume);
    const QStringList &numbers() const { return m_numbers; }
    int firstIndex() const { return m_first; }
    int lastIndex() const { return m_last; }
    void setFirstIndex(int index);
    void setLastIndex(int index);
    QString firstNumber() const { return m_numbers.value(m_first); }
    QString lastNumber() const { return m_numbers.value(m_last); }
    bool letter() const { return m_letter; }
    void setLetter(bool letter);
    Kind kind() const { return m_kind; }
    void setKind(Kind kind);

    // "打印": refuses an empty range ("起止凭证号不能为空"), a first number above the last
    // ("开始凭证号不能大于结止截号") and a volume that is no integer ("卷号不是数字!"); otherwise ends
    // the dialog with OK.
    void pressPrint();
    void pressCancel() { reject(); }

private:
    void refill();

    Prompter &m_prompter;
    NumberSource m_source;
    QDate m_month;
    QString m_volume = QStringLiteral("1");
    QStringList m_numbers;
    int m_first = -1;
    int m_last = -1;
    bool m_letter = false;
    Kind m_kind = Cover;
};

// The commands. prtvouch: the vouchers of the page's month (current: the page's current voucher
// number, empty without one); the paper option is read from and written to the settings.
// "本月没有要打印的凭证！" before the dialog for a month without vouchers, "本月没有你要打印的凭证！"
// when the range holds none (of the user's own). True when something was printed.
bool prtvouch(Db &db, Prompter &prompter, SettingsFile &settings, PrtvoptDialog &dialog, const QDate &month,
              const QString &current, const QString &username, const QString &compname);
// prtvouchlist: the cover or a summary of the chosen range.
bool prtvouchlist(Db &db, Prompter &prompter, PrtvoucherfaceDialog &dialog, const QDate &month,
                  const QString &compname, const QDate &today);
