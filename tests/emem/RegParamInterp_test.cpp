#include "emem/RegParamInterp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "InertFeature.h"
#include "KfLevelRigDoc.h"
#include "RegParamFixture.h"
#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamChangeMark.h"
#include "api/cpi/VectorF.h"
#include "core/FrameMsg.h"
#include "emem/EMemInterpRun.h"
#include "panellink/CPISetData.h"

namespace reg_param_interp_test {

namespace {

CVectorQuat aboutZ(double degrees) {
    const double half = degrees * 3.14159265358979323846 / 360.0;
    return CVectorQuat(0.0f, 0.0f, static_cast<float>(std::sin(half)),
                       static_cast<float>(std::cos(half)));
}
CVectorQuat aboutX(double degrees) {
    const double half = degrees * 3.14159265358979323846 / 360.0;
    return CVectorQuat(static_cast<float>(std::sin(half)), 0.0f, 0.0f,
                       static_cast<float>(std::cos(half)));
}

void expectQuatNear(const CVectorQuat& got, const CVectorQuat& want, double tol,
                    const std::string& what) {
    // q and -q are the same rotation.
    const double sign =
        (got[0] * want[0] + got[1] * want[1] + got[2] * want[2] + got[3] * want[3]) < 0 ? -1.0
                                                                                        : 1.0;
    for (short i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i] * sign, want[i], tol) << what << " component " << i;
}

CInterpParams runAt(const CKfCellID& a, const CKfCellID& b, float t) {
    CInterpParams p;
    p.initEffRun(a, b);
    p.calcHermiteBasis(t);
    return p;
}

// A feature of the tests: two path groups (applied first, as features do),
// then its interpolated parameters.
class InterpFeature : public CEMemRegParamList {
public:
    InterpFeature() {
        add(mGroup);
        add(mEase);
        add(mX);
        add(mY);
        add(mRot);
        mEase.setPathType(kKfPathSLinear);
    }

    CKfPathGroup mGroup{CDeviceID(0x1b00), SuiteIDType(0), nullptr, 0, -32768, 32767};
    CKfPathGroup mEase{CDeviceID(0x1b01), SuiteIDType(0), nullptr, 0, -32768, 32767};
    CRegParamInterpScreenUnit mX{mGroup, 4101, 0.0f, -16.0f, 16.0f, 0.25f};
    CRegParamInterpScreenUnit mY{mGroup, 4102, 0.0f, -16.0f, 16.0f, 0.25f};
    CRegParamInterpQuat mRot{mEase, 4103, kCPLWritable, defaultV4, minV4, maxV4};
};

// The sublevel's share of a learn: the five cells around the keyframe, its
// position and the curve adjusts of it and its neighbours, for keyframes
// 0..n-1 of register 5 at the given times.
CKfLearnSubOp learnOp(const std::vector<float>& times, int k) {
    const int n = static_cast<int>(times.size());
    auto cell = [&](int i) {
        return i >= 0 && i < n ? CKfCellID(5, static_cast<uint8_t>(i)) : CKfCellID::mUnspecified;
    };
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell(k), true, false, cell(k + 1));
    op.setFirstReg(cell(k - 2));
    op.setPrevReg(cell(k - 1));
    op.setLastReg(cell(k + 2));
    op.setDerivRecalc(true);
    op.setKfPosition(n == 1       ? CKfLearnSubOp::kKfPositionOnly
                     : k == 0     ? CKfLearnSubOp::kKfPositionFirst
                     : k == n - 1 ? CKfLearnSubOp::kKfPositionLast
                                  : CKfLearnSubOp::kKfPositionMiddle);
    auto adjusts = [&](int i, float& in, float& out) {
        in = out = 1.0f;
        if (i < 0 || i >= n || n == 1)
            return;
        const float t = times[i];
        float p = i > 0 ? times[i - 1] : 0.0f;
        float nx = i < n - 1 ? times[i + 1] : 0.0f;
        if (i == 0)
            p = t - (nx - t);
        if (i == n - 1)
            nx = t + (t - p);
        in = 2.0f * (t - p) / (nx - p);
        out = 2.0f * (nx - t) / (nx - p);
    };
    float in, out;
    adjusts(k - 1, in, out);
    op.setPrevIncomingAdjust(in);
    op.setPrevOutgoingAdjust(out);
    adjusts(k, in, out);
    op.setCurrentIncomingAdjust(in);
    op.setCurrentOutgoingAdjust(out);
    adjusts(k + 1, in, out);
    op.setNextIncomingAdjust(in);
    op.setNextOutgoingAdjust(out);
    return op;
}

// Keyframe k of register 5 learnt into a sublevel: its page added, then
// the learn of the first k + 1 times.
template <class Sublevel>
void learnKeyframe(Sublevel& sublevel, const std::vector<float>& times, int k) {
    EXPECT_EQ(sublevel.addPage(CKfCellID(5, static_cast<uint8_t>(k))), 0);
    CKfLearnSubOp op = learnOp(std::vector<float>(times.begin(), times.begin() + k + 1), k);
    sublevel.learnRegister(op);
}

class InterpEffect : public ::testing::Test {
protected:
    InterpEffect() : mSublevel(mFeature) {}
    void SetUp() override { mSublevel.registerParams(); }

    // Learns the working values into keyframe k of register 5, the timeline
    // then holding the keyframes at times.
    void learnKf(const std::vector<float>& times, int k) {
        ASSERT_EQ(mSublevel.addPage(CKfCellID(5, static_cast<uint8_t>(k))), 0);
        CKfLearnSubOp op = learnOp(times, k);
        mSublevel.learnRegister(op);
    }

    InterpFeature mFeature;
    CEMemSublevel mSublevel;
};

// The first of two rigs' four floats (the feature's x and y, w, z) that
// differs by its bits or its change count; empty when none does.
template <class Rig>
std::string floatsDiffer(Rig& a, Rig& b) {
    const auto same = [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    const struct {
        const char* name;
        CRegParamInterpScreenUnit& a;
        CRegParamInterpScreenUnit& b;
    } floats[] = {{"x", a.feature.mX, b.feature.mX},
                  {"y", a.feature.mY, b.feature.mY},
                  {"w", a.w, b.w},
                  {"z", a.z, b.z}};
    for (const auto& f : floats) {
        if (!same(f.a.getVal(), f.b.getVal()))
            return std::string(f.name) + " " + std::to_string(f.a.getVal()) + " against " +
                   std::to_string(f.b.getVal());
        if (f.a.getCPLChangeCount() != f.b.getCPLChangeCount())
            return std::string(f.name) + "'s change count";
    }
    return "";
}

}  // namespace

// Three keyframes learned one after the other at uneven times and run field
// by field at 60 fields a second: the positions follow the curve path (flat
// ends, a Catmull-Rom middle keyframe scaled by its adjusts) and the rotation
// the eased spherical path; the golden values are worked out here in double
// precision from the curve's definition.
TEST_F(InterpEffect, ThreeLearnedKeyframesRunFieldByField) {
    const std::vector<float> times = {0.0f, 0.5f, 1.5f};
    const double xs[] = {0.0, 4.0, -2.0};
    const double ys[] = {1.0, 1.5, 9.0};
    const double angles[] = {0.0, 90.0, 30.0};
    for (int k = 0; k < 3; ++k) {
        mFeature.mX = static_cast<float>(xs[k]);
        mFeature.mY = static_cast<float>(ys[k]);
        mFeature.mRot = aboutZ(angles[k]);
        learnKf(std::vector<float>(times.begin(), times.begin() + k + 1), k);
    }
    // The old last keyframe became an inner one and lost its flat end.
    EXPECT_EQ(mFeature.mGroup.mCurvePath.mTension[CKfCellID(5, 0)], 1.0f);
    EXPECT_EQ(mFeature.mGroup.mCurvePath.mTension[CKfCellID(5, 1)], 0.0f);
    EXPECT_EQ(mFeature.mGroup.mCurvePath.mTension[CKfCellID(5, 2)], 1.0f);

    // Middle keyframe slopes: Catmull-Rom, scaled by 2(t-p)/(n-p) and 2(n-t)/(n-p).
    auto middle = [&](const double* v, double& in, double& out) {
        const double slope = 0.5 * (v[1] - v[0]) + 0.5 * (v[2] - v[1]);
        in = slope * 2.0 * (0.5 - 0.0) / 1.5;
        out = slope * 2.0 * (1.5 - 0.5) / 1.5;
    };
    double xIn, xOut, yIn, yOut;
    middle(xs, xIn, xOut);
    middle(ys, yIn, yOut);
    auto hermite = [](double a, double aOut, double b, double bIn, double s) {
        const double h00 = 2 * s * s * s - 3 * s * s + 1;
        const double h10 = s * s * s - 2 * s * s + s;
        const double h01 = -2 * s * s * s + 3 * s * s;
        const double h11 = s * s * s - s * s;
        return h00 * a + h10 * aOut + h01 * b + h11 * bIn;
    };

    for (int field = 0; field <= 90; ++field) {
        const double t = field / 60.0;
        const int k = t < 0.5 ? 0 : (field < 90 ? 1 : 2);
        const int next = k == 2 ? 2 : k + 1;
        const double s = k == 2 ? 0.0 : (t - times[k]) / (times[next] - times[k]);
        CInterpParams p = runAt(CKfCellID(5, static_cast<uint8_t>(k)),
                                CKfCellID(5, static_cast<uint8_t>(next)), static_cast<float>(s));
        mFeature.interpolate(p);

        double x, y;
        if (k == 0) {
            x = hermite(xs[0], 0.0, xs[1], xIn, s);
            y = hermite(ys[0], 0.0, ys[1], yIn, s);
        } else if (k == 1) {
            x = hermite(xs[1], xOut, xs[2], 0.0, s);
            y = hermite(ys[1], yOut, ys[2], 0.0, s);
        } else {
            x = xs[2];
            y = ys[2];
        }
        EXPECT_NEAR(mFeature.mX.getVal(), x, 1e-5) << "field " << field;
        EXPECT_NEAR(mFeature.mY.getVal(), y, 1e-5) << "field " << field;
        const double eased = 3 * s * s - 2 * s * s * s;
        const double angle = angles[k] + (angles[next] - angles[k]) * eased;
        expectQuatNear(mFeature.mRot.getVal(), aboutZ(angle), 2e-6,
                       "field " + std::to_string(field));
        EXPECT_FALSE(mFeature.mX.hasChanged());
    }
}

