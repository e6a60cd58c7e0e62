// CTEManager: the frame's transform-engine channels as the picture owners
// see them: which keyer or background payload each channel carries, and
// which channels the hardware has (installed into the channel allocator).
// CResizerMgr: the resizer payloads, one per physical M/E and M/E bus.
// Both keep fixed tables, so registering and reading allocate nothing.
#pragma once

#include <mutex>

#include "features/transform/TEPayload.h"
#include "ids/DeviceID.h"
#include "ids/FrameDimensions.h"
#include "ids/PhysicalMEId.h"
#include "ids/SuiteID.h"

class CTEAllocatorIF;

class CTEManager {
public:
    static CTEManager& getInstance();
    CTEManager() = default;
    CTEManager(const CTEManager&) = delete;
    CTEManager& operator=(const CTEManager&) = delete;

    // Installs the first count channels into the allocator: the channels
    // the frame's transform-engine hardware provides.
    void checkAvailableTEHW(CTEAllocatorIF& allocator, int count);
    // False for a channel outside 0 to 15 or a payload without a slot.
    bool registerKeyerPayload(const CTEPayload& payload, eTEHalChanID channel);
    // Drops the channel's payload when it is that requester's.
    void disconnectRequesterFromTE(eTEHalChanID channel, ePhysicalMEId slot, eMEBusIDType bus);
    // The payload a channel carries; false when none.
    bool getPayload(eTEHalChanID channel, CTEPayload& payload) const;

    // A send that E-MEM asked for waits here until the requester's M/E
    // starts it; false for a requester outside the frame's M/Es and buses.
    bool scheduleEfxSend(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus);
    bool isEfxSendScheduled(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) const;
    void unscheduleEfxSend(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus);

private:
    static constexpr int kNumSchedMEs = kNumSuiteMEsAndEDPM;
    static constexpr int kNumSchedBuses = kMEBusU2 + 1;
    // The flag of a requester, or null.
    bool* scheduled(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus);

    mutable std::mutex mLock;
    CTEPayload mPayloads[kNumTEHalChans];
    bool mScheduled[kNumSuites][kNumSchedMEs][kNumSchedBuses] = {};
};

class CResizerMgr {
public:
    static CResizerMgr& getInstance();
    CResizerMgr() = default;
    CResizerMgr(const CResizerMgr&) = delete;
    CResizerMgr& operator=(const CResizerMgr&) = delete;

    // False for a payload without a slot or bus.
    bool registerResizerPayload(const CResizerPayload& payload);
    bool getPayload(ePhysicalMEId slot, eMEBusIDType bus, CResizerPayload& payload) const;

private:
    static constexpr int kNumBuses = kMEBusU2 + 1;
    mutable std::mutex mLock;
    CResizerPayload mPayloads[kNumPhysicalMEIds][kNumBuses];
};
