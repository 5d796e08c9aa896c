#include "desktop/exchangedialogs.h"

#include "core/exchange/exchangetexts.h"
#include "core/exchange/exportsink.h"
#include "core/exchange/notefileimport.h"
#include "core/exchange/textexport.h"
#include "core/exchange/textimport.h"
#include "core/exchange/xmlexport.h"
#include "core/lifecycle/lifecycletexts.h"
#include "core/lifecycle/passwordprompt.h"
#include "core/platform/filesystem.h"
#include "widgets/exportitemsdialog.h"
#include "desktop/lifecycledialogs.h"
#include "widgets/commandids.h"
#include "widgets/longtask.h"
#include "widgets/waitcursor.h"

#include <QApplication>
#include <QFileInfo>

namespace lumarind {

namespace {

QString textFilter()
{
    return QObject::tr("Text Files (*.txt)");
}
QString unicodeFilter()
{
    return QObject::tr("Unicode Files (*.txt)");
}
QString noteFileFilter()
{
    return QObject::tr(kNoteFileFilter);
}

class DesktopExchangeUi final : public ExchangeUi {
public:
    explicit DesktopExchangeUi(QWidget *window, const IconBundle *const &icons)
        : m_window(window), m_icons(icons)
    {}

    std::optional<uint16_t> chooseReportOption(TextReport report, uint16_t current) override
    {
        ExportOptionsDialog dialog(report, current, m_window);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.choice();
    }
    std::optional<ItemExportRun> chooseItems(const ListTitle &root, bool rootSelected,
                                             bool deleteAfter) override
    {
        QApplication::setOverrideCursor(Qt::WaitCursor); // a large outline takes a moment
        ExportItemsDialog dialog(root, rootSelected, deleteAfter, m_icons, m_window);
        QApplication::restoreOverrideCursor();
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.run();
    }
    std::optional<ChosenFile> chooseSaveFile(const FileDialogSetup &setup) override
    {
        return runFileDialog(m_window, setup, FileDialogMode::Save);
    }
    std::optional<ChosenFile> chooseOpenFile(const FileDialogSetup &setup) override
    {
        return runFileDialog(m_window, setup, FileDialogMode::Open);
    }

private:
    QWidget *m_window;
    const IconBundle *const &m_icons; // the controller's, which may arrive later
};

/// The password of the file being merged is asked once the file has been read: the read
/// runs off the user-interface thread, where no dialog may open.
class LaterPassword final : public ImportPrompt {
public:
    bool verifyPassword(const Text &) override
    {
        asked = true;
        return true;
    }
    bool asked = false;
};

std::string_view noteImportMessage(NoteImportError error, MessageIcon &icon)
{
    icon = MessageIcon::Stop;
    switch (error) {
    case NoteImportError::NotCurrentVersion:
        return exchangetexts::kImportNotCurrentVersion;
    case NoteImportError::NoteKindDiffers:
        icon = MessageIcon::Exclamation;
        return exchangetexts::kImportNoteKindDiffers;
    case NoteImportError::CannotLoad:
    case NoteImportError::Cancelled:
    case NoteImportError::BadTarget:
    case NoteImportError::ConversionFailed:
        break;
    }
    return exchangetexts::kImportCannotLoad;
}

} // namespace

ExchangeDialogs::ExchangeDialogs(QWidget *window, DocumentSession &session, DocumentLifecycle &lifecycle,
                                 LifecycleUi &ui, LifecycleFrame &frame, AppSettings &settings)
    : m_window(window), m_session(session), m_lifecycle(lifecycle), m_ui(ui), m_frame(frame),
      m_settings(settings), m_dialogs(std::make_unique<DesktopExchangeUi>(window, m_icons))
{}

ExchangeDialogs::~ExchangeDialogs() = default;

void ExchangeDialogs::setUi(std::unique_ptr<ExchangeUi> dialogs)
{
    m_dialogs = std::move(dialogs);
}

bool ExchangeDialogs::run(int commandId)
{
    switch (commandId) {
    case cmd::ExportView:
        exportReport(TextReport::View);
        return true;
    case cmd::ExportLinks:
        exportReport(TextReport::Links);
        return true;
    case cmd::ExportAllNotes:
        exportReport(TextReport::AllNotes);
        return true;
    case cmd::ExportXml:
        exportXml();
        return true;
    case cmd::ExportItems:
        exportItems();
        return true;
    case cmd::FileImport:
        importFile();
        return true;
    default:
        return false;
    }
}

std::optional<ChosenFile> ExchangeDialogs::chooseExportFile(const FileDialogSetup &setup)
{
    std::optional<ChosenFile> file = m_dialogs->chooseSaveFile(setup);
    // Replacing the open note file on disk would lose it behind the program's back.
    const NoteDocument &document = m_session.document();
    if (file && !document.isUntitled() && sameFile(file->path, document.path())) {
        showMessage(exchangetexts::kTargetIsOpenFile, MessageIcon::Exclamation);
        return std::nullopt;
    }
    return file;
}

FileDialogSetup ExchangeDialogs::fileSetup(const QString &title, const QStringList &filters,
                                           const char *suffix) const
{
    const NoteDocument &document = m_session.document();
    const QString folder =
        document.isUntitled() ? QString() : QFileInfo(QString::fromStdString(document.path())).absolutePath();
    return FileDialogSetup{title, filters, QString::fromLatin1(suffix), folder};
}

void ExchangeDialogs::showMessage(std::string_view text, MessageIcon icon)
{
    m_ui.showMessage(exchangetexts::translated(text), icon);
}

void ExchangeDialogs::exportReport(TextReport report)
{
    uint16_t &setting = report == TextReport::View ? m_settings.expViewSep : m_settings.expOtherSep;
    const std::optional<uint16_t> option = m_dialogs->chooseReportOption(report, setting);
    if (!option)
        return;
    // Kept even when the save dialog is cancelled next.
    setting = *option;
    const QString title = report == TextReport::View    ? QObject::tr("Export View")
                          : report == TextReport::Links ? QObject::tr("Export Links")
                                                        : QObject::tr("Export All Notes");
    const std::optional<ChosenFile> file =
        chooseExportFile(fileSetup(title, {textFilter(), unicodeFilter()}, "txt"));
    if (!file)
        return;
    const NoteDocument &document = m_session.document();
    const GroupedView *grouped = m_session.editor().groupedView();
    const bool written = runLongTask(m_window, QObject::tr("Exporting..."), [&] {
        ExportSink sink(file->path, file->filter == 1);
        switch (report) {
        case TextReport::View:
            return grouped ? writeOutline(sink, grouped->title(), setting, false)
                           : writeOutline(sink, document.root(), setting, true);
        case TextReport::Links:
            return writeLinks(sink, document.root(), setting);
        case TextReport::AllNotes:
            return writeAllNotes(sink, document.root(), document.noteKind(), setting);
        }
        return false;
    });
    if (!written)
        showMessage(exchangetexts::kExportFailed, MessageIcon::Stop);
}

void ExchangeDialogs::exportXml()
{
    const std::optional<ChosenFile> file =
        chooseExportFile(fileSetup(QObject::tr("Export XML"), {QObject::tr("XML Files (*.xml)")}, "xml"));
    if (!file)
        return;
    const NoteDocument &document = m_session.document();
    const uint16_t encoding = m_settings.xmlEncode;
    const bool written = runLongTask(m_window, QObject::tr("Exporting..."), [&] {
        ExportSink sink(file->path, false);
        return writeXmlDocument(sink, document.root(), document.noteKind(), encoding);
    });
    if (!written)
        showMessage(exchangetexts::kExportFailed, MessageIcon::Stop);
}

void ExchangeDialogs::exportItems()
{
    NoteDocument &document = m_session.document();
    TreeEditor &editor = m_session.editor();
    TreeNode *selected = editor.selection();
    const TreeNode *shownRoot = editor.groupedView()
                                    ? static_cast<const TreeNode *>(&editor.groupedView()->title())
                                    : &document.root();
    const bool rootSelected = !selected || selected == shownRoot;
    const std::optional<ItemExportRun> run =
        m_dialogs->chooseItems(document.root(), rootSelected, m_settings.deleteItemsAfterExport());
    if (!run)
        return;
    const std::optional<ChosenFile> file =
        chooseExportFile(fileSetup(QObject::tr("Export Items"), {noteFileFilter()}, kNoteFileSuffix));
    if (!file)
        return;
    std::vector<const TreeNode *> toDelete;
    const ItemExportResult result = runLongTask(m_window, QObject::tr("Exporting items..."), [&] {
        return lumarind::exportItems(document, *run, file->path, selected, toDelete);
    });
    if (!result) {
        // Nothing was deleted.
        showMessage(exchangetexts::kItemExportFailed, MessageIcon::Stop);
        return;
    }
    if (*result == 0) {
        showMessage(exchangetexts::kNoItemsMatched, MessageIcon::Information);
        return;
    }
    if (run->deleteAfter && !toDelete.empty()) {
        editor.select(const_cast<TreeNode *>(shownRoot));
        m_session.deleteExported(toDelete);
    }
    using namespace exchangetexts;
    const Text pattern = translatedPattern(kContext, kItemsExported, kCountMarker);
    m_ui.showMessage(fillIn(pattern, kCountMarker, decimalText(static_cast<long long>(*result))),
                     MessageIcon::Information);
}

void ExchangeDialogs::importFile()
{
    const std::optional<ChosenFile> file =
        m_dialogs->chooseOpenFile(fileSetup(QObject::tr("Import"), {textFilter(), noteFileFilter()}, "txt"));
    if (!file)
        return;
    if (file->filter == 0) {
        importTextFile(file->path);
        return;
    }
    if (m_session.document().viewMode() != DefaultView) {
        showMessage(exchangetexts::kImportNeedsDefaultView, MessageIcon::Exclamation);
        return;
    }
    importNoteFile(file->path);
}

void ExchangeDialogs::importNoteFile(const std::string &path)
{
    const NoteDocument &document = m_session.document();
    TreeNode *under = m_session.editor().selection();
    ImportedNoteFile imported;
    LaterPassword password;
    const NoteImportStatus read = runLongTask(m_window, QObject::tr("Importing..."), [&] {
        return readNoteFileImport(path, document, under, password, NoteKindRule::Refuse, imported);
    });
    if (!read) {
        MessageIcon icon;
        const std::string_view text = noteImportMessage(read.error(), icon);
        showMessage(text, icon);
        return;
    }
    if (password.asked && !PasswordPrompt(m_ui, m_lifecycle.texts()).verify(imported.password))
        return;
    WaitCursor wait;
    m_session.mergeNoteFile(imported, under);
}

void ExchangeDialogs::importTextFile(const std::string &path)
{
    const std::optional<NoteKind> kind = m_ui.chooseNoteKind(NoteKind::Plain);
    if (!kind)
        return;
    if (m_lifecycle.saveCheck() == SaveCheckResult::Cancelled)
        return;
    ListTitle parsed;
    TextImportStatus read = runLongTask(m_window, QObject::tr("Importing..."),
                                        [&] { return parseIndentedTextFile(path, parsed); });
    m_frame.resetFrame();
    const TextImportStatus imported = [&] {
        WaitCursor wait;
        return m_session.importTextAsNewFile(path, *kind, std::move(read), parsed);
    }();
    NoteDocument &document = m_session.document();
    if (imported) {
        m_frame.addRecentFile(document.path());
    } else {
        showMessage(imported.error() == TextImportError::FormatError ? exchangetexts::kImportFormatInvalid
                                                                     : exchangetexts::kImportTooLarge,
                    MessageIcon::Stop);
    }
    m_frame.setReloadEnabled(false);
    m_frame.setNoteKind(document.noteKind());
    m_frame.rerunView(document.viewMode());
    m_frame.focusTree();
}

} // namespace lumarind
