#include "features/keyer/FrFeatureKeyer.h"

#include "core/FrameMsg.h"
#include "features/keyer/KeyerColourUnits.h"
#include "features/transition/KeyRamp.h"
#include "fileops/xml/XmlNode.h"
#include "ids/SuiteID.h"

CFrFeatureKeyer::CFrFeatureKeyer(CDeviceID did, SuiteIDType suite, ObjMap* map, eLogicalMEId me,
                                 KeyerIDType keyer)
    : CFeature(did, suite, kSection, "", kSurfaceA),
      mME(me),
      mKeyer(keyer),
      mpKeyRamp(std::make_unique<CKeyRamp>(did, suite, map, me, keyer)),
      mpColour(std::make_unique<CKeyerColourUnits>(did, suite, map, me)) {
    mClassName = "CFrFeatureKeyer";
}

CFrFeatureKeyer::~CFrFeatureKeyer() = default;

// The source memory has no records yet: its section carries nothing.
void CFrFeatureKeyer::doSave(XMLNode&) {}

void CFrFeatureKeyer::doLoad(XMLNode&) {}

eIOCReturnType CFrFeatureKeyer::processMsg(CFrameMsg& msg) {
    const eIOCOpType op = msg.getOperationType();
    if (op != kIOCOpTypeUserSave && op != kIOCOpTypeUserLoad)
        return processCommonMsgs(msg);
    XMLNode* node = msg.getXmlNode();
    if (node == nullptr || node->isEmpty()) {
        msg.setOperationSuccess(false);
        return kIOCSuccess;
    }
    if (op == kIOCOpTypeUserSave)
        *node << static_cast<CFileOpsSaveLoadXmlIF&>(*this);
    else
        *node >> static_cast<CFileOpsSaveLoadXmlIF&>(*this);
    msg.setOperationSuccess(true);
    return kIOCSuccess;
}
