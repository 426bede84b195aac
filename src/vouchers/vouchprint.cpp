/*
 * Reads stored vouchers and turns them into printable descriptions: whole vouchers with their
 * entries, a binding cover, or a per-account summary table of a voucher number range. The two
 * commands at the end drive it. prtvouch lists the month's numbers by prefix, runs PrtvoptDialog,
 * then reads the chosen range and hands a VoucherPrintout to the installed output. prtvouchlist
 * gives PrtvoucherfaceDialog a number source, runs it, then builds either a cover or a summary
 * table. Vouchers and covers go through one process-wide VoucherDocumentOutput, which must be
 * installed with setVoucherDocumentOutput before anything can print. Database errors inside the
 * commands are shown by runShowingDbError and leave the result false.
 */
#include "vouchers/vouchprint.h"

#include "app/prompter.h"
#include "app/settingswrite.h"
#include "masterdata/accounts.h"
#include "masterdata/items.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QHash>
#include <map>

namespace {

// The single installed output is a function-local static, so it exists on first use by either
// setVoucherDocumentOutput or printVoucherDocument. It stays empty until one is installed.
VoucherDocumentOutput &documentOutput()
{
    static VoucherDocumentOutput output;
    return output;
}

// Gives the year and month without padding, e.g. March 2015 gives "2015年3月". Both the cover and
// the summary information line use it.
QString monthText(const QDate &month)
{
    return QString::number(month.year()) + QStringLiteral("年") + QString::number(month.month()) + QStringLiteral("月");
}

// A cell carrying the amount's text, its numeric value and a thousands-separated two-decimal
// format, so the output can keep the amount as a number rather than only as text.
PrintedCell amountCell(Money value)
{
    return {value.amountText(), value.toDouble(), QStringLiteral("#,##0.00")};
}

// Full names of accounts and items, each looked up once per printout.
class NameCache {
public:
    explicit NameCache(Db &db) : m_db(db) {}
    // Looks the full account name up on the first request for an id and answers later requests
    // from the hash. An account used by many entries therefore costs one lookup per printout.
    QString account(const QString &id)
    {
        auto it = m_accounts.find(id);
        if (it == m_accounts.end())
            it = m_accounts.insert(id, getfullcataname(m_db, id));
        return *it;
    }
    // Caches items the same way as accounts. The cache lives only as long as one
    // readPrintedVouchers call, so names are read fresh for each printout.
    QString item(const QString &id)
    {
        auto it = m_items.find(id);
        if (it == m_items.end())
            it = m_items.insert(id, getfullitemname(m_db, id));
        return *it;
    }

private:
    Db &m_db;
    QHash<QString, QString> m_accounts;
    QHash<QString, QString> m_items;
};

} // namespace

// The order matches VoucherPaper: index 0 is A4Half, 1 A4Third and 2 LetterThird. The stored paper
// option is therefore also the position in this list.
QStringList voucherPaperTexts()
{
    return {QStringLiteral("A4 纸 (210*297mm)二分之一"), QStringLiteral("A4 纸  (210*297mm)三分之一"),
            QStringLiteral("Letter 纸 (215.9*279.4mm)三分之一")};
}

Money PrintedVoucher::debitTotal() const
{
    // A voucher without entries gives the initial Money value.
    Money sum;
    for (const PrintedVoucherEntry &e : entries)
        sum += e.debit;
    return sum;
}

Money PrintedVoucher::creditTotal() const
{
    Money sum;
    for (const PrintedVoucherEntry &e : entries)
        sum += e.credit;
    return sum;
}

void setVoucherDocumentOutput(VoucherDocumentOutput output)
{
    documentOutput() = std::move(output);
}

bool printVoucherDocument(const VoucherDocument &document)
{
    // Returns false without an installed output, so the commands report nothing printed. Otherwise
    // it hands the document over and returns true.
    if (!documentOutput())
        return false;
    documentOutput()(document);
    return true;
}

