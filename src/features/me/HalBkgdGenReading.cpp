/*
 * Copies a background generator's current settings, spread over its matte, wash and wipe
 * generators, into one flat reading; nothing is kept between calls, so each successful call reads
 * every value afresh.
 */
#include "features/me/HalBkgdGenReading.h"

#include "features/me/FrFeatureBkgdGen.h"
#include "features/me/FrFeatureBkgdWipeGen.h"
#include "features/wipe/FrFMatteGen.h"
#include "features/wipe/FrFWashGen.h"
#include "features/wipe/FrFeatureMatteColor.h"

bool hcReadBkgdGen(CFrFeatureBkgdGen& gen, HalBkgdGenReading& r) {
    CFrFMatteGen* matte = gen.hcMatteGen();
    CFrFWashGen* wash = gen.hcWashGen();
    CFrFeatureBkgdWipeGen* wipe = gen.hcWipeGen();
    // Checked before the first store, so a false return leaves the caller's reading as it was.
    if (!matte || !wash || !wipe)
        return false;
    // Both matte colours, index 0 and 1; their fill source is not taken.
    for (unsigned short c = 0; c < 2; ++c) {
        const CFrFeatureMatteColor& colour = matte->hcGetMatteColor(c);
        r.hue[c] = colour.hcMatteColorHueVal();
        r.saturation[c] = colour.hcMatteColorSaturationVal();
        r.brightness[c] = colour.hcMatteColorBrightnessVal();
    }
    // The wash's on switch belongs to the matte generator, its clip and gain to the wash
    // generator.
    r.washOn = matte->hcWashOnVal();
    r.washClip = wash->hcClipVal();
    r.washGain = wash->hcGainVal();
    r.rotationOn = wipe->hcRotationOnVal();
    r.rotationAngle = wipe->hcRotationAngleVal();
    r.textureOn = wipe->hcTextureOnVal();
    r.textureSource = wipe->hcTextureSourceVal();
    r.hStretch = wipe->hcTextureHStretchVal();
    r.vMode = wipe->hcTextureVModeVal();
    r.lengthA = wipe->hcTextureLengthAVal();
    r.filterMode = wipe->hcTextureFilterModeVal();
    r.mixRatio = wipe->hcTextureMixRatioVal();
    return true;
}
