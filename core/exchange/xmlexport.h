#pragma once

#include "core/exchange/exportsink.h"
#include "core/model/notedocument.h"

#include <cstdint>
#include <string_view>

namespace lumarind {

/// The encodings the XML export offers (the XmlEncode setting, 0-5): the name declared in the
/// XML declaration ("(Default)" declares none) and the bytes written. The bytes always match
/// the declaration; "(Default)", which XML readers take as UTF-8, writes UTF-8.
enum XmlEncoding : uint32_t {
    XmlDefault = 0,
    XmlUtf8 = 1,
    XmlUtf16 = 2,
    XmlIso88591 = 3,
    XmlBig5 = 4,
    XmlShiftJis = 5,
};
/// The name shown in the Options list: "(Default)", "UTF-8", "UTF-16", "ISO-8859-1",
/// "Big-5", "Shift-JIS". Out-of-range values give "(Default)".
std::string_view xmlEncodingName(uint32_t xmlEncode);

/// Replaces "&" (first), then "<", ">", "\"" and "'" by their five entities.
Text xmlEscape(TextView text);

/// Appends the ITEM elements of all children of parent, in stored order, with their
/// SUBITEMS below them. Notes are written as plain text in CDATA sections; a "]]>" inside a
/// note is split across two sections so the document stays well-formed.
void writeXmlItems(Text &out, const TreeNode &parent, NoteKind noteKind);

/// The whole XML document of a tree: declaration, ROOT with the list title's attributes,
/// the items. Characters that XML does not allow (control characters, lone surrogates) are
/// written as U+FFFD; characters the chosen encoding cannot represent become "?". Creates
/// the sink's file (its Unicode flag is not used); false when it cannot be created or a
/// write fails.
[[nodiscard]] bool writeXmlDocument(ExportSink &sink, const ListTitle &root, NoteKind noteKind,
                                    uint32_t xmlEncode);

} // namespace lumarind
