// The running frame as the tally sees it: the physical M/E slots and the
// M/Es that hold them, the mapped outputs, the system configuration and
// the tally relays of the input boards.
#pragma once

#include <functional>

#include "tally/TallyFrameIF.h"
#include "tally/TallyKeptKeyers.h"

class CFrFeatureAuxVVKBus;
class CFrFeatureME;
class CSystemConfig;

class CTallyFrame : public CTallyFrameIF {
public:
    // A suite's aux bus by number, from the frame's resources; without it
    // no aux pair reads as being in video-key mode.
    using AuxBusLookup = std::function<CFrFeatureAuxVVKBus*(unsigned short aux, SuiteIDType)>;
    void setAuxBusLookup(AuxBusLookup lookup) { mAuxBus = std::move(lookup); }

    bool readME(int slot, CTallyMEState& state) override;
    int physicalSlotOf(SuiteIDType suite, int logical) override;
    void readSlotsOfLevels(int (&slots)[kSlotSuites][kSlotLevels]) override;
    bool isMultisuites() override;
    void readOutput(unsigned short connector, CTallyOutputState& state) override;
    void readOutputs(unsigned short first, int count, CTallyOutputState* states) override;
    void setSourceOnAir(unsigned short source, bool onAir, SuiteIDType suite) override;
    void setBusOnAir(int slot, int bus, bool onAir) override;
    bool isBusOnAir(int slot, int bus) override;
    void setBusesOnAir(int slot, const bool (&onAir)[kNumTallyInputBusTypes], bool force) override;
    void setRelay(unsigned relay, bool closed) override;
    void setRelays(unsigned first, int count, uint32_t closed) override;
    void clearRelays(unsigned board) override;
    void readSourceNames(unsigned short n, char (&name)[13], char (&shortName)[7]) override;

private:
    static CFrFeatureME* meOfSlot(int slot);
    void readOutputOf(CSystemConfig* config, unsigned short connector, CTallyOutputState& state);

    AuxBusLookup mAuxBus;
    // By slot: what the keyers' readings keep.
    CTallyKeptKeyers mKept[kNumPhysicalMEs];
};
