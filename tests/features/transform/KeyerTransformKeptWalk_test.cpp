// The keyer transform's kept walk: through a segment the field visits only
// the values that move. Two transforms run the same effect; one walks
// everything every field (nothing kept), the other keeps its runs. After
// each change of a table (panel sets, learns, an undo, keyframe pages, a
// stepped value, a run turned on, a hold, the next segment, a dissolve)
// every value, panel change count and later cell of the two must agree,
// field by field.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "emem/EMemInterpRun.h"
#include "emem/EMemSublevel.h"
#include "emem/KeptWalkTwins.h"
#include "emem/SublevelAssign.h"
#include "features/transform/FrFeatureTECornerPinning.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "features/transform/FrFeatureTELight.h"
#include "features/wipe/FrFeatureMatteColor.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"

namespace keyer_transform_kept_walk_test {

using namespace tekt;

namespace {

constexpr int kFields = 23;

struct Owner : CKeyerTEenabledIF {
    bool isTEEnabled() override { return true; }
    short levelAssignVal() const override { return 0; }
};

CKfCellID cell(int k) {
    return CKfCellID(5, static_cast<uint8_t>(k));
}

// Keyframe kf's values: every third parameter moves, every fifth of the
// others holds a value of its own, the rest keep their defaults.
void setKeyframe(CTEParamSet& set, int kf) {
    for (size_t i = 0; i < set.size(); ++i) {
        const CTEParamSet::Row& row = set.rowAt(i);
        float v;
        if (i % 3 == 0)
            v = row.lo + (row.hi - row.lo) * (0.17f + 0.29f * static_cast<float>((kf + i) % 3));
        else if (i % 5 == 0)
            v = row.lo + (row.hi - row.lo) * 0.37f;
        else
            continue;
        if (row.kind == CTEParamSet::kBool)
            set.setB(row.pid, (kf + i) % 2 == 0);
        else if (row.kind == CTEParamSet::kState || row.kind == CTEParamSet::kInt16 ||
                 row.kind == CTEParamSet::kUInt16)
            set.setF(row.pid, static_cast<float>(static_cast<int>(v)));
        else
            set.setF(row.pid, v);
    }
}

CKfLearnSubOp learnOp(CKfLearnSubOp::eSubOp kind, int k) {
    return CKfLearnSubOp(kind, cell(k), true, false, CKfCellID::mUnspecified);
}

struct Transform {
    Transform()
        : assign(did(), nullptr),
          te(CFrFeatureTEKeyerTransform::featureDeviceID(did()), did(), kSuite1, nullptr, nullptr,
             &owner, &assign) {
        for (int kf = 0; kf < 3; ++kf) {
            forEachSet([kf](CTEParamSet& s) { setKeyframe(s, kf); });
            te.params().setB(TEShadowOn, true);
            te.params().setS(TEWarpMode, 3);
            te.params().setB(TESplitsMode, true);
            // The mattes move too: the lighting's, and light 0's highlight.
            te.lightMatte().getHue() = 20.0f + 110.0f * static_cast<float>(kf);
            te.light(0).highlight().getBrightness() = 0.2f + 0.3f * static_cast<float>(kf);
            EXPECT_EQ(te.getEMemObject()->addPage(cell(kf)), 0);
            CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpLearn, kf);
            te.learnRegister(op);
        }
        CKfLearnSubOp done = learnOp(CKfLearnSubOp::kSubOpLoadDone, 0);
        te.learnRegister(done);
        te.recallRegister(cell(0));
        EXPECT_EQ(te.getEMemObject()->addPage(CKfCellID::mUndoReg), 0);
    }
    void interpolate(CInterpParams& p) { te.interpolate(p); }
    static CDeviceID did() {
        return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0));
    }
    template <class F>
    void forEachSet(F&& f) {
        f(te.params());
        for (int l = 0; l < CFrFeatureTEKeyerTransform::kNumLights; ++l)
            f(te.light(l).params());
        f(te.cornerPin().params());
    }
    // A panel's absolute set, in the type panels send, as the object map
    // hands it to the parameter.
    void panelSet(unsigned short pid, float v) { panelSet(te.params(), pid, v); }
    void panelSet(CTEParamSet& set, unsigned short pid, float v) {
        CPISetData msg(static_cast<PIDType>(pid), did().getID(), kCpl2Absolute, false);
        const CTEParamSet::Row* row = set.row(pid);
        if (row && row->kind == CTEParamSet::kBool)
            msg.setVal(v != 0.0f);
        else if (row && (row->kind == CTEParamSet::kState || row->kind == CTEParamSet::kInt16))
            msg.setVal(static_cast<short>(v));
        else
            msg.setVal(v);
        ASSERT_NE(set.find(pid), nullptr);
        ASSERT_EQ(set.find(pid)->setAbs(msg), kCPLSetSuccess) << pid;
    }
    Owner owner;
    CSublevelExplicit assign;
    CFrFeatureTEKeyerTransform te;
};

