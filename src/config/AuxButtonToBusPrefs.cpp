/*
 * Gives the aux delegation buttons default buses from a layout picked by crossbar type, then
 * serves the stored choices through the object map. The constructor creates one parameter per
 * button and registers it under a device built from the object's own device and the button number.
 * setAbs finds the parameter again by the device in the message, while saving and loading walk the
 * array in button order.
 */
#include "config/AuxButtonToBusPrefs.h"

#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "config/ParamChange.h"
#include "config/ParameterChangeNotificationIF.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "panellink/CPISetData.h"

CAuxButtonToBusPrefs::CAuxButtonToBusPrefs(CDeviceID did, SuiteIDType suite,
                                           CtrlSurfaceIndex surface, ObjMap* map,
                                           CParameterChangeNotificationIF& owner)
    : CFeature(did, suite, "AuxBtnBusPrefs", "", surface), mpMap(map), mOwner(owner), mLimits{35,
                                                                                              35,
                                                                                              35,
                                                                                              35,
                                                                                              35,
                                                                                              34} {
    mClassName = "CAuxButtonToBusPrefs";
    CrossbarTypes type;
    eAuxBusDelegSection section;
    did.decode(type, section);
    // Has to run before the loop, because getButtonMappingDefault reads mLimits. A type outside 0
    // to 2 keeps the initial limits, whose lastDirect of 35 maps each button to the bus of its own
    // number.
    initMappingVariables(type);
    for (int b = 0; b < kNumButtons; ++b) {
        const std::string tag = "ButtonAuxBusID_" + std::to_string(b);
        mButtons[b] =
            new CParamState(kPIDButtonAuxBusID, getButtonMappingDefault(b), -1, 106, tag.c_str());
        if (mpMap)
            mpMap->registerAppObjRef(buttonDevice(b), mButtons[b], this);
    }
}

CAuxButtonToBusPrefs::~CAuxButtonToBusPrefs() {
    for (int b = 0; b < kNumButtons; ++b) {
        // Unregister before the delete, so the map is not left referring to a freed parameter.
        if (mpMap)
            mpMap->unregisterAppObjRef(kPIDButtonAuxBusID, buttonDevice(b));
        delete mButtons[b];
    }
}

void CAuxButtonToBusPrefs::initMappingVariables(CrossbarTypes type) {
    // In the third row first100 is 35, one past the last button, so no button there reaches the
    // range from 100.
    static constexpr SLimits kBySize[] = {
        {25, 26, 31, 32, 33, 34},
        {15, 16, 21, 22, 23, 24},
        {11, 35, 35, 12, 13, 14},
    };
    const int t = static_cast<int>(type);
    if (t >= 0 && t <= 2)
        mLimits = kBySize[t];
}

// With the first row, button 25 gives bus 25, 26 to 31 give 100 to 105, 32 and 33 give 96 and 97,
// and 34 gives 106. With the second row, buttons 25 to 34 pass no test and give -1.
short CAuxButtonToBusPrefs::getButtonMappingDefault(int b) const {
    if (b >= 0 && b <= mLimits.lastDirect)
        return static_cast<short>(b);
    if (b >= mLimits.first100 && b <= mLimits.last100)
        return static_cast<short>(b - mLimits.first100 + 100);
    if (b >= mLimits.first96 && b <= mLimits.last96)
        return static_cast<short>(b - mLimits.first96 + 96);
    if (b == mLimits.select106)
        return 106;
    return -1;
}

short CAuxButtonToBusPrefs::getButton(int b) const {
    return b >= 0 && b < kNumButtons ? mButtons[b]->hcGetVal() : -1;
}

CDeviceID CAuxButtonToBusPrefs::buttonDevice(int b) const {
    return CDeviceID(getDevice(), static_cast<eAuxBusDelegationButton>(b));
}

short CAuxButtonToBusPrefs::setAbs(CPISetData& msg) {
    if (msg.getPID() != kPIDButtonAuxBusID || mpMap == nullptr)
        return kCPLSetUnsupported;
    CParam* p =
        mpMap->getAppParamObject(kPIDButtonAuxBusID, msg.getDevice(), msg.getControlPointID());
    return p ? applyAbsAndNotify(*p, msg, mOwner) : -1;
}

void CAuxButtonToBusPrefs::doSave(XMLNode& node) {
    for (CParamState* p : mButtons)
        node << *p;
}

void CAuxButtonToBusPrefs::doLoad(XMLNode& node) {
    for (CParamState* p : mButtons)
        node >> *p;
}
