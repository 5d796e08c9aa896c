/*
 * Wraps an ICU converter so text can be encoded to and decoded from a Windows-style code page, and
 * chooses the process-wide ANSI code page. open() turns a bare number into an ICU name and sets
 * '?' as the substitution character. ansi() builds its page lazily from an override, the
 * LUMARIND_CODEPAGE variable or the ICU default locale, under a mutex it shares with
 * setAnsiOverride.
 */
#include "core/platform/codepage.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <unicode/locid.h>
#include <unicode/ucnv.h>

namespace lumarind {

struct CodePage::Converter {
    UConverter *handle = nullptr;
    ~Converter() { ucnv_close(handle); }
};

// Defined here, where Converter is a complete type, because unique_ptr needs the full type to
// destroy it.
CodePage::CodePage(CodePage &&) noexcept = default;
CodePage &CodePage::operator=(CodePage &&) noexcept = default;
CodePage::~CodePage() = default;

std::optional<CodePage> CodePage::open(std::string_view name)
{
    std::string icuName(name);
    bool numeric = !icuName.empty();
    for (char c : icuName)
        numeric = numeric && std::isdigit(static_cast<unsigned char>(c));
    // Digits only: "1250" becomes "windows-1250", and the four East Asian numbers get the names
    // used in the language table below; an empty name is passed on unchanged.
    if (numeric)
        icuName = icuName == "932"   ? "Shift_JIS"
                  : icuName == "936" ? "GBK"
                  : icuName == "949" ? "windows-949"
                  : icuName == "950" ? "windows-950"
                                     : "windows-" + icuName;
    UErrorCode status = U_ZERO_ERROR;
    UConverter *handle = ucnv_open(icuName.c_str(), &status);
    if (U_FAILURE(status) || !handle) {
        ucnv_close(handle);
        return std::nullopt;
    }
    CodePage page;
    page.m_name = icuName;
    page.m_converter = std::make_unique<Converter>();
    page.m_converter->handle = handle;
    // Unmappable characters become "?", the default character of the Windows code pages
    // (ICU's own choice for them is the control character SUB).
    status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(handle, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
    status = U_ZERO_ERROR;
    ucnv_setSubstChars(handle, "?", 1, &status);
    return page;
}

std::string CodePage::encode(TextView text) const
{
    UConverter *cnv = m_converter->handle;
    // The converter can keep state from an earlier call on the same page, so it is cleared first.
    ucnv_resetFromUnicode(cnv);
    std::string out;
    // The extra byte gives room past the computed maximum. An exactly filled buffer reports only
    // the not-terminated warning, which is accepted below; any other failure gives an empty
    // result.
    out.resize(static_cast<size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(text.size(), ucnv_getMaxCharSize(cnv))) + 1);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucnv_fromUChars(cnv, out.data(), static_cast<int32_t>(out.size()), text.data(),
                                static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        n = 0;
    out.resize(static_cast<size_t>(n));
    return out;
}

Text CodePage::decode(std::string_view bytes) const
{
    UConverter *cnv = m_converter->handle;
    ucnv_resetToUnicode(cnv);
    Text out;
    out.resize(bytes.size() * 2 + 1);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(cnv, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                              static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        n = 0;
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string CodePage::nameForLanguage(std::string_view language)
{
    static const struct {
        const char *languages;
        const char *codePage;
    } table[] = {
        {" cs hu pl ro hr sk sl sq sr-latn bs ", "windows-1250"},
        {" ru uk be bg mk sr kk ky tt mn ", "windows-1251"},
        {" el ", "windows-1253"},
        {" tr az uz ", "windows-1254"},
        {" he yi ", "windows-1255"},
        {" ar fa ur ", "windows-1256"},
        {" et lv lt ", "windows-1257"},
        {" vi ", "windows-1258"},
        {" th ", "windows-874"},
        {" ja ", "Shift_JIS"},
        {" zh-hans zh-cn zh-sg zh ", "GBK"},
        {" zh-hant zh-tw zh-hk zh-mo ", "windows-950"},
        {" ko ", "windows-949"},
    };
    std::string key;
    key.reserve(language.size() + 2);
    key.push_back(' ');
    key.append(language);
    key.push_back(' ');
    // The spaces on both sides mean only whole entries match: " sr " finds the windows-1251 row,
    // not " sr-latn " in the windows-1250 row, and "zh_TW" becomes " zh-tw " and finds
    // windows-950.
    for (auto &c : key)
        c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto &row : table)
        if (std::string_view(row.languages).find(key) != std::string_view::npos)
            return row.codePage;
    // Only the language part: "zh-tw" was tried above; now "zh".
    if (auto dash = key.find('-'); dash != std::string::npos) {
        // The base keeps its leading space. "ru-RU" finds no row as " ru-ru " but finds
        // windows-1251 as " ru ", while "pt-BR" finds neither and falls to windows-1252.
        std::string base = key.substr(0, dash) + " ";
        for (const auto &row : table)
            if (std::string_view(row.languages).find(base) != std::string_view::npos)
                return row.codePage;
    }
    return "windows-1252";
}

namespace {
// Guards ansiPage, which ansi() fills on first use and setAnsiOverride replaces or clears.
std::mutex ansiMutex;
std::optional<CodePage> ansiPage;

CodePage defaultAnsi()
{
    // The variable counts only when it is set, non-empty and a name open() accepts; otherwise the
    // locale decides.
    if (const char *env = std::getenv("LUMARIND_CODEPAGE"); env && *env)
        if (auto page = CodePage::open(env))
            return std::move(*page);
    icu::Locale locale = icu::Locale::getDefault();
    std::string language = locale.getLanguage();
    if (language == "zh") {
        std::string script = locale.getScript();
        std::string country = locale.getCountry();
        // Traditional Chinese locales go to windows-950; any other Chinese locale keeps "zh" and
        // gets GBK.
        if (script == "Hant" || country == "TW" || country == "HK" || country == "MO")
            language = "zh-hant";
    }
    if (auto page = CodePage::open(CodePage::nameForLanguage(language)))
        return std::move(*page);
    return std::move(*CodePage::open("windows-1252"));
}
} // namespace

const CodePage &CodePage::ansi()
{
    std::lock_guard lock(ansiMutex);
    if (!ansiPage)
        ansiPage = defaultAnsi();
    return *ansiPage;
}

bool CodePage::setAnsiOverride(std::string_view name)
{
    std::lock_guard lock(ansiMutex);
    if (name.empty()) {
        // Clearing the page makes the next ansi() call derive it again from the environment and
        // the locale.
        ansiPage.reset();
        return true;
    }
    auto page = open(name);
    if (!page)
        return false;
    ansiPage = std::move(*page);
    return true;
}

} // namespace lumarind
