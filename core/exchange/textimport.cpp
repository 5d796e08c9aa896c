#include "core/exchange/textimport.h"

#include "core/platform/codepage.h"
#include "core/platform/filesystem.h"

#include <algorithm>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

namespace lumarind {

namespace {

constexpr size_t kTitleMaxLength = 96;
constexpr size_t kNameMaxLength = 95;

// Cuts to at most max code units without leaving half of a surrogate pair at the end.
TextView cut(TextView text, size_t max)
{
    if (text.size() <= max)
        return text;
    if (max > 0 && text[max - 1] >= 0xD800 && text[max - 1] <= 0xDBFF)
        --max;
    return text.substr(0, max);
}

bool isLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

enum class Encoding { Ansi, Utf16Le, Utf16Be };

// UTF-16 written without a byte-order mark often shows by its zero bytes: ANSI text has
// none (it ends at the first), while the line breaks and indentation of UTF-16 text put a
// zero into one byte of nearly every pair. A single zero, say an ANSI file ending in one, is
// not taken for UTF-16.
bool zerosShowUtf16(std::string_view sample)
{
    size_t evenZeros = 0, oddZeros = 0;
    for (size_t i = 0; i + 1 < sample.size(); i += 2) {
        evenZeros += sample[i] == '\0';
        oddZeros += sample[i + 1] == '\0';
    }
    const size_t pairs = sample.size() / 2;
    auto clearly = [pairs](size_t some, size_t other) {
        return some >= 2 && some * 16 >= pairs && other * 4 <= some;
    };
    return clearly(oddZeros, evenZeros) || clearly(evenZeros, oddZeros);
}

/// How plausible one reading of the bytes is as text.
struct Reading {
    bool possible = true;      ///< no character that text does not hold (controls, unassigned...)
    size_t characters = 0;     ///< characters other than white space
    size_t wordy = 0;          ///< of those, letters, marks, digits and pictographs (emoji)
    size_t scriptSwitches = 0; ///< changes of writing system between neighbouring letters
    size_t evidence = 0;       ///< characters below U+0100 and surrogate pairs: what UTF-16 text
                               ///< of Western languages or with emoji is made of

    /// wordy / characters compared without division.
    bool wordierThan(const Reading &other) const
    {
        return uint64_t(wordy) * other.characters > uint64_t(other.wordy) * characters;
    }

