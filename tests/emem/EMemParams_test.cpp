/*
 * Tests the parameters that keep a working value plus stored cells addressed by register and
 * keyframe. A typical test sets the working value, sends a learn operation through the sublevel or
 * a recall, undo, clear or interpolation through the feature, and then compares cells, working
 * value and set count. The fixtures bind their parameters in SetUp, which must come first because
 * binding attaches them to the feature and fills their user defaults. Header parameters share one
 * value among all keyframes of a register, and dual parameters keep two sets of limits and
 * defaults with one set selected. File tests write a value as text, spoil it and read it back.
 */
#include "emem/EMemParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "RegParamFixture.h"
#include "api/cpi/ParamChangeMark.h"
#include "api/cpi/ParamXml.h"

namespace e_mem_params_test {

namespace {

// Records what a parameter is asked to copy.
struct RecordingParam : CCopyParamIF {
    // The first list holds the destinations of copies taken from the working value; the second
    // holds pairs with the destination first and the source second.
    std::vector<CKfCellID> fromWorkingValue;
    std::vector<std::pair<CKfCellID, CKfCellID> > fromCell;
    void setCopyValue(const CKfCellID& cell) override { fromWorkingValue.push_back(cell); }
    void setCopyValue(const CKfCellID& destination, const CKfCellID& source) override {
        fromCell.emplace_back(destination, source);
    }
    void setCopyValue(const CKfCellID&, const CInterpParams&) override {}
    void recalcDerivatives(std::list<CKeyframe*>::const_iterator,
                           std::list<CKeyframe*>::const_iterator) override {}
    void interpolate(CInterpParams&) override {}
    void learnRegister(CKfLearnSubOp&) override {}
    void recallRegister(const CKfCellID&) override {}
    void xferRegister(const CEMemRegisterID&, const CEMemRegisterID&) override {}
    void undoRegister(const CKfCellID&) override {}
    void undoCWB() override {}
    void clearWorkBuffer(eClearWorkBuffer) override {}
};

// Counts destroyCopyKfs calls and destructor runs separately. The counters belong to the test and
// are reached by pointer, because the object is already gone when they are read.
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
    EXPECT_TRUE(op.isUndoNeeded());
    // Clipboard operation, first cell and creation object are not constructor arguments; these are
    // the values an operation starts with until a setter changes them.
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
    // A lone keyframe is both first and last, so code that handles the first keyframe must not
    // assume that another one follows.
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
        // The operation takes over the raw pointer. The two copies below are made after this call,
        // so all three refer to one creation object.
        op.setCreationObj(new CountingCreation(&destroyed, &deleted));
        CKfLearnSubOp copy(op);
        CKfLearnSubOp copyOfCopy(copy);
        copy.createCopyKfs(param);
        EXPECT_EQ(param.fromWorkingValue.size(), 1u);
        // The first destroy deletes the object at once instead of waiting for the last copy: both
        // counts are already 1 while two copies remain. The later calls through those copies must
        // find nothing left to delete.
        op.destroyCreationObj();
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(deleted, 1);
        copy.destroyCreationObj();
        copyOfCopy.destroyCreationObj();
        EXPECT_EQ(copy.getCreationObj(), nullptr);
        // With the shared object gone, creating copies through any holder does nothing, so the
        // list stays at one entry.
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
    // The constructor takes the source first, while setCopyValue takes the destination first. The
    // recorded pair shows that the item swaps them correctly.
    CKfCreateItemFromKf fromKf(source, CKfCellID(3, 2));
    fromKf.setCopyValue(param);
    ASSERT_EQ(param.fromCell.size(), 1u);
    EXPECT_EQ(param.fromCell[0].first, CKfCellID(3, 2));
    EXPECT_EQ(param.fromCell[0].second, source);
}

namespace {

// The weights as plain polynomials, in double.
struct Basis {
    // h00 weights the start value and h01 the target; h10 and h11 weight the slopes at the two
    // ends.
    double h00, h10, h01, h11;
};
// h00 and h01 add up to 1 for every t, which is what makes a dissolve between equal values stand
// still. At t = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125.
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
    // Exact comparison works here because 0.5 and its powers have exact binary forms; fractions
    // such as 0.1 above need a tolerance.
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
    // Each computeCoefs call works from the weights the previous call left, so a new dissolve has
    // to start here, with h00 back at 1 and h01 at 0.
    p.initEffDis(CKfCellID(5, 0), 1.0f, 0.0f);
    double v = start;
    const int fields = 25;
    for (int field = 1; field < fields; ++field) {
        const double t = static_cast<double>(field) / fields;
        p.computeCoefs(static_cast<float>(t));
        // The value carries the whole history: the old value is scaled down, the target share
        // already in it is taken out and the new target share is added. The start value itself is
        // not needed after the first field.
        v = v * p.mDisCurrentCoef - p.mDisTargetOffsetCoef * target + p.mDisTargetCoef * target;
        const Basis b = hermite(t);
        EXPECT_NEAR(v, b.h00 * start + b.h01 * target, 1e-4) << field;
        // The three coefficients sum to 1 with this sign, so a value that already equals the
        // target stays on it.
        EXPECT_NEAR(p.mDisCurrentCoef + p.mDisTargetCoef - p.mDisTargetOffsetCoef, 1.0, 1e-5);
    }
    p.initEffDis(CKfCellID(5, 0), 1.0f, 0.0f);
    p.computeCoefs(0.5f);
    EXPECT_FLOAT_EQ(p.mDisCurrentCoef, 0.5f);
    EXPECT_FLOAT_EQ(p.mDisTargetOffsetCoef, 0.0f);
    EXPECT_FLOAT_EQ(p.mDisTargetCoef, 0.5f);
    p.computeCoefs(0.75f);
    // Step from 0.5 to 0.75: h00 goes from 0.5 to 0.15625, so the current coefficient is 0.15625 /
    // 0.5 = 0.3125. The offset is that times the old h01, 0.3125 * 0.5 = 0.15625, and the target
    // coefficient is the new h01, 0.84375.
    EXPECT_FLOAT_EQ(p.mDisCurrentCoef, 0.3125f);
    EXPECT_FLOAT_EQ(p.mDisTargetOffsetCoef, 0.15625f);
    EXPECT_FLOAT_EQ(p.mDisTargetCoef, 0.84375f);
}

// Once a step reached the end the start weight is 0: further steps take the
// target instead of dividing by it.
TEST(InterpParams, AStepAfterTheEndTakesTheTarget) {
    CInterpParams p;
    p.initEffDis(CKfCellID(5, 0), 1.0f, 0.0f);
    // Reaching t = 1 leaves h00 at 0, the number the next step would divide by.
    p.computeCoefs(1.0f);
    EXPECT_EQ(p.mH00, 0.0f);
    for (float t : {1.0f, 0.5f}) {
        p.computeCoefs(t);
        EXPECT_FALSE(std::isnan(p.mDisCurrentCoef) || std::isnan(p.mDisTargetOffsetCoef) ||
                     std::isnan(p.mDisTargetCoef));
        const float v =
            2.0f * p.mDisCurrentCoef - p.mDisTargetOffsetCoef * 9.0f + p.mDisTargetCoef * 9.0f;
        // The old value 2 must drop out completely and 9 remain, even for the step whose t goes
        // back to 0.5.
        EXPECT_EQ(v, 9.0f) << t;
    }
}

TEST(InterpParams, RunAndDissolveSetUp) {
    CInterpParams p;
    // These are set beforehand to show what initEffRun touches: it clears mSeqFlag and mCWBRefresh
    // but leaves mNoInterp and mTime as they were.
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
    // A dissolve replaces only the next cell. The current one is still 3/1 from the run before, so
    // the two cells are now in different registers.
    EXPECT_EQ(p.mCurrentKf, CKfCellID(3, 1));
    EXPECT_EQ(p.mNextKf, CKfCellID(9, 0));
    EXPECT_FALSE(p.mEffRun);
    EXPECT_EQ(p.mTime, 0.0f);
    EXPECT_FALSE(p.areCurrentKfNextKfSameReg());
}

namespace {

// The least leaves over the base template: a range and the user default.
template <class T, class S>
struct KfLeaf : CRegParamBaseTemplate<T, S, CNonDualParam<T> > {
    KfLeaf(T initial, T lo, T hi, T def)
        : CRegParamBaseTemplate<T, S, CNonDualParam<T> >(100, kCPLWritable, initial) {
        // The limits belong to a base class that depends on the template arguments, so the calls
        // need this-> for the compiler to look them up there.
        this->setMin(lo);
        this->setMax(hi);
        this->setDefault(def);
    }
    using CRegParamBaseTemplate<T, S, CNonDualParam<T> >::operator=;
    // Called when the parameter is bound. It fills the cell that new pages are later copied from,
    // so a leaf that skipped it would hand out cells without its default.
    void initUserDefaultRegister() override {
        (*this)[CKfCellID::mUserDefaultReg] = this->getDefault();
    }
};

template <class T, class S>
struct DualLeaf : CRegParamBaseTemplate<T, S, CDualParam<T> > {
    // The two sets share a range but have defaults 10 and 20, so a test can tell from the value
    // alone which set answered.
    DualLeaf() : CRegParamBaseTemplate<T, S, CDualParam<T> >(101, kCPLWritable, 0) {
        this->setMin1(0);
        this->setMax1(100);
        this->setDefault1(10);
        this->setMin2(0);
        this->setMax2(100);
        this->setDefault2(20);
    }
    // Goes to the storage directly because indexing with mUserDefaultReg reaches only the selected
    // set, and both have to be filled whichever one is selected.
    void initUserDefaultRegister() override {
        S& s = this->getStorage();
        s.setUserDefault1(this->getDefault1());
        s.setUserDefault2(this->getDefault2());
    }
};

typedef KfLeaf<long, CKfStorage<CKfCell<long>, long> > LongParam;
typedef KfLeaf<float, CKfStorageHdr<float> > HdrParam;
typedef DualLeaf<short, CDualKfStorage<CKfCell<short>, short> > DualParam;

class RegParamBase : public RegParamFixture {
protected:
    void SetUp() override { bind({&mParam, &mHeader, &mDual}); }
    LongParam mParam{7, 0, 1000, 50};
    HdrParam mHeader{0.0f, -1.0f, 1.0f, 0.25f};
    DualParam mDual;
};

}  // namespace

TEST_F(RegParamBase, BindingFillsTheUserDefaultsAndNewPagesTakeThem) {
    EXPECT_EQ(mParam[CKfCellID::mUserDefaultReg], 50);
    EXPECT_EQ(mParam[CKfCellID(5, 2)], 50);  // new pages start as the user defaults
    // Header storage doesn't take the user default for its ordinary registers: register 5 still
    // reads 0, and only the user default register holds 0.25.
    EXPECT_FLOAT_EQ(mHeader[CEMemRegisterID(5)], 0.0f);
    EXPECT_FLOAT_EQ(mHeader[CKfCellID::mUserDefaultReg], 0.25f);
    EXPECT_EQ(mDual[CKfCellID::mUserDefaultReg], 10);
    mDual.set2Selected(true);
    EXPECT_EQ(mDual[CKfCellID::mUserDefaultReg], 20);
}

TEST_F(RegParamBase, LearnThenRecallAndTheChangeCount) {
    mParam = 300;
    learn(CKfLearnSubOp::kSubOpLearn, CKfCellID(5, 1));
    EXPECT_EQ(mParam[CKfCellID(5, 1)], 300);
    // The assignment of 300 counted as one set, and the learn brought the count back to 0. A
    // recall leaves it at 0 too, since the value came from a register and not from an operator.
    EXPECT_EQ(mParam.getSetCount(), 0u);
    mParam = 9;
    mFeature.recallRegister(CKfCellID(5, 1));
    EXPECT_EQ(mParam.getVal(), 300);
    EXPECT_EQ(mParam.getSetCount(), 0u);
    // A copy/swap recall counts as an operator change.
    mParam[CKfCellID::mCopySwapReg] = 44;
    mFeature.recallRegister(CKfCellID::mCopySwapReg);
    EXPECT_EQ(mParam.getVal(), 44);
    EXPECT_EQ(mParam.getSetCount(), 1u);
}

TEST_F(RegParamBase, UnspecifiedCellStoresNothing) {
    mParam = 300;
    learn(CKfLearnSubOp::kSubOpLearn, CKfCellID::mUnspecified);
    // A learn clears the set count even when it has no cell to store into. A modify without a cell
    // leaves the count at 1, so the pending change isn't lost.
    EXPECT_EQ(mParam.getSetCount(), 0u);
    EXPECT_EQ(mParam[CKfCellID(5, 0)], 50);
    mParam = 301;
    learn(CKfLearnSubOp::kSubOpModify, CKfCellID::mUnspecified);
    EXPECT_EQ(mParam.getSetCount(), 1u);
}

TEST_F(RegParamBase, SingleKeyframeModifyWritesOnlyAfterASet) {
    mParam[CKfCellID(5, 2)] = 20;
    mFeature.recallRegister(CKfCellID(5, 2));
    // ememSet moves the working value to 30 without counting a set, so the modify that follows
    // sees nothing to write and cell 5/2 keeps 20. The plain assignment of 40 is counted and gets
    // written.
    mParam.ememSet(30);  // not counted as a change
    learn(CKfLearnSubOp::kSubOpModify, CKfCellID(5, 2));
    EXPECT_EQ(mParam[CKfCellID(5, 2)], 20);
    mParam = 40;
    learn(CKfLearnSubOp::kSubOpModify, CKfCellID(5, 2));
    EXPECT_EQ(mParam[CKfCellID(5, 2)], 40);
    EXPECT_TRUE(mParam.hasChanged());
}

TEST_F(RegParamBase, ModifyAllNeedsTheChangedFlagAndConstrains) {
    CKfLearnSubOp op = subOp(CKfLearnSubOp::kSubOpModify, CKfCellID(5, 1));
    op.setModAll(true);
    // This assignment is counted as a set, yet the modify-all below still writes nothing: it goes
    // by the changed flag and not by the count.
    mParam = 600;
    mSublevel.learnRegister(op);  // the flag is not set yet
    for (uint8_t kf = 0; kf < 4; ++kf)
        EXPECT_EQ(mParam[CKfCellID(5, kf)], 50);
    // The call raises the flag even though it is passed 0. The next modify writes 600 to all four
    // keyframes of register 5, leaves register 6 alone, and clears both the count and the flag.
    mParam.setChange(0);
    mSublevel.learnRegister(op);
    for (uint8_t kf = 0; kf < 4; ++kf)
        EXPECT_EQ(mParam[CKfCellID(5, kf)], 600);
    EXPECT_EQ(mParam[CKfCellID(6, 0)], 50);
    EXPECT_EQ(mParam.getSetCount(), 0u);
    EXPECT_FALSE(mParam.hasChanged());
}

// The undo save of a learn, a modify and a copy: the old cell comes back.
TEST_F(RegParamBase, UndoOfLearnModifyAndCopyRestoresTheOldValues) {
    const CKfCellID cell(5, 3);
    for (CKfLearnSubOp::eSubOp code :
         {CKfLearnSubOp::kSubOpLearn, CKfLearnSubOp::kSubOpModify, CKfLearnSubOp::kSubOpCopyKfs}) {
        mParam[cell] = 111;
        mHeader[cell] = 0.5f;
        mParam = 222;
        mHeader = -0.5f;
        CKfLearnSubOp op = subOp(code, cell, true);
        // The copy operation writes its cells through this object, while learn and modify write
        // the current cell themselves. Setting it for all three lets one loop body serve them.
        op.setCreationObj(new CKfImplicitCreation(cell));
        mSublevel.learnRegister(op);
        op.destroyCreationObj();
        ASSERT_EQ(mParam[cell], 222) << code;
        ASSERT_FLOAT_EQ(mHeader[cell], -0.5f) << code;
        // Undo swaps the cell with the saved value, so a second undo is a redo: 222 becomes 111,
        // then 222, and 111 again after the third call.
        mFeature.undoRegister(cell);
        EXPECT_EQ(mParam[cell], 111) << code;
        EXPECT_FLOAT_EQ(mHeader[cell], 0.5f) << code;
        mFeature.undoRegister(cell);
        EXPECT_EQ(mParam[cell], 222) << code;
        mFeature.undoRegister(cell);
    }
}

TEST_F(RegParamBase, UndoOfTheWorkBufferSwapsTwice) {
    mParam[CKfCellID::mUndoReg] = 5;
    mParam = 9;
    // The working value and the undo register change places: 9 and 5 become 5 and 9, so a second
    // call restores 9. Neither swap counts as a set.
    mFeature.undoCWB();
    EXPECT_EQ(mParam.getVal(), 5);
    EXPECT_EQ(mParam.getSetCount(), 0u);
    mFeature.undoCWB();
    EXPECT_EQ(mParam.getVal(), 9);
}

TEST_F(RegParamBase, ClearWorkBufferModes) {
    const struct {
        int mode;
        long working, userDefault;
        uint32_t sets;
    } cases[] = {
        {kUserDefaultsToFactoryDefaults, 70, 50, 0},
        {kUserDefaultsToCurrentWB, 70, 70, 0},
        {kClearWBME, 900, 900, 1},
        {kClearWorkBufferSrcMemCurrToDefault, 900, 900, 1},
        {99, 900, 900, 1},
    };
    for (const auto& c : cases) {
        // Each row starts from user default 900 and working value 70. The first two modes change
        // only the user default, to 50 or to 70; the others, even the unknown 99, bring 900 into
        // the working value.
        mParam[CKfCellID::mUserDefaultReg] = 900;
        mParam = 70;
        // Clears the count left by the assignment above, so the sets column shows only what the
        // clear itself adds.
        mParam.clrChange();
        mFeature.clearWorkBuffer(eClearWorkBuffer(c.mode));
        // Every mode saves the old working value first, including those that don't change it, so
        // an undo after any clear finds 70.
        EXPECT_EQ(mParam[CKfCellID::mUndoReg], 70) << c.mode;
        EXPECT_EQ(mParam.getVal(), c.working) << c.mode;
        if (c.mode == kUserDefaultsToFactoryDefaults || c.mode == kUserDefaultsToCurrentWB) {
            EXPECT_EQ(mParam[CKfCellID::mUserDefaultReg], c.userDefault) << c.mode;
        }
        EXPECT_EQ(mParam.getSetCount(), c.sets) << c.mode;
    }
    // The restore passes the range.
    mParam[CKfCellID::mUserDefaultReg] = 5000;
    mFeature.clearWorkBuffer(kClearWBKeyer);
    EXPECT_EQ(mParam.getVal(), 1000);
    EXPECT_STREQ(clearWorkBufferName(kClearWBME), "kClearWBME");
    EXPECT_STREQ(clearWorkBufferName(eClearWorkBuffer(13)), "Unknown");
}

TEST_F(RegParamBase, SteppedInterpolationAndDissolve) {
    mParam[CKfCellID(5, 1)] = 10;
    mParam[CKfCellID(6, 0)] = 60;
    CInterpParams p;
    p.initEffRun(CKfCellID(5, 1), CKfCellID(5, 2));
    mParam = 3;
    // This storage does not blend: a run takes the current keyframe's 10 as it is. A dissolve
    // takes the next cell's 60 on its first and last fields and leaves the value alone between
    // them.
    mFeature.interpolate(p);
    EXPECT_EQ(mParam.getVal(), 10);
    EXPECT_EQ(mParam.getSetCount(), 0u);
    p.initEffDis(CKfCellID(6, 0), 1.0f, 0.0f);
    mParam = 3;
    mFeature.interpolate(p);  // first field
    EXPECT_EQ(mParam.getVal(), 60);
    p.mEffDisStart = false;
    mParam.ememSet(4);
    mFeature.interpolate(p);  // between: unchanged
    EXPECT_EQ(mParam.getVal(), 4);
    p.mEffDisEnd = true;
    mFeature.interpolate(p);
    EXPECT_EQ(mParam.getVal(), 60);
    p.mNoInterp = true;
    mParam = 8;
    mFeature.interpolate(p);
    EXPECT_EQ(mParam.getVal(), 8);
    // The assignment of 8 counted as a set, so a count of 0 shows that interpolate clears it even
    // when mNoInterp makes it leave the value alone.
    EXPECT_EQ(mParam.getSetCount(), 0u);
}

// The E-MEM stores of the working value set the parameter's change mark
// as a panel's set does.
TEST_F(RegParamBase, EveryEMemStoreOfTheWorkingValueSetsTheChangeMark) {
    CParamChangeMark mark;
    mParam.setChangeMark(&mark);
    mParam[CKfCellID(5, 1)] = 10;
    mParam[CKfCellID(6, 0)] = 60;
    mParam[CKfCellID::mUserDefaultReg] = 900;
    mParam = 1;
    // The order matters, because each store has to move the value away from what the one before
    // left: 1, 4, 60, 10, 60, 5, 900.
    const struct {
        const char* store;
        std::function<void()> run;
    } stores[] = {
        {"an E-MEM set", [&] { mParam.ememSet(4); }},
        {"a recall", [&] { mFeature.recallRegister(CKfCellID(6, 0)); }},
        {"a stepped effect", [&] {
             CInterpParams p;
             p.initEffRun(CKfCellID(5, 1), CKfCellID(5, 2));
             mFeature.interpolate(p);
         }},
        {"a dissolve's first field", [&] {
             CInterpParams p;
             p.initEffDis(CKfCellID(6, 0), 1.0f, 0.0f);
             mFeature.interpolate(p);
         }},
        {"an undo of the work buffer", [&] {
             mParam[CKfCellID::mUndoReg] = 5;
             mFeature.undoCWB();
         }},
        {"a clear to the user defaults", [&] { mFeature.clearWorkBuffer(kClearWBME); }},
    };
    for (const auto& s : stores) {
        const long before = mParam.getVal();
        // take answers the mark and clears it, so this call throws away what the previous store
        // left.
        mark.take();
        s.run();
        // Stops the test if the value did not move, since a store of an equal value sets no mark
        // and the check below would then blame the wrong thing.
        ASSERT_NE(mParam.getVal(), before) << s.store << " moved nothing";
        EXPECT_TRUE(mark.take()) << s.store;
    }
    // A recall of the value already there sets nothing.
    mFeature.recallRegister(CKfCellID(6, 0));
    mark.take();
    mFeature.recallRegister(CKfCellID(6, 0));
    EXPECT_FALSE(mark.take());
}

TEST_F(RegParamBase, HeaderStorageKeepsOneValuePerRegister) {
    mHeader = 0.75f;
    // Learned through keyframe 3 and recalled through keyframe 0: for header storage both address
    // the single value of register 5.
    learn(CKfLearnSubOp::kSubOpLearn, CKfCellID(5, 3));
    mHeader = 0.0f;
    mFeature.recallRegister(CKfCellID(5, 0));
    EXPECT_FLOAT_EQ(mHeader.getVal(), 0.75f);
    mFeature.xferRegister(CEMemRegisterID(5), CEMemRegisterID(6));
    EXPECT_FLOAT_EQ(mHeader[CEMemRegisterID(6)], 0.75f);
}

TEST_F(RegParamBase, DualRangeTwoLearnsItsOwnUserDefault) {
    mDual.set2Selected(true);
    CKfLearnSubOp op = subOp(CKfLearnSubOp::kSubOpLearn, CKfCellID(6, 1));
    // With this switch the learn stores the default of the selected set instead of the working
    // value, here the 20 of set 2.
    op.setToDefault(true);
    mSublevel.learnRegister(op);
    EXPECT_EQ(mDual[CKfCellID(6, 1)], 20);
    mDual.setToDefault(CKfCellID(6, 2));
    EXPECT_EQ(mDual[CKfCellID(6, 2)], 20);
}

TEST_F(RegParamBase, CopyValuesTransferAndIgnoredCodes) {
    mParam = 2000;  // held at the maximum
    EXPECT_EQ(mParam.getVal(), 1000);
    // Given a cell, ememSet writes only that cell. The working value stays at 1000, which is what
    // the next copy puts into 5/1.
    mParam.ememSet(999, CKfCellID(5, 0));
    mParam.setCopyValue(CKfCellID(5, 1));
    mParam.setCopyValue(CKfCellID(5, 2), CKfCellID(5, 0));
    CInterpParams p;
    p.initEffRun(CKfCellID(5, 2), CKfCellID(5, 3));
    // Given interpolation parameters, this storage copies the current keyframe's value, 999 from
    // cell 5/2, without blending.
    mParam.setCopyValue(CKfCellID(5, 3), p);
    EXPECT_EQ(mParam[CKfCellID(5, 1)], 1000);
    EXPECT_EQ(mParam[CKfCellID(5, 2)], 999);
    EXPECT_EQ(mParam[CKfCellID(5, 3)], 999);
    mFeature.xferRegister(CEMemRegisterID(5), CEMemRegisterID(6));
    EXPECT_EQ(mParam[CKfCellID(6, 2)], 999);
    const uint32_t sets = mParam.getSetCount();
    // Codes that are no learn, modify or copy must leave both the cell and the pending set count
    // untouched.
    for (int code : {0, 7, 10}) {
        learn(CKfLearnSubOp::eSubOp(code), CKfCellID(5, 1));
        EXPECT_EQ(mParam.getSetCount(), sets) << code;
        EXPECT_EQ(mParam[CKfCellID(5, 1)], 1000) << code;
    }
    mParam.setToDefault();
    // Without a cell, setToDefault goes back to the construction value 7, not to the user default
    // of 50.
    EXPECT_EQ(mParam.getVal(), 7);
}

TEST_F(RegParamBase, AssignmentKeepsEachParametersCells) {
    LongParam other(1, 0, 10, 5);
    other = 8;
    mParam[CKfCellID(5, 0)] = 77;
    // Assignment takes over value and limits, so the maximum drops to 10, but not the stored
    // cells: 77 stays although it is above the new maximum.
    mParam = other;
    EXPECT_EQ(mParam.getVal(), 8);
    EXPECT_EQ(mParam.getMax(), 10);
    EXPECT_EQ(mParam[CKfCellID(5, 0)], 77);
    LongParam copy(mParam);
    EXPECT_EQ(copy.getVal(), 8);
}

TEST(RegParamQuat, LearnOfTheQuaternionBaseSaysSo) {
    const CVectorQuat identity;
    // The base template has no learn of its own for quaternions. A type that doesn't override it
    // prints this message and stores nothing useful, so the exact text is what points to the
    // forgotten override.
    KfLeaf<CVectorQuat, CKfStorage<CKfInterpCell<CVectorQuat>, CVectorQuat> > q(identity, identity,
                                                                                identity, identity);
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, CKfCellID(5, 0), false, false, CKfCellID());
    testing::internal::CaptureStdout();
    q.learnRegister(op);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error: reached CRegParamBaseTemplate<>::learnRegister()!\n");
}

