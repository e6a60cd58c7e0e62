// The transform engine's two steps of every field, around the TE manager's
// pass: with action 0 each acquired M/E registers its partitions' global
// transforms (again whenever its physical M/E changes) and writes them, and
// each keyer whose effects send holds a TE channel registers its records
// (or disconnects when it lost the channel); with action 1 the global
// transforms and keyers read back what the calculation left. The step owns
// the partitions' global transforms and the keyers' TE records.
#pragma once

#include <memory>

#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "features/transform/FrFeatureTETransform.h"
#include "ids/FrameDimensions.h"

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
        // The keyer's internal send runs over its effects send's channel
        // without that send's own on flag.
        virtual bool keyerInternalSendOn(SuiteIDType, eLogicalMEId, int) { return false; }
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

    void run(int action);
    // Drops every registration and transform (a frame built again).
    void reset();

private:
    struct Keyer {
        CFrFeatureTEKeyerTransform transform;
        eTEHalChanID registered = kTEHalChanNone;
        ePhysicalMEId slot = kMESlotNone;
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
    void keyerRegister(SuiteIDType suite, eLogicalMEId me, int k, Keyer& keyer, int slot);

    FrameIF* mpFrame = nullptr;
    ME mMEs[kNumSuites][kNumMEs];
};