    void add(char32_t c, bool wholePair)
    {
        if (c == u'\t' || c == u'\r' || c == u'\n' || u_isUWhiteSpace(c))
            return;
        ++characters;
        const uint32_t category = U_GET_GC_MASK(c);
        if ((category & (U_GC_CC_MASK | U_GC_CN_MASK | U_GC_CO_MASK | U_GC_CS_MASK)) || c == 0xFFFD)
            possible = false;
        if (category & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK | U_GC_SO_MASK))
            ++wordy;
        if (c < 0x100 || wholePair)
            ++evidence;
        if (category & U_GC_L_MASK) {
            UErrorCode status = U_ZERO_ERROR;
            const UScriptCode script = uscript_getScript(UChar32(c), &status);
            if (U_SUCCESS(status) && script != USCRIPT_COMMON && script != USCRIPT_INHERITED) {
                scriptSwitches += m_script != USCRIPT_INVALID_CODE && script != m_script;
                m_script = script;
            }
        }
    }

private:
    UScriptCode m_script = USCRIPT_INVALID_CODE;
};

Reading readUtf16(std::string_view sample, bool littleEndian)
{
    Reading reading;
    if (sample.size() % 2)
        reading.possible = false;
    auto unitAt = [&](size_t i) {
        const auto first = static_cast<unsigned char>(sample[i]),
                   second = static_cast<unsigned char>(sample[i + 1]);
        return static_cast<char16_t>(littleEndian ? first | (second << 8) : (first << 8) | second);
    };
    for (size_t i = 0; i + 1 < sample.size(); i += 2) {
        const char16_t unit = unitAt(i);
        if (unit == 0)
            break; // the text ends here
        if (U16_IS_LEAD(unit) && i + 3 < sample.size() && U16_IS_TRAIL(unitAt(i + 2))) {
            reading.add(U16_GET_SUPPLEMENTARY(unit, unitAt(i + 2)), true);
            i += 2;
        } else {
            reading.add(unit, false); // a lone surrogate is impossible
        }
    }
    return reading;
}

Reading readAnsi(std::string_view sample)
{
    Reading reading;
    const Text text = CodePage::ansi().decode(sample.substr(0, sample.find('\0')));
    for (size_t i = 0; i < text.size();) {
        const std::optional<char32_t> c = nextUtf16CodePoint(text, i);
        if (!c)
            ++i;
        reading.add(c.value_or(0xFFFD), false);
    }
    return reading;
}

// Without zero bytes (text all in Chinese, say, or emoji) the guess compares readings: a
// UTF-16 reading counts only when it holds nothing but characters that text is made of, and
// it wins over the code page when more of its characters are letters, digits or pictographs
// (read in a code page, UTF-16 bytes give a mix of letters and punctuation). Between the two
// byte orders, fewer switches of writing system and more evidence decide. Text of ASCII
// characters alone is the code page's: read as UTF-16 it would give Chinese.
Encoding guessEncoding(std::string_view bytes)
{
    const std::string_view sample = bytes.substr(0, std::min<size_t>(bytes.size(), 1 << 16));
    const Reading le = readUtf16(sample, true), be = readUtf16(sample, false);
    auto better = [](const Reading &a, const Reading &b) {
        if (a.possible != b.possible)
            return a.possible;
        if (a.wordierThan(b) || b.wordierThan(a))
            return a.wordierThan(b);
        if (a.scriptSwitches != b.scriptSwitches)
            return a.scriptSwitches < b.scriptSwitches;
        return a.evidence >= b.evidence;
    };
    const bool littleFirst = better(le, be);
    const Reading &utf16 = littleFirst ? le : be;
    const Encoding order = littleFirst ? Encoding::Utf16Le : Encoding::Utf16Be;
    if (zerosShowUtf16(sample))
        return order;
    if (std::all_of(sample.begin(), sample.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return Encoding::Ansi;
    const Reading ansi = readAnsi(sample);
    return utf16.possible && utf16.characters > 0 && utf16.wordierThan(ansi) ? order : Encoding::Ansi;
}

Text decodeText(std::string_view bytes, bool &readFailed)
{
    readFailed = false;
    Encoding encoding = guessEncoding(bytes);
    const bool marked = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    if (marked) {
        encoding = bytes[0] == '\xFF' ? Encoding::Utf16Le : Encoding::Utf16Be;
        bytes.remove_prefix(2);
    }
    if (encoding == Encoding::Ansi)
        return CodePage::ansi().decode(bytes.substr(0, bytes.find('\0')));
    const bool littleEndian = encoding == Encoding::Utf16Le;
    Text text;
    text.reserve(bytes.size() / 2 + 1);
    for (size_t i = 0; i < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
        const auto unit = static_cast<char16_t>(littleEndian ? first | (second << 8) : (first << 8) | second);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    // A byte-order mark followed by nothing (or by a zero) holds no text to import.
    readFailed = marked && text.empty();
    return text;
}

class TextImporter {
public:
    explicit TextImporter(ListTitle &title) : m_parent(&title), m_last(&title)
    {
        m_created = CalendarTime::localNow(); // all items of one import are created at once
    }

    /// Adds the item of one line; false on a format error.
    bool addLine(TextView line)
    {
        size_t level = 0;
        while (level < line.size() && u_isUWhiteSpace(line[level]))
            ++level;
        if (level == 0)
            return false;
        if (level == m_level + 1) {
            m_parent = m_last;
            m_level = level;
        } else if (level > m_level) {
            return false;
        } else {
            while (m_level > level) {
                m_parent = m_parent->parent();
                --m_level;
                if (!m_parent)
                    return false; // climbed above the list title
            }
        }
        std::unique_ptr<NoteItem> item = NoteItem::forReading();
        item->setIcon(kImportedItemIcon);
        item->setName(Text(cut(line.substr(level), kNameMaxLength)));
        item->attributes().created = m_created;
        m_last = m_parent->appendLoadedChild(std::move(item));
        return true;
    }

private:
    TreeNode *m_parent; // Not owned.
    TreeNode *m_last;   // Not owned.
    size_t m_level = 1;
    CalendarTime m_created;
};

} // namespace

TextImportStatus parseIndentedText(std::string_view bytes, NoteDocument &document)
{
    return parseIndentedText(bytes, document.root());
}

TextImportStatus parseIndentedText(std::string_view bytes, ListTitle &title)
{
    bool readFailed = false;
    const Text text = decodeText(bytes, readFailed);
    if (readFailed)
        return Failure(TextImportError::ReadFailed);

    TextImporter importer(title);
    bool first = true;
    const TextView all(text);
    size_t at = 0;
    while (at < all.size()) {
        while (at < all.size() && isLineBreak(all[at]))
            ++at;
        if (at == all.size())
            break;
        size_t end = at;
        while (end < all.size() && !isLineBreak(all[end]))
            ++end;
        const TextView line = all.substr(at, end - at);
        at = end;
        if (first) {
            title.setName(Text(cut(line, kTitleMaxLength)));
            first = false;
        } else if (!importer.addLine(line)) {
            return Failure(TextImportError::FormatError);
        }
    }
    // Without any line there is no list title to take.
    if (first)
        return Failure(TextImportError::FormatError);
    return {};
}

TextImportStatus parseIndentedTextFile(const std::string &path, NoteDocument &document)
{
    return parseIndentedTextFile(path, document.root());
}

TextImportStatus parseIndentedTextFile(const std::string &path, ListTitle &title)
{
    Result<std::string, FileError> bytes = readWholeFile(path);
    if (!bytes)
        return Failure(TextImportError::ReadFailed);
    return parseIndentedText(*bytes, title);
}

std::string importedNoteFilePath(const std::string &textPath)
{
    const size_t slash = textPath.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = textPath.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        return textPath + ".lrx";
    return textPath.substr(0, dot) + ".lrx";
}

TextImportStatus importTextAsNewFile(const std::string &textPath, NoteKind noteKind, NoteDocument &document)
{
    ListTitle parsed;
    TextImportStatus result = parseIndentedTextFile(textPath, parsed);
    return importTextAsNewFile(textPath, noteKind, std::move(result), parsed, document);
}

TextImportStatus importTextAsNewFile(const std::string &textPath, NoteKind noteKind,
                                     TextImportStatus parsedResult, ListTitle &parsed, NoteDocument &document)
{
    document.clear();
    document.newDocument(importedNoteFilePath(textPath), noteKind);
    TextImportStatus result = std::move(parsedResult);
    if (result) {
        document.root().setName(parsed.name());
        for (std::unique_ptr<TreeNode> &item : parsed.takeChildren())
            document.root().appendLoadedChild(std::move(item));
        document.setModified(true);
    } else {
        document.clear();
        document.newDocument({}, NoteKind::Rich);
    }
    return result;
}

} // namespace lumarind
