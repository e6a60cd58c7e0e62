// A keyer as a linkable bus: its key bus drives slave buses through their
// substitution tables and follows a master of its own; every walk ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "emem/EMemSublevel.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/keyer/KeyerColourUnits.h"
#include "features/me/LinkableBus.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"

namespace keyer_bus_linking_test {

namespace {

// Every bus follows through one table: source s gives s + shift, and the
// source named unmapped gives 0.
class CTableLinking : public CBusLinkingIF {
public:
    unsigned short getSubstitutionTable(SuiteIDType, unsigned short) const override { return table; }
    unsigned short getLinkedSourceId(SuiteIDType, unsigned short,
                                     unsigned short master) const override {
        return master == unmapped ? 0 : static_cast<unsigned short>(master + shift);
    }
    bool isInhibitingAllBusLinks(SuiteIDType) const override { return inhibit; }
    bool isBusHoldInhibitingAllBusLinks(SuiteIDType) const override { return holdInhibits; }
    void setLinkableBus(unsigned short, CLinkableBus*) override {}
    void addBusLinkingMasterBus(CLinkableBus* bus) override { queued.push_back(bus); }

    unsigned short table = 0;
    unsigned short shift = 1;
    unsigned short unmapped = 0;
    bool inhibit = false;
    bool holdInhibits = false;
    std::vector<CLinkableBus*> queued;
};

struct Keyers {
    Keyers() {
        for (int k = 0; k < 3; ++k) {
            keyers.push_back(std::make_unique<CFrFeatureKeyer>(
                CDeviceID(kLogicalME1, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0)),
                kSuite1, nullptr, kLogicalME1, static_cast<KeyerIDType>(k)));
            keyers.back()->setBusLinking(&linking);
        }
        // Keyer 1 follows keyer 0, keyer 2 follows keyer 1.
        EXPECT_TRUE(keyers[0]->addSlaveBus(keyers[1].get()));
        EXPECT_TRUE(keyers[1]->addSlaveBus(keyers[2].get()));
    }
    CFrFeatureKeyer& k(int n) { return *keyers[n]; }
    short select(int n, unsigned short source, bool front = true) {
        CPISetData set(static_cast<PIDType>(front ? CFrFeatureKeyerBusGrp::kPIDBusSourceFillFront
                                                  : CFrFeatureKeyerBusGrp::kPIDBusSourceFillBack),
                       k(n).getDevice().getID(), kCpl2Absolute, false);
        set.setFieldAccurate(true);
        set.setVal(source);
        return front ? k(n).changeSourceFront(set) : k(n).changeSourceBack(set);
    }
    unsigned short fill(int n) { return k(n).readonlyBusGrp().getFrontFillSourceID(); }
    unsigned short cut(int n) { return k(n).readonlyBusGrp().getFrontCutSourceID(); }

    CTableLinking linking;
    std::vector<std::unique_ptr<CFrFeatureKeyer>> keyers;
};

}  // namespace

// A master's change goes down the chain, each slave's fill and cut taking
// its table's source.
TEST(KeyerBusLinking, SlavesFollowTheMasterDownTheChain) {
    Keyers r;
    EXPECT_EQ(r.select(0, 12), kCPLSetSuccess);
    EXPECT_EQ(r.fill(0), 12);
    EXPECT_EQ(r.fill(1), 13);
    EXPECT_EQ(r.cut(1), 13);
    EXPECT_EQ(r.fill(2), 14);
    EXPECT_EQ(r.cut(2), 14);
    EXPECT_EQ(r.select(0, 20, false), kCPLSetSuccess);
    EXPECT_EQ(r.k(2).readonlyBusGrp().getBackFillSourceID(), 22);
    EXPECT_EQ(r.k(2).readonlyBusGrp().getBackCutSourceID(), 22);
}

