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

CMasterEMemRegisterAnswers::CMasterEMemRegisterAnswers(ObjMap* map)
    : mpMap(map), mCmdMutex(false, nullptr) {
    if (mpMap)
        mpMap->registerMailBoxAppRef(masterEMemDID().getID(), this);
}

CMasterEMemRegisterAnswers::~CMasterEMemRegisterAnswers() {
    if (mpMap)
        mpMap->unregisterMailBoxAppRef(masterEMemDID().getID());
}

void CMasterEMemRegisterAnswers::addSublevel(CEMemSublevel* sublevel) {
    CSyncLock guard(mCmdMutex);
    if (sublevel && std::find(mSublevels.begin(), mSublevels.end(), sublevel) == mSublevels.end())
        mSublevels.push_back(sublevel);
}

void CMasterEMemRegisterAnswers::removeSublevel(CEMemSublevel* sublevel) {
    CSyncLock guard(mCmdMutex);
    mSublevels.erase(std::remove(mSublevels.begin(), mSublevels.end(), sublevel), mSublevels.end());
}

bool CMasterEMemRegisterAnswers::anySublevelHasATimeline(long reg) {
    const CEMemRegisterID id(static_cast<uint32_t>(reg));
    for (CEMemSublevel* s : mSublevels)
        if (s->getNumberOfPages(id) != 0)
            return true;
    return false;
}

void CMasterEMemRegisterAnswers::clearRegisters(long first, long last) {
    for (long r = first; r <= last; ++r)
        for (CEMemSublevel* s : mSublevels)
            s->clearRegister(CEMemRegisterID(static_cast<uint32_t>(r)), false);
}

eIOCReturnType CMasterEMemRegisterAnswers::processMsg(CFrameMsg& msg) {
    long first = 0;
    long last = 0;
    switch (msg.getOperationType()) {
        case kIOCOpClearRegister: {
            msg.getParamVal1(first);
            msg.getParamVal2(last);
            // Registers beyond the store's are no registers to clear.
            first = std::max(first, 0l);
            last = std::min(last, static_cast<long>(CEMemRegisterID::kCopySwap));
            CSyncLock guard(mCmdMutex);
            clearRegisters(first, last);
            break;
        }
        case kIOCOpClearRegisterEdpm:
            break;
        case kIOCOpIsRegisterEmpty: {
            msg.getParamVal1(first);
            CSyncLock guard(mCmdMutex);
            msg.setParamVal2(!anySublevelHasATimeline(first));
            break;
        }
        case kIOCOpIsEdpmRegisterEmpty:
            msg.setParamVal2(true);
            break;
        default:
            // The rest of the master's work is not here yet: refused quietly,
            // as a master that is not there would be.
            msg.setOperationSuccess(false);
            return kIOCOpTypeNotSupported;
    }
    msg.setOperationSuccess(true);
    return kIOCSuccess;
}
