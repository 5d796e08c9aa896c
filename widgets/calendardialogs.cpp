#include "widgets/calendardialogs.h"

#include "core/lifecycle/lifecycletexts.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace lumarind {

namespace {

QString caption()
{
    return QString::fromStdU16String(deviceString(DeviceStrCaption).value_or(u"Lumarind"));
}

} // namespace

bool CalendarDialogs::askYesNo(const Text &question)
{
    return QMessageBox::question(m_parent, caption(), QString::fromStdU16String(question),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void CalendarDialogs::display(const std::string &path)
{
    // The file is handed over as a file URL, never through a command line.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void CalendarDialogs::showFailure(const Text &message)
{
    QMessageBox::critical(m_parent, caption(), QString::fromStdU16String(message));
}

} // namespace lumarind
