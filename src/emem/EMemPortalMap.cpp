#include "emem/EMemPortalMap.h"

#include <atomic>
#include <cstdio>

namespace {
bool inPortalRange(eEMemPortals p) {
    int v = static_cast<int>(p);
    return v >= CEMemPortalMap::kFirstPortal && v <= CEMemPortalMap::kLastPortal;
}
}  // namespace

CEMemPortalMap::CEMemPortalMap(const char* mutexName)
    : mpMap(new std::map<eEMemPortals, CEMemMappedPortalIF*>),
      mpMutex(new CSyncMutex(false, mutexName)) {}

CEMemPortalMap::~CEMemPortalMap() {
    delete mpMutex;
    delete mpMap;
}

std::string CEMemPortalMap::getHolderLabel() const {
    std::lock_guard<std::mutex> guard(mLabelLock);
    return mHolderLabel;
}

void CEMemPortalMap::setHolderLabel(const char* label) {
    // The same fixed label again is the label already there (the field's
    // walks name each search "find").
    if (label == mpLabelLiteral)
        return;
    std::lock_guard<std::mutex> guard(mLabelLock);
    mHolderLabel.assign(label);
    mpLabelLiteral = label;
}

namespace {

std::atomic<uint32_t> gMemberChanges{0};

}  // namespace

uint32_t CEMemPortalMap::memberChanges() {
    return gMemberChanges.load(std::memory_order_acquire);
}

void CEMemPortalMap::noteMemberChange() {
    gMemberChanges.fetch_add(1, std::memory_order_acq_rel);
}

bool CEMemPortalMap::lockMap(std::string& label, long ms) {
    if (mpMutex->lock(ms)) {
        std::lock_guard<std::mutex> guard(mLabelLock);
        mHolderLabel.assign(label);
        mpLabelLiteral = nullptr;
        return true;
    }
    label = getHolderLabel();
    std::printf("Timeout  CEMemPortalMap::lockMap for %s from %s\n", label.c_str(), label.c_str());
    return false;
}

bool CEMemPortalMap::lockMap(const char* label, long ms) {
    if (mpMutex->lock(ms)) {
        setHolderLabel(label);
        return true;
    }
    const std::string holder = getHolderLabel();
    std::printf("Timeout  CEMemPortalMap::lockMap for %s from %s\n", holder.c_str(),
                holder.c_str());
    return false;
}

bool CEMemPortalMap::lockMap(long ms) {
    return mpMutex->lock(ms);
}

void CEMemPortalMap::unlockMap() {
    mpMutex->unlock();
}

bool CEMemPortalMap::isMapEmpty() {
    std::string label = "isMapEmpty";
    lockMap(label, -1);
    bool empty = mpMap->empty();
    unlockMap();
    return empty;
}

CEMemMappedPortalIF* CEMemPortalMap::find(eEMemPortals id) {
    if (!inPortalRange(id))
        return nullptr;
    std::string label = "find";
    lockMap(label, -1);
    auto it = mpMap->find(id);
    CEMemMappedPortalIF* portal = it != mpMap->end() ? it->second : nullptr;
    unlockMap();
    return portal;
}

bool CEMemPortalMap::add(CEMemMappedPortalIF* portal) {
    if (!portal)
        return false;
    std::string label = "add";
    lockMap(label, -1);
    bool added = mpMap->emplace(portal->getPortalID(), portal).second;
    noteMemberChange();
    unlockMap();
    return added;
}

bool CEMemPortalMap::remove(eEMemPortals id) {
    std::string label = "remove";
    lockMap(label, -1);
    bool removed = mpMap->erase(id) != 0;
    noteMemberChange();
    unlockMap();
    return removed;
}

CEMemMappedPortalIF* CEMemPortalMap::searchValidPortal(eEMemPortals& cursor) {
    // One hold and one search of the map, where a look-up per ID took the
    // map and named its holder each time (the field walks these maps
    // several times a field). The holder's label ends as those look-ups
    // left it; the cursor too.
    lockMap(-1);
    CEMemMappedPortalIF* found = nullptr;
    if (mpMap->empty() || !inPortalRange(cursor)) {
        setHolderLabel("isMapEmpty");
    } else {
        setHolderLabel("find");
        for (auto it = mpMap->lower_bound(cursor); it != mpMap->end() && inPortalRange(it->first);
             ++it) {
            if (it->second) {
                cursor = it->first;
                found = it->second;
                break;
            }
        }
        if (!found)
            cursor = increment(static_cast<eEMemPortals>(kLastPortal));
    }
    unlockMap();
    return found;
}