// Each path on two keyframes 0 and 10 (and the identity and a quarter turn)
// at t = 0.25, and the hold flag.
TEST(InterpPaths, PathTypesOnTwoKeyframes) {
    const struct {
        eKfPathType type;
        bool hold;
        float value;
        CVectorQuat rotation;
    } cases[] = {
        {kKfPathLinear, false, 2.5f, aboutZ(22.5)},
        {kKfPathSLinear, false, 1.5625f, aboutZ(90.0 * 0.15625)},
        // Auto keeps the slopes the new cells hold (none): a smooth step.
        {kKfPathAuto, false, 1.5625f, aboutZ(0.0)},
        {eKfPathType(4), false, 1.5625f, aboutZ(90.0 * 0.15625)},
        {kKfPathLinear, true, 0.0f, aboutZ(0.0)},
    };
    for (const auto& c : cases) {
        InterpFeature feature;
        CEMemSublevel sublevel(feature);
        sublevel.registerParams();
        feature.mGroup.setPathType(c.type);
        feature.mEase.setPathType(c.type);
        // The hold flag is kept per keyframe like the path type.
        feature.mGroup.setPathOnHold(c.hold);
        feature.mEase.setPathOnHold(c.hold);
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(sublevel.addPage(CKfCellID(5, static_cast<uint8_t>(k))), 0);
            feature.mX = k * 10.0f;
            feature.mRot = aboutZ(90.0 * k);
            CKfLearnSubOp op =
                learnOp(k == 0 ? std::vector<float>{0.0f} : std::vector<float>{0.0f, 1.0f}, k);
            sublevel.learnRegister(op);
        }
        // A stored type outside the panel range (the explicit-PID groups
        // allow any) takes the S-linear path.
        if (c.type == 4)
            feature.mEase.mPathType[CKfCellID(5, 0)] = 4;
        CInterpParams p = runAt(CKfCellID(5, 0), CKfCellID(5, 1), 0.25f);
        feature.interpolate(p);
        EXPECT_FLOAT_EQ(feature.mX.getVal(), c.value) << c.type << " hold " << c.hold;
        expectQuatNear(feature.mRot.getVal(), c.rotation, 2e-6, "type " + std::to_string(c.type));
    }
}

TEST_F(InterpEffect, DerivativesOfLinearAndSLinearPaths) {
    mFeature.mGroup.setPathType(kKfPathLinear);
    const std::vector<float> times = {0.0f, 1.0f, 2.0f};
    const float values[] = {0.0f, 4.0f, 12.0f};
    for (int k = 0; k < 3; ++k) {
        mFeature.mX = values[k];
        learnKf(std::vector<float>(times.begin(), times.begin() + k + 1), k);
    }
    auto derivs = [&](int k) {
        return mFeature.mX.getStorage().getCell(CKfCellID(5, static_cast<uint8_t>(k))).mDerivatives;
    };
    EXPECT_EQ(derivs(0).mIncoming, 4.0f);
    EXPECT_EQ(derivs(0).mOutgoing, 4.0f);
    EXPECT_EQ(derivs(1).mIncoming, 4.0f);
    EXPECT_EQ(derivs(1).mOutgoing, 8.0f);
    EXPECT_EQ(derivs(2).mIncoming, 8.0f);
    EXPECT_EQ(derivs(2).mOutgoing, 8.0f);

    // All five unspecified changes nothing; a load-done pass over no
    // keyframes neither.
    const CKfCellID& none = CKfCellID::mUnspecified;
    mFeature.mX.recalc(none, none, none, none, none);
    CKfLearnSubOp done(CKfLearnSubOp::kSubOpLoadDone, none, false, false, none);
    mFeature.mX.learnRegister(done);
    EXPECT_EQ(derivs(1).mOutgoing, 8.0f);

    // A lone keyframe has no slope on linear and S-linear paths, and a lone
    // quaternion both controls equal to its value.
    for (eKfPathType type : {kKfPathLinear, kKfPathSLinear}) {
        mFeature.mGroup.setPathType(type);
        mFeature.mEase.setPathType(type);
        mFeature.mX = 5.0f;
        mFeature.mRot = aboutX(30.0);
        CKfLearnSubOp op = learnOp({0.0f, 1.0f, 2.0f}, 1);
        mFeature.mGroup.learnRegister(op);
        mFeature.mEase.learnRegister(op);
        mFeature.mX.calcDerivatives(none, CKfCellID(5, 1), none);
        mFeature.mRot.learnRegister(op);
        mFeature.mRot.calcDerivatives(none, CKfCellID(5, 1), none);
        EXPECT_EQ(derivs(1).mIncoming, 0.0f) << type;
        EXPECT_EQ(derivs(1).mOutgoing, 0.0f) << type;
        const auto& q = mFeature.mRot.getStorage().getCell(CKfCellID(5, 1));
        EXPECT_EQ(q.mDerivatives.mIncoming, q.mCell.mValue);
        EXPECT_EQ(q.mDerivatives.mOutgoing, q.mCell.mValue);
    }

    // A load-done pass recomputes every keyframe in the list.
    mFeature.mGroup.setPathType(kKfPathLinear);
    for (int k = 0; k < 3; ++k) {
        mFeature.mGroup.mPathType[CKfCellID(5, static_cast<uint8_t>(k))] = kKfPathLinear;
        mFeature.mX[CKfCellID(5, static_cast<uint8_t>(k))] = values[k];
    }
    std::vector<CKfCellID> cells = {CKfCellID(5, 0), CKfCellID(5, 1), CKfCellID(5, 2)};
    std::vector<CRealKeyframe> kfs;
    kfs.reserve(3);
    for (int k = 0; k < 3; ++k)
        kfs.emplace_back(CEMemSnapTime(times[k]), 1.0f, cells[k], false);
    CKfLearnSubOp load(CKfLearnSubOp::kSubOpLoadDone, none, false, false, none);
    for (CRealKeyframe& k : kfs)
        load.getList().push_back(&k);
    mFeature.mX.learnRegister(load);
    EXPECT_EQ(derivs(0).mOutgoing, 4.0f);
    EXPECT_EQ(derivs(1).mOutgoing, 8.0f);
    EXPECT_EQ(derivs(2).mIncoming, 8.0f);
}

// Curve slopes with prev 0, cur 10, next 30 and both adjusts 1.
TEST(CurvePath, KochanekBartelsSlopes) {
    CKfPathGroup group(CDeviceID(0x1b00), SuiteIDType(0), nullptr, 0, -32768, 32767);
    CEMemRegParamList feature;
    feature.add(group);
    CEMemSublevel sublevel(feature);
    sublevel.registerParams();
    const CKfCellID cell(5, 0);
    ASSERT_EQ(sublevel.addPage(cell), 0);
    CCurvePath& curve = group.mCurvePath;
    const struct {
        float t, c, b, in, out;
        float wantIn, wantOut;
    } cases[] = {
        {0, 0, 0, 1, 1, 15, 15}, {1, 0, 0, 1, 1, 0, 0},        {0, -1, 0, 1, 1, 10, 20},
        {0, 0, 0, 0, 0, 0, 0},   {0, 0, 0, 0.5f, 2, 7.5f, 30},
    };
    for (const auto& c : cases) {
        curve.mTension[cell] = c.t;
        curve.mContinuity[cell] = c.c;
        curve.mBias[cell] = c.b;
        curve.mIncomingAdjust[cell] = c.in;
        curve.mOutgoingAdjust[cell] = c.out;
        CPathDerivatives<float> d;
        group.calcDerivatives(d, cell, 0.0f, 10.0f, 30.0f);
        EXPECT_FLOAT_EQ(d.mIncoming, c.wantIn) << c.t << " " << c.c << " " << c.in;
        EXPECT_FLOAT_EQ(d.mOutgoing, c.wantOut) << c.t << " " << c.c << " " << c.out;
    }
}

TEST(CurvePath, DeletingAnEndKeyframeFlattensItOnlyAtTheDefaultShape) {
    CKfPathGroup group(CDeviceID(0x1b00), SuiteIDType(0), nullptr, 0, -32768, 32767);
    CEMemRegParamList feature;
    feature.add(group);
    CEMemSublevel sublevel(feature);
    sublevel.registerParams();
    CCurvePath& curve = group.mCurvePath;
    for (float tension : {0.0f, 0.5f}) {
        const CKfCellID cell(5, 0);
        sublevel.addPage(cell);
        curve.mTension[cell] = tension;
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpDeleteKf, cell, false, false, CKfCellID(5, 1));
        op.setKfPosition(CKfLearnSubOp::kKfPositionFirst);
        group.learnRegister(op);
        EXPECT_EQ(curve.mTension[cell], tension == 0.0f ? 1.0f : 0.5f);
    }
}

TEST(PathGroup, FrameMessages) {
    CKfPathGroup group(CDeviceID(0x1b00), SuiteIDType(0), nullptr, 0, -32768, 32767);
    CFrameMsg custom;
    custom.setOperationType(kIOCOpTypeOpActionCustom);
    testing::internal::CaptureStdout();
    EXPECT_EQ(group.processMsg(custom), kIOCFail);
    CFrameMsg get;
    get.setOperationType(kIOCOpTypeGetParamVal);
    EXPECT_EQ(group.processMsg(get), kIOCOpTypeNotSupported);
    EXPECT_EQ(group.mCurvePath.processMsg(get), kIOCOpTypeNotSupported);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: CKfPathGroup::processMsg() called with un-supported optype.\n"
              "ERROR: CCurvePath::processMsg() called with un-supported optype.\n");
}

