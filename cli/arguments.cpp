/*
 * Arguments keeps the argument list and a read position m_pos: next and rest consume from m_pos
 * onwards, while applyGlobalOptions and takeOption scan from m_pos to the end and erase the
 * options they recognise, so that later positional parsing never sees them. Both scanners accept
 * the spellings "name value" and "name=value".
 */
#include "cli/commands.h"
#include "cli/commandsupport.h"
#include "core/platform/codepage.h"

#include <cstdio>

namespace lumarind::cli {

bool Arguments::applyGlobalOptions()
{
    constexpr std::string_view kCodePage = "--codepage";
    for (size_t i = m_pos; i < m_args.size();) {
        const std::string &arg = m_args[i];
        std::optional<std::string> name;
        size_t used = 1;
        if (arg == kCodePage) {
            if (i + 1 >= m_args.size()) {
                printError(clitexts::kCodePageMissing);
                return false;
            }
            name = m_args[i + 1];
            used = 2;
        } else if (arg.starts_with("--codepage=")) {
            // Skips the name and the '=': "--codepage=windows-1252" yields "windows-1252", and
            // "--codepage=" yields an empty name, which is rejected below.
            name = arg.substr(kCodePage.size() + 1);
        }
        if (!name) {
            ++i;
            continue;
        }
        if (name->empty() || !CodePage::setAnsiOverride(*name)) {
            printError(clitexts::fillIn(clitexts::kUnknownCodePage, {*name}));
            return false;
        }
        // i is not advanced after the erase, so the argument that slides into position i is
        // examined next and every occurrence of the option is handled.
        m_args.erase(m_args.begin() + static_cast<std::ptrdiff_t>(i),
                     m_args.begin() + static_cast<std::ptrdiff_t>(i + used));
    }
    return true;
}

std::optional<std::string> Arguments::next()
{
    if (atEnd())
        return std::nullopt;
    return m_args[m_pos++];
}

Arguments::TakenOption Arguments::takeOption(std::string_view name)
{
    TakenOption taken;
    const std::string withValue = std::string(name) + "=";
    for (size_t i = m_pos; i < m_args.size();) {
        size_t used = 0;
        if (m_args[i] == name) {
            taken.present = true;
            // A name with nothing after it is still removed, and the caller learns of it through
            // missingValue.
            if (i + 1 >= m_args.size()) {
                taken.missingValue = true;
                used = 1;
            } else {
                taken.value = m_args[i + 1];
                used = 2;
            }
        } else if (m_args[i].starts_with(withValue)) {
            taken.present = true;
            // When the option appears more than once, value ends up holding the last value found.
            taken.value = m_args[i].substr(withValue.size());
            used = 1;
        }
        if (used == 0) {
            ++i;
            continue;
        }
        m_args.erase(m_args.begin() + static_cast<std::ptrdiff_t>(i),
                     m_args.begin() + static_cast<std::ptrdiff_t>(i + used));
    }
    return taken;
}

std::vector<std::string> Arguments::rest()
{
    std::vector<std::string> out(m_args.begin() + static_cast<std::ptrdiff_t>(m_pos), m_args.end());
    // Moving m_pos to the end means that what rest returned is not handed out a second time.
    m_pos = m_args.size();
    return out;
}

} // namespace lumarind::cli
