// moc reads only the test class; the C++20 library headers are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/platform/memorysettingsstore.h"
#include "core/richnote/noteconversion.h"
#include "core/richnote/richnoteconverter.h"
#include "desktop/mainframe.h"
#include "desktop/printcontroller.h"
#include "desktop/printlistdialog.h"
#include "tests/desktop/desktopfixture.h"
#include "tests/support/testsupport.h"
#include "widgets/richtext/noteobjectimage.h"
#include "widgets/shell/commandids.h"
#include "widgets/tree/itemtreeview.h"
#endif

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

using namespace lumarind;
using namespace lumarind::cmd;
using Action = PrintController::PreviewAction;

namespace {

// Waits up to 60 seconds. waitForFinished is also false when the program cannot start. On failure
// it only warns and still returns whatever standard output was read, often nothing, so the
// caller's comparison fails rather than the test aborting.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qWarning() << program << "failed:" << process.readAllStandardError();
    return QString::fromUtf8(process.readAllStandardOutput());
}

/// The lines of a PDF's text, trimmed, without empty lines (indents are checked by position).
QStringList pdfLines(const QString &pdf)
{
    QStringList lines;
    // The argument "-" sends the text to standard output. The -layout option keeps words at their
    // positions on the line, but trimming below throws the indentation away.
    for (QString line :
         run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
             .split(QLatin1Char('\n'))) {
        // pdftotext separates pages with a form feed. Removing it makes a multi-page PDF read as
        // one list of lines without page markers.
        line = line.remove(QLatin1Char('\f')).trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

/// An outline of count top-level items "Item 0", "Item 1", ...: several pages of one line each.
std::string numberedOutline(int count)
{
    std::string outline;
    // The items have no leading spaces, so all of them are siblings. numberedOutline(150) gives
    // "Item 0" through "Item 149".
    for (int i = 0; i < count; ++i)
        outline += "Item " + std::to_string(i) + "\n";
    return outline;
}

// Reads the "Pages:" line of pdfinfo. Returns -1 when there is no such line, for example when the
// PDF was never written.
int pdfPages(const QString &pdf)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

/// Word boxes of a page of a PDF (points from the top left), with the words.
QList<std::pair<QString, QRectF>> words(const QString &pdf, int page)
{
    // The -bbox option emits one word element with its box per word. The -f and -l options limit
    // the output to the given page, counting from 1.
    const QString html = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                              QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    QList<std::pair<QString, QRectF>> boxes;
    // The attributes must appear in the order xMin, yMin, xMax, yMax. Captures 1 to 4 are the
    // corners and capture 5 is the word text.
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        boxes.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return boxes;
}

/// Where the lines of the first page start, by their first words.
QMap<QString, qreal> lineStarts(const QString &pdf)
{
    // Keeps only the first box of each word in the order pdftotext lists them. A word seen twice,
    // such as "[Link]", gives the left edge of its first occurrence.
    QMap<QString, qreal> starts;
    for (const auto &[word, box] : words(pdf, 1))
        if (!starts.contains(word))
            starts.insert(word, box.left());
    return starts;
}

/// The longest run of dark pixels along any row of the PDF's first page.
int longestDarkRow(const QString &pdf, const QString &prefix)
{
    // Renders page 1 at 100 dpi to prefix.png. The -singlefile option writes only the first page
    // and adds no page number to the name.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, prefix});
    const QImage image = QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
    int longest = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        int runLength = 0;
        for (int x = 0; x < image.width(); ++x) {
            // A gray value under 128 counts as dark, and any lighter pixel restarts the run. The
            // result is the widest unbroken dark stretch on any row, such as a strike-out line or
            // a black picture.
            runLength = row[x] < 128 ? runLength + 1 : 0;
            longest = std::max(longest, runLength);
        }
    }
    return longest;
}

// Sets only the four list choices and leaves the margins at their defaults. Tests compare whole
// PrintOptions, so margins differ only when a test sets them.
PrintOptions listOptions(uint8_t allItems, uint8_t links, uint8_t notes, uint16_t indent)
{
    PrintOptions options;
    options.allItems = allItems;
    options.includeLinks = links;
    options.includeNotes = notes;
    options.indentChoice = indent;
    return options;
}

/// A frame over an untitled document, its printer writing a PDF file.
struct Fixture : test::DesktopFixture {
    // Another name for the print answers of DesktopFixture. Setting answers through it sets them
    // on that same object.
    test::PrintAnswers &answers = print;
    QString pdf;

    explicit Fixture(const QString &pdfPath) : pdf(pdfPath)
    {
        // Starts the fixture first, because the printer belongs to the frame and can only be
        // reached once the frame exists.
        start();
        QPrinter &printer = frame->printing().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // Letter is set explicitly, so page heights are 792 points whatever the locale would
        // choose.
        printer.setPageSize(QPageSize(QPageSize::Letter));
        // Removes a stale file, so a print that produces nothing can be detected with
        // QFile::exists.
        QFile::remove(pdf);
    }
    /// The outline under the list title "Projects", shown.
    std::vector<NoteItem *> outline(std::string_view text)
    {
        // The root name prints as the title, which is the first line of every list PDF.
        document().root().setName(u"Projects");
        std::vector<NoteItem *> items = test::buildOutline(document(), text);
        // Tells the editor that the document changed, so the printed view includes the newly built
        // items.
        frame->editor().documentReplaced();
        return items;
    }
};

} // namespace

