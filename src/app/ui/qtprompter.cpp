/*
 * Implements the Prompter's hooks with Qt widgets. It shows message boxes with Chinese button
 * texts, file dialogs with converted filters, a radio-button option dialog, a box of caption
 * buttons, a timed status bar message and one reused report window. Windows for controllers come
 * from a static registry keyed by name. execDialog builds a new QDialog for each call and deletes
 * it afterwards, while showWindow keeps one widget per controller until that controller is
 * destroyed.
 */
#include "app/ui/qtprompter.h"

#include "app/ui/frmmsg.h"

#include "app/dialogcontroller.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHash>
#include <QMainWindow>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

void setChineseButtonTexts(QMessageBox &box)
{
    // Only buttons the box actually has are retitled; the box returns null for the others.
    const std::pair<QMessageBox::StandardButton, const char16_t *> texts[] = {
        {QMessageBox::Ok, u"确定"}, {QMessageBox::Cancel, u"取消"}, {QMessageBox::Yes, u"是"}, {QMessageBox::No, u"否"}};
    for (const auto &[which, text] : texts) {
        if (QAbstractButton *button = box.button(which))
            button->setText(QString::fromUtf16(text));
    }
}

// Returns exec()'s result, the standard button pressed, which is onEscape when Escape is pressed.
int runBox(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton preselected,
           QMessageBox::StandardButton onEscape)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(preselected);
    box.setEscapeButton(onEscape);
    setChineseButtonTexts(box);
    return box.exec();
}

} // namespace

QtPrompter::QtPrompter(QWidget *parent) : m_parent(parent) {}

QtPrompter::~QtPrompter()
{
    // A report window without a parent is ours to close.
    if (m_report && !m_report->parent())
        delete m_report.data();
}

