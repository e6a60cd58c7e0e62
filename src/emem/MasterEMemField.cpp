// The master E-MEM's per-field operation, the start synchronisation of its
// commands and the recall of the next register of a sequence.
//
// The field-rate task never takes the command mutex: a command thread that
// waits in waitForSync lets go of only one hold of that recursive mutex, so
// a field task that waited for it could wait for ever. Commands and the
// field meet only through the start-ID queue and the wait event.
#include <cstdio>

#include "core/Agent.h"
#include "emem/MasterEMem.h"

namespace {

// "EMemDiskLoad" while the registers are still being loaded from disk.
constexpr int kDiskLoadRunning = 1;

}  // namespace

std::string CFrFeatureMasterEMem::fieldObjectName(const char* base) const {
    return std::string(base) + CDeviceID::display(getDevice(), getFeatureSuiteID());
}

CEMemLevel* CFrFeatureMasterEMem::fieldLevel(int level) const {
    return lookup(static_cast<eEMemLevels>(level));
}

void CFrFeatureMasterEMem::startFieldOperation() {
    if (mFieldStarted)
        return;
    mFieldStarted = true;
    for (int l = 0; l < kLevels; ++l)
        if (CEMemLevel* level = fieldLevel(l))
            level->setTickMaster(&mTickMaster);
    if (!mpRecallThread->start())
        std::printf("ERROR: Master E-MEM: the recall thread of suite %d did not start\n",
                    static_cast<int>(getFeatureSuiteID()));
}

void CFrFeatureMasterEMem::stopFieldOperation() {
    if (!mFieldStarted)
        return;
    mFieldStarted = false;
    mpRecallThread->stop();
    for (int l = 0; l < kLevels; ++l)
        if (CEMemLevel* level = fieldLevel(l))
            level->setTickMaster(nullptr);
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
    std::printf("ERROR: Master E-MEM: start ID %lu of suite %d does not fit the start-ID queue;"
                " it starts with the next field\n",
                id, static_cast<int>(getFeatureSuiteID()));
}

bool CFrFeatureMasterEMem::areAllLevelsReady(unsigned long id) const {
    return mpStartIDList->areAllLevelsReady(id) || id <= mReleasedUpTo;
}

bool CFrFeatureMasterEMem::waitForFieldEnd(long ms) {
    mpWaitEvent->resetEvent();
    const bool released = mCmdMutex.unlock();
    const bool ended = mpWaitEvent->lock(ms);
    if (released)
        mCmdMutex.lock(-1);
    return ended;
}

// ---- The field

int CFrFeatureMasterEMem::CFieldTickMaster::getDiskLoadState() {
    CAgent* agent = mMaster.getSysAgentPtr();
    return agent && agent->isNVLoadOfEMemsDone() ? 0 : kDiskLoadRunning;
}

bool CFrFeatureMasterEMem::CFieldTickMaster::isDominantField(unsigned short) {
    return true;
}

void CFrFeatureMasterEMem::doEMemOperation() {
    mpStartIDList->updateStartIDList(false);
    mReleasedUpTo = mRefusedUpTo.load();
    bool jumped = false;
    for (int l = 0; l < kLevels; ++l)
        if (CEMemLevel* level = fieldLevel(l))
            level->doTick(jumped);
    for (int l = 0; l < kLevels; ++l)
        if (CEMemLevel* level = fieldLevel(l))
            level->doTickPost();
    mpStartIDList->clearList();
    mEMemFieldCount.fetch_add(1);
    mpWaitEvent->setEvent();
}

// ---- Sequences

void CFrFeatureMasterEMem::signalRecallReg() {
    mpRecallThread->setEvent();
}

void CFrFeatureMasterEMem::recallNextSequenceReg() {
    CSyncLock hold(mCmdMutex);
    for (int l = 0; l < kLevels; ++l)
        if (CEMemLevel* level = fieldLevel(l))
            level->recallNextSequenceReg();
}
