#include "core/exchange/exportsink.h"

#include "core/platform/codepage.h"

#include <bit>

namespace lumarind {

namespace {

// Large enough that a run costs few system calls, small enough to stop soon after a failure.
constexpr size_t kFlushBytes = 64 * 1024;
constexpr size_t kFlushUnits = 32 * 1024;

void appendUtf16Le(std::string &out, TextView text)
{
    const size_t at = out.size();
    out.resize(at + text.size() * 2);
    char *p = out.data() + at;
    if constexpr (std::endian::native == std::endian::little) {
        std::char_traits<char>::copy(p, reinterpret_cast<const char *>(text.data()), text.size() * 2);
    } else {
        for (char16_t c : text) {
            *p++ = static_cast<char>(c & 0xFF);
            *p++ = static_cast<char>(c >> 8);
        }
    }
}

// True when the ANSI code page writes every ASCII character as its own byte (all Windows
// ANSI code pages do), so that ASCII text can skip the converter.
bool ansiKeepsAscii()
{
    static const bool keeps = [] {
        Text ascii;
        std::string bytes;
        for (char16_t c = 1; c < 0x80; ++c) {
            ascii.push_back(c);
            bytes.push_back(static_cast<char>(c));
        }
        return CodePage::ansi().encode(ascii) == bytes;
    }();
    return keeps;
}

bool isAscii(TextView text)
{
    char16_t any = 0;
    for (char16_t c : text)
        any |= c;
    return any < 0x80;
}

} // namespace

ExportSink::ExportSink(std::string path, bool unicode) : m_path(std::move(path)), m_unicode(unicode) {}

ExportSink::ExportSink(Output output, bool unicode) : m_output(std::move(output)), m_unicode(unicode) {}

ExportSink::~ExportSink() = default;

bool ExportSink::create(uint64_t leastBytes)
{
    if (!m_output) {
        // The old file stays until the new one is complete: then it is replaced, as the save
        // dialog has confirmed. (It still occupies its room meanwhile.)
        const std::optional<uint64_t> available = freeSpaceFor(m_path);
        if (available && *available < leastBytes) {
            m_shortage = Shortage{leastBytes, *available};
            m_ok = false;
            return false;
        }
        m_file = std::make_unique<SaveFile>(m_path);
        if (Status<FileError> opened = m_file->open(); !opened) {
            m_fileError = opened.error();
            m_ok = false;
            return false;
        }
    }
    if (m_unicode)
        m_buffer.append("\xFF\xFE", 2);
    return m_ok;
}

bool ExportSink::send(std::string_view bytes)
{
    if (!m_ok)
        return false;
    if (m_output) {
        m_ok = m_output(bytes);
    } else if (!m_file) {
        m_ok = false;
    } else if (Status<FileError> written = m_file->write(bytes); !written) {
        m_fileError = written.error();
        m_ok = false;
    }
    return m_ok;
}

bool ExportSink::flush()
{
    if (!m_pendingText.empty()) {
        m_buffer += CodePage::ansi().encode(m_pendingText);
        m_pendingText.clear();
    }
    if (m_buffer.empty())
        return m_ok;
    bool written = send(m_buffer);
    m_buffer.clear();
    return written;
}

bool ExportSink::writeText(TextView text)
{
    if (!m_ok)
        return false;
    if (m_unicode) {
        appendUtf16Le(m_buffer, text);
        return m_buffer.size() < kFlushBytes || flush();
    }
    if (isAscii(text) && ansiKeepsAscii()) {
        if (!m_pendingText.empty()) {
            m_buffer += CodePage::ansi().encode(m_pendingText);
            m_pendingText.clear();
        }
        m_buffer.append(text.begin(), text.end());
        return m_buffer.size() < kFlushBytes || flush();
    }
    m_pendingText.append(text);
    return m_pendingText.size() < kFlushUnits || flush();
}

bool ExportSink::writeBytes(std::string_view bytes)
{
    if (!m_ok || !flush())
        return false;
    return send(bytes);
}

bool ExportSink::finish()
{
    bool done = flush();
    if (m_file) {
        if (done)
            if (Result<FileStamp, FileError> committed = m_file->commit(); !committed) {
                m_fileError = committed.error();
                done = false;
            }
        m_file.reset(); // an uncommitted file is removed here, the target left as it was
    }
    m_ok = m_ok && done;
    return m_ok;
}

} // namespace lumarind
