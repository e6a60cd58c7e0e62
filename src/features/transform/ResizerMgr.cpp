/*
 * Turns the registered keyer and background resizers of each physical M/E into low-level records
 * for the HAL. Registration and release write the slot tables, copy the two partition transforms
 * into the slots and rebuild a short list of filled slots, which halCalc() then walks. A mutex
 * covers the tables, the list and the kept results of the last pass. Payloads carry raw pointers
 * to frills and transforms that stay with their owner, so an owner must unregister before it frees
 * them. The pass also writes the visibility back into the frills.
 */
#include "features/transform/ResizerMgr.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "features/transform/TETransformInfo.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaHAL/Matte.h"
#include "runtime/ReportLine.h"

namespace {

// Default source for halCalc() when the caller hands in no VideoIF.
class ResizerFrameVideo : public CResizerMgr::VideoIF {
public:
    CResizerMgr::Video read() const override {
        const CVideoReference ref;
        // Rate type and aspect both come from this one code, so they cannot disagree; the system
        // resolution is a separate query.
        const auto code = ref.getLineRateDetected();
        CResizerMgr::Video v;
        v.detected = CVideoReference::videoLineRate(code);
        v.system = ref.getDetectedVerticalResolution();
        v.aspect = CVideoReference::videoAspectRatio(code);
        return v;
    }
};

bool validME(int me) {
    return me >= 0 && me < kNumPhysicalMEIds;
}
bool validSlot(int n) {
    return n >= 0 && n < CResizerMgr::kNumSlots;
}

}  // namespace

CResizerMgr& CResizerMgr::getInstance() {
    static CResizerMgr manager;
    return manager;
}

// Gives null for a number or M/E out of range and for the global kind, which has no slot. The
// callers here hold the mutex while they use the pointer.
CResizerPayload* CResizerMgr::slot(ePhysicalMEId me, int kind, int number) {
    if (!validME(static_cast<int>(me)) || !validSlot(number))
        return nullptr;
    if (kind == CResizerPayload::kKeyer)
        return &mKeyerPayloads[me][number];
    if (kind == CResizerPayload::kBkgd)
        return &mBkgdPayloads[me][number];
    return nullptr;
}

// Copies a keyer or background payload into its slot. A global payload gives just its primary
// transform pointer, which goes to the M/E's slots.
bool CResizerMgr::registerResizerPayload(const CResizerPayload* p) {
    if (p == nullptr || !validME(static_cast<int>(p->mPhysMEId)))
        return false;
    const ePhysicalMEId me = p->mPhysMEId;
    std::lock_guard<std::mutex> guard(mPayloadMutex);
    // Counted before the kind is checked: a refused registration costs one recomputed pass, while
    // a missed count would let halCalc() hand out old records.
    ++mSlotWrites;
    if (p->mResizerKind == CResizerPayload::kGlobal) {
        if (p->mPartitionId != 0 && p->mPartitionId != 1)
            return true;
        mGlobalTransInfo[me][p->mPartitionId] = p->mpPrimaryTransInfo;
        // Empty slots get the pointers too. The in-use list needs no rebuild, because it depends
        // on the frills alone.
        for (int n = 0; n < kNumSlots; ++n)
            for (CResizerPayload* s : {&mKeyerPayloads[me][n], &mBkgdPayloads[me][n]}) {
                s->mpPrimaryTransInfo = mGlobalTransInfo[me][0];
                s->mpSecondaryTransInfo = mGlobalTransInfo[me][1];
            }
        return true;
    }
    // An unknown kind also takes the background number here, but slot() then refuses the kind.
    const int number = p->mResizerKind == CResizerPayload::kKeyer ? p->mKeyerId : p->mBkgdId;
    CResizerPayload* s = slot(me, p->mResizerKind, number);
    if (s == nullptr)
        return false;
    *s = *p;
    // The caller's own partition pointers are replaced by the registered ones, so it does not
    // matter whether a resizer or its partition registers first.
    s->mpPrimaryTransInfo = mGlobalTransInfo[me][0];
    s->mpSecondaryTransInfo = mGlobalTransInfo[me][1];
    listInUse();
    return true;
}

