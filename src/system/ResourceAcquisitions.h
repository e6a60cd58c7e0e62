// The resource manager's part that keeps the suites' shares of the frame:
// the physical-M/E table (which logical M/E feature runs on which slot),
// the shared DPM pools and their display in the system state, the
// follow-ups of every acquisition change, and the suite-assignment
// non-volatile file.
#pragma once

#include "ids/IdTypes.h"
#include "ids/SuiteID.h"
#include "runtime/SynchronizationObject.h"
#include "suites/Enums_fwd.h"

class CSysResourceMgr;
class CPhysicalME;
class CFrFeatureME;
class CFrFeatureBkgdGen;
class CAcquisitionManager;
class CPermissionDPMPools;
class CDeviceID;
class XMLNode;

class CResourceAcquisitions {
public:
    static constexpr int kNumSlots = 9;
    // The tag of the DPM pools' section in the suite-assignment file.
    static constexpr const char* kDPMPoolsTag = "3";

    explicit CResourceAcquisitions(CSysResourceMgr& mgr);
    ~CResourceAcquisitions();
    CResourceAcquisitions(const CResourceAcquisitions&) = delete;
    CResourceAcquisitions& operator=(const CResourceAcquisitions&) = delete;

    // The physical-M/E table, filled from the M/E acquisition map.
    void attachPhysicalMEs();
    // Empties the table before the slots go.
    void detachPhysicalMEs();
    bool registerAcquiredME(ePhysicalMEId slot, CFrFeatureME* me);
    bool unregisterAcquiredME(ePhysicalMEId slot);
    CPhysicalME* getPhysicalME(ePhysicalMEId slot) const;
    CFrFeatureME* getLogicalME(ePhysicalMEId slot) const;
    CFrFeatureME* getLogicalME(eLogicalMEId logical, SuiteIDType suite) const;
    bool isLogicalMEAcquired(eLogicalMEId logical, SuiteIDType suite) const;
    int getPhyMEIdAcquired(eLogicalMEId logical, SuiteIDType suite) const;
    // -1 for a slot outside 0 to 8 or one no logical M/E runs on.
    int getMeIncarnation(ePhysicalMEId slot) const;
    bool isAcquiredAsME(ePhysicalMEId slot) const;
    bool isAcquiredAsEDPM(ePhysicalMEId slot) const;
    // The suite's acquired-M/E list item of the logical M/E follows the
    // slot it now runs on.
    void updateAcquiredMEListItem(eLogicalMEId logical, SuiteIDType suite);

    // Acquisition.
    void performDefaultAcquisition();
    CFrFeatureBkgdGen* hcGetBkgdGen(BkgdGenIDType generator) const;
    CAcquisitionManager* getAcquisitionMgrPtr() const;
    bool setAcquirability(const CDeviceID& physical, bool acquirable);
    bool registerPOUwithAcquisitionGroup(unsigned long did, EncodingType type,
                                         eAcqisitionListSelector selector);
    static unsigned long enforceSuiteAssignRules(const CDeviceID& requested,
                                                 const CDeviceID& other);

    // Change notifications.
    void acquisitionChangeNotify(const CDeviceID& did, SuiteIDType suite, bool acquired);
    void acquisitionChangeNotify(EncodingType type, SuiteIDType suite, bool acquired);
    void notifyAssignChange(eLogicalMEId logical, SuiteIDType suite, bool acquired);
    // At start-up: each physical M/E's holder suite profile learns its
    // logical M/E, as a later acquisition would tell it.
    void notifyStartUpMEAssignments();
    int setSuiteAssignEventStatus(eSuiteAssignEventStatus status, SuiteIDType suite);
    void clearSuiteResourceAllocator();
    // The suite's master E-MEM recomputes which levels its sublevels join.
    void recomputeLevelAssignments(SuiteIDType suite);
    // A change named by a control point: that control point's suite.
    void assignmentChangeNotify(const CDeviceID& did, short cpid, bool acquired);
    // Both suites recompute their levels, then the M/E re-entries are
    // checked; the check's answer. Assignments and releases alike.
    bool updateDataThatChangesOnAllSuiteAssignments();
    void setAllItemsAsDesiredByDefaultSuite();
    void showAcquiredMEList(SuiteIDType suite) const;

    // The suite-assignment file.
    void saveSuiteAssignNV(XMLNode& node);
    void loadSuiteAssignNV(XMLNode& node);
    bool isNVDirty();
    // Every GPI output of both suites goes back; with the resource mutex
    // busy for 10 ms nothing changes. Always true.
    bool releaseAllGPIOutputs();

    // DPM pools.
    CPermissionDPMPools& getDPMPools() { return *mpDPMPools; }
    void allocatePooledResources();
    // The first call only.
    void allocatePooledResourcesOnce();
    void setAcquiredTE(SuiteIDType suite);
    bool iDPMrequest(SuiteIDType suite);
    void iDPMrelease(SuiteIDType suite);
    bool eDPMrequest(SuiteIDType suite);
    void eDPMrelease(SuiteIDType suite);
    bool isEDPMAcquired(SuiteIDType suite) const;
    unsigned short getAcquiredEDPMCount(SuiteIDType suite) const;
    bool canEDPMbeAcquired(SuiteIDType suite) const;
    void acquireCamerasAndTransformEngines(SuiteIDType suite);
    void releaseCamerasAndTransformEngines(SuiteIDType suite);
    // The pool-size events: the suite's new internal or external share.
    bool setTEPoolSize(SuiteIDType suite, unsigned short size);
    bool setEDPMPoolSize(SuiteIDType suite, unsigned short size);

private:
    void showUsed(SuiteIDType suite);

    CSysResourceMgr& mMgr;
    CPhysicalME* mpSlots[kNumSlots];
    mutable CSyncMutex mMEMutex;
    CPermissionDPMPools* mpDPMPools;
    bool mPoolsAllocated;
};
