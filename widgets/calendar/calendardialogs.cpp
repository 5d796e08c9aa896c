#include "widgets/calendar/calendardialogs.h"

#include "widgets/common/programmessages.h"

#include <QDesktopServices>
#include <QUrl>

namespace lumarind {

bool CalendarDialogs::askYesNo(const Text &question)
{
    return ProgramMessages::current().askYesNoDefaultNo(question, MessageIcon::Question);
}

void CalendarDialogs::display(const std::string &path)
{
    // The file is handed over as a file URL, never through a command line.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void CalendarDialogs::showFailure(const Text &message)
{
    ProgramMessages::current().showMessage(message, MessageIcon::Stop);
}

} // namespace lumarind
