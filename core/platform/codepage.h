#pragma once

#include "core/platform/text.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumarind {

/// A single- or multi-byte character set ("ANSI code page") through an ICU converter.
/// Characters that do not map become the code page's substitution character.
class CodePage {
public:
    /// Opens a converter by ICU name or alias ("windows-1252", "Shift_JIS", "cp936", "1252").
    /// A bare number is taken as a Windows code page number. Returns nullopt when ICU does
    /// not know the name.
    static std::optional<CodePage> open(std::string_view name);

    /// The code page that stands in for the system ANSI code page: set with
    /// setAnsiOverride() (command line, settings), else env LUMARIND_CODEPAGE, else derived
    /// from the locale's language the way the desktop system does.
    static const CodePage &ansi();
    /// Chooses the ANSI code page for the rest of the process (an empty name goes back to
    /// the environment/locale choice). Returns false and changes nothing for an unknown name.
    static bool setAnsiOverride(std::string_view name);
    /// The Windows code page name that the given locale language would use ("windows-1252"...).
    static std::string nameForLanguage(std::string_view language);

    CodePage(CodePage &&) noexcept;
    CodePage &operator=(CodePage &&) noexcept;
    ~CodePage();

    const std::string &name() const { return m_name; }
    std::string encode(TextView text) const;
    Text decode(std::string_view bytes) const;

private:
    CodePage() = default;
    struct Converter;
    std::string m_name;
    std::unique_ptr<Converter> m_converter;
};

} // namespace lumarind
