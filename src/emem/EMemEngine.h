// The E-MEM engine of a portal and the registry of a suite.
//
// Each portal owns one engine: its own sublevels, the portals registered
// below it (the master portal's M/E and eDPM portals) and its local levels.
// The engine fans each operation out over its own part and then over the
// sub-portals in ascending portal ID. Each suite has one registry: its
// master portal, every level of the suite and the suite's sublevel list.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "emem/EMemDiskOps.h"
#include "emem/EMemLevelMap.h"
#include "emem/EMemLevelTypes.h"
#include "emem/EMemPortalMap.h"
#include "emem/PortalSublevelList.h"
#include "ids/IdTypes.h"
#include "ids/KfCellID.h"
#include "ids/SuiteID.h"

class CEMemEngine;
class CEMemPortal;
class CMenuCallbacks;
class CSublevelEnables;
class CSyncMutex;

// What an engine asks of a portal below it: its own engine, and the portal
// operations the engine hands on.
class CEMemEngineSubPortalIF : public CEMemMappedPortalIF {
public:
    virtual CEMemEngine* getEngine() = 0;
    virtual CEMemMapLevelIF* lookupLevel(eEMemLevels level) = 0;
    virtual void computeTimeCursorFromLeverArms(SuiteIDType& suite) = 0;
    virtual void pauseEffect() = 0;
    virtual void debugPrintEventHistory(bool a, bool b) = 0;
    virtual void clearRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last,
                             bool allLevels) = 0;
};

class CEMemEngine {
public:
    // How long the field task waits for the sub-portal map before it skips
    // the sub-portals for one field.
    static constexpr long kSubPortalWaitMs = 2;

    CEMemEngine(eEMemPortals portal, SuiteIDType suite);
    virtual ~CEMemEngine();
    CEMemEngine(const CEMemEngine&) = delete;
    CEMemEngine& operator=(const CEMemEngine&) = delete;

    SuiteIDType getSuiteID() const { return mSuite; }
    eEMemPortals getPortalID() const { return mpLevels->getPortalID(); }
    CPortalSublevelList& getSublevelList() { return *mpSublevels; }
    CEMemLevelMap& getLevelMap() { return *mpLevels; }
    CEMemPortalMap& getSubPortalMap() { return *mpSubPortals; }

    // Levels. The master portal walks every level of its suite; the local
    // walks leave out the external levels there.
    CEMemMapLevelIF* findLevel(eEMemLevels level);
    CEMemMapLevelIF* getInitialLevel(int& cursor);
    CEMemMapLevelIF* getNextLevel(int& cursor);
    CEMemMapLevelIF* getInitialLocalLevel(int& cursor);
    CEMemMapLevelIF* getNextLocalLevel(int& cursor);
    bool addLevel(eEMemLevels level);
    bool addLevel(CEMemMapLevelIF* level);
    bool releaseLevel(eEMemLevels level);
    void removeAllLevels();

    // Sub-portals.
    bool assignLocalEMemPortal(eEMemPortals portal);
    bool releaseLocalEMemPortal(eEMemPortals portal);
    CEMemEngineSubPortalIF* getSubPortal(eEMemPortals portal);
    void getSubPortalSelectionStr(std::string& out);

    // Sublevels. A sublevel goes to the list of its home portal: this
    // engine's or a sub-portal's; false when neither took it (no such
    // portal, or already listed).
    bool assignSublevelToPortal(CPortalSublevelIF* s, CSyncMutex* m);
    bool assignSublevelToSuite(uint32_t did, CSyncMutex* m);
    bool releaseSublevelFromSuite(uint32_t did, CSyncMutex* m);
    CPortalSublevelIF* lookupSublevel(uint32_t did);
    CPortalSublevelIF* lookupSublevel(eEMemSublevelType type, unsigned short id);
    void assignMasterEMemResources(CSublevelEnables* enables);
    void releaseMasterEMemResources();
    bool isHomePortal(const CPortalSublevelIF& s) const { return mpSublevels->isHomePortal(s); }
    bool hasATimeline(const CEMemRegisterID& reg) { return mpSublevels->hasATimeline(reg); }
    bool iterateSublevelsForTimeline(const CEMemRegisterID& reg);
    // Per field: the sub-portals when their map is free within 2 ms (else
    // the levels keep their field commands), then always the own list.
    // A tree whose last walk met no sublevel is not walked again while no
    // member joined or left any map or list. False when the tree held no
    // sublevel.
    bool iterateSublevels();
    // Fields a walk over no sublevel stood, for tests.
    unsigned long getEmptyWalksKept() const { return mEmptyWalksKept; }
    // -1 when any list answered non-zero.
    int iterateEnabledSublevels(CSublevelEnables* enables);
    int iterateDelegatedSublevels(CSublevelEnables* enables);
    int iterateEnabledProxiedSublevels(eEMemLevels level, eEMemLevels proxy);

