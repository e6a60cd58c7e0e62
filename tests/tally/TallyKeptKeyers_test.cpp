// The tally's readings of the keyers: the resizers' enables kept while the
// M/E's resizer count stands, the keys' utility buses while their
// generators' reading count (or their M/E's walk count) stands, the bus
// groups' sources while the keyed groups' and the shared tables' counts
// stand, the rest of a key's reading while its own tally count stands.
#include "tally/TallyKeptKeyers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "api/cpi/ObjMap.h"
#include "config/SuiteProfile.h"
#include "config/XptBus.h"
#include "emem/EMemSublevel.h"
#include "emem/EMemSublevelKfs.h"
#include "features/keyer/FrFeatureKeyStore.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/keyer/FrFeatureKeyerBusGrp.h"
#include "features/keyer/KeyerGenerators.h"
#include "features/me/FrFeatureME.h"
#include "features/me/PanelSet.h"
#include "features/transform/FrFeatureResizer.h"
#include "features/transform/ResizerEMemSublevelWrapper.h"
#include "features/wipe/KeyerState.h"
#include "ids/SuiteID.h"
#include "suites/PhysicalME.h"

namespace tally_kept_keyers_test {

struct Blocking {
    bool video[kNumKeyersPerME] = {};
    bool key[kNumKeyersPerME] = {};
    bool operator==(const Blocking&) const = default;
};

// After each change below, by a panel's set, the field's visibility, an
// E-MEM recall, a clear of the working values and its undo or a release,
// the kept reading is the one a reading of
// everything gives, for every keyer.
TEST(TallyKeptKeyers, EveryChangeOfTheBlockingIsReadAtTheNextField) {
    ObjMap map;
    CFrFeatureME me{CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1};
    CTallyKeptKeyers kept;
    auto read = [&](bool keep) {
        Blocking b;
        for (int k = 0; k < kNumKeyersPerME; ++k) {
            CFrFeatureKeyer* keyer = me.hcGetKeyer(static_cast<unsigned short>(k));
            if (keyer == nullptr)
                continue;
            if (keep)
                kept.readBlocking(me, k, *keyer, b.video[k], b.key[k]);
            else
                keyer->readTEBlocking(b.video[k], b.key[k]);
        }
        return b;
    };
    CFrFeatureKeyer& k1 = *me.hcGetKeyer(1);
    CFrFeatureKeyer& k4 = *me.hcGetKeyer(4);
    CFrFeatureResizer& r1 = *k1.getResizer();
    ASSERT_EQ(k1.resizerMoves(), &me.resizersMoves());
    const CKfCellID cell(3, 0);
    const struct {
        const char* name;
        std::function<void()> change;
    } rows[] = {
        {"nothing", [] {}},
        {"the resizer's picture off screen",
         [&] { r1.getResizerFrills()->mResizerVisible = false; }},
        {"the resizer on by a panel", [&] { panelSet(map, k1.getDevice(), rsz::ResizerOn, true); }},
        {"nothing again", [] {}},
        {"the resizer learnt and set off",
         [&] {
             CResizerEMemSublevelWrapper& wrapper = *k1.getResizerEMem();
             ASSERT_EQ(wrapper.getEMemObject()->addPage(cell), 0);
             CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false,
                              CKfCellID::mUnspecified);
             wrapper.learnRegister(op);
             r1.setResizerEnabled(false);
         }},
        {"the register recalled", [&] { r1.recallRegister(cell); }},
        {"a clear of the working values", [&] { r1.clearWorkBuffer(kClearWBAllLevels); }},
        {"the clear undone", [&] { r1.undoCWB(); }},
        {"another keyer's resizer on",
         [&] {
             k4.getResizer()->getResizerFrills()->mResizerVisible = false;
             k4.getResizer()->setResizerEnabled(true);
         }},
        {"the picture on screen", [&] { r1.getResizerFrills()->mResizerVisible = true; }},
        {"the M/E acquired", [&] { me.physicalAcquired(kPhysicalMEId_MEA1); }},
        {"the M/E released", [&] { me.physicalReleased(); }},
    };
    EXPECT_EQ(read(true), read(false));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Blocking before = read(false);
        row.change();
        const Blocking want = read(false);
        EXPECT_EQ(read(true), want);
        // A row that moves nothing shows no fault.
        if (std::string(row.name).rfind("nothing", 0) != 0 &&
            std::string(row.name) != "the resizer's picture off screen" &&
            std::string(row.name) != "the M/E acquired") {
            EXPECT_FALSE(before == want) << "the row changed nothing";
        }
    }
}

