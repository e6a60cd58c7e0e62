// The keyer's kept walk: through a segment the field visits only the values
// of the keyer, its generator blocks (the box and the video processor with
// their recalculations among them) and its two wipes' sublevel that move.
// Two keyers run the same
// effect; one walks everything every field (nothing kept), the other keeps
// its runs. After each change of a table (panel sets, learns, an undo,
// keyframe pages, stepped values, a range, a block's own recalculation, a
// hold, the next segment) every panel parameter of the two keyers must show
// the same article and change count, field by field.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamIdentity.h"
#include "api/cpi/ParamServiceRqst.h"
#include "emem/EMemInterpRun.h"
#include "emem/EMemSublevel.h"
#include "emem/KeptWalkTwins.h"
#include "features/keyer/FrFeatureKeyStore.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/keyer/FrFeatureKeyerBusGrp.h"
#include "features/keyer/KeyerColourUnits.h"
#include "features/keyer/KeyerGenerators.h"
#include "features/wipe/FrFMatteGen.h"
#include "features/wipe/FrFeatureKeyerWipe.h"
#include "features/wipe/FrFeatureSimpleWipe.h"
#include "features/wipe/GeneratorStates.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"

namespace keyer_kept_walk_test {

namespace {

constexpr int kFields = 23;

CKfCellID cell(int k) {
    return CKfCellID(5, static_cast<uint8_t>(k));
}

CKfLearnSubOp learnOp(CKfLearnSubOp::eSubOp kind, int k) {
    return CKfLearnSubOp(kind, cell(k), true, false, CKfCellID::mUnspecified);
}

CDeviceID keyerDid() {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0));
}

using CInterpFloat = CRegParamInterpBase<CKfInterpStorage, CNonDualParam<float>>;

bool isFloat(const CParam& p) {
    return dynamic_cast<const CParamConstrainIF<float>*>(&p) != nullptr;
}

// A keyer over its own object map, with an effect of three keyframes: every
// third float parameter moves, every fifth of the others holds a value of
// its own, the rest keep their defaults; the invert and the matte fill step.
// A standing keyer's effect moves nothing and leaves the matte fill off.
struct Keyer {
    explicit Keyer(bool moving = true)
        : k(keyerDid(), kSuite1, &map, kLogicalME1, static_cast<KeyerIDType>(0)) {
        EXPECT_NE(still(), nullptr);
        EXPECT_NE(k.hcGenerators().wipeSublevel(), nullptr);
        EXPECT_NE(stillWipe(), nullptr);
        for (int kf = 0; kf < 3; ++kf) {
            int i = 0;
            for (const auto& [key, entry] : map.getParamMap()) {
                CParam* p = entry.getParam();
                if (p == nullptr || !isFloat(*p) || p->getCPLWritability() != kCPLWritable ||
                    p == still())
                    continue;
                if (++i, p == stillWipe())
                    continue;
                if (i % 3 == 0 && moving)
                    set(key.mPID, key.mDID, 0.1f + 0.2f * static_cast<float>((kf + i) % 3));
                else if (i % 5 == 0)
                    set(key.mPID, key.mDID, 0.35f);
            }
            set(CFrFeatureKeyer::kPIDKeyerInvertOn, keyerDid().getID(), moving && kf % 2 == 1);
            set(CFrFeatureKeyer::kPIDKeyerMatteFillOn, keyerDid().getID(), moving && kf != 1);
            EXPECT_EQ(k.getEMemObject()->addPage(cell(kf)), 0);
            EXPECT_EQ(wipes().getEMemObject()->addPage(cell(kf)), 0);
            CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpLearn, kf);
            k.learnRegister(op);
            wipes().learnRegister(op);
        }
        k.recallRegister(cell(0));
        wipes().recallRegister(cell(0));
        EXPECT_EQ(k.getEMemObject()->addPage(CKfCellID::mUndoReg), 0);
        EXPECT_EQ(wipes().getEMemObject()->addPage(CKfCellID::mUndoReg), 0);
    }
    // The keyer's sublevel, then its wipes', as the level ticks them.
    void interpolate(CInterpParams& p) {
        k.interpolate(p);
        wipes().interpolate(p);
    }
    CDualKeyerWipeEMem& wipes() { return *k.hcGenerators().wipeSublevel(); }
    unsigned long wipeDid() { return k.hcGenerators().simpleWipe(1).getDevice().getID(); }
    // A single-range float of the second wipe the effect leaves alone.
    CParam* stillWipe() {
        if (mStillWipe == nullptr)
            for (const auto& [key, entry] : map.getParamMap()) {
                auto* v = dynamic_cast<CInterpFloat*>(entry.getParam());
                if (v && key.mDID == wipeDid() && v->getCPLWritability() == kCPLWritable &&
                    v->getMax() > v->getMin()) {
                    mStillWipe = v;
                    break;
                }
            }
        return mStillWipe;
    }
    // The first registered single-range float of a block whose group does
    // not hold: the effect leaves it at its default.
    CParam* still() {
        if (mStill == nullptr)
            for (const auto& [key, entry] : map.getParamMap()) {
                auto* v = dynamic_cast<CInterpFloat*>(entry.getParam());
                if (v && key.mDID != keyerDid().getID() && !v->getPathGroup().isHoldOn() &&
                    v->getCPLWritability() == kCPLWritable && v->getMax() > v->getMin()) {
                    mStill = v;
                    break;
                }
            }
        return mStill;
    }
    CInterpFloat& stillValue() { return *mStill; }
    // A panel's absolute set, in the parameter's own type, through the map.
    template <class V>
    void set(unsigned short pid, unsigned long did, V v) {
        CParam* p = map.getAppParamObject(pid, did, 0);
        ASSERT_NE(p, nullptr) << pid;
        CPISetData msg(static_cast<PIDType>(pid), did, kCpl2Absolute, false);
        msg.setValueType(p->getDataType());
        msg.setVal(v);
        map.setParamValue(msg);
    }
    float value(unsigned short pid, unsigned long did) {
        auto* p = dynamic_cast<CRangedCommonBase<float, CNonDualParam<float>>*>(
            map.getAppParamObject(pid, did, 0));
        return p ? p->getVal() : 0.0f;
    }
    ObjMap map;
    CFrFeatureKeyer k;
    CInterpFloat* mStill = nullptr;
    CInterpFloat* mStillWipe = nullptr;
};

