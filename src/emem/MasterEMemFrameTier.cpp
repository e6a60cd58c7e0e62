#include "emem/MasterEMemFrameTier.h"

#include <algorithm>

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "emem/EMemSublevel.h"
#include "ids/KfCellID.h"

namespace {

CDeviceID masterEMemDID() {
    return CDeviceID(static_cast<eEMemLevel>(1));
}

}  // namespace

int CMasterEMemFrameTier::updateSublevelToLevelAssignments(bool update, bool resync,
                                                           SuiteIDType suite) const {
    CFrameMsg msg;
    msg.setTargetDID(masterEMemDID());
    msg.setOpAction(kActionUpdateSublevelAssignments);
    msg.setParamVal1(update);
    msg.setParamVal2(resync);
    return mAgent.deliver(suite, msg, static_cast<CtrlSurfaceIndex>(0));
}
