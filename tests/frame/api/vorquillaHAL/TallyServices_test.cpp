#include "frame/api/vorquillaHAL/TallyServices.h"

#include <gtest/gtest.h>

#include "frame/api/HardwareSupport/BoardCSR.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaHAL/GPIOutServices.h"

namespace tally_services_test {

namespace {

uint32_t word(int board) {
    return CFiInputHAD::getInstance(board)->relayWord();
}

TEST(TallyServices, RelayNumbersMapToBoardsAndBits) {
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

TEST(TallyServices, RelaysShareTheBoardWordAndMoveWithTheTransfer) {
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

}  // namespace

}  // namespace tally_services_test