// What a panel is sent of a parameter, and its change count.
std::string article(const CParam& p, unsigned short pid, uint32_t did) {
    char buf[CParamServiceRqst::kArticleAreaSize];
    CParamServiceRqst rqst(pid, did, &p);
    rqst.setIssBuf(buf, sizeof buf);
    const int n = p.isDifferent(rqst, 1);
    std::string text(buf, n > 0 ? static_cast<size_t>(n) : 0);
    if (const auto* id = dynamic_cast<const CParamIdentity*>(&p))
        text += " count " + std::to_string(id->getCPLChangeCount());
    return text;
}

// The first parameter whose article or count differs, or "".
std::string firstDifference(Keyer& a, Keyer& b) {
    auto ia = a.map.getParamMap().begin();
    auto ib = b.map.getParamMap().begin();
    for (; ia != a.map.getParamMap().end(); ++ia, ++ib) {
        if (ib == b.map.getParamMap().end() || !(ia->first == ib->first))
            return "the maps differ";
        CParam* pa = ia->second.getParam();
        CParam* pb = ib->second.getParam();
        if (pa == nullptr || pb == nullptr)
            continue;
        if (article(*pa, ia->first.mPID, ia->first.mDID) !=
            article(*pb, ib->first.mPID, ib->first.mDID))
            return CDeviceID(ia->first.mDID).longName(true) + " pid " +
                   std::to_string(ia->first.mPID);
    }
    return "";
}

// Where the map holds the still value.
struct Picked {
    unsigned short still = 0;
    unsigned long stillDid = 0;
};

Picked pick(Keyer& keyer) {
    Picked found;
    for (const auto& [key, entry] : keyer.map.getParamMap())
        if (entry.getParam() == keyer.still()) {
            found.still = key.mPID;
            found.stillDid = key.mDID;
        }
    return found;
}

using KeyerKeptWalk = KeptWalkTwins<Keyer, kFields>;

}  // namespace