template <class F>
void forEachMatte(Transform& t, F&& f) {
    f(t.te.lightMatte());
    for (int l = 0; l < CFrFeatureTEKeyerTransform::kNumLights; ++l) {
        f(t.te.light(l).highlight());
        f(t.te.light(l).flare());
    }
}

std::string matteDifference(Transform& a, Transform& b) {
    CFrFeatureMatteColor* mattesA[1 + 2 * CFrFeatureTEKeyerTransform::kNumLights];
    int n = 0;
    forEachMatte(a, [&](CFrFeatureMatteColor& m) { mattesA[n++] = &m; });
    n = 0;
    std::string d;
    forEachMatte(b, [&](CFrFeatureMatteColor& m) {
        CFrFeatureMatteColor& o = *mattesA[n];
        const float va[3] = {o.hcMatteColorHueVal(), o.hcMatteColorSaturationVal(),
                             o.hcMatteColorBrightnessVal()};
        const float vb[3] = {m.hcMatteColorHueVal(), m.hcMatteColorSaturationVal(),
                             m.hcMatteColorBrightnessVal()};
        const unsigned ca[3] = {o.getHue().getCPLChangeCount(),
                                o.getSaturation().getCPLChangeCount(),
                                o.getBrightness().getCPLChangeCount()};
        const unsigned cb[3] = {m.getHue().getCPLChangeCount(),
                                m.getSaturation().getCPLChangeCount(),
                                m.getBrightness().getCPLChangeCount()};
        if (d.empty() &&
            (std::memcmp(va, vb, sizeof va) != 0 || std::memcmp(ca, cb, sizeof ca) != 0))
            d = "matte " + std::to_string(n) + ": hue " + std::to_string(va[0]) + " against " +
                std::to_string(vb[0]) + ", brightness " + std::to_string(va[2]) + " against " +
                std::to_string(vb[2]);
        ++n;
    });
    return d;
}

// The first value of the transform's sets or mattes that differs, or "".
std::string firstDifference(Transform& a, Transform& b) {
    CTEParamSet* setsA[2 + CFrFeatureTEKeyerTransform::kNumLights];
    CTEParamSet* setsB[2 + CFrFeatureTEKeyerTransform::kNumLights];
    int n = 0;
    a.forEachSet([&](CTEParamSet& s) { setsA[n++] = &s; });
    n = 0;
    b.forEachSet([&](CTEParamSet& s) { setsB[n++] = &s; });
    for (int part = 0; part < n; ++part) {
        for (size_t i = 0; i < setsA[part]->size(); ++i) {
            const unsigned short pid = setsA[part]->rowAt(i).pid;
            const float va = setsA[part]->f(pid);
            const float vb = setsB[part]->f(pid);
            if (std::memcmp(&va, &vb, sizeof va) != 0 ||
                setsA[part]->changeCount(pid) != setsB[part]->changeCount(pid))
                return "part " + std::to_string(part) + " pid " + std::to_string(pid) + ": " +
                       std::to_string(va) + " (count " +
                       std::to_string(setsA[part]->changeCount(pid)) + ") against " +
                       std::to_string(vb) + " (count " +
                       std::to_string(setsB[part]->changeCount(pid)) + ")";
        }
    }
    return matteDifference(a, b);
}

// Whether the parameter keeps its default on every keyframe of the effect.
bool isStill(CTEParamSet& set, unsigned short pid) {
    for (size_t i = 0; i < set.size(); ++i)
        if (set.rowAt(i).pid == pid)
            return i % 3 != 0 && i % 5 != 0;
    return false;
}

CKfPathGroup& cropGroup(Transform& t) {
    return *t.te.pathGroup(CFrFeatureTETransform::kNumTEPathGroups + 1);
}

using KeptWalk = KeptWalkTwins<Transform, kFields>;

