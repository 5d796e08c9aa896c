/*
 * Turns either the tree's list, assembled by PrintContent, or a copy of the focused note into a
 * QTextDocument kept in m_content, lays it out on the printer's page body inside the working
 * margins, and draws it page by page onto a QPrinter. print and printNote build the content and
 * then go through printContent, which counts pages, asks for a printer through the PrintPrompts
 * and paints. openPreview builds the content once and lets QPrintPreviewWidget call paint at each
 * refresh. printer() creates the printer on first use, and printing, preview and page setup all
 * share it. closePreview drops the content, so content built for a preview lives only while the
 * preview is open.
 */
#include "desktop/printcontroller.h"

#include "core/print/printcontent.h"
#include "core/richnote/richnotetexts.h"
#include "core/settings/settingstexts.h"
#include "desktop/lifecycledialogs.h"
#include "desktop/printlistdialog.h"
#include "widgets/common/programmessages.h"
#include "widgets/common/waitcursor.h"
#include "widgets/platform/qtext.h"
#include "widgets/richtext/richtextdocument.h"
#include "widgets/richtext/richtextlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QGraphicsView>
#include <QLocale>
#include <QMainWindow>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextOption>
#include <QToolBar>
#include <algorithm>
#include <cmath>

namespace lumarind {

namespace {

/// Under a dark palette the desk around the pages is dark too (the pages stay paper white,
/// with the colours they print in); a light palette keeps the preview's own grey.
void followDarkPalette(QPrintPreviewWidget &preview)
{
    preview.ensurePolished(); // a style sheet sets the palette when polishing
    const QColor window = preview.palette().color(QPalette::Window);
    // Lightness runs from 0 to 255; a window colour at 128 or above counts as light, and the desk
    // keeps its default grey.
    if (window.lightness() >= 128)
        return;
    // darker(130) makes the desk a shade darker than the window, so the white pages stand out from
    // it.
    if (auto *desk = preview.findChild<QGraphicsView *>())
        desk->setBackgroundBrush(window.darker(130));
}

/// Long work shows its progress once it has taken half a second.
constexpr int kProgressDelayMs = 500;
/// Layout is driven in steps of this many paragraphs, so that the progress can follow it.
constexpr int kLayoutStep = 2000;

// The real dialogs, parented to the frame; the controller uses them when it is given no other
// prompts.
class DesktopPrintPrompts final : public PrintPrompts {
public:
    explicit DesktopPrintPrompts(QWidget *parent) : m_parent(parent) {}