TEST_F(KeyerKeptWalk, EveryChangeMidSegmentLeavesWhatAWalkOfEverythingLeaves) {
    const Picked picked = pick(*kept);
    ASSERT_NE(picked.still, 0);
    const unsigned long keyer = keyerDid().getID();
    const auto stillOf = [](Keyer& t) -> CInterpFloat& { return t.stillValue(); };
    const struct {
        const char* change;
        std::function<void(Keyer&)> apply;
        // Some fields after the change, when given.
        std::function<void(Keyer&)> later = nullptr;
    } changes[] = {
        {"nothing", [](Keyer&) {}},
        {"a panel's set of a still value of a block",
         [&](Keyer& t) { t.set(picked.still, picked.stillDid, 0.25f); }},
        // A panel's equal set leaves a change for the next modify unless
        // the field clears it: the modify writes the working value into
        // keyframe 2, which the next segment shows.
        {"an equal panel set, then a modify of keyframe 2",
         [&](Keyer& t) {
             t.set(picked.still, picked.stillDid, t.value(picked.still, picked.stillDid));
         },
         [](Keyer& t) {
             CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpModify, 2);
             t.k.learnRegister(op);
         }},
        {"the current keyframe learned with a new still value",
         [&](Keyer& t) {
             stillOf(t) = 0.125f;
             CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpLearn, 0);
             t.k.learnRegister(op);
         }},
        {"keyframe 1's cells swapped with the undo register",
         [](Keyer& t) { t.k.undoRegister(cell(1)); }},
        {"keyframe 1's page deleted and inserted fresh",
         [](Keyer& t) {
             EXPECT_TRUE(t.k.getEMemObject()->deletePage(cell(1)));
             EXPECT_EQ(t.k.getEMemObject()->addPage(cell(1)), 0);
         }},
        {"a panel's set of a still stepped value",
         [&](Keyer& t) { t.set(CFrFeatureKeyer::kPIDSourceHold, keyer, true); }},
        {"the matte fill learned off into keyframe 0, which leaves its matte out",
         [&](Keyer& t) {
             t.set(CFrFeatureKeyer::kPIDKeyerMatteFillOn, keyer, false);
             CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpModify, 0);
             t.k.learnRegister(op);
         }},
        {"a recall of keyframe 1", [](Keyer& t) { t.k.recallRegister(cell(1)); }},
        // The bus group's sources and the key store's selects are walked
        // under their own counts: a panel's set between two fields is put
        // back to the keyframe's value by the next.
        {"a bus crosspoint set by a panel",
         [&](Keyer& t) {
             t.set(CFrFeatureKeyerBusGrp::kPIDBusSourceCutFront, keyer, short{12});
             t.set(CFrFeatureKeyerBusGrp::kPIDBusSourceFillFront, keyer, short{11});
         }},
        {"a key store select and freeze set by a panel",
         [&](Keyer& t) {
             t.set(CFrFeatureKeyStore::kPIDLoadCut, t.k.hcKeyStore()->getDevice().getID(),
                   short{KeyStorePage1Frame});
             t.set(CFrFeatureKeyStore::kPIDSaveFill, t.k.hcKeyStore()->getDevice().getID(),
                   short{kKeyStoreFreezeFillPage2});
         }},
        // The parts the mode and flags choose are walked only while chosen:
        // one taken up again after fields without it walks what moved.
        {"the mode set to a chroma key for some fields, then to a preset pattern",
         [&](Keyer& t) {
             t.set(CFrFeatureKeyer::kPIDKeyerMode, keyer, short{kKeyerModeChromaKey});
         },
         [&](Keyer& t) { t.set(CFrFeatureKeyer::kPIDKeyerMode, keyer, short{kKeyerModePstPttn}); }},
        {"the fill matte's wash switched on by a panel, then off",
         [](Keyer& t) {
             t.set(CFrFMatteGen::kPIDWashOn, t.k.hcGenerators().matte(0).getDevice().getID(), true);
         },
         [](Keyer& t) {
             t.set(CFrFMatteGen::kPIDWashOn, t.k.hcGenerators().matte(0).getDevice().getID(),
                   false);
         }},
        // A range that no longer holds the working value: the walk of
        // everything constrains it.
        {"a still value's range narrowed below its value",
         [&](Keyer& t) { stillOf(t).setMax(stillOf(t).getVal() - 0.125f); }},
        {"the box's and wipes' aspect changed (their two-range values)",
         [](Keyer& t) {
             t.k.hcGenerators().box().changeAspectRatio(1, 1);
             t.k.hcGenerators().simpleWipe(0).changeAspectRatio(1, 1);
         }},
        // The box's position and size follow its edges after each walk.
        {"a box edge set by a panel",
         [](Keyer& t) {
             t.set(kPIDMaskGenMaskBoxMaskLeft, t.k.hcGenerators().box().getDevice().getID(),
                   -0.3f);
         }},
        {"the opacity group's hold set",
         [](Keyer& t) { t.k.getOpacityPathGroup().setPathOnHold(true); }},
        {"the setup group's hold learned into keyframe 0",
         [](Keyer& t) {
             t.k.getSetupPathGroup().setPathOnHold(true);
             CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpModify, 0);
             t.k.getSetupPathGroup().learnRegister(op);
         }},
        // The video processor's chroma gain follows its Cb and Cr gains
        // after each walk; its enable is a stepped value.
        {"a video processor's Cb gain and enable set by a panel",
         [keyer](Keyer& t) {
             t.set(kPIDVideoProcCbGain, keyer, 1.5f);
             t.set(kPIDVideoProcEnable, keyer, true);
         }},
        {"a wipe's pattern loaded from a source memory, then learned into keyframe 2",
         [](Keyer& t) {
             CFrFeatureSimpleWipe& w = t.k.hcGenerators().simpleWipe(1);
             CSimpleWipeState state;
             w.saveWipeState(state);
             state.mPattern = 7;
             w.loadWipeState(state);
         },
         [](Keyer& t) {
             CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpModify, 2);
             t.wipes().learnRegister(op);
         }},
        {"the wipes' keyframe 1 swapped with the undo register",
         [](Keyer& t) { t.wipes().undoRegister(cell(1)); }},
        {"the wipes' keyframe 1 page deleted and inserted fresh",
         [](Keyer& t) {
             EXPECT_TRUE(t.wipes().getEMemObject()->deletePage(cell(1)));
             EXPECT_EQ(t.wipes().getEMemObject()->addPage(cell(1)), 0);
         }},
        {"a recall of the wipes' keyframe 1", [](Keyer& t) { t.wipes().recallRegister(cell(1)); }},
        {"a wipe's still value's range narrowed below its value",
         [](Keyer& t) {
             auto& v = static_cast<CInterpFloat&>(*t.stillWipe());
             v.setMax(v.getVal() - 0.125f);
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        EXPECT_EQ(firstDifferenceAfter(c), "");
    }
}

