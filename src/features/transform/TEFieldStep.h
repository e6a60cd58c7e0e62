// The transform engine's two steps of every field, around the TE manager's
// pass: with action 0 each acquired M/E registers its partitions' global
// transforms (again whenever its physical M/E changes) and writes them, and
// each keyer whose effects send holds a TE channel registers its records
// (or disconnects when it lost the channel) and writes its effects record;
// with action 1 the global transforms and keyers read back what the
// calculation left. The step owns the partitions' global transforms; each
// keyer owns its transform.
#pragma once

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

    void setFrame(FrameIF* frame) { mpFrame = frame; }
    // The transform of a partition, kept for the life of the step.
    void adoptGlobal(SuiteIDType suite, eLogicalMEId me, int partition,
                     std::unique_ptr<CFrFeatureTETransform> transform);
    CFrFeatureTETransform* global(SuiteIDType suite, eLogicalMEId me, int partition) const;
    CFrFeatureTEKeyerTransform* keyerTransform(SuiteIDType suite, eLogicalMEId me, int keyer);
    // The TE channel a keyer is registered on; none when it is not.
    eTEHalChanID registeredChannel(SuiteIDType suite, eLogicalMEId me, int keyer) const;

    // Action 0 before the TE manager's calculation, 1 after it; any other
    // is refused with a line.
    void run(int action);
    // Drops every registration and transform (a frame built again).
    void reset();

private:
    struct Keyer {
        eTEHalChanID registered = kTEHalChanNone;
        ePhysicalMEId slot = kMESlotNone;
        eTEHalChanID wanted = kTEHalChanNone;  // this field's channel
    };
    struct ME {
        std::unique_ptr<CFrFeatureTETransform> global[kNumPartitions];
        ePhysicalMEId registeredSlot = kMESlotNone;
        Keyer keyers[kNumKeyers];
    };
    static int index(eLogicalMEId me);
    ME* find(SuiteIDType suite, eLogicalMEId me);
    const ME* find(SuiteIDType suite, eLogicalMEId me) const;
    void registerStep(SuiteIDType suite, eLogicalMEId me, ME& m, int slot);
    void keyerLeave(SuiteIDType suite, eLogicalMEId me, int k, Keyer& keyer, int slot);
    void keyerRegister(SuiteIDType suite, eLogicalMEId me, int k, Keyer& keyer, int slot);

    FrameIF* mpFrame = nullptr;
    ME mMEs[kNumSuites][kNumMEs];
};
