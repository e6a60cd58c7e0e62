/*
 * Switches and queries the layers of a key stack by key number, and can rebuild stack 1 as a
 * preview of stack 0. Lookups scan the layers for the key, so the layer order must be set before
 * them; a missing key only gives a warning line. The preview step also switches off layers in
 * stack 0, so key states set there afterwards can undo its result.
 */
#include "features/transition/PGMOutput.h"

#include <algorithm>

#include "runtime/ReportLine.h"

void CPGMOutput::setKeyActiveByKey(int stack, int key, bool on) {
    for (int layer = 0; layer < kNumKeyersPerME; ++layer) {
        if (mStacks[stack].hcKey(layer) == key) {
            mStacks[stack].setActive(layer, on);
            return;
        }
    }
    reportLine(kReportWarning, "CPGMOutput::setKeyActive: cannot find key %d in stack!\n", key);
}

void CPGMOutput::setEveryKeyInactive(int stack) {
    bool found[kNumKeyersPerME] = {};
    for (int layer = 0; layer < kNumKeyersPerME; ++layer) {
        const int key = mStacks[stack].hcKey(layer);
        // Only the first layer holding a key is cleared, as in setKeyActiveByKey; a duplicate
        // further on keeps its state.
        if (key >= 0 && key < kNumKeyersPerME && !found[key]) {
            found[key] = true;
            mStacks[stack].setActive(layer, false);
        }
    }
    for (int key = 0; key < kNumKeyersPerME; ++key)
        if (!found[key])
            reportLine(kReportWarning, "CPGMOutput::setKeyActive: cannot find key %d in stack!\n",
                       key);
}

bool CPGMOutput::isKeyActive(int stack, int key) const {
    for (int layer = 0; layer < kNumKeyersPerME; ++layer)
        if (mStacks[stack].hcKey(layer) == key)
            return mStacks[stack].hcKeyIsActive(layer);
    reportLine(kReportWarning, "CPGMOutput::isKeyActive: cannot find key %d in stack!\n", key);
    return false;
}

void CPGMOutput::setPGMOutputIncarnation(int incarnation) {
    if (incarnation < 0 || incarnation > 1) {
        reportLine(kReportWarning, "Unknown CPGMOutput avatar (%d)\n", incarnation);
        return;
    }
    // Reached only with 0 or 1; a refused value leaves the previous one in force.
    mIncarnation = incarnation;
}

void CPGMOutput::processKeyPreview(eShowPreviewKey kind) {
    auto any = [](const std::array<bool, kNumKeyersPerME>& flags) {
        return std::any_of(flags.begin(), flags.end(), [](bool b) { return b; });
    };
    // One kind wins for the whole pass: chroma setup, then show key, then layer preview.
    enum { kNone, kChroma, kShow, kLayer } preview = kNone;
    if (any(mChromaAutoSetup))
        preview = kChroma;
    else if (any(mShowKey))
        preview = kShow;
    else if (any(mLayerPreview))
        preview = kLayer;
    if (preview == kNone)
        return;
    for (int layer = 0; layer < kNumKeyersPerME; ++layer) {
        const int key = mStacks[0].hcKey(layer);
        mStacks[1].setKey(layer, key);
        mStacks[1].setActive(layer, false);
        // The layer is already copied and inactive; this keeps an out-of-range key from indexing
        // the flag arrays.
        if (key < 0 || key >= kNumKeyersPerME)
            continue;
        const bool flagged = preview == kChroma ? mChromaAutoSetup[key]
                             : preview == kShow ? mShowKey[key]
                                                : false;
        if (preview != kLayer) {
            if (flagged) {
                mStacks[1].setActive(layer, true);
                // With key 3 on layer 2, flagged but not on, layer 2 becomes active in stack 1 and
                // inactive in stack 0.
                if (!mKeyOn[key])
                    mStacks[0].setActive(layer, false);
            }
            continue;
        }
        if (kind == kPreviewWithOnKeys && mKeyOn[key])
            mStacks[1].setActive(layer, true);
        if (mLayerPreview[key]) {
            mStacks[1].setActive(layer, true);
            if (!mKeyOn[key])
                mStacks[0].setActive(layer, false);
        }
    }
    // Chroma setup leaves the background of stack 1 unchanged.
    if (preview == kShow)
        mBkgd[1].setData(kNoBackgroundLayer);
    else if (preview == kLayer)
        mBkgd[1].setData(mBkgd[0].getData());
}
