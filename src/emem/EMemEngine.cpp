/*
 * Runs every operation of one portal's engine over its own sublevel list or level map and over the
 * engines of the portals registered below it, which repeat the call on their own parts. Nearly all
 * of these passes go through walkSubPortals, whose callback either returns true to end a search or
 * returns false to reach every sub-portal. The per-field walk in iterateSublevels is the
 * exception: it holds the map lock itself and remembers an empty result. Suite registries sit in
 * two static slots, and createSuiteRegistry must have filled a slot before an engine can add a
 * level by ID or a master portal can list its levels.
 */
#include "emem/EMemEngine.h"

#include <cstdio>

#include "emem/EMemLevel.h"
#include "emem/EffectLeverArm.h"
#include "ids/DeviceID.h"
#include "runtime/menutree.h"

// Both slots stay empty until createSuiteRegistry fills them, so a lookup before that gives null
// and callers have to check for it.
std::unique_ptr<CSuiteRegistry> CSuiteRegistry::mpSuite1Registry;
std::unique_ptr<CSuiteRegistry> CSuiteRegistry::mpSuite2Registry;

namespace {

// An engine with portal ID 6 lists levels from the suite registry instead of from its own level
// map.
bool isMasterPortalID(eEMemPortals p) {
    return static_cast<int>(p) == 6;
}

// Picks out the one sub-portal that clearEDPMRegCmd acts on.
bool isEDPMPortalID(eEMemPortals p) {
    return static_cast<int>(p) == 7;
}

}  // namespace

// ---- Engine

CEMemEngine::CEMemEngine(eEMemPortals portal, SuiteIDType suite)
    : mSuite(suite),
      mpSublevels(new CPortalSublevelList(portal, suite)),
      mpSubPortals(new CEMemPortalMap(CDeviceID::longName(portal).c_str())),
      mpLevels(new CEMemLevelMap(portal)) {}

// Levels go first, then the sub-portal map, then the sublevel list. getPortalID() reads through
// mpLevels, so nothing that runs during the later two resets may ask this engine for its portal
// ID.
CEMemEngine::~CEMemEngine() {
    mpLevels.reset();
    mpSubPortals.reset();
    mpSublevels.reset();
}

// Returns true only when fn returned true and so ended the walk; an empty map or a walk that ran
// to its end gives false. Searches pass their result out through a captured variable, and fan-outs
// return false from fn so that no sub-portal is left out.
template <class Fn>
bool CEMemEngine::walkSubPortals(const char* label, Fn&& fn) {
    eEMemPortals cursor;
    for (CEMemMappedPortalIF* p = mpSubPortals->getInitialPortal(cursor, label); p;
         p = mpSubPortals->getNextPortal(cursor)) {
        // A mapped portal that does not implement the sub-portal interface casts to null and is
        // passed over without ending the walk.
        auto* sub = dynamic_cast<CEMemEngineSubPortalIF*>(p);
        if (sub && fn(*sub))
            return true;
    }
    return false;
}

// Levels

CEMemMapLevelIF* CEMemEngine::findLevel(eEMemLevels level) {
    // The engine's own map wins; sub-portals are asked only when the level is not in it.
    if (CEMemMapLevelIF* own = mpLevels->find(level))
        return own;
    CEMemMapLevelIF* found = nullptr;
    walkSubPortals("findLevel", [&](CEMemEngineSubPortalIF& p) {
        // Each lookup overwrites found, but the walk stops at the first non-null answer, so found
        // ends as either that level or null.
        found = p.lookupLevel(level);
        return found != nullptr;
    });
    return found;
}

// The cursor belongs to whichever source is chosen here, the suite registry or the own map. Pass
// it on only to getNextLevel of the same engine, which makes the same choice again. A master
// portal whose suite has no registry gets null, which reads as an empty walk.
CEMemMapLevelIF* CEMemEngine::getInitialLevel(int& cursor) {
    if (isMasterPortalID(getPortalID())) {
        CSuiteRegistry* r = CSuiteRegistry::getSuiteRegistry(mSuite);
        return r ? r->getInitialLevel(cursor) : nullptr;
    }
    return mpLevels->getInitial(cursor);
}