QStringList monthVoucherNumbers(Db &db, const QDate &month)
{
    // Selects by voucher date a0402 between the month's first and last day, unlike prtvouch, which
    // selects by number prefix. February 2016, for example, runs to the 29th because daysInMonth
    // counts the leap day.
    const QDate first(month.year(), month.month(), 1);
    const QDate last(month.year(), month.month(), first.daysInMonth());
    QStringList numbers;
    db.forEach(QStringLiteral("select a0401 from a04 where a0402>=") + db.dateLiteral(first)
                   + QStringLiteral(" and a0402<=") + db.dateLiteral(last) + QStringLiteral(" order by a0401"),
               [&numbers](const DbRow &row) { numbers << row.text(0); });
    return numbers;
}

QList<PrintedVoucher> readPrintedVouchers(Db &db, QString first, QString last, const QString &preparer)
{
    // The ends are compared as strings and swapped when reversed, e.g. numbers ending 000009 and
    // 000002 become the range 000002 to 000009. This is why both are taken by value.
    if (first > last)
        std::swap(first, last);
    QString sql = QStringLiteral("select a04.*,a05.* from a04,a05 where a04.a0401=a05.a0503 and a04.a0401>=")
                  + sqlText(first) + QStringLiteral(" and a04.a0401<=") + sqlText(last);
    if (!preparer.isEmpty())
        sql += QStringLiteral(" and a04.a0403=") + sqlText(preparer);
    // Ordering by voucher number and then line number keeps each voucher's rows adjacent, which
    // the grouping below relies on.
    sql += QStringLiteral(" order by a04.a0401,a05.a0501");
    // One statement: the rows are one consistent read of the book.
    const DbRows rows = db.query(sql);
    NameCache names(db);
    QList<PrintedVoucher> vouchers;
    for (const DbRow &row : rows) {
        const QString id = row.text(QStringLiteral("a0401"));
        // A new PrintedVoucher starts whenever the number differs from the last one collected. Its
        // header fields come from its first row, and every row, that first one included, adds one
        // entry.
        if (vouchers.isEmpty() || vouchers.last().id != id) {
            PrintedVoucher v;
            v.id = id;
            v.date = row.date(QStringLiteral("a0402"));
            v.preparer = row.text(QStringLiteral("a0403"));
            v.checker = row.text(QStringLiteral("a0404"));
            v.supervisor = row.text(QStringLiteral("a0405"));
            v.attachments = int(row.integer(QStringLiteral("a0406")));
            v.voided = row.integer(QStringLiteral("a0408")) == 1;
            vouchers << v;
        }
        PrintedVoucherEntry e;
        e.summary = row.text(QStringLiteral("a0504"));
        e.account = names.account(row.text(QStringLiteral("a0505")));
        // Each non-empty item slot appends "{full item name}" to the account text, a0512 before
        // a0513. Account X with items A and B gives "X{A}{B}".
        for (const char *slot : {"a0512", "a0513"}) {
            const QString item = row.text(QString::fromLatin1(slot));
            if (!item.isEmpty())
                e.account += QLatin1Char('{') + names.item(item) + QLatin1Char('}');
        }
        e.debit = row.money(QStringLiteral("a0507"));
        e.credit = row.money(QStringLiteral("a0508"));
        vouchers.last().entries << e;
    }
    return vouchers;
}

QList<AccountSummaryLine> accountSummary(Db &db, SummaryLevel level, const QString &first, const QString &last)
{
    // The sums per stored account of the valid vouchers in the range, read at once.
    std::map<QString, std::pair<Money, Money>> sums;
    // Only vouchers with a0408=0 are summed, so void ones are left out. The sums come back grouped
    // by the stored account of each entry.
    db.forEach(QStringLiteral("select a05.a0505 as a0505,sum(a05.a0507) as a0507,sum(a05.a0508) as a0508 from a04,a05 "
                              "where a04.a0408=0 and a04.a0401=a05.a0503 and a04.a0401>=")
                   + sqlText(first) + QStringLiteral(" and a04.a0401<=") + sqlText(last)
                   + QStringLiteral(" group by a05.a0505"),
               [&sums](const DbRow &row) {
                   sums[row.text(QStringLiteral("a0505"))] = {row.money(QStringLiteral("a0507")),
                                                             row.money(QStringLiteral("a0508"))};
               });
    const bool firstLevel = level == SummaryLevel::FirstLevel;
    // First-level accounts are those with a1206=1 and detail accounts those with a1207=1, both
    // listed in a1202 order.
    const DbRows accounts = db.query(QStringLiteral("select a1202,a1203,a1205 from a12 where ")
                                     + (firstLevel ? QStringLiteral("a1206=1") : QStringLiteral("a1207=1"))
                                     + QStringLiteral(" order by a1202"));
    QList<AccountSummaryLine> lines;
    for (const DbRow &account : accounts) {
        const QString id = account.text(QStringLiteral("a1202"));
        AccountSummaryLine line;
        line.code = account.text(QStringLiteral("a1203"));
        if (firstLevel) {
            // The account and its whole subtree.
            const QString below = id + pathSeparator();
            for (const auto &[stored, amounts] : sums) {
                if (stored == id || stored.startsWith(below)) {
                    line.debit += amounts.first;
                    line.credit += amounts.second;
                }
            }
        } else if (auto it = sums.find(id); it != sums.end()) {
            line.debit = it->second.first;
            line.credit = it->second.second;
        }
        // Accounts whose debit and credit are both zero are dropped, including those whose summed
        // amounts come out zero on both sides.
        if (line.debit.isZero() && line.credit.isZero())
            continue;
        // The full detail name is looked up only for lines that are kept, one query each.
        // First-level lines use a1205 directly.
        line.name = firstLevel ? account.text(QStringLiteral("a1205")) : getfullcataname(db, id);
        lines << line;
    }
    return lines;
}

