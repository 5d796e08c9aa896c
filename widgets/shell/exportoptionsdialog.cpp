/*
 * Builds the options dialog of the three text exports: an optional wrapped explanation, then one
 * labelled drop-down list whose entries depend on the report kind, and OK and Cancel buttons. The
 * list opens on the stored choice. choice() returns the list's current index as the value to
 * store, so the order of the entries is the order of the stored values.
 */
#include "widgets/shell/exportoptionsdialog.h"

#include "core/exchange/textexport.h"
#include "widgets/platform/qtext.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace lumarind {

namespace {

// Must equal the number of indent entries added for View, because the range check of the stored
// value uses this count.
constexpr int kIndentChoices = 7;    // "(None)", "Tab", "1 Space" ... "5 Spaces"
constexpr int kSeparatorChoices = 6; // ":", "\", "/", ",", "|", "-"

} // namespace

ExportOptionsDialog::ExportOptionsDialog(TextReport report, uint16_t current, QWidget *parent,
                                         const QString &explanation)
    : QDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    if (!explanation.isEmpty()) {
        auto *text = new QLabel(explanation, this);
        text->setWordWrap(true);
        layout->addWidget(text);
    }
    auto *form = new QFormLayout;
    m_list = new QComboBox(this);
    QLabel *label = nullptr;
    if (report == TextReport::View) {
        setWindowTitle(tr("Export View..."));
        label = new QLabel(tr("&Indent Character(s):"), this);
        m_list->addItems({tr("(None)"), tr("Tab"), tr("1 Space"), tr("2 Spaces"), tr("3 Spaces"),
                          tr("4 Spaces"), tr("5 Spaces")});
    } else {
        setWindowTitle(report == TextReport::Links ? tr("Export Links...") : tr("Export All Notes..."));
        label = new QLabel(tr("&Level Separator:"), this);
        // Entry i is the text of levelSeparator(i), so the list index is the separator number that
        // gets stored.
        for (int i = 0; i < kSeparatorChoices; ++i)
            m_list->addItem(qText(Text(levelSeparator(uint32_t(i)))));
    }
    label->setBuddy(m_list);
    // The accessible name is the label without its mnemonic and colon: "&Level Separator:" becomes
    // "Level Separator".
    m_list->setAccessibleName(label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    // A stored value out of range opens on the choice the writers fall back to.
    const int count = report == TextReport::View ? kIndentChoices : kSeparatorChoices;
    const int fallback = report == TextReport::View ? 2 : 0;
    // Example: a stored 9 for View is out of range of the 7 choices, so the list opens on index 2,
    // "2 Spaces".
    m_list->setCurrentIndex(current < count ? int(current) : fallback);
    form->addRow(label, m_list);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_list->setFocus();
    setMinimumWidth(300);
}

uint16_t ExportOptionsDialog::choice() const
{
    // The list always holds entries and has a current one, so the index is never negative before
    // the cast.
    return uint16_t(m_list->currentIndex());
}

} // namespace lumarind
