/*
 * Steps each keyer's and background's effects send through its switch-in, one step per call: the
 * send is set, a counter runs, and then the return is switched on. A keyer also works out whether
 * its independent key mix is allowed, joins that with the resizer's allowance and tells the mixer
 * of changes. A background also routes its internal bus every field, finding the partner of a
 * video/video pair among the M/E's readings. The table of used channels is shared by the keyers of
 * all M/Es, while the other state belongs to one keyer or background. Since the counters are in
 * calls, each must be calculated once per field.
 */
#include "frame/api/vorquillaHAL/HalEfxSend.h"

#include "frame/api/vorquillaHAL/EfxSendServices.h"
#include "frame/api/vorquillaHAL/HalCalcResizers.h"
#include "frame/api/vorquillaHAL/MixerServices.h"
#include "runtime/menutree.h"

std::atomic<bool> CHalEfxSendCalc::mDebugEfxSendDelayEnabled{true};

namespace {

constexpr unsigned kNoChannel = 17;
constexpr int kVideoKey = 2;

KeyerIDType keyerId(int k) {
    return static_cast<KeyerIDType>(k);
}
BkgdIDType bkgdId(int b) {
    return static_cast<BkgdIDType>(b);
}

}  // namespace

// Forgets the used channels too, so the next keyer send on each one takes the long first delay
// again.
void CHalEfxSendCalc::init() {
    for (auto& me : mKeyer)
        for (Keyer& k : me)
            k = Keyer();
    for (auto& me : mBkgd)
        for (Bkgd& b : me)
            b = Bkgd();
    for (bool& used : mChannelUsed)
        used = false;
}

void CHalEfxSendCalc::keyer(ePhysicalMEId me, int k, const HalKeyerReading& r, bool resizerAllows,
                            CEfxSendServices& send, CMixerServices& mixer) {
    if (me < 0 || me >= kNumPhysicalMEIds || k < 0 || k >= kNumKeyersPerME)
        return;
    Keyer& s = mKeyer[me][k];
    // Only a change reaches the mixer: unblocking puts the last opacity on
    // both partitions, which would overwrite each field's own key mixes.
    auto applyMix = [&] {
        // Both guards must agree: the end of this keyer's own block does not free the mix while
        // the resizer still holds it.
        const bool allowed = s.allowedByDPM && resizerAllows;
        if (allowed == s.mixAllowed)
            return;
        s.mixAllowed = allowed;
        if (allowed)
            mixer.unblockIndependentKeyMix(k);
        else
            mixer.blockIndependentKeyMix(k);
    };
    // A keyer new to this logical M/E spends one field with its return off and its own block
    // lifted. A transformed key is sent from the next field on.
    if (r.send.logicalME != s.lastLogicalME) {
        s.sending = s.pending = false;
        s.counter = 0;
        s.allowedByDPM = true;
        applyMix();
        send.setEfxReturn(keyerId(k), false);
        s.lastLogicalME = r.send.logicalME;
        return;
    }
    const bool onAir = r.onAir == 2;
    const bool changed = r.cutId != s.lastCut || r.nearFillId != s.lastNearFill ||
                         static_cast<short>(r.mode) != s.lastMode;
    const unsigned c = r.send.channel;
    if (r.send.transformed) {
        const bool wasSending = s.sending;
        if (!wasSending) {
            if (mDebugEfxSendDelayEnabled) {
                s.counter = 0;
                // A channel counts as used from its first send, whichever keyer made it: if one
                // keyer opens channel 3 at -8, another sent there a field later starts at 0.
                if (c < kNumChannels && !mChannelUsed[c]) {
                    s.counter = kFirstUseStart;
                    mChannelUsed[c] = true;
                }
            } else {
                s.counter = kNoDelayStart;
            }
            s.pending = true;
            send.setEfxSend(keyerId(k), c);
        } else if (s.pending) {
            // Starting from 0 in the field of the send, the counter is 1 in the next and 2 in the
            // one after, where the return is switched on.
            ++s.counter;
        }
        // Tested in the field of the send as well, which is how a start at 2 gives send and return
        // together.
        if (s.counter > 1) {
            s.pending = false;
            s.counter = 0;
            send.setEfxReturn(keyerId(k), true);
        }
        // Coming on air blocks if the sources or mode changed or the send starts in this field, so
        // a key already sending unchanged comes on unblocked. In other fields it takes both a
        // change and a new send, on air or off.
        if (onAir && !s.wasOnAir) {
            if (changed || !wasSending)
                s.blockCounter = kBlockFields;
        } else if (changed && !wasSending) {
            s.blockCounter = kBlockFields;
        }
        s.sending = true;
    } else if (s.sending) {
        s.sending = s.pending = false;
        s.counter = 0;
        send.setEfxReturn(keyerId(k), false);
    }
    // Counts on even after the send has ended. The field that sets 3 is the first of three blocked
    // ones.
    if (s.blockCounter != 0) {
        s.allowedByDPM = false;
        --s.blockCounter;
    } else {
        s.allowedByDPM = true;
    }
    // After the countdown, so that the mixer hears of a block in the same field that starts it.
    applyMix();
    s.wasOnAir = onAir;
    s.lastCut = r.cutId;
    s.lastNearFill = r.nearFillId;
    s.lastMode = static_cast<short>(r.mode);
}

