// Checks the batches of the unity build: for every generated batch file, the
// files it includes must not see each other's file-scope names (see
// FileScope.h). Prints what to rename and fails when they do.
//   vframe_unity_clash --root DIR [--stamp FILE] BATCH... | @LIST...
// (a LIST file names one batch a line).
// DIR is the project's root: includes resolve under DIR/src and DIR/tests.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "FileScope.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::string root, stamp;
    std::vector<std::string> batches;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--root" || arg == "--stamp") && i + 1 < argc) {
            (arg == "--root" ? root : stamp) = argv[++i];
            continue;
        }
        if (arg[0] == '@') {
            std::ifstream list(arg.substr(1));
            if (!list) {
                std::cerr << arg.substr(1) << ": cannot be read\n";
                return 2;
            }
            for (std::string line; std::getline(list, line);)
                if (!line.empty())
                    batches.push_back(line);
        } else {
            batches.push_back(arg);
        }
    }
    auto shown = [&](const std::string& path) {
        if (root.empty())
            return path;
        const fs::path relative =
            fs::path(path).lexically_relative(fs::path(root).lexically_normal());
        return relative.empty() || relative.string().rfind("..", 0) == 0 ? path : relative.string();
    };
    unity::Headers headers(
        {(fs::path(root) / "src").string(), (fs::path(root) / "tests").string()});
    int found = 0;
    for (const std::string& batch : batches) {
        const std::vector<std::string> files = unity::readBatch(batch);
        for (const std::string& file : files)
            if (!fs::exists(file)) {
                std::cerr << batch << ": includes a missing file " << file << "\n";
                return 2;
            }
        for (const unity::Clash& clash : unity::findClashes(files, headers, shown)) {
            std::cerr << "unity build: " << clash.text << "\n";
            ++found;
        }
    }
    if (found > 0) {
        std::cerr << "unity build: " << found
                  << " clash(es) among files that compile as one unit. Rename as told; where "
                     "that cannot be done now, list the file in src/unity-apart.txt (it then "
                     "compiles alone).\n";
        return 1;
    }
    if (!stamp.empty())
        std::ofstream(stamp) << batches.size() << " batches checked\n";
    return 0;
}
