/*
 * Builds the open-book windows. Each constructor creates named widgets, lays them out and wires
 * every edit and button to a call on its controller. It then subscribes refresh to the
 * controller's changed signal and calls refresh once. User input flows into the controller, and
 * values come back into the widgets only through refresh, which writes only values that differ and
 * blocks combo box signals so the redraw does not echo into the controller. reject sends Escape
 * and the close button through rejectThrough with the controller's own reject.
 */
#include "lifecycle/ui/frmopenbook.h"

#include "app/ui/dialogclose.h"
#include "lifecycle/opendialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Overrides only the password-character hint; every other hint goes to the wrapped base style.
class HashMaskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '#';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Sets the text only when it differs, so the cursor stays where the user left it.
void showText(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

// Replaces the items only when the list differs, so an unchanged list keeps its current index and
// edit text. Comparing item by item means a reordered list also counts as a change.
void showItems(QComboBox *box, const QStringList &items)
{
    QStringList current;
    for (int i = 0; i < box->count(); ++i)
        current.append(box->itemText(i));
    if (current != items) {
        box->clear();
        box->addItems(items);
    }
}

// Takes the object name as a Latin-1 C string, so callers can pass plain literals.
QPushButton *makeButton(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

void setHashMask(QLineEdit *edit)
{
    // One style shared by all masked fields. It is created on first use and parented to the
    // application, so it is deleted at exit. QPointer becomes null if the style is destroyed, and
    // the next call then creates a new one.
    static QPointer<HashMaskStyle> style;
    if (!style) {
        style = new HashMaskStyle;
        style->setParent(qApp);
    }
    // QWidget::setStyle does not take ownership, which is why the application object owns the
    // style.
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
}

// ---- Tfrmopenaccess ----

Tfrmopenaccess::Tfrmopenaccess(OpenAccessBookDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("frmopenaccess"));
    setWindowTitle(controller.caption());

    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("edpath"));
    // The path changes only through the browse button and the controller, then arrives here
    // through refresh.
    m_path->setReadOnly(true);
    m_path->setMinimumWidth(320);
    m_browse = new QToolButton(this);
    m_browse->setObjectName(QStringLiteral("btbrowse"));
    m_browse->setText(QStringLiteral("..."));
    m_user = new QComboBox(this);
    m_user->setObjectName(QStringLiteral("cbuser"));
    m_user->setEditable(true);
    // Typed names are not added to the list; the typed text reaches the controller through
    // editTextChanged.
    m_user->setInsertPolicy(QComboBox::NoInsert);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("edpsw"));
    setHashMask(m_password);
    m_open = makeButton(QStringLiteral("打开"), "btopen", this);
    // Enter in the dialog presses the open button; the exit button has autoDefault off so that
    // giving it focus does not make it the Enter target.
    m_open->setDefault(true);
    m_exit = makeButton(QStringLiteral("退出"), "btexit", this);
    m_exit->setAutoDefault(false);

    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_browse);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("打开账簿："), pathRow);
    form->addRow(QStringLiteral("用户名："), m_user);
    form->addRow(QStringLiteral("口令："), m_password);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_open);
    buttons->addWidget(m_exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(m_browse, &QToolButton::clicked, this, [this] { m_controller.pressBrowse(); });
    connect(m_user, &QComboBox::editTextChanged, this, [this](const QString &text) { m_controller.setUserName(text); });
    connect(m_password, &QLineEdit::textChanged, this, [this](const QString &text) { m_controller.setPassword(text); });
    connect(m_open, &QPushButton::clicked, this, [this] { m_controller.pressOpen(); });
    connect(m_exit, &QPushButton::clicked, this, [this] { m_controller.pressExit(); });
    // Every controller change redraws the whole window; the call below fills it before the first
    // change.
    connect(&m_controller, &DialogController::changed, this, &Tfrmopenaccess::refresh);
    refresh();
}

void Tfrmopenaccess::refresh()
{
    showText(m_path, m_controller.path());
    {
        // Without the blocker, clearing the box would empty its edit text and send an empty user
        // name to the controller.
        const QSignalBlocker blocker(m_user);
        showItems(m_user, m_controller.users());
        // Set after the items, because replacing the items may reset the edit text.
        if (m_user->currentText() != m_controller.userName())
            m_user->setEditText(m_controller.userName());
    }
    // Not blocked: showText writes only a differing value, and the resulting textChanged hands the
    // controller the value it already holds.
    showText(m_password, m_controller.password());
    m_open->setEnabled(m_controller.canOpen());
}

