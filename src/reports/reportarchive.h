#pragma once
// The tab "存档报表" of the reports page, headless: the archived reports (a09) of the selected
// category (and the categories below it) whose computation ended in the chosen month, listed in
// vta09 like the report list, the rows of the current one shown in vta10 with its archived layout,
// and the commands "编辑备注" (oldrepeditnote), "删除报表" (olddelreport), "报表导出到EXCEL"
// (oldreptoexcel), "打印报表" (oldrepprt) and "刷新报表" (oldreprefresh). An archived report is never
// recomputed; its note is the only thing that changes.

#include "app/worktablemodel.h"
#include "reports/reportdialogs.h"
#include "reports/reportdisplay.h"

#include <QDate>
#include <QObject>
#include <memory>

class Db;
class Prompter;
class ReportPageController;
class Tdmdata;
class WorkTable;

// The statement listing the archives whose end date lies in the month of `month`, of the category
// with that path identifier and those below it (every category for the empty text).
QString archiveListStatement(const Db &db, const QDate &month, const QString &categoryPid);

class ReportArchiveController : public QObject {
    Q_OBJECT
public:
    // The selected category is the page's; vta09, vta10 and the book are dmdata's; ym is the main
    // window's remembered year × 100 + month of the month field.
    ReportArchiveController(ReportPageController &page, Tdmdata &dmdata, Prompter &prompter, int &ym,
                            QObject *parent = nullptr);
    ~ReportArchiveController() override;

    WorkTable &vta09() const { return m_vta09; }
    // dbgrdrepo1: the archive list with the report list's columns.
    WorkTableModel *listModel() const { return m_listModel.get(); }
    // dbgrdrepo2: the rows of the current archived report.
    ReportDisplayModel *rowsModel() { return &m_rows; }
    RepnoteDialog &noteDialog() { return m_noteDialog; }
    PrtrepoptDialog &printDialog() { return m_printDialog; }

    // The month field "截止日期：" moved to `date`: the list is reloaded (and the month remembered)
    // only when the year or month differ from the remembered ones. True when reloaded.
    bool setMonth(const QDate &date);
    QDate month() const;
    // Whether the tab is the one shown: a click in the catalogue tree then reloads the list.
    void setActive(bool active) { m_active = active; }

    void oldreprefresh();  // "刷新报表"
    void oldrepeditnote(); // "编辑备注"
    void olddelreport();   // "删除报表"
    void oldreptoexcel();  // "报表导出到EXCEL"
    void oldrepprt();      // "打印报表"

    // Loads the list of the month and shows the current archived report. A database error is shown.
    void loadList();
    // Back to an empty tab (another book).
    void reset();

private:
    bool guard(const std::function<void()> &work);
    QString currentKey() const;
    void showCurrent();

    ReportPageController &m_page;
    Db &m_db;
    Prompter &m_prompter;
    WorkTable &m_vta09;
    int &m_ym;
    std::unique_ptr<WorkTableModel> m_listModel;
    ReportDisplayModel m_rows;
    RepnoteDialog m_noteDialog;
    PrtrepoptDialog m_printDialog;
    bool m_active = false;
    bool m_loading = false;
};
