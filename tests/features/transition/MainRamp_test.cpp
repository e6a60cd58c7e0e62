#include "features/transition/MainRamp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/EMemInterpRun.h"
#include "emem/EMemSublevel.h"
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/FrFeatureTransition.h"
#include "features/transition/TransitionTestRig.h"
#include "features/transition/UserTransKeyMap.h"
#include "features/wipe/FrFeatureTransWipe.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"

namespace main_ramp_test {

using transition_rig::FakeFrame;
using transition_rig::FakeME;

namespace {

CDeviceID partitionDid(eLogicalMEId me, int p) {
    return CDeviceID(me, static_cast<eMEPartitionType>(p), static_cast<eEMemLevel>(0));
}

struct Doc {
    Doc() {
        std::ostringstream messages;
        EXPECT_TRUE(doc.createDocument("Root", messages));
        EXPECT_TRUE(doc.getRootNode(root));
    }
    CXmlDoc doc;
    XMLNode root{doc};
};

// A panel's absolute float set of a user transition's value.
void setPoint(CUserTransitionKeyMap& map, PIDType pid, float v) {
    CPISetData set(pid, 0, kCpl2Absolute, false);
    set.setVal(v);
    map.setAbs(set);
}

int send(CFrFeaturePartition& partition, eIOCOpType op, XMLNode* node, bool* value = nullptr) {
    CFrameMsg msg;
    msg.setOperationType(op);
    msg.setXmlNode(node);
    msg.setParamVal1(false);
    partition.processMsg(msg);
    if (value)
        msg.getParamVal1(*value);
    return msg.isOperationSuccess() ? 1 : 0;
}

struct Rig {
    explicit Rig(eLogicalMEId id = kLogicalME1)
        : me(id), partition(partitionDid(id, 0), SuiteIDType{}, &map, &me, nullptr) {}
    FakeFrame frame;
    FakeME me;
    ObjMap map;
    CFrFeaturePartition partition;
    CMainRamp& ramp() { return *partition.getMainRamp(); }
    CFrFeatureTransition& transition() { return *partition.hcGetTransition(); }
    CUserTransitionKeyMap& ut(int i) { return *ramp().getUserTransition(i); }
};

void learn(CFrFeatureTransition& transition, const CKfCellID& cell) {
    ASSERT_NE(transition.getEMemObject(), nullptr);
    ASSERT_EQ(transition.getEMemObject()->addPage(cell), 0);
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
    transition.learnRegister(op);
}

}  // namespace

// A register keeps the transition type, the rate and the points; a recall
// with type 6 gives user transition 2 the recalled points.
TEST(MainRampEMem, ARecallPlacesTypeRateAndPointsAndFeedsTheUserTransition) {
    Rig rig;
    EXPECT_EQ(static_cast<int>(rig.transition().getSublevelType()), 128 + 3);
    rig.ramp().setTransitionType(6);
    rig.ramp().getAutoTransRate() = 2.0f;
    setPoint(rig.ut(1), kPIDTransitionPoint1, 0.2f);
    setPoint(rig.ut(1), kPIDTransitionPoint2, 0.7f);
    ASSERT_FLOAT_EQ(rig.ramp().hcGetFadeThruMatteTransitionPoint1(), 0.2f);
    const CKfCellID cell(5, 0);
    learn(rig.transition(), cell);

    rig.ramp().setTransitionType(0);
    rig.ramp().getAutoTransRate() = 1.0f;
    setPoint(rig.ut(1), kPIDTransitionPoint2, 0.5f);
    setPoint(rig.ut(1), kPIDTransitionPoint1, 0.4f);
    rig.transition().recallRegister(cell);
    EXPECT_EQ(rig.ramp().getTransitionType(), 6);
    EXPECT_FLOAT_EQ(rig.ramp().getAutoTransRate().getVal(), 2.0f);
    EXPECT_EQ(rig.ramp().getAutoTransRate().getFields(), 120u);
    EXPECT_FLOAT_EQ(rig.ramp().hcGetFadeThruMatteTransitionPoint1(), 0.2f);
    EXPECT_FLOAT_EQ(rig.ramp().hcGetFadeThruMatteTransitionPoint2(), 0.7f);
    EXPECT_FLOAT_EQ(rig.ut(1).getTransitionPoint1(), 0.2f);
    EXPECT_FLOAT_EQ(rig.ut(1).getTransitionPoint2(), 0.7f);
    EXPECT_GT(rig.me.keyNextResets, 0);

    // The work buffer's undo takes back what the recall replaced.
    rig.transition().undoCWB();
    EXPECT_EQ(rig.ramp().getTransitionType(), 0);
    EXPECT_FLOAT_EQ(rig.ramp().getAutoTransRate().getVal(), 1.0f);
}

// The copy/swap register on the external DPM leaves the points alone; on a
// full M/E it brings them back.
TEST(MainRampEMem, TheExternalDPMsCopySwapRecallKeepsThePoints) {
    for (eLogicalMEId id : {kLogicalMEeDPM, kLogicalME2}) {
        Rig rig(id);
        rig.ramp().setTransitionType(5);
        setPoint(rig.ut(0), kPIDFAMTransitionPoint1, 0.1f);
        learn(rig.transition(), CKfCellID::mCopySwapReg);
        setPoint(rig.ut(0), kPIDFAMTransitionPoint1, 0.3f);
        rig.ramp().setTransitionType(0);
        rig.transition().recallRegister(CKfCellID::mCopySwapReg);
        EXPECT_EQ(rig.ramp().getTransitionType(), 5);
        EXPECT_FLOAT_EQ(rig.ramp().hcGetFAMTransitionPoint1(), id == kLogicalMEeDPM ? 0.3f : 0.1f)
            << id;
    }
}

// A copy/swap writes twenty items in order, defaults too, and another
// partition's ramp takes type, rate, points and user transitions from them.
TEST(MainRampCopySwap, TwentyItemsInOrderCarryTheRampToAnotherPartition) {
    Doc doc;
    doc.doc.getRegisterParamInfo().setRegisterNumber(CKfCellID::mCopySwapReg);
    {
        Rig rig;
        rig.ramp().setTransitionType(6);
        rig.ramp().getAutoTransRate() = 3.0f;
        setPoint(rig.ut(1), kPIDTransitionPoint1, 0.2f);
        learn(rig.transition(), CKfCellID::mCopySwapReg);
        rig.ramp().doCopySwapSave(doc.root);
    }
    XMLNodeList items(doc.doc);
    ASSERT_TRUE(doc.root.getNodeList(items, "*"));
    ASSERT_EQ(items.count(), 20u);
    auto id = [&](unsigned long i) {
        XMLNode n(doc.doc);
        EXPECT_TRUE(items.getItem(n, i));
        return n.getAttribute("ID");
    };
    EXPECT_EQ(id(2), "AutoTransSM");
    EXPECT_EQ(id(3), "TransElementsFileOps");
    EXPECT_EQ(id(4), "MEStackCurrent");
    EXPECT_EQ(id(5), "MEStackNext");
    for (unsigned long m = 0; m < 6; ++m)
        EXPECT_EQ(id(14 + m), "KeyMap" + std::to_string(m + 1));

    Rig other(kLogicalME2);
    other.ramp().getAutoTransRate() = 1.0f;
    other.ramp().doCopySwapLoad(doc.root);
    other.transition().recallRegister(CKfCellID::mCopySwapReg);
    EXPECT_EQ(other.ramp().getTransitionType(), 6);
    EXPECT_FLOAT_EQ(other.ramp().getAutoTransRate().getVal(), 3.0f);
    EXPECT_FLOAT_EQ(other.ut(1).getTransitionPoint1(), 0.2f);
    EXPECT_FLOAT_EQ(other.ramp().hcGetFadeThruMatteTransitionPoint1(), 0.2f);
}

// The six user transitions go to their own "UserTrans" sections and come
// back into a fresh partition, and the selected one reaches the ramp.
TEST(MainRampFiles, UserTransitionsRoundTripThroughThePartition) {
    Doc doc;
    {
        Rig rig;
        setPoint(rig.ut(1), kPIDTransitionPoint1, 0.2f);
        setPoint(rig.ut(1), kPIDTransitionPoint2, 0.7f);
        setPoint(rig.ut(5), kPIDNAMTransitionSoftness, 0.25f);
        EXPECT_EQ(send(rig.partition, kIOCOpTypeUserSave, &doc.root), 1);
    }
    const std::string text = doc.doc.toString();
    size_t sections = 0;
    for (size_t at = text.find("<UserTrans "); at != std::string::npos;
         at = text.find("<UserTrans ", at + 1))
        ++sections;
    EXPECT_EQ(sections, 6u) << text;
    Rig back;
    back.ramp().setTransitionType(6);
    EXPECT_EQ(send(back.partition, kIOCOpTypeUserLoad, &doc.root), 1);
    EXPECT_FLOAT_EQ(back.ut(1).getTransitionPoint1(), 0.2f);
    EXPECT_FLOAT_EQ(back.ut(1).getTransitionPoint2(), 0.7f);
    EXPECT_FLOAT_EQ(back.ut(5).getNAMTransitionSoftness(), 0.25f);
    EXPECT_FLOAT_EQ(back.ut(0).getTransitionPoint1(), 0.33f);
    // Type 6 is user transition 2: its points are the ramp's.
    EXPECT_FLOAT_EQ(back.ramp().hcGetFadeThruMatteTransitionPoint1(), 0.2f);
    EXPECT_FLOAT_EQ(back.ramp().hcGetFadeThruMatteTransitionPoint2(), 0.7f);
    // Without a node nothing is saved or loaded.
    EXPECT_EQ(send(back.partition, kIOCOpTypeUserSave, nullptr), 0);
    EXPECT_EQ(send(back.partition, kIOCOpTypeNVLoad, nullptr), 0);
}

// The partition's dirty test asks its user transitions and clears nothing;
// only a non-volatile save that wrote them clears their flags, so a change
// whose save failed is saved on the next poll.
TEST(MainRampFiles, TheDirtyTestReachesTheUserTransitionsAndOnlyASaveClearsIt) {
    Rig rig;
    bool dirty = true;
    send(rig.partition, kIOCOpTypeTestNVDirtyFlag, nullptr, &dirty);
    EXPECT_FALSE(dirty);
    setPoint(rig.ut(3), kPIDFAMTransitionPoint1, 0.1f);
    for (int poll = 0; poll < 2; ++poll) {
        send(rig.partition, kIOCOpTypeTestNVDirtyFlag, nullptr, &dirty);
        EXPECT_TRUE(dirty) << poll;
    }
    CXmlDoc none;
    XMLNode empty(none);
    EXPECT_EQ(send(rig.partition, kIOCOpTypeNVSave, &empty), 0);
    send(rig.partition, kIOCOpTypeTestNVDirtyFlag, nullptr, &dirty);
    EXPECT_TRUE(dirty);
    // A user save leaves the non-volatile file's flag alone.
    Doc user;
    EXPECT_EQ(send(rig.partition, kIOCOpTypeUserSave, &user.root), 1);
    send(rig.partition, kIOCOpTypeTestNVDirtyFlag, nullptr, &dirty);
    EXPECT_TRUE(dirty);
    Doc nv;
    EXPECT_EQ(send(rig.partition, kIOCOpTypeNVSave, &nv.root), 1);
    send(rig.partition, kIOCOpTypeTestNVDirtyFlag, nullptr, &dirty);
    EXPECT_FALSE(dirty);
}

// A missing section: a non-volatile file leaves that user transition as
// it is, a user file gives it its defaults; within a section a value left
// out (at its default when saved) reads as the default.
TEST(MainRampFiles, AMissingSectionFollowsTheSectionReader) {
    Doc doc;
    {
        Rig rig;
        setPoint(rig.ut(0), kPIDTransitionPoint2, 0.9f);
        send(rig.partition, kIOCOpTypeNVSave, &doc.root);
    }
    // Keep only user transition 1's section.
    XMLNodeList sections(doc.doc);
    ASSERT_TRUE(doc.root.getNodeList(sections, "UserTrans"));
    ASSERT_EQ(sections.count(), 6u);
    for (unsigned long i = 1; i < sections.count(); ++i) {
        XMLNode s(doc.doc);
        ASSERT_TRUE(sections.getItem(s, i));
        ASSERT_TRUE(doc.doc.removeNode(s));
    }
    for (int classification : {0, 1}) {
        gFileOpsSystemInfo.setFileClassification(classification);
        Rig rig;
        setPoint(rig.ut(0), kPIDTransitionPoint1, 0.1f);
        setPoint(rig.ut(2), kPIDTransitionPoint2, 0.8f);
        send(rig.partition, classification ? kIOCOpTypeUserLoad : kIOCOpTypeNVLoad, &doc.root);
        EXPECT_FLOAT_EQ(rig.ut(0).getTransitionPoint2(), 0.9f) << classification;
        EXPECT_FLOAT_EQ(rig.ut(0).getTransitionPoint1(), 0.33f) << classification;
        EXPECT_FLOAT_EQ(rig.ut(2).getTransitionPoint2(), classification ? 0.66f : 0.8f);
    }
    gFileOpsSystemInfo.setFileClassification(0);
}

namespace {

const PIDType kPointPIDs[] = {kPIDTransitionPoint1,     kPIDTransitionPoint2,
                              kPIDFAMTransitionPoint1,  kPIDFAMTransitionPoint2,
                              kPIDNAMTransitionPoint1,  kPIDNAMTransitionPoint2,
                              kPIDNAMTransitionSoftness};

// Keyframe kf's points (through user transition 2, the ramp's type) and
// key orders.
void setKeyframe(Rig& rig, int kf) {
    for (size_t i = 0; i < std::size(kPointPIDs); ++i)
        setPoint(rig.ut(1), kPointPIDs[i],
                 i % 3 == 0 ? 0.5f : 0.1f + 0.2f * static_cast<float>((kf + i) % 4));
    CPISetData full(kPIDFadeThruMatteFullBkgd, 0, kCpl2Absolute, false);
    full.setVal(kf % 2 == 0);
    rig.ut(1).setAbs(full);
    rig.ramp().getCurrentKeyPriority().setOrder(kf % 2 ? 0x012345 : 0x543210);
    rig.ramp().getNextKeyPriority().setOrder(kf == 2 ? 0x102345 : 0x543210);
}

// What the effect leaves of the ramp's points and key orders, bit for bit,
// and what the field handed the user transition; "" when a and b agree.
std::string rampDifference(Rig& a, Rig& b) {
    auto values = [](Rig& r) {
        CMainRamp& m = r.ramp();
        const float v[] = {
            m.hcGetFadeThruMatteTransitionPoint1(), m.hcGetFadeThruMatteTransitionPoint2(),
            m.hcGetFAMTransitionPoint1(),           m.hcGetFAMTransitionPoint2(),
            m.hcGetNAMTransitionPoint1(),           m.hcGetNAMTransitionPoint2(),
            m.hcGetNAMTransitionSoftness(),         r.ut(1).getTransitionPoint1(),
            r.ut(1).getNAMTransitionSoftness()};
        std::ostringstream os;
        for (float f : v) {
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            os << f << "/" << bits << " ";
        }
        os << m.hcIsFadeThruMatteFullBkgd() << r.ut(1).getFadeThruMatteFullBkgd() << " "
           << m.getCurrentKeyPriority().getOrder() << " " << m.getNextKeyPriority().getOrder();
        return os.str();
    };
    const std::string va = values(a), vb = values(b);
    return va == vb ? "" : va + " against " + vb;
}

}  // namespace

// Through a segment the points and key orders are kept; every change of a
// table, made on both, leaves what a ramp that walks everything each field
// leaves, field by field.
TEST(MainRampKeptWalk, EveryChangeMidSegmentLeavesWhatAWalkOfEverythingLeaves) {
    Rig whole, kept;
    for (Rig* r : {&whole, &kept}) {
        r->ramp().setTransitionType(6);
        for (int kf = 0; kf < 3; ++kf) {
            setKeyframe(*r, kf);
            learn(r->transition(), CKfCellID(5, static_cast<uint8_t>(kf)));
        }
        r->transition().recallRegister(CKfCellID(5, 0));
        ASSERT_EQ(r->transition().getEMemObject()->addPage(CKfCellID::mUndoReg), 0);
    }
    CInterpParams p;
    auto segment = [&](int k) {
        p.initEffRun(CKfCellID(5, static_cast<uint8_t>(k)),
                     CKfCellID(5, static_cast<uint8_t>(k + 1)));
        p.mEffDis = false;
    };
    struct Rows {
        const char* change;
        std::function<void(Rig&)> apply;
        // Some fields after the change, when given.
        std::function<void(Rig&)> later = nullptr;
    };
    const Rows rows[] = {
        {"nothing", [](Rig&) {}},
        {"a panel's set of a point",
         [](Rig& r) { setPoint(r.ut(1), kPIDNAMTransitionPoint2, 0.9f); }},
        {"an equal panel set", [](Rig& r) { setPoint(r.ut(1), kPIDNAMTransitionPoint2, 0.9f); }},
        {"a key order set", [](Rig& r) { r.ramp().getCurrentKeyPriority().setOrder(0x102345); }},
        // The modify stores no working value: only a cell moves, after the
        // set's fields have been kept again.
        {"an equal panel set, then a modify of the segment's end",
         [](Rig& r) {
             setPoint(r.ut(1), kPIDFAMTransitionPoint2, r.ramp().hcGetFAMTransitionPoint2());
         },
         [](Rig& r) {
             CKfLearnSubOp op(CKfLearnSubOp::kSubOpModify, CKfCellID(5, 1), true, false,
                              CKfCellID::mUnspecified);
             r.transition().learnRegister(op);
         }},
        // No store from outside: only the cells move.
        {"the segment's end swapped with the undo register",
         [](Rig& r) { r.transition().undoRegister(CKfCellID(5, 1)); }},
        {"the segment's end deleted and inserted fresh",
         [](Rig& r) {
             EXPECT_TRUE(r.transition().getEMemObject()->deletePage(CKfCellID(5, 1)));
             EXPECT_EQ(r.transition().getEMemObject()->addPage(CKfCellID(5, 1)), 0);
         }},
        {"its start learnt after a panel set",
         [](Rig& r) {
             setPoint(r.ut(1), kPIDTransitionPoint1, 0.05f);
             learn(r.transition(), CKfCellID(5, 0));
         }},
        {"the next segment", [&](Rig&) {}},
        {"a dissolve", [&](Rig&) {}},
        {"back to the run", [](Rig&) {}},
    };
    segment(0);
    int row = 0;
    for (const Rows& r : rows) {
        SCOPED_TRACE(r.change);
        r.apply(whole);
        r.apply(kept);
        if (std::string(r.change) == "the next segment")
            segment(1);
        for (int f = 0; f < 12; ++f) {
            if (std::string(r.change) == "a dissolve") {
                p.initEffDis(CKfCellID(5, 2), 1.0f, 0.0f);
                p.computeCoefs(static_cast<float>(f + 1) / 12.0f);
            } else {
                if (std::string(r.change) == "back to the run" && f == 0)
                    segment(1);
                p.calcHermiteBasis(static_cast<float>(f + 1 + row) / 100.0f);
            }
            if (f == 6 && r.later) {
                r.later(whole);
                r.later(kept);
            }
            CEMemInterpRun::setKeeping(false);
            whole.transition().interpolate(p);
            CEMemInterpRun::setKeeping(true);
            kept.transition().interpolate(p);
            ASSERT_EQ(rampDifference(whole, kept), "") << "field " << f;
        }
        ++row;
    }
}

}  // namespace main_ramp_test

