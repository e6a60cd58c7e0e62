#include "emem/Keyframes.h"

#include <cstdio>
#include <sstream>

#include "api/cpi/ObjMap.h"
#include "emem/EMemConsoleIO.h"
#include "runtime/DeltaTime.h"
#include "runtime/menutree.h"

short CKeyframesBase::mDebugNumberOfKfs = -1;
long CKeyframesBase::mDebugBadIters = 0;
long CKeyframesBase::mDebugBadNodes = 0;
long CKfsListBase::mDebugDupTimes = 0;

namespace {

using emem_console::say;

// "Title1 " on the first line, the numbers 2 to 8 under the 1.
void displayTimers(CMenuCallbacks* menu, const char* title, CStampedTimer& (*timer)(int)) {
    const std::string pad(std::string(title).size(), ' ');
    for (int i = 0; i < 8; ++i) {
        std::ostringstream line;
        line << (i == 0 ? title : pad.c_str()) << (i + 1) << " " << timer(i) << "\n";
        say(menu, line.str());
    }
}

// The list parameter's lock for one list operation.
class ScopedList {
public:
    explicit ScopedList(CParamListBase& list) : mList(list) { mList.waitForList(0xFFFFFFFFu); }
    ~ScopedList() { mList.releaseList(); }
    ScopedList(const ScopedList&) = delete;
    ScopedList& operator=(const ScopedList&) = delete;

private:
    CParamListBase& mList;
};

}  // namespace

// ------------------------------------------------------------ CKeyframesBase

CKeyframesBase::CKeyframesBase(const CKeyframesBase& o)
    : mTree(o.mTree), mKfDuration(o.mKfDuration), mFirstEditKf(o.mFirstEditKf) {
    mTree.regenKfNumbers();
}

CKeyframesBase& CKeyframesBase::operator=(const CKeyframesBase& o) {
    if (this != &o) {
        mTree = o.mTree;
        mKfDuration = o.mKfDuration;
        mFirstEditKf = o.mFirstEditKf;
        regenKfNumbers();
    }
    return *this;
}

long CKeyframesBase::regenKfNumbers() {
    return mTree.regenKfNumbers();
}

long CKeyframesBase::lookup(float t, long& n) const {
    CKfTreeNode *node = nullptr, *after = nullptr;
    if (!mTree.lookupKf(t, node, after) || !node) {
        n = 0;
        return -1;
    }
    n = node->getKfNumber();
    return 0;
}

long CKeyframesBase::lookup(float t, CKeyframe*& k) const {
    CKfTreeNode *node = nullptr, *after = nullptr;
    k = (mTree.lookupKf(t, node, after) && node) ? node->getKeyframe() : nullptr;
    return k ? 0 : -1;
}

long CKeyframesBase::lookupExact(CEMemSnapTime t, CKeyframe*& k) const {
    CKfTreeNode* node = nullptr;
    k = mTree.lookupExact(t, node) ? node->getKeyframe() : nullptr;
    return k ? 0 : -1;
}

long CKeyframesBase::lookup(CEMemSnapTime t, CKeyframe*& k, long& n) const {
    CKfTreeNode *node = nullptr, *after = nullptr;
    if (!mTree.lookupKf(t, node, after) || !node) {
        k = nullptr;
        n = 0;
        return -1;
    }
    k = node->getKeyframe();
    n = node->getKfNumber();
    return 0;
}

long CKeyframesBase::lookup(float t, CKeyframe*& before, CKeyframe*& after) const {
    CKfTreeNode *b = nullptr, *a = nullptr;
    mTree.lookupKf(t, b, a);
    before = b ? b->getKeyframe() : nullptr;
    after = a ? a->getKeyframe() : nullptr;
    return before ? 0 : -1;
}

long CKeyframesBase::lookup(long n, CEMemSnapTime& t) const {
    if (n < 0)
        return -1;
    CKfTreeNode* node = nullptr;
    if (!mTree.lookupKf(n, node)) {
        t = CEMemSnapTime(0.0f);
        return -1;
    }
    t = node->getTime();
    return 0;
}

