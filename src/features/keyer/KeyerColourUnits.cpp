#include "features/keyer/KeyerColourUnits.h"

#include "fileops/xml/XmlNode.h"
#include "panellink/CpiEventData.h"

CKeyerColourUnits::CKeyerColourUnits(CDeviceID did, SuiteIDType suite, ObjMap* map, eLogicalMEId me,
                                     CAppObj* meApp, CChromaKeyOwnerIF* owner)
    : mChromaKeyer(did, suite, map, meApp, owner, me),
      mVideoProc(did, suite, map, meApp, nullptr),
      mRGBCorrector(did, suite, map, nullptr) {}

void CKeyerColourUnits::setXptBus(const CSourceVideoAdjustIF* bus) {
    mVideoProc.setXptBus(bus);
    mRGBCorrector.setXptBus(bus);
}

bool CKeyerColourUnits::enjoyEvent(CpiEventData& event) {
    if (event.getEid() != CFrFeatureRGBColorCorrector::kEventSetDefault)
        return false;
    mRGBCorrector.enjoyEvent(event);
    return true;
}

void CKeyerColourUnits::interpolate(CInterpParams& p) {
    mChromaKeyer.interpolate(p);
    mVideoProc.interpolate(p);
    mRGBCorrector.interpolate(p);
}

void CKeyerColourUnits::learnRegister(CKfLearnSubOp& op) {
    mChromaKeyer.learnRegister(op);
    mVideoProc.learnRegister(op);
    mRGBCorrector.learnRegister(op);
}

void CKeyerColourUnits::recallRegister(const CKfCellID& cell) {
    mChromaKeyer.recallRegister(cell);
    mVideoProc.recallRegister(cell);
    mRGBCorrector.recallRegister(cell);
}

void CKeyerColourUnits::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    mChromaKeyer.xferRegister(from, to);
    mVideoProc.xferRegister(from, to);
    mRGBCorrector.xferRegister(from, to);
}

void CKeyerColourUnits::undoRegister(const CKfCellID& cell) {
    mChromaKeyer.undoRegister(cell);
    mVideoProc.undoRegister(cell);
    mRGBCorrector.undoRegister(cell);
}

void CKeyerColourUnits::undoCWB() {
    mChromaKeyer.undoCWB();
    mVideoProc.undoCWB();
    mRGBCorrector.undoCWB();
}

void CKeyerColourUnits::clearWorkBuffer(eClearWorkBuffer mode) {
    mChromaKeyer.clearWorkBuffer(mode);
    mVideoProc.clearWorkBuffer(mode);
    mRGBCorrector.clearWorkBuffer(mode);
}

void CKeyerColourUnits::doEMemSave(XMLNode& node) {
    node << static_cast<CEMemRegDiskOpsIF&>(mChromaKeyer)
         << static_cast<CEMemRegDiskOpsIF&>(mVideoProc)
         << static_cast<CEMemRegDiskOpsIF&>(mRGBCorrector);
}

void CKeyerColourUnits::doEMemLoad(XMLNode& node) {
    node >> static_cast<CEMemRegDiskOpsIF&>(mChromaKeyer) >>
        static_cast<CEMemRegDiskOpsIF&>(mVideoProc) >>
        static_cast<CEMemRegDiskOpsIF&>(mRGBCorrector);
}
