// Feeds arbitrary bytes to the indented text import. Whatever imports must save as a note
// file that loads again, and its outline, exported and imported once more, must give the
// same outline: the export is what the import reads back.
#include "core/exchange/exportsink.h"
#include "core/exchange/textexport.h"
#include "core/exchange/textimport.h"
#include "core/notefile/notefile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr uint32_t kTabIndent = 1;

std::string outlineBytes(const lumarind::NoteDocument &document)
{
    std::string bytes;
    lumarind::ExportSink sink(
        [&bytes](std::string_view written) {
            bytes.append(written);
            return true;
        },
        true);
    if (!lumarind::writeOutline(sink, document.root(), kTabIndent, true) || !sink.finish())
        std::abort();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    lumarind::NoteDocument document;
    if (!lumarind::parseIndentedText(bytes, document))
        return 0;

    lumarind::NoteDocument saved;
    if (!lumarind::readDocumentFromBytes(lumarind::serializeDocument(document), saved))
        std::abort();

    const std::string outline = outlineBytes(document);
    lumarind::NoteDocument again;
    if (!lumarind::parseIndentedText(outline, again) || outlineBytes(again) != outline)
        std::abort();
    return 0;
}
