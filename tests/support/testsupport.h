#pragma once

#include "core/model/notedocument.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace lumarind::test {

/// A fresh folder under the system's temporary folder, removed with its content on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return m_path; }
    std::string file(std::string_view name) const { return m_path + "/" + std::string(name); }

private:
    std::string m_path;
};

/// The error of a failed result, nullopt for a success: a test compares it with the error it
/// expects (or with std::nullopt) and sees both sides when they differ.
template<typename R> auto errorOf(const R &result) -> std::optional<std::decay_t<decltype(result.error())>>
{
    if (result)
        return std::nullopt;
    return result.error();
}

/// The value of a successful result, nullopt for a failure.
template<typename R> auto valueOf(const R &result) -> std::optional<std::decay_t<decltype(result.value())>>
{
    if (!result)
        return std::nullopt;
    return result.value();
}

/// Builds a tree under the document's root from an indented outline, one item per line,
/// two spaces per level:  "A\n  B\n  C\nD". Returns the items in pre-order.
std::vector<NoteItem *> buildOutline(NoteDocument &document, std::string_view outline);

/// The tree as one line per item ("  " per level below the top), for comparisons.
std::string outlineOf(const TreeNode &root);

void writeFileBytes(const std::string &path, std::string_view bytes);
std::string readFileBytes(const std::string &path);

} // namespace lumarind::test
