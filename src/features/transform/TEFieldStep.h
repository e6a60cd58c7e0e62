// The keyers' share of the transform engine's two steps of every field,
// around the TE manager's pass. Before the M/Es run their steps, every
// keyer's payload that went stale (the send lost or changed its channel,
// the M/E its physical M/E) is left, for all suites at once: a slot, bus and
// channel that change hands within one field keep their new owner's
// payload. Each keyer's own step (action 0) then registers its records on
// the send's channel and writes its effects record; after the calculation
// (action 1) an enabled keyer shows the side its transform left near and
// the transform reads back its parameters. The step also keeps the
// partitions' global transforms for the frame's life; each partition runs
// its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "features/transform/FrFeatureTETransform.h"
#include "ids/FrameDimensions.h"
#include "suites/TEAllocator.h"

class CFrFEffectsSend;

class CTEFieldStep {
public:
    static constexpr int kNumMEs = kNumSuiteMEsAndEDPM;
    static constexpr int kNumPartitions = 2;
    static constexpr int kNumKeyers = kNumKeyersPerME;

    // What the step reaches of the frame.
    class FrameIF {
    public:
        virtual ~FrameIF() = default;
        // The physical M/E the logical M/E holds now; -1 none.
        virtual int physicalSlot(SuiteIDType suite, eLogicalMEId me) = 0;
        // The keyer's effects send; null when it has none.
        virtual CFrFEffectsSend* keyerSend(SuiteIDType suite, eLogicalMEId me, int keyer) = 0;
        // The keyer's own transform; null when it has none.
        virtual CFrFeatureTEKeyerTransform* keyerTransform(SuiteIDType, eLogicalMEId, int) {
            return nullptr;
        }
        // The count every change the step reads of the M/E's keyers moves
        // (their sends, TE-enabled flags and transforms' options); null:
        // none, the keyers are looked at every field.
        virtual const std::atomic<uint32_t>* keyersMoves(SuiteIDType, eLogicalMEId) {
            return nullptr;
        }
        // Both of the above, in one look-up of the keyer.
        virtual void keyerParts(SuiteIDType suite, eLogicalMEId me, int keyer,
                                CFrFEffectsSend*& send, CFrFeatureTEKeyerTransform*& transform) {
            send = keyerSend(suite, me, keyer);
            transform = keyerTransform(suite, me, keyer);
        }
        // The keyer's payload was registered (true) or disconnected.
        virtual void keyerTEAssigned(SuiteIDType, eLogicalMEId, int, bool) {}
        // After the calculation, a keyer whose TE is enabled shows the side
        // of its key bus group that its transform left near.
        virtual bool keyerTEEnabled(SuiteIDType, eLogicalMEId, int) { return false; }
        virtual void keyerFrontBack(SuiteIDType, eLogicalMEId, int, bool /*backNear*/) {}
    };

    static CTEFieldStep& instance();
    CTEFieldStep() = default;
    CTEFieldStep(const CTEFieldStep&) = delete;
    CTEFieldStep& operator=(const CTEFieldStep&) = delete;

    // Another frame: the keyers' parts are looked up again.
    void setFrame(FrameIF* frame);
    // The transform of a partition, kept for the life of the step.
    void adoptGlobal(SuiteIDType suite, eLogicalMEId me, int partition,
                     std::unique_ptr<CFrFeatureTETransform> transform);
    CFrFeatureTETransform* global(SuiteIDType suite, eLogicalMEId me, int partition) const;
    CFrFeatureTEKeyerTransform* keyerTransform(SuiteIDType suite, eLogicalMEId me, int keyer);
    // The TE channel a keyer is registered on; none when it is not.
    eTEHalChanID registeredChannel(SuiteIDType suite, eLogicalMEId me, int keyer) const;

    // Once a field before the M/Es' steps, with the same action: action 0
    // takes every M/E's physical M/E for the field and leaves the stale
    // payloads.
    void beginField(int action);
    // One keyer's step (its TEFeatureFieldCalc): action 0 before the TE
    // manager's calculation, 1 after it; any other is refused with a line.
    // True when action 0 found nothing to do (no registration tried, the
    // record stood with every input counted on the M/E's walk count).
    bool keyerFieldCalc(SuiteIDType suite, eLogicalMEId me, int keyer, int action);
    // This field's beginField left the M/E's keyers as they were, with the
    // same slot: no channel or registration of theirs moved in it.
    bool keptAtBegin(SuiteIDType suite, eLogicalMEId me) const {
        const ME* m = find(suite, me);
        return m != nullptr && m->keptAtBegin;
    }
    // Drops every registration and transform (a frame built again).
    void reset();

private:
    struct Keyer {
        eTEHalChanID registered = kTEHalChanNone;
        ePhysicalMEId slot = kMESlotNone;
        eTEHalChanID wanted = kTEHalChanNone;  // this field's channel
        // The keyer's send and transform, found once: a keyer keeps both
        // for its life, and a frame built again resets the step.
        CFrFEffectsSend* send = nullptr;
        CFrFeatureTEKeyerTransform* transform = nullptr;
        // What the last full look at the send was taken on: while the
        // send's mark, the slot and the transform's first option stand,
        // the wanted channel stands.
        bool known = false;
        int knownSlot = -1;
        bool knownOption = false;
    };
    struct ME {
        std::unique_ptr<CFrFeatureTETransform> global[kNumPartitions];
        int fieldSlot = -1;  // the physical M/E at the field's start
        Keyer keyers[kNumKeyers];
        // While the keyers' count and the slot stand since every keyer was
        // last looked at in full, none of them moved.
        const std::atomic<uint32_t>* moves = nullptr;
        uint32_t lookedMoves = 0;
        int lookedSlot = -1;
        bool looked = false;
        bool keptAtBegin = false;
    };
    static int index(eLogicalMEId me);
    ME* find(SuiteIDType suite, eLogicalMEId me);
    const ME* find(SuiteIDType suite, eLogicalMEId me) const;
    void keyerLeave(SuiteIDType suite, eLogicalMEId me, int k, Keyer& keyer, int slot);
    bool keyerRegister(SuiteIDType suite, eLogicalMEId me, int k, Keyer& keyer, int slot);
    void keyerReadBack(SuiteIDType suite, eLogicalMEId me, int k, const Keyer& keyer);

    FrameIF* mpFrame = nullptr;
    ME mMEs[kNumSuites][kNumMEs];
};
