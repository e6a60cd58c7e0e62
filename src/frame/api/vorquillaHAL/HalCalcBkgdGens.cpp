// The frame-wide generator steps of the per-field calculation: the two test
// signal generators and the two background generators (mattes and wash).
#include <cstring>
#include <iterator>

#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaHAL/BackgroundGeneratorsService.h"
#include "frame/api/vorquillaHAL/HalBkgdGenIF.h"
#include "frame/api/vorquillaHAL/HalCalc.h"

void CHalCalc::halCalcSetTestSignal() {
    if (!mpSystemOptions)
        return;
    for (int gen = 0; gen < 2; ++gen) {
        int upper = 0, lower = 0;
        mpSystemOptions->hcGetTestSignalHalves(gen, upper, lower);
        mpBkgdGens->setTestPattern(upper, lower, gen);
    }
}

void CHalCalc::halCalcBkgdGen(int gen) {
    if (gen < 0 || gen >= static_cast<int>(std::size(mKeptBkgdGen)))
        return;
    // A generator no suite has acquired keeps what its hardware last had.
    static const HalBkgdGenReading kFresh{};
    HalBkgdGenReading r;
    // Copied bytes and all, so an unchanged reading compares equal.
    std::memcpy(static_cast<void*>(&r), &kFresh, sizeof r);
    if (!mpResources->readBkgdGen(gen, r))
        return;
    const int limit = mpSystemOptions ? mpSystemOptions->hcGetMatteGenLimitVal() : 0;
    // Its words are made of the reading, the limit, the colorimetry and the
    // reference alone: while those and the generators' images stand, so do
    // they.
    KeptBkgdGen& kept = mKeptBkgdGen[gen];
    const uint32_t images = CFiSyncGen::defaultsCount();
    if (mMEPassKeptOn.load() && kept.valid && kept.limit == limit && kept.sd == mPassSD &&
        kept.generation == mPassGeneration && kept.images == images &&
        std::memcmp(&kept.reading, &r, sizeof r) == 0)
        return;
    halCalcBkgdGenMatteGen(gen, r, limit);
    halCalcBkgdGenWashGen(gen, r);
    kept.valid = true;
    kept.limit = limit;
    kept.sd = mPassSD;
    kept.generation = mPassGeneration;
    kept.images = images;
    std::memcpy(static_cast<void*>(&kept.reading), &r, sizeof r);
}

void CHalCalc::halCalcBkgdGenMatteGen(int gen, const HalBkgdGenReading& r, int limiter) {
    const auto limit = static_cast<eMatteLimiterType>(limiter);
    CMatte& first = getMatte1();
    first.setMatte(r.hue[0], r.saturation[0], r.brightness[0], limit);
    CMatte* second = &first;
    if (r.washOn) {
        second = &getMatte2();
        second->setMatte(r.hue[1], r.saturation[1], r.brightness[1], limit);
    }
    mpBkgdGens->setMattes(static_cast<BkgdGenIDType>(gen), &first, second);
}

void CHalCalc::halCalcBkgdGenWashGen(int gen, const HalBkgdGenReading& r) {
    CBackgroundGeneratorsService::WashControlsType wash;
    wash.clip = r.washClip;
    wash.gain = r.washGain;
    if (r.rotationOn)
        wash.rotation = r.rotationAngle * 360.0f;
    if (r.textureOn) {
        wash.textureSource = static_cast<uint8_t>(r.textureSource);
        wash.hStretch = static_cast<uint8_t>(r.hStretch);
        wash.vMode = static_cast<uint8_t>(r.vMode);
        wash.lengthA = static_cast<uint8_t>(r.lengthA);
        wash.filterMode = static_cast<uint8_t>(r.filterMode);
        wash.mixRatio = r.mixRatio;
    }
    mpBkgdGens->setBkgdGenWash(static_cast<BkgdGenIDType>(gen), wash);
}
