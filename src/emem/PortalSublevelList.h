// The sublevels a portal runs, in one fixed switcher order, and the
// switcher-wide registry that sublevels enter when they start. Engines take
// sublevels out of the registry into their portal lists and hand them back.
//
// Registration, assignment and release run on panel and start-up threads
// while the field task iterates and looks up: the registry holds its mutex
// for every access, the lists hold a lock of their own, and every iteration
// works on a snapshot so that no sublevel's work runs under either.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "emem/EMemDiskOps.h"
#include "emem/EMemSublevelIF.h"
#include "ids/IdTypes.h"
#include "ids/KfCellID.h"
#include "runtime/DeltaTime.h"
#include "runtime/SynchronizationObject.h"

class CEMemSublevel;
class CMenuCallbacks;
class CSublevelEnables;
class CSublevelRegistry;

// What the lists and the registry need of a sublevel; the E-MEM sublevel's
// owner implements it.
class CPortalSublevelIF {
public:
    virtual ~CPortalSublevelIF() = default;
    virtual uint32_t getDeviceID() const = 0;
    virtual eEMemPortals getHomePortalID() const = 0;
    virtual eEMemSublevelType getType() const = 0;
    virtual unsigned short getID() const = 0;
    virtual std::string getDisplayStr() const = 0;
    virtual bool isAssoiciatedWithLevel() const = 0;
    virtual bool hasATimeline(const CEMemRegisterID& reg) const = 0;
    virtual int getAssocState(SuiteIDType suite) = 0;
    virtual void updateAssociationState(SuiteIDType suite) = 0;
    virtual bool updateLevelPtr(SuiteIDType suite) = 0;
    virtual int updateDefineEMemSublevelStatus() = 0;
    virtual bool isInEMemFileContext(eEMemFileContext context) = 0;
    virtual void clearRegister(const CEMemRegisterID& reg, bool diskLoad) = 0;
    virtual void clearRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) = 0;
    virtual void doFieldRateEMemExecution() = 0;
    virtual int doEnabledOperation(CSublevelEnables* enables) = 0;
    virtual int doEnabledProxyOperation(int level, int proxyLevel) = 0;
    virtual int doDelegatedOperation(CSublevelEnables* enables) = 0;
    // The sublevel's E-MEM section; null writes and reads nothing.
    virtual CEMemFeatureSubLevelOps* getSublevelOps() = 0;
};

// The switcher order: 50 rows for each of the logical M/Es 0 to 4, then 37
// for the external DPM (no background rows).
const std::vector<uint32_t>& orderedLevels();

class CPortalSublevelList {
public:
    // Without a registry the switcher's serves.
    CPortalSublevelList(eEMemPortals portal, SuiteIDType suite,
                        CSublevelRegistry* registry = nullptr);
    virtual ~CPortalSublevelList();
    CPortalSublevelList(const CPortalSublevelList&) = delete;
    CPortalSublevelList& operator=(const CPortalSublevelList&) = delete;

    static void take(CSyncMutex* m) {
        if (m)
            m->lock(-1);
    }
    static void release(CSyncMutex* m) {
        if (m)
            m->unlock();
    }

    // False for null and for a sublevel already listed.
    bool addSublevel(CPortalSublevelIF* s);
    bool assignSublevelToPortal(CPortalSublevelIF* s, CSyncMutex* m);
    // Whether the sublevel was taken: it must be registered for the suite
    // and, with a non-zero filter, have that home portal.
    bool assignSublevelToSuite(uint32_t did, CSyncMutex* m, eEMemPortals filter);
    bool releaseSublevelFromSuite(uint32_t did, CSyncMutex* m, eEMemPortals filter);
    bool isHomePortal(const CPortalSublevelIF& s) const {
        return s.getHomePortalID() == mPortalID;
    }
    bool contains(const CPortalSublevelIF* s) const;
    // Registered for the suite and in this list, else null.
    CPortalSublevelIF* lookupSublevel(uint32_t did);
    CPortalSublevelIF* lookupSublevel(eEMemSublevelType type, unsigned short id);
    bool hasATimeline(const CEMemRegisterID& reg);

    // True when the list held a sublevel.
    bool iterateSublevels();
    int iterateEnabledSublevels(CSublevelEnables* enables);
    int iterateEnabledProxiedSublevels(int level, int proxyLevel);
    // -1 when any sublevel answered non-zero.
    int iterateDelegatedSublevels(CSublevelEnables* enables);

    void resyncSublevelAssocStatusFromEMemPrefs(SuiteIDType suite);
    void updateSublevelToLevelAssignments(SuiteIDType suite);
    void updateDefineEMemSublevelStatus();
    static int updateDefineEMemSublevelStatus(CPortalSublevelIF* s) {
        return s ? s->updateDefineEMemSublevelStatus() : 4;
    }

