/*
 * Finds the level and association state of a sublevel by asking the services object, and reports
 * changes of a delegate switch to its sublevel. The switch's handlers let CParamBool change the
 * value first and then pass the switch to setSublevelDelegated, so the sublevel reads the new
 * value.
 */
#include "emem/SublevelAssign.h"

#include "emem/EMemSublevel.h"
#include "panellink/CPISetData.h"

CEMemSublevelLevelIF* CSublevelAssign::getLevelPtr(SuiteIDType suite) {
    return mpServices ? mpServices->getEMemLevel(mDeviceID, suite) : nullptr;
}

eSublevelAssociationState CSublevelAssign::acquireAssociationState(SuiteIDType suite) {
    // Without services the remembered state falls back to kSublevelNotAssigned, replacing whatever
    // an earlier call had stored.
    mAssociationState =
        mpServices ? mpServices->getAssociationState(mDeviceID, suite) : kSublevelNotAssigned;
    return mAssociationState;
}

namespace {

CPISetData setRequest(unsigned short pid, bool on) {
    CPISetData data(static_cast<PIDType>(pid), 0, kCpl2Absolute, true);
    data.setVal(on);
    return data;
}

}  // namespace

short CDelegateSublevelParamBool::setAbs(CPISetData& msg) {
    const bool before = *this;
    const short r = CParamBool::setAbs(msg);
    // An absolute set that leaves the value as it was stays quiet; setRel and setToggle report
    // regardless.
    if (static_cast<bool>(*this) != before)
        mSublevel.setSublevelDelegated(*this);
    return r;
}

short CDelegateSublevelParamBool::setRel(CPISetData& msg) {
    const short r = CParamBool::setRel(msg);
    mSublevel.setSublevelDelegated(*this);
    return r;
}

// The base's detent goes through the factory-default handler: one notice.
short CDelegateSublevelParamBool::setDetent(CPISetData& msg) {
    mInBaseHandler = true;
    const short r = CParamBool::setDetent(msg);
    mInBaseHandler = false;
    mSublevel.setSublevelDelegated(*this);
    return r;
}

short CDelegateSublevelParamBool::setToFactoryDefault(CPISetData& msg) {
    const short r = CParamBool::setToFactoryDefault(msg);
    if (!mInBaseHandler)
        mSublevel.setSublevelDelegated(*this);
    return r;
}

short CDelegateSublevelParamBool::setToggle(CPISetData& msg) {
    const short r = CParamBool::setToggle(msg);
    mSublevel.setSublevelDelegated(*this);
    return r;
}

CDelegateSublevelParamBool& CDelegateSublevelParamBool::operator=(bool on) {
    CPISetData data = setRequest(getPID(), on);
    // Goes through the override, so assigning the current value tells nobody.
    setAbs(data);
    return *this;
}

void CDelegateSublevelParamBool::set(bool on) {
    CPISetData data = setRequest(getPID(), on);
    // The qualified call bypasses the override above, which would report the change back to the
    // sublevel.
    CParamBool::setAbs(data);
}

void CDelegateSublevelParamBool::setToDefault() {
    CParamBool::setToDefault();
    mSublevel.setSublevelDelegated(*this);
}
