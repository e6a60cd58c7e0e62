/*
 * Hands out TE channels to requesters named by suite, logical M/E and bus. The floating allocator
 * keeps one CTEStateTableEntry per channel, changes it under mpMutex, and may take a channel from
 * a holder that is not using it; the fixed allocator computes the channel from physical M/E and
 * keyer. Holders that lose a channel are collected while the mutex is held and told through the
 * CTEHolderNoticeIF sink once it is free. Channel status, effects send and lock reports change the
 * same entries.
 */
#include "suites/TEAllocator.h"

#include <cstdio>
#include <cstdlib>

#include "core/Agent.h"
#include "ids/DeviceID.h"
#include "runtime/ConsolePage.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/menutree.h"
#include "suites/DpmUnitTest.h"
#include "suites/MEBusIDUtilities.h"

namespace {

// The system suite doubles as the mark for no holder, so it must not be granted a channel;
// CFloatingTEAllocator::allocateTE turns it away through isSuite.
constexpr SuiteIDType kNoSuite = kSystemSuite;
constexpr eMEBusIDType kNoBus = kMEBusNone;

bool isSuite(SuiteIDType suite) {
    return suite == kSuite1 || suite == kSuite2;
}

eTEHalChanID chan(int i) {
    return static_cast<eTEHalChanID>(i);
}

using console::say;

std::string ask(CMenuCallbacks* menu) {
    // No menu or no reply counts as x, which ends the featureTests loop instead of asking forever.
    if (!menu)
        return "x";
    char prompt[] = "Select";
    char reply[16] = {0};
    if (!menu->getString(prompt, reply, sizeof reply - 1))
        return "x";
    return reply;
}

const char* const kStateNames[] = {"kTEAcquired", "kTEReleased", "kTENotInstalled"};
const char* const kTraceNames[] = {"kTEAllocNone",
                                   "kTEAllocRequestedNoChange",
                                   "kTEAllocOldTEInUse",
                                   "kTEAllocRequestTEGranted",
                                   "kTEAllocGrantOldTE",
                                   "kTEAllocAnyRequestedGrantUnallocated",
                                   "kTEAllocAnyRequestedGrantUnused"};

template <std::size_t N>
const char* nameOf(const char* const (&names)[N], int value) {
    return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : "??";
}

}  // namespace

// ==== CTEStateTableEntry

CTEStateTableEntry::CTEStateTableEntry(eTEHalChanID channel)
    : mChannel(channel),
      mState(kTENotInstalled),
      mSuite(kNoSuite),
      mME(kLogicalMENone),
      mLocked(false),
      mEfxSend(false),
      mBus(kNoBus),
      mTrace(kTEAllocNone) {}

// Leaves the channel released, not uninstalled, and wipes the holder fields along with the flags.
// isAllocatedBy compares just those fields, so a stale holder left here would still be found as
// the owner.
void CTEStateTableEntry::initToDefaultState() {
    mState = kTEReleased;
    mSuite = kNoSuite;
    mME = kLogicalMENone;
    mLocked = false;
    mEfxSend = false;
    mBus = kNoBus;
}

// Looks at the holder fields and not at mState; a free entry does not match a real requester
// because it carries kNoSuite, kLogicalMENone and kNoBus.
bool CTEStateTableEntry::isAllocatedBy(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) const {
    return mSuite == suite && mME == me && mBus == bus;
}

bool CTEStateTableEntry::allocateTE(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) {
    // A channel that is not installed or is in use is not handed over, but its present holder
    // still gets true. An idle holder is overwritten below without notice, which is why takeOver
    // records it first.
    if (!isInstalled() || isInUse())
        return isAllocatedBy(suite, me, bus);
    mSuite = suite;
    mME = me;
    mBus = bus;
    mLocked = false;
    mEfxSend = false;
    mState = kTEAcquired;
    return true;
}

