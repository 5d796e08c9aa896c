#pragma once

#include "core/model/notedocument.h"
#include "core/platform/filesystem.h"
#include "core/platform/result.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace lumarind {

/// Note file layout (".lrx"), little-endian, no gaps. Version 501 is written; 500 and 501
/// are read, and the older 410 layout is converted on reading.
///
///   u32 version | header | u32 currentRecord | title base part | item records to the end
///
///   header      string password | u32 flags | u16 viewMode | u16 viewOrderKey
///               | u32 hideStatusMask
///   flags       0x001 hide completed, 0x002 note window, 0x004 show due date,
///               0x008 show statistics, 0x080 grouped headings ascending, 0x100 rich notes
///   base part   u16 icon | string name | u32 depth | u32 nodeFlags (0x1 expanded,
///               0x2 ascending) | u16 childOrderKey
///   item record u32 level | u32 recordId | base part | string durationText | u16 colour
///               | time created | u16 percent | u16 statusType | u32 itemFlags (0x1 show
///               icon, 0x2 automatic update, 0x4 italic) | string category | u16 priority
///               | time dueDate | u32 noteLength | note bytes | u32 linkCount | links
///   string      u32 count of UTF-16 units, the units, no terminator
///   time        eight u16: year, month, day of week, day, hour, minute, second, ms
///
/// Items come in depth-first pre-order; level 1 is a child of the title. RecordIds are
/// numbered from 1 and the item that was current when saving gets 1. In a file an item link
/// is "!" + the target's RecordId; in memory "!" + its ItemHandle.
constexpr uint32_t kNoteFileVersion = 501;

/// Why a note file was not read (the numbers are the program's load results).
enum class ReadError : int { Failed = 1, UnsupportedVersion = 2, NotFound = 4 };
/// The version the file was written in (older versions are converted on reading), or why it
/// was not read.
using ReadResult = Result<uint32_t, ReadError>;

/// The stamp of the note file written, as it was put in place; or why it was not written
/// (the target is then left as it was): Changed when the caller's check just before
/// replacing the target said no, and the operating system's reason where there is one.
using WriteResult = Result<FileStamp, FileError>;

/// Reads a note file into the document (which is cleared first). On a failure the document
/// holds an empty tree. The file is held while it is read (a lock that other readers share).
ReadResult readDocument(const std::string &path, NoteDocument &document);
/// As above; linkBase is the folder that relative file links are kept against (the
/// desktop's partner folder, the handheld's documents folder): 410 files stored absolute
/// links, and those under linkBase become relative.
ReadResult readDocument(const std::string &path, NoteDocument &document, const Text &linkBase);
/// As above; while a Lumarind process changes the file (holding it exclusively), waits up to
/// wait for it to finish.
ReadResult readDocument(const std::string &path, NoteDocument &document, const Text &linkBase,
                        std::chrono::milliseconds wait);
/// Reads from a file already open (and locked) by the caller, from its start; the file
/// stays open.
ReadResult readDocument(ExclusiveFile &file, NoteDocument &document);
/// Reads from bytes already in memory (for tests and fuzzing); NotFound never happens.
ReadResult readDocumentFromBytes(std::string_view bytes, NoteDocument &document);
ReadResult readDocumentFromBytes(std::string_view bytes, NoteDocument &document, const Text &linkBase);

/// Writes the document as version 501 through a temporary file in the target's folder that
/// replaces the target only when complete.
WriteResult writeDocument(const NoteDocument &document, const std::string &path);
/// As above; stillCurrent runs just before the target is replaced, and false leaves the
/// target as it was (Changed).
WriteResult writeDocument(const NoteDocument &document, const std::string &path,
                          const std::function<bool()> &stillCurrent);
/// The bytes writeDocument would write.
std::string serializeDocument(const NoteDocument &document);

/// Writes a title node and the items under it as a note file with the header of the given
/// document and currentRecord 0 (the items export).
WriteResult writeSubtree(const ListTitle &title, const NoteDocument &headerFrom, const std::string &path);
std::string serializeSubtree(const ListTitle &title, const NoteDocument &headerFrom);

/// What a note file import reads: the items under a temporary title, the file's password and
/// note kind, and its categories in order.
struct ImportedNoteFile {
    std::unique_ptr<ListTitle> title;
    Text password;
    NoteKind noteKind = NoteKind::Rich;
    std::vector<Text> categories;
};

/// Import mode: version 501 only. Item links among the read items are resolved to the new
/// items' handles.
ReadResult readNoteFileForImport(const std::string &path, ImportedNoteFile &out);
ReadResult readNoteFileForImportFromBytes(std::string_view bytes, ImportedNoteFile &out);

} // namespace lumarind
