/*
 * Checks the numbering that ties buses to keyers and backgrounds, and the names, default mappings
 * and source numbers of physical slots. The first test runs a table of bus numbers through
 * translate and the name lookup, then goes back from index to bus. The second queries static
 * lookups first and then objects built for single slots. The tests share no state, so either can
 * run alone.
 */
#include "suites/MEBusIDUtilities.h"

#include <gtest/gtest.h>

#include "suites/PhysicalME.h"

namespace me_bus_id_utilities_test {

TEST(MEBusIDUtilities, BusesTranslateToKeyersAndBackgroundsAtTheirEdges) {
    const struct {
        int bus;
        CMEBusIDUtilities::eCategory category;
        // Indexes count from 0 and 6 stands for "not this kind": bus 6 gives keyer 5 with
        // background 6, bus 7 gives keyer 6 with background 0.
        int keyer, bkgd;
        const char* name;
    } cases[] = {
        {0, CMEBusIDUtilities::kCategoryNone, 6, 6, "kMEBusNone"},
        {1, CMEBusIDUtilities::kCategoryKeyer, 0, 6, "kMEBusK1"},
        {6, CMEBusIDUtilities::kCategoryKeyer, 5, 6, "kMEBusK6"},
        {7, CMEBusIDUtilities::kCategoryBkgd, 6, 0, "kMEBusA"},
        {12, CMEBusIDUtilities::kCategoryBkgd, 6, 5, "kMEBusU2"},
        {13, CMEBusIDUtilities::kCategoryNone, 6, 6, "kMEBusAll"},
        {14, CMEBusIDUtilities::kCategoryNone, 6, 6, "???"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bus);
        // Both outputs start at 0, a valid index, so an expected 6 passes only if translate writes
        // the output that does not apply as well.
        KeyerIDType keyer = static_cast<KeyerIDType>(0);
        BkgdIDType bkgd = static_cast<BkgdIDType>(0);
        EXPECT_EQ(CMEBusIDUtilities::translate(static_cast<eMEBusIDType>(c.bus), keyer, bkgd),
                  c.category);
        EXPECT_EQ(static_cast<int>(keyer), c.keyer);
        EXPECT_EQ(static_cast<int>(bkgd), c.bkgd);
        EXPECT_STREQ(CMEBusIDUtilities::getMEBusIDStr(static_cast<eMEBusIDType>(c.bus)), c.name);
    }
    // The argument's type picks the reverse overload, hence the casts. Index 6 and index -1 both
    // fall outside 0 to 5 and give kMEBusNone.
    EXPECT_EQ(CMEBusIDUtilities::translate(static_cast<KeyerIDType>(6)), kMEBusNone);
    EXPECT_EQ(CMEBusIDUtilities::translate(static_cast<KeyerIDType>(5)), kMEBusK6);
    EXPECT_EQ(CMEBusIDUtilities::translate(static_cast<BkgdIDType>(0)), kMEBusA);
    EXPECT_EQ(CMEBusIDUtilities::translate(static_cast<BkgdIDType>(-1)), kMEBusNone);
}

TEST(PhysicalME, SlotsNameTheirDefaultsFillsAndCuts) {
    EXPECT_STREQ(CPhysicalME::getPhysicalMEIdStr(kPhysicalMEId_ME91), "ME-CT");
    EXPECT_STREQ(CPhysicalME::getPhysicalMEIdStr(kMESlotAD2), "ME-D2");
    EXPECT_STREQ(CPhysicalME::getPhysicalMEIdStr(kMESlotNone), "kMESlotNone");
    // 9 names no slot, so the fallback text comes back, while kMESlotNone has a name of its own.
    EXPECT_STREQ(CPhysicalME::getPhysicalMEIdStr(static_cast<ePhysicalMEId>(9)), "kMESlot??");
    EXPECT_EQ(CPhysicalME::defaultMEAcquisitionMapping(kPhysicalMEId_MEB2), kLogicalME4);
    EXPECT_EQ(CPhysicalME::defaultMEAcquisitionMapping(kPhysicalMEId_MEC1), kLogicalMENone);
    // With a suite added, the mapping runs the other way, from logical to physical, and only suite
    // 1 gets the centre slot for PGM.
    EXPECT_EQ(CPhysicalME::defaultMEAcquisitionMapping(kLogicalMEPGM, kSuite1), kPhysicalMEId_ME91);
    EXPECT_EQ(CPhysicalME::defaultMEAcquisitionMapping(kLogicalMEPGM, kSuite2), kMESlotNone);

    CPhysicalME first(CDeviceID(kPhysicalMEId_MEA1), kPhysicalMEId_MEA1, nullptr, "ME-A1",
                      kAcqListSelector1);
    CPhysicalME last(CDeviceID(kMESlotAD2), kMESlotAD2, nullptr, "ME-D2", kAcqListSelector1);
    CPhysicalME outside(CDeviceID(static_cast<ePhysicalMEId>(9)), static_cast<ePhysicalMEId>(9),
                        nullptr, "ME-X", kAcqListSelector1);
    // Neighbouring fill sources lie 2 apart: index 0 gives 328 and index 1 gives 330.
    EXPECT_EQ(first.getFillSrc(0), 328u);
    EXPECT_EQ(first.getFillSrc(1), 330u);
    EXPECT_EQ(first.getCutXpt(0), 220u);
    EXPECT_EQ(last.getFillSrc(0), 384u);
    EXPECT_EQ(last.getCutXpt(1), 278u);
    // A slot out of range must yield 0, not a number extrapolated from the slot id.
    EXPECT_EQ(outside.getFillSrc(0), 0u);
    EXPECT_EQ(outside.getCutXpt(1), 0u);
    // Unassigned at first; the centre slot is always its own kind.
    EXPECT_EQ(first.getAssignedSuiteId(), kSystemSuite);
    EXPECT_EQ(first.getMeIncarnation(), kFullME);
    CPhysicalME centre(CDeviceID(kPhysicalMEId_ME91), kPhysicalMEId_ME91, nullptr, "ME-CT",
                       kAcqListSelector1);
    EXPECT_EQ(centre.getMeIncarnation(), kME90HW);
}

}  // namespace me_bus_id_utilities_test
