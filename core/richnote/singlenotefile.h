#pragma once

#include "core/model/notedocument.h"
#include "core/richnote/richnoteconverter.h"
#include "core/richnote/richnotetexts.h"

#include <optional>
#include <string>
#include <string_view>

namespace lumarind {

/// The file formats one note is imported from and exported to.
enum class NoteFileFormat : uint8_t {
    Rtf,         ///< ".rtf"
    AnsiText,    ///< ".txt" in the ANSI code page
    UnicodeText, ///< ".txt" as UTF-16LE
    InkStream,   ///< ".psw" and ".pwi": the ink note stream itself
};

/// The contents of files holding one note.
class SingleNoteFile {
public:
    /// The format a file name suggests (".rtf", ".txt", ".psw", ".pwi", any case); unicode
    /// chooses Unicode text for ".txt". nullopt for other names.
    static std::optional<NoteFileFormat> formatForPath(std::string_view path, bool unicode);

    /// The note of an item (of a document of the given kind) as file bytes. Text formats
    /// carry the note's text without formatting and Unicode text has no byte-order mark.
    static Result<std::string, ConversionError> exportNote(const NoteItem &item, NoteKind kind,
                                                           NoteFileFormat format);

    /// Note bytes for a document of the given kind from a file's bytes; the result replaces
    /// the whole note. Unicode text may start with the byte-order mark FF FE, which is
    /// dropped. Rich documents get an ink note stream, plain documents the text.
    static Result<std::vector<uint8_t>, ConversionError> importNote(std::string_view bytes,
                                                                    NoteFileFormat format, NoteKind kind);

    /// The handheld's plain note export: every line of text (lines end at CR LF) followed by
    /// CR LF, in the ANSI code page or, for unicode, UTF-16LE after the mark FF FE.
    /// unconvertibleLines counts lines whose characters the code page cannot all show (they
    /// are written anyway, with substitutes).
    struct PlainExport {
        std::string bytes;
        size_t unconvertibleLines = 0;
    };
    static PlainExport handheldPlainExport(TextView text, bool unicode);

    /// The handheld's plain note import: UTF-16LE after a leading FF FE, otherwise ANSI text.
    /// A file holding nothing after the mark fails with EmptyFile.
    static Result<Text, ConversionError> handheldPlainImport(std::string_view bytes);

    /// The message the handheld shows when a plain note file cannot be loaded, through the
    /// program's translation.
    static Text loadFailedMessage() { return richnotetexts::translated(richnotetexts::kPlainNoteLoadFailed); }
};

} // namespace lumarind