PrintedTable summaryTable(const QList<AccountSummaryLine> &lines, SummaryLevel level, const QString &company,
                          const QDate &month, const QString &volume, const QString &first, const QString &last,
                          const QDate &printDate, bool letter)
{
    PrintedTable table;
    table.title = level == SummaryLevel::FirstLevel ? QStringLiteral("一级科目汇总表") : QStringLiteral("明细科目汇总表");
    table.paper = letter ? PaperLayout::LetterPortrait : PaperLayout::A4Portrait;
    // March 2015, volume "1" and numbers A to B give "2015年3月 第1卷凭证从A号到B号". The print date goes
    // into the third field of the same header line.
    const QString info = monthText(month) + QStringLiteral(" 第") + volume + QStringLiteral("卷") + QStringLiteral("凭证从")
                         + first + QStringLiteral("号到") + last + QStringLiteral("号");
    table.headerLines << PrintedHeaderLine{company, QString(), QString()}
                      << PrintedHeaderLine{info, QString(), printDate.toString(QStringLiteral("yyyy-MM-dd"))};
    table.columns = {{QStringLiteral("会计科目码"), 90, Qt::AlignLeft},
                     {QStringLiteral("会计科目名称"), 200, Qt::AlignLeft},
                     {QStringLiteral("借方金额"), 110, Qt::AlignRight},
                     {QStringLiteral("贷方金额"), 110, Qt::AlignRight},
                     {QStringLiteral("借贷差额"), 110, Qt::AlignRight}};
    // Column totals run over all lines. The closing row leaves the name cell empty, and its
    // difference is debit minus credit, e.g. 500.00 and 320.00 give 180.00.
    Money debit;
    Money credit;
    for (const AccountSummaryLine &line : lines) {
        table.rows << QList<PrintedCell>{{line.code, std::nullopt, QString()},
                                         {line.name, std::nullopt, QString()},
                                         amountCell(line.debit),
                                         amountCell(line.credit),
                                         amountCell(line.difference())};
        debit += line.debit;
        credit += line.credit;
    }
    table.rows << QList<PrintedCell>{{QStringLiteral("合计:"), std::nullopt, QString()},
                                     {},
                                     amountCell(debit),
                                     amountCell(credit),
                                     amountCell(debit - credit)};
    return table;
}

VoucherCover voucherCover(const QString &company, const QDate &month, const QString &volume, const QString &first,
                          const QString &last, const QDate &printDate, bool letter)
{
    VoucherCover cover;
    cover.company = company;
    // Volume "3" gives "第3卷".
    cover.vol = QStringLiteral("第") + volume + QStringLiteral("卷");
    cover.strdate = monthText(month);
    // The line breaks put "凭证:", the first number and the last number on separate lines of the
    // cover.
    cover.vno = QStringLiteral("凭证:\n从") + first + QStringLiteral("号\n到") + last + QStringLiteral("号\n");
    cover.printDate = printDate.toString(QStringLiteral("yyyy-MM-dd"));
    cover.letter = letter;
    return cover;
}