namespace {

typedef CRegParamTemplate<short, CKfStorage<CKfCell<short>, short> > KfShort;
typedef CRegParamHdrTemplate<float> HdrFloat;

class RangedRegParam : public RegParamFixture {
protected:
    // Only the members are bound. Parameters built inside a test stay unbound, so those tests use
    // just what works without a feature.
    void SetUp() override { bind({&mKf, &mHdr}); }
    // PID 4000 names the tag "BorderlineSize", 4002 "BorderlineOpacity".
    KfShort mKf{4000, kCPLWritable, 3, -100, 100};
    HdrFloat mHdr{4002, kCPLWritable, 0.5f, 0.0f, 1.0f};
};

}  // namespace

TEST_F(RangedRegParam, ConstructionSetsRangeDefaultsAndEveryHeaderRegister) {
    EXPECT_EQ(mKf.getVal(), 3);
    EXPECT_EQ(mKf.getFactoryDefault(), 3);
    EXPECT_EQ(mKf[CKfCellID::mUserDefaultReg], 3);
    for (uint32_t r : {0u, 999u, 1000u, 1003u})
        EXPECT_FLOAT_EQ(mHdr[CEMemRegisterID(r)], 0.5f) << r;
    // The header form clamps its factory default; the keyframed form does not.
    HdrFloat clamped(4002, kCPLWritable, 10.0f, 0.0f, 5.0f);
    KfShort unclamped(4000, kCPLWritable, 10, 0, 5);
    EXPECT_FLOAT_EQ(clamped.getVal(), 10.0f);
    EXPECT_FLOAT_EQ(clamped[CEMemRegisterID(7)], 10.0f);
    // Only the factory default is held to the maximum of 5; the working value and every register
    // keep the 10 that was passed in.
    EXPECT_FLOAT_EQ(clamped.getFactoryDefault(), 5.0f);
    EXPECT_EQ(unclamped.getFactoryDefault(), 10);
}