    bool askListOptions(PrintOptions &options) override
    {
        // The dialog works on its own copy: options is overwritten only on OK, so Cancel leaves
        // the caller's options as they were.
        PrintListDialog dialog(options, m_parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        options = dialog.options();
        return true;
    }
    bool askPrinter(QPrinter &printer, int pageCount) override
    {
        QPrintDialog dialog(&printer, m_parent);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                          QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
        // Each dialog opens on all pages, 1 to pageCount, whatever range the previous print chose;
        // printContent always passes at least 1.
        dialog.setMinMax(1, pageCount);
        printer.setPrintRange(QPrinter::AllPages);
        printer.setFromTo(1, pageCount);
        return dialog.exec() == QDialog::Accepted;
    }
    bool askPageSetup(QPrinter &printer) override
    {
        QPageSetupDialog dialog(&printer, m_parent);
        return dialog.exec() == QDialog::Accepted;
    }

private:
    QWidget *m_parent;
};

} // namespace

QPageSize localePaper(const QLocale &locale)
{
    // The countries whose paper is Letter in the C library's locale tables.
    static constexpr QLocale::Territory kLetterCountries[] = {
        QLocale::UnitedStates, QLocale::Canada,     QLocale::PuertoRico, QLocale::Mexico,
        QLocale::Bolivia,      QLocale::Chile,      QLocale::Colombia,   QLocale::CostaRica,
        QLocale::Guatemala,    QLocale::Nicaragua,  QLocale::Panama,     QLocale::ElSalvador,
        QLocale::Venezuela,    QLocale::Philippines};
    // A plain lookup of the territory: Canada gives Letter, while the United Kingdom, absent from
    // the table, gives A4.
    const bool letter = std::ranges::find(kLetterCountries, locale.territory()) != std::end(kLetterCountries);
    return QPageSize(letter ? QPageSize::Letter : QPageSize::A4);
}

// Builds the preview toolbar once and hides it until a preview opens; its toggle action is hidden,
// so the frame's toolbar menu cannot show it.
PrintController::PrintController(QMainWindow &frame, QToolBar &mainToolbar, AppSettings &settings,
                                 SettingsStore &store, const TreeEditor &editor,
                                 std::unique_ptr<PrintPrompts> prompts)
    : m_frame(frame), m_mainToolbar(mainToolbar), m_settings(settings), m_store(store), m_editor(editor),
      m_prompts(prompts ? std::move(prompts) : std::make_unique<DesktopPrintPrompts>(&frame)),
      m_options(settings.printOptions)
{
    m_previewBar = new QToolBar(tr("Print Preview"), &frame);
    m_previewBar->setObjectName(QStringLiteral("printPreviewToolbar"));
    m_previewBar->setMovable(false);
    m_previewBar->toggleViewAction()->setVisible(false);
    m_previewBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The object names given here are the ones previewAction looks the actions up by.
    const auto add = [this](const QString &text, const QString &name, const QKeySequence &key,
                            std::function<void()> run) {
        QAction *action = m_previewBar->addAction(text);
        action->setObjectName(name);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, std::move(run));
    };
    add(tr("Print"), QStringLiteral("print"), QKeySequence(), [this] { print(); });
    // The enabled states are recalculated after each step, so the button greys out at the first or
    // last page.
    add(tr("Previous Page"), QStringLiteral("previousPage"), QKeySequence(Qt::Key_PageUp), [this] {
        if (m_preview)
            m_preview->setCurrentPage(m_preview->currentPage() - 1);
        updatePreviewActions();
    });
    add(tr("Next Page"), QStringLiteral("nextPage"), QKeySequence(Qt::Key_PageDown), [this] {
        if (m_preview)
            m_preview->setCurrentPage(m_preview->currentPage() + 1);
        updatePreviewActions();
    });
    add(tr("Close Print Preview"), QStringLiteral("closePreview"), QKeySequence(Qt::Key_Escape),
        [this] { closePreview(); });
    frame.addToolBar(m_previewBar);
    m_previewBar->hide();
}

QPrinter &PrintController::printer()
{
    // Print support asks the print system for its printers: that waits until a page is
    // first wanted, not at start-up.
    if (!m_printer) {
        // HighResolution prints at the printer's own resolution, so pageRect in device pixels is
        // in printer dots.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Without a printer the pages go to a PDF file, so printing is always possible.
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            m_printer->setOutputFormat(QPrinter::PdfFormat);
            // No printer driver supplies a default paper, so the system locale picks Letter or A4.
            m_printer->setPageSize(localePaper(QLocale::system()));
        }
        m_printer->setDocName(tr("Lumarind Document"));
    }
    return *m_printer;
}

PrintController::~PrintController()
{
    // The main view goes back into the frame, which owns it.
    closePreview();
}

// kNames is indexed by the enum's value and must follow PreviewAction's order: NextPage is 2 and
// finds the action named nextPage.
QAction *PrintController::previewAction(PreviewAction action) const
{
    static constexpr const char *kNames[] = {"print", "previousPage", "nextPage", "closePreview"};
    return m_previewBar->findChild<QAction *>(QLatin1String(kNames[int(action)]));
}

void PrintController::setContent(const RichText &text)
{
    // Each call replaces the whole document that the preview or the print shows.
    m_content = std::make_unique<QTextDocument>();
    // The list font: Tahoma at the tree's size, bold with the Bold option.
    QFont font(QStringLiteral("Tahoma"),
               m_settings.fontSize <= 3 ? m_settings.pointSize() : AppSettings().pointSize());
    font.setStyleHint(QFont::SansSerif);
    font.setBold(m_settings.bold());
    m_content->setDefaultFont(font);
    // Tab stops every half inch (in Qt's 96 per inch), as word processors set them.
    QTextOption option = m_content->defaultTextOption();
    option.setTabStopDistance(48);
    m_content->setDefaultTextOption(option);
    // The document is only filled and printed, so no undo history is kept while RichTextDocument
    // appends to it.
    m_content->setUndoRedoEnabled(false);
    QTextCursor cursor(m_content.get());
    RichTextDocument::append(text, cursor, RichTextDocument::Medium::Paper);
}

