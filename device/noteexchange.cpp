/*
 * Moves single notes between the open document and files. importFrom reads a file and turns it
 * into note bytes through SingleNoteFile, and exportTo turns note bytes back into a file's bytes
 * and writes them with SaveFile. editInWordProcessor sends a rich note out as RTF in a temporary
 * file and reads it back. The item commands wrap these flows with the file dialog, and they store
 * a result through DocumentSession::setNote only when the bytes changed. Every failure is shown
 * through tell before the flow returns nothing or false.
 */
#include "device/noteexchange.h"

#include "core/lifecycle/devicelifecycle.h"
#include "core/platform/filesystem.h"
#include "core/richnote/noteconversion.h"
#include "core/richnote/singlenotefile.h"
#include "core/session/documentsession.h"
#include "widgets/common/filedialog.h"
#include "widgets/platform/qtext.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QTemporaryFile>
#include <QUrl>

namespace lumarind {

namespace {

/// The formats of the import dialog's filters, in their order.
std::optional<NoteFileFormat> richImportFormat(int filter)
{
    // The indexes follow the rich list of importFilters: 0 ink note files, 1 RTF, 2 ANSI text, 3
    // Unicode text. Any other index gives nullopt.
    switch (filter) {
    case 0:
        return NoteFileFormat::InkStream;
    case 1:
        return NoteFileFormat::Rtf;
    case 2:
        return NoteFileFormat::AnsiText;
    case 3:
        return NoteFileFormat::UnicodeText;
    default:
        return std::nullopt;
    }
}

/// The formats of the export dialog's filters: the two ink note file types share one.
std::optional<NoteFileFormat> richExportFormat(int filter)
{
    // The export list has one more entry than the import list, because .psw and .pwi are listed
    // apart. Index 0 stays 0 and every later index shifts down by one, so 1 (.pwi) also gives
    // InkStream and 2 gives RTF.
    return filter <= 0 ? richImportFormat(filter) : richImportFormat(filter - 1);
}

/// Writes a whole file safely over whatever is there.
bool writeFile(const QString &path, std::string_view bytes)
{
    // The && stops at the first failure, so nothing is written after a failed open, and commit
    // runs only after the write succeeded.
    SaveFile file(path.toStdString());
    return file.open() && file.write(bytes) && file.commit();
}

} // namespace

bool SystemWordProcessor::open(const QString &path)
{
    // A program the user chose, started with the file as its one argument.
    const QString program = qEnvironmentVariable("LUMARIND_WORD_PROCESSOR");
    // An empty or unset variable falls back to the desktop handler. startDetached passes the path
    // as a single argument and does not wait for the program.
    if (!program.isEmpty())
        return QProcess::startDetached(program, {path});
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

NoteExchange::NoteExchange(DocumentSession &session, DeviceLifecycle &lifecycle, LifecycleUi &ui,
                           QWidget *window)
    : m_session(session), m_lifecycle(lifecycle), m_ui(ui), m_window(window),
      m_wordProcessor(std::make_unique<SystemWordProcessor>())
{}

NoteExchange::~NoteExchange() = default;

void NoteExchange::setWordProcessor(std::unique_ptr<WordProcessor> wordProcessor)
{
    m_wordProcessor = std::move(wordProcessor);
}

QStringList NoteExchange::importFilters(NoteKind kind)
{
    if (kind == NoteKind::Plain)
        return {tr("Text Files (*.txt)"), tr("Unicode Files (*.txt)")};
    return {tr("Ink Note Files (*.pwi *.psw)"), tr("Rich Text Files (*.rtf)"), tr("Text Files (*.txt)"),
            tr("Unicode Files (*.txt)")};
}

QStringList NoteExchange::exportFilters(NoteKind kind)
{
    if (kind == NoteKind::Plain)
        return importFilters(kind);
    return {tr("Ink Note Files (*.psw)"), tr("Ink Note Files (*.pwi)"), tr("Rich Text Files (*.rtf)"),
            tr("Text Files (*.txt)"), tr("Unicode Files (*.txt)")};
}

// Every failure message of this class goes through here, always with the Stop icon.
void NoteExchange::tell(const QString &text) const
{
    m_ui.showMessage(toText(text), MessageIcon::Stop);
}

std::optional<std::vector<uint8_t>> NoteExchange::importFrom(const QString &path, int filter, NoteKind kind)
{
    // Every failing step shows the same load-failed text and gives nullopt.
    const auto failed = [this] {
        tell(qText(SingleNoteFile::loadFailedMessage()));
        return std::nullopt;
    };
    const Result<std::string, FileError> bytes = readWholeFile(path.toStdString());
    if (!bytes)
        return failed();
    // The filter index is not used for a plain document.
    if (kind == NoteKind::Plain) {
        // A Unicode file after its byte-order mark, any other as text in the code page.
        const auto text = SingleNoteFile::handheldPlainImport(*bytes);
        if (!text)
            return failed();
        return NoteConversion::plainNoteBytes(*text);
    }
    const std::optional<NoteFileFormat> format = richImportFormat(filter);
    if (!format)
        return failed();
    // Whatever the file's format, it is read into a rich note.
    auto note = SingleNoteFile::importNote(*bytes, *format, NoteKind::Rich);
    if (!note)
        return failed();
    return std::move(*note);
}

bool NoteExchange::exportTo(std::span<const uint8_t> note, NoteKind kind, const QString &path, int filter)
{
    // The bytes are put into a throwaway item so that plainNoteText and SingleNoteFile::exportNote
    // can read them.
    NoteItem holder;
    holder.setNote(note);
    std::string bytes;
    if (kind == NoteKind::Plain) {
        // In the plain filter list, index 1 is Unicode Files; 0 and any other index write the code
        // page.
        const bool unicode = filter == 1;
        SingleNoteFile::PlainExport out =
            SingleNoteFile::handheldPlainExport(holder.plainNoteText(), unicode);
        // Lines the code page cannot show are written with its substitutes, and said so.
        if (out.unconvertibleLines > 0)
            tell(tr("Error: %n line(s) could not be converted to the code page and were written with "
                    "substitute characters.",
                    nullptr, int(out.unconvertibleLines)));
        // The file is still written after that warning.
        bytes = std::move(out.bytes);
    } else {
        // When the filter gives no format, exportNote still runs, but the check below refuses the
        // export.
        const std::optional<NoteFileFormat> format = richExportFormat(filter);
        auto exported =
            SingleNoteFile::exportNote(holder, NoteKind::Rich, format.value_or(NoteFileFormat::InkStream));
        if (!format || !exported) {
            tell(tr("The note cannot be read, so it cannot be exported."));
            return false;
        }
        bytes = std::move(*exported);
    }
    // Both kinds of note end here. A failed write names the path with native separators.
    if (!writeFile(path, bytes)) {
        tell(tr("Unable to write file %1.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

WordHandOver NoteExchange::editInWordProcessor(std::span<const uint8_t> note, QWidget *)
{
    using Outcome = WordHandOver::Outcome;
    // The note is turned into RTF before any file is made, so an unreadable note creates nothing.
    const auto rtf = RichNoteConverter::toRtf(note);
    if (!rtf) {
        tell(tr("The note cannot be read, so it cannot be edited in the word processor."));
        return {};
    }
    // A file of its own for each hand-over, removed when it is over.
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("lrdXXXXXX.rtf")));
    // A short write counts as a failure, just like a failed open. flush pushes the bytes out
    // before the file is handed to the other program.
    if (!file.open() || file.write(rtf->data(), qint64(rtf->size())) != qint64(rtf->size()) ||
        !file.flush()) {
        tell(tr("Unable to write file %1.").arg(QDir::toNativeSeparators(file.fileName())));
        return {};
    }
    // The name is taken while the file is open, because QTemporaryFile creates it on open. The
    // handle is then closed so the other program can use the file, and the QTemporaryFile object
    // still removes the file when this function returns.
    const QString path = file.fileName();
    file.close();
    if (!m_wordProcessor->open(path)) {
        tell(tr("The word processor could not be started for %1.").arg(QDir::toNativeSeparators(path)));
        return {};
    }
    // Cancel keeps the note as it was without reading the file back.
    if (!m_ui.askOkCancel(toText(tr("When finished editing and saving the note in the word processor, tap OK "
                                    "to update Lumarind.")),
                          MessageIcon::Exclamation))
        return {Outcome::Kept, {}};
    // The word processor may have saved under the same name as a new file: read it by name.
    const Result<std::string, FileError> edited = readWholeFile(path.toStdString());
    // A file that cannot be read is treated like RTF that cannot be converted, so both end in the
    // same message.
    auto back = edited ? RichNoteConverter::fromRtf(*edited)
                       : Result<std::vector<uint8_t>, ConversionError>::failure(ConversionError::NotRtf);
    if (!back) {
        tell(qText(SingleNoteFile::loadFailedMessage()));
        return {Outcome::Kept, {}};
    }
    // Only this path returns Edited together with the converted bytes.
    return {Outcome::Edited, std::move(*back)};
}

bool NoteExchange::replaceNote(NoteItem &item, std::vector<uint8_t> note)
{
    // Identical bytes make no undo step and report false, so an import of the same note, or an
    // edit saved unchanged, changes nothing.
    if (note == item.note())
        return false;
    return m_session.setNote(item, std::move(note));
}

std::optional<std::vector<uint8_t>> NoteExchange::importNote(NoteKind kind, QWidget *owner)
{
    const FileDialogSetup setup{tr("Import"), importFilters(kind), {}, {}};
    const std::optional<ChosenFile> chosen = runFileDialog(owner, setup, FileDialogMode::Open);
    if (!chosen)
        return std::nullopt;
    return importFrom(QString::fromStdString(chosen->path), chosen->filter, kind);
}

void NoteExchange::importNote(NoteItem &item)
{
    // The dialog's filters follow the document's note kind. A cancelled dialog leaves the item
    // untouched.
    if (std::optional<std::vector<uint8_t>> note = importNote(m_session.document().noteKind(), m_window))
        replaceNote(item, std::move(*note));
}

bool NoteExchange::importNoteFrom(NoteItem &item, const QString &path, int filter)
{
    std::optional<std::vector<uint8_t>> note = importFrom(path, filter, m_session.document().noteKind());
    // True only when the file was read and the session stored a note that differed from the old
    // one.
    return note && replaceNote(item, std::move(*note));
}

void NoteExchange::exportNote(std::span<const uint8_t> note, NoteKind kind, QWidget *owner)
{
    // A rich export defaults to the .psw extension, which matches the first filter.
    const FileDialogSetup setup{tr("Export"),
                                exportFilters(kind),
                                kind == NoteKind::Rich ? QStringLiteral("psw") : QStringLiteral("txt"),
                                {}};
    if (const std::optional<ChosenFile> chosen = runFileDialog(owner, setup, FileDialogMode::Save))
        exportTo(note, kind, QString::fromStdString(chosen->path), chosen->filter);
}

void NoteExchange::exportNote(const NoteItem &item)
{
    exportNote(item.note(), m_session.document().noteKind(), m_window);
}

bool NoteExchange::editNoteInWordProcessor(NoteItem &item)
{
    // A plain document has no word processor hand-over, and the item is left alone.
    if (m_session.document().noteKind() != NoteKind::Rich)
        return false;
    WordHandOver handOver = editInWordProcessor(item.note());
    return handOver.outcome == WordHandOver::Outcome::Edited && replaceNote(item, std::move(handOver.note));
}

QString NoteExchange::plainConversionQuestion() const
{
    QString question = tr("Converting Rich Text notes to Plain Text notes will lose all formating, drawings, "
                          "and voice recordings. Are you sure?");
    const std::vector<NoteObjectLoss> losses = NoteConversion::objectLosses(m_session.document().root());
    if (losses.empty())
        return question;
    question += QLatin1String("\n\n") + tr("These items lose drawings or voice recordings:");
    // A long list would push the buttons off a small screen.
    constexpr size_t kShown = 8;
    // At most 8 items are named. For example, 11 losses give 8 lines and then "and 3 more
    // item(s)".
    for (size_t i = 0; i < losses.size() && i < kShown; ++i) {
        const NoteObjectLoss &loss = losses[i];
        QStringList what;
        // Only the nonzero counts are listed, joined by commas.
        if (loss.drawings)
            what << tr("%n drawing(s)", nullptr, int(loss.drawings));
        if (loss.voiceClips)
            what << tr("%n voice recording(s)", nullptr, int(loss.voiceClips));
        if (loss.otherChunks)
            what << tr("%n other object(s)", nullptr, int(loss.otherChunks));
        question += QLatin1Char('\n') + qText(loss.item->name()) + QStringLiteral(": ") +
                    what.join(QStringLiteral(", "));
    }
    if (losses.size() > kShown)
        question += QLatin1Char('\n') + tr("and %n more item(s)", nullptr, int(losses.size() - kShown));
    return question;
}

void NoteExchange::convertNotes()
{
    const NoteKind from = m_session.document().noteKind();
    // The conversion always goes to the kind the document does not have.
    const NoteKind to = from == NoteKind::Rich ? NoteKind::Plain : NoteKind::Rich;
    const QString question = tr("This feature converts notes from one format to the other.") +
                             QLatin1String("\n\n") + tr("File to be converted:") + QLatin1Char('\n') +
                             QDir::toNativeSeparators(QString::fromStdString(m_session.document().path())) +
                             QLatin1String("\n\n") + tr("Notes will be converted to:") + QLatin1Char('\n') +
                             (to == NoteKind::Plain ? tr("Plain Text") : tr("Rich Text"));
    if (!m_ui.askOkCancel(toText(question), MessageIcon::Question))
        return;
    // Going from rich to plain asks a second time, and that question defaults to No.
    if (to == NoteKind::Plain &&
        !m_ui.askYesNoDefaultNo(toText(plainConversionQuestion()), MessageIcon::Exclamation))
        return;
    // The wait cursor covers only the lifecycle's run and is reset before any message is shown.
    m_ui.setWaitCursor(true);
    // The session's conversion runs inside the lifecycle's run as a callback that reports only
    // success or failure. The lifecycle's result then picks the message below.
    const DeviceLifecycle::ConversionRun run =
        m_lifecycle.convertNotes([this, to] { return bool(m_session.convertNotes(to)); });
    m_ui.setWaitCursor(false);
    switch (run) {
    case DeviceLifecycle::ConversionRun::Converted:
        m_ui.showMessage(toText(tr("Note conversion completed.")), MessageIcon::Information);
        break;
    case DeviceLifecycle::ConversionRun::Failed:
        tell(tr("Note conversion has failed. Original file is restored."));
        break;
    case DeviceLifecycle::ConversionRun::NotSaved:
    case DeviceLifecycle::ConversionRun::ConvertedNotSaved:
        break; // the save told why
    }
}

} // namespace lumarind