// One table for both ranged kinds: what a register file holds for a value and
// what reading it back gives.
TEST_F(RangedRegParam, KeyframedValuesRoundTripThroughTheFile) {
    const CKfCellID cell(5, 2);
    const struct {
        // 3 is the factory default and is therefore left out of the file. Reading a text without
        // the element has to give 3 back, which is why the cell is set to 77 before the read.
        short stored;
        bool written;
        const char* text;
    } cases[] = {{3, false, nullptr}, {-42, true, "-42"}, {100, true, "100"}};
    for (const auto& c : cases) {
        mKf[cell] = c.stored;
        RegFile file(cell);
        const std::string text = file.write(mKf);
        EXPECT_EQ(text.find("RegParam") != std::string::npos, c.written) << text;
        if (c.text) {
            EXPECT_NE(text.find("<RegParam name=\"BorderlineSize\" datatype=\"Undefined\">" +
                                std::string(c.text) + "</RegParam>"),
                      std::string::npos)
                << text;
        }
        mKf[cell] = 77;
        file.read(mKf, text);
        EXPECT_EQ(mKf[cell], c.stored) << c.stored;
    }
}

TEST_F(RangedRegParam, TextsThatHoldNoValueAreReportedAndKeepTheValue) {
    const CKfCellID cell(5, 1);
    const struct {
        const char* text;
        // 40000 doesn't fit a short and is reported like text that is no number, and the old 77
        // stays. 250 fits the type but not the range of -100 to 100, so it becomes the default 3
        // without a report. Surrounding spaces are accepted, trailing letters are not.
        short expected;
        bool reported;
    } cases[] = {
        {"abc", 77, true},     {"12abc", 77, true}, {"40000", 77, true},
        {" 12 ", 12, false},   {"250", 3, false},  // out of range: the range default
        {"-100", -100, false},
    };
    for (const auto& c : cases) {
        mKf[cell] = 77;
        testing::internal::CaptureStdout();
        // The datatype here differs from the "Undefined" that this parameter writes, and the value
        // still loads, so the element is found by its name and not by its type.
        RegFile(cell).read(
            mKf, std::string("<RegParam name=\"BorderlineSize\" datatype=\"Int16\">") + c.text +
                     "</RegParam>");
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(mKf[cell], c.expected) << c.text;
        EXPECT_EQ(out.find("ERROR:") != std::string::npos, c.reported) << c.text << out;
    }
    // A missing element and an element without text load the factory default.
    for (const char* text : {"", "<RegParam name=\"BorderlineSize\" datatype=\"Int16\"/>"}) {
        mKf[cell] = 77;
        RegFile(cell).read(mKf, text);
        EXPECT_EQ(mKf[cell], 3) << text;
    }
}