// Declines while the channel is in use; the result tells whether it is free afterwards. It sets
// kTEReleased whatever the state was before, so callers use it only on a channel they have found
// held.
bool CTEStateTableEntry::releaseTE() {
    if (!isInUse())
        initToDefaultState();
    return !isAllocated();
}

void CTEStateTableEntry::installTEChan() {
    // A repeated install report must not reset an entry that someone holds.
    if (!isInstalled())
        initToDefaultState();
}

// Takes the channel away even while it is in use. suite, me and bus are written only when it was
// held, and copied before the fields are cleared, so that the caller can tell the holder.
bool CTEStateTableEntry::unInstallTEChan(SuiteIDType& suite, eLogicalMEId& me, eMEBusIDType& bus) {
    const bool wasAcquired = isAllocated();
    if (wasAcquired) {
        suite = mSuite;
        me = mME;
        bus = mBus;
    }
    if (isInstalled()) {
        mState = kTENotInstalled;
        mSuite = kNoSuite;
        mME = kLogicalMENone;
        mBus = kNoBus;
    }
    return wasAcquired;
}

bool CTEStateTableEntry::setEffectsSend(bool on) {
    // An on that arrives for a channel nobody holds is dropped, so the flag cannot mark a channel
    // without an owner; off is recorded in any state.
    mEfxSend = on && isInstalled() && isAllocated();
    return true;
}

bool CTEStateTableEntry::lockTE(bool on) {
    mLocked = on;
    return true;
}

bool CTEStateTableEntry::currentlyAcquiredBy(SuiteIDType& suite, eLogicalMEId& me,
                                             eMEBusIDType& bus) const {
    if (!isInstalled() || !isAllocated())
        return false;
    suite = mSuite;
    me = mME;
    bus = mBus;
    return true;
}

void CTEStateTableEntry::debugGetEntryStr(std::string& text) const {
    text = "TE " + std::to_string(static_cast<int>(mChannel) + 1);
    text += isInstalled() ? " installed" : "  not installed";
    text += std::string(" ") + nameOf(kStateNames, mState);
    text += std::string(" EfxSend:") + (mEfxSend ? "on " : "off");
    text += mLocked ? "   locked" : "  unlocked";
    if (isAllocated()) {
        text += " suite" + CDeviceID::longName(mSuite);
        text += " " + CDeviceID::longName(mME, false);
        text += " Bus" + CDeviceID::longName(mBus);
        text += std::string(" debug Trace:") + nameOf(kTraceNames, mTrace);
    }
}

// ==== CTEHolderNoticeIF

void CTEHolderNoticeIF::teReleased(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) {
    KeyerIDType keyer;
    BkgdIDType bkgd;
    const CMEBusIDUtilities::eCategory kind = CMEBusIDUtilities::translate(bus, keyer, bkgd);
    CAgent* agent = CAgent::getInstance();
    if (!agent)
        return;
    // Only the one of keyer and bkgd that fits the category is read; a bus of another category
    // brings no notice.
    if (kind == CMEBusIDUtilities::kCategoryKeyer)
        agent->forwardNotificationTEReleased(suite, me, keyer);
    else if (kind == CMEBusIDUtilities::kCategoryBkgd)
        agent->forwardNotificationTEReleased(suite, me, bkgd);
}

void CTEHolderNoticeIF::updateDPMListItem(eTEHalChanID channel, bool installed, bool inUse) {
    if (CAgent* agent = CAgent::getInstance())
        agent->updateDPMListItem(static_cast<int>(channel), installed, inUse);
}

// ==== CTEAllocatorIF

CTEAllocatorIF::CTEAllocatorIF() : mpDpmUnitTest(new CDpmUnitTest(*this)) {}

CTEAllocatorIF::~CTEAllocatorIF() {
    delete mpDpmUnitTest;
}

// Defaults for operations an allocator does not provide: allocation answers kTEHalChanNone, the
// queries answer false and leave their output arguments untouched. Callers can thus work through
// this interface without knowing which allocator runs.
eTEHalChanID CTEAllocatorIF::allocateTE(ePhysicalMEId, KeyerIDType, eLogicalMEId) {
    return kTEHalChanNone;
}

