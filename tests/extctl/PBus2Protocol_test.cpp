#include "extctl/PBus2Protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pbus2_protocol_test {

class Line : public CPBus2LineIF {
public:
    void write(const char* data, unsigned long size) override { lines.emplace_back(data, size); }
    std::vector<std::string> lines;
};

class PBus2ProtocolTest : public testing::Test {
protected:
    PBus2ProtocolTest() : mProtocol(0) { mProtocol.setLine(&mLine); }
    std::vector<std::string> field() {
        mLine.lines.clear();
        mProtocol.servicePass();
        return mLine.lines;
    }
    Line mLine;
    CPBus2Protocol mProtocol;
};

using Lines = std::vector<std::string>;

TEST_F(PBus2ProtocolTest, OneFieldsRequestsMergeIntoOneCommandEach) {
    EXPECT_TRUE(mProtocol.learn(0, 5));
    EXPECT_TRUE(mProtocol.learn(2, 5));
    EXPECT_TRUE(mProtocol.trigger(1, 3));
    EXPECT_TRUE(mProtocol.recall(23, 0xFFF));
    EXPECT_TRUE(mProtocol.learn(1, 6));
    EXPECT_EQ(field(), (Lines{"L000005005\r", "L000002006\r", "R800000FFF\r", "T0000023\r"}));
    // Sent once: the next field has nothing.
    EXPECT_EQ(field(), Lines{});
}

TEST_F(PBus2ProtocolTest, ARequestGoesOutOnTheFieldAfterItWasMade) {
    mProtocol.recall(4, 9);
    EXPECT_EQ(field(), Lines{"R000010009\r"});
    mProtocol.recall(4, 9);
    mProtocol.recall(5, 9);
    EXPECT_EQ(field(), Lines{"R000030009\r"});
}

TEST_F(PBus2ProtocolTest, AddressesAbove23AndTriggersPastTheirDigitAreRefused) {
    for (unsigned short address : {24, 31, 32})
        EXPECT_FALSE(mProtocol.learn(address, 1)) << address;
    EXPECT_FALSE(mProtocol.trigger(0, 16));
    EXPECT_TRUE(mProtocol.learn(0, 4095));
    EXPECT_EQ(field(), Lines{"L000001FFF\r"});
}

// A register past three digits goes out as its low 12 bits and merges with
// the register that has the same ones.
TEST_F(PBus2ProtocolTest, ARegisterPastThreeDigitsSendsItsLow12Bits) {
    EXPECT_TRUE(mProtocol.learn(0, 4096));
    EXPECT_TRUE(mProtocol.learn(1, 0));
    EXPECT_TRUE(mProtocol.recall(2, 4096));
    EXPECT_TRUE(mProtocol.recall(3, 0x1005));
    EXPECT_TRUE(mProtocol.recall(4, 5));
    EXPECT_EQ(field(), (Lines{"L000003000\r", "R000004000\r", "R000018005\r"}));
}

TEST_F(PBus2ProtocolTest, EveryDistinctRegisterOfAFieldGoesOutOnce) {
    for (unsigned short t = 0; t < 16; ++t)
        mProtocol.trigger(0, t);
    for (unsigned short r = 0; r < 4096; ++r)
        mProtocol.learn(0, r);
    const Lines sent = field();
    EXPECT_EQ(sent.size(), 4096u + 16u);
    EXPECT_EQ(sent.front(), "L000001000\r");
}

TEST(PBus2Listeners, CountsEachDeviceOnce) {
    CPBus2Protocol protocol(3);
    EXPECT_TRUE(protocol.noListeners());
    protocol.addListener(4);
    protocol.addListener(4);
    protocol.addListener(24);
    EXPECT_FALSE(protocol.noListeners());
    protocol.removeListener(4);
    protocol.removeListener(4);
    EXPECT_TRUE(protocol.noListeners());
    EXPECT_EQ(protocol.getID(), 3);
    EXPECT_FALSE(protocol.isOpen());
}

}  // namespace pbus2_protocol_test
