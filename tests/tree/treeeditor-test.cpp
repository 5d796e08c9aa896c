/*
 * Tests the tree-editing commands of TreeEditorCommands on a NoteDocument: inserting by level,
 * inheritance in new items, deleting behind prompts, position moves, copy, paste and drag, rename,
 * priority and ordering, switching between the default and grouped views, and the completed-item
 * filter. Each test checks the document's outline text together with the editor's rows, selection
 * and other state. ScriptedPrompts gives set answers to the delete and paste-children questions.
 * The fixture's build tells the editor to forget the tree, sets a new titled root with an outline,
 * and then reports the replacement; tests that swap the root follow that same order.
 */
#include "core/model/treewalk.h"
#include "core/session/documentsession.h"
#include "core/tree/treeeditorcommands.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

using test::buildOutline;
using test::outlineOf;

struct ScriptedPrompts : EditPrompts {
    bool deleteAnswer = true;
    bool childrenAnswer = true;
    int asked = 0;
    // The comma operator counts the question first and then returns the answer held in the field.
    bool confirmDelete(const NoteItem &) override { return ++asked, deleteAnswer; }
    bool pasteChildren(const NoteItem &) override { return ++asked, childrenAnswer; }
};

std::string rowNames(const RowList &rows)
{
    std::string out;
    for (const TreeNode *row : rows.rows())
        out += (out.empty() ? "" : " ") + toUtf8(row->name());
    return out;
}

class TreeEditorTest : public ::testing::Test {
protected:
    // The editor drops the old tree before setRoot replaces it, and documentReplaced afterwards
    // lets it rebuild for the new root.
    void build(std::string_view outline)
    {
        editor.forgetTree();
        document.setRoot(std::make_unique<ListTitle>(u"T"));
        items = buildOutline(document, outline);
        editor.documentReplaced();
    }
    NoteItem *item(std::string_view name) { return findItem(document, name); }
    static NoteItem *findItem(NoteDocument &in, std::string_view name)
    {
        NoteItem *found = nullptr;
        // Walks in pre-order; the callback reports false once an item matches, so the search can
        // stop at the first match.
        forEachPreOrder(in.root(), [&](TreeNode *n) {
            if (toUtf8(n->name()) == name)
                found = asItem(n);
            return found == nullptr;
        });
        return found;
    }

    NoteDocument document;
    // document is declared above editor, so it is fully constructed before the editor is built on
    // it.
    TreeEditorCommands editor{document, locale()};
    std::vector<NoteItem *> items;
    ScriptedPrompts prompts;

    // A function-local static gives every test one Locale that lives as long as the program.
    static const Locale &locale()
    {
        static Locale us("en_US");
        return us;
    }
};

TEST_F(TreeEditorTest, InsertPlacesByLevel)
{
    struct Case {
        const char *select; // empty = the list title
        InsertLevel level;
        const char *expected;
    } cases[] = {
        {"a", InsertLevel::Same, "a\n  a1\nnew\nb\n"},    {"a1", InsertLevel::Same, "a\n  a1\n  new\nb\n"},
        {"a", InsertLevel::Child, "a\n  new\n  a1\nb\n"}, {"a1", InsertLevel::Top, "a\n  a1\nb\nnew\n"},
        {"", InsertLevel::Child, "a\n  a1\nb\nnew\n"}, // the title forces Top
        {"", InsertLevel::Same, "a\n  a1\nb\nnew\n"},
    };
    for (const Case &c : cases) {
        // Through a session: the history, not the editor, marks the document modified.
        DocumentSession session(locale());
        NoteDocument &doc = session.document();
        TreeEditor &edit = session.editor();
        session.beginReplace();
        doc.setRoot(std::make_unique<ListTitle>(u"T"));
        items = buildOutline(doc, "a\n  a1\nb");
        session.endReplace();
        // A non-empty name selects that item, and an empty one selects the title.
        edit.select(*c.select ? static_cast<TreeNode *>(findItem(doc, c.select)) : &doc.root());
        InsertLevel level = c.level;
        // newItem takes the level by reference and may change it, which is why the same variable
        // is passed on to insertItem.
        auto fresh = edit.newItem(level);
        fresh->setName(u"new");
        NoteItem *added = session.insertItem(std::move(fresh), level);
        EXPECT_EQ(outlineOf(doc.root()), c.expected) << c.select << " level " << int(c.level);
        EXPECT_EQ(edit.selection(), added);
        EXPECT_TRUE(edit.rows().contains(added));
        EXPECT_TRUE(doc.isModified());
    }
}

