// CFrFeatureME: a suite's logical M/E. In this form it follows its
// acquisition: told that a physical M/E slot was acquired for it, it
// registers with the resource manager as the M/E running on that slot;
// told that it was released, it leaves the slot. The hardware calculation
// reads its incarnation, its transition pause and its keyers and
// backgrounds.
#pragma once

#include <memory>

#include "core/FeatureBase.h"
#include "emem/MESplitModeIF.h"
#include "features/me/MECopySwap.h"
#include "frame/api/vorquillaHAL/HalCalcIF.h"
#include "frame/api/vorquillaHAL/MEBusSelector.h"
#include "ids/FrameDimensions.h"
#include "ids/PhysicalMEId.h"
#include "suites/LogicalMEIF.h"

class CAgent;
class CMEResourcesIF;
class ObjMap;
class CSyncMutex;
class CFrFeatureKeyer;
class CFrFeatureBkgd;
class CPGMOutputIF;
class CFrFeaturePartition;
class CMEGroup;

// The M/E modes: 0 normal, 1 program clean feed, 2 mix minus, 3 split, 4 the
// layered split.
enum eMEModeType : int {
    kMEModeNormal = 0,
    kMEModePgmCleanFeed = 1,
    kMEModeMixMinus = 2,
    kMEModeSplit = 3,
    kMEModeSplitLayered = 4,
};

// Where an M/E's split and join of its partition levels' enables go: the
// suite's master E-MEM and the M/E's local E-MEM.
class CMEPartitionEnablesIF {
public:
    virtual ~CMEPartitionEnablesIF() = default;
    virtual void joinLevelEnables(eLogicalMEId me) = 0;
    virtual void splitLevelEnables(eLogicalMEId me) = 0;
};

// The master E-MEM as an M/E's split and join target: frame message action
// 16 (join) or 17 (split) to the suite's master E-MEM, with the logical M/E
// as the first parameter.
class CMasterEMemPartitionEnables : public CMEPartitionEnablesIF {
public:
    static constexpr short kActionJoinLevelEnables = 16;
    static constexpr short kActionSplitLevelEnables = 17;

    CMasterEMemPartitionEnables(const CAgent& agent, SuiteIDType suite)
        : mAgent(agent), mSuite(suite) {}
    void joinLevelEnables(eLogicalMEId me) override { send(kActionJoinLevelEnables, me); }
    void splitLevelEnables(eLogicalMEId me) override { send(kActionSplitLevelEnables, me); }

private:
    void send(short action, eLogicalMEId me);

    const CAgent& mAgent;
    SuiteIDType mSuite;
};

class CFrFeatureME : public CFeatureBase,
                     public CMESplitModeIF,
                     public CLogicalMEIF,
                     public CHalMEIF {
public:
    static constexpr unsigned short kNumKeyers = kNumKeyersPerME;
    static constexpr unsigned short kNumBkgds = kNumBkgdsPerME;

    CFrFeatureME(CDeviceID device, SuiteIDType suite, ObjMap* map, eLogicalMEId logical);
    // An M/E of no suite and no slot, as the hardware calculation is driven
    // in tests.
    explicit CFrFeatureME(eMEincarnation incarnation);
    ~CFrFeatureME() override;
    CFrFeatureME(const CFrFeatureME&) = delete;
    CFrFeatureME& operator=(const CFrFeatureME&) = delete;

    eIOCReturnType processMsg(CFrameMsg& msg) override;
    // The M/E's own panel events go to its local E-MEM.
    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;
    // The M/E's local E-MEM; null for an M/E of no suite.
    CMEGroup* hcGetMEPortal() const { return mpLocalEMem.get(); }

    void lockMEMutex();
    void unlockMEMutex();
    bool isAcquired() const { return mPhysicalME >= 0; }
    // -1 when not acquired.
    int getPhyMEIdAcquired() const { return mPhysicalME; }
    SuiteIDType getSuiteID() const { return getFeatureSuiteID(); }
    eLogicalMEId getLogicalMEId() const override { return mLogical; }
    bool isEDPM() const override;

    eMEincarnation getMEincarnation() const override { return mIncarnation; }
    bool isTransitionPaused() const override { return mTransitionPaused; }
    void setTransitionPaused(bool paused) { mTransitionPaused = paused; }
    // Keyer or background 0 to 5; null where the M/E has none.
    virtual CFrFeatureKeyer* hcGetKeyer(unsigned short) { return nullptr; }
    virtual CFrFeatureBkgd* hcGetBkgd(unsigned short) { return nullptr; }
    bool hasKeyer(unsigned short keyer) override { return hcGetKeyer(keyer) != nullptr; }
    bool hasBkgd(unsigned short bkgd) override { return hcGetBkgd(bkgd) != nullptr; }
    // Program output 0 to 3, partition 0 (primary) or 1; null where none.
    CPGMOutputIF* getPGMOutputIF(eMEPGMOutputType) override { return nullptr; }
    virtual CFrFeaturePartition* hcGetPartition(unsigned short) { return nullptr; }
    bool isPartitionBackgroundActive(unsigned short partition) override;
    // The program output that feeds the second preview.
    unsigned short get2ndPvwSource() const override { return 1; }
    // The frame's aspect and the DPM and resizer sublevel visibility, as the
    // system options last announced them.
    bool is4x3Aspect() const { return mIs4x3; }
    bool areDPMSublevelsVisible() const { return mDPMSublevelsVisible; }
    bool areResizerSublevelsVisible() const { return mResizerSublevelsVisible; }

    eMEModeType getMeMode() const { return mMode; }
    bool isMESplit() const override {
        return mMode == kMEModeSplit || mMode == kMEModeSplitLayered;
    }
    // A new mode splits or joins the partition levels' enables.
    void setMode(eMEModeType mode);
    // Either may be null.
    void setEMemEnablesTargets(CMEPartitionEnablesIF* master, CMEPartitionEnablesIF* local) {
        mpMasterEnables = master;
        mpLocalEnables = local;
    }
    // Split while the M/E is in a split mode, joined otherwise.
    void updateEMemEnablesBasedOnMode();

private:
    // The acquired slot no longer has this M/E, nor the suites' aliases its
    // outputs.
    void releaseSlot(CMEResourcesIF& mgr);

    ObjMap* mpObjMap;
    eLogicalMEId mLogical;
    int mPhysicalME;
    CSyncMutex* mpMutex;
    eMEincarnation mIncarnation = kFullME;
    bool mTransitionPaused = false;
    bool mIs4x3 = false;
    bool mDPMSublevelsVisible = false;
    bool mResizerSublevelsVisible = false;
    eMEModeType mMode = kMEModeNormal;
    CMEPartitionEnablesIF* mpMasterEnables = nullptr;
    CMEPartitionEnablesIF* mpLocalEnables = nullptr;
    std::unique_ptr<CMEGroup> mpLocalEMem;
    CMECopySwap mCopySwap;
};
