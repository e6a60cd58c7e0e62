// The partition boundary keeps the mode and the assignments it steps while
// they stand on their register: every change of what that step reads is
// taken up on the next field exactly as by a boundary that steps them all
// every field.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "emem/EMemSublevelCmds.h"
#include "emem/EMemSublevelKfs.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureME.h"
#include "features/me/MEFakes.h"
#include "features/transition/KeyRamp.h"
#include "features/transition/METransitions.h"
#include "features/wipe/FrFeatureComplexWipe.h"
#include "panellink/CPISetData.h"

namespace boundary_kept_assignments_test {

namespace {

CDeviceID meDevice(eLogicalMEId logical) {
    return CDeviceID(logical, static_cast<eEMemLevel>(0), static_cast<eFieldPresent>(0),
                     static_cast<eMEPartitionType>(2));
}

// A panel's absolute set, to a value or to the feature that answers its PID.
template <class P>
short panelSet(P& p, unsigned long device, unsigned short pid, short value) {
    CPISetData set(static_cast<PIDType>(pid), device, kCpl2Absolute, false);
    set.setVal(value);
    return p.setAbs(set);
}

// Everything the boundary's step of the mode and the assignments leaves,
// in one row: values, set counts and change flags, the key ramps'
// partitions and the keyers' reading marks.
struct BoundaryView {
    std::vector<int> values;
    bool operator==(const BoundaryView&) const = default;
    friend void PrintTo(const BoundaryView& v, std::ostream* os) {
        for (int x : v.values)
            *os << x << ' ';
    }
};

struct BoundaryField {
    std::string after;
    BoundaryView view;
    bool kept;
};

// ME1 with registers 7 and 8 learnt on its boundary (7: split, keyer 2 on
// partition 1, background C's split on 0, wipe 3 on 1; 8: the defaults but
// keyer 4 on partition 1), register 7 recalled, then a table of changes,
// each followed by three fields of the register's only keyframe.
std::vector<BoundaryField> runThroughChanges(bool keep) {
    CFrFeatureME::setKeepingBoundaryAssignments(keep);
    mefakes::FakeMEResources resources;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    CEMemSublevel& boundary = *me.getPartitionBoundarySublevel();
    CFrFeatureKeyer& keyer2 = *me.hcGetKeyer(1);
    CFrFeatureKeyer& keyer4 = *me.hcGetKeyer(3);
    CKeyerResourceAssign& bkgdC = *me.hcGetBkgd(2)->splitAssigns()[0];
    CRegParamStateHdr& wipe3 = me.getTransitions()->getComplexWipe(2).getSplitAssign();
    const CKfCellID seven(7, 0);
    const CKfCellID eight(8, 0);
    auto learn = [&](const CKfCellID& cell) {
        CEMemSublevelLearnRegCmd cmd;
        cmd.mCell = cell;
        boundary.learnRegister(cmd);
    };
    auto recall = [&](const CKfCellID& cell, bool dissolve = false) {
        CEMemSublevelRecallRegCmd cmd;
        cmd.mCell = cell;
        cmd.mEffDis = dissolve;
        boundary.recallRegister(cmd);
        if (!dissolve)
            boundary.recallRegisterTick(cmd);
    };
    auto field = [&](bool dissolve = false, bool first = false, bool last = false) {
        CEMemSublevelInterpolateCmd cmd;
        cmd.mEffDis = dissolve;
        cmd.mFirstField = first;
        cmd.mLastField = last;
        cmd.mRatio = first ? 0.0f : last ? 1.0f : 0.5f;
        boundary.interpolateTick(cmd);
    };
    EXPECT_EQ(boundary.addPage(eight), 0);
    keyer4.setSplitAssign(1);
    learn(eight);
    keyer4.setSplitAssign(0);
    EXPECT_EQ(boundary.addPage(seven), 0);
    EXPECT_EQ(panelSet(me.getModeParam(), me.getDevice().getID(), CRegParamMEMode::kPID,
                       kMEModeSplit),
              kCPLSetSuccess);
    keyer2.setSplitAssign(1);
    bkgdC.set(0);
    wipe3 = static_cast<short>(1);
    learn(seven);
    recall(seven);

    const unsigned long keyerDevice = keyer2.getDevice().getID();
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"nothing", [] {}},
        {"a panel moves keyer 2 to partition 0",
         [&] { panelSet(keyer2, keyerDevice, CFrFeatureKeyer::kPIDMELevelAssign, 0); }},
        {"a panel sets keyer 2's split layered", [&] {
             panelSet(*keyer2.resourceAssigns()[1], keyerDevice,
                      CFrFeatureKeyer::kPIDMESplitLayeredAssign, 1);
         }},
        {"a panel sets background C's split", [&] {
             panelSet(bkgdC, me.hcGetBkgd(2)->getDevice().getID(),
                      CFrFeatureBkgd::kPIDMESplitAssign, 1);
         }},
        {"a panel takes the mode to normal", [&] {
             panelSet(me.getModeParam(), me.getDevice().getID(), CRegParamMEMode::kPID,
                      kMEModeNormal);
         }},
        {"the wipe's split assigned", [&] { wipe3 = static_cast<short>(0); }},
        {"a store into the register's split and level cells", [&] {
             (*keyer2.resourceAssigns()[0])[seven] = 0;
             (*keyer2.resourceAssigns()[2])[seven] = 0;
         }},
        {"a store into the register's mode cell",
         [&] { me.getModeParam()[seven] = static_cast<short>(kMEModeNormal); }},
        {"a learn of the defaults into the register", [&] {
             CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, seven, true, false,
                              CKfCellID::mUnspecified);
             op.setToDefault(true);
             boundary.learnRegister(op);
         }},
        {"an undo of the register", [&] {
             CEMemSublevelUndoRegCmd cmd;
             cmd.mCell = seven;
             cmd.execute(boundary);
         }},
        {"an undo of the work buffer", [&] {
             CEMemSublevelUndoCWBCmd cmd;
             cmd.execute(boundary);
         }},
        {"register 8's assignments copied into 7", [&] {
             for (CKeyerResourceAssign* a : keyer4.resourceAssigns())
                 a->xferRegister(eight.getRegister(), seven.getRegister());
         }},
        {"a recall of register 8", [&] { recall(eight); }},
        {"a recall of register 7", [&] { recall(seven); }},
        {"a dissolve to register 8", [&] {
             recall(eight, true);
             field(true, true);
             field(true);
             field(true, false, true);
         }},
        {"a clear of the work buffer to the user defaults", [&] {
             CEMemSublevelClrWBCmd cmd;
             cmd.mMode = kClearWBME;
             cmd.execute(boundary);
             cmd.doTick(boundary);
         }},
        {"nothing again", [] {}},
        // Last: the split leaves its cell for the level each field.
        {"a register whose split and level cells differ", [&] {
             (*keyer2.resourceAssigns()[0])[eight] = 1;
             (*keyer2.resourceAssigns()[2])[eight] = 0;
         }},
    };
    auto view = [&] {
        BoundaryView v;
        auto add = [&](const CRegParamStateHdr& a) {
            v.values.push_back(a.getVal());
            v.values.push_back(static_cast<int>(a.getSetCount()));
            v.values.push_back(a.hasChanged());
        };
        add(me.getModeParam());
        for (unsigned short k = 0; k < 6; ++k) {
            CFrFeatureKeyer& keyer = *me.hcGetKeyer(k);
            for (CKeyerResourceAssign* a : keyer.resourceAssigns())
                add(*a);
            v.values.push_back(keyer.getKeyRamp() ? keyer.getKeyRamp()->getPartitionID() : -1);
            // What the keyer's reader learns: a marked value moved.
            v.values.push_back(keyer.takeReadingMark());
        }
        for (unsigned short b = 0; b < 6; ++b)
            for (CKeyerResourceAssign* a : me.hcGetBkgd(b)->splitAssigns())
                add(*a);
        for (int w = 0; w < 4; ++w) {
            CFrFeatureComplexWipe& wipe = me.getTransitions()->getComplexWipe(w);
            add(wipe.getSplitAssign());
            add(wipe.getSplitLayeredAssign());
        }
        return v;
    };
    std::vector<BoundaryField> run;
    for (const auto& c : cases) {
        c.change();
        for (int i = 0; i < 3; ++i) {
            const unsigned long before = me.getBoundaryKeptFields();
            field();
            run.push_back({c.what, view(), me.getBoundaryKeptFields() != before});
        }
    }
    CFrFeatureME::setKeepingBoundaryAssignments(true);
    return run;
}

}  // namespace

TEST(BoundaryKeptAssignments, EveryChangeIsTakenUpAsByABoundaryThatStepsEveryField) {
    const std::vector<BoundaryField> kept = runThroughChanges(true);
    const std::vector<BoundaryField> whole = runThroughChanges(false);
    ASSERT_EQ(kept.size(), whole.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].view, whole[i].view) << "field " << i % 3 << " after " << kept[i].after;
        EXPECT_FALSE(whole[i].kept) << i;
    }
    // Each change met a kept field: the last of the change before.
    for (size_t i = 2; i + 3 < kept.size(); i += 3)
        EXPECT_TRUE(kept[i].kept) << "the last field after " << kept[i].after;
    // A split that leaves its cell each field is stepped each field.
    for (size_t i = kept.size() - 3; i < kept.size(); ++i)
        EXPECT_FALSE(kept[i].kept) << i;
}

}  // namespace boundary_kept_assignments_test
