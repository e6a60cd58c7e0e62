/*
 * Drives a background generator's texture memory through learn and recall events and checks the
 * outcome on the wipe generator's texture settings. Each test sets values on the wipe generator,
 * sends events to the memory, then reads the same wipe generator back. A learn carries the
 * register in its first byte, a recall in its fifth, and registers 0 to 5 are accepted. Each test
 * builds its own generator, so no register carries over between tests.
 */
#include "features/me/FrFeatureTextureMem.h"

#include <gtest/gtest.h>

#include <vector>

#include "api/cpi/ObjMap.h"
#include "features/me/FrFeatureBkgdGen.h"
#include "features/me/FrFeatureBkgdWipeGen.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"

namespace fr_feature_texture_mem_test {

namespace {

using W = CFrFeatureBkgdWipeGen;

// The generator is built with this ID and events carry it by default; the refusal test needs a
// different one to address another device.
CDeviceID genDid() {
    return CDeviceID(static_cast<BkgdGenIDType>(1), static_cast<eEMemLevel>(0));
}

struct Gen {
    Gen() : gen(genDid(), kSuite1, nullptr) {}
    W& wipe() { return *gen.hcWipeGen(); }
    CFrFeatureTextureMem& mem() { return *gen.getTextureMem(); }
    void event(unsigned short eid, const std::vector<unsigned char>& data,
               CDeviceID did = genDid()) {
        CpiEventData e(eid, did.getID());
        // Empty data leaves the event without extra data, which is how the learn without a value
        // is made.
        if (!data.empty())
            e.setExtraData(data.data(), data.size());
        mem().enjoyEvent(e);
    }
    CFrFeatureBkgdGen gen;
};

}  // namespace

// Learn register 2, change, recall: what was learned comes back and the
// settings the memory does not keep stay.
TEST(FrFeatureTextureMem, LearnAndRecallARegister) {
    Gen g;
    g.wipe().hcSetTextureSourceVal(44);
    g.wipe().hcSetTextureMixRatioVal(0.6f);
    g.event(CFrFeatureTextureMem::kEventLearn, {2});
    g.wipe().hcSetTextureSourceVal(90);
    g.wipe().hcSetTextureMixRatioVal(0.1f);
    // The register is the last byte, 2; the four before it are nonzero here to show they don't
    // affect which register is recalled.
    g.event(CFrFeatureTextureMem::kEventRecall, {0x12, 0x34, 0x56, 0x78, 2});
    EXPECT_EQ(g.wipe().hcTextureSourceVal(), 44);
    EXPECT_FLOAT_EQ(g.wipe().hcTextureMixRatioVal(), 0.6f);

    // A register never learnt gives the wipe generator's defaults.
    g.event(CFrFeatureTextureMem::kEventRecall, {0, 0, 0, 0, 5});
    // The recall overwrites the 44 and 0.6 just restored, so an unlearnt register is not a no-op.
    EXPECT_EQ(g.wipe().hcTextureSourceVal(), 179);
    EXPECT_FLOAT_EQ(g.wipe().hcTextureMixRatioVal(), 0.2f);
    EXPECT_EQ(g.wipe().hcTextureHStretchVal(), 6);
    EXPECT_EQ(g.wipe().hcTextureVModeVal(), 3);
    EXPECT_EQ(g.wipe().hcTextureLengthAVal(), 5);
}

// Refused events change no register and no setting.
TEST(FrFeatureTextureMem, RefusedEventsChangeNothing) {
    Gen g;
    g.wipe().hcSetTextureSourceVal(44);
    g.event(CFrFeatureTextureMem::kEventLearn, {0});
    // Moves the live value away from register 0's 44, so a recall of register 0 wrongly accepted
    // below would show as 44 instead of 90.
    g.wipe().hcSetTextureSourceVal(90);
    struct Case {
        const char* name;
        unsigned short eid;
        std::vector<unsigned char> data;
        bool otherDevice;
    };
    const Case cases[] = {
        {"learn of register 6", CFrFeatureTextureMem::kEventLearn, {6}, false},
        {"learn of register 255, read unsigned", CFrFeatureTextureMem::kEventLearn, {255}, false},
        {"learn without a value", CFrFeatureTextureMem::kEventLearn, {}, false},
        {"recall of four bytes only", CFrFeatureTextureMem::kEventRecall, {0, 0, 0, 0}, false},
        {"recall of register 6", CFrFeatureTextureMem::kEventRecall, {0, 0, 0, 0, 6}, false},
        {"recall for another device", CFrFeatureTextureMem::kEventRecall, {0, 0, 0, 0, 0}, true},
        {"another event", 66, {0, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        g.event(c.eid, c.data,
                c.otherDevice ? CDeviceID(static_cast<BkgdGenIDType>(2), static_cast<eEMemLevel>(0))
                              : genDid());
        EXPECT_EQ(g.wipe().hcTextureSourceVal(), 90) << c.name;
    }
    // The loop can't see a refused learn that stored anyway; had one landed in register 0, this
    // recall would give 90.
    g.event(CFrFeatureTextureMem::kEventRecall, {0, 0, 0, 0, 0});
    EXPECT_EQ(g.wipe().hcTextureSourceVal(), 44) << "register 0 kept its learn";
}

}  // namespace fr_feature_texture_mem_test
