#include "extctl/GpiOutputManager.h"

#include "api/cpi/ObjMap.h"
#include "ids/PIDType.h"

CGpiOutputManager* CGpiOutputManager::spInstance = nullptr;

CGpiOutputManager::CGpiOutputManager(ObjMap* map)
    : CFeatureBase(CDeviceID(static_cast<eGpiOutputDeviceType>(6), static_cast<eGPIOutType>(0))),
      mpMap(map),
      mPhysicalCount(kPIDGpiOutPhysicalCount, kCPLReadOnly, kNumPhysical, 0, 65535, "") {
    mClassName = "CGpiOutputManager";
    for (int p = 0; p < kNumPhysical; ++p)
        mHolders[p] = p < kSuite1Outputs ? Holder{kSuite1, p} : Holder{kSuite2, p - kSuite1Outputs};
    if (mpMap) {
        mpMap->registerParamRef(getDevice(), &mPhysicalCount, this);
        mpMap->registerMailBoxAppRef(getDevice().getID(), this);
    }
    spInstance = this;
}

CGpiOutputManager::~CGpiOutputManager() {
    if (spInstance == this)
        spInstance = nullptr;
    if (mpMap) {
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
        mpMap->unregisterAppObjRef(kPIDGpiOutPhysicalCount, getDevice());
    }
}

int CGpiOutputManager::physicalFor(SuiteIDType suite, int logical) const {
    for (int p = 0; p < kNumPhysical; ++p)
        if (mHolders[p].suite == suite && mHolders[p].logical == logical)
            return p;
    return -1;
}
