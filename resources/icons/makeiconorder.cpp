// Build step: turns the checked-in icon table (icons.tsv) into the binary order file
// "LumarindIcon.grp" and a file holding the library's decimal icon count. Refuses a table
// that the programs could not rely on, so a broken table fails the build.
#include "core/model/iconlibrary.h"

#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using lumarind::IconLibrary;

namespace {

// One non-comment line of the table: a number, a group name (where "-" means no picker group) and
// a picture name, separated by tabs.
struct Row {
    int number = 0;
    std::string group;
    std::string picture;
};

bool fail(const std::string &message)
{
    std::cerr << "makeiconorder: " << message << "\n";
    return false;
}

// Appends rows in file order and stops at the first bad line, so the caller gets either the whole
// table or a failure that has already been printed.
bool readTable(const std::string &path, std::vector<Row> &rows)
{
    std::ifstream in(path);
    if (!in)
        return fail("cannot read " + path);
    std::string line;
    // The count includes skipped blank and comment lines, so each message points at the line as it
    // stands in the file.
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Row row;
        std::string number;
        // The picture takes the rest of the line, tabs included, and an empty group or picture is
        // rejected just like a missing field.
        if (!std::getline(fields, number, '\t') || !std::getline(fields, row.group, '\t') ||
            !std::getline(fields, row.picture) || row.group.empty() || row.picture.empty())
            return fail(path + ":" + std::to_string(lineNumber) +
                        ": expected number, group and picture name");
        try {
            size_t used = 0;
            // std::stoi skips leading blanks and stops at the first non-digit, so the used-length
            // check rejects trailing text such as "801x"; an overflowing number throws
            // out_of_range and is reported the same way.
            row.number = std::stoi(number, &used);
            if (used != number.size())
                throw std::invalid_argument(number);
        } catch (const std::exception &) {
            return fail(path + ":" + std::to_string(lineNumber) + ": bad icon number '" + number + "'");
        }
        rows.push_back(row);
    }
    return true;
}

// Rows must be numbered consecutively from IconLibrary::kLinkMark, with each picture used once, so
// a row's position fixes its number.
bool checkTable(const std::vector<Row> &rows)
{
    std::set<std::string> pictures;
    int expected = IconLibrary::kLinkMark;
    for (const Row &row : rows) {
        if (row.number != expected)
            return fail("icon numbers must run from 800 without gaps; found " + std::to_string(row.number) +
                        " where " + std::to_string(expected) + " belongs");
        ++expected;
        if (!pictures.insert(row.picture).second)
            return fail("picture " + row.picture + " is used twice");
    }
    if (rows.size() < 60)
        return fail("the table needs at least 60 icons");
    // Because the numbers run without gaps, a fixed icon is present exactly when it lies below
    // kLinkMark plus the row count.
    for (int fixed : {IconLibrary::kLinkMark, IconLibrary::kNewItem, IconLibrary::kFileLink,
                      IconLibrary::kImportedItem, IconLibrary::kUrl})
        if (fixed >= IconLibrary::kLinkMark + static_cast<int>(rows.size()))
            return fail("fixed icon " + std::to_string(fixed) + " is missing");
    // Safe to call front() here because the minimum row count has already been checked.
    if (rows.front().group != "-")
        return fail("the link mark 800 must stay out of the pickers (group \"-\")");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::cerr << "usage: makeiconorder TABLE.tsv OUT.grp OUT.count\n";
        return 64;
    }
    std::vector<Row> rows;
    if (!readTable(argv[1], rows) || !checkTable(rows))
        return 1;

    // Groups in order of first appearance, icons in table order within each.
    std::vector<IconLibrary::Group> groups;
    std::map<std::string, size_t> groupIndex;
    for (const Row &row : rows) {
        if (row.group == "-")
            continue;
        // emplace inserts only the first time a group name is seen and hands it the next index;
        // later rows of that group reuse the index. A group's id is its position in the list.
        auto [it, added] = groupIndex.emplace(row.group, groups.size());
        if (added)
            groups.push_back({static_cast<uint32_t>(groups.size()), {}});
        // Rows of group "-" are counted in the table but placed in no group.
        groups[it->second].icons.push_back(static_cast<uint16_t>(row.number));
    }

    std::ofstream order(argv[2], std::ios::binary | std::ios::trunc);
    const std::string bytes = IconLibrary::orderFileBytes(groups);
    order.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::ofstream count(argv[3], std::ios::trunc);
    // A table of 60 rows writes 59.
    count << rows.size() - 1;
    // A stream that failed to open stays in a failed state, so the earlier writes do nothing and
    // this one check catches both open and write errors.
    if (!order || !count) {
        fail("cannot write the output files");
        return 1;
    }
    return 0;
}
