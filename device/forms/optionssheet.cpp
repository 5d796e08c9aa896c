/*
 * Builds the options sheet's three tabbed pages from a DeviceSettings object held by reference,
 * with each control preloaded from its current value. On OK, accept copies every control back into
 * that same object, saves it to the optional store and emits optionsApplied. Nothing is written
 * before accept, so a sheet closed any other way leaves the settings untouched. accept reads every
 * control pointer, so all three page builders must have run in the constructor first.
 */
#include "device/forms/optionssheet.h"

#include "core/model/colourpalette.h"
#include "core/settings/devicesettings.h"
#include "device/forms/gridpicker.h"
#include "widgets/common/programcaption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>

namespace lumarind {

namespace {

/// The font sizes offered, in tenths of a point.
constexpr std::array<uint16_t, 8> kFontSizes{50, 60, 70, 80, 90, 100, 120, 140};

// Gives a labelled check box its starting state in one call, so that each flag row reads as one
// expression.
QCheckBox *flagBox(const QString &text, bool checked, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setChecked(checked);
    return box;
}

} // namespace

// Each page is passed through scrollable before it becomes a tab. The body's margins are zeroed so
// the tab widget fills the sheet edge to edge.
OptionsSheet::OptionsSheet(DeviceSettings &settings, SettingsStore *store, bool highResolution,
                           QWidget *parent)
    : FormFrame(programCaption(), Cancel::Offered, parent), m_settings(settings), m_store(store),
      m_pages(new QTabWidget(this))
{
    m_pages->setTabPosition(QTabWidget::South);
    m_pages->addTab(scrollable(makeDisplayPage(highResolution)), tr("Display"));
    m_pages->addTab(scrollable(makeGeneralPage()), tr("General"));
    m_pages->addTab(scrollable(makeDefaultsPage()), tr("Defaults"));
    body()->setContentsMargins(0, 0, 0, 0);
    body()->addWidget(m_pages);
}

QWidget *OptionsSheet::makeDisplayPage(bool highResolution)
{
    auto *page = new QWidget(this);
    m_fontSize = new QComboBox(page);
    // The label divides by ten with integer division, while the item data keeps tenths: 50 shows
    // as "5" and 120 as "12", and accept stores the data value.
    for (const uint16_t size : kFontSizes)
        m_fontSize->addItem(QString::number(size / 10), size);
    // A size the list does not offer stays until another is chosen.
    m_fontSize->setCurrentIndex(m_fontSize->findData(m_settings.fontSize));
    m_bold = flagBox(tr("Bold"), m_settings.hasFlag(DeviceSettings::FlagBold), page);
    m_normalFont = flagBox(tr("Use Normal Font For Completed Items"),
                           m_settings.hasFlag(DeviceSettings::FlagNormalFontForCompleted), page);
    m_calendarCategories = flagBox(tr("Use Calendar Categories"),
                                   m_settings.hasFlag(DeviceSettings::FlagOutlookCategories), page);
    m_progressColour = makeColourPicker(8, false, page);
    // An out-of-range stored colour (at or above kColourCount) is shown as 0, and OK then writes 0
    // back.
    m_progressColour->setValue(m_settings.prgColour < kColourCount ? m_settings.prgColour : 0);
    m_displayStyle = new QComboBox(page);
    m_displayStyle->addItems({tr("Default"), tr("Compact Mode")});
    // Any nonzero dispMode selects index 1, "Compact Mode".
    m_displayStyle->setCurrentIndex(m_settings.dispMode ? 1 : 0);

    auto *layout = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    form->addRow(tr("Font Size:"), m_fontSize);
    layout->addLayout(form);
    layout->addWidget(m_bold);
    layout->addWidget(m_normalFont);
    layout->addWidget(m_calendarCategories);
    auto *lower = new QFormLayout;
    // On a narrow screen a long label sits above its field instead of squeezing it.
    lower->setRowWrapPolicy(QFormLayout::WrapLongRows);
    lower->addRow(tr("Progress Bar Colour:"), m_progressColour);
    auto *styleLabel = new QLabel(tr("List Display Style:"), page);
    lower->addRow(styleLabel, m_displayStyle);
    // Only a high-resolution screen has a compact mode to choose.
    styleLabel->setVisible(highResolution);
    m_displayStyle->setVisible(highResolution);
    // Disabling the box, as well as hiding it, tells accept not to overwrite dispMode on a screen
    // without compact mode.
    m_displayStyle->setEnabled(highResolution);
    layout->addLayout(lower);
    layout->addStretch(1);
    return page;
}

QWidget *OptionsSheet::makeGeneralPage()
{
    auto *page = new QWidget(this);
    m_longerTap =
        flagBox(tr("Longer Tap to Edit Item"), m_settings.hasFlag(DeviceSettings::FlagLongerTapToEdit), page);
    m_wordProcessor =
        flagBox(tr("Use Word Processor for Full Screen Rich Note Editing"), m_settings.wordDirect, page);
    m_xmlEncoding = new QComboBox(page);
    m_xmlEncoding->addItems({tr("(Default)"), QStringLiteral("UTF-8"), QStringLiteral("UTF-16"),
                             QStringLiteral("ISO-8859-1"), QStringLiteral("Big-5"),
                             QStringLiteral("Shift-JIS")});
    // An out-of-range stored index shows "(Default)". For example, 9 against six entries shows
    // index 0, and OK then writes 0.
    m_xmlEncoding->setCurrentIndex(m_settings.xmlEncode < m_xmlEncoding->count() ? m_settings.xmlEncode : 0);

    auto *editing = new QGroupBox(tr("Editing Options"), page);
    auto *editingLayout = new QVBoxLayout(editing);
    editingLayout->addWidget(m_longerTap);
    editingLayout->addWidget(m_wordProcessor);
    auto *exporting = new QGroupBox(tr("Export Options"), page);
    auto *exportLayout = new QFormLayout(exporting);
    exportLayout->setRowWrapPolicy(QFormLayout::WrapLongRows);
    exportLayout->addRow(tr("XML Export Encoding:"), m_xmlEncoding);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(editing);
    layout->addWidget(exporting);
    layout->addStretch(1);
    return page;
}

QWidget *OptionsSheet::makeDefaultsPage()
{
    auto *page = new QWidget(this);
    // Both boxes show the positive sense of flags that are stored inverted; accept inverts them
    // back.
    m_caseSensitive = flagBox(tr("Case Sensitive (Find)"), m_settings.caseSensitiveFind(), page);
    m_deleteAfterExport = flagBox(tr("Delete Items After Export"), m_settings.deleteItemsAfterExport(), page);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_caseSensitive);
    layout->addWidget(m_deleteAfterExport);
    layout->addStretch(1);
    return page;
}

