#pragma once

#include "core/exchange/itemexport.h"
#include "core/exchange/outlineimport.h"
#include "core/exchange/textexport.h"
#include "core/lifecycle/lifecycleports.h"
#include "core/lifecycle/lifecycletexts.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace lumarind {

class DocumentSession;

/// The file dialogs of the exports and the import, by what they are for. The text exports
/// offer two file types (0 ANSI text, 1 Unicode text), the import four (0 a text file, 1 a
/// note file, 2 an OPML file, 3 a Markdown file); the others one.
enum class ExchangeDialog {
    ExportView,
    ExportLinks,
    ExportAllNotes,
    ExportXml,
    ExportItems,
    Import,
    ExportOpml,
    ExportMarkdown
};

/// The import dialog's file types.
enum ImportFileType : int { ImportText = 0, ImportNoteFile = 1, ImportOpml = 2, ImportMarkdown = 3 };

/// A file chosen in one of those dialogs and the index of its file type.
struct ExchangeFile {
    std::string path;
    int type = 0;
};

/// Work that may take long, by what the program may show while it runs.
enum class LongWork { Exporting, ExportingItems, Importing };

/// What the exports and the import need from a program beyond its message port: its
/// dialogs, a way to run long work, and the replacement of the open document by a text
/// import. The programs answer with their windows; tests script the answers.
class ExchangePorts {
public:
    virtual ~ExchangePorts() = default;

    /// The indent or separator dialog opened on current; the choice at OK, nullopt on Cancel.
    virtual std::optional<uint16_t> chooseReportOption(TextReport report, uint16_t current) = 0;
    /// "Export Items..."; nullopt on Cancel.
    virtual std::optional<ItemExportRun> chooseItems(const ListTitle &root, bool rootSelected,
                                                     bool deleteAfter) = 0;
    /// The save dialog of an export (it asks before replacing a file) or the open dialog of
    /// the import, opened in folder (empty: where it last was); nullopt on Cancel.
    virtual std::optional<ExchangeFile> chooseFile(ExchangeDialog dialog, const std::string &folder) = 0;
    /// Runs work that only reads the document; the program may run it off its user-interface
    /// thread while its window keeps painting, but returns only when it is done.
    virtual void runLong(LongWork kind, const std::function<void()> &work) = 0;

    /// The program's save check before a text import replaces the open document; false when
    /// the user cancelled.
    virtual bool saveBeforeReplace() = 0;
    /// The open document is about to be replaced: nothing may refer to its tree any more.
    virtual void beginReplace() = 0;
    /// The document holds the imported text file (imported) or an empty untitled one.
    virtual void endReplace(bool imported) = 0;
};

/// The export choices a program keeps in its settings.
struct ExchangeSettings {
    uint16_t &viewIndent;                    ///< Export View's indent
    uint16_t &otherSeparator;                ///< the level separator of Export Links and Export All Notes
    const uint16_t &xmlEncoding;             ///< the XML export's encoding
    std::function<bool()> deleteAfterExport; ///< Export Items opens with Delete After Export ticked

    /// The choices of either program's settings, which name them alike.
    template<typename Settings> static ExchangeSettings of(Settings &settings)
    {
        return {settings.expViewSep, settings.expOtherSep, settings.xmlEncode,
                [&settings] { return settings.deleteItemsAfterExport(); }};
    }
};

/// The File > Import and File > Export commands of a program: each runs its dialogs, the
/// core's writer or reader, and the messages of the outcome. Every change of the document
/// goes through the session, so an import or a Delete After Export can be undone; a failed
/// write or read changes nothing in the document, and a failed write says why in the
/// operating system's words.
class ExchangeFlow {
public:
    /// Messages, the note type and the password of a merged file go through ui, worded by
    /// texts (kept by reference); the rest through ports.
    ExchangeFlow(DocumentSession &session, ExchangeSettings settings, LifecycleUi &ui,
                 const LifecycleTexts &texts, ExchangePorts &ports);
    ExchangeFlow(DocumentSession &, ExchangeSettings, LifecycleUi &, LifecycleTexts &&,
                 ExchangePorts &) = delete;

    void exportReport(TextReport report);
    void exportXml();
    void exportOpml();
    void exportMarkdown();
    void exportItems();
    void importFile();

private:
    void importTextFile(const std::string &path);
    void importOutlineFile(const std::string &path, OutlineFormat format);
    void importNoteFile(const std::string &path);
    void showMessage(std::string_view text, MessageIcon icon);
    /// The failure message of an export with the operating system's reason when it gave one.
    void showWriteFailure(std::string_view text, const std::optional<FileError> &why);
    /// The dialogs open in the folder of the note file that is open.
    std::optional<ExchangeFile> chooseFile(ExchangeDialog dialog);
    /// The save dialog of an export; the open note file is refused (with the message) as a target.
    std::optional<ExchangeFile> chooseExportFile(ExchangeDialog dialog);

    DocumentSession &m_session;
    ExchangeSettings m_settings;
    LifecycleUi &m_ui;
    const LifecycleTexts &m_texts;
    ExchangePorts &m_ports;
};

} // namespace lumarind
