#include "config/PanelProfile.h"

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"

CDeviceID CPanelProfile::profileDevice() {
    return CDeviceID(static_cast<eCtrlSurface>(0));
}

CPanelProfile::CPanelProfile(ObjMap* map, SuiteIDType suite, CtrlSurfaceIndex surface)
    : CFeatureBase(profileDevice(), suite, surface),
      mpObjMap(map),
      mRGBMode(kPIDRGBColorCorrectorMode, 0, 0, 1, "RGBColorCorrectorMode"),
      mCoupledRed(kPIDCoupledWithRed, 0, 0, 6, "RGBColorComponentsCoupledWithRed"),
      mCoupledGreen(kPIDCoupledWithGreen, 0, 0, 6, "RGBColorComponentsCoupledWithGreen"),
      mCoupledBlue(kPIDCoupledWithBlue, 0, 0, 6, "RGBColorComponentsCoupledWithBlue"),
      mCoupled{&mCoupledRed, &mCoupledGreen, &mCoupledBlue} {
    mClassName = "CPanelProfile";
    if (mpObjMap == nullptr)
        return;
    const CDeviceID did = getDevice();
    mpObjMap->registerParamRef(did, &mRGBMode, this);
    for (CParamUInt16* p : mCoupled)
        mpObjMap->registerParamRef(did, p, this);
    mpObjMap->registerMailBoxAppRef(did.getID(), this);
}

CPanelProfile::~CPanelProfile() {
    if (mpObjMap == nullptr)
        return;
    const CDeviceID did = getDevice();
    mpObjMap->unregisterAppObjRef(mRGBMode.getPID(), did);
    for (CParamUInt16* p : mCoupled)
        mpObjMap->unregisterAppObjRef(p->getPID(), did);
    mpObjMap->unregisterMailBoxAppRef(did.getID());
}

unsigned short CPanelProfile::getCoupledWith(int component) const {
    return component >= 0 && component < 3 ? mCoupled[static_cast<size_t>(component)]->getVal() : 0;
}

eIOCReturnType CPanelProfile::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeGetParamVal: {
            const auto pid = static_cast<unsigned short>(msg.getTargetPID());
            bool found = true;
            if (pid == kPIDRGBColorCorrectorMode)
                msg.setParamVal(static_cast<unsigned short>(mRGBMode.getVal()));
            else if (pid >= kPIDCoupledWithRed && pid <= kPIDCoupledWithBlue)
                msg.setParamVal(getCoupledWith(pid - kPIDCoupledWithRed));
            else
                found = false;
            msg.setOperationSuccess(found);
            return kIOCSuccess;
        }
        // Nothing is kept on disk yet: a save finds nothing to keep, a load
        // leaves the defaults.
        case kIOCOpTypeTestNVDirtyFlag:
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        case kIOCOpTypeNVSave:
            msg.setOperationSuccess(false);
            msg.setParamVal2(true);
            return kIOCSuccess;
        case kIOCOpTypeNVLoad:
        case kIOCOpTypeUserLoad:
        case kIOCOpTypeUserSave:
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        default:
            return processCommonMsgs(msg);
    }
}
