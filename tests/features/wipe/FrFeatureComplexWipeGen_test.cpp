#include "features/wipe/FrFeatureComplexWipeGen.h"

#include <gtest/gtest.h>

#include "emem/EMemSublevel.h"
#include "features/wipe/FrFeatureComplexWipe.h"
#include "ids/DeviceID.h"

namespace complex_wipe_gen_test {

namespace {

struct Rig {
    Rig(eLogicalMEId me, int gen)
        : wipe(CDeviceID(me, static_cast<WipeGenIDType>(gen), static_cast<eEMemLevel>(0)),
               SuiteIDType{}, nullptr),
          wrapper(CDeviceID(me, static_cast<ComplexWipeGenIDType>(gen), static_cast<eEMemLevel>(0)),
                  SuiteIDType{}, wipe, nullptr, [this] { return partition; }) {}
    CFrFeatureComplexWipe wipe;
    CFrFeatureComplexWipeGen wrapper;
    unsigned short partition = 0;
};

}  // namespace

TEST(FrFeatureComplexWipeGen, TypesNamesAndFileContexts) {
    struct Case {
        eLogicalMEId me;
        int gen;
        int type;
        const char* name;
        eEMemFileContext context;
    };
    const Case cases[] = {
        {kLogicalME1, 0, 132, " Wipe1 ME1", kEMemRegisterFileContext},
        {kLogicalME2, 2, 148, " Wipe3 ME2", kEMemRegisterFileContext},
        {kLogicalMEPGM, 3, 180, " Wipe4 PGM", kEMemRegisterFileContext},
        {kLogicalME4, 1, 196, " Wipe2 ME4", kEMemRegisterFileContext},
        {kLogicalMEeDPM, 1, 216, " Wipe2 eDPM", kEMemEDPMFileContext},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.me, c.gen);
        EXPECT_EQ(static_cast<int>(rig.wrapper.getSublevelType()), c.type);
        EXPECT_EQ(rig.wrapper.getSublevelID(), c.gen);
        std::string name;
        rig.wrapper.getSublevelName(name);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(rig.wrapper.getEMemFileContext(), c.context);
        EXPECT_TRUE(rig.wrapper.isSublevelVisible());
        EXPECT_EQ(rig.wrapper.getEMemObject() != nullptr, true);
    }
}

// A keyframe register learnt through the sublevel comes back on recall; a
// clear of a kind the wipe does not take (3) leaves it.
TEST(FrFeatureComplexWipeGen, RegistersLearnAndRecallThroughTheSublevel) {
    Rig rig(kLogicalME1, 0);
    const CKfCellID cell(5, 0);
    ASSERT_EQ(rig.wrapper.getEMemObject()->addPage(cell), 0);
    rig.wipe.getPattern() = 12;
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
    rig.wrapper.learnRegister(op);
    rig.wipe.getPattern() = 3;
    rig.wrapper.clearWorkBuffer(kClearWBSrcMemAllLevels);
    EXPECT_EQ(rig.wipe.hcPatternVal(), 3);
    rig.wrapper.recallRegister(cell);
    EXPECT_EQ(rig.wipe.hcPatternVal(), 12);
    rig.wrapper.clearWorkBuffer(kClearWBAllLevels);
    EXPECT_EQ(rig.wipe.hcPatternVal(), 0);
}

}  // namespace complex_wipe_gen_test
