/*
 * Decides, field by field, which TE channel each keyer is registered on and moves its data to and
 * from the TE manager. beginField(0) samples the physical slots, works out each keyer's wanted
 * channel and disconnects registrations that no longer fit; keyerFieldCalc(0) then registers and
 * writes the effects record, and keyerFieldCalc(1) reads the results back. The passes communicate
 * through the cached ME and Keyer state, so beginField(0) has to come first in a field. That state
 * has no lock of its own.
 */
#include "features/transform/TEFieldStep.h"

#include "features/me/FrFEffectsSend.h"
#include "features/transform/TEManager.h"
#include "runtime/ReportLine.h"
#include "suites/MEBusIDUtilities.h"

CTEFieldStep& CTEFieldStep::instance() {
    static CTEFieldStep step;
    return step;
}

// Cached pointers belong to the old frame and are dropped, but registered and slot stay, because
// the next beginField(0) needs them to disconnect. With a null frame that pass finds no send and
// slot -1, so it leaves every registration.
void CTEFieldStep::setFrame(FrameIF* frame) {
    mpFrame = frame;
    for (auto& suite : mMEs)
        for (ME& m : suite) {
            m.looked = false;
            m.keptAtBegin = false;
            m.moves = nullptr;
            for (Keyer& keyer : m.keyers) {
                keyer.send = nullptr;
                keyer.transform = nullptr;
                keyer.known = false;
            }
        }
}

// The eDPM is tested first and takes the last array place whatever its enum value. If kNumMEs were
// 5, the suite's own M/Es would use 0 to 3 and the eDPM 4; anything else gives -1, which find
// turns into null.
int CTEFieldStep::index(eLogicalMEId me) {
    if (me == kLogicalMEeDPM)
        return kNumMEs - 1;
    const int m = static_cast<int>(me);
    return m >= 0 && m < kNumMEs - 1 ? m : -1;
}

CTEFieldStep::ME* CTEFieldStep::find(SuiteIDType suite, eLogicalMEId me) {
    const int s = static_cast<int>(suite);
    const int m = index(me);
    return s >= 0 && s < kNumSuites && m >= 0 ? &mMEs[s][m] : nullptr;
}

const CTEFieldStep::ME* CTEFieldStep::find(SuiteIDType suite, eLogicalMEId me) const {
    return const_cast<CTEFieldStep*>(this)->find(suite, me);
}

// An out-of-range suite, M/E or partition adopts nothing, and the transform is destroyed with the
// parameter. A valid call destroys the one held there before.
void CTEFieldStep::adoptGlobal(SuiteIDType suite, eLogicalMEId me, int partition,
                               std::unique_ptr<CFrFeatureTETransform> transform) {
    ME* m = find(suite, me);
    if (m && partition >= 0 && partition < kNumPartitions)
        m->global[partition] = std::move(transform);
}

CFrFeatureTETransform* CTEFieldStep::global(SuiteIDType suite, eLogicalMEId me,
                                            int partition) const {
    const ME* m = find(suite, me);
    return m && partition >= 0 && partition < kNumPartitions ? m->global[partition].get() : nullptr;
}

// Asks the frame on each call instead of using the cached Keyer::transform; find serves only as
// the range check.
CFrFeatureTEKeyerTransform* CTEFieldStep::keyerTransform(SuiteIDType suite, eLogicalMEId me,
                                                         int keyer) {
    return mpFrame && find(suite, me) && keyer >= 0 && keyer < kNumKeyers
               ? mpFrame->keyerTransform(suite, me, keyer)
               : nullptr;
}

eTEHalChanID CTEFieldStep::registeredChannel(SuiteIDType suite, eLogicalMEId me, int keyer) const {
    const ME* m = find(suite, me);
    return m && keyer >= 0 && keyer < kNumKeyers ? m->keyers[keyer].registered : kTEHalChanNone;
}