TEST_F(TreeEditorTest, NewItemInheritsFromSelectedItemOnly)
{
    build("a");
    NoteItem *a = item("a");
    a->setIcon(812);
    a->attributes().colour = 5;
    a->attributes().statusType = StatusProgressBar;
    a->attributes().category = u"Work";
    a->attributes().priority = 3;
    editor.select(a);
    InsertLevel level = InsertLevel::Child;
    // The new item takes its icon, colour, status type, category and priority from the selected
    // item.
    auto child = editor.newItem(level);
    EXPECT_EQ(level, InsertLevel::Child);
    EXPECT_EQ(child->icon(), 812);
    EXPECT_EQ(child->attributes().priority, 3);
    EXPECT_EQ(child->attributes().colour, 5);
    EXPECT_EQ(child->attributes().category, u"Work");
    EXPECT_EQ(child->attributes().statusType, StatusProgressBar);

    editor.select(&document.root());
    // With the title selected, the level becomes Top and the item gets the default values:
    // priority 10 and an empty category.
    auto top = editor.newItem(level);
    EXPECT_EQ(level, InsertLevel::Top);
    EXPECT_EQ(top->attributes().priority, 10);
    EXPECT_EQ(top->attributes().category, u"");
}

TEST_F(TreeEditorTest, InsertReappliesOrderAndProgress)
{
    build("p\n  m\n  z");
    NoteItem *p = item("p");
    p->setChildOrderKey(OrderByName);
    p->attributes().autoUpdate = true;
    item("z")->attributes().percentComplete = 100;
    // p averages its children when autoUpdate is on: m at 0 and z at 100 give 50.
    p->recomputeProgress();
    EXPECT_EQ(p->percentComplete(), 50);
    editor.select(p);
    auto fresh = std::make_unique<NoteItem>(u"n");
    // With p sorted by name, n lands between m and z, and progress becomes (0 + 0 + 100) / 3, or
    // 33 in whole numbers.
    editor.insertItem(std::move(fresh), InsertLevel::Child);
    EXPECT_EQ(outlineOf(document.root()), "p\n  m\n  n\n  z\n");
    EXPECT_EQ(p->percentComplete(), 33);
}

TEST_F(TreeEditorTest, DeleteLeavesNoReferenceBehind)
{
    build("p\n  q\n    r\n  s\nt");
    NoteItem *p = item("p"), *q = item("q"), *r = item("r");
    p->attributes().autoUpdate = true;
    item("s")->attributes().percentComplete = 100;
    q->attributes().percentComplete = 0;
    p->recomputeProgress();
    EXPECT_EQ(p->percentComplete(), 50);

    editor.revealItem(*r);
    editor.markForMove(*r);
    FindCriteria all;
    // Finding with empty criteria matches all five items: p, q, r, s and t.
    EXPECT_EQ(editor.find(all), 5u);
    document.setCurrentItem(r);

    prompts.deleteAnswer = false;
    // A declined prompt deletes nothing, and even the find results stay as they were.
    EXPECT_FALSE(editor.deleteItem(*q, prompts));
    EXPECT_EQ(editor.findResults().size(), 5u);

    prompts.deleteAnswer = true;
    // Deleting q also removes r. That clears the move mark on r and drops q and r from the find
    // results. The current item and the selection both fall back to the parent p, whose progress
    // now comes from s alone: 100.
    ASSERT_TRUE(editor.deleteItem(*q, prompts));
    EXPECT_EQ(outlineOf(document.root()), "p\n  s\nt\n");
    EXPECT_EQ(editor.mark().mode(), MoveCopyMark::None);
    EXPECT_EQ(editor.findResults().size(), 3u);
    EXPECT_EQ(document.currentItem(), p);
    EXPECT_EQ(editor.selection(), p);
    EXPECT_EQ(p->percentComplete(), 100);
    EXPECT_EQ(rowNames(editor.rows()), "T p s t");
}

