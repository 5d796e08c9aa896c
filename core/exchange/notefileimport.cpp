/*
 * Merges another note file's items into a document in two phases. readChecked loads the file
 * through the reader lambda it is given and runs its checks in a fixed order, and mergeImported
 * then moves the read top-level items under the target node and adds the file's categories. The
 * path and byte variants differ only in that lambda. importNoteFile and importNoteFileFromBytes
 * chain both halves through importChecked, which merges only on success, so a failed check leaves
 * the document untouched.
 */
#include "core/exchange/notefileimport.h"

#include "core/notefile/notefile.h"
#include "core/richnote/noteconversion.h"

namespace lumarind {

namespace {

template<typename Read>
NoteImportStatus readChecked(Read &&readFile, const NoteDocument &document, const TreeNode *under,
                             ImportPrompt &prompt, NoteKindRule kindRule, ImportedNoteFile &imported)
{
    // The target is checked before any file is read. A nullptr target means the list title, so
    // only a non-null pointer that is neither the root nor an item of this document is refused.
    if (under && under != &document.root() && !document.containsItem(under))
        return Failure(NoteImportError::BadTarget);

    // An unsupported version is the only read error reported on its own; every other read error
    // becomes CannotLoad.
    if (const ReadResult read = readFile(imported); !read)
        return Failure(read.error() == ReadError::UnsupportedVersion ? NoteImportError::NotCurrentVersion
                                                                     : NoteImportError::CannotLoad);
    // The note-kind refusal comes before the password check, so no password is asked for a file
    // that would be refused anyway.
    if (imported.noteKind != document.noteKind() && kindRule == NoteKindRule::Refuse)
        return Failure(NoteImportError::NoteKindDiffers);
    if (!imported.password.empty() && !prompt.verifyPassword(imported.password))
        return Failure(NoteImportError::Cancelled);
    // Conversion runs on the read tree only after the password is verified, and still before
    // anything touches the document.
    if (imported.noteKind != document.noteKind() &&
        !NoteConversion::convertTree(*imported.title, imported.noteKind, document.noteKind()))
        return Failure(NoteImportError::ConversionFailed);
    return {};
}

NoteImportStatus importChecked(NoteImportStatus status, ImportedNoteFile &imported, NoteDocument &document,
                               TreeNode *under)
{
    // A nullptr target merges under the list title, matching the check in readChecked.
    if (status)
        mergeImported(imported, document, under ? *under : document.root());
    return status;
}

} // namespace

NoteImportStatus readNoteFileImport(const std::string &path, const NoteDocument &document,
                                    const TreeNode *under, ImportPrompt &prompt, NoteKindRule kindRule,
                                    ImportedNoteFile &imported)
{
    return readChecked([&](ImportedNoteFile &out) { return readNoteFileForImport(path, out); }, document,
                       under, prompt, kindRule, imported);
}

NoteImportStatus readNoteFileImportFromBytes(std::string_view bytes, const NoteDocument &document,
                                             const TreeNode *under, ImportPrompt &prompt,
                                             NoteKindRule kindRule, ImportedNoteFile &imported)
{
    return readChecked([&](ImportedNoteFile &out) { return readNoteFileForImportFromBytes(bytes, out); },
                       document, under, prompt, kindRule, imported);
}

void mergeImported(ImportedNoteFile &imported, NoteDocument &document, TreeNode &under)
{
    document.setModified(true);
    // Each top-level item is appended with its whole subtree, in file order, after the children
    // under already has.
    for (auto &item : imported.title->takeChildren())
        under.insertChild(std::move(item));
    for (const Text &category : imported.categories)
        document.addCategory(category);
}

NoteImportStatus importNoteFile(const std::string &path, NoteDocument &document, TreeNode *under,
                                ImportPrompt &prompt, NoteKindRule kindRule)
{
    ImportedNoteFile imported;
    return importChecked(readNoteFileImport(path, document, under, prompt, kindRule, imported), imported,
                         document, under);
}

NoteImportStatus importNoteFileFromBytes(std::string_view bytes, NoteDocument &document, TreeNode *under,
                                         ImportPrompt &prompt, NoteKindRule kindRule)
{
    ImportedNoteFile imported;
    return importChecked(readNoteFileImportFromBytes(bytes, document, under, prompt, kindRule, imported),
                         imported, document, under);
}

} // namespace lumarind
