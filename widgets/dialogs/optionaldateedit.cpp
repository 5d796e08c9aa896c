/*
 * Holds an optional date as a check box paired with a date edit, where ticked means a date is set.
 * setDate splits a CalendarTime into the QDate shown and a stored time of day; date() joins the
 * shown date with that time again. changed fires on a tick change or a date change.
 */
#include "widgets/dialogs/optionaldateedit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

namespace lumarind {

OptionalDateEdit::OptionalDateEdit(QWidget *parent)
    : QWidget(parent), m_check(new QCheckBox(this)), m_edit(new QDateEdit(this))
{
    m_check->setAccessibleName(tr("Has a date"));
    m_edit->setCalendarPopup(true);
    // Today's date is ready so ticking the box shows a date straight away.
    m_edit->setDate(QDate::currentDate());
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_check);
    layout->addWidget(m_edit, 1);
    // Focus given to the widget, for example through a buddy label, lands on the check box.
    setFocusProxy(m_check);
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        m_edit->setEnabled(on);
        emit changed();
    });
    connect(m_edit, &QDateEdit::dateChanged, this, &OptionalDateEdit::changed);
    m_edit->setEnabled(false);
}

void OptionalDateEdit::setDate(const CalendarTime &date)
{
    // Clearing first means a date without a stored time comes back at midnight from date().
    m_timeOfDay = {};
    if (date.isSet()) {
        m_timeOfDay.hour = date.hour;
        m_timeOfDay.minute = date.minute;
        m_timeOfDay.second = date.second;
        m_timeOfDay.millisecond = date.millisecond;
        const QDate shown(date.year, date.month, date.day);
        // An impossible year, month or day leaves the picker's previous date, yet the widget still
        // counts as having a date.
        if (shown.isValid())
            m_edit->setDate(shown);
    }
    // Changing the tick emits toggled, which enables the edit and emits changed.
    setHasDate(date.isSet());
}

CalendarTime OptionalDateEdit::date() const
{
    if (!hasDate())
        return {};
    const QDate shown = m_edit->date();
    // Only the shown day comes from the picker; the remembered time of day is laid over it.
    CalendarTime date = CalendarTime::fromDate(shown.year(), shown.month(), shown.day());
    date.hour = m_timeOfDay.hour;
    date.minute = m_timeOfDay.minute;
    date.second = m_timeOfDay.second;
    date.millisecond = m_timeOfDay.millisecond;
    return date;
}

bool OptionalDateEdit::hasDate() const
{
    return m_check->isChecked();
}

void OptionalDateEdit::setHasDate(bool on)
{
    m_check->setChecked(on);
    m_edit->setEnabled(on);
}

} // namespace lumarind
