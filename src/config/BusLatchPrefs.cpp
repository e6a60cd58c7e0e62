/*
 * Keeps two panel settings of one bus as parameters, registered in the object map under the same
 * device and told apart by parameter ID. Sets go through applyAbsAndNotify with the owner, and
 * loading can leave out either setting according to the shared file flags.
 */
#include "config/BusLatchPrefs.h"

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "config/ParamChange.h"
#include "config/ParameterChangeNotificationIF.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"

// The flags and the owner are held by reference, so both must outlive this object. Both settings
// start at 0; the latch mode runs to 1 and the double click action to 6.
CBusLatchPrefs::CBusLatchPrefs(CDeviceID did, SuiteIDType suite, CtrlSurfaceIndex surface,
                               ObjMap* map, CFileOpsFlags& flags,
                               CParameterChangeNotificationIF& owner)
    : CFeature(did, suite, "BusLatchPrefs", "", surface),
      mpMap(map),
      mFlags(flags),
      mOwner(owner),
      mLatchMode(kPIDPanelLatchMode, 0, 0, 1, ""),
      mDoubleClick(kPIDCrossbarSourceDoubleClickAction, 0, 0, 6, "") {
    mClassName = "CBusLatchPrefs";
    if (mpMap) {
        mpMap->registerAppObjRef(did, &mLatchMode, this);
        mpMap->registerAppObjRef(did, &mDoubleClick, this);
    }
}

CBusLatchPrefs::~CBusLatchPrefs() {
    if (mpMap) {
        mpMap->unregisterAppObjRef(kPIDPanelLatchMode, getDevice());
        mpMap->unregisterAppObjRef(kPIDCrossbarSourceDoubleClickAction, getDevice());
    }
}

short CBusLatchPrefs::setAbs(CPISetData& msg) {
    CParamState* p = msg.getPID() == kPIDPanelLatchMode                    ? &mLatchMode
                     : msg.getPID() == kPIDCrossbarSourceDoubleClickAction ? &mDoubleClick
                                                                           : nullptr;
    if (p == nullptr)
        return kCPLSetUnsupported;
    return applyAbsAndNotify(*p, msg, mOwner);
}

void CBusLatchPrefs::doSave(XMLNode& node) {
    node << mLatchMode << mDoubleClick;
}

void CBusLatchPrefs::doLoad(XMLNode& node) {
    // Each setting has its own flag bit, so one can be loaded while the other keeps its current
    // value. Saving writes both regardless of the flags.
    if (mFlags.loadSection(kSkipLatchMode))
        node >> mLatchMode;
    if (mFlags.loadSection(kSkipDoubleClick))
        node >> mDoubleClick;
}
