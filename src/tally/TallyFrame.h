// The running frame as the tally sees it: the physical M/E slots and the
// M/Es that hold them, the mapped outputs, the system configuration and
// the tally relays of the input boards.
#pragma once

#include <cstdint>
#include <functional>

#include "tally/TallyFrameIF.h"
#include "tally/TallyKeptKeyers.h"

class CFrFeatureAuxVVKBus;
class CFrFeatureBkgd;
class CFrFeatureME;
class CMappedOutput;
class CSystemConfig;

class CTallyFrame : public CTallyFrameIF {
public:
    // A suite's aux bus by number, from the frame's resources; without it
    // no aux pair reads as being in video-key mode.
    using AuxBusLookup = std::function<CFrFeatureAuxVVKBus*(unsigned short aux, SuiteIDType)>;
    void setAuxBusLookup(AuxBusLookup lookup) { mAuxBus = std::move(lookup); }
    // Moves with every change of what an output reports but its source: the
    // outputs' settings and the aux buses' modes and sources have counts.
    static uint32_t outputsCount();

    void beginField() override;
    bool nothingStored() const override { return mKeeping && mStill; }
    bool readME(int slot, CTallyMEState& state) override;
    EReading readMEAfter(int slot, CTallyMEState& state) override;
    // Off (tests): every slot and output is read in full every field.
    void setKeepingReadings(bool on) { mKeeping = on; }
    // On (tests): a kept reading (slot or output) is read in full too and
    // compared; the reading kept is still the one answered. A difference
    // counts once the next field finds nothing stored: a store from another
    // thread after the field's take reaches the kept reading a field late.
    void setCheckingReadings(bool on) { mChecking = on; }
    unsigned long getKeptReadings() const { return mKeptReadings; }
    unsigned long getKeptMismatches() const { return mKeptMismatches; }
    unsigned long getKeptViews() const { return mKeptViews; }
    // Outputs whose configuration was taken as the field before's.
    unsigned long getKeptOutputs() const { return mKeptOutputs; }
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
    // holdsLast: state is the slot's answer of the field before (readMEAfter).
    EReading read(int slot, CTallyMEState& state, bool holdsLast);
    // The whole reading of the M/E on the slot; true when it read an input
    // that moves without a parameter store (a visibility).
    bool readInFull(int slot, CFrFeatureME& me, CTallyMEState& state);
    void readOutputOf(CSystemConfig* config, unsigned short connector, CTallyOutputState& state);
    // The backgrounds' sources and fronts of the M/E on the slot.
    void readBkgds(int slot, CFrFeatureME& me, CTallyMEState& state);

    AuxBusLookup mAuxBus;
    // By slot: what the keyers' readings keep.
    CTallyKeptKeyers mKept[kNumPhysicalMEs];

    // By slot: the last whole reading, which stands while no parameter of
    // the frame changed, the engineering sources' count stands, the slot
    // holds the same M/E and that M/E's transition step was left out.
    struct KeptSlot {
        const CFrFeatureME* me = nullptr;  // null: nothing kept
        uint64_t field = 0;                // the field it was last answered in
        uint64_t stepsLeftOut = 0;         // the M/E's count then
        CTallyMEState state;
        // The M/E read on the slot in `field` (null: none).
        CFrFeatureME* fieldME = nullptr;
        // The bus views set on viewsME in the field before (viewsField; 0:
        // none) while CFrFeatureME::madeOrGone() was viewsMEs. Only the tally
        // writes a bus's BusOnAir: they stand while the slot holds the same
        // M/E and the frame made or lost none.
        uint64_t viewsField = 0;
        const CFrFeatureME* viewsME = nullptr;
        uint32_t viewsMEs = 0;
        bool views[kNumTallyInputBusTypes] = {};
    };
    KeptSlot mSlots[kNumPhysicalMEs];
    // By slot: the backgrounds as a full reading last read them, standing
    // while the buses' answer count and the engineering sources' count
    // stand and the M/E holds the same backgrounds. A busy frame reads its
    // slots in full every field, and each bus lies on a page of its own.
    static constexpr int kKeptBkgds = 6;
    struct KeptBkgds {
        const CFrFeatureME* me = nullptr;  // null: nothing kept
        uint32_t counts = 0;
        const CFrFeatureBkgd* bkgd[kKeptBkgds] = {};  // null: none on that bus
        unsigned short source[kKeptBkgds] = {};
        unsigned short front[kKeptBkgds] = {};
    };
    KeptBkgds mBkgds[kNumPhysicalMEs];
    // By connector: the output read the field before (null: none), with
    // the field it was read in.
    struct KeptOutput {
        const CMappedOutput* out = nullptr;
        uint64_t field = 0;
        CTallyOutputState state;
    };
    static constexpr int kKeptOutputs = kNumMappedOutputs + 1;
    KeptOutput mOutputs[kKeptOutputs];
    uint64_t mField = 0;
    uint32_t mXptCount = 0;
    bool mStill = false;
    // The outputs' settings count with the aux buses' (CMappedOutput,
    // CFrFeatureAuxVVKBus), and whether it stood since the field before.
    uint32_t mOutputsCount = 0;
    bool mOutputsStill = false;
    bool mKeeping = true;
    bool mChecking = false;
    unsigned long mKeptReadings = 0;
    unsigned long mKeptMismatches = 0;
    unsigned long mFieldMismatches = 0;  // this field's, counted at the next
    unsigned long mKeptViews = 0;
    unsigned long mKeptOutputs = 0;
};
