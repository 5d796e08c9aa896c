#pragma once

#include "core/calendar/calendarconnection.h"

class QWidget;

namespace lumarind {

/// The calendar commands' side in a Qt program: the question about the children and the
/// failure through the program's messages (ProgramMessages), and a new entry shown with the
/// desktop's handler for calendar files.
class CalendarDialogs final : public CalendarPorts {
public:
    explicit CalendarDialogs(QWidget * /*parent*/ = nullptr) {}

    bool askYesNo(const Text &question) override;
    void display(const std::string &path) override;
    void showFailure(const Text &message) override;
};

} // namespace lumarind
