// CPanelProfile: the preferences of one control surface of a suite. So far
// only what the frame asks of them: the colour corrector's mode (gain or
// white) and which colour components move with red, green and blue. Panels
// set them like any parameter; the frame asks them by message
// (kIOCOpTypeGetParamVal with the PID). They are not kept on disk yet.
#pragma once

#include <array>

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"

class ObjMap;

class CPanelProfile : public CFeatureBase {
public:
    static constexpr unsigned short kPIDRGBColorCorrectorMode = 6115;
    static constexpr unsigned short kPIDCoupledWithRed = 6116;
    static constexpr unsigned short kPIDCoupledWithGreen = 6117;
    static constexpr unsigned short kPIDCoupledWithBlue = 6118;

    // The device of every surface's profile; each registers in its
    // surface's object map.
    static CDeviceID profileDevice();

    CPanelProfile(ObjMap* map, SuiteIDType suite, CtrlSurfaceIndex surface);
    ~CPanelProfile() override;
    CPanelProfile(const CPanelProfile&) = delete;
    CPanelProfile& operator=(const CPanelProfile&) = delete;

    eIOCReturnType processMsg(CFrameMsg& msg) override;

    short getRGBColorCorrectorMode() const { return mRGBMode.getVal(); }
    // The mask of the components coupled with component 0 red, 1 green,
    // 2 blue (bits red 1, green 2, blue 4).
    unsigned short getCoupledWith(int component) const;

private:
    ObjMap* mpObjMap;
    CParamState mRGBMode;
    CParamUInt16 mCoupledRed;
    CParamUInt16 mCoupledGreen;
    CParamUInt16 mCoupledBlue;
    std::array<CParamUInt16*, 3> mCoupled;
};
