#include "frame/api/vorquillaBoards/BoardMemoryTools.h"

#include <gtest/gtest.h>

#include "frame/api/ScriptedCallbacks.h"

#include <cstring>
#include <deque>
#include <vector>

#include "runtime/menutree.h"

namespace {

class BoardMemoryToolsTest : public testing::Test {
protected:
    BoardMemoryToolsTest() : mMemory(0x400), mWindow{mMemory.data(), mMemory.size()} {
        for (size_t i = 0; i < mMemory.size(); ++i)
            mMemory[i] = static_cast<unsigned char>(i);
    }
    void command(const char* line) { std::snprintf(CMenuTree::getLastCommand(), 64, "%s", line); }
    uint32_t longAt(size_t offset) {
        uint32_t v;
        std::memcpy(&v, &mMemory[offset], 4);
        return v;
    }
    std::vector<unsigned char> mMemory;
    MemoryWindow mWindow;
    ScriptedCallbacks mIo;
};

TEST_F(BoardMemoryToolsTest, LongPokeWritesConsecutiveLongsSkippingWordsThatDoNotParse) {
    command("LongPoke 10 1 2 x 3");
    EXPECT_TRUE(CBoardMemoryTools::longPoke(mIo, mWindow));
    EXPECT_EQ(1u, longAt(0x10));
    EXPECT_EQ(2u, longAt(0x14));
    EXPECT_EQ(3u, longAt(0x18));
}

TEST_F(BoardMemoryToolsTest, OffsetsOutsideTheWindowAreRefused) {
    const std::vector<unsigned char> before = mMemory;
    // Multi-value poke that would run past the end stops at the edge.
    command("LongPoke 3F8 1 2 3");
    EXPECT_TRUE(CBoardMemoryTools::longPoke(mIo, mWindow));
    EXPECT_EQ(1u, longAt(0x3F8));
    EXPECT_EQ(2u, longAt(0x3FC));
    EXPECT_NE(std::string::npos, mIo.mShown.find("Offset 0x400 is outside the modelled"));

    command("LongPoke 400");
    mIo.mAnswers = {"5"};
    EXPECT_TRUE(CBoardMemoryTools::longPoke(mIo, mWindow));
    command("LongPeek 1000000");
    EXPECT_TRUE(CBoardMemoryTools::longPeek(mIo, mWindow));
    // An absolute address far from the window.
    command("BlockPeek _1000");
    EXPECT_TRUE(CBoardMemoryTools::blockWordPeek(mIo, mWindow));
    EXPECT_NE(std::string::npos,
              mIo.mShown.find("Address 0x1000 is outside the modelled registers\n"));
    mIo.mAnswers = {"400"};
    EXPECT_TRUE(CBoardMemoryTools::wordPeek(mIo, mWindow));
    mIo.mAnswers = {"FFFFFFFF"};
    EXPECT_TRUE(CBoardMemoryTools::wordPoke(mIo, mWindow));
    EXPECT_EQ(0, std::memcmp(before.data(), mMemory.data(), 0x3F8));
}

TEST_F(BoardMemoryToolsTest, SteppingStopsAtTheWindowEdges) {
    // Long peek at the last long: N is refused, P walks back and stops at 0.
    command("LongPeek 3FC");
    mIo.mAnswers = {"N", "P", "X"};
    EXPECT_TRUE(CBoardMemoryTools::longPeek(mIo, mWindow));
    EXPECT_NE(std::string::npos, mIo.mShown.find("outside the modelled registers"));
    char expect[64];
    std::snprintf(expect, sizeof expect, "%08X  %08x\n",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(mMemory.data() + 0x3F8)),
                  longAt(0x3F8));
    EXPECT_NE(std::string::npos, mIo.mShown.find(expect));

    // wordPeek at 0: P stays; an odd offset shows the even word below.
    command("Peek");
    mIo.mShown.clear();
    mIo.mAnswers = {"0", "P", "X"};
    EXPECT_TRUE(CBoardMemoryTools::wordPeek(mIo, mWindow));
    EXPECT_NE(std::string::npos, mIo.mShown.find("contains value: 0x0100\n"));
    EXPECT_EQ(std::string::npos, mIo.mShown.find("contains value: 0xFFFE\n"));
    mIo.mShown.clear();
    mIo.mAnswers = {"5", "X"};
    EXPECT_TRUE(CBoardMemoryTools::wordPeek(mIo, mWindow));
    EXPECT_NE(std::string::npos, mIo.mShown.find("contains value: 0x0504\n"));
    // A failed key prompt ends a peek tool with false.
    mIo.mAnswers = {"4"};
    EXPECT_FALSE(CBoardMemoryTools::wordPeek(mIo, mWindow));
}

TEST_F(BoardMemoryToolsTest, BlockPeekUnitsAndPreviousBlock) {
    // Unit 3 falls back to 2-byte units; P from 0x120 goes to 0x20, then 0.
    command("BlockPeek 120 3");
    mIo.mAnswers = {"P", "P", "X"};
    EXPECT_TRUE(CBoardMemoryTools::blockWordPeek(mIo, mWindow));
    auto addr = [&](size_t offset) {
        char text[16];
        std::snprintf(text, sizeof text, "%08X ",
                      static_cast<unsigned>(reinterpret_cast<uintptr_t>(mMemory.data() + offset)));
        return std::string(text);
    };
    EXPECT_NE(std::string::npos, mIo.mShown.find(addr(0x120) + "2120 2322 2524 2726  2928"));
    EXPECT_NE(std::string::npos, mIo.mShown.find(addr(0x20) + "2120 "));
    EXPECT_NE(std::string::npos, mIo.mShown.find(addr(0x0) + "0100 "));
    // The last block is cut at the window's end.
    mIo.mShown.clear();
    command("BlockPeek 3F0 1");
    mIo.mAnswers = {"X"};
    EXPECT_TRUE(CBoardMemoryTools::blockWordPeek(mIo, mWindow));
    EXPECT_NE(std::string::npos,
              mIo.mShown.find(addr(0x3F0) + "F0 F1 F2 F3 F4 F5 F6 F7  F8 F9 FA FB FC FD FE FF \n"));
    EXPECT_EQ(std::string::npos, mIo.mShown.find(addr(0x400)));
}

}  // namespace
