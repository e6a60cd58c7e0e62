// The aux bus configurations: a clip store channel is shown by one aux bus
// of the frame at a time, the showing bus becomes a pair named after it and
// the channel's machine is told; the mapped outputs that carry the bus on
// side A become pairs; aux buses 96 and 97 take part in no search.
#include "config/AuxBusConfig.h"

#include <gtest/gtest.h>

#include "config/ConfigTestSupport.h"
#include "config/MappedOutput.h"
#include "runtime/SynchronizationObject.h"

namespace aux_bus_config_test {

using namespace config_test;

namespace {

CDeviceID channelDID(unsigned short aux, unsigned short channel, SuiteIDType suite) {
    return CDeviceID(static_cast<eAuxBusClipStoreSelect>(0),
                     static_cast<AuxVideoVideoKeyBusIDType>(aux),
                     static_cast<eClipStoreChannelID>(channel), suite);
}

CDeviceID outputDID(unsigned short n) {
    return CDeviceID(CCfgOutputMapID(n));
}

class AuxBusConfigTest : public ConfigFixture {
protected:
    CAuxBusConfigs& buses() { return mConfig->getAuxBuses(); }
    short select(unsigned short aux, unsigned short channel, unsigned short v,
                 SuiteIDType suite = kSuite1) {
        return set(kPIDAuxBusClipStoreSelect, channelDID(aux, channel, suite), v);
    }
    // The aux buses machine 28 + channel was told, in order.
    std::vector<unsigned short> told(unsigned short channel) const {
        std::vector<unsigned short> out;
        const CDeviceID machine(static_cast<eSrcMachineObjectType>(2),
                                CInstanceID(static_cast<unsigned short>(28 + channel)),
                                static_cast<eEMemLevel>(0));
        for (const CFrameMsg& m : mAgent.mMessages) {
            if (m.getOperationType() != kIOCOpTypeOpActionCustom || m.getOpAction() != 10 ||
                m.getTargetDID().getID() != machine.getID())
                continue;
            unsigned short aux = 0;
            m.getParamVal1(aux);
            out.push_back(aux);
        }
        return out;
    }
};

}  // namespace

TEST_F(AuxBusConfigTest, AChannelIsShownByOneBusOfTheFrame) {
    CAuxBus& aux3 = *buses().getAuxBus(3);
    ASSERT_EQ(select(3, 2, 1), 0);
    for (unsigned short aux = 0; aux <= 95; ++aux)
        for (SuiteIDType suite : {kSuite1, kSuite2})
            EXPECT_EQ(buses().getChannelSelect(aux, suite, 2),
                      (aux == 3 && suite == kSuite1) ? 1 : 2)
                << aux << "/" << suite;
    EXPECT_EQ(buses().getChannelSelect(96, kSuite1, 2), 0);
    EXPECT_EQ(aux3.getAuxBusName(kSuite1), "CS-2");
    EXPECT_TRUE(aux3.isAuxBusPair(kSuite1));
    EXPECT_TRUE(aux3.perSuite(kSuite1)->isClipStore());
    EXPECT_FALSE(aux3.isAuxBusPair(kSuite2));
    // The buses marked taken tell the machine nothing.
    EXPECT_EQ(told(2), std::vector<unsigned short>{3});

    // Another bus cannot take it; nor can a value other than 0 or 1 be set.
    EXPECT_EQ(select(5, 2, 1), 1);
    EXPECT_EQ(select(6, 1, 7), 1);
    EXPECT_EQ(buses().getChannelSelect(5, kSuite1, 2), 2);
    // The same value again only applies it again.
    EXPECT_EQ(select(3, 2, 1), 0);

    mAgent.mMessages.clear();
    ASSERT_EQ(select(3, 2, 0), 0);
    for (unsigned short aux = 0; aux <= 95; ++aux)
        for (SuiteIDType suite : {kSuite1, kSuite2})
            EXPECT_EQ(buses().getChannelSelect(aux, suite, 2), 0);
    EXPECT_EQ(aux3.getAuxBusName(kSuite1), " ");
    EXPECT_TRUE(aux3.isAuxBusPair(kSuite1));
    EXPECT_FALSE(aux3.perSuite(kSuite1)->isClipStore());
    // Every bus of both suites, then the freeing bus itself again.
    const std::vector<unsigned short> freed = told(2);
    EXPECT_EQ(freed.size(), 193u);
    for (unsigned short aux : freed)
        EXPECT_EQ(aux, 98);

    // Aux buses 96 and 97 are outside every search.
    EXPECT_EQ(select(96, 1, 1), 1);
    EXPECT_NE(buses().getAuxBus(97), nullptr);
    EXPECT_EQ(buses().getAuxBus(98), nullptr);
}

TEST_F(AuxBusConfigTest, TheLowestShownChannelNamesTheBus) {
    ASSERT_EQ(select(10, 3, 1), 0);
    EXPECT_EQ(buses().getAuxBus(10)->getAuxBusName(kSuite1), "CS-3");
    ASSERT_EQ(select(10, 1, 1), 0);
    EXPECT_EQ(buses().getAuxBus(10)->getAuxBusName(kSuite1), "CS-1");
    ASSERT_EQ(select(10, 1, 0), 0);
    EXPECT_EQ(buses().getAuxBus(10)->getAuxBusName(kSuite1), "CS-3");
    // A name past its cap is refused.
    const CDeviceID perSuite(static_cast<eAuxBusMappingPerSuite>(0),
                             static_cast<AuxVideoVideoKeyBusIDType>(10), kSuite1);
    EXPECT_EQ(setText(kPIDAuxVVKName, perSuite, std::string(33, 'N')), kCPLSetUnsupported);
    EXPECT_EQ(buses().getAuxBus(10)->getAuxBusName(kSuite1), "CS-3");
}

// Only a pair of outputs one of which carries the bus on side A in the
// suite is converted; conditions met by different outputs are not enough.
TEST_F(AuxBusConfigTest, OnlyAPairCarryingTheBusOnSideABecomesAPair) {
    // Output 5: side B of aux 3; output 6: side A of aux 7. Output 4
    // carries aux 3 on side A (its default).
    ASSERT_EQ(set(kPIDOutputAuxBus, outputDID(5), short(3)), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDOutputIsSideA, outputDID(5), false), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDOutputAuxBus, outputDID(6), short(7)), kCPLSetSuccess);
    ASSERT_EQ(select(3, 1, 1), 0);
    for (unsigned short n : {3, 4}) {
        CMappedOutput& o = *mConfig->getMappedOutput(n);
        EXPECT_TRUE(o.isOutputAuxBusPair()) << n;
        EXPECT_EQ(o.getOriginNumber(), 3) << n;
    }
    for (unsigned short n : {5, 6})
        EXPECT_TRUE(mConfig->getMappedOutput(n)->isOutputAuxBus()) << n;
    EXPECT_EQ(mConfig->getMappedOutput(6)->getOriginNumber(), 7);
    unsigned short output = 0;
    ASSERT_TRUE(buses().isAuxMappedToOutput(3, 0, kSuite1, output));
    unsigned short other = 0;
    ASSERT_TRUE(buses().isAuxMappedToOutput(3, 5, kSuite1, other));
    EXPECT_EQ(output, other);
}