void CResizerMgr::unregisterResizerPayload(ePhysicalMEId me, int kind, int number) {
    std::lock_guard<std::mutex> guard(mPayloadMutex);
    ++mSlotWrites;
    if (kind == CResizerPayload::kGlobal) {
        if (validME(static_cast<int>(me)) && (number == 0 || number == 1)) {
            // With a null partition the pass uses a neutral global: location 0, depth factor 1 and
            // scale 1.
            mGlobalTransInfo[me][number] = nullptr;
            for (int n = 0; n < kNumSlots; ++n)
                for (CResizerPayload* s : {&mKeyerPayloads[me][n], &mBkgdPayloads[me][n]}) {
                    s->mpPrimaryTransInfo = mGlobalTransInfo[me][0];
                    s->mpSecondaryTransInfo = mGlobalTransInfo[me][1];
                }
        }
        return;
    }
    // The reset drops the partition pointers as well; the next registration of this slot puts them
    // back.
    if (CResizerPayload* s = slot(me, kind, number)) {
        *s = CResizerPayload();
        listInUse();
    }
}

// Entries point straight into the member tables, which never move. The list has room for each slot
// of both kinds, so the append needs no bounds check.
void CResizerMgr::listInUse() {
    mNumInUse = 0;
    for (int me = 0; me < kNumPhysicalMEIds; ++me)
        for (int kind = CResizerPayload::kKeyer; kind <= CResizerPayload::kBkgd; ++kind)
            for (int s = 0; s < kNumSlots; ++s) {
                const CResizerPayload& p =
                    kind == CResizerPayload::kKeyer ? mKeyerPayloads[me][s] : mBkgdPayloads[me][s];
                if (inUse(p))
                    mInUse[mNumInUse++] = {&p, static_cast<ePhysicalMEId>(me), kind, s};
            }
}

bool CResizerMgr::getPayload(ePhysicalMEId me, int kind, int number,
                             CResizerPayload& payload) const {
    std::lock_guard<std::mutex> guard(mPayloadMutex);
    // The cast is needed because slot() is not const; nothing is written through the pointer.
    CResizerPayload* s = const_cast<CResizerMgr*>(this)->slot(me, kind, number);
    if (s == nullptr || !inUse(*s))
        return false;
    payload = *s;
    return true;
}

int CResizerMgr::halCalc(CResizerLL* records, int max, const VideoIF* video) {
    static const ResizerFrameVideo frame;
    // Read before the mutex is taken, so a caller's read() does not run under the lock.
    const Video v = (video ? *video : static_cast<const VideoIF&>(frame)).read();
    int n = 0;
    // The tables change only under the mutex, and a release empties a slot
    // that this pass must not read half-way.
    std::lock_guard<std::mutex> guard(mPayloadMutex);
    // Taken before any record is read: a write during the pass moves it
    // past what is kept, and the next pass computes again.
    const uint32_t writes = CResizerRecordWrites::count();
    // max belongs to the comparison because a smaller one cuts the list short. On a match nothing
    // is computed and the visibility flags in the frills are left alone.
    if (mKeptValid && writes == mKeptRecordWrites && mSlotWrites == mKeptSlotWrites &&
        max == mKeptMax && v.detected == mKeptVideo.detected && v.system == mKeptVideo.system &&
        v.aspect == mKeptVideo.aspect) {
        std::copy(mKept, mKept + mKeptCount, records);
        return mKeptCount;
    }
    // Each resizer's frills are cold by now and the pass reads each first
    // thing: ask for them all at once rather than one after another.
    for (int i = 0; i < mNumInUse; ++i)
        __builtin_prefetch(mInUse[i].payload->mpFrills);
    for (int i = 0; i < mNumInUse && n < max; ++i) {
        const InUse& u = mInUse[i];
        CResizerLL& r = records[n];
        // Taken afresh: a pooled record keeps nothing of its last use.
        r = CResizerLL();
        // A refused payload leaves n as it is, so the next slot reuses the same record and the
        // output has no gaps.
        if (!computeResizerLLFromPayload(*u.payload, r, v))
            continue;
        r.mME = u.me;
        r.mKind = u.kind;
        // 0 is also a real slot number, so a reader has to look at mKind before using either
        // field.
        r.mKeyer = u.kind == CResizerPayload::kKeyer ? u.number : 0;
        r.mBkgd = u.kind == CResizerPayload::kBkgd ? u.number : 0;
        ++n;
    }
    mKeptValid = mKeepPasses && n <= static_cast<int>(std::size(mKept));
    if (mKeptValid) {
        std::copy(records, records + n, mKept);
        mKeptCount = n;
        mKeptMax = max;
        mKeptVideo = v;
        mKeptSlotWrites = mSlotWrites;
        mKeptRecordWrites = writes;
    }
    return n;
}