CEMemMapLevelIF* CEMemEngine::getNextLevel(int& cursor) {
    if (isMasterPortalID(getPortalID())) {
        CSuiteRegistry* r = CSuiteRegistry::getSuiteRegistry(mSuite);
        return r ? r->getNextLevel(cursor) : nullptr;
    }
    return mpLevels->getNext(cursor);
}

namespace {

bool isExternalLevel(const CEMemMapLevelIF* l) {
    return CEMemLevelInfo::isEDPMLevel(static_cast<eEMemLevels>(l->getLevelID()));
}

}  // namespace

// Only the master portal needs the filter, because its walk covers the whole suite. If the suite
// lists a local level, two external ones and another local one, this returns the first and
// getNextLocalLevel then steps over both external levels to the last.
CEMemMapLevelIF* CEMemEngine::getInitialLocalLevel(int& cursor) {
    CEMemMapLevelIF* l = getInitialLevel(cursor);
    if (isMasterPortalID(getPortalID()))
        while (l && isExternalLevel(l))
            l = getNextLevel(cursor);
    return l;
}

// Continue with the cursor from getInitialLocalLevel. The loop skips a whole run of external
// levels, and null still means the end.
CEMemMapLevelIF* CEMemEngine::getNextLocalLevel(int& cursor) {
    CEMemMapLevelIF* l = getNextLevel(cursor);
    if (isMasterPortalID(getPortalID()))
        while (l && isExternalLevel(l))
            l = getNextLevel(cursor);
    return l;
}

// The ID is turned into a level object by the suite registry, so without a registry the answer is
// false and the own map is not touched.
bool CEMemEngine::addLevel(eEMemLevels level) {
    CSuiteRegistry* r = CSuiteRegistry::getSuiteRegistry(mSuite);
    return r && mpLevels->add(r->find(level));
}

bool CEMemEngine::addLevel(CEMemMapLevelIF* level) {
    return mpLevels->add(level);
}

bool CEMemEngine::releaseLevel(eEMemLevels level) {
    return mpLevels->remove(level);
}

// Each sub-portal's engine runs this same method, so the removal reaches down through the whole
// tree. A sub-portal without an engine is skipped.
void CEMemEngine::removeAllLevels() {
    mpLevels->removeAll();
    walkSubPortals("removeAllLevels", [](CEMemEngineSubPortalIF& p) {
        if (CEMemEngine* e = p.getEngine())
            e->removeAllLevels();
        return false;
    });
}

// Sub-portals

bool CEMemEngine::assignLocalEMemPortal(eEMemPortals portal) {
    // The lever arm code is notified only after a successful add; a refused portal changes nothing
    // there.
    const bool added = mpSubPortals && mpSubPortals->add(portal, mSuite);
    if (added)
        CParamEffectLeverArm::noteMove();
    return added;
}

bool CEMemEngine::releaseLocalEMemPortal(eEMemPortals portal) {
    // With no map there is nothing to release, which counts as success, whereas assigning without
    // a map fails.
    if (!mpSubPortals)
        return true;
    return mpSubPortals->remove(portal);
}

// Null when the portal is not in this engine's map, and also when it is mapped but does not
// implement the sub-portal interface. Only direct sub-portals are found.
CEMemEngineSubPortalIF* CEMemEngine::getSubPortal(eEMemPortals portal) {
    return dynamic_cast<CEMemEngineSubPortalIF*>(mpSubPortals->find(portal));
}

// Appends to out without clearing it, two portals to a row. With three portals, the first is
// followed by spaces, the second by a line break, the third by spaces, and the closing check then
// adds the missing break because n is 3. An even count already ended on a break.
void CEMemEngine::getSubPortalSelectionStr(std::string& out) {
    unsigned n = 0;
    walkSubPortals("getSubPortalSelectionStr", [&](CEMemEngineSubPortalIF& p) {
        char id[16];
        // The ID is printed in hex, so portal 10 shows as "a". A 32-bit value needs at most eight
        // digits and the terminator, which fits the buffer.
        std::snprintf(id, sizeof id, "%x", static_cast<unsigned>(p.getPortalID()));
        out += "[";
        out += id;
        out += "] ";
        out += CDeviceID::longName(p.getPortalID());
        out += (n % 2 == 0) ? "    " : "\n ";
        ++n;
        return false;
    });
    if (n % 2 == 1)
        out += "\n ";
}