// Each slot builds its own Fixture writing into m_dir. The checks run the pdftotext, pdfinfo,
// pdftoppm and pdffonts tools on the printed file.
class PrintTest : public QObject {
    Q_OBJECT
private:
    // A temporary folder that is removed together with the test object. file() names paths inside
    // it.
    QTemporaryDir m_dir;
    QString file(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void listScopesFiltersLinksAndNotes()
    {
        Fixture f(file(QStringLiteral("list.pdf")));
        f.document().setNoteKind(NoteKind::Plain);
        // items holds Garden, Spring, Done and House in that order. The two-space indent makes
        // Spring and Done children of Garden.
        std::vector<NoteItem *> items = f.outline("Garden\n  Spring\n  Done\nHouse");
        // The second link is "!" followed by House's handle in decimal. It prints as "[Link]
        // House", while the file link prints as its path.
        items[0]->links() = {u"/home/me/plan.odt", u"!" + decimalText(items[3]->handle())};
        items[0]->setNote(NoteConversion::plainNoteBytes(u"Buy seeds"));
        items[2]->attributes().percentComplete = 100;
        // Done is completed and hidden from the current view. ExpandAll makes Garden's children
        // visible in that view.
        f.frame->runCommand(HideCompleted);
        f.frame->runCommand(ExpandAll);

        // All items: the completed one too, links and the note block.
        f.answers.listOptions = listOptions(1, 1, 1, 1);
        f.frame->runCommand(FilePrint);
        QCOMPARE(f.answers.listAsked, 1);
        // Each item's links come first, then its note between two "[Note]" markers, and only then
        // its children.
        QCOMPARE(pdfLines(f.pdf),
                 QStringList({"Projects", "Garden", "[Link] /home/me/plan.odt", "[Link] House", "[Note]",
                              "Buy seeds", "[Note]", "Spring", "Done", "House"}));
        QCOMPARE(pdfPages(f.pdf), 1);
        // The lines start at different x positions. Links and note markers align with their item,
        // note text starts at the title's left edge, and each child level is indented further.
        QMap<QString, qreal> x = lineStarts(f.pdf);
        QVERIFY(x["Garden"] > x["Projects"]);
        QCOMPARE(x["[Link]"], x["Garden"]);
        QCOMPARE(x["[Note]"], x["Garden"]);
        QCOMPARE(x["Buy"], x["Projects"]);
        QVERIFY(x["Spring"] > x["Garden"]);
        // The choices stay the working options, not the stored defaults.
        QCOMPARE(f.frame->printing().options(), *f.answers.listOptions);
        QCOMPARE(f.settings.printOptions, PrintOptions());

        // The current view leaves the hidden completed item out.
        f.answers.listOptions = listOptions(0, 0, 0, 2);
        f.frame->runCommand(FilePrint);
        QCOMPARE(pdfLines(f.pdf), QStringList({"Projects", "Garden", "Spring", "House"}));
        x = lineStarts(f.pdf);
        QVERIFY(x["Garden"] > x["Projects"]);
        // Each level adds the same indent: the step from the title to Garden equals the step from
        // Garden to Spring, within half a point.
        QVERIFY(qAbs((x["Spring"] - x["Garden"]) - (x["Garden"] - x["Projects"])) < 0.5);

        // Cancel prints nothing and keeps the working options.
        QFile::remove(f.pdf);
        // With no answer, askListOptions returns false, which is Cancel.
        f.answers.listOptions.reset();
        f.frame->runCommand(FilePrint);
        QVERIFY(!QFile::exists(f.pdf));
        // Still 2, from the two earlier prints. The cancelled print never reached the printer
        // prompt.
        QCOMPARE(f.answers.printerAsked, 2);
        QCOMPARE(f.frame->printing().options(), listOptions(0, 0, 0, 2));
    }

    // A picture in a rich note is printed at its own size, and narrowed to the page when
    // wider than it.
    void notePicturesArePrintedWithinThePage()
    {
        // Index 0 holds the 300-pixel bar and index 1 the 3000-pixel bar.
        struct Printed {
            int width = 0;  // the longest dark row
            int height = 0; // rows with a long dark run
        } printed[2];
        for (const int width : {300, 3000}) {
            Fixture f(file(QStringLiteral("picture.pdf")));
            f.document().setNoteKind(NoteKind::Rich);
            QImage bar(width, 30, QImage::Format_RGB32);
            bar.fill(Qt::black);
            // The note is the word Plan followed by a black bar, width by 30 pixels, embedded as
            // an RTF picture.
            const std::string rtf = "{\\rtf1 Plan\\par " + NoteObjectImage::pictureGroup(bar) + "\\par}";
            auto note = RichNoteConverter::fromRtf(rtf);
            QVERIFY(note);
            f.outline("Garden")[0]->setNote(*note);
            f.answers.listOptions = listOptions(1, 0, 1, 0);
            f.frame->runCommand(FilePrint);
            // The lines are Projects, Garden, [Note], Plan. value(3) gives an empty string if
            // fewer lines were printed, and the comparison then fails.
            QCOMPARE(pdfLines(f.pdf).value(3), QStringLiteral("Plan"));
            const QString prefix = file(QStringLiteral("picture%1").arg(width));
            // width > 300 is false for 300 and true for 3000, which selects the slot.
            Printed &p = printed[width > 300];
            p.width = longestDarkRow(f.pdf, prefix);
            const QImage page =
                QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
            for (int y = 0; y < page.height(); ++y) {
                const uchar *row = page.constScanLine(y);
                // Counts the rows with more than 200 dark pixels. Every row of either bar passes,
                // because even the narrow bar renders 312 wide.
                p.height += std::count_if(row, row + page.width(), [](uchar c) { return c < 128; }) > 200;
            }
        }
        // 300 by 30 pixels at 96 per inch are 312 by 31 at the 100 dpi of the rendering.
        QVERIFY2(qAbs(printed[0].width - 312) <= 4, qPrintable(QString::number(printed[0].width)));
        // 30 pixels at 96 per inch is 30 × 100 / 96 = 31.25 rows at 100 dpi.
        QVERIFY2(qAbs(printed[0].height - 31) <= 2, qPrintable(QString::number(printed[0].height)));
        // The wide one is narrowed to the text width (Letter paper is 850 wide, margins
        // included), not cut: it keeps its proportions.
        QVERIFY2(printed[1].width > 500 && printed[1].width < 800,
                 qPrintable(QString::number(printed[1].width)));
        // At its own size the wide bar would render 3000 × 100 / 96 = 3125 pixels wide. Its height
        // shrinks in the same proportion, so a printed width of 625 expects 31 × 625 / 3125 = 6.2
        // rows.
        const double expectedHeight = 31.0 * printed[1].width / 3125;
        QVERIFY2(qAbs(printed[1].height - expectedHeight) <= 2,
                 qPrintable(QString::number(printed[1].height)));
    }

    void emptyDocumentPrintsTheTitleOnOnePage()
    {
        Fixture f(file(QStringLiteral("empty.pdf")));
        // An empty outline text builds no items, so only the title is printed.
        f.outline("");
        f.answers.listOptions = listOptions(1, 1, 1, 0);
        f.frame->runCommand(FilePrint);
        QCOMPARE(pdfLines(f.pdf), QStringList({"Projects"}));
        QCOMPARE(pdfPages(f.pdf), 1);
    }

    void completedItemsAreStruckOutUnlessTheNormalFontIsChosen()
    {
        // Indexed by the flag: 0 is the struck-out run and 1 is the normal-font run.
        int longest[2] = {0, 0};
        for (const bool normalFont : {false, true}) {
            Fixture f(file(QStringLiteral("strike.pdf")));
            f.settings.setFlag(AppSettings::FlagNormalFontForCompleted, normalFont);
            // Letters without long strokes of their own.
            f.outline("xxxxxxxxxxxxxxxxxxxx")[0]->attributes().percentComplete = 100;
            f.answers.listOptions = listOptions(1, 0, 0, 0);
            f.frame->runCommand(FilePrint);
            // The line after the title must be the item itself, whether or not it is struck out.
            QCOMPARE(pdfLines(f.pdf).value(1), QStringLiteral("xxxxxxxxxxxxxxxxxxxx"));
            // The prefixes differ so the two renderings do not overwrite each other.
            longest[normalFont] = longestDarkRow(f.pdf, file(normalFont ? "normal" : "struck"));
        }
        // Twenty letters at 9 points are over 100 pixels wide at 100 dpi.
        QVERIFY2(longest[0] > 80, qPrintable(QString::number(longest[0])));
        // Without a strike line, the letters x give only short dark runs.
        QVERIFY2(longest[1] < 20, qPrintable(QString::number(longest[1])));
    }

    void pagesFollowTheMarginsAndPageSetupStoresThem()
    {
        Fixture f(file(QStringLiteral("margins.pdf")));
        // 150 items plus the title make 151 lines to spread over the pages.
        f.outline(numberedOutline(150));
        f.answers.listOptions = listOptions(1, 0, 0, 1);

        // Every page holds as many lines as fit between the top and bottom margins, and no
        // text stands outside the margins.
        const auto checkPages = [&](qreal left, qreal top, qreal bottom) {
            f.frame->runCommand(FilePrint);
            const int pages = pdfPages(f.pdf);
            // The page count reported to the printer prompt must match the PDF.
            QCOMPARE(pages, f.answers.lastPageCount);
            std::vector<qreal> lineTops;
            for (const auto &[word, box] : words(f.pdf, 1))
                if (lineTops.empty() || box.top() > lineTops.back() + 1)
                    lineTops.push_back(box.top());
            QVERIFY(lineTops.size() > 2);
            const qreal lineHeight = lineTops[1] - lineTops[0];
            // 792 points is the height of Letter. The 0.01 absorbs rounding, for example (792 − 72
            // − 72) / 12 = 54 lines.
            const int perPage = int((792 - top - bottom) / lineHeight + 0.01);
            QCOMPARE(int(lineTops.size()), perPage);
            // Ceiling division. With 54 lines per page, (151 + 53) / 54 = 3 pages.
            QCOMPARE(pages, (151 + perPage - 1) / perPage);
            for (int page = 1; page <= pages; ++page) {
                qreal minX = 1e9, minY = 1e9, maxY = 0;
                for (const auto &[word, box] : words(f.pdf, page)) {
                    minX = std::min(minX, box.left());
                    minY = std::min(minY, box.top());
                    maxY = std::max(maxY, box.bottom());
                }
                // Text may start up to 8 points right of the left margin and up to 4 points below
                // the top margin, but never before either, allowing half a point of rounding.
                QVERIFY2(minX >= left - 0.5 && minX < left + 8, qPrintable(QString::number(minX)));
                QVERIFY2(minY >= top - 0.5 && minY < top + 4, qPrintable(QString::number(minY)));
                QVERIFY2(maxY <= 792 - bottom + 0.5, qPrintable(QString::number(maxY)));
            }
        };
        checkPages(72, 72, 72);

        // Page Setup: 2 inches left, 3 inches top and bottom; stored with the last choices.
        f.answers.pageSetupMargins = QMarginsF(2, 3, 0.5, 3);
        f.frame->runCommand(FilePageSetup);
        PrintOptions stored = listOptions(1, 0, 0, 1);
        // Margins are stored in thousandths of an inch, so 2 inches is 2000. The stored options
        // also keep the list choices of the last print.
        stored.margins = {2000, 3000, 500, 3000};
        QCOMPARE(f.settings.printOptions, stored);
        // The options are also written to the settings store as bytes under "PrintOptions", and
        // they must read back equal.
        QCOMPARE(PrintOptions::fromBytes(*f.store.readBinary("", "PrintOptions")), stored);
        // 144 and 216 are 2 and 3 inches at 72 points per inch.
        checkPages(144, 216, 216);

        // A cancelled Page Setup changes nothing.
        f.answers.pageSetupMargins.reset();
        // askPageSetup returns false when no margins are queued.
        f.frame->runCommand(FilePageSetup);
        QCOMPARE(f.settings.printOptions, stored);
    }

    // Without a printer the pages start on the paper of the user's country: Letter in the
    // Americas' Letter countries and the Philippines, A4 elsewhere.
    void paperFollowsTheLocale()
    {
        const std::pair<const char *, QPageSize::PageSizeId> cases[] = {
            {"en_US", QPageSize::Letter}, {"fr_CA", QPageSize::Letter}, {"es_MX", QPageSize::Letter},
            {"en_PH", QPageSize::Letter}, {"de_DE", QPageSize::A4},     {"en_GB", QPageSize::A4},
            {"pt_BR", QPageSize::A4},     {"C", QPageSize::A4},
        };
        // Checks the locale-to-paper mapping directly, apart from any printer.
        for (const auto &[name, paper] : cases)
            QVERIFY2(localePaper(QLocale(QString::fromLatin1(name))).id() == paper, name);

        // The tests run under en_US.
        QCOMPARE(QLocale::system().territory(), QLocale::UnitedStates);
        test::DesktopFixture f;
        f.makeFrame();
        MainFrame &frame = *f.frame;
        // The frame check applies only while the printer writes PDF. Any other output format is
        // treated as an installed printer whose own paper wins.
        if (frame.printing().printer().outputFormat() != QPrinter::PdfFormat)
            QSKIP("a printer is installed: its own paper comes first");
        QCOMPARE(frame.printing().printer().pageLayout().pageSize().id(), QPageSize::Letter);
    }

    void impossibleStoredMarginsStillPrint()
    {
        Fixture f(file(QStringLiteral("wide.pdf")));
        f.outline("Garden");
        // Margins wider than the paper, as a damaged setting may hold them.
        f.settings.printOptions.margins = {20000, 0xFFFFFFFF, 20000, 20000};
        // Copies the damaged settings into the controller's working options before printing.
        f.frame->printing().takeDefaults();
        f.answers.listOptions = listOptions(1, 0, 0, 0);
        f.frame->runCommand(FilePrint);
        QCOMPARE(pdfLines(f.pdf), QStringList({"Projects", "Garden"}));
        QCOMPARE(pdfPages(f.pdf), 1);
    }

    void theFocusedNoteIsPrintedWithItsFormattingAndNoListDialog()
    {
        Fixture f(file(QStringLiteral("note.pdf")));
        f.outline("Garden");
        QTextEdit note;
        note.setHtml(QStringLiteral("<p>Plain words</p><p><b>Bold words</b></p>"));
        // The lambda refers to the local QTextEdit, which outlives every print in this test. While
        // it returns a document, FilePrint prints that document instead of the list.
        f.frame->printing().setFocusedNote([&] { return note.document(); });
        f.answers.listOptions = listOptions(1, 1, 1, 0);
        f.frame->runCommand(FilePrint);
        QCOMPARE(f.answers.listAsked, 0);
        QCOMPARE(pdfLines(f.pdf), QStringList({"Plain words", "Bold words"}));
        // pdffonts lists a font whose name contains Bold, so the bold paragraph kept its
        // formatting.
        QVERIFY(run(QStringLiteral("pdffonts"), {f.pdf}).contains(QStringLiteral("Bold")));
    }

    void printNotePrintsTheSelectedItemsNote()
    {
        Fixture f(file(QStringLiteral("itemnote.pdf")));
        f.document().setNoteKind(NoteKind::Plain);
        std::vector<NoteItem *> items = f.outline("Garden\nHouse");
        // The note's \r\n line break prints as two lines.
        items[0]->setNote(NoteConversion::plainNoteBytes(u"Buy seeds\r\nand soil"));
        f.frame->editor().select(items[0]);
        f.frame->runCommand(PrintNote);
        QCOMPARE(f.answers.listAsked, 0);
        QCOMPARE(pdfLines(f.pdf), QStringList({"Buy seeds", "and soil"}));

        // An item without a note prints nothing.
        QFile::remove(f.pdf);
        f.frame->editor().select(items[1]);
        f.frame->runCommand(PrintNote);
        QVERIFY(!QFile::exists(f.pdf));
        // Only the first PrintNote reached the printer prompt. The item without a note stopped
        // before it.
        QCOMPARE(f.answers.printerAsked, 1);
    }

    void previewPagesWithItsOwnToolbar()
    {
        Fixture f(file(QStringLiteral("preview.pdf")));
        f.outline(numberedOutline(150));
        // A print of page 2 alone, which the preview does not take over.
        f.answers.listOptions = listOptions(1, 0, 0, 0);
        // Prints page 2 alone. The title is on page 1, and the check below expects Item 60 on page
        // 2.
        f.answers.pageRange = {2, 2};
        f.frame->runCommand(FilePrint);
        QCOMPARE(pdfPages(f.pdf), 1);
        QVERIFY(!pdfLines(f.pdf).contains(QStringLiteral("Projects")));
        QVERIFY(pdfLines(f.pdf).contains(QStringLiteral("Item 60")));
        // Back to all pages, and the count starts again, so the checks below see only what the
        // preview asks.
        f.answers.pageRange.reset();
        f.answers.listAsked = 0;

        f.frame->show();
        f.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.frame.get()));
        // The widget focused now is kept, to check that closing the preview gives the focus back.
        f.frame->runCommand(FocusTree);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QWidget *mainView = f.frame->centralWidget();
        QToolBar *mainToolbar = f.frame->findChild<QToolBar *>(QStringLiteral("toolbar"));
        PrintController &print = f.frame->printing();

