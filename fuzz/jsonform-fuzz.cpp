// Feeds arbitrary bytes to the JSON form reader (and the JSON pull parser under it). A text
// that builds a document must write back as JSON that builds the same document: the same
// JSON again and the same note file.
#include "cli/jsonformreader.h"
#include "cli/jsonformwriter.h"
#include "core/notefile/notefile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr uint32_t kFileVersion = 501;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view json(reinterpret_cast<const char *>(data), size);
    lumarind::NoteDocument document;
    if (!lumarind::cli::readJsonForm(json, document))
        return 0;

    const std::string written = lumarind::cli::jsonFormText(document, kFileVersion);
    lumarind::NoteDocument again;
    if (!lumarind::cli::readJsonForm(written, again))
        std::abort();
    if (lumarind::cli::jsonFormText(again, kFileVersion) != written ||
        lumarind::serializeDocument(again) != lumarind::serializeDocument(document))
        std::abort();
    return 0;
}
