/*
 * Builds the item's property sheet: a FormFrame whose tab widget holds four pages, General,
 * Details, Links and Note. Each page builder creates its controls from m_attributes, the copy of
 * the item's attributes, and from m_setup. values() later reads those controls back over the same
 * copy. The Links page edits m_linkHolder, which holds the item's links minus item links whose
 * target is gone. The Note page is a NotePage that closes the sheet through closeRequested when a
 * word-direct edit ends. accept() guards OK with a name check, and the Links page's reveal path
 * depends on its result.
 */
#include "device/forms/itempropertysheet.h"

#include "core/model/colourpalette.h"
#include "core/platform/locale.h"
#include "device/forms/gridpicker.h"
#include "device/forms/notepage.h"
#include "device/forms/pressandhold.h"
#include "widgets/common/iconbundle.h"
#include "widgets/common/programcaption.h"
#include "widgets/dialogs/dialogcontrols.h"
#include "widgets/dialogs/optionaldateedit.h"
#include "widgets/notes/linkspane.h"
#include "widgets/platform/qtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace lumarind {

namespace {

QLabel *buddyLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

ItemPropertySheet::ItemPropertySheet(const NoteDocument &document, const IconBundle &icons,
                                     const Setup &setup, int page, QWidget *parent)
    : FormFrame(programCaption(), Cancel::Offered, parent), m_setup(setup),
      m_attributes(setup.item->attributes()), m_pages(new QTabWidget(this))
{
    m_pages->setTabPosition(QTabWidget::South);
    // General and Details are wrapped to scroll on low screens. Links and Note go in as they are.
    m_pages->addTab(scrollable(makeGeneralPage(document, icons)), tr("General"));
    m_pages->addTab(scrollable(makeDetailsPage()), tr("Details"));
    m_pages->addTab(makeLinksPage(document, icons), tr("Links"));
    m_notePage = new NotePage(document.noteKind(), setup.item->note(), this);
    m_notePage->setPort(setup.notePort);
    m_notePage->setWordDirect(setup.wordDirect);
    connect(m_notePage, &NotePage::closeRequested, this, &ItemPropertySheet::accept);
    m_pages->addTab(m_notePage, tr("Note"));
    // Out-of-range pages are clamped, so page 7 opens Note and -1 opens General.
    m_pages->setCurrentIndex(std::clamp(page, 0, m_pages->count() - 1));
    body()->addWidget(m_pages);
    // Zero margins let the tab pages reach the form's edges.
    body()->setContentsMargins(0, 0, 0, 0);
}

QWidget *ItemPropertySheet::makeGeneralPage(const NoteDocument &document, const IconBundle &icons)
{
    auto *page = new QWidget(this);
    const ItemAttributes &a = m_attributes;
    QStringList names = itemNameSuggestions();
    // The item's own name is offered beside the suggestions, but only when it is not empty.
    if (!m_setup.item->name().empty())
        names << qText(m_setup.item->name());
    m_name = makeEditableCombo(names, kNameLimit, qText(m_setup.item->name()), page);

    m_level = new QComboBox(page);
    m_level->addItems({tr("Same"), tr("Child"), tr("Top")});
    // A new item shows its insert level and may change it, except at Top. An existing item shows
    // no level and the box is disabled, so level() falls back to m_setup.level.
    if (m_setup.isNew) {
        m_level->setCurrentIndex(int(m_setup.level));
        m_level->setEnabled(m_setup.level != InsertLevel::Top);
    } else {
        m_level->setCurrentIndex(-1);
        m_level->setEnabled(false);
    }
    // The stored priority is clamped to 1..20 and shifted to an index: 0 selects index 0 and 25
    // selects index 19. values() adds the 1 back.
    m_priority = makeDropList(priorityTexts(), int(std::clamp<uint16_t>(a.priority, 1, 20)) - 1, page);
    QStringList categories = toStringList(document.categories());
    // Extra categories are matched ignoring case, so "work" is skipped when the document already
    // has "Work".
    for (const Text &category : m_setup.extraCategories)
        if (!categories.contains(qText(category), Qt::CaseInsensitive))
            categories << qText(category);
    m_category = makeEditableCombo(categories, kCategoryLimit, qText(a.category), page);
    m_type = makeDropList(statusTypeTexts(), a.statusType, page);
    m_auto = new QCheckBox(tr("Auto"), page);
    m_auto->setChecked(a.autoUpdate);
    m_completed = new QCheckBox(tr("Completed"), page);
    m_completed->setChecked(a.percentComplete == 100);
    m_percent = new QSpinBox(page);
    m_percent->setRange(0, 100);
    // Values above 100 are shown as 100, the spin box's maximum.
    m_percent->setValue(std::min<int>(a.percentComplete, 100));
    m_percent->setButtonSymbols(QAbstractSpinBox::PlusMinus);
    m_icon = makeIconPicker(icons, 6, page);
    m_icon->setValue(m_setup.item->icon());
    m_colour = makeColourPicker(7, false, page);
    // A stored colour outside the palette is shown as 0, the automatic colour.
    m_colour->setValue(a.colour < kColourCount ? a.colour : 0);

    // One control to a row, so that the page fits the narrowest screen; labels go above
    // their controls when a row is too narrow for both.
    auto *form = new QFormLayout(page);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(buddyLabel(tr("Name: "), m_name, page), m_name);
    form->addRow(buddyLabel(tr("Level:"), m_level, page), m_level);
    form->addRow(buddyLabel(tr("Priority:"), m_priority, page), m_priority);
    form->addRow(buddyLabel(tr("Category:"), m_category, page), m_category);
    form->addRow(buddyLabel(tr("Show Status:"), m_type, page), m_type);
    auto *checks = new QHBoxLayout;
    checks->addWidget(m_auto);
    checks->addWidget(m_completed);
    checks->addStretch(1);
    form->addRow(checks);
    form->addRow(buddyLabel(tr("% Complete:"), m_percent, page), m_percent);
    auto *pickers = new QHBoxLayout;
    pickers->addWidget(m_icon);
    pickers->addSpacing(12);
    pickers->addWidget(buddyLabel(tr("Colour:"), m_colour, page));
    pickers->addWidget(m_colour);
    pickers->addStretch(1);
    form->addRow(buddyLabel(tr("Icon:"), m_icon, page), pickers);

    // Both the status type and Auto decide which controls are enabled, so each change re-runs the
    // rules.
    connect(m_type, &QComboBox::currentIndexChanged, this, &ItemPropertySheet::applyStatusRules);
    connect(m_auto, &QCheckBox::toggled, this, &ItemPropertySheet::applyStatusRules);
    // Uses clicked, so only a user tap drives the percentage: 100 when checked, 0 when unchecked.
    connect(m_completed, &QCheckBox::clicked, this, [this](bool on) { m_percent->setValue(on ? 100 : 0); });
    connect(m_percent, &QSpinBox::valueChanged, this, [this](int value) {
        // The check box follows the percentage; blocking its signals keeps this programmatic
        // change from reaching its other receivers.
        const QSignalBlocker blocker(m_completed);
        m_completed->setChecked(value == 100);
    });
    applyStatusRules();
    return page;
}

QWidget *ItemPropertySheet::makeDetailsPage()
{
    auto *page = new QWidget(this);
    const ItemAttributes &a = m_attributes;
    m_italic = new QCheckBox(tr("Italic"), page);
    m_italic->setChecked(a.italic);
    m_showIcon = new QCheckBox(tr("Show Icon"), page);
    m_showIcon->setChecked(a.showIcon);
    m_dueDate = new OptionalDateEdit(page);
    m_dueDate->setDate(a.dueDate);
    m_dueDate->checkBox()->setAccessibleName(tr("Task/Due Date set"));
    // The stored duration is cut to the limit, so the edit does not start with more text than it
    // accepts.
    m_duration = new QLineEdit(qText(a.durationText).left(kDurationLimit), page);
    m_duration->setMaxLength(kDurationLimit);
    m_unit = makeDropList({tr("Minute(s)"), tr("Hour(s)"), tr("Day(s)"), tr("Week(s)"), tr("Month(s)")},
                          a.durationUnit, page);
    m_unit->setAccessibleName(tr("Task duration unit"));
    const Locale &locale = Locale::current();
    // A new item, or one without a creation time, shows "[New Item]" instead of a date and time.
    m_created = new QLabel(m_setup.isNew || !a.created.isSet()
                               ? tr("[New Item]")
                               : qText(locale.longDate(a.created)) + QLatin1Char(' ') +
                                     qText(locale.timeText(a.created)),
                           page);
    m_created->setWordWrap(true);

    auto *form = new QGridLayout(page);
    form->addWidget(m_italic, 0, 0);
    form->addWidget(m_showIcon, 0, 1);
    form->addWidget(buddyLabel(tr("Task/Due Date:"), m_dueDate, page), 1, 0, 1, 2);
    form->addWidget(m_dueDate, 2, 0, 1, 2);
    form->addWidget(buddyLabel(tr("Task Duration:"), m_duration, page), 3, 0, 1, 2);
    form->addWidget(m_duration, 4, 0);
    form->addWidget(m_unit, 4, 1);
    form->addWidget(new QLabel(tr("Created On:"), page), 5, 0, 1, 2);
    form->addWidget(m_created, 6, 0, 1, 2);
    // The empty last row takes the spare height, keeping the controls at the top of the page.
    form->setRowStretch(7, 1);
    return page;
}

QWidget *ItemPropertySheet::makeLinksPage(const NoteDocument &document, const IconBundle &icons)
{
    auto *page = new QWidget(this);
    size_t dropped = 0;
    for (const Text &link : m_setup.item->links()) {
        // An item link whose target the document no longer finds is dropped and counted. Every
        // other link is copied into m_linkHolder, and the pane shows and edits that copy.
        if (linkKind(link) == LinkKind::Item && !document.findItem(itemLinkHandle(link))) {
            ++dropped;
            continue;
        }
        m_linkHolder.links().push_back(link);
    }
    m_linksPane = new LinksPane(page);
    m_linksPane->setIcons(&icons);
    m_linksPane->setPartnerFolder(m_setup.linkBase);
    m_linksPane->showLinks(&m_linkHolder, &document);
    new PressAndHold(m_linksPane->list());
    // A link that asks to show another item closes the sheet as OK. If accept() refuses, for
    // example over an empty name, the sheet stays open and the request is forgotten.
    connect(m_linksPane, &LinksPane::revealItem, this, [this](NoteItem *target) {
        m_reveal = target;
        accept();
        if (result() != QDialog::Accepted)
            m_reveal = nullptr;
    });

    // The page's menus: Add (file, URL, item link) and Remove (all links).
    auto *add = new QPushButton(tr("Add"), page);
    auto *addMenu = new QMenu(add);
    auto *remove = new QPushButton(tr("Remove"), page);
    auto *removeMenu = new QMenu(remove);
    const auto entry = [this](QMenu *menu, const QString &text, LinksPane::Command command) {
        QAction *action = menu->addAction(text);
        connect(action, &QAction::triggered, m_linksPane, [this, command] { m_linksPane->run(command); });
        // Each menu entry is enabled or disabled from the pane's command state just before the
        // menu opens.
        connect(menu, &QMenu::aboutToShow, action,
                [this, action, command] { action->setEnabled(m_linksPane->state(command).enabled); });
    };
    entry(addMenu, tr("File Link..."), LinksPane::Command::AddFileLink);
    entry(addMenu, tr("URL..."), LinksPane::Command::AddUrl);
    entry(addMenu, tr("Item Link..."), LinksPane::Command::AddItemLink);
    entry(removeMenu, tr("All Links"), LinksPane::Command::DeleteAll);
    add->setMenu(addMenu);
    remove->setMenu(removeMenu);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_linksPane, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    if (dropped > 0)
        QMetaObject::invokeMethod(
            this,
            [this, dropped] {
                QMessageBox::warning(
                    this, programCaption(),
                    tr("%1 item link(s) are no longer valid because they have been deleted.  "
                       "These links will be removed.")
                        .arg(dropped));
            },
            Qt::QueuedConnection);
    return page;
}

void ItemPropertySheet::applyStatusRules()
{
    const bool automatic = m_auto->isChecked();
    // Percent complete can be edited only when Auto is off and the status type is not
    // StatusCheckBox. Completed depends only on Auto.
    m_percent->setEnabled(!automatic && m_type->currentIndex() != StatusCheckBox);
    m_completed->setEnabled(!automatic);
}

InsertLevel ItemPropertySheet::level() const
{
    const int index = m_level->currentIndex();
    // An index of -1 means an existing item whose level box is blank, which falls back to the
    // setup's level.
    return index < 0 ? m_setup.level : static_cast<InsertLevel>(index);
}

ItemDialogValues ItemPropertySheet::values() const
{
    ItemDialogValues values;
    values.name = toText(m_name->currentText());
    values.icon = static_cast<uint16_t>(m_icon->value());
    ItemAttributes &a = values.attributes;
    // Starts from the copied attributes, so any attribute without a control on these pages keeps
    // its stored value.
    a = m_attributes;
    a.priority = static_cast<uint16_t>(m_priority->currentIndex() + 1);
    a.category = toText(m_category->currentText());
    a.statusType = static_cast<uint16_t>(m_type->currentIndex());
    a.autoUpdate = m_auto->isChecked();
    a.percentComplete = static_cast<uint16_t>(m_percent->value());
    a.colour = static_cast<uint16_t>(m_colour->value());
    a.italic = m_italic->isChecked();
    a.showIcon = m_showIcon->isChecked();
    a.dueDate = m_dueDate->date();
    a.durationText = toText(m_duration->text());
    a.durationUnit = static_cast<uint16_t>(m_unit->currentIndex());
    return values;
}

std::vector<Text> ItemPropertySheet::links() const
{
    // Finishes any edit still open in the pane first, so it is part of the returned links.
    m_linksPane->finishEditing();
    return m_linksPane->links();
}

void ItemPropertySheet::accept()
{
    // Only an existing item needs a name; a new item may be accepted with an empty one. On refusal
    // the General page is brought forward and the name box takes focus.
    if (!m_setup.isNew && m_name->currentText().isEmpty()) {
        m_pages->setCurrentIndex(General);
        QMessageBox::warning(this, programCaption(), tr("Please enter a name."));
        m_name->setFocus();
        return;
    }
    FormFrame::accept();
}

} // namespace lumarind
