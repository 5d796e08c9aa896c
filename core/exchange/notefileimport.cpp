#include "core/exchange/notefileimport.h"

#include "core/notefile/notefile.h"
#include "core/richnote/noteconversion.h"

namespace lumarind {

namespace {

template<typename Read>
NoteImportStatus importRead(Read &&read, NoteDocument &document, TreeNode *under, ImportPrompt &prompt,
                            NoteKindRule kindRule)
{
    if (!under)
        under = &document.root();
    if (under != &document.root() && !document.containsItem(under))
        return NoteImportStatus::BadTarget;

    ImportedNoteFile imported;
    switch (read(imported)) {
    case ReadResult::Loaded:
        break;
    case ReadResult::UnsupportedVersion:
        return NoteImportStatus::NotCurrentVersion;
    default:
        return NoteImportStatus::CannotLoad;
    }
    if (imported.noteKind != document.noteKind() && kindRule == NoteKindRule::Refuse)
        return NoteImportStatus::NoteKindDiffers;
    if (!imported.password.empty() && !prompt.verifyPassword(imported.password))
        return NoteImportStatus::Cancelled;
    if (imported.noteKind != document.noteKind() &&
        !NoteConversion::convertTree(*imported.title, imported.noteKind, document.noteKind()))
        return NoteImportStatus::ConversionFailed;

    document.setModified(true);
    for (auto &item : imported.title->takeChildren())
        under->insertChild(std::move(item));
    for (const Text &category : imported.categories)
        document.addCategory(category);
    return NoteImportStatus::Imported;
}

} // namespace

NoteImportStatus importNoteFile(const std::string &path, NoteDocument &document, TreeNode *under,
                                ImportPrompt &prompt, NoteKindRule kindRule)
{
    return importRead([&](ImportedNoteFile &out) { return readNoteFileForImport(path, out); }, document,
                      under, prompt, kindRule);
}

NoteImportStatus importNoteFileFromBytes(std::string_view bytes, NoteDocument &document, TreeNode *under,
                                         ImportPrompt &prompt, NoteKindRule kindRule)
{
    return importRead([&](ImportedNoteFile &out) { return readNoteFileForImportFromBytes(bytes, out); },
                      document, under, prompt, kindRule);
}

} // namespace lumarind