void PrintController::buildList()
{
    // The third argument is true when completed items are not to use the normal font.
    const ListContent content = PrintContent::list(m_editor, m_options, !m_settings.normalFontForCompleted());
    setContent(content.text);
    // The count goes to %n, which picks the singular or the plural form.
    if (content.unreadableNotes)
        showMessage(tr("%n note(s) could not be read; their items are printed without them.", nullptr,
                       int(content.unreadableNotes)));
}

void PrintController::buildNote(const QTextDocument &note)
{
    // Printing works on a copy, so laying it out for the printer's device and page size leaves the
    // note editor's document and layout untouched.
    m_content.reset(note.clone());
    m_content->setUndoRedoEnabled(false);
}

void PrintController::applyMargins()
{
    // Margins are stored in thousandths of an inch, in the order left, top, right, bottom: 750
    // becomes 0.75 in.
    const auto &m = m_options.margins;
    const QMarginsF wanted(m[0] / 1000.0, m[1] / 1000.0, m[2] / 1000.0, m[3] / 1000.0);
    // QPrinter refuses margins below the printer's minimum and returns false.
    if (printer().setPageMargins(wanted, QPageLayout::Inch))
        return;
    // A printer that cannot print that close to the edge prints as close as it can.
    QPageLayout layout = printer().pageLayout();
    layout.setUnits(QPageLayout::Inch);
    const QMarginsF least = layout.minimumMargins();
    // Each side is raised to the minimum on its own: a wanted left of 0.1 in against a minimum of
    // 0.25 in prints at 0.25 in, and larger sides stay as they are.
    const QMarginsF clamped(std::max(wanted.left(), least.left()), std::max(wanted.top(), least.top()),
                            std::max(wanted.right(), least.right()),
                            std::max(wanted.bottom(), least.bottom()));
    (void)printer().setPageMargins(clamped, QPageLayout::Inch);
}

int PrintController::layOut(QPaintDevice &device, QSizeF pageSize)
{
    if (!m_content)
        return 0;
    // Fonts are measured on the device, so the page count matches what the printer will draw.
    m_content->documentLayout()->setPaintDevice(&device);
    // One document page is one printer page body, in device pixels.
    m_content->setPageSize(pageSize);
    // Pictures are measured at 96 per inch whatever the device: narrow them to the page.
    fitObjectsToWidth(*m_content, pageSize.width() * 96.0 / device.logicalDpiX());
    QTextFrameFormat frame = m_content->rootFrame()->frameFormat();
    frame.setMargin(0); // the printer's margins are the page's
    m_content->rootFrame()->setFrameFormat(frame);

    // Laying out is what takes long with a long list: drive it in steps to show progress.
    const int blocks = m_content->blockCount();
    // Asking for a block's bounding rect lays the document out up to that block. With 5000 blocks,
    // blocks 0, 2000 and 4000 are asked, and the progress follows each step.
    if (blocks > kLayoutStep) {
        QProgressDialog progress(tr("Preparing the pages..."), tr("Cancel"), 0, blocks, &m_frame);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(kProgressDelayMs);
        // The loop cannot be stopped part way, so the dialog has no cancel button.
        progress.setCancelButton(nullptr);
        QAbstractTextDocumentLayout *layout = m_content->documentLayout();
        for (QTextBlock block = m_content->begin(); block.isValid();) {
            layout->blockBoundingRect(block);
            progress.setValue(block.blockNumber());
            for (int i = 0; i < kLayoutStep && block.isValid(); ++i)
                block = block.next();
        }
    }
    // This lays out any blocks after the last step.
    return m_content->pageCount();
}

int PrintController::pageCount()
{
    // The margins are set first so that pageRect below is the body inside them.
    applyMargins();
    return layOut(printer(), printer().pageRect(QPrinter::DevicePixel).size());
}

