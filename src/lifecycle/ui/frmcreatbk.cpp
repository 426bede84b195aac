/*
 * Qt forms for creating a new book: Tfrmcreataccessbk asks for a file path, a start date and a
 * company name, and Tfrmcreatserverbk asks for a server login, a book name, a start date and a
 * company name. Both follow one pattern: user edits and presses call the controller, the
 * controller's changed signal calls refresh, and refresh copies the controller's values back only
 * where they differ. The controller's finished signal closes the window as accepted or rejected,
 * and Escape goes through the controller's pressExit. The helpers in the anonymous namespace build
 * the widgets and keep the write-back from disturbing typing.
 */
#include "lifecycle/ui/frmcreatbk.h"

#include "app/ui/datepicker.h"
#include "app/ui/dialogclose.h"
#include "lifecycle/bookcreation.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shows the controller's text; when the controller dropped refused characters, the cursor stays
// where the user was typing.
void showText(QLineEdit *edit, const QString &text)
{
    // Equal text is left alone, so ordinary typing keeps its cursor and undo history.
    if (edit->text() == text)
        return;
    // Moves the cursor back by the number of characters removed: typing "#" into "ab|c" gives
    // "ab#|c" with the cursor at 3; if the controller returns "abc", the cursor is 3 - (4 - 3) =
    // 2, back where it was.
    const int cursor = edit->cursorPosition() - int(edit->text().size() - text.size());
    edit->setText(text);
    // Clamped to the new text: going from "" to "abc" with the cursor at 0 gives 0 - (0 - 3) = 3,
    // the end.
    edit->setCursorPosition(qBound(0, cursor, int(text.size())));
}

void showDate(QDateEdit *edit, const QDate &date)
{
    // Setting an equal date would still be skipped by QDateEdit, but the check keeps dateChanged
    // from ever echoing back into setStart.
    if (edit->date() != date)
        edit->setDate(date);
}

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QDateEdit *datePicker(QWidget *parent)
{
    auto *edit = new DatePicker(parent);
    edit->setObjectName(QStringLiteral("dtpstart"));
    // Dates before earliestBookStart can't be picked.
    edit->setMinimumDate(earliestBookStart());
    return edit;
}

QPushButton *button(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Not an auto-default, so Enter in a field presses no button.
    b->setAutoDefault(false);
    return b;
}

// Server passwords are masked with "#".
void maskWithHash(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    // 35 is the character code of "#", used in place of the style's default password bullet.
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 35; }"));
}

} // namespace

// ---- Tfrmcreataccessbk ----

Tfrmcreataccessbk::Tfrmcreataccessbk(CreateAccessBookDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("frmcreataccessbk"));
    setWindowTitle(controller.caption());

    m_path = lineEdit(this, "edtpath");
    // The path changes only through the browse button and the controller, never by typing.
    m_path->setReadOnly(true);
    m_browse = new QToolButton(this);
    m_browse->setObjectName(QStringLiteral("btnbrowse"));
    m_browse->setText(QStringLiteral("..."));
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_browse);
    m_start = datePicker(this);
    m_company = lineEdit(this, "edtcompany");

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("账簿所在目录及名称："), pathRow);
    form->addRow(QStringLiteral("开始记账日期："), m_start);
    form->addRow(QStringLiteral("公司名称："), m_company);

    m_create = button(this, QStringLiteral("创建"), "btncreate");
    m_exit = button(this, QStringLiteral("退出"), "btnexit");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_create);
    buttons->addWidget(m_exit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(480);

    connect(m_browse, &QToolButton::clicked, this, [this] { m_controller.pressBrowse(); });
    // dateChanged also fires on programmatic setDate, but showDate sets the date only when it
    // differs, so the controller is not called back with its own value.
    connect(m_start, &QDateEdit::dateChanged, this, [this](const QDate &date) { m_controller.setStart(date); });
    connect(m_company, &QLineEdit::textEdited, this, [this](const QString &text) { m_controller.setCompany(text); });
    connect(m_create, &QPushButton::clicked, this, [this] { m_controller.pressCreate(); });
    connect(m_exit, &QPushButton::clicked, this, [this] { m_controller.pressExit(); });
    connect(&m_controller, &DialogController::changed, this, &Tfrmcreataccessbk::refresh);
    connect(&m_controller, &DialogController::finished, this,
            [this](bool accepted) { done(accepted ? QDialog::Accepted : QDialog::Rejected); });
    refresh();
}

