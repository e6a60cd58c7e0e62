#include "features/transform/TEManager.h"

namespace {

bool isChannel(eTEHalChanID channel) {
    return static_cast<int>(channel) >= 0 && channel < kNumTEHalChans;
}

bool isSlot(ePhysicalMEId slot) {
    return static_cast<int>(slot) >= 0 && slot < kNumPhysicalMEIds;
}

}  // namespace

CTEManager& CTEManager::getInstance() {
    static CTEManager manager;
    return manager;
}

void CTEManager::checkAvailableTEHW(CTEAllocatorIF& allocator, int count) {
    for (int c = 0; c < count && c < kNumTEHalChans; ++c)
        allocator.setTEChannelStatus(static_cast<eTEHalChanID>(c), kTeChanInstalled);
}

bool CTEManager::registerKeyerPayload(const CTEPayload& payload, eTEHalChanID channel) {
    if (!isChannel(channel) || !isSlot(payload.mSlot))
        return false;
    std::lock_guard<std::mutex> guard(mLock);
    mPayloads[channel] = payload;
    mPayloads[channel].mChannel = channel;
    return true;
}

void CTEManager::disconnectRequesterFromTE(eTEHalChanID channel, ePhysicalMEId slot,
                                           eMEBusIDType bus) {
    if (!isChannel(channel))
        return;
    std::lock_guard<std::mutex> guard(mLock);
    CTEPayload& held = mPayloads[channel];
    if (held.mSlot == slot && held.mBus == bus)
        held = CTEPayload();
}

bool CTEManager::getPayload(eTEHalChanID channel, CTEPayload& payload) const {
    if (!isChannel(channel))
        return false;
    std::lock_guard<std::mutex> guard(mLock);
    payload = mPayloads[channel];
    return isSlot(payload.mSlot);
}

bool* CTEManager::scheduled(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) {
    const int s = static_cast<int>(suite);
    // The eDPM M/E takes the row after PGM and ME4.
    const int m = me == kLogicalMEeDPM ? kNumSchedMEs - 1 : static_cast<int>(me);
    if (s < 0 || s >= kNumSuites || m < 0 || m >= kNumSchedMEs || bus <= kMEBusNone ||
        bus >= kNumSchedBuses)
        return nullptr;
    return &mScheduled[s][m][bus];
}

bool CTEManager::scheduleEfxSend(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) {
    std::lock_guard<std::mutex> guard(mLock);
    bool* flag = scheduled(suite, me, bus);
    if (flag)
        *flag = true;
    return flag != nullptr;
}

bool CTEManager::isEfxSendScheduled(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) const {
    std::lock_guard<std::mutex> guard(mLock);
    const bool* flag = const_cast<CTEManager*>(this)->scheduled(suite, me, bus);
    return flag && *flag;
}

void CTEManager::unscheduleEfxSend(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) {
    std::lock_guard<std::mutex> guard(mLock);
    if (bool* flag = scheduled(suite, me, bus))
        *flag = false;
}

CResizerMgr& CResizerMgr::getInstance() {
    static CResizerMgr manager;
    return manager;
}

bool CResizerMgr::registerResizerPayload(const CResizerPayload& payload) {
    if (!isSlot(payload.mSlot) || payload.mBus <= kMEBusNone || payload.mBus >= kNumBuses)
        return false;
    std::lock_guard<std::mutex> guard(mLock);
    mPayloads[payload.mSlot][payload.mBus] = payload;
    return true;
}

bool CResizerMgr::getPayload(ePhysicalMEId slot, eMEBusIDType bus, CResizerPayload& payload) const {
    if (!isSlot(slot) || bus <= kMEBusNone || bus >= kNumBuses)
        return false;
    std::lock_guard<std::mutex> guard(mLock);
    payload = mPayloads[slot][bus];
    return isSlot(payload.mSlot);
}
