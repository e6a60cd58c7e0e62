/*
 * Runs one portal of an E-MEM suite: its levels, its master timeline, the names and comments of
 * registers, and the dirty flags. Lookups by level ID go to the suite's registry, while cursor
 * walks and sublevel calls go to the portal's own engine and give a neutral result when there is
 * none. Enabled levels carry out cursor, dissolve and sublevel enable work, and the field tick
 * walks a kept copy of the registry's levels. Sublevel commands run on the suite's master portal,
 * except that an EDPM portal runs them on its own engine.
 */
#include "emem/EMemPortal.h"

#include <algorithm>
#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "emem/DebugEventHistory.h"
#include "emem/DefEMemLevelStatus.h"
#include "emem/EMemLevel.h"
#include "emem/SublevelEnables.h"
#include "fileops/xml/FileTypes.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItem.h"
#include "panellink/ListItemsB.h"

const std::string CEMemPortal::mNameDefault;
const std::string CEMemPortal::mCommentDefault;

// ---- Static mappings

unsigned long CEMemPortal::EMemLeveltoPortalID(eEMemLevels level) {
    // Levels 25 to 30 are the secondary partners of 0 to 5 and share their portal, so 3 and 28
    // both give 4. Levels 5 and 30 skip to 7 because the names table in getCStr() has the master
    // at 6. An ID not listed here counts as a master level, so a new level needs its own case to
    // reach another portal.
    switch (static_cast<int>(level)) {
        case 0:
        case 25:
            return 1;
        case 1:
        case 26:
            return 2;
        case 2:
        case 27:
            return 3;
        case 3:
        case 28:
            return 4;
        case 4:
        case 29:
            return 5;
        case 5:
        case 30:
            return 7;
        case kNoLevel:
            return kNoPortal;
        default:
            return kMasterPortal;
    }
}

unsigned long CEMemPortal::MEtoPortalID(eLogicalMEId me) {
    const int m = static_cast<int>(me);
    // Logical M/Es 0 to 4 move up by one and 10 becomes 7. The rest, among them 5 (ME-All) and -1
    // (ME-None), have no single portal.
    if (m >= 0 && m <= 4)
        return static_cast<unsigned long>(m + 1);
    return m == 10 ? 7 : kNoPortal;
}

const char* CEMemPortal::getCStr(eEMemPortals portal) {
    static const char* const names[] = {
        "No EMem Portal",  "ME1 EMem Portal", "ME2 EMem Portal",    "ME3 EMem Portal",
        "PGM EMem Portal", "ME4 EMem Portal", "Master EMem Portal", "EDPM1 EMem Portal",
    };
    const int p = static_cast<int>(portal);
    // A number outside the table gets the text of entry 0, so the result is never null.
    return (p >= 0 && p <= 7) ? names[p] : names[0];
}

const char* CEMemPortal::getCStr(eLogicalMEId me) {
    switch (static_cast<int>(me)) {
        case 0:
            return "ME1";
        case 1:
            return "ME2";
        case 2:
            return "ME3";
        case 3:
            return "PGM";
        case 4:
            return "ME4";
        case 5:
            return "ME-All";
        case 10:
            return "EDPM1";
        case -1:
            return "ME-None";
        default:
            return "Undefined";
    }
}

eEMemLevels CEMemPortal::getPrimaryLevelID() const {
    const unsigned long p = getPortalID();
    // Reverses EMemLeveltoPortalID() for the primary levels: portal 4 gives level 3, and the EDPM
    // portal gives 5. The master portal has no level of its own here and gives kNoLevel, so a
    // master level does not survive the way there and back.
    if (p >= 1 && p <= 5)
        return static_cast<eEMemLevels>(p - 1);
    return static_cast<eEMemLevels>(p == kEDPMPortal ? 5 : kNoLevel);
}

eEMemLevels CEMemPortal::getSecondaryLevelID() const {
    const unsigned long p = getPortalID();
    // The same mapping shifted by 25 for the secondary partner: portal 4 gives level 28, and the
    // EDPM portal gives 30.
    if (p >= 1 && p <= 5)
        return static_cast<eEMemLevels>(p - 1 + 25);
    return static_cast<eEMemLevels>(p == kEDPMPortal ? 30 : kNoLevel);
}

// ---- Construction

namespace {

// The portal of the logical M/E an M/E device ID names; none for any other
// device.
eEMemPortals portalOfDevice(CDeviceID did) {
    // Zero is the no-portal number. It is tested for before decoding, since the fields read below
    // belong to M/E device IDs.
    if (did.decodeType() != static_cast<unsigned>(kDIDME))
        return static_cast<eEMemPortals>(0);
    eLogicalMEId me;
    eEMemLevel level;
    eFieldPresent field;
    eMEPartitionType partition;
    did.decode(me, level, field, partition);
    return static_cast<eEMemPortals>(CEMemGroupOfLevels::translate(me));
}

}  // namespace

