/*
 * Keeps levels in a tree keyed by level number and runs portal-wide work over them: pausing,
 * register recall, file save and load, debug display. Lookups and edits take mLock; walks that
 * call into the levels go through snapshot(), which copies the pointers under the lock and lets go
 * before the first level is called. Additions and removals end in changed(), which keeps mList and
 * the change count in step with the tree. The registry at the end reuses all this without the
 * portal check.
 */
#include "emem/EMemLevelMap.h"

#include "fileops/xml/FileOpsSystemError.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "runtime/menutree.h"

#include <cstdio>

namespace {
const char* const kLevelNamesList = "EmemLevelNamesList";
}

CEMemLevelMap::CEMemLevelMap(eEMemPortals portal)
    : mpMap(new std::map<int, CEMemMapLevelIF*>), mPortalID(portal), mLock(false, nullptr) {}

// Frees the tree but not the levels in it; an owner that wants those gone calls deleteAll() first.
CEMemLevelMap::~CEMemLevelMap() {
    delete mpMap;
}

CEMemMapLevelIF* CEMemLevelMap::getInitial(int& cursor) const {
    CSyncLock guard(mLock);
    if (mpMap->empty())
        return nullptr;
    auto it = mpMap->begin();
    cursor = it->first;
    return it->second;
}

CEMemMapLevelIF* CEMemLevelMap::getNext(int& cursor) const {
    CSyncLock guard(mLock);
    // Searches by number, not by iterator, so the level under the cursor may be gone: with levels
    // 2, 3 and 5 and the cursor on 3, the step gives 5 even if 3 was removed meanwhile.
    auto it = mpMap->upper_bound(cursor);
    if (it == mpMap->end())
        return nullptr;
    cursor = it->first;
    return it->second;
}

std::vector<CEMemMapLevelIF*> CEMemLevelMap::snapshot() const {
    std::vector<CEMemMapLevelIF*> levels;
    CSyncLock guard(mLock);
    levels.reserve(mpMap->size());
    for (auto& e : *mpMap)
        levels.push_back(e.second);
    return levels;
}

// With six levels and room for four, the first four are copied and 6 is returned, so a caller must
// limit its loop to the smaller of the two.
size_t CEMemLevelMap::copyLevels(CEMemMapLevelIF** out, size_t room) const {
    CSyncLock guard(mLock);
    const size_t n = mList.size();
    for (size_t i = 0; i < n && i < room; ++i)
        out[i] = mList[i];
    return n;
}

// Must be called with mLock held, after the tree was edited. The increment pairs with the acquire
// load in getChanges(), which takes no lock.
void CEMemLevelMap::changed() {
    mList.clear();
    for (auto& e : *mpMap)
        mList.push_back(e.second);
    mChanges.fetch_add(1, std::memory_order_acq_rel);
}

size_t CEMemLevelMap::size() const {
    CSyncLock guard(mLock);
    return mpMap->size();
}

CEMemMapLevelIF* CEMemLevelMap::find(eEMemLevels level) const {
    CSyncLock guard(mLock);
    auto it = mpMap->find(level);
    return it != mpMap->end() ? it->second : nullptr;
}

void CEMemLevelMap::enter(CEMemMapLevelIF* level) {
    CSyncLock guard(mLock);
    // emplace leaves an existing entry alone, so a second level with the same number is dropped;
    // the change count moves all the same.
    mpMap->emplace(level->getLevelID(), level);
    changed();
}

bool CEMemLevelMap::add(CEMemMapLevelIF* level) {
    if (!level || level->getPortalID() != static_cast<unsigned long>(mPortalID))
        return false;
    enter(level);
    return true;
}

void CEMemLevelMap::addNoScopeCheck(CEMemMapLevelIF* level) {
    if (level)
        enter(level);
}

bool CEMemLevelMap::remove(eEMemLevels level) {
    CSyncLock guard(mLock);
    const bool erased = mpMap->erase(level) != 0;
    // Runs even when nothing was erased, so a moved count means "look again", not "something is
    // different".
    changed();
    return erased;
}

void CEMemLevelMap::removeAll() {
    CSyncLock guard(mLock);
    mpMap->clear();
    changed();
}

// Entries are swapped out under the lock and deleted after it is released, so no level destructor
// runs with the map locked and no new lookup finds a level being deleted. Pointers handed out
// earlier dangle from here on.
void CEMemLevelMap::deleteAll() {
    std::map<int, CEMemMapLevelIF*> gone;
    {
        CSyncLock guard(mLock);
        gone.swap(*mpMap);
        changed();
    }
    for (auto& e : gone)
        delete e.second;
}

