/*
 * Keeps service pointers in a locked map and steps a generation number when the map is edited, so
 * that a finder can trust its remembered pointer until the number moves.
 */
#include "core/ServiceRegistry.h"

CServiceRegistry& CServiceRegistry::instance() {
    static CServiceRegistry registry;
    return registry;
}

void CServiceRegistry::set(TypeKey type, SuiteIDType suite, void* service) {
    std::lock_guard<std::mutex> lk(mLock);
    const Key key(type, static_cast<int>(suite));
    if (service)
        mServices[key] = service;
    else
        mServices.erase(key);
    moved();
}

void* CServiceRegistry::get(TypeKey type, SuiteIDType suite) const {
    std::lock_guard<std::mutex> lk(mLock);
    auto it = mServices.find(Key(type, static_cast<int>(suite)));
    return it == mServices.end() ? nullptr : it->second;
}

void CServiceRegistry::unset(TypeKey type, SuiteIDType suite, void* service) {
    std::lock_guard<std::mutex> lk(mLock);
    auto it = mServices.find(Key(type, static_cast<int>(suite)));
    // The pointer must match, so a late withdrawal cannot remove the service that replaced it.
    if (it != mServices.end() && it->second == service) {
        mServices.erase(it);
        moved();
    }
}

void CServiceRegistry::clear() {
    std::lock_guard<std::mutex> lk(mLock);
    mServices.clear();
    moved();
}

void CServiceRegistry::moved() {
    unsigned next = mGeneration.load(std::memory_order_relaxed) + 1;
    // A finder's empty memory starts at generation 0, so a wrapped count is stored as 1 to force
    // its first look-up.
    if (next == 0)
        next = 1;
    mGeneration.store(next, std::memory_order_release);
}