void QtPrompter::doInfo(const QString &text, const QString &title)
{
    runBox(m_parent, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtPrompter::doConfirm(const QString &text, const QString &title)
{
    // Both the preselected button and Escape are Cancel, so only pressing OK confirms.
    return runBox(m_parent, QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                  QMessageBox::Cancel, QMessageBox::Cancel)
        == QMessageBox::Ok;
}

bool QtPrompter::doAsk(const QString &text, const QString &title, bool yesIsDefault)
{
    // Escape always means No, whichever button is preselected.
    return runBox(m_parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                  yesIsDefault ? QMessageBox::Yes : QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

QString QtPrompter::qtFilter(const QString &filter)
{
    if (filter.isEmpty())
        return QString();
    // "Text|*.txt;*.csv|All|*" becomes "Text (*.txt *.csv);;All (*)", and a trailing description
    // with no pattern gets "*".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed() : QStringLiteral("*");
        const QString spaced = QString(patterns).replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description such as "Excel (*.xls)" is used as it is, and its pattern part is ignored.
        if (description.endsWith(QLatin1Char(')')) && description.contains(QLatin1Char('(')))
            filters.append(description);
        else
            filters.append(description + QStringLiteral(" (") + spaced + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

QString QtPrompter::chooseFile(const FileRequest &request, bool save)
{
    QFileDialog dialog(m_parent, request.caption, request.startPath, qtFilter(request.filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // An open dialog accepts only existing files, while a save dialog accepts any name.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Callers check an existing target themselves and say so in their own words.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    // Cancelling, or accepting with nothing selected, yields an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString QtPrompter::doOpenFile(const FileRequest &request)
{
    return chooseFile(request, false);
}

QString QtPrompter::doSaveFile(const FileRequest &request)
{
    return chooseFile(request, true);
}

void QtPrompter::doValidationReport(const QString &text)
{
    // One report window is made and reused; a new one is made only when the QPointer has gone null
    // because the window was destroyed.
    if (!m_report)
        m_report = new Tfrmmsg(m_parent);
    m_report->showReport(text);
}

void QtPrompter::doCloseValidationReport()
{
    if (m_report)
        m_report->close();
}

int QtPrompter::doChoose(const QString &title, const QString &caption, const QStringList &options, int defaultIndex)
{
    QDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("choosedialog"));
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *group = new QGroupBox(caption, &dialog);
    auto *groupLayout = new QVBoxLayout(group);
    auto *buttons = new QButtonGroup(&dialog);
    // A radio button's id is its option's index. When defaultIndex matches no option, nothing is
    // checked, and accepting returns checkedId()'s -1.
    for (int i = 0; i < options.size(); ++i) {
        auto *radio = new QRadioButton(options[i], group);
        buttons->addButton(radio, i);
        groupLayout->addWidget(radio);
        if (i == defaultIndex)
            radio->setChecked(true);
    }
    layout->addWidget(group);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(box);
    // Cancelling returns -1 as well.
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return buttons->checkedId();
}

int QtPrompter::doChoice(const QString &text, const QString &title, const QStringList &buttons, int defaultIndex)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::NoButton, m_parent);
    QList<QAbstractButton *> added;
    for (const QString &caption : buttons)
        added << box.addButton(caption, QMessageBox::ActionRole);
    // An out-of-range defaultIndex leaves the choice of default button to QMessageBox.
    if (defaultIndex >= 0 && defaultIndex < added.size())
        box.setDefaultButton(qobject_cast<QPushButton *>(added[defaultIndex]));
    box.exec();
    // This is the index of the clicked caption button, or -1 when the box closed without one.
    return int(added.indexOf(box.clickedButton()));
}

void QtPrompter::doStatus(const QString &text)
{
    // The message stays for 15 seconds and appears only when the parent is a main window; any
    // other parent shows nothing.
    constexpr int kShownMs = 15000;
    if (auto *window = qobject_cast<QMainWindow *>(m_parent))
        window->statusBar()->showMessage(text, kShownMs);
}

namespace {

QHash<QString, QtPrompter::WindowEntry> &windowEntries()
{
    // The registry is shared by every prompter; a second addWindow under the same name replaces
    // the first entry.
    static QHash<QString, QtPrompter::WindowEntry> entries;
    return entries;
}

} // namespace

void QtPrompter::addWindow(const QString &name, WindowEntry entry)
{
    windowEntries().insert(name, std::move(entry));
}

void QtPrompter::doExecDialog(DialogController &dialog)
{
    const WindowEntry entry = windowEntries().value(dialog.dialogName());
    // An unknown name yields an empty entry with no make function. The dialog counts as
    // unavailable then, and also when the made widget is not a QDialog.
    QDialog *window = entry.make ? qobject_cast<QDialog *>(entry.make(dialog, m_parent)) : nullptr;
    if (!window) {
        doInfo(QStringLiteral("窗口 %1 不可用").arg(dialog.dialogName()), checkTitle());
        // Rejecting the controller leaves it finished even though no dialog was shown.
        dialog.reject();
        return;
    }
    window->setWindowTitle(dialog.caption());
    // When the controller finishes, the window closes with the matching result, which ends exec().
    QObject::connect(&dialog, &DialogController::finished, window, [window](bool accepted) {
        accepted ? window->accept() : window->reject();
    });
    window->exec();
    if (!dialog.isFinished())
        dialog.reject(); // closed by the window's own close button
    delete window;
}

bool QtPrompter::doShowWindow(QObject &controller, WindowMode mode)
{
    // A kept window is looked up by the class name in its controller's meta-object.
    const QString name = QString::fromLatin1(controller.metaObject()->className());
    const WindowEntry entry = windowEntries().value(name);
    if (!entry.make) {
        doInfo(QStringLiteral("窗口 %1 不可用").arg(name), checkTitle());
        return false;
    }
    // Made on first use and kept as long as its controller.
    QPointer<QWidget> &window = m_windows[&controller];
    // The map's operator[] inserts a null pointer on first use, so the widget is made only once
    // per controller.
    if (!window) {
        window = entry.make(controller, m_parent);
        // deleteLater ties the widget's life to its controller; the QPointer then goes null, but
        // the map entry stays.
        QObject::connect(&controller, &QObject::destroyed, window, &QObject::deleteLater);
    }
    // A registered show function decides both how the window is shown and what is returned.
    if (entry.show)
        return entry.show(window, mode);
    if (mode == WindowMode::Modal) {
        auto *dialog = qobject_cast<QDialog *>(window.data());
        // Modal showing needs a QDialog, and any other widget or a rejected dialog gives false.
        return dialog && dialog->exec() == QDialog::Accepted;
    }
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}
