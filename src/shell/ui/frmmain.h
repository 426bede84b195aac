#pragma once
// The main window: top strip (tool bar mirroring the main menu, message label, progress bar), the
// pages "记账凭证", "会计账簿", "财务报表", "统计分析" with their date pickers and tool bars, the main
// menu and the six-panel status bar. Every action mirrors a command of the MainController.

#include <QHash>
#include <QMainWindow>
#include <QMultiHash>

class BookCataPage;
class MainController;
class QAction;
class QDateEdit;
class QLabel;
class QProgressBar;
class QTabWidget;
class QToolBar;
class ReportArchivePage;
class ReportDataPage;
class ReportFormulaPage;
class VouchPageWidget;

class Tfrmmain : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrmmain(MainController &controller, QWidget *parent = nullptr);
    ~Tfrmmain() override;

    MainController &controller() const { return m_controller; }

    // The six status bar panels: database, book name, user, start date, company, book file.
    QLabel *statusPanel(int index) const;
    // The tool-bar action of a command (caption as text and hint); nullptr for an unknown name.
    QAction *commandAction(const QString &command) const { return m_commandActions.value(command); }
    // Every action (menu entries, tool buttons, drop-down entries) that runs the command.
    QList<QAction *> actionsOf(const QString &command) const { return m_mirrors.values(command); }
    QToolBar *toolBar(const QString &name) const { return m_toolBars.value(name); }
    QDateEdit *datePicker(const QString &name) const { return m_pickers.value(name); }
    QTabWidget *pages() const { return m_pages; }
    // The empty areas of the pages that the views fill: "vouch", "bktree", "bk", "bkitemtree",
    // "bkitem", "reptree", "repformula", "repdata", "replist", "stat". Each has a QVBoxLayout.
    QWidget *pageArea(const QString &name) const { return m_areas.value(name); }
    // Caption labels above the book and statistics grids: "lbbk", "lbbkitem", "lbstat".
    QLabel *captionLabel(const QString &name) const { return m_captions.value(name); }
    QLabel *messageLabel() const { return m_message; }
    QProgressBar *progressBar() const { return m_progress; }
    // The voucher list and entry grids of the page "记账凭证".
    VouchPageWidget *vouchPage() const { return m_vouchPage; }
    // The tree and grid of the books page's sub-page "科目账".
    BookCataPage *bookCataPage() const { return m_bookCataPage; }
    // The catalogue tree and the definition grids of the reports page.
    ReportFormulaPage *reportFormulaPage() const { return m_reportFormulaPage; }
    ReportDataPage *reportDataPage() const { return m_reportDataPage; }
    ReportArchivePage *reportArchivePage() const { return m_reportArchivePage; }

private:
    QAction *mirrorAction(const QString &command, const QString &text, bool hidden = false);
    void buildMenu();
    void buildStrip();
    QToolBar *buildToolBar(const QString &name, QWidget *parent);
    QDateEdit *buildPicker(const QString &name, QWidget *parent);
    QWidget *buildArea(const QString &name, QWidget *parent);
    QLabel *buildCaption(const QString &name, QWidget *parent);
    QWidget *buildPeriodRow(const QString &from, const QString &to, const QString &toolBarName, QWidget *parent);
    void buildPages();
    void buildStatusBar();
    void updateCommand(const QString &command);
    void updatePicker(const QString &name);
    void updateStatus();
    void updateProgress();

    MainController &m_controller;
    QHash<QString, QAction *> m_commandActions;
    QMultiHash<QString, QAction *> m_mirrors;
    QHash<QString, QToolBar *> m_toolBars;
    QHash<QString, QDateEdit *> m_pickers;
    QHash<QString, QWidget *> m_areas;
    QHash<QString, QLabel *> m_captions;
    QList<QLabel *> m_statusPanels;
    QWidget *m_strip = nullptr;
    QTabWidget *m_pages = nullptr;
    QLabel *m_message = nullptr;
    QProgressBar *m_progress = nullptr;
    VouchPageWidget *m_vouchPage = nullptr;
    BookCataPage *m_bookCataPage = nullptr;
    ReportFormulaPage *m_reportFormulaPage = nullptr;
    ReportDataPage *m_reportDataPage = nullptr;
    ReportArchivePage *m_reportArchivePage = nullptr;
};
