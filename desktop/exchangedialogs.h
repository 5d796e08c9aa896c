#pragma once

#include "core/exchange/itemexport.h"
#include "core/lifecycle/documentlifecycle.h"
#include "core/session/documentsession.h"
#include "core/settings/appsettings.h"
#include "widgets/exportoptionsdialog.h"
#include "widgets/filedialog.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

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

/// The File > Import and File > Export commands of the desktop program: each runs its
/// dialogs, the core's writer or reader, and the messages of the outcome. Every change of
/// the document goes through the session, so an import or a Delete After Export can be
/// undone; a failed write or read changes nothing in the document.
class ExchangeDialogs {
public:
    /// messages and questions (message boxes, note type, password) go through ui; frame is
    /// told of a document built from a text file.
    ExchangeDialogs(QWidget *window, DocumentSession &session, DocumentLifecycle &lifecycle, LifecycleUi &ui,
                    LifecycleFrame &frame, AppSettings &settings);
    ~ExchangeDialogs();

    /// Replaces the desktop's dialogs (tests).
    void setUi(std::unique_ptr<ExchangeUi> dialogs);
    /// The item pictures of the Export Items tree.
    void setItemIcons(const IconBundle *icons) { m_icons = icons; }

    /// Runs ExportView, ExportXml, ExportLinks, ExportAllNotes, ExportItems or FileImport;
    /// false for other commands.
    bool run(int commandId);

    void exportReport(TextReport report);
    void exportXml();
    void exportItems();
    void importFile();

private:
    void importTextFile(const std::string &path);
    void importNoteFile(const std::string &path);
    /// Shows a text of the exchange table through the program's translation.
    void showMessage(std::string_view text, MessageIcon icon);
    /// The file dialogs open in the folder of the note file that is open.
    FileDialogSetup fileSetup(const QString &title, const QStringList &filters, const char *suffix) const;
    /// The save dialog of an export; the open note file is refused (with the message) as a target.
    std::optional<ChosenFile> chooseExportFile(const FileDialogSetup &setup);

    QWidget *m_window;
    DocumentSession &m_session;
    DocumentLifecycle &m_lifecycle;
    LifecycleUi &m_ui;
    LifecycleFrame &m_frame;
    AppSettings &m_settings;
    std::unique_ptr<ExchangeUi> m_dialogs;
    const IconBundle *m_icons = nullptr;
};

} // namespace lumarind
