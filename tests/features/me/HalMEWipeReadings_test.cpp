/*
 * Drives one M/E through a series of wipe changes and checks that a long-lived reader reports the
 * same wipe bytes as a reader built on the spot. Panel sets go in through the fixture's object
 * map, while recalls, clears and direct stores go straight to the wipe objects. After each change
 * the long-lived reader reads first, the new one second, and their results are compared byte for
 * byte. Both readers work on the same M/E and so meet the same change marks, which makes that
 * order part of the test. A second test ties the transition wipes' marks to the M/E's move
 * counter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "api/cpi/ObjMap.h"
#include "features/me/FrFeatureME.h"
#include "features/me/HalMEReadings.h"
#include "features/me/PanelSet.h"
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/METransitions.h"
#include "features/wipe/FrFMatteGen.h"
#include "features/wipe/FrFWashGen.h"
#include "features/wipe/FrFeatureComplexWipe.h"
#include "features/wipe/FrFeatureMatteColor.h"
#include "features/wipe/FrFeatureTransWipe.h"
#include "ids/PIDType.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "suites/PhysicalME.h"

namespace hal_me_wipe_readings_test {

namespace {

// Holds raw copies of three arrays of a HalTransitionState so that two readings can be compared
// with memcmp. The first two arrays are indexed by partition and then by wipe.
struct WipeBytes {
    HalTransWipeMattes mattes[2][2];
    HalTransWipe transWipes[2][2];
    HalWipeShape complexWipes[4];
};

// The wipe parts of a transition state read from zeroed bytes.
WipeBytes read(CHalMEReadings& readings) {
    HalTransitionState t;
    // Zeroing gives padding, and fields the reading leaves alone, the same start in both readings.
    // Without it, memcmp could report a difference between two equal states.
    std::memset(static_cast<void*>(&t), 0, sizeof t);
    EXPECT_TRUE(readings.transitionState(t));
    WipeBytes w;
    // Copying bytes instead of assigning members carries the padding along too. Each size is that
    // of the destination array, so these arrays must keep the types and extents of their
    // counterparts in HalTransitionState.
    std::memcpy(static_cast<void*>(w.mattes), t.wipeMattes, sizeof w.mattes);
    std::memcpy(static_cast<void*>(w.transWipes), t.transWipes, sizeof w.transWipes);
    std::memcpy(static_cast<void*>(w.complexWipes), t.complexWipes, sizeof w.complexWipes);
    return w;
}

// GoogleTest builds a new fixture for each test, so the M/E, its marks and the kept reader never
// carry over from one test to the next.
struct KeptWipeReading : ::testing::Test {
    // The kept reader's wipes against those of a reader made now, which has
    // nothing kept (it reads after the kept one, so it takes no mark the
    // kept one has not seen).
    void expectAsNeverKept() {
        const WipeBytes got = read(kept);
        CHalMEReadings fresh(me);
        const WipeBytes want = read(fresh);
        EXPECT_EQ(std::memcmp(got.mattes, want.mattes, sizeof got.mattes), 0) << "mattes";
        EXPECT_EQ(std::memcmp(got.transWipes, want.transWipes, sizeof got.transWipes), 0)
            << "transition wipes";
        // Comparing shape by shape lets a failure name the complex wipe that went stale.
        for (int g = 0; g < 4; ++g)
            EXPECT_EQ(
                std::memcmp(&got.complexWipes[g], &want.complexWipes[g], sizeof(HalWipeShape)), 0)
                << "complex wipe " << g;
    }
    // This helper and the next dereference what getTransitions() returns, so the M/E must have its
    // transitions before either is called. The complex wipes used here run from 0 to 3, partitions
    // and transition wipes from 0 to 1.
    CFrFeatureComplexWipe& complex(int g) { return me.getTransitions()->getComplexWipe(g); }
    CFrFeatureTransWipe& trans(int p, int w) {
        return *me.getTransitions()->getPartition(p).hcGetTransWipe(static_cast<unsigned short>(w));
    }

    // The declaration order matters: the M/E is given the map's address and the reader is built on
    // the M/E. Members are destroyed in reverse, so neither outlives what it was built on.
    ObjMap map;
    CFrFeatureME me{CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1};
    CHalMEReadings kept{me};
};

}  // namespace

// An M/E's complex and transition wipes are read again only after a store
// moved one of their values: after each change below, by a panel's set, a
// user wipe's recall, an E-MEM clear, the flip-flop at the end of a
// transition or a direct store, the kept reader's wipes are those a reader
// that never kept anything reads.
TEST_F(KeptWipeReading, EveryWipeChangeIsReadAtTheNextField) {
    // A fatal assertion is needed, as the very next line would go through the null pointer.
    ASSERT_NE(me.getTransitions(), nullptr);
    const CDeviceID c0 = complex(0).getDevice(), c3 = complex(3).getDevice();
    // The user wipe is learned from complex wipe 2, which no step changes directly. When it is
    // recalled into wipe 0 later, that wipe already holds a new pattern, aspect, positioner and
    // more, so the recall has values to replace.
    complex(2).learnUserComplexWipe(1);
    // The name is more than a label for failures: one that begins with "nothing" also selects the
    // mark checks in the loop below.
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps run in order on the same M/E and their effects add up, so moving one changes the
    // state the later ones start from. Values set within one step share the single comparison that
    // follows it.
    const Step steps[] = {
        {"nothing", [] {}},
        {"a pattern", [&] { panelSet(map, c0, kPIDWipePattern, static_cast<short>(9)); }},
        {"the aspect", [&] { panelSet(map, c0, kPIDWipeAspectOn, true); }},
        {"the aspect ratio", [&] { panelSet(map, c0, kPIDWipeAspectRatio, 0.4f); }},
        {"the rotation", [&] { panelSet(map, c3, kPIDWipeRotationOn, true); }},
        {"the rotation mode",
         [&] { panelSet(map, c3, kPIDWipeRotationMode, static_cast<short>(1)); }},
        {"the rotation angle", [&] { panelSet(map, c3, kPIDWipeRotationAngle, 0.25f); }},
        {"the rotation magnitude", [&] { panelSet(map, c3, kPIDWipeRotationMagnitude, 0.5f); }},
        {"the rotation speed", [&] { panelSet(map, c3, kPIDWipeRotationSpeed, 0.75f); }},
        {"the positioner mode",
         [&] { panelSet(map, c0, kPIDWipePositionerMode, static_cast<short>(2)); }},
        {"the positioner's horizontal", [&] { panelSet(map, c0, kPIDWipePositionerHoriz, 3.0f); }},
        {"the positioner's vertical", [&] { panelSet(map, c0, kPIDWipePositionerVert, -2.0f); }},
        {"nothing again", [] {}},
        {"the repeats",
         [&] {
             panelSet(map, c0, kPIDWipeRepeatsHorzOn, true);
             panelSet(map, c0, kPIDWipeRepeatsVertOn, true);
         }},
        {"the repeat counts",
         [&] {
             panelSet(map, c0, kPIDWipeRepeatsHorizontal, static_cast<short>(4));
             panelSet(map, c0, kPIDWipeRepeatsVertical, static_cast<short>(3));
         }},
        {"the modulation type",
         [&] { panelSet(map, c3, kPIDWipeModulationType, static_cast<short>(3)); }},
        {"the horizontal modulation",
         [&] {
             panelSet(map, c3, kPIDWipeModulationHorzLockOn, true);
             panelSet(map, c3, kPIDWipeModulationHorzWaveform, static_cast<short>(2));
         }},
        {"the horizontal modulation's size",
         [&] {
             panelSet(map, c3, kPIDWipeModulationHorzAmplitude, 0.3f);
             panelSet(map, c3, kPIDWipeModulationHorzFrequency, 4.0f);
         }},
        {"the vertical modulation",
         [&] {
             panelSet(map, c3, kPIDWipeModulationVertLockOn, true);
             panelSet(map, c3, kPIDWipeModulationVertWaveform, static_cast<short>(1));
         }},
        {"the vertical modulation's size",
         [&] {
             panelSet(map, c3, kPIDWipeModulationVertAmplitude, 0.2f);
             panelSet(map, c3, kPIDWipeModulationVertFrequency, 2.0f);
         }},
        {"the split",
         [&] {
             panelSet(map, c0, kPIDWipeSplitOffsetOn, true);
             panelSet(map, c0, kPIDWipeSplitOffsetValue, 0.35f);
         }},
        {"the pattern mix",
         [&] {
             panelSet(map, c0, kPIDWipePatternMixOn, true);
             panelSet(map, c0, kPIDWipePatternMixMethod, static_cast<short>(1));
             panelSet(map, c0, kPIDWipePatternMixRatio, 0.8f);
         }},
        {"a user wipe recalled", [&] { complex(0).recallUserComplexWipe(1); }},
        {"a direct store", [&] { complex(1).getPattern() = static_cast<short>(12); }},
        {"a clear of the working values", [&] { complex(1).clearWorkBuffer(kClearWBAllLevels); }},
        {"a transition wipe's border",
         [&] {
             // The transition wipe steps are spread over all four partition and wipe pairs: 0,0
             // and 1,1 here and below, then 1,0 and 0,1.
             panelSet(map, trans(0, 0).getDevice(), kPIDPOUBorderOn, true);
             panelSet(map, trans(0, 0).getDevice(), kPIDPOUBorderWidth, 0.4f);
         }},
        {"its border's offset and symmetry",
         [&] {
             panelSet(map, trans(0, 0).getDevice(), kPIDPOUBorderOffset, 0.2f);
             panelSet(map, trans(0, 0).getDevice(), kPIDPOUBorderSoftnessSymmetry, -0.3f);
         }},
        {"its softness",
         [&] {
             panelSet(map, trans(1, 1).getDevice(), kPIDPOUSoftnessOn, true);
             panelSet(map, trans(1, 1).getDevice(), kPIDPOUGainSoftness, 0.6f);
         }},
        {"its source", [&] { trans(1, 0).setTransitionSource(3); }},
        {"the flip-flop at the end of a wipe",
         [&] {
             // The flip-flop is switched on first because the change wanted here is the one made
             // on entering the end of the transition with it on.
             panelSet(map, trans(0, 1).getDevice(), kPIDPOUFlipFlopOn, true);
             trans(0, 1).enteredEOT(1);
         }},
        {"nothing once more", [] {}},
        {"its wash",
         [&] {
             // The wash generator has a device of its own, so the set is addressed to that and not
             // to the wipe. The change must still show up in the reading of the wipe that owns the
             // generator.
             panelSet(map, trans(0, 0).hcWashGen()->getDevice(), CFrFWashGen::kPIDClip, 0.3f);
             panelSet(map, trans(0, 0).hcWashGen()->getDevice(), CFrFWashGen::kPIDSource,
                      static_cast<short>(2));
         }},
        {"its matte's wash",
         [&] {
             panelSet(map, trans(1, 0).hcMatteGen()->getDevice(), CFrFMatteGen::kPIDWashOn, true);
         }},
        {"its matte's colour",
         [&] {
             // This store lies two levels down, in a colour of the matte generator of the wipe,
             // and must reach the wipe's reading from there.
             panelSet(map, trans(1, 0).hcMatteGen()->hcGetMatteColor(1).getDevice(),
                      CFrFeatureMatteColor::kPIDHue, 200.0f);
         }},
        {"a clear of the transition wipe", [&] { trans(0, 0).clearWorkBuffer(kClearWBAllLevels); }},
    };
    // Reading once before any step gives the kept reader something to keep, so the first "nothing"
    // step already tests kept values.
    expectAsNeverKept();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        expectAsNeverKept();
        // With nothing stored no wipe is read again.
        if (std::string(s.name).rfind("nothing", 0) == 0) {
            // Reached for "nothing", "nothing again" and "nothing once more", since the search
            // accepts a match only at position 0. Both readers have run by now, so a mark still
            // set here would make the next reading fetch that wipe again for no reason.
            for (int g = 0; g < 4; ++g)
                EXPECT_FALSE(complex(g).hcShapeMark().isMarked());
            for (int p = 0; p < 2; ++p)
                for (int w = 0; w < 2; ++w)
                    EXPECT_FALSE(trans(p, w).hcReadingMark().isMarked());
        }
    }
}

// Every transition wipe's reading mark moves the M/E's count, so a reader
// that leaves the marks unlooked-at while the count stands misses no store.
TEST_F(KeptWipeReading, EveryTransitionWipesMarkMovesTheMEsCount) {
    for (int p = 0; p < 2; ++p)
        for (int w = 0; w < 2; ++w) {
            SCOPED_TRACE(testing::Message() << "partition " << p << " wipe " << w);
            // Comparing addresses shows that all four marks report to this one M/E's counter, not
            // merely to counters that happen to hold equal values.
            EXPECT_EQ(trans(p, w).hcReadingMark().alsoCounted(), &me.transWipesMoves());
            // The counter is shared by the four wipes, so its value is taken anew for each one and
            // the moves made by earlier wipes don't count.
            const uint32_t before = me.transWipesMoves().load();
            const short source = trans(p, w).hcTransitionSourceVal();
            // The new source always differs from the current one: 6 becomes 1, and any other
            // value, such as 3, becomes 6. Setting an equal value might not count as a change.
            trans(p, w).setTransitionSource(static_cast<short>(source == 6 ? 1 : 6));
            // Only a difference is asked for, not a particular step, so the test doesn't depend on
            // how many moves one store makes.
            EXPECT_NE(me.transWipesMoves().load(), before);
        }
}

}  // namespace hal_me_wipe_readings_test