// Sublevels

bool CEMemEngine::assignSublevelToPortal(CPortalSublevelIF* s, CSyncMutex* m) {
    if (!s)
        return false;
    const eEMemPortals home = s->getHomePortalID();
    // This comparison ends the recursion: the engine whose own ID is the sublevel's home puts it
    // in its list, and any other engine passes it on to the sub-portal with that ID.
    if (home == getPortalID())
        return mpSublevels->assignSublevelToPortal(s, m);
    CEMemEngineSubPortalIF* sub = getSubPortal(home);
    CEMemEngine* e = sub ? sub->getEngine() : nullptr;
    return e && e->assignSublevelToPortal(s, m);
}

// The own list is tried first, then each sub-portal until one accepts, so the walk stops at the
// first success. Because the call recurses, each engine passes its own portal ID to its list, not
// the ID of the engine where the call began.
bool CEMemEngine::assignSublevelToSuite(uint32_t did, CSyncMutex* m) {
    if (mpSublevels->assignSublevelToSuite(did, m, getPortalID()))
        return true;
    return walkSubPortals("assignSublevelToSuite", [&](CEMemEngineSubPortalIF& p) {
        CEMemEngine* e = p.getEngine();
        return e && e->assignSublevelToSuite(did, m);
    });
}

// Follows the same order as assignSublevelToSuite and stops at the first list that reports a
// release.
bool CEMemEngine::releaseSublevelFromSuite(uint32_t did, CSyncMutex* m) {
    if (mpSublevels->releaseSublevelFromSuite(did, m, getPortalID()))
        return true;
    return walkSubPortals("releaseSublevelFromSuite", [&](CEMemEngineSubPortalIF& p) {
        CEMemEngine* e = p.getEngine();
        return e && e->releaseSublevelFromSuite(did, m);
    });
}

CPortalSublevelIF* CEMemEngine::lookupSublevel(uint32_t did) {
    if (CPortalSublevelIF* s = mpSublevels->lookupSublevel(did))
        return s;
    CPortalSublevelIF* found = nullptr;
    walkSubPortals("lookupSublevel", [&](CEMemEngineSubPortalIF& p) {
        CEMemEngine* e = p.getEngine();
        found = e ? e->lookupSublevel(did) : nullptr;
        return found != nullptr;
    });
    return found;
}

// Should two lists hold the same type and ID, the own list's entry is returned, then that of the
// lowest sub-portal ID.
CPortalSublevelIF* CEMemEngine::lookupSublevel(eEMemSublevelType type, unsigned short id) {
    if (CPortalSublevelIF* s = mpSublevels->lookupSublevel(type, id))
        return s;
    CPortalSublevelIF* found = nullptr;
    walkSubPortals("lookupSublevel,Type", [&](CEMemEngineSubPortalIF& p) {
        CEMemEngine* e = p.getEngine();
        found = e ? e->lookupSublevel(type, id) : nullptr;
        return found != nullptr;
    });
    return found;
}

// One enables object is handed through the whole tree, so each list sees it as the lists before it
// left it.
void CEMemEngine::assignMasterEMemResources(CSublevelEnables* enables) {
    mpSublevels->assignMasterEMemResources(enables);
    walkSubPortals("assignMasterEMemResources", [&](CEMemEngineSubPortalIF& p) {
        if (CEMemEngine* e = p.getEngine())
            e->assignMasterEMemResources(enables);
        return false;
    });
}

void CEMemEngine::releaseMasterEMemResources() {
    mpSublevels->releaseMasterEMemResources();
}

