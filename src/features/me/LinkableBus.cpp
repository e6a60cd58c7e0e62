/*
 * Links buses into master and slave trees and carries a master's front and back sources down them.
 * Linking edits a bus's slave list under the helper's shared lock. A source change starts a walk
 * at its own bus and hands that walk by reference from follower to follower, so one set of visited
 * buses covers the whole change. Table, source and inhibit lookups go through the bus-linking
 * pointer, which may be null.
 */
#include "features/me/LinkableBus.h"

#include <algorithm>

#include "runtime/ReportLine.h"

namespace {

constexpr unsigned short kLastSource = 809;

}  // namespace

// ---- CLinkWalk

bool CLinkWalk::enter(const CLinkableBus* bus, int depth) {
    if (bus == nullptr)
        return false;
    const CLinkableBus** end = mVisited + mCount;
    // The start bus takes a slot at depth 0, so a chain of 162 buses ends at depth 161 with the
    // array exactly full.
    if (std::find(mVisited, end, bus) != end || depth > kMaxDepth || mCount == kMaxVisited) {
        // Reported once per walk; later refusals in it are silent.
        if (!mStopped)
            reportLine(kReportError, "ERROR: Bus link loop: a linked bus was reached again\n");
        mStopped = true;
        return false;
    }
    mVisited[mCount++] = bus;
    return true;
}

// ---- CLinkableBus

CLinkableBus::CLinkableBus(CBusLinkingIF* linking) : mpLinking(linking) {}

CLinkableBus::~CLinkableBus() = default;

bool CLinkableBus::addSlaveBus(CLinkableBus* slave) {
    std::lock_guard<std::recursive_mutex> hold(CBusLinkingHelper::linkListMutex());
    // Refusing a slave that is already linked keeps a bus from being added under two masters.
    if (slave == nullptr || slave == this || slave->isLinked() ||
        std::find(mSlaves.begin(), mSlaves.end(), slave) != mSlaves.end())
        return false;
    mSlaves.push_back(slave);
    slave->setLinked(true);
    slave->setMasterBus(this);
    return true;
}

bool CLinkableBus::removeSlaveBus(CLinkableBus* slave) {
    std::lock_guard<std::recursive_mutex> hold(CBusLinkingHelper::linkListMutex());
    auto it = std::find(mSlaves.begin(), mSlaves.end(), slave);
    if (it == mSlaves.end())
        return false;
    mSlaves.erase(it);
    slave->setLinked(false);
    return true;
}

void CLinkableBus::releaseAllSlaveBuses() {
    std::lock_guard<std::recursive_mutex> hold(CBusLinkingHelper::linkListMutex());
    for (CLinkableBus* slave : mSlaves)
        slave->setLinked(false);
    mSlaves.clear();
}

void CLinkableBus::clear() {
    std::lock_guard<std::recursive_mutex> hold(CBusLinkingHelper::linkListMutex());
    mLinked = false;
    mpMaster = nullptr;
    mSlaves.clear();
}

bool CLinkableBus::isBusLinkingRecursive(const CLinkableBus* bus) const {
    // Breadth first, each bus looked at once: a planted loop cannot recurse.
    std::lock_guard<std::recursive_mutex> hold(CBusLinkingHelper::linkListMutex());
    const CLinkableBus* found[CLinkWalk::kMaxVisited];
    int count = 0;
    // False only when the array is full; a bus found before is skipped, not taken for a loop.
    const auto add = [&](const CLinkableBus* b) {
        if (std::find(found, found + count, b) != found + count)
            return true;
        if (count == CLinkWalk::kMaxVisited)
            return false;
        found[count++] = b;
        return true;
    };
    for (const CLinkableBus* s : mSlaves)
        if (s == bus || !add(s))
            return true;
    // The array is also the queue: count grows while this loop runs, until no new bus turns up.
    for (int i = 0; i < count; ++i)
        for (const CLinkableBus* s : found[i]->mSlaves)
            // More buses below than there are bus ids can only be a loop.
            if (s == bus || !add(s))
                return true;
    return false;
}

void CLinkableBus::changeSourceForLinkedBuses() {
    if (isInhibitingAllBusLinks() || getSubstitutionTable() == CBusLinkingIF::kNoTable)
        return;
    const unsigned short front = getSourceFront();
    const unsigned short back = getSourceBack();
    {
        // Scoped to the front pass: the back pass needs a fresh walk, as this one would refuse
        // every slave it has already reached.
        CLinkWalk walk(this);
        forEachSlave(walk, 0, [&](CLinkableBus& slave) {
            slave.setAuxBusTransType(0);
            slave.followFront(front, walk, 1);
        });
    }
    CLinkWalk walk(this);
    forEachSlave(walk, 0, [&](CLinkableBus& slave) { slave.followBack(back, walk, 1); });
}

unsigned short CLinkableBus::getSubstitutionTable() const {
    return mpLinking ? mpLinking->getSubstitutionTable(getSuiteId(), mLogicalBusId)
                     : CBusLinkingIF::kNoTable;
}

unsigned short CLinkableBus::getLinkedSourceId(unsigned short masterSource) const {
    // Source 809 is still looked up; 810 gives 0.
    if (mpLinking == nullptr || masterSource == 0 || masterSource > kLastSource)
        return 0;
    const unsigned short table = getSubstitutionTable();
    if (table >= CBusLinkingIF::kNoTable)
        return 0;
    return mpLinking->getLinkedSourceId(getSuiteId(), table, masterSource);
}

bool CLinkableBus::isInhibitingAllBusLinks() const {
    // Without a configuration links count as inhibited, so the hand-off above stops at its first
    // check.
    return mpLinking == nullptr || mpLinking->isInhibitingAllBusLinks(getSuiteId());
}

bool CLinkableBus::isBusHoldInhibitingAllBusLinks() const {
    // Null answers false here, the reverse of the general inhibit.
    return mpLinking && mpLinking->isBusHoldInhibitingAllBusLinks(getSuiteId());
}

void CLinkableBus::changeSourceFront(const unsigned short& masterSource) {
    CLinkWalk walk(this);
    followFront(masterSource, walk, 0);
}

void CLinkableBus::changeSourceBack(const unsigned short& masterSource) {
    CLinkWalk walk(this);
    followBack(masterSource, walk, 0);
}

eLogicalMEId CLinkableBus::getMEType() const {
    // Matches none of the M/Es 0 to 4; a bus that belongs to one overrides this.
    return static_cast<eLogicalMEId>(-1);
}
