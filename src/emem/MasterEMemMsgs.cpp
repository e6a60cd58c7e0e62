// The master E-MEM's frame messages: what other parts of the frame ask of
// a suite's master, by operation type and, for custom operations, by op
// action.
#include "emem/MasterEMem.h"
#include "emem/MasterEMemFrameTier.h"

bool CFrFeatureMasterEMem::isFileOpType(int type) {
    return (type >= kIOCOpTypeTestNVDirtyFlag && type <= kIOCOpTypeUserLoad) ||
           (type >= kIOCOpTypeEdpmEMemSave && type <= 36);
}

eIOCReturnType CFrFeatureMasterEMem::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet) {
        createLevels();
        return kIOCSuccess;
    }
    if (msg.getOperationType() == kIOCOpTypeOpActionCustom &&
        msg.getOpAction() == CMasterEMemFrameTier::kActionUpdateSublevelAssignments) {
        // Read whole: a sender's value need not be a stored bool.
        unsigned long update = 0;
        unsigned long resync = 0;
        msg.getParamVal1(update);
        msg.getParamVal2(resync);
        if (update != 0)
            updateSublevelToLevelAssignments(resync != 0);
        msg.setOperationSuccess(true);
        return kIOCSuccess;
    }
    if (isFileOpType(msg.getOperationType()))
        return processFileOpMsg(msg);
    return processCommonMsgs(msg);
}
