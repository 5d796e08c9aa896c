/*
 * Pairs a check box with a date picker so a field can hold either a date or nothing. The check box
 * decides: date() gives nullopt while it is off, whatever the picker shows. Both the toggle and a
 * change of the picked date emit dateChanged.
 */
#include "widgets/optionaldateedit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

namespace lumarind {

OptionalDateEdit::OptionalDateEdit(QWidget *parent)
    : QWidget(parent), m_check(new QCheckBox(this)), m_edit(new QDateEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_check);
    layout->addWidget(m_edit, 1);
    m_check->setAccessibleName(tr("Use a date"));
    m_edit->setCalendarPopup(true);
    m_edit->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    // Tabbing into the widget lands on the check box, which is always enabled, rather than on a
    // picker that may be greyed out.
    setFocusProxy(m_check);
    // Called before the connections below, so building the widget emits no dateChanged.
    setDate(std::nullopt);
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        m_edit->setEnabled(on);
        emit dateChanged();
    });
    connect(m_edit, &QDateEdit::dateChanged, this, &OptionalDateEdit::dateChanged);
}

std::optional<QDate> OptionalDateEdit::date() const
{
    if (!m_check->isChecked())
        return std::nullopt;
    return m_edit->date();
}

void OptionalDateEdit::setDate(std::optional<QDate> date)
{
    // An invalid date is treated like nullopt: the picker shows today and the check box is
    // cleared.
    m_edit->setDate(date && date->isValid() ? *date : QDate::currentDate());
    m_check->setChecked(date && date->isValid());
    m_edit->setEnabled(m_check->isChecked());
}

} // namespace lumarind
