#pragma once
// The account filter dialog ("科目筛选", Tfrmcatafilter): five criteria, each with a check box that
// ticks itself when its field is filled and unticks when it is emptied. The account window, the
// books page and the account statistics build their conditions from it with condition().

#include "app/dialogcontroller.h"

#include <QString>
#include <QStringList>
#include <optional>

class Prompter;

class CatafilterDialog : public DialogController {
    Q_OBJECT
public:
    enum Criterion { CodeRange, Name, Pinyin, Level, Kind, CriterionCount };

    using DialogController::DialogController;

    QString dialogName() const override { return QStringLiteral("Tfrmcatafilter"); }
    QString caption() const override { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }

    // Check box labels, by criterion: "按起止编码：", "按科目名称：", "按名称拼音首字母：",
    // "按科目级别：", "按科目类别：".
    static QString label(Criterion criterion);
    // The kind list: "", "分类", "未级".
    static const QStringList &kindOptions();

    bool isChecked(Criterion criterion) const { return m_checked[criterion]; }
    void setChecked(Criterion criterion, bool checked);

    QString codeFrom() const { return m_codeFrom; }
    QString codeTo() const { return m_codeTo; }
    QString name() const { return m_name; }
    QString pinyin() const { return m_pinyin; }
    QString level() const { return m_level; }
    int kindIndex() const { return m_kind; } // position in kindOptions()

    // The edits drop "'"; the level keeps digits only. Filling a field ticks its box (the code
    // range when both edits are filled), emptying it unticks it.
    void setCodeFrom(const QString &text);
    void setCodeTo(const QString &text);
    void setName(const QString &text);
    void setPinyin(const QString &text);
    void setLevel(const QString &text);
    // The blank entry (0) unticks "按科目类别：", any other ticks it.
    void setKindIndex(int index);

    // "确定" and "取消".
    void pressOk() { accept(); }
    void pressCancel() { reject(); }

    // The condition from the ticked criteria, in order; the first in parentheses, every further one
    // appended as "and(" … ")". A ticked criterion with an empty field, or nothing ticked, is told
    // to the user (title "提示信息") and gives nullopt. Texts enter through sqlText and the LIKE
    // helpers; a code range given backwards is swapped.
    std::optional<QString> condition(Prompter &prompter) const;

private:
    void changedField();

    QString m_caption = QStringLiteral("科目筛选");
    bool m_checked[CriterionCount] = {false, false, false, false, false};
    QString m_codeFrom;
    QString m_codeTo;
    QString m_name;
    QString m_pinyin;
    QString m_level;
    int m_kind = 0;
};