// As KeptWalk, but the twin that walks everything also reads what chooses
// the runs every field, so a choice kept past a move shows.
class KeptChoices : public KeptWalk {
protected:
    void TearDown() override {
        CFrFeatureTEKeyerTransform::setKeepingChoices(true);
        KeptWalk::TearDown();
    }
    // Each field also builds the record, as the field step does after the
    // interpolation: the build takes the moved values' bits. between, when
    // given, comes after the interpolation and before the build.
    void choiceField(float t, const std::function<void(Transform&)>& between = nullptr) {
        p.calcHermiteBasis(t);
        CEMemInterpRun::setKeeping(false);
        CFrFeatureTEKeyerTransform::setKeepingChoices(false);
        whole->interpolate(p);
        CEMemInterpRun::setKeeping(true);
        CFrFeatureTEKeyerTransform::setKeepingChoices(true);
        kept->interpolate(p);
        if (between)
            both(between);
        whole->te.writeValsToFrills();
        kept->te.writeValsToFrills();
    }
    // firstDifferenceAfter's fields and changes, by choiceField.
    template <class Change>
    std::string firstChoiceDifferenceAfter(const Change& c) {
        whole = std::make_unique<Transform>();
        kept = std::make_unique<Transform>();
        segment(0);
        for (int f = 0; f < 4; ++f)
            choiceField(static_cast<float>(f) / kFields);
        if (const std::string d = difference(); !d.empty())
            return "before the change: " + d;
        both(c.apply);
        for (int k = 0; k < 2; ++k) {
            if (k == 1)
                segment(1);
            for (int f = k == 0 ? 4 : 0; f <= kFields; ++f) {
                if (k == 0 && f == 8 && c.later)
                    both(c.later);
                choiceField(static_cast<float>(f) / kFields,
                            k == 0 && f == 10 ? c.between : nullptr);
                if (const std::string d = difference(); !d.empty())
                    return "segment " + std::to_string(k) + " field " + std::to_string(f) + ": " +
                           d;
            }
        }
        return "";
    }
};

}  // namespace

TEST_F(KeptWalk, EveryChangeMidSegmentLeavesWhatAWalkOfEverythingLeaves) {
    // Two values of the first run that stand through the effect.
    CTEParamSet& set = kept->te.params();
    const unsigned short still = TECropRightSoftness;
    const unsigned short stillBool = TEBackHorizRevOn;
    ASSERT_TRUE(isStill(set, still));
    ASSERT_TRUE(isStill(set, stillBool));
    const float stillValue = set.f(still);
    const struct {
        const char* change;
        std::function<void(Transform&)> apply;
        // Some fields after the change, when given.
        std::function<void(Transform&)> later = nullptr;
    } changes[] = {
        {"nothing", [](Transform&) {}},
        {"a panel's set of a still value", [&](Transform& t) { t.panelSet(still, 0.25f); }},
        // A panel's equal set leaves a change for the next modify unless
        // the field clears it: the modify would write the working value
        // into keyframe 2, which the next segment shows.
        {"an equal panel set, then a modify of keyframe 2",
         [&](Transform& t) { t.panelSet(still, t.te.params().f(still)); },
         [](Transform& t) {
             CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpModify, 2);
             t.te.learnRegister(op);
         }},
        {"the current keyframe learned with a new still value",
         [&](Transform& t) {
             t.te.params().setF(still, stillValue * 0.5f + 0.125f);
             CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpLearn, 0);
             t.te.learnRegister(op);
         }},
        {"keyframe 1's cells swapped with the undo register",
         [](Transform& t) { t.te.undoRegister(cell(1)); }},
        {"keyframe 1's page deleted and inserted fresh",
         [](Transform& t) {
             EXPECT_TRUE(t.te.getEMemObject()->deletePage(cell(1)));
             EXPECT_EQ(t.te.getEMemObject()->addPage(cell(1)), 0);
         }},
        {"a panel's set of a still stepped value",
         [&](Transform& t) { t.panelSet(stillBool, t.te.params().b(stillBool) ? 0.0f : 1.0f); }},
        {"the shadow turned off and the warp moved by panels",
         [](Transform& t) {
             t.panelSet(TEShadowOn, 0.0f);
             t.panelSet(TEWarpMode, 1.0f);
         }},
        {"the warp learned into keyframe 0",
         [](Transform& t) {
             t.te.params().setS(TEWarpMode, 2);
             CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpModify, 0);
             t.te.learnRegister(op);
         }},
        {"a recall of keyframe 1", [](Transform& t) { t.te.recallRegister(cell(1)); }},
        // The crop's group (the second of the keyer's own, after the base
        // transform's): its floats keep their start value while it holds.
        {"the crop group's hold set", [](Transform& t) { cropGroup(t).setPathOnHold(true); }},
        // A two-range value learned wide under its second range; later its
        // selection alone goes back to the first, which constrains the path.
        {"a two-range value learned under its second range, then the first selected",
         [](Transform& t) {
             t.te.dualParam(TEShadowCropLeftPos)->set2Selected(true);
             t.te.params().setF(TEShadowCropLeftPos, 20.0f);
             for (int k = 0; k < 2; ++k) {
                 CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpLearn, k);
                 t.te.learnRegister(op);
             }
         },
         [](Transform& t) { t.te.dualParam(TEShadowCropLeftPos)->set2Selected(false); }},
        {"a panel's set of a two-range value",
         [](Transform& t) { t.panelSet(TEShadowCropRightPos, 6.5f); }},
        {"the crop group's hold learned into keyframe 0",
         [](Transform& t) {
             cropGroup(t).setPathOnHold(true);
             CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpModify, 0);
             cropGroup(t).learnRegister(op);
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        EXPECT_EQ(firstDifferenceAfter(c), "");
    }
}