eTEHalChanID CTEAllocatorIF::allocateTE(eTEHalChanID, SuiteIDType, eLogicalMEId, eMEBusIDType) {
    return kTEHalChanNone;
}

bool CTEAllocatorIF::recieveEffectsSendOnNotification(bool, eTEHalChanID) {
    return false;
}

void CTEAllocatorIF::releaseTEAllocation(SuiteIDType, eLogicalMEId, eMEBusIDType) {}

bool CTEAllocatorIF::currentlyAcquiredBy(eTEHalChanID, SuiteIDType&, eLogicalMEId&, eMEBusIDType&) {
    return false;
}

bool CTEAllocatorIF::currentlyTEAcquiredBy(eTEHalChanID, SuiteIDType&, eLogicalMEId&,
                                           eMEBusIDType&) const {
    return false;
}

bool CTEAllocatorIF::runDpmUnitTest(SuiteIDType suite, CMenuCallbacks* menu) {
    return mpDpmUnitTest->unitTestDpms(suite, menu);
}

eTEHalChanID CTEAllocatorIF::debugGetTEChan(eLogicalMEId, eMEBusIDType, SuiteIDType) const {
    return kTEHalChanNone;
}

bool CTEAllocatorIF::debugGetEfxSend(eLogicalMEId, eMEBusIDType, SuiteIDType) const {
    return false;
}

bool CTEAllocatorIF::debugGetTELock(eLogicalMEId, eMEBusIDType, SuiteIDType) const {
    return false;
}

bool CTEAllocatorIF::debugReleaseTE(eTEHalChanID) {
    return false;
}

bool CTEAllocatorIF::debugForceReleaseTE(eTEHalChanID) {
    return false;
}

std::string CTEAllocatorIF::getTEIdSr(eTEHalChanID channel) {
    if (!CFloatingTEAllocator::isValidTEChanId(channel))
        return "??";
    return "kTEHalChan" + std::to_string(static_cast<int>(channel) + 1);
}

// ==== CFixedTEAllocator

namespace {
// Physical M/Es A1, B1, C1 and D1 own four channels each, keyers 0 to 3.
constexpr int kFixedMEs[] = {0, 2, 5, 7};
constexpr int kKeyersPerME = 4;
}  // namespace

CFixedTEAllocator* CFixedTEAllocator::getSingleton() {
    static CFixedTEAllocator* const sThis = new CFixedTEAllocator();
    return sThis;
}

// The answer is pure arithmetic: a keyer gets the same channel each time, and the logical M/E has
// no influence.
eTEHalChanID CFixedTEAllocator::allocateTE(ePhysicalMEId me, KeyerIDType keyer, eLogicalMEId) {
    return mapTEtoKeyer(me, keyer);
}

eTEHalChanID CFixedTEAllocator::mapTEtoKeyer(ePhysicalMEId me, KeyerIDType keyer) {
    const int k = static_cast<int>(keyer);
    if (k < 0 || k >= kKeyersPerME)
        return kTEHalChanNone;
    // The position in kFixedMEs, not the M/E number, picks the group of four: M/E 5 is at position
    // 2, so its keyer 2 gets channel 2 * 4 + 2 = 10. An M/E outside the list gets none.
    for (int i = 0; i < 4; ++i) {
        if (kFixedMEs[i] == static_cast<int>(me))
            return chan(i * kKeyersPerME + k);
    }
    return kTEHalChanNone;
}

bool CFixedTEAllocator::mapKeyertoTE(eTEHalChanID channel, ePhysicalMEId& me, KeyerIDType& keyer) {
    // The inverse of mapTEtoKeyer: channel 10 gives kFixedMEs[10 / 4] = 5 and keyer 10 % 4 = 2. An
    // invalid channel leaves me and keyer as they were.
    if (CFloatingTEAllocator::isValidTEChanId(channel)) {
        me = static_cast<ePhysicalMEId>(kFixedMEs[channel / kKeyersPerME]);
        keyer = static_cast<KeyerIDType>(channel % kKeyersPerME);
    }
    return true;
}

