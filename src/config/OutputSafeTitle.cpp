/*
 * Copies the safe title overlay of one mapped output from a suite profile, and packs two change
 * counts into one number. A caller that keeps the number can tell from a different one that its
 * reading may be out of date.
 */
#include "config/OutputSafeTitle.h"

#include "config/MappedOutput.h"
#include "config/SuitePreviewPrefs.h"
#include "config/SuiteProfile.h"

bool readOutputSafeTitle(const CMappedOutput& output, const CSuiteProfile& profile,
                         CBusServices::SafeTitleParams& t) {
    // A switched preview output takes the suite's set 10, a logical source
    // its fixed preview's set.
    const CSuitePreviewPrefs* prefs = nullptr;
    if (output.getOrigin() == CMappedOutput::kOriginSwitchedPreview)
        prefs = profile.getPreviewPrefs(CSuiteProfile::kNumPreviewSets - 1);
    else if (output.getOrigin() == CMappedOutput::kOriginSource)
        prefs = profile.hcGetPvwPrefs(output.getOriginNumber());
    // Leaves t untouched, so the caller's old values are still in it.
    if (!prefs)
        return false;
    t.safeTitleOn = prefs->hcSafeTitle();
    t.safeAreaLeft = prefs->getSafeAreaLeft();
    t.safeAreaRight = prefs->getSafeAreaRight();
    t.safeAreaTop = prefs->getSafeAreaTop();
    t.safeAreaBottom = prefs->getSafeAreaBottom();
    t.centerCrossOn = prefs->isCenterCrossOn();
    t.centerCrossH = prefs->getCntrCrossH();
    t.centerCrossV = prefs->getCntrCrossV();
    t.safe4x3TitleOn = prefs->isSafe4x3TitleOn();
    return true;
}

uint64_t outputSafeTitleMoves() {
    // Widened before the shift, or the settings count would be lost: counts 2 and 5 give
    // 0x200000005.
    return uint64_t{CMappedOutput::settingsCount()} << 32 | CSuitePreviewPrefs::overlayCount();
}
