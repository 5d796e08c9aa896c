/*
 * Builds a titled group of print-list options (which items to print, whether links and notes are
 * included, and the indent string) and moves them to and from a PrintOptions record. showOptions
 * fills the controls from the stored numbers and treats any nonzero flag as set; storeOptions
 * writes back 0 or 1 and the chosen indent index. A stored indent choice past the end of the list
 * shows the first entry, Tab.
 */
#include "desktop/options/printlistbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lumarind {

namespace {

// Gives the control an object name and an accessible name taken from its text without the mnemonic
// marker.
template<typename Control> Control *named(Control *control, const QString &objectName)
{
    control->setObjectName(objectName);
    control->setAccessibleName(control->text().remove(QLatin1Char('&')));
    return control;
}

} // namespace

PrintListBox::PrintListBox(const QString &title, QWidget *parent) : QGroupBox(title, parent)
{
    // Both radio buttons end up with this group box as parent, so Qt's default auto-exclusivity
    // lets only one of them be checked.
    m_currentViewItems =
        named(new QRadioButton(tr("I&tems Shown in Current View")), QStringLiteral("currentViewItems"));
    m_allItems = named(new QRadioButton(tr("&All Items in Default View")), QStringLiteral("allItems"));
    m_includeLinks = named(new QCheckBox(tr("Include &Links")), QStringLiteral("includeLinks"));
    m_includeNotes = named(new QCheckBox(tr("Include &Notes")), QStringLiteral("includeNotes"));
    auto *warning = new QLabel(tr("Warning: Do not include notes if you have a large number of long notes."));
    warning->setWordWrap(true);
    // Under the text of "Include Notes", which it is about.
    warning->setContentsMargins(style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                                    style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing),
                                0, 0, 0);
    m_indent = new QComboBox;
    m_indent->addItems(
        {tr("Tab"), tr("1 Space"), tr("2 Spaces"), tr("3 Spaces"), tr("4 Spaces"), tr("5 Spaces")});
    m_indent->setObjectName(QStringLiteral("indent"));
    // The label keeps the mnemonic for its buddy; the accessible name strips the marker and the
    // colon, giving "Indent Character(s)".
    const QString indentText = tr("Indent C&haracter(s):");
    auto *indentLabel = new QLabel(indentText);
    indentLabel->setBuddy(m_indent);
    m_indent->setAccessibleName(QString(indentText).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    auto *indentRow = new QFormLayout;
    indentRow->addRow(indentLabel, m_indent);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_currentViewItems);
    layout->addWidget(m_allItems);
    layout->addWidget(m_includeLinks);
    layout->addWidget(m_includeNotes);
    layout->addWidget(warning);
    layout->addLayout(indentRow);
    layout->addStretch();
}

void PrintListBox::showOptions(const PrintOptions &options)
{
    // Both buttons are set explicitly, so exactly one is checked whatever the stored value; for
    // example, allItems 3 checks "All Items".
    m_allItems->setChecked(options.allItems != 0);
    m_currentViewItems->setChecked(options.allItems == 0);
    m_includeLinks->setChecked(options.includeLinks != 0);
    m_includeNotes->setChecked(options.includeNotes != 0);
    // Only a stored choice of 6 or more fails this test and shows Tab.
    m_indent->setCurrentIndex(options.indentChoice < m_indent->count() ? options.indentChoice : 0);
}

void PrintListBox::storeOptions(PrintOptions &options) const
{
    // Only the All Items button is read; when it is unchecked the current-view choice is meant,
    // stored as 0.
    options.allItems = m_allItems->isChecked() ? 1 : 0;
    options.includeLinks = m_includeLinks->isChecked() ? 1 : 0;
    options.includeNotes = m_includeNotes->isChecked() ? 1 : 0;
    // The index itself is stored: 0 for Tab, n for n spaces.
    options.indentChoice = static_cast<uint16_t>(m_indent->currentIndex());
}

} // namespace lumarind
