#pragma once
// The common summaries window "凭证常用摘要" (Tfrmvouchnote), headless half: the numbered list of
// a16 in the working table vta16, browse and edit mode, and one method per tool-bar command. The
// window is shown modally, for maintenance by the voucher page command `vouchnote` and as the
// summary picker of the voucher entry grid (closed with OK, the caller takes the current row).

#include "app/dialogcontroller.h"

#include <QString>
#include <QStringList>

class Db;
class Prompter;
class WorkTable;
class WorkTableModel;

class VouchnoteController : public DialogController {
    Q_OBJECT
public:
    // vta16 belongs to the data module.
    VouchnoteController(Db &db, Prompter &prompter, WorkTable &vta16, QObject *parent = nullptr);

    QString dialogName() const override { return QStringLiteral("Tfrmvouchnote"); }
    QString caption() const override { return QStringLiteral("凭证常用摘要"); }

    WorkTable &vta16() const { return m_vta16; }
    // The grid grd1: "序号" (a1601, never editable) and "常用摘要" (a1602, editable in edit mode).
    WorkTableModel *model() const { return m_model; }
    bool isEditMode() const;

    // The statements the list is loaded with.
    static QString allStatement();                     // select * from a16 order by a1601
    static QString searchStatement(const QString &text); // summaries containing the text
    static QString oneStatement(qint64 number);        // the row with that number

    // Loads the result of a SELECT on a16 into vta16; the row with the number that was current
    // stays current when it is still there. A database error is shown; false then.
    bool revta16(const QString &sql);
    // Whether the list was loaded since the window was made.
    bool isLoaded() const { return m_loaded; }

    // The search box Edit1.
    QString searchText() const { return m_search; }
    void setSearchText(const QString &text);

    // The tool-bar commands, in order.
    void search();    // "查找": the summaries containing the trimmed search text; an empty box does nothing
    void newnote();   // "新增": an empty list with one new row (a1601 0) in edit mode
    void delnote();   // "删除": browse mode, after OK to "删除后不能恢复，确定删除吗？"
    void modnote();   // "修改": browse mode, the current row alone in edit mode
    void savenote();  // "保存": checks, numbers new rows after the highest stored number, one transaction
    void refresh();   // "刷新": the whole list, the mode unchanged
    void ok();        // "确定": closes with OK
    void closenote(); // "关闭": closes without OK
    // Captions of the tool buttons, by command name: search, newnote, delnote, modnote, savenote,
    // refresh, ok, closenote.
    static QStringList commandNames();
    static QString commandCaption(const QString &command);

    // Moving past the last row in edit mode appends a new row (a1601 0); -1 in browse mode.
    int appendRow();
    // Enter in the grid: in browse mode it closes the window with OK; in edit mode it saves what was
    // typed (the window stays open on the saved summary), so a new summary is never lost.
    void gridEnter();

    // The summary of the current row; empty when the list is empty.
    QString currentSummary() const;

Q_SIGNALS:
    void modeChanged();

private:
    void setEditMode(bool on);

    Db &m_db;
    Prompter &m_prompter;
    WorkTable &m_vta16;
    WorkTableModel *m_model;
    QString m_search;
    bool m_loaded = false;
};