// Dissolves: float 0 -> 1 and the identity -> 90 degrees with fractions 0.5
// and 0.75, then the end field.
TEST_F(InterpEffect, DissolvesBlendFromTheStartValue) {
    mFeature.mX = 1.0f;
    mFeature.mRot = aboutZ(90.0);
    learnKf({0.0f}, 0);
    mFeature.mX = 0.0f;
    mFeature.mRot = CVectorQuat();
    CInterpParams p;
    p.initEffDis(CKfCellID(5, 0), 1.0f, 0.0f);
    p.computeCoefs(0.5f);
    mFeature.interpolate(p);
    EXPECT_FLOAT_EQ(mFeature.mX.getVal(), 0.5f);
    expectQuatNear(mFeature.mRot.getVal(), aboutZ(45.0), 2e-6, "half");
    p.mEffDisStart = false;
    p.computeCoefs(0.75f);
    mFeature.interpolate(p);
    EXPECT_FLOAT_EQ(mFeature.mX.getVal(), 0.84375f);
    expectQuatNear(mFeature.mRot.getVal(), aboutZ(75.9375), 2e-6, "three quarters");
    p.mEffDisEnd = true;
    mFeature.interpolate(p);
    EXPECT_EQ(mFeature.mX.getVal(), 1.0f);
    EXPECT_EQ(mFeature.mRot.getVal(), mFeature.mRot[CKfCellID(5, 0)]);

    // A dissolve whose first field is its last takes the target at once.
    mFeature.mRot = CVectorQuat();
    CInterpParams once;
    once.initEffDis(CKfCellID(5, 0), 1.0f, 0.0f);
    once.mEffDisEnd = true;
    mFeature.mRot.interpolate(once);
    EXPECT_EQ(mFeature.mRot.getVal(), mFeature.mRot[CKfCellID(5, 0)]);
}

// The field keeps a value's two record cells while it runs a segment, and
// a stepped value's current cell. A still value (the same at every
// keyframe) is neither stored nor marked over the segment; after each edit
// or outside store in the middle of it, the next field gives every value
// the path of the cells as they now are and every stepped value its cell.
TEST(KeptSegment, EveryEditOrOutsideStoreIsFollowedByTheNextField) {
    struct Rig {
        Rig() : sublevel(feature) {
            sublevel.registerParams();
            feature.mY.setChangeMark(&stillMark);
            const std::vector<float> times = {0.0f, 0.5f, 1.5f};
            const float xs[] = {0.0f, 4.0f, -2.0f};
            const CVectorQuat rots[] = {aboutZ(0.0), aboutZ(60.0), aboutX(45.0)};
            for (int k = 0; k < 3; ++k) {
                feature.mX = xs[k];
                feature.mRot = rots[k];
                feature.mY = 1.25f;
                tension() = 0.1f * static_cast<float>(k + 1);
                learnKeyframe(sublevel, times, k);
            }
        }
        static CKfCellID cell(int k) { return CKfCellID(5, static_cast<uint8_t>(k)); }
        CRegParamFloat& tension() { return feature.mGroup.mCurvePath.mTension; }
        CRegParamBool& hold() { return feature.mGroup.mHoldOn; }
        // One field of the segment from keyframe k, with the record's pages
        // held as the sublevel holds them.
        CInterpParams field(int k, float s) {
            CInterpParams p = runAt(cell(k), cell(k + 1), s);
            p.mPages.set(sublevel.getStorage(), p.mCurrentKf, p.mNextKf);
            feature.interpolate(p);
            p.mPages.clear();
            return p;
        }
        InterpFeature feature;
        CEMemSublevel sublevel;
        CParamChangeMark stillMark;
    };
    auto bits = [](float v) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    auto sameQuat = [](const CVectorQuat& a, const CVectorQuat& b) {
        for (short i = 0; i < 4; ++i) {
            const float x = a[i];
            const float y = b[i];
            if (std::memcmp(&x, &y, sizeof x) != 0)
                return false;
        }
        return true;
    };

    {
        Rig r;
        r.field(0, 0.1f);
        r.stillMark.take();
        for (float s : {0.2f, 0.35f, 0.5f, 0.8f})
            r.field(0, s);
        EXPECT_FALSE(r.stillMark.take()) << "a still value was stored over its segment";
        EXPECT_EQ(r.feature.mY.getVal(), 1.25f);
    }

    const std::function<void(Rig&)> nothing = [](Rig&) {};
    const struct {
        const char* what;
        std::function<void(Rig&)> event;
        int nextSegment;
        std::function<void(Rig&)> before;
        bool pathMoves = true;
    } cases[] = {
        {"a panel's store of the working values",
         [](Rig& r) {
             r.feature.mX = 9.0f;
             r.feature.mY = -3.0f;
             r.feature.mRot = aboutZ(33.0);
             r.tension() = 0.9f;
             r.hold() = true;
         },
         0, nothing, false},
        {"a stepped value written into the current keyframe's cell",
         [](Rig& r) { r.tension().ememSet(0.7f, Rig::cell(0)); }, 0, nothing},
        {"a value written into the next keyframe's cell",
         [](Rig& r) {
             r.feature.mX.ememSet(7.5f, Rig::cell(1));
             r.feature.mY.ememSet(2.0f, Rig::cell(1));
             r.feature.mRot[Rig::cell(1)] = aboutX(-30.0);
         },
         0, nothing},
        {"the next keyframe learned again",
         [](Rig& r) {
             r.feature.mX = -6.0f;
             r.feature.mY = 3.5f;
             r.feature.mRot = aboutZ(120.0);
             CKfLearnSubOp op = learnOp({0.0f, 0.5f, 1.5f}, 1);
             r.sublevel.learnRegister(op);
         },
         0, nothing},
        {"a keyframe's cells swapped with the undo register",
         [](Rig& r) { r.feature.undoRegister(Rig::cell(0)); }, 0,
         [](Rig& r) {
             EXPECT_EQ(r.sublevel.addPage(CKfCellID::mUndoReg), 0);
             r.feature.mX.ememSet(11.0f, CKfCellID::mUndoReg);
             r.feature.mY.ememSet(0.5f, CKfCellID::mUndoReg);
             r.feature.mRot[CKfCellID::mUndoReg] = aboutX(20.0);
         }},
        {"the next keyframe's page deleted",
         [](Rig& r) { EXPECT_TRUE(r.sublevel.getStorage().deletePage(Rig::cell(1))); }, 0, nothing},
        {"a page inserted before the segment",
         [](Rig& r) { EXPECT_EQ(r.sublevel.addPage(Rig::cell(0)), 0); }, 0, nothing},
        {"the rotation's path type written into the keyframe",
         [](Rig& r) {
             r.feature.mEase.mPathType[Rig::cell(0)] = static_cast<short>(kKfPathLinear);
         },
         0, nothing},
        {"a hold learned into the keyframe",
         [](Rig& r) { r.feature.mGroup.mHoldOn.ememSet(CBoolean(true), Rig::cell(0)); }, 0,
         nothing},
        {"the next segment", nothing, 1, nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        c.before(r);
        r.field(0, 0.2f);
        r.field(0, 0.3f);
        c.event(r);
        const CInterpParams p = r.field(c.nextSegment, 0.6f);
        EXPECT_EQ(bits(r.feature.mX.getVal()), bits(r.feature.mX.calcInterpValue(p)));
        EXPECT_EQ(bits(r.feature.mY.getVal()), bits(r.feature.mY.calcInterpValue(p)));
        EXPECT_TRUE(sameQuat(r.feature.mRot.getVal(), r.feature.mRot.calcInterpValue(p)));
        EXPECT_EQ(bits(r.tension().getVal()), bits(r.tension().getCellValue(p.mCurrentKf)));
        EXPECT_EQ(r.hold().getVal(), r.hold().getCellValue(p.mCurrentKf));
        // The path or a stepped value moved: a field that kept the old cells
        // would have given what the untouched segment gives. A store is put
        // back.
        Rig untouched;
        c.before(untouched);
        untouched.field(0, 0.2f);
        untouched.field(0, 0.3f);
        untouched.field(0, 0.6f);
        EXPECT_EQ(r.feature.mX.getVal() != untouched.feature.mX.getVal() ||
                      r.feature.mY.getVal() != untouched.feature.mY.getVal() ||
                      !sameQuat(r.feature.mRot.getVal(), untouched.feature.mRot.getVal()) ||
                      r.tension().getVal() != untouched.tension().getVal() ||
                      r.hold().getVal() != untouched.hold().getVal(),
                  c.pathMoves);
    }
}

TEST_F(InterpEffect, OvershootIsClampedAndDegreesWrap) {
    CRegParamInterpDegree degrees(mFeature.mGroup, 4104, 0.0f, -180.0f, 180.0f);
    CRegParamInterpPercent percent(mFeature.mGroup, 4105, 0.5f, 0.0f, 1.0f);
    CEMemRegParamList extra;
    extra.add(degrees);
    extra.add(percent);
    CEMemSublevel sublevel(extra);
    sublevel.registerParams();
    sublevel.addPage(CKfCellID(7, 0));
    sublevel.addPage(CKfCellID(7, 1));
    // An outgoing slope far beyond the next keyframe.
    auto set = [](auto& param, int k, float value, float slope) {
        auto& cell = param.getStorage().getCell(CKfCellID(7, static_cast<uint8_t>(k)));
        cell.mCell.mValue = value;
        cell.mDerivatives.mOutgoing = slope;
    };
    set(percent, 0, 0.9f, 5.0f);
    set(percent, 1, 1.0f, 0.0f);
    set(degrees, 0, 170.0f, 200.0f);
    set(degrees, 1, 178.0f, 0.0f);
    CInterpParams p = runAt(CKfCellID(7, 0), CKfCellID(7, 1), 0.5f);
    extra.interpolate(p);
    EXPECT_EQ(percent.getVal(), 1.0f);
    // 174 + 0.125 * 200 = 199, wrapped into the range.
    EXPECT_EQ(degrees.getVal(), -161.0f);
}

TEST_F(InterpEffect, ChangeIsTheDifferenceFromTheReference) {
    mFeature.mX = 1.0f;
    mFeature.mRot = aboutZ(10.0);
    mFeature.mX.setChange(mFeature.mX.getVal());
    mFeature.mRot.setChange(mFeature.mRot.getVal());
    EXPECT_EQ(mFeature.mX.getChange(false), 0.0f);
    expectQuatNear(mFeature.mRot.getChange(false), CVectorQuat(), 1e-7, "no change");
    mFeature.mX = 3.0f;
    mFeature.mRot = aboutZ(40.0);
    EXPECT_EQ(mFeature.mX.getChange(false), 2.0f);
    EXPECT_EQ(mFeature.mX.getChange(true), 3.0f);
    expectQuatNear(mFeature.mRot.getChange(false), aboutZ(30.0), 2e-6, "turn");
    EXPECT_EQ(mFeature.mRot.getChange(true), mFeature.mRot.getVal());
}

TEST(RotationChange, FromTheIdentityIsTheWorkingValue) {
    CRegParamInterpQuat rot(4103, kCPLWritable, defaultV4, minV4, maxV4);
    rot.setChange(CVectorQuat());
    rot = aboutX(30.0);
    expectQuatNear(rot.getChange(false), aboutX(30.0), 1e-7, "30 about x");
}

// Detents of the unit kinds: a step rounds halves away from zero; no step
// resets to the factory default.
TEST(UnitTypedInterp, DataTypesDetentsAndCounts) {
    CKfPathGroup group(CDeviceID(0x1b00), SuiteIDType(0), nullptr, 0, -32768, 32767);
    const long before = [] {
        CMemoryCheck check(nullptr);
        check.computeCounts();
        return check.getParamCount();
    }();
    CRegParamInterpPercent percent(group, 4105, 0.2f, 0.0f, 1.0f);
    CRegParamInterpSPercent signedPercent(group, 4106, 0.0f, -1.0f, 1.0f);
    CRegParamInterpRevolution turns(group, 4107, 0.0f, -5.0f, 5.0f);
    CRegParamInterpScreenUnit screen(group, 4108, 0.0f, -9.0f, 9.0f, 0.25f);
    CRegParamInterpFloat plain(group, 4109, 0.0f, -9.0f, 9.0f, 0.5f);
    CDualRegParamInterpFloat dual(group, 4110, 1.0f, 2.0f, 0.0f, 10.0f, -5.0f, 5.0f);
    CDualRegParamInterpScreenUnit dualScreen(group, 4111, 1.0f, 2.0f, 0.0f, 10.0f, -5.0f, 5.0f,
                                             0.25f);
    CRegParamInterpScreenUnit named(4112, kCPLWritable, 0.0f, -9.0f, 9.0f, "EMemOutput");
    {
        CMemoryCheck check(nullptr);
        check.computeCounts();
        EXPECT_EQ(check.getParamCount() - before, 6);
    }
    EXPECT_EQ(percent.getDataType(), kCplPercent);
    EXPECT_EQ(signedPercent.getDataType(), kCplSPercent);
    EXPECT_EQ(turns.getDataType(), kCplRevolution);
    EXPECT_EQ(screen.getDataType(), kCplScreenUnit);
    EXPECT_EQ(plain.getDataType(), kCplFloat);
    EXPECT_EQ(dual.getDataType(), kCplFloat);
    EXPECT_EQ(dualScreen.getDataType(), kCplScreenUnit);
    EXPECT_EQ(named.getTag(), "EMemOutput");
    EXPECT_EQ(named.getDetentStep(), 0.0f);
    EXPECT_EQ(percent.getDefault(), 0.2f);
    EXPECT_EQ(percent.getMin(), 0.0f);
    EXPECT_EQ(percent.getMax(), 1.0f);
    EXPECT_EQ(dual.getFactoryDefault1(), 1.0f);
    EXPECT_EQ(dual.getFactoryDefault2(), 2.0f);
    EXPECT_EQ(dual.getMax1(), 10.0f);
    EXPECT_EQ(dual.getMin2(), -5.0f);

    CPISetData detent(static_cast<PIDType>(4108), 0x102, kCpl2Detent, true);
    const struct {
        CRegParamInterp* param;
        float value;
        float want;
    } cases[] = {
        {&screen, 0.3f, 0.25f}, {&screen, -0.38f, -0.5f}, {&plain, 0.8f, 1.0f},
        {&percent, 0.9f, 0.2f}, {&turns, 3.0f, 0.0f},
    };
    for (const auto& c : cases) {
        *c.param = c.value;
        c.param->setDetent(detent);
        EXPECT_FLOAT_EQ(c.param->getVal(), c.want) << c.value;
    }
    dualScreen = 0.3f;
    dualScreen.setDetent(detent);
    EXPECT_FLOAT_EQ(dualScreen.getVal(), 0.25f);
}

// On the curve path a rotation passes through its keyframes exactly, and
// turns about one axis stay about that axis between them.
TEST(InterpPaths, CurveRotationsPassThroughTheirKeyframes) {
    CKfPathGroup group(CDeviceID(0x1b00), SuiteIDType(0), nullptr, 0, -32768, 32767);
    CRegParamInterpQuat rot(group, 4103, kCPLWritable, defaultV4, minV4, maxV4);
    CEMemRegParamList feature;
    feature.add(group);
    feature.add(rot);
    CEMemSublevel sublevel(feature);
    sublevel.registerParams();
    const std::vector<float> times = {0.0f, 1.0f, 2.0f};
    const double angles[] = {0.0, 60.0, 150.0};
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(sublevel.addPage(CKfCellID(5, static_cast<uint8_t>(k))), 0);
        rot = aboutZ(angles[k]);
        CKfLearnSubOp op = learnOp(std::vector<float>(times.begin(), times.begin() + k + 1), k);
        sublevel.learnRegister(op);
    }
    for (int k = 0; k < 2; ++k) {
        const CKfCellID a(5, static_cast<uint8_t>(k)), b(5, static_cast<uint8_t>(k + 1));
        double last = angles[k];
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            CInterpParams p = runAt(a, b, t);
            feature.interpolate(p);
            const CVectorQuat q = rot.getVal();
            EXPECT_NEAR(q[0], 0.0, 1e-6);
            EXPECT_NEAR(q[1], 0.0, 1e-6);
            const double angle = 2.0 * std::atan2(q[2], q[3]) * 180.0 / 3.14159265358979323846;
            if (t == 0.0f) {
                EXPECT_NEAR(angle, angles[k], 1e-3);
            }
            if (t == 1.0f) {
                EXPECT_NEAR(angle, angles[k + 1], 1e-3);
            }
            EXPECT_GE(angle, last - 1e-3) << "segment " << k << " t " << t;
            last = angle;
        }
    }
}

