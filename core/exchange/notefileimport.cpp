#include "core/exchange/notefileimport.h"

#include "core/document/notefile.h"

namespace lumarind {

NoteImportStatus importNoteFile(const std::string &path, NoteDocument &document, TreeNode *under,
                                ImportPrompt &prompt)
{
    if (!under)
        under = &document.root();
    if (under != &document.root() && !document.containsItem(under))
        return NoteImportStatus::BadTarget;

    ImportedNoteFile imported;
    switch (readNoteFileForImport(path, imported)) {
    case ReadResult::Loaded:
        break;
    case ReadResult::UnsupportedVersion:
        return NoteImportStatus::NotCurrentVersion;
    default:
        return NoteImportStatus::CannotLoad;
    }
    if (imported.noteKind != document.noteKind())
        return NoteImportStatus::NoteKindDiffers;
    if (!imported.password.empty() && !prompt.verifyPassword(imported.password))
        return NoteImportStatus::Cancelled;

    document.setModified(true);
    ListTitle &title = *imported.title;
    while (!title.children().empty())
        under->insertChild(title.removeChild(title.children().front().get()));
    for (const Text &category : imported.categories)
        document.addCategory(category);
    return NoteImportStatus::Imported;
}

} // namespace lumarind