struct StandingKeyer : Keyer {
    StandingKeyer() : Keyer(false) {}
};

using KeyerKeptChoice = KeptWalkTwins<StandingKeyer, kFields>;

// A standing keyer keeps which parts its mode and flags chose: every way
// one of those flags moves walks the parts it chooses from the next field
// on, as a keyer that walks everything does (their stepped values' counts
// show each field a part is walked).
TEST_F(KeyerKeptChoice, EveryMoveOfAChoosingFlagWalksThePartsItChooses) {
    const unsigned long keyer = keyerDid().getID();
    const auto matte = [](Keyer& t, int m) {
        return t.k.hcGenerators().matte(m).getDevice().getID();
    };
    const struct {
        const char* change;
        std::function<void(Keyer&)> apply;
        std::function<void(Keyer&)> later = nullptr;
    } changes[] = {
        {"nothing", [](Keyer&) {}},
        {"the fill matte's wash set on by a panel, then off",
         [&](Keyer& t) { t.set(CFrFMatteGen::kPIDWashOn, matte(t, 0), true); },
         [&](Keyer& t) { t.set(CFrFMatteGen::kPIDWashOn, matte(t, 0), false); }},
        {"the matte fill set on by a panel, then its wash",
         [&](Keyer& t) { t.set(CFrFeatureKeyer::kPIDKeyerMatteFillOn, keyer, true); },
         [&](Keyer& t) { t.set(CFrFMatteGen::kPIDWashOn, matte(t, 0), true); }},
        {"the matte fill and the fill matte's wash learned on into keyframe 0",
         [&](Keyer& t) {
             t.set(CFrFeatureKeyer::kPIDKeyerMatteFillOn, keyer, true);
             t.set(CFrFMatteGen::kPIDWashOn, matte(t, 0), true);
             CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpModify, 0);
             t.k.learnRegister(op);
         }},
        {"the mode set to a chroma key, then to a preset pattern",
         [&](Keyer& t) {
             t.set(CFrFeatureKeyer::kPIDKeyerMode, keyer, short{kKeyerModeChromaKey});
         },
         [&](Keyer& t) { t.set(CFrFeatureKeyer::kPIDKeyerMode, keyer, short{kKeyerModePstPttn}); }},
        // The clip edges follow the gain and offset each field they move.
        {"a clip edge set by a panel, then the gain",
         [&](Keyer& t) { t.set(CFrFeatureKeyer::kPIDKeyerClipHi, keyer, 0.75f); },
         [&](Keyer& t) { t.set(CFrFeatureKeyer::kPIDKeyerGain, keyer, 0.5f); }},
        {"the source hold set by a panel",
         [&](Keyer& t) { t.set(CFrFeatureKeyer::kPIDSourceHold, keyer, true); }},
        {"a bus crosspoint set by a panel",
         [&](Keyer& t) { t.set(CFrFeatureKeyerBusGrp::kPIDBusSourceCutFront, keyer, short{12}); }},
        // The corrector's enables walk in the processing run; the box's centre
        // and size follow its edges only on fields that run stored something.
        {"a corrector enable set on by a panel, then learned into keyframe 1",
         [&](Keyer& t) { t.set(kPIDRGBColorCorrectorGreenOn, keyer, true); },
         [](Keyer& t) {
             CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpModify, 1);
             t.k.learnRegister(op);
         }},
        {"an enable learned on into keyframe 0, then the corrector made a clip store bus's",
         [&](Keyer& t) {
             t.set(kPIDRGBColorCorrectorRedOn, keyer, true);
             CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpModify, 0);
             t.k.learnRegister(op);
         },
         [](Keyer& t) { t.k.getColourUnits().rgbCorrector().setIsClipStoreBusState(true); }},
        {"a box positioner set beyond where its edges can follow, then an edge",
         [](Keyer& t) {
             t.set(kPIDBoxGenHorzPositioner, t.k.hcGenerators().box().getDevice().getID(), 60.0f);
         },
         [](Keyer& t) {
             t.set(kPIDMaskGenMaskBoxMaskTop, t.k.hcGenerators().box().getDevice().getID(), 0.5f);
         }},
        {"the box's aspect changed and reset",
         [](Keyer& t) { t.k.hcGenerators().box().changeAspectRatio(0, 1); },
         [](Keyer& t) { t.k.hcGenerators().box().changeAspectRatio(1, 2); }},
        {"a recall of keyframe 1 with the borderline matte's wash on",
         [&](Keyer& t) {
             t.set(CFrFMatteGen::kPIDWashOn, matte(t, 2), true);
             CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpModify, 1);
             t.k.hcGenerators().matte(2).learnRegister(op);
             t.set(CFrFMatteGen::kPIDWashOn, matte(t, 2), false);
         },
         [](Keyer& t) { t.k.recallRegister(cell(1)); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        EXPECT_EQ(firstDifferenceAfter(c), "");
    }
}