// When a slave keeps its source: no table, no mapping, its link switched
// off or unassigned, links inhibited.
TEST(KeyerBusLinking, ASlaveKeepsItsSourceWhereTheRulesSaySo) {
    struct Case {
        const char* name;
        void (*arrange)(Keyers&);
    };
    const Case cases[] = {
        {"no table", [](Keyers& r) { r.linking.table = CBusLinkingIF::kNoTable; }},
        {"unmapped", [](Keyers& r) { r.linking.unmapped = 40; }},
        {"link switched off", [](Keyers& r) { r.k(1).enableBusLinking(false); }},
        {"not assigned", [](Keyers& r) { r.k(1).setBusLinksAssigned(false); }},
        {"links inhibited", [](Keyers& r) { r.linking.inhibit = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Keyers r;
        r.select(0, 30);
        ASSERT_EQ(r.fill(1), 31);
        c.arrange(r);
        EXPECT_EQ(r.select(0, 40), kCPLSetSuccess);
        EXPECT_EQ(r.fill(0), 40);
        EXPECT_EQ(r.fill(1), 31);
        EXPECT_EQ(r.fill(2), 32) << "nothing passed on below a slave that kept its source";
        EXPECT_FALSE(r.k(1).isEMemSetSourceFrontSelection()) << "the mark is cleared anyway";
    }
    // A slave E-MEM has just recalled keeps its source on the pass that
    // hands the recall on, and follows the next one.
    Keyers r;
    r.k(1).setEMemSourceFrontSelection(true);
    r.k(0).changeSourceFrontForLinkedBuses(50);
    EXPECT_NE(r.fill(1), 51);
    EXPECT_FALSE(r.k(1).isEMemSetSourceFrontSelection());
    r.k(0).changeSourceFrontForLinkedBuses(60);
    EXPECT_EQ(r.fill(1), 61);
    EXPECT_EQ(r.fill(2), 62);
}

// A loop of links planted behind the link rules ends the walk with a line.
TEST(KeyerBusLinking, APlantedLoopEndsTheWalk) {
    Keyers r;
    // Keyer 2 drives keyer 0 again: addSlaveBus would refuse a linked bus,
    // so the loop is planted through the lists as a damaged state would be.
    r.k(0).setLinked(false);
    ASSERT_TRUE(r.k(2).addSlaveBus(&r.k(0)));
    testing::internal::CaptureStdout();
    EXPECT_EQ(r.select(0, 100), kCPLSetSuccess);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Bus link loop"), std::string::npos) << printed;
    EXPECT_EQ(r.fill(0), 100) << "the master is not changed again by its own loop";
    EXPECT_EQ(r.fill(2), 102);
}

// An E-MEM recall that moves a master's sources hands the master to the
// bus-linking task; its hand-off then moves the slaves. A held recall does
// not.
TEST(KeyerBusLinking, ARecallHandsTheMasterToTheLinkingTask) {
    Keyers r;
    r.select(0, 12);
    CEMemSublevel* sublevel = r.k(0).getEMemObject();
    ASSERT_NE(sublevel, nullptr);
    const CKfCellID cell(5, 0);
    sublevel->addPage(cell);
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
    r.k(0).learnRegister(op);
    r.select(0, 20);
    ASSERT_EQ(r.fill(1), 21);

    r.k(0).recallRegister(cell);
    EXPECT_EQ(r.fill(0), 12);
    EXPECT_TRUE(r.k(0).isEMemSetSourceFrontSelection());
    ASSERT_EQ(r.linking.queued.size(), 1u);
    EXPECT_EQ(r.linking.queued[0], &r.k(0));
    EXPECT_EQ(r.fill(1), 21) << "the slaves wait for the task";
    r.k(0).changeSourceForLinkedBuses();
    EXPECT_EQ(r.fill(1), 13);
    EXPECT_EQ(r.fill(2), 14);
}

}  // namespace keyer_bus_linking_test

namespace keyer_bus_linking_test {

// The bus status: processing or correction on marks the key bus
// uncalibrated as soon as it changes; a keyer without hardware is not in
// time with the frame.
TEST(KeyerBusStatus, ProcessingMarksTheBusUncalibratedAndReleaseAsynchronized) {
    CFrFeatureKeyer k(CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0)),
                      kSuite1, nullptr, kLogicalME1, static_cast<KeyerIDType>(0));
    k.update();
    EXPECT_TRUE(k.isBusAsynchronized());
    k.physicalAcquired(static_cast<ePhysicalMEId>(0));
    EXPECT_FALSE(k.isBusAsynchronized());
    EXPECT_FALSE(k.isBusUncalibrated());

    CFrFeatureVideoProc& vp = k.getColourUnits().videoProc();
    vp.params().mPosterizeEnable = true;
    vp.notifyObservers();
    EXPECT_TRUE(k.isBusUncalibrated());
    vp.params().mPosterizeEnable = false;
    vp.notifyObservers();
    EXPECT_FALSE(k.isBusUncalibrated());
    k.physicalReleased();
    EXPECT_TRUE(k.isBusAsynchronized());
}

}  // namespace keyer_bus_linking_test