// After each change below of what a key's utility buses are read from, by
// a panel's set, a source memory recall or a clear of the working values,
// the kept answer is the one a reading of all the generators gives.
TEST(TallyKeptKeyers, EveryChangeOfTheKeysUtilityIsReadAtTheNextField) {
    ObjMap map;
    CFrFeatureME me{CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1};
    CTallyKeptKeyers kept;
    CFrFeatureKeyer& keyer = *me.hcGetKeyer(3);
    CKeyerGenerators& g = keyer.hcGenerators();
    ASSERT_NE(g.readingCount(), nullptr);
    // The M/E's one walk count, moved by every keyer's generators.
    ASSERT_EQ(g.readingWalkCount(), &me.teWalkMoves());
    CKeyerGenerators& other = me.hcGetKeyer(0)->hcGenerators();
    CKeyerState saved;
    g.saveState(saved);
    const short u1 = 5, u2 = 6;  // a key generator's sources on the utility buses
    auto colourSource = [&](int matte, unsigned short colour, short source) {
        panelSet(map, g.matte(matte).hcGetMatteColor(colour).getDevice(),
                 CFrFeatureMatteColor::kPIDFillSource, source);
    };
    const struct {
        const char* name;
        bool changes;  // the answer differs from the row before
        std::function<void()> change;
    } rows[] = {
        {"nothing", false, [] {}},
        {"the force mask's source", false,
         [&] { panelSet(map, g.forceMask().getDevice(), kPIDMaskGenSource, u1); }},
        {"the force mask's source on", true,
         [&] { panelSet(map, g.forceMask().getDevice(), kPIDMaskGenSourceOn, true); }},
        {"the force mask's source off", true,
         [&] { panelSet(map, g.forceMask().getDevice(), kPIDMaskGenSourceOn, false); }},
        {"the inhibit mask's source on U2", true,
         [&] {
             panelSet(map, g.inhibitMask().getDevice(), kPIDMaskGenSource, u2);
             panelSet(map, g.inhibitMask().getDevice(), kPIDMaskGenSourceOn, true);
         }},
        {"the inhibit mask's source off", true,
         [&] { panelSet(map, g.inhibitMask().getDevice(), kPIDMaskGenSourceOn, false); }},
        {"nothing again", false, [] {}},
        {"another keyer's force mask's source on U1", false,
         [&] {
             panelSet(map, other.forceMask().getDevice(), kPIDMaskGenSource, u1);
             panelSet(map, other.forceMask().getDevice(), kPIDMaskGenSourceOn, true);
         }},
        {"the borderline matte's colour on U1", false, [&] { colourSource(2, 0, 1); }},
        {"the borderline's type 1", true,
         [&] {
             panelSet(map, g.borderline().getDevice(), kPIDBorderlineKeyBorderType,
                      static_cast<short>(1));
         }},
        {"the borderline's type 0", true,
         [&] {
             panelSet(map, g.borderline().getDevice(), kPIDBorderlineKeyBorderType,
                      static_cast<short>(0));
         }},
        {"the preset pattern's source", false,
         [&] { panelSet(map, g.presetPattern().getDevice(), kPIDKeyerPstPttnSource, u1); }},
        {"the mode preset pattern", true,
         [&] {
             panelSet(map, keyer.getDevice(), kPIDKeyerMode, static_cast<short>(kKeyerModePstPttn));
         }},
        {"the preset pattern's border", false,
         [&] { panelSet(map, g.presetPattern().getDevice(), kPIDPOUBorderOn, true); }},
        {"the pattern wash's source", false,
         [&] { panelSet(map, g.wash(1).getDevice(), CFrFWashGen::kPIDSource, u2); }},
        {"the pattern matte's wash", true,
         [&] { panelSet(map, g.matte(1).getDevice(), CFrFMatteGen::kPIDWashOn, true); }},
        {"the mode linear", true,
         [&] {
             panelSet(map, keyer.getDevice(), kPIDKeyerMode, static_cast<short>(kKeyerModeLinKey));
         }},
        {"the fill wash's source", false,
         [&] { panelSet(map, g.wash(0).getDevice(), CFrFWashGen::kPIDSource, u1); }},
        {"the key's matte fill", false,
         [&] { panelSet(map, keyer.getDevice(), kPIDKeyerMatteFillOn, true); }},
        {"the fill matte's wash", true,
         [&] { panelSet(map, g.matte(0).getDevice(), CFrFMatteGen::kPIDWashOn, true); }},
        {"the key's matte fill off", true,
         [&] { panelSet(map, keyer.getDevice(), kPIDKeyerMatteFillOn, false); }},
        {"the key's matte fill on", true,
         [&] { panelSet(map, keyer.getDevice(), kPIDKeyerMatteFillOn, true); }},
        {"a source memory recall", true, [&] { g.loadState(saved); }},
        {"the force mask's source U2", true,
         [&] {
             panelSet(map, g.forceMask().getDevice(), kPIDMaskGenSource, u2);
             panelSet(map, g.forceMask().getDevice(), kPIDMaskGenSourceOn, true);
         }},
        {"a clear of the working values", true, [&] { g.clearWorkBuffer(kClearWBAllLevels); }},
    };
    auto keptAnswer = [&] {
        return kept.keyUtility(3, keyer, static_cast<int>(keyer.hcKeyerModeVal()),
                               keyer.hcKeyerMatteFillOnVal());
    };
    EXPECT_EQ(keptAnswer(), tallyKeyUtility(keyer));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const unsigned char before = tallyKeyUtility(keyer);
        row.change();
        const unsigned char want = tallyKeyUtility(keyer);
        EXPECT_EQ(keptAnswer(), want);
        EXPECT_EQ(before != want, row.changes) << "before " << int(before) << ", now " << int(want);
    }
}

