#pragma once
// The data tab "报表数据" of the reports page, headless: the computed values of the current report
// (a read-only grid "行", "1" … "30" of the stored value columns, texts as stored) and its three
// commands: "计算报表数据" (repdata), "刷新报表数据" (repdatarefresh) and "保存到存档报表" (savereplist).

#include "reports/reportcompute.h"

#include <QAbstractTableModel>
#include <QObject>
#include <functional>

class Db;
class Prompter;
class RepdateDialog;
class ReportPageController;

// The value rows of one report: the row number, then columns 1 … 30.
class ReportValuesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<ComputedRow> rows);
    const QList<ComputedRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ComputedRow> m_rows;
};

// The stored values of the report's rows in the order of their numbers. Throws DbError.
QList<ComputedRow> loadReportValues(Db &db, const QString &reportKey);

class ReportDataController : public QObject {
    Q_OBJECT
public:
    using PeriodDialog = std::function<RepdateDialog &()>;

    // The report list and the current report are the definitions page's.
    ReportDataController(ReportPageController &page, Db &db, Prompter &prompter, PeriodDialog periodDialog,
                         QObject *parent = nullptr);

    ReportValuesModel *valuesModel() { return &m_values; }
    void setProgress(ComputeProgress progress) { m_progress = std::move(progress); }
    // Replaces the evaluation of function tokens (tests count evaluations).
    void setFunctionEvaluator(FunctionTokenEvaluator evaluate) { m_evaluate = std::move(evaluate); }

    void repdata();        // "计算报表数据"
    void repdatarefresh(); // "刷新报表数据"
    void savereplist();    // "保存到存档报表"

    // Loads the current report's values into the grid (emptied without a report). A database error
    // is shown.
    void loadValues();

private:
    QString currentReportKey() const;
    bool guard(const std::function<void()> &work);

    ReportPageController &m_page;
    Db &m_db;
    Prompter &m_prompter;
    PeriodDialog m_periodDialog;
    ComputeProgress m_progress;
    FunctionTokenEvaluator m_evaluate;
    ReportValuesModel m_values;
};
