// Enables maps: which levels (or sublevels) of a group take part in a group
// command. A map does not own its enables; whoever adds an entry removes it
// again and deletes the enable it gets back.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "emem/EMemLevelTypes.h"
#include "ids/DeviceID.h"
#include "ids/IdTypes.h"
#include "ids/KfCellID.h"
#include "ids/SuiteID.h"

class CAppObj;
class CEMemLevel;
class CEMemSublevel;
class CSyncMutex;

// Moves with every entry added to or taken from any map and every change of
// any enable's value: while it stands, every map's entries and values do.
std::atomic<uint32_t>& eMemEnablesChanges();

// One enable of a map.
class CEMemEnablesBoolIF {
public:
    virtual ~CEMemEnablesBoolIF() = default;
    // A user-level change; an implementation may tell its map.
    virtual CEMemEnablesBoolIF& operator=(bool on) = 0;
    virtual operator bool() const = 0;
    // Sets the value without telling anybody.
    virtual void update(bool on) = 0;
    // Held off by a join of levels.
    virtual bool getForcedDisabled() const { return false; }
    // The value that decides for a joined pair.
    virtual bool isPrimaryEnabled() const { return static_cast<bool>(*this); }

protected:
    CEMemEnablesBoolIF() = default;
    CEMemEnablesBoolIF(const CEMemEnablesBoolIF&) = default;
    CEMemEnablesBoolIF& operator=(const CEMemEnablesBoolIF&) = default;
};

// A plain enable: never forced off, tells nobody.
class CEnableSimpleBool : public CEMemEnablesBoolIF {
public:
    explicit CEnableSimpleBool(bool on) : mOn(on) {}
    CEnableSimpleBool& operator=(bool on) override {
        update(on);
        return *this;
    }
    operator bool() const override { return mOn; }
    void update(bool on) override {
        const bool changed = mOn != on;
        mOn = on;
        if (changed)
            eMemEnablesChanges().fetch_add(1, std::memory_order_release);
    }

private:
    bool mOn;
};

// What the maps ask of their suite's master E-MEM. The master implements it,
// so the maps never include the master.
class CEMemEnablesMasterIF {
public:
    virtual ~CEMemEnablesMasterIF() = default;
    virtual CDeviceID getMasterDeviceID() const = 0;
    virtual SuiteIDType getMasterSuiteID() const = 0;
    // The owning object under which the master's enables are registered.
    virtual CAppObj* getOwningObject() { return nullptr; }
    // The level object the master's portal finds for a level.
    virtual CEMemLevel* lookupLevel(eEMemLevels level) = 0;
    virtual void updateDelegation(eEMemLevels level, bool on) = 0;
    // Copies the level's current register into the master's.
    virtual void changeRegister(eEMemLevels level) = 0;
    virtual void allowUpdateStatus(bool allow) = 0;
    virtual void updateStatus() = 0;
    virtual void updateSublevelEnableStatus(eEMemSublevelType type, unsigned short id, bool on) = 0;
    virtual void updateSublevelRecalledStatus(CEMemSublevel& sublevel, bool on) = 0;
};

// The suite registries as the maps reach the eDPM levels' delegation.
class CEMemEnablesLevelRegistryIF {
public:
    virtual ~CEMemEnablesLevelRegistryIF() = default;
    // The level's updateDelegation when the suite's registry holds the level.
    virtual void updateLevelDelegation(SuiteIDType suite, eEMemLevels level, bool on) = 0;
};

class CEMemEnables {
public:
    typedef unsigned long Key;
    typedef std::map<Key, CEMemEnablesBoolIF*> EnableMap;
    // The entries in the map's order, kept beside it for the field's walks.
    typedef std::vector<std::pair<Key, CEMemEnablesBoolIF*>> EntryList;

    // Locks: a walk or look-up holds the map for reading, so entries are
    // neither added nor removed under it while other walks and look-ups go
    // on. Sets of entries' values also take the map's mutex, one thread at a
    // time (the notifications they cause run under it and may set again on
    // that thread); adding and removing take the mutex and wait until no
    // walk runs. A thread holding a command lock takes it before a map's.
    class CWalk {
    public:
        explicit CWalk(const CEMemEnables& enables);
        ~CWalk();
        CWalk(const CWalk&) = delete;
        CWalk& operator=(const CWalk&) = delete;
        EnableMap::const_iterator begin() const { return mEnables.mEnableMap.begin(); }
        EnableMap::const_iterator end() const { return mEnables.mEnableMap.end(); }
        // The same entries as a list: no tree to step through.
        const EntryList& list() const { return mEnables.mEntryList; }

    private:
        const CEMemEnables& mEnables;
    };

    // master may be null.
    CEMemEnables(CEMemEnablesMasterIF* master, const std::string& name);
    virtual ~CEMemEnables();
    CEMemEnables(const CEMemEnables&) = delete;
    CEMemEnables& operator=(const CEMemEnables&) = delete;

