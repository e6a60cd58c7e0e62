/*
 * Maps level and sublevel keys to enables owned elsewhere, and keeps entries in place while
 * threads walk them. Readers are counted per map and noted per thread; adding and removing wait
 * for a zero count, then rebuild the list form and move the process-wide change counter. Value
 * sets take the map's mutex and also count as readers, so the notifications they cause can look
 * into the map on the same thread, while mInUpdate drops a nested set of the same map.
 */
#include "emem/EMemEnables.h"

#include <atomic>
#include <cstdio>

#include "emem/SublevelEnables.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

namespace {

std::atomic<CEMemEnablesLevelRegistryIF*> gLevelRegistry{nullptr};

// The maps this thread walks, so that an add or remove from inside its own
// walk is refused rather than waiting for itself. Walks nest a few deep.
struct sReadHeld {
    const CEMemEnables* mpMap;
    unsigned mDepth;
};
constexpr int kReadSlots = 8;
thread_local sReadHeld tReads[kReadSlots] = {};

// Asked with null, it finds a free slot, since an unused slot has a null mpMap.
sReadHeld* readSlot(const CEMemEnables* map) {
    for (sReadHeld& r : tReads)
        if (r.mpMap == map)
            return &r;
    return nullptr;
}

std::string mutexName(CEMemEnablesMasterIF* master, const std::string& name) {
    std::string text = "EnablesMutex" + name;
    if (master)
        text += "S" + CDeviceID::display(master->getMasterDeviceID(), master->getMasterSuiteID());
    return text;
}

}  // namespace

// Iterators and the list are good only while the walk lives. It must end on the thread that began
// it, because the slot is thread-local.
CEMemEnables::CWalk::CWalk(const CEMemEnables& enables) : mEnables(enables) {
    mEnables.beginRead();
}

CEMemEnables::CWalk::~CWalk() {
    mEnables.endRead();
}

// A function-local static is ready at its first use, even from another file's static
// initialisation. The count may wrap, so compare it for equality only.
std::atomic<uint32_t>& eMemEnablesChanges() {
    static std::atomic<uint32_t> changes{0};
    return changes;
}

CEMemEnables::CEMemEnables(CEMemEnablesMasterIF* master, const std::string& name)
    : mSuiteID(kSystemSuite),
      mPortalID(static_cast<eEMemPortals>(0)),
      mpMasterEMem(master),
      mInUpdate(false),
      mpEnablesMutex(new CSyncMutex(false, mutexName(master, name).c_str())) {}

CEMemEnables::~CEMemEnables() {
    delete mpEnablesMutex;
}

const char* CEMemEnables::getMutexName() const {
    return mpEnablesMutex->getName();
}

void CEMemEnables::setLevelRegistry(CEMemEnablesLevelRegistryIF* registry) {
    gLevelRegistry.store(registry);
}

// Two nested walks of one map share a slot with mDepth 2 but make mReaders 2; both must end before
// a writer goes on.
void CEMemEnables::beginRead() const {
    if (sReadHeld* r = readSlot(this)) {
        ++r->mDepth;
    } else if (sReadHeld* free = readSlot(nullptr)) {
        free->mpMap = this;
        free->mDepth = 1;
    }
    // A writer holds this lock while changing the map, so a new reader waits here until the change
    // is complete.
    std::lock_guard<std::mutex> hold(mReadLock);
    ++mReaders;
}

void CEMemEnables::endRead() const {
    if (sReadHeld* r = readSlot(this)) {
        if (--r->mDepth == 0)
            r->mpMap = nullptr;
    }
    std::lock_guard<std::mutex> hold(mReadLock);
    if (--mReaders == 0)
        mNoReaders.notify_all();
}

bool CEMemEnables::readByThisThread() const {
    return readSlot(this) != nullptr;
}

// Waits for the walks to end without holding the mutex, so that a walk that
// sets an entry meanwhile can take it.
template <class F>
void CEMemEnables::writeEntries(F&& change) {
    // After a wait both locks are dropped and taken afresh, mutex first. Taking the mutex while
    // still holding mReadLock would reverse the order setOne() uses and could deadlock.
    for (;;) {
        CSyncLock hold(*mpEnablesMutex);
        std::unique_lock<std::mutex> write(mReadLock);
        if (mReaders == 0) {
            change();
            mEntryList.assign(mEnableMap.begin(), mEnableMap.end());
            // Moves even when the change found nothing to do, such as a duplicate key. The release
            // pairs with the acquire in getChanges().
            eMemEnablesChanges().fetch_add(1, std::memory_order_release);
            return;
        }
        hold.unlock();
        mNoReaders.wait(write, [this] { return mReaders == 0; });
    }
}

void CEMemEnables::addLevel(Key key, CEMemEnablesBoolIF& enable) {
    if (readByThisThread()) {
        reportLine(kReportError,
                   "ERROR: %s: entry 0x%lx added during a walk of the map, not added\n",
                   getMutexName(), key);
        return;
    }
    writeEntries([&] { mEnableMap.emplace(key, &enable); });
}

