#include "config/MarkingFeature.h"

#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"

CMarkingFeature::CMarkingFeature(CDeviceID did, SuiteIDType suite, const std::string& section,
                                 const std::string& tag, ObjMap* map, CFileSaveFlagIF* file,
                                 eMark mark, short unknownResult)
    : CFeature(did, suite, section, tag, kSurfaceA),
      mpMap(map),
      mRegs(map, this),
      mpFile(file),
      mMark(mark),
      mUnknownResult(unknownResult) {}

short CMarkingFeature::apply(CPISetData& msg, short (CAppObj::*set)(CPISetData&)) {
    CParam* param = paramFor(msg);
    const short result = param ? (param->*set)(msg) : mUnknownResult;
    const bool accepted = param && (result == kCPLSetSuccess || result == kCPLSetConstrained);
    if (mpFile && (mMark == eMark::kEvery || accepted))
        mpFile->dataHasChanged();
    return result;
}

short CMarkingFeature::setAbs(CPISetData& msg) {
    return apply(msg, &CAppObj::setAbs);
}
short CMarkingFeature::setRel(CPISetData& msg) {
    return apply(msg, &CAppObj::setRel);
}
short CMarkingFeature::setDetent(CPISetData& msg) {
    return apply(msg, &CAppObj::setDetent);
}
short CMarkingFeature::setToFactoryDefault(CPISetData& msg) {
    return apply(msg, &CAppObj::setToFactoryDefault);
}
short CMarkingFeature::setToggle(CPISetData& msg) {
    return apply(msg, &CAppObj::setToggle);
}
