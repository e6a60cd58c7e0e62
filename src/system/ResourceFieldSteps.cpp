#include "system/ResourceFieldSteps.h"

#include <atomic>
#include <iterator>

#include "api/cpi/FrameChangeFlags.h"
#include "core/DelayedCplQueue.h"
#include "emem/MasterEMem.h"
#include "features/me/AuxBusSuiteGroup.h"
#include "features/me/FrFeatureME.h"
#include "features/transition/ChainME.h"
#include "features/transition/METransitions.h"
#include "features/transition/TransitionTypes.h"
#include "runtime/SynchronizationObject.h"
#include "system/SuiteComm.h"
#include "system/SuiteContainer.h"
#include "system/SysContainer.h"

namespace {
// Shared by name with the acquisition side, which holds it while it changes
// who owns what; the field only ever tries it. Never destroyed: a field tick
// may still try it while the program's statics are being torn down.
CSyncMutex& resourceAssignMutex() {
    static CSyncMutex* const sMutex = new CSyncMutex(false, "ResourceAssign Mutex");
    return *sMutex;
}
// The suites' M/Es as the transition chains find them.
std::atomic<CSuiteContainer*> gChainContainers[kNumSuites];

CChainMEIF* chainME(eLogicalMEId id, SuiteIDType suite) {
    const int s = static_cast<int>(suite);
    CSuiteContainer* container = s >= 0 && s < kNumSuites ? gChainContainers[s].load() : nullptr;
    CFrFeatureME* me = container ? container->getMePtr(id) : nullptr;
    return me ? me->getTransitions() : nullptr;
}
}  // namespace

CResourceFieldSteps::CResourceFieldSteps() = default;

CResourceFieldSteps::~CResourceFieldSteps() = default;

void CResourceFieldSteps::attach(CSysContainer* sysContainer,
                                 CSuiteContainer* const (&suiteContainers)[kNumSuites],
                                 CSuiteComm* const (&suiteComms)[kNumSuites]) {
    mpSysContainer = sysContainer;
    for (int s = 0; s < kNumSuites; ++s) {
        mpSuiteContainer[s] = suiteContainers[s];
        mpSuiteComm[s] = suiteComms[s];
        gChainContainers[s] = suiteContainers[s];
    }
    setChainMELookup(&chainME);
}

void CResourceFieldSteps::detach() {
    if (mpSysContainer || mpSuiteContainer[0] || mpSuiteContainer[1]) {
        setChainMELookup(nullptr);
        for (auto& c : gChainContainers)
            c = nullptr;
    }
    mpSysContainer = nullptr;
    for (int s = 0; s < kNumSuites; ++s) {
        mpSuiteContainer[s] = nullptr;
        mpSuiteComm[s] = nullptr;
    }
}

void CResourceFieldSteps::signalField() {
    if (mpSysContainer)
        mpSysContainer->signalField();
}

void CResourceFieldSteps::processMacroDelay() {
    for (CSuiteContainer* container : mpSuiteContainer) {
        if (container)
            container->processMacroDelay();
    }
}

void CResourceFieldSteps::doEMemOperation() {
    // Only tried: in a field in which acquisition holds it, neither suite has
    // an E-MEM operation.
    CSyncLock guard(resourceAssignMutex(), 0);
    if (!guard)
        return;
    for (CSuiteContainer* container : mpSuiteContainer) {
        if (CFrFeatureMasterEMem* master = container ? container->getMasterEMemPtr() : nullptr)
            master->doEMemOperation();
    }
}

void CResourceFieldSteps::doMachineCtrlFieldTick(bool oddField) {
    if (mpSysContainer)
        mpSysContainer->doMachineCtrlFieldTick(oddField);
}

