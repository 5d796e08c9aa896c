/*
 * Builds the "Apply Attributes..." dialog as a two-column grid. Each row pairs a "Set" check box,
 * recorded with its AttributeMask field in m_setBoxes, with the control for that value, seeded
 * from the start mask. Signals from the value controls tick the matching box through setBox, so
 * every box must be added before those connections are made. mask() copies the start mask,
 * rebuilds its fields bits from the ticked boxes and reads every control's value, ticked or not.
 */
#include "widgets/dialogs/applyattributesdialog.h"

#include "widgets/common/colourcombobox.h"
#include "widgets/dialogs/dialogcontrols.h"
#include "widgets/dialogs/iconcombobox.h"
#include "widgets/platform/qtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace lumarind {

ApplyAttributesDialog::ApplyAttributesDialog(const AttributeMask &start, const std::vector<Text> &categories,
                                             const IconBundle &icons, QWidget *parent)
    : QDialog(parent), m_start(start)
{
    setWindowTitle(tr("Apply Attributes..."));
    auto *grid = new QGridLayout;
    int row = 0;
    // Tab goes through each "Set" box and then its value, as they read.
    std::vector<QWidget *> tabOrder;
    // Adds one grid row and queues its two widgets for the tab chain. The accessible name drops
    // the mnemonic ampersand and the colon, so "Set &Priority:" names the value control "Set
    // Priority".
    auto place = [&](QCheckBox *box, QWidget *value) {
        grid->addWidget(box, row, 0);
        grid->addWidget(value, row, 1);
        tabOrder.push_back(box);
        tabOrder.push_back(value);
        // The box names its value control for screen readers.
        value->setAccessibleName(box->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')));
        ++row;
    };

    // Priorities 1 to 20 are list rows 0 to 19, and the start value is clamped first: priority 0
    // shows row 0 ("1"), and 25 shows row 19 ("20").
    m_priority = makeDropList(priorityTexts(), std::clamp<int>(start.priority, 1, 20) - 1, this);
    place(addSetBox(AttributeMask::Priority, tr("Set &Priority:")), m_priority);

    m_category = makeEditableCombo(toStringList(categories), kCategoryLimit, qText(start.category), this);
    place(addSetBox(AttributeMask::Category, tr("Set Cat&egory:")), m_category);

    m_icon = new IconComboBox(icons, this);
    m_icon->setIconNumber(start.icon);
    place(addSetBox(AttributeMask::Icon, tr("Set &Icon:")), m_icon);

    m_colour = new ColourComboBox(this);
    m_colour->setColourIndex(start.colour);
    place(addSetBox(AttributeMask::Colour, tr("Set C&olour:")), m_colour);

    auto *progress = new QWidget(this);
    m_percent = new QSpinBox(progress);
    m_percent->setRange(0, 100);
    m_percent->setValue(std::min<int>(start.percent, 100));
    m_percent->setSuffix(QStringLiteral("%"));
    auto *none = new QPushButton(tr("0%"), progress);
    auto *all = new QPushButton(tr("100%"), progress);
    // Not auto-default, so neither button becomes the default button when it has focus.
    none->setAutoDefault(false);
    all->setAutoDefault(false);
    auto *progressRow = new QHBoxLayout(progress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->addWidget(m_percent, 1);
    progressRow->addWidget(none);
    progressRow->addWidget(all);
    QCheckBox *setProgress = addSetBox(AttributeMask::Progress, tr("Set Pro&gress:"));
    place(setProgress, progress);
    // place() named the container; the spin box, which is what takes the focus, needs its own
    // name.
    m_percent->setAccessibleName(tr("Set Progress"));
    connect(none, &QPushButton::clicked, this, [this, setProgress] {
        m_percent->setValue(0);
        setProgress->setChecked(true);
    });
    connect(all, &QPushButton::clicked, this, [this, setProgress] {
        m_percent->setValue(100);
        setProgress->setChecked(true);
    });

    // The status type is used as the list row; makeDropList shows row 0 for a value beyond the
    // three entries.
    m_type = makeDropList(statusTypeTexts(), start.statusType, this);
    place(addSetBox(AttributeMask::StatusType, tr("Set &Status Type:")), m_type);

    // Show is row 0 here and Italic is row 1 below; mask() reads them back by the same rows.
    m_showIcon = makeDropList({tr("Show"), tr("Hide")}, start.showIcon ? 0 : 1, this);
    place(addSetBox(AttributeMask::ShowIcon, tr("Set Sho&w Icon:")), m_showIcon);

    m_italic = makeDropList({tr("Normal"), tr("Italic")}, start.italic ? 1 : 0, this);
    place(addSetBox(AttributeMask::Italic, tr("Set I&talic Style:")), m_italic);
    grid->setColumnStretch(1, 1);

    // A changed value ticks its box.
    auto ticks = [this](AttributeMask::Field field) {
        // The box is looked up once, when each connection is made, and the lambda keeps that
        // pointer.
        return [box = setBox(field)] { box->setChecked(true); };
    };
    connect(m_priority, &QComboBox::activated, this, ticks(AttributeMask::Priority));
    connect(m_category, &QComboBox::activated, this, ticks(AttributeMask::Category));
    // Typing a category ticks its box too; activated fires only when a list entry is chosen.
    connect(m_category, &QComboBox::editTextChanged, this, ticks(AttributeMask::Category));
    connect(m_icon, &QComboBox::activated, this, ticks(AttributeMask::Icon));
    connect(m_colour, &QComboBox::activated, this, ticks(AttributeMask::Colour));
    // valueChanged fires on any change, including the setValue calls of the 0% and 100% buttons.
    connect(m_percent, &QSpinBox::valueChanged, this, ticks(AttributeMask::Progress));
    connect(m_type, &QComboBox::activated, this, ticks(AttributeMask::StatusType));
    connect(m_showIcon, &QComboBox::activated, this, ticks(AttributeMask::ShowIcon));
    connect(m_italic, &QComboBox::activated, this, ticks(AttributeMask::Italic));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The progress row takes the keys in its spin and its two buttons.
    const auto progressAt = std::find(tabOrder.begin(), tabOrder.end(), progress);
    // The container leaves the chain and its three focusable children take its place: erase
    // returns the position where they are inserted.
    tabOrder.insert(tabOrder.erase(progressAt), {m_percent, none, all});
    tabOrder.push_back(buttons);
    chainTabOrder(tabOrder);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

QCheckBox *ApplyAttributesDialog::addSetBox(AttributeMask::Field field, const QString &text)
{
    auto *box = new QCheckBox(text, this);
    // The order of addition is the order in which mask() and setBox walk the boxes.
    m_setBoxes.emplace_back(field, box);
    return box;
}

QCheckBox *ApplyAttributesDialog::setBox(AttributeMask::Field field) const
{
    // Linear search; nullptr for a field that no box was added for.
    for (const auto &[f, box] : m_setBoxes)
        if (f == field)
            return box;
    return nullptr;
}

AttributeMask ApplyAttributesDialog::mask() const
{
    // Copying the start mask first keeps any member that is not set below.
    AttributeMask mask = m_start;
    mask.fields = 0;
    for (const auto &[field, box] : m_setBoxes)
        if (box->isChecked())
            mask.fields |= field;
    // Row 0 goes back to priority 1, undoing the minus one in the constructor.
    mask.priority = static_cast<uint16_t>(m_priority->currentIndex() + 1);
    mask.category = toText(m_category->currentText());
    mask.icon = m_icon->iconNumber();
    mask.colour = m_colour->colourIndex();
    mask.percent = static_cast<uint16_t>(m_percent->value());
    mask.statusType = static_cast<uint16_t>(m_type->currentIndex());
    mask.showIcon = m_showIcon->currentIndex() == 0;
    mask.italic = m_italic->currentIndex() == 1;
    return mask;
}

} // namespace lumarind