// The two-set kind interpolates the same cells under either range; only
// the constraint follows the selection.
TEST(InterpPaths, DualRangeTwoConstrainsTheInterpolation) {
    CKfPathGroup group(CDeviceID(0x1b00), SuiteIDType(0), nullptr, 0, -32768, 32767);
    CDualRegParamInterpFloat gain(group, 4110, 1.0f, 2.0f, 0.0f, 10.0f, -5.0f, 5.0f);
    CEMemRegParamList feature;
    feature.add(group);
    feature.add(gain);
    CEMemSublevel sublevel(feature);
    sublevel.registerParams();
    group.setPathType(kKfPathLinear);
    const float values[] = {6.0f, 8.0f};
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(sublevel.addPage(CKfCellID(5, static_cast<uint8_t>(k))), 0);
        gain = values[k];
        CKfLearnSubOp op =
            learnOp(k == 0 ? std::vector<float>{0.0f} : std::vector<float>{0.0f, 1.0f}, k);
        sublevel.learnRegister(op);
    }
    CInterpParams p = runAt(CKfCellID(5, 0), CKfCellID(5, 1), 0.5f);
    feature.interpolate(p);
    EXPECT_FLOAT_EQ(gain.getVal(), 7.0f);
    gain.set2Selected(true);
    feature.interpolate(p);
    EXPECT_FLOAT_EQ(gain.getVal(), 5.0f);
    EXPECT_EQ(gain.getFactoryDefault(), 2.0f);
    EXPECT_EQ(gain.getFactoryDefault1(), 1.0f);
}

// The group's hold and path type and the curve's shape are reachable from
// panels while the group lives (the adjusts, PID 0, never); with a
// controlling object, requests for the first two go to it.
TEST(PathGroup, ObjectMapEntriesLiveWithTheGroup) {
    ObjMap map;
    CFeatureBase controller(CDeviceID(0x1c00));
    const unsigned long did = 0x1b00;
    {
        CKfPathGroup group(CDeviceID(did), SuiteIDType(0), &map, 0, -32768, 32767, &controller);
        EXPECT_EQ(map.getAppParamObject(kPIDPathHoldOn, did, 0), &group.mHoldOn);
        EXPECT_EQ(map.getAppParamObject(kPIDPathType, did, 0), &group.mPathType);
        EXPECT_EQ(map.getControllingObject(kPIDPathType, did, 0), &controller);
        EXPECT_EQ(map.getAppParamObject(kPIDPathTension, did, 0), &group.mCurvePath.mTension);
        EXPECT_EQ(map.getAppParamObject(0, did, 0), nullptr);
    }
    for (unsigned short pid :
         {kPIDPathHoldOn, kPIDPathType, kPIDPathTension, kPIDPathContinuity, kPIDPathBias})
        EXPECT_EQ(map.getAppParamObject(pid, did, 0), nullptr) << pid;
}

// Two runs over register 5's first segment: a group alone, walked before
// or after the floats' run, or in it with them (before them, or kLate: after
// them).
struct CTwoRuns {
    enum eLayout { kTogether, kBefore, kAfter, kLate };
    explicit CTwoRuns(eLayout l) : layout(l) {}
    static CKfCellID cell(int k) { return CKfCellID(5, static_cast<uint8_t>(k)); }
    void field(float s, bool keep) {
        CInterpParams p = runAt(cell(0), cell(1), s);
        CEMemInterpRun::setKeeping(keep);
        if (layout != kAfter)
            groups.interpolate(p);
        floats.interpolate(p);
        if (layout == kAfter)
            groups.interpolate(p);
        CEMemInterpRun::setKeeping(true);
    }
    CEMemInterpRun& runOf(bool together) { return together ? floats : groups; }
    eLayout layout;
    CEMemInterpRun groups;
    CEMemInterpRun floats;
};

// Fields 0 to last of a twin that walks everything and one that keeps,
// change applied to both before field `at`: the first field at which
// `difference` tells them apart, or "".
template <class Rig, class Change, class Fraction, class Difference>
std::string firstFieldApart(Rig& whole, Rig& kept, int last, int at, Change&& change,
                            Fraction&& fraction, Difference&& difference) {
    for (int f = 0; f <= last; ++f) {
        if (f == at) {
            change(whole);
            change(kept);
        }
        const float s = fraction(f);
        whole.field(s, false);
        kept.field(s, true);
        const std::string first = difference(whole, kept);
        if (!first.empty())
            return "field " + std::to_string(f) + ": " + first;
    }
    return "";
}

