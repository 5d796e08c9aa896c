/*
 * Converts between a hand-off and the UTF-16 bytes that carry it between instances, and turns its
 * command line into an absolute path. toBytes writes the wire form and fromBytes checks and parses
 * it. absoluteTarget then resolves the command line, preferring the sender's folder.
 */
#include "core/lifecycle/handoff.h"

#include "core/platform/bytereader.h"
#include "core/platform/bytewriter.h"
#include "core/platform/filesystem.h"

namespace lumarind {

std::string HandOff::toBytes() const
{
    std::string out;
    ByteWriter w(out);
    w.units(commandLine);
    // A zero unit ends the command line, even when it is empty.
    w.u16(0);
    // With no folder the message stops after the first terminator, which fromBytes reads back as
    // an empty folder.
    if (!workingDirectory.empty()) {
        w.units(fromUtf8(workingDirectory));
        w.u16(0);
    }
    return out;
}

Result<HandOff, HandOffError> HandOff::fromBytes(std::string_view bytes)
{
    if (bytes.empty())
        return Result<HandOff, HandOffError>::failure(HandOffError::Empty);
    if (bytes.size() > kMaxBytes)
        return Result<HandOff, HandOffError>::failure(HandOffError::TooLong);
    // Each UTF-16 unit takes two bytes.
    if (bytes.size() % 2 != 0)
        return Result<HandOff, HandOffError>::failure(HandOffError::OddLength);
    ByteReader in(bytes);
    const Text units = in.units(bytes.size() / 2);
    const size_t end = units.find(u'\0');
    if (end == Text::npos)
        return Result<HandOff, HandOffError>::failure(HandOffError::Unterminated);
    Text directory;
    // Units after the first terminator must hold a terminated folder. "a.lrx\0" alone leaves the
    // folder empty.
    if (end + 1 < units.size()) {
        const size_t directoryEnd = units.find(u'\0', end + 1);
        if (directoryEnd == Text::npos)
            return Result<HandOff, HandOffError>::failure(HandOffError::Unterminated);
        directory = units.substr(end + 1, directoryEnd - end - 1);
    }
    HandOff handOff;
    handOff.commandLine = units.substr(0, end);
    handOff.workingDirectory = toUtf8(directory);
    return handOff;
}

std::string HandOff::absoluteTarget(const std::string &fallbackDirectory) const
{
    if (commandLine.empty())
        return {};
    const std::string path = toUtf8(commandLine);
    if (path.front() == '/')
        return path;
    // The sender's folder counts only when it is itself absolute.
    const std::string &base =
        !workingDirectory.empty() && workingDirectory.front() == '/' ? workingDirectory : fallbackDirectory;
    if (base.empty())
        return absolutePath(path);
    // Joins with exactly one slash, so "/home/u" and "n.lrx" give "/home/u/n.lrx".
    return base.back() == '/' ? base + path : base + "/" + path;
}

} // namespace lumarind
