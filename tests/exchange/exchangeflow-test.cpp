#include "core/exchange/exchangeflow.h"
#include "core/exchange/exchangetexts.h"
#include "core/notefile/notefile.h"
#include "core/session/documentsession.h"
#include "core/settings/appsettings.h"
#include "tests/lifecycle/scriptedports.h"
#include "tests/support/testsupport.h"

#include <deque>
#include <gtest/gtest.h>

using namespace lumarind;

namespace {

/// The program side of the flow, answered from queues; records what the flow asked of it.
class ScriptedExchangePorts final : public ExchangePorts {
public:
    std::deque<std::optional<uint16_t>> options;
    std::deque<std::optional<ItemExportRun>> items;
    std::deque<std::optional<ExchangeFile>> files;
    bool saveCheckPasses = true;
    std::vector<ExchangeDialog> dialogs;
    std::vector<std::string> folders;
    std::vector<std::string> replacements; ///< "begin", "imported" or "empty", in order

    std::optional<uint16_t> chooseReportOption(TextReport, uint16_t) override { return take(options); }
    std::optional<ItemExportRun> chooseItems(const ListTitle &, bool, bool) override { return take(items); }
    std::optional<ExchangeFile> chooseFile(ExchangeDialog dialog, const std::string &folder) override
    {
        dialogs.push_back(dialog);
        folders.push_back(folder);
        return take(files);
    }
    void runLong(LongWork, const std::function<void()> &work) override { work(); }
    bool saveBeforeReplace() override { return saveCheckPasses; }
    void beginReplace() override { replacements.push_back("begin"); }
    void endReplace(bool imported) override { replacements.push_back(imported ? "imported" : "empty"); }

private:
    template<typename T> std::optional<T> take(std::deque<std::optional<T>> &queue)
    {
        if (queue.empty())
            return std::nullopt;
        std::optional<T> answer = std::move(queue.front());
        queue.pop_front();
        return answer;
    }
};

struct Flow {
    test::TempDir dir;
    AppSettings settings;
    DocumentSession session;
    test::ScriptedUi ui;
    const LifecycleTexts texts = LifecycleTexts::desktop();
    ScriptedExchangePorts ports;
    ExchangeFlow flow{session, ExchangeSettings::of(settings), ui, texts, ports};

    /// A titled document in the folder with the outline.
    explicit Flow(std::string_view outline)
    {
        session.beginReplace();
        session.document().newDocument(dir.file("open.lrx"), NoteKind::Plain);
        test::buildOutline(session.document(), outline);
        session.endReplace();
        EXPECT_TRUE(writeDocument(session.document(), dir.file("open.lrx")));
        session.markSaved();
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const Text &m : ui.messages)
            out.push_back(toUtf8(m));
        return out;
    }
};

} // namespace

// A write that fails says why in the operating system's words, after the export's own
// message; the dialogs open in the folder of the open note file.
TEST(ExchangeFlow, FailedWriteShowsTheSystemsReason)
{
    const struct {
        const char *target; ///< under the test folder
        const char *reason;
    } cases[] = {
        {"blocker/out.txt", "Reason: Not a directory."},
        {"missing/out.txt", "Reason: No such file or directory."},
    };
    for (const auto &c : cases) {
        for (int run = 0; run < 3; ++run) {
            Flow f("a\n  b");
            test::writeFileBytes(f.dir.file("blocker"), "keep");
            f.ports.options = {uint16_t(1)};
            ItemExportRun items;
            items.choice = ItemExportChoice::CheckedItems;
            items.checkedItems = {f.session.document().root().childAt(0)};
            f.ports.items = {items};
            f.ports.files = {ExchangeFile{f.dir.file(c.target), 0}};
            std::string_view own = exchangetexts::kExportFailed;
            if (run == 0) {
                f.flow.exportReport(TextReport::AllNotes);
            } else if (run == 1) {
                f.flow.exportXml();
            } else {
                f.flow.exportItems();
                own = exchangetexts::kItemExportFailed;
            }
            EXPECT_EQ(f.messages(), std::vector<std::string>{std::string(own) + "\n" + c.reason})
                << c.target << " run " << run;
            ASSERT_EQ(f.ui.icons.size(), size_t(1));
            EXPECT_EQ(f.ui.icons[0], MessageIcon::Stop);
            EXPECT_EQ(f.ports.folders, std::vector<std::string>{f.dir.path()});
            EXPECT_EQ(test::readFileBytes(f.dir.file("blocker")), "keep");
            EXPECT_EQ(test::outlineOf(f.session.document().root()), "a\n  b\n");
        }
    }
}

