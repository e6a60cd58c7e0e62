#include "frame/api/vorquillaHAL/TELLHal.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frame/api/HardwareSupport/FiTeDPRAM.h"

namespace tellhal_test {

namespace {

TEST(TELLHal, ChannelStatusesFollowTheirMEPairs) {
    CTELLHal* hal = CTELLHal::Instance();
    for (int me = 0; me < kNumPhysicalMEIds; ++me)
        hal->informPhysicalMEStatus(static_cast<ePhysicalMEId>(me), 0);
    hal->informPhysicalMEStatus(kPhysicalMEId_MEA2, 2);
    hal->informPhysicalMEStatus(kPhysicalMEId_ME91, 1);  // no channels
    hal->informPhysicalMEStatus(kMESlotAD2, 1);          // the last pair
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(hal->getTEChannelStatus(c), c < 4 ? 2 : c >= 12 ? 1 : 0) << c;
    EXPECT_EQ(hal->getTEChannelStatus(16), 0);
    EXPECT_EQ(hal->getTEChannelStatus(-1), 0);
}

TEST(TELLHal, ValuesAreBuiltWithTheLatestStandard) {
    for (int me = 0; me < kNumPhysicalMEIds; ++me)
        CFiTeDPRAM::createImage(static_cast<ePhysicalMEId>(me));
    CTELLHal* hal = CTELLHal::Instance();
    hal->setTEVideoStandards(0x21);
    hal->setTEVideoStandards(0x402);
    CTELL values;
    hal->loadTEValues(values, 9);
    const uint8_t* block = CTEPacketizer::packetImageAddrGet(18);
    ASSERT_NE(block, nullptr);
    uint32_t standard = 0;
    std::memcpy(&standard, block + 12, sizeof standard);
    EXPECT_EQ(standard, 0x402u);
}

}  // namespace

}  // namespace tellhal_test
