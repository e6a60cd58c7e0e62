/*
 * Builds a name all or nothing: destination is emptied first, so each later refusal leaves a valid
 * empty string.
 */
#include "frame/api/vorquillaBoards/FPGAName.h"

#include <cstdio>
#include <cstring>

void makeMEFPGAName(char* destination, const char* base, MEFPGANameSuffixType suffix,
                    unsigned int size) {
    // The enum value is the index, so both orders must match.
    static const char* const kSuffixes[] = {"_1",    "_2",   "_3",   "_4",    "_1-2",
                                            "_3-4",  "_1-4", "_5-8", "_9-12", "_1-6",
                                            "_7-12", "_1-8", "_9-16"};
    constexpr int kCount = sizeof(kSuffixes) / sizeof(kSuffixes[0]);
    if (destination == nullptr || size == 0) {
        return;
    }
    destination[0] = '\0';
    const int n = static_cast<int>(suffix);
    if (n < 0 || n >= kCount || base == nullptr) {
        return;
    }
    const char* tail = kSuffixes[n];
    // "ME" with "_9-16" needs 2 + 5 + 1 = 8 bytes; size 7 gives empty text.
    if (std::strlen(base) + std::strlen(tail) + 1 <= size) {
        std::snprintf(destination, size, "%s%s", base, tail);
    }
}
