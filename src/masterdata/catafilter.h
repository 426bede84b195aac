#pragma once
// The account filter dialog ("科目筛选", Tfrmcatafilter): five criteria, each with a check box that
// ticks itself when its field is filled and unticks when it is emptied. The account window, the
// books page and the account statistics build their conditions from it with condition().

#include "masterdata/filterdialog.h"

class CatafilterDialog : public FilterDialog {
    Q_OBJECT
public:
    enum Criterion { CodeRange, Name, Pinyin, Level, Kind, CriterionCount };

    explicit CatafilterDialog(QObject *parent = nullptr);

    QString dialogName() const override { return QStringLiteral("Tfrmcatafilter"); }
    QString caption() const override { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }

    // Check box labels, by criterion: "按起止编码：", "按科目名称：", "按名称拼音首字母：",
    // "按科目级别：", "按科目类别：".
    static QString label(Criterion criterion);

    // A position outside the kind list chooses the blank entry.
    void setKindIndex(int index) override;

    // condition(): fields are trimmed; nothing ticked is refused too ("没有录入或选择筛选条件！").

protected:
    std::optional<QString> finishCondition(Prompter &prompter, const QStringList &parts) const override;

private:
    QString m_caption = QStringLiteral("科目筛选");
};
