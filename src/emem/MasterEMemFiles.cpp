// The master E-MEM's register-file section and the file operations
// manager's messages about register files.
#include "emem/MasterEMem.h"
#include "emem/MasterEMemFrameTier.h"

bool CFrFeatureMasterEMem::isEMemRegLoading(const CEMemRegisterID& reg,
                                            eEMemFileContext context) const {
    if (context != kEMemRegisterFileContext || mLoadFirst.isUnspecifiedRegister())
        return false;
    const uint32_t r = reg.getRegister();
    return r >= mLoadFirst.getRegister() && r <= mLoadLast.getRegister();
}

eIOCReturnType CFrFeatureMasterEMem::processFileOpMsg(CFrameMsg& msg) {
    if (mpAnswers)
        return mpAnswers->processMsg(msg);
    return processCommonMsgs(msg);
}
