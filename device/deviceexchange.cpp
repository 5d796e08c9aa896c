/*
 * Connects the core ExchangeFlow to the handheld. The flow drives each export and calls back into
 * the ports below: option forms, item choice, file dialog and long work. The report separator
 * choices pass through the device settings, where the forms read them and write them back. The
 * text sets in m_texts are built before m_flow, because the members are declared in that order;
 * the flow is given a reference to them, so that order is required.
 */
#include "device/deviceexchange.h"

#include "core/settings/devicesettings.h"
#include "device/forms/deviceforms.h"
#include "widgets/shell/exchangefiles.h"

namespace lumarind {

DeviceExchange::DeviceExchange(QWidget *window, DocumentSession &session, DeviceSettings &settings,
                               LifecycleUi &ui, DeviceForms &forms)
    : m_window(window), m_settings(settings), m_ui(ui), m_forms(forms),
      m_flow(session, ExchangeSettings::of(settings), ui, m_texts, *this)
{}

// View reports use expViewSep, while Links and All Notes share expOtherSep. The current choice is
// written into that field first, so that the form opens on it.
std::optional<uint16_t> DeviceExchange::chooseReportOption(TextReport report, uint16_t current)
{
    // The forms open on the stored choice and store the one taken at OK.
    const bool view = report == TextReport::View;
    uint16_t &stored = view ? m_settings.expViewSep : m_settings.expOtherSep;
    stored = current;
    const DeviceForms::ExportKind kind = view                          ? DeviceForms::ExportKind::View
                                         : report == TextReport::Links ? DeviceForms::ExportKind::Links
                                                                       : DeviceForms::ExportKind::Notes;
    // If the form is cancelled, the flow gets nullopt and the export stops.
    if (!m_forms.exportWithOptions(kind))
        return std::nullopt;
    // After OK this holds what the form stored; it is returned even if the user left the choice
    // unchanged.
    return stored;
}

// The title and the two flags are ignored here, because the Items form fills in the whole run
// itself.
std::optional<ItemExportRun> DeviceExchange::chooseItems(const ListTitle &, bool, bool)
{
    ItemExportRun run;
    if (!m_forms.exportWithOptions(DeviceForms::ExportKind::Items, &run))
        return std::nullopt;
    return run;
}

std::optional<ExchangeFile> DeviceExchange::chooseFile(ExchangeDialog dialog, const std::string &folder)
{
    // Import opens an existing file; every other exchange dialog saves.
    const FileDialogSetup setup = exchangeFileDialog(dialog, folder);
    const std::optional<ChosenFile> chosen = runFileDialog(
        m_window, setup, dialog == ExchangeDialog::Import ? FileDialogMode::Open : FileDialogMode::Save);
    if (!chosen)
        return std::nullopt;
    return ExchangeFile{chosen->path, chosen->filter};
}

// The kind of work is ignored. The wait cursor is shown around the work, which runs on this thread
// and therefore blocks the screen until it is done.
void DeviceExchange::runLong(LongWork, const std::function<void()> &work)
{
    m_ui.setWaitCursor(true);
    work();
    m_ui.setWaitCursor(false);
}

} // namespace lumarind
