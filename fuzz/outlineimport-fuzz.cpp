// Feeds arbitrary bytes to the OPML and the Markdown import. Whatever imports must save as a
// note file that loads again; an OPML import, exported and imported once more, must give the
// same note file bytes (the export is what the import reads back exactly).
#include "core/exchange/markdownimport.h"
#include "core/exchange/opmlexport.h"
#include "core/exchange/opmlimport.h"
#include "core/notefile/notefile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void checkSaves(const lumarind::NoteDocument &document)
{
    lumarind::NoteDocument saved;
    if (!lumarind::readDocumentFromBytes(lumarind::serializeDocument(document), saved))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);

    lumarind::NoteDocument opml;
    if (lumarind::readOpml(bytes, opml)) {
        checkSaves(opml);
        lumarind::NoteDocument again;
        if (!lumarind::readOpml(lumarind::opmlText(opml), again) ||
            lumarind::serializeDocument(again) != lumarind::serializeDocument(opml))
            std::abort();
    }

    for (lumarind::MarkdownLevels levels :
         {lumarind::MarkdownLevels::Lists, lumarind::MarkdownLevels::Headings}) {
        lumarind::NoteDocument markdown;
        if (lumarind::readMarkdown(bytes, levels, markdown))
            checkSaves(markdown);
    }
    return 0;
}
