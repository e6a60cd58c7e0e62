// What the agents ask of the running frame: the chains, the control points,
// the start-up state and the status texts. The kernel owns the interface;
// the application's resource manager implements it, so the agent reaches
// it without knowing it.
#pragma once

#include <string>

#include "ids/IdTypes.h"

enum eAccessMapID : int;
enum eMessagePriority : int;
enum eStartupEventIds : int;
class CFrameMsg;
class CPISetData;
class CpiSetList;
class CpiEventData;
class CParam;
class CAppObj;
class CDeviceID;
class CCPIDMgrIF;
class CSuiteProfile;
class CFrFeatureMasterEMem;
class CMenuCallbacks;

class CFrameServicesIF {
public:
    // The suite of a control point that operates none.
    static constexpr int kSuiteUnmapped = -1;

    virtual ~CFrameServicesIF() = default;

    virtual int deliver(SuiteIDType suite, CFrameMsg& msg, CtrlSurfaceIndex surface) = 0;
    virtual int deliverToSysConfig(CFrameMsg& msg) = 0;
    virtual CFrFeatureMasterEMem* hcGetMasterEMem(SuiteIDType suite) const = 0;

    // Control points.
    virtual SuiteIDType getSuiteID(short cpid) const = 0;
    // Suite and surface in one look; false (kSuiteUnmapped, surface 0)
    // for an unmapped control point.
    virtual bool getSuiteAndSurface(short cpid, SuiteIDType& suite,
                                    CtrlSurfaceIndex& surface) const = 0;
    virtual eAccessMapID getSurfaceMapID(short cpid) const = 0;
    virtual CtrlSurfaceIndex getSurfaceMapIDIndex(short cpid) const = 0;
    virtual short getLocalConnectionCPID(SuiteIDType suite) const = 0;
    virtual short getLocalConnectionCPID(eAccessMapID id) const = 0;
    virtual bool isEICLoggedOn(short cpid) const = 0;
    virtual CCPIDMgrIF* getCPIDMgrIF() = 0;
    virtual CSuiteProfile* hcGetSuiteProfile(SuiteIDType suite) const = 0;
    virtual bool isHoldInputsActive(SuiteIDType suite) const = 0;

    // Frame messages to other features.
    virtual void setSourceOnAir(unsigned short source, bool onAir, SuiteIDType suite) = 0;
    virtual bool isSetDelegActive(CDeviceID& sender, SuiteIDType suite,
                                  CtrlSurfaceIndex surface) = 0;
    virtual void notifyMachineControlOfNewSourceSelection(int machineControlType,
                                                          unsigned short source,
                                                          CDeviceID& sender, SuiteIDType suite,
                                                          CtrlSurfaceIndex surface) = 0;

    // Panel-style requests.
    virtual int setParamValue(CPISetData& data, SuiteIDType suite, CtrlSurfaceIndex surface) = 0;
    virtual int getParamValue(CPISetData& data, SuiteIDType suite, CtrlSurfaceIndex surface) = 0;
    virtual int setList(CpiSetList& list, SuiteIDType suite, CtrlSurfaceIndex surface) = 0;
    virtual int sendEvent(CpiEventData& event, SuiteIDType suite, CtrlSurfaceIndex surface) = 0;
    virtual void registerParamRef(CDeviceID& did, CParam* param, CAppObj* owner,
                                  SuiteIDType suite, CtrlSurfaceIndex surface) = 0;
    virtual void registerAppObjRef(CDeviceID& did, CParam* param, CAppObj* owner,
                                   SuiteIDType suite, CtrlSurfaceIndex surface) = 0;

    // Start-up.
    virtual void startConnectionMonitors() = 0;
    virtual bool featureTests(CMenuCallbacks* menu, SuiteIDType suite) = 0;
    virtual bool productTestSetup(CMenuCallbacks* menu) = 0;
    virtual void recordStartUpDebugEvent(eStartupEventIds event, int instance) = 0;
    virtual void showCplMsgTiming(int which) = 0;
    virtual bool isIOCReady() const = 0;
    virtual bool isPrintRegistry() const = 0;
    virtual bool isBootLoadDone() const = 0;
    virtual bool isNVLoadOfEMemsDone() const = 0;
    virtual bool isDoneDrainingNV() const = 0;

    // Status texts.
    virtual void setStatusMessage(SuiteIDType suite, std::string& text, long long seconds,
                                  eMessagePriority priority) = 0;
    virtual void setStatusMessage(short cpid, SuiteIDType suite, std::string& text,
                                  long long seconds) = 0;
    virtual void setStatusMessage(SuiteIDType suite, std::string& text) = 0;
    virtual void checkSuiteStateStatusMessageQueue(SuiteIDType suite) = 0;

    // Source changes on the right field.
    virtual bool addToCplQueue(const CPISetData& data, SuiteIDType suite) = 0;
    virtual bool isSourceChangeOKNow(CDeviceID& did) const = 0;

    // A DVE device's configured type, and its default source map, into both
    // suites' profiles.
    virtual void setDveType(int device, int type) = 0;
    virtual bool restoreDefaultDVESourceMapping(int device) = 0;
    // A transform-engine channel's hardware status changed (0 not
    // installed, 2 usable).
    virtual void setTEChannelStatus(int channel, int status) = 0;
    // External DVE feeds: whether aux bus 0 to 95 feeds a DVE device input
    // (with the device and its channel input), whether that DVE controls
    // the aux bus, and whether its control is enabled.
    virtual bool isAuxADve(unsigned short aux, short& device, short& channel) const = 0;
    virtual bool isDVEControllingAuxBus(short device) const = 0;
    virtual bool isDVEControlEnabled(short device) const = 0;
};

// Listeners a subsystem may provide through the service registry; without
// one the notice goes nowhere.
class CTEReleaseListenerIF {
public:
    virtual ~CTEReleaseListenerIF() = default;
    virtual void notifyTEReleased(SuiteIDType suite, eLogicalMEId me, KeyerIDType keyer) = 0;
    virtual void notifyTEReleased(SuiteIDType suite, eLogicalMEId me, BkgdIDType bkgd) = 0;
};

// The panels' list of the transform-engine channels (system-wide): a
// channel's installed and in-use state changed.
class CDPMListIF {
public:
    virtual ~CDPMListIF() = default;
    virtual void updateDPMListItem(int channel, bool installed, bool inUse) = 0;
};

class CGPIInputListenerIF {
public:
    virtual ~CGPIInputListenerIF() = default;
    // Newly active GPI inputs, one bit each.
    virtual void queueGPIInCmds(unsigned long long inputs) = 0;
};
