// The transitions of one logical M/E: its two partitions (each with its
// main ramp), its four program outputs and its normal mode. It answers the
// M/E's transition events (auto transition, cut, all-stop, preset black)
// addressed to a partition or a key ramp, under the M/E's mutex, and runs
// the mode's three per-field steps for the field task.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "api/cpi/AppObj.h"
#include "features/transition/ChainME.h"
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/FrFeatureTransition.h"
#include "features/transition/MEMode.h"
#include "features/transition/PGMOutput.h"
#include "features/wipe/FrFeatureComplexWipeGen.h"
#include "ids/DeviceID.h"

class ObjMap;
class CCPIDMgrIF;
class CSyncMutex;
class CTransitionMEIF;
class CFrFeatureME;
class CEMemMainRamp;

// The panel events of a transition.
enum eTransitionEvent : unsigned short {
    kEIDPerformAutoTrans = 67,
    kEIDPerformCut = 68,
    kEIDAllstop = 70,
    kEIDPstblk = 84,
};

// The logical M/Es the field task runs the transitions of, in order: the
// external DPM M/E too.
constexpr eLogicalMEId kTransitionFieldMEs[] = {kLogicalME1,   kLogicalME2, kLogicalME3,
                                                kLogicalMEPGM, kLogicalME4, kLogicalMEeDPM};