// As firstFieldApart, with the kept twin's plan steps read as the change
// comes: what the plan held through the segment before it.
template <class Rig, class Apply, class Fraction, class Difference>
std::string firstFieldApartWithSteps(Rig& whole, Rig& kept, int last, int at, const Apply& apply,
                                     Fraction&& fraction, Difference&& difference, size_t& steps) {
    return firstFieldApart(
        whole, kept, last, at,
        [&](Rig& r) {
            if (&r == &kept)
                steps = kept.floats.keptSteps();
            apply(r);
        },
        fraction, difference);
}

// Runs that keep what stands against twins that walk everything: a group's
// hold in the same run as its floats, before or after them (either way it
// stands with the plan), or in a run before or after theirs
// (its floats then ask it each field: a panel's hold stands until the
// group's run puts the keyframe's back), and a boolean that only moves its
// panels' count.
// After each change mid-segment every value and change count must agree,
// field by field.
TEST(KeptWalkRuns, AHoldInAnotherRunIsAskedAndOneThatStandsIsKeptThroughEveryChange) {
    struct Rig : CTwoRuns {
        explicit Rig(eLayout layout) : CTwoRuns(layout), sublevel(feature) {
            feature.add(on);
            sublevel.registerParams();
            const std::vector<float> times = {0.0f, 0.5f, 1.5f};
            const float xs[] = {0.0f, 4.0f, -2.0f};
            for (int k = 0; k < 3; ++k) {
                feature.mX = xs[k];
                feature.mY = 1.25f;
                on = k == 1;
                learnKeyframe(sublevel, times, k);
            }
            if (layout != kLate)
                runOf(layout == kTogether).add(feature.mGroup);
            floats.addOne(feature.mX);
            floats.addOne(feature.mY);
            floats.addOne(on);
            if (layout == kLate)
                floats.add(feature.mGroup);
        }
        InterpFeature feature;
        CRegParamBool on{4104, false};
        CEMemSublevel sublevel;
    };
    const auto difference = [](Rig& a, Rig& b) -> std::string {
        const auto same = [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; };
        if (!same(a.feature.mX.getVal(), b.feature.mX.getVal()))
            return "x " + std::to_string(a.feature.mX.getVal()) + " against " +
                   std::to_string(b.feature.mX.getVal());
        if (!same(a.feature.mY.getVal(), b.feature.mY.getVal()))
            return "y";
        if (a.on.getBoolVal() != b.on.getBoolVal())
            return "on";
        if (a.feature.mX.getCPLChangeCount() != b.feature.mX.getCPLChangeCount() ||
            a.feature.mY.getCPLChangeCount() != b.feature.mY.getCPLChangeCount())
            return "a float's change count";
        if (a.on.getCPLChangeCount() != b.on.getCPLChangeCount() ||
            a.feature.mGroup.mHoldOn.getCPLChangeCount() !=
                b.feature.mGroup.mHoldOn.getCPLChangeCount())
            return "a boolean's change count " + std::to_string(a.on.getCPLChangeCount()) +
                   " against " + std::to_string(b.on.getCPLChangeCount());
        return "";
    };
    const struct {
        const char* change;
        std::function<void(Rig&)> apply;
    } changes[] = {
        {"nothing", [](Rig&) {}},
        {"the hold set", [](Rig& r) { r.feature.mGroup.setPathOnHold(true); }},
        {"the hold learned into keyframe 0",
         [](Rig& r) {
             r.feature.mGroup.setPathOnHold(true);
             CKfLearnSubOp op(CKfLearnSubOp::kSubOpModify, Rig::cell(0), true, false,
                              CKfCellID::mUnspecified);
             r.sublevel.learnRegister(op);
         }},
        {"the boolean set", [](Rig& r) { r.on = true; }},
        {"an equal set of the boolean", [](Rig& r) { r.on = r.on.getBoolVal(); }},
    };
    const char* const layouts[] = {"with the floats", "in the run before", "in the run after",
                                   "after the floats in their run"};
    for (int layout = Rig::kTogether; layout <= Rig::kLate; ++layout) {
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(c.change) + ", the hold " + layouts[layout]);
            Rig whole(static_cast<Rig::eLayout>(layout));
            Rig kept(static_cast<Rig::eLayout>(layout));
            size_t steps = 0;
            // The plan is made at the third field.
            EXPECT_EQ(firstFieldApartWithSteps(
                          whole, kept, 16, 6, c.apply,
                          [](int f) { return static_cast<float>(f) / 16; }, difference, steps),
                      "");
            EXPECT_LT(kept.floats.lastFieldWork(), kept.floats.size()) << "nothing was kept";
            // A hold of the run stands wherever it lies in it: only x, which
            // moves, is blended (y is set aside), the boolean rides.
            if (layout == Rig::kTogether || layout == Rig::kLate) {
                EXPECT_EQ(steps, 1u) << "the floats ask a hold that stands";
            }
        }
    }
}

// A hold of another feature's sublevel (its own storage, its own run): the
// floats' kept fields must follow every store that changes it: a plain or a
// panel's set, a recall, a clear and its undo, a copy/swap, a file read or a
// learn into its keyframe, its own run stepping it at the next keyframe,
// and a step of the floats' own run (a visit ahead of them) that sets it.
// Against a twin that walks everything, field by field, over two segments,
// the hold's run walked before the floats' and after.
TEST(KeptWalkRuns, AnotherRunsHoldIsAskedAgainAfterEveryChangeOfIt) {
    // Sets the hold each field once told to, as a feature's step does.
    struct Follower : CInertRegOps<CEMemRegOpsIF> {
        explicit Follower(CKfPathGroup& g) : group(g) {}
        void interpolate(CInterpParams&) override {
            if (on)
                group.setPathOnHold(true);
        }
        CKfPathGroup& group;
        bool on = false;
    };
    struct Rig {
        static CKfCellID cell(int k) { return CKfCellID(5, static_cast<uint8_t>(k)); }
        explicit Rig(bool holdFirst)
            : first(holdFirst), holdSublevel(holder), floatSublevel(floater) {
            holder.add(group);
            floater.add(x);
            floater.add(y);
            holdSublevel.registerParams();
            floatSublevel.registerParams();
            const std::vector<float> times = {0.0f, 0.5f, 1.5f};
            const float xs[] = {0.0f, 4.0f, -2.0f};
            for (int k = 0; k < 3; ++k) {
                group.setPathOnHold(k == 1);
                x = xs[k];
                y = 1.25f;
                for (CEMemSublevel* s : {&holdSublevel, &floatSublevel}) {
                    learnKeyframe(*s, times, k);
                }
            }
            group.setPathOnHold(false);
            holds.add(group);
            floats.addOne(follower);
            floats.addOne(x);
            floats.addOne(y);
        }
        void field(int segment, float t, bool keep) {
            CInterpParams p = runAt(cell(segment), cell(segment + 1), t);
            CEMemInterpRun::setKeeping(keep);
            if (first)
                holds.interpolate(p);
            floats.interpolate(p);
            if (!first)
                holds.interpolate(p);
            CEMemInterpRun::setKeeping(true);
        }
        // A document of the group's keyframe `from`, read into keyframe `to`.
        void readKeyframe(int from, int to) {
            CRigDoc out(cell(from));
            group.doEMemSave(out.root);
            CRigDoc in(cell(to), out.doc.toString());
            group.doEMemLoad(in.root);
        }
        bool first;
        CEMemRegParamList holder;
        CEMemRegParamList floater;
        CKfPathGroup group{CDeviceID(0x1b03), SuiteIDType(0), nullptr, 0, -32768, 32767};
        CRegParamInterpScreenUnit x{group, 4107, 0.0f, -16.0f, 16.0f, 0.25f};
        CRegParamInterpScreenUnit y{group, 4108, 0.0f, -16.0f, 16.0f, 0.25f};
        Follower follower{group};
        CEMemSublevel holdSublevel;
        CEMemSublevel floatSublevel;
        CEMemInterpRun holds;
        CEMemInterpRun floats;
    };
    // What a field leaves, to compare: each twin runs on its own, one after
    // the other, so that nothing one stores is seen by the other.
    struct Shown {
        float x, y;
        bool held;
        uint32_t xCount, yCount;
    };
    const auto difference = [](const Shown& a, const Shown& b) -> std::string {
        const auto same = [](float v, float w) { return std::memcmp(&v, &w, sizeof v) == 0; };
        if (!same(a.x, b.x))
            return "x " + std::to_string(a.x) + " against " + std::to_string(b.x);
        if (!same(a.y, b.y))
            return "y";
        if (a.held != b.held)
            return "the hold";
        if (a.xCount != b.xCount || a.yCount != b.yCount)
            return "a float's change count";
        return "";
    };
    const auto heldCopy = [](Rig& r) {
        CKfPathGroup donor(CDeviceID(0x1b04), SuiteIDType(0), nullptr, 0, 0, 0);
        donor.setPathOnHold(true);
        CRigDoc out(0, "", "Emem");
        out.doc.getRegisterParamInfo().setUseCWB(true);
        donor.doCopySwapSave(out.root);
        CRigDoc in(0, out.doc.toString(), "Emem");
        in.doc.getRegisterParamInfo().setUseCWB(true);
        r.group.doCopySwapLoad(in.root);
    };
    const struct {
        const char* change;
        std::function<void(Rig&)> apply;
        std::function<void(Rig&)> later;  // four fields on, when given
    } changes[] = {
        {"nothing", [](Rig&) {}, nullptr},
        {"the hold set", [](Rig& r) { r.group.setPathOnHold(true); }, nullptr},
        {"the hold set from a panel",
         [](Rig& r) {
             CPISetData set(kPIDPathHoldOn, 0x1b03, kCpl2Absolute, true);
             set.setVal(true);
             r.group.mHoldOn.setAbs(set);
         },
         nullptr},
        {"keyframe 1 recalled", [](Rig& r) { r.group.recallRegister(Rig::cell(1)); }, nullptr},
        {"the work buffer cleared, then undone",
         [](Rig& r) {
             r.group.setPathOnHold(true);
             r.group.clearWorkBuffer(kClearWBAllLevels);
         },
         [](Rig& r) { r.group.undoCWB(); }},
        {"a copy/swap of a held group", heldCopy, nullptr},
        {"keyframe 1 read from a file into keyframe 0", [](Rig& r) { r.readKeyframe(1, 0); },
         nullptr},
        {"the hold learned into keyframe 0",
         [](Rig& r) {
             r.group.setPathOnHold(true);
             CKfLearnSubOp op(CKfLearnSubOp::kSubOpModify, Rig::cell(0), true, false,
                              CKfCellID::mUnspecified);
             r.holdSublevel.learnRegister(op);
         },
         nullptr},
        {"a step of the floats' run sets it", [](Rig& r) { r.follower.on = true; }, nullptr},
    };
    constexpr int kFields = 16;
    for (const bool holdFirst : {true, false}) {
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(c.change) +
                         (holdFirst ? ", the hold's run first" : ", the hold's run after"));
            bool keptAtTheChange = false;
            const auto run = [&](bool keep) {
                Rig r(holdFirst);
                std::vector<Shown> shown;
                for (int segment = 0; segment < 2; ++segment) {
                    for (int f = 0; f <= kFields; ++f) {
                        if (segment == 0 && f == 6) {
                            keptAtTheChange = r.floats.keptSteps() > 0;
                            c.apply(r);
                        }
                        if (segment == 0 && f == 10 && c.later)
                            c.later(r);
                        r.field(segment, static_cast<float>(f) / kFields, keep);
                        shown.push_back({r.x.getVal(), r.y.getVal(), r.group.isHoldOn(),
                                         r.x.getCPLChangeCount(), r.y.getCPLChangeCount()});
                    }
                }
                return shown;
            };
            const std::vector<Shown> whole = run(false);
            const std::vector<Shown> kept = run(true);
            std::string apart;
            for (size_t i = 0; i < whole.size() && apart.empty(); ++i) {
                const std::string d = difference(whole[i], kept[i]);
                if (!d.empty())
                    apart = "segment " + std::to_string(i / (kFields + 1)) + " field " +
                            std::to_string(i % (kFields + 1)) + ": " + d;
            }
            EXPECT_EQ(apart, "");
            EXPECT_TRUE(keptAtTheChange) << "the floats' run walked everything at the change";
            // Segment 1 is held from its keyframe: the hold moved.
            EXPECT_TRUE(kept.back().held);
        }
    }
}

