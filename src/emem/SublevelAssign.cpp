#include "emem/SublevelAssign.h"

CEMemSublevelLevelIF* CSublevelAssign::getLevelPtr(SuiteIDType suite) {
    return mpServices ? mpServices->getEMemLevel(mDeviceID, suite) : nullptr;
}

eSublevelAssociationState CSublevelAssign::acquireAssociationState(SuiteIDType suite) {
    mAssociationState =
        mpServices ? mpServices->getAssociationState(mDeviceID, suite) : kSublevelNotAssigned;
    return mAssociationState;
}