void CHalEfxSendCalc::bkgd(ePhysicalMEId me, const HalBkgdReading& r,
                           const HalKeyerReading* const* keyers, const HalBkgdReading* const* bkgds,
                           CEfxSendServices& send) {
    const int b = r.bus;
    if (me < 0 || me >= kNumPhysicalMEIds || b < 0 || b >= kNumBkgdsPerME)
        return;
    Bkgd& s = mBkgd[me][b];
    if (r.send.logicalME != s.lastLogicalME) {
        s.sending = s.pending = false;
        s.counter = 0;
        send.setEfxReturn(bkgdId(b), false);
        s.lastLogicalME = r.send.logicalME;
        return;
    }
    // Unlike a keyer, a background without a channel is treated as not sent, and its return is
    // switched off again every such field.
    if (!r.send.transformed || r.send.channel == kNoChannel) {
        s.sending = s.pending = false;
        s.counter = 0;
        send.setEfxReturn(bkgdId(b), false);
        return;
    }
    // Made every field, not just at the send, because the partner's readings can change while this
    // background goes on sending.
    internalRouting(r, keyers, bkgds, send);
    if (s.sending) {
        if (s.pending)
            ++s.counter;
    } else {
        s.counter = 0;
        s.pending = true;
        send.setEfxSend(bkgdId(b), r.send.channel);
    }
    // The first return since start takes a field longer.
    if (s.pending && s.counter == (s.returns == 0 ? 3 : 2)) {
        s.pending = false;
        s.counter = 0;
        ++s.returns;
        send.setEfxReturn(bkgdId(b), true);
    }
    s.sending = true;
}

// Mode 0 looks for a 1 and mode 1 for a 0. The result numbers keyers from 1 and backgrounds from
// 7, so keyer 2 gives 3 and background 4 gives 11. Keyers are searched first and the first match
// wins.
int CHalEfxSendCalc::findBetterHalf(int bus, int mode, const HalKeyerReading* const* keyers,
                                    const HalBkgdReading* const* bkgds) {
    const int wanted = mode == 0 ? 1 : mode == 1 ? 0 : kVideoKey;
    for (int k = 0; k < kNumKeyersPerME; ++k)
        if (keyers && keyers[k] && keyers[k]->send.internalBus + 1 == bus &&
            keyers[k]->send.vvMode == wanted)
            return k + 1;
    for (int b = 0; b < kNumBkgdsPerME; ++b)
        if (bkgds && bkgds[b] && bkgds[b]->send.internalBus == bus &&
            bkgds[b]->send.vvMode == wanted)
            return b + 7;
    return 0;
}

void CHalEfxSendCalc::internalRouting(const HalBkgdReading& r, const HalKeyerReading* const* keyers,
                                      const HalBkgdReading* const* bkgds, CEfxSendServices& send) {
    const int i = r.send.internalBus;
    const int bus = r.bus + 7;
    // The half with mode 0 goes first and the half with mode 1 second. For background 4 paired
    // with keyer 2, mode 0 passes 11 then 3.
    switch (r.send.vvMode) {
        case kVideoKey:
            send.setInternalEffectsSendOutVideoKey(i, bus);
            break;
        case 0:
            send.setInternalEffectsSendOutVideoVideo(i, bus, findBetterHalf(i, 0, keyers, bkgds));
            break;
        case 1:
            send.setInternalEffectsSendOutVideoVideo(i, findBetterHalf(i, 1, keyers, bkgds), bus);
            break;
        default:
            break;
    }
}

void CHalEfxSendCalc::slotState(ePhysicalMEId me, SlotState& s) const {
    for (int k = 0; k < kNumKeyersPerME; ++k)
        s.keyers[k] = mKeyer[me][k];
    for (int b = 0; b < kNumBkgdsPerME; ++b)
        s.bkgds[b] = mBkgd[me][b];
    // The channels are common to all M/Es, so a first use in another slot also makes this state
    // compare unequal.
    for (int c = 0; c < kNumChannels; ++c)
        s.channels[c] = mChannelUsed[c];
    s.delay = mDebugEfxSendDelayEnabled.load(std::memory_order_relaxed);
}

// With the flag down, the next field of a transformed key sets the send again and restarts the
// delay; the return is not switched off here.
void CHalEfxSendCalc::reTriggerKeyer(ePhysicalMEId me, int k) {
    if (me >= 0 && me < kNumPhysicalMEIds && k >= 0 && k < kNumKeyersPerME)
        mKeyer[me][k].sending = false;
}

void CHalEfxSendCalc::reTriggerBkgd(ePhysicalMEId me, int b) {
    if (me >= 0 && me < kNumPhysicalMEIds && b >= 0 && b < kNumBkgdsPerME)
        mBkgd[me][b].sending = false;
}

// Each switch is flipped by itself, so two that differ go on differing.
void CHalEfxSendCalc::togEfxSendDelay(CMenuCallbacks& io) {
    mDebugEfxSendDelayEnabled = !mDebugEfxSendDelayEnabled.load();
    CHalResizerCalc::mDebugResizerDelayEnabled = !CHalResizerCalc::mDebugResizerDelayEnabled.load();
    io.writeString(mDebugEfxSendDelayEnabled ? "EfxSend Delay is now On\n"
                                             : "EfxSend Delay is now 0ff\n");
    io.writeString(CHalResizerCalc::mDebugResizerDelayEnabled ? "Resizer Delay is now On\n"
                                                              : "Resizer Delay is now 0ff\n");
}
