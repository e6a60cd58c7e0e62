/*
 * Checks the static lookups that take a level number to its name, mnemonic, M/E number and portal
 * scope, and the reverse lookup from M/E and partition to level. No level object is built, so the
 * tests share no state and can run in any order. Numbers without a level are tried next to valid
 * ones, because each lookup has its own answer for them.
 */
#include <gtest/gtest.h>

#include <string>

#include "emem/EMemLevelTypes.h"

namespace e_mem_level_types_test {

namespace {
// The casts let a test pass numbers that name no enumerator, such as -1 or 40.
eEMemLevels L(int v) { return static_cast<eEMemLevels>(v); }
eEMemPortals P(int v) { return static_cast<eEMemPortals>(v); }
eMEPartitionType Part(int v) { return static_cast<eMEPartitionType>(v); }
}  // namespace

TEST(EMemLevelInfoTest, NamesAndMnemonics) {
    EXPECT_STREQ(CEMemLevelInfo::getCStr(L(34)), "None");
    EXPECT_STREQ(CEMemLevelInfo::getCStr(L(40)), "None");
    EXPECT_STREQ(CEMemLevelInfo::getCStr(L(-1)), "None");
    EXPECT_STREQ(CEMemLevelInfo::getCStr(L(33)), "LevelNone");
    EXPECT_STREQ(CEMemLevelInfo::getCStr(L(3)), "PGM/PST Pri");
    EXPECT_STREQ(CEMemLevelInfo::getCStr(L(0)), "ME1 Pri");
    EXPECT_STREQ(CEMemLevelInfo::getCStr(L(32)), "eDPM Sec");
    EXPECT_STREQ(CEMemLevelInfo::getMnemonic(L(5)), "EDPMP");
    // The same 34 that reads "None" as a name still has a mnemonic, so one lookup can't stand in
    // for the other.
    EXPECT_STREQ(CEMemLevelInfo::getMnemonic(L(34)), "UASN");
    EXPECT_FALSE(CEMemLevelInfo::isNameSettable(L(0)));
    EXPECT_TRUE(CEMemLevelInfo::isNameSettable(L(11)));
    EXPECT_STREQ(CEMemLevelInfo::getCStr(L(11)), "LINK");
    EXPECT_FALSE(CEMemLevelInfo::isNameSettable(L(30)));
    EXPECT_TRUE(CEMemLevelInfo::isNameSettable(L(31)));
}

TEST(EMemLevelInfoTest, LevelOfMEAndPartition) {
    EXPECT_EQ(CEMemLevelInfo::getEMemLevel(kLogicalMEPGM, Part(1)), 28);
    EXPECT_EQ(CEMemLevelInfo::getEMemLevel(kLogicalMEeDPM, Part(0)), 5);
    EXPECT_EQ(CEMemLevelInfo::getEMemLevel(kLogicalMEeDPM, Part(1)), 30);
    EXPECT_EQ(CEMemLevelInfo::getEMemLevel(kLogicalME1, Part(0)), 0);
    // An M/E without levels has none, not the first M/E's.
    for (int me : {11, 5, -1})
        EXPECT_EQ(CEMemLevelInfo::getEMemLevel(static_cast<eLogicalMEId>(me), Part(0)),
                  kEMemLevelNoLevel)
            << me;
    // Partitions are 0 and 1; a number on either side must not index the table.
    for (eLogicalMEId me : {kLogicalME1, kLogicalME4, kLogicalMEeDPM}) {
        EXPECT_EQ(CEMemLevelInfo::getEMemLevel(me, Part(2)), kEMemLevelNoLevel);
        EXPECT_EQ(CEMemLevelInfo::getEMemLevel(me, Part(-1)), kEMemLevelNoLevel);
    }
    EXPECT_EQ(CEMemLevelInfo::calcMEid(L(30)), 10);
    EXPECT_EQ(CEMemLevelInfo::calcMEid(L(12)), -1);
    EXPECT_EQ(CEMemLevelInfo::calcMEid(L(26)), 1);
    // Each M/E level maps back to the M/E it serves.
    for (int part = 0; part < 2; ++part)
        for (int i = 0; i < 6; ++i) {
            // The column is not the M/E number throughout: column 5 belongs to M/E 10, so levels 5
            // and 30 both map back to 10.
            const eEMemLevels l = CEMemLevelInfo::mLevelForMEPartition[part][i];
            EXPECT_EQ(CEMemLevelInfo::calcMEid(l), i == 5 ? 10 : i);
        }
}

TEST(EMemLevelInfoTest, PortalScope) {
    for (int l = 0; l < CEMemLevelInfo::kLevels; ++l) {
        SCOPED_TRACE(l);
        EXPECT_TRUE(CEMemLevelInfo::withinScopeOfPortal(L(l), P(6)));
        EXPECT_FALSE(CEMemLevelInfo::withinScopeOfPortal(L(l), P(7)));
        EXPECT_FALSE(CEMemLevelInfo::withinScopeOfPortal(L(l), P(0)));
        // Portals 1 and 5 each take the two partitions of one M/E: portal 5 takes levels 4 and 29,
        // both of M/E 4.
        EXPECT_EQ(CEMemLevelInfo::withinScopeOfPortal(L(l), P(5)), l == 4 || l == 29);
        EXPECT_EQ(CEMemLevelInfo::withinScopeOfPortal(L(l), P(1)), l == 0 || l == 25);
        EXPECT_EQ(CEMemLevelInfo::isEDPMLevel(L(l)), l == 5 || l == 30);
    }
}

}  // namespace e_mem_level_types_test