// The suite is taken from the argument throughout the construction, because getSuiteID() asks the
// engine, which is made near the end, and answers 3 until then.
CEMemPortal::CEMemPortal(CEMemPortalMasterIF* master, CEMemEnables& enables, CDeviceID did,
                         SuiteIDType suite, ObjMap* map, CCPIDMgrIF& cpidMgr, eEMemPortals portal)
    : CEMemGroupOfLevels(master, enables, did, suite, map, &cpidMgr),
      mpPortalMaster(master),
      mpPortalObjMap(map),
      mMasterTimeline(nullptr, *this, did, suite, map),
      mStopNextKf(static_cast<unsigned short>(kPIDStopNextKF), kCPLWritable, CBoolean(false), ""),
      mOnlyAssignedSublevels(static_cast<unsigned short>(kPIDOnlyAssignedSublevelsEnbaled),
                             static_cast<eCPLWritability>(1), CBoolean(false), ""),
      mReverse(static_cast<unsigned short>(kPIDReverse), kCPLWritable, CBoolean(false), ""),
      mLeverArm(cpidMgr, static_cast<unsigned short>(kPIDLeverArm), 0.0f, 0.0f, 1.0f),
      mLeverArmEnable(cpidMgr, static_cast<unsigned short>(kPIDLeverArmEnable), false),
      mRegName(mNameOwner, curRegNumParam(), static_cast<unsigned short>(kPIDCurRegName),
               mNameDefault),
      mRegComment(mNameOwner, curRegNumParam(), static_cast<unsigned short>(kPIDRegComment),
                  mCommentDefault),
      mNamesList(kLIDEMEMNames, 1, CCPLDeviceID(did.getID())) {
    // Panels' set lists of the names list are read with this record.
    registerListItemPrototype<CListItemEMEMNames>();
    registerParams();
    mCursorsMark.alsoCount(&cursorMovesOf(suite));
    mMasterTimeline.setCursorsMark(&mCursorsMark);
    // A portal named by the caller wins; zero asks for the one the device ID implies. The engine
    // may still receive zero when the device is not an M/E.
    const eEMemPortals enginePortal = static_cast<int>(portal) != 0 ? portal : portalOfDevice(did);
    mpEngine.reset(new CEMemEngine(enginePortal, suite));
    mpEventHistory = std::make_unique<CDebugEventHistory>();
}

CEMemPortal::~CEMemPortal() {
    // The map was handed pointers to members of this portal, so they are withdrawn while those
    // members still exist.
    unregisterParams();
    // From here on the engine forwards do nothing and getSuiteID() falls back to 3, so work that
    // depends on the suite has to come before this.
    mpEngine.reset();
    mpEventHistory.reset();
}

void CEMemPortal::registerParams() {
    if (!mpPortalObjMap)
        return;
    // These are registered by address under this portal's device ID. Each one needs its PID in
    // unregisterParams() as well, or the map would keep a reference beyond the portal's life.
    CParam* params[] = {&mReverse, &mLeverArm, &mLeverArmEnable, &mOnlyAssignedSublevels,
                        &mStopNextKf};
    for (CParam* p : params)
        mpPortalObjMap->registerParamDocRef(getDeviceID(), p, this);
}

void CEMemPortal::unregisterParams() {
    if (!mpPortalObjMap)
        return;
    const PIDType pids[] = {kPIDReverse, kPIDLeverArm, kPIDLeverArmEnable,
                            kPIDOnlyAssignedSublevelsEnbaled, kPIDStopNextKF};
    for (PIDType pid : pids)
        mpPortalObjMap->unregisterAppObjRef(static_cast<unsigned short>(pid), getDeviceID());
}

const std::string& CEMemPortal::getClassName() const {
    static const std::string name("CEMemPortal");
    return name;
}

SuiteIDType CEMemPortal::getSuiteID() const {
    // Suite 3 stands in when there is no engine; forceLoad() loads nothing for an M/E device in
    // that suite.
    return mpEngine ? mpEngine->getSuiteID() : static_cast<SuiteIDType>(3);
}

CSuiteRegistry* CEMemPortal::getSuiteRegistry() const {
    return CSuiteRegistry::getSuiteRegistry(getSuiteID());
}

CEMemGroupExternalPortalIF* CEMemPortal::getExternalEMemPortal() {
    // An EDPM portal gets null, so learnRegister() and setAllTimeCursors() skip their external
    // part on it. Callers have to test the result.
    if (!mpPortalMaster || isEDPM())
        return nullptr;
    return mpPortalMaster->getExternalEMemPortal();
}

// ---- Levels

CEMemMapLevelIF* CEMemPortal::lookupLevel(eEMemLevels level) const {
    CSuiteRegistry* registry = getSuiteRegistry();
    return registry ? registry->find(level) : nullptr;
}

CEMemGroupLevelIF* CEMemPortal::groupLevel(CEMemMapLevelIF* l) {
    // Null in gives null out, and so does an entry that is not a group level.
    return l ? dynamic_cast<CEMemGroupLevelIF*>(l) : nullptr;
}

CEMemGroupLevelIF* CEMemPortal::lookup(eEMemLevels level) {
    // Searches the whole suite through the registry, whereas lookupLocalLevel() asks just this
    // portal's engine and can miss a level that this call finds.
    return groupLevel(lookupLevel(level));
}

CEMemGroupLevelIF* CEMemPortal::lookupLocalLevel(eEMemLevels level) {
    return mpEngine ? groupLevel(mpEngine->findLevel(level)) : nullptr;
}

// The cursor is the caller's place in the engine's walk: start here, then hand the same variable
// to getNextEnabledLevel(). Entries with no real level behind them and levels switched off in the
// given enables are passed over. Null means the walk is finished or there is no engine.
CEMemLevel* CEMemPortal::getInitialEnabledLevel(CEMemEnables& enables, int& cursor) {
    if (!mpEngine)
        return nullptr;
    for (CEMemMapLevelIF* l = mpEngine->getInitialLocalLevel(cursor); l;
         l = mpEngine->getNextLocalLevel(cursor)) {
        CEMemLevel* level = realLevel(l);
        if (level && enables.isEnabled(static_cast<eEMemLevels>(l->getLevelID())))
            return level;
    }
    return nullptr;
}

