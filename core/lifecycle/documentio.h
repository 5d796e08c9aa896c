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

    /// Writes the document to path under the wait cursor, holding the file against other
    /// Lumarind programs for the whole save, and replaces it only when it is still in the
    /// state expected (nullopt: still missing). Success clears the modified flag and takes
    /// the new file's stamp. A failure changes nothing; Changed (the file is not in the state
    /// expected) and ReadOnly (the user may not write it) are left to the caller to tell,
    /// any other failure shows the save message with its reason.
    Status<FileError> writeIfUnchanged(const std::string &path, const std::optional<FileStamp> &expected);
    /// As above over the file as it is now; every failure shows its message.
    [[nodiscard]] bool write(const std::string &path);
    /// Shows the message of a failed save of path (stop icon).
    void showSaveFailure(const FileError &error, const std::string &path);

    /// The state of the file at path that a save may replace without asking: the state the
    /// document was loaded from or last saved as, otherwise (a file this object never read
    /// or wrote there) the file as it is now; nullopt when the file does not exist.
    std::optional<FileStamp> stampToReplace(const std::string &path) const;

    /// Reads path into the document under the wait cursor (waiting a moment while another
    /// Lumarind process changes the file) and takes the file's time on success. The time is taken before
    /// reading, so a write racing with the read shows as an external change later instead of going unnoticed.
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