bool CResizerMgr::computeResizerLLFromPayload(const CResizerPayload& p, CResizerLL& r,
                                              const Video& v) {
    CResizerFrills* f = p.mpFrills;
    if (f == nullptr)
        return false;
    r.mOn = f->mResizerOn;
    // An off resizer still gives a record and counts as visible; its transform, crop and border
    // keep what the caller left in r.
    if (!r.mOn) {
        f->mResizerVisible = true;
        r.mTransformValid = true;
        return true;
    }
    double hSize = 1.0, vSize = 1.0, hPos = 0.0, vPos = 0.0;
    if (const CTETransformInfo* t = p.mpTransInfo) {
        // The location's z acts as a zoom on size and position alike: scale 0.5 with z 2 gives
        // size 1, and x 3 lands at 6.
        const double z = t->mLocation.z;
        hSize = static_cast<double>(t->mScale.x) * t->mAspectScale.x * t->mAspectScale.z * z;
        vSize = static_cast<double>(t->mScale.y) * t->mAspectScale.y * t->mAspectScale.z * z;
        hPos = t->mLocation.x * z;
        vPos = t->mLocation.y * z;
    }
    if (f->mUseGlobal) {
        const CTETransformInfo* g =
            f->mUsePrimaryGlobal ? p.mpPrimaryTransInfo : p.mpSecondaryTransInfo;
        const double gx = g ? g->mLocation.x : 0.0, gy = g ? g->mLocation.y : 0.0;
        const double gz = g ? g->mLocation.z : 1.0;
        const double gsx = g ? g->mScale.x : 1.0, gsy = g ? g->mScale.y : 1.0;
        // The global offset is added before the zoom, and the global scale does not touch the
        // position: local 2, global x 1 and z 0.5 give 1.5. A local size of 0.8 with global scale
        // 0.5 becomes 0.2.
        hPos = (hPos + gx) * gz;
        vPos = (vPos + gy) * gz;
        hSize = gsx * gz * hSize;
        vSize = gsy * gz * vSize;
    }
    // calcVisibility() reads these back by index: horizontal size and position, then vertical size
    // and position.
    r.mTransform[0] = static_cast<float>(hSize);
    r.mTransform[1] = static_cast<float>(hPos);
    r.mTransform[2] = static_cast<float>(vSize);
    r.mTransform[3] = static_cast<float>(vPos);
    const CropAdjust a = calcCropAdjustments(v.aspect, v.system);
    const float d = a.vAdjust, c = a.hAdjust;
    float left, right, top, bottom;
    if (f->mCropOn) {
        left = f->mCropLeft;
        right = f->mCropRight;
        top = f->mCropTop;
        bottom = f->mCropBottom;
        r.mCrop[4] = f->mCropSoftnessLeft;
        r.mCrop[5] = f->mCropSoftnessRight;
        r.mCrop[6] = f->mCropSoftnessTop;
        r.mCrop[7] = f->mCropSoftnessBottom;
    } else {
        // An aspect other than 0 takes the 16:9 window. Production windows have hard edges, hence
        // the zero softness below.
        const bool wide = v.aspect != 0;
        left = wide ? f->mProductionCropLeft16x9 : f->mProductionCropLeft4x3;
        right = wide ? f->mProductionCropRight16x9 : f->mProductionCropRight4x3;
        top = wide ? f->mProductionCropTop16x9 : f->mProductionCropTop4x3;
        bottom = wide ? f->mProductionCropBottom16x9 : f->mProductionCropBottom4x3;
        for (int i = 4; i < 8; ++i)
            r.mCrop[i] = 0.0f;
    }
    top -= d;
    bottom += d;
    left += d;
    right -= d;
    r.mCrop[0] = left;
    r.mCrop[1] = right;
    r.mCrop[2] = top;
    r.mCrop[3] = bottom;
    if (f->mOutsideBorderMode != 0) {
        r.mBorderType = f->mOutsideBorderMode;
        // The border starts at the crop edge, held to the picture edge. In 16:9 HD a crop top of
        // 10 becomes 9.975, is held to 9, and a width of 0.5 gives 9 + 0.5 - 0.025 = 9.475.
        r.mBorder[2] = f->mOutsideBorderWidthTop + (top > a.halfHeight ? a.halfHeight : top) - d;
        r.mBorder[3] =
            (-a.halfHeight > bottom ? -a.halfHeight : bottom) - f->mOutsideBorderWidthBottom + d;
        r.mBorder[0] = (-a.halfWidth > left ? -a.halfWidth : left) - f->mOutsideBorderWidthLeft + c;
        r.mBorder[1] =
            f->mOutsideBorderWidthRight + (right > a.halfWidth ? a.halfWidth : right) - c;
        r.mBorder[4] = f->mOutsideBorderSoftnessLeft;
        r.mBorder[5] = f->mOutsideBorderSoftnessRight;
        r.mBorder[6] = f->mOutsideBorderSoftnessTop;
        r.mBorder[7] = f->mOutsideBorderSoftnessBottom;
        // The colour follows the detected rate, whereas the crop insets above follow the system
        // resolution.
        const YUV yuv = bsh2yuv(v.detected, f->mOutsideBorderColorBrightness,
                                f->mOutsideBorderColorSaturation, f->mOutsideBorderColorHue);
        r.mBorderColour[0] = static_cast<short>(yuv.Y);
        r.mBorderColour[1] = static_cast<short>(yuv.Cb);
        r.mBorderColour[2] = static_cast<short>(yuv.Cr);
        // Opacity 1.0 becomes 1024 and 0.5 becomes 512; fractions are cut off, not rounded.
        r.mBorderColour[3] = static_cast<short>(std::trunc(f->mOutsideBorderOpacity * 1024.0f));
    } else {
        r.mBorderColour[3] = 0;
    }
    // Has to come after the transform and crop are stored, because the test reads them from the
    // record.
    f->mResizerVisible = calcVisibility(*f, r, a);
    r.mTransformValid = f->mResizerVisible;
    return true;
}

