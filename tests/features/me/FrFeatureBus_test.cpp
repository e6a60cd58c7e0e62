// The M/E crosspoint bus: its override and hold sources, events with too
// little data, and E-MEM loads that are held to the source range.
#include "features/me/FrFeatureBus.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "emem/FakeSublevel.h"
#include "features/me/MEFakes.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"

namespace fr_feature_bus_test {

namespace {

CDeviceID busDevice() {
    return CDeviceID(kLogicalME2, static_cast<BkgdIDType>(3), static_cast<eEMemLevel>(0));
}

short setBool(CFrFeatureBus& bus, unsigned short pid, bool on) {
    CPISetData set(static_cast<PIDType>(pid), bus.getDevice().getID(), kCpl2Absolute, false);
    set.setVal(on);
    set.setFieldAccurate(true);
    return bus.setAbsNoSourceChangeDelay(set);
}

}  // namespace

TEST(FrFeatureBus, TheOverrideRestoresThePanelsSources) {
    CFrFeatureBus bus(busDevice(), kSuite1, nullptr, nullptr);
    bus.refBusSourceFront() = 5;
    bus.setHoldSourceFront();
    bus.refBusSourceFront() = 7;  // E-MEM moved it
    EXPECT_EQ(setBool(bus, CFrFeatureBus::kPIDIsXptOverride, true), kCPLSetSuccess);
    EXPECT_EQ(bus.hcBusSourceFront(), 5);
    EXPECT_EQ(bus.hcBusSourceBack(), CFrFeatureBus::kSourceBlack);  // no hold: left alone
    setBool(bus, CFrFeatureBus::kPIDIsXptOverride, false);
    bus.refBusSourceFront() = 9;
    setBool(bus, CFrFeatureBus::kPIDIsXptOverride, true);
    EXPECT_EQ(bus.hcBusSourceFront(), 9);
}

TEST(FrFeatureBus, EventsWithTooLittleDataAreIgnored) {
    CFrFeatureBus bus(busDevice(), kSuite1, nullptr, nullptr);
    const unsigned char one[1] = {5};
    for (unsigned short eid :
         {CFrFeatureBus::kEventDelegate, CFrFeatureBus::kEventBusSourceSelect}) {
        CpiEventData event(eid, bus.getDevice().getID());
        event.setExtraData(one, sizeof one);  // read past its end, this would fault
        bus.enjoyEvent(event);
        CpiEventData empty(eid, bus.getDevice().getID());
        bus.enjoyEvent(empty);
    }
    EXPECT_EQ(bus.hcBusSourceFront(), CFrFeatureBus::kSourceBlack);
    testing::internal::CaptureStdout();
    CpiEventData clear(CFrFeatureBus::kEventClearWorkBuffer, bus.getDevice().getID());
    bus.enjoyEvent(clear);
    EXPECT_NE(
        testing::internal::GetCapturedStdout().find("Bus: Invalid data pointer from CpiEventData!"),
        std::string::npos);
}

TEST(FrFeatureBus, ALoadedRegisterIsHeldToTheSourceRange) {
    mefakes::FakeMEResources resources;
    CFrFeatureBus bus(busDevice(), kSuite1, nullptr, nullptr);
    FakeMasterEMem master;
    FakeSublevel sublevel(master);
    sublevel.addParam([&bus](CKfLearnSubOp& op) { bus.learnRegister(op); });
    sublevel.registerParams();
    const CKfCellID cell(12, 0);
    ASSERT_EQ(sublevel.storage().addPage(cell), 0);

    struct Case {
        unsigned short front, back, expectedFront, expectedBack;
    };
    for (const Case& c : {Case{900, 0, 809, 1}, Case{0, 65535, 1, 809}, Case{741, 5, 741, 5}}) {
        CXmlDoc doc;
        std::ostringstream messages;
        ASSERT_TRUE(doc.createDocument("Bus", messages));
        XMLNode root(doc);
        ASSERT_TRUE(doc.getRootNode(root));
        SimpleXML<unsigned short> front(root, c.front, "BusSourceFront");
        root << front;
        SimpleXML<unsigned short> back(root, c.back, "BusSourceBack");
        root << back;

        testing::internal::CaptureStdout();
        bus.doEMemLoad(root, cell);
        bus.recallRegister(cell);
        // Later fields read the near source of both sides.
        for (bool backSelected : {false, true}) {
            bus.setBackSourceSelected(backSelected);
            EXPECT_EQ(bus.hcGetNearSourceID(), backSelected ? c.expectedBack : c.expectedFront);
            bus.fillEngSource();
            bus.cutSourceAliasSource();
        }
        bus.setBackSourceSelected(false);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("Bus has bad Near source"), std::string::npos) << out;
        EXPECT_EQ(bus.hcBusSourceFront(), c.expectedFront);
        EXPECT_EQ(bus.hcBusSourceBack(), c.expectedBack);
    }
}

TEST(FrFeatureBus, TheGettersMapThroughTheSuitesRemapping) {
    mefakes::FakeMEResources resources;
    CFrFeatureBus bus(busDevice(), kSuite1, nullptr, nullptr);
    bus.refBusSourceFront() = mefakes::kFirstDistinctAlias;
    bus.refBusSourceBack() = mefakes::kFirstDistinctAlias + 1;
    EXPECT_EQ(bus.fillEngSource(), resources.eng(mefakes::kFirstDistinctAlias));
    bus.setBackSourceSelected(true);
    EXPECT_EQ(bus.fillSourceAliasSource(), mefakes::kFirstDistinctAlias + 1);
    EXPECT_EQ(bus.fillEngSource(), resources.eng(mefakes::kFirstDistinctAlias + 1));
    EXPECT_NE(bus.fillEngSource(), resources.eng(mefakes::kFirstDistinctAlias));

    // Unbound (suite 2): no source.
    CFrFeatureBus unbound(busDevice(), kBothSuites, nullptr, nullptr);
    EXPECT_EQ(unbound.fillEngSource(), 0);
}

}  // namespace fr_feature_bus_test
