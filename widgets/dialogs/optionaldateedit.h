#pragma once

#include "core/platform/calendartime.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace lumarind {

/// A date picker with a "none" state: a box that says whether there is a date, and the
/// date itself (with a calendar popup), enabled only while the box is ticked.
class OptionalDateEdit : public QWidget {
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget *parent = nullptr);

    /// An unset time shows the none state (with today's date ready in the picker). The time
    /// of day of a set date is kept for date().
    void setDate(const CalendarTime &date);
    /// The date shown, with the time of day it was given (midnight for a new date); an unset
    /// time in the none state.
    CalendarTime date() const;
    bool hasDate() const;
    void setHasDate(bool on);

    QCheckBox *checkBox() const { return m_check; }
    QDateEdit *dateEdit() const { return m_edit; }

signals:
    void changed();

private:
    QCheckBox *m_check;
    QDateEdit *m_edit;
    CalendarTime m_timeOfDay; // hour, minute, second and millisecond of the date given
};

} // namespace lumarind