CEMemLevel* CEMemPortal::getNextEnabledLevel(CEMemEnables& enables, int& cursor) {
    if (!mpEngine)
        return nullptr;
    for (CEMemMapLevelIF* l = mpEngine->getNextLocalLevel(cursor); l;
         l = mpEngine->getNextLocalLevel(cursor)) {
        CEMemLevel* level = realLevel(l);
        if (level && enables.isEnabled(static_cast<eEMemLevels>(l->getLevelID())))
            return level;
    }
    return nullptr;
}

CEMemLevel* CEMemPortal::getInitialDelegatedLevel(CEMemEnables& enables, int& cursor) {
    CEMemLevel* l = getInitialEnabledLevel(enables, cursor);
    // Filters the enabled walk once more. If levels A, B and C are enabled and only C is
    // delegated, one call moves the cursor past A and B and returns C.
    while (l && !l->isDelegated())
        l = getNextEnabledLevel(enables, cursor);
    return l;
}

CEMemLevel* CEMemPortal::getNextDelegatedLevel(CEMemEnables& enables, int& cursor) {
    CEMemLevel* l = getNextEnabledLevel(enables, cursor);
    while (l && !l->isDelegated())
        l = getNextEnabledLevel(enables, cursor);
    return l;
}

void CEMemPortal::levelEnableDisable(eEMemLevels level, CEMemEnables& enables, bool on) {
    // The map's keys are not plain level IDs and have to be translated before comparing. The first
    // entry that matches and has a parameter is updated; a level that is not in the map changes
    // nothing.
    for (auto& e : enables.walk()) {
        if (CEMemEnables::translateKey(e.first) == level && e.second) {
            e.second->update(on);
            return;
        }
    }
}

void CEMemPortal::unassignAllSublevels() {
    // Each level forgets its sublevels; the reassignment that follows joins
    // every sublevel to its level again.
    bool any = false;
    forEachSuiteLevel([&](CEMemMapLevelIF& l) {
        if (CEMemLevel* level = l.getLevel()) {
            level->unassignAllSublevels();
            any = true;
        }
    });
    // The definable lists follow the sublevels' own states, which forgetting
    // an assignment leaves as they were: every level's list is built once
    // here, not every list again for each level.
    if (any)
        rebuildSublevelDefinableList();
}

// ---- Engine and registry forwards

CPortalSublevelIF* CEMemPortal::lookupSublevel(uint32_t did) {
    return mpEngine ? mpEngine->lookupSublevel(did) : nullptr;
}

CPortalSublevelIF* CEMemPortal::lookupSublevel(eEMemSublevelType type, unsigned short id) {
    return mpEngine ? mpEngine->lookupSublevel(type, id) : nullptr;
}

bool CEMemPortal::assignSublevelToPortal(CPortalSublevelIF* s, CSyncMutex* m) {
    return mpEngine && mpEngine->assignSublevelToPortal(s, m);
}

bool CEMemPortal::assignSublevelToSuite(uint32_t did, CSyncMutex* m) {
    return mpEngine && mpEngine->assignSublevelToSuite(did, m);
}

bool CEMemPortal::releaseSublevelFromSuite(uint32_t did, CSyncMutex* m) {
    return mpEngine && mpEngine->releaseSublevelFromSuite(did, m);
}

void CEMemPortal::assignMasterEMemResources(CSublevelEnables* enables) {
    if (mpEngine)
        mpEngine->assignMasterEMemResources(enables);
}

bool CEMemPortal::assignLocalEMemPortal(eEMemPortals portal) {
    return mpEngine && mpEngine->assignLocalEMemPortal(portal);
}

bool CEMemPortal::releaseLocalEMemPortal(eEMemPortals portal) {
    // With no engine there is nothing to release, which counts as success; assignLocalEMemPortal()
    // answers false in the same situation.
    return !mpEngine || mpEngine->releaseLocalEMemPortal(portal);
}

CEMemEngineSubPortalIF* CEMemPortal::getSubPortal(eEMemPortals portal) {
    return mpEngine ? mpEngine->getSubPortal(portal) : nullptr;
}

CEMemPortal* CEMemPortal::portalOf(CEMemEngineSubPortalIF* sub) {
    // Only a CSubPortal leads back to a portal. Null or a sub-portal of another kind gives null.
    auto* s = dynamic_cast<CSubPortal*>(sub);
    return s ? &s->portal() : nullptr;
}

void CEMemPortal::iterateSublevels() {
    if (mpEngine)
        mpEngine->iterateSublevels();
}

int CEMemPortal::iterateEnabledSublevels(CEMemEnables& enables) {
    // The engine works on sublevel enables, so the object is cast down here; one of another kind
    // reaches the engine as a null pointer. The result is the engine's count, or 0 with no engine.
    return mpEngine ? mpEngine->iterateEnabledSublevels(dynamic_cast<CSublevelEnables*>(&enables))
                    : 0;
}

int CEMemPortal::iterateDelegatedSublevels(CEMemEnables& enables) {
    return mpEngine ? mpEngine->iterateDelegatedSublevels(dynamic_cast<CSublevelEnables*>(&enables))
                    : 0;
}

int CEMemPortal::iterateEnabledProxiedSublevels(eEMemLevels level, eEMemLevels proxy) {
    return mpEngine ? mpEngine->iterateEnabledProxiedSublevels(level, proxy) : 0;
}

