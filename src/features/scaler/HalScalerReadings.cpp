/*
 * Chooses where a scaler's values are read from and where calculated ones are stored. A read takes
 * the whole set from one source, the feature or the entry, and never mixes the two. A write
 * reaches the entry in either mode, and the feature too when its own condition holds, so the entry
 * stays current while E-MEM is in charge. Null pointers are accepted for both sources.
 */
#include "features/scaler/HalScalerReadings.h"

#include "config/MatchDefSrc.h"
#include "config/SetDefScaler.h"
#include "features/scaler/FrFeatureMatchDef.h"
#include "features/scaler/FrFeatureSetDef.h"

namespace {

// Crop edges left, right, top, bottom of an entry or a feature with crop
// on; with it off the defaults (1 each) stand.
template <class Entry>
void entryCrop(const Entry& e, float (&crop)[4]) {
    // The array is left untouched here, so v must arrive with its defaults. A structure reused
    // from an earlier read would keep that read's edges.
    if (!e.getCropEnable())
        return;
    crop[0] = e.getCropLeft();
    crop[1] = e.getCropRight();
    crop[2] = e.getCropTop();
    crop[3] = e.getCropBottom();
}

template <class Feature>
void featureCrop(const Feature& f, float (&crop)[4]) {
    if (!f.hcCropEnable())
        return;
    // The index order must match entryCrop. Each edge is normalised against the range the feature
    // has selected, so the reader needs no knowledge of which range that is.
    crop[0] = f.hcLeft();
    crop[1] = f.hcRight();
    crop[2] = f.hcTop();
    crop[3] = f.hcBottom();
}

}  // namespace

bool hcReadMatchDef(const CMatchDefSrc* entry, const CFrFeatureMatchDef* feature, bool emem,
                    HalMatchDefValues& v) {
    // Both conditions are needed: a scaler in E-MEM mode without a feature falls through to its
    // entry. If that is missing as well, v is unchanged and the result is false.
    if (emem && feature) {
        v.autoDetect = feature->hcAutoDetectEnable();
        v.control = feature->getScalerControl();
        v.format = feature->hcGetInputFormat();
        featureCrop(*feature, v.crop);
        v.hue = feature->hcHue();
        v.saturation = feature->hcSat();
        v.brightness = feature->hcBri();
        return true;
    }
    if (!entry)
        return false;
    v.autoDetect = entry->getAutoDetectEnable();
    v.control = entry->getScalerControl();
    v.format = entry->getInputFormat();
    entryCrop(*entry, v.crop);
    v.hue = entry->getHue();
    v.saturation = entry->getSaturation();
    v.brightness = entry->getBrightness();
    return true;
}

void hcSetMatchDefInputLineRate(CMatchDefSrc* entry, CFrFeatureMatchDef* feature, bool emem,
                                eScalerControl rate) {
    if (entry)
        entry->setInputLineRate(rate);
    // This call can rewrite the feature's registered line rate and derive its control again, so it
    // is kept to E-MEM mode.
    if (emem && feature)
        feature->setInputLineRate(rate);
}

bool hcReadSetDef(const CSetDefScaler* entry, const CFrFeatureSetDef* feature, bool emem,
                  HalSetDefValues& v) {
    if (emem && feature) {
        v.control = feature->getScalerControl();
        // For a SetDef feature this is a constant true, while the entry below supplies its own
        // setting.
        v.autoDetect = feature->hcAutoDetectEnable();
        v.format = feature->getFormat();
        v.input16x9 = feature->hcGetInputAspectIs16x9();
        featureCrop(*feature, v.crop);
        v.hue = feature->hcHue();
        v.saturation = feature->hcSat();
        v.brightness = feature->hcBri();
        v.hOffset = feature->hcHorizontalOffset();
        v.vOffset = feature->hcVerticalOffset();
        return true;
    }
    if (!entry)
        return false;
    v.control = entry->getScalerControl();
    v.autoDetect = entry->getAutoDetectEnable();
    v.format = entry->getFormat();
    v.input16x9 = entry->getInputAspectIs16x9();
    entryCrop(*entry, v.crop);
    v.hue = entry->getHue();
    v.saturation = entry->getSaturation();
    v.brightness = entry->getBrightness();
    v.hOffset = entry->getHoffset();
    v.vOffset = entry->getVoffset();
    return true;
}

void hcSetSetDefInputLineRate(CSetDefScaler* entry, CFrFeatureSetDef* feature,
                              eScalerControl rate) {
    if (entry)
        entry->setInputLineRate(rate);
    // No mode test is needed, because the feature only stores this rate: it is not a registered
    // parameter and starts no derivation.
    if (feature)
        feature->setInputLineRate(rate);
}

void hcSetSetDefOffsets(CSetDefScaler* entry, CFrFeatureSetDef* feature, bool emem, float h,
                        short v) {
    if (entry) {
        entry->setHoffset(h);
        entry->setVoffset(v);
    }
    // The feature's offsets are registered parameters that E-MEM learns and recalls, so outside
    // E-MEM mode a calculated offset must not overwrite them.
    if (emem && feature) {
        feature->hcSetHorizontalOffset(h);
        feature->hcSetVerticalOffset(v);
    }
}