TEST_F(TreeEditorTest, RemoveItemsTakesListedSiblingsAndNestedItemsAtOnce)
{
    build("p\n  q\n    u\n  r\n  s\nt");
    // The listed items come in any order, and u is listed although its parent q is also being
    // removed. p is left with r only, and p was never opened, so its children have no row.
    editor.removeItems({item("s"), item("u"), item("q"), item("t")});
    EXPECT_EQ(outlineOf(document.root()), "p\n  r\n");
    EXPECT_EQ(rowNames(editor.rows()), "T p");
}

TEST_F(TreeEditorTest, DeleteInGroupedViewDropsEmptyGroup)
{
    build("a\nb\nc");
    // b gets priority 2 and the others keep the default 10. b is selected, so its group is the
    // open one after the switch.
    item("b")->attributes().priority = 2;
    editor.select(item("b"));
    editor.switchView(ByPriority);
    EXPECT_EQ(rowNames(editor.rows()), "T Priority 2 b Priority 10");
    // The Priority 2 group loses its only item and disappears, so the selection moves to the
    // view's title.
    ASSERT_TRUE(editor.deleteItem(*item("b"), prompts));
    EXPECT_EQ(rowNames(editor.rows()), "T Priority 10");
    EXPECT_EQ(editor.selection(), &editor.groupedView()->title());
    // Deleting from a group that stays selects that group's header.
    editor.expandAll();
    ASSERT_TRUE(editor.deleteItem(*item("a"), prompts));
    EXPECT_EQ(toUtf8(editor.selection()->name()), "Priority 10");
}

TEST_F(TreeEditorTest, PositionCommands)
{
    struct Case {
        const char *item;
        // These are pointers to TreeEditor members. Each case starts from a fresh outline, and
        // done says whether the move was allowed: the first item cannot move up, the last cannot
        // move down, a top item cannot go up a level, and a first sibling has no earlier sibling
        // to go under.
        bool (TreeEditor::*command)(NoteItem &);
        bool done;
        const char *expected;
    } cases[] = {
        {"b", &TreeEditorCommands::moveUp, true, "b\n  b1\na\n  a1\nc\n"},
        {"a", &TreeEditorCommands::moveUp, false, "a\n  a1\nb\n  b1\nc\n"},
        {"b", &TreeEditorCommands::moveDown, true, "a\n  a1\nc\nb\n  b1\n"},
        {"c", &TreeEditorCommands::moveDown, false, "a\n  a1\nb\n  b1\nc\n"},
        {"a1", &TreeEditorCommands::upALevel, true, "a\na1\nb\n  b1\nc\n"},
        {"a", &TreeEditorCommands::upALevel, false, "a\n  a1\nb\n  b1\nc\n"},
        {"b", &TreeEditorCommands::downALevel, true, "a\n  a1\n  b\n    b1\nc\n"},
        {"a", &TreeEditorCommands::downALevel, false, "a\n  a1\nb\n  b1\nc\n"},
    };
    for (const Case &c : cases) {
        build("a\n  a1\nb\n  b1\nc");
        NoteItem *target = item(c.item);
        editor.revealItem(*target);
        EXPECT_EQ((editor.*c.command)(*target), c.done) << c.item;
        EXPECT_EQ(outlineOf(document.root()), c.expected) << c.item;
        // The moved item stays selected and keeps a row wherever it lands.
        EXPECT_EQ(editor.selection(), target);
        EXPECT_TRUE(editor.rows().contains(target));
    }
    // Sorted parents refuse manual positions.
    build("a\nb");
    document.root().setChildOrderKey(OrderByName);
    EXPECT_FALSE(editor.moveUp(*item("b")));
}