void CResourceFieldSteps::doTransition() {
    // Every M/E of both suites, the external DPM M/E too.
    CMETransitions* mes[kNumSuites * std::size(kTransitionFieldMEs)];
    size_t n = 0;
    for (CSuiteContainer* container : mpSuiteContainer) {
        if (container == nullptr)
            continue;
        for (eLogicalMEId id : kTransitionFieldMEs)
            if (CFrFeatureME* me = container->getMePtr(id); me && me->getTransitions())
                mes[n++] = me->getTransitions();
    }
    // One take serves every M/E: whether any parameter of the frame changed
    // since the last field's. An M/E at rest with nothing changed leaves
    // its step out, prefetch too.
    const bool changed = CFrameChangeFlags::take(EFrameChangeReader::kTransitionStep);
    for (size_t i = 0; i < n; ++i)
        mes[i]->planField(changed);
    // Each M/E's objects are cold by now: asked for all at once, their
    // misses overlap rather than wait one by one in the steps below.
    for (size_t i = 0; i < n; ++i)
        mes[i]->prefetchField();
    if (transitionDominantField(suPipelineLength)) {
        for (CSuiteComm* comm : mpSuiteComm) {
            if (comm)
                comm->doPendingChainKeyMix(suPipelineLength);
        }
        for (size_t i = 0; i < n; ++i)
            mes[i]->clearPendingMainCut(suPipelineLength);
    }
    for (size_t i = 0; i < n; ++i)
        mes[i]->doTransitions();
    for (CSuiteComm* comm : mpSuiteComm) {
        if (comm)
            comm->pullTransitionChains();
    }
    for (size_t i = 0; i < n; ++i)
        mes[i]->doOutputStacks();
}

void CResourceFieldSteps::doSuiteContainerFieldProcessing() {
    for (CSuiteContainer* container : mpSuiteContainer) {
        if (container)
            container->doFieldRateProcessing();
    }
}

bool CResourceFieldSteps::getResourceMutex(unsigned long ms) {
    return resourceAssignMutex().lock(static_cast<long>(ms));
}

void CResourceFieldSteps::releaseResourceMutex() {
    resourceAssignMutex().unlock();
}

void CResourceFieldSteps::tallyCalcEF() {
    if (mpSysContainer)
        mpSysContainer->tallyCalcEF();
}

bool CResourceFieldSteps::IssueMgrWasActive() {
    for (CSuiteComm* comm : mpSuiteComm) {
        if (comm && comm->IssueMgrWasActive())
            return true;
    }
    return false;
}

void CResourceFieldSteps::createDelayedCplQueue(CSysCPLIF* router) {
    mpDelayedQueue = std::make_unique<CDelayedCplQueue>(router);
}

bool CResourceFieldSteps::addToCplQueue(const CPISetData& data, SuiteIDType suite) {
    return mpDelayedQueue && mpDelayedQueue->addToCplQueue(data, suite);
}

void CResourceFieldSteps::doDelayedCplQueueProcessing(bool sourceChangeOK) {
    if (mpDelayedQueue)
        mpDelayedQueue->processRequests(sourceChangeOK);
}

template <class Step>
void CResourceFieldSteps::forEachME(Step step) {
    for (CSuiteContainer* container : mpSuiteContainer) {
        if (container == nullptr)
            continue;
        for (eLogicalMEId id : kTransitionFieldMEs)
            if (CFrFeatureME* me = container->getMePtr(id))
                step(*me);
    }
}

void CResourceFieldSteps::MEFeatureFieldCalc() {
    // Counted here, so an M/E the walk missed a field sees that field's
    // store at its next.
    if (CFrameChangeFlags::take(EFrameChangeReader::kMEFieldCycle))
        ++mStoreFields;
    forEachME([this](CFrFeatureME& me) { me.MEFeatureFieldCalc(mStoreFields); });
}

void CResourceFieldSteps::TEFeatureFieldCalc(int action) {
    forEachME([action](CFrFeatureME& me) { me.TEFeatureFieldCalc(action); });
}

void CResourceFieldSteps::resizerFeatureFieldCalc() {
    forEachME([](CFrFeatureME& me) { me.resizerFeatureFieldCalc(); });
}

void CResourceFieldSteps::auxBusFieldCalc() {
    // The count the M/E step took this field (the calculation calls it first).
    for (CSuiteContainer* container : mpSuiteContainer) {
        if (CAuxBusSuiteGroup* group = container ? container->getAuxBusGroupPtr() : nullptr)
            group->AuxBusFieldCalc(mStoreFields);
    }
}
