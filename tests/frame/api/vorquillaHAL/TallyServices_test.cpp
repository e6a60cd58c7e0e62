#include "frame/api/vorquillaHAL/TallyServices.h"

#include <gtest/gtest.h>

#include <array>

#include "frame/api/HardwareSupport/BoardCSR.h"
#include "frame/api/HardwareSupport/KeptInputHADs.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaHAL/GPIOutServices.h"

namespace tally_services_test {

namespace {

uint32_t word(int board) {
    return CFiInputHAD::getInstance(board)->relayWord();
}

class TallyServices : public testing::Test {
    KeptInputHADs mBoards;
};

TEST_F(TallyServices, RelayNumbersMapToBoardsAndBits) {
    struct Case {
        unsigned long n;
        int board, relay;
    };
    const Case tally[] = {{1, 0, 1}, {24, 0, 24}, {25, 1, 1}, {120, 4, 24}, {0, 0, 0}, {121, 0, 0}};
    for (const Case& c : tally) {
        EXPECT_EQ(CTallyServices::slotIndex(c.n), c.board) << c.n;
        EXPECT_EQ(CTallyServices::relayBit(c.n), c.relay) << c.n;
    }
    const Case gpi[] = {{1, 0, 25}, {8, 0, 32}, {9, 1, 25}, {40, 4, 32}, {41, 0, 0}, {0, 0, 0}};
    for (const Case& c : gpi) {
        EXPECT_EQ(CGPIOutServices::getBoardID(c.n), c.board) << c.n;
        EXPECT_EQ(CGPIOutServices::relayBit(c.n), c.relay) << c.n;
    }
    CTallyServices t;
    CGPIOutServices g;
    EXPECT_EQ(t.getNRelays(), 120u);
    EXPECT_EQ(t.getNBlocks(), 7u);
    EXPECT_EQ(g.getNRelays(), 40u);
    EXPECT_EQ(g.getNBlocks(), 40u);
}

TEST_F(TallyServices, RelaysShareTheBoardWordAndMoveWithTheTransfer) {
    CTallyServices tally;
    CGPIOutServices gpi;
    tally.closeRelay(25);  // relay 1 of board 1
    tally.closeRelay(120);
    gpi.closeRelay(9);   // relay 25 of board 1
    gpi.closeRelay(41);  // nothing
    tally.closeRelay(0);
    EXPECT_EQ(word(0), 0xFFFFFFFFu);
    EXPECT_EQ(word(1), 0xFFFFFFFFu & ~1u & ~(1u << 24));
    EXPECT_EQ(word(4), 0xFFFFFFFFu & ~(1u << 23));

    // Nothing reaches the board before the transfer, nor while the board
    // takes no updates.
    CFiInputHAD* board = CFiInputHAD::getInstance(1);
    auto registerWord = [&] { return board->ReadReg32(CFiInputHAD::kRegRelay, 0xFFFFFFFF, 0); };
    const unsigned before = registerWord();
    gpi.transferRelayCtrl();
    EXPECT_EQ(registerWord(), before);
    board->enableUpdates();
    gpi.transferRelayCtrl();
    EXPECT_EQ(registerWord(), word(1));

    // Clearing the tally relays leaves the GPI relays, and the reverse.
    tally.clearRelays(2);
    EXPECT_EQ(word(1), 0xFFFFFFFFu & ~(1u << 24));
    tally.clearRelays(0);  // no board 0 in this numbering
    tally.clearRelays(6);
    EXPECT_EQ(word(4), 0xFFFFFFFFu & ~(1u << 23));
    gpi.clearRelays();
    EXPECT_EQ(word(1), 0xFFFFFFFFu);
    tally.clearRelays();
    EXPECT_EQ(word(4), 0xFFFFFFFFu);

    tally.closeRelay(3);
    tally.openRelay(3);
    EXPECT_EQ(word(0), 0xFFFFFFFFu);
}

// A range of relays set at once leaves every board's word as setting them
// one by one does: on one board, across two, partly or wholly out of range,
// with the GPI relays and other tally relays of the word as they were.
TEST_F(TallyServices, ARangeSetAtOnceIsWhatSettingItRelayByRelayGives) {
    struct Case {
        const char* name;
        unsigned long first;
        int count;
        uint32_t closed;
    };
    const Case cases[] = {
        {"a block", 25, 24, 0x00A5F00Fu},
        {"a block all closed", 97, 24, 0x00FFFFFFu},
        {"a block all open", 1, 24, 0},
        {"inside a board", 30, 5, 0x15u},
        {"across two boards", 20, 10, 0x2F1u},
        {"up to the last", 110, 11, 0x7FFu},
        {"past the last", 118, 6, 0x3Fu},
        {"from number 0", 0, 3, 0x7u},
        {"nothing", 5, 0, 0xFFu},
    };
    CTallyServices tally;
    CGPIOutServices gpi;
    auto words = [] {
        std::array<uint32_t, 5> w{};
        for (int b = 0; b < 5; ++b)
            w[static_cast<size_t>(b)] = word(b);
        return w;
    };
    // The same start for both: a mix of closed tally and GPI relays.
    auto start = [&] {
        tally.clearRelays();
        gpi.clearRelays();
        for (unsigned long n : {2ul, 26ul, 29ul, 31ul, 100ul, 119ul})
            tally.closeRelay(n);
        for (unsigned long n : {1ul, 10ul, 40ul})
            gpi.closeRelay(n);
    };
    // Either bank, with the other's relays in the same words as they were.
    auto check = [&](auto& bank, const Case& c) {
        SCOPED_TRACE(c.name);
        start();
        for (int k = 0; k < c.count; ++k) {
            if (c.closed >> k & 1u)
                bank.closeRelay(c.first + static_cast<unsigned long>(k));
            else
                bank.openRelay(c.first + static_cast<unsigned long>(k));
        }
        const std::array<uint32_t, 5> oneByOne = words();
        start();
        bank.setRelays(c.first, c.count, c.closed);
        EXPECT_EQ(words(), oneByOne);
    };
    for (const Case& c : cases)
        check(tally, c);
    const Case gpiCases[] = {
        {"a GPI board", 9, 8, 0xA5u},        {"the last GPI board", 33, 8, 0xFFu},
        {"a GPI board all open", 1, 8, 0},   {"GPI across two boards", 5, 8, 0x3Cu},
        {"GPI past the last", 38, 5, 0x1Fu}, {"GPI from number 0", 0, 3, 0x7u},
    };
    for (const Case& c : gpiCases)
        check(gpi, c);
    tally.clearRelays();
    gpi.clearRelays();
}

}  // namespace

}  // namespace tally_services_test
