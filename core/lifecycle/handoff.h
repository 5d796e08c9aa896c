#pragma once

#include "core/platform/result.h"
#include "core/platform/text.h"

#include <string>
#include <string_view>

namespace lumarind {

/// Why a received hand-off message was refused.
enum class HandOffError { Empty, OddLength, TooLong, Unterminated };

/// What a second instance hands to the running one: its command line (the path of a note
/// file as typed) and the folder it was started in, so that a relative path names the file
/// the user meant. Wire form, UTF-16LE:
///
///   command line units | 0 | working directory units | 0
///
/// The directory part may be missing (older senders); the receiver then resolves against
/// its own current folder. The receiver answers 1.
struct HandOff {
    /// Messages above this size are refused (no path comes near it).
    static constexpr size_t kMaxBytes = 64 * 1024;

    Text commandLine;
    std::string workingDirectory;

    std::string toBytes() const;
    /// Checks the received bytes before trusting them: even length, a terminated command
    /// line, bounded size.
    static Result<HandOff, HandOffError> fromBytes(std::string_view bytes);

    /// The absolute path of the file to open: the command line as is when absolute, else
    /// against the sender's folder, else against fallbackDirectory (or the current folder
    /// when that is empty too). Empty when the command line is empty.
    std::string absoluteTarget(const std::string &fallbackDirectory = {}) const;
};

} // namespace lumarind