    // Fan-outs: the own part, then every sub-portal in ascending ID.
    void saveSublevelsEMemRegToStream(XMLNode& node, eEMemFileContext& context, CSyncMutex* m);
    bool loadSublevelsEMemRegFromStream(XMLNode& node, eEMemFileContext context, uint32_t did);
    void clearSublevelsForEMemLoad(eEMemFileContext context, const CEMemRegisterID& reg,
                                   CSyncMutex* m);
    void resyncSublevelAssocStatusFromEMemPrefs(SuiteIDType suite);
    void updateSublevelToLevelAssignments(SuiteIDType suite);
    void updateDefineEMemSublevelStatus();
    void pauseLevels(CEMemSnapTime& time);
    void doEMemSaveLevels(XMLNode& node, eEMemFileContext context, CSyncMutex* m);
    void doEMemLoadLevels(XMLNode& node, eEMemFileContext context, CSyncMutex* m);
    void doSaveLevelNames(XMLNode& node);
    void doLoadLevelNames(XMLNode& node);
    void saveSuitePrefs(XMLNode& node);
    void loadSuitePrefs(XMLNode& node);
    void setLevelsSMMonitor(bool on);
    // The sub-portals first, then the own map.
    void displayLevelsSmEventHistory(bool enabledOnly);
    // The own map's register, replaced by each sub-portal's that is not the
    // unspecified register.
    CEMemRegisterID recallNextSequenceReg();
    void displayLevels(CMenuCallbacks* menu, bool a, bool b, unsigned short& line);
    void displaySublevelTimers();
    // The sub-portals only.
    void debugPrintSubPortalEventHistory(bool a, bool b);
    void computeTimeCursorFromLeverArms(SuiteIDType& suite);
    void pauseSubPortals();
    // The eDPM sub-portal's register clear.
    void clearEDPMRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last,
                         bool allLevels);

    // Debug menu: the own list, map and sub-portals, and the switcher-wide
    // sublevel registry.
    void displaySublevelList(CMenuCallbacks* menu) const { mpSublevels->displaySublevels(menu); }
    void displaySublevelsNoLevel(CMenuCallbacks* menu) const {
        mpSublevels->displaySublevelsNoLevel(menu);
    }
    void displaySublevelListHeader(CMenuCallbacks* menu) const {
        mpSublevels->displaySublevelListHeader(menu);
    }
    void displayLevelMap(CMenuCallbacks* menu, bool a, bool b, unsigned short& line) {
        mpLevels->displayLevelMap(menu, a, b, line);
    }
    void displaySubPortals(CMenuCallbacks* menu, bool verbose) {
        mpSubPortals->displaySubPortals(menu, verbose);
    }
    static void displaySublevelsNoSuite(CMenuCallbacks* menu);
    static void displayRegisteredSublevels(CMenuCallbacks* menu);

private:
    // A field that skipped the sub-portals: the levels keep their field
    // commands for the next field.
    void keepLevelsTickCmds();
    // Every sub-portal in ascending ID; the map is locked only while each
    // next one is looked up. fn answers true to end the walk.
    template <class Fn>
    bool walkSubPortals(const char* label, Fn&& fn);

    SuiteIDType mSuite;
    std::unique_ptr<CPortalSublevelList> mpSublevels;
    std::unique_ptr<CEMemPortalMap> mpSubPortals;
    std::unique_ptr<CEMemLevelMap> mpLevels;
    // The field walk's kept "no sublevel": only the field task reads or
    // sets them.
    bool mNoSublevelsWalked = false;
    uint32_t mNoSublevelsMembers = 0;
    unsigned long mEmptyWalksKept = 0;
};

