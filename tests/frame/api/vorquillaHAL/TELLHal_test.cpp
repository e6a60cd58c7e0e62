/*
 * Checks that the CTELLHal singleton maps M/E statuses to channels and builds packets with the
 * current video standard.
 */
#include "frame/api/vorquillaHAL/TELLHal.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frame/api/HardwareSupport/TeImages.h"

namespace tellhal_test {

namespace {

// The layer is the process's one: what a test sets goes back as it was.
class TELLHal : public testing::Test {
protected:
    TELLHal() : mStandard(mHal->getTEVideoStandard()) {
        for (int pair = 0; pair < kPairs; ++pair)
            mStatus[pair] = mHal->getTEChannelStatus(pair * CTELLHal::kChannelsPerMEPair);
    }
    ~TELLHal() override {
        mHal->setTEVideoStandards(mStandard);
        // Informing one M/E sets the status for its whole pair, so the first of each pair is
        // enough to restore all channels.
        for (int pair = 0; pair < kPairs; ++pair)
            mHal->informPhysicalMEStatus(firstME(pair), mStatus[pair]);
    }
    // ME-91 sits between the B and C pairs.
    static ePhysicalMEId firstME(int pair) {
        // Pairs 0 to 3 start at M/E 0, 2, 5 and 7; id 4 is skipped.
        return static_cast<ePhysicalMEId>(pair < 2 ? 2 * pair : 2 * pair + 1);
    }

    static constexpr int kPairs = CTELLHal::kNumChannels / CTELLHal::kChannelsPerMEPair;
    // Must stay above mStandard: members are initialized in the order of declaration, and the
    // constructor reads the standard through this pointer.
    CTELLHal* const mHal = CTELLHal::Instance();
    const unsigned short mStandard;
    int mStatus[kPairs];
};

TEST_F(TELLHal, ChannelStatusesFollowTheirMEPairs) {
    for (int me = 0; me < kNumPhysicalMEIds; ++me)
        mHal->informPhysicalMEStatus(static_cast<ePhysicalMEId>(me), 0);
    mHal->informPhysicalMEStatus(kPhysicalMEId_MEA2, 2);
    mHal->informPhysicalMEStatus(kPhysicalMEId_ME91, 1);  // no channels
    mHal->informPhysicalMEStatus(kMESlotAD2, 1);          // the last pair
    // The second M/E of a pair sets all four channels, and numbers outside 0 to 15 read as 0.
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(mHal->getTEChannelStatus(c), c < 4 ? 2 : c >= 12 ? 1 : 0) << c;
    EXPECT_EQ(mHal->getTEChannelStatus(16), 0);
    EXPECT_EQ(mHal->getTEChannelStatus(-1), 0);
}

TEST_F(TELLHal, ValuesAreBuiltWithTheLatestStandard) {
    TeImages images;
    mHal->setTEVideoStandards(0x21);
    mHal->setTEVideoStandards(0x402);
    CTELL values;
    mHal->loadTEValues(values, 9);
    // Values loaded for 9 are found in packet 18, with the standard 12 bytes in.
    const uint8_t* block = CTEPacketizer::packetImageAddrGet(18);
    ASSERT_NE(block, nullptr);
    uint32_t standard = 0;
    std::memcpy(&standard, block + 12, sizeof standard);
    EXPECT_EQ(standard, 0x402u);
}

}  // namespace

}  // namespace tellhal_test
