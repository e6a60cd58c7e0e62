/*
 * Holds the router settings of one source and passes its requests on to a single process-wide
 * connection. A destination name arriving through setAbs() is cut to length, stored and then
 * reported to the router; the source requests go straight through with the number the caller
 * gives. Of the three parameters, only the destination name goes to the file.
 */
#include "config/RouterType.h"

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "config/SourceTypes.h"
#include "config/Sources.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"

namespace {

class CNullRouter : public CRouterConnectionIF {
public:
    void updateDestinationStatus(const std::string&) override {}
    void setDefined(unsigned short, bool) override {}
    void acquireRouterSrc(unsigned short, SuiteIDType) override {}
    void releaseRouterSrcAcquistion(unsigned short) override {}
};

CNullRouter gNullRouter;
// Never null, since setRouterConnection() swaps a null for gNullRouter; that is why
// getRouterConnection() may dereference it unchecked. The pointer does not own its router, so a
// router must be replaced here before it is destroyed.
CRouterConnectionIF* gpRouter = &gNullRouter;

}  // namespace

CRouterType::CRouterType(CDeviceID did, ObjMap* map, CSources* owner)
    : CFeature(did, "RouterCtrl", "1"),
      mDestName(kPIDRouterTypeRouterDestinationName, kCPLWritable, "", ""),
      mRmemPvwName(kPIDRMemSourcePreview, kCPLWritable, "", ""),
      mDestError(kPIDRouterDestinationError, kCPLWritable, true, ""),
      mpOwner(owner),
      mpMap(map),
      mSource(CSources::sourceNumberOf(did)),
      mExtDevConnected(false) {
    mClassName = "CRouterType";
    if (mpMap) {
        mpMap->registerAppObjRef(did, &mDestName, this);
        mpMap->registerParamRef(did, &mRmemPvwName, this);
        mpMap->registerParamRef(did, &mDestError, this);
    }
}

CRouterType::~CRouterType() {
    // Without a map the constructor registered nothing. The IDs listed here must match the three
    // registered there.
    if (mpMap)
        for (PIDType pid : {kPIDRouterTypeRouterDestinationName, kPIDRMemSourcePreview,
                            kPIDRouterDestinationError})
            mpMap->unregisterAppObjRef(pid, getDevice());
}

void CRouterType::setRouterConnection(CRouterConnectionIF* router) {
    gpRouter = router ? router : &gNullRouter;
}

CRouterConnectionIF& CRouterType::getRouterConnection() {
    return *gpRouter;
}

short CRouterType::setAbs(CPISetData& msg) {
    // Any other parameter is left alone and still answered with success.
    if (msg.getPID() == kPIDRouterTypeRouterDestinationName)
        setDestName(msg.getVal(std::string()));
    return kCPLSetSuccess;
}

void CRouterType::setDestName(const std::string& name) {
    // The router gets the shortened name too, because updateDestinationStatus() reads it back from
    // mDestName.
    mDestName = name.substr(0, srcnum::kDestNameLength);
    updateDestinationStatus();
}

void CRouterType::updateDestinationStatus() {
    getRouterConnection().updateDestinationStatus(getDestName());
}

void CRouterType::updateRouterSrcDefined(unsigned short source, bool defined) {
    getRouterConnection().setDefined(source, defined);
}

void CRouterType::acquireRouterSrc(unsigned short source, SuiteIDType suite) {
    getRouterConnection().acquireRouterSrc(source, suite);
}

void CRouterType::releaseRouterSrcAcquistion(unsigned short source) {
    getRouterConnection().releaseRouterSrcAcquistion(source);
}

void CRouterType::doSave(XMLNode& node) {
    node << mDestName;
}

void CRouterType::doLoad(XMLNode& node) {
    node >> mDestName;
}
