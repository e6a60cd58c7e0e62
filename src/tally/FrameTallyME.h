// The tally slot of one physical M/E: every field it reads the M/E that
// holds the slot, decides which of its 18 inputs are on each of its six
// outputs now and after the next transition, and adds those edges to the
// tally graph. The Ethernet tally reads its maps afterwards.
#pragma once

#include <string>

#include "tally/TallyFrameIF.h"
#include "tally/TallyGraph.h"

class CFrameTallyTransMap {
public:
    void clearMEContributionMap();
    void clearMEInputSources();
    bool inputOnOutput(int output, int input) const {
        return valid(output, input) && mOut[output][input];
    }
    bool inputOnLookAhead(int output, int input) const {
        return valid(output, input) && mLap[output][input];
    }
    // Bit k: an input of key k; bit j: background input 12 + j.
    unsigned char getOutputContributorsKey(int output) const { return keyMask(mOut[output]); }
    unsigned char getOutputContributorsBus(int output) const { return busMask(mOut[output]); }
    unsigned char getLookAheadContributorsKey(int output) const { return keyMask(mLap[output]); }
    unsigned char getLookAheadContributorsBus(int output) const { return busMask(mLap[output]); }

    unsigned char mOut[kNumTallyOutputBusTypes][kNumTallyInputBusTypes];
    unsigned char mLap[kNumTallyOutputBusTypes][kNumTallyInputBusTypes];
    unsigned short mSources[kNumTallyInputBusTypes];

private:
    static bool valid(int o, int i) {
        return o >= 0 && o < kNumTallyOutputBusTypes && i >= 0 && i < kNumTallyInputBusTypes;
    }
    static unsigned char keyMask(const unsigned char* row);
    static unsigned char busMask(const unsigned char* row);
};

class CFrameTallyME {
public:
    static constexpr int kBlockSize = 43;

    CFrameTallyME(int slot, CTallyGraph& graph, CTallyFrameIF& frame);

    void tallyCalcEF();
    // The field's two halves: read the slot (true when the reading differs
    // from what the last calculation used), then calculate from it.
    bool readSlot();
    void calcFromReading();
    // Asks ahead for the heads of the state and the reading, which the
    // field reads first (inlined, or the link-time optimiser drops it).
    [[gnu::always_inline]] void prefetchField() const {
        __builtin_prefetch(this);
        __builtin_prefetch(&mHasME);
        __builtin_prefetch(&mReadingHasME);
    }
    // Marks the M/E's buses on or off air from an on-air list of the suite.
    void setBusViews(const CContributorList& list, SuiteIDType suite, bool clear);

    bool inputOnOutput(int output, int input) const { return mMap.inputOnOutput(output, input); }
    bool inputOnLookAhead(int output, int input) const {
        return mMap.inputOnLookAhead(output, input);
    }
    const CFrameTallyTransMap& getMap() const { return mMap; }
    // The M/E read in the last field; hasME false when none held the slot.
    bool hasME() const { return mHasME; }
    const CTallyMEState& getState() const { return mState; }
    bool isHardwarePresent() const { return mHasME && mState.hardwarePresent; }
    // Moves with each calculation, the only writer of the state and the maps.
    unsigned long calculations() const { return mCalculations; }
    // Moves with each calculation that took a reading other than the state
    // (or the M/E's coming or going): the state and the maps stand between.
    unsigned long stateMoves() const { return mStateMoves; }

    // Console texts: what the slot read last field (its M/E, the source on
    // each input bus, each output's point) and the buses marked on air when
    // the slot's M/E is in the suite (empty else).
    std::string getDebugInfo() const;
    std::string showBusesOnAir(SuiteIDType suite, const std::string& suiteName) const;
    // The slot names of the console: "A1", "A2", "B1", "B2", "90", "C1" ...
    static const char* slotName(int slot);

    int getSizeOfOutputBlock() const { return kBlockSize; }
    bool hasNextOutputBlockChanged() const;
    const unsigned char* getNextOutputBlock();
    const unsigned char* getCurrentBlock() const { return mBlock; }

    int outputPoint(int o) const { return tallypt::meOutput(mSlot, o); }
    int lookAheadPoint(int o) const { return tallypt::lookAhead(mSlot, o); }
    int inputPoint(int b) const { return tallypt::inputBus(mSlot, b); }

    // The key inputs counted for a mode, opacity and fill (bit 0 video,
    // bit 1 key); the table of the key counting rules.
    static unsigned countedKeyInputs(int mode, bool visible, bool matteFill, bool videoKey);
    // The second preview's program row for a second preview source.
    static int secondPreviewRow(unsigned short source);

private:
    void contributors();
    void keyerContributors();
    void borderContributors();
    void setMEOutputContributions();
    void setLogicalMEID();
    void addUtility(int row, unsigned char mask, bool lookAhead);

    int mSlot;
    CTallyGraph& mGraph;
    CTallyFrameIF& mFrame;
    CTallyMEState mState;
    bool mHasME;
    CTallyMEState mReading;
    bool mReadingHasME = false;
    bool mReadingMoved = true;  // readSlot's answer, for the calculation after it
    unsigned long mCalculations = 0;
    unsigned long mStateMoves = 0;
    CFrameTallyTransMap mMap;
    unsigned char mBlock[kBlockSize];
    unsigned char mSent[kBlockSize];
};
