// CAcquisitionState: one shared physical resource that a suite can acquire.
// Its two parameters, readable by the panels, say which suite holds it and
// under which logical device of that suite. Resource classes derive from it.
#pragma once

#include <string>

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "ids/SuiteID.h"
#include "suites/Enums_fwd.h"

class ObjMap;

// The three acquisition groups of a map.
enum eAcqisitionListSelector : int {
    kAcqListSelector1 = 0,
    kAcqListSelector2 = 1,
    kAcqListSelector3 = 2,
};

class CAcquisitionState : public CFeature {
public:
    static constexpr unsigned long kNoLogicalDevice = 0xFFFFFFFFul;

    CAcquisitionState(CDeviceID physical, ObjMap* map, const std::string& name,
                      eAcqisitionListSelector selector, SuiteIDType defaultSuite,
                      unsigned long defaultLogical);
    ~CAcquisitionState() override;

    // Only an unacquired, acquirable resource is taken.
    virtual bool acquireResource(const CDeviceID& logical, SuiteIDType suite);
    // Leaves it unassigned; tells no observer.
    virtual bool releaseResource();
    virtual void updateSuiteAcquisitionObservers(bool) {}
    virtual eAcqisitionListSelector getListSelector() const { return mSelector; }
    virtual unsigned short getListNumber() const;
    virtual void setToDefault();
    virtual ObjMap* getObjMapPtr() const { return mpObjMap; }
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

    // Held by suite 0 or 1.
    static bool isAcquiredSuite(SuiteIDType suite) { return suite == kSuite1 || suite == kSuite2; }
    bool isAcquirable() const { return getAssignedSuiteId() != kNoResourceSuite; }
    bool isAcquired() const { return isAcquiredSuite(getAssignedSuiteId()); }
    bool isUnAcquired() const { return !isAcquired(); }
    void setLogicalDID(unsigned long logical) { mAssignedObject = logical; }
    void setAssignedSuiteId(SuiteIDType suite) {
        mAssignedSuite = static_cast<unsigned short>(suite);
    }
    // Unassigned, without observers.
    void clear();
    unsigned long getLogicalDID() const { return mAssignedObject.hcGetVal(); }
    unsigned long getPhysicalDID() const { return getDevice().getID(); }
    SuiteIDType getAssignedSuiteId() const {
        return static_cast<SuiteIDType>(mAssignedSuite.hcGetVal());
    }
    std::string getAssignedSuiteName() const;
    bool isAcquiredBySuiteAndLogicalDID(SuiteIDType suite, unsigned long logical) const;

private:
    CParamUInt32 mAssignedObject;
    CParamUInt16 mAssignedSuite;
    eAcqisitionListSelector mSelector;
    ObjMap* mpObjMap;
    unsigned long mDefaultLogical;
    SuiteIDType mDefaultSuite;
};