    virtual Key generateKey(eEMemLevels level) const { return static_cast<Key>(level); }
    virtual Key generateKey(eEMemSublevelType type, unsigned short id) const {
        return (static_cast<Key>(type) << 16) | id;
    }
    virtual void updateEnabled(Key key, bool on);
    virtual void updateEnabled(eEMemLevels level, bool on);
    virtual void setEnabled(bool on);
    virtual void setEnabled(Key key, bool on);
    virtual void setEnabled(eEMemLevels level, bool on);
    virtual bool isAnyEnabled() const;
    virtual bool isAnyDisabled() const;
    // Notifications from the enables; a plain map ignores them.
    virtual void setLevelsEnabled(Key, bool) {}
    virtual void setLevelsEnabled(eEMemSublevelType, unsigned short, bool) {}
    virtual void setRecalledEnables(CEMemSublevel&, bool) {}
    virtual void setLevelsEnabled(eEMemLevels level, bool on, bool fromRecall);
    virtual void updateLevelDelegation(eEMemLevels level, bool on);
    virtual void joinLevels(eEMemLevels, eEMemLevels) {}
    virtual void splitLevels(eEMemLevels, eEMemLevels) {}

    // A second enable under a key already present is not stored.
    void addLevel(Key key, CEMemEnablesBoolIF& enable);
    void addLevel(eEMemLevels level, CEMemEnablesBoolIF& enable) {
        addLevel(generateKey(level), enable);
    }
    // The enable the key held, or null.
    CEMemEnablesBoolIF* removeLevel(Key key);
    void removeAllLevels();

    CWalk walk() const { return CWalk(*this); }
    size_t size() const;
    // eMemEnablesChanges(), read before a walk whose outcome is kept.
    static uint32_t getChanges() { return eMemEnablesChanges().load(std::memory_order_acquire); }

    static eEMemLevels translateKey(Key key) { return static_cast<eEMemLevels>(key); }
    static eEMemSublevelType translateKey(Key key, unsigned short& id) {
        id = static_cast<unsigned short>(key & 0xFFFF);
        return static_cast<eEMemSublevelType>(key >> 16);
    }

    // The entry's own value (forced or not); false without an entry.
    bool isEnabled(Key key) const;
    bool isEnabled(eEMemLevels level) const { return isEnabled(generateKey(level)); }
    bool isAnyOtherEnabled(Key key) const;
    bool isAnyOtherEnabled(eEMemLevels level) const {
        return isAnyOtherEnabled(generateKey(level));
    }
    void resetEnabled() { setEnabled(false); }
    void resetEnabled(Key key) { setEnabled(key, false); }
    // The level's value in one register; quiet. Only group enables keep one.
    void updateEnabled(eEMemLevels level, const CEMemRegisterID& reg, bool on);
    bool findLevel(eEMemLevels level, CEMemLevel*& found) const;
    // Null when the level has no entry.
    CEMemEnablesBoolIF* operator[](eEMemLevels level) const;
    CEMemEnablesBoolIF* find(Key key) const;

    SuiteIDType getSuiteID() const { return mSuiteID; }
    void setSuiteID(SuiteIDType suite) { mSuiteID = suite; }
    eEMemPortals getPortalID() const { return mPortalID; }
    void setPortalID(eEMemPortals portal, SuiteIDType suite) {
        mPortalID = portal;
        mSuiteID = suite;
    }
    CEMemEnablesMasterIF* getMaster() const { return mpMasterEMem; }
    const char* getMutexName() const;

    // The registries the eDPM levels' delegation goes through (process-wide).
    static void setLevelRegistry(CEMemEnablesLevelRegistryIF* registry);

protected:
    // Holds the map against adding and removing for a walk of this map's
    // own; taken again freely by the thread that holds it.
    class CReadHold {
    public:
        explicit CReadHold(const CEMemEnables& e) : mEnables(e) { e.beginRead(); }
        ~CReadHold() { mEnables.endRead(); }
        CReadHold(const CReadHold&) = delete;
        CReadHold& operator=(const CReadHold&) = delete;

    private:
        const CEMemEnables& mEnables;
    };

    // Single-entry set or update under the re-entry guard.
    void setOne(Key key, bool on, bool quiet);
    // Whether an entry counts for the any-enabled tests; the master's level
    // map skips the eDPM levels as well.
    virtual bool countsForAny(Key key, const CEMemEnablesBoolIF& e) const;

    EnableMap& entries() { return mEnableMap; }
    const EnableMap& entries() const { return mEnableMap; }

    SuiteIDType mSuiteID;
    eEMemPortals mPortalID;
    EnableMap mEnableMap;
    CEMemEnablesMasterIF* mpMasterEMem;
    bool mInUpdate;
    CSyncMutex* mpEnablesMutex;

private:
    friend class CWalk;
    void beginRead() const;
    void endRead() const;
    bool readByThisThread() const;
    template <class F>
    void writeEntries(F&& change);

    // Readers never wait for each other, only for an add or remove in
    // progress; an add or remove waits until no walk is running.
    mutable std::mutex mReadLock;
    mutable std::condition_variable mNoReaders;
    mutable unsigned mReaders = 0;
    // Rebuilt by every add and remove, under the same hold as the map.
    EntryList mEntryList;
};