// After each change below of what a key's bus group answers, by a panel's
// set of a group's source or a keyer's mode, video key or key store page,
// a back selection, a source memory recall or a clear of the working
// values, every keyer's kept sources are those a reading of its group gives;
// a change of none of them (the opacity) reads no group again.
TEST(TallyKeptKeyers, EveryChangeOfTheKeysSourcesIsReadAtTheNextField) {
    ObjMap map;
    CFrFeatureME me{CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1};
    CTallyKeptKeyers kept;
    CFrFeatureKeyer& k1 = *me.hcGetKeyer(1);
    CFrFeatureKeyer& k4 = *me.hcGetKeyer(4);
    CFrFeatureKeyerBusGrp& group = *k1.hcCurrentBus();
    // Bound to a suite, the groups take sources.
    CSuiteProfile profile(nullptr, nullptr, CDeviceID(), kSuite1);
    group.physicalAcquired(kPhysicalMEId_MEA1, &profile);
    k4.hcCurrentBus()->physicalAcquired(kPhysicalMEId_MEA1, &profile);
    auto sourceSet = [&](CFrFeatureKeyer& keyer, unsigned short pid, unsigned short source) {
        CPISetData set(static_cast<PIDType>(pid), keyer.getDevice().getID(), kCpl2Absolute, false);
        set.setVal(source);
        set.setFieldAccurate(true);
        EXPECT_EQ(keyer.hcCurrentBus()->setAbs(set), kCPLSetSuccess) << pid;
    };
    auto counts = [] { return CFrFeatureKeyerBusGrp::readingCount() + CXptTables::count(); };
    CKeyerState saved;
    k1.learnSrcMemKeyerState(saved);
    // Whether the counts must move (kMaybe: the row does not say).
    enum Reads { kNo, kYes, kMaybe };
    const struct {
        const char* name;
        Reads reads;
        std::function<void()> change;
    } rows[] = {
        {"nothing", kNo, [] {}},
        {"the front fill", kYes,
         [&] { sourceSet(k1, CFrFeatureKeyerBusGrp::kPIDBusSourceFillFront, 7); }},
        {"the front cut", kYes,
         [&] { sourceSet(k1, CFrFeatureKeyerBusGrp::kPIDBusSourceCutFront, 9); }},
        {"the back fill and the back selected", kYes,
         [&] {
             sourceSet(k1, CFrFeatureKeyerBusGrp::kPIDBusSourceFillBack, 11);
             group.setBackVisible(true);
         }},
        {"the opacity", kNo, [&] { panelSet(map, k1.getDevice(), kPIDKeyerOpacity, 0.5f); }},
        {"the mode", kYes,
         [&] { panelSet(map, k1.getDevice(), kPIDKeyerMode, static_cast<short>(1)); }},
        {"the video key", kYes, [&] { panelSet(map, k1.getDevice(), kPIDKeyerVideoKey, true); }},
        {"another keyer's front fill", kYes,
         [&] { sourceSet(k4, CFrFeatureKeyerBusGrp::kPIDBusSourceFillFront, 13); }},
        {"a source memory recall", kMaybe, [&] { k1.recallSrcMemKeyerState(saved); }},
        {"a clear of the working values", kMaybe, [&] { k4.clearWorkBuffer(kClearWBAllLevels); }},
    };
    auto check = [&] {
        for (int k = 0; k < kNumKeyersPerME; ++k) {
            const CFrFeatureKeyer& keyer = *me.hcGetKeyer(static_cast<unsigned short>(k));
            EXPECT_EQ(kept.sources(k, keyer, counts(), true), CTallyKeptKeyers::readSources(keyer))
                << "keyer " << k;
        }
    };
    check();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const uint32_t before = counts();
        row.change();
        check();
        if (row.reads == kNo) {
            EXPECT_EQ(counts(), before);
        } else if (row.reads == kYes) {
            EXPECT_NE(counts(), before);
        }
    }
    // Keeping off reads the group whatever the counts.
    const CTallyKeptKeyers::Sources& standing = kept.sources(1, k1, counts(), true);
    const CTallyKeptKeyers::Sources was = standing;
    sourceSet(k1, CFrFeatureKeyerBusGrp::kPIDBusSourceFillFront, 15);
    sourceSet(k1, CFrFeatureKeyerBusGrp::kPIDBusSourceFillBack, 15);
    EXPECT_EQ(kept.sources(1, k1, 0, false), CTallyKeptKeyers::readSources(k1));
    EXPECT_FALSE(kept.sources(1, k1, 0, false) == was);
}