long CKeyframesBase::lookup(long n, CKeyframe*& k) const {
    CKfTreeNode* node = nullptr;
    k = mTree.lookupKf(n, node) ? node->getKeyframe() : nullptr;
    return k ? 0 : -1;
}

namespace {
// The keyframe and number of a node the tree found, or none.
long takeNode(bool found, const CKfTreeNode* node, CKeyframe*& k, long& n) {
    k = found ? node->getKeyframe() : nullptr;
    n = found ? node->getKfNumber() : 0;
    return found ? 0 : -1;
}
}  // namespace

long CKeyframesBase::getFirstKf(CKeyframe*& k, long& n) const {
    CKfTreeNode* node = nullptr;
    const bool found = mTree.getFirstKf(node);
    return takeNode(found, node, k, n);
}

long CKeyframesBase::getLastKf(CKeyframe*& k, long& n) const {
    CKfTreeNode* node = nullptr;
    const bool found = mTree.getLastKf(node);
    return takeNode(found, node, k, n);
}

bool CKeyframesBase::getFirstSnapKf(CEMemSnapTime t, CKeyframe*& k, long& n) const {
    CKfTreeNode* node = mTree.getFirstSnapKf(t);
    k = node ? node->getKeyframe() : nullptr;
    n = node ? node->getKfNumber() : 0;
    return node != nullptr;
}

bool CKeyframesBase::getLastSnapKf(CEMemSnapTime t, CKeyframe*& k, long& n) const {
    CKfTreeNode* node = mTree.getLastSnapKf(t);
    k = node ? node->getKeyframe() : nullptr;
    n = node ? node->getKfNumber() : 0;
    return node != nullptr;
}

bool CKeyframesBase::addKeyframe(CKeyframe& k, bool regen) {
    mTree.add(k, CKfTreeNode::kKfTypeNone);
    CKfTreeNode* node = nullptr;
    const bool taken = mTree.lookup(k, node) && node->getKeyframe() == &k;
    if (taken && regen)
        regenKfNumbers();
    return taken;
}

void CKeyframesBase::merge(const CKeyframesBase& other, bool regen, CKfTreeNode::eKfType type) {
    debugTimer(0).start("merge tree");
    mTree.merge(other.mTree, type);
    debugTimer(0).stop(true);
    if (other.mKfDuration > mKfDuration)
        mKfDuration = other.mKfDuration;
    debugTimer(1).start("getFirstKf");
    if (type == CKfTreeNode::kKfTypeDelegated) {
        CKeyframe* first = nullptr;
        long n = 0;
        if (other.getFirstKf(first, n) == 0 && first->getTime() < mFirstEditKf)
            mFirstEditKf = first->getTime();
    } else if (type == CKfTreeNode::kKfTypeNone) {
        if (other.mFirstEditKf < mFirstEditKf)
            mFirstEditKf = other.mFirstEditKf;
    }
    debugTimer(1).stop(true);
    debugTimer(2).start("regenKfNumbers()");
    if (regen)
        regenKfNumbers();
    debugTimer(2).stop(true);
}

void CKeyframesBase::emptied() {
    mKfDuration = 1.0f;
    mFirstEditKf = CEMemSnapTime(kNoFirstEditKf);
}

void CKeyframesBase::deleteKeyframe(CEMemSnapTime t, bool regen) {
    CKeyframe key(t, false);
    CKfTreeNode* node = nullptr;
    // Only the keyframe of that very millisecond goes, also when another
    // shares its field.
    if (mTree.lookupExact(t, node))
        mTree.remove(key);
    if (mTree.isEmpty())
        emptied();
    if (regen)
        regenKfNumbers();
}

void CKeyframesBase::deleteAll() {
    mTree.deleteAllValues();
    emptied();
}

float CKeyframesBase::getKfDuration(CEMemSnapTime t) const {
    switch (mTree.getStatus(t)) {
        case kBeforeFirstKf: {
            CKfTreeNode* first = nullptr;
            mTree.getFirstKf(first);
            return first->getTime() - t;
        }
        case kAtFirstKf:
        case kBetweenKfs:
        case kAtMiddleKf: {
            CKfTreeNode *node = nullptr, *after = nullptr;
            mTree.lookupKf(t, node, after);
            return after ? after->getTime() - t : 1.0f;
        }
        case kAtOnlyKf:
        case kAtLastKf:
        case kAfterLastKf:
            return mKfDuration;
        case kNoKfs:
        default:
            return 1.0f;
    }
}

