// ObjMap: the registry of one resource container. Features register their
// parameters (under PID and device ID), event handlers, mailboxes and lists
// here, and every panel request or frame message reaching the container is
// resolved through it. Also a link of the CPL chain (CSysCPLIF).
//  CPid, CListKey          keys
//  CparamFeatureList       one parameter entry: parameter, owner, flags
//  CListMapValue           one list entry
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "api/cpi/SysCPLIF.h"
#include "ids/PIDType.h"
#include "panellink/Enums_fwd.h"
#include "runtime/NodePool.h"

class CDeviceID;
class CAppObj;
class CParam;
class CPrintRegistryIF;
class CMailBoxIF;
class CFrameMsg;
class CSyncMutex;

class CPid {
public:
    CPid() : mPID(0), mDID(0xFFFFFFFFu) {}
    CPid(unsigned short pid, uint32_t did) : mPID(pid), mDID(did) {}
    bool operator<(const CPid& o) const { return mDID != o.mDID ? mDID < o.mDID : mPID < o.mPID; }
    bool operator==(const CPid& o) const { return mPID == o.mPID && mDID == o.mDID; }
    unsigned short mPID;
    uint32_t mDID;
};

class CListKey {
public:
    CListKey(int listID, unsigned short listNumber, uint32_t did)
        : mListID(listID), mListNumber(listNumber), mDID(did) {}
    bool operator<(const CListKey& o) const {
        if (mListID != o.mListID)
            return mListID < o.mListID;
        if (mListNumber != o.mListNumber)
            return mListNumber < o.mListNumber;
        return mDID < o.mDID;
    }
    int mListID;
    unsigned short mListNumber;
    uint32_t mDID;
};

class CparamFeatureList {
public:
    enum eRegistration { registerAsParam, registerAsFeature, registerAsParamDoc };

    CparamFeatureList()
        : mpParam(nullptr), mpOwner(nullptr), mIsParam(true), mOwnerIsAppObj(true) {}
    CparamFeatureList(CParam* param, CPrintRegistryIF* owner, eRegistration kind);

    CParam* getParam() const { return mpParam; }
    CPrintRegistryIF* getOwnerIF() const { return mpOwner; }
    // The owner as an application object; null for documentation owners.
    CAppObj* getOwner() const;
    bool isParam() const { return mIsParam; }
    bool ownerIsAppObj() const { return mOwnerIsAppObj; }

private:
    CParam* mpParam;
    CPrintRegistryIF* mpOwner;
    bool mIsParam;
    bool mOwnerIsAppObj;
};

class CListMapValue {
public:
    explicit CListMapValue(CParamListBase* list = nullptr) : mpList(list) {}
    CParamListBase* mpList;
};

class ObjMap : public CSysCPLIF {
public:
    // A container's maps take their nodes from pools of their own: a start-up
    // registers a few hundred thousand entries.
    typedef std::map<CPid, CparamFeatureList, std::less<CPid>,
                     CNodePoolAllocator<std::pair<const CPid, CparamFeatureList>>>
        ParamMap;
    typedef std::map<uint32_t, CAppObj*, std::less<uint32_t>,
                     CNodePoolAllocator<std::pair<const uint32_t, CAppObj*>>>
        EventMap;
    typedef std::map<CListKey, CListMapValue, std::less<CListKey>,
                     CNodePoolAllocator<std::pair<const CListKey, CListMapValue>>>
        ListMap;
    typedef std::map<uint32_t, CMailBoxIF*, std::less<uint32_t>,
                     CNodePoolAllocator<std::pair<const uint32_t, CMailBoxIF*>>>
        MailBoxMap;

    static constexpr int kUnregFailed = -1;

    ObjMap();
    ~ObjMap() override;
    ObjMap(const ObjMap&) = delete;
    ObjMap& operator=(const ObjMap&) = delete;