bool PrintController::paint(QPrinter *printer, bool chosenRange)
{
    if (!m_content)
        return false;
    WaitCursor wait;
    QPainter painter;
    // A printer that cannot be opened (a PDF path that cannot be written, for example) ends
    // printing at once.
    if (!painter.begin(printer))
        return false;
    const QSizeF body = printer->pageRect(QPrinter::DevicePixel).size();
    const int pages = layOut(*printer, body);
    int first = 0;
    int last = pages - 1;
    // Only the print dialog's range is used; the preview passes false and draws every page. A
    // fromPage of 0 means no range. From 3 to 10 of 6 pages draws indexes 2 to 5, and a from page
    // past the end draws nothing.
    if (chosenRange && printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        first = printer->fromPage() - 1;
        last = std::min(last, printer->toPage() - 1);
    }
    // The range is first to last + 1 because the value after page n is n + 1.
    QProgressDialog progress(tr("Printing..."), tr("Cancel"), first, last + 1, &m_frame);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressDelayMs);
    QAbstractTextDocumentLayout::PaintContext context;
    // Black on the paper whatever the screen's colours.
    context.palette.setColor(QPalette::Text, Qt::black);
    for (int page = first; page <= last; ++page) {
        // A new sheet is started between pages, never before the first one.
        if (page > first && !printer->newPage())
            return false;
        // The laid-out document is one tall strip: with a body 6000 high, page 2 spans y 12000 to
        // 18000, and the translation moves that span to the top of the sheet.
        const QRectF area(QPointF(0, page * body.height()), body);
        painter.save();
        painter.translate(0, -area.top());
        painter.setClipRect(area);
        // Lines that touch the page's edge from the neighbouring page are not this page's:
        // drawn clipped they would still be in the file's text.
        context.clip = area.adjusted(0, 1, 0, -1);
        m_content->documentLayout()->draw(&painter, context);
        painter.restore();
        progress.setValue(page + 1);
        // Cancelling aborts the job, so no partial pages are printed.
        if (progress.wasCanceled()) {
            printer->abort();
            return false;
        }
    }
    // end() reports whether the printer finished without error.
    return painter.end();
}

void PrintController::print()
{
    // With the preview open, the content it shows is printed as it stands, without asking for the
    // list options.
    if (previewShown()) {
        printContent();
        // The print dialog may have chosen another printer or paper.
        if (m_preview)
            m_preview->updatePreview();
        return;
    }
    // The focused note takes precedence over the list.
    if (const QTextDocument *note = m_focusedNote ? m_focusedNote() : nullptr) {
        buildNote(*note);
    } else {
        PrintOptions options = m_options;
        // The working options change only on OK; Cancel also drops any content left from before.
        if (!m_prompts->askListOptions(options)) {
            m_content.reset();
            return;
        }
        m_options = options;
        WaitCursor wait;
        buildList();
    }
    printContent();
}

void PrintController::printNote()
{
    // The preview's content stands while it is open, so Print Note does nothing then.
    if (previewShown())
        return;
    if (const QTextDocument *note = m_focusedNote ? m_focusedNote() : nullptr) {
        buildNote(*note);
    } else {
        const NoteItem *item = asItem(m_editor.selection());
        // An item without a note beeps and reports it in the status bar, and no dialog opens.
        if (!item || item->noteLength() == 0) {
            QApplication::beep();
            showMessage(tr("The selected item has no note to print."));
            return;
        }
        Result<RichText, ConversionError> text = PrintContent::note(*item, m_editor.document().noteKind());
        // A note that cannot be converted is reported, and nothing is printed.
        if (!text) {
            ProgramMessages::current().showMessage(
                richnotetexts::translated(richnotetexts::describe(text.error())), MessageIcon::Exclamation);
            return;
        }
        setContent(*text);
    }
    printContent();
}

void PrintController::printContent()
{
    int pages = 0;
    {
        // The wait cursor ends with this block, so the print dialog gets the normal cursor.
        WaitCursor wait;
        pages = pageCount();
    }
    // An empty document still offers page 1 in the dialog.
    if (!m_prompts->askPrinter(printer(), std::max(pages, 1)))
        return;
    printer().setDocName(tr("Lumarind Document"));
    // A cancel or an abort without an error state shows no message.
    if (!paint(&printer(), true) && printer().printerState() == QPrinter::Error)
        ProgramMessages::current().showMessage(toText(tr("The document could not be printed.")),
                                               MessageIcon::Stop);
}

