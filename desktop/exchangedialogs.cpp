/*
 * Connects the desktop window to the export and import flow. ExchangeDialogs turns command numbers
 * into calls on its ExchangeFlow and acts as that flow's callback object. It forwards prompts to a
 * replaceable ExchangeUi that opens Qt dialogs, runs long work behind a progress window, and does
 * the save check and frame updates around a document replacement.
 */
#include "desktop/exchangedialogs.h"

#include "desktop/lifecycledialogs.h"
#include "widgets/common/longtask.h"
#include "widgets/shell/commandids.h"
#include "widgets/shell/exchangefiles.h"
#include "widgets/shell/exportitemsdialog.h"

#include <QApplication>
#include <QFileInfo>

namespace lumarind {

namespace {

// Each report or item prompt opens a modal dialog over the window and returns nullopt unless the
// dialog is accepted.
class DesktopExchangeUi final : public ExchangeUi {
public:
    // Keeps a reference to the owner's icon pointer rather than its value, so a bundle set after
    // construction is seen at the next chooseItems. This object must not outlive the
    // ExchangeDialogs that holds that pointer.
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
        // The cursor is restored before exec, so the wait cursor covers only building the dialog,
        // not the time the user spends in it.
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

} // namespace

// The flow gets *this as its callback object, so its prompts, long work and replace steps arrive
// at the methods below. m_dialogs starts as the desktop dialogs bound to this object's m_icons.
ExchangeDialogs::ExchangeDialogs(QWidget *window, DocumentSession &session, DocumentLifecycle &lifecycle,
                                 LifecycleUi &ui, LifecycleFrame &frame, AppSettings &settings)
    : m_window(window), m_session(session), m_lifecycle(lifecycle), m_frame(frame),
      m_dialogs(std::make_unique<DesktopExchangeUi>(window, m_icons)),
      m_flow(session, ExchangeSettings::of(settings), ui, lifecycle.texts(), *this)
{}

ExchangeDialogs::~ExchangeDialogs() = default;

// Every later prompt goes through the new provider, and the old one is destroyed here.
void ExchangeDialogs::setUi(std::unique_ptr<ExchangeUi> dialogs)
{
    m_dialogs = std::move(dialogs);
}

// Returns false for any number that is not an export or import command. The three text reports
// share one flow call and differ only in the TextReport passed to it.
bool ExchangeDialogs::run(int commandId)
{
    switch (commandId) {
    case cmd::ExportView:
        m_flow.exportReport(TextReport::View);
        return true;
    case cmd::ExportLinks:
        m_flow.exportReport(TextReport::Links);
        return true;
    case cmd::ExportAllNotes:
        m_flow.exportReport(TextReport::AllNotes);
        return true;
    case cmd::ExportXml:
        m_flow.exportXml();
        return true;
    case cmd::ExportOpml:
        m_flow.exportOpml();
        return true;
    case cmd::ExportMarkdown:
        m_flow.exportMarkdown();
        return true;
    case cmd::ExportItems:
        m_flow.exportItems();
        return true;
    case cmd::FileImport:
        m_flow.importFile();
        return true;
    default:
        return false;
    }
}

std::optional<uint16_t> ExchangeDialogs::chooseReportOption(TextReport report, uint16_t current)
{
    return m_dialogs->chooseReportOption(report, current);
}

std::optional<ItemExportRun> ExchangeDialogs::chooseItems(const ListTitle &root, bool rootSelected,
                                                          bool deleteAfter)
{
    return m_dialogs->chooseItems(root, rootSelected, deleteAfter);
}

std::optional<ExchangeFile> ExchangeDialogs::chooseFile(ExchangeDialog dialog, const std::string &folder)
{
    const FileDialogSetup setup = exchangeFileDialog(dialog, folder);
    // Import is the only dialog kind that opens an existing file; every other kind asks for a file
    // to save. A cancelled dialog ends in nullopt.
    const std::optional<ChosenFile> chosen = dialog == ExchangeDialog::Import
                                                 ? m_dialogs->chooseOpenFile(setup)
                                                 : m_dialogs->chooseSaveFile(setup);
    if (!chosen)
        return std::nullopt;
    return ExchangeFile{chosen->path, chosen->filter};
}

void ExchangeDialogs::runLong(LongWork kind, const std::function<void()> &work)
{
    // Any kind besides the two export kinds is labelled as importing.
    const QString label = kind == LongWork::Exporting        ? QObject::tr("Exporting...")
                          : kind == LongWork::ExportingItems ? QObject::tr("Exporting items...")
                                                             : QObject::tr("Importing...");
    runLongWork(m_window, label, work);
}

bool ExchangeDialogs::saveBeforeReplace()
{
    // Only a cancelled save check stops the replacement; any other SaveCheckResult lets it go on.
    return m_lifecycle.saveCheck() != SaveCheckResult::Cancelled;
}

void ExchangeDialogs::beginReplace()
{
    m_frame.resetFrame();
}

void ExchangeDialogs::endReplace(bool imported)
{
    const NoteDocument &document = m_session.document();
    // Reads the session's current document, so the recent-file path, note kind and view come from
    // the document now in place. Only an import adds a recent file, and Reload is disabled either
    // way.
    if (imported)
        m_frame.addRecentFile(document.path());
    m_frame.setReloadEnabled(false);
    m_frame.setNoteKind(document.noteKind());
    m_frame.rerunView(document.viewMode());
    m_frame.focusTree();
}

} // namespace lumarind