TEST_F(RangedRegParam, HeaderValuesTravelWithTheFirstKeyframeOnly) {
    // Nine significant digits are enough to bring back any single-precision float exactly, hence
    // the exact comparison at the end.
    mHdr[CEMemRegisterID(5)] = 0.1234567f;
    const std::string first = RegFile(CKfCellID(5, 0)).write(mHdr);
    // Every digit that tells floats apart: the value comes back bit for bit.
    EXPECT_NE(first.find("<RegHdr name=\"BorderlineOpacity\" datatype=\"Undefined\">0.123456702<"),
              std::string::npos)
        << first;
    // Keyframe 1 neither writes nor reads the header element. Without that rule each keyframe of a
    // register would repeat the shared value, and the last one loaded would win.
    EXPECT_EQ(RegFile(CKfCellID(5, 1)).write(mHdr).find("RegHdr"), std::string::npos);
    mHdr[CEMemRegisterID(5)] = 0.9f;
    testing::internal::CaptureStdout();
    RegFile(CKfCellID(5, 1)).read(mHdr, first);  // a later keyframe changes nothing
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FLOAT_EQ(mHdr[CEMemRegisterID(5)], 0.9f);
    RegFile(CKfCellID(5, 0)).read(mHdr, first);
    EXPECT_EQ(mHdr[CEMemRegisterID(5)], 0.1234567f);
}