void OptionsSheet::accept()
{
    DeviceSettings &s = m_settings;
    // The index is -1 only when the stored size was not in the list and the user picked none. In
    // that case fontSize keeps its value, so 110 stays 110.
    if (m_fontSize->currentIndex() >= 0)
        s.fontSize = static_cast<uint16_t>(m_fontSize->currentData().toUInt());
    s.setFlag(DeviceSettings::FlagBold, m_bold->isChecked());
    s.setFlag(DeviceSettings::FlagNormalFontForCompleted, m_normalFont->isChecked());
    s.setFlag(DeviceSettings::FlagOutlookCategories, m_calendarCategories->isChecked());
    s.prgColour = static_cast<uint16_t>(m_progressColour->value());
    // Taken before the write so the signal can report whether the style actually flipped, not just
    // what it is now.
    const bool wasCompact = s.dispMode;
    if (m_displayStyle->isEnabled())
        s.dispMode = m_displayStyle->currentIndex() == 1;
    s.setFlag(DeviceSettings::FlagLongerTapToEdit, m_longerTap->isChecked());
    s.wordDirect = m_wordProcessor->isChecked();
    s.xmlEncode = static_cast<uint16_t>(m_xmlEncoding->currentIndex());
    // A checked "Case Sensitive" box clears FlagFindIgnoresCase, and a checked "Delete Items After
    // Export" box clears FlagKeepItemsAfterExport.
    s.setFlag(DeviceSettings::FlagFindIgnoresCase, !m_caseSensitive->isChecked());
    s.setFlag(DeviceSettings::FlagKeepItemsAfterExport, !m_deleteAfterExport->isChecked());
    // A store that refuses the write leaves the options in force for this run only.
    m_stored = m_store && s.save(*m_store).ok();
    FormFrame::accept();
    // The signal is sent after the base accept. It is true only on a change, for example from
    // Default to Compact Mode.
    emit optionsApplied(s.dispMode != wasCompact);
}

} // namespace lumarind