// Floats that stand at +0 (both cells and slopes, inside their range) or on
// a hold of their own run are left out of the kept fields; a float at +0
// between cells whose slopes are not, one held at +0 below its range by a
// hold of another run, and weights that are no number are not. After each change mid-segment every
// value and change count must agree with a twin that walks everything, field by field.
TEST(KeptWalkRuns, FloatsStandingAtZeroOrOnAHoldAreLeftOutThroughEveryChange) {
    struct Rig : CTwoRuns {
        explicit Rig(eLayout layout) : CTwoRuns(layout), sublevel(feature) {
            feature.add(held);
            feature.add(w);
            feature.add(z);
            sublevel.registerParams();
            held.setPathOnHold(true);
            const std::vector<float> times = {0.0f, 0.5f, 1.5f};
            const float xs[] = {0.0f, 0.0f, 3.0f};
            const float ws[] = {1.0f, 2.0f, -1.0f};
            for (int k = 0; k < 3; ++k) {
                feature.mX = xs[k];
                feature.mY = 0.0f;
                w = ws[k];
                z = 0.0f;
                learnKeyframe(sublevel, times, k);
            }
            // Held at +0 below its range: let go, it is put inside.
            z.setMin(0.5f);
            runOf(layout == kTogether).add(held);
            floats.add(feature.mGroup);
            floats.addOne(feature.mX);
            floats.addOne(feature.mY);
            floats.addOne(w);
            floats.addOne(z);
        }
        InterpFeature feature;
        CKfPathGroup held{CDeviceID(0x1b02), SuiteIDType(0), nullptr, 0, -32768, 32767};
        CRegParamInterpScreenUnit w{held, 4105, 0.0f, -16.0f, 16.0f, 0.25f};
        CRegParamInterpScreenUnit z{held, 4106, 0.0f, -16.0f, 16.0f, 0.25f};
        CEMemSublevel sublevel;
    };
    const auto difference = [](Rig& a, Rig& b) { return floatsDiffer(a, b); };
    const float kNoNumber = std::nanf("");
    const struct {
        const char* change;
        std::function<void(Rig&)> apply;
        float at;  // the fraction of the changed field, or below 0: its own
    } changes[] = {
        {"nothing", [](Rig&) {}, -1.0f},
        {"weights that are no number", [](Rig&) {}, kNoNumber},
        {"the hold let go", [](Rig& r) { r.held.setPathOnHold(false); }, -1.0f},
        {"y set off 0", [](Rig& r) { r.feature.mY = 2.0f; }, -1.0f},
        {"y's range raised above 0", [](Rig& r) { r.feature.mY.setMin(0.5f); }, -1.0f},
        {"y learned off 0 into keyframe 1",
         [](Rig& r) {
             r.feature.mY = 1.0f;
             CKfLearnSubOp op(CKfLearnSubOp::kSubOpModify, Rig::cell(1), true, false,
                              CKfCellID::mUnspecified);
             r.sublevel.learnRegister(op);
         },
         -1.0f},
    };
    const char* const layouts[] = {"with its floats", "in the run before", "in the run after"};
    for (int layout = Rig::kTogether; layout <= Rig::kAfter; ++layout) {
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(c.change) + ", the hold " + layouts[layout]);
            Rig whole(static_cast<Rig::eLayout>(layout));
            Rig kept(static_cast<Rig::eLayout>(layout));
            size_t steps = 0;
            // The segment's first fields stand at its start (x is there at
            // +0 as the plan is made, at the third field).
            const auto fraction = [&](int f) {
                return f == 6 && !(c.at < 0.0f) ? c.at : static_cast<float>(f < 2 ? 0 : f - 2) / 16;
            };
            EXPECT_EQ(
                firstFieldApartWithSteps(whole, kept, 18, 6, c.apply, fraction, difference, steps),
                "");
            // x always, w and z unless their hold stands with them.
            EXPECT_EQ(steps, layout == Rig::kTogether ? 1u : 3u) << "what stands was not left out";
        }
    }
}

// Three keyframes over flat floats: x moves, each float stands at its own
// value in all three; then the run takes the group, x and the floats.
template <class Run, size_t N>
void learnOverFlats(InterpFeature& feature, CEMemSublevel& sublevel,
                    CRegParamInterpScreenUnit (&flat)[N], const float (&values)[N], Run& run) {
    for (CRegParamInterpScreenUnit& f : flat)
        feature.add(f);
    sublevel.registerParams();
    const std::vector<float> times = {0.0f, 0.5f, 1.5f};
    const float xs[] = {0.0f, 4.0f, -2.0f};
    for (int k = 0; k < 3; ++k) {
        feature.mX = xs[k];
        for (size_t i = 0; i < N; ++i)
            flat[i] = values[i];
        learnKeyframe(sublevel, times, k);
    }
    run.add(feature.mGroup);
    run.addOne(feature.mX);
    for (CRegParamInterpScreenUnit& f : flat)
        run.addOne(f);
}

// Floats whose two cells are equal and whose slopes are flat are set aside
// from the plan: a kept field blends each of their values once and walks
// the floats of a value only when its blend moves it (an ulp off, as a walk
// of everything stores it) or the last walk of them left one off it; values
// past the first eight stay in the plan. Against a
// twin that walks everything, field by field, through many weights.
TEST(KeptWalkRuns, FloatsOfTwoEqualCellsFollowEveryBlendThatMovesThem) {
    static constexpr float kValues[] = {0.7f, 1.0f / 3.0f, 1.25f, 2.2f, -0.3f, 5.1f,
                                        0.7f, 3.3f,        -1.7f, 0.9f, 7.7f};
    static constexpr size_t kFlat = std::size(kValues);
    struct Rig : CTwoRuns {
        Rig() : CTwoRuns(kTogether), sublevel(feature) {
            learnOverFlats(feature, sublevel, flat, kValues, floats);
        }
        InterpFeature feature;
        CRegParamInterpScreenUnit flat[kFlat] = {
            {feature.mGroup, 4110, 0.0f, -16.0f, 16.0f, 0.25f},
            {feature.mGroup, 4111, 0.0f, -16.0f, 16.0f, 0.25f},
            {feature.mGroup, 4112, 0.0f, -16.0f, 16.0f, 0.25f},
            {feature.mGroup, 4113, 0.0f, -16.0f, 16.0f, 0.25f},
            {feature.mGroup, 4114, 0.0f, -16.0f, 16.0f, 0.25f},
            {feature.mGroup, 4115, 0.0f, -16.0f, 16.0f, 0.25f},
            {feature.mGroup, 4116, 0.0f, -16.0f, 16.0f, 0.25f},
            {feature.mGroup, 4117, 0.0f, -16.0f, 16.0f, 0.25f},
            {feature.mGroup, 4118, 0.0f, -16.0f, 16.0f, 0.25f},
            {feature.mGroup, 4119, 0.0f, -16.0f, 16.0f, 0.25f},
            {feature.mGroup, 4120, 0.0f, -16.0f, 16.0f, 0.25f}};
        CEMemSublevel sublevel;
    };
    int moved = 0;
    const auto difference = [&](Rig& a, Rig& b) -> std::string {
        bool off = false;
        for (size_t i = 0; i < kFlat; ++i) {
            const float x = a.flat[i].getVal(), y = b.flat[i].getVal();
            if (std::memcmp(&x, &y, sizeof x) != 0)
                return "float " + std::to_string(i) + " " + std::to_string(x) + " against " +
                       std::to_string(y);
            if (a.flat[i].getCPLChangeCount() != b.flat[i].getCPLChangeCount())
                return "float " + std::to_string(i) + "'s change count";
            off = off || std::memcmp(&x, &kValues[i], sizeof x) != 0;
        }
        moved += off;
        const float x = a.feature.mX.getVal(), y = b.feature.mX.getVal();
        return std::memcmp(&x, &y, sizeof x) == 0 ? "" : "x";
    };
    const struct {
        const char* change;
        std::function<void(Rig&)> apply;
    } changes[] = {
        {"nothing", [](Rig&) {}},
        {"a float set off its value", [](Rig& r) { r.flat[2] = 3.0f; }},
        {"the hold set", [](Rig& r) { r.feature.mGroup.setPathOnHold(true); }},
    };
    constexpr int kFields = 400;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        Rig whole;
        Rig kept;
        moved = 0;
        size_t steps = 0;
        EXPECT_EQ(firstFieldApartWithSteps(
                      whole, kept, kFields, kFields / 2, c.apply,
                      [](int f) { return static_cast<float>(f) / kFields; }, difference, steps),
                  "");
        // x and the two floats past the eighth value.
        EXPECT_EQ(steps, 3u) << "the flat floats were not set aside";
        EXPECT_GT(moved, 0) << "no blend moved a flat float";
    }
}