// A wash flag stored as a load stores it (telling the keyer's path groups
// nothing) at any field of a standing segment: the next field walks the
// wash it chooses, or leaves it out.
TEST_F(KeyerKeptChoice, AWashFlagStoredAtAnyFieldIsTakenUpByTheNext) {
    segment(0);
    for (int f = 0; f <= kFields; ++f) {
        if (f >= 3 && f % 3 == 0)
            both([f](Keyer& t) {
                CRegParamBool& on = t.k.hcGenerators().matte(f % 2 == 0 ? 0 : 2).hcGetWashOn();
                on = CBoolean(!on.getBoolVal());
            });
        field(static_cast<float>(f) / kFields);
        ASSERT_EQ(difference(), "") << "field " << f;
    }
}

// A clip store bus's corrector enables stay off whatever its keyframes hold,
// through the fields its processing run keeps as through those it walks.
TEST_F(KeyerKeptChoice, AClipStoreBussEnablesStayOffEveryField) {
    both([](Keyer& t) {
        t.set(kPIDRGBColorCorrectorRedOn, keyerDid().getID(), true);
        for (int k = 0; k < 2; ++k) {
            CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpModify, k);
            t.k.learnRegister(op);
        }
        t.k.getColourUnits().rgbCorrector().setIsClipStoreBusState(true);
    });
    segment(0);
    for (int f = 0; f <= kFields; ++f) {
        field(static_cast<float>(f) / kFields);
        ASSERT_FALSE(kept->k.getColourUnits().rgbCorrector().hcGetRedEnable()) << "field " << f;
        ASSERT_EQ(difference(), "") << "field " << f;
    }
}

// A kept field visits a small share of the keyer's own values and of the
// blocks in its runs, and each field of a segment still moves the values
// that move.
TEST_F(KeyerKeptWalk, AKeptFieldVisitsOnlyWhatMoves) {
    segment(0);
    field(0.0f);
    const size_t all = kept->k.interpolatedLastField();
    const size_t allWipes = kept->wipes().interpolatedLastField();
    field(1.0f / kFields);
    field(2.0f / kFields);
    EXPECT_EQ(kept->k.interpolatedLastField(), all) << "the first three fields walk everything";
    EXPECT_EQ(kept->wipes().interpolatedLastField(), allWipes);
    for (int f = 3; f < 6; ++f) {
        const float gain = kept->k.hcKeyerGainVal();
        field(static_cast<float>(f) / kFields);
        EXPECT_LT(kept->k.interpolatedLastField() * 2, all) << f;
        EXPECT_LT(kept->wipes().interpolatedLastField() * 2, allWipes) << f;
        EXPECT_NE(kept->k.hcKeyerGainVal(), gain) << "the gain moves on field " << f;
        ASSERT_EQ(difference(), "") << f;
    }
}

}  // namespace keyer_kept_walk_test
