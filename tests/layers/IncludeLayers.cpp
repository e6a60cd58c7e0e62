#include "layers/IncludeLayers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

namespace layers {
namespace {

struct Rule {
    const char* prefix;
    Layer layer;
};

// The same layers the build makes libraries of, lowest first; a path no
// prefix matches is in the top library.
const Rule kRules[] = {
    {"platform/", {0, "vframe_platform"}}, {"runtime/", {1, "vframe_runtime"}},
    {"ids/", {2, "vframe_ids"}},           {"fileops/xml/", {3, "vframe_xml"}},
    {"api/cpi/", {4, "vframe_link"}},      {"panellink/", {4, "vframe_link"}},
};
const Layer kTop = {5, "vframe"};

}  // namespace

Layer layerOf(const std::string& path) {
    for (const Rule& rule : kRules)
        if (path.rfind(rule.prefix, 0) == 0)
            return rule.layer;
    return kTop;
}

std::vector<std::string> findUpwardIncludes(const std::string& root) {
    namespace fs = std::filesystem;
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    struct Found {
        std::string unit;
        int line;
        std::string text;
    };
    std::vector<Found> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& p = entry.path();
        if (!entry.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp"))
            continue;
        const std::string unit = fs::relative(p, root).generic_string();
        const Layer from = layerOf(unit);
        std::ifstream in(p);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, kInclude))
                continue;
            const Layer to = layerOf(m[1].str());
            if (to.rank > from.rank)
                found.push_back({unit, number,
                                 unit + ":" + std::to_string(number) + ": includes \"" +
                                     m[1].str() + "\" (library " + from.library +
                                     " may not use library " + to.library + ")"});
        }
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.unit != b.unit ? a.unit < b.unit : a.line < b.line;
    });
    std::vector<std::string> lines;
    for (const Found& f : found)
        lines.push_back(f.text);
    return lines;
}

}  // namespace layers
