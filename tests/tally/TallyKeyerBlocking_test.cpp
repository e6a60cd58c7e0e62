// The tally's reading of the keyers' blocking keeps the resizers' enables
// while the M/E's resizer count stands.
#include "tally/TallyKeyerBlocking.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "api/cpi/ObjMap.h"
#include "emem/EMemSublevel.h"
#include "emem/EMemSublevelKfs.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/FrFeatureME.h"
#include "features/me/PanelSet.h"
#include "features/transform/FrFeatureResizer.h"
#include "features/transform/ResizerEMemSublevelWrapper.h"
#include "ids/SuiteID.h"
#include "suites/PhysicalME.h"

namespace tally_keyer_blocking_test {

// Checks a long-lived CTallyKeyerBlocking against a direct readTEBlocking of the same keyers,
// after each of a series of changes. The rows run in order on one M/E and build on each other: the
// resizer a panel turns on is learnt, set off and then recalled. Both readings fill a Blocking,
// and the two must be equal after each row. Most rows must also alter the direct reading, so that
// a match proves something.
struct Blocking {
    bool video[kNumKeyersPerME] = {};
    bool key[kNumKeyersPerME] = {};
    bool operator==(const Blocking&) const = default;
};

// After each change below, by a panel's set, the field's visibility, an
// E-MEM recall, a clear of the working values and its undo or a release,
// the kept reading is the one a reading of
// everything gives, for every keyer.
TEST(TallyKeyerBlocking, EveryChangeOfTheBlockingIsReadAtTheNextField) {
    ObjMap map;
    CFrFeatureME me{CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1};
    // One object serves all the rows, so values kept from an earlier row are there to go stale; a
    // new one for each reading would have none.
    CTallyKeyerBlocking kept;
    auto read = [&](bool keep) {
        Blocking b;
        for (int k = 0; k < kNumKeyersPerME; ++k) {
            // A keyer the M/E lacks stays false in both readings and so can't make them differ.
            CFrFeatureKeyer* keyer = me.hcGetKeyer(static_cast<unsigned short>(k));
            if (keyer == nullptr)
                continue;
            if (keep)
                kept.read(me, k, *keyer, b.video[k], b.key[k]);
            else
                keyer->readTEBlocking(b.video[k], b.key[k]);
        }
        return b;
    };
    CFrFeatureKeyer& k1 = *me.hcGetKeyer(1);
    CFrFeatureKeyer& k4 = *me.hcGetKeyer(4);
    CFrFeatureResizer& r1 = *k1.getResizer();
    // The keyer must point at the M/E's own count, not at an equal copy, or moves counted by the
    // M/E would go unseen through the keyer.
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
             // A failed ASSERT here leaves only the lambda; the loop still goes on to the later
             // rows.
             ASSERT_EQ(wrapper.getEMemObject()->addPage(cell), 0);
             CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false,
                              CKfCellID::mUnspecified);
             // Learn while the resizer is still on from the panel's row, then set it off; in the
             // other order the recall in the next row would bring back nothing different.
             wrapper.learnRegister(op);
             r1.setResizerEnabled(false);
         }},
        {"the register recalled", [&] { r1.recallRegister(cell); }},
        {"a clear of the working values", [&] { r1.clearWorkBuffer(kClearWBAllLevels); }},
        {"the clear undone", [&] { r1.undoCWB(); }},
        {"another keyer's resizer on",
         [&] {
             // The picture goes off screen first, as for keyer 1, so that the enable shows in the
             // blocking.
             k4.getResizer()->getResizerFrills()->mResizerVisible = false;
             k4.getResizer()->setResizerEnabled(true);
         }},
        {"the picture on screen", [&] { r1.getResizerFrills()->mResizerVisible = true; }},
        {"the M/E acquired", [&] { me.physicalAcquired(kPhysicalMEId_MEA1); }},
        {"the M/E released", [&] { me.physicalReleased(); }},
    };
    // Fills the kept reading before the first change.
    EXPECT_EQ(read(true), read(false));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Read directly, so the kept object meets the change only at its one reading after it.
        const Blocking before = read(false);
        row.change();
        const Blocking want = read(false);
        EXPECT_EQ(read(true), want);
        // A row that moves nothing shows no fault.
        if (std::string(row.name).rfind("nothing", 0) != 0 &&
            std::string(row.name) != "the resizer's picture off screen" &&
            std::string(row.name) != "the M/E acquired")
            EXPECT_FALSE(before == want) << "the row changed nothing";
    }
}

}  // namespace tally_keyer_blocking_test
