#include "config/ExtDPMSrcMappingPrefs.h"

#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "config/FileSaveFlagIF.h"
#include "config/ParamChange.h"
#include "config/ParamRegistrations.h"
#include "fileops/xml/XmlNode.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"

namespace {

constexpr EIDType kEIDDefaultSrcMap = static_cast<EIDType>(140);
constexpr EIDType kEIDUnitySrcMap = static_cast<EIDType>(141);

}  // namespace

CExtDPMSrcMappingPrefs::CExtDPMSrcMappingPrefs(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                               CFileSaveFlagIF* file)
    : CSetOpFeature(did, suite, "DpmSrcMappingPrefs", "", static_cast<CtrlSurfaceIndex>(0)),
      mpMap(map),
      mpFile(file),
      mDveIfOn(kPIDPeripheralSetupDveIfOn, CBoolean(true), ""),
      mControllingAux(kPIDIsDPMControllingAuxBuses, CBoolean(true), ""),
      mpRegs(new CParamRegistrations(map, this)) {
    mClassName = "CExtDPMSrcMappingPrefs";
    mEntries.create(*mpRegs, [this](int n) { return entryDevice(n); });
    const CDeviceID profileForm{CSuiteProfileDeviceID(did)};
    for (const CDeviceID& d : {profileForm, did}) {
        mpRegs->feature(d, mDveIfOn);
        mpRegs->feature(d, mControllingAux);
    }
    mpRegs->events(profileForm);
    mpRegs->events(did);
}

CExtDPMSrcMappingPrefs::~CExtDPMSrcMappingPrefs() {
    delete mpRegs;
}

CDeviceID CExtDPMSrcMappingPrefs::entryDevice(int n) const {
    return CDeviceID(CDeviceID(CSuiteProfileDeviceID(getDevice())),
                     CSourceID(static_cast<unsigned short>(n)));
}

unsigned short CExtDPMSrcMappingPrefs::DveToMeravoxSrcMap(long n) const {
    return mEntries.valueOf(n);
}

unsigned short CExtDPMSrcMappingPrefs::getDveSource(long s) const {
    return mEntries.entryHolding(s);
}

unsigned short CExtDPMSrcMappingPrefs::MeravoxToDveSrcMap(long s) const {
    switch (mDveType) {
        case 2:
            return s == 128 ? 0 : getDveSource(s);
        case 0:
        case 3:
        case 6:
            return s == 304 ? 0 : getDveSource(s);
        default:
            return 0;
    }
}

bool CExtDPMSrcMappingPrefs::isEventEnjoyable(EIDType eid) {
    return eid == kEIDDefaultSrcMap || eid == kEIDUnitySrcMap;
}

void CExtDPMSrcMappingPrefs::enjoyEvent(CpiEventData& event) {
    // Only events addressed to the device itself.
    if (event.getDevice() != getDevice().getID())
        return;
    if (event.getEid() == kEIDDefaultSrcMap) {
        restoreDefaultMapping();
        return;
    }
    if (event.getEid() != kEIDUnitySrcMap)
        return;
    if (mEntries.setUnity() && mpFile)
        mpFile->dataHasChanged();
}

short CExtDPMSrcMappingPrefs::setAbs(CPISetData& msg) {
    return applyPreferenceSet(mpMap, msg, &CAppObj::setAbs, mpFile);
}

short CExtDPMSrcMappingPrefs::applySetOp(CPISetData& msg, SetOp op) {
    if (msg.getPID() == kPIDPeripheralSetupDveIfOn)
        return kCPLSetUnsupported;
    return applyPreferenceSet(mpMap, msg, op, mpFile);
}

void CExtDPMSrcMappingPrefs::doSave(XMLNode& node) {
    node << mDveIfOn << mControllingAux;
    mEntries.save(node);
}

void CExtDPMSrcMappingPrefs::doLoad(XMLNode& node) {
    node >> mDveIfOn >> mControllingAux;
    mEntries.load(node);
}
