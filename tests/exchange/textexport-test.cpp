/*
 * Tests the plain text exports: writeOutline writes the outline with indentation, writeLinks each
 * item's path and links, and writeAllNotes each item's path and note. writeXmlDocument is checked
 * for rich and UTF-16 cases. Output goes to an ExportSink backed either by a file or, through
 * test::MemorySink, by memory. Unicode output is UTF-16LE after a byte order mark; other output
 * uses a single-byte code page. Beyond exact output, the tests cover a disk that fills or is known
 * to be too small, failing writes and a missing folder. A failed export must keep the old file and
 * stop at once.
 */
#include "core/exchange/textexport.h"
#include "core/exchange/xmlexport.h"
#include "core/model/groupnode.h"
#include "core/platform/filesystem.h"
#include "core/richnote/richnoteconverter.h"
#include "tests/exchange/exchangetestsupport.h"
#include "tests/support/testsupport.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumarind {
namespace {

using test::MemorySink;

// Writes the outline of root into memory and returns the bytes; defaultView is false only for the
// grouped view below.
std::string viewOf(const TreeNode &root, uint32_t indent, bool unicode = false, bool defaultView = true)
{
    MemorySink out(unicode);
    EXPECT_TRUE(writeOutline(out.sink, root, indent, defaultView));
    return out.bytes;
}

TEST(TextExport, OutlineExampleInBothEncodings)
{
    NoteDocument doc;
    doc.root().setName(u"Shopping");
    test::buildOutline(doc, "Food\n  Bread\nTools");
    const std::string text = "Shopping\r\n\tFood\r\n\t\tBread\r\n\tTools\r\n";
    EXPECT_EQ(viewOf(doc.root(), 1), text);
    // Unicode output is the same text as UTF-16LE, after the FF FE byte order mark.
    EXPECT_EQ(viewOf(doc.root(), 1, true), "\xFF\xFE" + test::utf16le(asciiText(text)));
}

TEST(TextExport, OutlineIndentUnits)
{
    NoteDocument doc;
    doc.root().setName(u"T");
    test::buildOutline(doc, "A\n  B");
    const char *expected[] = {"T\r\nA\r\nB\r\n",
                              "T\r\n\tA\r\n\t\tB\r\n",
                              "T\r\n A\r\n  B\r\n",
                              "T\r\n  A\r\n    B\r\n",
                              "T\r\n   A\r\n      B\r\n",
                              "T\r\n    A\r\n        B\r\n",
                              "T\r\n     A\r\n          B\r\n"};
    // Indent 0 writes no indentation and 1 writes one tab per level; any n from 2 up writes n - 1
    // spaces per level, so indent 4 gives 3 spaces for A and 6 for B.
    for (uint32_t indent = 0; indent < 7; ++indent)
        EXPECT_EQ(viewOf(doc.root(), indent), expected[indent]) << "indent " << indent;
}

TEST(TextExport, GroupedOutlineListsHeadingsAndTheirItemsOnly)
{
    NoteDocument doc;
    auto items = test::buildOutline(doc, "Parent\n  Child\nOther");
    ListTitle viewRoot(u"Plans");
    // The view root has two groups: Work lists Parent and Other, and the empty (None) group is
    // still written. Members are listed without their children, so Child never appears; indent 2
    // gives one space per level.
    auto *group = static_cast<GroupNode *>(viewRoot.appendLoadedChild(std::make_unique<GroupNode>(u"Work")));
    group->members() = {items[0], items[2]};
    viewRoot.appendLoadedChild(std::make_unique<GroupNode>(u"(None)"));
    EXPECT_EQ(viewOf(viewRoot, 2, false, false), "Plans\r\n Work\r\n  Parent\r\n  Other\r\n (None)\r\n");
}

TEST(TextExport, LinksExample)
{
    NoteDocument doc;
    doc.root().setName(u"Plans");
    auto items = test::buildOutline(doc, "Trip\n  Hotel");
    items[0]->links() = {u"C:\\Docs\\route.doc", itemLinkText(items[1]->handle())};
    MemorySink out;
    ASSERT_TRUE(writeLinks(out.sink, doc.root(), 0));
    // Separator 0 is ":". Each item gives its path, one line per link and then an empty line. An
    // item link is written as its target's name, and an item with no links writes (None).
    EXPECT_EQ(out.bytes,
              "Plans:Trip\r\nC:\\Docs\\route.doc\r\nHotel\r\n\r\nPlans:Trip:Hotel\r\n(None)\r\n\r\n");
}

TEST(TextExport, LinksToDeletedItemsAreLeftOut)
{
    NoteDocument doc;
    doc.root().setName(u"P");
    auto items = test::buildOutline(doc, "Only\nMixed\nGone");
    const Text goneLink = itemLinkText(items[2]->handle());
    // removeChild destroys Gone, so goneLink no longer names any item.
    doc.root().removeChild(items[2]); // destroyed: the links now point nowhere
    items[0]->links() = {goneLink};
    items[1]->links() = {goneLink, u"https://example.org/a"};
    MemorySink out;
    ASSERT_TRUE(writeLinks(out.sink, doc.root(), 2));
    // Links to missing items are dropped. An item left with none still gets its path and empty
    // line, but no (None).
    EXPECT_EQ(out.bytes, "P/Only\r\n\r\nP/Mixed\r\nhttps://example.org/a\r\n\r\n");
}

TEST(TextExport, SeparatorsAndEmptyNames)
{
    NoteDocument doc;
    doc.root().setName(u"T");
    auto items = test::buildOutline(doc, "A\n  B");
    items[1]->setName(Text());
    // Separator indices 0 to 5 select these characters, which are placed between path parts.
    const char *separators[] = {":", "\\", "/", ",", "|", "-"};
    for (uint32_t i = 0; i < 6; ++i) {
        MemorySink out;
        ASSERT_TRUE(writeAllNotes(out.sink, doc.root(), NoteKind::Plain, i));
        const std::string s = separators[i];
        // Each entry is the path, CRLF, the note (empty here) and CRLF. B's empty name leaves the
        // path ending in the separator, as in T:A:.
        EXPECT_EQ(out.bytes, "T" + s + "A\r\n\r\nT" + s + "A" + s + "\r\n\r\n") << "separator " << i;
    }
}

TEST(TextExport, AllNotesWritesPlainTextUpToTheFirstZero)
{
    NoteDocument doc;
    doc.root().setName(u"N");
    auto items = test::buildOutline(doc, "Cut\nEnds with break\nNone");
    // The text is twelve units long including the zero, so its length must be given; the loop
    // stores its UTF-16LE bytes as the note directly.
    const Text withZero(u"kept\0dropped", 12);
    std::vector<uint8_t> bytes;
    for (char16_t c : withZero) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    items[0]->setNote(bytes);
    items[1]->setPlainNoteText(u"line\r\n");
    MemorySink out;
    ASSERT_TRUE(writeAllNotes(out.sink, doc.root(), NoteKind::Plain, 0));
    // Cut keeps only "kept". A note ending in a line break gives one empty line after it, and a
    // missing note gives an empty line.
    EXPECT_EQ(out.bytes, "N:Cut\r\nkept\r\nN:Ends with break\r\nline\r\n\r\nN:None\r\n\r\n");
}

// Rich notes export as their text; a damaged one as an empty text, in both the notes and the
// XML export.
TEST(TextExport, RichNotesExportAsTheirText)
{
    NoteDocument doc;
    doc.setNoteKind(NoteKind::Rich);
    doc.root().setName(u"N");
    auto items = test::buildOutline(doc, "Rich\nDamaged");
    items[0]->setNote(RichNoteConverter::fromPlainText(u"first\r\nsecond"));
    // Three bytes that are not a valid rich note export as empty text instead of failing the
    // export.
    items[1]->setNote(std::vector<uint8_t>{1, 2, 3});
    MemorySink notes;
    ASSERT_TRUE(writeAllNotes(notes.sink, doc.root(), doc.noteKind(), 0));
    EXPECT_EQ(notes.bytes, "N:Rich\r\nfirst\r\nsecond\r\nN:Damaged\r\n\r\n");
    MemorySink xml;
    ASSERT_TRUE(writeXmlDocument(xml.sink, doc.root(), doc.noteKind(), XmlUtf8));
    EXPECT_NE(xml.bytes.find("<NAME>Rich</NAME>"), std::string::npos);
    // In the XML each note sits in CDATA with a line break before and after its text, so an empty
    // note gives CDATA holding two line breaks.
    EXPECT_NE(xml.bytes.find("<![CDATA[\r\nfirst\r\nsecond\r\n]]>"), std::string::npos);
    EXPECT_NE(xml.bytes.find("<![CDATA[\r\n\r\n]]>"), std::string::npos);
}

TEST(TextExport, EmptyDocument)
{
    NoteDocument doc;
    doc.root().setName(u"Empty");
    EXPECT_EQ(viewOf(doc.root(), 2), "Empty\r\n");
    for (bool unicode : {false, true}) {
        MemorySink links(unicode), notes(unicode);
        ASSERT_TRUE(writeLinks(links.sink, doc.root(), 0));
        ASSERT_TRUE(writeAllNotes(notes.sink, doc.root(), NoteKind::Plain, 0));
        // With no items, links and notes produce no text at all, only the byte order mark in
        // unicode, while the outline above still holds the root name.
        EXPECT_EQ(links.bytes, unicode ? "\xFF\xFE" : "");
        EXPECT_EQ(notes.bytes, links.bytes);
    }
}

TEST(TextExport, AnsiOutputUsesTheCodePageAndSubstitutes)
{
    NoteDocument doc;
    doc.root().setName(u"Caf\u00e9 \u20ac");
    test::buildOutline(doc, "x\nascii");
    static_cast<NoteItem *>(doc.root().children()[0].get())->setName(u"\u65e5\U0001F600");
    // ASCII lines after converted ones keep their place.
    EXPECT_EQ(viewOf(doc.root(), 0), "Caf\xE9 \x80\r\n??\r\nascii\r\n");
    EXPECT_EQ(viewOf(doc.root(), 0, true),
              "\xFF\xFE" + test::utf16le(u"Caf\u00e9 \u20ac\r\n\u65e5\U0001F600\r\nascii\r\n"));
}

TEST(TextExport, FileIsCreatedAndReplaced)
{
    test::TempDir dir;
    const std::string path = dir.file("out.txt");
    // A longer file already exists, so the check shows that it is replaced rather than overwritten
    // at the start with its tail left behind.
    test::writeFileBytes(path, std::string(100000, 'x'));
    NoteDocument doc;
    doc.root().setName(u"T");
    ExportSink sink(path, false);
    ASSERT_TRUE(writeOutline(sink, doc.root(), 2, true));
    EXPECT_EQ(test::readFileBytes(path), "T\r\n");
}

// A disk that fills up during an export (a file size limit stands in for a small file
// system) leaves the file that was there before exactly as it was.
TEST(TextExport, AFullDiskLeavesTheOldFileAsItWas)
{
    // Three notes of 1 MiB each make an export well over the 1 MiB file size limit set in the
    // child.
    NoteDocument doc;
    doc.setNoteKind(NoteKind::Plain);
    doc.root().setName(u"T");
    for (NoteItem *item : test::buildOutline(doc, "A\nB\nC"))
        item->setNote(std::vector<uint8_t>(1 << 20, 'x'));
    using Export = std::function<bool(ExportSink &)>;
    const Export exports[] = {
        [&](ExportSink &sink) { return writeAllNotes(sink, doc.root(), NoteKind::Plain, 0); },
        [&](ExportSink &sink) { return writeXmlDocument(sink, doc.root(), NoteKind::Plain, XmlUtf16); },
    };
    test::TempDir dir;
    const std::string path = dir.file("out.txt");
    const std::string old(300000, 'o');
    for (const Export &run : exports) {
        test::writeFileBytes(path, old);
        // The limit is set in a forked child so that it does not affect the test process. SIGXFSZ
        // is ignored so the oversized write fails with an error instead of killing the child.
        // _exit reports the export's result without running the test framework's exit handling.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1 << 20, 1 << 20};
            setrlimit(RLIMIT_FSIZE, &limit);
            ExportSink sink(path, true);
            _exit(run(sink) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // Exit status 1 means the export returned false.
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(test::readFileBytes(path), old);
        const auto entries = std::distance(std::filesystem::directory_iterator(dir.path()), {});
        EXPECT_EQ(entries, 1); // no temporary file is left either
    }
}

// Paths and indentation grow with the depth, so a deep chain makes an export that cannot fit
// on the disk: it is refused before anything is written. An export that fits exactly is not.
TEST(TextExport, AnExportThatCannotFitIsRefusedBeforeWriting)
{
    struct FreeSpace {
        // Sets the simulated free space for the object's lifetime and resets it on destruction, so
        // the setting does not outlast the scope.
        explicit FreeSpace(uint64_t bytes) { simulatedFileFaults().freeSpace = bytes; }
        ~FreeSpace() { simulatedFileFaults().freeSpace.reset(); }
    };
    using Export = std::function<bool(ExportSink &, const NoteDocument &)>;
    const Export exports[] = {
        [](ExportSink &sink, const NoteDocument &doc) { return writeOutline(sink, doc.root(), 1, true); },
        [](ExportSink &sink, const NoteDocument &doc) { return writeLinks(sink, doc.root(), 0); },
        [](ExportSink &sink, const NoteDocument &doc) {
            return writeAllNotes(sink, doc.root(), NoteKind::Plain, 0);
        },
    };
    NoteDocument deep;
    deep.root().setName(u"T");
    TreeNode *node = &deep.root();
    // The chain is 3000 levels deep. With one tab per level, the outline needs 1 + 2 + … + 3000 =
    // 4501500 indentation bytes. The paths in links and notes grow by two bytes per level. All of
    // these are far above 1 MiB.
    for (int i = 0; i < 3000; ++i)
        node = node->appendLoadedChild(std::make_unique<NoteItem>(u"d"));
    NoteDocument small;
    small.root().setName(u"Caf\u00e9");
    auto items = test::buildOutline(small, "A\n  B\nC");
    items[0]->links() = {u"https://example.org", itemLinkText(items[2]->handle())};
    items[1]->setPlainNoteText(u"note \U0001F600");

    test::TempDir dir;
    const std::string path = dir.file("out.txt");
    for (bool unicode : {false, true}) {
        for (const Export &run : exports) {
            FreeSpace tight(1 << 20);
            ExportSink refused(path, unicode);
            EXPECT_FALSE(run(refused, deep));
            // The shortage is found before writing, so no file is created at all.
            ASSERT_TRUE(refused.shortage());
            EXPECT_GT(refused.shortage()->needed, uint64_t(1) << 20);
            EXPECT_FALSE(fileExists(path));

            MemorySink memory(unicode);
            ASSERT_TRUE(run(memory.sink, small));
            // The free space is set to exactly the size the small export needs, measured in memory
            // first, and the export must then succeed byte for byte.
            FreeSpace exact(memory.bytes.size());
            ExportSink fits(path, unicode);
            EXPECT_TRUE(run(fits, small));
            EXPECT_EQ(test::readFileBytes(path), memory.bytes);
            // The file is removed so that the next round's check that no file exists holds.
            std::remove(path.c_str());
        }
    }
}

TEST(TextExport, FailuresAreReported)
{
    NoteDocument doc;
    doc.root().setName(u"T");
    test::buildOutline(doc, "A");
    test::TempDir dir;
    ExportSink noFolder(dir.file("missing/out.txt"), false);
    EXPECT_FALSE(writeOutline(noFolder, doc.root(), 2, true));
    // Every write to /dev/full fails with no space left, so here the failure comes from writing,
    // not from opening.
    ExportSink full("/dev/full", true);
    EXPECT_FALSE(writeLinks(full, doc.root(), 0));
}

TEST(TextExport, AFailedWriteStopsAtOnceAndKeepsWhatWasWritten)
{
    NoteDocument doc;
    doc.root().setName(u"T");
    std::string outline;
    for (int i = 0; i < 20000; ++i)
        outline += "item number " + std::to_string(i) + "\n";
    test::buildOutline(doc, outline);
    std::string written;
    int callsAfterFailure = 0;
    bool failed = false;
    // The sink accepts the first chunk, fails the second and counts any call after that.
    ExportSink sink(
        [&](std::string_view bytes) {
            if (failed) {
                ++callsAfterFailure;
                return false;
            }
            if (!written.empty()) {
                failed = true;
                return false;
            }
            written.append(bytes);
            return true;
        },
        false);
    EXPECT_FALSE(writeAllNotes(sink, doc.root(), NoteKind::Plain, 0));
    EXPECT_TRUE(failed);
    EXPECT_EQ(callsAfterFailure, 0);
    // rfind with position 0 tests for a prefix: the first entry's path and empty note must be
    // among the kept bytes.
    EXPECT_EQ(written.rfind("T:item number 0\r\n\r\n", 0), 0u);
    // The sink keeps its failed state after the export returns.
    EXPECT_FALSE(sink.ok());
}

} // namespace
} // namespace lumarind
