// The layer rule of the source tree, as src/LAYERS gives it: a unit includes
// only its own library and the libraries below it, and a directory marked
// apart includes none of the other directories of its library.
#pragma once

#include <string>
#include <vector>

namespace layers {

// One row of the table: a directory prefix under src/ and its library.
struct Row {
    std::string prefix;
    std::string library;
    int rank;  // of the library, 0 lowest
    bool apart;
};

// The rows of a table file; throws std::runtime_error on a bad table.
std::vector<Row> readTable(const std::string& file);

// The row whose prefix is the longest that matches path, or nullptr.
const Row* rowOf(const std::vector<Row>& table, const std::string& path);

// An include under root that names a file of the tree and breaks the rule;
// a unit that no row matches comes with an empty included.
struct WrongInclude {
    std::string unit;
    int line;
    std::string included;
    std::string why;
};
std::vector<WrongInclude> findWrongIncludes(const std::vector<Row>& table, const std::string& root);

// The entries of an allow-list file ("unit:included"), without comments and
// blank lines.
std::vector<std::string> readAllowList(const std::string& file);

// The wrong includes the allow-list lacks, its entries that name no wrong
// include any more, and the units no row matches, with the exact lines to add
// or delete; empty when the tree keeps the rule.
std::string checkAgainstAllowList(const std::vector<WrongInclude>& wrong,
                                  const std::vector<std::string>& allowed);

}  // namespace layers