// Sub-portals are asked through hasATimeline, which reads only their own list, so this search goes
// one level down.
bool CEMemEngine::iterateSublevelsForTimeline(const CEMemRegisterID& reg) {
    if (mpSublevels->hasATimeline(reg))
        return true;
    return walkSubPortals("iterateSublevelsForTimeline", [&](CEMemEngineSubPortalIF& p) {
        CEMemEngine* e = p.getEngine();
        return e && e->hasATimeline(reg);
    });
}

bool CEMemEngine::iterateSublevels() {
    // Read before the walk: a member joining meanwhile is walked next field.
    const uint32_t members = CEMemPortalMap::memberChanges();
    // The kept result holds only while the member count is unchanged; any join or leave makes the
    // next field walk the tree again.
    if (mNoSublevelsWalked && members == mNoSublevelsMembers) {
        ++mEmptyWalksKept;
        return false;
    }
    bool any = false;
    bool whole = true;
    // The field task never waits long for the map: a busy map costs the
    // sub-portals one field, never the own list.
    if (mpSubPortals->lockMap("iterateSublevels", kSubPortalWaitMs)) {
        // The lock is already held for the whole loop, which is why the NoLock calls are used here
        // instead of walkSubPortals. Each sub-portal's engine then locks its own map in the
        // recursive call.
        eEMemPortals cursor;
        for (CEMemMappedPortalIF* p = mpSubPortals->getInitialPortalNoLock(cursor); p;
             p = mpSubPortals->getNextPortalNoLock(cursor)) {
            auto* sub = dynamic_cast<CEMemEngineSubPortalIF*>(p);
            // The recursive call stands to the left of the ||, so it runs even when any is already
            // true. Swapping the operands would leave later sub-portals without their field once
            // one had reported a sublevel.
            if (CEMemEngine* e = sub ? sub->getEngine() : nullptr)
                any = e->iterateSublevels() || any;
        }
        mpSubPortals->unlockMap();
    } else {
        keepLevelsTickCmds();
        whole = false;
    }
    // Runs after the lock is released and whether or not it was obtained; the call again comes
    // first so that it cannot be short-circuited.
    any = mpSublevels->iterateSublevels() || any;
    // Only a complete walk may be remembered as empty, since skipped sub-portals might hold
    // sublevels.
    mNoSublevelsWalked = whole && !any;
    // Stores the count read at the start. If it was 5 and a member joins during the walk, 5 is
    // kept, the next field reads 6 and walks again; storing the later value would hide the
    // newcomer.
    mNoSublevelsMembers = members;
    // A skipped walk answers true because emptiness was not established. In a nested engine this
    // also sets the parent's any, so the parent does not remember its tree as empty either.
    return any || !whole;
}

void CEMemEngine::keepLevelsTickCmds() {
    // Which levels the skipped sublevels serve is not known without the
    // map, so every level keeps its field command; a sublevel that took it
    // does not carry it out again.
    int cursor = 0;
    // On the master portal the local walk leaves external levels out, so those do not keep their
    // command here. Entries without a level object are skipped.
    for (CEMemMapLevelIF* l = getInitialLocalLevel(cursor); l; l = getNextLocalLevel(cursor)) {
        if (CEMemLevel* level = l->getLevel())
            level->keepTickCmd();
    }
}

// Sub-portals run before the own list, and every list runs even after one has answered non-zero.
// The answers are folded into one: 3 from a sub-portal and 0 from the own list give -1.
int CEMemEngine::iterateEnabledSublevels(CSublevelEnables* enables) {
    bool any = false;
    walkSubPortals("iterateEnabledSublevels", [&](CEMemEngineSubPortalIF& p) {
        CEMemEngine* e = p.getEngine();
        if (e && e->iterateEnabledSublevels(enables) != 0)
            any = true;
        return false;
    });
    if (mpSublevels->iterateEnabledSublevels(enables) != 0)
        any = true;
    return any ? -1 : 0;
}