bool CFixedTEAllocator::featureTests(CMenuCallbacks* menu) {
    say(menu, " CFixedTEAllocator does not have feature Tests \n");
    return true;
}

bool CFixedTEAllocator::debugShowTEStateTable() {
    std::printf(" CFixedTEAllocator does not have a TE State Table\n");
    return false;
}

// ==== CFloatingTEAllocator

CFloatingTEAllocator* CFloatingTEAllocator::getSingleton() {
    static CFloatingTEAllocator* const sThis = new CFloatingTEAllocator();
    return sThis;
}

CFloatingTEAllocator::CFloatingTEAllocator()
    : mpMutex(new CSyncMutex(false, "TEAllocMutex")), mpSink(nullptr) {
    for (int i = 0; i < kNumTEHalChans; ++i)
        mpEntry[i] = new CTEStateTableEntry(chan(i));
}

CFloatingTEAllocator::~CFloatingTEAllocator() {
    for (CTEStateTableEntry*& e : mpEntry) {
        delete e;
        e = nullptr;
    }
    delete mpMutex;
}

void CFloatingTEAllocator::setNoticeSink(CTEHolderNoticeIF* sink) {
    CSyncLock guard(*mpMutex);
    mpSink = sink;
}

// Takes no lock itself; allocateTE and releaseTEAllocation hold mpMutex around it, so the answer
// stays true until they act on it. The first match is enough because a requester is kept to one
// channel.
eTEHalChanID CFloatingTEAllocator::findTEChanAquiredBy(SuiteIDType suite, eLogicalMEId me,
                                                       eMEBusIDType bus) const {
    for (int i = 0; i < kNumTEHalChans; ++i) {
        if (mpEntry[i]->isAllocatedBy(suite, me, bus))
            return chan(i);
    }
    return kTEHalChanNone;
}

eTEHalChanID CFloatingTEAllocator::findUnallocatedTEChan() const {
    for (int i = 0; i < kNumTEHalChans; ++i) {
        if (mpEntry[i]->isNotAllocated() && mpEntry[i]->isInstalled())
            return chan(i);
    }
    return kTEHalChanNone;
}

eTEHalChanID CFloatingTEAllocator::findAllocatedButAvailableTEChan() const {
    for (int i = 0; i < kNumTEHalChans; ++i) {
        // Does not ask whether the channel is held. allocateTE comes here after looking for an
        // unallocated one, so what turns up is normally a channel whose holder is not using it.
        if (mpEntry[i]->isInstalled() && !mpEntry[i]->isInUse())
            return chan(i);
    }
    return kTEHalChanNone;
}

// Call with mpMutex held, for a channel found installed and not in use. The old holder is copied
// to losers before releaseTE wipes it, and is left out when it is the requester itself. Nobody is
// told here; notifyLosers does that later.
bool CFloatingTEAllocator::takeOver(eTEHalChanID channel, const TERequester& r, Losers& losers) {
    CTEStateTableEntry& e = *mpEntry[channel];
    TERequester holder{};
    if (e.currentlyAcquiredBy(holder.suite, holder.me, holder.bus) &&
        !e.isAllocatedBy(r.suite, r.me, r.bus)) {
        losers.push_back(holder);
        e.releaseTE();
    }
    return e.allocateTE(r.suite, r.me, r.bus);
}

void CFloatingTEAllocator::notifyLosers(const Losers& losers) {
    for (const TERequester& h : losers)
        sendNotificationTEReleased(h.suite, h.me, h.bus);
}