TEST_F(RangedRegParam, WorkingValuesTravelForCopySwap) {
    mKf = -5;
    mHdr = 0.25f;
    // The second argument switches the file from cell 5/3 to the working values, so the checks
    // below read getVal and not the cell.
    RegFile cwb(CKfCellID(5, 3), true);
    const std::string kf = cwb.write(mKf);
    const std::string hdr = cwb.write(mHdr);
    mKf = 0;
    mHdr = 0.0f;
    cwb.read(mKf, kf);
    cwb.read(mHdr, hdr);
    EXPECT_EQ(mKf.getVal(), -5);
    EXPECT_FLOAT_EQ(mHdr.getVal(), 0.25f);
    // A changed factory default applies to the next save.
    mKf.setFactoryDefault(-5);
    EXPECT_EQ(cwb.write(mKf).find("RegParam"), std::string::npos);
}

TEST_F(RangedRegParam, HeaderLearnModifyCopyAndUndo) {
    const CKfCellID reg5(5, 2);
    mHdr = 0.75f;
    learn(CKfLearnSubOp::kSubOpLearn, reg5, true);  // header data off: nothing stored
    EXPECT_FLOAT_EQ(mHdr[reg5], 0.5f);
    EXPECT_EQ(mHdr.getSetCount(), 0u);
    // The header switch is off unless it is set, which is why the learn above stored nothing
    // although it still cleared the set count.
    CKfLearnSubOp op = subOp(CKfLearnSubOp::kSubOpLearn, reg5, true);
    op.setLearnHeaderDataOn(true);
    mHdr = 0.75f;
    mSublevel.learnRegister(op);
    EXPECT_FLOAT_EQ(mHdr[CEMemRegisterID(5)], 0.75f);
    mFeature.undoRegister(reg5);
    EXPECT_FLOAT_EQ(mHdr[CEMemRegisterID(5)], 0.5f);
    // This second undo acts as a redo and puts 0.75 back, the value the following steps rely on.
    mFeature.undoRegister(reg5);
    // Modify writes only after a set; modify-all only saves the undo value.
    learn(CKfLearnSubOp::kSubOpModify, reg5, true);
    EXPECT_FLOAT_EQ(mHdr[CEMemRegisterID(5)], 0.75f);
    mHdr = 0.25f;
    CKfLearnSubOp all = subOp(CKfLearnSubOp::kSubOpModify, reg5, true);
    all.setModAll(true);
    // The modify-all writes no header value and also leaves the set pending, so the single modify
    // after it still finds the change and stores 0.25.
    mSublevel.learnRegister(all);
    EXPECT_FLOAT_EQ(mHdr[CEMemRegisterID(5)], 0.75f);
    learn(CKfLearnSubOp::kSubOpModify, reg5, true);
    EXPECT_FLOAT_EQ(mHdr[CEMemRegisterID(5)], 0.25f);
    mFeature.undoRegister(reg5);
    EXPECT_FLOAT_EQ(mHdr[CEMemRegisterID(5)], 0.75f);
    // Copy writes the destination register at once.
    CKfLearnSubOp copy = subOp(CKfLearnSubOp::kSubOpCopyKfs, reg5, true);
    // The source is the operation's current register 5. Its stored 0.75 is copied, not the working
    // value of 0.25.
    copy.setDestReg(CKfCellID(6, 0));
    mSublevel.learnRegister(copy);
    EXPECT_FLOAT_EQ(mHdr[CEMemRegisterID(6)], 0.75f);
    EXPECT_FLOAT_EQ(mHdr[CKfCellID::mUndoReg], 0.75f);
}

// Header values between two keyframes: at either end and midway the value is
// the current register's; a dissolve cuts at its first and last fields.
TEST_F(RangedRegParam, HeaderValuesInterpolateByRegister) {
    mHdr[CEMemRegisterID(5)] = 0.2f;
    mHdr[CEMemRegisterID(6)] = 0.8f;
    CInterpParams p;
    for (float t : {0.0f, 0.5f, 1.0f}) {
        // Both cells lie in register 5, so there is one header value and the fraction can't
        // matter: 0.2 at each t.
        p.initEffRun(CKfCellID(5, 1), CKfCellID(5, 2));
        p.calcHermiteBasis(t);
        p.mNoInterp = true;  // no keyframes: a header value still applies
        mHdr = 0.0f;
        mFeature.interpolate(p);
        EXPECT_FLOAT_EQ(mHdr.getVal(), 0.2f) << t;
        EXPECT_EQ(mHdr.getSetCount(), 0u);
    }
    p.initEffRun(CKfCellID(5, 3), CKfCellID(6, 0));
    mFeature.interpolate(p);
    // Even with the next keyframe in register 6 a run does not blend toward 0.8; the current
    // register's value holds until the effect moves on.
    EXPECT_FLOAT_EQ(mHdr.getVal(), 0.2f);
    p.initEffDis(CKfCellID(6, 0), 1.0f, 0.0f);
    mFeature.interpolate(p);
    // A dissolve reads the register of the next cell, so the value jumps to 0.8 on the first
    // field. The 0.4 set below shows that the fields between leave it alone.
    EXPECT_FLOAT_EQ(mHdr.getVal(), 0.8f);
    p.mEffDisStart = false;
    mHdr = 0.4f;
    mFeature.interpolate(p);
    EXPECT_FLOAT_EQ(mHdr.getVal(), 0.4f);
    p.mEffDisEnd = true;
    mFeature.interpolate(p);
    EXPECT_FLOAT_EQ(mHdr.getVal(), 0.8f);
}

