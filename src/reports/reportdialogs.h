#pragma once
// The small dialogs of the report data and archive tabs, headless: the format options
// (Tfrmrepformatopt) and the note of an archived report (Tfrmrepnote); the print options are
// output/printoptions.h.

#include "app/dialogcontroller.h"
#include "output/printoptions.h"

// "数据格式设置选项": "范围：" current cell or current column, "小数位：" 0 … 4 (2 preselected).
class RepformatoptDialog : public DialogController {
    Q_OBJECT
public:
    using DialogController::DialogController;

    QString dialogName() const override { return QStringLiteral("Tfrmrepformatopt"); }
    QString caption() const override { return QStringLiteral("数据格式设置选项"); }
    static QStringList rangeTexts() { return {QStringLiteral("当前单元格"), QStringLiteral("当前列")}; }
    static QStringList decimalTexts();

    // Back to "当前单元格" and "2位" (each opening starts there).
    void open();
    bool wholeColumn() const { return m_wholeColumn; }
    void setWholeColumn(bool on);
    int decimals() const { return m_decimals; }
    void setDecimals(int decimals); // 0 … 4
    void pressOk() { accept(); }
    void pressCancel() { reject(); }

private:
    bool m_wholeColumn = false;
    int m_decimals = 2;
};

// "信息提示": the note of an archived report in a multi-line field.
class RepnoteDialog : public DialogController {
    Q_OBJECT
public:
    using DialogController::DialogController;

    QString dialogName() const override { return QStringLiteral("Tfrmrepnote"); }
    QString caption() const override { return QStringLiteral("信息提示"); }

    QString text() const { return m_text; }
    void setText(const QString &text);
    void pressOk() { accept(); }
    void pressCancel() { reject(); }

private:
    QString m_text;
};
