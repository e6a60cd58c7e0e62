/*
 * Reverses a value in place by swapping its bytes pairwise from both ends inwards: 11 22 33 44
 * becomes 44 33 22 11.
 */
#include "runtime/ByteSwap.h"

#include <utility>

void Swap(unsigned char* a, unsigned char* b) {
    std::swap(*a, *b);
}

namespace {
void reverseBytes(unsigned char* p, int n) {
    for (int i = 0; i < n / 2; ++i) {
        Swap(p + i, p + n - 1 - i);
    }
}
}  // namespace

void Swap16(unsigned char* p) {
    reverseBytes(p, 2);
}
void Swap32(unsigned char* p) {
    reverseBytes(p, 4);
}
void Swap64(unsigned char* p) {
    reverseBytes(p, 8);
}