float CKeyframesBase::getKfDuration(const CKeyframe* k, const CKeyframe* next) const {
    if (!k)
        return 1.0f;
    if (!next)
        return mKfDuration;
    return next->getTime() - k->getTime();
}

void CKeyframesBase::updatePauseInSnapSegment(CEMemSnapTime t, bool pause) {
    for (CKfTreeNode* node = mTree.getFirstSnapKf(t); node; node = mTree.getNextSnapKf(t, node))
        node->getKeyframe()->setPause(pause);
}

CStampedTimer& CKeyframesBase::debugTimer(int i) {
    static CStampedTimer timers[kDebugTimers];
    return timers[(i >= 0 && i < kDebugTimers) ? i : 0];
}

void CKeyframesBase::clearDebugTimers() {
    for (int i = 0; i < kDebugTimers; ++i)
        debugTimer(i).clear();
    mDebugNumberOfKfs = -1;
    mDebugBadIters = 0;
    mDebugBadNodes = 0;
}

void CKeyframesBase::displayDebugTimers(CMenuCallbacks* menu) {
    displayTimers(menu, "CKeyframesBase::", &CKeyframesBase::debugTimer);
    std::ostringstream tail;
    if (mDebugNumberOfKfs != -1)
        tail << " Last Timeline NumberKfs:" << mDebugNumberOfKfs << "\n";
    if (mDebugBadIters != 0)
        tail << " Bad Iters:" << mDebugBadIters << "\n";
    if (mDebugBadNodes != 0)
        tail << " Bad Nodes:" << mDebugBadNodes << "\n";
    say(menu, tail.str());
}

// -------------------------------------------------------------- CKfsListBase

CListItem* CKfsListBase::getFirst() const {
    CKfTreeNode* node = nullptr;
    return (mpTree && mpTree->getFirstKf(node)) ? getListItem(*node) : nullptr;
}

CListItem* CKfsListBase::getLast() const {
    CKfTreeNode* node = nullptr;
    return (mpTree && mpTree->getLastKf(node)) ? getListItem(*node) : nullptr;
}

bool CKfsListBase::lookupItem(CListItem* item, CKfTreeNode*& node, CKfTreeNode*& after) const {
    if (!mpTree || !item)
        return false;
    CKeyframe* kf = getKeyframePtr(item);
    if (!kf)
        return false;
    mpTree->lookupKf(kf->getTime().getTime(), node, after);
    return true;
}

CListItem* CKfsListBase::getNext(CListItem* item) const {
    CKfTreeNode *node = nullptr, *after = nullptr;
    if (!lookupItem(item, node, after) || !node || !after)
        return nullptr;
    if (node->getTime().getTime() == after->getTime().getTime()) {
        ++mDebugDupTimes;
        std::printf("CKfsListBase::getNext(): duplicate times on kfs! Aborting iteration.\n");
        return nullptr;
    }
    return getListItem(*after);
}

CListItem* CKfsListBase::getPrev(CListItem* item) const {
    CKfTreeNode *node = nullptr, *after = nullptr;
    if (!lookupItem(item, node, after) || !node)
        return nullptr;
    if (after && *after->getKeyframe() == *node->getKeyframe()) {
        std::printf("CKfsListBase::getPrev(): duplicate times on kfs! Aborting iteration.\n");
        return nullptr;
    }
    CKfTreeNode* prev = nullptr;
    return mpTree->lookupKf(long(node->getKfNumber() - 1), prev) ? getListItem(*prev) : nullptr;
}

unsigned long CKfsListBase::getItemCount() const {
    CKfTreeNode* node = nullptr;
    return (mpTree && mpTree->getLastKf(node)) ? static_cast<unsigned long>(node->getKfNumber())
                                               : 0;
}