// The values that choose what else follows the effect (the shadow's and
// splits' flags, the warp, each light's type, the pinning's on flag) and
// the mattes are kept like the rest, and what they chose is kept while
// their run stores nothing: turned by a panel, stored from outside the
// field or learnt mid-segment, the kept transform must follow what a walk
// of everything does.
TEST_F(KeptChoices, TheRunsChosenMidSegmentLeaveWhatAWalkOfEverythingLeaves) {
    const auto light = [](Transform& t, int l) -> CTEParamSet& { return t.te.light(l).params(); };
    const auto pin = [](Transform& t) -> CTEParamSet& { return t.te.cornerPin().params(); };
    using Light = CFrFeatureTELight;
    using Pin = CFrFeatureTECornerPinning;
    // Learnt into every keyframe, a value the next fields step to stays
    // where the store left it: only its bit, which the build took, says it
    // moved.
    const auto learntEverywhere = [](Transform& t, const std::function<void(CTEParamSet&)>& set) {
        set(t.te.params());
        for (int k = 0; k < 3; ++k) {
            CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpModify, k);
            t.te.learnRegister(op);
        }
    };
    const struct {
        const char* change;
        std::function<void(Transform&)> apply;
        std::function<void(Transform&)> later = nullptr;
        std::function<void(Transform&)> between = nullptr;
    } changes[] = {
        {"the warp learnt into every keyframe between a field's interpolation and its build",
         [](Transform&) {}, nullptr,
         [&](Transform& t) { learntEverywhere(t, [](CTEParamSet& s) { s.setS(TEWarpMode, 5); }); }},
        {"the shadow and splits learnt off everywhere between interpolation and build",
         [](Transform&) {}, nullptr,
         [&](Transform& t) {
             learntEverywhere(t, [](CTEParamSet& s) {
                 s.setB(TEShadowOn, false);
                 s.setB(TESplitsMode, false);
             });
         }},
        {"every light off, then light 2 on",
         [&](Transform& t) {
             for (int l = 0; l < CFrFeatureTEKeyerTransform::kNumLights; ++l)
                 t.panelSet(light(t, l), Light::kPIDType, 0.0f);
         },
         [&](Transform& t) { t.panelSet(light(t, 2), Light::kPIDType, 2.0f); }},
        {"light 0's type learnt off into keyframe 1",
         [&](Transform& t) {
             light(t, 0).setS(Light::kPIDType, 0);
             CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpModify, 1);
             t.te.learnRegister(op);
         }},
        {"the pinning off, then on again",
         [&](Transform& t) { t.panelSet(pin(t), Pin::kPIDOn, 0.0f); },
         [&](Transform& t) { t.panelSet(pin(t), Pin::kPIDOn, 1.0f); }},
        {"the pinning's on flag learnt into keyframe 0, a corner set",
         [&](Transform& t) {
             pin(t).setB(Pin::kPIDOn, !pin(t).b(Pin::kPIDOn));
             CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpModify, 0);
             t.te.learnRegister(op);
         },
         [&](Transform& t) { t.panelSet(pin(t), Pin::kPIDTLY, 1.5f); }},
        // Stored as the record's writer stores a light's type when the
        // lighting is off: no panel, no learn.
        {"light 1's type stored off, then light 3's stored on",
         [&](Transform& t) { light(t, 1).setS(Light::kPIDType, 0); },
         [&](Transform& t) { light(t, 3).setS(Light::kPIDType, 3); }},
        {"the pinning's flag stored, then a light's type beside it",
         [&](Transform& t) { pin(t).setB(Pin::kPIDOn, !pin(t).b(Pin::kPIDOn)); },
         [&](Transform& t) {
             light(t, 0).setS(Light::kPIDType, light(t, 0).s(Light::kPIDType) == 0 ? 1 : 0);
         }},
        {"the warp and splits stored, then the shadow",
         [](Transform& t) {
             t.te.params().setS(TEWarpMode, 4);
             t.te.params().setB(TESplitsMode, false);
         },
         [](Transform& t) { t.te.params().setB(TEShadowOn, false); }},
        // The effect steps its flags back each field: a store lasts only in
        // the cells.
        {"the shadow and splits learnt off into keyframe 0, the warp into keyframe 1",
         [](Transform& t) {
             t.te.params().setB(TEShadowOn, false);
             t.te.params().setB(TESplitsMode, false);
             CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpModify, 0);
             t.te.learnRegister(op);
         },
         [](Transform& t) {
             t.te.params().setS(TEWarpMode, 5);
             CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpModify, 1);
             t.te.learnRegister(op);
         }},
        {"the splits off, then on", [](Transform& t) { t.panelSet(TESplitsMode, 0.0f); },
         [](Transform& t) { t.panelSet(TESplitsMode, 1.0f); }},
        {"the shadow off, then on and the warp moved",
         [](Transform& t) { t.panelSet(TEShadowOn, 0.0f); },
         [](Transform& t) {
             t.panelSet(TEShadowOn, 1.0f);
             t.panelSet(TEWarpMode, 5.0f);
         }},
        // The gates of keyframe 0 are the undo register's (its defaults) from
        // here on: only the storage's edit count says so.
        {"keyframe 0's cells swapped with the undo register",
         [](Transform& t) { t.te.undoRegister(cell(0)); }},
        {"the lighting's matte and a highlight set from outside the field",
         [](Transform& t) { t.te.lightMatte().getHue() = 77.0f; },
         [](Transform& t) { t.te.light(0).highlight().getBrightness() = 0.9f; }},
        {"the lighting's matte learnt into keyframe 1",
         [](Transform& t) {
             t.te.lightMatte().getSaturation() = 0.125f;
             CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpModify, 1);
             t.te.learnRegister(op);
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        EXPECT_EQ(firstChoiceDifferenceAfter(c), "");
    }
}

