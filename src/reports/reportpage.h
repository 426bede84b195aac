#pragma once
// The reports page "财务报表", headless: the report catalogue treea08 with its category commands, and
// the definitions tab "报表公式": the report list grdrepf1 over vta06, the cell grid grdrepf2 over
// vta07 (deleted saved rows remembered in vtrepid), browse and edit mode, and one method per command.

#include "app/worktablemodel.h"
#include "masterdata/accounts.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class AddrepcataDialog;
class StandardReportsDialog;
class Db;
class Prompter;
class Tdmdata;
class WorkTable;

// Cells pasted from a spreadsheet: a tab ends a cell; a carriage return, a carriage return with its
// line feed, or a line feed alone ends a row; the end of the text ends the last row (line breaks at
// the very end make no rows). Each row keeps its cells in order, at most 30.
QList<QStringList> splitPastedCells(const QString &text);

class ReportPageController : public QObject {
    Q_OBJECT
public:
    using Today = std::function<QDate()>;

    // The book is dmdata's mycon; vta06, vta07 and vtrepid are the data module's.
    ReportPageController(Tdmdata &dmdata, Prompter &prompter, QObject *parent = nullptr);
    ~ReportPageController() override;

    // The date written as the date of the last change (a0808, a0613); the system date unless set.
    void setToday(Today today) { m_today = std::move(today); }
    QDate today() const;

    // The catalogue tree: node texts "code_name", root categories followed by "[通用]".
    const DataTree &tree() const { return m_tree; }
    int selectedNode() const { return m_tree.selected; }
    const DataTreeNode *currentNode() const;
    // A click on a node (-1: none): the definitions tab shows the node's reports as "刷新报表公式" does.
    void treea08Click(int index);

    // The category dialog, made on first use and kept.
    AddrepcataDialog &cataDialog();

    // The grids: grdrepf1 over vta06 and grdrepf2 over vta07 ("行", "1" … "30").
    WorkTable &vta06() const { return m_vta06; }
    WorkTable &vta07() const { return m_vta07; }
    WorkTable &vtrepid() const { return m_vtrepid; }
    WorkTableModel *listModel() const { return m_listModel.get(); }
    WorkTableModel *cellModel() const { return m_cellModel.get(); }
    // The column selected in the cell grid: 0 for "行", 1 … 30 for the report columns.
    int selectedColumn() const { return m_selectedColumn; }
    void setSelectedColumn(int column) { m_selectedColumn = column; }

    bool isEditMode() const { return m_editMode; }
    // Set by the page's widgets: writes a cell still being typed in into its table. Commands that
    // work on the rows run it first.
    void setPostEdits(std::function<void()> postEdits) { m_postEdits = std::move(postEdits); }

    // Catalogue commands.
    void addrepcata();     // "增加报表分类"
    void modrepcata();     // "修改报表分类"
    void delrepcata();     // "删除报表分类"
    void refreshrepcata(); // "刷新报表分类"

    // Definition commands.
    void addrep();       // "增加报表"
    void modrep();       // "修改报表"
    void delrep();       // "删除报表"
    void addreprow();    // "增加报表行"
    void delreprow();    // "删除报表行"
    void addrepcol();    // "增加报表列"
    void delrepcol();    // "删除报表列"
    void addrepfunction(); // "编辑报表公式" (also a double click on the cell grid)
    void saverep();      // "保存报表公式"
    void refreshrep01(); // "刷新报表公式"
    // "导入标准报表": asks which set, adds it (addStandardReports, whose refusals are shown), then
    // shows its category and says what was added. Refused while a report is being edited.
    void importstdrep();
    // The dialog of "导入标准报表", made on first use and kept.
    StandardReportsDialog &standardReportsDialog();

    // A new report of the current category made from tab-separated text (splitPastedCells) with the
    // given number, name and entity, and saved as "保存报表公式" saves it (same checks and messages).
    // True when saved.
    bool createReportFromText(const QString &text, const QString &number, const QString &name, const QString &entity);

    // Where "从EXCEL粘贴报表" reads the clipboard's text (the page's widgets set the system clipboard;
    // tests answer it).
    void setClipboardText(std::function<QString()> clipboardText) { m_clipboardText = std::move(clipboardText); }
    void exltorep(); // "从EXCEL粘贴报表": a new report from the clipboard, left in edit mode unsaved
    // Widths of the cell grid's columns 1 … 30 for the formula export (the page's widgets set them).
    void setCellWidths(std::function<int(int column)> cellWidth) { m_cellWidth = std::move(cellWidth); }
    void reptoexl(); // "报表公式输出到EXCEL"

    // Down on the last row of the cell grid: while editing a row is appended (true); otherwise
    // nothing happens (false).
    bool appendRowAtEnd();

    // Loads the report list (rea06) or the current report's rows (rea07) from the statement, keeping
    // the current report or row when it is still there. Throws DbError.
    void rea06(const QString &sql);
    void rea07(const QString &sql);

    // Back to the empty page (logout, another book).
    void reset();
    // The page of a newly opened book: the tree with its first node and that node's reports. A
    // database error is shown.
    void load();

    // The statement loading a report's rows.
    static QString rowsStatement(const QString &reportKey);

Q_SIGNALS:
    void treeChanged();
    void selectionChanged();
    void editModeChanged(bool editing);

private:
    bool guard(const std::function<void()> &work);
    void postEdits();
    void rebuildTree(const QString &selectedText);
    void setEditMode(bool on);
    void loadCurrentReportRows();
    void appendCellRow();
    bool requireEditWithRows();
    bool requireReportColumn();
    bool startReportFromCells(const QList<QStringList> &rows);
    bool checkChangedCategory(AddrepcataDialog &dialog, const DataTreeNode &node);
    bool checkCategoryStillFree(const DataTreeNode &node, const QString &childMessage, const QString &reportMessage);
    QString validateReport(int row) const;
    void writeReport();
    QString storedDefinition(const QString &key);

    Db &m_db;
    Prompter &m_prompter;
    WorkTable &m_vta06;
    WorkTable &m_vta07;
    WorkTable &m_vtrepid;
    std::unique_ptr<WorkTableModel> m_listModel;
    std::unique_ptr<WorkTableModel> m_cellModel;
    std::unique_ptr<AddrepcataDialog> m_cataDialog;
    std::unique_ptr<StandardReportsDialog> m_standardDialog;
    Today m_today;
    std::function<void()> m_postEdits;
    std::function<QString()> m_clipboardText;
    std::function<int(int column)> m_cellWidth;
    DataTree m_tree;
    // The report's stored definition when "修改报表" read it: a save writes over it only while the
    // book still holds exactly that, so another user's change or deletion is never overwritten.
    QString m_definitionRead;
    int m_selectedColumn = 0;
    bool m_editMode = false;
    bool m_loading = false;
};
