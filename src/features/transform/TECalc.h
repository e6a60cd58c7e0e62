// CTECalc: the calculation of one transform-engine channel. Once per field,
// while a keyer or background holds the channel, it turns the requester's
// transform and effects records (and the global transform of its
// partition) into the channel's low-level record for the TE hardware, and
// writes the reference matrices back for the transform features. Every
// matrix is a member: a field's calculation allocates nothing.
#pragma once

#include <string>

#include "features/transform/Matrix.h"
#include "features/transform/MatrixF.h"
#include "features/transform/TEPayload.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaHAL/TELL.h"

class CTETransformInfo;
class CTERefInfo;

class CTECalc {
public:
    // Sector codes of the on-screen tally (as in line clipping).
    static constexpr unsigned short kOnScreen = 0;
    static constexpr unsigned short kOffLeft = 1;
    static constexpr unsigned short kOffRight = 2;
    static constexpr unsigned short kOffBelow = 4;
    static constexpr unsigned short kOffAbove = 8;

    static constexpr double mkPerspDefaultRecipFor4X3 = 16.666666666666668;
    static constexpr double mkPerspDefaultRecipFor16X9 = 60.975609756097555;

    // The screen of the tests, per aspect: the nominal screen with a margin.
    static constexpr float k4x3X = 4.0677967f;
    static constexpr float k4x3Y = 3.0375001f;
    static constexpr float k16x9X = 16.410257f;
    static constexpr float k16x9Y = 9.23077f;

    // The reference standard and scan type the field runs in; the frame's
    // come from the video reference.
    class VideoIF {
    public:
        virtual ~VideoIF() = default;
        virtual eRefType detectedVerticalResolution() const = 0;
        virtual int scanType() const = 0;
    };

    CTECalc();
    CTECalc(const CTECalc&) = delete;
    CTECalc& operator=(const CTECalc&) = delete;

    // False (and a line) for an empty payload, which changes nothing.
    bool AssignTEtoController(const CTEPayload* payload);
    void ReleaseTEtoController();
    bool isLoaded() const { return mpTransInfo != nullptr; }
    eTEHalChanID getTEHalChanId() const { return mTEChanId; }
    ePhysicalMEId getPhysicalMEId() const { return mPhysMEId; }
    eMEBusIDType getBusId() const { return mBusId; }
    const CTELL& getTELLref() const { return mTELL; }

    // One field's calculation of a loaded channel; video null: the frame's.
    void CalcTEResults(const VideoIF* video = nullptr);
    // The channel's debug line, empty when it holds no TE channel.
    std::string debugLine(int channel) const;
    void dumpResults() const;

    static float rescaleCropSoftness(float s) { return s; }
    // The screen constants of the crop output; false for a reference the
    // aspect has no margins for (the fallback margins are given).
    static bool calcCropAdjustments(int aspect, eRefType ref, float size, float& halfWidth,
                                    float& halfHeight, float& edgeX, float& edgeY, float& sizeEdge);
    // 0 the viewer is on the normal's side, 1 behind it, 2 edge on.
    static int calcNearerSide(const CVector4& eye, const CVector4& centre, const CVector4& normal);

    // Corner pinning and the on-screen tally, on this channel's aspect and
    // effects record.
    unsigned short getSectorCode(double x, double y) const;
    bool segmentIntersectsScreen(double x1, double y1, double x2, double y2) const;
    static bool imageSurroundsOrigin(double x1, double y1, double x2, double y2, double x3,
                                     double y3, double x4, double y4);
    bool calcOnScreenTally();
    // False when the points were degenerate or the aspect unknown: m stays.
    bool RecoverProjectionMatrix(double x0, double y0, double x1, double y1, double x2, double y2,
                                 double x3, double y3, CMatrix4x4& m);
    // False when the point has no finite projection: x and y stay.
    bool ProjectPoint(double& x, double& y, const CMatrix4x4& m);
    void calcSourceCornerPin(CMatrix4x4& m);

    // For tests and the bench: the calculation's state.
    const CMatrix4x4& result() const { return mResult; }
    const CMatrix4x4& shadowResult() const { return mShadowResult; }
    bool frontNear() const { return mFrontNear; }
    bool forceOffscreen() const { return mForceOffscreen; }
    bool globalChanged() const { return mGlobalChanged; }
    double perspZ() const { return mPerspZ; }
    void setAspect(int aspect) { mAspect = aspect; }
    void setFrills(const CTEFrills* frills) { mpFrills = frills; }

private:
    // Problems a field can meet; each is reported when it starts, not again
    // while it lasts.
    enum eWarning : unsigned {
        kWarnRef16x9 = 1u << 0,
        kWarnRef4x3 = 1u << 1,
        kWarnZeroW = 1u << 2,
        kWarnPinAspect = 1u << 3,
    };

    void inputLocaleValues();
    void inputGlobalValues();
    void formResults(bool shadowOn);
    void facingAndReversals();
    void outputResults(const VideoIF& video);
    void outputResultsToTransformEngineLowerLevel(const VideoIF& video);
    void outputResultsToLocaleTERef();
    void outputResultsToGlobalTERef();
    void outputFreeze(const CTEFrills& f, const VideoIF& video);
    void reportWarnings();

    CTETransformInfo* mpTransInfo;
    CTETransformInfo* mpGlobalTransInfo;
    CTETransformInfo* mpPrimaryTransInfo;
    CTETransformInfo* mpSecondaryTransInfo;
    const CTEFrills* mpFrills;
    CTERefInfo* mpRefInfo;
    CTERefInfo* mpGlobalRefInfo;
    CTERefInfo* mpPrimaryRefInfo;
    CTERefInfo* mpSecondaryRefInfo;
    CTELL mTELL;
    CMatrix4x4Scale mPictureScale;
    CMatrix4x4Scale mShadowScale;
    CMatrix4x4SkewXY mSkew;
    CMatrix4x4Translate mAxis;
    CMatrix4x4Spin mTargetSpin;
    CMatrix4x4Spin mSourceSpin;
    CMatrix4x4Rotate mRotate;
    CMatrix4x4Translate mLocate;
    CMatrix4x4 mResult;
    CMatrix4x4 mShadowResult;
    CMatrix4x4Perspective mPerspMatrix;
    double mPerspX;
    double mPerspY;
    double mPerspZ;
    double mPerspRecip;
    CMatrix4x4Scale mGlobalScale;
    CMatrix4x4Translate mGlobalAxis;
    CMatrix4x4Spin mGlobalSourceSpin;
    CMatrix4x4Spin mGlobalTargetSpin;
    CMatrix4x4Rotate mGlobalRotate;
    CMatrix4x4Translate mGlobalLocate;
    CMatrix4x4Translate mPostTranslate;
    CMatrix4x4 mLocalResult;
    CMatrix4x4 mLocalShadowResult;
    CMatrix4x4 mGlobalResult;
    bool mFrontNear;
    bool mForceOffscreen;
    bool mGlobalOn;
    bool mGlobalChanged;
    int mAspect;
    CVectorQuat mGlobalQuat;
    unsigned short mStrobeOnCount;
    unsigned short mStrobeOffCount;
    bool mStrobeWasOn;
    ePhysicalMEId mPhysMEId;
    eMEBusIDType mBusId;
    eTEHalChanID mTEChanId;
    unsigned mWarnings;
    unsigned mLastWarnings;
};