void CEMemPortal::saveSublevelsEMemRegToStream(XMLNode& node, eEMemFileContext& context,
                                               CSyncMutex* m) {
    if (mpEngine)
        mpEngine->saveSublevelsEMemRegToStream(node, context, m);
}

bool CEMemPortal::loadSublevelsEMemRegFromStream(XMLNode& node, eEMemFileContext context,
                                                 uint32_t did) {
    return mpEngine && mpEngine->loadSublevelsEMemRegFromStream(node, context, did);
}

void CEMemPortal::clearSublevelsForEMemLoad(eEMemFileContext context, const CEMemRegisterID& reg,
                                            CSyncMutex* m) {
    if (mpEngine)
        mpEngine->clearSublevelsForEMemLoad(context, reg, m);
}

void CEMemPortal::resyncSublevelAssocStatusFromEMemPrefs() {
    if (mpEngine)
        mpEngine->resyncSublevelAssocStatusFromEMemPrefs(getSuiteID());
}

void CEMemPortal::pauseLevels(CEMemSnapTime& time) {
    if (mpEngine)
        mpEngine->pauseLevels(time);
}

bool CEMemPortal::addLevel(CEMemMapLevelIF* level) {
    return mpEngine && mpEngine->addLevel(level);
}

bool CEMemPortal::releaseLevel(eEMemLevels level) {
    return mpEngine && mpEngine->releaseLevel(level);
}

void CEMemPortal::removeAllLevels() {
    if (mpEngine)
        mpEngine->removeAllLevels();
}

CEMemRegisterID CEMemPortal::recallNextSequenceReg() {
    return mpEngine ? mpEngine->recallNextSequenceReg() : CEMemRegisterID::mUnspecified;
}

void CEMemPortal::setLevelsSMMonitor(bool on) {
    if (mpEngine)
        mpEngine->setLevelsSMMonitor(on);
}

bool CEMemPortal::hasATimeline(const CEMemRegisterID& reg) {
    return mpEngine && mpEngine->hasATimeline(reg);
}

bool CEMemPortal::anySublevelHasATimeline(const CEMemRegisterID& reg) {
    return mpEngine && mpEngine->iterateSublevelsForTimeline(reg);
}

void CEMemPortal::doEMemSaveLevels(XMLNode& node, eEMemFileContext context, CSyncMutex* m) {
    // Saving and loading levels, names and preferences goes through the registry because these
    // cover the suite's levels, not just those this portal's engine holds. A suite with no
    // registry leaves the node untouched.
    if (CSuiteRegistry* r = getSuiteRegistry())
        r->doEMemSaveLevels(node, context, m);
}

void CEMemPortal::doEMemLoadLevels(XMLNode& node, eEMemFileContext context, CSyncMutex* m) {
    if (CSuiteRegistry* r = getSuiteRegistry())
        r->doEMemLoadLevels(node, context, m);
}

void CEMemPortal::doSaveLevelNames(XMLNode& node) {
    if (CSuiteRegistry* r = getSuiteRegistry())
        r->doSaveLevelNames(node);
}

void CEMemPortal::doLoadLevelNames(XMLNode& node) {
    if (CSuiteRegistry* r = getSuiteRegistry())
        r->doLoadLevelNames(node);
}

void CEMemPortal::saveSuitePrefs(XMLNode& node) {
    if (CSuiteRegistry* r = getSuiteRegistry())
        r->saveSuitePrefs(node);
}

void CEMemPortal::loadSuitePrefs(XMLNode& node) {
    if (CSuiteRegistry* r = getSuiteRegistry())
        r->loadSuitePrefs(node);
}

void CEMemPortal::rebuildSublevelDefinableList() {
    // The suite's define machine, which the master makes, keeps the list.
    if (CDefEMemSublevelsStateMachine* machine =
            CDefEMemSublevelsStateMachine::getDefEMemStateMachine(getSuiteID()))
        machine->rebuildDefinableList();
}

void CEMemPortal::updateDefineEMemSublevelStatus() {
    if (CSuiteRegistry* r = getSuiteRegistry())
        r->updateDefineEMemSublevelStatus();
}

void CEMemPortal::updateSublevelToLevelAssignments() {
    if (CSuiteRegistry* r = getSuiteRegistry())
        r->updateSublevelToLevelAssignments(getSuiteID());
}

void CEMemPortal::registerPortal() {
    // The master does not register with itself. Other portals report their number to the suite's
    // master, so the master has to exist first; if it does not, the call has no effect.
    if (isMasterPortal())
        return;
    if (CEMemPortal* master = CSuiteRegistry::getMasterPortal(getSuiteID()))
        master->registerLocalEMem(static_cast<eEMemPortals>(getPortalID()));
}

void CEMemPortal::releasePortal() {
    if (isMasterPortal())
        return;
    // Takes back what registerPortal() announced, under the same number. It has to run while the
    // engine is alive, since otherwise getSuiteID() would answer 3 and the master of that suite
    // would be addressed.
    if (CEMemPortal* master = CSuiteRegistry::getMasterPortal(getSuiteID()))
        master->releaseLocalEMemPortal(static_cast<eEMemPortals>(getPortalID()));
}

int CEMemPortal::executeEnabledSublevelsEMemCmds(CEMemEnables& enables) {
    // An EDPM portal walks its own sublevels. Other portals pass their enables to the suite's
    // master, whose engine does the walk, and get 0 when there is no master.
    if (isEDPM())
        return iterateEnabledSublevels(enables);
    CEMemPortal* master = CSuiteRegistry::getMasterPortal(getSuiteID());
    return master ? master->iterateEnabledSublevels(enables) : 0;
}