CEMemMappedPortalIF* CEMemPortalMap::getInitialPortal(eEMemPortals& cursor, std::string& label) {
    cursor = static_cast<eEMemPortals>(kFirstPortal);
    lockMap(label, -1);
    CEMemMappedPortalIF* portal = searchValidPortal(cursor);
    unlockMap();
    return portal;
}

CEMemMappedPortalIF* CEMemPortalMap::getInitialPortal(eEMemPortals& cursor, const char* label) {
    cursor = static_cast<eEMemPortals>(kFirstPortal);
    lockMap(label, -1);
    CEMemMappedPortalIF* portal = searchValidPortal(cursor);
    unlockMap();
    return portal;
}

CEMemMappedPortalIF* CEMemPortalMap::getNextPortal(eEMemPortals& cursor) {
    cursor = increment(cursor);
    lockMap(-1);
    CEMemMappedPortalIF* portal = searchValidPortal(cursor);
    unlockMap();
    return portal;
}

CEMemMappedPortalIF* CEMemPortalMap::getInitialPortal(eEMemPortals& cursor, std::string& label,
                                                      bool& acquired, long ms) {
    acquired = false;
    cursor = static_cast<eEMemPortals>(kFirstPortal);
    if (!lockMap(label, ms)) {
        std::string holder = getHolderLabel();
        std::printf("Timeout CEMemEngine::getNextPortal() for %s from %s\n", label.c_str(),
                    holder.c_str());
        return nullptr;
    }
    acquired = true;
    CEMemMappedPortalIF* portal = searchValidPortal(cursor);
    unlockMap();
    return portal;
}

CEMemMappedPortalIF* CEMemPortalMap::getNextPortal(eEMemPortals& cursor, bool& acquired, long ms) {
    acquired = false;
    cursor = increment(cursor);
    if (!lockMap(ms)) {
        std::string holder = getHolderLabel();
        std::printf("Timeout CEMemEngine::getNextPortal() %s\n", holder.c_str());
        return nullptr;
    }
    acquired = true;
    CEMemMappedPortalIF* portal = searchValidPortal(cursor);
    unlockMap();
    return portal;
}

CEMemMappedPortalIF* CEMemPortalMap::getInitialPortalNoLock(eEMemPortals& cursor) {
    cursor = static_cast<eEMemPortals>(kFirstPortal);
    return searchValidPortal(cursor);
}

CEMemMappedPortalIF* CEMemPortalMap::getNextPortalNoLock(eEMemPortals& cursor) {
    cursor = increment(cursor);
    return searchValidPortal(cursor);
}

void CEMemPortalMap::displaySubPortals(CMenuCallbacks* menu, bool verbose) {
    eEMemPortals cursor = static_cast<eEMemPortals>(kFirstPortal);
    std::string label = "displaySubPortals";
    for (CEMemMappedPortalIF* p = getInitialPortal(cursor, label); p; p = getNextPortal(cursor))
        p->displayPortals(menu, verbose);
}

std::unique_ptr<CPortalRegistry> CPortalRegistry::mpSuite1Registry;
std::unique_ptr<CPortalRegistry> CPortalRegistry::mpSuite2Registry;

CPortalRegistry* CPortalRegistry::createSwitcherRegistry() {
    if (!mpSuite1Registry)
        mpSuite1Registry = std::make_unique<CPortalRegistry>("SwitcherRegSuite1");
    if (!mpSuite2Registry)
        mpSuite2Registry = std::make_unique<CPortalRegistry>("SwitcherRegSuite2");
    return mpSuite2Registry.get();
}

CPortalRegistry* CPortalRegistry::getSwitcherRegistry(SuiteIDType suite) {
    switch (static_cast<int>(suite)) {
    case 0:
        return mpSuite1Registry.get();
    case 1:
        return mpSuite2Registry.get();
    default:
        return nullptr;
    }
}

void CPortalRegistry::swapSwitcherRegistries(std::unique_ptr<CPortalRegistry>& suite1,
                                             std::unique_ptr<CPortalRegistry>& suite2) {
    mpSuite1Registry.swap(suite1);
    mpSuite2Registry.swap(suite2);
}

bool CPortalRegistry::registerPortal(CEMemMappedPortalIF* portal, SuiteIDType suite) {
    CPortalRegistry* registry = getSwitcherRegistry(suite);
    return registry && registry->add(portal);
}

bool CEMemPortalMap::add(eEMemPortals id, SuiteIDType suite) {
    CPortalRegistry* registry = CPortalRegistry::getSwitcherRegistry(suite);
    if (!registry)
        return false;
    CEMemMappedPortalIF* portal = registry->find(id);
    return portal && add(portal);
}