// A load restores the channels the frame has inputs for and frees the
// others.
TEST_F(AuxBusConfigTest, ALoadKeepsOnlyInstalledChannels) {
    // Buses of different output pairs: each stays mapped.
    ASSERT_EQ(select(20, 1, 1), 0);
    ASSERT_EQ(select(22, 2, 1), 0);
    ASSERT_EQ(select(24, 3, 1), 0);
    ASSERT_EQ(select(26, 4, 1), 0);
    CXmlDoc doc;
    FileHeaderInfoXML header(kFileTypeSystemConfig, doc, true);
    buses().doSave(header.getRootNode());
    const std::string text = doc.toString();
    EXPECT_NE(text.find("<AuxBus ID=\"97\""), std::string::npos);

    CSyncMutex mutex(false, "AuxBusTestMutex");
    ObjMap map;
    CAuxBusConfigs two(
        &map, mutex, [] {}, [&](unsigned short n) { return mConfig->getMappedOutput(n); },
        [] { return static_cast<unsigned short>(2); });
    CXmlDoc in;
    std::ostringstream messages;
    ASSERT_TRUE(in.parseDocument(text, messages));
    XMLNode root(in);
    ASSERT_TRUE(in.getRootNode(root));
    two.doLoad(root);
    EXPECT_EQ(two.getChannelSelect(20, kSuite1, 1), 1);
    EXPECT_EQ(two.getChannelSelect(22, kSuite1, 2), 1);
    EXPECT_EQ(two.getChannelSelect(5, kSuite2, 2), 2);
    EXPECT_EQ(two.getChannelSelect(24, kSuite1, 3), 0);
    EXPECT_EQ(two.getChannelSelect(26, kSuite1, 4), 0);
    EXPECT_EQ(two.getChannelSelect(5, kSuite1, 4), 0);
    EXPECT_TRUE(two.isClipStoreAuxBus(20, kSuite1));
    EXPECT_FALSE(two.isClipStoreAuxBus(24, kSuite1));
}

}  // namespace aux_bus_config_test
