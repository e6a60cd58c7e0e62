/*
 * Turns scaler enum values into names and line rates, and decides which of two ranges the crop
 * edges work in. The range rules depend on nothing but their arguments, and selectRange() puts all
 * four edges in the same range, which lets isRange2() ask the right edge alone.
 */
#include "config/ScalerTypes.h"

#include <iterator>

namespace {

// A name's position is its enum value, so 4 gives "kScalerLineRateSDi_16x9"; a new enumerator
// needs its name at the matching place.
const char* const kLineRateNames[] = {
    "kScalerLineRate720p",    "kScalerLineRate1080i",    "kScalerLineRateSDi",
    "kScalerLineRateNoVideo", "kScalerLineRateSDi_16x9", "kScalerLineRate1080pA",
    "kScalerLineRate1080pB",
};
const char* const kFormatNames[] = {
    "kScalerFormatSyncScale",  "kScalerFormatLetter",     "kScalerFormatPillar",
    "kScalerFormatHCenterCut", "kScalerFormatVCenterCut",
};
const char* const kControlNames[] = {
    "kScalerControlOff",     "kScalerControl525_4x3",  "kScalerControl525_16x9",
    "kScalerControl625_4x3", "kScalerControl625_16x9", "kScalerControl720p",
    "kScalerControl1080i",   "kScalerControl1080pA",   "kScalerControl1080pB",
};

template <size_t N>
const char* nameIn(const char* const (&names)[N], int value) {
    return value >= 0 && static_cast<size_t>(value) < N ? names[value] : "???";
}

}  // namespace

namespace scaler {

const char* lineRateName(int rate) {
    return nameIn(kLineRateNames, rate);
}

const char* formatName(int format) {
    return nameIn(kFormatNames, format);
}

const char* controlName(int control) {
    return nameIn(kControlNames, control);
}

eScalerLineRate lineRateOf(eScalerControl control) {
    switch (control) {
        case kScalerControl525_4x3:
        case kScalerControl625_4x3:
            return kScalerLineRateSDi;
        case kScalerControl525_16x9:
        case kScalerControl625_16x9:
            return kScalerLineRateSDi_16x9;
        case kScalerControl720p:
            return kScalerLineRate720p;
        case kScalerControl1080i:
            return kScalerLineRate1080i;
        case kScalerControl1080pA:
            return kScalerLineRate1080pA;
        case kScalerControl1080pB:
            return kScalerLineRate1080pB;
        default:
            return kScalerLineRateNoVideo;
    }
}

bool isSD(eScalerLineRate rate) {
    return rate == kScalerLineRateSDi || rate == kScalerLineRateSDi_16x9;
}

bool is4x3SD(eScalerControl control) {
    return control == kScalerControl525_4x3 || control == kScalerControl625_4x3;
}

// A 16:9 input takes range 2 only under a horizontal cut, a 4:3 input unless the cut is vertical.
// With no cut, 16:9 gives false and 4:3 gives true.
bool setDefCropRange2(bool inputIs16x9, eCenterCutType cut) {
    return inputIs16x9 ? cut == kCenterCutHorizontal : cut != kCenterCutVertical;
}

// The same rule as setDefCropRange2(), except that any control other than 4:3 SD counts as 16:9,
// kScalerControlOff included.
bool matchDefCropRange2(eScalerControl control, eCenterCutType cut) {
    return is4x3SD(control) ? cut != kCenterCutVertical : cut == kCenterCutHorizontal;
}

}  // namespace scaler

using namespace scaler;

// Each edge defaults to its own outer limit, such as 16 or 4 for the right and -16 or -4 for the
// left, which normalised() turns into 1.
CScalerCropEdges::CScalerCropEdges(unsigned short right, unsigned short left, unsigned short top,
                                   unsigned short bottom)
    : mRight(right, kHorizontal169, kHorizontal43, -kHorizontal169, kHorizontal169, -kHorizontal43,
             kHorizontal43, ""),
      mLeft(left, -kHorizontal169, -kHorizontal43, -kHorizontal169, kHorizontal169, -kHorizontal43,
            kHorizontal43, ""),
      mTop(top, kVertical169, kVertical43, -kVertical169, kVertical169, -kVertical43, kVertical43,
           ""),
      mBottom(bottom, -kVertical169, -kVertical43, -kVertical169, kVertical169, -kVertical43,
              kVertical43, "") {}

// The defaults differ between the ranges, so a real change resets the edges: a right edge at 8 in
// range 1 becomes 4 in range 2. The scaler:: prefix is needed because this method's name hides the
// template.
void CScalerCropEdges::selectRange(bool range2) {
    for (CDualParamScreenUnit* edge : {&mRight, &mLeft, &mTop, &mBottom})
        scaler::selectRange(*edge, range2);
}
