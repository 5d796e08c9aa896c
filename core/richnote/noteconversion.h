#pragma once

#include "core/model/notedocument.h"
#include "core/richnote/richnoteconverter.h"

namespace lumarind {

/// What went wrong converting the notes of a tree: the first item whose note could not be
/// converted (not owned) and why.
struct NoteConversionFailure {
    const NoteItem *item = nullptr;
    ConversionError error = ConversionError::DamagedStream;
};

/// An item whose rich note holds drawings or voice recordings, which a plain note cannot keep.
struct NoteObjectLoss {
    const NoteItem *item = nullptr; ///< not owned
    size_t drawings = 0;
    size_t voiceClips = 0;
    size_t otherChunks = 0; ///< chunks of the ink note stream of types this version does not know
};

/// Converts the notes of a whole tree from one note kind to the other.
class NoteConversion {
public:
    /// The note bytes of item in the other kind: rich to plain keeps only the text (stored as
    /// a plain note with its terminating zero; an empty text gives an empty note), plain to
    /// rich makes each line a paragraph. Same kinds give the bytes unchanged.
    static Result<std::vector<uint8_t>, ConversionError> convertNote(const NoteItem &item, NoteKind from,
                                                                     NoteKind to);
    /// The bytes of a plain note holding text: UTF-16LE and a terminating zero; none for an
    /// empty text. Zero characters in the text are left out (they would end the note).
    static std::vector<uint8_t> plainNoteBytes(TextView text);

    /// Converts every non-empty note under root (depth first, children in order). All or
    /// nothing: when any note fails, no note is changed. Returns the number converted.
    static Result<size_t, NoteConversionFailure> convertTree(TreeNode &root, NoteKind from, NoteKind to);

    /// The items under root (depth first, children in order) whose rich notes hold drawings,
    /// voice recordings or chunks of unknown types: what converting them to plain text drops,
    /// for the question asked before. Notes that cannot be read are left out (their conversion fails anyway).
    static std::vector<NoteObjectLoss> objectLosses(const TreeNode &root);

    /// Convert Notes: converts the document's notes to the other kind and switches its note
    /// kind, marking it modified. On failure the document is left as it was.
    static Result<size_t, NoteConversionFailure> convertDocument(NoteDocument &document, NoteKind to);
};

} // namespace lumarind
