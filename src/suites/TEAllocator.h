// Transform-engine (DPM) channel allocation. The frame's 16 channels are
// shared by the keyers and backgrounds of every M/E of both suites:
//  CTEStateTableEntry    one channel: installed, held, by whom, busy flags
//  CTEAllocatorIF        the allocators' interface
//  CFixedTEAllocator     each channel tied to one keyer of one M/E
//  CFloatingTEAllocator  any free channel on demand; idle holders lose theirs
//  CTEHolderNoticeIF     where a holder's loss and a channel's change go
#pragma once

#include <string>
#include <vector>

#include "ids/IdTypes.h"
#include "ids/SuiteID.h"

class CMenuCallbacks;
class CDpmUnitTest;
class CSyncMutex;

enum eTEHalChanID : int {
    kTEHalChan1 = 0,
    kTEHalChan16 = 15,
    kNumTEHalChans = 16,
    kTEHalChanNone = 17,  // as a request: any channel
};

enum eTEAcquisitionState : int {
    kTEAcquired = 0,
    kTEReleased = 1,
    kTENotInstalled = 2,
};

enum eTEAllocationTrace : int {
    kTEAllocNone = 0,
    kTEAllocRequestedNoChange = 1,
    kTEAllocOldTEInUse = 2,
    kTEAllocRequestTEGranted = 3,
    kTEAllocGrantOldTE = 4,
    kTEAllocAnyRequestedGrantUnallocated = 5,
    kTEAllocAnyRequestedGrantUnused = 6,
};

// 0 not installed; any other value installed (boards install with 2).
enum eTeChanStatus : int {
    kTeChanNotInstalled = 0,
    kTeChanInstalled = 2,
};

// A requester: (suite, logical M/E, M/E bus).
struct TERequester {
    SuiteIDType suite;
    eLogicalMEId me;
    eMEBusIDType bus;
};

class CTEStateTableEntry {
public:
    explicit CTEStateTableEntry(eTEHalChanID channel);

    void initToDefaultState();
    bool isAllocated() const { return mState == kTEAcquired; }
    bool isNotAllocated() const { return mState == kTEReleased; }
    bool isInstalled() const { return mState != kTENotInstalled; }
    bool isLocked() const { return mLocked; }
    bool isEffectsSendOn() const { return mEfxSend; }
    bool isInUse() const { return mLocked || mEfxSend; }
    bool isAllocatedBy(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) const;

    bool allocateTE(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus);
    bool releaseTE();
    void installTEChan();
    bool unInstallTEChan(SuiteIDType& suite, eLogicalMEId& me, eMEBusIDType& bus);
    bool setEffectsSend(bool on);
    bool lockTE(bool on);
    bool currentlyAcquiredBy(SuiteIDType& suite, eLogicalMEId& me, eMEBusIDType& bus) const;
    void setDebugAllocTrace(eTEAllocationTrace trace) { mTrace = trace; }

    bool getEfxSend() const { return mEfxSend; }
    SuiteIDType getSuiteId() const { return mSuite; }
    bool getTELocked() const { return mLocked; }
    eLogicalMEId getLogicalMEId() const { return mME; }
    eMEBusIDType getBusId() const { return mBus; }
    eTEAcquisitionState getState() const { return mState; }
    eTEAllocationTrace getTrace() const { return mTrace; }
    void debugGetEntryStr(std::string& text) const;

private:
    eTEHalChanID mChannel;
    eTEAcquisitionState mState;
    SuiteIDType mSuite;
    eLogicalMEId mME;
    bool mLocked;
    bool mEfxSend;
    eMEBusIDType mBus;
    eTEAllocationTrace mTrace;
};

// The allocator's way out: the holder that lost its channel, and the
// channel whose installed or busy state changed. Called with no allocator
// lock held. The default goes through the system agent.
class CTEHolderNoticeIF {
public:
    virtual ~CTEHolderNoticeIF() = default;
    virtual void teReleased(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus);
    virtual void updateDPMListItem(eTEHalChanID channel, bool installed, bool inUse);
};

class CTEAllocatorIF {
public:
    CTEAllocatorIF();
    virtual ~CTEAllocatorIF();
    CTEAllocatorIF(const CTEAllocatorIF&) = delete;
    CTEAllocatorIF& operator=(const CTEAllocatorIF&) = delete;

    virtual eTEHalChanID allocateTE(ePhysicalMEId me, KeyerIDType keyer, eLogicalMEId logical);
    virtual eTEHalChanID allocateTE(eTEHalChanID requested, SuiteIDType suite, eLogicalMEId me,
                                    eMEBusIDType bus);
    virtual bool recieveEffectsSendOnNotification(bool on, eTEHalChanID channel);
    virtual bool lockTEChan(bool lock, eTEHalChanID channel) = 0;
    virtual void setTEChannelStatus(eTEHalChanID channel, eTeChanStatus status) = 0;
    virtual void releaseTEAllocation(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus);
    virtual bool featureTests(CMenuCallbacks* menu) = 0;
    virtual bool debugShowTEStateTable() = 0;
    virtual bool currentlyAcquiredBy(eTEHalChanID channel, SuiteIDType& suite, eLogicalMEId& me,
                                     eMEBusIDType& bus);
    virtual bool currentlyTEAcquiredBy(eTEHalChanID channel, SuiteIDType& suite, eLogicalMEId& me,
                                       eMEBusIDType& bus) const;
    virtual void debugGetEntryStr(eTEHalChanID channel, std::string& text) = 0;
    // The DPM self-test menu for the suite (CDpmUnitTest).
    virtual bool runDpmUnitTest(SuiteIDType suite, CMenuCallbacks* menu);
    virtual eTEHalChanID debugGetTEChan(eLogicalMEId me, eMEBusIDType bus, SuiteIDType suite) const;
    virtual bool debugGetEfxSend(eLogicalMEId me, eMEBusIDType bus, SuiteIDType suite) const;
    virtual bool debugGetTELock(eLogicalMEId me, eMEBusIDType bus, SuiteIDType suite) const;
    virtual bool debugReleaseTE(eTEHalChanID channel);
    virtual bool debugForceReleaseTE(eTEHalChanID channel);

