// The program's code pages. The field's work runs through a few megabytes
// of code every field; on 4 KiB pages its code misses the TLB as its data
// did. A program that is linked with its code segment on 2 MiB boundaries
// asks, first thing in main, for that segment's whole 2 MiB spans to be
// mapped as huge pages of the page cache (the mapping stays the file's, so
// profilers and debuggers see the same program).
#pragma once

#include <cstddef>

namespace plat {

// The bytes of this program's code now on huge pages; 0 where the kernel
// cannot (no collapse of file pages) or the code has no whole 2 MiB span.
size_t putCodeOnHugePages();

}  // namespace plat