// Tries in order: the requested channel, the one already held, the lowest free one, and last an
// idle one held by someone else. Example: a requester on channel 2 asks for 5, which another holds
// but does not use; 2 is released, the holder of 5 goes to losers, 5 is granted and that holder is
// then told. If 5 were in use, the requester would stay on 2. kTEHalChanNone means that nothing
// could be granted.
eTEHalChanID CFloatingTEAllocator::allocateTE(eTEHalChanID requested, SuiteIDType suite,
                                              eLogicalMEId me, eMEBusIDType bus) {
    // The per-suite bookkeeping behind a grant only knows suites 0 and 1.
    if (!isSuite(suite))
        return kTEHalChanNone;
    const TERequester r{suite, me, bus};
    Losers losers;
    eTEHalChanID granted = kTEHalChanNone;
    {
        CSyncLock guard(*mpMutex);
        const eTEHalChanID current = findTEChanAquiredBy(suite, me, bus);
        const bool haveCurrent = isValidTEChanId(current);
        if (isValidTEChanId(requested)) {
            CTEStateTableEntry& want = *mpEntry[requested];
            if (requested == current) {
                want.setDebugAllocTrace(kTEAllocRequestedNoChange);
                return current;
            }
            // A requester that is using its channel is not moved, even if the requested one is
            // free. losers is still empty at both early returns, so nobody misses a notice.
            if (haveCurrent && mpEntry[current]->isInUse()) {
                mpEntry[current]->setDebugAllocTrace(kTEAllocOldTEInUse);
                return current;
            }
            if (!want.isInUse() && want.isInstalled()) {
                // Released first so that one requester does not end up with two channels, which
                // findTEChanAquiredBy could not tell apart.
                if (haveCurrent)
                    mpEntry[current]->releaseTE();
                if (takeOver(requested, r, losers)) {
                    want.setDebugAllocTrace(kTEAllocRequestTEGranted);
                    granted = requested;
                }
            }
        }
        if (!isValidTEChanId(granted) && haveCurrent) {
            mpEntry[current]->setDebugAllocTrace(kTEAllocGrantOldTE);
            granted = current;
        }
        if (!isValidTEChanId(granted)) {
            const eTEHalChanID free = findUnallocatedTEChan();
            if (isValidTEChanId(free) && mpEntry[free]->allocateTE(suite, me, bus)) {
                mpEntry[free]->setDebugAllocTrace(kTEAllocAnyRequestedGrantUnallocated);
                granted = free;
            }
        }
        if (!isValidTEChanId(granted)) {
            const eTEHalChanID idle = findAllocatedButAvailableTEChan();
            if (isValidTEChanId(idle) && takeOver(idle, r, losers)) {
                mpEntry[idle]->setDebugAllocTrace(kTEAllocAnyRequestedGrantUnused);
                granted = idle;
            }
        }
    }
    // A holder's keyer takes its own M/E mutex when told; telling it under
    // "TEAllocMutex" could deadlock against the field task.
    notifyLosers(losers);
    return granted;
}

// The requester gives up its own channel, so no notice is sent. A channel still in use stays held,
// because the entry's releaseTE declines.
void CFloatingTEAllocator::releaseTEAllocation(SuiteIDType suite, eLogicalMEId me,
                                               eMEBusIDType bus) {
    CSyncLock guard(*mpMutex);
    const eTEHalChanID held = findTEChanAquiredBy(suite, me, bus);
    if (isValidTEChanId(held))
        mpEntry[held]->releaseTE();
}

// channel must be valid; the callers check it. Both flags are read under one lock so that they
// belong to the same moment, and the sink is called after the lock is gone.
void CFloatingTEAllocator::updateListItem(eTEHalChanID channel) {
    bool installed;
    bool inUse;
    {
        CSyncLock guard(*mpMutex);
        installed = mpEntry[channel]->isInstalled();
        inUse = mpEntry[channel]->isInUse();
    }
    sink().updateDPMListItem(channel, installed, inUse);
}

// True means that the channel exists, not that the flag changed: the entry ignores an on when
// nobody holds it, yet the list item is refreshed.
bool CFloatingTEAllocator::recieveEffectsSendOnNotification(bool on, eTEHalChanID channel) {
    if (!isValidTEChanId(channel))
        return false;
    {
        CSyncLock guard(*mpMutex);
        mpEntry[channel]->setEffectsSend(on);
    }
    updateListItem(channel);
    return true;
}

