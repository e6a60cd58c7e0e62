// CAcquisitionManager: the one way into the acquisition maps. It keeps one
// map per encoding type of physical device IDs, answers the panels' assign
// and release events for the sender's suite, reports each outcome as the
// suite's assign status, has the system recompute what follows from the
// acquisitions, and saves and loads all of them as one file section.
#pragma once

#include <functional>
#include <map>

#include "core/FeatureBase.h"
#include "suites/AcquisitionState.h"

class ObjMap;
class CSyncMutex;
class CAcquisitionMapIF;
class XMLNode;
class CpiEventData;
class CSuiteResourcesIF;

class CAcquisitionManager : public CFeatureBase {
public:
    // Panel events it answers.
    enum eEvent : unsigned short {
        kEIDSuiteAssignResource = 1200,
        kEIDSuiteReleaseResource = 1201,
        kEIDSuiteReleaseResourcesAll = 1203,
        kEIDSuiteAcquireDesired = 1204,
    };
    // A device ID of a 32-bit event value.
    static constexpr unsigned long kDeviceIDBytes = 4;
    // The field only tries the resource mutex, so waiting for it never holds
    // up a field; the bound catches a holder that hangs. A field preempted
    // while it holds the mutex on a loaded host keeps it for far longer than
    // one field's phases, and a panel event given up then is lost.
    static constexpr long kResourceMutexWaitMs = 2000;

    // False (nothing changes) when it exists already.
    static bool createInstance(ObjMap* map);
    static CAcquisitionManager* getInstance() { return mpInstance; }
    // For the tests that build it again in one process.
    static void destroyInstance();

    void registerAcquisitionMap(EncodingType type, CAcquisitionMapIF* map);
    bool acquireResource(const CDeviceID& logical, SuiteIDType suite, const CDeviceID& physical);
    bool releaseResource(const CDeviceID& logical, SuiteIDType suite);
    bool acquireAllInGroup(const CDeviceID& group, SuiteIDType suite);
    bool releaseAllInGroup(const CDeviceID& group, SuiteIDType suite);
    bool acquireAllInSuite(SuiteIDType suite);
    bool releaseAllInSuite(SuiteIDType suite);
    bool setAcquirability(const CDeviceID& physical, bool acquirable);
    unsigned long getResourceDeviceID(const CDeviceID& logical, SuiteIDType suite);
    bool getLogicalDeviceID(const CDeviceID& physical, CDeviceID& logical, SuiteIDType& suite);
    bool registerPOUwithAcquisitionGroup(unsigned long did, EncodingType type,
                                         eAcqisitionListSelector selector);

    bool getResourceMutex(unsigned long ms);
    void releaseResourceMutex();
    bool isNVDirty() const { return mNVDirty; }
    void setNVDirty(bool on) { mNVDirty = on; }
    void NVSave(XMLNode& node);
    void NVLoad(XMLNode& node);

    void updateDataThatChangesOnAllSuiteAcquisitions(unsigned long did, SuiteIDType suite,
                                                     bool acquired);
    void updateDataThatChangesOnAllSuiteAcquisitions(EncodingType type, SuiteIDType suite,
                                                     bool acquired);

    void enjoyEvent(CpiEventData& event) override;
    // enjoyEvent's work: true when the event was handled and succeeded.
    bool handleEvent(CpiEventData& event);
    virtual ObjMap* getObjMapPtr() const { return mpObjMap; }

private:
    CAcquisitionManager(CDeviceID did, ObjMap* map);
    ~CAcquisitionManager() override;

    CAcquisitionMapIF* mapOf(EncodingType type) const;
    CAcquisitionMapIF* mapOf(const CDeviceID& did) const;
    bool eventSuiteAcquireResource(CpiEventData& event, SuiteIDType suite);
    bool eventSuiteReleaseResource(CpiEventData& event, SuiteIDType suite);
    bool eventSuiteReleaseAll(CpiEventData& event, SuiteIDType suite);
    bool eventSuiteAcquireAll(CpiEventData& event, SuiteIDType suite);
    bool eventSuiteAll(CpiEventData& event, SuiteIDType suite, bool acquire);
    // Every map in turn, the mutex taken for each; true when any step was.
    bool forEachMap(const std::function<bool(CAcquisitionMapIF&)>& step);
    // The recomputation every change is followed by; the resource manager.
    static CSuiteResourcesIF* recomputeAfterChange(SuiteIDType suite);
    // A forwarding call's result also marks the file dirty.
    bool changed(bool result);

    static CAcquisitionManager* mpInstance;

    ObjMap* mpObjMap;
    std::map<int, CAcquisitionMapIF*> mMaps;
    bool mNVDirty;
    CSyncMutex* mpAcquisitionMutex;
};

XMLNode& operator<<(XMLNode& node, CAcquisitionManager& mgr);
XMLNode& operator>>(XMLNode& node, CAcquisitionManager& mgr);