// A rotation whose cells and controls all hold its value, at no angle from
// itself, is left out of the kept fields (held or not, every path gives that
// value); one at an angle, or whose cells differ, is visited. After each
// change mid-segment the rotation, its change count and x must agree with a
// twin that walks everything, field by field, under each path type.
TEST(KeptWalkRuns, ARotationStandingOnItsCellsIsLeftOutThroughEveryChange) {
    struct Rig : CTwoRuns {
        Rig(const CVectorQuat& standing, eKfPathType type)
            : CTwoRuns(kTogether), sublevel(feature) {
            sublevel.registerParams();
            feature.mEase.setPathType(type);
            const std::vector<float> times = {0.0f, 0.5f, 1.5f};
            const float xs[] = {0.0f, 4.0f, -2.0f};
            for (int k = 0; k < 3; ++k) {
                feature.mX = xs[k];
                feature.mRot = standing;
                learnKeyframe(sublevel, times, k);
            }
            floats.add(feature.mEase);
            floats.addOne(feature.mRot);
            floats.add(feature.mGroup);
            floats.addOne(feature.mX);
        }
        void learnInto(int k) {
            CKfLearnSubOp op(CKfLearnSubOp::kSubOpModify, cell(k), true, false,
                             CKfCellID::mUnspecified);
            sublevel.learnRegister(op);
        }
        InterpFeature feature;
        CEMemSublevel sublevel;
    };
    const auto difference = [](Rig& a, Rig& b) -> std::string {
        const CVectorQuat qa = a.feature.mRot.getVal(), qb = b.feature.mRot.getVal();
        if (std::memcmp(&qa, &qb, sizeof qa) != 0)
            return "the rotation";
        if (a.feature.mRot.getCPLChangeCount() != b.feature.mRot.getCPLChangeCount() ||
            a.feature.mRot.hasChanged() != b.feature.mRot.hasChanged())
            return "the rotation's change count";
        const float x = a.feature.mX.getVal(), y = b.feature.mX.getVal();
        return std::memcmp(&x, &y, sizeof x) == 0 ? "" : "x";
    };
    const struct {
        const char* change;
        std::function<void(Rig&)> apply;
    } changes[] = {
        {"nothing", [](Rig&) {}},
        {"the rotation set", [](Rig& r) { r.feature.mRot = aboutZ(33.0); }},
        {"an equal set of the rotation", [](Rig& r) { r.feature.mRot = r.feature.mRot.getVal(); }},
        {"the rotation learned into keyframe 1",
         [](Rig& r) {
             r.feature.mRot = aboutX(20.0);
             r.learnInto(1);
         }},
        {"keyframe 1 recalled", [](Rig& r) { r.feature.mRot.recallRegister(Rig::cell(1)); }},
        {"its group held", [](Rig& r) { r.feature.mEase.setPathOnHold(true); }},
        {"its group's path made a curve",
         [](Rig& r) { r.feature.mEase.setPathType(kKfPathCurve); }},
    };
    const struct {
        const char* name;
        CVectorQuat rotation;
        bool left;  // surely out of the plan
    } rotations[] = {{"the identity", CVectorQuat(), true},
                     {"a quarter turn about z", aboutZ(90.0), false}};
    for (const auto& rot : rotations) {
        for (const eKfPathType type : {kKfPathSLinear, kKfPathLinear, kKfPathCurve}) {
            for (const auto& c : changes) {
                SCOPED_TRACE(std::string(c.change) + ", " + rot.name + ", path " +
                             std::to_string(static_cast<int>(type)));
                Rig whole(rot.rotation, type);
                Rig kept(rot.rotation, type);
                size_t steps = 0;
                EXPECT_EQ(firstFieldApartWithSteps(
                              whole, kept, 16, 6, c.apply,
                              [](int f) { return static_cast<float>(f) / 16; }, difference, steps),
                          "");
                // Only x: the identity is left out.
                if (rot.left) {
                    EXPECT_EQ(steps, 1u) << "the standing rotation is visited";
                }
            }
        }
    }
}

// A run's plans are kept per segment: an effect looped (two segments, the
// end on its last keyframe, then the first again) takes, on the first field
// of a segment met again, the plan it made there, with the floats it blends
// where the last plan left them and the values it left out put back by their
// own walk (a float at +0 in one segment only, a step). Against a twin that
// walks everything, field by field over four loops, through an edit or an
// outside store in the second loop: the plans made before it must not be
// taken. A run's room for its saved plans is made once its list is complete
// (the first twins of the process, at makeRooms) or, for a run that grows
// after that, at its adds, made again as its list outgrows it. A plan taken
// again from the plan it was taken from before compares only what its record
// of that take names: the last loop's takes replay their records (or, with
// replaying off, compare everything) and must match the twin all the same.
TEST(KeptWalkRuns, ASegmentMetAgainTakesItsPlanOnlyWhileEveryCountStands) {
    constexpr int kFields = 8;
    struct Rig {
        static CKfCellID cell(int k) { return CKfCellID(5, static_cast<uint8_t>(k)); }
        // late: all but the group, x, y and the boolean that stands join the
        // run only mid-effect, past its room, after plans were kept and
        // saved in it (a rider among them).
        Rig(bool flipping, bool late) : sublevel(feature) {
            feature.add(w);
            feature.add(z);
            feature.add(step);
            feature.add(on);
            feature.add(flip);
            sublevel.registerParams();
            const std::vector<float> times = {0.0f, 0.5f, 1.5f};
            const float xs[] = {0.0f, 4.0f, -2.0f};
            const float zs[] = {0.0f, 0.0f, 3.0f};
            const short steps[] = {1, 1, 2};
            for (int k = 0; k < 3; ++k) {
                feature.mX = xs[k];
                feature.mY = 1.25f;
                w = 0.7f;
                z = zs[k];
                step = steps[k];
                on = true;
                flip = !flipping || k == 1;
                // Standing at the identity in the first segment, at its
                // negative at the end: both left out of their plans.
                feature.mRot = k == 2 ? CVectorQuat(0.0f, 0.0f, 0.0f, -1.0f) : CVectorQuat();
                learnKeyframe(sublevel, times, k);
            }
            run.add(feature.mGroup);
            run.addOne(feature.mX);
            run.addOne(feature.mY);
            run.addOne(on);
            if (!late)
                join();
        }
        void join() {
            run.addOne(w);
            run.addOne(z);
            run.addOne(step);
            run.addOne(flip);
            run.addOne(feature.mRot);
        }
        // Segments 0 and 1, then 2: the end, on the last keyframe.
        void field(int segment, float t, bool keep, bool replay = true) {
            CInterpParams p = runAt(cell(segment), cell(segment < 2 ? segment + 1 : 2), t);
            CEMemInterpRun::setKeeping(keep);
            CEMemInterpRun::setReplayingTakes(replay);
            run.interpolate(p);
            CEMemInterpRun::setKeeping(true);
            CEMemInterpRun::setReplayingTakes(true);
        }
        void learnInto(int k) {
            CKfLearnSubOp op(CKfLearnSubOp::kSubOpModify, cell(k), true, false,
                             CKfCellID::mUnspecified);
            sublevel.learnRegister(op);
        }
        InterpFeature feature;
        CRegParamInterpScreenUnit w{feature.mGroup, 4105, 0.0f, -16.0f, 16.0f, 0.25f};
        CRegParamInterpScreenUnit z{feature.mGroup, 4106, 0.0f, -16.0f, 16.0f, 0.25f};
        CRegParamState step{4107, 0, 0, 3};
        CRegParamBool on{4108, false};
        CRegParamBool flip{4109, false};
        CEMemSublevel sublevel;
        CEMemInterpRun run;
    };
    const auto difference = [](Rig& a, Rig& b) -> std::string {
        if (const std::string d = floatsDiffer(a, b); !d.empty())
            return d;
        if (a.step.getVal() != b.step.getVal() ||
            a.step.getCPLChangeCount() != b.step.getCPLChangeCount())
            return "the step";
        for (const auto& [x, y] : {std::pair<CRegParamBool&, CRegParamBool&>{a.on, b.on},
                                   std::pair<CRegParamBool&, CRegParamBool&>{a.flip, b.flip}})
            if (x.getBoolVal() != y.getBoolVal() || x.getCPLChangeCount() != y.getCPLChangeCount())
                return std::string(&x == &a.on ? "on" : "flip") + " " +
                       std::to_string(x.getCPLChangeCount()) + " against " +
                       std::to_string(y.getCPLChangeCount());
        if (a.feature.mGroup.isHoldOn() != b.feature.mGroup.isHoldOn() ||
            a.feature.mGroup.mHoldOn.getCPLChangeCount() !=
                b.feature.mGroup.mHoldOn.getCPLChangeCount())
            return "the hold";
        const CVectorQuat qa = a.feature.mRot.getVal(), qb = b.feature.mRot.getVal();
        if (std::memcmp(&qa, &qb, sizeof qa) != 0)
            return "the rotation";
        return "";
    };
    const struct {
        const char* change;
        int segment;  // in the second loop, before this segment's field
        int field;
        std::function<void(Rig&)> apply;
        bool keptThrough = false;  // the field after it keeps its plan
    } changes[] = {
        {"nothing", 0, 0, [](Rig&) {}},
        {"x's range narrowed", 1, 3, [](Rig& r) { r.feature.mX.setMin(1.0f); }},
        {"x set", 1, 3, [](Rig& r) { r.feature.mX = 5.0f; }},
        {"x learned into keyframe 0", 1, 3,
         [](Rig& r) {
             r.feature.mX = 1.5f;
             r.learnInto(0);
         }},
        {"keyframe 0 learned again where the values stand", 1, 3,
         [](Rig& r) {
             CKfLearnSubOp op = learnOp({0.0f, 0.5f, 1.5f}, 0);
             r.sublevel.learnRegister(op);
         }},
        {"y learned into keyframe 2", 0, 3,
         [](Rig& r) {
             r.feature.mY = -1.0f;
             r.learnInto(2);
         }},
        {"z set before the first segment", 0, 0, [](Rig& r) { r.z = 2.0f; }},
        {"z's range raised above 0", 1, 2, [](Rig& r) { r.z.setMin(0.5f); }},
        {"w set off its value before the end", 2, 0, [](Rig& r) { r.w = 0.75f; }},
        {"the step set", 0, 3, [](Rig& r) { r.step = 3; }},
        {"the step learned into keyframe 1", 0, 3,
         [](Rig& r) {
             r.step = 3;
             r.learnInto(1);
         }},
        {"the boolean set", 1, 3, [](Rig& r) { r.on = false; }},
        {"the hold set", 1, 3, [](Rig& r) { r.feature.mGroup.setPathOnHold(true); }},
        {"the standing rotation set", 1, 3, [](Rig& r) { r.feature.mRot = aboutZ(33.0); }},
        // A register's save reads its cells and moves no edit count: the
        // plan kept stands through it.
        {"every value saved from keyframes 0 and 1", 1, 3,
         [](Rig& r) {
             for (int k = 0; k < 2; ++k) {
                 RegFile file(Rig::cell(k));
                 file.write(r.feature.mX);
                 file.write(r.feature.mY);
                 file.write(r.w);
                 file.write(r.z);
                 file.write(r.step);
                 file.write(r.on);
                 file.write(r.flip);
             }
         },
         true},
    };
    for (const auto& [flipping, grown, replay, late] :
         {std::tuple{false, false, true, false}, std::tuple{true, false, true, false},
          std::tuple{false, true, true, false}, std::tuple{true, true, true, false},
          std::tuple{false, false, false, false}, std::tuple{true, false, false, false},
          std::tuple{false, false, true, true}, std::tuple{true, false, true, true}}) {
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(c.change) + (flipping ? ", a boolean stepping" : "") +
                         (grown ? ", the run grown after the rooms were made" : "") +
                         (replay ? "" : ", no take replayed") +
                         (late ? ", most values added in the first loop" : ""));
            if (grown)
                CEMemInterpRun::makeRooms();
            Rig whole(flipping, late);
            Rig kept(flipping, late);
            if (!grown)
                CEMemInterpRun::makeRooms();
            std::string first;
            int taken = 0;
            int replayed = 0;
            // A change lands in the second loop; the plans made again after
            // it are taken whole in the fourth, and replayed in the fifth.
            constexpr int kLoops = 5;
            for (int loop = 0; loop < kLoops && first.empty(); ++loop) {
                for (int segment = 0; segment < 3 && first.empty(); ++segment) {
                    for (int f = 0; f < (segment < 2 ? kFields : 1) && first.empty(); ++f) {
                        if (loop == 1 && segment == c.segment && f == c.field) {
                            c.apply(whole);
                            c.apply(kept);
                        }
                        if (late && loop == 0 && segment == 2) {
                            whole.join();
                            kept.join();
                        }
                        const float t = static_cast<float>(f) / kFields;
                        whole.field(segment, t, false);
                        kept.field(segment, t, true, replay);
                        std::string d = difference(whole, kept);
                        if (d.empty() && c.keptThrough && loop == 1 && segment == c.segment &&
                            f == c.field && kept.run.lastFieldWork() == kept.run.size())
                            d = "the plan was not kept through it";
                        if (!d.empty())
                            first = "loop " + std::to_string(loop) + " segment " +
                                    std::to_string(segment) + " field " + std::to_string(f) + ": " +
                                    d;
                        if (loop == kLoops - 1 && f == 0 &&
                            kept.run.lastFieldWork() < kept.run.size()) {
                            ++taken;
                            replayed += kept.run.lastTakeReplayed();
                        }
                    }
                }
            }
            EXPECT_EQ(first, "");
            // Each first field of the last loop takes its segment's plan; with
            // a boolean that moves at each keyframe (its panels' count rides
            // the plan's ticks), only the start, where it stands as at the end.
            EXPECT_EQ(taken, flipping ? 1 : 3) << "plans taken again";
            // With the boolean stepping, the end's plan is made again each
            // loop: the start's take of it is compared whole.
            EXPECT_EQ(replayed, replay && !flipping ? taken : 0) << "takes replayed";
        }
    }
}

