#include "emem/EMemParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Records what a parameter is asked to copy.
struct RecordingParam : CCopyParamIF {
    std::vector<CKfCellID> fromWorkingValue;
    std::vector<std::pair<CKfCellID, CKfCellID> > fromCell;
    void setCopyValue(const CKfCellID& cell) override { fromWorkingValue.push_back(cell); }
    void setCopyValue(const CKfCellID& destination, const CKfCellID& source) override {
        fromCell.emplace_back(destination, source);
    }
    void setCopyValue(const CKfCellID&, const CInterpParams&) override {}
    void recalcDerivatives() override {}
};

struct CountingCreation : CKfCreation {
    int* destroyed;
    int* deleted;
    CountingCreation(int* d, int* del) : destroyed(d), deleted(del) {}
    ~CountingCreation() override { ++*deleted; }
    void createCopyKfs(CCopyParamIF& p) const override { p.setCopyValue(CKfCellID(1, 1)); }
    void destroyCopyKfs() override { ++*destroyed; }
};

}  // namespace

TEST(KfLearnSubOp, ConstructionKeepsTheCellsAndTheSecondFlag) {
    const CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, CKfCellID(4, 2), true, true,
                           CKfCellID::mUnspecified);
    EXPECT_EQ(op.getOp(), CKfLearnSubOp::kSubOpLearn);
    EXPECT_EQ(op.getCurrentReg(), CKfCellID(4, 2));
    EXPECT_EQ(op.getNextReg(), CKfCellID::mUnspecified);
    EXPECT_TRUE(op.getKeptFlag());
    EXPECT_FALSE(op.isUndoNeeded());
    EXPECT_EQ(op.getClipboardOp(), kKfClipboardCopy);
    EXPECT_EQ(op.getFirstReg(), CKfCellID());
    EXPECT_EQ(op.getCreationObj(), nullptr);
}

TEST(KfLearnSubOp, KeyframePositions) {
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpModify, CKfCellID(), false, false, CKfCellID());
    const struct {
        CKfLearnSubOp::eKfPosition position;
        bool first, last, both;
    } cases[] = {{CKfLearnSubOp::kKfPositionMiddle, false, false, false},
                 {CKfLearnSubOp::kKfPositionFirst, true, false, false},
                 {CKfLearnSubOp::kKfPositionLast, false, true, false},
                 {CKfLearnSubOp::kKfPositionOnly, true, true, true}};
    for (const auto& c : cases) {
        op.setKfPosition(c.position);
        EXPECT_EQ(op.isCurrentKfFirst(), c.first) << c.position;
        EXPECT_EQ(op.isCurrentKfLast(), c.last) << c.position;
        EXPECT_EQ(op.isCurrentKfFirstAndLast(), c.both) << c.position;
    }
}

// Copies share the creation object; destroying it through both copies (and
// through a copy of a copy) destroys and deletes it exactly once.
TEST(KfLearnSubOp, CopiesDestroyTheirSharedCreationObjectOnce) {
    int destroyed = 0, deleted = 0;
    RecordingParam param;
    {
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpCopyKfs, CKfCellID(1, 0), false, false, CKfCellID());
        op.createCopyKfs(param);  // none set: nothing happens
        EXPECT_TRUE(param.fromWorkingValue.empty());
        op.setCreationObj(new CountingCreation(&destroyed, &deleted));
        CKfLearnSubOp copy(op);
        CKfLearnSubOp copyOfCopy(copy);
        copy.createCopyKfs(param);
        EXPECT_EQ(param.fromWorkingValue.size(), 1u);
        op.destroyCreationObj();
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(deleted, 1);
        copy.destroyCreationObj();
        copyOfCopy.destroyCreationObj();
        EXPECT_EQ(copy.getCreationObj(), nullptr);
        copyOfCopy.createCopyKfs(param);
        EXPECT_EQ(param.fromWorkingValue.size(), 1u);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(deleted, 1);
}

TEST(KfCreation, ItemsWriteTheWorkingValueOrTheSourceCell) {
    RecordingParam param;
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpCopyKfs, CKfCellID(1, 0), false, false, CKfCellID());
    op.setCreationObj(new CKfImplicitCreation(CKfCellID(8, 2)));
    op.createCopyKfs(param);
    ASSERT_EQ(param.fromWorkingValue.size(), 1u);
    EXPECT_EQ(param.fromWorkingValue[0], CKfCellID(8, 2));
    op.destroyCreationObj();

    const CKfCellID source(3, 1);
    CKfCreateItemFromKf fromKf(source, CKfCellID(3, 2));
    fromKf.setCopyValue(param);
    ASSERT_EQ(param.fromCell.size(), 1u);
    EXPECT_EQ(param.fromCell[0].first, CKfCellID(3, 2));
    EXPECT_EQ(param.fromCell[0].second, source);
}

namespace {

// The weights as plain polynomials, in double.
struct Basis {
    double h00, h10, h01, h11;
};
Basis hermite(double t) {
    return {2 * t * t * t - 3 * t * t + 1, t * t * t - 2 * t * t + t, 3 * t * t - 2 * t * t * t,
            t * t * t - t * t};
}

}  // namespace

