// corvane-screens BOOK.mdb OUTDIR [USER PASSWORD] [YEAR]
//
// Logs into an embedded book as the user (default admin / 739), opens the main window and saves a
// picture of it for each of the books an accountant looks at first: the ledger of 1002 with its
// month rows, the bank journal of 1002 and the cash journal of 1001 for the year, and the account
// statistics of the year. Run it under a display (e.g. Xvfb) to see the windows as a user does;
// the pictures are PNG files in OUTDIR. The year defaults to the last year with vouchers.
#include "app/scriptedprompter.h"
#include "books/accountstat.h"
#include "books/bookcommands.h"
#include "books/bookpage.h"
#include "lifecycle/opendialogs.h"
#include "masterdata/catafilter.h"
#include "shell/maincontroller.h"
#include "shell/ui/frmmain.h"
#include "app/ui/translations.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int lastVoucherYear(Db &db)
{
    const std::optional<DbRow> row = db.queryOne(QStringLiteral("select max(a0402) as d from a04"));
    const QDate last = row ? row->date(QStringLiteral("d")) : QDate();
    return last.isValid() ? last.year() : QDate::currentDate().year();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installChineseTranslations(app);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        err() << "用法：corvane-screens 账簿文件 输出文件夹 [用户名 口令] [年度]" << Qt::endl;
        return 2;
    }
    const QString book = QFileInfo(args[0]).absoluteFilePath();
    const QDir out(args[1]);
    if (!out.mkpath(QStringLiteral("."))) {
        err() << "无法创建文件夹：" << args[1] << Qt::endl;
        return 1;
    }
    const QString user = args.value(2, QStringLiteral("admin"));
    const QString password = args.value(3, QStringLiteral("739"));

    ScriptedPrompter prompter;
    MainController controller(prompter, SettingsFile());
    Tfrmmain window(controller);
    window.resize(1600, 1000);
    window.show();

    prompter.answerChoice(0); // 单机版
    prompter.answerDialog([&](DialogController &d) {
        auto &dialog = static_cast<OpenAccessBookDialog &>(d);
        dialog.prefill(book, user);
        dialog.setPassword(password);
        dialog.pressOpen();
    });
    controller.commands().trigger(QStringLiteral("login"));
    if (!controller.isBookOpen()) {
        err() << "登录失败：" << prompter.transcript() << Qt::endl;
        return 1;
    }
    const int year = args.size() > 4 ? args[4].toInt() : lastVoucherYear(controller.dmdata().mycon());
    const QDate from(year, 1, 1);
    const QDate to(year, 12, 31);

    const auto shoot = [&](const QString &name) {
        QTest::qWait(200);
        const QString path = out.filePath(name + QStringLiteral(".png"));
        if (!window.grab().save(path))
            err() << "无法保存：" << path << Qt::endl;
        else
            QTextStream(stdout) << path << Qt::endl;
    };

    const auto showPage = [&](const QString &caption) {
        for (int i = 0; i < window.pages()->count(); ++i)
            if (window.pages()->tabText(i) == caption)
                window.pages()->setCurrentIndex(i);
    };
    showPage(QStringLiteral("会计账簿"));
    controller.session().setPickerValue(QStringLiteral("dtpbk1"), from);
    controller.session().setPickerValue(QStringLiteral("dtpbk2"), to);
    BookPageController &books = controller.books().bookPage();
    controller.commands().trigger(QStringLiteral("bkrecatatree"));
    const auto open = [&](const QString &code, const QString &command, const QString &name) {
        books.selectNode(books.tree().findText(code + QLatin1Char('_')));
        controller.commands().trigger(command);
        shoot(name);
    };
    open(QStringLiteral("1002"), QStringLiteral("lookbk"), QStringLiteral("ledger-1002"));
    open(QStringLiteral("1002"), QStringLiteral("bankxsbook"), QStringLiteral("bank-journal-1002"));
    open(QStringLiteral("1001"), QStringLiteral("cashxsbook"), QStringLiteral("cash-journal-1001"));

    showPage(QStringLiteral("统计分析"));
    controller.session().setPickerValue(QStringLiteral("dtpstat1"), from);
    controller.session().setPickerValue(QStringLiteral("dtpstat2"), to);
    prompter.answerDialog([](DialogController &d) {
        auto &dialog = static_cast<CatafilterDialog &>(d);
        dialog.setCodeFrom(QStringLiteral("1"));
        dialog.setCodeTo(QStringLiteral("9999"));
        dialog.pressOk();
    });
    controller.books().statPage().catastatExecute();
    shoot(QStringLiteral("statistics"));

    if (!prompter.failures().isEmpty()) {
        err() << prompter.transcript() << Qt::endl;
        return 1;
    }
    return 0;
}