int CEMemPortal::executeDelegatedSublevelsEMemCmds(CEMemEnables& enables) {
    if (isEDPM())
        return iterateDelegatedSublevels(enables);
    CEMemPortal* master = CSuiteRegistry::getMasterPortal(getSuiteID());
    return master ? master->iterateDelegatedSublevels(enables) : 0;
}

// ---- Per-field work

bool CEMemPortal::keepFieldLevels(CSuiteRegistry& registry) {
    // Read before the copy: a change meanwhile is seen by the next walk.
    const uint64_t changes = registry.getLevelChanges();
    // The list is reused from field to field as long as the registry and its change count are the
    // same. It holds bare pointers, so the registry has to change its count whenever levels come
    // or go, or the tick would use levels that no longer exist.
    if (mFieldLevelsKept && mFieldLevelsRegistry == &registry && mFieldLevelsChanges == changes)
        return true;
    CEMemMapLevelIF* entries[kFieldLevels];
    const size_t n = registry.copyLevels(entries, kFieldLevels);
    // The old list is given up before the size check, so a suite that outgrows the array returns
    // false here and is never served from a stale copy.
    mFieldLevelsKept = false;
    if (n > kFieldLevels)
        return false;
    // An entry's level and number stay for its life.
    mFieldLevelCount = 0;
    // Entries with no real level are left out, so the kept count can be smaller than n.
    for (size_t i = 0; i < n; ++i)
        if (CEMemLevel* level = entries[i]->getLevel())
            mFieldLevels[mFieldLevelCount++] = SFieldLevel{entries[i]->getLevelID(), level};
    mFieldLevelsRegistry = &registry;
    mFieldLevelsChanges = changes;
    mFieldLevelsKept = true;
    return true;
}

// Ticks the suite's levels and pauses the effect if an enabled one asks for it; the result tells
// whether it did. The out flag is raised here but never cleared, so the caller has to set it to
// false first.
bool CEMemPortal::doLevelsFieldRateTick(bool& out) {
    bool pauseNeeded = false;
    forEachFieldLevel([&](int id, CEMemLevel& level) {
        if (CEMemLevelInfo::isEDPMLevel(static_cast<eEMemLevels>(id)))
            return;  // the external DPM portal's proxy tick runs them
        bool levelOut = false;
        // doTick() stands first so that disabled levels are ticked too; their wish to pause is
        // just not followed. With the operands swapped, a disabled level would not be ticked at
        // all.
        if (level.doTick(levelOut) && mEnables.isEnabled(level.getLevelIDValue()))
            pauseNeeded = true;
        if (levelOut)
            out = true;
    });
    // The pause waits until the loop is over. Every level thus gets its tick before cursors are
    // moved, and several requests in one field cause a single pause.
    if (pauseNeeded) {
        pauseEffect();
        if (mpEngine)
            mpEngine->pauseSubPortals();
    }
    return pauseNeeded;
}

void CEMemPortal::doTickPost() {
    forEachFieldLevel([](int id, CEMemLevel& level) {
        // Leaves out the same EDPM levels as the tick, so that the two passes cover the same set.
        if (!CEMemLevelInfo::isEDPMLevel(static_cast<eEMemLevels>(id)))
            level.doTickPost();
    });
}

void CEMemPortal::pauseEffect() {
    // The effect comes to rest on a keyframe in its direction of travel. Forward, a cursor at 0
    // stays there and any other goes to the next keyframe's time. In reverse the last keyframe
    // takes the place of 0 and the previous keyframe is the target. The comparisons are exact, so
    // a cursor a little off the end counts as being under way.
    const float cursor = mMasterTimeline.getTimeCursor().getTime();
    float pause;
    if (!isRunInReverse()) {
        pause = cursor == 0.0f ? 0.0f : mMasterTimeline.getNextKeyframeTime();
    } else {
        const float last = mMasterTimeline.getLastKfPosition().getTime();
        pause = cursor == last ? last : mMasterTimeline.getPrevKeyframeTime();
    }
    CEMemSnapTime t(pause);
    // The timeline and the engine's levels receive the same time, which keeps the displayed cursor
    // and the levels together.
    mMasterTimeline.setTimeCursor(t);
    pauseLevels(t);
}

void CEMemPortal::computeTimeCursorFromLeverArms(SuiteIDType suite) {
    if (suite == getSuiteID()) {
        // The position goes in as the current one and comes back as the one the lever arm asks
        // for, limited by nothing here but what computeNewEffPos() does with the duration.
        float t = getTimeCursor().getTime();
        const float duration = getEffectDuration();
        if (mLeverArm.computeNewEffPos(mLeverArmEnables, t, duration)) {
            // The lever arm takes the effect over. A run left active would go on moving the cursor
            // against the operator's hand.
            if (isEffectRunning())
                cancelRunCmd();
            // The cursor is read again after the cancel, and levels are touched only if it really
            // differs from the new position.
            if (getTimeCursor().getTime() != t) {
                mMasterTimeline.setAllTimeCursors(CEMemSnapTime(t), true);
                mMasterTimeline.updateStatus();
            }
        }
    }
    // This stands outside the suite test: the engine is told of the movement even when the suite
    // is not this portal's own.
    if (mpEngine)
        mpEngine->computeTimeCursorFromLeverArms(suite);
}

