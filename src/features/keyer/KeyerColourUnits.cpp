/*
 * Passes each call on a keyer's colour side to the units it concerns: the bus to the video
 * processor and the colour corrector, the reset event to the corrector, E-MEM streaming to all
 * three.
 */
#include "features/keyer/KeyerColourUnits.h"

#include "fileops/xml/XmlNode.h"
#include "panellink/CpiEventData.h"

CKeyerColourUnits::CKeyerColourUnits(CDeviceID did, SuiteIDType suite, ObjMap* map, eLogicalMEId me,
                                     CAppObj* meApp, CChromaKeyOwnerIF* owner)
    : mChromaKeyer(did, suite, map, meApp, owner, me),
      mVideoProc(did, suite, map, meApp, nullptr),
      mRGBCorrector(did, suite, map, nullptr) {
    add(mChromaKeyer);
    add(mVideoProc);
    add(mRGBCorrector);
}

void CKeyerColourUnits::setXptBus(const CSourceVideoAdjustIF* bus) {
    mVideoProc.setXptBus(bus);
    mRGBCorrector.setXptBus(bus);
}

bool CKeyerColourUnits::enjoyEvent(CpiEventData& event) {
    // The event id alone decides the answer, so true says the event was handed on, not what the
    // corrector made of it.
    if (event.getEid() != CFrFeatureRGBColorCorrector::kEventSetDefault)
        return false;
    mRGBCorrector.enjoyEvent(event);
    return true;
}

void CKeyerColourUnits::doEMemSave(XMLNode& node) {
    node << static_cast<CEMemRegDiskOpsIF&>(mChromaKeyer)
         << static_cast<CEMemRegDiskOpsIF&>(mVideoProc)
         << static_cast<CEMemRegDiskOpsIF&>(mRGBCorrector);
}

void CKeyerColourUnits::doEMemLoad(XMLNode& node) {
    // Takes the units in the order the save wrote them, so a change to one list belongs in the
    // other too.
    node >> static_cast<CEMemRegDiskOpsIF&>(mChromaKeyer) >>
        static_cast<CEMemRegDiskOpsIF&>(mVideoProc) >>
        static_cast<CEMemRegDiskOpsIF&>(mRGBCorrector);
}
