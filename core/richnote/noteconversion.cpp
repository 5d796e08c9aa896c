/*
 * Converts item notes between the plain and rich kinds, singly or across a tree, and reports what
 * going to plain would drop. Rich to plain takes the text through RichNoteConverter::toPlainText
 * and lays it out with plainNoteBytes; plain to rich goes through fromPlainText. convertTree
 * converts every note aside before writing any, and convertDocument then switches the document's
 * note kind.
 */
#include "core/richnote/noteconversion.h"

#include "core/model/treewalk.h"
#include "core/richnote/inknotestream.h"

namespace lumarind {

Result<std::vector<uint8_t>, ConversionError> NoteConversion::convertNote(const NoteItem &item, NoteKind from,
                                                                          NoteKind to)
{
    using R = Result<std::vector<uint8_t>, ConversionError>;
    // Empty notes stay empty in both directions rather than becoming a stream with no text.
    if (from == to || item.note().empty())
        return item.note();
    if (to == NoteKind::Rich)
        return RichNoteConverter::fromPlainText(item.plainNoteText());
    auto text = RichNoteConverter::toPlainText(item.note());
    if (!text)
        return R::failure(text.error());
    return plainNoteBytes(*text);
}

std::vector<uint8_t> NoteConversion::plainNoteBytes(TextView text)
{
    // A plain note ends at its first zero character, so a zero inside the text would hide
    // everything after it: zeros are dropped.
    std::vector<uint8_t> bytes;
    // Two bytes per UTF-16 unit plus a two-byte terminator: three characters reserve 8 bytes.
    bytes.reserve(text.size() * 2 + 2);
    for (char16_t c : text) {
        if (c == 0)
            continue;
        // Low byte first, so u'A' gives 0x41 then 0x00.
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    // A text of zeros alone gives no bytes, an empty note.
    if (!bytes.empty())
        bytes.insert(bytes.end(), 2, 0);
    return bytes;
}

Result<size_t, NoteConversionFailure> NoteConversion::convertTree(TreeNode &root, NoteKind from, NoteKind to)
{
    using R = Result<size_t, NoteConversionFailure>;
    if (from == to)
        return size_t(0);
    // Convert everything aside first, so that a failure changes nothing.
    std::vector<std::pair<NoteItem *, std::vector<uint8_t>>> converted;
    NoteConversionFailure failure;
    forEachPreOrder(root, [&](TreeNode *node) {
        NoteItem *item = asItem(node);
        if (!item || item->note().empty())
            return true;
        auto bytes = convertNote(*item, from, to);
        if (!bytes) {
            failure = {item, bytes.error()};
            return false;
        }
        converted.emplace_back(item, std::move(*bytes));
        return true;
    });
    // Nothing was applied yet, so returning here leaves every note as it was.
    if (failure.item)
        return R::failure(failure);
    for (auto &[item, bytes] : converted)
        item->setNote(std::move(bytes));
    return converted.size();
}

std::vector<NoteObjectLoss> NoteConversion::objectLosses(const TreeNode &root)
{
    std::vector<NoteObjectLoss> losses;
    forEachPreOrder(root, [&](const TreeNode *node) {
        const NoteItem *item = asItem(node);
        if (!item || item->note().empty())
            return true;
        auto ink = InkNoteStream::read(item->note());
        // A note that does not read as a stream is passed over.
        if (ink && (!ink->drawings.empty() || !ink->voiceClips.empty() || !ink->otherChunks.empty()))
            losses.push_back({item, ink->drawings.size(), ink->voiceClips.size(), ink->otherChunks.size()});
        return true;
    });
    return losses;
}

Result<size_t, NoteConversionFailure> NoteConversion::convertDocument(NoteDocument &document, NoteKind to)
{
    auto result = convertTree(document.root(), document.noteKind(), to);
    // Same kinds return 0 and leave the modified flag alone.
    if (result && document.noteKind() != to) {
        document.setNoteKind(to);
        document.setModified();
    }
    return result;
}

} // namespace lumarind