// A kept field visits a small share of the values, and a dissolve between
// two runs is walked whole and kept nothing.
TEST_F(KeptWalk, AKeptFieldVisitsOnlyWhatMovesAndADissolveKeepsNothing) {
    segment(0);
    field(0.0f);
    const size_t all = kept->te.interpolatedLastField();
    field(1.0f / kFields);
    field(2.0f / kFields);
    EXPECT_EQ(kept->te.interpolatedLastField(), all) << "the first three fields walk everything";
    field(3.0f / kFields);
    EXPECT_LT(kept->te.interpolatedLastField() * 2, all);
    ASSERT_EQ(difference(), "");

    p.initEffDis(cell(2), 1.0f, 0.0f);
    for (int f = 1; f <= 4; ++f) {
        p.mEffDisStart = f == 1;
        p.mEffDisEnd = f == 4;
        p.computeCoefs(static_cast<float>(f) / 4);
        CEMemInterpRun::setKeeping(false);
        whole->te.interpolate(p);
        CEMemInterpRun::setKeeping(true);
        kept->te.interpolate(p);
        EXPECT_EQ(kept->te.interpolatedLastField(), all) << "dissolve field " << f;
        ASSERT_EQ(difference(), "") << "dissolve field " << f;
    }
    segment(0);
    for (int f = 0; f <= kFields; ++f) {
        field(static_cast<float>(f) / kFields);
        ASSERT_EQ(difference(), "") << "after the dissolve, field " << f;
    }
}

}  // namespace keyer_transform_kept_walk_test