int CEMemEngine::iterateDelegatedSublevels(CSublevelEnables* enables) {
    bool any = false;
    walkSubPortals("iterateDelegatedSublevels", [&](CEMemEngineSubPortalIF& p) {
        CEMemEngine* e = p.getEngine();
        if (e && e->iterateDelegatedSublevels(enables) != 0)
            any = true;
        return false;
    });
    if (mpSublevels->iterateDelegatedSublevels(enables) != 0)
        any = true;
    return any ? -1 : 0;
}

// Works on the own list alone and returns its answer unchanged, not folded to -1 or 0.
int CEMemEngine::iterateEnabledProxiedSublevels(eEMemLevels level, eEMemLevels proxy) {
    return mpSublevels->iterateEnabledProxiedSublevels(static_cast<int>(level),
                                                       static_cast<int>(proxy));
}

// Fan-outs

#define EMEM_ENGINE_FAN_OUT(label, own, call)                            \
    own;                                                                 \
    walkSubPortals(label, [&](CEMemEngineSubPortalIF& p) {               \
        if (CEMemEngine* e = p.getEngine())                              \
            e->call;                                                     \
        return false;                                                    \
    })

// The fan-out macro expands to two statements, the own part and then the walk, so an unbraced if
// in front of it would guard only the first. The call text is pasted again for each sub-portal's
// engine, which therefore repeats the whole fan-out on its own tree. The context is passed by
// reference and shared by all of them.
void CEMemEngine::saveSublevelsEMemRegToStream(XMLNode& node, eEMemFileContext& context,
                                               CSyncMutex* m) {
    EMEM_ENGINE_FAN_OUT("saveSublevelsEMemRegToStream",
                        mpSublevels->saveSublevelsEMemRegToStream(node, context, m),
                        saveSublevelsEMemRegToStream(node, context, m));
}

// Written out instead of using the macro because the answers have to be combined. The walk does
// not stop at the first list that loads something, and true means at least one did.
bool CEMemEngine::loadSublevelsEMemRegFromStream(XMLNode& node, eEMemFileContext context,
                                                 uint32_t did) {
    bool any = mpSublevels->loadSublevelsEMemRegFromStream(node, context, did);
    walkSubPortals("loadSublevelsEMemRegFromStream", [&](CEMemEngineSubPortalIF& p) {
        CEMemEngine* e = p.getEngine();
        if (e && e->loadSublevelsEMemRegFromStream(node, context, did))
            any = true;
        return false;
    });
    return any;
}

void CEMemEngine::clearSublevelsForEMemLoad(eEMemFileContext context, const CEMemRegisterID& reg,
                                            CSyncMutex* m) {
    EMEM_ENGINE_FAN_OUT("clearSublevelsForEMemLoad",
                        mpSublevels->clearSublevelsForEMemLoad(context, reg, m),
                        clearSublevelsForEMemLoad(context, reg, m));
}

// The suite argument is passed down as given; sub-portals' engines do not replace it with their
// own.
void CEMemEngine::resyncSublevelAssocStatusFromEMemPrefs(SuiteIDType suite) {
    EMEM_ENGINE_FAN_OUT("resyncSublevelAssocStatusFromEMemPrefs",
                        mpSublevels->resyncSublevelAssocStatusFromEMemPrefs(suite),
                        resyncSublevelAssocStatusFromEMemPrefs(suite));
}

void CEMemEngine::updateSublevelToLevelAssignments(SuiteIDType suite) {
    EMEM_ENGINE_FAN_OUT("updateSublevelToLevelAssignments",
                        mpSublevels->updateSublevelToLevelAssignments(suite),
                        updateSublevelToLevelAssignments(suite));
}

void CEMemEngine::updateDefineEMemSublevelStatus() {
    EMEM_ENGINE_FAN_OUT("updateDefineEMemSublevelStatus",
                        mpSublevels->updateDefineEMemSublevelStatus(),
                        updateDefineEMemSublevelStatus());
}

// All level maps in the tree receive the same time object by reference.
void CEMemEngine::pauseLevels(CEMemSnapTime& time) {
    EMEM_ENGINE_FAN_OUT("pauseLevels", mpLevels->pauseLevels(time), pauseLevels(time));
}

