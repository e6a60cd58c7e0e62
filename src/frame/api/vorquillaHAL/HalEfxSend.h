// The effects-send calculation of every keyer and background: when each is
// sent to its transform-engine channel and when its return is switched in,
// the fixed number of fields apart that lets the processed picture arrive;
// while a key's send is being set up its independent key mix is blocked.
#pragma once

#include <atomic>

#include "frame/api/vorquillaHAL/HalKeyerIF.h"
#include "ids/FrameDimensions.h"
#include "ids/PhysicalMEId.h"

class CEfxSendServices;
class CMenuCallbacks;
class CMixerServices;

class CHalEfxSendCalc {
public:
    static constexpr int kNumChannels = 16;
    // Fields from a send to its return, counted up to above 1: a channel's
    // first use starts at -8 (ten fields), later uses at 0 (two); without
    // the delay switch the return comes with the send.
    static constexpr short kFirstUseStart = -8;
    static constexpr short kNoDelayStart = 2;
    // Fields the key mix stays blocked when a sent key comes on air.
    static constexpr short kBlockFields = 3;

    CHalEfxSendCalc() { init(); }
    void init();

    // One keyer of the slot; the resizer's allowance of its key mix.
    void keyer(ePhysicalMEId me, int k, const HalKeyerReading& r, bool resizerAllows,
               CEfxSendServices& send, CMixerServices& mixer);
    // One background; keyers and bkgds are the M/E's readings (null where
    // none), for the partner of a video/video pair.
    void bkgd(ePhysicalMEId me, const HalBkgdReading& r, const HalKeyerReading* const* keyers,
              const HalBkgdReading* const* bkgds, CEfxSendServices& send);
    // Clears one send flag so that the next field sends again; any thread.
    void reTriggerKeyer(ePhysicalMEId me, int k);
    void reTriggerBkgd(ePhysicalMEId me, int b);

    // The partner bus of a video/video pair on internal bus `bus` (0 none).
    static int findBetterHalf(int bus, int mode, const HalKeyerReading* const* keyers,
                              const HalBkgdReading* const* bkgds);

    // Both delay switches (this and the resizers'), printed.
    static void togEfxSendDelay(CMenuCallbacks& io);
    // Switched from the console while the field task reads it.
    static std::atomic<bool> mDebugEfxSendDelayEnabled;

private:
    struct Keyer;
    struct Bkgd;

public:
    // One slot's bookkeeping with the channels in use: a pass that leaves it
    // as it found it, on the same readings, makes the same writes again.
    struct SlotState;
    void slotState(ePhysicalMEId me, SlotState& s) const;
    // A busy slot's bookkeeping is cold by its keyers' and backgrounds'
    // sends: asked for ahead of them.
    [[gnu::always_inline]] void prefetchSlot(ePhysicalMEId me) const {
        if (me < 0 || me >= kNumPhysicalMEIds)
            return;
        __builtin_prefetch(&mKeyer[me][0], 1);
        __builtin_prefetch(reinterpret_cast<const char*>(&mKeyer[me][kNumKeyersPerME]) - 1, 1);
        __builtin_prefetch(&mBkgd[me][0], 1);
        __builtin_prefetch(reinterpret_cast<const char*>(&mBkgd[me][kNumBkgdsPerME]) - 1, 1);
    }

private:
    struct Keyer {
        bool sending = false;
        bool pending = false;
        short counter = 0;
        int lastLogicalME = -1;
        unsigned short lastCut = 0, lastNearFill = 0;
        short lastMode = 0;
        bool wasOnAir = false;
        short blockCounter = 0;
        bool allowedByDPM = true;
        bool mixAllowed = true;  // as the mixer was last told
        bool operator==(const Keyer&) const = default;
    };
    struct Bkgd {
        bool sending = false;
        bool pending = false;
        short counter = 0;
        short returns = 0;
        int lastLogicalME = -1;
        bool operator==(const Bkgd&) const = default;
    };
    void internalRouting(const HalBkgdReading& r, const HalKeyerReading* const* keyers,
                         const HalBkgdReading* const* bkgds, CEfxSendServices& send);

    Keyer mKeyer[kNumPhysicalMEIds][kNumKeyersPerME];
    Bkgd mBkgd[kNumPhysicalMEIds][kNumBkgdsPerME];
    bool mChannelUsed[kNumChannels];

public:
    struct SlotState {
        Keyer keyers[kNumKeyersPerME];
        Bkgd bkgds[kNumBkgdsPerME];
        bool channels[kNumChannels] = {};
        bool delay = false;
        bool operator==(const SlotState&) const = default;
    };
};
