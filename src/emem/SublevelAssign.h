// How a sublevel finds its level: by the suite's preferences (regular), by
// following another feature's sublevel (implicit) or by its own feature's
// computation (explicit).
#pragma once

#include "api/cpi/ParamTypes.h"
#include "config/EMemSublevelToLevelMap.h"
#include "ids/DeviceID.h"
#include "ids/IdTypes.h"

class CAgent;
class CEMemSublevel;
class CEMemSublevelLevelIF;
class CPISetData;

// The suite-profile questions of a regular assignment: the level the
// suite's preferences give a device (or none) and the device's association
// state (0 when the question cannot be asked).
class CSublevelAssignServicesIF {
public:
    virtual ~CSublevelAssignServicesIF() = default;
    virtual CEMemSublevelLevelIF* getEMemLevel(const CDeviceID& did, SuiteIDType suite) = 0;
    virtual eSublevelAssociationState getAssociationState(const CDeviceID& did,
                                                          SuiteIDType suite) = 0;
};

class CSublevelAssign {
public:
    CSublevelAssign(CDeviceID did, const CAgent* agent, CSublevelAssignServicesIF* services)
        : mpAgent(agent), mDeviceID(did), mpServices(services) {}
    virtual ~CSublevelAssign() = default;
    CSublevelAssign(const CSublevelAssign&) = delete;
    CSublevelAssign& operator=(const CSublevelAssign&) = delete;

    virtual CEMemSublevelLevelIF* getLevelPtr(SuiteIDType suite);
    // Asks the suite profile and remembers the answer.
    virtual eSublevelAssociationState acquireAssociationState(SuiteIDType suite);
    eSublevelAssociationState associationState(SuiteIDType) const { return mAssociationState; }

    const CAgent* getAgent() const { return mpAgent; }
    const CDeviceID& getDeviceID() const { return mDeviceID; }

protected:
    eSublevelAssociationState mAssociationState = kSublevelNotAssigned;

private:
    const CAgent* mpAgent;
    CDeviceID mDeviceID;
    CSublevelAssignServicesIF* mpServices;
};

class CSublevelAssignRegular : public CSublevelAssign {
public:
    using CSublevelAssign::CSublevelAssign;
};

// Part of another feature: goes wherever that feature's sublevel goes.
class CSublevelImplicit : public CSublevelAssign {
public:
    CSublevelImplicit(CSublevelAssign& parent, CDeviceID did, const CAgent* agent)
        : CSublevelAssign(did, agent, nullptr), mParent(parent) {
        mAssociationState = kSublevelPartition;
    }
    CEMemSublevelLevelIF* getLevelPtr(SuiteIDType suite) override {
        return mParent.getLevelPtr(suite);
    }
    eSublevelAssociationState acquireAssociationState(SuiteIDType) override {
        return kSublevelPartition;
    }

private:
    CSublevelAssign& mParent;
};

// The feature computes the level from its own configuration.
class CSublevelExplicit : public CSublevelAssign {
public:
    CSublevelExplicit(CDeviceID did, const CAgent* agent) : CSublevelAssign(did, agent, nullptr) {
        mAssociationState = kSublevelPartition;
    }
    CEMemSublevelLevelIF* getLevelPtr(SuiteIDType) override { return getAutoLevelPtr(); }
    eSublevelAssociationState acquireAssociationState(SuiteIDType) override {
        return kSublevelPartition;
    }
    virtual CEMemSublevelLevelIF* getAutoLevelPtr() { return nullptr; }
};

// The timeline-delegate switch of a sublevel: a panel parameter that tells
// its sublevel when it changes. `set` changes the value silently, for
// changes that come from the sublevel's side.
class CDelegateSublevelParamBool : public CParamBool {
public:
    CDelegateSublevelParamBool(CEMemSublevel& sublevel, unsigned short pid, bool factoryDefault)
        : CParamBool(pid, factoryDefault, ""), mSublevel(sublevel) {}

    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    CDelegateSublevelParamBool& operator=(bool on);
    void set(bool on);
    void setToDefault();

private:
    CEMemSublevel& mSublevel;
    bool mInBaseHandler = false;
};
