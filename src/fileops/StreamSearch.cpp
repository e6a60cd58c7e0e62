#include "fileops/StreamSearch.h"

#include <istream>
#include <string>

std::streampos findString(std::istream& stream, const char* text) {
    const std::streampos start = stream.tellg();
    if (start == std::streampos(-1) || text == nullptr) {
        stream.clear();
        return 0;
    }
    std::streampos result = start;
    bool found = false;
    std::string line;
    while (std::getline(stream, line)) {
        if (line.find(text) != std::string::npos) {
            found = true;
            break;
        }
        if (stream.eof()) {
            break;
        }
        result = stream.tellg();
    }
    // The end (or a failed read) clears the state so the caller can go on.
    stream.clear();
    if (!found) {
        result = 0;
    }
    stream.seekg(start);
    return result;
}
