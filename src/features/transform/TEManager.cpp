/*
 * Keeps one payload entry and one calculator per TE channel, and sends the calculated values to
 * the hardware layer. Registering a keyer copies its payload into the channel's entry and points
 * the calculator at that entry; partition records are stored per physical M/E and merged into
 * keyer payloads whichever of the two arrives first. halCalc then runs the loaded calculators and
 * loads their results in channel pairs. mPayloadLock guards the tables and calculators, and text
 * built from them is written out after it is released.
 */
#include "features/transform/TEManager.h"

#include "emem/EMemConsoleIO.h"
#include "features/transform/TETransformInfo.h"
#include "frame/api/vorquillaHAL/TELLHal.h"
#include "runtime/ReportLine.h"
#include "suites/MEBusIDUtilities.h"
#include "suites/PhysicalME.h"

using emem_console::say;

namespace {

// Range check made before a channel is used as an index into mTECalc or mKeyerPayloads.
bool isChannel(eTEHalChanID channel) {
    return static_cast<int>(channel) >= 0 && channel < kNumTEHalChans;
}

// Besides guarding the global tables, this is how getPayload and printTEPayloads tell a held entry
// from an empty one.
bool isSlot(ePhysicalMEId slot) {
    return static_cast<int>(slot) >= 0 && slot < kNumPhysicalMEIds;
}

}  // namespace

CTEManager& CTEManager::getInstance() {
    static CTEManager manager;
    return manager;
}

CTEManager::CTEManager(CTEHal* hal) : mpTEHal(hal) {}

// A HAL given to the constructor wins; otherwise the singleton is fetched at each use, not at
// construction.
CTEHal* CTEManager::hal() const {
    return mpTEHal ? mpTEHal : CTELLHal::Instance();
}

// Marks the first count channels as installed without asking the HAL. A count above kNumTEHalChans
// is cut to it, and zero or less marks none.
void CTEManager::checkAvailableTEHW(CTEAllocatorIF& allocator, int count) {
    for (int c = 0; c < count && c < kNumTEHalChans; ++c)
        allocator.setTEChannelStatus(static_cast<eTEHalChanID>(c), kTeChanInstalled);
}

void CTEManager::checkAvailableTEHW() {
    CTEHal* h = hal();
    for (int c = 0; c < kNumTEHalChans; ++c) {
        const int status = h->getTEChannelStatus(c);
        if (status == mLastTEChanStatus[c])
            continue;
        // Stored even without a listener, so one attached later hears of a channel only at its
        // next change.
        mLastTEChanStatus[c] = status;
        if (mpStatusListener)
            mpStatusListener->setTEChannelStatus(c, status);
    }
}

// Takes just the payload's primary pointers, whichever partition is named. A call for partition 1
// stores them at [slot][1], and keyers on that M/E then see them as their secondary records.
bool CTEManager::registerGlobalPayload(const CTEPayload& payload, eMEPartitionType partition) {
    const int p = static_cast<int>(partition);
    if (!isSlot(payload.mSlot) || p < 0 || p >= kNumPartitions) {
        reportLine(kReportError,
                   "ERROR: CTEManager::registerGlobalPayload() refused PhysMEId:%d partition %d\n",
                   static_cast<int>(payload.mSlot), p);
        return false;
    }
    std::lock_guard<std::mutex> guard(mPayloadLock);
    mGlobalTransInfo[payload.mSlot][p] = payload.mpPrimaryTransInfo;
    mGlobalRefInfo[payload.mSlot][p] = payload.mpPrimaryRefInfo;
    // Keyers of the M/E registered before it take the records now.
    for (int c = 0; c < kNumTEHalChans; ++c) {
        CTEPayload& held = mKeyerPayloads[c];
        if (held.mSlot != payload.mSlot || !mTECalc[c].isLoaded())
            continue;
        held.mpPrimaryTransInfo = mGlobalTransInfo[held.mSlot][0];
        held.mpPrimaryRefInfo = mGlobalRefInfo[held.mSlot][0];
        held.mpSecondaryTransInfo = mGlobalTransInfo[held.mSlot][1];
        held.mpSecondaryRefInfo = mGlobalRefInfo[held.mSlot][1];
        // Assigned again so that the loaded calculator takes up the changed pointers.
        mTECalc[c].AssignTEtoController(&held);
    }
    return true;
}

// Keyer registrations stand; only their partition pointers become null. Loaded calculators are
// assigned again so that they take up the nulls too.
void CTEManager::clearGlobalPayloads() {
    std::lock_guard<std::mutex> guard(mPayloadLock);
    for (int m = 0; m < kNumPhysicalMEIds; ++m)
        for (int p = 0; p < kNumPartitions; ++p) {
            mGlobalTransInfo[m][p] = nullptr;
            mGlobalRefInfo[m][p] = nullptr;
        }
    for (int c = 0; c < kNumTEHalChans; ++c) {
        CTEPayload& held = mKeyerPayloads[c];
        held.mpPrimaryTransInfo = held.mpSecondaryTransInfo = nullptr;
        held.mpPrimaryRefInfo = held.mpSecondaryRefInfo = nullptr;
        if (mTECalc[c].isLoaded())
            mTECalc[c].AssignTEtoController(&held);
    }
}