        f.frame->runCommand(FilePrintPreview);
        QVERIFY(print.previewShown());
        QPrintPreviewWidget *preview = print.preview();
        // The preview replaces the central widget. The main toolbar hides, the preview's own
        // toolbar shows, and FilePrint is disabled.
        QCOMPARE(f.frame->centralWidget(), preview);
        QVERIFY(!mainToolbar->isVisible());
        QVERIFY(print.previewToolbar()->isVisible());
        QVERIFY(!f.frame->action(FilePrint)->isEnabled());
        // The preview uses the working options from the earlier print without showing the list
        // dialog.
        QCOMPARE(f.answers.listAsked, 0);
        const int pages = preview->pageCount();
        QVERIFY(pages >= 3);
        QCOMPARE(pages, print.pageCount());

        QCOMPARE(preview->currentPage(), 1);
        QVERIFY(!print.previewAction(Action::PreviousPage)->isEnabled());
        QVERIFY(print.previewAction(Action::NextPage)->isEnabled());
        print.previewAction(Action::NextPage)->trigger();
        QCOMPARE(preview->currentPage(), 2);
        QVERIFY(print.previewAction(Action::PreviousPage)->isEnabled());
        // Starting on page 2, pages − 2 presses reach the last page.
        for (int i = 2; i < pages; ++i)
            print.previewAction(Action::NextPage)->trigger();
        QCOMPARE(preview->currentPage(), pages);
        QVERIFY(!print.previewAction(Action::NextPage)->isEnabled());

