// CSysContainer: the system link of every chain. Its object map holds the
// parameters, lists, events and mailboxes of the system-wide features, which
// it creates (through the module table) and owns; it also offers their
// services through the agent.
#pragma once

#include "config/ConfigNotice.h"
#include "core/CPLChainLink.h"
#include "fileops/xml/FileOpsFlags.h"
#include "runtime/SynchronizationObject.h"

// Only pointers to these types appear below, so forward declarations are enough; a source file
// that calls through one of the getters must include the full header itself.
class CSysResourceMgr;
class CSystemConfig;
class CDPMList;
class CFrameSerialPortMgr;
class CPBus2DeviceManager;
class CMachineManager;
class CCameraBag;
class CLogicalRouter;
class CGpiOutputManager;
class CFrameTallyMgr;
class CKRemoteAuxCtrl;
class CRemAuxMappingPool;
class CFileOpsManager;
class CFrFeatureSetDef;
class CMenuCallbacks;
class CImageStoreServices;

class CSysContainer : public CCPLChainLink {
public:
    // Sizes mpSetDef, so its valid indexes run from 0 to 31.
    static constexpr int kNumSetDefs = 32;

    // The next link may be null here: CSysResourceMgr passes null and joins the "SysState" link
    // with setNextLink() straight afterwards, before anything travels down the chain.
    CSysContainer(CAgent* agent, CSysResourceMgr* mgr, bool printRegistry, CCplMailboxIF* next);
    ~CSysContainer() override;

    // Called near the end of the resource manager's constructor, once suites, routers and
    // communication objects are wired together; activate() follows much later, in runPelagor(),
    // after the issue managers have started.
    void init();
    void activate();

    // These getters lend plain pointers and give no ownership away, so a caller must not keep one
    // beyond the container's life.
    CSystemConfig* getSysConfigPtr() const { return mpSystemConfig; }
    CFrameTallyMgr* getTallyMgrPtr() const { return mpTallyMgr; }
    CFileOpsManager* getFileOpsMgr() const { return mpFileOpsMgr; }
    CCameraBag* getCameraBag() const { return mpCameraBag; }
    CMachineManager* getMachineManager() const { return mpMachineManager; }
    CPBus2DeviceManager* getPBus2DeviceManager() const { return mpPBus2DeviceMgr; }
    CRemAuxMappingPool* getRemAuxMappingPool() const { return mpRemAuxMappingPool; }
    CDPMList* getDPMList() const { return mpDPMList; }

    // Services.
    void performDefaultMachineAssignments();
    void doMachineCtrlFieldTick(bool oddField);
    bool getLogicalMachineIDFromPhysicalID(unsigned short physical, unsigned short& logical,
                                           SuiteIDType& suite);
    // Start-up calls this after the E-MEM levels are assigned and before the issue managers start.
    void connectRemAuxPoolMaps();
    void startConnectionToGateway();
    bool setSourceOnAir(unsigned short source, bool onAir);
    void signalField();
    void tallyCalcEF();
    CFrFeatureSetDef* getFeatureSetDefPtr(unsigned short i) const;
    void setSetDefOutputSuite(int i, SuiteIDType suite);

    void featureTests(CMenuCallbacks* menu, SuiteIDType suite);

    // The chain: its own map, then the next link.
    int getParamValue(CPISetData& data, CtrlSurfaceIndex surface) override;
    using CCPLChainLink::getParamValue;

protected:
    const char* logName() const override;
    void reportLookup(CDebugLogCPL& log, bool list, bool found) override;

private:
    // The module table's rows fill in the subsystems they make.
    friend struct CSystemModuleRows;

    CFileOpsFlags mFileOpsFlags;
    CSystemConfig* mpSystemConfig;
    CDPMList* mpDPMList;
    CFrameSerialPortMgr* mpSerialPortMgr;
    CPBus2DeviceManager* mpPBus2DeviceMgr;
    CMachineManager* mpMachineManager;
    CCameraBag* mpCameraBag;
    CLogicalRouter* mpLogicalRouter;
    CGpiOutputManager* mpGpiOutputMgr;
    CFrameTallyMgr* mpTallyMgr;
    CSignalingEvent mMachineCtrlStartEvent;
    CKRemoteAuxCtrl* mpKRemoteAuxCtrl;
    CRemAuxMappingPool* mpRemAuxMappingPool;
    CFileOpsManager* mpFileOpsMgr;
    CFrFeatureSetDef* mpSetDef[kNumSetDefs];
    CImageStoreServices* mpImageStore;
    // Declared last, so these two subscriptions are the first members to be destroyed, ahead of
    // the event and the file flags above.
    CConfigNotice<>::CSubscription mOutputMapChanged;
    CConfigNotice<int, SuiteIDType>::CSubscription mSetDefOutputSuite;
};