void CEMemPortal::setAllTimeCursors(CEMemSnapTime t, bool update) {
    forEachEnabledLevel([&](CEMemLevel& l) { l.groupSetTimeCursor(t, update); });
    // Levels behind the external portal are reached through their proxies, and the enables tell it
    // which ones take part.
    if (CEMemGroupExternalPortalIF* external = getExternalEMemPortal())
        external->groupSetProxyTimeCursor(t, update, mEnables);
}

void CEMemPortal::refreshTimeCursor() {
    if (!mpPortalMaster)
        return;
    // Each enabled level overwrites the portal's cursor in turn, so the last one visited decides:
    // levels at 1.0 and then 2.5 leave 2.5. With no enabled level the cursor stays as it is.
    forEachEnabledLevel([&](CEMemLevel& l) { setTimeCursor(l.getTimeCursor()); });
}

bool CEMemPortal::isLeverArmEnabled(short cpid) const {
    return static_cast<bool>(mLeverArmEnable[cpid]->getVal());
}

// ---- Dissolve rates

unsigned long CEMemPortal::getDissolveRateInFields() const {
    return getDissolveRateInFields(getRegNum());
}

unsigned long CEMemPortal::getDissolveRateInFields(const CEMemRegisterID& reg) const {
    // The slowest enabled level with its dissolve on sets the rate, because the effect lasts until
    // that level is done. Rates of 30 and 60 with dissolve on and 90 with it off give 60. The
    // result is 0 when no level dissolves.
    if (!mpPortalMaster || reg.isUnspecifiedRegister())
        return 0;
    unsigned long rate = 0;
    // The level walk is not a const method, hence the cast; the lambda writes only the local
    // maximum.
    auto* self = const_cast<CEMemPortal*>(this);
    self->forEachEnabledLevel([&](CEMemLevel& l) {
        if (l.isEffectsDissolveOn(reg))
            rate = std::max(rate, l.getDissolveRateInFields(reg));
    });
    return rate;
}

float CEMemPortal::getDissolveRateInSeconds(const CEMemRegisterID& reg) const {
    if (!mpPortalMaster)
        return 0.0f;
    // Unlike the rate in fields, this one starts at one second, which is therefore the shortest
    // answer a portal with a master gives: 0.4 yields 1.0, and 2.5 yields 2.5. A register with no
    // slot also gets 1.0.
    float seconds = 1.0f;
    if (!reg.hasSlot())
        return seconds;
    auto* self = const_cast<CEMemPortal*>(this);
    self->forEachEnabledLevel([&](CEMemLevel& l) {
        if (l.isEffectsDissolveOn(reg))
            seconds = std::max(seconds, l.getDissolveRateInSeconds(reg));
    });
    return seconds;
}

// ---- Status

void CEMemPortal::allowUpdateStatus(bool on) {
    if (mpPortalMaster)
        mpPortalMaster->allowUpdateStatus(on);
}

bool CEMemPortal::isUpdateAllowed() const {
    return mpPortalMaster && mpPortalMaster->isUpdateAllowed();
}

void CEMemPortal::updateStatus() {
    // Nothing is refreshed while the master holds updates back, nor on a portal that has no
    // master.
    if (!isUpdateAllowed())
        return;
    updateLevelsStatus();
    updateMasterTimeline();
}

void CEMemPortal::updateLevelsStatus() {
    bool onlyAssigned = true;
    for (auto& e : mEnables.walk()) {
        CEMemLevel* level = realLevel(lookupLevel(CEMemEnables::translateKey(e.first)));
        if (!level)
            continue;  // a level the suite does not have
        // Disabled levels are refreshed as well; only the enabled ones count for the flag below.
        level->updateStatus();
        if (e.second && static_cast<bool>(*e.second))
            onlyAssigned = onlyAssigned && level->getAssignedSublevelsEnabled();
    }
    // True when each enabled level works with assigned sublevels only, and therefore also true
    // when no level is enabled.
    mOnlyAssignedSublevels = CBoolean(onlyAssigned);
}

bool CEMemPortal::enableOnlyAssignedSublevels() {
    bool all = true;
    // The call stands before the && so that each enabled level is switched even after one has
    // failed. The other order would stop at the first false and leave the remaining levels
    // unchanged.
    forEachEnabledLevel([&](CEMemLevel& l) { all = l.enableOnlyAssignedSublevels() && all; });
    return all;
}

void CEMemPortal::updateRunStatus(bool flag) {
    CEMemGroupOfLevels::updateRunStatus(flag);
}

void CEMemPortal::updateRunStatus(CEMemRunStatus& status, bool flag) {
    if (!mpPortalMaster)
        return;
    CEMemGroupOfLevels::updateRunStatus(status, flag);
    // The panels' timeline shows where the levels are, also for an effect
    // the levels run without a command of this portal.
    const CEMemSnapTime cursor = status.getTimeCursor();
    // kNoTimeCursor marks a status that carries no cursor. Copying it would move the timeline to a
    // position that does not exist.
    if (!(cursor == CEMemSnapTime(kNoTimeCursor)))
        setTimeCursor(cursor);
}

// ---- Level-state queries

bool CEMemPortal::isDominantField(unsigned short n) const {
    // A portal with no master treats every field as dominant.
    return !mpPortalMaster || mpPortalMaster->isDominantField(n);
}

void CEMemPortal::recallCurrentRegister() {
    recallRegister(CKfCellID(getRegNum()));
}

bool CEMemPortal::isPauseOnKf(eEMemLevels level) const {
    return mEnables.isEnabled(level) && isPauseOnKf();
}

