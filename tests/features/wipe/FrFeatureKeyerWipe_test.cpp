/*
 * Builds a keyer's two simple wipes, the memory sublevel that wraps each of them and the dual
 * sublevel over both, then checks how the sublevels identify themselves and store registers. The
 * first test reads types, IDs, names and file contexts for several MEs and keyers. The second
 * sends data through the dual sublevel: patterns set on the simple wipes are learned into a cell,
 * overwritten, and recalled from it.
 */
#include "features/wipe/FrFeatureKeyerWipe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "emem/EMemSublevel.h"
#include "emem/SublevelAssign.h"
#include "features/wipe/FrFeatureSimpleWipe.h"
#include "features/wipe/GeneratorStates.h"
#include "ids/DeviceID.h"

namespace keyer_wipe_test {

namespace {

// One keyer's two simple wipes under their wipe sublevels.
struct Rig {
    // Members are initialised in the order they are declared below, whatever the order of this
    // list, so the device ID, the assignment and both wipes must stay declared ahead of the
    // sublevels built from them, with dual last.
    Rig(eLogicalMEId me, int keyer)
        : did(me, static_cast<KeyerIDType>(keyer), static_cast<eEMemLevel>(0)),
          assign(did, nullptr),
          wipe1(did, SuiteIDType{}, 0, nullptr, nullptr, CFrFeatureSimpleWipe::kSection1),
          wipe2(did, SuiteIDType{}, 1, nullptr, nullptr, CFrFeatureSimpleWipe::kSection2),
          first(gen(me, keyer, 0), SuiteIDType{}, nullptr, wipe1, assign),
          second(gen(me, keyer, 1), SuiteIDType{}, nullptr, wipe2, assign),
          dual(CDeviceID(me, static_cast<KeyerIDType>(keyer), static_cast<eDualKeyWipeID>(0),
                         static_cast<eEMemLevel>(0)),
               first, second, SuiteIDType{}, nullptr, assign) {}
    static CDeviceID gen(eLogicalMEId me, int keyer, int g) {
        return CDeviceID(me, static_cast<KeyerIDType>(keyer), static_cast<eKeyerWipeGen>(g),
                         static_cast<eEMemLevel>(0));
    }
    CDeviceID did;
    CSublevelExplicit assign;
    CFrFeatureSimpleWipe wipe1;
    CFrFeatureSimpleWipe wipe2;
    CFrFeatureKeyerWipe first;
    CFrFeatureKeyerWipe second;
    CDualKeyerWipeEMem dual;
};

// Saves the current state first, so that loading it back changes the pattern alone.
void setPattern(CFrFeatureSimpleWipe& w, short pattern) {
    CSimpleWipeState s;
    w.saveWipeState(s);
    s.mPattern = pattern;
    w.loadWipeState(s);
}

std::string nameOf(CEMemFeatureIF& f) {
    std::string n;
    f.getSublevelName(n);
    return n;
}

}  // namespace

TEST(FrFeatureKeyerWipe, TypesIdsAndNames) {
    {
        // Keyers count from 0 here but from 1 in names: keyer 2 reads Key3, and sublevel ID 8
        // reads KeyWp9.
        Rig rig(kLogicalME1, 2);
        EXPECT_EQ(static_cast<int>(rig.second.getSublevelType()), 134);
        EXPECT_EQ(rig.second.getSublevelID(), 8);
        EXPECT_EQ(nameOf(rig.second), " KeyWp9 Key3 Wp2 ME1");
        EXPECT_EQ(rig.first.getSublevelID(), 2);
        EXPECT_EQ(rig.first.getEMemFileContext(), kEMemRegisterFileContext);
        EXPECT_EQ(static_cast<int>(rig.dual.getSublevelType()), 139);
    }
    {
        Rig rig(kLogicalMEeDPM, 2);
        EXPECT_EQ(static_cast<int>(rig.second.getSublevelType()), 214);
        EXPECT_EQ(rig.second.getEMemFileContext(), kEMemEDPMFileContext);
        EXPECT_EQ(nameOf(rig.second), " KeyWp9 Key3 Wp2 EDPM1");
        EXPECT_EQ(static_cast<int>(rig.dual.getSublevelType()), 220);
        EXPECT_EQ(rig.dual.getEMemFileContext(), kEMemEDPMFileContext);
    }
    {
        Rig rig(kLogicalME2, 5);
        EXPECT_EQ(rig.dual.getSublevelID(), 5);
        EXPECT_EQ(static_cast<int>(rig.dual.getSublevelType()), 155);
        EXPECT_EQ(nameOf(rig.dual), " DualWipe Key6 ME2");
    }
}

// The dual sublevel keeps both simple wipes' registers; a clear of another
// kind than 0, 1, 2 and 5 changes neither.
TEST(FrFeatureKeyerWipe, TheDualSublevelLearnsAndRecallsBothWipes) {
    Rig rig(kLogicalME1, 0);
    const CKfCellID cell(4, 0);
    // The learn and the recall below both use this cell, so the test stops here if its page can't
    // be added.
    ASSERT_EQ(rig.dual.getEMemObject()->addPage(cell), 0);
    setPattern(rig.wipe1, 5);
    setPattern(rig.wipe2, 9);
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
    rig.dual.learnRegister(op);
    // Other patterns replace the learned 5 and 9, so that finding 5 and 9 after the recall proves
    // they came from the cell.
    setPattern(rig.wipe1, 1);
    setPattern(rig.wipe2, 2);
    rig.dual.clearWorkBuffer(kClearWBKeyer);
    EXPECT_EQ(rig.wipe1.hcPatternVal(), 1);
    EXPECT_EQ(rig.wipe2.hcPatternVal(), 2);
    rig.dual.recallRegister(cell);
    EXPECT_EQ(rig.wipe1.hcPatternVal(), 5);
    EXPECT_EQ(rig.wipe2.hcPatternVal(), 9);
}

}  // namespace keyer_wipe_test