// ---- "打印凭证"

void PrtvoptDialog::prepare(const QStringList &numbers, const QString &current, VoucherPaper paper)
{
    m_numbers = numbers;
    if (!current.isEmpty()) {
        // With a current number both ends select it. When that number is not listed, indexOf gives
        // -1 and max clamps it to position 0. Without a current number the whole month is
        // selected, or -1 and -1 for an empty list.
        m_first = m_last = std::max<int>(0, int(numbers.indexOf(current)));
    } else {
        m_first = numbers.isEmpty() ? -1 : 0;
        m_last = int(numbers.size()) - 1;
    }
    m_paper = paper;
    Q_EMIT changed();
}

void PrtvoptDialog::setFirstIndex(int index)
{
    m_first = index;
    Q_EMIT changed();
}

void PrtvoptDialog::setLastIndex(int index)
{
    m_last = index;
    Q_EMIT changed();
}

void PrtvoptDialog::setPaper(VoucherPaper paper)
{
    m_paper = paper;
    Q_EMIT changed();
}

void PrtvoptDialog::setOnlyOwn(bool on)
{
    m_onlyOwn = on;
    Q_EMIT changed();
}

QString PrtvoptDialog::firstNumber() const
{
    // QStringList::value gives an empty string for -1 or any index out of range. min and max keep
    // the range ascending as strings even when the ends are picked reversed: indices 4 and 1 yield
    // the number at 1, then the one at 4.
    return std::min(m_numbers.value(m_first), m_numbers.value(m_last));
}

QString PrtvoptDialog::lastNumber() const
{
    return std::max(m_numbers.value(m_first), m_numbers.value(m_last));
}

// ---- "打印凭证封面及汇总表"

PrtvoucherfaceDialog::PrtvoucherfaceDialog(Prompter &prompter, QObject *parent)
    : DialogController(parent), m_prompter(prompter)
{
}

QStringList PrtvoucherfaceDialog::paperTexts()
{
    return {QStringLiteral("A4 纸 (210*297mm)"), QStringLiteral("Letter Transverse (215.9*279.4mm)")};
}

QStringList PrtvoucherfaceDialog::kindTexts()
{
    return {QStringLiteral("打印封面"), QStringLiteral("一级科目汇总表"), QStringLiteral("明细科目汇总表")};
}

QStringList PrtvoucherfaceDialog::volumeTexts()
{
    QStringList texts;
    // Offers the volumes 1 to 100 as text.
    for (int i = 1; i <= 100; ++i)
        texts << QString::number(i);
    return texts;
}

void PrtvoucherfaceDialog::prepare(const QDate &month)
{
    m_month = month;
    refill();
}

void PrtvoucherfaceDialog::refill()
{
    // Without a number source, or with an invalid month, the list stays empty and both indices are
    // -1. firstNumber is then empty and pressPrint refuses.
    m_numbers = m_source && m_month.isValid() ? m_source(m_month) : QStringList();
    m_first = m_numbers.isEmpty() ? -1 : 0;
    m_last = int(m_numbers.size()) - 1;
    Q_EMIT changed();
}

void PrtvoucherfaceDialog::setMonth(const QDate &month)
{
    // Only a different year or month refills the list and resets the range. Another day in the
    // same month keeps the chosen indices.
    const bool other = !m_month.isValid() || month.year() != m_month.year() || month.month() != m_month.month();
    m_month = month;
    if (other)
        refill();
    else
        Q_EMIT changed();
}

void PrtvoucherfaceDialog::setVolume(const QString &volume)
{
    m_volume = volume;
    Q_EMIT changed();
}

void PrtvoucherfaceDialog::setFirstIndex(int index)
{
    m_first = index;
    Q_EMIT changed();
}

void PrtvoucherfaceDialog::setLastIndex(int index)
{
    m_last = index;
    Q_EMIT changed();
}

void PrtvoucherfaceDialog::setLetter(bool letter)
{
    m_letter = letter;
    Q_EMIT changed();
}

void PrtvoucherfaceDialog::setKind(Kind kind)
{
    m_kind = kind;
    Q_EMIT changed();
}