void Tfrmcreataccessbk::refresh()
{
    showText(m_path, m_controller.path());
    showDate(m_start, m_controller.start());
    showText(m_company, m_controller.company());
    // Create is enabled from the controller's canCreate on every refresh.
    m_create->setEnabled(m_controller.canCreate());
}

void Tfrmcreataccessbk::reject()
{
    rejectThrough(this, m_controller, &CreateAccessBookDialog::pressExit);
}

// ---- Tfrmcreatserverbk ----

Tfrmcreatserverbk::Tfrmcreatserverbk(CreateServerBookDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller)
{
    // The object name follows the server kind: SQL Server or MySQL.
    setObjectName(controller.kind() == BackendKind::SqlServer ? QStringLiteral("frmcreatsqlserverbk")
                                                              : QStringLiteral("frmcreatmysqlbk"));
    setWindowTitle(controller.caption());

    m_server = lineEdit(this, "edtserver");
    m_user = lineEdit(this, "edtuser");
    m_password = lineEdit(this, "edtpassword");
    // The password shows "#" for each character.
    maskWithHash(m_password);
    m_book = lineEdit(this, "edtbook");
    m_start = datePicker(this);
    m_company = lineEdit(this, "edtcompany");

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("服务器名称或IP地址："), m_server);
    form->addRow(QStringLiteral("服务器用户名："), m_user);
    form->addRow(QStringLiteral("服务器口令："), m_password);
    form->addRow(QStringLiteral("创建账簿名称："), m_book);
    form->addRow(QStringLiteral("开始记账日期："), m_start);
    form->addRow(QStringLiteral("公司名称："), m_company);

    m_test = button(this, QStringLiteral("测试连接"), "btntest");
    m_create = button(this, QStringLiteral("创建"), "btncreate");
    m_exit = button(this, QStringLiteral("退出"), "btnexit");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_test);
    buttons->addWidget(m_create);
    buttons->addWidget(m_exit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(m_server, &QLineEdit::textEdited, this, [this](const QString &text) { m_controller.setServer(text); });
    connect(m_user, &QLineEdit::textEdited, this, [this](const QString &text) { m_controller.setUser(text); });
    connect(m_password, &QLineEdit::textEdited, this, [this](const QString &text) { m_controller.setPassword(text); });
    connect(m_book, &QLineEdit::textEdited, this, [this](const QString &text) { m_controller.setBook(text); });
    connect(m_start, &QDateEdit::dateChanged, this, [this](const QDate &date) { m_controller.setStart(date); });
    connect(m_company, &QLineEdit::textEdited, this, [this](const QString &text) { m_controller.setCompany(text); });
    connect(m_test, &QPushButton::clicked, this, [this] { m_controller.pressTest(); });
    connect(m_create, &QPushButton::clicked, this, [this] { m_controller.pressCreate(); });
    connect(m_exit, &QPushButton::clicked, this, [this] { m_controller.pressExit(); });
    connect(&m_controller, &DialogController::changed, this, &Tfrmcreatserverbk::refresh);
    connect(&m_controller, &DialogController::finished, this,
            [this](bool accepted) { done(accepted ? QDialog::Accepted : QDialog::Rejected); });
    refresh();
}

// Unlike the file-book window, this refresh leaves the create button enabled at all times.
void Tfrmcreatserverbk::refresh()
{
    showText(m_server, m_controller.server());
    showText(m_user, m_controller.user());
    showText(m_password, m_controller.password());
    showText(m_book, m_controller.book());
    showDate(m_start, m_controller.start());
    showText(m_company, m_controller.company());
}

// Escape and the title-bar close go through the controller's pressExit.
void Tfrmcreatserverbk::reject()
{
    rejectThrough(this, m_controller, &CreateServerBookDialog::pressExit);
}
