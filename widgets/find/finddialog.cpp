/*
 * Shows a FindForm in the Find dialog's controls and reads one back. Every optional field has a
 * "not set" state: entry 0 "[Any]" for priority, category and colour, the partial state of the
 * tristate Completed box, and the unticked date box. setForm and form() map the two ways between
 * those states and the form's empty optionals. The constructor fills the lists and calls setForm;
 * Clear loads FindForm::cleared with the case option given at construction.
 */
#include "widgets/find/finddialog.h"

#include "widgets/common/colourcombobox.h"
#include "widgets/dialogs/optionaldateedit.h"
#include "widgets/platform/qtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumarind {

namespace {

// Builds a label and gives its buddy an accessible name made from the label's text; "&Name:" gives
// "Name".
QLabel *buddyLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    // Screen readers announce the field by its label, without the mnemonic or the colon.
    QString name = text;
    name.remove(QLatin1Char('&'));
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    buddy->setAccessibleName(name);
    return label;
}

} // namespace

FindDialog::FindDialog(std::span<const Text> categories, const FindForm &form, bool caseInsensitiveOption,
                       QWidget *parent)
    : QDialog(parent), m_categories(categories.begin(), categories.end()),
      m_caseOption(caseInsensitiveOption), m_name(new QLineEdit(this)), m_priority(new QComboBox(this)),
      m_category(new QComboBox(this)), m_comparison(new QComboBox(this)), m_date(new OptionalDateEdit(this)),
      m_phrase(new QLineEdit(this)), m_colour(new ColourComboBox(this)),
      m_completed(new QCheckBox(tr("Co&mpleted"), this)),
      m_case(new QCheckBox(tr("Cas&e Insensitive"), this)), m_clear(new QPushButton(tr("C&lear"), this))
{
    setWindowTitle(tr("Find..."));
    m_name->setMaxLength(int(FindForm::kMaxName));
    m_phrase->setMaxLength(int(FindForm::kMaxPhrase));
    m_priority->addItem(tr("[Any]"));
    // With "[Any]" at 0, entry p is priority p, so the index equals the priority.
    for (uint16_t p = 1; p <= FindForm::kMaxPriority; ++p)
        m_priority->addItem(QString::number(p));
    m_category->addItem(tr("[Any]"));
    for (const Text &category : m_categories)
        m_category->addItem(qText(category));
    m_comparison->addItems({tr("Less Than"), tr("Equal To"), tr("Greater Than")});
    // Inserting "[Any]" at 0 moves colour index k to entry k + 1.
    m_colour->insertItem(0, tr("[Any]"));
    // The partial state stands for "any completion".
    m_completed->setTristate(true);

    auto *grid = new QGridLayout;
    int row = 0;
    const auto addRow = [&](const QString &label, QWidget *field) {
        grid->addWidget(buddyLabel(label, field, this), row, 0);
        grid->addWidget(field, row++, 1);
    };
    addRow(tr("&Name:"), m_name);
    addRow(tr("&Priority:"), m_priority);
    addRow(tr("&Category:"), m_category);
    auto *dateRow = new QWidget(this);
    auto *dateLayout = new QHBoxLayout(dateRow);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateLayout->addWidget(m_comparison);
    dateLayout->addWidget(m_date, 1);
    // The date row's label has the comparison box as its buddy, so its mnemonic and accessible
    // name go there; the date edit gets its own name below.
    grid->addWidget(buddyLabel(tr("Task/Due Da&te:"), m_comparison, this), row, 0);
    grid->addWidget(dateRow, row++, 1);
    m_date->dateEdit()->setAccessibleName(tr("Task/Due Date"));
    addRow(tr("Note P&hrase:"), m_phrase);
    addRow(tr("C&olour:"), m_colour);
    grid->addWidget(m_completed, row++, 1);
    grid->addWidget(m_case, row++, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(m_clear, QDialogButtonBox::ResetRole);
    // Clear never becomes the default button when it takes focus, so Enter does not clear the
    // form.
    m_clear->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_clear, &QPushButton::clicked, this, &FindDialog::clear);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    setForm(form);
}

QComboBox *FindDialog::colourBox() const
{
    return m_colour;
}

void FindDialog::clear()
{
    setForm(FindForm::cleared(m_caseOption));
    m_name->setFocus();
}

void FindDialog::setForm(const FindForm &form)
{
    m_name->setText(qText(form.name));
    // The index equals the priority, and an unset priority shows "[Any]".
    m_priority->setCurrentIndex(form.priority ? int(*form.priority) : 0);
    int category = 0;
    if (form.category) {
        const auto found = std::find(m_categories.begin(), m_categories.end(), *form.category);
        // A category no longer listed leaves the box without a choice, which is "[Any]".
        category = found != m_categories.end() ? int(found - m_categories.begin()) + 1 : -1;
    }
    m_category->setCurrentIndex(category);
    // The comparison value is used directly as the index of Less Than, Equal To or Greater Than.
    m_comparison->setCurrentIndex(form.dateComparison);
    m_date->setDate(form.date ? *form.date : CalendarTime());
    m_phrase->setText(qText(form.phrase));
    // Entry 0 is "[Any]", entry k + 1 colour index k.
    m_colour->setCurrentIndex(form.colour && *form.colour + 1 < m_colour->count() ? *form.colour + 1 : 0);
    // No completion value gives the partial state, 100 gives ticked, and any other value gives
    // unticked.
    m_completed->setCheckState(!form.completed          ? Qt::PartiallyChecked
                               : *form.completed == 100 ? Qt::Checked
                                                        : Qt::Unchecked);
    m_case->setChecked(form.caseInsensitive);
}

FindForm FindDialog::form() const
{
    FindForm form;
    form.name = toText(m_name->text());
    // Index 0 ("[Any]") leaves the priority unset.
    if (m_priority->currentIndex() > 0)
        form.priority = uint16_t(m_priority->currentIndex());
    if (const int category = m_category->currentIndex();
        category > 0 && size_t(category) <= m_categories.size())
        form.category = m_categories[size_t(category) - 1];
    // -1, when no entry is chosen, is stored as 0.
    form.dateComparison = uint8_t(std::max(0, m_comparison->currentIndex()));
    if (m_date->hasDate()) {
        const CalendarTime date = m_date->date();
        // Only the day is searched for; the time of day the date edit keeps is dropped.
        form.date = CalendarTime::fromDate(date.year, date.month, date.day);
    }
    form.phrase = toText(m_phrase->text());
    switch (m_completed->checkState()) {
    case Qt::Checked:
        form.completed = 100;
        break;
    case Qt::Unchecked:
        form.completed = 0;
        break;
    case Qt::PartiallyChecked:
        break;
    }
    if (m_colour->currentIndex() > 0)
        form.colour = uint16_t(m_colour->currentIndex() - 1);
    form.caseInsensitive = m_case->isChecked();
    return form;
}

} // namespace lumarind
