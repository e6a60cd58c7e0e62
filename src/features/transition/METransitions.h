// The transitions of one logical M/E: its two partitions (each with its
// main ramp), its four program outputs and its normal mode. It answers the
// M/E's transition events (auto transition, cut, all-stop, preset black)
// addressed to a partition or a key ramp, under the M/E's mutex, and runs
// the mode's three per-field steps for the field task.
#pragma once

#include <array>
#include <memory>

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
    void clearPendingMainCut(unsigned short pipelineLength) {
        mode().clearPendingMainCut(pipelineLength);
    }
    void doTransitions() { mode().doTransitions(); }
    void doOutputStacks() { mode().doOutputStacks(); }
    // Before the M/Es' steps: their objects' lines, asked for together.
    void prefetchField() const { mode().prefetchField(); }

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
    void interpolate(int partition, CInterpParams& p) override { mode().interpolate(partition, p); }
    void recallRegister(int partition, const CKfCellID& cell) override {
        mode().recallRegister(partition, cell);
    }

private:
    CMEMode& mode() const;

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
};

// The M/E feature as its transitions see it.
std::unique_ptr<CTransitionMEIF> makeTransitionMEAdapter(CFrFeatureME& me);