// Fills the partition pointers in the caller's payload as well as in the stored copy. They may be
// null when no global payload has come yet; registerGlobalPayload supplies them later. A null
// mpRefInfo is accepted, unlike mpInfo and mpFrills.
bool CTEManager::registerKeyerPayload(CTEPayload& payload, eTEHalChanID channel) {
    if (!isSlot(payload.mSlot) || !isChannel(channel) || payload.mpInfo == nullptr ||
        payload.mpFrills == nullptr) {
        reportLine(kReportError,
                   "ERROR: CTEManager::registerKeyerPayload() refused PhysMEId:%d TE:%d\n",
                   static_cast<int>(payload.mSlot), static_cast<int>(channel));
        return false;
    }
    std::string dropped;
    {
        std::lock_guard<std::mutex> guard(mPayloadLock);
        payload.mpPrimaryTransInfo = mGlobalTransInfo[payload.mSlot][0];
        payload.mpPrimaryRefInfo = mGlobalRefInfo[payload.mSlot][0];
        payload.mpSecondaryTransInfo = mGlobalTransInfo[payload.mSlot][1];
        payload.mpSecondaryRefInfo = mGlobalRefInfo[payload.mSlot][1];
        // Another requester on the channel loses it first, so that the two
        // never share one calculation.
        const CTECalc& calc = mTECalc[channel];
        // The same slot and bus registering again is no conflict: its entry is simply overwritten.
        if (calc.isLoaded() &&
            (calc.getPhysicalMEId() != payload.mSlot || calc.getBusId() != payload.mBus))
            disconnectLocked(channel, calc.getPhysicalMEId(), calc.getBusId(), dropped);
        mKeyerPayloads[channel] = payload;
        mKeyerPayloads[channel].mChannel = channel;
        // The calculator gets the table's entry, not the caller's payload, which may be a local
        // that ends with the call.
        mTECalc[channel].AssignTEtoController(&mKeyerPayloads[channel]);
    }
    if (!dropped.empty())
        reportLine(kReportInformation, "%s", dropped.c_str());
    return true;
}

// Takes no lock, as disconnectLocked calls it with mPayloadLock held. The lowest matching channel
// wins; CTEFieldStep leaves a keyer's old channel before registering a new one.
CTEPayload* CTEManager::findKeyerPayload(ePhysicalMEId slot, eMEBusIDType bus) {
    for (CTEPayload& p : mKeyerPayloads)
        if (p.mSlot == slot && p.mBus == bus)
            return &p;
    return nullptr;
}

// The caller holds mPayloadLock; taking that plain mutex again here would deadlock. A request from
// anyone but the present holder returns false and changes nothing: if channel 2 has passed from
// slot 0 to slot 1, a late disconnect for slot 0 leaves the new owner alone.
bool CTEManager::disconnectLocked(eTEHalChanID channel, ePhysicalMEId slot, eMEBusIDType bus,
                                  std::string& line) {
    CTECalc& calc = mTECalc[channel];
    if (calc.getPhysicalMEId() != slot || calc.getBusId() != bus ||
        calc.getTEHalChanId() != channel)
        return false;
    calc.ReleaseTEtoController();
    CTEPayload* held = findKeyerPayload(slot, bus);
    if (held) {
        held->mChannel = kTEHalChanNone;
        held->mSlot = kMESlotNone;
        held->mBus = kMEBusNone;
    }
    line = std::string("disconnectRequesterFromTE() ") +
           (held ? "" : "Registered Payload Not Found ") +
           "PhysMEId:" + CPhysicalME::getPhysicalMEIdStr(slot) +
           CMEBusIDUtilities::getMEBusIDStr(bus) + " TE:" + CTEAllocatorIF::getTEIdSr(channel) +
           "\n";
    return true;
}

void CTEManager::disconnectRequesterFromTE(eTEHalChanID channel, ePhysicalMEId slot,
                                           eMEBusIDType bus) {
    if (!isChannel(channel))
        return;
    std::string line;
    {
        std::lock_guard<std::mutex> guard(mPayloadLock);
        if (!disconnectLocked(channel, slot, bus, line))
            return;
    }
    reportLine(kReportInformation, "%s", line.c_str());
}

// On a valid channel the output is overwritten even when the result is false for an empty entry.
// The copy is shallow, so its record pointers still lead to the owner's data.
bool CTEManager::getPayload(eTEHalChanID channel, CTEPayload& payload) const {
    if (!isChannel(channel))
        return false;
    std::lock_guard<std::mutex> guard(mPayloadLock);
    payload = mKeyerPayloads[channel];
    return isSlot(payload.mSlot);
}