class CMETransitions : public CAppObj,
                       public CChainMEIF,
                       public CTransitionModeRouteIF,
                       public CKeyActiveIF {
public:
    // meDevice names the M/E's mutex ("MEMutex%lx"); map null registers
    // nothing; mgr null gives lever arms of no panels. keyerDevices (6,
    // may be null) are the key ramps' devices to take events for.
    CMETransitions(CDeviceID meDevice, eLogicalMEId me, SuiteIDType suite, ObjMap* map,
                   CTransitionMEIF& meIF, CCPIDMgrIF* mgr, const unsigned long* keyerDevices);
    ~CMETransitions() override;
    CMETransitions(const CMETransitions&) = delete;
    CMETransitions& operator=(const CMETransitions&) = delete;

    // The device of partition 0 or 1 of a logical M/E.
    static CDeviceID partitionDevice(eLogicalMEId me, int partition);

    // The M/E's four complex wipes, generator 0 to 3.
    CFrFeatureComplexWipe& getComplexWipe(int n) { return *mComplexWipes[n]; }

    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;
    // The same without the mutex (the caller holds it); false when refused.
    bool handleEvent(CpiEventData& event);

    // Per field, on the field task with the M/E mutexes held.
    // The mode is the M/E's mode of this field.
    //
    // An M/E at rest leaves its step out: planField (first, frameChanged
    // the frame's kTransitionStep flag taken once for the field) keeps the
    // step out when nothing it reads changed since a step that left every
    // member as it found it. An input noted after the plan (a chain's pull
    // between the halves) runs what is left of the field's step.
    void planField(bool frameChanged);
    void clearPendingMainCut(unsigned short pipelineLength) {
        if (runsStep())
            mode().clearPendingMainCut(pipelineLength);
    }
    void doTransitions() {
        if (runsStep())
            mode().doTransitions();
        else
            mTransitionsLeftOut = true;
    }
    void doOutputStacks();
    // Before the M/Es' steps: their objects' lines, asked for together.
    void prefetchField() const {
        if (!mLeaveOut)
            mode().prefetchField();
    }
    // Off (tests): the step runs every field.
    void setKeepingSteps(bool on) { mKeepSteps = on; }
    uint64_t getStepsLeftOut() const { return mStepsLeftOut; }
    // What changes the step's state outside it and outside a parameter
    // store moves this count (the ramps and key ramps hold it).
    void noteStepInput() { mStepInputs.fetch_add(1, std::memory_order_relaxed); }

    CFrFeaturePartition& getPartition(int p) { return *mPartitions[p]; }
    // The partitions' transition sublevels and the complex wipes'
    // sublevels follow the M/E's acquisition and its level assignments.
    void suiteAssign(SuiteIDType suite);
    void suiteRelease(SuiteIDType suite);
    void updateLevels();
    CFrFeatureComplexWipeGen& getComplexWipeGen(int n) { return *mComplexWipeGens[n]; }
    CMainRamp& getMainRamp(int p = 0) { return *mPartitions[p]->getMainRamp(); }
    CPGMOutput& getPGMOutput(int o) { return mOutputs[o]; }
    CMEMode& getMode() { return mode(); }
    bool isModeKeyActive(int partition, int key) const override;

    // What the suite's chains look up.
    bool hasKeyer(KeyerIDType keyer) const override { return getKeyRamp(keyer) != nullptr; }
    CKeyRamp* getKeyRamp(KeyerIDType keyer) const override {
        return mpModes[0]->getKeyRamp(static_cast<int>(keyer));
    }
    CMainRamp* getMainRamp(int partition) const override {
        return partition == 0 || partition == 1 ? mPartitions[partition]->getMainRamp() : nullptr;
    }
    eLogicalMEId getLogicalME() const { return mME; }

    // The transition sublevels' interpolation and recall, to the mode of
    // the field.
    void interpolate(int partition, CInterpParams& p) override {
        noteStepInput();
        mode().interpolate(partition, p);
    }
    void recallRegister(int partition, const CKfCellID& cell) override {
        noteStepInput();
        mode().recallRegister(partition, cell);
    }

private:
    CMEMode& mode() const;
    bool runsStep() {
        if (mLeaveOut && mStepInputs.load(std::memory_order_relaxed) != mPlannedInputs)
            mLeaveOut = false;
        return !mLeaveOut;
    }
    // Nothing in motion or pending in the step's own state.
    bool isAtRest(const CMEMode& m) const;
    // The bytes of what the step writes (ramps, key ramps, outputs, the
    // partitions' flags, the mode's fixed layouts), to see whether a step
    // left them as it found them.
    void takeImage(const CMEMode& m, std::vector<unsigned char>& image) const;
    // The largest image takeImage makes.
    size_t imageBound() const;
    uint64_t leverWalks() const;
    CEMemMainRamp& rampParam(int partition) const;

    eLogicalMEId mME;
    ObjMap* mpMap;
    CTransitionMEIF& mMEIF;
    CSyncMutex* mpMutex;
    // Before the partitions: their transition wipes read the generators.
    std::array<std::unique_ptr<CFrFeatureComplexWipe>, 4> mComplexWipes;
    std::array<std::unique_ptr<CFrFeatureComplexWipeGen>, 4> mComplexWipeGens;
    std::array<std::unique_ptr<CFrFeaturePartition>, kNumPartitionsPerME> mPartitions;
    std::array<CPGMOutput, kNumPGMOutputsPerME> mOutputs{};
    // Normal, program clean feed, mix-minus, split (both split modes).
    std::array<std::unique_ptr<CMEMode>, 4> mpModes;
    std::array<unsigned long, kNumPartitionsPerME + kNumKeyersPerME> mEventDevices{};
    int mNumEventDevices = 0;

    std::atomic<uint32_t> mStepInputs{0};
    bool mKeepSteps = true;
    // This field's plan.
    bool mLeaveOut = false;
    bool mCandidate = false;
    bool mTransitionsLeftOut = false;
    uint32_t mPlannedInputs = 0;
    uint32_t mPlannedMoves = 0;
    uint64_t mPlannedWalks = 0;
    uint32_t mPlannedRampSets[kNumPartitionsPerME] = {};
    // What the last step ran with, and whether it was a rest that left
    // its state as it found it.
    bool mKeep = false;
    // The equal stores of each ramp that the kept step made (the in-sync
    // machine stores the lever's value every field): a left-out step
    // leaves their count as the step would.
    uint32_t mRampSets[kNumPartitionsPerME] = {};
    uint32_t mInputsSeen = 0;
    uint32_t mMovesSeen = 0;
    const CMEMode* mpModeSeen = nullptr;
    std::vector<unsigned char> mImageBefore;
    std::vector<unsigned char> mImageAfter;
    uint64_t mStepsLeftOut = 0;
};

// The M/E feature as its transitions see it.
std::unique_ptr<CTransitionMEIF> makeTransitionMEAdapter(CFrFeatureME& me);
