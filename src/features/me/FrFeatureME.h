// A logical M/E as the hardware calculation reads it: its incarnation, its
// transition pause and its keyers and backgrounds.
#pragma once

#include "ids/IdTypes.h"

enum eMEincarnation : int {
    kNoIncarnation = -1,
    kFullME = 0,
    kHalfME = 1,
    kEDPM = 2,
    kME90HW = 3,
};

// A bus of the M/E: 0 A, 1 B, 2 C, 3 D.
enum eMEBusSelector : int {
    kMEBusA = 0,
    kMEBusB = 1,
    kMEBusC = 2,
    kMEBusD = 3,
    kMEBusNone = 6,
};

class CFrFeatureKeyer;
class CFrFeatureBkgd;
class CPGMOutputIF;
class CFrFeaturePartition;

class CFrFeatureME {
public:
    static constexpr unsigned short kNumKeyers = 6;
    static constexpr unsigned short kNumBkgds = 6;

    explicit CFrFeatureME(eMEincarnation incarnation = kFullME) : mIncarnation(incarnation) {}
    virtual ~CFrFeatureME() = default;

    eMEincarnation getMEincarnation() const { return mIncarnation; }
    bool isTransitionPaused() const { return mTransitionPaused; }
    void setTransitionPaused(bool paused) { mTransitionPaused = paused; }
    // Keyer or background 0 to 5; null where the M/E has none.
    virtual CFrFeatureKeyer* hcGetKeyer(unsigned short) { return nullptr; }
    virtual CFrFeatureBkgd* hcGetBkgd(unsigned short) { return nullptr; }
    // Program output 0 to 3, partition 0 (primary) or 1; null where none.
    virtual CPGMOutputIF* getPGMOutputIF(eMEPGMOutputType) { return nullptr; }
    virtual CFrFeaturePartition* hcGetPartition(unsigned short) { return nullptr; }
    // The program output that feeds the second preview.
    virtual unsigned short get2ndPvwSource() const { return 1; }

private:
    eMEincarnation mIncarnation;
    bool mTransitionPaused = false;
};
