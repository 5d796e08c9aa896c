/*
 * Tests DocumentSession, which runs edit commands on a NoteDocument through its TreeEditor,
 * records them as undo steps and tells observers and row listeners what changed. A long random run
 * checks that undo and redo restore the serialized bytes exactly. During that run, MirrorObserver
 * and RowMirror rebuild the tree and the shown rows from the events alone, and they must never
 * drift from the real ones. Focused tests cover the modified flag against the saved point,
 * transactions that merge commands into one step, history limits, selection after undo, imports,
 * exports with deletion, note conversion, and the lifecycles that replace or save a document
 * through the session.
 */
#include "core/lifecycle/devicelifecycle.h"
#include "core/lifecycle/documentlifecycle.h"
#include "core/model/treewalk.h"
#include "core/notefile/notefile.h"
#include "core/platform/memorysettingsstore.h"
#include "core/session/documentsession.h"
#include "core/tree/editcommands.h"
#include "tests/lifecycle/scriptedports.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <random>
#include <unordered_map>

namespace lumarind {
namespace {

// A function-local static, built on first use and alive for the rest of the run.
const Locale &testLocale()
{
    static Locale us("en_US");
    return us;
}

// Answers the prompts that commands ask: deletion is always confirmed, and randomEdit sets before
// each paste whether the paste takes the children.
struct YesPrompts : EditPrompts {
    bool pasteWithChildren = true;
    bool confirmDelete(const NoteItem &) override { return true; }
    bool pasteChildren(const NoteItem &) override { return pasteWithChildren; }
};

// Accepts any password, so an import never stops at a prompt.
struct NoPassword : ImportPrompt {
    bool verifyPassword(const Text &) override { return true; }
};

// Builds plain-note bytes: each UTF-16 unit low byte first, then a two-byte zero terminator. For
// example, "hi" gives 68 00 69 00 00 00.
std::vector<uint8_t> plainNote(const std::string &text)
{
    std::vector<uint8_t> bytes;
    for (char16_t c : fromUtf8(text)) {
        bytes.push_back(static_cast<uint8_t>(c & 0xff));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// A varied outline of about count items: random depths, attributes, notes, links, some
// parents sorted, every parent expanded.
std::string generatedFile(size_t count, unsigned seed)
{
    // A fixed seed makes the same outline in every run, so failures can be reproduced.
    std::mt19937 random(seed);
    NoteDocument document;
    document.newDocument({}, NoteKind::Plain);
    // parents holds the root and every item added so far, so a new item can land at any depth.
    std::vector<TreeNode *> parents{&document.root()};
    std::vector<NoteItem *> items;
    const char16_t *categories[] = {u"", u"Home", u"Work", u"Garden", u"Books"};
    for (size_t i = 0; i < count; ++i) {
        TreeNode *parent = parents[random() % parents.size()];
        auto item = std::make_unique<NoteItem>(fromUtf8("Item " + std::to_string(random() % 1000)));
        ItemAttributes &a = item->attributes();
        a.priority = static_cast<uint16_t>(1 + random() % 20);
        a.category = categories[random() % 5];
        a.statusType = static_cast<uint16_t>(random() % 3);
        a.percentComplete = static_cast<uint16_t>((random() % 5) * 25);
        a.autoUpdate = random() % 6 == 0;
        a.colour = static_cast<uint16_t>(random() % 28);
        a.italic = random() % 7 == 0;
        if (random() % 3 == 0) {
            a.dueDate.year = 2026;
            a.dueDate.month = static_cast<uint16_t>(1 + random() % 12);
            a.dueDate.day = static_cast<uint16_t>(1 + random() % 28);
        }
        if (random() % 3 == 0)
            item->setNote(plainNote("Note " + std::to_string(i)));
        // Links name only items already added, through their handles, so each item link points
        // into the document.
        if (!items.empty() && random() % 10 == 0)
            item->links().push_back(itemLinkText(items[random() % items.size()]->handle()));
        if (random() % 15 == 0)
            item->links().push_back(u"https://example.org/page");
        document.addCategory(a.category);
        NoteItem *added = static_cast<NoteItem *>(parent->insertChild(std::move(item)));
        items.push_back(added);
        parents.push_back(added);
        // About one item in nine gets a child-order key, so some lists of children are sorted.
        if (random() % 9 == 0)
            added->setChildOrderKey(static_cast<uint16_t>(random() % 6));
    }
    // With every node expanded, every item is a shown row that randomEdit can select. Progress is
    // recomputed before the bytes are taken.
    forEachPreOrder(document.root(), [](TreeNode *node) { node->setExpanded(true); });
    recomputeAllProgress(document.root());
    return serializeDocument(document);
}

// Collects the nodes in pre-order for which asItem gives an item.
std::vector<NoteItem *> itemsOf(const NoteDocument &document)
{
    std::vector<NoteItem *> items;
    forEachPreOrder(document.root(), [&](TreeNode *node) {
        if (NoteItem *item = asItem(node))
            items.push_back(item);
    });
    return items;
}

// Rebuilds the tree from nothing but the events, then compares it with the real one.
class MirrorObserver : public DocumentObserver {
public:
    // The mirror starts as a full copy of the tree, and that copy is counted as a reset.
    explicit MirrorObserver(const NoteDocument &document) : m_document(document) { documentReset(); }

    void documentChanged(const DocumentChange &change) override
    {
        // Every changed parent lets go of its children (as they were before), then takes
        // those it has now: kept ones from any parent, new ones copied from the tree.
        std::unordered_map<const TreeNode *, std::unique_ptr<Node>> loose;
        // First pass: every changed parent drops its children into loose before any child is
        // reattached. A child moved between two changed parents must already be free, whichever
        // parent the second pass handles first. Each mirror list is checked against the parent's
        // before list on the way.
        for (const ChildrenChange &children : change.children) {
            Node &mirror = at(*children.parent);
            EXPECT_EQ(mirror.children.size(), children.before.size());
            for (size_t i = 0; i < mirror.children.size(); ++i) {
                EXPECT_EQ(mirror.children[i]->real,
                          i < children.before.size() ? children.before[i] : nullptr);
                loose.emplace(mirror.children[i]->real, std::move(mirror.children[i]));
            }
            mirror.children.clear();
        }
        // Second pass: each parent takes its after list. Where the same real node was present
        // before, its loose mirror node is reused; otherwise the new subtree is copied from the
        // tree.
        for (const ChildrenChange &children : change.children) {
            EXPECT_EQ(children.after.size(), children.parent->childCount());
            Node &mirror = at(*children.parent);
            for (TreeNode *child : children.after) {
                auto found = loose.find(child);
                if (found == loose.end()) {
                    mirror.children.push_back(copyOf(*child));
                    continue;
                }
                mirror.children.push_back(std::move(found->second));
                loose.erase(found);
            }
        }
        // Mirror nodes that no parent took back belong to removed nodes, so their index entries
        // are dropped.
        for (const auto &[real, node] : loose)
            forget(*node);
        // A node change refreshes only the aspects it names. An aspect missing from an event would
        // leave stale mirror data, and difference() would report it.
        for (const NodeChange &changed : change.nodes) {
            const TreeNode &node = *changed.node;
            Node &mirror = at(node);
            if (changed.aspects & AspectName)
                mirror.name = node.name();
            if (changed.aspects & AspectExpanded)
                mirror.expanded = node.expandedFlag();
            if (changed.aspects & AspectNote)
                mirror.noteLength = asItem(&node) ? asItem(&node)->noteLength() : 0;
            ++changes;
        }
    }
    void documentReset() override
    {
        ++resets;
        m_index.clear();
        m_root = copyOf(m_document.root());
    }

    /// Empty when the mirror matches the tree, else the first difference.
    std::string difference() const
    {
        // Walks both trees side by side with an explicit stack. Each node's real pointer, name,
        // expanded flag and note length are compared before its child counts.
        std::vector<std::pair<const Node *, const TreeNode *>> pending{{m_root.get(), &m_document.root()}};
        while (!pending.empty()) {
            auto [mirror, real] = pending.back();
            pending.pop_back();
            if (mirror->real != real || mirror->name != real->name() ||
                mirror->expanded != real->expandedFlag() ||
                mirror->noteLength != (asItem(real) ? asItem(real)->noteLength() : 0))
                return "node " + toUtf8(real->name());
            if (mirror->children.size() != real->children().size())
                return "children of " + toUtf8(real->name());
            for (size_t i = 0; i < mirror->children.size(); ++i)
                pending.emplace_back(mirror->children[i].get(), real->children()[i].get());
        }
        return {};
    }

    size_t changes = 0;
    size_t resets = 0;

private:
    struct Node {
        const TreeNode *real;
        Text name;
        bool expanded;
        size_t noteLength;
        std::vector<std::unique_ptr<Node>> children;
    };
    // An event that names a node the mirror never saw is recorded as a test failure. A shared
    // static node is returned so the handler can carry on and report more.
    Node &at(const TreeNode &real)
    {
        auto it = m_index.find(&real);
        if (it != m_index.end())
            return *it->second;
        ADD_FAILURE() << "an event names a node the mirror does not know";
        static Node unknown{nullptr, {}, false, 0, {}};
        return unknown;
    }
    // Copies a whole subtree and indexes every mirror node by its real node, replacing any older
    // entry.
    std::unique_ptr<Node> copyOf(const TreeNode &real)
    {
        auto node = std::make_unique<Node>(Node{
            &real, real.name(), real.expandedFlag(), asItem(&real) ? asItem(&real)->noteLength() : 0, {}});
        m_index[&real] = node.get();
        for (const auto &child : real.children())
            node->children.push_back(copyOf(*child));
        return node;
    }
    // Drops the entries of a removed subtree, but only where the index still points at this very
    // mirror node. copyOf may already have indexed a newer mirror node under the same real
    // pointer, and that entry must stay.
    void forget(const Node &node)
    {
        if (auto it = m_index.find(node.real); it != m_index.end() && it->second == &node)
            m_index.erase(it);
        for (const auto &child : node.children)
            forget(*child);
    }

    const NoteDocument &m_document;
    std::unique_ptr<Node> m_root;
    // Maps each real node to its mirror node, so the nodes an event names can be found.
    std::unordered_map<const TreeNode *, Node *> m_index;
};

// The rows a default view shows for the tree as it stands.
std::vector<TreeNode *> expectedRows(TreeNode &root)
{
    // The root is the first row, followed by each node the walk shows in pre-order, with the
    // children of collapsed nodes skipped.
    std::vector<TreeNode *> rows{&root};
    walkShownPreOrder(root, [&](TreeNode *node, size_t) {
        rows.push_back(node);
        return node->isExpanded() ? WalkStep::Continue : WalkStep::SkipChildren;
    });
    return rows;
}

// Replays the row ranges a RowList reports; equal to its rows when every range was exact.
struct RowMirror : RowListListener {
    // Starts from the list's current rows and registers itself. The destructor unregisters it, so
    // a RowMirror must not outlive its list.
    explicit RowMirror(RowList &list) : rows(list), mirror(list.rows()) { rows.addListener(*this); }
    ~RowMirror() override { rows.removeListener(*this); }
    // Only the first index is kept, so that rowsInserted can check it names the same place.
    void rowsAboutToBeInserted(size_t first, size_t) override { pending = first; }
    void rowsInserted(size_t first, size_t count) override
    {
        ASSERT_EQ(first, pending);
        // Inserting at increasing indexes, with each row read from the list, rebuilds the block in
        // order: first 2 and count 3 fill indexes 2, 3 and 4.
        for (size_t i = first; i < first + count; ++i)
            mirror.insert(mirror.begin() + std::ptrdiff_t(i), rows.at(i));
    }
    void rowsRemoved(size_t first, size_t count) override
    {
        ASSERT_LE(first + count, mirror.size());
        mirror.erase(mirror.begin() + std::ptrdiff_t(first), mirror.begin() + std::ptrdiff_t(first + count));
    }
    // A layout reset reports no ranges, so the whole list is copied again.
    void layoutReset() override { mirror = rows.rows(); }
    RowList &rows;
    std::vector<TreeNode *> mirror;
    size_t pending = 0;
};

class DocumentSessionTest : public ::testing::Test {
protected:
    // The load is bracketed by beginReplace and endReplace. The modified flag is cleared before
    // endReplace, so a loaded file starts out as saved.
    void load(std::string_view bytes)
    {
        session.beginReplace();
        ASSERT_TRUE(readDocumentFromBytes(bytes, session.document()));
        session.document().setModified(false);
        session.endReplace();
    }
    // Undo and redo are judged by the serialized bytes: equal bytes mean the document came back.
    std::string bytes() const { return serializeDocument(session.document()); }
    // Returns the first item in pre-order with this UTF-8 name, or null.
    NoteItem *item(std::string_view name)
    {
        for (NoteItem *item : itemsOf(session.document()))
            if (toUtf8(item->name()) == name)
                return item;
        return nullptr;
    }
    void buildOutline(std::string_view outline)
    {
        session.beginReplace();
        session.document().newDocument({}, NoteKind::Plain);
        test::buildOutline(session.document(), outline);
        session.document().setModified(false);
        session.endReplace();
    }

    // The second constructor argument gives the history limits: a depth of 5000 steps and a second
    // limit of 2^30.
    DocumentSession session{testLocale(), {5000, size_t(1) << 30}};
    YesPrompts prompts;
};

// One random command through the session; the selection-based ones act on a shown row.
// Returns the command's number in the switch below, for failure messages.
unsigned randomEdit(DocumentSession &session, std::mt19937 &random, YesPrompts &prompts)
{
    // A random row is selected before every command, so the selection-based commands get varied
    // targets. An empty document can only get a new top item, which is reported as command 0.
    std::vector<NoteItem *> items = itemsOf(session.document());
    auto any = [&]() -> NoteItem * { return items.empty() ? nullptr : items[random() % items.size()]; };
    NoteItem *item = any();
    TreeEditor &editor = session.editor();
    const RowList &rows = editor.rows();
    editor.select(rows.at(random() % rows.size()));
    if (!item) {
        session.addItem(InsertLevel::Top);
        return 0;
    }
    // There are 28 commands. 0 to 2 all add items, which makes additions three times as likely; 26
    // undoes and 27, the default, redoes.
    const unsigned command = random() % 28;
    switch (command) {
    case 0:
    case 1:
    case 2:
        session.addItem(static_cast<InsertLevel>(random() % 3));
        break;
    case 3:
        // One time in ten the root is renamed instead of the item.
        session.rename(random() % 10 ? static_cast<TreeNode &>(*item) : session.document().root(),
                       fromUtf8("Renamed " + std::to_string(random() % 100)));
        break;
    case 4:
        // Deletion runs only while there are more than 100 items, so 2000 edits do not shrink the
        // outline away. Command 24 keeps the same bound.
        if (items.size() > 100)
            session.deleteItem(*item, prompts);
        break;
    case 5:
        session.moveUp(*item);
        break;
    case 6:
        session.moveDown(*item);
        break;
    case 7:
        session.upALevel(*item);
        break;
    case 8:
        session.downALevel(*item);
        break;
    case 9:
        session.createCopy(*item);
        break;
    // A paste needs a mark, so the item is marked for move or copy and then pasted onto a random
    // item, or onto the root one time in eight.
    case 10: {
        if (random() % 2)
            editor.markForMove(*item);
        else
            editor.markForCopy(*item);
        prompts.pasteWithChildren = random() % 2;
        NoteItem *target = any();
        session.paste(random() % 8 ? static_cast<TreeNode &>(*target) : session.document().root(), prompts);
        break;
    }
    case 11:
        session.dragMove(*item, random() % 8 ? static_cast<TreeNode &>(*any()) : session.document().root());
        break;
    case 12:
        // One time in seven the order is manual; otherwise it is an order value from 0 to 5.
        session.orderChildrenBy(*item, random() % 7 == 6 ? uint16_t(OrderManual)
                                                         : static_cast<uint16_t>(random() % 6));
        break;
    case 13:
        session.setAscending(*item, random() % 2);
        break;
    case 14:
        session.setPriority(*item, static_cast<uint16_t>(random() % 22));
        break;
    case 15:
        // A status click can ask for a percentage, and then one of the seven offered choices is
        // picked.
        if (session.statusClick(*item) == NoteItem::StatusClick::NeedsChoice)
            session.choosePercent(*item, percentStatusChoices()[random() % 7].percent);
        break;
    case 16:
        session.setIcon(*item, static_cast<uint16_t>(800 + random() % 20));
        break;
    case 17:
        session.setColour(*item, static_cast<uint16_t>(random() % 30));
        break;
    case 18:
        if (random() % 2)
            session.toggleShowIcon(*item);
        else
            session.toggleItalic(*item);
        break;
    case 19: {
        // The mask starts from the item's own values, then applies a random set of fields drawn
        // from 0 to 255.
        AttributeMask mask = AttributeMask::startingFrom(*item);
        mask.fields = static_cast<uint32_t>(random() % 256);
        mask.percent = static_cast<uint16_t>(random() % 101);
        mask.category = random() % 2 ? u"Applied" : u"Home";
        mask.priority = static_cast<uint16_t>(1 + random() % 20);
        mask.statusType = static_cast<uint16_t>(random() % 3);
        session.applyAttributes(random() % 8 ? static_cast<TreeNode &>(*item) : session.document().root(),
                                mask);
        break;
    }
    case 20: {
        ItemDialogValues values{item->name(), item->icon(), item->attributes()};
        if (random() % 2)
            values.name = fromUtf8("Dialog " + std::to_string(random() % 100));
        // Priority up to 24 and percent up to 119 go beyond the values generated elsewhere in this
        // file.
        values.attributes.priority = static_cast<uint16_t>(random() % 25);
        values.attributes.percentComplete = static_cast<uint16_t>(random() % 120);
        values.attributes.autoUpdate = random() % 3 == 0;
        values.attributes.category = fromUtf8("Dialog category " + std::to_string(random() % 4));
        values.attributes.statusType = static_cast<uint16_t>(random() % 3);
        session.applyItemDialog(*item, values);
        break;
    }
    case 21:
        session.clearNote(*item);
        break;
    case 22:
        session.setNote(*item, random() % 5 ? plainNote("Edited " + std::to_string(random()))
                                            : std::vector<uint8_t>());
        break;
    case 23: {
        std::vector<Text> links;
        // Sets zero to two links, each either to some item or to a web page.
        for (unsigned n = random() % 3; n > 0; --n)
            links.push_back(random() % 2 ? itemLinkText(any()->handle())
                                         : Text(u"https://example.org/other"));
        session.setLinks(*item, std::move(links));
        break;
    }
    case 24:
        if (items.size() > 100) {
            std::vector<const TreeNode *> nodes;
            for (unsigned n = 1 + random() % 4; n > 0; --n)
                nodes.push_back(any());
            // The same node can appear more than once in this list.
            session.removeItems(nodes);
        }
        break;
    case 25: {
        FindCriteria criteria;
        criteria.set(FindCriteria::ByPriority);
        criteria.priority = static_cast<uint16_t>(1 + random() % 20);
        // Fills the find results, which later edits must keep pointing only at items still in the
        // tree.
        editor.find(criteria);
        break;
    }
    case 26:
        session.undo();
        break;
    default:
        session.redo();
        break;
    }
    return command;
}

TEST_F(DocumentSessionTest, RandomEditsUndoAndRedoToIdenticalBytesAndObserversFollow)
{
    // Runs 2000 random edits on a 400-item outline. After each edit, the event-built mirror, the
    // rows against a fresh walk, and the rows replayed from range notices are all checked.
    load(generatedFile(400, 7));
    const std::string original = bytes();
    MirrorObserver mirror(session.document());
    session.addObserver(mirror);
    RowMirror rowMirror(session.editor().rows());
    std::mt19937 random(2024);
    for (int i = 0; i < 2000; ++i) {
        const unsigned command = randomEdit(session, random, prompts);
        ASSERT_EQ(mirror.difference(), "") << "after edit " << i << ", command " << command;
        ASSERT_EQ(session.editor().rows().rows(), expectedRows(session.document().root()))
            << "after edit " << i << ", command " << command;
        ASSERT_EQ(rowMirror.mirror, session.editor().rows().rows())
            << "after edit " << i << ", command " << command;
    }
    const std::string edited = bytes();
    ASSERT_NE(edited, original);
    // With a depth of 5000 no step was dropped, and more than 1000 steps shows that most edits
    // recorded one.
    ASSERT_GT(session.history().undoCount(), 1000u);
    ASSERT_GT(mirror.changes, 0u);

    // Find results and the move/copy mark must never name an item that undo or redo has taken out
    // of the tree.
    auto itemsInTree = [&] {
        for (const NoteItem *found : session.editor().findResults())
            ASSERT_TRUE(session.document().containsItem(found));
        if (const NoteItem *marked = session.editor().mark().item()) {
            ASSERT_TRUE(session.document().containsItem(marked));
        }
    };
    while (session.undo()) {
        ASSERT_EQ(mirror.difference(), "");
        ASSERT_EQ(session.editor().rows().rows(), expectedRows(session.document().root()));
        ASSERT_EQ(rowMirror.mirror, session.editor().rows().rows());
        itemsInTree();
    }
    // Undoing everything reaches the load point, which load marked as saved, so the modified flag
    // clears too.
    EXPECT_EQ(bytes(), original);
    EXPECT_FALSE(session.document().isModified());
    while (session.redo()) {
        ASSERT_EQ(mirror.difference(), "");
        ASSERT_EQ(session.editor().rows().rows(), expectedRows(session.document().root()));
        ASSERT_EQ(rowMirror.mirror, session.editor().rows().rows());
        itemsInTree();
    }
    EXPECT_EQ(bytes(), edited);
    EXPECT_TRUE(session.document().isModified());
}

// With a history of one step, every command after the first is recorded in the step the
// history just dropped: what that step held before must not leak into the new command.
TEST_F(DocumentSessionTest, StepUsedAgainRecordsOnlyItsOwnCommand)
{
    load(generatedFile(200, 9));
    session.setHistoryLimits({1, size_t(1) << 30});
    std::mt19937 random(77);
    for (int i = 0; i < 600; ++i) {
        // Marking the document saved first makes isModified tell whether this command recorded a
        // step.
        session.markSaved(); // a command that records a step makes the document modified
        const std::string before = bytes();
        const unsigned command = randomEdit(session, random, prompts);
        // Commands 26 and 27 are undo and redo, and a command that recorded nothing cannot be
        // checked this way.
        if (command >= 26 || !session.document().isModified())
            continue; // undo or redo, or nothing changed
        const std::string after = bytes();
        // With a depth of 1 the only step is this command's, so undo must give the bytes from
        // before it and redo the bytes from after it.
        ASSERT_TRUE(session.undo()) << "edit " << i << ", command " << command;
        ASSERT_EQ(bytes(), before) << "edit " << i << ", command " << command;
        ASSERT_TRUE(session.redo()) << "edit " << i << ", command " << command;
        ASSERT_EQ(bytes(), after) << "edit " << i << ", command " << command;
    }
}

TEST_F(DocumentSessionTest, ModifiedFlagFollowsTheSavedPoint)
{
    buildOutline("A\nB\nC");
    session.rename(*item("A"), u"A1");
    // The saved point is set after the rename of A.
    session.markSaved();
    EXPECT_FALSE(session.document().isModified());
    session.rename(*item("B"), u"B1");
    EXPECT_TRUE(session.document().isModified());
    session.undo();
    EXPECT_FALSE(session.document().isModified());
    // Going below the saved point makes the document modified again.
    session.undo();
    EXPECT_TRUE(session.document().isModified());
    session.redo();
    EXPECT_FALSE(session.document().isModified());
    // A new edit below the saved point: the saved state cannot come back by undo or redo.
    session.undo();
    // This rename drops the redo step that led back to the saved state. The undo that follows
    // lands on the state before A was renamed, which was never saved.
    session.rename(*item("C"), u"C1");
    session.undo();
    EXPECT_TRUE(session.document().isModified());
    // A command that changes nothing is no step and leaves the flag alone.
    session.redo();
    // Redo puts C1 back. After that, an empty name is refused and an unchanged name records no
    // step.
    const size_t steps = session.history().undoCount();
    EXPECT_FALSE(session.rename(*item("C1"), u""));
    session.rename(*item("C1"), u"C1");
    EXPECT_EQ(session.history().undoCount(), steps);
    EXPECT_TRUE(session.document().isModified());

    // A document that comes in unsaved (built from a text file) stays modified.
    test::TempDir dir;
    test::writeFileBytes(dir.file("outline.txt"), "Title\n Top\n  Below\n");
    // Importing text as a new file starts an empty history. The document was never saved, so
    // undoing back to its start still leaves it modified.
    ASSERT_TRUE(session.importTextAsNewFile(dir.file("outline.txt"), NoteKind::Plain));
    EXPECT_FALSE(session.canUndo());
    session.rename(*item("Below"), u"Renamed");
    session.undo();
    EXPECT_TRUE(session.document().isModified());
}

TEST_F(DocumentSessionTest, ItemFromTheDialogIsInsertedAsOneStep)
{
    buildOutline("A\n  A1\nB");
    session.editor().select(item("A"));
    InsertLevel level = InsertLevel::Child;
    ItemDialogValues values{u"New", 805, {}};
    values.attributes.category = u"Errands";
    values.attributes.priority = 3;
    // newItem makes an item that is not yet in the tree. insertItem places it at the level
    // relative to the selected A and applies the dialog values in the same step.
    std::unique_ptr<NoteItem> fresh = session.editor().newItem(level);
    EXPECT_EQ(session.insertItem(session.editor().newItem(level), level, ItemDialogValues{}), nullptr)
        << "an empty name inserts nothing";
    EXPECT_FALSE(session.canUndo());

    NoteItem *added = session.insertItem(std::move(fresh), level, values);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->parent(), item("A"));
    EXPECT_EQ(item("A")->indexOfChild(added), 0u);
    EXPECT_EQ(added->icon(), 805);
    EXPECT_EQ(added->attributes().priority, 3);
    // The new category joins the document's list together with the item.
    EXPECT_EQ(session.document().categories(), std::vector<Text>{u"Errands"});
    EXPECT_EQ(session.editor().selection(), added);

    ASSERT_TRUE(session.undo());
    EXPECT_EQ(item("New"), nullptr);
    EXPECT_TRUE(session.document().categories().empty()) << "the category left with the item";
    EXPECT_FALSE(session.canUndo());
    ASSERT_TRUE(session.redo());
    ASSERT_NE(item("New"), nullptr);
    EXPECT_EQ(item("New")->attributes().category, u"Errands");
    EXPECT_EQ(session.document().categories(), std::vector<Text>{u"Errands"});
}

TEST_F(DocumentSessionTest, UndoneDeletionKeepsTheSameItemsAndLinks)
{
    buildOutline("A\n  B\n    C\nD");
    NoteItem *b = item("B");
    const ItemHandle handle = b->handle();
    session.setLinks(*item("D"), {itemLinkText(handle)});
    session.editor().find(FindCriteria{});
    // The find over all items held B before the deletion, and afterwards it must not.
    ASSERT_TRUE(session.deleteItem(*b, prompts));
    for (const NoteItem *found : session.editor().findResults())
        EXPECT_NE(found, b);
    EXPECT_EQ(session.document().findItem(handle), nullptr);
    ASSERT_TRUE(session.undo());
    // Undo brings back the very same object, so its handle finds it again. C's depth of 3 shows C
    // is back under A and B.
    EXPECT_EQ(session.document().findItem(handle), b);
    EXPECT_EQ(b->parent(), item("A"));
    EXPECT_EQ(item("C")->parent(), b);
    EXPECT_EQ(item("C")->depth(), 3u);
}

TEST_F(DocumentSessionTest, ImportAndExportWithDeletionAreUndone)
{
    test::TempDir dir;
    const std::string other = dir.file("other.lrx");
    {
        NoteDocument source;
        source.newDocument({}, NoteKind::Plain);
        test::buildOutline(source, "X\n  Y\nZ");
        source.root().children()[0]->setExpanded(true);
        asItem(source.root().children()[1].get())->attributes().category = u"Imported";
        ASSERT_TRUE(writeDocument(source, other));
    }
    buildOutline("A\n  B\nC");
    session.setPriority(*item("B"), 3);
    const std::string before = bytes();
    NoPassword prompt;
    // The import goes under A as one step, and undoing it also removes the category the import
    // brought.
    ASSERT_TRUE(session.importNoteFile(other, item("A"), prompt));
    const std::string imported = bytes();
    ASSERT_NE(imported, before);
    ASSERT_TRUE(session.undo());
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(session.document().categories().size(), 0u);
    ASSERT_TRUE(session.redo());
    EXPECT_EQ(bytes(), imported);
    // At the top level the rows that were there stay and the new items get theirs.
    ASSERT_TRUE(session.importNoteFile(other, nullptr, prompt));
    EXPECT_EQ(session.editor().rows().rows(), expectedRows(session.document().root()));
    ASSERT_TRUE(session.undo());
    EXPECT_EQ(bytes(), imported);
    EXPECT_EQ(session.editor().rows().rows(), expectedRows(session.document().root()));

    // Completed items go to another file and out of this one.
    session.choosePercent(*item("Y"), 100);
    session.choosePercent(*item("C"), 100);
    const std::string beforeExport = bytes();
    ItemExportRun run;
    run.choice = ItemExportChoice::CompletedOnly;
    run.deleteAfter = true;
    // CompletedOnly with deleteAfter exports Y and C, both at 100 percent, and removes them in one
    // step.
    ASSERT_EQ(test::valueOf(session.runItemExport(run, dir.file("done.lrx"))), 2u);
    EXPECT_EQ(item("Y"), nullptr);
    EXPECT_EQ(item("C"), nullptr);
    ASSERT_TRUE(session.undo());
    EXPECT_EQ(bytes(), beforeExport);
    // These three undos take back the two percentages and the import under A. The top-level import
    // was undone earlier, and the first choosePercent dropped its redo step.
    ASSERT_TRUE(session.undo());
    ASSERT_TRUE(session.undo());
    ASSERT_TRUE(session.undo());
    EXPECT_EQ(bytes(), before);
}

// A node touched again within one edit, for more of its parts, keeps the state it had
// before the edit's first change: the undo brings back the old name too.
TEST_F(DocumentSessionTest, ANodeTouchedAgainKeepsItsStateBeforeTheEdit)
{
    buildOutline("A\nB");
    const std::string before = bytes();
    {
        DocumentSession::Transaction edit(session);
        ASSERT_TRUE(edit.editor().rename(*item("A"), u"Renamed"));
        NoteItem &renamed = *item("Renamed");
        // touchNodeAlone registers the note aspect before setNote changes the item directly. The
        // state that the rename recorded for the node must be kept, not replaced.
        edit.touchNodeAlone(renamed, AspectNote);
        renamed.setNote(plainNote("A note"));
        ASSERT_TRUE(edit.editor().setPriority(renamed, 3));
    }
    const std::string after = bytes();
    ASSERT_TRUE(session.undo());
    EXPECT_EQ(bytes(), before);
    ASSERT_TRUE(session.redo());
    EXPECT_EQ(bytes(), after);
}

// The items export run on a shown document: the exported items leave through the session,
// so the rows, the grouped view, the Move/Copy mark and the find results never refer to a
// destroyed item, and the deletion can be undone.
TEST_F(DocumentSessionTest, ItemExportDeletionLeavesNoReferenceBehind)
{
    for (uint16_t view : {DefaultView, ByPriority}) {
        SCOPED_TRACE(view);
        session.beginReplace();
        NoteDocument &doc = session.document();
        doc.newDocument({}, NoteKind::Plain);
        std::vector<NoteItem *> items = test::buildOutline(doc, "P\n  Done\n    Below\n  Open");
        items[1]->attributes().percentComplete = 100;
        doc.setModified(false);
        session.endReplace();
        TreeEditor &editor = session.editor();
        editor.revealItem(*items[2]);
        // Below is revealed and then marked; it sits inside Done, the item the export removes.
        ASSERT_TRUE(editor.markForMove(*items[2])); // inside the exported item
        ASSERT_EQ(editor.find(FindCriteria{}), 4u);
        editor.switchView(view);
        test::TempDir dir;
        ItemExportRun run;
        run.deleteAfter = true;
        // Only Done counts as exported, and Below leaves with it. The mark, the find results, the
        // current item and the selection must all let go of both.
        ASSERT_EQ(test::valueOf(session.runItemExport(run, dir.file("out.lrx"))), 1u);

        EXPECT_EQ(test::outlineOf(doc.root()), "P\n  Open\n");
        EXPECT_EQ(editor.mark().mode(), MoveCopyMark::None);
        EXPECT_EQ(editor.findResults(), (std::vector<NoteItem *>{items[0], items[3]}));
        EXPECT_EQ(doc.currentItem(), &doc.root());
        EXPECT_EQ(editor.selection(), view == DefaultView ? &doc.root() : &editor.groupedView()->title());
        EXPECT_TRUE(doc.isModified());
        // With the mark cleared, Paste is disabled and the session's paste does nothing.
        const EditContext onOpen{items[3], view, &editor.mark(), &doc};
        EXPECT_FALSE(EditCommands::isEnabled(EditCommand::Paste, onOpen));
        EXPECT_EQ(session.paste(*items[3], prompts), nullptr);
        ASSERT_TRUE(session.undo());
        EXPECT_EQ(test::outlineOf(doc.root()), "P\n  Done\n    Below\n  Open\n");
        // The document was unmodified before the export, so undoing that single step clears the
        // flag.
        EXPECT_FALSE(doc.isModified());
    }
}

TEST_F(DocumentSessionTest, ConvertNotesIsOneStep)
{
    load(generatedFile(60, 5));
    // A note pane shows notes of the document's kind: it hears when that changes.
    struct KindObserver : DocumentObserver {
        std::vector<NoteKind> kinds;
        void documentChanged(const DocumentChange &change) override
        {
            // Only changes that switch the document's note kind carry noteKind.
            if (change.noteKind)
                kinds.push_back(*change.noteKind);
        }
    } observer;
    session.addObserver(observer);
    const std::string plain = bytes();
    ASSERT_TRUE(session.convertNotes(NoteKind::Rich));
    const std::string rich = bytes();
    ASSERT_NE(rich, plain);
    ASSERT_TRUE(session.undo());
    EXPECT_EQ(bytes(), plain);
    EXPECT_EQ(session.document().noteKind(), NoteKind::Plain);
    ASSERT_TRUE(session.redo());
    EXPECT_EQ(bytes(), rich);
    session.rename(*itemsOf(session.document())[0], u"Not about notes");
    // The conversion, the undo and the redo each report a kind, while the rename reports none.
    EXPECT_EQ(observer.kinds, (std::vector<NoteKind>{NoteKind::Rich, NoteKind::Plain, NoteKind::Rich}));
    session.removeObserver(observer);
}

TEST_F(DocumentSessionTest, ExpandingIsNoStepButObserversHearOfIt)
{
    buildOutline("A\n  B\n    C\nD");
    MirrorObserver mirror(session.document());
    session.addObserver(mirror);
    // Expanding records no step and leaves the modified flag alone, yet the mirror must still hear
    // the expanded aspect.
    ASSERT_TRUE(session.expand(*item("A")));
    ASSERT_TRUE(session.expand(*item("B")));
    EXPECT_EQ(mirror.difference(), "");
    session.collapseAll();
    EXPECT_EQ(mirror.difference(), "");
    session.expandAll();
    EXPECT_EQ(mirror.difference(), "");
    EXPECT_FALSE(session.canUndo());
    EXPECT_FALSE(session.document().isModified());
    session.removeObserver(mirror);
}

TEST_F(DocumentSessionTest, LifecycleReplacesAndSavesThroughTheSession)
{
    test::TempDir dir;
    const std::string path = dir.file("a.lrx");
    {
        NoteDocument file;
        file.newDocument({}, NoteKind::Plain);
        test::buildOutline(file, "A\nB");
        ASSERT_TRUE(writeDocument(file, path));
    }
    test::ScriptedUi ui;
    test::ScriptedFrame frame;
    DocumentLifecycle lifecycle(session.document(), ui, frame);
    lifecycle.setEditing(&session);
    // This step is made before the open, and the open must clear it.
    session.addItem(InsertLevel::Top);
    MirrorObserver mirror(session.document());
    session.addObserver(mirror);

    ASSERT_TRUE(lifecycle.openIntoFrame(path));
    EXPECT_FALSE(session.canUndo());
    // One reset comes from the mirror's constructor and one from the open.
    EXPECT_EQ(mirror.resets, 2u);
    EXPECT_EQ(mirror.difference(), "");
    // The rows are the root plus A and B.
    EXPECT_EQ(session.editor().rows().size(), 3u);

    session.rename(*item("A"), u"A1");
    EXPECT_TRUE(session.document().isModified());
    // Saving moves the saved point to the current step, so undo and redo cross it.
    lifecycle.save();
    EXPECT_FALSE(session.document().isModified());
    session.undo();
    EXPECT_TRUE(session.document().isModified());
    session.redo();
    EXPECT_FALSE(session.document().isModified());

    session.rename(*item("B"), u"B1");
    // The queued true answers the reload prompt. The unsaved rename to B1 is thrown away, and A1
    // stays because it was saved.
    ui.okCancel.push_back(true);
    lifecycle.reload();
    // A reload clears both the undo and the redo history.
    EXPECT_FALSE(session.canUndo());
    EXPECT_FALSE(session.canRedo());
    EXPECT_NE(item("A1"), nullptr);
    EXPECT_NE(item("B"), nullptr);
    EXPECT_EQ(mirror.difference(), "");
    session.removeObserver(mirror);
}

TEST_F(DocumentSessionTest, HandheldLifecycleReplacesAndSavesThroughTheSession)
{
    test::TempDir dir;
    const std::string paths[2] = {dir.file("a.lrx"), dir.file("b.lrx")};
    for (const std::string &path : paths) {
        NoteDocument file;
        file.newDocument({}, NoteKind::Plain);
        test::buildOutline(file, "A\nB");
        ASSERT_TRUE(writeDocument(file, path));
    }
    test::ScriptedUi ui;
    test::ScriptedScreens screens;
    DeviceSettings settings;
    MemorySettingsStore store;
    DeviceLifecycle lifecycle(session.document(), ui, screens, settings, store);
    lifecycle.setEditing(&session);
    MirrorObserver mirror(session.document());
    session.addObserver(mirror);

    // The device lifecycle also replaces the document through the session, so the mirror stays in
    // step.
    ASSERT_TRUE(lifecycle.open(paths[0]));
    EXPECT_EQ(mirror.difference(), "");
    EXPECT_EQ(session.editor().rows().size(), 3u);
    session.rename(*item("A"), u"A1");
    ASSERT_TRUE(lifecycle.save());
    EXPECT_FALSE(session.document().isModified());
    ASSERT_TRUE(session.undo());
    EXPECT_TRUE(session.document().isModified());

    ASSERT_TRUE(lifecycle.open(paths[1])); // saves the first, then replaces it
    EXPECT_FALSE(session.canUndo());
    EXPECT_FALSE(session.document().isModified());
    EXPECT_EQ(mirror.difference(), "");
    EXPECT_EQ(session.editor().rows().size(), 3u);
    session.removeObserver(mirror);
}

// A command written against the editor inside a transaction is one step that Undo takes
// back whole, and observers hear it once, when it ends; a session command inside it joins
// it. A transaction that changed nothing leaves no step and keeps what can be redone.
TEST_F(DocumentSessionTest, TransactionIsOneStepHeardOnce)
{
    buildOutline("A\nB\nC");
    struct Counter : DocumentObserver {
        int heard = 0;
        std::vector<TreeNode *> nodes;
        void documentChanged(const DocumentChange &change) override
        {
            ++heard;
            nodes.clear();
            for (const NodeChange &node : change.nodes)
                nodes.push_back(node.node);
        }
    } counter;
    session.addObserver(counter);
    const std::string before = bytes();
    {
        DocumentSession::Transaction edit(session);
        EXPECT_TRUE(edit.editor().rename(*item("A"), u"A1"));
        EXPECT_TRUE(edit.editor().setPriority(*item("B"), 7));
        EXPECT_TRUE(session.rename(*item("C"), u"C1"));
        // B is touched again before AttributeCommands changes it directly, outside the session. B
        // is already part of the step, so it still counts as one node.
        edit.touchNodeAlone(*item("B"));
        EXPECT_TRUE(AttributeCommands::setColour(*item("B"), 5));
        EXPECT_EQ(counter.heard, 0);
    }
    EXPECT_EQ(counter.heard, 1);
    // The three nodes are A, B and C; B is heard once although it was touched three times.
    EXPECT_EQ(counter.nodes.size(), 3u);
    EXPECT_EQ(session.history().undoCount(), 1u);
    EXPECT_TRUE(session.document().isModified());
    ASSERT_TRUE(session.undo());
    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(session.document().isModified());
    EXPECT_EQ(counter.heard, 2);
    {
        DocumentSession::Transaction edit(session);
        // A refused rename inside a transaction records nothing, so the redo step survives and
        // still sets B's colour.
        EXPECT_FALSE(edit.editor().rename(*item("A"), u""));
    }
    EXPECT_TRUE(session.canRedo());
    EXPECT_EQ(counter.heard, 2);
    ASSERT_TRUE(session.redo());
    EXPECT_EQ(item("B")->attributes().colour, 5);
    session.removeObserver(counter);
}

// A node changed first in its fields and then in its note and links, in one step: undo
// brings back every field as it was before the step, not as it was between the changes.
TEST_F(DocumentSessionTest, LaterAspectsOfANodeKeepItsFirstState)
{
    buildOutline("A\nB");
    NoteItem &a = *item("A");
    // This link is set outside any command, so it is part of the state that undo must bring back.
    a.links() = {u"http://example.org"};
    const std::string before = bytes();
    {
        DocumentSession::Transaction edit(session);
        EXPECT_TRUE(session.rename(a, u"Renamed"));
        EXPECT_TRUE(session.setPriority(a, 3));
        EXPECT_TRUE(session.setLinks(a, {}));
        EXPECT_TRUE(session.setNote(a, {'h', 0, 'i', 0}));
    }
    EXPECT_EQ(session.history().undoCount(), 1u);
    ASSERT_TRUE(session.undo());
    EXPECT_EQ(bytes(), before);
    // The name recorded by the first change comes back, not the state between the changes.
    EXPECT_EQ(toUtf8(a.name()), "A");
    ASSERT_TRUE(session.redo());
    EXPECT_EQ(toUtf8(a.name()), "Renamed");
    EXPECT_EQ(a.attributes().priority, 3);
    EXPECT_TRUE(a.links().empty());
}

// A priority, a colour and a style record only the attributes of fixed size; the whole
// attributes named later in the same step keep those first values, and observers hear every
// one of these changes as the attributes.
TEST_F(DocumentSessionTest, FixedAttributesRecordedAloneThenWhole)
{
    buildOutline("A\nB");
    NoteItem &a = *item("A");
    a.attributes().category = u"Home";
    a.attributes().priority = 12;
    const std::string before = bytes();
    struct Heard : DocumentObserver {
        std::vector<uint32_t> aspects;
        void documentChanged(const DocumentChange &change) override
        {
            for (const NodeChange &node : change.nodes)
                aspects.push_back(node.aspects);
        }
    } heard;
    session.addObserver(heard);
    EXPECT_TRUE(session.setPriority(a, 3));
    EXPECT_TRUE(session.setColour(a, 5));
    // The priority and the colour, each recorded alone, are both heard as the attributes aspect.
    EXPECT_EQ(heard.aspects, (std::vector<uint32_t>{AspectAttributes, AspectAttributes}));
    {
        DocumentSession::Transaction edit(session);
        EXPECT_TRUE(session.toggleItalic(a));
        EXPECT_TRUE(session.setPriority(a, 4));
        // The whole attributes are recorded after toggleItalic and setPriority already recorded
        // their fixed part. Undo must still restore the values from before the step: italic off,
        // priority 3 and category Home.
        edit.touchNode(a);
        a.attributes().category = u"Garden";
        a.attributes().priority = 7;
        a.attributes().dueDate = CalendarTime::fromDate(2026, 3, 4);
    }
    EXPECT_EQ(heard.aspects.back(), uint32_t(AspectAttributes));
    // The loop undoes the transaction, the colour step and the priority step, arriving at the
    // bytes from before.
    while (session.undo()) {
    }
    EXPECT_EQ(bytes(), before);
    while (session.redo()) {
    }
    const ItemAttributes &now = a.attributes();
    EXPECT_EQ(now.priority, 7);
    EXPECT_EQ(now.colour, 5);
    EXPECT_TRUE(now.italic);
    EXPECT_EQ(toUtf8(now.category), "Garden");
    EXPECT_EQ(now.dueDate, CalendarTime::fromDate(2026, 3, 4));
    session.removeObserver(heard);
}

// A parent's progress follows a child's check box; the parent renamed, then given a priority
// within the same step: undo brings back its progress as it was before the step, whether its
// record holds only the name or was made after the progress moved.
TEST_F(DocumentSessionTest, ProgressBelowARecordedParentComesBack)
{
    buildOutline("P\n  C1\n  C2");
    NoteItem &p = *item("P");
    p.attributes().autoUpdate = true;
    p.attributes().percentComplete = 0;
    const std::string before = bytes();
    for (const bool thenPriority : {false, true}) {
        SCOPED_TRACE(thenPriority ? "name and priority" : "name only");
        {
            DocumentSession::Transaction edit(session);
            EXPECT_TRUE(session.rename(p, u"Renamed"));
            // Checking C1, one of P's two children, moves P's percentage to 50 because autoUpdate
            // is on.
            EXPECT_EQ(session.statusClick(*item("C1")), NoteItem::StatusClick::Toggled);
            if (thenPriority) {
                EXPECT_TRUE(session.setPriority(p, 3));
            }
        }
        EXPECT_EQ(p.attributes().percentComplete, 50);
        ASSERT_TRUE(session.undo());
        EXPECT_EQ(p.attributes().percentComplete, 0);
        EXPECT_EQ(bytes(), before);
        ASSERT_TRUE(session.redo());
        EXPECT_EQ(p.attributes().percentComplete, 50);
        // Each round ends undone, so the next round starts from the same state and its transaction
        // drops the old redo step.
        ASSERT_TRUE(session.undo());
    }
}

TEST_F(DocumentSessionTest, HistoryKeepsAtMostItsDepth)
{
    buildOutline("A");
    session.setHistoryLimits({3, size_t(1) << 30});
    for (int i = 0; i < 5; ++i)
        session.rename(*itemsOf(session.document())[0], fromUtf8("N" + std::to_string(i)));
    // Five renames with a depth of 3 keep only the last three steps, so undoing all of them ends
    // at N1.
    EXPECT_EQ(session.history().undoCount(), 3u);
    while (session.undo()) {
    }
    EXPECT_EQ(toUtf8(itemsOf(session.document())[0]->name()), "N1");
    // The state before the dropped steps was the saved one: it can no longer come back.
    EXPECT_TRUE(session.document().isModified());
    session.setHistoryLimits({1, size_t(1) << 30});
    // Cutting the depth to 1 keeps one of the three redo steps, the nearest one, as the redo to N2
    // shows.
    EXPECT_EQ(session.history().redoCount(), 1u);
    EXPECT_TRUE(session.redo());
    EXPECT_EQ(toUtf8(itemsOf(session.document())[0]->name()), "N2");
}

// Undo selects what was selected before the command, redo what was selected after it,
// wherever the user went in between.
TEST_F(DocumentSessionTest, UndoAndRedoSelectTheItemOfTheStep)
{
    struct Case {
        const char *name;
        const char *command; // on the selected item B
        const char *afterCommand;
    };
    const Case cases[] = {
        {"delete", "delete", "A"},
        {"move down", "down", "B"},
        {"up a level", "up a level", "B"},
        {"add a child", "add", ""}, // the new item, named later by its dialog
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        buildOutline("A\n  B\n  C\nD");
        TreeEditor &editor = session.editor();
        editor.expandAll();
        NoteItem *b = item("B");
        ASSERT_TRUE(editor.select(b));
        const std::string_view command = c.command;
        if (command == "delete")
            ASSERT_TRUE(session.deleteItem(*b, prompts));
        else if (command == "down")
            ASSERT_TRUE(session.moveDown(*b));
        else if (command == "up a level")
            ASSERT_TRUE(session.upALevel(*b));
        else
            ASSERT_NE(session.addItem(InsertLevel::Child), nullptr);
        // This is the selection redo must restore: A after deleting B, B after a move, and the new
        // unnamed child after an add.
        const TreeNode *afterCommand = editor.selection();
        ASSERT_NE(afterCommand, nullptr);
        EXPECT_EQ(toUtf8(afterCommand->name()), c.afterCommand);
        // Selecting D in between shows that undo and redo set the selection themselves.
        ASSERT_TRUE(editor.select(item("D")));
        ASSERT_TRUE(session.undo());
        EXPECT_EQ(editor.selection(), b);
        ASSERT_TRUE(editor.select(item("D")));
        ASSERT_TRUE(session.redo());
        EXPECT_EQ(editor.selection(), afterCommand);
    }
}

TEST_F(DocumentSessionTest, UndoInAGroupedViewKeepsTheViewConsistent)
{
    load(generatedFile(150, 3));
    session.editor().switchView(ByCategory);
    // The bytes taken after the view switch are what undoing everything must give back.
    const std::string grouped = bytes();
    std::vector<NoteItem *> items = itemsOf(session.document());
    for (size_t i = 0; i < 20; ++i) {
        session.setPriority(*items[i * 5], static_cast<uint16_t>(1 + i % 20));
        // Renames the item to Grouped with icon 801, keeping its attributes.
        session.applyItemDialog(*items[i * 5 + 1], {u"Grouped", 801, items[i * 5 + 1]->attributes()});
    }
    session.deleteItem(*items[3], prompts);
    while (session.undo()) {
        // After each undo, every row that is an item must still belong to the document.
        for (TreeNode *row : session.editor().rows().rows()) {
            if (NoteItem *shown = asItem(row)) {
                ASSERT_TRUE(session.document().containsItem(shown));
            }
        }
    }
    EXPECT_EQ(bytes(), grouped);
}

} // namespace
} // namespace lumarind
