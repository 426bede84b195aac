#pragma once
// The widget half the filter dialogs share, bound to a FilterDialog: one check box per criterion
// in the first column, the code range, name, pinyin, level and kind edits beside theirs, and "确定"
// and "取消" below.

#include <QDialog>
#include <QList>

class FilterDialog;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLayout;
class QLineEdit;

class FilterWindow : public QDialog {
    Q_OBJECT
public:
    QCheckBox *check(int criterion) const { return m_checks.value(criterion); }
    void reject() override;

protected:
    FilterWindow(FilterDialog &controller, const QString &name, const QStringList &labels, QWidget *parent);

    // The rows of the criteria; a filter adds its own edits beside its own check boxes.
    QGridLayout *criteria() const { return m_criteria; }
    // Lays body out over the buttons and shows the controller's state.
    void finish(QLayout *body, int minimumWidth);
    // The filter's own widgets follow the controller; called while refreshing.
    virtual void refreshOwn() {}
    bool isRefreshing() const { return m_refreshing; }

private:
    void refresh();

    FilterDialog &m_controller;
    QGridLayout *m_criteria;
    QList<QCheckBox *> m_checks;
    QLineEdit *m_from;
    QLineEdit *m_to;
    QLineEdit *m_name;
    QLineEdit *m_pinyin;
    QLineEdit *m_level;
    QComboBox *m_kind;
    bool m_refreshing = false;
};
