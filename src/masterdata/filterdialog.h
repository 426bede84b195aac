#pragma once
// The headless half the account and item filter dialogs share: criteria in rows, each with a check
// box that ticks itself when its field is filled and unticks when it is emptied; the first three
// are the code range, the name and the pinyin initials, then come the level and the kind
// ("", "分类", "未级"). condition() turns the ticked criteria into a WHERE condition.

#include "app/dialogcontroller.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Prompter;

class FilterDialog : public DialogController {
    Q_OBJECT
public:
    // The kind list: "", "分类", "未级".
    static const QStringList &kindOptions();

    int criterionCount() const { return int(m_checked.size()); }
    // The rows of the shared criteria besides the code range (0), the name (1) and the pinyin (2).
    int levelCriterion() const { return m_criteria.level; }
    int kindCriterion() const { return m_criteria.kind; }

    bool isChecked(int criterion) const;
    void setChecked(int criterion, bool checked);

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
    // The blank entry (0) unticks the kind, any other ticks it; a position outside the list is
    // ignored.
    virtual void setKindIndex(int index);

    // "确定" and "取消".
    void pressOk() { accept(); }
    void pressCancel() { reject(); }

    // The condition from the ticked criteria, in order; the first in parentheses, every further one
    // appended as "and(" … ")". A ticked criterion with an empty field is told to the user (title
    // "提示信息") and gives nullopt. Texts enter through sqlText and the LIKE helpers; a code range
    // given backwards is swapped.
    std::optional<QString> condition(Prompter &prompter) const;

    // The criteria of one filter: their rows, columns and the messages of empty fields.
    struct Criteria {
        int count = 5;
        int level = 3;
        int kind = 4;
        QString codeColumn = {};
        QString nameColumn = {};
        QString pinyinColumn = {};
        QString levelColumn = {};
        QString kindColumn = {};
        QString noName = {};  // the name is ticked but empty
        QString noLevel = {}; // the level is ticked but empty
        QString noKind = {};  // the kind is ticked but blank (empty: the blank kind is no refusal)
        bool trims = false; // fields are trimmed before they are used
    };

protected:
    FilterDialog(Criteria criteria, QObject *parent);

    // Whether a criterion may be ticked now.
    virtual bool allowsCheck(int criterion) const { return true; }
    // After a change of the choices: unticks what may no longer be ticked.
    void untickDisallowed();
    // The part of a criterion the shared rows do not cover; a non-empty refusal stops the filter.
    virtual QString extraPart(int criterion, QString &refusal) const;
    // The condition from the parts of the ticked criteria (none may be there).
    virtual std::optional<QString> finishCondition(Prompter &prompter, const QStringList &parts) const = 0;

    // Sets a text field without "'" and ticks its criterion while it is filled.
    void setCriterionText(QString &field, int criterion, const QString &text);
    // The parts joined: the first in parentheses, every further one as "and(" … ")".
    static QString joinParts(const QStringList &parts);
    // Tells the user (title "提示信息"); nullopt.
    static std::optional<QString> refuse(Prompter &prompter, const QString &message);
    QString used(const QString &field) const { return m_criteria.trims ? field.trimmed() : field; }

private:
    Criteria m_criteria;
    QList<bool> m_checked;
    QString m_codeFrom;
    QString m_codeTo;
    QString m_name;
    QString m_pinyin;
    QString m_level;
    int m_kind = 0;
};