bool CFloatingTEAllocator::lockTEChan(bool lock, eTEHalChanID channel) {
    if (!isValidTEChanId(channel))
        return false;
    {
        CSyncLock guard(*mpMutex);
        mpEntry[channel]->lockTE(lock);
    }
    updateListItem(channel);
    return true;
}

void CFloatingTEAllocator::setTEChannelStatus(eTEHalChanID channel, eTeChanStatus status) {
    if (!isValidTEChanId(channel))
        return;
    Losers losers;
    {
        CSyncLock guard(*mpMutex);
        CTEStateTableEntry& e = *mpEntry[channel];
        // Any status other than kTeChanNotInstalled counts as installed.
        if (status != kTeChanNotInstalled) {
            e.installTEChan();
        } else {
            // The external DPM's channels stay with it.
            if (e.isAllocated() && e.getLogicalMEId() == kLogicalMEeDPM)
                return;
            TERequester holder{};
            if (e.unInstallTEChan(holder.suite, holder.me, holder.bus))
                losers.push_back(holder);
        }
    }
    notifyLosers(losers);
    updateListItem(channel);
}

bool CFloatingTEAllocator::currentlyAcquiredBy(eTEHalChanID channel, SuiteIDType& suite,
                                               eLogicalMEId& me, eMEBusIDType& bus) {
    return isValidTEChanId(channel) && mpEntry[channel]->currentlyAcquiredBy(suite, me, bus);
}

bool CFloatingTEAllocator::currentlyTEAcquiredBy(eTEHalChanID channel, SuiteIDType& suite,
                                                 eLogicalMEId& me, eMEBusIDType& bus) const {
    return isValidTEChanId(channel) && mpEntry[channel]->currentlyAcquiredBy(suite, me, bus);
}

// Tells the present holder as if the channel had been released, but leaves the entry as it is. The
// holder is copied under the lock and told after it, as in allocateTE.
void CFloatingTEAllocator::sendNotificationTEReleased(eTEHalChanID channel) {
    if (!isValidTEChanId(channel))
        return;
    TERequester holder{};
    bool held;
    {
        CSyncLock guard(*mpMutex);
        held = mpEntry[channel]->currentlyAcquiredBy(holder.suite, holder.me, holder.bus);
    }
    if (held)
        sendNotificationTEReleased(holder.suite, holder.me, holder.bus);
}

void CFloatingTEAllocator::sendNotificationTEReleased(SuiteIDType suite, eLogicalMEId me,
                                                      eMEBusIDType bus) {
    sink().teReleased(suite, me, bus);
}

eTEHalChanID CFloatingTEAllocator::debugGetTEChan(eLogicalMEId me, eMEBusIDType bus,
                                                  SuiteIDType suite) const {
    return findTEChanAquiredBy(suite, me, bus);
}

bool CFloatingTEAllocator::debugGetEfxSend(eLogicalMEId me, eMEBusIDType bus,
                                           SuiteIDType suite) const {
    const eTEHalChanID c = findTEChanAquiredBy(suite, me, bus);
    // False stands both for effects send off and for a requester without a channel; debugGetTELock
    // answers the same way.
    return isValidTEChanId(c) && mpEntry[c]->getEfxSend();
}

bool CFloatingTEAllocator::debugGetTELock(eLogicalMEId me, eMEBusIDType bus,
                                          SuiteIDType suite) const {
    const eTEHalChanID c = findTEChanAquiredBy(suite, me, bus);
    return isValidTEChanId(c) && mpEntry[c]->getTELocked();
}

