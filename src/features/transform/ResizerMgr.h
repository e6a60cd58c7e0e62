// CResizerMgr: every registered resizer of the frame's nine physical M/Es
// (six keyer and six background slots each, and the partitions' global
// transform records) turned into one low-level record per resizer and
// field for the HAL: position and size (after the global resizer when it
// follows it), crop window, outside border and its colour, visibility.
// The tables are fixed, so registering and the per-field pass allocate
// nothing.
#pragma once

#include <mutex>

#include "features/transform/TEPayload.h"
#include "frame/api/vorquillaHAL/ResizerLL.h"
#include "ids/FrameDimensions.h"
#include "panellink/ListItemEnums.h"

class CResizerMgr {
public:
    static constexpr int kNumSlots = kNumKeyersPerME;
    static constexpr int kNumPartitions = 2;

    // The video reference the pass reads: the detected line rate's
    // reference type and aspect (0 4:3, 1 16:9) and the system's.
    struct Video {
        eRefType detected = kRefType1080;
        eRefType system = kRefType1080;
        int aspect = 1;
    };
    class VideoIF {
    public:
        virtual ~VideoIF() = default;
        virtual Video read() const = 0;
    };
    // A's half width and height, the horizontal and vertical insets.
    struct CropAdjust {
        float halfWidth, halfHeight, hAdjust, vAdjust;
    };
    struct YUV {
        unsigned short Y = 0, Cb = 0, Cr = 0;
    };

    static CResizerMgr& getInstance();
    // keepPasses false: every pass computes every record (a test's twin).
    explicit CResizerMgr(bool keepPasses = true) : mKeepPasses(keepPasses) {}
    CResizerMgr(const CResizerMgr&) = delete;
    CResizerMgr& operator=(const CResizerMgr&) = delete;

    // False for a null payload, an unacquired M/E, an M/E outside 0-8, a
    // keyer or background outside 0-5, or an unknown kind; nothing changes.
    bool registerResizerPayload(const CResizerPayload* payload);
    // The owner gave its M/E up: its slot no longer drives that M/E.
    void unregisterResizerPayload(ePhysicalMEId me, int kind, int number);
    bool getPayload(ePhysicalMEId me, int kind, int number, CResizerPayload& payload) const;

    // One record per slot in use (per M/E its keyers, then its
    // backgrounds), at most max; the count. Each record is reset when it
    // is taken, so no field of a previous owner survives. video null: the
    // frame's reference. While no slot was written, no record moved
    // (CResizerRecordWrites) and the reference and max are the last pass's,
    // the pass gives the records it computed then.
    int halCalc(CResizerLL* records, int max, const VideoIF* video = nullptr);
    // The record of one payload; false when it has no frills.
    bool computeResizerLLFromPayload(const CResizerPayload& p, CResizerLL& r, const Video& v);
    static bool calcVisibility(const CResizerFrills& f, const CResizerLL& r, const CropAdjust& a);
    // The adjustments of an aspect and reference; an unknown reference
    // gives the fallback and its line, once per change of state.
    CropAdjust calcCropAdjustments(int aspect, eRefType ref);
    static YUV bsh2yuv(eRefType ref, float brightness, float saturation, float hue);

private:
    static bool inUse(const CResizerPayload& p) { return p.mpFrills != nullptr; }
    CResizerPayload* slot(ePhysicalMEId me, int kind, int number);
    // Under the mutex, after any slot is written.
    void listInUse();

    // A slot in use, where the pass puts its record.
    struct InUse {
        const CResizerPayload* payload;
        ePhysicalMEId me;
        int kind;
        int number;
    };

    const CTETransformInfo* mGlobalTransInfo[kNumPhysicalMEIds][kNumPartitions] = {};
    CResizerPayload mKeyerPayloads[kNumPhysicalMEIds][kNumSlots];
    CResizerPayload mBkgdPayloads[kNumPhysicalMEIds][kNumSlots];
    mutable std::mutex mPayloadMutex;
    // The slots in use in the pass's order (M/E, its keyers, then its
    // backgrounds), so the pass walks only those.
    static constexpr int kNumKinds = CResizerPayload::kBkgd - CResizerPayload::kKeyer + 1;
    InUse mInUse[kNumPhysicalMEIds * kNumKinds * kNumSlots] = {};
    int mNumInUse = 0;
    // The last pass's records, and what they were computed from: the slots'
    // write count (every registration and release), the records' write
    // count, the reference and max.
    bool mKeepPasses;
    bool mKeptValid = false;
    uint32_t mSlotWrites = 0;
    uint32_t mKeptSlotWrites = 0;
    uint32_t mKeptRecordWrites = 0;
    Video mKeptVideo;
    int mKeptMax = 0;
    int mKeptCount = 0;
    CResizerLL mKept[kNumPhysicalMEIds * kNumKinds * kNumSlots];
    // 0 a valid reference, 1 and 2 the two invalid cases last reported.
    int mReportedReference = 0;
};
