#include "frame/api/HardwareSupport/FcTeGroup.h"

#include <gtest/gtest.h>

#include <memory>

#include "frame/api/HardwareSupport/FcTeControls.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/VideoReference.h"

namespace fc_te_group_test {

namespace {

// Slot 1 holds the dual M/E board of physical M/Es 0 and 1.
BoardHardwareAssignmentType slot(int s) {
    BoardHardwareAssignmentType a;
    a.slotId = s;
    return a;
}

volatile uint32_t* configInterface() {
    return reinterpret_cast<volatile uint32_t*>(
        CFiMeHAD::getInstance(kPhysicalMEId_MEA1)->GetBar() + 0x100);
}

// The members that took the group as their broadcast master, and the group
// word the group writes while its stream goes.
struct Broadcast {
    int members = 0;
    uint32_t groupWord = 0;
};
Broadcast broadcast(CFcTeGroup& group, std::initializer_list<CFPGA*> fpgas) {
    Broadcast b;
    group.beginConfigurationBroadcast();
    for (CFPGA* f : fpgas) {
        f->beginConfigurationBroadcast();
        if (f->getConfigObject()->getBroadcastMaster() == &group && !f->configurationNeeded())
            ++b.members;
    }
    group.enableTheConfiguration();
    b.groupWord = configInterface()[fpgaconf::kGroupBitsWord];
    group.disableTheConfiguration();
    for (CFPGA* f : fpgas)
        f->endConfigurationBroadcast();
    group.endConfigurationBroadcast();
    return b;
}

}  // namespace

TEST(FcTeGroup, OnlyMEBoardSlotsGetGroupsAndMembers) {
    for (int s : {0, 6, 25}) {
        BoardHardwareAssignmentType a = slot(s);
        EXPECT_EQ(CFcTeTransformGroup::create(a), nullptr) << s;
        EXPECT_EQ(CFcTeTransform1::create(a), nullptr) << s;
    }
}

// The group of a kind is found by its board's first M/E; members join it
// with their bits, so the broadcast reaches them and its group word selects
// them; a member that goes no longer takes the broadcast, one made later
// joins it, and once the group is gone members join none.
TEST(FcTeGroup, MembershipDecidesTheConfigurationBroadcast) {
    ASSERT_NE(CFiMeHAD::getInstance(kPhysicalMEId_MEA1), nullptr);
    ASSERT_NE(CFiMeHAD::getInstance(kPhysicalMEId_MEA1)->GetBar(), nullptr);
    BoardHardwareAssignmentType a = slot(1);
    std::unique_ptr<CFPGA> made(CFcTeTransformGroup::create(a));
    ASSERT_NE(made, nullptr);
    CFcTeTransformGroup* group = CFcTeTransformGroup::getTheInstance(kPhysicalMEId_MEA1);
    EXPECT_EQ(group, made.get());
    EXPECT_STREQ(group->getName(), "Transform Group");
    EXPECT_EQ(CFcTeTransformGroup::getTheInstance(kPhysicalMEId_MEB1), nullptr);
    EXPECT_EQ(CFcTeFilterDefocusGroup::getTheInstance(kPhysicalMEId_MEA1), nullptr);

    a = slot(1);
    std::unique_ptr<CFPGA> x1(CFcTeTransform1::create(a));
    a = slot(1);
    std::unique_ptr<CFPGA> x3(CFcTeTransform3::create(a));
    ASSERT_TRUE(x1 && x3);
    auto* first = static_cast<CFcTeFpga*>(x1.get());
    auto* third = static_cast<CFcTeFpga*>(x3.get());
    EXPECT_EQ(first->getME(), kPhysicalMEId_MEA1);
    EXPECT_EQ(third->getME(), kPhysicalMEId_MEA2);
    EXPECT_EQ(first->hwBasetGet(),
              reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(configInterface())));
    EXPECT_EQ(third->GroupBitsGet(), 0x8000u);
    EXPECT_EQ(group->hwBasetGet(), first->hwBasetGet());
    EXPECT_EQ(group->getMemberCount(), 2);
    EXPECT_EQ(group->GroupBitsGet(), 0x8800u);
    EXPECT_EQ(group->ProgBitsGet(), 0x8800u);
    EXPECT_EQ(group->DoneBitsGet(), 0x8800u);

    Broadcast before = broadcast(*group, {x1.get(), x3.get()});
    EXPECT_EQ(before.members, 2);
    EXPECT_EQ(before.groupWord, 0x8800u);

    x3.reset();
    a = slot(1);
    std::unique_ptr<CFPGA> x2(CFcTeTransform2::create(a));
    EXPECT_EQ(group->getMemberCount(), 2);
    Broadcast after = broadcast(*group, {x1.get(), x2.get()});
    EXPECT_EQ(after.members, 2);
    // The new member's bit joins; the departed one's stays, as it was added.
    EXPECT_EQ(after.groupWord, 0x9800u);
    x2.reset();
    EXPECT_EQ(broadcast(*group, {x1.get()}).members, 1);
    EXPECT_EQ(group->getMemberCount(), 1);

    // Out of a broadcast a member selects only itself.
    first->enableTheConfiguration();
    EXPECT_EQ(configInterface()[fpgaconf::kGroupBitsWord], 0x800u);
    first->disableTheConfiguration();

    made.reset();
    EXPECT_EQ(CFcTeTransformGroup::getTheInstance(kPhysicalMEId_MEA1), nullptr);
    a = slot(1);
    std::unique_ptr<CFPGA> x4(CFcTeTransform4::create(a));
    ASSERT_NE(x4, nullptr);
    EXPECT_EQ(static_cast<CFcTeFpga*>(x4.get())->GroupBitsGet(), 0x10000u);
    EXPECT_TRUE(x4->configurationNeeded()) << "no group: it loads itself";
}

// A transform settles on a line rate once: given it again it goes to its
// resets at once, given another or after a reset it settles again. The other
// TE FPGAs never settle.
TEST(FcTeGroup, ATransformSettlesOnceOnEachLineRate) {
    BoardHardwareAssignmentType a = slot(1);
    std::unique_ptr<CFPGA> transform(CFcTeTransform1::create(a));
    a = slot(1);
    std::unique_ptr<CFPGA> recursive(CFcTeRecursive1::create(a));
    ASSERT_TRUE(transform && recursive);
    VidSyncStatus_tag r{};
    r.lineRateCode = 0x400;
    VidSyncStatus_tag other = r;
    other.lineRateCode = 0x200;
    EXPECT_EQ(recursive->videoReferenceSettleMs(r), 0);
    EXPECT_EQ(transform->videoReferenceSettleMs(r), CFcTeFpga::kTransformSettleMs);
    transform->settledVideoReference(r);
    EXPECT_EQ(transform->videoReferenceSettleMs(r), 0);
    EXPECT_EQ(transform->videoReferenceSettleMs(other), CFcTeFpga::kTransformSettleMs);
    transform->setVideoReference(other);
    EXPECT_EQ(transform->videoReferenceSettleMs(other), 0);
    EXPECT_EQ(transform->videoReferenceSettleMs(r), CFcTeFpga::kTransformSettleMs);

    auto* conf = transform->getConfigObject();
    conf->resetAssert();
    conf->resetRelease();
    EXPECT_EQ(transform->videoReferenceSettleMs(other), CFcTeFpga::kTransformSettleMs);
    transform->settledVideoReference(other);
    transform->makeSafe();
    EXPECT_EQ(transform->videoReferenceSettleMs(other), CFcTeFpga::kTransformSettleMs);
}

}  // namespace fc_te_group_test
