// What the transitions of an M/E need of the M/E itself: its key ramps,
// the A/B flip-flop of a partition's backgrounds and the key-next reset of
// its source rules. The M/E feature's adapter provides it; tests fake it.
#pragma once

#include <string>

#include "ids/IdTypes.h"

class CInterpParams;
class CKeyRamp;
class CKfCellID;

// A bus's two sources.
struct CBusSources {
    unsigned short front = 0;
    unsigned short back = 0;
    bool operator==(const CBusSources&) const = default;
};

// A background of the M/E as the mode's E-MEM sees it: its bus, its
// source comparisons of the last interpolation and its own register
// operations on the bus.
class CModeBkgdIF {
public:
    virtual ~CModeBkgdIF() = default;
    // The field's interpolation parameters, before anything below.
    virtual void takeParams(const CInterpParams& p) = 0;
    // Clears the keyframe comparisons when the sublevel is not enabled for
    // interpolation; answers whether it is.
    virtual bool ensureIntegrityOfBkgdState() = 0;
    // Neither in crosspoint override nor held.
    virtual bool isFree() const = 0;
    virtual bool isSublevelEnabled() const = 0;
    virtual bool isTimelineEmpty() const = 0;
    bool isTimelineEnabled() const { return isSublevelEnabled() && !isTimelineEmpty(); }
    virtual bool isNewKf() const = 0;
    virtual bool areCurrentNextSrcsDifferent() const = 0;
    virtual bool areCurrentNextSrcsEqual() const = 0;
    virtual bool areCurKfNextSrcsDifferent() const = 0;
    virtual bool areCurKfNextSrcsEqual() const = 0;
    virtual bool areLastCurrentSrcsDifferent() const = 0;
    // Working sources, and those stored at the background's current and
    // next keyframe of its last interpolation.
    virtual CBusSources current() const = 0;
    virtual CBusSources atCurrentKf() const = 0;
    virtual CBusSources atNextKf() const = 0;
    virtual void set(const CBusSources& s) = 0;
    virtual void clearSourceChanges() = 0;
    // The bus with the background's last interpolation parameters, and its
    // recall of a cell.
    virtual void interpolate() = 0;
    virtual void recallRegister(const CKfCellID& cell) = 0;
};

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
    // A keyer's own preview-key and show-key states (keyer 0 to 5).
    virtual bool isKeyerPreviewOn(int) const { return false; }
    virtual bool isKeyerShowKeyOn(int) const { return false; }
    // Background 0-5 (A, B, C, D, U1, U2); null where the M/E has none.
    virtual CModeBkgdIF* getModeBkgd(int) { return nullptr; }
    // The physical M/E slot acquired for the M/E; -1 for none.
    virtual int getPhyMEIdAcquired() const { return -1; }
};

// Whether the M/E's current mode takes a key through a partition's E-MEM
// transition (the main ramp's force rule asks it).
class CKeyActiveIF {
public:
    virtual ~CKeyActiveIF() = default;
    virtual bool isModeKeyActive(int partition, int key) const = 0;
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
