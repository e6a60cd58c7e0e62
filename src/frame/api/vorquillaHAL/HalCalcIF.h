// What the per-field hardware calculation reads of the layers above the
// boards: a logical M/E (the M/E feature implements it) and the system
// options it takes its video settings from (the configuration implements
// it).
#pragma once

#include <cstdint>

#include "ids/IdTypes.h"
#include "ids/PhysicalMEId.h"

class CPGMOutputIF;
class CHalKeyerIF;
struct HalTransitionState;
struct HalBkgdReading;

class CHalMEIF {
public:
    virtual ~CHalMEIF() = default;

    virtual eMEincarnation getMEincarnation() const = 0;
    // A paused transition holds the whole slot.
    virtual bool isTransitionPaused() const = 0;
    // Keyer or background 0 to 5 exists on the M/E.
    virtual bool hasKeyer(unsigned short keyer) = 0;
    virtual bool hasBkgd(unsigned short bkgd) = 0;
    // Program output 0 to 3; null where none.
    virtual CPGMOutputIF* getPGMOutputIF(eMEPGMOutputType output) = 0;
    // The main ramp of partition 0 (primary) or 1 has its current background
    // active; false where the M/E has no such partition or ramp.
    virtual bool isPartitionBackgroundActive(unsigned short partition) = 0;
    // The program output that feeds the second preview.
    virtual unsigned short get2ndPvwSource() const = 0;
    // Keyer 0 to 5 as the calculation reads it; null where none is attached.
    virtual CHalKeyerIF* getHalKeyer(unsigned short) { return nullptr; }
    // The transition state of this field; false leaves the stacks as they are.
    virtual bool hcTransitionState(HalTransitionState&) { return false; }
    // The fields the M/E's transition step was left out, counted by counter
    // (null where nothing counts): a step left out moves none of the state
    // but by stores that mark. moves: the counts the reading's own kept
    // parts follow, summed (each only goes up), so a move without a store
    // is seen too.
    virtual uint64_t hcTransitionStepsLeftOut(const void*& counter, uint32_t& moves) {
        counter = nullptr;
        moves = 0;
        return 0;
    }
    // Background 0 to 5 as the calculation reads it; false where none.
    // take: the take of the answer the caller holds (0: none); while that
    // answer stands the reading may be left unfilled and take kept,
    // otherwise take comes back as the new answer's (0: untaken).
    virtual bool hcReadBkgd(unsigned short, HalBkgdReading&, unsigned long long& take) {
        take = 0;
        return false;
    }
};

class CHalSystemOptionsIF {
public:
    virtual ~CHalSystemOptionsIF() = default;

    // Non-zero for a 16:9 frame.
    virtual unsigned short hcGetVideoSettingsAspectRatioVal() const = 0;
    virtual short hcGetMatteGenLimitVal() const = 0;
    virtual bool hcGetVideoSettingsAncDataOnVal() const = 0;
    // The field a key store grab starts on: 1 upper, 2 lower, else either.
    virtual int hcGetFieldDominanceVal() const { return 3; }
    // The upper and lower signal of test signal generator 0 or 1.
    virtual void hcGetTestSignalHalves(int generator, int& upper, int& lower) const {
        (void)generator;
        upper = lower = 0;
    }
};
