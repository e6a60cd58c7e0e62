/*
 * Checks the crosspoint routes made when a keyer or background bus is sent to an effects channel,
 * and the return inputs reported for it. A service object stands for one M/E and writes its routes
 * into per-board images, from which routed() reads the source feeding a destination. A channel on
 * the M/E's own board needs one hop, one on another board goes over a link. Fill and cut travel as
 * neighbouring numbers, the cut one higher.
 */
#include "frame/api/vorquillaHAL/EfxSendServices.h"

#include <gtest/gtest.h>

#include "frame/api/vorquillaHAL/MEXptImages.h"

namespace efx_send_services_test {

namespace {

using haltest::meXptRouted;

class EfxSendServices : public testing::Test {
protected:
    // Opening the images again also clears earlier routes, so some tests call this in the middle
    // to start afresh.
    void SetUp() override { haltest::openMEXptImages(); }
    void TearDown() override { haltest::closeMEXptImages(); }
    static int routed(int board, unsigned destination) { return meXptRouted(board, destination); }
};

TEST_F(EfxSendServices, TheWiringTablesStartAsTheBoardsDo) {
    const uint16_t in[] = {45, 41, 37, 29, 59, 51, 43, 35};
    const uint16_t out[] = {40, 28, 4, 46, 52, 58, 70, 82};
    for (unsigned i = 0; i < 8; ++i) {
        EXPECT_EQ(CFiVorqMEXpt::inputXpt(i), in[i]);
        EXPECT_EQ(CFiVorqMEXpt::outputXpt(i), out[i]);
    }
    // 127 and 128 straddle the end of the input table: an unused entry reads 0, while an index
    // past the end gives kNoPort.
    EXPECT_EQ(CFiVorqMEXpt::inputXpt(127), 0);
    EXPECT_EQ(CFiVorqMEXpt::inputXpt(128), CFiVorqMEXpt::kNoPort);
    EXPECT_EQ(CFiVorqMEXpt::outputXpt(144), CFiVorqMEXpt::kNoPort);
}

TEST_F(EfxSendServices, AKeyerOfTheSecondMESentOverALink) {
    CEfxSendServices s(static_cast<ePhysicalMEId>(3));  // board B, second M/E
    EXPECT_EQ(s.ownFill(3), 34);
    s.setEfxSend(static_cast<KeyerIDType>(2), 1);  // channel 1 is on board A
    // Keyer index 2 is bus 3, offset 2, so its fill leaves board B on 88 + 2 = 90. Board A passes
    // it from 66 to 114, the channel's send, and the result comes back to board B on input 96 + 2
    // = 98.
    EXPECT_EQ(routed(1, 90), 34);
    EXPECT_EQ(routed(0, 114), 66);
    EXPECT_EQ(routed(0, 122), 90);
    EXPECT_EQ(routed(1, 91), 35);
    EXPECT_EQ(routed(0, 115), 67);
    EXPECT_EQ(routed(0, 123), 91);
    EXPECT_EQ(s.currentFill(3), 98);
    EXPECT_EQ(s.currentCut(3), 99);
    // The return switches the bus outputs; off puts the own sources back
    // with the channel route left in place.
    s.setEfxReturn(static_cast<KeyerIDType>(2), true);
    EXPECT_EQ(routed(1, 34), 98);
    EXPECT_EQ(routed(1, 35), 99);
    s.setEfxReturn(static_cast<KeyerIDType>(2), false);
    EXPECT_EQ(routed(1, 34), 34);
    EXPECT_EQ(routed(1, 35), 35);
    EXPECT_EQ(routed(1, 90), 34);
}

TEST_F(EfxSendServices, LocalChannelsAndEveryLink) {
    struct Case {
        int me;
        int bkgd;  // -1: keyer 0
        unsigned channel;
        int board;
        unsigned destination;
        int source;
        uint16_t fill;
    };
    // Over a link the return input is the send destination plus 8, for example 88 + 16 + 6 = 110
    // and 118. On the same board, channel 2 uses 116 and 92, two above channel 1's place because
    // each channel takes a fill and a cut.
    const Case cases[] = {
        {0, 5, 2, 0, 116, 27, 92},   // background U2 on its own board
        {7, -1, 13, 3, 114, 0, 90},  // keyer 1 of board D's first M/E
        {5, -1, 9, 2, 114, 0, 90},
        {0, -1, 8, 0, 88 + 8 + 0, 0, 96 + 8 + 0},         // A to C: link 2
        {0, -1, 12, 0, 88 + 16 + 0, 0, 96 + 16 + 0},      // A to D: link 3
        {6, 0, 7, 2, 88 + 16 + 6, 30 + 12, 96 + 16 + 6},  // C to B: link 3
    };
    for (const Case& c : cases) {
        SetUp();
        CEfxSendServices s(static_cast<ePhysicalMEId>(c.me));
        // Buses count from 1 with the keyers first, so keyer 0 is bus 1 and background 0 is bus 7.
        const int bus = c.bkgd < 0 ? 1 : c.bkgd + 7;
        if (c.bkgd < 0)
            s.setEfxSend(static_cast<KeyerIDType>(0), c.channel);
        else
            s.setEfxSend(static_cast<BkgdIDType>(c.bkgd), c.channel);
        EXPECT_EQ(routed(c.board, c.destination), c.source) << c.me << " " << c.channel;
        EXPECT_EQ(s.currentFill(bus), c.fill) << c.me << " " << c.channel;
    }
}

TEST_F(EfxSendServices, NoChannelAndTheBoardlessME) {
    CEfxSendServices s(static_cast<ePhysicalMEId>(0));
    s.setEfxSend(static_cast<KeyerIDType>(0), 3);
    EXPECT_EQ(s.currentFill(1), 94);
    // Channels end at 16, so 17 drops the earlier choice and the keyer falls back to its own
    // sources, 0 and 1.
    s.setEfxSend(static_cast<KeyerIDType>(0), 17);
    EXPECT_EQ(s.currentFill(1), 0);
    EXPECT_EQ(s.currentCut(1), 1);

    SetUp();
    CEfxSendServices ct(static_cast<ePhysicalMEId>(4));
    ct.setEfxSend(static_cast<KeyerIDType>(0), 3);
    EXPECT_EQ(ct.currentFill(1), CEfxSendServices::kNoReturn);
    EXPECT_EQ(ct.currentCut(1), CEfxSendServices::kNoReturn);
    ct.setEfxReturn(static_cast<KeyerIDType>(0), true);
    // 0xEEEE is what the images hold after opening, so this proves that neither the send nor the
    // return wrote to a board.
    for (int b = 0; b < 4; ++b)
        for (unsigned w = 0; w < CFiVorqMEXpt::kOutputs; ++w)
            ASSERT_EQ(haltest::meXptImage(b)[w], 0xEEEE);
}

}  // namespace

}  // namespace efx_send_services_test
