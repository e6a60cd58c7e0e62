// The per-field resizer pass of the HAL: every record the resizer manager
// gives is written to its keyer's or background's resizer services, and a
// keyer's resizer switch-in blocks its independent key mix for a few fields
// (flash prevention).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "frame/api/vorquillaHAL/ResizerLL.h"
#include "frame/api/vorquillaHAL/ResizerServices.h"
#include "ids/FrameDimensions.h"

class CHalResizerCalc {
public:
    static constexpr int kNumKeyers = kNumKeyersPerME;
    static constexpr int kMaxRecords = kNumPhysicalMEIds * 2 * kNumKeyersPerME;

    // Where the pass gets its records and keyer states.
    class SourceIF {
    public:
        virtual ~SourceIF() = default;
        // Fills at most max records; the count.
        virtual int resizerRecords(CResizerLL* records, int max) = 0;
        virtual ResizerKeyerState keyerState(ePhysicalMEId me, int keyer) = 0;
    };

    // Services made for every keyer and background of the nine M/Es.
    CHalResizerCalc();
    void halCalcInitResizers();
    void halCalcResizers(SourceIF& source);
    // One field of a record on its resizer: the pipeline moved on, the
    // record's words into the newest slot, the oldest to the block.
    static void writeRecord(CResizerServices& services, const CResizerLL& record);
    // Resizers whose services the last pass left as they were.
    int keptLastPass() const { return mKeptLastPass; }
    // Returns whether the keyer's resizer may be shown this field. The pass
    // does not hold the picture back on it: the key-mix block is the guard.
    bool halCalcResizerFlashPrevent(ePhysicalMEId me, int keyer, const ResizerKeyerState& state);
    // The independent key mix as the resizer allows it.
    bool keyMixAllowedByResizer(ePhysicalMEId me, int keyer) const {
        return mFlash[me][keyer].keyMixAllowedByResizer;
    }
    CResizerServices* keyerResizer(ePhysicalMEId me, int k) { return mKeyer[me][k].get(); }
    CResizerServices* bkgdResizer(ePhysicalMEId me, int b) { return mBkgd[me][b].get(); }

    // Start values of a first switch-in: ten fields with the delay switch,
    // two for later ones; none without it.
    // Switched from the console while the field task reads it.
    static std::atomic<bool> mDebugResizerDelayEnabled;

private:
    struct Flash {
        bool active = false;
        bool pending = false;
        short counter = 0;
        bool firstUseDone = false;
        int lastLogicalME = -1;
        short lastCutId = 0, lastNearFill = 0, lastKeyMode = 0;
        bool wasOnAir = false;
        short blockCounter = 0;
        bool keyMixAllowedByResizer = true;
        bool keyMixAllowedByDPM = true;
    };
    std::unique_ptr<CResizerServices> mKeyer[kNumPhysicalMEIds][kNumKeyers];
    std::unique_ptr<CResizerServices> mBkgd[kNumPhysicalMEIds][kNumKeyers];
    // A resizer's last record and standard: while both stand and its
    // pipeline has settled, the services' words would come out as they are.
    // Two lines: a kept off resizer is decided on the first alone.
    struct alignas(64) Kept {
        bool valid = false;
        bool settled = false;
        // The resizer's given code as last read, under the count of codes
        // given then: a kept resizer's services are not looked at.
        bool codeRead = false;
        uint8_t sameFields = 0;
        unsigned lineRate = 0;
        int code = -1;
        uint32_t codeSets = 0;
        CResizerLL record;
    };
    static_assert(sizeof(Kept) == 128);
    static bool sameRecord(const CResizerLL& a, const CResizerLL& b);
    Flash mFlash[kNumPhysicalMEIds][kNumKeyers];
    Kept mKeptKeyer[kNumPhysicalMEIds][kNumKeyers];
    Kept mKeptBkgd[kNumPhysicalMEIds][kNumKeyers];
    CResizerLL mRecords[kMaxRecords];
    int mKeptLastPass = 0;
};