TEST_F(TreeEditorTest, UpALevelRecomputesBothParents)
{
    build("p\n  x\n  y");
    item("p")->attributes().autoUpdate = true;
    item("y")->attributes().percentComplete = 100;
    // x at 0 and y at 100 give 50. Once y leaves p, only x counts, so p drops to 0.
    item("p")->recomputeProgress();
    ASSERT_EQ(item("p")->percentComplete(), 50);
    editor.upALevel(*item("y"));
    EXPECT_EQ(item("p")->percentComplete(), 0);
}

TEST_F(TreeEditorTest, UpALevelUnderATitleStoredWithADepth)
{
    editor.forgetTree();
    auto title = std::make_unique<ListTitle>(u"T");
    // The title's stored depth does not count as nesting here: a cannot go up a level, while a1
    // can.
    title->setDepth(3); // as a file may store it
    document.setRoot(std::move(title));
    buildOutline(document, "a\n  a1");
    editor.documentReplaced();
    EXPECT_TRUE(document.root().isExpanded());
    EXPECT_FALSE(editor.upALevel(*item("a")));
    EXPECT_TRUE(editor.upALevel(*item("a1")));
    EXPECT_EQ(outlineOf(document.root()), "a\na1\n");
}

TEST_F(TreeEditorTest, CreateCopyCopiesTheItemAlone)
{
    build("a\n  a1\nb");
    NoteItem *a = item("a");
    a->attributes().created = CalendarTime::fromDate(2001, 1, 1);
    a->setPlainNoteText(u"note");
    a->links().push_back(u"http://x");
    NoteItem *copy = editor.createCopy(*a);
    ASSERT_NE(copy, nullptr);
    // The copy takes a alone, without a1, and goes right after a.
    EXPECT_EQ(outlineOf(document.root()), "a\n  a1\na\nb\n");
    // The copy gets its own creation time, but it keeps the note text and links.
    EXPECT_NE(copy->attributes().created, a->attributes().created);
    EXPECT_EQ(copy->plainNoteText(), u"note");
    EXPECT_EQ(copy->links(), a->links());
    EXPECT_EQ(editor.selection(), copy);
}

TEST_F(TreeEditorTest, PasteCopiesAndMoves)
{
    build("src\n  c1\n    c2\ndst");
    NoteItem *src = item("src"), *dst = item("dst");
    editor.markForCopy(*src);
    prompts.childrenAnswer = true;
    // The first paste copies the whole subtree, because the prompt says yes to children. The
    // second copies src alone. Both go at the end of dst's children.
    NoteItem *first = editor.paste(*dst, prompts);
    prompts.childrenAnswer = false;
    NoteItem *second = editor.paste(*dst, prompts);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(outlineOf(document.root()), "src\n  c1\n    c2\ndst\n  src\n    c1\n      c2\n  src\n");
    EXPECT_EQ(editor.mark().item(), src) << "the mark stays after paste";
    EXPECT_EQ(editor.selection(), second);

    // Not on the marked item or inside it.
    EXPECT_EQ(editor.paste(*src, prompts), nullptr);
    EXPECT_EQ(editor.paste(*item("c2"), prompts), nullptr);

    // Move mode moves the same item again on a second paste.
    editor.markForMove(*item("c1"));
    // In move mode, pasting onto the item's current parent is refused.
    EXPECT_EQ(editor.paste(*src, prompts), nullptr) << "the current parent";
    EXPECT_EQ(editor.paste(*dst, prompts), item("c1"));
    // The second paste moves c1 again, this time to the top level. Its child's depth follows: top
    // items are at depth 1, so c2 is at depth 2.
    EXPECT_EQ(editor.paste(document.root(), prompts), editor.mark().item());
    EXPECT_EQ(outlineOf(document.root()), "src\ndst\n  src\n    c1\n      c2\n  src\nc1\n  c2\n");
    EXPECT_EQ(editor.mark().item()->children().front()->depth(), 2u);
}

