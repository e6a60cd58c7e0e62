// What the transitions of an M/E need of the M/E itself: its key ramps,
// the A/B flip-flop of a partition's backgrounds and the key-next reset of
// its source rules. The M/E feature's adapter provides it; tests fake it.
#pragma once

#include <string>

#include "ids/IdTypes.h"

class CKeyRamp;

class CTransitionMEIF {
public:
    virtual ~CTransitionMEIF() = default;
    // Keyer 0 to 5; null where the M/E has none.
    virtual CKeyRamp* getKeyRamp(int keyer) const = 0;
    // Exchanges the partition's A and B (C and D) sources at an end of
    // transition.
    virtual void toggleABBuses(int partition, bool chained) = 0;
    // The partition's transition wipes take the end of transition.
    virtual void enteredEOT(int) {}
    virtual void resetOriginalKeyNext() {}
    virtual bool isLayeredModeOn(int) const { return false; }
    // A partition whose keyers and backgrounds are shared as in normal mode.
    virtual bool isPartitionAllocationNormal(int) const { return true; }
    virtual bool isSplitMode() const { return false; }
    // A partition's layered mode changed (the key-source configuration
    // follows it).
    virtual void layeredModeChanged(int) {}
    // The M/E's mode (eMEModeType: 0 normal, 1 program clean feed, 2
    // mix-minus, 3 split, 4 split layered) and its incarnation for the
    // modes (1: the external DPM's fixed outputs).
    virtual int getMEMode() const { return 0; }
    virtual int getModeIncarnation() const { return 0; }
    // A keyer's split assignment (0, 1 or 2 both) and level assignment.
    virtual int getKeyerResourceAssignment(int) const { return 0; }
    virtual int getKeyerEmemAssignment(int) const { return 0; }
    virtual bool isTENotBlockingKey(int) const { return true; }
};

// What a partition hears of its ramp's end of transition: the A/B
// flip-flop of its backgrounds, and the end itself.
class CPartitionEOTIF {
public:
    virtual ~CPartitionEOTIF() = default;
    virtual void toggledBuses() = 0;
    virtual void enteredEOT() = 0;
};

// A status line for one control point of a suite, shown for a while.
class CTransitionStatusIF {
public:
    virtual ~CTransitionStatusIF() = default;
    virtual void showStatus(short cpid, SuiteIDType suite, const std::string& text,
                            long long seconds) = 0;
};
// Null goes back to the suites' agents.
void setTransitionStatusSink(CTransitionStatusIF* sink);
void showTransitionStatus(short cpid, SuiteIDType suite, const std::string& text,
                          long long seconds);
