#pragma once

#include "core/exchange/exchangeflow.h"
#include "core/lifecycle/documentlifecycle.h"
#include "core/session/documentsession.h"
#include "core/settings/appsettings.h"
#include "widgets/common/filedialog.h"
#include "widgets/shell/exportoptionsdialog.h"

#include <memory>
#include <optional>

class QWidget;

namespace lumarind {

class IconBundle;

/// The dialogs of the exports and imports. The desktop answers with its windows; tests
/// script the answers.
class ExchangeUi {
public:
    virtual ~ExchangeUi() = default;
    /// The indent or separator dialog opened on current; the choice at OK, nullopt on Cancel.
    virtual std::optional<uint16_t> chooseReportOption(TextReport report, uint16_t current) = 0;
    /// "Export Items..."; nullopt on Cancel.
    virtual std::optional<ItemExportRun> chooseItems(const ListTitle &root, bool rootSelected,
                                                     bool deleteAfter) = 0;
    /// Save dialog that asks before replacing a file; nullopt on Cancel.
    virtual std::optional<ChosenFile> chooseSaveFile(const FileDialogSetup &setup) = 0;
    /// Open dialog for an existing file; nullopt on Cancel.
    virtual std::optional<ChosenFile> chooseOpenFile(const FileDialogSetup &setup) = 0;
};

/// The desktop's side of the File > Import and File > Export commands: its dialogs, its
/// progress window and its frame answer the ports of the core's ExchangeFlow, which runs the
/// commands.
class ExchangeDialogs final : private ExchangePorts {
public:
    /// messages and questions (message boxes, note type, password) go through ui; frame is
    /// told of a document built from a text file.
    ExchangeDialogs(QWidget *window, DocumentSession &session, DocumentLifecycle &lifecycle, LifecycleUi &ui,
                    LifecycleFrame &frame, AppSettings &settings);
    ~ExchangeDialogs() override;

    /// Replaces the desktop's dialogs (tests).
    void setUi(std::unique_ptr<ExchangeUi> dialogs);
    /// The item pictures of the Export Items tree.
    void setItemIcons(const IconBundle *icons) { m_icons = icons; }

    /// Runs ExportView, ExportXml, ExportLinks, ExportAllNotes, ExportItems or FileImport;
    /// false for other commands.
    bool run(int commandId);

private:
    std::optional<uint16_t> chooseReportOption(TextReport report, uint16_t current) override;
    std::optional<ItemExportRun> chooseItems(const ListTitle &root, bool rootSelected,
                                             bool deleteAfter) override;
    std::optional<ExchangeFile> chooseFile(ExchangeDialog dialog, const std::string &folder) override;
    void runLong(LongWork kind, const std::function<void()> &work) override;
    bool saveBeforeReplace() override;
    void beginReplace() override;
    void endReplace(bool imported) override;

    QWidget *m_window;
    DocumentSession &m_session;
    DocumentLifecycle &m_lifecycle;
    LifecycleFrame &m_frame;
    std::unique_ptr<ExchangeUi> m_dialogs;
    const IconBundle *m_icons = nullptr;
    ExchangeFlow m_flow;
};

} // namespace lumarind