// Code 10 has no name in the parameter model; its elements carry the
// registry's name for it.
TEST(RegParamTypeName, DataTypeTenIsWrittenWithTheRegistrysName) {
    EXPECT_STREQ(cplTypeFileName(kCplUndefinedPreviouslyEChar8), "UndefinedPreviouslyEChar8");
    EXPECT_STREQ(cplTypeFileName(kCplPercent), "Percent");
    // A code without a name gives an empty string and not a null pointer, so the result can be
    // used in a comparison directly.
    EXPECT_STREQ(cplTypeFileName(21), "");
    CRegParamTyped<CRegParamKf<float>, kCplUndefinedPreviouslyEChar8> ten(4000, 0.0f, 0.0f, 1.0f);
    RegFile file(CKfCellID(5, 0), true);
    ten = 0.5f;
    const std::string text = file.write(ten);
    EXPECT_NE(text.find("<RegParam name=\"BorderlineSize\" datatype=\"UndefinedPreviouslyEChar8\">"
                        "0.5</RegParam>"),
              std::string::npos)
        << text;
    ten = 0.0f;
    file.read(ten, text);
    EXPECT_FLOAT_EQ(ten.getVal(), 0.5f);
}

namespace {

class SimpleRegParam : public RegParamFixture {
protected:
    void SetUp() override { bind({&mBool, &mBoolHdr, &mText, &mTextHdr, &mDual}); }
    // PIDs name the tags: 4110 "CKSecSuppressOn", 4125 "CKCoringOn",
    // 4507 "FrameName", 4509 "SuiteName".
    CRegParamBool mBool{4110, false};
    // The default is true so that false is the value that gets written; mBool has it the other way
    // round.
    CRegParamBoolHdr mBoolHdr{4125, true};
    // The default is a single space, which makes the empty string a different value that must be
    // saved.
    CRegParamString mText{4507, " "};
    CRegParamStringHdr mTextHdr{4509, "suite"};
    CDualRegParamSimple<CBoolean, CDualKfStorage<CKfCell<CBoolean>, CBoolean> > mDual{
        4111, kCPLWritable, false, false};
};

// Writes v into the addressed value, saves, spoils the value and loads.
template <class P, class T>
T roundTrip(P& p, const CKfCellID& cell, const T& v, std::string* text = nullptr) {
    // The value is overwritten with T() between save and load, so a read that did nothing would
    // show for any v other than T(). For header parameters the cell must be keyframe 0, because
    // header values are saved and loaded only there.
    p[cell] = v;
    RegFile file(cell);
    const std::string saved = file.write(p);
    if (text)
        *text = saved;
    p[cell] = T();
    file.read(p, saved);
    return p[cell];
}

}  // namespace

TEST_F(SimpleRegParam, BooleansStepAndTellThePanelsEveryField) {
    mBool[CKfCellID(5, 1)] = true;
    CInterpParams p;
    p.initEffRun(CKfCellID(5, 1), CKfCellID(5, 2));
    const unsigned short before = mBool.getCPLChangeCount();
    for (int field = 0; field < 3; ++field)
        mFeature.interpolate(p);
    EXPECT_TRUE(mBool.getBoolVal());
    // The count rises by one on each of the three fields, although the value changes only on the
    // first. Panels are told per field, not per change.
    EXPECT_EQ(mBool.getCPLChangeCount(), before + 3);
    // A recall tells the panels even when the value stays.
    mFeature.recallRegister(CKfCellID(5, 1));
    EXPECT_EQ(mBool.getCPLChangeCount(), before + 4);
    EXPECT_EQ(mBool.getSetCount(), 0u);
    // Modify-all writes every keyframe unconstrained; on the header it writes nothing.
    mBool = false;
    mBoolHdr = false;
    // Modify-all needs this flag on each parameter. The header one gets it as well, so its
    // unchanged true shows that the operation skips headers and not that a flag was missing.
    mBool.setChange(true);
    mBoolHdr.setChange(true);
    CKfLearnSubOp all = subOp(CKfLearnSubOp::kSubOpModify, CKfCellID(5, 0));
    all.setModAll(true);
    mSublevel.learnRegister(all);
    for (uint8_t kf = 0; kf < 4; ++kf)
        EXPECT_FALSE(static_cast<bool>(mBool[CKfCellID(5, kf)])) << int(kf);
    EXPECT_TRUE(static_cast<bool>(mBoolHdr[CEMemRegisterID(5)]));
}

TEST_F(SimpleRegParam, UndoOfLearnAndCopyRestoresTexts) {
    const CKfCellID cell(5, 1);
    mText[cell] = "old";
    mText = "new";
    learn(CKfLearnSubOp::kSubOpLearn, cell, true);
    EXPECT_EQ(mText[cell], "new");
    mFeature.undoRegister(cell);
    EXPECT_EQ(mText[cell], "old");
    CKfLearnSubOp copy = subOp(CKfLearnSubOp::kSubOpCopyKfs, CKfCellID(6, 0), true);
    copy.setLearnHeaderDataOn(true);
    // Source is register 6 and destination register 5, so "six" replaces "five" in the header
    // text.
    copy.setDestReg(CKfCellID(5, 0));
    mTextHdr[CEMemRegisterID(5)] = "five";
    mTextHdr[CEMemRegisterID(6)] = "six";
    mSublevel.learnRegister(copy);
    EXPECT_EQ(mTextHdr[CEMemRegisterID(5)], "six");
    EXPECT_EQ(mTextHdr[CKfCellID::mUndoReg], "six");
    mTextHdr = "learned";
    // The learn names keyframe 2, but a header text has one place per register, so it is read back
    // by register alone.
    CKfLearnSubOp hdr = subOp(CKfLearnSubOp::kSubOpLearn, CKfCellID(6, 2), true);
    hdr.setLearnHeaderDataOn(true);
    mSublevel.learnRegister(hdr);
    CEMemRegisterID six(6);
    EXPECT_EQ(mTextHdr.getRegisterValue(six), "learned");
}

TEST_F(SimpleRegParam, BooleansAndTextsRoundTripThroughTheFile) {
    const CKfCellID cell(5, 2);
    std::string text;
    EXPECT_TRUE(static_cast<bool>(roundTrip(mBool, cell, CBoolean(true), &text)));
    EXPECT_NE(text.find("<RegParam name=\"CKSecSuppressOn\" datatype=\"Bool\">true<"),
              std::string::npos)
        << text;
    EXPECT_FALSE(static_cast<bool>(roundTrip(mBool, cell, CBoolean(false), &text)));
    EXPECT_EQ(text.find("RegParam"), std::string::npos);  // the factory default
    const struct {
        const char* value;
        // Only quotes are escaped; a backslash is written as it is. A value may therefore end in a
        // backslash that stands right before the closing quote, and the reader must not take the
        // pair for an escaped quote.
        const char* written;  // null: not written
    } texts[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"", "\"\""},  // empty, and not the default " "
        {"C:\\V_FRAME\\", "\"C:\\V_FRAME\\\""},
        {"\\\"", "\"\\\\\"\""},
        {" ", nullptr},
    };
    for (const auto& t : texts) {
        EXPECT_EQ(roundTrip(mText, cell, std::string(t.value), &text), t.value) << t.value;
        if (t.written) {
            EXPECT_NE(text.find(std::string("<RegStr name=\"FrameName\" datatype=\"String\">") +
                                t.written + "</RegStr>"),
                      std::string::npos)
                << text;
        } else {
            EXPECT_EQ(text.find("RegStr"), std::string::npos) << text;
        }
    }
}

