// CTEManager: the frame's 16 transform-engine channels. Partitions register
// their global transform records, keyers and backgrounds with a TE channel
// their own records; every field the manager calculates each loaded channel
// and hands the channel pairs to the TE hardware layer.
// It keeps fixed tables, so registering and reading allocate nothing. The
// resizer manager is in ResizerMgr.h.
#pragma once

#include <mutex>
#include <string>

#include "features/transform/PendingEfxSendEMemOps.h"
#include "features/transform/ResizerMgr.h"
#include "features/transform/TECalc.h"
#include "features/transform/TEPayload.h"
#include "ids/DeviceID.h"
#include "ids/FrameDimensions.h"
#include "ids/PhysicalMEId.h"
#include "ids/SuiteID.h"

class CTEAllocatorIF;
class CTEHal;
class CMenuCallbacks;

// Who hears of a channel's hardware status change (the frame's resource
// manager, through the agent).
class CTEChannelStatusListenerIF {
public:
    virtual ~CTEChannelStatusListenerIF() = default;
    virtual void setTEChannelStatus(int channel, int status) = 0;
};

class CTEManager {
public:
    static CTEManager& getInstance();
    explicit CTEManager(CTEHal* hal = nullptr);
    CTEManager(const CTEManager&) = delete;
    CTEManager& operator=(const CTEManager&) = delete;

    // The hardware layer the records go to (null: the frame's).
    void setTEHal(CTEHal* hal) { mpTEHal = hal; }
    // Installs the first count channels into the allocator: the channels
    // the frame's transform-engine hardware provides.
    void checkAvailableTEHW(CTEAllocatorIF& allocator, int count);
    // Reads every channel's hardware status; a change goes to the listener.
    // Runs on the field task: it reads and compares, and allocates nothing.
    void setStatusListener(CTEChannelStatusListenerIF* listener) { mpStatusListener = listener; }
    void checkAvailableTEHW();

    // A partition's global transform records for its physical M/E; false
    // (and a line) for a slot or partition outside the frame's. Loaded
    // channels of that M/E take the records at once.
    bool registerGlobalPayload(const CTEPayload& payload, eMEPartitionType partition);
    // Forgets every global record (their transforms went with a frame).
    void clearGlobalPayloads();
    // A keyer's or background's records for a channel; the M/E's global
    // records are written into payload. False (and a line) for a slot
    // outside the frame's, a payload without transform or effects record or
    // a channel outside 0 to 15. A channel held by another requester is
    // taken from it first.
    bool registerKeyerPayload(CTEPayload& payload, eTEHalChanID channel);
    // Drops the channel's payload when it is that requester's.
    void disconnectRequesterFromTE(eTEHalChanID channel, ePhysicalMEId slot, eMEBusIDType bus);
    // The payload a channel carries; false when none.
    bool getPayload(eTEHalChanID channel, CTEPayload& payload) const;
    // The global records registered for a slot and partition.
    bool getGlobalRecords(ePhysicalMEId slot, int partition, CTETransformInfo*& info,
                          CTERefInfo*& ref) const;
    bool isChannelLoaded(eTEHalChanID channel) const;

    // The per-field pass: pending effects-send activations, every loaded
    // channel's calculation, the video standard, and the channel pairs to
    // the hardware layer. video null: the frame's reference.
    void halCalc(const CTECalc::VideoIF* video = nullptr);

    // A send that E-MEM asked for waits here until the next pass starts it;
    // false for a requester outside the frame's M/Es and buses, or when the
    // queue is full.
    bool scheduleEfxSend(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus);
    bool isEfxSendScheduled(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) const;
    void unscheduleEfxSend(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus);
    CPendingEfxSendEMemOps& pendingEfxSends() { return mPendingEfxSendEMemOps; }

    void printTEPayloads(bool all, CMenuCallbacks* menu = nullptr) const;
    void printTECalc(CMenuCallbacks* menu = nullptr) const;
    bool featureTests(CMenuCallbacks* menu);

private:
    static constexpr int kNumPartitions = 2;
    static bool isRequester(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus);
    // Under mPayloadLock.
    CTEPayload* findKeyerPayload(ePhysicalMEId slot, eMEBusIDType bus);
    bool disconnectLocked(eTEHalChanID channel, ePhysicalMEId slot, eMEBusIDType bus,
                          std::string& line);

    CTEHal* hal() const;

    CTECalc mTECalc[kNumTEHalChans];
    CTEHal* mpTEHal;
    CTEChannelStatusListenerIF* mpStatusListener = nullptr;
    CPendingEfxSendEMemOps mPendingEfxSendEMemOps;
    CTETransformInfo* mGlobalTransInfo[kNumPhysicalMEIds][kNumPartitions] = {};
    CTERefInfo* mGlobalRefInfo[kNumPhysicalMEIds][kNumPartitions] = {};
    CTEPayload mKeyerPayloads[kNumTEHalChans];
    // Registrations and disconnections against the per-field pass, which
    // reads the channels' record pointers.
    mutable std::mutex mPayloadLock;
    int mLastTEChanStatus[kNumTEHalChans] = {};
};
