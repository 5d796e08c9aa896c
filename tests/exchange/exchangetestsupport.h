#pragma once

#include "core/exchange/exportsink.h"
#include "core/model/notedocument.h"

#include <string>
#include <vector>

namespace lumarind::test {

/// Bytes of a text as UTF-16LE (no byte-order mark).
std::string utf16le(TextView text);

/// A sink that collects everything in memory.
struct MemorySink {
    explicit MemorySink(bool unicode = false)
        : sink(
              [this](std::string_view b) {
                  bytes.append(b);
                  return true;
              },
              unicode)
    {}
    std::string bytes;
    ExportSink sink;
};

/// buildOutline, then items whose name ends in "*" are completed (percent 100).
std::vector<NoteItem *> buildMarkedOutline(NoteDocument &document, std::string_view outline);

/// Runs a command without a shell; returns its exit status and puts its standard output in out.
int runProgram(const std::vector<std::string> &argv, std::string *out = nullptr);

} // namespace lumarind::test