// Every level map writes into the same node, the own levels ahead of those of the sub-portals.
void CEMemEngine::doEMemSaveLevels(XMLNode& node, eEMemFileContext context, CSyncMutex* m) {
    EMEM_ENGINE_FAN_OUT("doEMemSaveLevels", mpLevels->doEMemSaveLevels(node, context, m),
                        doEMemSaveLevels(node, context, m));
}

void CEMemEngine::doEMemLoadLevels(XMLNode& node, eEMemFileContext context, CSyncMutex* m) {
    EMEM_ENGINE_FAN_OUT("doEMemLoadLevels", mpLevels->doEMemLoadLevels(node, context, m),
                        doEMemLoadLevels(node, context, m));
}

void CEMemEngine::doSaveLevelNames(XMLNode& node) {
    EMEM_ENGINE_FAN_OUT("doSaveLevelNames", mpLevels->doSaveLevelNames(node),
                        doSaveLevelNames(node));
}

void CEMemEngine::doLoadLevelNames(XMLNode& node) {
    EMEM_ENGINE_FAN_OUT("doLoadLevelNames", mpLevels->doLoadLevelNames(node),
                        doLoadLevelNames(node));
}

void CEMemEngine::saveSuitePrefs(XMLNode& node) {
    EMEM_ENGINE_FAN_OUT("saveSuitePrefs", mpLevels->saveSuitePrefs(node), saveSuitePrefs(node));
}

void CEMemEngine::loadSuitePrefs(XMLNode& node) {
    EMEM_ENGINE_FAN_OUT("loadSuitePrefs", mpLevels->loadSuitePrefs(node), loadSuitePrefs(node));
}

void CEMemEngine::setLevelsSMMonitor(bool on) {
    EMEM_ENGINE_FAN_OUT("setLevelsSMMonitor", mpLevels->setLevelsSMMonitor(on),
                        setLevelsSMMonitor(on));
}

#undef EMEM_ENGINE_FAN_OUT

void CEMemEngine::displayLevelsSmEventHistory(bool enabledOnly) {
    walkSubPortals("displayLevelsSmEventHistory", [&](CEMemEngineSubPortalIF& p) {
        if (CEMemEngine* e = p.getEngine())
            e->displayLevelsSmEventHistory(enabledOnly);
        return false;
    });
    mpLevels->displayLevelsSmEventHistory(enabledOnly);
}

// The last specified answer wins, so the walk cannot stop early. If the own map gives register 1
// and three sub-portals give 2, unspecified and 5, the result is 5; with only unspecified answers
// below, it stays 1.
CEMemRegisterID CEMemEngine::recallNextSequenceReg() {
    CEMemRegisterID reg = mpLevels->recallNextSequenceReg();
    walkSubPortals("recallNextSequenceReg", [&](CEMemEngineSubPortalIF& p) {
        CEMemEngine* e = p.getEngine();
        if (!e)
            return false;
        const CEMemRegisterID sub = e->recallNextSequenceReg();
        if (!sub.isUnspecifiedRegister())
            reg = sub;
        return false;
    });
    return reg;
}

// The line counter is shared by reference, so it runs on through all nested maps. The heading
// appears once per engine and only if it has a sub-portal; a sub-portal's engine with portals
// below it writes its own.
void CEMemEngine::displayLevels(CMenuCallbacks* menu, bool a, bool b, unsigned short& line) {
    mpLevels->displayLevels(menu, a, b, line);
    bool heading = false;
    walkSubPortals("displayLevels", [&](CEMemEngineSubPortalIF& p) {
        if (!heading && menu)
            menu->writeString("Sub-Portal Level Maps:\n");
        heading = true;
        if (CEMemEngine* e = p.getEngine())
            e->displayLevels(menu, a, b, line);
        return false;
    });
}

void CEMemEngine::displaySublevelTimers() {
    walkSubPortals("displaySublevelTimers", [](CEMemEngineSubPortalIF& p) {
        if (CEMemEngine* e = p.getEngine())
            e->displaySublevelTimers();
        return false;
    });
    mpSublevels->displaySublevelTimers();
}

