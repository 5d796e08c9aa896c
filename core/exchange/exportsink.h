#pragma once

#include "core/platform/filesystem.h"
#include "core/platform/text.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumarind {

/// The output of one export run: a file (or, for tests and benchmarks, an output function)
/// that receives text as ANSI (the system code page) or as UTF-16LE after the bytes FF FE.
/// Text is collected in a buffer of a few dozen kilobytes and handed on in large writes; the
/// first failing write makes every later call fail at once. A file is written through the
/// safe writer: an existing file is replaced only when the run finishes complete, and any
/// failure leaves it as it was.
class ExportSink {
public:
    /// Receives encoded bytes; false when the write failed.
    using Output = std::function<bool(std::string_view bytes)>;

    /// A sink that writes the file at path (replacing an existing one when finished).
    ExportSink(std::string path, bool unicode);
    /// A sink over an output function; create() only writes the byte-order mark.
    ExportSink(Output output, bool unicode);
    ExportSink(const ExportSink &) = delete;
    ExportSink &operator=(const ExportSink &) = delete;
    ~ExportSink(); ///< drops an unfinished file (call finish() to complete a run)

    const std::string &path() const { return m_path; }
    bool unicode() const { return m_unicode; }
    /// False once the file could not be created or any write failed.
    bool ok() const { return m_ok; }

    /// Creates the file and, for Unicode output, writes FF FE. false when it cannot be created,
    /// or when the file system holding it has fewer than leastBytes free (see shortage()):
    /// an export that cannot fit is refused before it fills the disk.
    bool create(uint64_t leastBytes = 0);
    /// After create() refused for lack of room: the bytes needed at least and those free.
    struct Shortage {
        uint64_t needed = 0;
        uint64_t available = 0;
    };
    std::optional<Shortage> shortage() const { return m_shortage; }
    /// Why the file could not be created, written or put in place (the operating system's
    /// reason among it); nullopt while nothing failed there.
    const std::optional<FileError> &fileError() const { return m_fileError; }
    /// Writes one piece of text in the sink's encoding. A piece is never split, so surrogate
    /// pairs reach the ANSI converter whole.
    [[nodiscard]] bool writeText(TextView text);
    /// Writes bytes as they are (the XML export, which does its own encoding).
    [[nodiscard]] bool writeBytes(std::string_view bytes);
    /// Flushes what is buffered and puts the file in place; false when anything failed.
    bool finish();

private:
    bool flush();
    bool send(std::string_view bytes);
    std::string m_path;
    Output m_output;
    bool m_unicode = false;
    bool m_ok = true;
    std::unique_ptr<SaveFile> m_file;
    std::optional<Shortage> m_shortage;
    std::optional<FileError> m_fileError;
    Text m_pendingText;   // ANSI output: text not yet converted
    std::string m_buffer; // encoded bytes not yet written
};

} // namespace lumarind
