// The E-MEM levels of one portal (its engine's map) and of a whole suite
// (the level registry), found by level number and walked in level order.
//
// Levels are assigned to and released from portals on panel threads while
// the field-rate task walks the maps, so every access holds the map's own
// lock and the walks work on a snapshot: a level's work never runs under
// the map lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "emem/EMemDiskOps.h"
#include "emem/EMemLevelTypes.h"
#include "ids/KfCellID.h"
#include "runtime/SynchronizationObject.h"

class CEMemLevel;
class CMenuCallbacks;

// What the maps need of a level; the E-MEM level implements it.
class CEMemMapLevelIF {
public:
    virtual ~CEMemMapLevelIF() = default;
    // The level behind the entry, for the portal's per-field and status
    // work; null for an entry that is no E-MEM level.
    virtual CEMemLevel* getLevel() { return nullptr; }
    virtual int getLevelID() const = 0;
    // The home portal of the level.
    virtual unsigned long getPortalID() const = 0;
    virtual CEMemRegisterID getRegNum() const = 0;
    virtual void pauseEffect(CEMemSnapTime& time) = 0;
    // True when the level recalled the next register of its sequence.
    virtual bool recallNextSequenceReg() = 0;
    // The level's E-MEM section; null writes and reads nothing.
    virtual CEMemFeatureLevelOps* getLevelOps() = 0;
    // The level's name parameters.
    virtual void doSave(XMLNode& node) = 0;
    virtual void doLoad(XMLNode& node) = 0;
    virtual void saveSuitePrefs(XMLNode& node) = 0;
    virtual void loadSuitePrefs(XMLNode& node) = 0;
    // Debug menu.
    virtual bool isEnabled() = 0;
    virtual std::string getLevelName() const = 0;
    virtual void displayLevel(CMenuCallbacks* menu, bool a, bool b, unsigned short& line) = 0;
    virtual void setSMMonitor(bool on) = 0;
    virtual void displaySmEventHistory() = 0;
};

class CEMemLevelMap {
public:
    explicit CEMemLevelMap(eEMemPortals portal);
    virtual ~CEMemLevelMap();
    CEMemLevelMap(const CEMemLevelMap&) = delete;
    CEMemLevelMap& operator=(const CEMemLevelMap&) = delete;

    eEMemPortals getPortalID() const { return mPortalID; }

    // A walk keeps the level number it stands on, so levels may come and go
    // between two steps. Null when the map is empty or at the end.
    CEMemMapLevelIF* getInitial(int& cursor) const;
    CEMemMapLevelIF* getNext(int& cursor) const;
    // Every level, in level order, as the map held them at the call.
    std::vector<CEMemMapLevelIF*> snapshot() const;
    // The same into room for `room` levels, from a list kept with the map
    // (no walk of the tree); answers how many there are, which may be more.
    size_t copyLevels(CEMemMapLevelIF** out, size_t room) const;
    size_t size() const;

    CEMemMapLevelIF* find(eEMemLevels level) const;
    // Moves with every entry added or taken out: finds give the same
    // levels while it stands.
    uint64_t getChanges() const { return mChanges.load(std::memory_order_acquire); }
    // False for null and for a level of another portal; a number already
    // present keeps its first level (still true).
    bool add(CEMemMapLevelIF* level);
    void addNoScopeCheck(CEMemMapLevelIF* level);
    bool remove(eEMemLevels level);
    void removeAll();
    // Removes every entry and deletes each level once.
    virtual void deleteAll();

    void pauseLevels(CEMemSnapTime& time);
    // The register of the highest-numbered level that recalled its next
    // sequence register, or the unspecified register when none did.
    CEMemRegisterID recallNextSequenceReg();

    // Each level's E-MEM section, with the mutex held around each level; the
    // eDPM context writes and reads through the eDPM form.
    void doEMemSaveLevels(XMLNode& node, eEMemFileContext context, CSyncMutex* m);
    void doEMemLoadLevels(XMLNode& node, eEMemFileContext context, CSyncMutex* m);
    // The list "EmemLevelNamesList"; a missing list on load is a file error
    // and leaves the names.
    void doSaveLevelNames(XMLNode& node);
    void doLoadLevelNames(XMLNode& node);
    void saveSuitePrefs(XMLNode& node);
    void loadSuitePrefs(XMLNode& node);

    // Debug menu.
    virtual void displayLevelMap(CMenuCallbacks* menu, bool a, bool b, unsigned short& line);
    void displayLevels(CMenuCallbacks* menu, bool a, bool b, unsigned short& line);
    void setLevelsSMMonitor(bool on);
    // Every level when enabledOnly is false.
    void displayLevelsSmEventHistory(bool enabledOnly);

    static void takeCmdMutex(CSyncMutex* m) {
        if (m)
            m->lock(-1);
    }
    static void releaseCmdMutex(CSyncMutex* m) {
        if (m)
            m->unlock();
    }

private:
    void enter(CEMemMapLevelIF* level);

    std::map<int, CEMemMapLevelIF*>* mpMap;
    eEMemPortals mPortalID;
    std::atomic<uint64_t> mChanges{0};
    // The map's levels in level order, rebuilt on every change.
    std::vector<CEMemMapLevelIF*> mList;
    void changed();
    mutable CSyncMutex mLock;
};

// Every level of one suite, whatever its home portal.
class CLevelRegistry : public CEMemLevelMap {
public:
    CLevelRegistry();
    void registerLevel(CEMemMapLevelIF* level) { addNoScopeCheck(level); }
    void displayLevelMap(CMenuCallbacks* menu, bool a, bool b, unsigned short& line) override;
};