void Tfrmopenaccess::reject()
{
    // Escape or the window's close button: "退出".
    rejectThrough(this, m_controller, &OpenAccessBookDialog::reject);
}

// ---- Tfrmopenserver ----

Tfrmopenserver::Tfrmopenserver(OpenServerBookDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller)
{
    // The object name follows the server kind, since one class serves both kinds.
    setObjectName(controller.kind() == BackendKind::MySql ? QStringLiteral("frmopenmysql")
                                                          : QStringLiteral("frmopensqlserver"));
    setWindowTitle(controller.caption());

    const auto lineEdit = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    m_server = lineEdit("edserver");
    m_serverUser = lineEdit("edserveruser");
    m_serverPassword = lineEdit("edserverpsw");
    setHashMask(m_serverPassword);
    m_connect = makeButton(QStringLiteral("连结数据库"), "btconnect", this);
    // Keeps Enter aimed at the open button even while the connect button has focus.
    m_connect->setAutoDefault(false);
    m_book = new QComboBox(this);
    m_book->setObjectName(QStringLiteral("cbbook"));
    m_user = new QComboBox(this);
    m_user->setObjectName(QStringLiteral("cbuser"));
    m_userPassword = lineEdit("eduserpsw");
    setHashMask(m_userPassword);
    m_open = makeButton(QStringLiteral("打开"), "btopen", this);
    m_open->setDefault(true);
    m_exit = makeButton(QStringLiteral("退出"), "btexit", this);
    m_exit->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("服务器名称或IP地址："), m_server);
    form->addRow(QStringLiteral("服务器用户名："), m_serverUser);
    form->addRow(QStringLiteral("服务器口令："), m_serverPassword);
    form->addRow(QString(), m_connect);
    form->addRow(QStringLiteral("账簿名称："), m_book);
    form->addRow(QStringLiteral("用户名称："), m_user);
    form->addRow(QStringLiteral("用户口令："), m_userPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_open);
    buttons->addWidget(m_exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(m_server, &QLineEdit::textChanged, this, [this](const QString &text) { m_controller.setServer(text); });
    connect(m_serverUser, &QLineEdit::textChanged, this, [this](const QString &text) { m_controller.setServerUser(text); });
    connect(m_serverPassword, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_controller.setServerPassword(text); });
    connect(m_userPassword, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_controller.setUserPassword(text); });
    // The index is -1 when the box is emptied; the controller then gets an empty name instead of
    // itemText(-1).
    connect(m_book, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_controller.pickBook(index < 0 ? QString() : m_book->itemText(index)); });
    connect(m_user, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_controller.pickUser(index < 0 ? QString() : m_user->itemText(index)); });
    connect(m_connect, &QPushButton::clicked, this, [this] { m_controller.pressConnect(); });
    connect(m_open, &QPushButton::clicked, this, [this] { m_controller.pressOpen(); });
    connect(m_exit, &QPushButton::clicked, this, [this] { m_controller.pressExit(); });
    connect(&m_controller, &DialogController::changed, this, &Tfrmopenserver::refresh);
    refresh();
}

void Tfrmopenserver::refresh()
{
    showText(m_server, m_controller.server());
    showText(m_serverUser, m_controller.serverUser());
    showText(m_serverPassword, m_controller.serverPassword());
    {
        // Both boxes are blocked because clear and setCurrentIndex would otherwise report picks
        // the controller did not make.
        const QSignalBlocker blockBook(m_book);
        const QSignalBlocker blockUser(m_user);
        showItems(m_book, m_controller.books());
        // The items are set before the index. indexOf gives -1 for a book missing from the list,
        // which shows no selection; for example, books [A, B] with book C select nothing.
        m_book->setCurrentIndex(m_controller.books().indexOf(m_controller.book()));
        showItems(m_user, m_controller.users());
        m_user->setCurrentIndex(m_controller.users().indexOf(m_controller.userName()));
    }
    showText(m_userPassword, m_controller.userPassword());
    m_open->setEnabled(m_controller.canOpen());
}

void Tfrmopenserver::reject()
{
    rejectThrough(this, m_controller, &OpenServerBookDialog::reject);
}