// Calls the portal itself and not its engine, so sub-portals without an engine are included.
void CEMemEngine::debugPrintSubPortalEventHistory(bool a, bool b) {
    walkSubPortals("debugPrintSubPortalEventHistory", [&](CEMemEngineSubPortalIF& p) {
        p.debugPrintEventHistory(a, b);
        return false;
    });
}

// Each sub-portal gets the same suite reference and may change it for those after it.
void CEMemEngine::computeTimeCursorFromLeverArms(SuiteIDType& suite) {
    walkSubPortals("computeTimeCursorFromLeverArms", [&](CEMemEngineSubPortalIF& p) {
        p.computeTimeCursorFromLeverArms(suite);
        return false;
    });
}

void CEMemEngine::pauseSubPortals() {
    walkSubPortals("pauseSubPortals", [](CEMemEngineSubPortalIF& p) {
        p.pauseEffect();
        return false;
    });
}

void CEMemEngine::clearEDPMRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last,
                                  bool allLevels) {
    walkSubPortals("clearEDPMRegCmd", [&](CEMemEngineSubPortalIF& p) {
        if (!isEDPMPortalID(p.getPortalID()))
            return false;
        // Returning true afterwards ends the walk, so at most one portal is cleared. With no such
        // sub-portal registered, the request has no effect.
        p.clearRegCmd(first, last, allLevels);
        return true;
    });
}

void CEMemEngine::displaySublevelsNoSuite(CMenuCallbacks* menu) {
    if (CSublevelRegistry* r = CSublevelRegistry::getSwitcherRegistry())
        r->displayUnassignedSublevels(menu);
}

void CEMemEngine::displayRegisteredSublevels(CMenuCallbacks* menu) {
    if (CSublevelRegistry* r = CSublevelRegistry::getSwitcherRegistry())
        r->displayRegisteredSublevels(menu);
}

// ---- Suite registry

CSuiteRegistry::CSuiteRegistry(SuiteIDType suite)
    : mSuite(suite),
      mpSublevels(new CPortalSublevelList(static_cast<eEMemPortals>(0), suite)),
      mpLevels(new CLevelRegistry) {}

// Frees the sublevel list and the level registry; the master portal is a plain pointer and is not
// deleted here.
CSuiteRegistry::~CSuiteRegistry() = default;

// Picks the slot first, so an unknown suite gets null and nothing is built. A repeated call
// returns the existing registry, and pointers obtained earlier stay valid.
CSuiteRegistry* CSuiteRegistry::createSuiteRegistry(SuiteIDType suite) {
    std::unique_ptr<CSuiteRegistry>* slot =
        suite == kSuite1 ? &mpSuite1Registry : suite == kSuite2 ? &mpSuite2Registry : nullptr;
    if (!slot)
        return nullptr;
    if (!*slot)
        slot->reset(new CSuiteRegistry(suite));
    return slot->get();
}

// Never creates a registry: null means an unknown suite or one not created yet.
CSuiteRegistry* CSuiteRegistry::getSuiteRegistry(SuiteIDType suite) {
    if (suite == kSuite1)
        return mpSuite1Registry.get();
    if (suite == kSuite2)
        return mpSuite2Registry.get();
    return nullptr;
}

// Null also covers a registry on which setMasterPortal has not been called.
CEMemPortal* CSuiteRegistry::getMasterPortal(SuiteIDType suite) {
    CSuiteRegistry* r = getSuiteRegistry(suite);
    return r ? r->getMasterPortal() : nullptr;
}

void CSuiteRegistry::displayRegisteredSublevels(CMenuCallbacks* menu) {
    if (mpSublevels)
        mpSublevels->displaySublevels(menu);
}

void CSuiteRegistry::displaySuiteRegistry(CMenuCallbacks* menu, bool flag) {
    displayRegisteredSublevels(menu);
    // The level map display needs a counter to advance; it starts at 0 on each call and is dropped
    // afterwards.
    unsigned short line = 0;
    mpLevels->displayLevelMap(menu, flag, false, line);
}
