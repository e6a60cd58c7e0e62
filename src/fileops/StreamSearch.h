// Tagged-text section search in a stream.
#pragma once

#include <iosfwd>

// The position of the start of the first line, at or after the stream's
// current one, that holds text; 0 when none does (the stream's state then
// cleared). Lines of any length are read whole. The stream is left where it
// was.
std::streampos findString(std::istream& stream, const char* text);
