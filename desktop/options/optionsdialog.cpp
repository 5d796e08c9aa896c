/*
 * Builds the Options dialog's controls in two columns of groups, fills them from the AppSettings
 * it was handed, and on OK writes every control back into that same object before closing. Only
 * showSettings reads the settings and only accept writes them, so closing any other way leaves
 * them as they were. Drop-down choices are stored as their list index, and a stored index past a
 * list's end is shown as a fallback entry, so a later OK stores that fallback. The print-list
 * options are handed to PrintListBox, which reads and writes the PrintOptions inside the settings.
 */
#include "desktop/options/optionsdialog.h"

#include "desktop/options/printlistbox.h"
#include "widgets/common/colourcombobox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace lumarind {

namespace {

/// Stored values outside a list's range show (and on OK store) the entry the program
/// uses for them.
int entryOf(uint32_t value, int count, int fallback)
{
    // For example, with four font sizes a stored 2 selects entry 2 ("10"), while a stored 7
    // selects the fallback.
    return value < static_cast<uint32_t>(count) ? static_cast<int>(value) : fallback;
}

QComboBox *dropDown(const QStringList &entries, const QString &objectName)
{
    auto *box = new QComboBox;
    box->addItems(entries);
    box->setObjectName(objectName);
    return box;
}

/// A label that names its control, for the mnemonic and for screen readers.
QLabel *labelFor(const QString &text, QWidget *control)
{
    auto *label = new QLabel(text);
    label->setBuddy(control);
    // The label keeps the mnemonic marker so the shortcut focuses the buddy control, while the
    // accessible name drops it and the colon: "Font &Size:" is read as "Font Size".
    control->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    return label;
}

// Fits any control with text(), such as the check boxes here; the accessible name is the text
// without its mnemonic marker, so "&Bold" becomes "Bold".
template<typename Control> Control *named(Control *control, const QString &objectName)
{
    control->setObjectName(objectName);
    control->setAccessibleName(control->text().remove(QLatin1Char('&')));
    return control;
}

} // namespace

OptionsDialog::OptionsDialog(AppSettings &settings, QWidget *parent) : QDialog(parent), m_settings(settings)
{
    setWindowTitle(tr("Options"));

    // View
    m_fontSize = dropDown({tr("8"), tr("9"), tr("10"), tr("11")}, QStringLiteral("fontSize"));
    m_bold = named(new QCheckBox(tr("&Bold")), QStringLiteral("bold"));
    m_normalFontForCompleted = named(new QCheckBox(tr("Use Normal &Font For Completed Items")),
                                     QStringLiteral("normalFontForCompleted"));
    m_progressColour = new ColourComboBox;
    m_progressColour->setObjectName(QStringLiteral("progressColour"));
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(m_fontSize);
    fontRow->addWidget(m_bold);
    fontRow->addStretch();
    // Labelled rows pair a name with a field; the completed-items check box takes a row alone
    // because it carries its own text.
    auto *viewForm = new QFormLayout;
    viewForm->addRow(labelFor(tr("Font &Size:"), m_fontSize), fontRow);
    viewForm->addRow(m_normalFontForCompleted);
    viewForm->addRow(labelFor(tr("&Progress Bar Colour:"), m_progressColour), m_progressColour);
    auto *viewGroup = new QGroupBox(tr("View"));
    viewGroup->setLayout(viewForm);

    // Export
    m_xmlEncoding =
        dropDown({tr("(Default)"), tr("UTF-8"), tr("UTF-16"), tr("ISO-8859-1"), tr("Big-5"), tr("Shift-JIS")},
                 QStringLiteral("xmlEncoding"));
    auto *exportForm = new QFormLayout;
    exportForm->addRow(labelFor(tr("XML Export &Encoding:"), m_xmlEncoding), m_xmlEncoding);
    auto *exportGroup = new QGroupBox(tr("Export"));
    exportGroup->setLayout(exportForm);

    // Print Defaults (List)
    m_printDefaults = new PrintListBox(tr("Print Defaults (List)"));

    // Defaults
    m_caseSensitiveFind =
        named(new QCheckBox(tr("Case Sensiti&ve (Find)")), QStringLiteral("caseSensitiveFind"));
    m_deleteAfterExport =
        named(new QCheckBox(tr("Delete Items After E&xport")), QStringLiteral("deleteAfterExport"));
    auto *defaultsLayout = new QVBoxLayout;
    defaultsLayout->addWidget(m_caseSensitiveFind);
    defaultsLayout->addWidget(m_deleteAfterExport);
    auto *defaultsGroup = new QGroupBox(tr("Defaults"));
    defaultsGroup->setLayout(defaultsLayout);

    // General
    m_oneInstance = named(new QCheckBox(tr("Allo&w Only 1 Instance")), QStringLiteral("oneInstance"));
    auto *generalLayout = new QVBoxLayout;
    generalLayout->addWidget(m_oneInstance);
    auto *generalGroup = new QGroupBox(tr("General"));
    generalGroup->setLayout(generalLayout);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // OK reaches the overridden accept, which writes the settings before closing; Cancel goes to
    // QDialog::reject and changes nothing.
    connect(buttons, &QDialogButtonBox::accepted, this, &OptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &OptionsDialog::reject);

    auto *left = new QVBoxLayout;
    left->addWidget(viewGroup);
    left->addWidget(exportGroup);
    left->addWidget(defaultsGroup);
    auto *right = new QVBoxLayout;
    right->addWidget(m_printDefaults);
    right->addWidget(generalGroup);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    // Installing the layout on the dialog reparents every widget created above without a parent.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
    // The wrapped warning needs its height for the width it gets.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Runs last, once every control it dereferences exists.
    showSettings();
}

