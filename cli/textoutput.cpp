/*
 * Collects text for standard output and writes it once about a mebibyte has gathered. After the
 * first failed write, later buffers are dropped, and finish flushes and turns any failure into
 * kExitFailure.
 */
#include "cli/textoutput.h"

#include "cli/commandsupport.h"

#include <cstdio>

namespace lumarind::cli {

void TextOutput::append(std::string_view text)
{
    m_buffer.append(text);
    if (m_buffer.size() >= (1u << 20))
        writeBuffer();
}

void TextOutput::writeBuffer()
{
    if (!m_failed && std::fwrite(m_buffer.data(), 1, m_buffer.size(), stdout) != m_buffer.size())
        m_failed = true;
    m_buffer.clear();
}

int TextOutput::finish()
{
    writeBuffer();
    if (std::fflush(stdout) != 0 || m_failed) {
        printError(clitexts::kStandardOutputFailed);
        return kExitFailure;
    }
    return 0;
}

} // namespace lumarind::cli
