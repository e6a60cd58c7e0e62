// The overlays of one preview output (safe title and action areas, centre
// cross and user lines, 4:3 areas, screen-unit grid) with the M/E preview
// and viewer modes. A suite has eleven: 2m + p for logical M/E m and
// partition p, 10 for the switched preview. The positions follow the
// frame's aspect ratio.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "api/cpi/ParamChangeMark.h"
#include "api/cpi/ParamTypes.h"
#include "core/SetOpFeature.h"

class ObjMap;
class CFileSaveFlagIF;
class CParamRegistrations;
enum eAspectRatioChange : int;

class CSuitePreviewPrefs : public CSetOpFeature {
public:
    static constexpr int kNumPositions = 6;

    // file: marked for every change a panel makes (may be null).
    CSuitePreviewPrefs(CDeviceID did, SuiteIDType suite, ObjMap* map, CFileSaveFlagIF* file);
    ~CSuitePreviewPrefs() override;
    CSuitePreviewPrefs(const CSuitePreviewPrefs&) = delete;
    CSuitePreviewPrefs& operator=(const CSuitePreviewPrefs&) = delete;

    // aspect 0 4:3, 1 16:9.
    void setAspectRatio(bool is4x3, eAspectRatioChange change);
    void changeAspectRatio(int aspect, int change);
    bool is16x9Selected() const;

    bool hcSafeTitle() const { return mSafeTitleOn; }
    bool isCenterCrossOn() const { return mSafeUserLinesOn; }
    bool isSafe4x3TitleOn() const { return mSafe43TitleOn; }
    short hcMeViewerMode() const { return mMeViewerMode.hcGetVal(); }
    // As fractions of the half picture.
    float getCntrCrossH() const { return fraction(mUserLineH); }
    float getCntrCrossV() const { return fraction(mUserLineV); }
    float getSafeAreaLeft() const { return fraction(mSafeAreaLeft); }
    float getSafeAreaRight() const { return fraction(mSafeAreaRight); }
    float getSafeAreaTop() const { return fraction(mSafeAreaTop); }
    float getSafeAreaBottom() const { return fraction(mSafeAreaBottom); }
    // In screen units.
    float getSafeAreaLeftValue() const { return mSafeAreaLeft.hcGetVal(); }
    float getSafeAreaTopValue() const { return mSafeAreaTop.hcGetVal(); }
    // Moves with every change of any set's overlay values above (safe title
    // and areas, centre cross, 4:3 title), of their aspect, and when a set
    // comes or goes: what the outputs' safe titles read stands while it does.
    static uint32_t overlayCount() { return sOverlayMoves.load(std::memory_order_acquire); }

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    short applySetOp(CPISetData& msg, SetOp op) override;
    static float fraction(const CDualParamScreenUnit& p);

    ObjMap* mpMap;
    CFileSaveFlagIF* mpFile;
    CParamState mMePreviewMode;
    CParamState mMeViewerMode;
    CParamBool mIsolatedHoldToPvwOn;
    CParamBool mSafeTitleOn;
    CParamBool mSafeUserLinesOn;
    CDualParamScreenUnit mUserLineH;
    CDualParamScreenUnit mUserLineV;
    CDualParamScreenUnit mSafeAreaLeft;
    CDualParamScreenUnit mSafeAreaRight;
    CDualParamScreenUnit mSafeAreaTop;
    CDualParamScreenUnit mSafeAreaBottom;
    CParamBool mSafe43TitleOn;
    CParamBool mSafeActionOn;
    CParamBool mSafeCenterOn;
    CParamBool mSafeScreenUnitGridOn;
    CParamBool mSafe43ActionOn;
    CParamRegistrations* mpRegs;
    // Only counted, never taken.
    CParamChangeMark mOverlayMark;
    static void noteOverlaysMoved() { sOverlayMoves.fetch_add(1, std::memory_order_release); }
    static inline std::atomic<uint32_t> sOverlayMoves{0};
};
