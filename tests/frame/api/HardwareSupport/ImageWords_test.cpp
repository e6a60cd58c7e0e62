#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "frame/api/HardwareSupport/ImageWords.h"

// Every kind of write that changes a word sets the mark the transfer reads;
// a read, a write of the word already there or one past the end leaves it
// clear, and words without a mark write the same bytes.
TEST(ImageWords, EveryChangingWriteSetsTheMarkAnyOtherDoesNot) {
    struct Row {
        const char* what;
        void (*op)(const CImageWords&);
        bool marks;
    };
    const Row rows[] = {
        {"put32", [](const CImageWords& w) { w.put32(4, 0x12345678); }, true},
        {"put16", [](const CImageWords& w) { w.put16(2, 0xBEEF); }, true},
        {"merge32", [](const CImageWords& w) { w.merge32(8, 0xFF00, 0x1200); }, true},
        {"bit32", [](const CImageWords& w) { w.bit32(12, 0x4, true); }, true},
        {"put32 of the word there", [](const CImageWords& w) { w.put32(4, 0); }, false},
        {"put16 of the word there", [](const CImageWords& w) { w.put16(2, 0); }, false},
        {"merge32 outside the mask", [](const CImageWords& w) { w.merge32(8, 0xFF00, 0x12); },
         false},
        {"bit32 off, already off", [](const CImageWords& w) { w.bit32(12, 0x4, false); }, false},
        {"get32", [](const CImageWords& w) { (void)w.get32(4); }, false},
        {"get16", [](const CImageWords& w) { (void)w.get16(2); }, false},
        {"put32 past the end", [](const CImageWords& w) { w.put32(14, 1); }, false},
    };
    for (const Row& r : rows) {
        uint8_t bytes[16] = {};
        std::atomic<bool> mark{false};
        r.op(CImageWords{bytes, sizeof bytes, &mark});
        EXPECT_EQ(mark.load(), r.marks) << r.what;
        uint8_t plain[16] = {};
        r.op(CImageWords{plain, sizeof plain});
        for (unsigned i = 0; i < sizeof bytes; ++i)
            EXPECT_EQ(bytes[i], plain[i]) << r.what << " byte " << i;
    }
}

// The image is little-endian at any offset, aligned or not; a merge keeps
// every bit outside its mask; an offset so large that offset + width wraps
// is past the end, not inside the image.
TEST(ImageWords, WordsAreLittleEndianAtAnyOffsetAndWrappingOffsetsAreSkipped) {
    uint8_t bytes[16];
    for (unsigned i = 0; i < sizeof bytes; ++i)
        bytes[i] = static_cast<uint8_t>(0xA0 + i);
    std::atomic<bool> mark{false};
    const CImageWords w{bytes, sizeof bytes, &mark};
    EXPECT_EQ(w.get32(1), 0xA4A3A2A1u);
    EXPECT_EQ(w.get16(7), 0xA8A7u);
    w.put32(5, 0x12345678);
    w.put16(11, 0xBEEF);
    w.merge32(0, 0x00FF0F00, 0x12345678);
    const uint8_t want[16] = {0xA0, 0xA6, 0x34, 0xA3, 0xA4, 0x78, 0x56, 0x34,
                              0x12, 0xA9, 0xAA, 0xEF, 0xBE, 0xAD, 0xAE, 0xAF};
    for (unsigned i = 0; i < sizeof bytes; ++i)
        EXPECT_EQ(bytes[i], want[i]) << "byte " << i;
    EXPECT_EQ(w.get32(5), 0x12345678u);

    mark = false;
    for (unsigned at : {0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFDu}) {
        w.put32(at, 1);
        w.put16(at, 1);
        w.merge32(at, ~0u, 1);
        EXPECT_EQ(w.get32(at), 0u) << at;
        EXPECT_EQ(w.get16(at), 0u) << at;
    }
    EXPECT_FALSE(mark.load());
    for (unsigned i = 0; i < sizeof bytes; ++i)
        EXPECT_EQ(bytes[i], want[i]) << "byte " << i;
}
