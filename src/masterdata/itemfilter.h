#pragma once
// The item filter "辅助项目筛选" (Tfrmitemfilter): the item class to search in and six criteria, each
// with a check box that ticks itself when its field is filled and unticks when it is emptied.

#include "app/dialogcontroller.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Prompter;

class ItemfilterDialog : public DialogController {
    Q_OBJECT
public:
    enum Criterion { CodeRange, Name, Pinyin, TypeModel, Level, Kind, CriterionCount };

    struct ItemClassEntry {
        QString id;   // a1402 of the class
        QString code; // a1403
        QString name;
        int attribute = 0;
    };

    using DialogController::DialogController;

    QString dialogName() const override { return QStringLiteral("Tfrmitemfilter"); }
    QString caption() const override { return QStringLiteral("辅助项目筛选"); }

    // "按起止编码：", "按项目名称：", "按名称拼音首字母：", "按存货项目规格型号：", "按项目级别：", "按项目类别：".
    static QString label(Criterion criterion);
    static QString classLabel() { return QStringLiteral("项目属性："); }
    // "", "分类", "未级".
    static const QStringList &kindOptions();

    // The list "项目属性：": code + "_" + name + "[" + attribute name + "]". Setting it keeps the chosen
    // class when it is still there, else the first entry is chosen.
    void setClasses(const QList<ItemClassEntry> &classes);
    const QList<ItemClassEntry> &classes() const { return m_classes; }
    QStringList classEntries() const;
    int classIndex() const { return m_class; }
    void setClassIndex(int index);
    // Chooses the first entry that begins with the code; the choice stays when none does.
    void preselectClass(const QString &code);

    bool isChecked(Criterion criterion) const { return m_checked[criterion]; }
    void setChecked(Criterion criterion, bool checked);
    // "按存货项目规格型号：" is enabled only for an inventory class (存货) with the kind "未级".
    bool isTypeModelEnabled() const;

    QString codeFrom() const { return m_codeFrom; }
    QString codeTo() const { return m_codeTo; }
    QString name() const { return m_name; }
    QString pinyin() const { return m_pinyin; }
    QString typeModel() const { return m_typeModel; }
    QString level() const { return m_level; }
    int kindIndex() const { return m_kind; }

    // The edits drop "'"; the level keeps digits only.
    void setCodeFrom(const QString &text);
    void setCodeTo(const QString &text);
    void setName(const QString &text);
    void setPinyin(const QString &text);
    void setSpec(const QString &text);
    void setLevel(const QString &text);
    void setKindIndex(int index);

    void pressOk() { accept(); }
    void pressCancel() { reject(); }

    // The condition: the ticked criteria in order, the first in parentheses, each further one
    // appended as "and(" … ")", and last the chosen class's subtree. A ticked criterion with an empty
    // field is told to the user (title "提示信息") and gives nullopt, as does an empty class list.
    std::optional<QString> condition(Prompter &prompter) const;

private:
    void changedField();
    void followSpec();

    QList<ItemClassEntry> m_classes;
    int m_class = -1;
    bool m_checked[CriterionCount] = {false, false, false, false, false, false};
    QString m_codeFrom;
    QString m_codeTo;
    QString m_name;
    QString m_pinyin;
    QString m_typeModel;
    QString m_level;
    int m_kind = 0;
};