CStampedTimer& CKfsListBase::debugTimer(int i) {
    static CStampedTimer timers[kDebugTimers];
    return timers[(i >= 0 && i < kDebugTimers) ? i : 0];
}

void CKfsListBase::clearDebugTimers() {
    for (int i = 0; i < kDebugTimers; ++i)
        debugTimer(i).clear();
    mDebugDupTimes = 0;
}

void CKfsListBase::displayDebugTimers(CMenuCallbacks* menu) {
    displayTimers(menu, "CKfsListBase::", &CKfsListBase::debugTimer);
}

void CKfsList::rebuildHandleMap() {
    if (mpTree)
        mpTree->rebuildCplParamList(this);
}

// ------------------------------------------------------------ CKeyframesList

CKeyframesList::CKeyframesList(CDeviceID did, CAgent*, ObjMap* map)
    : CFeatureBase(did),
      mpCurrent(nullptr),
      mList(nullptr, kLIDKFData, 1, CCPLDeviceID(did.getID())),
      mpMap(map),
      mRegistered(false) {
    mClassName = "CKeyframesList";
    if (mpMap && did.getID() != kUnregisteredDevice) {
        mpMap->registerList(&mList, this);
        mRegistered = true;
    }
}

CKeyframesList::~CKeyframesList() {
    if (mRegistered)
        mpMap->unregisterList(&mList);
}

CKeyframesList& CKeyframesList::operator=(CKeyframes* k) {
    mpCurrent = k;
    mList.setTimelineTree(k->getTree());
    return *this;
}

bool CKeyframesList::addKeyframe(CKeyframe& k, bool regen) {
    ScopedList lock(mList);
    const bool taken = mpCurrent->addKeyframe(k, false);
    if (taken) {
        k.setItemID(0);
        mList.CParamListBase::insert(0, &k);
    }
    if (regen) {
        mpCurrent->regenKfNumbers();
        mList.listHasChanged();
    }
    return taken;
}

void CKeyframesList::merge(const CKeyframesBase& other, bool regen, CKfTreeNode::eKfType type) {
    ScopedList lock(mList);
    mpCurrent->merge(other, regen, type);
    if (regen) {
        mList.rebuildHandleMap();
        mList.listHasChanged();
    }
}

void CKeyframesList::deleteKeyframe(CEMemSnapTime t, bool regen) {
    ScopedList lock(mList);
    CKeyframe* k = nullptr;
    // Only the keyframe that goes leaves the list's index.
    if (mpCurrent->lookupExact(t, k) == 0) {
        mList.CParamListBase::remove(k->getItemID());
        mpCurrent->deleteKeyframe(t, false);
    }
    if (regen) {
        mpCurrent->regenKfNumbers();
        mList.listHasChanged();
    }
}

void CKeyframesList::deleteAll() {
    ScopedList lock(mList);
    mList.CParamListBase::clear();
    mpCurrent->deleteAll();
    mList.listHasChanged();
}

bool CKeyframesList::move(CKeyframesBase& other) {
    ScopedList lock(mList);
    const bool r = mpCurrent->move(other);
    mList.rebuildHandleMap();
    mList.listHasChanged();
    return r;
}

bool CKeyframesList::clone(CKeyframesBase& other, const CEMemRegisterID& reg) {
    ScopedList lock(mList);
    const bool r = mpCurrent->clone(other, reg);
    mList.rebuildHandleMap();
    mList.listHasChanged();
    return r;
}

void CKeyframesList::copy(CKeyframesBase& other) {
    ScopedList lock(mList);
    mpCurrent->copy(other);
    mList.rebuildHandleMap();
    mList.listHasChanged();
}

long CKeyframesList::regenKfNumbers() {
    ScopedList lock(mList);
    const long n = mpCurrent->regenKfNumbers();
    mList.rebuildHandleMap();
    mList.listHasChanged();
    return n;
}

void CKeyframesList::rebuildSubscriptionList() {
    ScopedList lock(mList);
    mList.rebuildHandleMap();
    mList.listHasChanged();
}

bool CKeyframesList::setAllKfDurations(float d, float scaler) {
    ScopedList lock(mList);
    const bool r = mpCurrent->setAllKfDurations(d, scaler);
    mList.listHasChanged();
    return r;
}

