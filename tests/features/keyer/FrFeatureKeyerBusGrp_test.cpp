#include "features/keyer/FrFeatureKeyerBusGrp.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "config/ArcChannel.h"
#include "config/SuiteProfile.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"

namespace fr_feature_keyer_bus_grp_test {

namespace {

constexpr unsigned short kArcSource = 700;  // sources from here on come in the other aspect
constexpr unsigned short kArcOutput = 790;
constexpr unsigned short kBadSource = 760;

CDeviceID keyerDid() {
    return CDeviceID(kLogicalME2, static_cast<KeyerIDType>(1), static_cast<eEMemLevel>(0));
}

// A group whose sources from kArcSource on need a converter channel.
class ArcBusGrp : public CFrFeatureKeyerBusGrp {
public:
    ArcBusGrp() : CFrFeatureKeyerBusGrp(keyerDid(), kSuite1, nullptr) {}

protected:
    short getSourceARCFormat(unsigned short logical) const override {
        return logical >= kArcSource ? 1 : 0;
    }
};

// A suite profile that grants converter channels and counts them. For
// sources from kBadSource on it grants a channel whose output no bus can
// show, so the bus has to undo the change and give it back.
class GrantingProfile : public CSuiteProfile {
public:
    GrantingProfile() : CSuiteProfile(nullptr, nullptr, CDeviceID(), kSuite1) {}

