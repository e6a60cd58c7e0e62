#include "config/DveType.h"

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "fileops/xml/XmlNode.h"

CDveType::CDveType(CDeviceID did, ObjMap* map, CSources* owner)
    : CFeature(did, "DveCtrl", "1"),
      mDevice(kPIDSourceDeviceNumber, 0, 0, 1, ""),
      mChannel(kPIDSourceChannel, 18, 0, 21, ""),
      mpOwner(owner),
      mpMap(map) {
    mClassName = "CDveType";
    if (mpMap) {
        mpMap->registerParamRef(did, &mDevice, this);
        mpMap->registerParamRef(did, &mChannel, this);
    }
}

CDveType::~CDveType() {
    if (mpMap) {
        mpMap->unregisterAppObjRef(kPIDSourceDeviceNumber, getDevice());
        mpMap->unregisterAppObjRef(kPIDSourceChannel, getDevice());
    }
}

bool CDveType::isLogicalChannel() const {
    const short channel = mChannel.hcGetVal();
    return channel >= 10 && channel <= 17;
}

void CDveType::doSave(XMLNode& node) {
    node << mDevice << mChannel;
}

void CDveType::doLoad(XMLNode& node) {
    node >> mDevice >> mChannel;
}
