#pragma once

#include "core/model/notedocument.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QWidget;

namespace lumarind {

/// How a hand-over of a note to the word processor ended.
struct WordHandOver {
    enum class Outcome : uint8_t {
        Edited,     ///< the user said OK and the file came back: note holds it
        Kept,       ///< the user said Cancel, or what came back could not be read (told)
        NotStarted, ///< the file could not be written or the word processor not started (told)
    };
    Outcome outcome = Outcome::NotStarted;
    std::vector<uint8_t> note;
};

/// What the Note page asks of the program for the note it holds: the note files of its Tools
/// menu and the word processor of "Edit In Word". The page gives and takes note bytes and
/// keeps what comes back until the sheet's OK stores it; the program says what went wrong.
class NotePagePort {
public:
    virtual ~NotePagePort() = default;

    /// Import...: a file the user chooses, as a note of that kind; nullopt when the user
    /// cancelled or the file cannot be read (told).
    virtual std::optional<std::vector<uint8_t>> importNote(NoteKind kind, QWidget *owner) = 0;
    /// Export...: the note into a file the user chooses.
    virtual void exportNote(std::span<const uint8_t> note, NoteKind kind, QWidget *owner) = 0;
    /// Edit In Word: the rich note handed to the word processor and, on OK, read back.
    virtual WordHandOver editInWordProcessor(std::span<const uint8_t> note, QWidget *owner) = 0;
};

} // namespace lumarind
