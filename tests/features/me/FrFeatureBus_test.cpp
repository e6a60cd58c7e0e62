// The M/E crosspoint bus: its override and hold sources, events with too
// little data, and E-MEM loads that are held to the source range.
#include "features/me/FrFeatureBus.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "config/ArcChannel.h"
#include "config/SuiteProfile.h"
#include "emem/FakeSublevel.h"
#include "features/me/MEFakes.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"

namespace fr_feature_bus_test {

namespace {

// Several CDeviceID constructors take a logical M/E first, so the casts do real work: the enum
// types of 3 and 0 pick the overload for a background and an E-MEM level.
CDeviceID busDevice() {
    return CDeviceID(kLogicalME2, static_cast<BkgdIDType>(3), static_cast<eEMemLevel>(0));
}

// Sends an absolute set addressed to the bus's own device and returns the bus's result code, so a
// caller can check acceptance as well as effect.
short setBool(CFrFeatureBus& bus, unsigned short pid, bool on) {
    CPISetData set(static_cast<PIDType>(pid), bus.getDevice().getID(), kCpl2Absolute, false);
    set.setVal(on);
    set.setFieldAccurate(true);
    return bus.setAbsNoSourceChangeDelay(set);
}

constexpr unsigned short kOtherAspect = 600;  // sources from here on need a converter
constexpr unsigned short kArcOutput = 790;

// A bus on a frame of format 2 whose sources from kOtherAspect on come in
// format 1.
class ArcBus : public CFrFeatureBus {
public:
    ArcBus() : CFrFeatureBus(busDevice(), kSuite1, nullptr, nullptr) {}

protected:
    // Sorts the sources into three bands: 12 gives 0 (no format), 520 gives 2 and 650 gives 1.
    // Against the system format of 2, only the last band needs a converter.
    short getSourceARCFormat(unsigned short logical) const override {
        return logical >= kOtherAspect ? 1 : (logical >= 500 ? 2 : 0);
    }
    short getSystemARCFormat() const override { return 2; }
};

// Grants a converter channel on every ask and counts those not given back.
class GrantingProfile : public CSuiteProfile {
public:
    GrantingProfile() : CSuiteProfile(nullptr, nullptr, CDeviceID(), kSuite1) {}
    // Gives back the held channel before granting a new one, so a replacement leaves mOutstanding
    // as it was and adds one to mReleases. The bus must therefore pass the channel of the side
    // being changed; passing the other side's would release a channel still on show.
    CArcChannel* setArcSrcOnBus(unsigned short source, CArcChannel* held,
                                unsigned short& busSource) override {
        if (held)
            releaseArcChannel(held);
        mChannels.push_back(std::make_unique<CArcChannel>(kArcOutput));
        CArcChannel* channel = mChannels.back().get();
        channel->addUse();
        channel->setCenterSrcID(source);
        busSource = channel->getOutputSrcID();
        ++mOutstanding;
        return channel;
    }
    // The channel must not be null, since it is used unchecked; setArcSrcOnBus tests its held
    // channel before calling here.
    void releaseArcChannel(CArcChannel* channel) override {
        channel->dropUse();
        --mOutstanding;
        ++mReleases;
    }
    // Grants minus releases, which should equal the number of sides now holding a channel.
    // mReleases only grows, so it also shows a replacement that leaves this count unchanged.
    int mOutstanding = 0;
    int mReleases = 0;

private:
    // Owns every channel granted, released ones included, until the profile goes. Growing the
    // vector moves the unique_ptrs but not the channels, so raw pointers handed to the bus stay
    // valid.
    std::vector<std::unique_ptr<CArcChannel>> mChannels;
};

CPISetData sourceSet(CFrFeatureBus& bus, unsigned short pid, unsigned short source) {
    CPISetData set(static_cast<PIDType>(pid), bus.getDevice().getID(), kCpl2Absolute, false);
    set.setVal(source);
    set.setFieldAccurate(true);
    return set;
}

}  // namespace

// Each side has its own channel: a change on one never takes away or
// retargets the channel the other shows.
TEST(FrFeatureBus, ASourceInTheOtherAspectShowsThroughAConverterChannelPerSide) {
    // Declared outside the inner block so that it outlives the bus and its counts can still be
    // read once the bus is destroyed.
    GrantingProfile profile;
    {
        ArcBus bus;
        bus.physicalAcquired(static_cast<ePhysicalMEId>(0), &profile);
        constexpr unsigned short kF = CFrFeatureBus::kPIDBusSourceFront;
        constexpr unsigned short kB = CFrFeatureBus::kPIDBusSourceBack;
        // The rows run in order on one bus, and each expects the state left by the row before.
        // Both sides show the same kArcOutput when converted, so the shown source alone can't tell
        // whose channel was replaced; the held flags and the two counts do that.
        const struct {
            unsigned short pid, source, shown;
            bool frontHeld, backHeld;
            int outstanding, releases;
        } steps[] = {
            {kF, 12, 12, false, false, 0, 0},          // no format given
            {kF, 650, kArcOutput, true, false, 1, 0},
            {kB, 660, kArcOutput, true, true, 2, 0},   // the front keeps its own
            {kB, 670, kArcOutput, true, true, 2, 1},   // the back's is replaced
            {kF, 520, 520, false, true, 1, 2},         // the frame's format
            {kF, 530, 530, false, true, 1, 2},         // nothing to give back
            {kB, 0, kArcOutput, false, true, 1, 2},    // refused
            {kF, 700, kArcOutput, true, true, 2, 2},
        };
        for (const auto& s : steps) {
            CPISetData set = sourceSet(bus, s.pid, s.source);
            const short result = bus.PerformSourceChange(set);
            EXPECT_EQ(result, s.source == 0 ? kCPLSetConstrained : kCPLSetSuccess) << s.source;
            const unsigned short side =
                s.pid == kF ? bus.hcBusSourceFront() : bus.hcBusSourceBack();
            EXPECT_EQ(side, s.shown) << s.source;
            EXPECT_EQ(bus.getArcChannel(true) != nullptr, s.frontHeld) << s.source;
            EXPECT_EQ(bus.getArcChannel(false) != nullptr, s.backHeld) << s.source;
            EXPECT_EQ(profile.mOutstanding, s.outstanding) << s.source;
            EXPECT_EQ(profile.mReleases, s.releases) << s.source;
        }
        // The release of the M/E gives both channels back.
        bus.physicalReleased();
        EXPECT_EQ(profile.mOutstanding, 0);
        EXPECT_EQ(bus.getArcChannel(true), nullptr);
        EXPECT_EQ(bus.getArcChannel(false), nullptr);
    }
    // Four grants (650, 660, 670, 700) match four releases: one replacement, one return to a
    // direct source, and two at the release of the M/E. Checked after the bus is gone, it also
    // shows that destruction releases nothing twice.
    EXPECT_EQ(profile.mReleases, 4);
}

TEST(FrFeatureBus, ARegisterOfTheOtherSystemTypeIsRenumberedOnLoad) {
    mefakes::FakeMEResources resources;
    CFrFeatureBus bus(busDevice(), kSuite1, nullptr, nullptr);
    FakeMasterEMem master;
    FakeSublevel sublevel(master);
    // The callback holds the bus by reference, so the bus is declared before the sublevel and is
    // destroyed after it.
    sublevel.addParam([&bus](CKfLearnSubOp& op) { bus.learnRegister(op); });
    sublevel.registerParams();
    const CKfCellID cell(12, 0);
    ASSERT_EQ(sublevel.storage().addPage(cell), 0);
    // No single offset fits the renumbering: 207 becomes 708 (501 more), while 239 becomes 743
    // (504 more). Source 5 stays the same under either system name.
    const struct {
        const char* system;
        unsigned short front, back, expectedFront, expectedBack;
    } cases[] = {{"VANTREL", 207, 239, 708, 743},
                 {"VANTREL", 5, 233, 5, 740},
                 {"VORQUILLA", 207, 239, 207, 239}};
    for (const auto& c : cases) {
        CXmlDoc doc;
        std::ostringstream messages;
        ASSERT_TRUE(doc.createDocument("Bus", messages));
        // The system name in the namespace is the only difference between the first and last
        // cases, so it decides whether sources are renumbered. It has to be set before the load.
        doc.setFileNamespace(std::string(CFileNamespace::mpNamespacePrefix) + c.system +
                             ":nv:V4.0.0");
        XMLNode root(doc);
        ASSERT_TRUE(doc.getRootNode(root));
        SimpleXML<unsigned short> front(root, c.front, "BusSourceFront");
        root << front;
        SimpleXML<unsigned short> back(root, c.back, "BusSourceBack");
        root << back;
        bus.doEMemLoad(root, cell);
        bus.recallRegister(cell);
        EXPECT_EQ(bus.hcBusSourceFront(), c.expectedFront) << c.system << " " << c.front;
        EXPECT_EQ(bus.hcBusSourceBack(), c.expectedBack) << c.system << " " << c.back;
    }
}

TEST(FrFeatureBus, TheOverrideRestoresThePanelsSources) {
    CFrFeatureBus bus(busDevice(), kSuite1, nullptr, nullptr);
    // Writes the source directly, without a set message. The hold taken next remembers this 5,
    // which the override must bring back over the later 7.
    bus.refBusSourceFront() = 5;
    bus.setHoldSourceFront();
    bus.refBusSourceFront() = 7;  // E-MEM moved it
    EXPECT_EQ(setBool(bus, CFrFeatureBus::kPIDIsXptOverride, true), kCPLSetSuccess);
    EXPECT_EQ(bus.hcBusSourceFront(), 5);
    EXPECT_EQ(bus.hcBusSourceBack(), CFrFeatureBus::kSourceBlack);  // no hold: left alone
    setBool(bus, CFrFeatureBus::kPIDIsXptOverride, false);
    bus.refBusSourceFront() = 9;
    setBool(bus, CFrFeatureBus::kPIDIsXptOverride, true);
    // The hold of 5 must be spent by now. If it survived the first override, this second one would
    // bring back 5 instead of leaving 9.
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
    // Had the single byte been taken as a source, the front would now be 5.
    EXPECT_EQ(bus.hcBusSourceFront(), CFrFeatureBus::kSourceBlack);
    // Capture begins only here, so the message looked for can come only from the clear event, not
    // from the short events above.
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
    // Sources are held to 1 through 809: 900 drops to 809, 0 rises to 1, and 741 passes unchanged.
    // The 65535 also guards the signedness, as a signed 16-bit reading would be -1 and end at 1
    // instead of 809.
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

        // Spans the load, the recall and the reads, so a complaint from any of them is caught.
        // GoogleTest allows one stdout capture at a time, so don't put an ASSERT that could return
        // early before the matching GetCapturedStdout.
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
        // The same bus serves the next case, so the selection goes back to the front first.
        bus.setBackSourceSelected(false);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("Bus has bad Near source"), std::string::npos) << out;
        // The live sources are limited while the load buffers checked below keep the raw values,
        // so the limit belongs between buffer and live source: 900 stays in the buffer and 809 is
        // shown.
        EXPECT_EQ(bus.hcBusSourceFront(), c.expectedFront);
        EXPECT_EQ(bus.hcBusSourceBack(), c.expectedBack);
        // The load buffers keep what the file said.
        EXPECT_EQ(bus.refLoadBufferFront()[cell], c.front);
        EXPECT_EQ(bus.refLoadBufferBack()[cell], c.back);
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
    // Makes sure the two neighbouring aliases map to different engineering sources; if they
    // matched, the checks above could pass with the wrong side selected.
    EXPECT_NE(bus.fillEngSource(), resources.eng(mefakes::kFirstDistinctAlias));

    // Unbound (suite 2): no source.
    CFrFeatureBus unbound(busDevice(), kBothSuites, nullptr, nullptr);
    EXPECT_EQ(unbound.fillEngSource(), 0);
}

}  // namespace fr_feature_bus_test