// True depends on info alone, so ref can still be null. A bad slot or partition leaves both
// outputs untouched.
bool CTEManager::getGlobalRecords(ePhysicalMEId slot, int partition, CTETransformInfo*& info,
                                  CTERefInfo*& ref) const {
    if (!isSlot(slot) || partition < 0 || partition >= kNumPartitions)
        return false;
    std::lock_guard<std::mutex> guard(mPayloadLock);
    info = mGlobalTransInfo[slot][partition];
    ref = mGlobalRefInfo[slot][partition];
    return info != nullptr;
}

bool CTEManager::isChannelLoaded(eTEHalChanID channel) const {
    if (!isChannel(channel))
        return false;
    std::lock_guard<std::mutex> guard(mPayloadLock);
    return mTECalc[channel].isLoaded();
}

void CTEManager::halCalc(const CTECalc::VideoIF* video) {
    // Outside the payload lock: an activation may register or disconnect.
    mPendingEfxSendEMemOps.processOps();
    CTEHal* h = hal();
    // Held through both calculation and loading, so no channel changes hands between its result
    // and its transfer.
    std::lock_guard<std::mutex> guard(mPayloadLock);
    for (CTECalc& calc : mTECalc)
        if (calc.isLoaded())
            calc.CalcTEResults(video);
    h->setTEVideoStandards(static_cast<unsigned short>(CVideoReference().getLineRateDetected()));
    // Step 2 covers channels 2 and 3: if only 3 is loaded, both are sent, and if neither is, the
    // pair is skipped. Indexing even + 1 needs kNumTEHalChans to be even.
    for (int even = 0; even < kNumTEHalChans; even += 2) {
        if (!mTECalc[even].isLoaded() && !mTECalc[even + 1].isLoaded())
            continue;
        // Both blocks of a pair are packed together: a released channel
        // beside a loaded partner keeps sending its last record, which its
        // processor no longer shows.
        h->loadTEValues(mTECalc[even].getTELLref(), even);
        h->loadTEValues(mTECalc[even + 1].getTELLref(), even + 1);
    }
}

// The eDPM is named separately because the range test covers only the suite's own M/Es. The bus
// has to lie above kMEBusNone and up to kMEBusU2 inclusive.
bool CTEManager::isRequester(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) {
    const int s = static_cast<int>(suite);
    const int m = static_cast<int>(me);
    const bool meOk = (m >= 0 && m < kNumSuiteMEs) || me == kLogicalMEeDPM;
    return s >= 0 && s < kNumSuites && meOk && bus > kMEBusNone && bus <= kMEBusU2;
}

// An invalid requester is turned away before it reaches the pending list, so false can come from
// either check.
bool CTEManager::scheduleEfxSend(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) {
    return isRequester(suite, me, bus) && mPendingEfxSendEMemOps.scheduleEfxSend(suite, me, bus);
}

bool CTEManager::isEfxSendScheduled(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) const {
    return mPendingEfxSendEMemOps.isScheduled(suite, me, bus);
}

void CTEManager::unscheduleEfxSend(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) {
    mPendingEfxSendEMemOps.unschedule(suite, me, bus);
}

void CTEManager::printTEPayloads(bool all, CMenuCallbacks* menu) const {
    if (!all)
        return;
    std::string text;
    {
        std::lock_guard<std::mutex> guard(mPayloadLock);
        for (int c = 0; c < kNumTEHalChans; ++c) {
            const CTEPayload& p = mKeyerPayloads[c];
            if (!isSlot(p.mSlot))
                continue;
            text += "Payload[" + std::to_string(c) +
                    "] PhysMEId:" + CPhysicalME::getPhysicalMEIdStr(p.mSlot) +
                    CMEBusIDUtilities::getMEBusIDStr(p.mBus) + " TE:" +
                    (p.mChannel == kTEHalChanNone ? std::string("disconnected")
                                                  : CTEAllocatorIF::getTEIdSr(p.mChannel)) +
                    "\n";
        }
    }
    say(menu, text);
    // Called after the block above has released the lock, because printTECalc takes the same mutex
    // itself.
    printTECalc(menu);
}

void CTEManager::printTECalc(CMenuCallbacks* menu) const {
    std::string text;
    {
        std::lock_guard<std::mutex> guard(mPayloadLock);
        for (int c = 0; c < kNumTEHalChans; ++c)
            text += mTECalc[c].debugLine(c);
    }
    say(menu, text);
}

// Loops until an empty answer or x, then returns true. Only the first character counts, so 12 acts
// as 1, and an unknown choice shows the menu again.
bool CTEManager::featureTests(CMenuCallbacks* menu) {
    for (;;) {
        say(menu, "\nTEManager Feature Tests\n");
        say(menu, " [1] print TE Payloads  [2] print TE Calc  [3] EfxSend Pending\n");
        say(menu, " [x] exit\n");
        const std::string choice = emem_console::askText(menu, "Select", 20);
        if (choice.empty() || choice[0] == 'x' || choice[0] == 'X')
            return true;
        if (choice[0] == '1')
            printTEPayloads(true, menu);
        else if (choice[0] == '2')
            printTECalc(menu);
        else if (choice[0] == '3')
            CPendingEfxSendEMemOps::DEBUG_UnitTest(mPendingEfxSendEMemOps.activator(), menu);
    }
}
