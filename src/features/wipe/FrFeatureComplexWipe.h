// CFrFeatureComplexWipe: one of an M/E's four pattern wipe generators: the
// pattern, its positioner, rotation and aspect, a texture, a second pattern
// mixed in, repeats, modulation and a split offset, each interpolated group
// on its own path group, plus the two partition assignments of the split
// modes. Panels set the parameters directly; the transition wipes take the
// generator as their pattern source; E-MEM and copy/swap walk it in fixed
// orders that are part of the file formats. Five user wipes are kept in
// memory only.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "api/cpi/ParamChangeMark.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemParams.h"
#include "emem/KfPathGroup.h"
#include "emem/RegParamInterp.h"
#include "features/keyer/KeyerResourceAssign.h"
#include "features/wipe/BlockRegOps.h"
#include "features/wipe/GeneratorBlock.h"
#include "features/wipe/PathGroupFeature.h"
#include "features/wipe/WipePattern.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"

class ObjMap;
class CEMemSublevelStorage;

// What the owning M/E hears when the combined path type (hold false) or
// hold (true) of a generator changed.
using WipePathChanged = std::function<void(bool hold)>;

class CFrFeatureComplexWipe : public CPathGroupFeature,
                              public CBlockRegOps<CFrFeatureComplexWipe>,
                              public CCopySwapSaveLoadIF,
                              public CWipePattern {
public:
    static constexpr const char* kSection = "ComplexWipe";
    static constexpr int kNumUserWipes = 5;
    static constexpr int kNumParams = 38;
    static constexpr unsigned short kEIDSaveCurrentWipeToUserWipe = 135;
    static constexpr unsigned short kEIDLoadUserWipeToCurrentWipe = 136;

    // did: a kDIDMEWipeGen ID. The wipe answers its path groups' panel sets
    // itself and tells changed of a new combined type or hold.
    CFrFeatureComplexWipe(CDeviceID did, SuiteIDType suite, ObjMap* map,
                          WipePathChanged changed = nullptr);
    ~CFrFeatureComplexWipe() override;
    CFrFeatureComplexWipe(const CFrFeatureComplexWipe&) = delete;
    CFrFeatureComplexWipe& operator=(const CFrFeatureComplexWipe&) = delete;

    // The partition of the generator in split mode: fixed by its number.
    unsigned short splitAssignVal() const { return mGenerator == 2 || mGenerator == 3 ? 1 : 0; }
    unsigned short splitLayeredAssignVal() const {
        return static_cast<unsigned short>(mSplitLayeredAssign.getVal());
    }
    int getGenerator() const { return mGenerator; }
    CKfPathGroup& getPathGroup() { return mCombined; }
    CKfPathGroup& getComponentGroup(int order) { return *mComponents[order]; }

    // hold true recombines the hold flags, false the path types; the owner
    // is told only of a change.
    void updatePathGroupChanges(const bool& hold) override;

    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    // Slots 0 to 4; any other does nothing.
    void learnUserComplexWipe(unsigned short slot);
    void recallUserComplexWipe(unsigned short slot);

    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    // The texture takes no part in copy/swap.
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void doCopySwapRecall() override { doCopySwapRecall(CKfCellID::mCopySwapReg); }
    void doCopySwapRecall(const CKfCellID& cell);

    // The partition-boundary sublevel's share: the two assignments.
    void partitionBoundaryInterpolate(CInterpParams& p);
    void partitionBoundaryLearnRegister(CKfLearnSubOp& op);
    void partitionBoundaryRecallRegister(const CKfCellID& cell);
    void partitionBoundaryXferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to);
    void partitionBoundaryUndoRegister(const CKfCellID& cell);
    void partitionBoundaryUndoCWB();
    void partitionBoundaryClearWorkBuffer(eClearWorkBuffer mode);
    // In the M/E's register section, on a register's first keyframe only:
    // a "ComplexWipe" section of their own.
    void doPartitionBoundaryEMemSave(XMLNode& node);
    void doPartitionBoundaryEMemLoad(XMLNode& node);

    // Tests and copies reach the parameters themselves.
    CRegParamStateHdr& getSplitAssign() { return mSplitAssign; }
    // The owning M/E's effect test: while it answers true panels cannot
    // move the two assignments.
    void setEffectRunningCheck(const CKeyerResourceAssign::RunningCheck& running) {
        mSplitAssign.setRunningCheck(running);
        mSplitLayeredAssign.setRunningCheck(running);
    }
    CRegParamStateHdr& getSplitLayeredAssign() { return mSplitLayeredAssign; }
    // Set by every store that moves one of the pattern's values; the
    // hardware reading takes it, and reads the shape again only after one.
    CParamChangeMark& hcShapeMark() { return mShapeMark; }

private:
    friend class CBlockRegOps<CFrFeatureComplexWipe>;
    // The register operations' order.
    template <class F>
    void forEachRegOps(F&& f);
    template <class F>
    void forEachParam(F&& f);
    template <class F>
    void forEachGroup(F&& f);
    template <class F>
    void forCopySwapTail(F&& f);
    CKfPathGroup* pathGroupOf(unsigned long device) override;

    // The cells until the generator has its sublevel: the copy/swap and
    // undo registers. First, so it outlives the split assignments (the
    // pattern's parameters, a base, outlive it; none reads it as it ends).
    std::unique_ptr<CEMemSublevelStorage> mpStorage;
    CParamChangeMark mShapeMark;
    int mGenerator = 0;
    ObjMap* mpObjMap;
    WipePathChanged mChanged;
    CKeyerResourceAssign mSplitAssign;
    CKeyerResourceAssign mSplitLayeredAssign;
    CKfPathGroup mCombined;
    CKfPathGroup mRotationGroup;
    CKfPathGroup mPositionGroup;
    CKfPathGroup mModulationGroup;
    CKfPathGroup mMixGroup;
    CKfPathGroup mSplitGroup;
    // Each slot holds the 38 values in the E-MEM order; every kind fits a
    // float exactly.
    std::array<std::array<float, kNumParams>, kNumUserWipes> mUserWipes{};
    // Rotation, Position, Modulation, Mix, Split.
    std::array<CKfPathGroup*, 5> mComponents{};
};

extern template class CBlockRegOps<CFrFeatureComplexWipe>;