// channel must be valid. Without force, a channel in use stays with its holder and the result is
// false; with force, effects send and lock are cleared before releaseTE is asked.
bool CFloatingTEAllocator::releaseHeld(eTEHalChanID channel, bool force) {
    TERequester holder{};
    if (force && currentlyTEAcquiredBy(channel, holder.suite, holder.me, holder.bus)) {
        // The holder switches its own effects send and lock off, as a panel
        // would; its notices come back here, so no lock is held meanwhile.
        CDpmUnitTest::debugSetEfxSend(false, holder.me, holder.bus, holder.suite);
        CDpmUnitTest::debugSetTELock(false, holder.me, holder.bus, holder.suite);
    }
    bool released = false;
    {
        CSyncLock guard(*mpMutex);
        CTEStateTableEntry& e = *mpEntry[channel];
        // Read afresh under the lock, since the holder may have changed while its switches were
        // being turned off. The notice below therefore goes to the one that really lost the
        // channel.
        if (e.currentlyAcquiredBy(holder.suite, holder.me, holder.bus)) {
            // A holder without those parameters cannot answer; a forced
            // release still frees the channel.
            if (force) {
                e.setEffectsSend(false);
                e.lockTE(false);
            }
            released = e.releaseTE();
        }
    }
    if (released)
        sendNotificationTEReleased(holder.suite, holder.me, holder.bus);
    return released;
}

bool CFloatingTEAllocator::debugReleaseTE(eTEHalChanID channel) {
    return isValidTEChanId(channel) && releaseHeld(channel, false);
}

bool CFloatingTEAllocator::debugForceReleaseTE(eTEHalChanID channel) {
    if (!isValidTEChanId(channel))
        return false;
    const bool released = releaseHeld(channel, true);
    updateListItem(channel);
    return released;
}

void CFloatingTEAllocator::debugGetEntryStr(eTEHalChanID channel, std::string& text) {
    // Cleared first so that an invalid channel gives an empty text rather than the caller's old
    // one.
    text.clear();
    if (isValidTEChanId(channel))
        mpEntry[channel]->debugGetEntryStr(text);
}

bool CFloatingTEAllocator::debugShowTEStateTable() {
    std::printf(" Floating TE Allocator TE State Table \n");
    for (int i = 0; i < kNumTEHalChans; ++i) {
        std::string line;
        mpEntry[i]->debugGetEntryStr(line);
        std::printf("   %s\n", line.c_str());
    }
    return true;
}

bool CFloatingTEAllocator::featureTests(CMenuCallbacks* menu) {
    static const char* const kBoards = "ABCD";
    for (;;) {
        say(menu, "\nFeature Tests  CFloatingTEAllocator \n");
        say(menu, "[ 1] UnitTest Dpms Suite1\n[ 2] UnitTest Dpms Suite2\n");
        say(menu, "[ 3] Show TE State Table\n");
        for (int b = 0; b < 4; ++b) {
            char line[96];
            std::snprintf(line, sizeof line,
                          "[%2d] Install Brd %c DPMs\n[%2d] Uninstall Brd %c DPMs\n", 4 + 2 * b,
                          kBoards[b], 5 + 2 * b, kBoards[b]);
            say(menu, line);
        }
        say(menu, "[x] Exit\n");
        const std::string reply = ask(menu);
        if (reply.empty() || reply[0] == 'x' || reply[0] == 'X')
            return true;
        // atoi gives 0 for text that is no number, which matches no choice, so the menu is shown
        // again.
        const int choice = std::atoi(reply.c_str());
        if (choice == 1 || choice == 2) {
            runDpmUnitTest(choice == 1 ? kSuite1 : kSuite2, menu);
        } else if (choice == 3) {
            debugShowTEStateTable();
        } else if (choice >= 4 && choice <= 11) {
            // Choices go in pairs per board, even to install and odd to uninstall: 7 gives board 1
            // (B) and kTeChanNotInstalled, and the loop covers channels 4 to 7.
            const int board = (choice - 4) / 2;
            const eTeChanStatus status = (choice % 2 == 0) ? kTeChanInstalled : kTeChanNotInstalled;
            for (int c = board * 4; c < board * 4 + 4; ++c)
                setTEChannelStatus(chan(c), status);
        }
    }
}
