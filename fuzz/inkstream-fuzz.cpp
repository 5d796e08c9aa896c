// Feeds arbitrary bytes to the ink note stream reader and the conversions built on it: a
// damaged stream must be refused with an error, and a stream that reads must write back to
// the same note.
#include "core/richnote/inknotestream.h"
#include "core/richnote/richnoteconverter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::span<const uint8_t> bytes(data, size);
    auto note = lumarind::InkNoteStream::read(bytes);
    if (!note.ok())
        return 0;
    auto again = lumarind::InkNoteStream::read(lumarind::InkNoteStream::write(*note));
    if (!again.ok() || !(*again == *note))
        std::abort();
    (void)lumarind::RichNoteConverter::toPlainText(bytes);
    if (auto rtf = lumarind::RichNoteConverter::toRtf(bytes))
        (void)lumarind::RichNoteConverter::fromRtf(*rtf);
    return 0;
}