    // "kTEHalChan1" to "kTEHalChan16", "??" otherwise.
    static std::string getTEIdSr(eTEHalChanID channel);

protected:
    CDpmUnitTest* mpDpmUnitTest;
};

class CFixedTEAllocator : public CTEAllocatorIF {
public:
    static CFixedTEAllocator* getSingleton();

    eTEHalChanID allocateTE(ePhysicalMEId me, KeyerIDType keyer, eLogicalMEId logical) override;
    using CTEAllocatorIF::allocateTE;
    bool lockTEChan(bool, eTEHalChanID) override { return true; }
    void setTEChannelStatus(eTEHalChanID, eTeChanStatus) override {}
    bool featureTests(CMenuCallbacks* menu) override;
    bool debugShowTEStateTable() override;
    void debugGetEntryStr(eTEHalChanID, std::string& text) override { text.clear(); }

    static eTEHalChanID mapTEtoKeyer(ePhysicalMEId me, KeyerIDType keyer);
    // Outputs untouched for a channel outside 0 to 15; true either way.
    static bool mapKeyertoTE(eTEHalChanID channel, ePhysicalMEId& me, KeyerIDType& keyer);

private:
    CFixedTEAllocator() = default;
};

class CFloatingTEAllocator : public CTEAllocatorIF {
public:
    static CFloatingTEAllocator* getSingleton();
    // A fresh allocator (all channels not installed), for tests.
    CFloatingTEAllocator();
    ~CFloatingTEAllocator() override;

    // Null goes back to the agent.
    void setNoticeSink(CTEHolderNoticeIF* sink);

    using CTEAllocatorIF::allocateTE;
    // Suites other than 0 and 1 are refused (17).
    eTEHalChanID allocateTE(eTEHalChanID requested, SuiteIDType suite, eLogicalMEId me,
                            eMEBusIDType bus) override;
    void releaseTEAllocation(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) override;
    bool recieveEffectsSendOnNotification(bool on, eTEHalChanID channel) override;
    bool lockTEChan(bool lock, eTEHalChanID channel) override;
    void setTEChannelStatus(eTEHalChanID channel, eTeChanStatus status) override;
    bool currentlyAcquiredBy(eTEHalChanID channel, SuiteIDType& suite, eLogicalMEId& me,
                             eMEBusIDType& bus) override;
    bool currentlyTEAcquiredBy(eTEHalChanID channel, SuiteIDType& suite, eLogicalMEId& me,
                               eMEBusIDType& bus) const override;
    bool featureTests(CMenuCallbacks* menu) override;
    bool debugShowTEStateTable() override;
    void debugGetEntryStr(eTEHalChanID channel, std::string& text) override;
    eTEHalChanID debugGetTEChan(eLogicalMEId me, eMEBusIDType bus,
                                SuiteIDType suite) const override;
    bool debugGetEfxSend(eLogicalMEId me, eMEBusIDType bus, SuiteIDType suite) const override;
    bool debugGetTELock(eLogicalMEId me, eMEBusIDType bus, SuiteIDType suite) const override;
    bool debugReleaseTE(eTEHalChanID channel) override;
    bool debugForceReleaseTE(eTEHalChanID channel) override;

    eTEHalChanID findTEChanAquiredBy(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) const;
    eTEHalChanID findUnallocatedTEChan() const;
    eTEHalChanID findAllocatedButAvailableTEChan() const;
    void sendNotificationTEReleased(eTEHalChanID channel);
    void sendNotificationTEReleased(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus);
    static bool isValidTEChanId(eTEHalChanID channel) {
        return static_cast<int>(channel) >= 0 && channel < kNumTEHalChans;
    }
    const CTEStateTableEntry& entry(eTEHalChanID channel) const { return *mpEntry[channel]; }
    CSyncMutex& getMutex() { return *mpMutex; }

private:
    using Losers = std::vector<TERequester>;
    // Takes a channel from its holder (noted in losers), then gives it to
    // the requester; under the mutex.
    bool takeOver(eTEHalChanID channel, const TERequester& requester, Losers& losers);
    void notifyLosers(const Losers& losers);
    // Releases a held channel (force: its busy flags first) and tells the
    // holder; true when it was released.
    bool releaseHeld(eTEHalChanID channel, bool force);
    void updateListItem(eTEHalChanID channel);
    CTEHolderNoticeIF& sink() { return mpSink ? *mpSink : mDefaultSink; }

    CTEStateTableEntry* mpEntry[kNumTEHalChans];
    CSyncMutex* mpMutex;
    CTEHolderNoticeIF mDefaultSink;
    CTEHolderNoticeIF* mpSink;
};
