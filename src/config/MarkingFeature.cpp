/*
 * Runs a panel set on the parameter the subclass picks and flags the file as changed when the
 * marking mode asks for it.
 */
#include "config/MarkingFeature.h"

#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"

CMarkingFeature::CMarkingFeature(CDeviceID did, SuiteIDType suite, const std::string& section,
                                 const std::string& tag, ObjMap* map, CFileSaveFlagIF* file,
                                 eMark mark, short unknownResult)
    : CSetOpFeature(did, suite, section, tag, kSurfaceA),
      mpMap(map),
      mRegs(map, this),
      mpFile(file),
      mMark(mark),
      mUnknownResult(unknownResult) {}

short CMarkingFeature::applySetOp(CPISetData& msg, SetOp set) {
    CParam* param = paramFor(msg);
    const short result = param ? (param->*set)(msg) : mUnknownResult;
    // A constrained set counts as accepted and marks the file. Under kEvery even a set without a
    // parameter does.
    const bool accepted = param && (result == kCPLSetSuccess || result == kCPLSetConstrained);
    if (mpFile && (mMark == eMark::kEvery || accepted))
        mpFile->dataHasChanged();
    return result;
}