void OptionsDialog::showSettings()
{
    const AppSettings &s = m_settings;
    // A size outside the list shows the size of a default-constructed AppSettings, which OK then
    // stores.
    m_fontSize->setCurrentIndex(entryOf(s.fontSize, m_fontSize->count(), AppSettings().fontSize));
    m_bold->setChecked(s.bold());
    m_normalFontForCompleted->setChecked(s.normalFontForCompleted());
    m_progressColour->setColourIndex(s.prgColour);
    // An unknown encoding falls back to entry 0, "(Default)".
    m_xmlEncoding->setCurrentIndex(entryOf(s.xmlEncode, m_xmlEncoding->count(), 0));
    m_printDefaults->showOptions(s.printOptions);
    m_caseSensitiveFind->setChecked(s.caseSensitiveFind());
    m_deleteAfterExport->setChecked(s.deleteItemsAfterExport());
    m_oneInstance->setChecked(s.inst1);
}

void OptionsDialog::accept()
{
    AppSettings &s = m_settings;
    // The list index is stored, not the point size: choosing "10" stores 2.
    s.fontSize = static_cast<uint16_t>(m_fontSize->currentIndex());
    s.setFlag(AppSettings::FlagBold, m_bold->isChecked());
    s.setFlag(AppSettings::FlagNormalFontForCompleted, m_normalFontForCompleted->isChecked());
    s.prgColour = m_progressColour->colourIndex();
    // Also an index: 0 is "(Default)", 1 is "UTF-8".
    s.xmlEncode = static_cast<uint16_t>(m_xmlEncoding->currentIndex());
    m_printDefaults->storeOptions(s.printOptions);
    s.setCaseSensitiveFind(m_caseSensitiveFind->isChecked());
    s.setDeleteItemsAfterExport(m_deleteAfterExport->isChecked());
    s.inst1 = m_oneInstance->isChecked();
    // The base class closes the dialog with the Accepted result only after every field is written,
    // so a caller that sees that result finds the new settings in place.
    QDialog::accept();
}

} // namespace lumarind
