// What the tally reads of the frame and writes back to it, one small
// interface so that the calculation runs against a test frame as well as
// the real one (CTallyFrame).
#pragma once

#include <cstdint>

#include "ids/IdTypes.h"
#include "tally/TallyGraph.h"
#include "ids/FrameDimensions.h"

// One physical M/E slot as it stands this field.
struct CTallyMEState {
    SuiteIDType suite = static_cast<SuiteIDType>(0);
    int logical = -1;  // eLogicalMEId
    int incarnation = 0;
    bool hardwarePresent = false;
    // Per input bus: the engineering source on it, whether a transform
    // engine blocks it, and the M/E's answers for the program outputs now
    // and after the next transition.
    unsigned short source[kNumTallyInputBusTypes] = {};
    bool blocked[kNumTallyInputBusTypes] = {};
    bool onAir[4][kNumTallyInputBusTypes] = {};
    bool lookAhead[4][kNumTallyInputBusTypes] = {};
    unsigned short secondPreviewSource = 0;
    // Keyers the M/E has: mode, opacity above 0, matte fill, video key.
    bool keyerPresent[kNumKeyersPerME] = {};
    int keyerMode[kNumKeyersPerME] = {};
    bool keyerVisible[kNumKeyersPerME] = {};
    bool keyerMatteFill[kNumKeyersPerME] = {};
    bool keyerVideoKey[kNumKeyersPerME] = {};
    // Utility buses (bit 0 U1, bit 1 U2) that a key's generators take, and
    // that the running transitions take.
    unsigned char keyUtility[kNumKeyersPerME] = {};
    unsigned char transitionUtility = 0;
    // The bus source values (logical sources, key store pages above 809)
    // of the keyers' current fill and cut and of the backgrounds' fronts.
    unsigned short keyerFillID[kNumKeyersPerME] = {};
    unsigned short keyerCutID[kNumKeyersPerME] = {};
    unsigned short bkgdFront[6] = {};

    bool operator==(const CTallyMEState&) const = default;
};

// One output connector as it stands this field.
struct CTallyOutputState {
    unsigned short source = 0;  // the engineering source routed to it
    SuiteIDType suite = static_cast<SuiteIDType>(0);
    int origin = 0;        // 0 source, 1 aux bus, 2 switched preview, 3 aux pair
    int originNumber = 0;  // the aux bus
    bool sideA = true;
    bool videoKeyMode = false;  // of the aux pair's bus

    bool operator==(const CTallyOutputState&) const = default;
};

class CTallyFrameIF {
public:
    virtual ~CTallyFrameIF() = default;
    // Once a field, before the first slot is read.
    virtual void beginField() {}
    // True when that field's start found no parameter stored since the
    // field before's (a frame that keeps nothing answers false).
    virtual bool nothingStored() const { return false; }
    // False when the slot's physical M/E holds no logical M/E.
    virtual bool readME(int slot, CTallyMEState& state) = 0;
    // What readSlot asks: state holds the slot's answer of the field before,
    // and stays so when the frame answers kAsBefore (a reading it kept, the
    // same as that answer); else it is read into a fresh state.
    enum class EReading { kNone, kRead, kAsBefore };
    virtual EReading readMEAfter(int slot, CTallyMEState& state) {
        state = CTallyMEState();
        return readME(slot, state) ? EReading::kRead : EReading::kNone;
    }
    // The slot that the suite's logical M/E holds; -1 when none.
    virtual int physicalSlotOf(SuiteIDType suite, int logical) = 0;
    // physicalSlotOf of each suite's logical M/Es 0 to 4, all at once.
    static constexpr int kSlotSuites = 2;
    static constexpr int kSlotLevels = 5;
    virtual void readSlotsOfLevels(int (&slots)[kSlotSuites][kSlotLevels]) {
        for (int s = 0; s < kSlotSuites; ++s)
            for (int l = 0; l < kSlotLevels; ++l)
                slots[s][l] = physicalSlotOf(static_cast<SuiteIDType>(s), l);
    }
    virtual bool isMultisuites() = 0;
    virtual void readOutput(unsigned short connector, CTallyOutputState& state) = 0;
    // Connectors first to first + count - 1, in turn, each into a fresh state.
    virtual void readOutputs(unsigned short first, int count, CTallyOutputState* states) {
        for (int n = 0; n < count; ++n) {
            states[n] = CTallyOutputState();
            readOutput(static_cast<unsigned short>(first + n), states[n]);
        }
    }
    // The on-air results going back to the frame.
    virtual void setSourceOnAir(unsigned short source, bool onAir, SuiteIDType suite) = 0;
    // Marks input bus b of the slot's M/E on air; answers what it was.
    virtual void setBusOnAir(int slot, int bus, bool onAir) = 0;
    virtual bool isBusOnAir(int slot, int bus) = 0;
    // Every input bus of the slot's M/E to its flag, in bus order, each
    // written where it differs (all of them with force). A key's two buses
    // share its one current bus, so each bus is read after the one before
    // it was written.
    virtual void setBusesOnAir(int slot, const bool (&onAir)[kNumTallyInputBusTypes], bool force) {
        for (int i = 0; i < kNumTallyInputBusTypes; ++i)
            if (force || isBusOnAir(slot, i) != onAir[i])
                setBusOnAir(slot, i, onAir[i]);
    }
    // Tally relays 1 to 120.
    virtual void setRelay(unsigned relay, bool closed) = 0;
    // Relays first to first + count - 1 (count up to 32) in turn, relay
    // first + k closed where bit k of closed is set.
    virtual void setRelays(unsigned first, int count, uint32_t closed) {
        for (int k = 0; k < count; ++k)
            setRelay(first + static_cast<unsigned>(k), (closed >> k & 1u) != 0);
    }
    virtual void clearRelays(unsigned board) = 0;
    // The serial tally's names of engineering source n: its name (the
    // current one, else its default) and its default short name, each
    // zero-terminated; empty where the frame has none.
    virtual void readSourceNames(unsigned short n, char (&name)[13], char (&shortName)[7]) {
        (void)n;
        name[0] = 0;
        shortName[0] = 0;
    }
};