float CEMemPortal::getPositionOfCurrentKeyframe() const {
    return mMasterTimeline.getPositionOfKeyframe(mMasterTimeline.getTimeCursor());
}

float CEMemPortal::getPositionOfCurrentKeyframePlusOne() const {
    return mMasterTimeline.getPositionOfKeyframe(mMasterTimeline.getKfNumber() + 1);
}

// ---- Register operations of the portal itself

void CEMemPortal::interpolate(CInterpParams&) {
    // Only the timeline is the portal's own here; the interpolation parameters are not used.
    mMasterTimeline.interpolate();
}

void CEMemPortal::learnRegister(CKfLearnSubOp& op) {
    mMasterTimeline.learnRegister();
    CEMemGroupExternalPortalIF* external = getExternalEMemPortal();
    if (!external)
        return;
    // The external portal's header data is refreshed on each learn, whereas learning it further
    // down also needs the learn modifier to be on.
    external->refreshTranslationRegisterHeaderData(mEnables);
    if (!op.isLearnModOn())
        return;
    // The translation is header data: it goes with the register itself.
    const bool headerData = op.isLearnHeaderDataOn();
    op.setLearnHeaderDataOn(true);
    external->learnTranslationRegisterHeaderData(op, mEnables);
    // The operation belongs to the caller, so its flag goes back to the earlier value. Left on, it
    // would make whatever uses the operation next learn header data nobody asked for.
    op.setLearnHeaderDataOn(headerData);
}

void CEMemPortal::recallRegister(const CKfCellID&) {
    mMasterTimeline.recallRegister();
}

void CEMemPortal::learnRegisterSublevelEnables(CKfLearnSubOp& op) {
    forEachEnabledLevel([&](CEMemLevel& l) { l.learnRegisterSublevelEnables(op); });
}

void CEMemPortal::recallRegisterSublevelEnables(const CKfCellID& cell) {
    // Marks the levels this recall reaches. Clearing first keeps marks of an earlier recall, made
    // with other enables, from lingering.
    mEnablesRecalled.reset();
    forEachEnabledLevel([&](CEMemLevel& l) {
        const int id = l.getLevelID();
        // The check guards only the bit set: a level whose ID does not fit is not marked, yet its
        // sublevel enables are still recalled below.
        if (id >= 0 && id < static_cast<int>(mEnablesRecalled.size()))
            mEnablesRecalled.set(static_cast<size_t>(id));
        l.recallRegisterSublevelEnables(cell);
    });
}

void CEMemPortal::forceLoad(unsigned long index) {
    if (!mpPortalMaster)
        return;
    const CDeviceID did = getDeviceID();
    const unsigned type = did.decodeType();
    const SuiteIDType suite = getSuiteID();
    // The device type picks the file: a master level loads an E-MEM file, an M/E loads an EDPM
    // file if it is logical M/E 10 and an E-MEM file otherwise. Devices of other types load
    // nothing.
    if (type == static_cast<unsigned>(kDIDMasterEMemLevel)) {
        mpPortalMaster->forceFileLoad(kFileTypeEmem, suite, static_cast<long>(index));
    } else if (type == static_cast<unsigned>(kDIDME)) {
        if (static_cast<int>(suite) == 3)
            return;
        eLogicalMEId me;
        eEMemLevel level;
        eFieldPresent field;
        eMEPartitionType partition;
        did.decode(me, level, field, partition);
        mpPortalMaster->forceFileLoad(static_cast<int>(me) == 10 ? kFileTypeEdpm : kFileTypeEmem,
                                      suite, static_cast<long>(index));
    }
}

// ---- Dirty flags

void CEMemPortal::setRegDirty(const CEMemRegisterID& reg, bool dirty) {
    (isEDPM() ? mEdpmDirty : mOwnDirty).setRegDirty(reg, dirty);
}

// Reaches the EDPM flags from any portal. setRegDirty() picks the flags by the portal's kind, so
// on an EDPM portal both write the same set.
void CEMemPortal::setEdpmRegDirty(const CEMemRegisterID& reg, bool dirty) {
    mEdpmDirty.setRegDirty(reg, dirty);
}

bool CEMemPortal::isRegDirty(const CEMemRegisterID& reg) {
    return (isEDPM() ? mEdpmDirty : mOwnDirty).isRegDirty(reg);
}

bool CEMemPortal::isEdpmRegDirty(const CEMemRegisterID& reg) {
    return mEdpmDirty.isRegDirty(reg);
}

// A timeline edit can change registers of two kinds, the portal's own and the EDPM ones. The walk
// looks for an enabled, delegated level of each kind, marks each kind at most once and stops when
// both are settled.
void CEMemPortal::setRegDirtyForTimelineEdit(const CEMemRegisterID& reg) {
    if (!mpPortalMaster)
        return;
    bool ownDone = false;
    bool edpmDone = false;
    for (auto& e : mEnables.walk()) {
        if (ownDone && edpmDone)
            break;
        if (!e.second || !static_cast<bool>(*e.second))
            continue;
        CEMemMapLevelIF* entry = lookupLevel(CEMemEnables::translateKey(e.first));
        CEMemGroupLevelIF* group = groupLevel(entry);
        CEMemLevel* level = realLevel(entry);
        // An enabled level still does not count if the group rules it out or it is not delegated,
        // because the edit did not reach it.
        if (!group || !level || !group->isOkToProcess(mEnables) || !level->isDelegated())
            continue;
        if (level->isInEMemFileContext(kEMemRegisterFileContext)) {
            if (!ownDone)
                setRegDirty(reg, true);
            ownDone = true;
        } else if (level->isInEMemFileContext(kEMemEDPMFileContext)) {
            // An EDPM level may stand on another register than the one edited here, so its own
            // current register is marked instead of reg.
            const CEMemRegisterID current = level->getCurrentRegisterNumber();
            // The first EDPM level settles the question: a current register of 1003 is marked and
            // 1004 is not, and later EDPM levels are not asked.
            if (!edpmDone && current.getRegister() <= 1003)
                setEdpmRegDirty(current, true);
            edpmDone = true;
        }
    }
}