        // Print from the preview prints its pages without the list dialog.
        print.previewAction(Action::Print)->trigger();
        QCOMPARE(f.answers.listAsked, 0);
        QCOMPARE(pdfPages(f.pdf), pages);

        // Closing puts back the main view, the toolbars, FilePrint and the focus.
        print.previewAction(Action::Close)->trigger();
        QVERIFY(!print.previewShown());
        QCOMPARE(f.frame->centralWidget(), mainView);
        QVERIFY(mainView->isVisible());
        QVERIFY(mainToolbar->isVisible());
        QVERIFY(!print.previewToolbar()->isVisible());
        QVERIFY(f.frame->action(FilePrint)->isEnabled());
        QCOMPARE(QApplication::focusWidget(), focused);

        // Closing the window with the preview open gives the main view back to be destroyed.
        f.frame->runCommand(FilePrintPreview);
        QVERIFY(print.previewShown());
        // A QPointer becomes null when its widget is destroyed. Null here shows the main view was
        // destroyed along with the frame, even though the preview was open.
        QPointer<QWidget> view(mainView);
        f.frame->close();
        f.frame.reset();
        QVERIFY(view.isNull());
    }

    // The preview shows the tree as it was when it opened: nothing may change the tree behind
    // it, by key or by command, and its commands come back when it closes.
    void previewCoversTheTreeCommands()
    {
        Fixture f(file(QStringLiteral("covered.pdf")));
        std::vector<NoteItem *> items = f.outline("Garden\n  Spring\nHouse");
        f.frame->show();
        f.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.frame.get()));
        f.frame->treeView().select(items[0]);
        // Puts Garden and Spring on the clipboard so that Paste could change the tree. House is
        // then selected.
        f.frame->runCommand(Copy);
        f.frame->treeView().select(items[2]);
        const std::string before = test::outlineOf(f.document().root());

        f.frame->runCommand(FilePrintPreview);
        QVERIFY(f.frame->printing().previewShown());
        // Three yes answers are ready for any confirmation, so nothing is held back by a refusal.
        // Having all three left unused afterwards shows no command asked.
        f.ui->yesNo = {true, true, true};
        // These shortcuts may not change the tree while the preview is open.
        QTest::keyClick(f.frame.get(), Qt::Key_Delete, Qt::AltModifier);
        QTest::keyClick(f.frame.get(), Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
        QTest::keyClick(f.frame.get(), Qt::Key_F6);
        for (const int id : {Delete, Paste, AddSibling, MoveDown, UpALevel, Undo, ViewByPriority, ImportNote,
                             FileNew, FileOpen, FileReload})
            f.frame->runCommand(id);
        QCOMPARE(test::outlineOf(f.document().root()), before);
        QCOMPARE(f.ui->yesNo.size(), size_t(3));
        QCOMPARE(f.frame->editor().selection(), items[2]);
        // ViewByPriority did not change the view mode.
        QVERIFY(f.document().viewMode() == DefaultView);
        for (const int id : {Delete, Paste, AddSibling, ExpandAll, FindItem, AddFileLink, ModifyLinks,
                             FileNew, FileOpen, FileReload})
            QVERIFY2(!f.frame->action(id)->isEnabled(), qPrintable(QString::number(id)));

        f.frame->printing().previewAction(Action::Close)->trigger();
        for (const int id : {Delete, Paste, AddSibling, ExpandAll, FindItem, ModifyLinks, FileNew, FileOpen})
            QVERIFY2(f.frame->action(id)->isEnabled(), qPrintable(QString::number(id)));
        // With the preview closed, the copied subtree pastes and the tree changes.
        f.frame->runCommand(Paste);
        QVERIFY(test::outlineOf(f.document().root()) != before);
    }

    void printListDialogShowsAndReturnsTheChoices()
    {
        PrintOptions options = listOptions(0, 1, 0, 4);
        options.margins = {1, 2, 3, 4};
        PrintListDialog dialog(options);
        // allItems 0 checks the current-view radio, and indent choice 4 shows as "4 Spaces".
        QVERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("currentViewItems"))->isChecked());
        QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("includeLinks"))->isChecked());
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("indent"))->currentText(),
                 QStringLiteral("4 Spaces"));
        dialog.findChild<QRadioButton *>(QStringLiteral("allItems"))->setChecked(true);
        dialog.findChild<QCheckBox *>(QStringLiteral("includeNotes"))->setChecked(true);
        // Index 0 of the combo is indent choice 0.
        dialog.findChild<QComboBox *>(QStringLiteral("indent"))->setCurrentIndex(0);
        PrintOptions expected = listOptions(1, 1, 1, 0);
        // The dialog does not show the margins, but it passes them through unchanged.
        expected.margins = {1, 2, 3, 4};
        QCOMPARE(dialog.options(), expected);
    }
};

QTEST_MAIN(PrintTest)
#include "print-test.moc"
