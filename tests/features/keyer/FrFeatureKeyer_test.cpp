/*
 * Puts a keyer through its set handlers, frame messages, copy/swap and changes of incarnation, and
 * checks the values it ends up with. Most tests build a fresh Keyer, send sets through apply and
 * compare the getters; apply returns the result the keyer kept, because the handlers answer
 * success even for a refused set. The copy tests pass settings from one keyer to another through a
 * single XML document: a save message, a load into the copy/swap register, then a recall that
 * makes them current. The last test needs a master E-MEM rig and a whole M/E, since it watches
 * sublevels join and leave their levels.
 */
#include "features/keyer/FrFeatureKeyer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/MasterRig.h"
#include "features/me/FrFeatureME.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "features/transition/KeyRamp.h"
#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "suites/PhysicalME.h"

namespace fr_feature_keyer_test {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

CDeviceID keyerDid(int keyer) {
    return CDeviceID(kLogicalME2, static_cast<KeyerIDType>(keyer), static_cast<eEMemLevel>(0));
}

// The default of 3 matches the device ID that setOf puts into each set. The test that builds
// keyers 0 and 1 works through messages and the generators and does not use apply.
struct Keyer {
    explicit Keyer(int keyer = 3)
        : k(keyerDid(keyer), kSuite1, nullptr, kLogicalME2, static_cast<KeyerIDType>(keyer)) {}
    CFrFeatureKeyer k;
};

enum class Kind { kAbs, kRel, kFactory };

// A factory set is built as an absolute one; what makes it a factory set is the handler that apply
// calls for it.
CPISetData setOf(unsigned short pid, Kind kind) {
    CPISetData set(static_cast<PIDType>(pid), keyerDid(3).getID(),
                   kind == Kind::kRel ? kCpl2Relative : kCpl2Absolute, false);
    set.setFieldAccurate(true);
    return set;
}

// Sets the keyer's handler the way the object map does, and answers the
// true result the keyer kept.
template <class V>
short apply(CFrFeatureKeyer& k, unsigned short pid, Kind kind, V value) {
    CPISetData set = setOf(pid, kind);
    // The value keeps the type the caller gave it, which is why callers cast: a bare 1 would
    // travel as an int where a mode or a shaping value is sent as a short.
    set.setVal(value);
    short panel = 0;
    switch (kind) {
        case Kind::kAbs:
            panel = k.setAbs(set);
            break;
        case Kind::kRel:
            panel = k.setRel(set);
            break;
        case Kind::kFactory:
            panel = k.setToFactoryDefault(set);
            break;
    }
    // Checked for every set, refused ones included, so a handler that passed its refusal on to the
    // panel would fail in whichever test met it.
    EXPECT_EQ(panel, kCPLSetSuccess) << pid;
    return k.getLastSetResult();
}

}  // namespace

