// CSuiteContainer: one suite (an operator position with control surfaces A
// and B). It owns the suite's features, which the module table's suite rows
// make in the table's order, and is the first link of the suite's CPL
// chain: every panel set, list and event is first shown to the suite's
// macro manager, then the walk starts at the control-surface container of
// the request's surface:
//   surface B -> surface A -> "SuiteState" -> next link (system container)
// Features of the suite that are not built yet answer null from their
// getters.
#pragma once

#include <string>

#include "core/CplMailboxIF.h"
#include "ids/FrameDimensions.h"
#include "ids/IdTypes.h"
#include "ids/SuiteID.h"

class CAgent;
class CSuiteComm;
class CSurfaceContainer;
class CSysCPLLink;
class CFrFeatureMacroMgr;
class CFrFeatureMasterEMem;
class CFrFeatureME;
class CMasterEMemPartitionEnables;
class CFrFeatureBkgdGen;
class CFrFeatureMatchDef;
class CSetDefEmem;
class CMatchDefEmem;
class CFrFeatureSuiteState;
class CAuxBusSuiteGroup;
class CSuiteSourceRemapping;
class CCopySwapMgr;
class CLogicalMachineSuiteMgr;
class CCue;
class CSuiteProfile;
class CBusLinkingConfiguration;
class CEditorInterpreter;
class CFrFeaturePeripheralBus;
class CFrFeatureLogicalGpiOutputs;
class CConnectionList;
class CCameraConfigEmem;
class CPanelProfile;
class CAcquiredMEList;
class CMenuCallbacks;
enum eTEHalChanID : int;
class CDeviceID;
class ObjMap;

class CSuiteContainer : public CCplMailboxIF {
public:
    static constexpr int kNumSurfaces = ::kNumSurfaces;
    static constexpr int kNumMEs = kNumSuiteMEsAndEDPM;
    static constexpr int kNumBkgdGens = ::kNumBkgdGens;
    static constexpr int kNumMatchDefs = 32;

    // router is the suite's CPL router, comm its communication object, next
    // the link after the suite (the system container).
    CSuiteContainer(SuiteIDType suite, CAgent* agent, CSysCPLIF* router, CSuiteComm* comm,
                    bool printRegistry, CCplMailboxIF* next);
    ~CSuiteContainer() override;

    CSuiteContainer(const CSuiteContainer&) = delete;
    CSuiteContainer& operator=(const CSuiteContainer&) = delete;

    // The features that need both suites to exist.
    void completeInstantiation();

    // Registration in the object map of a surface; nothing for another
    // index.
    void registerParamRef(CDeviceID& did, CParam* param, CAppObj* owner, CtrlSurfaceIndex surface);
    void registerAppObjRef(CDeviceID& did, CParam* param, CAppObj* owner, CtrlSurfaceIndex surface);

    static bool isSurfaceIndexInRange(CtrlSurfaceIndex surface);
    // Null out of range.
    ObjMap* getObjMapPtr(CtrlSurfaceIndex surface = kSurfaceA);
    CSurfaceContainer* getSurfaceContainer(CtrlSurfaceIndex surface) const;
    CPanelProfile* getPanelProfilePtr(CtrlSurfaceIndex surface) const;

    SuiteIDType getSuiteID() const { return mSuite; }
    const std::string& getContainerName() const { return mContainerName; }
    CAgent* getSysAgentPtr() const { return mpAgent; }
    CFrFeatureSuiteState* getSuiteState() const { return mpSuiteState; }
    CSysCPLLink* getSuiteStateLink() const { return mpSuiteStateLink; }
    CFrFeatureMacroMgr* getMacroMgrPtr() const { return mpMacroMgr; }
    CAcquiredMEList* getAcquiredMEList() const { return mpAcquiredMEList; }
    CFrFeatureMasterEMem* getMasterEMemPtr() const { return mpMasterEMem; }
    CAuxBusSuiteGroup* getAuxBusGroupPtr() const { return mpAuxBusGroup; }
    CSuiteSourceRemapping* getSuiteSourceRemapping() const { return mpSourceRemapping; }
    CCopySwapMgr* getCopySwapMgrPtr() const { return mpCopySwapMgr; }
    CLogicalMachineSuiteMgr* getMachineSuiteMgr() const { return mpMachineSuiteMgr; }
    CCue* getCue() const { return mpCue; }
    CSuiteProfile* getSuiteProfilePtr() const { return mpSuiteProfile; }
    CEditorInterpreter* getEditorInterpreter() const { return mpEditorInterpreter; }
    CBusLinkingConfiguration* getBusLinkingConfiguration() const;
    // Generator 0 or 1, null otherwise.
    CFrFeatureBkgdGen* getBkgdGen(int generator) const;
    // Match definition 0 to 31 (suite 0 only), null otherwise.
    CFrFeatureMatchDef* getFeatureMatchDefPtr(unsigned short n) const;
    // The M/E of logical 0 to 4 or 10; other numbers print an error.
    CFrFeatureME* getMePtr(eLogicalMEId id) const;