void PrintController::togglePreview()
{
    if (previewShown())
        closePreview();
    else
        openPreview();
}

void PrintController::openPreview()
{
    WaitCursor wait;
    if (const QTextDocument *note = m_focusedNote ? m_focusedNote() : nullptr)
        buildNote(*note);
    else
        buildList();
    // The margins are set before the preview asks for its pages.
    applyMargins();

    m_preview = new QPrintPreviewWidget(&printer(), &m_frame);
    m_preview->setObjectName(QStringLiteral("printPreview"));
    m_preview->setAccessibleName(tr("Print Preview"));
    m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_preview->setZoomMode(QPrintPreviewWidget::FitInView);
    followDarkPalette(*m_preview);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { paint(printer, false); });
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &PrintController::updatePreviewActions);

    // QPointer turns null if that widget is deleted while the preview is open, and then no focus
    // is restored.
    m_focusBefore = QApplication::focusWidget();
    // The main view stays a hidden child of the frame until the preview closes.
    m_mainView = m_frame.takeCentralWidget();
    if (m_mainView) {
        m_mainView->setParent(&m_frame);
        m_mainView->hide();
    }
    m_frame.setCentralWidget(m_preview);
    m_mainToolbar.hide();
    m_previewBar->show();
    m_preview->updatePreview();
    m_preview->setFocus();
    updatePreviewActions();
    emit previewToggled();
}

void PrintController::closePreview()
{
    if (!m_preview)
        return;
    // This returns the preview widget, and the frame no longer owns it.
    QWidget *preview = m_frame.takeCentralWidget();
    // Nulled first, so previewShown is false for the rest of the closing.
    m_preview = nullptr;
    if (m_mainView) {
        m_frame.setCentralWidget(m_mainView);
        m_mainView->show();
    }
    m_mainView = nullptr;
    m_previewBar->hide();
    // The main toolbar follows the setting rather than the state it had before the preview.
    m_mainToolbar.setVisible(m_settings.uiElements & AppSettings::ShowToolbar);
    // The preview is deleted only after the main view is back in place.
    delete preview;
    if (m_focusBefore)
        m_focusBefore->setFocus();
    // Content built for the preview is dropped; the next print builds its own.
    m_content.reset();
    emit previewToggled();
}

void PrintController::updatePreviewActions()
{
    if (!m_preview)
        return;
    const int page = m_preview->currentPage();
    // currentPage counts from 1, so Previous is disabled on page 1 and Next on the last page.
    previewAction(PreviewAction::PreviousPage)->setEnabled(page > 1);
    previewAction(PreviewAction::NextPage)->setEnabled(page < m_preview->pageCount());
}

void PrintController::pageSetup()
{
    // The dialog opens on the working margins, clamped to what the printer allows.
    applyMargins();
    if (!m_prompts->askPageSetup(printer()))
        return;
    // The new paper or margins change the layout, so an open preview is closed.
    closePreview();
    const QMarginsF margins = printer().pageLayout().margins(QPageLayout::Inch);
    // Negative margins count as 0, and the rest are rounded: 0.7504 in becomes 750.
    const auto thousandths = [](qreal inches) { return uint32_t(std::lround(std::max(0.0, inches) * 1000)); };
    m_options.margins = {thousandths(margins.left()), thousandths(margins.top()),
                         thousandths(margins.right()), thousandths(margins.bottom())};
    // Page Setup stores the last Print List choices as the new defaults, with the margins.
    m_settings.printOptions = m_options;
    // A failed save is reported, but the new margins stay in the working options.
    if (const SettingsStatus saved = m_settings.save(m_store); !saved)
        ProgramMessages::current().showMessage(
            settingstexts::translated(settingstexts::describe(saved.error())), MessageIcon::Exclamation);
}

void PrintController::showMessage(const QString &text)
{
    // The message disappears after 5000 ms.
    m_frame.statusBar()->showMessage(text, 5000);
}

} // namespace lumarind
