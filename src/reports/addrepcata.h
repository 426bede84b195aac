#pragma once
// The dialog of the report catalogue (Tfrmaddrepcata): a category's code, name and parent code, and
// whether it is a root category. The checks run by "确定" belong to the command that opened the
// dialog (adding or changing a category); the dialog stays open while they refuse.

#include "app/dialogcontroller.h"

#include <functional>

class AddrepcataDialog : public DialogController {
    Q_OBJECT
public:
    using DialogController::DialogController;

    QString dialogName() const override { return QStringLiteral("Tfrmaddrepcata"); }
    QString caption() const override { return m_caption; }

    static QString codeLabel() { return QStringLiteral("类别编码:"); }
    static QString nameLabel() { return QStringLiteral("类别名称:"); }
    static QString parentLabel() { return QStringLiteral("上级类别编码:"); }
    static QString rootLabel() { return QStringLiteral("是根类别"); }

    // For adding: title "增加类别", every field empty, the parent code set to the selected
    // category's code (empty when none), "是根类别" unticked and both enabled.
    void openForAdding(const QString &selectedCode);
    // For changing: title "修改下级类别" with the parent's code shown, or "修改根类别" with
    // "是根类别" ticked; the box and the parent field are disabled either way (a category keeps its
    // place in the tree).
    void openForChanging(const QString &code, const QString &name, const QString &parentCode, bool root);

    // "类别编码:" and "上级类别编码:" keep ASCII letters and digits only.
    QString code() const { return m_code; }
    void setCode(const QString &text);
    QString parentCode() const { return m_parentCode; }
    void setParentCode(const QString &text);
    // "类别名称:" drops blanks and "'".
    QString name() const { return m_name; }
    void setName(const QString &text);

    // "是根类别": ticking empties and disables the parent field; unticking enables it and fills it
    // with the code of the category selected in the tree.
    bool isRoot() const { return m_root; }
    void setRoot(bool root);
    bool isRootEnabled() const { return m_rootEnabled; }
    bool isParentEnabled() const { return m_parentEnabled && !m_root; }

    // "确定" runs the check set by the opening command; the dialog closes with OK when it passes.
    using Check = std::function<bool(AddrepcataDialog &)>;
    void setCheck(Check check) { m_check = std::move(check); }
    void pressOk();
    void pressCancel() { reject(); } // "取消"

private:
    QString m_caption = QStringLiteral("增加报表类别");
    QString m_code;
    QString m_name;
    QString m_parentCode;
    QString m_selectedCode;
    bool m_root = false;
    bool m_rootEnabled = true;
    bool m_parentEnabled = true;
    Check m_check;
};