// A user save and a user load each have to give two answers: the return value says the message was
// handled, the flag in the message says the operation worked.
TEST(FrFeatureKeyer, OwnsItsKeyRampAndAnswersUserFiles) {
    Keyer keyer;
    ASSERT_NE(keyer.k.getKeyRamp(), nullptr);
    EXPECT_EQ(keyer.k.getKeyRamp()->getLogicalME(), kLogicalME2);
    EXPECT_EQ(static_cast<int>(keyer.k.getKeyRamp()->getKeyer()), 3);

    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.createDocument("Root", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    for (eIOCOpType op : {kIOCOpTypeUserSave, kIOCOpTypeUserLoad}) {
        // A new message for each operation, so the success flag of the save cannot stand in for
        // that of the load.
        CFrameMsg msg;
        msg.setOperationType(op);
        msg.setXmlNode(&root);
        EXPECT_EQ(keyer.k.processMsg(msg), kIOCSuccess);
        EXPECT_TRUE(msg.isOperationSuccess()) << op;
    }
    // Without a document there is nothing to write into.
    CFrameMsg empty;
    empty.setOperationType(kIOCOpTypeUserSave);
    keyer.k.processMsg(empty);
    EXPECT_FALSE(empty.isOperationSuccess());
}

// Clip high and low against gain and offset, with invert and the spacing.
TEST(FrFeatureKeyer, ClipGainAndOffsetDescribeOneTransfer) {
    using K = CFrFeatureKeyer;
    struct Step {
        unsigned short pid;
        Kind kind;
        float value;
    };
    // The expected values describe one line in two ways: gain is clip high minus clip low, and
    // offset is the middle between them. Clips of 0.25 and 0.75 give gain 0.5 and offset 0.5. A
    // set to any of the four therefore has to keep the others in step.
    struct Case {
        const char* name;
        bool invert;
        std::vector<Step> steps;
        float lo, hi, gain, offset;
    };
    // The clips keep at least 0.0025 between them, and the kind of set decides which one gives
    // way. With clip low at 0.5, a relative step of -0.6 takes clip high from 1.0 to 0.4 and
    // pushes clip low down to 0.3975, whereas an absolute clip high of 0.1 leaves clip low alone
    // and is held at 0.5025.
    const Case cases[] = {
        {"clip low runs into clip high",
         false,
         {{K::kPIDKeyerClipHi, Kind::kAbs, 0.9f}, {K::kPIDKeyerClipLo, Kind::kAbs, 0.9f}},
         0.8975f,
         0.9f,
         0.0025f,
         0.89875f},
        {"clip high below clip low moves clip low down",
         false,
         {{K::kPIDKeyerClipLo, Kind::kAbs, 0.5f}, {K::kPIDKeyerClipHi, Kind::kRel, -0.6f}},
         0.3975f,
         0.4f,
         0.0025f,
         0.39875f},
        {"clip low above clip high moves clip high up",
         false,
         {{K::kPIDKeyerClipLo, Kind::kRel, 1.2f}},
         1.2f,
         1.2025f,
         0.0025f,
         1.20125f},
        {"an absolute clip high below the spacing is held to it",
         false,
         {{K::kPIDKeyerClipLo, Kind::kAbs, 0.5f}, {K::kPIDKeyerClipHi, Kind::kAbs, 0.1f}},
         0.5f,
         0.5025f,
         0.0025f,
         0.50125f},
        {"gain opens the clips round the offset",
         false,
         {{K::kPIDKeyerGain, Kind::kAbs, 0.5f}},
         0.25f,
         0.75f,
         0.5f,
         0.5f},
        {"inverted, a positive offset step lowers the key",
         true,
         {{K::kPIDKeyerOffset, Kind::kRel, 0.1f}},
         -0.1f,
         0.9f,
         1.0f,
         0.4f},
        {"inverted, a positive clip high step lowers clip high",
         true,
         {{K::kPIDKeyerClipHi, Kind::kRel, 0.25f}},
         0.0f,
         0.75f,
         0.75f,
         0.375f},
        {"inverted, a positive clip low step lowers clip low",
         true,
         {{K::kPIDKeyerClipLo, Kind::kRel, 0.25f}},
         -0.25f,
         1.0f,
         1.25f,
         0.375f},
        {"factory clip high after a change",
         false,
         {{K::kPIDKeyerClipHi, Kind::kAbs, 0.6f}, {K::kPIDKeyerClipHi, Kind::kFactory, 0.0f}},
         0.0f,
         1.0f,
         1.0f,
         0.5f},
    };
    for (const Case& c : cases) {
        Keyer keyer;
        // Invert has to be on before the steps run, because it turns the sign of a relative step:
        // with it, an offset step of +0.1 takes the offset from 0.5 to 0.4 and both clips down by
        // 0.1.
        keyer.k.hcSetKeyerInvertOnVal(c.invert);
        // The steps build on each other. In the factory case clip high first goes to 0.6, and only
        // then does the factory set have something to bring back to 1.0.
        for (const Step& s : c.steps)
            apply(keyer.k, s.pid, s.kind, s.value);
        EXPECT_NEAR(keyer.k.hcKeyerClipLoVal(), c.lo, 1e-6) << c.name;
        EXPECT_NEAR(keyer.k.hcKeyerClipHiVal(), c.hi, 1e-6) << c.name;
        EXPECT_NEAR(keyer.k.hcKeyerGainVal(), c.gain, 1e-6) << c.name;
        EXPECT_NEAR(keyer.k.hcKeyerOffsetVal(), c.offset, 1e-6) << c.name;
        // The spacing holds exactly as single-precision values.
        EXPECT_GE(static_cast<double>(keyer.k.hcKeyerClipHiVal()) - keyer.k.hcKeyerClipLoVal(),
                  0.0025 - 1e-7)
            << c.name;
    }
}

// NaN fails every ordered comparison, so a range check written with them can let it through, and
// since gain and offset are worked out from the clips, one bad value would spread to the rest.
// Infinity added as a relative step would do the same.
TEST(FrFeatureKeyer, ValuesThatAreNoNumberAreRefusedAndTheOldValueStays) {
    using K = CFrFeatureKeyer;
    for (unsigned short pid : {K::kPIDKeyerClipLo, K::kPIDKeyerClipHi, K::kPIDKeyerGain,
                               K::kPIDKeyerOffset, K::kPIDKeyerOpacity}) {
        for (float bad : {kNaN, kInf, -kInf}) {
            for (Kind kind : {Kind::kAbs, Kind::kRel}) {
                Keyer keyer;
                // Clip high at 0.8 moves gain to 0.8 and offset to 0.4, away from their starting
                // 1.0 and 0.5. A refusal that reset the values instead of leaving them would show
                // up below.
                apply(keyer.k, K::kPIDKeyerClipHi, Kind::kAbs, 0.8f);
                EXPECT_EQ(apply(keyer.k, pid, kind, bad), kCPLSetConstrained) << pid;
                EXPECT_FLOAT_EQ(keyer.k.hcKeyerClipHiVal(), 0.8f) << pid;
                EXPECT_FLOAT_EQ(keyer.k.hcKeyerClipLoVal(), 0.0f) << pid;
                EXPECT_FLOAT_EQ(keyer.k.hcKeyerGainVal(), 0.8f) << pid;
                EXPECT_FLOAT_EQ(keyer.k.hcKeyerOffsetVal(), 0.4f) << pid;
                EXPECT_FLOAT_EQ(keyer.k.hcKeyerOpacityVal(), 1.0f) << pid;
            }
        }
    }
    // These setters do not go through the panel handlers, so they need the same refusal of their
    // own. A fresh keyer keeps its starting gain of 1.0 and offset of 0.5.
    Keyer keyer;
    keyer.k.hcSetKeyerGainVal(kNaN);
    keyer.k.hcSetKeyerOffsetVal(kInf);
    EXPECT_FLOAT_EQ(keyer.k.hcKeyerGainVal(), 1.0f);
    EXPECT_FLOAT_EQ(keyer.k.hcKeyerOffsetVal(), 0.5f);
}

// What each incarnation lets the mode become, and what a mode change does
// to shaping and super add.
TEST(FrFeatureKeyer, TheIncarnationDecidesWhichModesAKeyerTakes) {
    using K = CFrFeatureKeyer;
    // The array is indexed by the mode, 0 to 4. The avatar number serves the failure text alone,
    // where it is printed directly before the mode: avatar 1 with mode 3 reads as 13.
    struct Row {
        eKeyerIncarnation incarnation;
        short avatar;
        bool takes[5];
    };
    const Row rows[] = {
        {kFullKeyer, 0, {true, true, true, true, true}},
        {kSimpleKeyer, 1, {true, true, true, false, false}},
        {kEDPMChannel, 2, {true, true, true, true, true}},
        {kNoESKeyer, 3, {true, true, true, true, true}},
        // A keyer without hardware says so and takes no mode.
        {kNoKeyerIncarnate, -1, {false, false, false, false, false}},
    };
    for (const Row& r : rows) {
        for (short mode = 0; mode <= 4; ++mode) {
            Keyer keyer;
            keyer.k.setKeyerIncarnation(r.incarnation);
            EXPECT_EQ(keyer.k.getKeyerIncarnation(), r.incarnation);
            // Shaping has to come first, because super add is refused while shaping is 0.
            apply(keyer.k, K::kPIDKeyerForceShaping, Kind::kAbs, static_cast<short>(1));
            apply(keyer.k, K::kPIDKeyerSuperAdd, Kind::kAbs, true);
            // Without super add on at this point, the check after the mode set would pass for a
            // taken mode even if nothing had been cleared.
            ASSERT_TRUE(keyer.k.hcKeyerSuperAddOn());
            const short result = apply(keyer.k, K::kPIDKeyerMode, Kind::kAbs, mode);
            const bool taken = r.takes[mode];
            EXPECT_EQ(result, taken ? kCPLSetSuccess : kCPLSetUnsupported) << r.avatar << mode;
            // A refused mode leaves 0 in place. On a simple keyer mode 0 therefore stands already,
            // and setting it again still counts as a mode change that clears shaping and super
            // add.
            EXPECT_EQ(keyer.k.hcKeyerModeVal(), taken ? mode : 0) << r.avatar << mode;
            // A change of mode clears shaping and super add; a refused one leaves them.
            EXPECT_EQ(keyer.k.hcKeyerSuperAddOn(), !taken) << r.avatar << mode;
            EXPECT_EQ(keyer.k.hcKeyerForceShapingVal(), taken ? 0 : 1) << r.avatar << mode;
        }
    }
}

// Super add is refused with shaping at 0 and taken with shaping at 1, and moving shaping on to 2
// switches it off again. Video key depends on the mode instead: in preset pattern it takes neither
// an absolute nor a factory set, and once the mode is luminance key the same absolute set goes
// through.
TEST(FrFeatureKeyer, SuperAddNeedsShapingOffAndVideoKeyIsFixedInPresetPattern) {
    using K = CFrFeatureKeyer;
    Keyer keyer;
    EXPECT_EQ(apply(keyer.k, K::kPIDKeyerSuperAdd, Kind::kAbs, true), kCPLSetConstrained);
    EXPECT_FALSE(keyer.k.hcKeyerSuperAddOn());
    apply(keyer.k, K::kPIDKeyerForceShaping, Kind::kAbs, static_cast<short>(1));
    EXPECT_EQ(apply(keyer.k, K::kPIDKeyerSuperAdd, Kind::kAbs, true), kCPLSetSuccess);
    EXPECT_TRUE(keyer.k.hcKeyerSuperAddOn());
    // The mode's factory default leaves shaping and super add alone.
    apply(keyer.k, K::kPIDKeyerMode, Kind::kFactory, static_cast<short>(0));
    EXPECT_TRUE(keyer.k.hcKeyerSuperAddOn());
    apply(keyer.k, K::kPIDKeyerForceShaping, Kind::kAbs, static_cast<short>(2));
    EXPECT_FALSE(keyer.k.hcKeyerSuperAddOn());

    apply(keyer.k, K::kPIDKeyerMode, Kind::kAbs, static_cast<short>(kKeyerModePstPttn));
    EXPECT_EQ(apply(keyer.k, K::kPIDKeyerVideoKey, Kind::kAbs, true), kCPLSetUnsupported);
    EXPECT_EQ(apply(keyer.k, K::kPIDKeyerVideoKey, Kind::kFactory, true), kCPLSetUnsupported);
    EXPECT_FALSE(keyer.k.isVideoKey());
    apply(keyer.k, K::kPIDKeyerMode, Kind::kAbs, static_cast<short>(kKeyerModeLumKey));
    EXPECT_EQ(apply(keyer.k, K::kPIDKeyerVideoKey, Kind::kAbs, true), kCPLSetSuccess);
    EXPECT_TRUE(keyer.k.isVideoKey());
}

// The panel is answered 0; the keyer keeps what really came of each set.
TEST(FrFeatureKeyer, HandlersKeepTheirTrueResults) {
    using K = CFrFeatureKeyer;
    using G = CFrFeatureKeyerBusGrp;
    struct Row {
        const char* name;
        unsigned short pid;
        Kind kind;
        short value;
        short expected;
    };
    const Row rows[] = {
        {"a PID the keyer does not serve", 4999, Kind::kAbs, 1, kCPLSetUnsupported},
        {"a relative set the keyer does not serve", K::kPIDKeyerMode, Kind::kRel, 1,
         kCPLSetUnsupported},
        {"a factory set the keyer does not serve", K::kPIDInternaDPMLockOn, Kind::kFactory, 0,
         kCPLSetUnsupported},
        {"the internal transform is read-only", K::kPIDKeyerInternalTransform, Kind::kAbs, 1,
         kCPLSetReadOnly},
        {"a mode taken", K::kPIDKeyerMode, Kind::kAbs, 2, kCPLSetSuccess},
        {"a bus source while not acquired", G::kPIDBusSourceFillFront, Kind::kAbs, 12,
         kCPLSetConstrained},
        {"split assign 1 on level 0", K::kPIDMESplitAssign, Kind::kAbs, 1, kCPLSetConstrained},
        {"split assign 2 stays", K::kPIDMESplitAssign, Kind::kAbs, 2, kCPLSetSuccess},
        {"shaping taken", K::kPIDKeyerForceShaping, Kind::kAbs, 2, kCPLSetSuccess},
    };
    // Each row gets a new keyer, so no row sees a level, split or mode left by another. The split
    // assign rows depend on it: a split of 1 is constrained because the level is still 0.
    for (const Row& r : rows) {
        Keyer keyer;
        EXPECT_EQ(apply(keyer.k, r.pid, r.kind, r.value), r.expected) << r.name;
    }
    Keyer keyer;
    CPISetData set = setOf(K::kPIDKeyerGain, Kind::kAbs);
    // Gain takes absolute and relative sets but no detent, so the same PID can be served by one
    // handler and unsupported in another.
    EXPECT_EQ(keyer.k.setDetent(set), kCPLSetSuccess);
    EXPECT_EQ(keyer.k.getLastSetResult(), kCPLSetUnsupported);
}

// A split of 0 or 1 goes together with the level, in both directions, while 2 stands apart: it
// survives a level change and does not cause one.
TEST(FrFeatureKeyer, SplitAssignFollowsTheLevelUnlessItIsTwo) {
    using K = CFrFeatureKeyer;
    Keyer keyer;
    apply(keyer.k, K::kPIDMELevelAssign, Kind::kAbs, static_cast<short>(1));
    EXPECT_EQ(keyer.k.splitAssignVal(), 1);
    apply(keyer.k, K::kPIDMESplitAssign, Kind::kAbs, static_cast<short>(2));
    apply(keyer.k, K::kPIDMELevelAssign, Kind::kAbs, static_cast<short>(0));
    EXPECT_EQ(keyer.k.splitAssignVal(), 2);
    keyer.k.setSplitAssign(2);
    EXPECT_EQ(keyer.k.levelAssignVal(), 0);
    keyer.k.setSplitAssign(1);
    // Both values are 1 when they are archived, as setting the split to 1 took the level along.
    // The split of 0 then moves both away, so the restore has two values to bring back.
    keyer.k.archiveSplitLevelAssignments();
    keyer.k.setSplitAssign(0);
    keyer.k.restoreSplitLevelAssignments();
    EXPECT_EQ(keyer.k.levelAssignVal(), 1);
    EXPECT_EQ(keyer.k.splitAssignVal(), 1);
}

// The key ramp runs in the partition of the keyer's level, however the
// level got there; the split value 2 does not move it.
TEST(FrFeatureKeyer, TheKeyRampFollowsTheLevelAssignment) {
    using K = CFrFeatureKeyer;
    Keyer keyer;
    // Held by reference, so each check below reads the partition the ramp has at that moment.
    const CKeyRamp& ramp = *keyer.k.getKeyRamp();
    EXPECT_EQ(ramp.getPartitionID(), 0);
    apply(keyer.k, K::kPIDMELevelAssign, Kind::kAbs, static_cast<short>(1));
    EXPECT_EQ(ramp.getPartitionID(), 1);
    apply(keyer.k, K::kPIDMESplitAssign, Kind::kAbs, static_cast<short>(2));
    EXPECT_EQ(ramp.getPartitionID(), 1);
    // Taking the split from 2 back to 0 also takes the level from 1 to 0, and the ramp goes with
    // the level.
    keyer.k.setSplitAssign(0);
    EXPECT_EQ(ramp.getPartitionID(), 0);
    keyer.k.setSplitAssign(2);
    EXPECT_EQ(ramp.getPartitionID(), 0);
    // While an effect runs the level holds, and so does the ramp.
    keyer.k.setEffectRunningCheck([] { return true; });
    // With the effect check answering true, a split of 1 leaves the level at 0, where the same
    // call would otherwise have moved it. The empty function set afterwards takes the check away
    // again.
    keyer.k.setSplitAssign(1);
    EXPECT_EQ(keyer.k.levelAssignVal(), 0);
    EXPECT_EQ(ramp.getPartitionID(), 0);
    keyer.k.setEffectRunningCheck({});
    // A level put back without the handlers (an E-MEM recall) reaches the
    // ramp when the M/E updates its keyers' levels.
    keyer.k.resourceAssigns()[2]->set(1);
    // Entry 2 of the resource assigns is the level. Writing it directly tells the ramp nothing, so
    // it is this call that carries the 1 over to the ramp's partition.
    keyer.k.updateLevel();
    EXPECT_EQ(ramp.getPartitionID(), 1);
}

// An external-DPM channel's key is cut on and shown as the keyer takes
// that form.
TEST(FrFeatureKeyer, AnExternalDPMChannelCutsItsKeyOnAndShowsIt) {
    Keyer keyer;
    CKeyRamp& ramp = *keyer.k.getKeyRamp();
    // The key must be neither on nor in a mix beforehand, or the check after the change of
    // incarnation would pass without a cut.
    ASSERT_FALSE(ramp.getKeyMixSM().isInProcess() || ramp.isKeyOn(true));
    keyer.k.setKeyerIncarnation(kEDPMChannel);
    // Either state will do, since the cut may still be in process when the incarnation call
    // returns.
    EXPECT_TRUE(ramp.getKeyMixSM().isInProcess() || ramp.isKeyOn(true));
    EXPECT_TRUE(keyer.k.isShowKeyOn());
    EXPECT_EQ(keyer.k.splitAssignVal(), 2);
}

// One keyer copy through the copy/swap messages: the source writes working
// values, the destination reads them into its copy/swap register and
// recalls it.
void copyKeyer(CFrFeatureKeyer& from, CFrFeatureKeyer& to, uint16_t options = 0) {
    CXmlDoc doc;
    std::ostringstream messages;
    // A failed ASSERT leaves this helper but not the test that called it, so the caller's own
    // expectations still run, on a destination that has not been given the copy.
    ASSERT_TRUE(doc.createDocument("Root", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    doc.getRegisterParamInfo().setUseCWB(true);
    CopySwapInfo info;
    info.setKind(options);
    // The action is given twice, in the info and in the message, and the two have to agree; the
    // same goes for the load.
    info.setOpAction(kKeyerCopySwapSave);
    CFrameMsg save;
    save.setOperationType(kIOCOpTypeOpActionCustom);
    save.setOpAction(kKeyerCopySwapSave);
    save.setXmlNode(&root);
    save.setCopySwapInfo(&info);
    ASSERT_EQ(from.processMsg(save), kIOCSuccess);
    // The document is reused, so its register settings have to change between the two halves: the
    // save took working values, while the load has to go to the copy/swap register.
    doc.getRegisterParamInfo().setUseCWB(false);
    doc.getRegisterParamInfo().setRegisterNumber(CKfCellID::mCopySwapReg);
    CopySwapInfo loadInfo(kCopySwapDestination);
    loadInfo.setKind(options);
    loadInfo.setOpAction(kKeyerCopySwapLoad);
    CFrameMsg load;
    load.setOperationType(kIOCOpTypeOpActionCustom);
    load.setOpAction(kKeyerCopySwapLoad);
    load.setXmlNode(&root);
    load.setCopySwapInfo(&loadInfo);
    ASSERT_EQ(to.processMsg(load), kIOCSuccess);
    // After the load the values are in the copy/swap register; the recall is what puts them on the
    // keyer.
    to.getCopySwap().doCopySwapRecall();
}

TEST(FrFeatureKeyer, ACopyCarriesTheKeySettingsButNoModeASimpleKeyerLacks) {
    using K = CFrFeatureKeyer;
    Keyer from;
    apply(from.k, K::kPIDKeyerGain, Kind::kAbs, 0.5f);
    apply(from.k, K::kPIDKeyerMode, Kind::kAbs, static_cast<short>(kKeyerModeChromaKey));

    Keyer full;
    copyKeyer(from.k, full.k);
    EXPECT_FLOAT_EQ(full.k.hcKeyerGainVal(), 0.5f);
    // Clip high is checked as well because it follows from the gain: 0.5 round an offset of 0.5
    // gives 0.75, so the copy arrives as a consistent set.
    EXPECT_FLOAT_EQ(full.k.hcKeyerClipHiVal(), 0.75f);
    EXPECT_EQ(full.k.hcKeyerModeVal(), kKeyerModeChromaKey);

    Keyer simple;
    // The incarnation is set before the copy, so the chroma key mode meets a keyer that cannot
    // take it. The gain from the same document still arrives, and the mode stays at the fixed
    // linear key.
    simple.k.setKeyerIncarnation(kSimpleKeyer);
    copyKeyer(from.k, simple.k);
    EXPECT_FLOAT_EQ(simple.k.hcKeyerGainVal(), 0.5f);
    EXPECT_EQ(simple.k.hcKeyerModeVal(), kKeyerModeFixedLinKey);
}

}  // namespace fr_feature_keyer_test

namespace fr_feature_keyer_test {

TEST(FrFeatureKeyer, PanelSetsReachTheKeyerThroughTheObjectMap) {
    // Declared before the keyer, which is given its address: locals are destroyed in reverse
    // order, so the map outlives the keyer.
    ObjMap map;
    CFrFeatureKeyer keyer(keyerDid(3), kSuite1, &map, kLogicalME2, static_cast<KeyerIDType>(3));
    CPISetData set(static_cast<PIDType>(CFrFeatureKeyer::kPIDKeyerClipHi), keyerDid(3).getID(),
                   kCpl2Absolute, true);
    set.setValueType(kCplSPercent);
    set.setVal(0.9f);
    // The set names its target by device ID and PID alone, and the map has to find the keyer and
    // call its handler. The value is not rescaled on the way: 0.9 sent as a percent type reads
    // back as 0.9.
    map.setParamValue(set);
    EXPECT_FLOAT_EQ(keyer.hcKeyerClipHiVal(), 0.9f);
    EXPECT_EQ(keyer.getLastSetResult(), kCPLSetSuccess);
}

}  // namespace fr_feature_keyer_test

namespace fr_feature_keyer_test {

// A keyer copy request is answered by the keyer's copy/swap, which writes
// the key settings and the bus group into the document.
TEST(FrFeatureKeyer, AnswersItsCopySwapRequests) {
    Keyer keyer;
    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.createDocument("Root", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    doc.getRegisterParamInfo().setUseCWB(true);
    CopySwapInfo info;
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeOpActionCustom);
    msg.setOpAction(kKeyerCopySwapSave);
    msg.setXmlNode(&root);
    msg.setCopySwapInfo(&info);
    EXPECT_EQ(keyer.k.processMsg(msg), kIOCSuccess);
    EXPECT_TRUE(msg.isOperationSuccess());
    const std::string text = doc.toString();
    // One name stands for each part of the copy: the gain for the key settings and the fill index
    // for the bus group. Without the second check, a save that left out the bus group would pass.
    EXPECT_NE(text.find("KeyerGain"), std::string::npos) << text;
    EXPECT_NE(text.find("frontFillIndex"), std::string::npos) << text;
}

// A keyer copy carries the borderline always, the mattes and washes only
// with option 0x2 and the preset pattern only with 0x1; a copy/swap recall
// leaves what was not loaded as it was. An M/E copy carries all of them.
TEST(FrFeatureKeyer, ACopyCarriesTheGeneratorBlocksByItsOptions) {
    // Each row gives the load action, the option bits and whether the mattes are expected to come
    // across. The M/E row has no options set and still expects them.
    const struct {
        uint16_t action;
        uint16_t options;
        bool mattes;
    } cases[] = {{kKeyerCopySwapLoad, 0, false},
                 {kKeyerCopySwapLoad, 0x2, true},
                 {kMECopySwapLoad, 0, true}};
    for (const auto& c : cases) {
        Keyer from(0);
        Keyer to(1);
        from.k.hcGenerators().borderline().getSize() = 0.75f;
        // The destination's fill matte has its wash on, the source's not.
        to.k.hcGenerators().matte(0).hcGetWashOn() = true;
        CXmlDoc doc;
        std::ostringstream messages;
        ASSERT_TRUE(doc.createDocument("Root", messages));
        XMLNode root(doc);
        ASSERT_TRUE(doc.getRootNode(root));
        doc.getRegisterParamInfo().setUseCWB(true);
        CopySwapInfo info;
        info.setKind(c.options);
        // The save action is chosen to match the load action of the row, so a keyer load reads a
        // keyer save and an M/E load an M/E save.
        info.setOpAction(c.action == kMECopySwapLoad ? kMECopySwapSave : kKeyerCopySwapSave);
        CFrameMsg save;
        save.setOperationType(kIOCOpTypeOpActionCustom);
        save.setOpAction(static_cast<short>(info.getOpAction()));
        save.setXmlNode(&root);
        save.setCopySwapInfo(&info);
        ASSERT_EQ(from.k.processMsg(save), kIOCSuccess);

        doc.getRegisterParamInfo().setUseCWB(false);
        doc.getRegisterParamInfo().setRegisterNumber(CKfCellID::mCopySwapReg);
        CopySwapInfo loadInfo(kCopySwapDestination);
        // The destination is told the same options as the source, so a block is either written and
        // read or left out on both sides.
        loadInfo.setKind(c.options);
        loadInfo.setOpAction(c.action);
        CFrameMsg load;
        load.setOperationType(kIOCOpTypeOpActionCustom);
        load.setOpAction(c.action);
        load.setXmlNode(&root);
        load.setCopySwapInfo(&loadInfo);
        ASSERT_EQ(to.k.processMsg(load), kIOCSuccess);
        to.k.getCopySwap().doCopySwapRecall();
        EXPECT_FLOAT_EQ(to.k.hcGenerators().borderline().getSize().getVal(), 0.75f) << c.options;
        // The destination's wash started on and the source's was off. If the mattes came across,
        // the wash is now off; if not, it must still be on, which shows that the recall did not
        // overwrite a block that was not loaded.
        EXPECT_EQ(to.k.hcGenerators().matte(0).hcWashOnVal(), !c.mattes)
            << c.action << " " << c.options;
    }
}

}  // namespace fr_feature_keyer_test

namespace keyer_incarnation_levels_test {

// A keyer of suite 0 whose master E-MEM gives each sublevel its level.
class KeyerIncarnationLevels : public master_rig::MasterRig {
protected:
    KeyerIncarnationLevels() : MasterRig(master_rig::kLevelPrefs) {}
};

// A keyer that becomes a simple keyer while acquired takes its transform
// and dual keyer wipe out of their levels, and a full keyer again puts them
// back: a level never asks whether a sublevel is active.
TEST_F(KeyerIncarnationLevels, AnInactiveSublevelLeavesItsLevel) {
    ObjMap map;
    CFrFeatureME me(CPhysicalME::logicalMEDevice(kLogicalME1), master_rig::kSuite, &map,
                    kLogicalME1);
    // The keyer belongs to the M/E and is acquired through it; the incarnation changes below are
    // made while it is acquired.
    me.physicalAcquired(kPhysicalMEId_MEA1);
    CFrFeatureKeyer& k = *me.hcGetKeyer(0);
    ASSERT_NE(k.getKeyerTransform(), nullptr);
    CEMemSublevel* transform = k.getKeyerTransform()->getEMemObject();
    CEMemSublevel* wipe = k.hcGenerators().wipeSublevel()->getEMemObject();
    // Both sublevels have to start inside their levels, or finding them outside after the change
    // would say nothing.
    ASSERT_TRUE(transform->isAssoiciatedWithLevel());
    ASSERT_TRUE(wipe->isAssoiciatedWithLevel());

    // The two sublevels are tested apart because the incarnations treat them differently: a simple
    // keyer has neither in a level, kNoESKeyer brings back the wipe but not the transform, and a
    // full keyer has both again.
    k.setKeyerIncarnation(kSimpleKeyer);
    EXPECT_FALSE(transform->isAssoiciatedWithLevel());
    EXPECT_FALSE(wipe->isAssoiciatedWithLevel());
    k.setKeyerIncarnation(kNoESKeyer);
    EXPECT_FALSE(transform->isAssoiciatedWithLevel());
    EXPECT_TRUE(wipe->isAssoiciatedWithLevel());
    k.setKeyerIncarnation(kFullKeyer);
    EXPECT_TRUE(transform->isAssoiciatedWithLevel());
    EXPECT_TRUE(wipe->isAssoiciatedWithLevel());
    me.physicalReleased();
}

}  // namespace keyer_incarnation_levels_test
