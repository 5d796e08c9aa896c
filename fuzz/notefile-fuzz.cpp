// Feeds arbitrary bytes to the note file reader (all versions, normal and import mode) and
// writes back what loaded: nothing may crash, hang or allocate without bound, and what is
// written must load again unchanged.
#include "core/notefile/notefile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    lumarind::NoteDocument document;
    if (lumarind::readDocumentFromBytes(bytes, document)) {
        // What is written must read back and write the same bytes again.
        const std::string written = lumarind::serializeDocument(document);
        lumarind::NoteDocument again;
        if (!lumarind::readDocumentFromBytes(written, again) || lumarind::serializeDocument(again) != written)
            std::abort();
    }
    lumarind::ImportedNoteFile imported;
    (void)lumarind::readNoteFileForImportFromBytes(bytes, imported);
    return 0;
}
