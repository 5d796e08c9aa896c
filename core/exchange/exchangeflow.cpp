/*
 * Runs the File > Export and File > Import commands. Each one asks for its options and file
 * through the ports, runs the writer or reader inside runLong, and then reports the outcome
 * through the user-interface port. Exports only read the document, and a failed write is reported
 * with the sink's operating-system reason. Text and outline imports replace the open document, so
 * they run the save check first and wrap the replacement in beginReplace and endReplace. Note-file
 * imports merge under the selection, and any password is checked after the read, on the calling
 * thread.
 */
#include "core/exchange/exchangeflow.h"

#include "core/exchange/exchangetexts.h"
#include "core/exchange/exportsink.h"
#include "core/exchange/markdownexport.h"
#include "core/exchange/notefileimport.h"
#include "core/exchange/opmlexport.h"
#include "core/exchange/textimport.h"
#include "core/exchange/xmlexport.h"
#include "core/lifecycle/passwordprompt.h"
#include "core/platform/filesystem.h"
#include "core/session/documentsession.h"

namespace lumarind {

namespace {

/// The password of the file being merged is asked once the file has been read: the read
/// may run off the user-interface thread, where no dialog may open.
class LaterPassword final : public ImportPrompt {
public:
    // Accepts any password during the read and only records that one was asked; importNoteFile
    // checks imported.password afterwards with PasswordPrompt, where a dialog may open.
    bool verifyPassword(const Text &) override
    {
        asked = true;
        return true;
    }
    // Stays false for a file that never asked, and then the password check is skipped.
    bool asked = false;
};

// Maps a text report to its save dialog; AllNotes breaks out to the final return, which also
// catches a value outside the enum.
ExchangeDialog dialogOf(TextReport report)
{
    switch (report) {
    case TextReport::View:
        return ExchangeDialog::ExportView;
    case TextReport::Links:
        return ExchangeDialog::ExportLinks;
    case TextReport::AllNotes:
        break;
    }
    return ExchangeDialog::ExportAllNotes;
}

} // namespace

ExchangeFlow::ExchangeFlow(DocumentSession &session, ExchangeSettings settings, LifecycleUi &ui,
                           const LifecycleTexts &texts, ExchangePorts &ports)
    : m_session(session), m_settings(std::move(settings)), m_ui(ui), m_texts(texts), m_ports(ports)
{}

void ExchangeFlow::showMessage(std::string_view text, MessageIcon icon)
{
    m_ui.showMessage(exchangetexts::translated(text), icon);
}

void ExchangeFlow::showWriteFailure(std::string_view text, const std::optional<FileError> &why)
{
    // Without a reason from the sink, code 0 is passed to withReason.
    m_ui.showMessage(m_texts.withReason(exchangetexts::translated(text), why ? why->code : 0),
                     MessageIcon::Stop);
}

std::optional<ExchangeFile> ExchangeFlow::chooseFile(ExchangeDialog dialog)
{
    const NoteDocument &document = m_session.document();
    // An untitled document has no folder, so the empty path lets the dialog open where it last
    // was.
    return m_ports.chooseFile(dialog, document.isUntitled() ? std::string() : directoryOf(document.path()));
}

std::optional<ExchangeFile> ExchangeFlow::chooseExportFile(ExchangeDialog dialog)
{
    std::optional<ExchangeFile> file = chooseFile(dialog);
    // Replacing the open note file on disk would lose it behind the program's back.
    const NoteDocument &document = m_session.document();
    // Only a titled document has a file on disk that the chosen path could name.
    if (file && !document.isUntitled() && sameFile(file->path, document.path())) {
        showMessage(exchangetexts::kTargetIsOpenFile, MessageIcon::Exclamation);
        return std::nullopt;
    }
    return file;
}

void ExchangeFlow::exportReport(TextReport report)
{
    // View edits the indent, Links and All Notes the separator. The reference reaches through
    // ExchangeSettings into the program's own settings, so the assignment below stores the choice
    // there.
    uint16_t &setting = report == TextReport::View ? m_settings.viewIndent : m_settings.otherSeparator;
    const std::optional<uint16_t> option = m_ports.chooseReportOption(report, setting);
    if (!option)
        return;
    // Kept even when the save dialog is cancelled next.
    setting = *option;
    const std::optional<ExchangeFile> file = chooseExportFile(dialogOf(report));
    if (!file)
        return;
    const NoteDocument &document = m_session.document();
    const GroupedView *grouped = m_session.editor().groupedView();
    bool written = false;
    std::optional<FileError> why;
    // The lambda captures by reference; runLong returns only once the work is done, so written and
    // why hold its results afterwards.
    m_ports.runLong(LongWork::Exporting, [&] {
        // Type 1 of the text-export dialog is Unicode text.
        ExportSink sink(file->path, file->type == 1);
        switch (report) {
        case TextReport::View:
            written = grouped ? writeOutline(sink, grouped->title(), setting, false)
                              : writeOutline(sink, document.root(), setting, true);
            break;
        case TextReport::Links:
            written = writeLinks(sink, document.root(), setting);
            break;
        case TextReport::AllNotes:
            written = writeAllNotes(sink, document.root(), document.noteKind(), setting);
            break;
        }
        // The sink's error is read before the sink is destroyed at the end of the lambda.
        why = sink.fileError();
    });
    if (!written)
        showWriteFailure(exchangetexts::kExportFailed, why);
}

void ExchangeFlow::exportXml()
{
    const std::optional<ExchangeFile> file = chooseExportFile(ExchangeDialog::ExportXml);
    if (!file)
        return;
    const NoteDocument &document = m_session.document();
    // The encoding is copied into a local before the work, which may run off the user-interface
    // thread.
    const uint16_t encoding = m_settings.xmlEncoding;
    bool written = false;
    std::optional<FileError> why;
    m_ports.runLong(LongWork::Exporting, [&] {
        ExportSink sink(file->path, false);
        written = writeXmlDocument(sink, document.root(), document.noteKind(), encoding);
        why = sink.fileError();
    });
    if (!written)
        showWriteFailure(exchangetexts::kExportFailed, why);
}

void ExchangeFlow::exportOpml()
{
    const std::optional<ExchangeFile> file = chooseExportFile(ExchangeDialog::ExportOpml);
    if (!file)
        return;
    const NoteDocument &document = m_session.document();
    bool written = false;
    std::optional<FileError> why;
    m_ports.runLong(LongWork::Exporting, [&] {
        ExportSink sink(file->path, false);
        written = writeOpmlDocument(sink, document);
        why = sink.fileError();
    });
    if (!written)
        showWriteFailure(exchangetexts::kExportFailed, why);
}

void ExchangeFlow::exportMarkdown()
{
    const std::optional<ExchangeFile> file = chooseExportFile(ExchangeDialog::ExportMarkdown);
    if (!file)
        return;
    const NoteDocument &document = m_session.document();
    bool written = false;
    std::optional<FileError> why;
    // Filled by the writer with the counts of drawings and voice clips that Markdown could not
    // carry.
    MarkdownExportSummary summary;
    m_ports.runLong(LongWork::Exporting, [&] {
        ExportSink sink(file->path, false);
        written = writeMarkdownDocument(sink, document, summary);
        why = sink.fileError();
    });
    if (!written) {
        showWriteFailure(exchangetexts::kExportFailed, why);
        return;
    }
    // Markdown has no place for a rich note's drawings and voice: the user learns what stayed behind.
    if (summary.drawings + summary.voiceClips > 0) {
        using namespace exchangetexts;
        Text message = withCount(kMarkdownObjectsLost, summary.drawings);
        message = fillIn(message, kVoiceMarker, decimalText(static_cast<long long>(summary.voiceClips)));
        m_ui.showMessage(message, MessageIcon::Information);
    }
}

void ExchangeFlow::exportItems()
{
    NoteDocument &document = m_session.document();
    TreeEditor &editor = m_session.editor();
    TreeNode *selected = editor.selection();
    // The root as shown: the grouped view's title in a grouped view, otherwise the document root.
    const TreeNode *shownRoot = editor.groupedView()
                                    ? static_cast<const TreeNode *>(&editor.groupedView()->title())
                                    : &document.root();
    // No selection counts as the shown root being selected.
    const bool rootSelected = !selected || selected == shownRoot;
    const std::optional<ItemExportRun> run =
        m_ports.chooseItems(document.root(), rootSelected, m_settings.deleteAfterExport());
    if (!run)
        return;
    const std::optional<ExchangeFile> file = chooseExportFile(ExchangeDialog::ExportItems);
    if (!file)
        return;
    std::vector<const TreeNode *> toDelete;
    // Holds a failure until the work assigns the export's result, the number of items written.
    ItemExportResult result = Failure(ItemExportError::WriteFailed);
    m_ports.runLong(LongWork::ExportingItems,
                    [&] { result = lumarind::exportItems(document, *run, file->path, selected, toDelete); });
    if (!result) {
        // Nothing was deleted.
        showWriteFailure(exchangetexts::kItemExportFailed, result.error().file);
        return;
    }
    // Zero items written gets the no-match message instead of a count.
    if (*result == 0) {
        showMessage(exchangetexts::kNoItemsMatched, MessageIcon::Information);
        return;
    }
    // The selection moves to the shown root before deleteExported, so the editor's selection is
    // not left on a node in the deleted list.
    if (run->deleteAfter && !toDelete.empty()) {
        editor.select(const_cast<TreeNode *>(shownRoot));
        m_session.deleteExported(toDelete);
    }
    using namespace exchangetexts;
    // Example: a result of 3 reads "3 item(s) exported."
    const Text pattern = translatedPattern(kContext, kItemsExported, kCountMarker);
    m_ui.showMessage(fillIn(pattern, kCountMarker, decimalText(static_cast<long long>(*result))),
                     MessageIcon::Information);
}

void ExchangeFlow::importFile()
{
    const std::optional<ExchangeFile> file = chooseFile(ExchangeDialog::Import);
    if (!file)
        return;
    // The dialog's file type decides, and the name's extension where it names an outline format.
    std::optional<OutlineFormat> outline = outlineFormatOfPath(file->path);
    if (file->type == ImportOpml)
        outline = OutlineFormat::Opml;
    else if (file->type == ImportMarkdown)
        outline = OutlineFormat::Markdown;
    if (outline) {
        importOutlineFile(file->path, *outline);
        return;
    }
    if (file->type == ImportText) {
        importTextFile(file->path);
        return;
    }
    // Only the note-file merge needs the default view; outline and text imports were dispatched
    // before this check.
    if (m_session.document().viewMode() != DefaultView) {
        showMessage(exchangetexts::kImportNeedsDefaultView, MessageIcon::Exclamation);
        return;
    }
    importNoteFile(file->path);
}

void ExchangeFlow::importNoteFile(const std::string &path)
{
    const NoteDocument &document = m_session.document();
    // The selection is taken before the read and is where mergeNoteFile places the items.
    TreeNode *under = m_session.editor().selection();
    ImportedNoteFile imported;
    LaterPassword password;
    NoteImportStatus read = Failure(NoteImportError::CannotLoad);
    m_ports.runLong(LongWork::Importing, [&] {
        read = readNoteFileImport(path, document, under, password, NoteKindRule::Refuse, imported);
    });
    if (!read) {
        // A file of the other note kind is refused rather than broken: the user may convert it.
        showMessage(exchangetexts::describe(read.error()), read.error() == NoteImportError::NoteKindDiffers
                                                               ? MessageIcon::Exclamation
                                                               : MessageIcon::Stop);
        return;
    }
    // Runs only after a successful read and before the merge; a failed verification returns
    // without touching the document.
    if (password.asked && !PasswordPrompt(m_ui, m_texts).verify(imported.password))
        return;
    m_ui.setWaitCursor(true);
    m_session.mergeNoteFile(imported, under);
    m_ui.setWaitCursor(false);
}

void ExchangeFlow::importTextFile(const std::string &path)
{
    const std::optional<NoteKind> kind = m_ui.chooseNoteKind(NoteKind::Plain);
    if (!kind)
        return;
    // The save check comes before the read, so cancelling leaves both the file and the document as
    // they were.
    if (!m_ports.saveBeforeReplace())
        return;
    ListTitle parsed;
    TextImportStatus read = Failure(TextImportError::ReadFailed);
    m_ports.runLong(LongWork::Importing, [&] { read = parseIndentedTextFile(path, parsed); });
    // beginReplace runs even after a failed read: importTextAsNewFile gets the read's status and
    // leaves either the imported text or an empty untitled document, which endReplace's argument
    // reports.
    m_ports.beginReplace();
    m_ui.setWaitCursor(true);
    const TextImportStatus imported = m_session.importTextAsNewFile(path, *kind, std::move(read), parsed);
    m_ui.setWaitCursor(false);
    if (!imported)
        showMessage(exchangetexts::describe(imported.error()), MessageIcon::Stop);
    // endReplace follows the failure message, if there was one.
    m_ports.endReplace(bool(imported));
}

void ExchangeFlow::importOutlineFile(const std::string &path, OutlineFormat format)
{
    if (!m_ports.saveBeforeReplace())
        return;
    NoteDocument parsed;
    OutlineImportResult read = Failure(OutlineImportFailure{OutlineImportError::ReadFailed, 0, 0, {}});
    m_ports.runLong(LongWork::Importing, [&] { read = parseOutlineFile(path, format, parsed); });
    m_ports.beginReplace();
    m_ui.setWaitCursor(true);
    const OutlineImportResult imported = m_session.importOutlineAsNewFile(path, std::move(read), parsed);
    m_ui.setWaitCursor(false);
    if (!imported)
        m_ui.showMessage(exchangetexts::describe(imported.error()), MessageIcon::Stop);
    m_ports.endReplace(bool(imported));
    // Only a successful import reports ignored attributes, after endReplace; for example, 4 gives
    // "4 attribute(s) that Lumarind does not use were ignored."
    if (imported && imported->ignoredAttributes > 0)
        m_ui.showMessage(
            exchangetexts::withCount(exchangetexts::kAttributesIgnored, imported->ignoredAttributes),
            MessageIcon::Information);
}

} // namespace lumarind