// Each failed import gives its own message and icon, and the document stays as it was.
TEST(ExchangeFlow, RefusedImports)
{
    Flow f("a");
    const std::string whole = serializeDocument(f.session.document());
    test::writeFileBytes(f.dir.file("damaged.lrx"), whole.substr(0, whole.size() - 4));
    NoteDocument otherKind;
    otherKind.newDocument({}, NoteKind::Rich);
    test::buildOutline(otherKind, "x");
    ASSERT_TRUE(writeDocument(otherKind, f.dir.file("rich.lrx")));
    test::writeFileBytes(f.dir.file("broken.txt"), "Title\nNo indent\n");
    const struct {
        const char *file;
        int type;
        std::string_view message;
        MessageIcon icon;
    } cases[] = {
        {"damaged.lrx", 1, exchangetexts::kImportCannotLoad, MessageIcon::Stop},
        {"rich.lrx", 1, exchangetexts::kImportNoteKindDiffers, MessageIcon::Exclamation},
        {"broken.txt", 0, exchangetexts::kImportFormatInvalid, MessageIcon::Stop},
    };
    for (const auto &c : cases) {
        f.ui.messages.clear();
        f.ui.icons.clear();
        f.ui.noteKinds = {NoteKind::Plain};
        f.ports.files = {ExchangeFile{f.dir.file(c.file), c.type}};
        f.flow.importFile();
        EXPECT_EQ(f.messages(), std::vector<std::string>{std::string(c.message)}) << c.file;
        EXPECT_EQ(f.ui.icons, std::vector<MessageIcon>{c.icon}) << c.file;
        if (c.type == 1) {
            EXPECT_EQ(test::outlineOf(f.session.document().root()), "a\n") << c.file;
        }
    }
    // The broken text file replaced the document by an empty one, and the program was told.
    EXPECT_EQ(f.ports.replacements, (std::vector<std::string>{"begin", "empty"}));
    EXPECT_EQ(f.ui.waitDepth, 0);
}

// A text import replaces the document only after the program's save check lets it.
TEST(ExchangeFlow, TextImportWaitsForTheSaveCheck)
{
    Flow f("a");
    test::writeFileBytes(f.dir.file("garden.txt"), "Garden\r\n\tSpring\r\n");
    f.ports.saveCheckPasses = false;
    f.ui.noteKinds = {NoteKind::Plain};
    f.ports.files = {ExchangeFile{f.dir.file("garden.txt"), 0}};
    f.flow.importFile();
    EXPECT_TRUE(f.ports.replacements.empty());
    EXPECT_EQ(f.session.document().path(), f.dir.file("open.lrx"));

    f.ports.saveCheckPasses = true;
    f.ui.noteKinds = {NoteKind::Plain};
    f.ports.files = {ExchangeFile{f.dir.file("garden.txt"), 0}};
    f.flow.importFile();
    EXPECT_EQ(f.ports.replacements, (std::vector<std::string>{"begin", "imported"}));
    EXPECT_EQ(f.session.document().path(), f.dir.file("garden.lrx"));
    EXPECT_EQ(test::outlineOf(f.session.document().root()), "Spring\n");
    EXPECT_TRUE(f.messages().empty());
}

// File > Export > OPML writes what File > Import reads back into a new note file named after
// it; the import is the text import's path (save check, replacement, no undo step), and a
// broken file stops with the place and leaves an empty document, as a broken text file does.
TEST(ExchangeFlow, OpmlAndMarkdownGoOutAndComeBack)
{
    Flow f("Trip\n  Hotel\nHome");
    f.ports.files = {ExchangeFile{f.dir.file("plans.opml"), 0}};
    f.flow.exportOpml();
    f.ports.files = {ExchangeFile{f.dir.file("plans.md"), 0}};
    f.flow.exportMarkdown();
    EXPECT_EQ(f.ports.dialogs,
              (std::vector<ExchangeDialog>{ExchangeDialog::ExportOpml, ExchangeDialog::ExportMarkdown}));
    const std::string saved = serializeDocument(f.session.document());

    f.ports.files = {ExchangeFile{f.dir.file("plans.opml"), ImportOpml}};
    f.flow.importFile();
    EXPECT_EQ(f.ports.replacements, (std::vector<std::string>{"begin", "imported"}));
    EXPECT_EQ(f.session.document().path(), f.dir.file("plans.lrx"));
    EXPECT_EQ(serializeDocument(f.session.document()), saved);
    EXPECT_TRUE(f.messages().empty());

    // The extension decides when the dialog's file type is the text file's.
    f.ports.files = {ExchangeFile{f.dir.file("plans.md"), ImportText}};
    f.flow.importFile();
    EXPECT_EQ(test::outlineOf(f.session.document().root()), "Trip\n  Hotel\nHome\n");

    test::writeFileBytes(f.dir.file("broken.opml"), "<opml>\n<body><outline text='a'></body></opml>");
    f.ports.files = {ExchangeFile{f.dir.file("broken.opml"), ImportOpml}};
    f.flow.importFile();
    ASSERT_EQ(f.messages().size(), 1u);
    EXPECT_EQ(f.messages()[0].rfind("The format of the import file is invalid at line 2, column ", 0), 0u)
        << f.messages()[0];
    EXPECT_EQ(f.ui.icons, std::vector<MessageIcon>{MessageIcon::Stop});
    EXPECT_FALSE(f.session.document().root().hasChildren());
    EXPECT_EQ(f.ports.replacements.back(), "empty");
}