class CSuiteRegistry {
public:
    explicit CSuiteRegistry(SuiteIDType suite);
    virtual ~CSuiteRegistry();
    CSuiteRegistry(const CSuiteRegistry&) = delete;
    CSuiteRegistry& operator=(const CSuiteRegistry&) = delete;

    // Suites 0 and 1 only; a second create keeps the registry there is.
    static CSuiteRegistry* createSuiteRegistry(SuiteIDType suite);
    static CSuiteRegistry* getSuiteRegistry(SuiteIDType suite);
    static CEMemPortal* getMasterPortal(SuiteIDType suite);

    SuiteIDType getSuiteID() const { return mSuite; }
    CEMemPortal* getMasterPortal() const { return mpMasterPortal; }
    void setMasterPortal(CEMemPortal* portal) { mpMasterPortal = portal; }

    void registerLevel(CEMemMapLevelIF* level) { mpLevels->registerLevel(level); }
    CEMemMapLevelIF* find(eEMemLevels level) const { return mpLevels->find(level); }
    uint64_t getLevelChanges() const { return mpLevels->getChanges(); }
    CEMemMapLevelIF* getInitialLevel(int& cursor) const { return mpLevels->getInitial(cursor); }
    CEMemMapLevelIF* getNextLevel(int& cursor) const { return mpLevels->getNext(cursor); }
    size_t copyLevels(CEMemMapLevelIF** out, size_t room) const {
        return mpLevels->copyLevels(out, room);
    }
    void deleteAllLevels(SuiteIDType) { mpLevels->deleteAll(); }
    void doEMemSaveLevels(XMLNode& n, eEMemFileContext c, CSyncMutex* m) {
        mpLevels->doEMemSaveLevels(n, c, m);
    }
    void doEMemLoadLevels(XMLNode& n, eEMemFileContext c, CSyncMutex* m) {
        mpLevels->doEMemLoadLevels(n, c, m);
    }
    void doSaveLevelNames(XMLNode& n) { mpLevels->doSaveLevelNames(n); }
    void doLoadLevelNames(XMLNode& n) { mpLevels->doLoadLevelNames(n); }
    void saveSuitePrefs(XMLNode& n) { mpLevels->saveSuitePrefs(n); }
    void loadSuitePrefs(XMLNode& n) { mpLevels->loadSuitePrefs(n); }

    CPortalSublevelIF* lookupSublevel(eEMemSublevelType type, unsigned short id) {
        return mpSublevels->lookupSublevel(type, id);
    }
    bool assignSublevelToSuite(uint32_t did, CSyncMutex* m, eEMemPortals filter) {
        return mpSublevels->assignSublevelToSuite(did, m, filter);
    }
    void clearSublevelsForEMemLoad(eEMemFileContext c, const CEMemRegisterID& reg,
                                   CSyncMutex* m) {
        mpSublevels->clearSublevelsForEMemLoad(c, reg, m);
    }
    void saveSublevelsEMemRegToStream(XMLNode& n, eEMemFileContext c, CSyncMutex* m) {
        mpSublevels->saveSublevelsEMemRegToStream(n, c, m);
    }
    bool loadSublevelsEMemRegFromStream(XMLNode& n, eEMemFileContext c, uint32_t did) {
        return mpSublevels->loadSublevelsEMemRegFromStream(n, c, did);
    }
    void updateDefineEMemSublevelStatus() { mpSublevels->updateDefineEMemSublevelStatus(); }
    void updateSublevelToLevelAssignments(SuiteIDType suite) {
        mpSublevels->updateSublevelToLevelAssignments(suite);
    }
    CPortalSublevelList& getSublevelList() { return *mpSublevels; }
    CLevelRegistry& getLevelRegistry() { return *mpLevels; }

    void displayRegisteredSublevels(CMenuCallbacks* menu);
    // The registered sublevels, then the levels.
    void displaySuiteRegistry(CMenuCallbacks* menu, bool flag);

private:
    SuiteIDType mSuite;
    CEMemPortal* mpMasterPortal = nullptr;
    std::unique_ptr<CPortalSublevelList> mpSublevels;
    std::unique_ptr<CLevelRegistry> mpLevels;

    static std::unique_ptr<CSuiteRegistry> mpSuite1Registry;
    static std::unique_ptr<CSuiteRegistry> mpSuite2Registry;
};
