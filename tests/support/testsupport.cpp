/*
 * Test helpers: a temporary folder deleted with its content, a parser that grows an item tree from
 * an indented outline, its inverse for comparing trees as text, and whole-file byte reads and
 * writes.
 */
#include "tests/support/testsupport.h"

#include "core/model/treewalk.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>

namespace lumarind::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lumarind-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of the buffer in place, so m_path gets the created folder's real
    // name.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Restores the owner's rights first so a folder a test made read-only can still be removed;
    // errors go to ec, so the destructor never throws.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::vector<NoteItem *> buildOutline(NoteDocument &document, std::string_view outline)
{
    std::vector<NoteItem *> items;
    std::vector<TreeNode *> parents{&document.root()};
    std::istringstream in{std::string(outline)};
    std::string line;
    while (std::getline(in, line)) {
        if (line.find_first_not_of(' ') == std::string::npos)
            continue;
        size_t indent = line.find_first_not_of(' ');
        // parents is the chain from the root to the last item; "    x" has indent 4, level 3, so
        // the chain shrinks to root, a, a2 and x goes under a2.
        size_t level = indent / 2 + 1;
        parents.resize(level);
        auto *item = static_cast<NoteItem *>(
            parents.back()->insertChild(std::make_unique<NoteItem>(fromUtf8(line.substr(indent)))));
        parents.push_back(item);
        items.push_back(item);
    }
    return items;
}

std::string outlineOf(const TreeNode &root)
{
    std::string out;
    forEachPreOrder(root, [&](TreeNode *node) {
        out += std::string(2 * (node->depth() - root.depth() - 1), ' ') + toUtf8(node->name()) + "\n";
    });
    return out;
}

void writeFileBytes(const std::string &path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace lumarind::test