TEST_F(TreeEditorTest, PasteCopiesDeepSubtreesWithoutRecursion)
{
    build("src\ndst");
    TreeNode *tail = item("src");
    // This builds a chain 100000 deep under src, deep enough that a recursive copy could exhaust
    // the stack.
    for (int i = 0; i < 100000; ++i)
        tail = tail->appendLoadedChild(std::make_unique<NoteItem>(u"n"));
    editor.markForCopy(*item("src"));
    NoteItem *copy = editor.paste(*item("dst"), prompts);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(countDescendants(*copy), 100000u);
    const TreeNode *deepest = copy;
    while (!deepest->children().empty())
        deepest = deepest->children().front().get();
    // The copy sits at depth 2 under dst, so the deepest node is at 2 + 100000.
    EXPECT_EQ(deepest->depth(), 100002u);
}

TEST_F(TreeEditorTest, DragMove)
{
    build("a\n  a1\nb\nc");
    NoteItem *a = item("a");
    EXPECT_FALSE(editor.dragMove(*a, *item("a1"))) << "into its own subtree";
    EXPECT_FALSE(editor.dragMove(*a, *a));
    // b sorts its children by name, so a dropped into b lands before z. A drop on the title
    // appends the item at the end.
    item("b")->setChildOrderKey(OrderByName);
    item("b")->insertChild(std::make_unique<NoteItem>(u"z"));
    EXPECT_TRUE(editor.dragMove(*a, *item("b")));
    EXPECT_EQ(outlineOf(document.root()), "b\n  a\n    a1\n  z\nc\n");
    EXPECT_TRUE(editor.dragMove(*a, document.root()));
    EXPECT_EQ(outlineOf(document.root()), "b\n  z\nc\na\n  a1\n");
    EXPECT_EQ(editor.selection(), a);
}

TEST_F(TreeEditorTest, RenameRefusesEmptyAndResorts)
{
    build("p\n  a\n  b");
    item("p")->setChildOrderKey(OrderByName);
    // An empty name is refused, and the outline stays as it was.
    EXPECT_FALSE(editor.rename(*item("a"), u""));
    EXPECT_EQ(outlineOf(document.root()), "p\n  a\n  b\n");
    // Renaming a to c under a name-sorted parent moves it after b.
    EXPECT_TRUE(editor.rename(*item("a"), u"c"));
    EXPECT_EQ(outlineOf(document.root()), "p\n  b\n  c\n");
    EXPECT_TRUE(editor.rename(document.root(), u"List"));
    EXPECT_EQ(document.root().name(), u"List");
}

TEST_F(TreeEditorTest, SwitchingViewsKeepsTheItemSelected)
{
    build("a\n  b\n    c\nd");
    // c gets priority 3, d gets 20, and a and b stay in the default group 10.
    item("c")->attributes().priority = 3;
    item("d")->attributes().priority = 20;
    editor.revealItem(*item("c"));
    editor.collapseAll(); // the selection falls back to the title
    editor.revealItem(*item("c"));
    editor.switchView(ByPriority);
    // Only the group holding the selected c opens. The item records its group through viewGroup.
    EXPECT_EQ(rowNames(editor.rows()), "T Priority 3 c Priority 10 Priority 20");
    EXPECT_EQ(editor.selection(), item("c"));
    EXPECT_EQ(document.viewMode(), ByPriority);
    EXPECT_EQ(item("c")->viewGroup(), editor.groupedView()->group(0));

    // Leaving the grouped view drops it and clears the items' group links. The default rows open
    // c's ancestors, and c stays selected and current.
    editor.switchView(DefaultView);
    EXPECT_EQ(editor.groupedView(), nullptr);
    EXPECT_EQ(item("c")->viewGroup(), nullptr);
    EXPECT_EQ(rowNames(editor.rows()), "T a b c d");
    EXPECT_EQ(editor.selection(), item("c"));
    EXPECT_EQ(document.currentItem(), item("c"));
}

