// The resource manager's per-field entry points: each fans one step of the
// field-rate task out over the system side and the two suites.
#include "core/SuiteComm.h"
#include "core/SuiteContainer.h"
#include "core/SysContainer.h"
#include "core/SysResourceMgr.h"
#include "runtime/SynchronizationObject.h"

namespace {
// Shared by name with the acquisition side, which holds it while it changes
// who owns what; the field only ever tries it.
CSyncMutex& resourceAssignMutex() {
    static CSyncMutex sMutex(false, "ResourceAssign Mutex");
    return sMutex;
}
}  // namespace

void CSysResourceMgr::signalField() {
    if (mpSysContainer)
        mpSysContainer->signalField();
}

void CSysResourceMgr::processMacroDelay() {
    for (CSuiteContainer* container : mpSuiteContainer) {
        if (container)
            container->processMacroDelay();
    }
}

void CSysResourceMgr::doEMemOperation() {
    if (!getResourceMutex(0))
        return;
    releaseResourceMutex();
}

void CSysResourceMgr::doMachineCtrlFieldTick(bool oddField) {
    if (mpSysContainer)
        mpSysContainer->doMachineCtrlFieldTick(oddField);
}

void CSysResourceMgr::doTransition() {
    // Every field counts as dominant until the field-dominance check exists;
    // the M/E steps join once physical M/Es carry their features.
    for (CSuiteComm* comm : mpSuiteComm) {
        if (comm)
            comm->doPendingChainKeyMix(suPipelineLength);
    }
    for (CSuiteComm* comm : mpSuiteComm) {
        if (comm)
            comm->pullTransitionChains();
    }
}

void CSysResourceMgr::doSuiteContainerFieldProcessing() {
    for (CSuiteContainer* container : mpSuiteContainer) {
        if (container)
            container->doFieldRateProcessing();
    }
}

bool CSysResourceMgr::getResourceMutex(unsigned long ms) {
    return resourceAssignMutex().lock(static_cast<long>(ms));
}

void CSysResourceMgr::releaseResourceMutex() {
    resourceAssignMutex().unlock();
}

void CSysResourceMgr::tallyCalcEF() {
    if (mpSysContainer)
        mpSysContainer->tallyCalcEF();
}

bool CSysResourceMgr::IssueMgrWasActive() {
    for (CSuiteComm* comm : mpSuiteComm) {
        if (comm && comm->IssueMgrWasActive())
            return true;
    }
    return false;
}
