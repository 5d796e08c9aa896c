/*
 * Owns the outline tree and the per-file settings. It also keeps the category list paired with a
 * set of lower-case keys for case-blind duplicate checks. Every method that replaces the tree also
 * resets m_currentItem, because it points into the tree and would dangle otherwise.
 */
#include "core/model/notedocument.h"

#include "core/model/treewalk.h"
#include "core/platform/filesystem.h"
#include "core/platform/locale.h"

namespace lumarind {

// m_root is declared before m_currentItem, so m_root.get() is already valid here.
NoteDocument::NoteDocument() : m_root(std::make_unique<ListTitle>()), m_currentItem(m_root.get()) {}

void NoteDocument::setRoot(std::unique_ptr<ListTitle> root)
{
    m_root = std::move(root);
    m_currentItem = m_root.get();
}

std::unique_ptr<ListTitle> NoteDocument::takeRoot()
{
    std::unique_ptr<ListTitle> root = std::move(m_root);
    m_root = std::make_unique<ListTitle>();
    m_currentItem = m_root.get();
    return root;
}

void NoteDocument::addCategory(const Text &category)
{
    if (category.empty())
        return;
    // The set tells whether the lower-case form is new. The first spelling seen is the one kept,
    // so adding "Work" and then "work" keeps only "Work".
    if (m_categoryKeys.insert(Locale::current().toLower(category)).second)
        m_categories.push_back(category);
}

void NoteDocument::truncateCategories(size_t count)
{
    while (m_categories.size() > count) {
        // Names are distinct by lower-case key, so removing the key of the last name frees it for
        // a later addCategory.
        m_categoryKeys.erase(Locale::current().toLower(m_categories.back()));
        m_categories.pop_back();
    }
}

void NoteDocument::clear()
{
    m_root = std::make_unique<ListTitle>();
    m_path.clear();
    m_password.clear();
    m_noteKind = NoteKind::Rich;
    m_viewMode = DefaultView;
    m_viewOrderKey = 0;
    m_viewAscending = true;
    m_currentItem = nullptr;
    m_categories.clear();
    m_categoryKeys.clear();
}

void NoteDocument::newDocument(const std::string &path, NoteKind kind)
{
    m_root = std::make_unique<ListTitle>();
    m_path = path;
    // A file whose write time cannot be read gets 0, the same as an untitled document.
    m_fileTime = path.empty() ? 0 : lastWriteTime(path).value_or(0);
    m_currentItem = m_root.get();
    m_noteKind = kind;
    m_viewMode = DefaultView;
    m_viewOrderKey = 0;
    m_viewAscending = true;
    m_password.clear();
    m_modified = false;
}

bool NoteDocument::containsItem(const TreeNode *node) const
{
    if (!node || !node->isItem())
        return false;
    bool found = false;
    // The walk stops at the first match, so the search costs at most one pass over the tree.
    forEachPreOrder(*m_root, [&](TreeNode *n) {
        found = n == node;
        return !found;
    });
    return found;
}

NoteItem *NoteDocument::findItem(ItemHandle handle) const
{
    NoteItem *found = nullptr;
    // Handle 0 is never given to an item, so the walk is skipped.
    if (handle == 0)
        return nullptr;
    forEachPreOrder(*m_root, [&](TreeNode *n) {
        if (NoteItem *item = asItem(n); item && item->handle() == handle)
            found = item;
        return found == nullptr;
    });
    return found;
}

size_t NoteDocument::itemCount() const
{
    return countDescendants(*m_root);
}

} // namespace lumarind
