// CSysCPLIF: one link of the CPL routing chain. Every operation has the
// link's default answer, so a link overrides only what it serves.
#pragma once

#include "ids/IdTypes.h"
#include "panellink/Enums_fwd.h"

class CPISetData;
class CpiSetList;
class CpiEventData;
class CPIFileData;
class CpiSubscribeMsg;
class CBlockableCommsConn;
class CCPLDeviceID;
class CDebugLogCPL;
class CParam;
class CParamListBase;
class CAppObj;

// Overloads of one operation are separate virtuals. Overriding one leaves the others at their
// defaults and, by C++ name lookup, hides them for calls through the derived type.
class CSysCPLIF {
public:
    virtual ~CSysCPLIF() {}

    // Answers by itself instead of handing over to a longer overload, so a link serving several
    // forms has to override each of them.
    virtual int setParamValue(CPISetData&) { return 0; }
    virtual int setParamValue(CPISetData&, bool, CtrlSurfaceIndex, CDebugLogCPL*) { return 0; }
    virtual int setParamValue(CPISetData&, bool, SuiteIDType, CtrlSurfaceIndex) { return 0; }
    // An unserved read answers -1, while an unserved write above answers 0.
    virtual int getParamValue(CPISetData&) { return -1; }
    virtual int getParamValue(CPISetData&, CtrlSurfaceIndex) { return -1; }
    virtual int getParamValue(CPISetData&, SuiteIDType, CtrlSurfaceIndex) { return -1; }
    virtual CParam* getAppParamObject(unsigned short, unsigned long, short) { return nullptr; }
    virtual CParam* getAppParamObject(unsigned short, unsigned long, short, CtrlSurfaceIndex,
                                      CDebugLogCPL*) {
        return nullptr;
    }
    // Defined in the .cpp because a function body needs the complete type of a by-value parameter,
    // and CCPLDeviceID is only declared here.
    virtual CParamListBase* getList(eListIDType, unsigned short, CCPLDeviceID, short);
    virtual CParamListBase* getList(eListIDType, unsigned short, CCPLDeviceID, short,
                                    CtrlSurfaceIndex, CDebugLogCPL*);
    virtual int setList(CpiSetList& list);
    // The short setList ends here, so -1 is the default for both forms.
    virtual int setList(CpiSetList&, bool, CtrlSurfaceIndex, CDebugLogCPL*) { return -1; }
    virtual CAppObj* getAppEventObject(unsigned long did, short cpid);
    // Also reached from the two-argument form, with false and surface A.
    virtual CAppObj* getAppEventObject(unsigned long, short, bool, CtrlSurfaceIndex) {
        return nullptr;
    }
    virtual int sendEvent(CpiEventData& event);
    // The short sendEvent arrives here; the overload with a SuiteIDType is never reached from it.
    virtual int sendEvent(CpiEventData&, bool, CtrlSurfaceIndex, CDebugLogCPL*) { return 0; }
    virtual int sendEvent(CpiEventData&, bool, SuiteIDType, CtrlSurfaceIndex) { return 0; }
    virtual int ProcessCPLSaveThreaded(CPIFileData&) { return 0; }
    virtual int ProcessCPLLoadThreaded(CPIFileData&) { return 0; }
    virtual void immediateIssue(CBlockableCommsConn*, CpiSubscribeMsg&) {}
    virtual int refreshClient(CBlockableCommsConn*) { return 0; }
    virtual void enterSubscription(CBlockableCommsConn*, CpiSubscribeMsg&) {}
    virtual void cancelSubscription(CBlockableCommsConn*, CpiSubscribeMsg&) {}
    virtual void cancelServiceRequest(CBlockableCommsConn*, CpiSubscribeMsg&) {}
    virtual void clearSubscriptions(CBlockableCommsConn*) {}
};
