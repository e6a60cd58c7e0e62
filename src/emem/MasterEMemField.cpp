// The master E-MEM's per-field operation, the start synchronisation of its
// commands and the recall of the next register of a sequence.
//
// The field-rate task never takes the command mutex: a command thread that
// waits in waitForSync lets go of only one hold of that recursive mutex, so
// a field task that waited for it could wait for ever. Commands and the
// field meet only through the start-ID queue and the wait event.
#include <cstdio>

#include "core/Agent.h"
#include "emem/EffectLeverArm.h"
#include "emem/MasterEMem.h"
#include "runtime/ReportLine.h"

namespace {

// "EMemDiskLoad" while the registers are still being loaded from disk.
constexpr short kDiskLoadRunning = 1;

}  // namespace

CRecallThread* CFrFeatureMasterEMem::startRecallThread(CRecallThreadOwnerIF& owner,
                                                       SuiteIDType suite) {
    CRecallThread* thread = new CRecallThread(owner, suite);
    if (!thread->start())
        reportLine(kReportError,
                   "ERROR: Master E-MEM: the recall thread of suite %d did not start\n",
                   static_cast<int>(suite));
    return thread;
}

void CFrFeatureMasterEMem::giveLevelsTickMaster(CEMemLevelTickMasterIF* master) {
    for (int l = 0; l < kLevels; ++l)
        if (CEMemLevel* level = getLevelObject(static_cast<eEMemLevels>(l)))
            level->setTickMaster(master);
}

void CFrFeatureMasterEMem::startFieldOperation() {
    if (mTickMasterGiven.exchange(true))
        return;
    giveLevelsTickMaster(&mTickMaster);
}

void CFrFeatureMasterEMem::stopFieldOperation() {
    mpRecallThread->stop();
    if (mTickMasterGiven.exchange(false))
        giveLevelsTickMaster(nullptr);
}

// ---- Start synchronisation

unsigned long CFrFeatureMasterEMem::getStartID() {
    return mpStartIDList->getStartID();
}

void CFrFeatureMasterEMem::submitStartIDReady(unsigned long id) {
    if (id == 0 || mpStartIDList->submitStartIDReady(id))
        return;
    // Lost, its levels would hold their command for ever and the command
    // would wait for them without end: the next drain releases it instead.
    unsigned long newest = mRefusedUpTo.load();
    while (newest < id && !mRefusedUpTo.compare_exchange_weak(newest, id)) {
    }
    mRefusedStartIDs.fetch_add(1);
    reportLine(kReportError,
               "ERROR: Master E-MEM: start ID %lu of suite %d does not fit the start-ID queue;"
               " it starts with the next field\n",
               id, static_cast<int>(getFeatureSuiteID()));
}

bool CFrFeatureMasterEMem::areAllLevelsReady(unsigned long id) const {
    return mpStartIDList->areAllLevelsReady(id) || id <= mReleasedUpTo;
}

bool CFrFeatureMasterEMem::waitForFieldEnd(long ms) {
    mpWaitEvent->resetEvent();
    // A command that holds a level's field gate keeps the command mutex
    // through its wait: a command that took the mutex meanwhile could wait
    // for that gate while this one waits for the mutex back. The field
    // skips that level, so such a command gives up after its waits.
    thread_local bool tGatedReported = false;
    // Steps whose Post no walk reached end here, not after the wait.
    CEMemLevel::finishGroupStepsOfThisThread();
    const bool gated = CEMemLevel::gatesHeldByThisThread() > 0;
    if (gated && !tGatedReported)
        reportLine(kReportError,
                   "ERROR: E-MEM: suite %d: a command waits for a field while it holds a"
                   " level's field gate; the command mutex stays held\n",
                   static_cast<int>(getFeatureSuiteID()));
    tGatedReported = gated;
    const bool released = !gated && mpCmdMutex->unlock();
    const bool ended = mpWaitEvent->lock(ms);
    if (released)
        mpCmdMutex->lock(-1);
    return ended;
}

// ---- The field