    void setPrintRegistry(bool on) { mPrintRegistry = on; }
    bool getPrintRegistry() const { return mPrintRegistry; }
    void createMutex(const char* name);
    void setContainerName(const std::string& name) { mContainerName = name; }
    const std::string& getContainerName() const { return mContainerName; }

    // Registration. A PID of 0 is never entered; a duplicate keeps the first
    // entry and prints one line.
    void registerParamRef(CDeviceID did, CParam* param, CAppObj* owner);
    void registerAppObjRef(CDeviceID did, CParam* param, CAppObj* owner);
    void registerParamDocRef(CDeviceID did, CParam* param, CPrintRegistryIF* owner);
    int unregisterAppObjRef(unsigned short pid, CDeviceID did);
    void regEventObjRef(unsigned long did, CAppObj* handler);
    int unregEventObjRef(unsigned long did);
    void registerMailBoxAppRef(unsigned long did, CMailBoxIF* mailbox);
    // A list under its list ID, list number and device; its owner answers
    // the list requests first.
    void registerList(CParamListBase* list, CAppObj* owner);
    int unregisterList(CParamListBase* list);
    int unregisterMailBoxAppRef(unsigned long did);

    // Look-ups.
    CParam* getAppParamObject(unsigned short pid, unsigned long did, short cpid) override;
    CAppObj* getControllingObject(unsigned short pid, unsigned long did, short cpid);
    CAppObj* getAppEventObject(unsigned long did);
    CMailBoxIF* getMailBoxAppObject(unsigned long did);
    CParamListBase* getList(eListIDType lid, unsigned short listNumber, CDeviceID did, short cpid);
    using CSysCPLIF::getAppEventObject;
    using CSysCPLIF::getList;

    // Requests: 0 resolved, -1 no such object. The handler's CPL set result
    // is left in the message (CPISetData::getSetResult).
    int setParamValue(CPISetData& msg) override;
    int setParamValueAbs(CPISetData& msg);
    int getParamValue(CPISetData& msg) override;
    using CSysCPLIF::getParamValue;
    using CSysCPLIF::setParamValue;
    // 0 when the list is registered here (the action applied), -1 when not.
    int setList(CpiSetList& list) override;
    using CSysCPLIF::setList;
    // 0 when an event object has the event's device (its enjoyEvent ran),
    // -1 when none has.
    int sendEnjoyEvent(CpiEventData& event);
    // kIOCSuccess, or kIOCTargetNotResolved when no mailbox has that DID. A
    // mailbox that did not know the operation leaves the message marked as
    // failed.
    int deliverMail(unsigned long did, CFrameMsg& msg);
    void broadcastMail(CFrameMsg& msg);

    // Console listings.
    void showRegisteredPids(PIDType pid);
    void showRegisteredMailboxes(unsigned long did);
    void showRegisteredLids(eListIDType lid);

    // Program-wide registry, filled by maps whose print-registry flag is set.
    struct CRegistryEntry {
        CParam* mpParam;
        const ParamMap* mpMap;
    };
    static std::map<CPid, CRegistryEntry> theRegistryPidMap;
    static std::map<CListKey, CListMapValue> theRegistryListMap;
    static std::map<uint32_t, CAppObj*> theRegistryEidMap;
    static long countDoNotRegister;

    const ParamMap& getParamMap() const { return mParamMap; }

private:
    void registerEntry(CDeviceID did, CParam* param, CPrintRegistryIF* owner,
                       CparamFeatureList::eRegistration kind);
    void recordInRegistry(unsigned short pid, uint32_t did, CParam* param);
    bool lockMap();
    void unlockMap();

    bool mPrintRegistry;
    // Before the maps: their nodes go back to the pools as the maps go.
    CNodePool mParamPool;
    CNodePool mEventPool;
    CNodePool mListPool;
    CNodePool mMailBoxPool;
    ParamMap mParamMap;
    ParamMap::iterator mLastParamInsert;  // end() after an erase
    EventMap mEventMap;
    ListMap mListMap;
    MailBoxMap mMailBoxMap;
    CSyncMutex* mpMutex;
    std::string mContainerName;
};
