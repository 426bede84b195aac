#pragma once
// What the two book imports share: the check that the open book is empty, the refusal that stops an
// import before anything is written, the progress reports and the summary of what was imported.

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class Db;

// An import stopped before it wrote anything (or after its transaction was rolled back): the
// message is shown to the user as it is.
class ImportRefused : public std::runtime_error {
public:
    explicit ImportRefused(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// "请打开一个空账簿！"
QString noOpenBookMessage();
// "不是空账簿，须新建一个空账簿并打开，才能恢复！"
QString notEmptyBookMessage();
// True when the book holds no account, item, opening balance, voucher or entry. Throws DbError.
bool isEmptyBook(Db &db);
// Throws ImportRefused with notEmptyBookMessage() when the book is not empty.
void requireEmptyBook(Db &db);

// Stage texts and steps of a long import: stage(text, total) starts a stage of total steps, step()
// advances by one. Either may be left empty.
struct ImportProgress {
    std::function<void(const QString &stage, int total)> stage;
    std::function<void()> step;

    void begin(const QString &text, int total) const
    {
        if (stage)
            stage(text, total);
    }
    void advance() const
    {
        if (step)
            step();
    }
};

// How many rows of each kind an import wrote.
struct ImportSummary {
    int accounts = 0;
    int items = 0;
    int balances = 0;
    int vouchers = 0;
    int entries = 0;
    int reports = 0;

    // "科目：12", "辅助项目：9", "期初余额：7", "凭证：12（分录：24）", "报表：1".
    QStringList lines() const;
};
