#include "config/SuiteDefinition.h"

#include <initializer_list>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "config/SystemConfig.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"

namespace {

// 127.0.0.1 as a socket address field holds it: the first octet lowest.
constexpr unsigned long kLocalHostField = 0x0100007Ful;

unsigned nodeNumberOf(CDeviceID did) {
    return static_cast<unsigned>(did.getID() & 0xFF);
}

}  // namespace

CSuiteDefinition::CSuiteDefinition(CDeviceID did, ObjMap* map, CSystemConfig* config)
    : CSetOpFeature(did, "Node", std::to_string(nodeNumberOf(did) + 1).c_str()),
      mAddress(kPIDNodeIPAddress, 0, 0, 4294967295ul, ""),
      mName(kPIDName, kCPLWritable, "", ""),
      mSuite(kPIDSuiteNumber, 0, 0, 1, ""),
      mSurface(kPIDCtrlSurfaceNumber, 0, 0, 3, ""),
      mStartPort(kPIDStartPort, 1, 1, 8, ""),
      mEndPort(kPIDEndPort, 8, 1, 8, ""),
      mpMap(map),
      mpConfig(config) {
    mClassName = "CSuiteDefinition";
    if (nodeNumberOf(did) == 0) {
        // Node 0 is the frame itself.
        mAddress = kLocalHostField;
        mName = std::string("localHost");
    }
    if (mpMap)
        for (CParam* p : std::initializer_list<CParam*>{&mAddress, &mName, &mSuite, &mSurface,
                                                        &mStartPort, &mEndPort})
            mpMap->registerAppObjRef(did, p, this);
}

CSuiteDefinition::~CSuiteDefinition() {
    if (mpMap)
        for (PIDType pid : {kPIDNodeIPAddress, kPIDName, kPIDSuiteNumber, kPIDCtrlSurfaceNumber,
                            kPIDStartPort, kPIDEndPort})
            mpMap->unregisterAppObjRef(pid, getDevice());
}

short CSuiteDefinition::applySetOp(CPISetData& msg, SetOp op) {
    for (CParam* p : std::initializer_list<CParam*>{&mAddress, &mName, &mSuite, &mSurface,
                                                    &mStartPort, &mEndPort}) {
        if (p->getPID() != static_cast<unsigned short>(msg.getPID()))
            continue;
        // The parameter itself, never this node: the map sends its sets here.
        (p->*op)(msg);
        if (mpConfig)
            mpConfig->nodeDataHasChanged();
        return kCPLSetSuccess;
    }
    return kCPLSetUnsupported;
}

short CSuiteDefinition::setDetent(CPISetData&) {
    return kCPLSetUnsupported;
}

short CSuiteDefinition::setToggle(CPISetData&) {
    return kCPLSetUnsupported;
}

void CSuiteDefinition::doSave(XMLNode& node) {
    // The port range lasts until restart only.
    node << mAddress << mName << mSuite << mSurface;
}

void CSuiteDefinition::doLoad(XMLNode& node) {
    node >> mAddress >> mName >> mSuite >> mSurface;
}
