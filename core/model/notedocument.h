#pragma once

#include "core/model/noteitem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace lumarind {

enum class NoteKind : uint8_t { Plain, Rich };

/// The views of the outline.
enum ViewMode : uint16_t { DefaultView = 0, ByCategory = 1, ByDueDate = 2, ByPriority = 3 };

/// Bits of the "Hide By Status" mask.
constexpr uint32_t HideNoStatus = 16, HideCheckBox = 32, HideProgressBar = 64;

/// The display flags a file carries. Only the View commands and loading a file set them;
/// a new or cleared document keeps those of the previous one.
struct DisplayFlags {
    bool showDueDate = false;
    bool hideCompleted = false;
    uint32_t hideStatusMask = 0;
    bool noteWindow = true;
    bool showStatistics = false;
    bool operator==(const DisplayFlags &) const = default;
};

/// One open note file: the tree, its path and its settings. Each program holds exactly one
/// for its whole life and replaces its content in place.
class NoteDocument {
public:
    NoteDocument();
    NoteDocument(const NoteDocument &) = delete;
    NoteDocument &operator=(const NoteDocument &) = delete;

    ListTitle &root() { return *m_root; }
    const ListTitle &root() const { return *m_root; }
    /// Hands over a new tree (readers build one aside, then install it); the current item
    /// becomes the new root.
    void setRoot(std::unique_ptr<ListTitle> root);
    /// Takes the tree out, leaving an empty "Note Tree" title in its place.
    std::unique_ptr<ListTitle> takeRoot();

    const std::string &path() const { return m_path; }
    void setPath(std::string path) { m_path = std::move(path); }
    bool isUntitled() const { return m_path.empty(); }

    uint16_t viewMode() const { return m_viewMode; }
    void setViewMode(uint16_t mode) { m_viewMode = mode; }
    uint16_t viewOrderKey() const { return m_viewOrderKey; }
    void setViewOrderKey(uint16_t key) { m_viewOrderKey = key; }
    bool viewAscending() const { return m_viewAscending; }
    void setViewAscending(bool ascending) { m_viewAscending = ascending; }

    /// The node selected when the file was last saved (not owned); the root when none.
    TreeNode *currentItem() const { return m_currentItem; }
    void setCurrentItem(TreeNode *node) { m_currentItem = node; }

    NoteKind noteKind() const { return m_noteKind; }
    void setNoteKind(NoteKind kind) { m_noteKind = kind; }

    /// Distinct non-empty category names in order of first appearance.
    const std::vector<Text> &categories() const { return m_categories; }
    /// Appends a name unless it is empty or already present (compared without regard to case).
    void addCategory(const Text &category);
    /// Forgets the names from position count on (undoing additions; earlier names stay).
    void truncateCategories(size_t count);

    DisplayFlags &display() { return m_display; }
    const DisplayFlags &display() const { return m_display; }

    const Text &password() const { return m_password; }
    void setPassword(Text password) { m_password = std::move(password); }
    bool hasPassword() const { return !m_password.empty(); }

    bool isModified() const { return m_modified; }
    void setModified(bool modified = true) { m_modified = modified; }

    /// Last-write time of the file when it was loaded or last saved (100-ns units since
    /// 1601); 0 for an untitled document.
    uint64_t fileTime() const { return m_fileTime; }
    void setFileTime(uint64_t time) { m_fileTime = time; }

    /// Destroys the tree and forgets path, password, view settings and categories; the
    /// note kind becomes rich text. The display flags stay.
    void clear();
    /// Starts an empty tree titled "Note Tree" under path (empty = untitled), with the
    /// given note kind. Display flags stay.
    void newDocument(const std::string &path, NoteKind kind);

    /// True when node is an item of this document's tree.
    bool containsItem(const TreeNode *node) const;
    /// The item with that handle, or nullptr (a broken item link).
    NoteItem *findItem(ItemHandle handle) const;
    /// Number of items in the tree.
    size_t itemCount() const;

private:
    std::unique_ptr<ListTitle> m_root;
    std::string m_path;
    uint16_t m_viewMode = DefaultView;
    uint16_t m_viewOrderKey = 0;
    bool m_viewAscending = true;
    TreeNode *m_currentItem = nullptr; // Not owned.
    NoteKind m_noteKind = NoteKind::Rich;
    std::vector<Text> m_categories;
    std::unordered_set<Text> m_categoryKeys; // lower-case forms of m_categories
    DisplayFlags m_display;
    Text m_password;
    bool m_modified = false;
    uint64_t m_fileTime = 0;
};

} // namespace lumarind
