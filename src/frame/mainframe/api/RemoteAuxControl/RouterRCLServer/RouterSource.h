// The engineering sources that come through the external router: for each
// of sources 1 to 300 a router source holding the name of the router source
// routed to its destination, its R-MEM enable and protection level, and an
// acquisition by one suite. The list keeps them in an acquisition map and
// shows their names to panels (list 1 and 39, number 3).
#pragma once

#include <memory>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "suites/AcquisitionMap.h"
#include "suites/AcquisitionState.h"

class CLogicalRouter;
class CParamList;
class CListItem;
class ObjMap;

// 0 none; 1 the destination is protected while the source is on air; 2 it
// is always protected.
enum eRouterProtectionLevel : int {
    kRouterNoProtection = 0,
    kRouterProtectOnAir = 1,
    kRouterProtectAlways = 2,
};

class CRouterSource : public CAcquisitionState {
public:
    static constexpr unsigned short kPIDName = 4609;
    static constexpr unsigned short kPIDRMemEnable = 4900;
    static constexpr short kActionProtectLevel = 1;

    CRouterSource(CDeviceID did, ObjMap* map, CLogicalRouter* router);
    ~CRouterSource() override;

    // A panel's Name asks the router for a take; Name itself follows the
    // router's status.
    short setAbs(CPISetData& msg) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void updateSuiteAcquisitionObservers(bool) override;

    // True when Name changed.
    bool setRouterSourceName(const std::string& name);
    std::string getRouterSourceName() const { return mName.hcGetVal(); }
    unsigned short getSourceNumber() const { return mSource; }
    bool isAcquiredBy(SuiteIDType suite) const { return getAssignedSuiteId() == suite; }
    int getProtectLevel() const { return mProtectLevel; }
    void setProtectLevel(int level) { mProtectLevel = level; }
    bool isDefined() const { return mDefined; }
    void setDefined(bool on) { mDefined = on; }
    bool getRmemEnable() const { return mRMemEnable; }
    void setRmemEnable(bool on) { mRMemEnable = on; }

private:
    ObjMap* mpMap;
    CLogicalRouter* mpRouter;
    CParamString mName;
    unsigned short mSource;
    CParamBool mRMemEnable;
    int mProtectLevel;
    bool mDefined;
};

class CRouterSourceList : public CAcquisitionMap {
public:
    static constexpr unsigned short kNumSources = 300;
    static constexpr unsigned short kListNumber = 3;

    CRouterSourceList(CDeviceID routerDid, CLogicalRouter* router, ObjMap* map);
    ~CRouterSourceList() override;

    eIOCReturnType processMsg(CFrameMsg& msg) override { return processCommonMsgs(msg); }
    void notifyPhysicalAcquired(const CDeviceID&, SuiteIDType, unsigned long,
                                CAcquisitionState*) override {}
    void notifyPhysicalReleased(const CDeviceID&, SuiteIDType) override {}

    // Sources outside 1 to 300 are ignored: reads answer false, empty or -1.
    static bool inRange(unsigned short n) { return n >= 1 && n <= kNumSources; }
    CRouterSource* getSource(unsigned short n) const;
    // True when the source's Name changed (both lists count a change
    // either way).
    bool setRouterSourceName(const std::string& name, unsigned short n);
    std::string getRouterSourceName(unsigned short n) const;
    void setRouterRmemEnable(unsigned short n, bool enable);
    bool getRouterRmemEnable(unsigned short n) const;
    bool isDefined(unsigned short n) const;
    void setDefined(unsigned short n, bool defined);
    void acquireRouterSrc(unsigned short n, SuiteIDType suite);
    void releaseRouterSrcAcquistion(unsigned short n);
    bool isAcquired(unsigned short n) const;
    bool isAcquiredBy(SuiteIDType suite, unsigned short n) const;
    int getRouterProtectLevelFortheSrc(unsigned short n) const;
    CParamList& getNameList() const { return *mpNames; }
    CParamList& getNamePlusList() const { return *mpNamesPlus; }
    void showSrcDstLists() const;

private:
    ObjMap* mpMap;
    CLogicalRouter* mpRouter;
    std::unique_ptr<CRouterSource> mSources[kNumSources];
    CListItem* mpNameItems[kNumSources];
    CListItem* mpNamePlusItems[kNumSources];
    std::unique_ptr<CParamList> mpNames;
    std::unique_ptr<CParamList> mpNamesPlus;
};

// Console shell entry points (nothing in the program calls them): the
// router source list's acquisitions, one acquisition list, its logical
// groups, and the sources with their names.
extern "C" void showRtrAcq();
extern "C" void showRtrAcqList(int list);
extern "C" void showRtrLogGroups();
extern "C" void showRtrSrcDstList();
