/*
 * Builds the item dialog from an ItemDialogSetup and reads the user's choices back as
 * ItemDialogValues and an InsertLevel. The constructor creates each control from the setup and
 * lays them out as a name/level form above three group boxes. It then wires the status controls so
 * the percent box, Completed, Type and Automatic Update stay consistent, and calls
 * applyStatusRules once for the starting state. values() starts from the setup's attributes and
 * overwrites only the fields the dialog shows. accept() keeps the dialog open while the name is
 * empty.
 */
#include "widgets/dialogs/itemdialog.h"

#include "widgets/common/colourcombobox.h"
#include "widgets/common/programmessages.h"
#include "widgets/dialogs/dialogcontrols.h"
#include "widgets/dialogs/iconcombobox.h"
#include "widgets/dialogs/optionaldateedit.h"
#include "widgets/platform/qtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace lumarind {

ItemDialog::ItemDialog(const ItemDialogSetup &setup, const IconBundle &icons, QWidget *parent)
    : QDialog(parent), m_setup(setup)
{
    setWindowTitle(tr("Item..."));
    const ItemAttributes &a = setup.attributes;

    m_name = makeEditableCombo(itemNameSuggestions(), kNameLimit, qText(setup.name), this);
    m_level = new QComboBox(this);
    m_level->addItems({tr("Same"), tr("Child"), tr("Top")});
    // A new item shows its level as an index; the cast relies on InsertLevel's order matching the
    // Same, Child, Top entries. At Top the box is disabled, so the level cannot change.
    if (setup.isNew) {
        m_level->setCurrentIndex(int(setup.level));
        m_level->setEnabled(setup.level != InsertLevel::Top);
    } else {
        // A modified item shows no level (index -1) and cannot change it; level() then falls back
        // to the setup's level.
        m_level->setCurrentIndex(-1);
        m_level->setEnabled(false);
    }

    // The list holds priorities 1 to 20 at indexes 0 to 19, so the stored priority is clamped
    // before it is turned into an index. For example, 0 shows index 0 (priority 1) and 25 shows
    // index 19 (priority 20); values() maps back with index + 1.
    m_priority = makeDropList(priorityTexts(), int(std::clamp<uint16_t>(a.priority, 1, 20)) - 1, this);
    m_category = makeEditableCombo(toStringList(setup.categories), kCategoryLimit, qText(a.category), this);
    m_icon = new IconComboBox(icons, this);
    m_icon->setIconNumber(setup.icon);
    m_colour = new ColourComboBox(this);
    m_colour->setColourIndex(a.colour);
    m_showIcon = new QCheckBox(tr("Sho&w Icon"), this);
    m_showIcon->setChecked(a.showIcon);
    m_italic = new QCheckBox(tr("It&alic"), this);
    m_italic->setChecked(a.italic);

    m_type = makeDropList(statusTypeTexts(), a.statusType, this);
    m_autoUpdate = new QCheckBox(tr("&Automatic Update"), this);
    m_autoUpdate->setChecked(a.autoUpdate);
    m_completed = new QCheckBox(tr("Compl&eted"), this);
    // The box is ticked only at exactly 100 percent.
    m_completed->setChecked(a.percentComplete == 100);
    m_percent = new QSpinBox(this);
    m_percent->setRange(0, 100);
    m_percent->setValue(std::min<int>(a.percentComplete, 100));

    m_dueDate = new OptionalDateEdit(this);
    m_dueDate->setDate(a.dueDate);
    m_dueDate->checkBox()->setAccessibleName(tr("Task/Due Date set"));
    m_dueDate->dateEdit()->setAccessibleName(tr("Task/Due Date"));
    // The stored text is cut to kDurationLimit (7) characters before the same limit is set as the
    // edit's maximum length.
    m_duration = new QLineEdit(qText(a.durationText).left(kDurationLimit), this);
    m_duration->setMaxLength(kDurationLimit);
    m_unit = makeDropList({tr("Minute(s)"), tr("Hour(s)"), tr("Day(s)"), tr("Week(s)"), tr("Month(s)")},
                          a.durationUnit, this);
    m_unit->setAccessibleName(tr("Task duration unit"));

    // Labels name their controls for the keyboard (mnemonics) and for screen readers.
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    auto *top = new QFormLayout;
    top->addRow(label(tr("&Name:"), m_name), m_name);
    top->addRow(label(tr("&Level:"), m_level), m_level);

    auto *attributes = new QGroupBox(tr("Attributes"), this);
    auto *attributeGrid = new QGridLayout(attributes);
    attributeGrid->addWidget(label(tr("&Priority:"), m_priority), 0, 0);
    attributeGrid->addWidget(m_priority, 0, 1);
    attributeGrid->addWidget(label(tr("&Category:"), m_category), 0, 2);
    attributeGrid->addWidget(m_category, 0, 3);
    attributeGrid->addWidget(label(tr("&Icon:"), m_icon), 1, 0);
    attributeGrid->addWidget(m_icon, 1, 1);
    attributeGrid->addWidget(label(tr("C&olour:"), m_colour), 1, 2);
    attributeGrid->addWidget(m_colour, 1, 3);
    attributeGrid->addWidget(m_showIcon, 2, 1);
    attributeGrid->addWidget(m_italic, 2, 3);
    attributeGrid->setColumnStretch(3, 1);

    auto *status = new QGroupBox(tr("Status"), this);
    auto *statusGrid = new QGridLayout(status);
    statusGrid->addWidget(label(tr("&Type:"), m_type), 0, 0);
    statusGrid->addWidget(m_type, 0, 1);
    statusGrid->addWidget(m_autoUpdate, 0, 2, 1, 2);
    statusGrid->addWidget(m_completed, 1, 0, 1, 2);
    statusGrid->addWidget(label(tr("% Complete:"), m_percent), 1, 2);
    statusGrid->addWidget(m_percent, 1, 3);
    statusGrid->setColumnStretch(1, 1);

    auto *task = new QGroupBox(tr("Task Details"), this);
    auto *taskGrid = new QGridLayout(task);
    taskGrid->addWidget(label(tr("Task/&Due Date:"), m_dueDate), 0, 0);
    taskGrid->addWidget(m_dueDate, 0, 1, 1, 2);
    taskGrid->addWidget(label(tr("Tas&k Duration:"), m_duration), 1, 0);
    taskGrid->addWidget(m_duration, 1, 1);
    taskGrid->addWidget(m_unit, 1, 2);
    taskGrid->setColumnStretch(1, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ItemDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(attributes);
    layout->addWidget(status);
    layout->addWidget(task);
    layout->addWidget(buttons);

    // Type and Automatic Update changes re-run the enabling rules.
    connect(m_type, &QComboBox::currentIndexChanged, this, &ItemDialog::applyStatusRules);
    connect(m_autoUpdate, &QCheckBox::toggled, this, &ItemDialog::applyStatusRules);
    // clicked fires only for user clicks, not for setChecked, so ticking sets 100 and unticking
    // sets 0. The percent box's own handler then sets the box again under a signal blocker, which
    // does not loop back here.
    connect(m_completed, &QCheckBox::clicked, this, [this](bool on) {
        m_percent->setValue(on ? 100 : 0);
        applyStatusRules();
    });
    // The box follows the value typed, so the two never disagree.
    connect(m_percent, &QSpinBox::valueChanged, this, [this](int value) {
        // The blocker silences the box's signals while its tick is set in code, so a typed value
        // does not look like a user toggle.
        const QSignalBlocker blocker(m_completed);
        m_completed->setChecked(value == 100);
    });
    chainTabOrder({m_name, m_level, m_priority, m_category, m_icon, m_colour, m_showIcon, m_italic, m_type,
                   m_autoUpdate, m_completed, m_percent, m_dueDate->checkBox(), m_dueDate->dateEdit(),
                   m_duration, m_unit, buttons});
    // Called once here so the enabled state matches the setup before any signal has fired.
    applyStatusRules();
    m_name->setFocus();
    // Selecting the whole name lets typing replace it at once.
    m_name->lineEdit()->selectAll();
}

// Percent is editable only when Automatic Update is off and the type is not StatusCheckBox.
// Completed is editable whenever Automatic Update is off.
void ItemDialog::applyStatusRules()
{
    const bool automatic = m_autoUpdate->isChecked();
    m_percent->setEnabled(!automatic && m_type->currentIndex() != StatusCheckBox);
    m_completed->setEnabled(!automatic);
}

InsertLevel ItemDialog::level() const
{
    const int index = m_level->currentIndex();
    // -1 appears only for an existing item, so the setup's level is returned unchanged.
    return index < 0 ? m_setup.level : static_cast<InsertLevel>(index);
}

ItemDialogValues ItemDialog::values() const
{
    ItemDialogValues values;
    values.name = toText(m_name->currentText());
    values.icon = m_icon->iconNumber();
    ItemAttributes &a = values.attributes;
    // Copying the setup's attributes first keeps every attribute the dialog has no control for.
    a = m_setup.attributes;
    // Index 0..19 becomes priority 1..20.
    a.priority = static_cast<uint16_t>(m_priority->currentIndex() + 1);
    a.category = toText(m_category->currentText());
    a.statusType = static_cast<uint16_t>(m_type->currentIndex());
    a.autoUpdate = m_autoUpdate->isChecked();
    a.percentComplete = static_cast<uint16_t>(m_percent->value());
    a.colour = m_colour->colourIndex();
    a.dueDate = m_dueDate->date();
    a.durationText = toText(m_duration->text());
    a.durationUnit = static_cast<uint16_t>(m_unit->currentIndex());
    a.italic = m_italic->isChecked();
    a.showIcon = m_showIcon->isChecked();
    return values;
}

void ItemDialog::accept()
{
    // Only an empty string is refused; the message is shown, focus returns to the name, and the
    // dialog stays open.
    if (m_name->currentText().isEmpty()) {
        ProgramMessages::current().showMessage(toText(tr("Please enter a name for the item.")),
                                               MessageIcon::Exclamation);
        m_name->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace lumarind
