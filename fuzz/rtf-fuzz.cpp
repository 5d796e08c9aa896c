// Feeds arbitrary bytes to the RTF reader and writes back what it read, then reads that
// again: nothing may crash, hang or allocate without bound, and the writer's output must
// always be readable. The same goes for the rich note made from the RTF, and for the input
// read as a picture group.
#include "core/richnote/richnoteconverter.h"
#include "core/richnote/rtfreader.h"
#include "core/richnote/rtfwriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view rtf(reinterpret_cast<const char *>(data), size);
    // A picture group is read on its own when a note's picture is shown.
    const lumarind::RtfPicture picture = lumarind::RtfReader::readPicture(rtf);
    if (picture.data.size() > size)
        std::abort();
    auto doc = lumarind::RtfReader::read(rtf);
    if (!doc.ok())
        return 0;
    (void)doc->plainText();
    std::string written = lumarind::RtfWriter::write(*doc);
    if (!lumarind::RtfReader::read(written).ok())
        std::abort();
    // A note made from the RTF must convert back to RTF and to text, and that RTF must make a
    // note again.
    auto note = lumarind::RichNoteConverter::fromRtf(rtf);
    if (!note.ok())
        return 0;
    auto back = lumarind::RichNoteConverter::toRtf(*note);
    if (!back.ok() || !lumarind::RichNoteConverter::toPlainText(*note).ok() ||
        !lumarind::RichNoteConverter::fromRtf(*back).ok())
        std::abort();
    return 0;
}
