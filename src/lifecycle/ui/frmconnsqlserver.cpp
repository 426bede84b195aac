/*
 * Qt form for ConnU8Dialog: server, user and password fields, a "测试连接" button, the list of U8
 * account sets, and the open and exit buttons. Each user edit or pick goes to the controller, and
 * each press calls the matching controller method. The controller's changed signal calls refresh,
 * which copies its fields back, rebuilds the account-set list when it differs, and reselects the
 * chosen set.
 */
#include "lifecycle/ui/frmconnsqlserver.h"

#include "app/ui/dialogclose.h"
#include "lifecycle/u8import.h"
#include "lifecycle/ui/frmopenbook.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

Tfrmconnsqlserver::Tfrmconnsqlserver(ConnU8Dialog &controller, QWidget *parent) : QDialog(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("frmconnsqlserver"));
    setWindowTitle(controller.caption());

    // Factories that name each child widget; the buttons are no auto-default, so Enter does not
    // trigger them.
    const auto lineEdit = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    const auto button = [this](const QString &caption, const char *name) {
        auto *pushButton = new QPushButton(caption, this);
        pushButton->setObjectName(QString::fromLatin1(name));
        pushButton->setAutoDefault(false);
        return pushButton;
    };
    m_server = lineEdit("edtserver");
    m_user = lineEdit("edtname");
    m_password = lineEdit("edtpassword");
    setHashMask(m_password);
    m_sets = new QComboBox(this);
    m_sets->setObjectName(QStringLiteral("cbb1"));
    QPushButton *test = button(QStringLiteral("测试连接"), "btn1");
    QPushButton *open = button(QStringLiteral("打开U8账簿"), "Button1");
    QPushButton *exit = button(QStringLiteral("退出"), "btn2");

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("服务器名称或IP地址："), m_server);
    form->addRow(QStringLiteral("服务器用户名："), m_user);
    form->addRow(QStringLiteral("服务器口令："), m_password);
    form->addRow(QString(), test);
    form->addRow(QStringLiteral("U8账簿名称："), m_sets);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(open);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(m_server, &QLineEdit::textEdited, this, [this](const QString &text) { m_controller.setServer(text); });
    connect(m_user, &QLineEdit::textEdited, this, [this](const QString &text) { m_controller.setUser(text); });
    connect(m_password, &QLineEdit::textEdited, this, [this](const QString &text) { m_controller.setPassword(text); });
    connect(m_sets, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_controller.pickAccountSet(index < 0 ? QString() : m_sets->itemText(index)); });
    connect(test, &QPushButton::clicked, this, [this] { m_controller.pressTest(); });
    connect(open, &QPushButton::clicked, this, [this] { m_controller.pressOpen(); });
    connect(exit, &QPushButton::clicked, this, [this] { m_controller.pressExit(); });
    connect(&m_controller, &DialogController::changed, this, &Tfrmconnsqlserver::refresh);
    refresh();
}

void Tfrmconnsqlserver::refresh()
{
    // Text is set only when it differs, so the cursor in the field being typed in is not moved.
    const auto show = [](QLineEdit *edit, const QString &text) {
        if (edit->text() != text)
            edit->setText(text);
    };
    show(m_server, m_controller.server());
    show(m_user, m_controller.user());
    show(m_password, m_controller.password());
    // Blocks currentIndexChanged while the list is rebuilt and reselected, so refresh never calls
    // pickAccountSet.
    const QSignalBlocker blocker(m_sets);
    QStringList shown;
    for (int i = 0; i < m_sets->count(); ++i)
        shown.append(m_sets->itemText(i));
    // The list is rebuilt only when its items differ from the controller's, in order.
    if (shown != m_controller.accountSets()) {
        m_sets->clear();
        m_sets->addItems(m_controller.accountSets());
    }
    // indexOf gives -1 when no set is chosen or the choice is not listed, which leaves the list
    // with no selection.
    m_sets->setCurrentIndex(m_controller.accountSets().indexOf(m_controller.accountSet()));
}

// Escape and the title-bar close go through the controller's pressExit.
void Tfrmconnsqlserver::reject()
{
    rejectThrough(this, m_controller, &ConnU8Dialog::pressExit);
}
