// The E-MEM level groups of a suite: the default map, lookups by device
// kind (bounded by each group's count), the update rules that keep level
// and association consistent, the answers to sublevels and the section.
#include "config/EMemSublevelToLevelMap.h"

#include <gtest/gtest.h>

#include "config/SuiteProfileTestSupport.h"

namespace e_mem_sublevel_to_level_map_test {

using namespace profile_test;

namespace {

// The cast checks no range, so a test can name a level by its bare number.
eEMemLevel level(int n) {
    return static_cast<eEMemLevel>(n);
}

// The level built into this ID is 1, yet TheDefaultMap expects 14 for meDID(0). The lookup answers
// from the map's entry for the device, not from the level carried in the ID.
CDeviceID meDID(int m) {
    return CDeviceID(static_cast<eLogicalMEId>(m), level(1), static_cast<eFieldPresent>(0),
                     static_cast<eMEPartitionType>(2));
}

// Partition types 0 and 1 of the first M/E have entries in the default map, while type 2 has none.
CDeviceID partDID(int m, int p) {
    return CDeviceID(static_cast<eLogicalMEId>(m), static_cast<eMEPartitionType>(p), level(1));
}

// Machine numbers start at 1, so 0 is already outside the group.
CDeviceID machineDID(int n) {
    return CDeviceID(static_cast<eSrcMachineObjectType>(2),
                     CInstanceID(static_cast<unsigned short>(n)), level(1));
}

CDeviceID ssDID(int channel, int output) {
    return CDeviceID(static_cast<eImageStoreChannelType>(channel),
                     static_cast<eImageStoreOutputType>(output), level(1));
}

// Reads the groups through the fixture's profile, so a panel set made with set() shows up in the
// next map() lookup of the same test.
class LevelGroups : public ProfileFixture {
protected:
    CEMemSublevelToLevelMap& map() { return mProfile->getEMemLevelGroups(); }
};

// Checks level and association together, because they are separate answers about one entry. Level
// 34 goes with association 0 in these rows, and the partitions carry 3 whatever their level.
TEST_F(LevelGroups, TheDefaultMap) {
    struct Case {
        const char* what;
        CDeviceID did;
        short level;
        short assoc;
    };
    // Numbering differs by kind: the GPI, PBus and trigger rows cast one less than the number in
    // their name (GPI 32 is value 31), while machines and image stores pass the number itself. Two
    // devices may share a level, as image store 1/1 and 10/2 do with 18.
    const Case cases[] = {
        {"M/E 1", meDID(0), 14, 1},
        {"M/E 1 partition A", partDID(0, 0), 0, 3},
        {"M/E 1 partition C", partDID(0, 1), 25, 3},
        {"M/E 3 partition C", partDID(2, 1), 27, 3},
        {"EDPM M/E", meDID(10), 5, 1},
        {"EDPM proxy 1",
         CDeviceID(static_cast<eLogicalMEId>(10), true, static_cast<eMEPartitionType>(0), level(1)),
         31, 1},
        {"proxy of M/E 1",
         CDeviceID(static_cast<eLogicalMEId>(0), true, static_cast<eMEPartitionType>(1), level(1)),
         33, 0},
        {"aux 0", auxDID(0), 15, 1},
        {"aux 35", auxDID(35), 34, 0},
        {"machine 1", machineDID(1), 21, 1},
        {"machine 29", machineDID(29), 6, 1},
        {"machine 32", machineDID(32), 9, 1},
        {"image store 1/1", ssDID(1, 1), 18, 1},
        {"image store 1/2", ssDID(1, 2), 22, 1},
        {"image store 3/2", ssDID(3, 2), 24, 1},
        {"image store 10/2", ssDID(10, 2), 18, 1},
        {"DVE 1", CDeviceID(static_cast<eDveDeviceType>(0), level(1)), 34, 0},
        {"background 2", CDeviceID(static_cast<BkgdGenIDType>(1), level(1)), 12, 1},
        {"GPI 32", CDeviceID(static_cast<eGPIOutType>(31), level(1)), 16, 1},
        {"PBus 24", CDeviceID(static_cast<ePBus2NumberType>(23), level(1)), 17, 1},
        {"trigger 4", CDeviceID(static_cast<eEmbedMacroSublevelID>(3), level(1)), 13, 1},
        {"macro, any fields", CDeviceID(static_cast<eMacroMgr>(0), static_cast<short>(3), level(0)),
         13, 1},
        {"router memory", CDeviceID(static_cast<eRouterIDType>(0), kSuite2, level(1)), 34, 0},
        {"MatchDef", CDeviceID(static_cast<eMatchDefEmem>(0), level(1)), 33, 0},
        {"bus linking", CDeviceID(static_cast<eBusLinkingLevel>(0), level(1)), 11, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(map().getLevelID(c.did), c.level);
        EXPECT_EQ(map().getSubLevelAssociationState(c.did), c.assoc);
    }
}

TEST_F(LevelGroups, ANumberBeyondItsGroupOrAnUnknownKindHasNoEntry) {
    // GPI 32, trigger 4 and bus linking 1 come directly after a number that has an entry, so they
    // pin the upper bound of their groups. Machines are tried below and above their range. M/E 7
    // has no entry although 10 has one, so the M/E kind is not bounded by one simple maximum. The
    // source ID stands for a kind the map does not hold.
    const CDeviceID none[] = {
        auxDID(96),
        CDeviceID(static_cast<eGPIOutType>(32), level(1)),
        machineDID(0),
        machineDID(43),
        ssDID(11, 1),
        ssDID(1, 3),
        CDeviceID(static_cast<eDveDeviceType>(2), level(1)),
        CDeviceID(static_cast<eEmbedMacroSublevelID>(4), level(1)),
        CDeviceID(static_cast<eBusLinkingLevel>(1), level(1)),
        meDID(7),
        partDID(0, 2),
        CDeviceID(CSourceID(3)),
    };
    for (const CDeviceID& did : none) {
        SCOPED_TRACE(did.getID());
        // The null pointer and the level tell that there is no entry. The association alone does
        // not, because a device that has an entry can also be not assigned.
        EXPECT_EQ(map().getMappingParam(did), nullptr);
        EXPECT_EQ(map().getLevelID(did), kEMemLevelNone);
        EXPECT_EQ(map().getSubLevelAssociationState(did), kSublevelNotAssigned);
    }
    // A panel set for such a device changes nothing and marks nothing.
    EXPECT_EQ(set(kPIDEMemLevel, wrapped(auxDID(96)), static_cast<short>(3)), -1);
    EXPECT_FALSE(poll());
}

// The steps run on one aux and each starts from the state the previous one left, so their order is
// part of the test. Setting a level rewrites the association: 34 gives 0, 33 gives 2 and 16 gives
// 1.
TEST_F(LevelGroups, LevelAndAssociationFollowEachOther) {
    const CDeviceID aux = wrapped(auxDID(0));
    struct Step {
        unsigned short pid;
        short value;
        short level;
        short assoc;
        bool associationOnly;
    };
    // The sixth step sets level 33 on a device already at 33. It still matters, because the
    // association was 1 after the step before and goes back to 2.
    const Step steps[] = {
        {kPIDEMemLevel, 34, 34, 0, false},
        {kPIDEMemLevel, 33, 33, 2, false},
        {kPIDEMemLevel, 16, 16, 1, false},
        // Not assigned while on a level: the level becomes 33, not 34.
        {kPIDSublevelAssociationState, 0, 33, 0, false},
        // Assigned never changes the level.
        {kPIDSublevelAssociationState, 1, 33, 1, true},
        {kPIDEMemLevel, 33, 33, 2, false},
        {kPIDSublevelAssociationState, 2, 33, 2, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.pid << " := " << s.value);
        // Without this the messages of earlier steps would be counted again in recomputes() below.
        mAgent.mMessages.clear();
        EXPECT_EQ(set(s.pid, aux, s.value), kCPLSetSuccess);
        EXPECT_EQ(map().getLevelID(auxDID(0)), s.level);
        EXPECT_EQ(map().getSubLevelAssociationState(auxDID(0)), s.assoc);
        // The expected list has exactly one element, so a step that asks for no recompute, or for
        // two, fails as well as one with the wrong flag.
        EXPECT_EQ(recomputes(), std::vector<bool>{s.associationOnly});
        EXPECT_TRUE(poll());
    }
    // The partition association is read-only: it stays and only asks for
    // the association resynchronisation.
    mAgent.mMessages.clear();
    // The answer differs from the -1 given for a device without an entry: the partition is known,
    // but its association cannot be changed.
    EXPECT_EQ(set(kPIDSublevelAssociationState, partDID(1, 0), static_cast<short>(1)),
              kCPLSetReadOnly);
    EXPECT_EQ(map().getSubLevelAssociationState(partDID(1, 0)), kSublevelPartition);
    EXPECT_EQ(recomputes(), std::vector<bool>{true});
}

// The device asked about travels as the sender and the profile is the target. Action 0 asks for
// the level and action 4 for the association.
TEST_F(LevelGroups, SublevelsAskByFrameMessage) {
    ASSERT_EQ(set(kPIDEMemLevel, wrapped(machineDID(5)), static_cast<short>(7)), kCPLSetSuccess);
    struct Case {
        short action;
        CDeviceID sender;
        short value;
    };
    // The source ID is of a kind without an entry, but its question still succeeds and is answered
    // with 33 and 0.
    const Case cases[] = {
        {0, machineDID(5), 7},
        {4, machineDID(5), 1},
        {0, CDeviceID(static_cast<eEmbedMacroSublevelID>(0), level(1)), 13},
        {4, CDeviceID(static_cast<eEmbedMacroSublevelID>(0), level(1)), 1},
        {0, CDeviceID(CSourceID(1)), 33},
        {4, CDeviceID(CSourceID(1)), 0},
    };
    for (const Case& c : cases) {
        CFrameMsg msg;
        msg.setOpAction(c.action);
        msg.setTargetDID(profileDID());
        msg.setSenderDID(c.sender);
        // Delivery goes through the object map, so this also proves that the profile's mailbox is
        // registered under its ID.
        EXPECT_EQ(mMap.deliverMail(profileDID().getID(), msg), kIOCSuccess);
        // Starting from -1, which no row expects, makes a message left without a value fail.
        short v = -1;
        msg.getParamVal1(v);
        EXPECT_EQ(v, c.value) << c.action;
    }
    CFrameMsg unknown;
    unknown.setOpAction(9);
    // The return value is 0 even for an unknown action, so a caller has to look at the operation's
    // success flag to notice it.
    EXPECT_EQ(map().processMsg(unknown), 0);
    EXPECT_FALSE(unknown.isOperationSuccess());
}

// Three devices are changed, but only the aux reaches the text. The partition's level 9 and the
// DVE's level 2 are left out, so a load cannot bring them back.
TEST_F(LevelGroups, TheSectionHoldsTheSavedGroupsAndNormalisesOnLoad) {
    ASSERT_EQ(set(kPIDSublevelAssociationState, wrapped(auxDID(0)), static_cast<short>(0)),
              kCPLSetSuccess);
    ASSERT_EQ(set(kPIDEMemLevel, partDID(0, 0), static_cast<short>(9)), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDEMemLevel, CDeviceID(static_cast<eDveDeviceType>(0), level(1)),
                  static_cast<short>(2)),
              kCPLSetSuccess);
    const std::string text = saveText(*mProfile);
    EXPECT_NE(text.find("<EmemLevelGroups ID=\"1\""), std::string::npos) << text;
    // The name in the section counts from 1: auxDID(0) is saved as Aux_1.
    EXPECT_NE(text.find("SublevelAssociationState_Aux_1\""), std::string::npos);
    EXPECT_EQ(text.find("EMemLevel_ME_1_Part_1"), std::string::npos);
    EXPECT_EQ(text.find("_DVE_"), std::string::npos);

    // Built without an object map, so the values below can only come from its defaults and the
    // loaded text.
    CSuiteProfile fresh(nullptr, nullptr, profileDID(), kSuite1);
    mAgent.mMessages.clear();
    ASSERT_TRUE(loadText(fresh, text));
    // Not assigned loads as "not offered": level 34.
    EXPECT_EQ(fresh.getEMemLevelGroups().getLevelID(auxDID(0)), kEMemLevelUndefined);
    // This is the default of the partition, not the 9 set before saving.
    EXPECT_EQ(fresh.getEMemLevelGroups().getLevelID(partDID(0, 0)), 0);
    EXPECT_EQ(recomputes(), std::vector<bool>{false});
}

TEST(LevelGroupIndexes, ImageStoreIndexesAndAssociationNames) {
    // Channel 3, output 2 gives (3 - 1) * 2 + (2 - 1) = 5, and the next two lines turn 5 back into
    // the same pair.
    EXPECT_EQ(CEMemSublevelToLevelMap::getSSOutIndex(3, 2), 5);
    EXPECT_EQ(CEMemSublevelToLevelMap::getChannelID(5), 3);
    EXPECT_EQ(CEMemSublevelToLevelMap::getOutputID(5), 2);
    EXPECT_STREQ(CSublevelAssociationParam::getCStr(kSublevelDefinable), "Defnable");
    // A state outside the named ones gives an empty string and not a null pointer, so the result
    // can be used as text.
    EXPECT_STREQ(CSublevelAssociationParam::getCStr(static_cast<eSublevelAssociationState>(7)), "");
}

}  // namespace

}  // namespace e_mem_sublevel_to_level_map_test