void PrtvoucherfaceDialog::pressPrint()
{
    if (firstNumber().isEmpty()) {
        m_prompter.info(QStringLiteral("起止凭证号不能为空"));
        return;
    }
    // The comparison is between strings. This dialog has no min/max, so reversed ends are refused
    // here instead of being swapped.
    if (firstNumber() > lastNumber()) {
        m_prompter.info(QStringLiteral("开始凭证号不能大于结止截号"));
        return;
    }
    bool isInteger = false;
    // Only an integer volume passes, with surrounding spaces ignored, matching the trimmed value
    // that prtvouchlist prints.
    m_volume.trimmed().toInt(&isInteger);
    if (!isInteger) {
        m_prompter.info(QStringLiteral("卷号不是数字!"));
        return;
    }
    accept();
}

// ---- the commands

bool prtvouch(Db &db, Prompter &prompter, SettingsFile &settings, PrtvoptDialog &dialog, const QDate &month,
              const QString &current, const QString &username, const QString &compname)
{
    bool printed = false;
    runShowingDbError(prompter, Prompter::checkTitle(), [&] {
        // Numbers are selected by the prefix year*100+month, so March 2015 gives "201503".
        const QString ym = QString::number(month.year() * 100 + month.month());
        QStringList numbers;
        db.forEach(QStringLiteral("select a0401 from a04 where a0401") + sqlLikePrefix(ym) + QStringLiteral(" order by a0401"),
                   [&numbers](const DbRow &row) { numbers << row.text(0); });
        if (numbers.isEmpty()) {
            prompter.info(QStringLiteral("本月没有要打印的凭证！"));
            return;
        }
        // A missing option reads as an empty string and so as 0. Any stored value outside 0..2
        // also falls back to A4Half.
        const int stored = settings.read(QStringLiteral("prtvopt"), QStringLiteral("paper")).value_or(QString()).toInt();
        dialog.prepare(numbers, current, VoucherPaper(stored >= 0 && stored <= 2 ? stored : 0));
        if (!prompter.execDialog(dialog))
            return;
        // The chosen paper is saved as soon as the dialog is accepted, before any vouchers are
        // read.
        writeSettings(settings, prompter,
                      {{QStringLiteral("prtvopt"), {{QStringLiteral("paper"), QString::number(int(dialog.paper()))}}}});
        VoucherPrintout printout;
        printout.compname = compname;
        printout.paper = dialog.paper();
        // onlyOwn passes the user name as the preparer filter. An empty string reads all
        // preparers.
        printout.vouchers =
            readPrintedVouchers(db, dialog.firstNumber(), dialog.lastNumber(), dialog.onlyOwn() ? username : QString());
        if (printout.vouchers.isEmpty()) {
            prompter.info(QStringLiteral("本月没有你要打印的凭证！"));
            return;
        }
        // printed stays false when no output is installed.
        printed = printVoucherDocument(printout);
    });
    return printed;
}

bool prtvouchlist(Db &db, Prompter &prompter, PrtvoucherfaceDialog &dialog, const QDate &month,
                  const QString &compname, const QDate &today)
{
    bool printed = false;
    runShowingDbError(prompter, Prompter::checkTitle(), [&] {
        // The dialog calls this source whenever its month changes, so each refill reads the
        // current numbers of that month from this database.
        dialog.setNumberSource([&db](const QDate &m) { return monthVoucherNumbers(db, m); });
        dialog.prepare(month);
        if (!prompter.execDialog(dialog))
            return;
        const QString volume = dialog.volume().trimmed();
        // The cover is built from the dialog's choices alone, with no database read.
        if (dialog.kind() == PrtvoucherfaceDialog::Cover) {
            printed = printVoucherDocument(voucherCover(compname, dialog.month(), volume, dialog.firstNumber(),
                                                        dialog.lastNumber(), today, dialog.letter()));
            return;
        }
        const SummaryLevel level =
            dialog.kind() == PrtvoucherfaceDialog::FirstLevelSummary ? SummaryLevel::FirstLevel : SummaryLevel::Detail;
        // The summary sheet goes to printTable rather than to the voucher document output.
        const QList<AccountSummaryLine> lines = accountSummary(db, level, dialog.firstNumber(), dialog.lastNumber());
        printed = printTable(summaryTable(lines, level, compname, dialog.month(), volume, dialog.firstNumber(),
                                          dialog.lastNumber(), today, dialog.letter()));
    });
    return printed;
}
