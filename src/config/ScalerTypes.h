// What the input (MatchDef) and output (SetDef) scalers share: the line
// rates and formats an operator chooses, the centre cut, the frame values the
// derivations read, the crop range rules and the four crop edges.
#pragma once

#include <tuple>

#include "api/cpi/ParamTypes.h"
#include "frame/api/vorquillaHAL/ScalerControl.h"

enum eScalerLineRate : short {
    kScalerLineRate720p = 0,
    kScalerLineRate1080i = 1,
    kScalerLineRateSDi = 2,
    kScalerLineRateNoVideo = 3,
    kScalerLineRateSDi_16x9 = 4,
    kScalerLineRate1080pA = 5,
    kScalerLineRate1080pB = 6,
};

enum eCenterCutType : short {
    kCenterCutNone = 0,
    kCenterCutHorizontal = 1,
    kCenterCutVertical = 2,
};

// What the derivations read of the frame. The frame's own answers come from
// the video reference and the system options (`CSystemConfig` makes it).
class CScalerVideoIF {
public:
    virtual ~CScalerVideoIF() = default;
    // The frame runs at 50 Hz or below.
    virtual bool is50Hz() const = 0;
    virtual bool frameIs16x9() const = 0;
};

namespace scaler {

constexpr int kNumScalers = 32;

// The names of the enumerators; "???" for any other value.
const char* lineRateName(int rate);
const char* formatName(int format);
const char* controlName(int control);

// The line rate a detected control stands for (NoVideo for Off and any
// other value).
eScalerLineRate lineRateOf(eScalerControl control);
bool isSD(eScalerLineRate rate);
// A 525 or 625 4:3 control.
bool is4x3SD(eScalerControl control);

// Which crop range (true: range 2, 4:3) an output or input scaler selects.
bool setDefCropRange2(bool inputIs16x9, eCenterCutType cut);
bool matchDefCropRange2(eScalerControl control, eCenterCutType cut);

// An edge as the hardware takes it: 1 at its own picture edge, 0 at the
// centre; the extreme is the maximum (top, right) or minimum (left, bottom)
// of the selected range.
inline float normalised(float value, float extreme) {
    return extreme != 0.0f ? value / extreme : 0.0f;
}

// The crop edge ranges: 16:9 screen units in range 1, 4:3 in range 2.
constexpr float kHorizontal169 = 16.0f, kHorizontal43 = 4.0f;
constexpr float kVertical169 = 9.0f, kVertical43 = 3.0f;

// Selects one range for an edge; an edge whose default changes with the
// range takes the new default, any other keeps its value.
template <class Edge>
void selectRange(Edge& edge, bool range2) {
    const float before = edge.getDefault();
    edge.set2Selected(range2);
    if (edge.getDefault() != before)
        edge = edge.getDefault();
}

}  // namespace scaler

// The four crop edges of a scaler configuration, dual-range screen units
// with one range selected for all four.
class CScalerCropEdges {
public:
    CScalerCropEdges(unsigned short right, unsigned short left, unsigned short top,
                     unsigned short bottom);

    void selectRange(bool range2);
    bool isRange2() const { return mRight.is2Selected(); }

    float getRight() const { return scaler::normalised(mRight.hcGetVal(), mRight.getMax()); }
    float getLeft() const { return scaler::normalised(mLeft.hcGetVal(), mLeft.getMin()); }
    float getTop() const { return scaler::normalised(mTop.hcGetVal(), mTop.getMax()); }
    float getBottom() const { return scaler::normalised(mBottom.hcGetVal(), mBottom.getMin()); }

    CDualParamScreenUnit mRight;
    CDualParamScreenUnit mLeft;
    CDualParamScreenUnit mTop;
    CDualParamScreenUnit mBottom;
};

// What the HAL reads of a scaler configuration every field, the same for an
// input and an output scaler. The owner befriends it and holds the members.
template <class Owner>
class CScalerConfigReads {
public:
    bool getEnable() const { return static_cast<bool>(owner().mEnable.hcGetVal()); }
    eScalerControl getScalerControl() const { return owner().mScalerControl; }
    eCenterCutType getCenterCut() const { return owner().mCenterCut; }
    bool getCropEnable() const { return static_cast<bool>(owner().mCropEnable.hcGetVal()); }
    float getCropTop() const { return owner().mCrop.getTop(); }
    float getCropLeft() const { return owner().mCrop.getLeft(); }
    float getCropRight() const { return owner().mCrop.getRight(); }
    float getCropBottom() const { return owner().mCrop.getBottom(); }
    bool isCropRange2() const { return owner().mCrop.isRange2(); }
    float getHue() const { return owner().mHue.hcGetVal(); }
    float getSaturation() const { return owner().mSaturation.hcGetVal(); }
    float getBrightness() const { return owner().mBrightness.hcGetVal(); }
    eScalerLineRate getLineRate() const {
        return static_cast<eScalerLineRate>(owner().mLineRate.hcGetVal());
    }
    eScalerControl getInputLineRate() const { return owner().mInputLineRate; }

private:
    const Owner& owner() const { return static_cast<const Owner&>(*this); }
};

// The order the parameters of a scaler stand in a file section: the
// configuration's and its feature's E-MEM register are the same list under the
// same member names. Each owner befriends it.
struct CScalerFileOrder {
    template <class Owner>
    static auto matchDef(Owner& o) {
        return std::tie(o.mEnable, o.mFormat, o.mLineRate, o.mAutoEnable, o.mAspectRatio,
                        o.mCropEnable, o.mCrop.mLeft, o.mCrop.mRight, o.mCrop.mTop, o.mCrop.mBottom,
                        o.mHue, o.mSaturation, o.mBrightness);
    }
    template <class Owner>
    static auto setDef(Owner& o) {
        return std::tie(o.mEnable, o.mFormat, o.mLineRate, o.mCropEnable, o.mCrop.mLeft,
                        o.mCrop.mRight, o.mCrop.mTop, o.mCrop.mBottom, o.mHue, o.mSaturation,
                        o.mBrightness, o.mHOffset, o.mVOffset);
    }
    template <class Node, class Params>
    static void save(Node& node, const Params& params) {
        std::apply([&node](auto&... p) { (node << ... << p); }, params);
    }
    template <class Node, class Params>
    static void load(Node& node, const Params& params) {
        std::apply([&node](auto&... p) { (node >> ... >> p); }, params);
    }
};
