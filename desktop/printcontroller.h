#pragma once

#include "core/platform/settingsstore.h"
#include "core/richnote/richtext.h"
#include "core/settings/appsettings.h"
#include "core/tree/treeeditor.h"

#include <QObject>
#include <QPointer>
#include <QPrinter>
#include <functional>
#include <memory>

class QAction;
class QLocale;
class QMainWindow;
class QPageSize;
class QPrintPreviewWidget;
class QTextDocument;
class QToolBar;

namespace lumarind {

/// The questions printing asks; the desktop dialogs by default, scripted answers in tests.
class PrintPrompts {
public:
    virtual ~PrintPrompts() = default;
    /// "Print List...", preset with options; false on Cancel.
    virtual bool askListOptions(PrintOptions &options) = 0;
    /// The print dialog over printer with pages 1 to pageCount preset; false on Cancel.
    virtual bool askPrinter(QPrinter &printer, int pageCount) = 0;
    /// The page setup dialog over printer, its margins set; false on Cancel.
    virtual bool askPageSetup(QPrinter &printer) = 0;
};

/// The paper that printing starts with where no printer says otherwise: Letter in the
/// countries that use it, A4 elsewhere.
QPageSize localePaper(const QLocale &locale);

/// Print, Print Preview and Page Setup of the main frame. The list is assembled by the core
/// (PrintContent) and laid out on pages of the frame's printer with a QTextDocument inside
/// the margins of the working print options; with the focus in the note editor, the note is
/// printed instead. The preview replaces the frame's main view and toolbar while it is open.
class PrintController final : public QObject {
    Q_OBJECT
public:
    /// The working options start as the stored defaults of settings.
    PrintController(QMainWindow &frame, QToolBar &mainToolbar, AppSettings &settings, SettingsStore &store,
                    const TreeEditor &editor, std::unique_ptr<PrintPrompts> prompts = nullptr);
    ~PrintController() override;

    /// The note editor's document while it has the focus, else nullptr.
    void setFocusedNote(std::function<const QTextDocument *()> source) { m_focusedNote = std::move(source); }

    /// Replaces the dialogs (tests script the answers).
    void setPrompts(std::unique_ptr<PrintPrompts> prompts) { m_prompts = std::move(prompts); }

    /// The working options: the Print List choices for as long as the program runs.
    const PrintOptions &options() const { return m_options; }
    /// After the Options dialog: the stored defaults become the working options.
    void takeDefaults() { m_options = m_settings.printOptions; }

    /// The printer, set up on first use.
    QPrinter &printer();
    bool previewShown() const { return m_preview != nullptr; }
    QPrintPreviewWidget *preview() const { return m_preview; }
    QToolBar *previewToolbar() const { return m_previewBar; }
    enum class PreviewAction { Print, PreviousPage, NextPage, Close };
    QAction *previewAction(PreviewAction action) const;
    /// The laid-out pages of what was last built, for the frame's printer.
    int pageCount();

    /// Print: the note when the note editor has the focus, else the list after "Print
    /// List..."; the pages shown while the preview is open.
    void print();
    /// Print Note: the note of the note editor when it has the focus, else the selected item's.
    void printNote();
    /// Opens the preview, or closes it when it is open.
    void togglePreview();
    void pageSetup();

signals:
    /// The preview opened or closed: the frame updates its commands.
    void previewToggled();

private:
    /// The list with the working options, in the list font.
    void buildList();
    void buildNote(const QTextDocument &note);
    void setContent(const RichText &text);
    /// Prints what was built: the print dialog, then the chosen pages.
    void printContent();
    /// Lays out the content for a device whose pages have the given size; the page count.
    int layOut(QPaintDevice &device, QSizeF pageSize);
    /// Draws every page, or those of the range chosen in the print dialog; false when
    /// cancelled or the printer failed.
    bool paint(QPrinter *printer, bool chosenRange);
    void applyMargins();
    void openPreview();
    void closePreview();
    void updatePreviewActions();
    void showMessage(const QString &text);

    QMainWindow &m_frame;
    QToolBar &m_mainToolbar;
    AppSettings &m_settings;
    SettingsStore &m_store;
    const TreeEditor &m_editor;
    std::unique_ptr<PrintPrompts> m_prompts;
    std::function<const QTextDocument *()> m_focusedNote;
    PrintOptions m_options;
    std::unique_ptr<QPrinter> m_printer; // see printer()
    std::unique_ptr<QTextDocument> m_content;
    QPrintPreviewWidget *m_preview = nullptr; // a child of the frame while shown
    QToolBar *m_previewBar = nullptr;
    QPointer<QWidget> m_mainView;    // the frame's central widget while the preview stands in
    QPointer<QWidget> m_focusBefore; // where the focus goes back to when the preview closes
};

} // namespace lumarind