TEST_F(SimpleRegParam, UnreadableTextsAreReportedAndKeepTheValue) {
    const CKfCellID cell(5, 3);
    // The third element has a single quote mark, which can't both open and close the text, so it
    // is refused. An element without text and a missing element are not errors: both load the
    // default, a single space.
    const struct {
        const char* element;
        const char* expected;
        bool reported;
    } cases[] = {
        {"<RegStr name=\"FrameName\" datatype=\"String\">no quotes</RegStr>", "kept", true},
        {"<RegStr name=\"FrameName\" datatype=\"String\">\"open</RegStr>", "kept", true},
        {"<RegStr name=\"FrameName\" datatype=\"String\">\"</RegStr>", "kept", true},
        // Written before quotes were escaped: the last quote closes.
        {"<RegStr name=\"FrameName\" datatype=\"String\">\"a\"b\"</RegStr>", "a\"b", false},
        {"<RegStr name=\"FrameName\" datatype=\"String\"/>", " ", false},
        {"", " ", false},
    };
    for (const auto& c : cases) {
        mText[cell] = "kept";
        testing::internal::CaptureStdout();
        RegFile(cell).read(mText, c.element);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(mText[cell], c.expected) << c.element;
        EXPECT_EQ(out.find("ERROR: RegStr \"FrameName\"") != std::string::npos, c.reported)
            << c.element << out;
    }
    // None of these spellings is taken as a boolean. The cell is set to true first, so "0" would
    // show if it were read as false.
    for (const char* word : {"1", "0", "TRUE", "yes"}) {
        mBool[cell] = true;
        testing::internal::CaptureStdout();
        RegFile(cell).read(mBool, std::string("<RegParam name=\"CKSecSuppressOn\" "
                                              "datatype=\"Bool\">") +
                                      word + "</RegParam>");
        EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR:"), std::string::npos);
        EXPECT_TRUE(static_cast<bool>(mBool[cell])) << word;
    }
}

TEST_F(SimpleRegParam, HeaderTextsAndBooleansTravelWithTheFirstKeyframe) {
    EXPECT_EQ(mTextHdr[CEMemRegisterID(12)], "suite");
    // Any keyframe number of register 12 reads the same header value.
    EXPECT_TRUE(static_cast<bool>(mBoolHdr[CKfCellID(12, 5)]));
    std::string text;
    EXPECT_EQ(roundTrip(mTextHdr, CKfCellID(5, 0), std::string("a \"b\""), &text), "a \"b\"");
    EXPECT_NE(text.find("<RegHdrStr name=\"SuiteName\" datatype=\"String\">"), std::string::npos);
    mTextHdr[CEMemRegisterID(5)] = "other";
    EXPECT_EQ(RegFile(CKfCellID(5, 2)).write(mTextHdr).find("RegHdrStr"), std::string::npos);
    RegFile(CKfCellID(5, 2)).read(mTextHdr, text);
    EXPECT_EQ(mTextHdr[CEMemRegisterID(5)], "other");
    EXPECT_FALSE(static_cast<bool>(roundTrip(mBoolHdr, CKfCellID(6, 0), CBoolean(false), &text)));
    EXPECT_NE(text.find("<RegHdr name=\"CKCoringOn\" datatype=\"Bool\">false<"), std::string::npos);
    CRegisterParamsSystemInfo info;
    info.setRegisterNumber(CKfCellID(7, 0));
    mTextHdr.setToCurrentFileValue("from file", info);
    EXPECT_EQ(mTextHdr[CEMemRegisterID(7)], "from file");
    // From here on the working value is the target although the info still names register 7.
    info.setUseCWB(true);
    mText.setToCurrentFileValue("cwb", info);
    EXPECT_EQ(mText.getVal(), "cwb");
}