// After each change below of what a key's reading takes of its keyer, by a
// panel's set, the field's visibility, a source memory recall, a clear of
// the working values and its undo or the TE assignment, every keyer's kept
// part is the one a reading of the keyer gives; the opacity, which an
// effect moves every field, leaves the keyer's tally count standing.
TEST(TallyKeptKeyers, EveryChangeOfAKeysPartIsReadAtTheNextField) {
    ObjMap map;
    CFrFeatureME me{CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1};
    CTallyKeptKeyers kept;
    CFrFeatureKeyer& k2 = *me.hcGetKeyer(2);
    CFrFeatureKeyer& k5 = *me.hcGetKeyer(5);
    CKeyerState saved;
    k2.learnSrcMemKeyerState(saved);
    // Whether k2's tally count must move (kMaybe: the row does not say).
    enum Moves { kNo, kYes, kMaybe };
    const struct {
        const char* name;
        Moves moves;
        std::function<void()> change;
    } rows[] = {
        {"nothing", kNo, [] {}},
        {"the opacity", kNo, [&] { panelSet(map, k2.getDevice(), kPIDKeyerOpacity, 0.25f); }},
        {"the mode", kYes,
         [&] { panelSet(map, k2.getDevice(), kPIDKeyerMode, static_cast<short>(1)); }},
        {"the video key", kYes, [&] { panelSet(map, k2.getDevice(), kPIDKeyerVideoKey, true); }},
        {"the matte fill", kYes,
         [&] { panelSet(map, k2.getDevice(), kPIDKeyerMatteFillOn, true); }},
        {"the fill's key store page", kYes,
         [&] {
             panelSet(map, k2.getDevice(), CFrFeatureKeyStore::kPIDLoadFill, static_cast<short>(2));
         }},
        {"the cut's key store page", kYes,
         [&] {
             panelSet(map, k2.getDevice(), CFrFeatureKeyStore::kPIDLoadCut, static_cast<short>(4));
         }},
        {"another fill page", kYes,
         [&] {
             panelSet(map, k2.getDevice(), CFrFeatureKeyStore::kPIDLoadFill, static_cast<short>(5));
         }},
        {"another keyer's matte fill and cut page", kNo,
         [&] {
             panelSet(map, k5.getDevice(), kPIDKeyerMatteFillOn, true);
             panelSet(map, k5.getDevice(), CFrFeatureKeyStore::kPIDLoadCut, static_cast<short>(1));
         }},
        {"a source memory recall", kMaybe, [&] { k2.recallSrcMemKeyerState(saved); }},
        {"a clear of the working values", kMaybe, [&] { k2.clearWorkBuffer(kClearWBAllLevels); }},
        {"the clear undone", kMaybe, [&] { k2.undoCWB(); }},
        {"the resizer on, its picture off screen", kMaybe,
         [&] {
             k5.getResizer()->getResizerFrills()->mResizerVisible = false;
             k5.getResizer()->setResizerEnabled(true);
         }},
        {"the picture on screen", kNo,
         [&] { k5.getResizer()->getResizerFrills()->mResizerVisible = true; }},
        {"the TE assigned", kYes, [&] { k2.setTEAssigned(true); }},
        {"its send on and the TE off again", kYes,
         [&] {
             panelSet(map, k2.getDevice(), kPIDInternalEfxSendOn, true);
             k2.setTEAssigned(false);
         }},
    };
    // The sources as the slot's reading hands them on (kept apart).
    auto check = [&] {
        for (int k = 0; k < kNumKeyersPerME; ++k) {
            CFrFeatureKeyer& keyer = *me.hcGetKeyer(static_cast<unsigned short>(k));
            const CTallyKeptKeyers::Sources sources = CTallyKeptKeyers::readSources(keyer);
            bool moving = false;
            bool fullMoving = false;
            const CTallyKeptKeyers::Part part = kept.part(me, k, keyer, sources, true, moving);
            EXPECT_EQ(part, kept.readPart(me, k, keyer, sources, fullMoving)) << "keyer " << k;
            EXPECT_EQ(moving, fullMoving) << "keyer " << k;
        }
    };
    check();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const uint32_t before = k2.tallyMoves().load();
        row.change();
        check();
        if (row.moves == kNo) {
            EXPECT_EQ(k2.tallyMoves().load(), before);
        } else if (row.moves == kYes) {
            EXPECT_NE(k2.tallyMoves().load(), before);
        }
    }
}

}  // namespace tally_kept_keyers_test
