#pragma once
// The data tab "报表数据" of the reports page, headless: the computed values of the current report
// shown with the report's layout (reportdisplay.h) in vta07d, and its commands: "计算报表数据"
// (repdata), "刷新报表数据" (repdatarefresh), "保存到存档报表" (savereplist), the alignments and
// formats of columns, "保存格式及宽度" (savestyle), "报表数据输出Excel" (reptoexcel) and "打印报表"
// (repprt). Layout changes stay in the grid until saved; before they would be dropped (another
// report, a reload, leaving the tab) the user is asked whether to save them.

#include "reports/reportcompute.h"
#include "reports/reportdialogs.h"
#include "reports/reportdisplay.h"

#include <QObject>
#include <functional>

class Db;
class Prompter;
class RepdateDialog;
class ReportPageController;
class Tdmdata;

// The stored values of the report's rows in the order of their numbers. Throws DbError.
QList<ComputedRow> loadReportValues(Db &db, const QString &reportKey);

class ReportDataController : public QObject {
    Q_OBJECT
public:
    using PeriodDialog = std::function<RepdateDialog &()>;

    // The report list and the current report are the definitions page's; the book and vta07d are
    // dmdata's.
    ReportDataController(ReportPageController &page, Tdmdata &dmdata, Prompter &prompter, PeriodDialog periodDialog,
                         QObject *parent = nullptr);

    // The grid dbgrdrepd2: "行" and columns 1 … 30.
    ReportDisplayModel *valuesModel() { return &m_display; }
    // The column selected in the grid: 0 for "行", 1 … 30 for the report columns.
    int selectedColumn() const { return m_selectedColumn; }
    void setSelectedColumn(int column) { m_selectedColumn = column; }
    RepformatoptDialog &formatDialog() { return m_formatDialog; }
    PrtrepoptDialog &printDialog() { return m_printDialog; }
    void setProgress(ComputeProgress progress) { m_progress = std::move(progress); }
    // Replaces the evaluation of function tokens (tests count evaluations).
    void setFunctionEvaluator(FunctionTokenEvaluator evaluate) { m_evaluate = std::move(evaluate); }

    void repdata();        // "计算报表数据"
    void repdatarefresh(); // "刷新报表数据"
    void savereplist();    // "保存到存档报表"
    void centerjustify();  // "居中对齐"
    void leftrjustify();   // "左对齐"
    void rightrjustify();  // "右对齐"
    void percent();        // "百分号"
    void permil();         // "千分号"
    void savestyle();      // "保存格式及宽度"
    void reptoexcel();     // "报表数据输出Excel"
    void repprt();         // "打印报表"

    // Loads the current report's values into the grid (emptied without a report), after asking
    // about unsaved layout changes. A database error is shown.
    void loadValues();
    // The data tab is being left: unsaved layout changes are saved or dropped as the user answers.
    void leaveDataTab();
    static QString unsavedLayoutQuestion() { return QStringLiteral("报表格式及宽度已修改，是否保存？"); }

private:
    QString currentReportKey() const;
    bool guard(const std::function<void()> &work);
    bool hasDataColumn() const;
    void setAlignment(Qt::Alignment alignment);
    void applyFormat(bool percent);
    // Asks about unsaved layout changes: Yes saves them, No drops them.
    void settleLayoutChanges();
    bool saveLayout();

    ReportPageController &m_page;
    Db &m_db;
    Prompter &m_prompter;
    PeriodDialog m_periodDialog;
    ComputeProgress m_progress;
    FunctionTokenEvaluator m_evaluate;
    ReportDisplayModel m_display;
    RepformatoptDialog m_formatDialog;
    PrtrepoptDialog m_printDialog;
    int m_selectedColumn = 0;
};
