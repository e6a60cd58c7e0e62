#include "emem/MasterEMemFrameTier.h"

#include "core/Agent.h"
#include "core/FrameMsg.h"

int CMasterEMemFrameTier::updateSublevelToLevelAssignments(bool update, bool resync,
                                                           SuiteIDType suite) const {
    CFrameMsg msg;
    msg.setTargetDID(CDeviceID(static_cast<eEMemLevel>(1)));
    msg.setOpAction(kActionUpdateSublevelAssignments);
    msg.setParamVal1(update);
    msg.setParamVal2(resync);
    return mAgent.deliver(suite, msg, static_cast<CtrlSurfaceIndex>(0));
}
