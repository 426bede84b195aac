#pragma once
// The item filter "辅助项目筛选" (Tfrmitemfilter): the item class to search in and six criteria, each
// with a check box that ticks itself when its field is filled and unticks when it is emptied.

#include "masterdata/filterdialog.h"

#include <QList>

class Db;

class ItemfilterDialog : public FilterDialog {
    Q_OBJECT
public:
    enum Criterion { CodeRange, Name, Pinyin, TypeModel, Level, Kind, CriterionCount };

    struct ItemClassEntry {
        QString id;   // a1402 of the class
        QString code; // a1403
        QString name;
        int attribute = 0;
    };

    // The item classes (root rows of a14) in code order. Throws DbError.
    static QList<ItemClassEntry> readClasses(Db &db);
    // Offers the stored classes (setClasses); without any tells the user "还没有设置项目！" (title
    // "提示信息") and returns false. Throws DbError.
    bool offerClasses(Db &db, Prompter &prompter);

    explicit ItemfilterDialog(QObject *parent = nullptr);

    QString dialogName() const override { return QStringLiteral("Tfrmitemfilter"); }
    QString caption() const override { return QStringLiteral("辅助项目筛选"); }

    // "按起止编码：", "按项目名称：", "按名称拼音首字母：", "按存货项目规格型号：", "按项目级别：", "按项目类别：".
    static QString label(Criterion criterion);
    static QString classLabel() { return QStringLiteral("项目属性："); }

    // The list "项目属性：": code + "_" + name + "[" + attribute name + "]". Setting it keeps the chosen
    // class when it is still there, else the first entry is chosen.
    void setClasses(const QList<ItemClassEntry> &classes);
    const QList<ItemClassEntry> &classes() const { return m_classes; }
    QStringList classEntries() const;
    int classIndex() const { return m_class; }
    void setClassIndex(int index);
    // Chooses the first entry that begins with the code; the choice stays when none does.
    void preselectClass(const QString &code);

    // "按存货项目规格型号：" is enabled only for an inventory class (存货) with the kind "未级".
    bool isTypeModelEnabled() const;
    QString typeModel() const { return m_typeModel; }
    void setSpec(const QString &text);

    // condition(): the ticked criteria and last the chosen class's subtree; an empty class list
    // is refused too.

protected:
    bool allowsCheck(int criterion) const override;
    QString extraPart(int criterion, QString &refusal) const override;
    std::optional<QString> finishCondition(Prompter &prompter, const QStringList &parts) const override;

private:
    QList<ItemClassEntry> m_classes;
    int m_class = -1;
    QString m_typeModel;
};