void CFrFeatureMasterEMem::doEMemOperation() {
    // Levels wait for start IDs only once this operation drains them.
    startFieldOperation();
    if (mDiskLoad.getVal() == kDiskLoadRunning) {
        CAgent* agent = getSysAgentPtr();
        if (agent && agent->isNVLoadOfEMemsDone())
            mDiskLoad = static_cast<short>(0);
    }
    {
        // While no arm moved since the last walk (the count read before it),
        // every arm's step there would move no cursor and change nothing.
        const uint32_t arms = CParamEffectLeverArm::moves();
        if (!mLeverArmsWalked || arms != mLeverArmMoves || !sKeepLeverArmWalks.load()) {
            computeTimeCursorFromLeverArms(getFeatureSuiteID());
            mLeverArmMoves = arms;
            mLeverArmsWalked = true;
            ++mLeverArmWalks;
        }
    }
    {
        // The reset shows the master's run status: one read of each level.
        CEMemGroupOfLevels::CRunStatusPass pass;
        resetSeqMachine();
    }
    mpStartIDList->updateStartIDList(false);
    mReleasedUpTo = mRefusedUpTo.load();
    // The external DPM levels 5 and 30 tick through the external DPM
    // portal's proxies, right after all the others.
    bool out = false;
    const bool external = mExternalPortal.isAssigned();
    // Read before the walks: a change meanwhile is seen by the next field.
    const uint32_t breaks = CEMemQuietBreaks::count();
    const uint32_t inputs = CEMemLevel::runInputChanges(getFeatureSuiteID());
    const CSuiteRegistry* registry = getSuiteRegistry();
    const uint64_t list = registry ? registry->getLevelChanges() : 0;
    const bool stood =
        mLevelsQuiet && !external && breaks == mLevelsQuietBreaks && inputs == mLevelsQuietInputs &&
        registry == mLevelsQuietRegistry && list == mLevelsQuietList &&
        sKeepQuietLevels.load(std::memory_order_relaxed) && CEMemLevel::isKeepingQuietTicks();
    bool paused = false;
    if (stood)
        ++mQuietLevelFields;
    else
        paused = doLevelsFieldRateTick(out);
    if (external)
        mExternalPortal.doProxyTick(paused, out);
    iterateSublevels();
    if (external)
        mExternalPortal.iterateSublevels();
    // The features' sublevels sit in their levels, not in the engine's
    // lists: their field pass runs here, between the ticks and the posts.
    // A command thread may hold a level's sublevels mutex for a while (a
    // register file load, an assignment change); that level's sublevels
    // then miss this field rather than hold up the field task.
    // In level order, from the registry's kept list: no look-up per level.
    bool quiet = !stood && !external && registry;
    auto sublevelPass = [&](int l, CEMemLevel& walked) {
        if (l < 0 || l >= kLevels)
            return;
        if (!external && CEMemLevelInfo::isEDPMLevel(static_cast<eEMemLevels>(l)))
            return;
        CEMemLevel* level = &walked;
        quiet = quiet && level->tickedQuiet() && !level->isDiskLoadRunning();
        // No register running and nothing to apply: no sublevel to visit.
        if (!level->hasSublevelFieldWork()) {
            mSublevelsBusy[l] = false;
            return;
        }
        const bool ran = level->runSublevelsField();
        if (!ran) {
            // Their command waits for them instead of being retired unseen.
            level->keepTickCmd();
            mBusySublevelPasses.fetch_add(1);
            if (!mSublevelsBusy[l])
                reportLine(kReportWarning,
                           "E-MEM: suite %d level %d: sublevels busy, their field pass is"
                           " skipped\n",
                           static_cast<int>(getFeatureSuiteID()), l);
        }
        mSublevelsBusy[l] = !ran;
    };
    if (!stood) {
        forEachFieldLevel(sublevelPass);
        doTickPost();
        mLevelsQuiet = quiet;
        mLevelsQuietBreaks = breaks;
        mLevelsQuietInputs = inputs;
        mLevelsQuietRegistry = registry;
        mLevelsQuietList = list;
    }
    if (external)
        mExternalPortal.doProxyTickPost();
    mpStartIDList->clearList();
    {
        // Each level's run status is read once for all the groups.
        CEMemGroupOfLevels::CRunStatusPass pass;
        updateRunStatus(false);
    }
    mEMemFieldCount.fetch_add(1);
    mpWaitEvent->setEvent();
}

// ---- Sequences

void CFrFeatureMasterEMem::prepNextRegister() {
    if (isNextRegisterSpecified())
        signalRecallReg();
}

void CFrFeatureMasterEMem::signalRecallReg() {
    mpRecallThread->setEvent();
}

void CFrFeatureMasterEMem::recallNextSequenceReg() {
    CSyncLock hold(*mpCmdMutex);
    allowUpdateStatus(false);
    getMasterTimeline().inhibitRefresh(true);
    const CEMemRegisterID reg = CEMemPortal::recallNextSequenceReg();
    CEMemLevel::finishGroupStepsOfThisThread();
    if (isSequenceOn() && !reg.isUnspecifiedRegister())
        curRegNumParam() = static_cast<unsigned short>(reg.getRegister());
    getMasterTimeline().enableRefresh();
    getMasterTimeline().refresh(true, true);
    allowUpdateStatus(true);
    updateStatus();
    getMasterSequencer().asyncRecallDone();
}

void CFrFeatureMasterEMem::changeRegister(eEMemLevels level) {
    CEMemLevel* l = getLevelObject(level);
    if (!l || l->isEDPMLevel())
        return;
    curRegNumParam() = static_cast<unsigned short>(l->getCurrentRegisterNumber().getRegister());
}
