// The frame's service registry: a subsystem provides a service while the
// frame is assembled, and another finds it while the frame starts, without
// either naming the other's layer. A service is keyed by its interface type
// and its suite (kSystemSuite for a system-wide one). Finding one that was
// never provided gives null; callers go on without it.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#include "ids/IdTypes.h"
#include "ids/SuiteID.h"

class CServiceRegistry {
public:
    static CServiceRegistry& instance();

    // Replaces what the same interface and suite had; null withdraws it.
    // The interface may be a declared class only: a finder need not see it.
    template <class Interface>
    void provide(Interface* service, SuiteIDType suite = kSystemSuite) {
        set(key<Interface>(), suite, service);
    }
    // A system-wide service is looked up again only after the registry
    // changed: the field-rate task finds some on every field.
    template <class Interface>
    Interface* find(SuiteIDType suite = kSystemSuite) const {
        if (suite != kSystemSuite)
            return static_cast<Interface*>(get(key<Interface>(), suite));
        struct Found {
            unsigned generation;
            void* service;
        };
        static thread_local Found found{0, nullptr};
        const unsigned generation = mGeneration.load(std::memory_order_acquire);
        if (found.generation != generation) {
            found.service = get(key<Interface>(), suite);
            found.generation = generation;
        }
        return static_cast<Interface*>(found.service);
    }
    // Withdraws one service only when it is still the one given.
    template <class Interface>
    void withdraw(Interface* service, SuiteIDType suite = kSystemSuite) {
        unset(key<Interface>(), suite, service);
    }
    // Everything withdrawn (a frame taken down).
    void clear();
    // Moves with every change of what is provided.
    unsigned generation() const { return mGeneration.load(std::memory_order_acquire); }

private:
    // One registry: a finder's remembered service is the instance's.
    CServiceRegistry() = default;
    // One address per interface type.
    using TypeKey = const void*;
    template <class Interface>
    static TypeKey key() {
        static const char tag = 0;
        return &tag;
    }
    using Key = std::pair<TypeKey, int>;
    void set(TypeKey type, SuiteIDType suite, void* service);
    void* get(TypeKey type, SuiteIDType suite) const;
    void unset(TypeKey type, SuiteIDType suite, void* service);
    void moved();  // under mLock

    mutable std::mutex mLock;
    std::map<Key, void*> mServices;
    // Moves with every change, under the lock; never 0, which no finder
    // has seen.
    std::atomic<unsigned> mGeneration{1};
};
