#include "config/SourceVideo.h"

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "config/SourceTypes.h"
#include "config/Sources.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"

CParamUInt16 makeCrosspointParam(unsigned short pid, unsigned short xpt) {
    const bool internal = xpt > srcnum::kLastExternalXpt;
    // One built without a crosspoint may go back to none: a load of its
    // default must not make it crosspoint 1.
    return CParamUInt16(pid, internal ? kCPLReadOnly : kCPLWritable, xpt, xpt == 0 ? 0 : 1,
                        internal ? srcnum::kLastXpt : srcnum::kLastExternalXpt, "");
}

CSourceVideo::CSourceVideo(CDeviceID did, CSources* owner, ObjMap* map, unsigned short xpt,
                           unsigned short right)
    : CFeature(did, "SourceVideo", "1"),
      mInput(makeCrosspointParam(kPIDSourceVideoInput, xpt)),
      mRight(makeCrosspointParam(kPIDSourceVideoRight, right)),
      mSource(CSources::sourceNumberOf(did)),
      mpOwner(owner),
      mpMap(map) {
    mClassName = "CSourceVideo";
    if (mpMap) {
        mpMap->registerAppObjRef(did, &mInput, this);
        mpMap->registerAppObjRef(did, &mRight, this);
    }
}

CSourceVideo::~CSourceVideo() {
    if (mpMap) {
        mpMap->unregisterAppObjRef(kPIDSourceVideoInput, getDevice());
        mpMap->unregisterAppObjRef(kPIDSourceVideoRight, getDevice());
    }
}

short CSourceVideo::set(CPISetData& msg, bool relative) {
    return CSources::setPartParam({&mInput, &mRight}, msg, relative, mpOwner);
}

short CSourceVideo::setAbs(CPISetData& msg) {
    return set(msg, false);
}

short CSourceVideo::setRel(CPISetData& msg) {
    return set(msg, true);
}

void CSourceVideo::doSave(XMLNode& node) {
    node << mInput << mRight;
}

void CSourceVideo::doLoad(XMLNode& node) {
    node >> mInput >> mRight;
}