// First half of action 0 for one keyer: refreshes wanted and drops a registration that differs
// from it. Nothing is registered here, since another keyer may still hold the channel.
void CTEFieldStep::keyerLeave(SuiteIDType suite, eLogicalMEId me, int k, Keyer& keyer, int slot) {
    if (keyer.send == nullptr || keyer.transform == nullptr) {
        keyer.known = false;
        keyer.send = nullptr;
        keyer.transform = nullptr;
        if (mpFrame)
            mpFrame->keyerParts(suite, me, k, keyer.send, keyer.transform);
    }
    CFrFEffectsSend* send = keyer.send;
    CFrFeatureTEKeyerTransform* transform = keyer.transform;
    if (transform)
        transform->updateTEOptions();
    const bool option = transform && transform->option1();
    // The mark is taken before the send is read: a change landing after it
    // is seen next field. With nothing moved the channel, the registration
    // and what the keyer was told all stand.
    const bool moved = send == nullptr || send->fieldMark().take();
    if (!moved && keyer.known && keyer.knownSlot == slot && keyer.knownOption == option)
        return;
    // Only a complete pair counts as known, so a keyer missing its send or transform never takes
    // the early return above.
    keyer.known = send != nullptr && transform != nullptr;
    keyer.knownSlot = slot;
    keyer.knownOption = option;
    const eMEBusIDType bus = CMEBusIDUtilities::translate(static_cast<KeyerIDType>(k));
    // The keyer's internal send runs over the send's channel without the
    // send's own on flag.
    const bool sending = send && (send->isEffectsSendOn() || option);
    // Any missing condition gives none. A real channel in wanted therefore implies a transform and
    // a slot of 0 or more, which keyerRegister relies on.
    const eTEHalChanID channel =
        transform && sending && slot >= 0 ? send->getCurrentTEChanId() : kTEHalChanNone;
    keyer.wanted = channel;
    // A changed channel is left and the new one registered in the same
    // field.
    if (keyer.registered != kTEHalChanNone &&
        (channel != keyer.registered || keyer.slot != static_cast<ePhysicalMEId>(slot))) {
        // The stored slot is passed, not the new one, because the manager ignores a disconnect
        // that does not match its holder. A keyer on channel 2 whose M/E goes from slot 0 to 1
        // leaves (2, 0) here, and keyerRegister takes (2, 1).
        CTEManager::getInstance().disconnectRequesterFromTE(keyer.registered, keyer.slot, bus);
        keyer.registered = kTEHalChanNone;
        keyer.slot = kMESlotNone;
        if (mpFrame)
            mpFrame->keyerTEAssigned(suite, me, k, false);
    }
}

// Returns true only when no registration was tried and the effects record stood, so even a
// successful registration gives false. The record is written with or without a registration.
bool CTEFieldStep::keyerRegister(SuiteIDType suite, eLogicalMEId me, int k, Keyer& keyer,
                                 int slot) {
    CFrFeatureTEKeyerTransform* transform = keyer.transform;
    const eMEBusIDType bus = CMEBusIDUtilities::translate(static_cast<KeyerIDType>(k));
    const eTEHalChanID channel = keyer.wanted;
    // A refused registration is tried again next field.
    const bool tries = CFrFEffectsSend::isTEChanValid(channel) && keyer.registered == kTEHalChanNone;
    if (tries) {
        CTEPayload payload;
        payload.mSlot = static_cast<ePhysicalMEId>(slot);
        payload.mBus = bus;
        payload.mChannel = channel;
        // The manager copies the payload, but these pointers lead to the transform's own records,
        // so the transform has to outlive the registration.
        payload.mpInfo = transform->getTETransformInfoPtr();
        payload.mpFrills = transform->getTEFrillsPtr();
        payload.mpRefInfo = transform->getTERefInfoPtr();
        // A refusal leaves none registered: the next field tries again.
        if (CTEManager::getInstance().registerKeyerPayload(payload, channel)) {
            keyer.registered = channel;
            keyer.slot = payload.mSlot;
            mpFrame->keyerTEAssigned(suite, me, k, true);
        }
    }
    const bool stood = transform == nullptr || transform->writeValsToFrills();
    return stood && !tries;
}

void CTEFieldStep::keyerReadBack(SuiteIDType suite, eLogicalMEId me, int k, const Keyer& keyer) {
    if (keyer.registered == kTEHalChanNone)
        return;
    if (CFrFeatureTEKeyerTransform* t = keyer.transform) {
        if (mpFrame->keyerTEEnabled(suite, me, k))
            mpFrame->keyerFrontBack(suite, me, k, t->isBackNear());
        // Runs for every registered keyer with a transform; only the front/back side above depends
        // on the enabled flag.
        t->updateSourceTargetParameters();
    }
}