    CArcChannel* setArcSrcOnBus(unsigned short source, CArcChannel* held,
                                unsigned short& busSource) override {
        if (held)
            releaseArcChannel(held);
        const bool unusable = source >= kBadSource;
        mChannels.push_back(std::make_unique<CArcChannel>(unusable ? 0 : kArcOutput));
        CArcChannel* channel = mChannels.back().get();
        channel->addUse();
        channel->setCenterSrcID(source);
        busSource = channel->getOutputSrcID();
        ++mOutstanding;
        return channel;
    }
    void releaseArcChannel(CArcChannel* channel) override {
        ASSERT_GT(channel->getUseCount(), 0);
        channel->dropUse();
        --mOutstanding;
    }
    int outstanding() const { return mOutstanding; }

private:
    int mOutstanding = 0;
    std::vector<std::unique_ptr<CArcChannel>> mChannels;
};

CPISetData sourceSet(unsigned short pid, unsigned short source) {
    CPISetData set(static_cast<PIDType>(pid), keyerDid().getID(), kCpl2Absolute, false);
    set.setVal(source);
    set.setFieldAccurate(true);
    return set;
}

struct XmlFixture {
    XmlFixture() {
        std::ostringstream messages;
        ok = doc.createDocument("Root", messages) && doc.getRootNode(root);
    }
    CXmlDoc doc;
    XMLNode root{doc};
    bool ok = false;
};

}  // namespace

TEST(FrFeatureKeyerBusGrp, AFreshGroupShowsBlackAndItsCutFollowsTheFill) {
    ArcBusGrp grp;
    for (unsigned short s : {grp.getFrontFillSourceID(), grp.getBackFillSourceID(),
                             grp.getFrontCutSourceID(), grp.getBackCutSourceID()})
        EXPECT_EQ(s, 740);
    for (unsigned short f : {0, 1, 12, 740, 809}) {
        EXPECT_EQ(grp.getFrontCutTableEntry(f), f);
        EXPECT_EQ(grp.getBackCutTableEntry(f), f);
    }

    // Not acquired: a source set is constrained and changes nothing.
    CPISetData early = sourceSet(CFrFeatureKeyerBusGrp::kPIDBusSourceFillFront, 12);
    EXPECT_EQ(grp.setAbs(early), kCPLSetConstrained);
    EXPECT_EQ(grp.getFrontFillSourceID(), 740);

    GrantingProfile profile;
    grp.physicalAcquired(static_cast<ePhysicalMEId>(0), &profile);
    CPISetData none = sourceSet(CFrFeatureKeyerBusGrp::kPIDBusSourceFillFront, 0);
    EXPECT_EQ(grp.setAbs(none), kCPLSetConstrained);
    CPISetData fill = sourceSet(CFrFeatureKeyerBusGrp::kPIDBusSourceFillFront, 12);
    EXPECT_EQ(grp.setAbs(fill), kCPLSetSuccess);
    EXPECT_EQ(grp.getFrontFillSourceID(), 12);
    EXPECT_EQ(grp.getFrontCutSourceID(), 12);
    EXPECT_EQ(grp.hcGetNearFillSourceID(), 12);

    // The back side shows once it is the near side.
    CPISetData back = sourceSet(CFrFeatureKeyerBusGrp::kPIDBusSourceFillBack, 30);
    EXPECT_EQ(grp.setAbs(back), kCPLSetSuccess);
    EXPECT_EQ(grp.getCutID(), 12);
    grp.setBackVisible(true);
    EXPECT_EQ(grp.getCutID(), 30);
    EXPECT_EQ(grp.hcGetNearFillSourceID(), 30);

    // The override brings the last panel selections back.
    CPISetData cut = sourceSet(CFrFeatureKeyerBusGrp::kPIDBusSourceCutFront, 44);
    EXPECT_EQ(grp.setAbs(cut), kCPLSetSuccess);
    CPISetData override(static_cast<PIDType>(CFrFeatureKeyerBusGrp::kPIDIsXptOverride),
                        keyerDid().getID(), kCpl2Absolute, false);
    override.setVal(true);
    EXPECT_EQ(grp.setAbs(override), kCPLSetSuccess);
    EXPECT_EQ(grp.getFrontCutSourceID(), 44);
    EXPECT_EQ(grp.getFrontFillSourceID(), 12);
    grp.physicalReleased();
}

TEST(FrFeatureKeyerBusGrp, AFillThatNeedsAConverterKeepsItsChannelAndGivesBackEveryUndoneOne) {
    ArcBusGrp grp;
    GrantingProfile profile;
    grp.physicalAcquired(static_cast<ePhysicalMEId>(0), &profile);

    for (int i = 0; i < 200; ++i) {
        const unsigned short before = grp.getFrontFillSourceID();
        const unsigned short source =
            static_cast<unsigned short>((i % 2 == 0 ? kArcSource : kBadSource) + i % 40);
        CPISetData set = sourceSet(CFrFeatureKeyerBusGrp::kPIDBusSourceFillFront, source);
        const short result = grp.setAbs(set);
        if (i % 2 == 0) {
            // The bus shows the channel's output and keeps the change.
            EXPECT_EQ(result, kCPLSetSuccess) << i;
            EXPECT_EQ(grp.getFrontFillSourceID(), kArcOutput) << i;
            EXPECT_EQ(grp.getFrontCutSourceID(), source) << i;
            ASSERT_NE(grp.getArcChannel(true), nullptr);
        } else {
            // A channel the bus cannot show: the change is undone.
            EXPECT_EQ(result, kCPLSetMEReEntryNotAllowed) << i;
            EXPECT_EQ(grp.getFrontFillSourceID(), before) << i;
            EXPECT_NE(grp.getArcChannel(true), nullptr) << i;
        }
        EXPECT_LE(profile.outstanding(), 1) << i;
    }
    // A source of the frame's own aspect gives the channel back.
    CPISetData plain = sourceSet(CFrFeatureKeyerBusGrp::kPIDBusSourceFillFront, 12);
    EXPECT_EQ(grp.setAbs(plain), kCPLSetSuccess);
    EXPECT_EQ(grp.getArcChannel(true), nullptr);
    EXPECT_EQ(profile.outstanding(), 0);

    CPISetData again = sourceSet(CFrFeatureKeyerBusGrp::kPIDBusSourceFillFront, kArcSource);
    EXPECT_EQ(grp.setAbs(again), kCPLSetSuccess);
    EXPECT_EQ(profile.outstanding(), 1);
    // The back has a channel of its own: its changes leave the front's.
    const CArcChannel* frontChannel = grp.getArcChannel(true);
    CPISetData back = sourceSet(CFrFeatureKeyerBusGrp::kPIDBusSourceFillBack, kArcSource + 1);
    EXPECT_EQ(grp.setAbs(back), kCPLSetSuccess);
    EXPECT_EQ(grp.getBackFillSourceID(), kArcOutput);
    EXPECT_NE(grp.getArcChannel(false), nullptr);
    EXPECT_EQ(grp.getArcChannel(true), frontChannel);
    EXPECT_EQ(profile.outstanding(), 2);
    CPISetData backPlain = sourceSet(CFrFeatureKeyerBusGrp::kPIDBusSourceFillBack, 13);
    EXPECT_EQ(grp.setAbs(backPlain), kCPLSetSuccess);
    EXPECT_EQ(grp.getArcChannel(false), nullptr);
    EXPECT_EQ(grp.getArcChannel(true), frontChannel);
    EXPECT_EQ(frontChannel->getCenterSrcID(), kArcSource);
    EXPECT_EQ(profile.outstanding(), 1);
    grp.physicalReleased();
    EXPECT_EQ(profile.outstanding(), 0);
}

TEST(FrFeatureKeyerBusGrp, CutTablesInFilesKeepInsideTheTableAndSurviveAMissingSection) {
    ArcBusGrp grp;
    grp.setFrontCutTableEntry(12, 40);
    grp.setBackCutTableEntry(20, 41);

    // A file without the list leaves both tables as they were.
    {
        XmlFixture f;
        ASSERT_TRUE(f.ok);
        grp.doLoad(f.root);
        EXPECT_EQ(grp.getFrontCutTableEntry(12), 40);
        EXPECT_EQ(grp.getBackCutTableEntry(20), 41);
    }
    // Saved and loaded into another group, the entries come back.
    {
        XmlFixture f;
        ASSERT_TRUE(f.ok);
        grp.doSave(f.root);
        ArcBusGrp other;
        other.setFrontCutTableEntry(5, 6);
        other.doLoad(f.root);
        EXPECT_EQ(other.getFrontCutTableEntry(12), 40);
        EXPECT_EQ(other.getBackCutTableEntry(20), 41);
        EXPECT_EQ(other.getFrontCutTableEntry(5), 5);
    }
    // A copy/swap fill index past the table is held to its last entry.
    {
        XmlFixture f;
        ASSERT_TRUE(f.ok);
        f.doc.getRegisterParamInfo().setUseCWB(true);
        SimpleXML<unsigned short> a(f.root, 900, "frontFillIndex");
        f.root << a;
        SimpleXML<unsigned short> b(f.root, 77, "frontCutID");
        f.root << b;
        SimpleXML<unsigned short> c(f.root, 65535, "backFillIndex");
        f.root << c;
        SimpleXML<unsigned short> d(f.root, 78, "backCutID");
        f.root << d;
        grp.doCopySwapLoad(f.root);
        EXPECT_EQ(grp.getFrontCutTableEntry(809), 77);
        EXPECT_EQ(grp.getBackCutTableEntry(809), 78);
        EXPECT_EQ(grp.getFrontCutTableEntry(12), 40);
        EXPECT_EQ(grp.getFrontFillSourceID(), 740);
    }
}

}  // namespace fr_feature_keyer_bus_grp_test
