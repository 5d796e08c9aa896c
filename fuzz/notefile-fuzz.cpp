// Feeds arbitrary bytes to the note file reader (all versions, normal and import mode) and
// writes back what loaded: nothing may crash, hang or allocate without bound.
#include "core/document/notefile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    lumarind::NoteDocument document;
    if (lumarind::readDocumentFromBytes(bytes, document) == lumarind::ReadResult::Loaded)
        (void)lumarind::serializeDocument(document);
    lumarind::ImportedNoteFile imported;
    (void)lumarind::readNoteFileForImportFromBytes(bytes, imported);
    return 0;
}