namespace main_ramp_test {

// The outputs show a keyer's preview or show key only while the ramp and
// every key ramp rest on a limit and no E-MEM effect moved the ramp this
// field; then the keyer's own state answers, for its own key only.
TEST(MainRampKeyPreview, TheKeyersOwnStateAnswersOnlyWhileNothingMoves) {
    Rig r;
    CMainRamp& ramp = r.ramp();
    r.me.preview[1] = true;
    r.me.showKey[2] = true;
    EXPECT_TRUE(ramp.isKeyPreviewOn(1));
    EXPECT_FALSE(ramp.isShowKeyOn(1));
    EXPECT_TRUE(ramp.isShowKeyOn(2));
    EXPECT_FALSE(ramp.isKeyPreviewOn(2));
    EXPECT_FALSE(ramp.isKeyPreviewOn(0));
    for (int bad : {-1, 6, 9}) {
        EXPECT_FALSE(ramp.isKeyPreviewOn(bad)) << bad;
        EXPECT_FALSE(ramp.isShowKeyOn(bad)) << bad;
    }

    // An E-MEM effect's field, and the outputs built after it.
    ramp.setInterpolating(true);
    EXPECT_FALSE(ramp.isKeyPreviewOn(1));
    ramp.doTransitions();
    EXPECT_FALSE(ramp.isKeyPreviewOn(1));
    EXPECT_FALSE(ramp.isShowKeyOn(2));
    ramp.doTransitions();
    EXPECT_TRUE(ramp.isKeyPreviewOn(1));

    // The main ramp off its limits.
    ramp.getAutoSM().setRamp(0.5f);
    ramp.doTransitions();
    ASSERT_FALSE(ramp.isRampOnLimit());
    EXPECT_FALSE(ramp.isKeyPreviewOn(1));
    EXPECT_FALSE(ramp.isShowKeyOn(2));
    ramp.getAutoSM().setRamp(0.0f);
    ramp.doTransitions();
    ASSERT_TRUE(ramp.isRampOnLimit());
    EXPECT_TRUE(ramp.isShowKeyOn(2));

    // Another key's mix running.
    CKeyRamp& key4 = *r.me.keys[4];
    key4.getKeyMixRate() = 4.0f / 60.0f;
    key4.startKeyMix(0);
    key4.doTransitions();
    ASSERT_FALSE(key4.isRampOnLimit());
    EXPECT_FALSE(ramp.isKeyPreviewOn(1));
    EXPECT_FALSE(ramp.isShowKeyOn(2));
    for (int field = 0; field < 10 && !key4.isRampOnLimit(); ++field)
        key4.doTransitions();
    ASSERT_TRUE(key4.isRampOnLimit());
    EXPECT_TRUE(ramp.isKeyPreviewOn(1));
    EXPECT_TRUE(ramp.isShowKeyOn(2));
}

}  // namespace main_ramp_test