void CTEFieldStep::beginField(int action) {
    // Action 0 starts the hold and action 1 ends it, so it spans the calculation between them.
    CFrFeatureTEKeyerTransform::holdFieldDominance(action == 0);
    if (action != 0)
        return;
    // Every stale payload is left before any is registered: a slot, bus and
    // channel that changed hands within the field (the eDPM moving to a
    // suite earlier in the order) would otherwise drop its new owner.
    // Both passes see the slots as they were at the start of the field.
    for (int s = 0; s < kNumSuites; ++s)
        for (int i = 0; i < kNumMEs; ++i) {
            const SuiteIDType suite = static_cast<SuiteIDType>(s);
            const eLogicalMEId me =
                i == kNumMEs - 1 ? kLogicalMEeDPM : static_cast<eLogicalMEId>(i);
            ME& m = mMEs[s][i];
            m.fieldSlot = mpFrame ? mpFrame->physicalSlot(suite, me) : -1;
            if (!m.looked && mpFrame)
                m.moves = mpFrame->keyersMoves(suite, me);
            // Read before the keyers: a change landing meanwhile moves it
            // again for the next field.
            const uint32_t moves = m.moves ? m.moves->load(std::memory_order_acquire) : 0;
            // A kept M/E still retries a refused registration, because keyerRegister works from
            // the stored wanted and registered.
            m.keptAtBegin = m.looked && moves == m.lookedMoves && m.fieldSlot == m.lookedSlot;
            if (m.keptAtBegin)
                continue;
            // Without a counter the M/E never counts as looked at, so its keyers are visited every
            // field.
            bool all = m.moves != nullptr;
            for (int k = 0; k < kNumKeyers; ++k) {
                Keyer& keyer = m.keyers[k];
                keyerLeave(suite, me, k, keyer, m.fieldSlot);
                // A keyer the M/E has no parts for never gets them.
                const bool none = keyer.send == nullptr && keyer.transform == nullptr;
                // known implies a transform, which makes the dereference valid.
                all = all && (none || (keyer.known && keyer.transform->optionsFollowMarks()));
            }
            m.looked = all;
            // Stores the value read before the loop: if 7 was read and a change makes it 8
            // meanwhile, the next field compares 8 with 7 and looks again.
            m.lookedMoves = moves;
            m.lookedSlot = m.fieldSlot;
        }
}

// A keyer out of range gives true, as there is nothing to do; action 1 on a valid one gives false.
bool CTEFieldStep::keyerFieldCalc(SuiteIDType suite, eLogicalMEId me, int keyer, int action) {
    if (action != 0 && action != 1) {
        reportLine(kReportError, "Unsupported actions sent to the CFrFeatureKeyer::TEFeatureFieldCalc\n");
        return false;
    }
    ME* m = find(suite, me);
    if (m == nullptr || keyer < 0 || keyer >= kNumKeyers)
        return true;
    if (action == 0)
        return keyerRegister(suite, me, keyer, m->keyers[keyer], m->fieldSlot);
    if (m->fieldSlot >= 0)
        keyerReadBack(suite, me, keyer, m->keyers[keyer]);
    return false;
}

// Each registration is disconnected while its channel and slot are still stored, since the manager
// matches on both. mpFrame stays set, so the next beginField(0) looks everything up again.
void CTEFieldStep::reset() {
    for (auto& suite : mMEs)
        for (ME& m : suite) {
            for (int k = 0; k < kNumKeyers; ++k) {
                Keyer& keyer = m.keyers[k];
                if (keyer.registered != kTEHalChanNone)
                    CTEManager::getInstance().disconnectRequesterFromTE(
                        keyer.registered, keyer.slot,
                        CMEBusIDUtilities::translate(static_cast<KeyerIDType>(k)));
                keyer.registered = kTEHalChanNone;
                keyer.slot = kMESlotNone;
                keyer.send = nullptr;
                keyer.transform = nullptr;
                keyer.known = false;
            }
            for (auto& g : m.global)
                g.reset();
            m.fieldSlot = -1;
            m.looked = false;
            m.keptAtBegin = false;
            m.moves = nullptr;
        }
    CTEManager::getInstance().clearGlobalPayloads();
    // Ends a hold left by an action 0 whose action 1 has not come.
    CFrFeatureTEKeyerTransform::holdFieldDominance(false);
}