TEST(InterpParams, ANewRecordIsAtTheStartOfADissolve) {
    const CInterpParams p;
    EXPECT_EQ(p.mH00, 1.0f);
    EXPECT_EQ(p.mH01, 0.0f);
    EXPECT_TRUE(p.mEffDis);
    EXPECT_TRUE(p.mEffDisStart);
    EXPECT_FALSE(p.mOnKeyframe || p.mEffDisEnd || p.mEffRun || p.mSeqFlag || p.mCWBRefresh);
    EXPECT_EQ(p.mTime, 0.0f);
}

TEST(InterpParams, HermiteBasisAgainstThePolynomials) {
    CInterpParams p;
    for (double t : {0.0, 1.0, 0.5, 0.25, 0.1, 0.9, 0.333}) {
        SCOPED_TRACE(t);
        p.calcHermiteBasis(static_cast<float>(t));
        const Basis b = hermite(t);
        EXPECT_NEAR(p.mH00, b.h00, 1e-6);
        EXPECT_NEAR(p.mH10, b.h10, 1e-6);
        EXPECT_NEAR(p.mH01, b.h01, 1e-6);
        EXPECT_NEAR(p.mH11, b.h11, 1e-6);
        EXPECT_EQ(p.mFraction, static_cast<float>(t));
    }
    p.calcHermiteBasis(0.5f);
    EXPECT_EQ(p.mH00, 0.5f);
    EXPECT_EQ(p.mH10, 0.125f);
    EXPECT_EQ(p.mH01, 0.5f);
    EXPECT_EQ(p.mH11, -0.125f);
}

// Stepping a value with the dissolve coefficients follows the smooth step
// h00(t) S + h01(t) T from any start, field after field.
TEST(InterpParams, DissolveStepsFollowTheSmoothStep) {
    const double start = -3.0, target = 7.0;
    CInterpParams p;
    p.initEffDis(CKfCellID(5, 0), 1.0f, 0.0f);
    double v = start;
    const int fields = 25;
    for (int field = 1; field < fields; ++field) {
        const double t = static_cast<double>(field) / fields;
        p.computeCoefs(static_cast<float>(t));
        v = v * p.mDisCurrentCoef - p.mDisTargetOffsetCoef * target + p.mDisTargetCoef * target;
        const Basis b = hermite(t);
        EXPECT_NEAR(v, b.h00 * start + b.h01 * target, 1e-4) << field;
        EXPECT_NEAR(p.mDisCurrentCoef + p.mDisTargetCoef - p.mDisTargetOffsetCoef, 1.0, 1e-5);
    }
    p.initEffDis(CKfCellID(5, 0), 1.0f, 0.0f);
    p.computeCoefs(0.5f);
    EXPECT_FLOAT_EQ(p.mDisCurrentCoef, 0.5f);
    EXPECT_FLOAT_EQ(p.mDisTargetOffsetCoef, 0.0f);
    EXPECT_FLOAT_EQ(p.mDisTargetCoef, 0.5f);
    p.computeCoefs(0.75f);
    EXPECT_FLOAT_EQ(p.mDisCurrentCoef, 0.3125f);
    EXPECT_FLOAT_EQ(p.mDisTargetOffsetCoef, 0.15625f);
    EXPECT_FLOAT_EQ(p.mDisTargetCoef, 0.84375f);
}

// Once a step reached the end the start weight is 0: further steps take the
// target instead of dividing by it.
TEST(InterpParams, AStepAfterTheEndTakesTheTarget) {
    CInterpParams p;
    p.initEffDis(CKfCellID(5, 0), 1.0f, 0.0f);
    p.computeCoefs(1.0f);
    EXPECT_EQ(p.mH00, 0.0f);
    for (float t : {1.0f, 0.5f}) {
        p.computeCoefs(t);
        EXPECT_FALSE(std::isnan(p.mDisCurrentCoef) || std::isnan(p.mDisTargetOffsetCoef) ||
                     std::isnan(p.mDisTargetCoef));
        const float v =
            2.0f * p.mDisCurrentCoef - p.mDisTargetOffsetCoef * 9.0f + p.mDisTargetCoef * 9.0f;
        EXPECT_EQ(v, 9.0f) << t;
    }
}

TEST(InterpParams, RunAndDissolveSetUp) {
    CInterpParams p;
    p.mSeqFlag = true;
    p.mCWBRefresh = true;
    p.mNoInterp = true;
    p.mTime = 2.0f;
    p.initEffRun(CKfCellID(3, 1), CKfCellID(3, 2));
    EXPECT_TRUE(p.mEffRun);
    EXPECT_FALSE(p.mEffDis || p.mEffDisStart || p.mEffDisEnd || p.mOnKeyframe);
    EXPECT_FALSE(p.mSeqFlag || p.mCWBRefresh);
    EXPECT_TRUE(p.mNoInterp);
    EXPECT_EQ(p.mTime, 2.0f);
    EXPECT_TRUE(p.areCurrentKfNextKfSameReg());
    EXPECT_TRUE(p.areCurrentKfNextKfAdjacent());

    p.initEffDis(CKfCellID(9, 0), 1.0f, 0.0f);
    EXPECT_EQ(p.mCurrentKf, CKfCellID(3, 1));
    EXPECT_EQ(p.mNextKf, CKfCellID(9, 0));
    EXPECT_FALSE(p.mEffRun);
    EXPECT_EQ(p.mTime, 0.0f);
    EXPECT_FALSE(p.areCurrentKfNextKfSameReg());
}
