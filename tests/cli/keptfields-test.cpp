// The changing commands of the command line change only what they name: the file they
// save is byte for byte the file that the same change, made on the loaded document alone,
// gives. Expanded flags, the current item and the view settings stay as they were.
#include "cli/commands.h"
#include "core/exchange/itemexport.h"
#include "core/exchange/notefileimport.h"
#include "core/model/treewalk.h"
#include "core/notefile/notefile.h"
#include "core/richnote/noteconversion.h"
#include "core/richnote/singlenotefile.h"
#include "tests/cli/commandrun.h"
#include "tests/support/testsupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace lumarind::cli {
namespace {

using test::buildOutline;
using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

class NoPassword final : public ImportPrompt {
public:
    bool verifyPassword(const Text &) override { return false; }
};

/// The item at a 1-based pre-order position, as the commands number them.
NoteItem *itemAt(NoteDocument &document, size_t position)
{
    NoteItem *found = nullptr;
    size_t seen = 0;
    forEachPreOrder(document.root(), [&](TreeNode *node) {
        if (node->isItem() && ++seen == position)
            found = static_cast<NoteItem *>(node);
    });
    return found;
}

using test::run;

class KeptFields : public testing::Test {
protected:
    /// A note file whose view state a tree view would change: collapsed branches above the
    /// current item, which sits three levels down, and filters and a view order set.
    std::string writeSample(std::string_view name, NoteKind kind)
    {
        NoteDocument document;
        document.newDocument("", kind);
        document.root().setName(u"Kept");
        const std::vector<NoteItem *> items = buildOutline(document, "A\n  A1\n    A1a\n  A2\nB\n  B1\nC");
        items[0]->setExpandedFlag(false);
        items[1]->setExpandedFlag(false);
        items[4]->setExpandedFlag(true);
        items[3]->attributes().percentComplete = 100;
        items[5]->setNote(std::vector<uint8_t>{'n', 'o', 't', 'e'});
        document.setCurrentItem(items[2]);
        document.setViewOrderKey(OrderByPriority);
        document.display() = {.hideCompleted = true, .showStatistics = true};
        const std::string path = m_dir.file(name);
        EXPECT_TRUE(writeDocument(document, path));
        return path;
    }

    TempDir m_dir;
};

TEST_F(KeptFields, ChangingCommandsSaveOnlyTheNamedChange)
{
    const std::string other = m_dir.file("other.lrx");
    {
        NoteDocument document;
        document.newDocument("", NoteKind::Plain);
        buildOutline(document, "Merged\n  Below");
        ASSERT_TRUE(writeDocument(document, other));
    }
    const std::string noteText = m_dir.file("note.txt");
    writeFileBytes(noteText, "Imported note");

    const struct {
        const char *name;
        NoteKind kind;
        int (*command)(Arguments &);
        std::function<std::vector<std::string>(const std::string &file)> args;
        /// The named change made on the document alone.
        std::function<void(NoteDocument &)> change;
    } cases[] = {
        {"import lrx --under", NoteKind::Plain, runImport,
         [&](const std::string &file) {
             return std::vector<std::string>{"lrx", file, other, "--under", "2"};
         },
         [&](NoteDocument &document) {
             NoPassword prompt;
             ASSERT_TRUE(importNoteFile(other, document, itemAt(document, 2), prompt));
         }},
        {"export items --delete", NoteKind::Plain, runExport,
         [&](const std::string &file) {
             return std::vector<std::string>{
                 "items", file, "-o", m_dir.file("out.lrx"), "--mode", "2", "--select", "5", "--delete"};
         },
         [&](NoteDocument &document) {
             const ItemExportRun run{ItemExportChoice::SelectedWithChildren, true, {}};
             ASSERT_TRUE(runItemExport(document, run, m_dir.file("expected-out.lrx"), itemAt(document, 5)));
         }},
        {"note import", NoteKind::Plain, runNote,
         [&](const std::string &file) {
             return std::vector<std::string>{"import", file, "4", noteText};
         },
         [&](NoteDocument &document) {
             auto note =
                 SingleNoteFile::importNote("Imported note", NoteFileFormat::AnsiText, document.noteKind());
             ASSERT_TRUE(note);
             itemAt(document, 4)->setNote(std::move(*note));
         }},
        {"convert-notes", NoteKind::Plain, runConvertNotes,
         [&](const std::string &file) {
             return std::vector<std::string>{file, "--to", "rich"};
         },
         [&](NoteDocument &document) {
             ASSERT_TRUE(NoteConversion::convertDocument(document, NoteKind::Rich));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = writeSample("sample.lrx", c.kind);
        NoteDocument expected;
        ASSERT_TRUE(readDocument(file, expected));
        c.change(expected);
        run(c.command, c.args(file));
        EXPECT_EQ(readFileBytes(file), serializeDocument(expected));
    }
}

} // namespace
} // namespace lumarind::cli