// ---- Register names and comments

CEMemRegisterID CEMemPortal::getSetListNameCommentRegister(CpiSetList& setList, eListIDType& lid) {
    // The list ID is handed back in every case, so a caller can tell a foreign list from a names
    // list that carries no record.
    lid = setList.getListID();
    if (lid != kLIDEMEMNames)
        return CEMemRegisterID::mUnspecified;
    // Only a set list that carries a record; asking for the handle of one
    // without would make an empty record.
    auto* item = setList.getDataSize() > CpiSetList::kFixedBodySize
                     ? dynamic_cast<CListItemEMEMNames*>(setList.getItemHandle())
                     : nullptr;
    return item ? CEMemRegisterID(static_cast<uint32_t>(item->getReg()))
                : CEMemRegisterID::mUnspecified;
}

CListItemEMEMNames* CEMemPortal::getNameItem(const CEMemRegisterID& reg) const {
    // The array has one slot per register below kNameItems; higher registers have no record and
    // give null, which callers have to expect.
    return reg.getRegister() < kNameItems ? mNameItems[reg.getRegister()] : nullptr;
}

void CEMemPortal::setNameItem(const CEMemRegisterID& reg, CListItemEMEMNames* item) {
    if (reg.getRegister() < kNameItems)
        mNameItems[reg.getRegister()] = item;
}

void CEMemPortal::setDefaultNameComment(const CEMemRegisterID& reg, char prefix) {
    char name[16];
    // The width is a minimum: prefix T and register 7 make "T007", and register 1003 makes
    // "T1003". The longest 32-bit number still fits the buffer.
    std::snprintf(name, sizeof name, "%c%03u", prefix, static_cast<unsigned>(reg.getRegister()));
    mRegName[reg] = name;
    mRegComment[reg] = mRegComment.getDefault();
}

void CEMemPortal::learnNameCommentIfCurrent(const CEMemRegisterID& reg, CKfLearnSubOp& op) {
    if (reg != getRegNum())
        return;
    // The text stored for the register is copied to the live parameters first, so that the learn
    // below takes this text and not whatever was live before.
    mRegName = static_cast<std::string>(mRegName[reg]);
    mRegComment = static_cast<std::string>(mRegComment[reg]);
    mRegName.learnRegister(op);
    mRegComment.learnRegister(op);
}

bool CEMemPortal::clearNameComment(const CEMemRegisterID& reg) {
    // The current register's text is held live as well as under its number, so both have to be
    // emptied.
    if (reg == getRegNum()) {
        mRegName = std::string();
        mRegComment = std::string();
    }
    mRegName[reg] = std::string();
    mRegComment[reg] = std::string();
    // Held until the return, because the record found below belongs to the list and must not
    // change or vanish while it is edited.
    CParamListLock hold(mNamesList);
    bool changed = false;
    if (CListItemEMEMNames* item = getNameItem(reg)) {
        // The |= form runs all three setters whatever the earlier ones returned. The result speaks
        // for the list record alone: it is false for a register with no record, even though the
        // parameters above were cleared.
        changed |= item->setName(std::string());
        changed |= item->setComment(std::string());
        changed |= item->setRegisterValidity(false);
    }
    return changed;
}

// Makes one record for each register from 0 to kNameItems - 1. It is to be run once: the list is
// not emptied first, so a second call would add another set and point the array at that.
void CEMemPortal::fillNameItems() {
    CParamListLock hold(mNamesList);
    for (uint32_t r = 0; r < kNameItems; ++r) {
        CListItemEMEMNames item;
        item.setReg(r);
        mNamesList.insert(0, &item);
        // The local record ends with this round of the loop, so the pointer kept is the one the
        // list returns.
        auto* made = dynamic_cast<CListItemEMEMNames*>(mNamesList.getLast());
        if (made)
            made->setListPtr(&mNamesList);
        setNameItem(CEMemRegisterID(r), made);
    }
    // Announced once after the loop, still under the lock, instead of once for each record.
    mNamesList.listHasChanged();
}

bool CEMemPortal::syncNameCommentParamstoList(const CEMemRegisterID& reg) {
    CParamListLock hold(mNamesList);
    CListItemEMEMNames* item = getNameItem(reg);
    const bool taken = item && reg.isEMemRegister();
    // Copies from the list to the parameters, the opposite way to an edit of the parameters. A
    // register with no record, or one that is not an E-MEM register, leaves them untouched and
    // returns false.
    if (taken)
        setNameComment(reg, item->getName(), item->getComment());
    return taken;
}

void CEMemPortal::setNameComment(const CEMemRegisterID& reg, const std::string& name,
                                 const std::string& comment) {
    // Only the register numbers are compared, while clearNameComment() compares whole IDs. An ID
    // that differs from the current one in another part is still written to the live text here.
    if (reg.getRegister() == getRegNum().getRegister()) {
        mRegName = name;
        mRegComment = comment;
    } else {
        mRegName[reg] = name;
        mRegComment[reg] = comment;
    }
}