void CEMemLevelMap::pauseLevels(CEMemSnapTime& time) {
    for (CEMemMapLevelIF* level : snapshot())
        level->pauseEffect(time);
}

// Each level is asked, with no early exit, because the call itself performs the recall. The walk
// ascends, so if levels 2 and 5 both recalled, the register of 5 is returned.
CEMemRegisterID CEMemLevelMap::recallNextSequenceReg() {
    CEMemRegisterID reg = CEMemRegisterID::kUnspecified;
    for (CEMemMapLevelIF* level : snapshot())
        if (level->recallNextSequenceReg())
            reg = level->getRegNum();
    return reg;
}

void CEMemLevelMap::doEMemSaveLevels(XMLNode& node, eEMemFileContext context, CSyncMutex* m) {
    for (CEMemMapLevelIF* level : snapshot()) {
        // Taken and released per level, so other users of the mutex get a turn between two levels.
        // A null mutex means no locking.
        takeCmdMutex(m);
        if (CEMemFeatureLevelOps* ops = level->getLevelOps()) {
            if (context == kEMemEDPMFileContext) {
                CEMemEdpmLevelWrapper wrapper(ops);
                node << wrapper;
            } else {
                node << *ops;
            }
        }
        releaseCmdMutex(m);
    }
}

void CEMemLevelMap::doEMemLoadLevels(XMLNode& node, eEMemFileContext context, CSyncMutex* m) {
    for (CEMemMapLevelIF* level : snapshot()) {
        takeCmdMutex(m);
        if (CEMemFeatureLevelOps* ops = level->getLevelOps()) {
            if (context == kEMemEDPMFileContext) {
                CEMemEdpmLevelWrapper wrapper(ops);
                node >> wrapper;
            } else {
                node >> *ops;
            }
        }
        releaseCmdMutex(m);
    }
}

void CEMemLevelMap::doSaveLevelNames(XMLNode& node) {
    ListObjectXML list(node, kLevelNamesList);
    node << list;
    if (list.getNode().isEmpty())
        return;
    for (CEMemMapLevelIF* level : snapshot())
        level->doSave(list.getNode());
}

void CEMemLevelMap::doLoadLevelNames(XMLNode& node) {
    ListObjectXML list(node, kLevelNamesList);
    node >> list;
    if (list.getNode().isEmpty()) {
        CFileOpsSystemError::errorMessage(kFileOpsMissingList,
                                          " CFrFeatureMasterEMem list EmemLevelNamesList");
        return;
    }
    for (CEMemMapLevelIF* level : snapshot())
        level->doLoad(list.getNode());
}

void CEMemLevelMap::saveSuitePrefs(XMLNode& node) {
    for (CEMemMapLevelIF* level : snapshot())
        level->saveSuitePrefs(node);
}

void CEMemLevelMap::loadSuitePrefs(XMLNode& node) {
    for (CEMemMapLevelIF* level : snapshot())
        level->loadSuitePrefs(node);
}

void CEMemLevelMap::displayLevelMap(CMenuCallbacks* menu, bool a, bool b, unsigned short& line) {
    // The text is built before the menu is checked; without a menu the heading is skipped, but the
    // levels are still called.
    std::string text = CDeviceID::longName(mPortalID);
    if (static_cast<int>(mPortalID) != 6)
        text += " LevelMap portal:" + CDeviceID::longName(mPortalID);
    text += " Level Map \n";
    if (menu)
        menu->writeString(text.c_str());
    displayLevels(menu, a, b, line);
}

void CEMemLevelMap::displayLevels(CMenuCallbacks* menu, bool a, bool b, unsigned short& line) {
    for (CEMemMapLevelIF* level : snapshot())
        level->displayLevel(menu, a, b, line);
}

void CEMemLevelMap::setLevelsSMMonitor(bool on) {
    for (CEMemMapLevelIF* level : snapshot())
        level->setSMMonitor(on);
}

void CEMemLevelMap::displayLevelsSmEventHistory(bool enabledOnly) {
    for (CEMemMapLevelIF* level : snapshot()) {
        if (enabledOnly && !level->isEnabled())
            continue;
        std::printf("\n%s ------------------------------\n", level->getLevelName().c_str());
        level->displaySmEventHistory();
    }
}

void CLevelRegistry::displayLevelMap(CMenuCallbacks* menu, bool a, bool b, unsigned short& line) {
    if (menu)
        menu->writeString("\nLevel Registry\n");
    displayLevels(menu, a, b, line);
}

// The base class needs a portal, but registerLevel() enters levels without comparing it, so the
// value does not restrict what the registry holds.
CLevelRegistry::CLevelRegistry() : CEMemLevelMap(static_cast<eEMemPortals>(0)) {}
