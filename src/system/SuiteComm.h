// CSuiteComm: the panel-communication machinery of one suite (its CPL
// scheduler, issue manager and issue-manager task) and the suite-wide key and
// background transition chains. It is the link's view of its suite: the
// scheduler connections run on and the housekeeping of each issue pass.
#pragma once

#include <string>

#include "config/SuiteChainCtrlIF.h"
#include "ids/DeviceID.h"
#include "panellink/ListItemEnums.h"
#include "panellink/PanelHostIF.h"
#include "runtime/SynchronizationObject.h"

class CAgent;
class CSystemConfig;
class CSysCPLIF;
class CCPLScheduler;
class CIssueMgr;
class CIssueMgrTask;
class CKeyChainCtrl;
class CBkdChainCtrl;
class CBlockableCommsConn;
class CpiSubscribeMsg;
class CMenuCallbacks;

class CSuiteComm : public CCommsSuiteIF, public CIssuePassServicesIF, public CSuiteChainCtrlIF {
public:
    static constexpr int kIssueMgrTaskPriority = -5;
    static constexpr int kNumKeyChains = kNumKeyChainIDs;  // index 0 unused
    static constexpr int kNumBkdChains = kNumBkdChainIDs;  // index 0 unused

    // chain is the suite's CPL router; the system configuration is not used.
    CSuiteComm(CDeviceID did, CAgent* agent, CSystemConfig* config, CSysCPLIF* chain);
    ~CSuiteComm() override;

    CSuiteComm(const CSuiteComm&) = delete;
    CSuiteComm& operator=(const CSuiteComm&) = delete;

    bool startIssueMgr();
    bool IssueMgrWasActive();

    CIssueMgr* getIssueMgr() const { return mpIssueMgr; }
    CCPLScheduler* getCPLScheduler() const override { return mpCPLScheduler; }
    CIssueMgrTask* getIssueMgrTask() const { return mpIssueMgrTask; }
    CAgent* getSysAgentPtr() const { return mpAgent; }
    SuiteIDType getSuiteID() const { return mSuite; }
    const std::string& getName() const { return mName; }
    const CDeviceID& getDeviceID() const { return mDevice; }

    // Subscriptions go to the issue manager; nothing without one.
    void immediateIssue(CBlockableCommsConn* conn, CpiSubscribeMsg& msg);
    int refreshClient(CBlockableCommsConn* conn);
    void enterSubscription(CBlockableCommsConn* conn, CpiSubscribeMsg& msg);
    void cancelSubscription(CBlockableCommsConn* conn, CpiSubscribeMsg& msg);
    void cancelServiceRequest(CBlockableCommsConn* conn, CpiSubscribeMsg& msg);
    void clearSubscriptions(CBlockableCommsConn* conn);
    int getSurfaceMapID(short cpid);

    // A keyer (an M/E's main ramp) is in at most one chain; chain 0 is none.
    eKeyChainID getKeyChainCtrlID(eLogicalMEId me, KeyerIDType keyer);
    void setKeyChainCtrl(eLogicalMEId me, KeyerIDType keyer, eKeyChainID chain) override;
    void clrKeyChainCtrl(eLogicalMEId me);
    eBkdChainID getBkdChainCtrlID(eLogicalMEId me);
    void setBkdChainCtrl(eLogicalMEId me, eBkdChainID chain) override;
    void clrBkdChainCtrl(eLogicalMEId me);
    void setMEPartitionSync(eLogicalMEId me, bool on) override;

    // Per field, from the resource manager's transition step.
    void doPendingChainKeyMix(unsigned short field);
    void pullTransitionChains();

    CKeyChainCtrl* getKeyChainCtrl(int chain) const;
    CBkdChainCtrl* getBkdChainCtrl(int chain) const;

    bool featureTests(CMenuCallbacks* menu);
    bool featureInfo(CMenuCallbacks* menu);

    // Each issue pass, through the system agent and the source names.
    void checkStatusMessages(SuiteIDType suite) override;
    void refreshSourceNames() override;
    void updateAuxTransServices(SuiteIDType suite) override;
    bool passFindsNothing(SuiteIDType suite) override;

private:
    std::string mName;
    CCPLScheduler* mpCPLScheduler;
    CIssueMgrTask* mpIssueMgrTask;
    CIssueMgr* mpIssueMgr;
    CSignalingEvent mIssueMgrStarted;
    CAgent* mpAgent;  // not owned
    CDeviceID mDevice;
    CKeyChainCtrl* mpKeyChain[kNumKeyChains];
    CBkdChainCtrl* mpBkdChain[kNumBkdChains];
    SuiteIDType mSuite;
};
