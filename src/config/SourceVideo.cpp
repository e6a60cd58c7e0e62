#include "config/SourceVideo.h"

#include "api/cpi/ParamXml.h"
#include "fileops/xml/XmlNode.h"

CSourceVideo::CSourceVideo(CDeviceID did, CSources* owner, ObjMap* map, unsigned short xpt,
                           unsigned short right)
    : CSourcePart(did, "SourceVideo", owner, map, kPIDSourceVideoInput, xpt, kPIDSourceVideoRight,
                  right) {
    mClassName = "CSourceVideo";
}

void CSourceVideo::doSave(XMLNode& node) {
    node << mInput << mRight;
}

void CSourceVideo::doLoad(XMLNode& node) {
    node >> mInput >> mRight;
}