bool CResizerMgr::calcVisibility(const CResizerFrills& f, const CResizerLL& r,
                                 const CropAdjust& a) {
    if (!f.mResizerOn)
        return true;
    const float c = a.hAdjust, d = a.vAdjust;
    const float hSize = r.mTransform[0], hPos = r.mTransform[1];
    const float vSize = r.mTransform[2], vPos = r.mTransform[3];
    if (r.mCrop[3] - d >= r.mCrop[2] + d || r.mCrop[0] - c >= r.mCrop[1] + c)
        return false;
    // Catches zero and negative sizes as well as very small ones.
    if (hSize <= 0.0005f || vSize <= 0.0005f)
        return false;
    // The picture is gone once its centre is half a screen plus half its own size away: in 16:9 at
    // size 0.5 that is 16 + 8 = 24, and exactly 24 already counts as hidden.
    const float hEdge = a.halfWidth + a.halfWidth * hSize;
    const float vEdge = a.halfHeight + a.halfHeight * vSize;
    return !(hPos >= hEdge || hPos <= -hEdge || vPos >= vEdge || vPos <= -vEdge);
}

// Writes mReportedReference without locking; halCalc() calls it with the mutex held. A valid
// reference sets the state back to 0, so a later loss is reported again.
CResizerMgr::CropAdjust CResizerMgr::calcCropAdjustments(int aspect, eRefType ref) {
    const bool sd = ref == kRefType525 || ref == kRefType625;
    const bool hd = ref == kRefType720 || ref == kRefType1080;
    int invalid = 0;
    CropAdjust a{};
    if (aspect == 1) {
        a = sd   ? CropAdjust{16, 9, 0.0325f, 0.04f}
            : hd ? CropAdjust{16, 9, 0.025f, 0.025f}
                 : CropAdjust{16, 9, 0.03f, 0.03f};
        invalid = sd || hd ? 0 : 1;
    } else {
        // An aspect other than 1 is handled as 4:3, where an HD reference also counts as invalid.
        a = sd ? CropAdjust{4, 3, 0.01f, 0.0125f} : CropAdjust{4, 3, 0.01f, 0.01f};
        invalid = sd ? 0 : 2;
    }
    // Once per change of state, not once per field and resizer.
    if (invalid != mReportedReference) {
        mReportedReference = invalid;
        if (invalid == 1)
            reportLine(kReportError, "Error: Invalid Reference Signal!\n");
        else if (invalid == 2)
            reportLine(kReportError, "Error: Invalid Reference Signal for 4x3!\n");
    }
    return a;
}

CResizerMgr::YUV CResizerMgr::bsh2yuv(eRefType ref, float brightness, float saturation, float hue) {
    // Written as a negation so that NaN also becomes 0. Hue gets no upper limit here.
    if (!(hue >= 0.0f))
        hue = 0.0f;
    saturation = saturation < 0.0f ? 0.0f : (saturation > 1.0f ? 1.0f : saturation);
    brightness = brightness < 0.0f ? 0.0f : (brightness > 1.0f ? 1.0f : brightness);
    // BT.601 serves 525 and 625 lines; any other reference, an unknown one included, takes BT.709.
    CBt601Matte sd;
    CBt709Matte hd;
    CMatte& matte = ref == kRefType525 || ref == kRefType625 ? static_cast<CMatte&>(sd)
                                                             : static_cast<CMatte&>(hd);
    matte.setMatte(hue, saturation, brightness, kMatteLimitDecRgb);
    YUV out;
    matte.getMatteComponentsWithoutOffset(out.Y, out.Cb, out.Cr);
    return out;
}
