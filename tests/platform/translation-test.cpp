// The core's table texts reach the user through the program's translation where the core
// uses them, and unchanged without one.
#include "core/exchange/exchangetexts.h"
#include "core/exchange/exportsink.h"
#include "core/exchange/textexport.h"
#include "core/lifecycle/documentlifecycle.h"
#include "core/richnote/richnoteconverter.h"
#include "core/settings/recentfiles.h"
#include "core/tree/groupedview.h"
#include "core/tree/itemfinder.h"
#include "tests/lifecycle/scriptedports.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace lumarind {
namespace {

// What the fake translation was asked, as "context|source".
std::set<std::string> g_asked;

// Marks every text as translated; the priority heading's translation lost its marker.
Text markTranslated(const char *context, const char *source)
{
    g_asked.insert(std::string(context) + "|" + source);
    if (std::string_view(source) == "Priority %s")
        return u"Stufe";
    return u"<<" + fromUtf8(source) + u">>";
}

class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_asked.clear();
        installTranslation(markTranslated);
    }
    void TearDown() override { installTranslation(nullptr); }
};

// The headings of the grouped views, for an item without category, date or set priority.
std::vector<Text> headings(const NoteDocument &document)
{
    const Locale locale("en_US");
    std::vector<Text> names;
    for (uint16_t mode : {ByCategory, ByDueDate, ByPriority}) {
        GroupedView view(document, mode, locale);
        names.push_back(view.group(0)->name());
    }
    return names;
}

// The find message for an item whose rich note cannot be read.
std::vector<Text> unsearchableMessages(const NoteDocument &document)
{
    FindCriteria criteria;
    criteria.flags = FindCriteria::ByPhrase;
    criteria.phrase = u"plan";
    const Locale locale("en_US");
    ItemFinder finder(criteria, NoteKind::Rich, locale);
    std::vector<Text> told;
    finder.setUnsearchableNoteHandler(
        [&](const NoteItem &item) { told.push_back(unsearchableNoteMessage(item)); });
    (void)finder.search(document, ViewFilter());
    return told;
}

// The message of opening a file that is not there, through a scripted UI port.
Text missingFileMessage(const std::string &path)
{
    NoteDocument document;
    test::ScriptedUi ui;
    test::ScriptedFrame frame;
    DocumentLifecycle life(document, ui, frame);
    EXPECT_FALSE(life.openIntoFrame(path));
    return ui.messages.empty() ? Text() : ui.messages.back();
}

std::string linksExport(const NoteDocument &document)
{
    std::string bytes;
    ExportSink sink(
        [&](std::string_view chunk) {
            bytes += chunk;
            return true;
        },
        false);
    EXPECT_TRUE(writeLinks(sink, document.root(), 0));
    return bytes;
}

TEST_F(TranslationTest, TableTextsComeOutTranslatedWhereTheCoreUsesThem)
{
    NoteDocument document;
    document.setNoteKind(NoteKind::Rich);
    // The item's name holds the marker: only the pattern's marker takes the name.
    auto items = test::buildOutline(document, "100%s done");
    items[0]->attributes().priority = 3;
    items[0]->setNote(std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 's', 't', 'r', 'e', 'a', 'm'});
    test::TempDir dir;
    const std::string missing = dir.file("gone.lrx");

    // A translation that lost the number's place is not used: the groups keep their numbers.
    EXPECT_EQ(headings(document),
              (std::vector<Text>{u"<<[No Category]>>", u"<<[No Due/Task Date]>>", u"Priority 3"}));
    EXPECT_EQ(unsearchableMessages(document),
              std::vector<Text>{
                  u"<<Lumarind is unable to search the note of '100%s done'. This item will be skipped.>>"});
    EXPECT_EQ(missingFileMessage(missing), u"<<File '" + fromUtf8(missing) + u"' does not exist.>>");
    EXPECT_EQ(RecentFiles().menuTexts(), std::vector<Text>{u"<<(empty)>>"});
    EXPECT_EQ(linksExport(document), "Note Tree:100%s done\r\n<<(None)>>\r\n\r\n");
    for (const char *asked : {"lumarind::treetexts|[No Category]", "lumarind::treetexts|Priority %s",
                              "lumarind::lifecycletexts|File '%s' does not exist.",
                              "lumarind::settingstexts|(empty)", "lumarind::exchangetexts|(None)"})
        EXPECT_TRUE(g_asked.contains(asked)) << asked;

    installTranslation(nullptr);
    EXPECT_EQ(headings(document),
              (std::vector<Text>{u"[No Category]", u"[No Due/Task Date]", u"Priority 3"}));
    EXPECT_EQ(unsearchableMessages(document),
              std::vector<Text>{
                  u"Lumarind is unable to search the note of '100%s done'. This item will be skipped."});
    EXPECT_EQ(missingFileMessage(missing), u"File '" + fromUtf8(missing) + u"' does not exist.");
    EXPECT_EQ(RecentFiles().menuTexts(), std::vector<Text>{u"(empty)"});
    EXPECT_EQ(linksExport(document), "Note Tree:100%s done\r\n(None)\r\n\r\n");
}

} // namespace
} // namespace lumarind
