// CPGMOutput: one of an M/E's four program outputs as the hardware
// calculation reads it: the key stacks and backgrounds of both sides of
// the main transition (stack 0 current, 1 next), the per-key preview flags
// and the main ramp it follows. The current M/E mode rewrites it every
// field.
#pragma once

#include <array>

#include "frame/api/vorquillaHAL/PGMOutputIF.h"
#include "ids/FrameDimensions.h"

constexpr int kNumPGMOutputsPerME = 4;
constexpr int kNumKeyStacks = 2;
constexpr int kNoBackgroundLayer = kNumBkgdsPerME;

template <class T>
class CMELayer {
public:
    void setData(T v) { mData = v; }
    void setActive(bool on) { mActive = on; }
    T getData() const { return mData; }
    bool isActive() const { return mActive; }

private:
    T mData{};
    bool mActive = false;
};

class CMEKeyStack {
public:
    void setKey(int layer, int key) { mLayers[layer].setData(key); }
    void setActive(int layer, bool on) { mLayers[layer].setActive(on); }
    int hcKey(int layer) const { return mLayers[layer].getData(); }
    bool hcKeyIsActive(int layer) const { return mLayers[layer].isActive(); }

private:
    std::array<CMELayer<int>, kNumKeyersPerME> mLayers{};
};

class CPGMOutput : public CPGMOutputIF {
public:
    enum eShowPreviewKey { kPreviewKeysOnly = 0, kPreviewWithOnKeys = 1 };

    // Writers. Stack 0 or 1, layer and key 0 to 5; the callers keep to
    // them.
    void setKey(int stack, int layer, int key) { mStacks[stack].setKey(layer, key); }
    void setKeyActive(int stack, int layer, bool on) { mStacks[stack].setActive(layer, on); }
    // By key: the first layer of that stack holding it; a line when none.
    void setKeyActiveByKey(int stack, int key, bool on);
    // setKeyActiveByKey(stack, k, false) for every key k, in one walk.
    void setEveryKeyInactive(int stack);
    bool isKeyActive(int stack, int key) const;
    void setBackground(int stack, int bkgd) { mBkgd[stack].setData(bkgd); }
    void setBkgdActive(int stack, bool on) { mBkgd[stack].setActive(on); }
    void setRampToUse(int ramp) { mRampToUse = ramp; }
    void setTransPVWMode(bool on) { mPvwTrans = on; }
    void setLayerPreviewOn(int key, bool on) { mLayerPreview[key] = on; }
    void setShowKeyOn(int key, bool on) { mShowKey[key] = on; }
    void setChromaKeyAutoSetupOn(int key, bool on) { mChromaAutoSetup[key] = on; }
    void setKeyOn(int key, bool on) { mKeyOn[key] = on; }
    // 0 ordinary, 1 external DPM; any other value prints a line.
    void setPGMOutputIncarnation(int incarnation);
    int getPGMOutputIncarnation() const { return mIncarnation; }
    void processKeyPreview(eShowPreviewKey kind);

    // Readers.
    int hcKey(int stack, int layer) const { return mStacks[stack].hcKey(layer); }
    bool hcKeyIsActive(int stack, int layer) const { return mStacks[stack].hcKeyIsActive(layer); }
    int hcBackground(int stack) const override { return mBkgd[stack].getData(); }
    bool hcBackgroundIsActive(int stack) const { return mBkgd[stack].isActive(); }
    int hcUseRamp() const override { return mRampToUse; }
    bool hcIsPvwTransOn() const override { return mPvwTrans; }

private:
    int mRampToUse = 0;
    bool mPvwTrans = false;
    std::array<CMEKeyStack, kNumKeyStacks> mStacks{};
    std::array<CMELayer<int>, kNumKeyStacks> mBkgd{};
    std::array<bool, kNumKeyersPerME> mLayerPreview{};
    std::array<bool, kNumKeyersPerME> mShowKey{};
    std::array<bool, kNumKeyersPerME> mChromaAutoSetup{};
    std::array<bool, kNumKeyersPerME> mKeyOn{};
    int mIncarnation = 0;
};
