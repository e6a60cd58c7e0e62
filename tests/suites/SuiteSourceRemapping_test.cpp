/*
 * Checks how a suite's table from logical source aliases to engineering sources changes as M/Es,
 * generators and image store outputs are assigned and released. The argument's enum type picks the
 * overload that runs, which is why plain numbers are cast throughout. Each test starts from its
 * own fresh map, and within a test the steps build on one another.
 */
#include "suites/SuiteSourceRemapping.h"

#include <gtest/gtest.h>

#include <vector>

#include "ids/DeviceID.h"

namespace suite_source_remapping_test {

namespace {

eAliasID alias(int n) {
    return static_cast<eAliasID>(n);
}

struct Keyed {
    int fill, key;
    bool keyed;
};

class RecordingConfig : public CKeyedSourceConfigIF {
public:
    void setVideoKeySourceConfig(eSrcID fill, eSrcID key, bool keyed) override {
        calls.push_back({fill, key, keyed});
    }
    std::vector<Keyed> calls;
};

}  // namespace

TEST(SuiteSourceRemapping, FreshTableHoldsTheFixedSources) {
    CSuiteSourceRemapping map;
    // The rows sit at the ends of runs with a constant offset: 747 and 766 both lie 439 above
    // their source, 767 and 774 both 376 above. A run that is one entry too long or short shows up
    // at 700, 775, 802 or 810, which must read 0.
    const struct {
        int logical, source;
    } rows[] = {{701, 0},   {735, 0},   {736, 304}, {739, 304}, {740, 304}, {741, 303},
                {742, 305}, {743, 306}, {744, 307}, {745, 301}, {746, 302}, {747, 308},
                {766, 327}, {767, 391}, {774, 398}, {775, 0},   {802, 0},   {803, 399},
                {809, 405}, {810, 0},   {700, 0},   {1, 0}};
    for (const auto& r : rows)
        EXPECT_EQ(map.getEngSrcMappedToLogicalSource(alias(r.logical)), r.source) << r.logical;
}

TEST(SuiteSourceRemapping, AssignmentsAndReleasesFollowThePhysicalResource) {
    CSuiteSourceRemapping map;
    // Physical M/E 4 as ME2.
    map.forceWBSourceForLogicalSourceTable(kLogicalME2, static_cast<ePhysicalMEId>(4));
    // An M/E covers seven aliases and a physical M/E seven sources from 328 up. Physical 4 starts
    // at 328 + 4 * 7 = 356, so ME2's first alias 708 reads 356 and its last, 714, reads 362.
    EXPECT_EQ(map.getEngSrcMappedToLogicalSource(alias(708)), 356);
    EXPECT_EQ(map.getEngSrcMappedToLogicalSource(alias(714)), 362);
    map.forceWBSourceForLogicalSourceTable(kLogicalMEPGM, static_cast<ePhysicalMEId>(8));
    EXPECT_EQ(map.getEngSrcMappedToLogicalSource(alias(729)), 384);
    // The release names only the physical M/E. Its entries go to 304, not back to the 0 of a fresh
    // table, and PGM on physical 8 keeps its own.
    map.removeMappingToWB(static_cast<ePhysicalMEId>(4));
    EXPECT_EQ(map.getEngSrcMappedToLogicalSource(alias(708)), 304);
    EXPECT_EQ(map.getEngSrcMappedToLogicalSource(alias(714)), 304);
    EXPECT_EQ(map.getEngSrcMappedToLogicalSource(alias(729)), 384);

    // Generators and image store outputs, as the start-up clears them.
    map.forceWBSourceForLogicalSourceTable(static_cast<BkgdGenIDType>(0),
                                           static_cast<BkgdGenIDType>(-1));
    // Image store outputs count from 1, so 0 clears an entry here, where generators, counted from
    // 0, use -1.
    map.forceWBSourceForLogicalSourceTable(static_cast<eImageStoreOutputType>(1),
                                           static_cast<eImageStoreOutputType>(0));
    EXPECT_EQ(map.getEngSrcMappedToLogicalSource(alias(745)), 304);
    EXPECT_EQ(map.getEngSrcMappedToLogicalSource(alias(747)), 304);
    map.forceWBSourceForLogicalSourceTable(static_cast<BkgdGenIDType>(0),
                                           static_cast<BkgdGenIDType>(1));
    EXPECT_EQ(map.getEngSrcMappedToLogicalSource(alias(745)), 302);
    // Entry 746 still shows generator 1 as well: one release frees one entry.
    EXPECT_TRUE(map.removeMappingToWB(static_cast<BkgdGenIDType>(1)));
    EXPECT_EQ(map.getEngSrcMappedToLogicalSource(alias(745)), 304);
    EXPECT_EQ(map.getEngSrcMappedToLogicalSource(alias(746)), 302);
    EXPECT_TRUE(map.removeMappingToWB(static_cast<BkgdGenIDType>(1)));
    EXPECT_FALSE(map.removeMappingToWB(static_cast<BkgdGenIDType>(1)));

    // Two entries on image store output 3: only the first is freed.
    map.forceWBSourceForLogicalSourceTable(static_cast<eImageStoreOutputType>(1),
                                           static_cast<eImageStoreOutputType>(3));
    EXPECT_TRUE(map.removeMappingToWB(static_cast<eImageStoreOutputType>(3)));
    EXPECT_EQ(map.getEngSrcMappedToLogicalSource(alias(747)), 304);
    // Entry 749 has shown output 3 (308 + 2 = 310) since construction, and the release stopped at
    // 747 before reaching it.
    EXPECT_EQ(map.getEngSrcMappedToLogicalSource(alias(749)), 310);
}

TEST(SuiteSourceRemapping, ExternalDPMOutputsCarryTheirKeys) {
    CSuiteSourceRemapping map;
    RecordingConfig config;
    map.setKeyedSourceConfig(&config);
    map.forceWBSourceForLogicalSourceTable(kLogicalMEeDPM, static_cast<ePhysicalMEId>(0));
    // The four aliases alternate fill and key, so the first reported pair is 328 with 332 and the
    // second begins with 330.
    const int expected[] = {328, 332, 330, 333};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(map.getEngSrcMappedToLogicalSource(alias(736 + i)), expected[i]);
    ASSERT_EQ(config.calls.size(), 2u);
    EXPECT_EQ(config.calls[0].fill, 328);
    EXPECT_EQ(config.calls[0].key, 332);
    EXPECT_EQ(config.calls[1].fill, 330);
    EXPECT_TRUE(config.calls[1].keyed);

    config.calls.clear();
    map.removeMappingToWB(static_cast<ePhysicalMEId>(0));
    EXPECT_EQ(map.getEngSrcMappedToLogicalSource(alias(736)), 304);
    ASSERT_EQ(config.calls.size(), 2u);
    EXPECT_EQ(config.calls[0].fill, 328);
    EXPECT_FALSE(config.calls[0].keyed);
    // Out of range: nothing changes.
    map.removeMappingToWB(static_cast<ePhysicalMEId>(9));
    // A valid physical M/E is not enough: had this logical one been taken for ME1, alias 701 would
    // read 328 instead of the fresh 0.
    map.forceWBSourceForLogicalSourceTable(kLogicalMEVPE1, static_cast<ePhysicalMEId>(0));
    EXPECT_EQ(map.getEngSrcMappedToLogicalSource(alias(701)), 0);
}

}  // namespace suite_source_remapping_test
