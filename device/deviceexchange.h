#pragma once

#include "core/exchange/exchangeflow.h"
#include "core/lifecycle/lifecycletexts.h"

class QWidget;

namespace lumarind {

class DeviceForms;
struct DeviceSettings;

/// The handheld's exports: the core's flow with the handheld's option forms, its file
/// dialog and its wait cursor.
class DeviceExchange final : private ExchangePorts {
public:
    /// Everything given outlives this object.
    DeviceExchange(QWidget *window, DocumentSession &session, DeviceSettings &settings, LifecycleUi &ui,
                   DeviceForms &forms);

    void exportReport(TextReport report) { m_flow.exportReport(report); }
    void exportXml() { m_flow.exportXml(); }
    void exportItems() { m_flow.exportItems(); }

private:
    // ExchangePorts
    std::optional<uint16_t> chooseReportOption(TextReport report, uint16_t current) override;
    std::optional<ItemExportRun> chooseItems(const ListTitle &root, bool rootSelected,
                                             bool deleteAfter) override;
    std::optional<ExchangeFile> chooseFile(ExchangeDialog dialog, const std::string &folder) override;
    void runLong(LongWork kind, const std::function<void()> &work) override;
    // The handheld imports note files only, through its own command; a text import never
    // replaces its document.
    bool saveBeforeReplace() override { return false; }
    void beginReplace() override {}
    void endReplace(bool) override {}

    QWidget *m_window;
    DeviceSettings &m_settings;
    LifecycleUi &m_ui;
    DeviceForms &m_forms;
    LifecycleTexts m_texts = LifecycleTexts::device();
    ExchangeFlow m_flow;
};

} // namespace lumarind
