/*
 * Builds three small dialogs over their controllers. Tfrmrepformatopt and Tfrmprtrepopt use radio
 * groups from radioGroup, whose button ids double as option values: a click writes the value into
 * the controller, and its changed signal makes refresh check the matching buttons again.
 * Tfrmrepnote fills a plain-text editor once from the controller and passes the text back only
 * when OK is pressed. All three send OK and Cancel to the controller's pressOk and pressCancel and
 * close through closeOnFinish.
 */
#include "reports/ui/reportdialogs.h"

#include "app/ui/dialogclose.h"
#include "masterdata/ui/masterdatawidgets.h"
#include "reports/reportdialogs.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A framed group of radio buttons, numbered from 0 in the button group.
QButtonGroup *radioGroup(QWidget *parent, QVBoxLayout *layout, const QString &caption, const QStringList &texts,
                         const QString &name)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    auto *boxLayout = new QVBoxLayout(box);
    // The button group is parented to the dialog, not the box. Ids equal positions in texts, which
    // the callers use to turn an id into a value.
    auto *group = new QButtonGroup(parent);
    for (int i = 0; i < int(texts.size()); ++i) {
        auto *button = new QRadioButton(texts[i], box);
        group->addButton(button, i);
        boxLayout->addWidget(button);
    }
    layout->addWidget(box);
    return group;
}

} // namespace

Tfrmrepformatopt::Tfrmrepformatopt(RepformatoptDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("frmrepformatopt"));
    setWindowTitle(controller.caption());
    auto *layout = new QVBoxLayout(this);
    m_range = radioGroup(this, layout, QStringLiteral("范围："), RepformatoptDialog::rangeTexts(), QStringLiteral("rgrange"));
    m_decimals = radioGroup(this, layout, QStringLiteral("小数位："), RepformatoptDialog::decimalTexts(),
                            QStringLiteral("rgdecimals"));
    layout->addLayout(makeOkCancelRow(this, [this] { m_controller.pressOk(); }, [this] { m_controller.pressCancel(); }));
    // Only id 1 means the whole column; id 0 gives false.
    connect(m_range, &QButtonGroup::idClicked, this, [this](int id) { m_controller.setWholeColumn(id == 1); });
    // The id is used directly as the number of decimals, and refresh finds the button by that
    // number, so the text at position i of decimalTexts() stands for i decimals.
    connect(m_decimals, &QButtonGroup::idClicked, this, [this](int id) { m_controller.setDecimals(id); });
    connect(&m_controller, &DialogController::changed, this, &Tfrmrepformatopt::refresh);
    closeOnFinish(this, m_controller);
    refresh();
}

void Tfrmrepformatopt::refresh()
{
    // The group is exclusive, so checking one button unchecks the other, and refresh rebuilds both
    // choices from the controller alone.
    m_range->button(m_controller.wholeColumn() ? 1 : 0)->setChecked(true);
    m_decimals->button(m_controller.decimals())->setChecked(true);
}

void Tfrmrepformatopt::reject()
{
    rejectThrough(this, m_controller, &RepformatoptDialog::pressCancel);
}

Tfrmprtrepopt::Tfrmprtrepopt(PrtrepoptDialog &controller, QWidget *parent) : QDialog(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("frmprtrepopt"));
    setWindowTitle(controller.caption());
    auto *layout = new QVBoxLayout(this);
    // An empty caption gives a group box without a title.
    m_paper = radioGroup(this, layout, QString(), PrtrepoptDialog::paperTexts(), QStringLiteral("rgpaper"));
    layout->addLayout(makeOkCancelRow(this, [this] { m_controller.pressOk(); }, [this] { m_controller.pressCancel(); }));
    // The id is cast straight to PaperLayout, so the text at position i of paperTexts() stands for
    // PaperLayout(i); refresh uses the same cast in reverse.
    connect(m_paper, &QButtonGroup::idClicked, this, [this](int id) { m_controller.setPaper(PaperLayout(id)); });
    connect(&m_controller, &DialogController::changed, this, &Tfrmprtrepopt::refresh);
    closeOnFinish(this, m_controller);
    refresh();
}

void Tfrmprtrepopt::refresh()
{
    m_paper->button(int(m_controller.paper()))->setChecked(true);
}

void Tfrmprtrepopt::reject()
{
    rejectThrough(this, m_controller, &PrtrepoptDialog::pressCancel);
}

Tfrmrepnote::Tfrmrepnote(RepnoteDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_text(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmrepnote"));
    setWindowTitle(controller.caption());
    m_text->setObjectName(QStringLiteral("memonote"));
    // The text is copied in once. There is no changed connection here, so later changes to the
    // controller's text are not shown.
    m_text->setPlainText(controller.text());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(makeOkCancelRow(this,
                                      [this] {
                                          // The text is stored before pressOk so that the
                                          // controller handles OK with the edited note. Cancel
                                          // never calls setText, so the controller's text stays as
                                          // it was.
                                          m_controller.setText(m_text->toPlainText());
                                          m_controller.pressOk();
                                      },
                                      [this] { m_controller.pressCancel(); }));
    closeOnFinish(this, m_controller);
    resize(360, 220);
}

void Tfrmrepnote::reject()
{
    rejectThrough(this, m_controller, &RepnoteDialog::pressCancel);
}
