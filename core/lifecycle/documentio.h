#pragma once

#include "core/lifecycle/lifecycleports.h"
#include "core/lifecycle/lifecycletexts.h"
#include "core/notefile/notefile.h"
#include "core/platform/filestamp.h"

#include <string>

namespace lumarind {

/// The load and save steps that the desktop and handheld lifecycles share: wait cursor,
/// file time, and the messages of a failure.
class DocumentIo {
public:
    DocumentIo(NoteDocument &document, LifecycleUi &ui, const LifecycleTexts &texts)
        : m_document(document), m_ui(ui), m_texts(texts)
    {}
    /// The texts are kept by reference: they must outlive the steps.
    DocumentIo(NoteDocument &document, LifecycleUi &ui, LifecycleTexts &&texts) = delete;

    /// Makes the node the document's current item and returns it: the selection when it is
    /// an item of this tree, otherwise (nothing selected, a group heading, a stale node) the
    /// title. The writer numbers the current item first, so it must belong to the tree.
    TreeNode &takeCurrentNode(TreeNode *selected);

    /// Writes the document to path under the wait cursor. Success clears the modified flag
    /// and takes the file's new time; failure shows the save message and changes nothing.
    [[nodiscard]] bool write(const std::string &path);

    /// Reads path into the document under the wait cursor and takes the file's time on
    /// success. The time is taken before reading, so a write racing with the read shows as
    /// an external change later instead of going unnoticed.
    ReadResult read(const std::string &path, const Text &linkBase);

    /// Shows the message of a failed read (stop icon).
    void showLoadFailure(ReadError error, const std::string &path);

    /// Replaces the content by an empty untitled rich-text document.
    void startUntitled();

    /// True when the file at path is no longer the one the document was loaded from or last
    /// saved to: its last-write time differs from the document's file time, or (for the file
    /// this object read or wrote) its inode or size changed. A missing file, or a document
    /// without a file time, counts as unchanged.
    bool changedOnDisk(const std::string &path) const;

    /// The password that the file at path carried when this object last read or wrote it
    /// there (one the user has already given or chosen); nullopt when its last read or write
    /// was of another file. Set Password changes only the document's copy until a write.
    std::optional<Text> passwordOnDisk(const std::string &path) const;

private:
    /// The file state the document matches, as seen right after reading or writing it.
    struct KnownFile {
        std::string path;
        FileStamp stamp;
    };
    void remember(const std::string &path, std::optional<FileStamp> stamp);

    NoteDocument &m_document;
    LifecycleUi &m_ui;
    const LifecycleTexts &m_texts;
    std::optional<KnownFile> m_known;
    std::string m_passwordPath; // the file that m_password belongs to
    Text m_password;
};

} // namespace lumarind
