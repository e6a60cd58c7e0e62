/*
 * Reads a table that gives directory prefixes a ranked library, scans a source tree for include
 * lines that break the ranking, and weighs the findings against an allow-list. Control runs one
 * way: readTable yields the rows, findWrongIncludes looks up both ends of an include through
 * rowOf, and checkAgainstAllowList turns the findings into a report. The pointers from rowOf point
 * into the caller's table, so it must outlive them and stay unchanged while they are in use.
 */
#include "layers/IncludeLayers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace layers {
namespace {

// The lines of a file without comments and blank ones, with their numbers.
std::vector<std::pair<int, std::string>> meaningfulLines(const std::string& file) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error(file + ": cannot be read");
    std::vector<std::pair<int, std::string>> lines;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // The carriage return counts as blank, so a file with CRLF line ends reads the same as one
        // with LF.
        const auto first = line.find_first_not_of(" \t\r");
        // A # opens a comment only as the first non-blank character; further along the line it is
        // part of the text.
        if (first == std::string::npos || line[first] == '#')
            continue;
        const auto last = line.find_last_not_of(" \t\r");
        lines.emplace_back(number, line.substr(first, last - first + 1));
    }
    return lines;
}

// Leaves out the line number, so an allow-list entry still holds when the include moves within its
// file.
std::string key(const WrongInclude& w) {
    return w.unit + ":" + w.included;
}

}  // namespace

std::vector<Row> readTable(const std::string& file) {
    std::vector<Row> table;
    std::vector<std::string> libraries;
    for (const auto& [number, line] : meaningfulLines(file)) {
        std::istringstream fields(line);
        Row row{"", "", 0, false};
        std::string mark, extra;
        // A missing field stays empty and a fourth word lands in extra, so the check below can
        // refuse both.
        fields >> row.prefix >> row.library >> mark >> extra;
        const std::string place = file + ":" + std::to_string(number) + ": ";
        // The library is tested first because back() needs a non-empty prefix, and a library can
        // only have been read after a prefix.
        if (row.library.empty() || row.prefix.back() != '/' || !(mark.empty() || mark == "apart") ||
            !extra.empty())
            throw std::runtime_error(place + "bad row (want: prefix/ library [apart])");
        // Rows a/ liba, b/ liba, c/ libb get the ranks 0, 0, 1. A library seen earlier but not
        // last would need two ranks, so it is refused.
        if (libraries.empty() || libraries.back() != row.library) {
            if (std::find(libraries.begin(), libraries.end(), row.library) != libraries.end())
                throw std::runtime_error(place + "the rows of " + row.library +
                                         " do not stand together");
            libraries.push_back(row.library);
        }
        row.rank = static_cast<int>(libraries.size()) - 1;
        row.apart = mark == "apart";
        table.push_back(row);
    }
    return table;
}

const Row* rowOf(const std::vector<Row>& table, const std::string& path) {
    // The longest prefix wins whatever the order of the rows; of two equal prefixes the first row
    // stays.
    const Row* best = nullptr;
    for (const Row& row : table)
        if (path.rfind(row.prefix, 0) == 0 && (!best || row.prefix.size() > best->prefix.size()))
            best = &row;
    return best;
}

std::vector<WrongInclude> findWrongIncludes(const std::vector<Row>& table,
                                            const std::string& root) {
    namespace fs = std::filesystem;
    // Group 2 holds the name of the angle form, group 3 that of the quoted form; just one of them
    // matches.
    static const std::regex kInclude(R"re(^\s*#\s*include\s*(<([^>]+)>|"([^"]+)"))re");
    std::vector<WrongInclude> wrong;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& p = entry.path();
        if (!entry.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp"))
            continue;
        // Relative to root and with forward slashes, the form in which the table writes its
        // prefixes.
        const std::string unit = fs::relative(p, root).generic_string();
        const Row* from = rowOf(table, unit);
        if (!from) {
            wrong.push_back({unit, 0, "", "no row of the table matches it"});
            continue;
        }
        std::ifstream in(p);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (line.find("include") == std::string::npos || !std::regex_search(line, m, kInclude))
                continue;
            const std::string included = m[2].matched ? m[2].str() : m[3].str();
            // System headers and anything else outside the tree do not count.
            if (!fs::is_regular_file(fs::path(root) / included))
                continue;
            const Row* to = rowOf(table, included);
            if (!to)
                continue;  // reported as a unit no row matches
            // A higher rank is a higher library, so rank 1 including rank 6 is refused and rank 6
            // including rank 1 passes.
            if (to->rank > from->rank)
                wrong.push_back(
                    {unit, number, included,
                     "library " + from->library + " may not use library " + to->library});
            else if (to->rank == from->rank && to != from && (from->apart || to->apart))
                wrong.push_back({unit, number, included,
                                 from->prefix + " and " + to->prefix + " stand apart in library " +
                                     from->library});
        }
    }
    // Directory iteration has no specified order; sorting makes the report the same on each run.
    std::sort(wrong.begin(), wrong.end(), [](const WrongInclude& a, const WrongInclude& b) {
        return a.unit != b.unit ? a.unit < b.unit : a.line < b.line;
    });
    return wrong;
}

std::vector<std::string> readAllowList(const std::string& file) {
    std::vector<std::string> entries;
    for (const auto& [number, line] : meaningfulLines(file))
        entries.push_back(line);
    return entries;
}

std::string checkAgainstAllowList(const std::vector<WrongInclude>& wrong,
                                  const std::vector<std::string>& allowed) {
    std::set<std::string> found;
    std::string unmatched, unlisted, toAdd;
    for (const WrongInclude& w : wrong) {
        // Such a finding has no include to list, so no allow-list entry can excuse it.
        if (w.included.empty()) {
            unmatched += "  " + w.unit + "\n";
            continue;
        }
        // Recorded before the allow-list is asked, because the pass over the entries below must
        // know the allowed findings too.
        found.insert(key(w));
        if (std::find(allowed.begin(), allowed.end(), key(w)) != allowed.end())
            continue;
        unlisted += "  " + w.unit + ":" + std::to_string(w.line) + ": includes " + w.included +
                    " (" + w.why + ")\n";
        // A unit that includes the same file twice gets two report lines but needs one entry.
        if (toAdd.find(key(w) + "\n") == std::string::npos)
            toAdd += key(w) + "\n";
    }
    // An entry is kept once: with A, A, B allowed and only A found, the second A and B are to be
    // deleted.
    std::set<std::string> kept;
    std::string toDelete;
    for (const std::string& entry : allowed)
        if (!found.count(entry) || !kept.insert(entry).second)
            toDelete += entry + "\n";

    // Each section is added only when it has content, so an empty text means success.
    std::string text;
    if (!unmatched.empty())
        text += "No row of src/LAYERS matches these files:\n" + unmatched;
    if (!unlisted.empty())
        text += "These includes point up the layers (or across directories that stand apart):\n" +
                unlisted +
                "Mend them; the allow-list only shrinks. Lines they would need in "
                "tests/layers/upward-includes.allow:\n" +
                toAdd;
    if (!toDelete.empty())
        text +=
            "Delete these lines from tests/layers/upward-includes.allow, they name no wrong "
            "include any more:\n" +
            toDelete;
    return text;
}

}  // namespace layers
