// CResourceContainer: a CPL chain link backed by its own object map. A link
// answers a request from its map and passes it to the next link exactly when
// its own answer is that request's pass-on answer:
//   set 1 stops | get 0 stops | look-ups non-null stop | set list 0 stops |
//   event 1 stops | mail 1 stops
#pragma once

#include <string>

#include "api/cpi/ObjMap.h"
#include "core/CplMailboxIF.h"
#include "ids/IdTypes.h"
#include "ids/PIDType.h"

class CAgent;

class CResourceContainer : public CCplMailboxIF {
public:
    CResourceContainer(CAgent* agent, SuiteIDType suite, bool printRegistry, CCplMailboxIF* next);
    ~CResourceContainer() override;

    CResourceContainer(const CResourceContainer&) = delete;
    CResourceContainer& operator=(const CResourceContainer&) = delete;

    // Applies the set to the object that controls the PID in this map and
    // leaves the object's CPL set result in the set data: 1 when the map
    // holds the PID, kIOCParamPIDNotInFeature when it does not.
    int setParamInMap(CPISetData& data);
    // kIOCEventSuccess when an event object has the event's device, else 0.
    int sendEventThruMap(CpiEventData& event);

    CCplMailboxIF* getNextLink() const { return mpNextLink; }
    void setNextLink(CCplMailboxIF* next) { mpNextLink = next; }
    ObjMap* getObjMapPtr() { return &mObjMap; }
    CAgent* getSysAgentPtr() const { return mpAgent; }
    SuiteIDType getSuiteID() const { return mSuite; }
    void setContainerName(const std::string& name);
    const std::string& getContainerName() const { return mContainerName; }
    const std::string& getInstanceName() const { return mInstanceName; }
    void createMutex(const std::string& name);
    void showRegisteredPids(PIDType pid) { mObjMap.showRegisteredPids(pid); }
    void showRegisteredLids(eListIDType lid) { mObjMap.showRegisteredLids(lid); }
    void showRegisteredMailboxes(unsigned long did) { mObjMap.showRegisteredMailboxes(did); }

    int getParamValue(CPISetData& data) override;
    CParam* getAppParamObject(unsigned short pid, unsigned long did, short cpid) override;
    CParamListBase* getList(eListIDType lid, unsigned short listNumber, CCPLDeviceID did,
                            short cpid) override;
    using CSysCPLIF::getAppParamObject;
    using CSysCPLIF::getList;
    using CSysCPLIF::getParamValue;
    int ProcessCPLSaveThreaded(CPIFileData&) override { return 0; }
    int ProcessCPLLoadThreaded(CPIFileData&) override { return 0; }
    void immediateIssue(CBlockableCommsConn*, CpiSubscribeMsg&) override {}
    int refreshClient(CBlockableCommsConn*) override { return 0; }
    void enterSubscription(CBlockableCommsConn*, CpiSubscribeMsg&) override {}
    void cancelSubscription(CBlockableCommsConn*, CpiSubscribeMsg&) override {}
    void cancelServiceRequest(CBlockableCommsConn*, CpiSubscribeMsg&) override {}
    void clearSubscriptions(CBlockableCommsConn*) override {}

    // 1 when a mailbox is registered for the target (its processMsg ran),
    // kIOCTargetNotResolved when none is.
    virtual int deliverToObjMap(CFrameMsg& msg);
    virtual void broadcastToObjMap(CFrameMsg& msg);
    // 0 when the list is registered here, -1 when not.
    virtual int setListInMap(CpiSetList& list);

protected:
    ObjMap mObjMap;
    CAgent* mpAgent;
    SuiteIDType mSuite;
    CCplMailboxIF* mpNextLink;
    std::string mContainerName;
    std::string mInstanceName;
};
