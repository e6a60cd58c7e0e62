#include "frame/api/vorquillaBoards/BoardMemoryTools.h"

#include <gtest/gtest.h>

#include "frame/api/ScriptedCallbacks.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "frame/api/TempFrameDisk.h"
#include "platform/FrameRoot.h"
#include "runtime/menutree.h"

namespace board_memory_tools_test {

namespace {

class BoardMemoryToolsTest : public testing::Test {
protected:
    BoardMemoryToolsTest() : mMemory(0x400), mWindow{mMemory.data(), mMemory.size()} {
        for (size_t i = 0; i < mMemory.size(); ++i)
            mMemory[i] = static_cast<unsigned char>(i);
    }
    void command(const char* line) {
        std::snprintf(CMenuTree::getLastCommand(), CMenuTree::kLastCommandSize, "%s", line);
    }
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

std::string hexAddress(const void* p) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)));
    return text;
}

TEST_F(BoardMemoryToolsTest, TwentyBitRegistersSplitIntoTwoWords) {
    command("LongBy4Poke 3 12345");
    EXPECT_TRUE(CBoardMemoryTools::longBy4Poke(mIo, mWindow));
    EXPECT_EQ(0x2345u, longAt(12) & 0xFFFF);
    EXPECT_EQ(0x1u, longAt(12) >> 16);
    // The address shown is base + register number; P stops at register 0.
    command("LongBy4Peek 3");
    mIo.mAnswers = {"P", "P", "P", "P", "X"};
    EXPECT_TRUE(CBoardMemoryTools::longBy4Peek(mIo, mWindow));
    EXPECT_NE(std::string::npos, mIo.mShown.find(hexAddress(mMemory.data() + 3) + "  12345\n"));
    EXPECT_NE(std::string::npos, mIo.mShown.find(hexAddress(mMemory.data()) + "  "));
    // Interactive poke: only bits 16-19 reach the second word.
    command("LongBy4Poke");
    mIo.mAnswers = {"5", "FABCDE", "X"};
    EXPECT_TRUE(CBoardMemoryTools::longBy4Poke(mIo, mWindow));
    EXPECT_EQ(0xABCDEu, longAt(20));
    EXPECT_NE(std::string::npos, mIo.mShown.find("\nValue to poke at offset 5 (hex)"));
    // The last register is 0xFF; 0x100 would leave the window.
    const std::vector<unsigned char> before = mMemory;
    command("LongBy4Poke FF 1 2");
    EXPECT_TRUE(CBoardMemoryTools::longBy4Poke(mIo, mWindow));
    EXPECT_EQ(1u, longAt(0x3FC));
    EXPECT_EQ(0, std::memcmp(before.data(), mMemory.data(), 0x3FC));
    mIo.mShown.clear();
    command("LongBy4Peek 100");
    EXPECT_TRUE(CBoardMemoryTools::longBy4Peek(mIo, mWindow));
    EXPECT_NE(std::string::npos, mIo.mShown.find("Offset 0x400 is outside the modelled"));
}

TEST_F(BoardMemoryToolsTest, TwentyBitBlockShowsFourRegistersALine) {
    command("LongBy4BlockPeek 20");
    mIo.mAnswers = {"P", "P", "X"};
    EXPECT_TRUE(CBoardMemoryTools::longBy4BlockPeek(mIo, mWindow));
    // Register 0x20 is the words 0x8180 and 0x8382: 0x28180.
    EXPECT_NE(std::string::npos,
              mIo.mShown.find(hexAddress(mMemory.data() + 0x20) + "  28180 68584 A8988 E8D8C \n"));
    EXPECT_NE(std::string::npos, mIo.mShown.find(hexAddress(mMemory.data() + 0x24) + "  "));
    EXPECT_NE(std::string::npos, mIo.mShown.find(hexAddress(mMemory.data() + 0x10) + "  "));
    EXPECT_NE(std::string::npos, mIo.mShown.find(hexAddress(mMemory.data()) + "  20100 "));
}

class LongBlockPeekTest : public BoardMemoryToolsTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(mDisk.ok());
        gFileSystemRoot = "C:\\";
        // The comment the tool reads from the console.
        std::ofstream(mRoot / "stdin.txt") << "first run\n";
        ASSERT_NE(std::freopen((mRoot / "stdin.txt").c_str(), "r", stdin), nullptr);
    }
    std::string logText(const char* name) {
        std::ifstream in(mRoot / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    TempFrameDisk mDisk{"memtools", false};
    const std::filesystem::path& mRoot = mDisk.root();
};

TEST_F(LongBlockPeekTest, DumpsGoToTheConsoleAndTheLogFile) {
    command("LongBlockPeek 120 dump.log");
    mIo.mAnswers = {"P", "P", "X"};
    testing::internal::CaptureStdout();
    EXPECT_TRUE(CBoardMemoryTools::longBlockPeek(mIo, mWindow));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, mIo.mShown.find("Appending displayed data to dump.log\n"));
    char first[64];
    std::snprintf(first, sizeof first, "%p  23222120 27262524 2B2A2928 2F2E2D2C \n",
                  static_cast<void*>(mMemory.data() + 0x120));
    EXPECT_NE(std::string::npos, mIo.mShown.find(first)) << mIo.mShown;
    EXPECT_NE(std::string::npos, printed.find(", offset: 00000120"));
    EXPECT_NE(std::string::npos, printed.find(", offset: 00000020"));
    EXPECT_NE(std::string::npos, printed.find(", offset: 00000000"));
    const std::string log = logText("dump.log");
    EXPECT_EQ(0u, log.find("#first run\n"));
    EXPECT_NE(std::string::npos, log.find(first));
    // 64 longs a block, three blocks, each with its empty first line.
    size_t lines = 0;
    for (char c : log)
        lines += c == '\n';
    EXPECT_EQ(1u + 3 * 17, lines);
}

TEST_F(LongBlockPeekTest, LogNamesLeavingTheDiskOrTooLongAreRefused) {
    const std::string longName(CBoardMemoryTools::kMaxLogNameLength + 1, 'a');
    for (const std::string& name : {std::string("..\\..\\escape.log"), longName}) {
        mIo.mShown.clear();
        command(("LongBlockPeek 3F0 " + name).c_str());
        mIo.mAnswers = {"N", "X"};
        testing::internal::CaptureStdout();
        EXPECT_TRUE(CBoardMemoryTools::longBlockPeek(mIo, mWindow));
        testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, mIo.mShown.find("Could not open ")) << name;
        // The dump goes on without the file and stops at the window's end.
        EXPECT_NE(std::string::npos, mIo.mShown.find("Offset 0x4F0 is outside the modelled"));
    }
    EXPECT_FALSE(std::filesystem::exists(mRoot.parent_path() / "escape.log"));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(mRoot),
                               std::filesystem::directory_iterator()));
}

}  // namespace

}  // namespace board_memory_tools_test
