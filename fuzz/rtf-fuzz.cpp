// Feeds arbitrary bytes to the RTF reader and writes back what it read, then reads that
// again: nothing may crash, hang or allocate without bound, and the writer's output must
// always be readable.
#include "core/richnote/richnoteconverter.h"
#include "core/richnote/rtfreader.h"
#include "core/richnote/rtfwriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view rtf(reinterpret_cast<const char *>(data), size);
    auto doc = lumarind::RtfReader::read(rtf);
    if (!doc.ok())
        return 0;
    (void)doc->plainText();
    std::string written = lumarind::RtfWriter::write(*doc);
    if (!lumarind::RtfReader::read(written).ok())
        std::abort();
    (void)lumarind::RichNoteConverter::fromRtf(rtf);
    return 0;
}