    // Each sublevel's section, with the mutex held around each one; the eDPM
    // context through the eDPM form.
    void saveSublevelsEMemRegToStream(XMLNode& node, eEMemFileContext context, CSyncMutex* m);
    // Reads the section when the sublevel is in this list; true whenever
    // the registry knows the sublevel.
    bool loadSublevelsEMemRegFromStream(XMLNode& node, eEMemFileContext context, uint32_t did);

    void clearSublevelsForEMemLoad(eEMemFileContext context, const CEMemRegisterID& reg,
                                   CSyncMutex* m);
    // Clears the sublevels in the context that the load did not bring.
    void clearSublevelsForEMemLoad(eEMemFileContext context, const CEMemRegisterID& reg,
                                   CSyncMutex* m, const std::set<uint32_t>& loaded);

    void assignMasterEMemResources(CSublevelEnables* enables) { mpMasterEnables = enables; }
    void releaseMasterEMemResources() { mpMasterEnables = nullptr; }

    SuiteIDType getSuiteID() const { return mSuiteID; }
    eEMemPortals getPortalID() const { return mPortalID; }
    std::vector<CPortalSublevelIF*> snapshot() const;

    // Debug menu.
    void displaySublevelListHeader(CMenuCallbacks* menu) const;
    void displaySublevels(CMenuCallbacks* menu) const;
    void displaySublevelsNoLevel(CMenuCallbacks* menu) const;
    void displaySublevelTimers();

private:
    CSublevelRegistry* registry() const;

    SuiteIDType mSuiteID;
    std::list<CPortalSublevelIF*> mSublevels;
    CSublevelEnables* mpMasterEnables = nullptr;
    eEMemPortals mPortalID;
    CDeltaTimeLoop mTimingLoop;  // the command iterations, under the command mutex
    mutable CSyncMutex mListLock;
    CSublevelRegistry* mpRegistry;
};

class CSublevelRegistry {
public:
    using Map = std::map<uint32_t, CPortalSublevelIF*>;
    using Unassigned = std::list<CPortalSublevelIF*>;

    CSublevelRegistry();
    ~CSublevelRegistry();
    CSublevelRegistry(const CSublevelRegistry&) = delete;
    CSublevelRegistry& operator=(const CSublevelRegistry&) = delete;

    static CSublevelRegistry* createSwitcherRegistry();
    static CSublevelRegistry* getSwitcherRegistry() { return mpSwitcherSublevelRegistry; }

    // False for a suite without a map, a duplicate device ID (the first
    // sublevel stays) and an entry that cannot be found again.
    bool registerSublevel(CPortalSublevelIF* s, SuiteIDType suite);
    // The suite's sublevel, else the system's; null for a suite without a map.
    CPortalSublevelIF* find(uint32_t did, SuiteIDType suite);
    void assignSublevelToSuite(CPortalSublevelIF* s, SuiteIDType suite);
    void releaseSublevelFromSuite(CPortalSublevelIF* s, SuiteIDType suite);
    void clearSublevelsWithoutLevelAssignment(SuiteIDType suite, const CEMemRegisterID& first,
                                              const CEMemRegisterID& last);

    // A feature's E-MEM sublevel enters once, under its device ID, when it
    // registers with its suite; a second entry changes nothing. It counts
    // as assigned while the suite's master holds it, and leaves the
    // registry when it is destroyed, so no entry outlives its sublevel.
    bool enterEMemSublevel(CEMemSublevel& s, uint32_t did, SuiteIDType suite);
    void assignEMemSublevel(CEMemSublevel& s, bool assigned);
    void leaveEMemSublevel(CEMemSublevel& s);

    // Copies taken under the mutex; empty for a suite without a map.
    Map getMap(SuiteIDType suite) const;
    Unassigned getUnassignedMap(SuiteIDType suite) const;
    static bool hasMap(SuiteIDType suite) { return slot(suite) >= 0; }

    void displayRegisteredSublevels(CMenuCallbacks* menu) const;
    void displayUnassignedSublevels(CMenuCallbacks* menu) const;

private:
    static int slot(SuiteIDType suite);
    CPortalSublevelIF* findLocked(uint32_t did, int slot) const;

    class CEMemEntry;

    static CSublevelRegistry* mpSwitcherSublevelRegistry;
    Map mMaps[3];
    Unassigned mUnassigned[3];
    std::map<const CEMemSublevel*, std::unique_ptr<CEMemEntry>> mEMemEntries;
    mutable CSyncMutex mMutex;
};

// 0 gives 1, 1 gives 3, anything else 2 (the end of a walk).
SuiteIDType getNextSuite(SuiteIDType suite);
