#pragma once

#include "core/calendar/calendarconnection.h"

class QWidget;

namespace lumarind {

/// The calendar commands' side in a Qt program: the question about the children and the
/// failure in message boxes captioned as the handheld's, and a new entry shown with the
/// desktop's handler for calendar files.
class CalendarDialogs final : public CalendarPorts {
public:
    explicit CalendarDialogs(QWidget *parent) : m_parent(parent) {}

    bool askYesNo(const Text &question) override;
    void display(const std::string &path) override;
    void showFailure(const Text &message) override;

private:
    QWidget *m_parent;
};

} // namespace lumarind
