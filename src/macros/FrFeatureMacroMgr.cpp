#include "macros/FrFeatureMacroMgr.h"
#include "ids/SuiteID.h"

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"

CFrFeatureMacroMgr::CFrFeatureMacroMgr(CDeviceID did, SuiteIDType suite, ObjMap* mapA, ObjMap* mapB,
                                       CSysCPLIF* router)
    : CFeatureBase(did, suite, kSurfaceA), mpObjMap{mapA, mapB}, mpRouter(router) {
    mClassName = "CFrFeatureMacroMgr";
    if (mpObjMap[0])
        mpObjMap[0]->registerMailBoxAppRef(did.getID(), this);
}

CFrFeatureMacroMgr::~CFrFeatureMacroMgr() {}

int CFrFeatureMacroMgr::surfaceOf(const CFrameMsg& msg) {
    // The router has written the surface into the request it carries; a
    // message that carries none counts as surface A's.
    const CCpiMessage* request = nullptr;
    switch (msg.getOperationType()) {
        case kIOCOpTypeSetParamVal:
            request = msg.getCPIData();
            break;
        case kIOCOpTypeSetListVal:
            request = msg.getCPIListData();
            break;
        case kIOCOpTypeGetSubscribeEventRef:
            request = msg.getCPIEvent();
            break;
        default:
            break;
    }
    return request ? static_cast<int>(request->getSurfaceIdx()) : 0;
}

bool CFrFeatureMacroMgr::processIncomingMsg(CFrameMsg& msg, bool internal) {
    if (internal)
        return true;
    int surface = surfaceOf(msg);
    if (surface < 0 || surface >= kNumSurfaces)
        return false;  // no record and play object for it
    if (msg.getTargetDID().decodeType() == kDIDMacroMgr)
        return true;
    RecordPlay& rp = mRecordPlay[surface];
    if (rp.capturing) {
        ++rp.held;
        return false;
    }
    return true;
}

void CFrFeatureMacroMgr::setAttachedCapture(CtrlSurfaceIndex surface, bool on) {
    int s = static_cast<int>(surface);
    if (s >= 0 && s < kNumSurfaces)
        mRecordPlay[s].capturing = on;
}

unsigned CFrFeatureMacroMgr::getHeldCount(CtrlSurfaceIndex surface) const {
    int s = static_cast<int>(surface);
    return (s >= 0 && s < kNumSurfaces) ? mRecordPlay[s].held : 0;
}

bool CFrFeatureMacroMgr::macroExists(long) const {
    // No macro register holds a macro until macros can be recorded.
    return false;
}

void CFrFeatureMacroMgr::deleteMacros(long, long) {}

eIOCReturnType CFrFeatureMacroMgr::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpClearRegister: {
            long first = 0;
            long last = 0;
            msg.getParamVal1(first);
            msg.getParamVal2(last);
            deleteMacros(first, last);
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        case kIOCOpIsRegisterEmpty: {
            long reg = 0;
            msg.getParamVal1(reg);
            msg.setParamVal2(!macroExists(reg));
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        default:
            return processCommonMsgs(msg);
    }
}