// Null means either no such entry or a refusal during a walk; after a refusal the map still points
// at the enable, so it must not be deleted.
CEMemEnablesBoolIF* CEMemEnables::removeLevel(Key key) {
    if (readByThisThread()) {
        reportLine(kReportError,
                   "ERROR: %s: entry 0x%lx removed during a walk of the map, not removed\n",
                   getMutexName(), key);
        return nullptr;
    }
    CEMemEnablesBoolIF* enable = nullptr;
    writeEntries([&] {
        auto it = mEnableMap.find(key);
        if (it == mEnableMap.end())
            return;
        enable = it->second;
        mEnableMap.erase(it);
    });
    return enable;
}

void CEMemEnables::removeAllLevels() {
    if (readByThisThread()) {
        reportLine(kReportError, "ERROR: %s: map emptied during a walk of it, not emptied\n",
                   getMutexName());
        return;
    }
    writeEntries([&] { mEnableMap.clear(); });
}

size_t CEMemEnables::size() const {
    CReadHold hold(*this);
    return mEnableMap.size();
}

// The hold ends on return, so the pointer is good only while the enable's owner keeps it.
CEMemEnablesBoolIF* CEMemEnables::find(Key key) const {
    CReadHold hold(*this);
    auto it = mEnableMap.find(key);
    return it == mEnableMap.end() ? nullptr : it->second;
}

CEMemEnablesBoolIF* CEMemEnables::operator[](eEMemLevels level) const {
    return find(generateKey(level));
}

bool CEMemEnables::isEnabled(Key key) const {
    CReadHold hold(*this);
    auto it = mEnableMap.find(key);
    return it != mEnableMap.end() && static_cast<bool>(*it->second);
}

void CEMemEnables::setOne(Key key, bool on, bool quiet) {
    CSyncLock hold(*mpEnablesMutex);
    // Other threads wait at the mutex, so this is true just for a set made from inside a
    // notification on the same thread.
    if (mInUpdate)
        return;
    CReadHold read(*this);
    mInUpdate = true;
    auto it = mEnableMap.find(key);
    if (it != mEnableMap.end()) {
        if (quiet)
            it->second->update(on);
        else
            *it->second = on;
    }
    mInUpdate = false;
}

void CEMemEnables::updateEnabled(Key key, bool on) {
    setOne(key, on, true);
}

void CEMemEnables::updateEnabled(eEMemLevels level, bool on) {
    updateEnabled(generateKey(level), on);
}

void CEMemEnables::setEnabled(Key key, bool on) {
    setOne(key, on, false);
}

void CEMemEnables::setEnabled(eEMemLevels level, bool on) {
    setEnabled(generateKey(level), on);
}

void CEMemEnables::setEnabled(bool on) {
    CSyncLock hold(*mpEnablesMutex);
    if (mInUpdate)
        return;
    CReadHold read(*this);
    mInUpdate = true;
    for (auto& entry : mEnableMap)
        *entry.second = on;
    mInUpdate = false;
}

// An entry forced off is neither enabled nor disabled: a map holding just one such entry answers
// false to both isAnyEnabled() and isAnyDisabled(), like an empty map.
bool CEMemEnables::countsForAny(Key, const CEMemEnablesBoolIF& e) const {
    return !e.getForcedDisabled();
}

bool CEMemEnables::isAnyEnabled() const {
    CReadHold hold(*this);
    for (const auto& entry : mEnableMap)
        if (countsForAny(entry.first, *entry.second) && static_cast<bool>(*entry.second))
            return true;
    return false;
}

bool CEMemEnables::isAnyDisabled() const {
    CReadHold hold(*this);
    for (const auto& entry : mEnableMap)
        if (countsForAny(entry.first, *entry.second) && !static_cast<bool>(*entry.second))
            return true;
    return false;
}

// Tests the forced state directly, so a derived map's countsForAny() has no say here.
bool CEMemEnables::isAnyOtherEnabled(Key key) const {
    CReadHold hold(*this);
    for (const auto& entry : mEnableMap)
        if (entry.first != key && !entry.second->getForcedDisabled() &&
            static_cast<bool>(*entry.second))
            return true;
    return false;
}

void CEMemEnables::setLevelsEnabled(eEMemLevels level, bool on, bool) {
    setLevelsEnabled(generateKey(level), on);
}

void CEMemEnables::updateLevelDelegation(eEMemLevels level, bool on) {
    if (!CEMemLevelInfo::isEDPMLevel(level))
        return;
    // Loaded once into a local, so a concurrent setLevelRegistry() cannot change the pointer
    // between the test and the call.
    if (CEMemEnablesLevelRegistryIF* registry = gLevelRegistry.load())
        registry->updateLevelDelegation(mSuiteID, level, on);
}

// On false, found is left untouched. True means the map has an entry; found is then whatever
// lookupLevel() returned.
bool CEMemEnables::findLevel(eEMemLevels level, CEMemLevel*& found) const {
    if (!mpMasterEMem || !find(generateKey(level)))
        return false;
    found = mpMasterEMem->lookupLevel(level);
    return true;
}

void CEMemEnables::updateEnabled(eEMemLevels level, const CEMemRegisterID& reg, bool on) {
    // The cast gives null both for a missing entry and for an enable of another type, and either
    // is passed over silently.
    if (auto* e = dynamic_cast<CEnableGrpParamBool*>(find(generateKey(level))))
        (*e)[reg] = CBoolean(on);
}
