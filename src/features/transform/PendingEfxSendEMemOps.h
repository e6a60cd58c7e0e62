// Effects-send activations that E-MEM asked for (interpolation, recall,
// undo, clears of a keyer or background) wait here and are carried out,
// oldest first, at the start of the next TE pass of the field task. The
// requests come from the E-MEM threads, the pass runs on the field task:
// one lock guards both queues, and the activations run outside it. A fixed
// pool of containers, one for every keyer and background bus of the nine
// physical M/Es, so no field's activations are lost and nothing is
// allocated after construction.
#pragma once

#include <mutex>
#include <string>

#include "ids/DeviceID.h"
#include "ids/FieldEnums.h"
#include "ids/IdTypes.h"
#include "ids/PhysicalMEId.h"

class CMenuCallbacks;

class CEfxSendRequestContainer {
public:
    virtual ~CEfxSendRequestContainer() = default;
    void fillContainer(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus);
    void clearContainer();
    SuiteIDType getSuiteId() const { return mSuiteId; }
    eLogicalMEId getMEId() const { return mMEId; }
    eMEBusIDType getBusId() const { return mBusId; }
    void getDisplayString(std::string& text) const;

private:
    SuiteIDType mSuiteId = static_cast<SuiteIDType>(3);
    eLogicalMEId mMEId = kLogicalMENone;
    eMEBusIDType mBusId = kMEBusNone;
};

// Who starts a scheduled send: the frame's finds the M/E bus in its suite.
class CEfxSendActivatorIF {
public:
    virtual ~CEfxSendActivatorIF() = default;
    virtual void activateEfxSend(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) = 0;
};

class CPendingEfxSendEMemOps {
public:
    static constexpr int kNumContainers = 9 * 12;

    explicit CPendingEfxSendEMemOps(CEfxSendActivatorIF* activator = nullptr)
        : mpActivator(activator) {}
    virtual ~CPendingEfxSendEMemOps() = default;
    CPendingEfxSendEMemOps(const CPendingEfxSendEMemOps&) = delete;
    CPendingEfxSendEMemOps& operator=(const CPendingEfxSendEMemOps&) = delete;

    void setActivator(CEfxSendActivatorIF* activator);
    CEfxSendActivatorIF* activator() const {
        std::lock_guard<std::mutex> guard(mLock);
        return mpActivator;
    }
    // False (and a line) when every container is in use: the request is lost.
    bool scheduleEfxSend(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus);
    // Every request stored before the call is activated, in order.
    void processOps();
    bool isScheduled(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) const;
    // Drops the requester's stored requests (it started by other means).
    void unschedule(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus);
    int storedCount() const;
    int unusedCount() const;

    int showStoredRequests(CMenuCallbacks* menu = nullptr) const;
    int showUnusedContainers(CMenuCallbacks* menu = nullptr) const;
    bool featureTests(CMenuCallbacks* menu);
    // The self-test on a temporary object with the given activator.
    static bool DEBUG_UnitTest(CEfxSendActivatorIF* activator, CMenuCallbacks* menu = nullptr);

private:
    // Stored requests oldest first at mFirst; free containers are the rest.
    CEfxSendRequestContainer& stored(int n) { return mRing[(mFirst + n) % kNumContainers]; }
    const CEfxSendRequestContainer& stored(int n) const {
        return mRing[(mFirst + n) % kNumContainers];
    }

    mutable std::mutex mLock;
    CEfxSendActivatorIF* mpActivator;
    CEfxSendRequestContainer mRing[kNumContainers];
    int mFirst = 0;
    int mCount = 0;
    // The pass's copy, so that activations run outside the lock.
    CEfxSendRequestContainer mBatch[kNumContainers];
};