    // Every field, from the field-rate task.
    void processMacroDelay();
    void doFieldRateProcessing() {}

    // The console menu; entries of features not built yet do nothing.
    void featureTests(CMenuCallbacks* menu);
    // The TE channel test's request: asks for a logical M/E and hands the
    // request to it. debugGetMeId answers -1 for a selection that is none.
    bool debugRequestTEChannel(CMenuCallbacks* menu, eTEHalChanID channel);
    static int debugGetMeId(CMenuCallbacks* menu);
    void featureParamListTests(CMenuCallbacks* menu);

    // The chain.
    using CSysCPLIF::getAppEventObject;
    using CSysCPLIF::getAppParamObject;
    using CSysCPLIF::getList;
    using CSysCPLIF::sendEvent;
    using CSysCPLIF::setList;
    using CSysCPLIF::setParamValue;
    int setParamValue(CPISetData& data, bool internal, CtrlSurfaceIndex surface,
                      CDebugLogCPL* log) override;
    // Without a surface: surface A's walk.
    int getParamValue(CPISetData& data) override;
    int getParamValue(CPISetData& data, CtrlSurfaceIndex surface) override;
    using CSysCPLIF::getParamValue;
    CParam* getAppParamObject(unsigned short pid, unsigned long did, short cpid,
                              CtrlSurfaceIndex surface, CDebugLogCPL* log) override;
    CParamListBase* getList(eListIDType lid, unsigned short listNumber, CCPLDeviceID did,
                            short cpid, CtrlSurfaceIndex surface, CDebugLogCPL* log) override;
    int setList(CpiSetList& list, bool internal, CtrlSurfaceIndex surface,
                CDebugLogCPL* log) override;
    CAppObj* getAppEventObject(unsigned long did, short cpid, bool internal,
                               CtrlSurfaceIndex surface) override;
    int sendEvent(CpiEventData& event, bool internal, CtrlSurfaceIndex surface,
                  CDebugLogCPL* log) override;
    int deliverMail(CFrameMsg& msg, CtrlSurfaceIndex surface, CDebugLogCPL* log) override;
    // Both surfaces (container B passes it to A).
    void broadcastMail(CFrameMsg& msg, CDebugLogCPL* log) override;
    int processMail(CFrameMsg& msg) override;

private:
    // The module table's suite rows fill in the links and features they make.
    friend struct CSystemModuleRows;

    CSurfaceContainer* surface(CtrlSurfaceIndex index) const;
    // The macro manager's answer for a panel request: true to proceed.
    bool macroLetsPass(CFrameMsg& msg, bool internal);

    CSurfaceContainer* mpSurface[kNumSurfaces];
    CPanelProfile* mpPanelProfile[kNumSurfaces]{};
    CAgent* mpAgent;
    SuiteIDType mSuite;
    std::string mContainerName;
    CSysCPLIF* mpRouter;
    CSuiteComm* mpSuiteComm;
    bool mPrintRegistry;
    CCplMailboxIF* mpNextLink;
    CFrFeatureMasterEMem* mpMasterEMem;
    CFrFeatureMacroMgr* mpMacroMgr;
    CAuxBusSuiteGroup* mpAuxBusGroup;
    CSuiteSourceRemapping* mpSourceRemapping;
    CFrFeatureME* mpME[kNumMEs];
    // The M/Es' split and join of their levels' enables, to the master.
    CMasterEMemPartitionEnables* mpMasterEMemEnables = nullptr;
    CAcquiredMEList* mpAcquiredMEList;
    CFrFeatureBkgdGen* mpBkgdGen[kNumBkgdGens];
    CCopySwapMgr* mpCopySwapMgr;
    CLogicalMachineSuiteMgr* mpMachineSuiteMgr;
    // The suite's machine-control cue, beside its machines.
    CCue* mpCue = nullptr;
    CSuiteProfile* mpSuiteProfile;
    CBusLinkingConfiguration* mpBusLinkingConfig;
    CFrFeatureSuiteState* mpSuiteState;
    CSysCPLLink* mpSuiteStateLink;
    CFrFeatureMatchDef* mpMatchDef[kNumMatchDefs];
    // The scalers' E-MEM sublevels; the MatchDef one in suite 0 only.
    CSetDefEmem* mpSetDefEmem = nullptr;
    CMatchDefEmem* mpMatchDefEmem = nullptr;
    CEditorInterpreter* mpEditorInterpreter;
    CFrFeaturePeripheralBus* mpPeripheralBus = nullptr;
    CFrFeatureLogicalGpiOutputs* mpGpiOutputs = nullptr;
    CConnectionList* mpConnectionList = nullptr;
    CCameraConfigEmem* mpCameraConfigEmem = nullptr;
};