TEST_F(SimpleRegParam, DualSetsKeepTheirOwnDefaults) {
    testing::internal::CaptureStdout();
    CDualRegParamSimple<CBoolean, CDualKfStorage<CKfCell<CBoolean>, CBoolean> > clamped(
        4111, kCPLWritable, false, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Setting factory default to maximum value!\n");
    // Only the factory default was held to the maximum; the default passed in stays true, so the
    // two can differ after construction.
    EXPECT_FALSE(static_cast<bool>(clamped.getFactoryDefault2()));
    EXPECT_TRUE(static_cast<bool>(clamped.getDefault2()));

    // The clear below brings this true into the user default of the selected set 2 and leaves set
    // 1 at false.
    mDual.setDefault2(true);
    mDual.set2Selected(true);
    mFeature.clearWorkBuffer(kUserDefaultsToFactoryDefaults);
    EXPECT_TRUE(static_cast<bool>(mDual.getStorage().getUserDefault2()));
    EXPECT_FALSE(static_cast<bool>(mDual.getStorage().getUserDefault1()));
    CKfLearnSubOp op = subOp(CKfLearnSubOp::kSubOpLearn, CKfCellID(6, 3));
    op.setToDefault(true);
    mSublevel.learnRegister(op);
    EXPECT_TRUE(static_cast<bool>(mDual[CKfCellID(6, 3)]));
}

TEST(TypedRegParam, DataTypesWrapAndTags) {
    // Both parameters have range 0 to 3, but they treat the limit differently: the state wraps, so
    // 4 becomes 0 and -1 becomes 3, while the Int16 stops at 3.
    CRegParamState state(4000, 0, 0, 3);
    CRegParamInt16 clamp(4000, 0, 0, 3);
    state = 4;
    clamp = 4;
    EXPECT_EQ(state.getVal(), 0);
    EXPECT_EQ(clamp.getVal(), 3);
    state = -1;
    EXPECT_EQ(state.getVal(), 3);
    CRegParamDegreeHdr angle(4003, 0.0f, 0.0f, 360.0f);
    // Angles wrap by a full turn, 370 - 360 = 10 and -10 + 360 = 350. Exactly 360 is the upper
    // limit itself and stays, so it does not turn into 0.
    const float angles[][2] = {{370.0f, 10.0f}, {-10.0f, 350.0f}, {360.0f, 360.0f}};
    for (const auto& a : angles) {
        angle = a[0];
        EXPECT_FLOAT_EQ(angle.getVal(), a[1]) << a[0];
    }
    // A tag passed to the constructor takes the place of the one looked up from the PID.
    CRegParamFloat named(4000, 0.0f, 0.0f, 1.0f, "Trans_Pt_1");
    CRegParamFloat unnamed(4000, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(named.getTag(), "Trans_Pt_1");
    EXPECT_EQ(unnamed.getTag(), "BorderlineSize");
    const struct {
        eCPLDataType type;
        eCPLDataType expected;
    } types[] = {
        {CRegParamIRE(1, 0.0f, 0.0f, 1.0f).getDataType(), kCplIRE},
        {CRegParamSourceID(1, 0, 0, 9).getDataType(), kCplUInt16},
        {CRegParamBoolHdr(1, true).getDataType(), kCplBool},
        {CRegParamUInt32Hdr(1, 0, 0, 9).getDataType(), kCplUInt32},
        {CRegParamPercent(1, 0.0f, 0.0f, 1.0f, "P").getDataType(), kCplPercent},
        {CRegParamString(1, "").getDataType(), kCplString},
    };
    for (const auto& t : types)
        EXPECT_EQ(t.type, t.expected);
    // A copy is not counted again in the memory check.
    CRegParamUInt16 counted(4000, 1, 0, 9);
    CMemoryCheck check(nullptr);
    check.computeCounts();
    // Other parameters alive at this point may be included, so the count is compared with this
    // earlier reading and not with a fixed number. computeCounts must run again before the second
    // reading.
    const long params = check.getParamCount();
    CRegParamUInt16 copy(counted);
    check.computeCounts();
    EXPECT_EQ(check.getParamCount(), params);
    EXPECT_EQ(copy.getVal(), 1);
}

TEST(TypedRegParam, SecondsAndFramesFollowTheValue) {
    // The duration in seconds has to follow the value on every path that changes it: assignment,
    // recall, undo, interpolation and the return to the default. Each step below uses a number
    // different from the last, so a path that forgot to update it would show the previous one.
    CRegSecFrames duration(4000, 1.5f, 0.0f, 100.0f);
    EXPECT_FLOAT_EQ(duration.getDurationInSeconds(), 1.5f);
    duration = 2.0f;
    EXPECT_FLOAT_EQ(duration.getDurationInSeconds(), 2.0f);
    duration[CEMemRegisterID(9)] = 7.0f;
    duration.recallRegister(static_cast<unsigned short>(9));
    EXPECT_FLOAT_EQ(duration.getDurationInSeconds(), 7.0f);
    duration[CKfCellID::mUndoReg] = 3.0f;
    duration.undoCWB();
    EXPECT_FLOAT_EQ(duration.getDurationInSeconds(), 3.0f);
    CInterpParams p;
    // Register 9 still holds 7 from above, and the run takes it from the current cell.
    p.initEffRun(CKfCellID(9, 0), CKfCellID(9, 1));
    duration.interpolate(p);
    EXPECT_FLOAT_EQ(duration.getDurationInSeconds(), 7.0f);
    duration.setToDefault();
    EXPECT_FLOAT_EQ(duration.getDurationInSeconds(), 1.5f);
}

namespace {

typedef CDualRegParamTemplate<short, CDualKfStorage<CKfCell<short>, short> > DualKfShort;

class DualRegParam : public RegParamFixture {
protected:
    void SetUp() override {
        testing::internal::CaptureStdout();
        // Built here and not as a plain member, so that the message printed by the constructor can
        // be captured. It has to exist before bind takes its address. The first default, 50, lies
        // above its maximum of 40 on purpose.
        mKf = std::make_unique<DualKfShort>(4000, kCPLWritable, 50, 0, 40, 5, 0, 10);
        mConstruction = testing::internal::GetCapturedStdout();
        bind({mKf.get(), &mHdr, &mScreen});
    }
    std::unique_ptr<DualKfShort> mKf;
    std::string mConstruction;
    CDualRegParamHdrTemplate<float> mHdr{4002, kCPLWritable, 0.5f, 0.0f, 1.0f, 2.0f, 0.0f, 4.0f};
    CDualRegParamScreenUnitHdr mScreen{4006, 1.0f, -2.0f, 2.0f, 3.0f, -8.0f, 8.0f};
};

}  // namespace

TEST_F(DualRegParam, FactoryDefaultsAreBoundedAndBothUserDefaultsStartThere) {
    EXPECT_EQ(mConstruction, "Setting factory default to maximum value!\n");
    EXPECT_EQ(mKf->getFactoryDefault1(), 40);
    EXPECT_EQ(mKf->getDefault1(), 50);
    // User default 1 comes from the bounded factory default of 40, while getDefault1 still answers
    // the 50 that was passed in.
    EXPECT_EQ(mKf->getUserDefault1(), 40);
    EXPECT_EQ(mKf->getUserDefault2(), 5);
    // From here the calls without a number act on set 2; those ending in 1 or 2 keep naming their
    // own set.
    mKf->set2Selected(true);
    EXPECT_EQ(mKf->getFactoryDefault(), 5);
    EXPECT_EQ(mKf->getFactoryDefault1(), 40);
    EXPECT_EQ((*mKf)[CKfCellID::mUserDefaultReg], 5);
    EXPECT_EQ(mKf->getUserDefault1(), 40);
    mKf->setFactoryDefault(99);  // unbounded, set 2 only
    EXPECT_EQ(mKf->getFactoryDefault2(), 99);
    EXPECT_EQ(mKf->getFactoryDefault1(), 40);
    *mKf = 30;  // the constraint of set 2
    // 30 would be legal in set 1, whose maximum is 40, but the selected set 2 ends at 10.
    EXPECT_EQ(mKf->getVal(), 10);
}

TEST_F(DualRegParam, HeaderRegistersAreSharedAndTheUserDefaultFollowsTheSet) {
    for (uint32_t r : {0u, 999u, 1000u, 1003u})
        EXPECT_FLOAT_EQ(mHdr[CEMemRegisterID(r)], 0.5f) << r;
    EXPECT_FLOAT_EQ(mHdr[CKfCellID::mUserDefaultReg], 0.5f);
    mHdr.set2Selected(true);
    EXPECT_FLOAT_EQ(mHdr[CKfCellID::mUserDefaultReg], 2.0f);
    // Only the user default follows the selected set; register 7 has one value for both.
    EXPECT_FLOAT_EQ(mHdr[CEMemRegisterID(7)], 0.5f);
    EXPECT_FLOAT_EQ(mHdr.getUserDefault1(), 0.5f);
    // Header learning works on the shared register values.
    mHdr = 3.0f;
    CKfLearnSubOp op = subOp(CKfLearnSubOp::kSubOpLearn, CKfCellID(5, 1), true);
    op.setLearnHeaderDataOn(true);
    mSublevel.learnRegister(op);
    mHdr.set2Selected(false);
    // 3.0 was learned under set 2, whose range goes up to 4. Going back to set 1, whose maximum is
    // 1, does not change what is stored.
    EXPECT_FLOAT_EQ(mHdr[CEMemRegisterID(5)], 3.0f);
    mFeature.undoRegister(CKfCellID(5, 0));
    EXPECT_FLOAT_EQ(mHdr[CEMemRegisterID(5)], 0.5f);
}

TEST_F(DualRegParam, ScreenUnitsRoundTripWithTheFirstKeyframe) {
    std::string text;
    EXPECT_FLOAT_EQ(roundTrip(mScreen, CKfCellID(5, 0), -1.25f, &text), -1.25f);
    EXPECT_NE(text.find("<RegHdrScreenUnit name=\"PathType\" datatype=\"ScreenUnit\">-1.25<"),
              std::string::npos)
        << text;
    mScreen[CEMemRegisterID(5)] = 1.5f;
    EXPECT_EQ(RegFile(CKfCellID(5, 1)).write(mScreen).find("RegHdrScreenUnit"), std::string::npos);
    RegFile(CKfCellID(5, 1)).read(mScreen, text);
    EXPECT_FLOAT_EQ(mScreen[CEMemRegisterID(5)], 1.5f);
    // Read back outside the selected set's limits: the set's default.
    testing::internal::CaptureStdout();
    // 6 lies outside the -2 to 2 of set 1, so the register gets that set's default of 1. The same
    // element loads as 6 once set 2 with its range of -8 to 8 is selected.
    RegFile(CKfCellID(5, 0))
        .read(mScreen,
              "<RegHdrScreenUnit name=\"PathType\" datatype=\"ScreenUnit\">6</RegHdrScreenUnit>");
    // Ends the capture without checking the text; only the resulting value matters here.
    testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(mScreen[CEMemRegisterID(5)], 1.0f);
    mScreen.set2Selected(true);
    RegFile(CKfCellID(5, 0))
        .read(mScreen,
              "<RegHdrScreenUnit name=\"PathType\" datatype=\"ScreenUnit\">6</RegHdrScreenUnit>");
    EXPECT_FLOAT_EQ(mScreen[CEMemRegisterID(5)], 6.0f);
    testing::internal::CaptureStdout();
    RegFile(CKfCellID(5, 0))
        .read(mScreen,
              "<RegHdrScreenUnit name=\"PathType\" datatype=\"ScreenUnit\">6 m</RegHdrScreenUnit>");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR:"), std::string::npos);
    // "6 m" is reported instead of being read up to the space, and the register keeps its earlier
    // 6.
    EXPECT_FLOAT_EQ(mScreen[CEMemRegisterID(5)], 6.0f);
}

}  // namespace e_mem_params_test
