// The layer rule of the source tree: a unit includes only its own layer and
// the layers below it.
#pragma once

#include <string>
#include <vector>

namespace layers {

// The layer (0 lowest) and library of a path relative to src/.
struct Layer {
    int rank;
    const char* library;
};
Layer layerOf(const std::string& path);

// Every quoted include under root that points to a higher layer, as
// "file:line: includes \"x\" (library a may not use library b)".
std::vector<std::string> findUpwardIncludes(const std::string& root);

}  // namespace layers