namespace main_ramp_test {

namespace {

// A partition under an effect of three keyframes: wipe 1's softness, its
// direction and its matte's hue move; its border width, wipe 2's border and
// the wash stand, wipe 2's wash is on from keyframe 1 with a moving colour;
// no group holds.
struct Wipes {
    Wipes() {
        for (int kf = 0; kf < 3; ++kf) {
            for (int n = 0; n < 2; ++n) {
                CFrFeatureTransWipe& w = wipe(n);
                w.getPathGroup().setPathOnHold(false);
                w.getBorderPathGroup().setPathOnHold(false);
                for (unsigned short c = 0; c < 2; ++c)
                    w.hcMatteGen()->hcGetMatteColor(c).getPathGroup().setPathOnHold(false);
            }
            const float k = static_cast<float>(kf);
            wipe(0).getSoftness() = 0.1f + 0.3f * k;
            wipe(0).getDirection() = kf == 1 ? 1 : 0;
            wipe(0).getBorderWidth() = 0.5f;
            wipe(0).hcMatteGen()->hcGetMatteColor(0).getHue() = 40.0f * k;
            wipe(1).getBorderOn() = CBoolean(true);
            wipe(1).getBorderWidth() = 0.25f;
            wipe(1).hcMatteGen()->hcGetWashOn() = CBoolean(kf > 0);
            wipe(1).hcMatteGen()->hcGetMatteColor(1).getSaturation() = 0.2f + 0.3f * k;
            learn(transition(), cell(kf));
        }
        transition().recallRegister(cell(0));
        EXPECT_EQ(transition().getEMemObject()->addPage(CKfCellID::mUndoReg), 0);
    }
    static CKfCellID cell(int k) { return CKfCellID(5, static_cast<uint8_t>(k)); }
    CFrFeatureTransition& transition() { return rig.transition(); }
    CFrFeatureTransWipe& wipe(int n) {
        return *rig.partition.hcGetTransWipe(static_cast<unsigned short>(n));
    }
    // What the field leaves: the values, their panels' change counts and
    // whether the hardware reading's mark was set.
    std::string state() {
        std::ostringstream o;
        for (int n = 0; n < 2; ++n) {
            CFrFeatureTransWipe& w = wipe(n);
            CFrFeatureMatteColor& base = w.hcMatteGen()->hcGetMatteColor(0);
            CFrFeatureMatteColor& wash = w.hcMatteGen()->hcGetMatteColor(1);
            o << "wipe " << n << " softness " << w.getSoftness().getVal() << "/"
              << w.getSoftness().getCPLChangeCount() << " width " << w.getBorderWidth().getVal()
              << "/" << w.getBorderWidth().getCPLChangeCount() << " direction "
              << w.getDirection().getVal() << "/" << w.getDirection().getCPLChangeCount()
              << " border " << w.getBorderOn().getBoolVal() << "/"
              << w.getBorderOn().getCPLChangeCount() << " hue " << base.getHue().getVal() << "/"
              << base.getHue().getCPLChangeCount() << " wash "
              << w.hcMatteGen()->hcGetWashOn().getBoolVal() << "/"
              << w.hcMatteGen()->hcGetWashOn().getCPLChangeCount() << " "
              << wash.getSaturation().getVal() << "/" << wash.getSaturation().getCPLChangeCount()
              << " " << w.hcWashGen()->hcClipVal() << " mark " << w.hcReadingMark().take() << " ";
        }
        return o.str();
    }
    Rig rig;
};

}  // namespace

// The partition's wipes are kept runs: after each change mid-segment the
// field leaves what each wipe's own walk of everything leaves, field by
// field, and a kept field visits only the values that move.
TEST(TransWipeKeptWalk, EveryChangeMidSegmentLeavesWhatTheWipesOwnWalkLeaves) {
    const struct {
        const char* change;
        std::function<void(Wipes&)> apply;
    } changes[] = {
        {"nothing", [](Wipes&) {}},
        {"a still float set", [](Wipes& w) { w.wipe(1).getBorderWidth() = 0.75f; }},
        {"a still stepped value set", [](Wipes& w) { w.wipe(1).getBorderOn() = CBoolean(false); }},
        {"a still float's range raised above it",
         [](Wipes& w) { w.wipe(0).getBorderWidth().setMin(0.625f); }},
        {"a group put on hold",
         [](Wipes& w) { w.wipe(0).getBorderPathGroup().setPathOnHold(true); }},
        {"a wash switched on",
         [](Wipes& w) { w.wipe(0).hcMatteGen()->hcGetWashOn() = CBoolean(true); }},
        {"the current keyframe learnt with a new still value and the wash on",
         [](Wipes& w) {
             w.wipe(1).getBorderWidth() = 0.125f;
             w.wipe(0).hcMatteGen()->hcGetWashOn() = CBoolean(true);
             learn(w.transition(), Wipes::cell(0));
         }},
        {"keyframe 1's cells swapped with the undo register",
         [](Wipes& w) { w.transition().undoRegister(Wipes::cell(1)); }},
        {"keyframe 1's softness cell written",
         [](Wipes& w) { w.wipe(0).getSoftness().ememSet(0.9f, Wipes::cell(1)); }},
        {"keyframe 1's page deleted and inserted fresh",
         [](Wipes& w) {
             EXPECT_TRUE(w.transition().getEMemObject()->deletePage(Wipes::cell(1)));
             EXPECT_EQ(w.transition().getEMemObject()->addPage(Wipes::cell(1)), 0);
         }},
        {"a recall of keyframe 1", [](Wipes& w) { w.transition().recallRegister(Wipes::cell(1)); }},
    };
    constexpr int kFields = 16;
    CInterpParams p;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        Wipes whole, kept;
        // Segment 0, the change at its fifth field, then segment 1.
        std::string apart;
        for (int k = 0; k < 2 && apart.empty(); ++k) {
            p.initEffRun(Wipes::cell(k), Wipes::cell(k + 1));
            p.mEffDis = false;
            for (int f = 0; f <= kFields && apart.empty(); ++f) {
                if (k == 0 && f == 4) {
                    c.apply(whole);
                    c.apply(kept);
                }
                p.calcHermiteBasis(static_cast<float>(f) / kFields);
                for (int n = 0; n < 2; ++n)
                    whole.wipe(n).interpolate(p);
                kept.transition().interpolateWipes(p);
                const std::string a = whole.state(), b = kept.state();
                if (a != b)
                    apart = "segment " + std::to_string(k) + " field " + std::to_string(f) + ": " +
                            b + " where " + a;
                if (k == 0 && f == 3 && std::string(c.change) == "nothing") {
                    EXPECT_LT(kept.transition().wipesInterpolatedLastField(), 4u)
                        << "only the moving softness and hue";
                }
            }
        }
        EXPECT_EQ(apart, "");
    }
}

}  // namespace main_ramp_test