bool CKeyframesList::moveKeyframes(CEMemSnapTime t, float delta, float scaler) {
    ScopedList lock(mList);
    const bool r = mpCurrent->moveKeyframes(t, delta, scaler);
    mList.listHasChanged();
    return r;
}

void CKeyframesList::setPause(bool on) {
    ScopedList lock(mList);
    mpCurrent->setPause(on);
    mList.listHasChanged();
}

long CKeyframesList::getKfNum(CEMemSnapTime t) {
    ScopedList lock(mList);
    long result = -1;
    long n = 1;
    CListItem* item = mList.getFirst();
    for (int i = 0; item && i < 128; ++i) {
        const CKeyframe* kf = mList.getKeyframePtr(item);
        if (kf->getTime().getTime() == t.getTime())
            return n;
        if (kf->getTime().getTime() > t.getTime())
            return n - 1;
        CListItem* next = mList.getNext(item);
        if (!next)
            return n;
        item = next;
        ++n;
    }
    return result;
}

// -------------------------------------------------------------- CKfProjected

CKfProjected::CKfProjected(eListIDType listID, unsigned short listNumber, CDeviceID did, CAgent*,
                           ObjMap* map)
    : CFeatureBase(did), mList(&mTree, listID, listNumber, CCPLDeviceID(did.getID())), mpMap(map) {
    mClassName = "CKfProjected";
    if (mpMap)
        mpMap->registerList(&mList, this);
}

CKfProjected::~CKfProjected() {
    if (mpMap)
        mpMap->unregisterList(&mList);
}

bool CKfProjected::addKeyframe(CKeyframe& k, bool regen) {
    ScopedList lock(mList);
    const bool taken = CKeyframesBase::addKeyframe(k, false);
    if (taken) {
        CKfTreeNode* node = nullptr;
        if (mTree.lookup(k, node))
            mList.CParamListBase::insert(0, node);
    }
    if (regen) {
        CKeyframesBase::regenKfNumbers();
        mList.listHasChanged();
    }
    return taken;
}

void CKfProjected::merge(const CKeyframesBase& other, bool regen, CKfTreeNode::eKfType type) {
    ScopedList lock(mList);
    CKeyframesBase::clearDebugTimers();
    CKeyframesBase::merge(other, false, type);
    if (regen) {
        CKeyframesBase::regenKfNumbers();
        mList.rebuildHandleMap();
        mList.listHasChanged();
    }
}

void CKfProjected::deleteKeyframe(CEMemSnapTime t, bool regen) {
    ScopedList lock(mList);
    CKfTreeNode* node = nullptr;
    if (mTree.lookupExact(t, node)) {
        mList.CParamListBase::remove(node->getItemID());
        CKeyframesBase::deleteKeyframe(t, false);
    }
    if (regen) {
        CKeyframesBase::regenKfNumbers();
        mList.listHasChanged();
    }
}

void CKfProjected::deleteAll() {
    ScopedList lock(mList);
    mList.CParamListBase::clear();
    CKeyframesBase::deleteAll();
    mList.listHasChanged();
}

bool CKfProjected::move(CKeyframesBase& other) {
    ScopedList lock(mList);
    const bool r = CKeyframesBase::move(other);
    mList.rebuildHandleMap();
    mList.listHasChanged();
    return r;
}

bool CKfProjected::clone(CKeyframesBase& other, const CEMemRegisterID& reg) {
    ScopedList lock(mList);
    const bool r = CKeyframesBase::clone(other, reg);
    mList.rebuildHandleMap();
    mList.listHasChanged();
    return r;
}

void CKfProjected::copy(CKeyframesBase& other) {
    ScopedList lock(mList);
    CKeyframesBase::copy(other);
    mList.rebuildHandleMap();
    mList.listHasChanged();
}

long CKfProjected::regenKfNumbers() {
    ScopedList lock(mList);
    const long n = CKeyframesBase::regenKfNumbers();
    mList.rebuildHandleMap();
    mList.listHasChanged();
    return n;
}
