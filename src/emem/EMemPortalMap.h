// The E-MEM portals of one engine (its sub-portals) and of one suite (the
// portal registry), found by portal ID and walked in ascending ID. Each map
// has its own re-entrant named mutex; the label of its last holder is kept
// for the time-out reports.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "ids/IdTypes.h"
#include "runtime/SynchronizationObject.h"

class CMenuCallbacks;

// What the maps need of a portal; the E-MEM portal implements it.
class CEMemMappedPortalIF {
public:
    virtual ~CEMemMappedPortalIF() = default;
    virtual eEMemPortals getPortalID() const = 0;
    virtual void displayPortals(CMenuCallbacks* menu, bool verbose) = 0;
};

// The next portal ID, without wrap.
inline eEMemPortals increment(eEMemPortals p) {
    return static_cast<eEMemPortals>(static_cast<int>(p) + 1);
}

class CEMemPortalMap {
public:
    static constexpr int kFirstPortal = 1;
    static constexpr int kLastPortal = 7;

    explicit CEMemPortalMap(const char* mutexName);
    virtual ~CEMemPortalMap();
    CEMemPortalMap(const CEMemPortalMap&) = delete;
    CEMemPortalMap& operator=(const CEMemPortalMap&) = delete;

    // ms -1 waits without limit. On a time-out the label becomes the
    // holder's label and the console says who held the map.
    bool lockMap(std::string& label, long ms);
    // The same for a fixed label: the field's walks take the map without a
    // string of their own.
    bool lockMap(const char* label, long ms);
    bool lockMap(long ms);
    void unlockMap();

    bool isMapEmpty();
    // Null for an ID outside 1 to 7, without taking the mutex.
    CEMemMappedPortalIF* find(eEMemPortals id);
    // False for null and for an ID already present (the first portal stays).
    bool add(CEMemMappedPortalIF* portal);
    // The portal of that ID from the suite's portal registry.
    bool add(eEMemPortals id, SuiteIDType suite);
    bool remove(eEMemPortals id);

    // The portal at the cursor or the next one above it; the cursor stays
    // on the portal found. Null when the map is empty or none is left.
    CEMemMappedPortalIF* searchValidPortal(eEMemPortals& cursor);
    CEMemMappedPortalIF* getInitialPortal(eEMemPortals& cursor, std::string& label);
    CEMemMappedPortalIF* getInitialPortal(eEMemPortals& cursor, const char* label);
    CEMemMappedPortalIF* getNextPortal(eEMemPortals& cursor);
    CEMemMappedPortalIF* getInitialPortal(eEMemPortals& cursor, std::string& label,
                                          bool& acquired, long ms);
    CEMemMappedPortalIF* getNextPortal(eEMemPortals& cursor, bool& acquired, long ms);
    // For walks that hold the map through lockMap themselves.
    CEMemMappedPortalIF* getInitialPortalNoLock(eEMemPortals& cursor);
    CEMemMappedPortalIF* getNextPortalNoLock(eEMemPortals& cursor);

    std::string getHolderLabel() const;
    void displaySubPortals(CMenuCallbacks* menu, bool verbose);

    // One process-wide count every portal joining or leaving any map and
    // every sublevel joining or leaving any portal's list moves: an
    // engine's field walk over a tree that held no sublevel stands while
    // it does.
    static uint32_t memberChanges();
    static void noteMemberChange();

private:
    // Assigned in place: once it has held the longest label, no allocation.
    // For fixed labels only (a string's buffer may hold another text next).
    void setHolderLabel(const char* label);

    std::string mHolderLabel;
    // The fixed label the holder's label was last set from; null after a
    // string's. Only the map's holder reads or sets it.
    const char* mpLabelLiteral = nullptr;
    mutable std::mutex mLabelLock;  // the label is read by threads that failed to get the map
    std::map<eEMemPortals, CEMemMappedPortalIF*>* mpMap;
    CSyncMutex* mpMutex;
};

// One per suite: every local E-MEM portal of that suite.
class CPortalRegistry : public CEMemPortalMap {
public:
    explicit CPortalRegistry(const char* mutexName) : CEMemPortalMap(mutexName) {}

    // Creates both suites' registries once; answers suite 1's.
    static CPortalRegistry* createSwitcherRegistry();
    // Suite 0's or suite 1's; null for any other suite.
    static CPortalRegistry* getSwitcherRegistry(SuiteIDType suite);
    static bool registerPortal(CEMemMappedPortalIF* portal, SuiteIDType suite);
    // For the tests of the registries themselves: the process's trade
    // places with the two given (null: none), and back again.
    static void swapSwitcherRegistries(std::unique_ptr<CPortalRegistry>& suite1,
                                       std::unique_ptr<CPortalRegistry>& suite2);

private:
    static std::unique_ptr<CPortalRegistry> mpSuite1Registry;
    static std::unique_ptr<CPortalRegistry> mpSuite2Registry;
};