// A plan taken again from a plan that sets aside the same floats, by the
// same cells, at the same places (one segment from the one before it: x
// moves, the flat floats stand on both) keeps the kept plan's set-aside
// floats where they stand, a float an ulp off its value with them, and puts
// the rest as its record asks. Against a twin that walks everything, field
// by field over five loops, through a float set in the second.
TEST(KeptWalkRuns, ATakeFromAPlanThatSetsAsideTheSameFloatsKeepsThemWhereTheyStand) {
    static constexpr float kValues[] = {0.7f, 1.0f / 3.0f, 1.25f, 2.2f, -0.3f, 5.1f};
    static constexpr size_t kFlat = std::size(kValues);
    // Fields a segment, of a span not a power of two: blends move floats
    // off their values.
    constexpr int kFields = 29;
    constexpr int kSpan = 37;
    struct Rig {
        static CKfCellID cell(int k) { return CKfCellID(5, static_cast<uint8_t>(k)); }
        Rig() : sublevel(feature) { learnOverFlats(feature, sublevel, flat, kValues, run); }
        void field(int segment, float t, bool keep, bool replay) {
            CInterpParams p = runAt(cell(segment), cell(segment < 2 ? segment + 1 : 2), t);
            CEMemInterpRun::setKeeping(keep);
            CEMemInterpRun::setReplayingTakes(replay);
            run.interpolate(p);
            CEMemInterpRun::setKeeping(true);
            CEMemInterpRun::setReplayingTakes(true);
        }
        InterpFeature feature;
        CRegParamInterpScreenUnit flat[kFlat] = {
            {feature.mGroup, 4110, 0.0f, -16.0f, 16.0f, 0.25f},
            {feature.mGroup, 4111, 0.0f, -16.0f, 16.0f, 0.25f},
            {feature.mGroup, 4112, 0.0f, -16.0f, 16.0f, 0.25f},
            {feature.mGroup, 4113, 0.0f, -16.0f, 16.0f, 0.25f},
            {feature.mGroup, 4114, 0.0f, -16.0f, 16.0f, 0.25f},
            {feature.mGroup, 4115, 0.0f, -16.0f, 16.0f, 0.25f}};
        CEMemSublevel sublevel;
        CEMemInterpRun run;
    };
    // A float off its value on the field before a take.
    bool offBefore = false;
    int offAtATake = 0;
    const auto difference = [&](Rig& a, Rig& b, bool take) -> std::string {
        bool off = false;
        for (size_t i = 0; i < kFlat; ++i) {
            const float x = a.flat[i].getVal(), y = b.flat[i].getVal();
            if (std::memcmp(&x, &y, sizeof x) != 0)
                return "float " + std::to_string(i) + " " + std::to_string(x) + " against " +
                       std::to_string(y);
            if (a.flat[i].getCPLChangeCount() != b.flat[i].getCPLChangeCount())
                return "float " + std::to_string(i) + "'s change count";
            off = off || std::memcmp(&x, &kValues[i], sizeof x) != 0;
        }
        offAtATake += take && offBefore;
        offBefore = off;
        const float x = a.feature.mX.getVal(), y = b.feature.mX.getVal();
        return std::memcmp(&x, &y, sizeof x) == 0 ? "" : "x";
    };
    for (const bool replay : {true, false}) {
        for (const bool set : {false, true}) {
            SCOPED_TRACE(std::string(replay ? "replayed" : "no take replayed") +
                         (set ? ", a float set" : ""));
            Rig whole;
            Rig kept;
            CEMemInterpRun::makeRooms();
            std::string first;
            int keptFlats = 0;
            int wholeTakes = 0;
            offAtATake = 0;
            offBefore = false;
            // The plans made again after the float's set are taken whole in
            // the fourth loop, and replayed in the fifth.
            constexpr int kLoops = 5;
            for (int loop = 0; loop < kLoops && first.empty(); ++loop) {
                for (int segment = 0; segment < 3 && first.empty(); ++segment) {
                    for (int f = 0; f < (segment < 2 ? kFields : 1) && first.empty(); ++f) {
                        if (set && loop == 1 && segment == 1 && f == 5) {
                            whole.flat[3] = 2.5f;
                            kept.flat[3] = 2.5f;
                        }
                        // A segment's first field is at its keyframe, where
                        // a blend gives each float its value: one the last
                        // field (at 28/37, 5.1 an ulp off) left off it is
                        // walked only by its mark.
                        const float t = static_cast<float>(f) / kSpan;
                        whole.field(segment, t, false, replay);
                        kept.field(segment, t, true, replay);
                        const bool taken = f == 0 && kept.run.lastFieldWork() < kept.run.size();
                        const std::string d = difference(whole, kept, taken);
                        if (!d.empty())
                            first = "loop " + std::to_string(loop) + " segment " +
                                    std::to_string(segment) + " field " + std::to_string(f) + ": " +
                                    d;
                        if (loop == kLoops - 1 && taken) {
                            keptFlats += kept.run.lastTakeKeptFlats();
                            wholeTakes += !kept.run.lastTakeReplayed();
                        }
                    }
                }
            }
            EXPECT_EQ(first, "");
            // Which float is an ulp off when a plan is made decides which
            // segments set aside the same floats: one pair at least.
            if (replay)
                EXPECT_GE(keptFlats, 1) << "set-aside floats kept";
            else
                EXPECT_EQ(keptFlats, 0) << "set-aside floats kept";
            EXPECT_EQ(wholeTakes, replay ? 0 : 3) << "takes not replayed";
            EXPECT_GT(offAtATake, 0) << "no float was off its value at a take";
        }
    }
}

}  // namespace reg_param_interp_test