TEST_F(TreeEditorTest, ReplacedTreeOpensInItsStoredView)
{
    build("a\n  b\nc");
    editor.switchView(ByCategory);
    // A new tree arrives while a grouped view of the old one is shown.
    editor.forgetTree();
    // The new tree is built apart: x holds y (category Work), and z follows. It is stored with the
    // category view and y as the current item.
    auto root = std::make_unique<ListTitle>(u"Loaded");
    TreeNode *x = root->insertChild(std::make_unique<NoteItem>(u"x"));
    TreeNode *y = x->insertChild(std::make_unique<NoteItem>(u"y"));
    static_cast<NoteItem *>(y)->attributes().category = u"Work";
    root->insertChild(std::make_unique<NoteItem>(u"z"));
    document.setRoot(std::move(root));
    document.setViewMode(ByCategory);
    document.setCurrentItem(y);
    editor.documentReplaced();
    // The replaced tree opens in its stored view, with only the group holding the current item y
    // open.
    EXPECT_EQ(rowNames(editor.rows()), "Loaded [No Category] Work y");
    EXPECT_EQ(editor.selection(), y);

    document.setViewMode(DefaultView);
    // Replacing again with the default view shows y under its opened ancestor x.
    editor.documentReplaced();
    EXPECT_EQ(rowNames(editor.rows()), "Loaded x y z");
    EXPECT_EQ(editor.selection(), y);
}

TEST_F(TreeEditorTest, GroupedViewFollowsEdits)
{
    build("a\nb");
    editor.select(item("a"));
    editor.switchView(ByCategory);
    // A new category gets its own open group.
    auto fresh = std::make_unique<NoteItem>(u"n");
    fresh->attributes().category = u"Work";
    // Inserting at the Same level next to the selected a puts n after a in the tree. In the view,
    // n goes into a new, open Work group.
    NoteItem *added = editor.insertItem(std::move(fresh), InsertLevel::Same);
    EXPECT_EQ(rowNames(editor.rows()), "T [No Category] a b Work n");
    EXPECT_EQ(editor.selection(), added);
    EXPECT_EQ(outlineOf(document.root()), "a\nn\nb\n");

    // Modify moves the item to its new group.
    item("b")->attributes().category = u"Work";
    // itemModified moves b into the group that matches its changed category, and b stays selected.
    editor.itemModified(*item("b"));
    EXPECT_EQ(rowNames(editor.rows()), "T [No Category] Work b n");
    EXPECT_EQ(editor.selection(), item("b"));

    EXPECT_TRUE(editor.rename(*item("b"), u"z"));
    EXPECT_EQ(rowNames(editor.rows()), "T [No Category] Work n z");

    // Descending order reverses both the groups and the items inside them, and it is stored on the
    // document.
    editor.setAscending(editor.groupedView()->title(), false);
    EXPECT_EQ(rowNames(editor.rows()), "T Work z n [No Category]");
    EXPECT_FALSE(document.viewAscending());

    // Position commands and paste are refused outside the default view.
    EXPECT_FALSE(editor.moveDown(*item("n")));
    EXPECT_FALSE(editor.markForCopy(*item("n")));
}

TEST_F(TreeEditorTest, PriorityCommand)
{
    build("p\n  a\n  b");
    item("p")->setChildOrderKey(OrderByPriority);
    // 21 is refused. 12 is accepted, and under a Priority order b (10) then sorts before a (12).
    EXPECT_FALSE(editor.setPriority(*item("a"), 21));
    EXPECT_TRUE(editor.setPriority(*item("a"), 12));
    EXPECT_EQ(outlineOf(document.root()), "p\n  b\n  a\n");
    item("p")->setChildOrderKey(OrderByCategory);
    EXPECT_TRUE(editor.setPriority(*item("a"), 1));
    EXPECT_EQ(outlineOf(document.root()), "p\n  b\n  a\n") << "only a Priority order re-sorts";

    editor.select(item("b"));
    editor.switchView(ByPriority);
    editor.setPriority(*item("b"), 1);
    // Setting b to 1 moves it into a's group, and the selection follows it there.
    EXPECT_EQ(rowNames(editor.rows()), "T Priority 1 a b Priority 10");
    EXPECT_EQ(editor.selection(), item("b"));
    // The parent's Priority order is re-applied in a grouped view too.
    item("p")->setChildOrderKey(OrderByPriority);
    // The parent again sorts by Priority, so a (1) goes before b (15) in the tree, in the grouped
    // view as well.
    editor.setPriority(*item("b"), 15);
    EXPECT_EQ(outlineOf(document.root()), "p\n  a\n  b\n");
    EXPECT_EQ(editor.selection(), item("b"));
}

TEST_F(TreeEditorTest, FilterToggleCollapsesAndExpandAllShowsOpenChildren)
{
    build("done\n  open\nother");
    item("done")->attributes().percentComplete = 100;
    editor.expandAll();
    editor.select(item("open"));
    // Hiding completed items closes done, so open loses its row and the selection falls back to
    // the title. done itself keeps a row.
    editor.toggleHideCompleted();
    EXPECT_EQ(rowNames(editor.rows()), "T done other");
    EXPECT_EQ(editor.selection(), &document.root());
    editor.expandAll();
    EXPECT_EQ(rowNames(editor.rows()), "T done open other");
    editor.select(&document.root());
    // Moving down from the title skips done, which is hidden, and lands on its child open.
    editor.selectNext();
    EXPECT_EQ(editor.selection(), item("open")) << "the hidden row is skipped";
    // The filter also removes find results under hidden rows.
    FindCriteria byName;
    byName.set(FindCriteria::ByName);
    byName.name = u"o";
    // Of done, open and other, which all contain "o", the filter leaves only other: done is
    // hidden, and open sits under a hidden row.
    EXPECT_EQ(editor.find(byName), 1u);
    EXPECT_EQ(editor.findResults()[0], item("other"));
}

TEST_F(TreeEditorTest, StatusClickUnderHideCompletedCollapses)
{
    build("a\n  b");
    document.display().hideCompleted = true;
    editor.expandAll();
    editor.select(item("a"));
    // The click marks a complete. With hidden-completed on, a closes, and it stays selected.
    EXPECT_EQ(editor.statusClick(*item("a")), NoteItem::StatusClick::Toggled);
    EXPECT_TRUE(item("a")->isCompleted());
    EXPECT_FALSE(item("a")->isExpanded());
    EXPECT_EQ(editor.selection(), item("a"));
}

TEST_F(TreeEditorTest, OrderChildrenByInGroupedViewSetsTheDocumentKey)
{
    build("b\na");
    editor.switchView(ByCategory);
    // In a grouped view, Manual order is refused on the title, while a sort key is stored as the
    // document's view order.
    EXPECT_FALSE(editor.orderChildrenBy(editor.groupedView()->title(), OrderManual));
    EXPECT_TRUE(editor.orderChildrenBy(editor.groupedView()->title(), OrderByPriority));
    EXPECT_EQ(document.viewOrderKey(), OrderByPriority);
    EXPECT_EQ(outlineOf(document.root()), "b\na\n") << "the tree keeps its order";
}

} // namespace
} // namespace lumarind
