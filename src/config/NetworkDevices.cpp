/*
 * Builds the router interface and the remote aux panels, registers their parameters and streams
 * them through XML, each device followed by its own host address. A remote aux panel takes sets of
 * its configured flag and surface through setAbs, and receives its button maps as a pointer inside
 * a frame message. Bus lookups depend on those maps, and loading a panel depends on the shared
 * file flags.
 */
#include "config/NetworkDevices.h"

#include "api/cpi/ParamXml.h"
#include "config/RemAuxMaps.h"
#include "core/FrameMsg.h"
#include "fileops/xml/FileOpsFlags.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"

namespace {

void streamHost(XMLNode& node, CHostParams& host, bool save) {
    // The tag is set before either direction, so that the host section is written and looked up
    // under the same one.
    host.getFeatureFileOps().setTag("1");
    if (save)
        node << static_cast<CFileOpsSaveLoadXmlIF&>(host);
    else
        node >> static_cast<CFileOpsSaveLoadXmlIF&>(host);
}

}  // namespace

// ---- CHostParams

CHostParams::CHostParams(CDeviceID did, ObjMap*)
    : CFeature(did, "HostParams", "1"),
      mHostAddress(kPIDHostIpAddressLocal, 1, 1, 4294967295ul, "") {
    mClassName = "CHostParams";
}

void CHostParams::doSave(XMLNode& node) {
    node << mHostAddress;
}

void CHostParams::doLoad(XMLNode& node) {
    node >> mHostAddress;
}

// ---- CRouterDevice

CRouterDevice::CRouterDevice(CDeviceID did, ObjMap* map)
    : CFeature(did, "RouterIF", "1"),
      mProtocol(kPIDRouterIfProtocol, 0, 0, 5, ""),
      mOn(kPIDPeripheralSetupRouterIfOn, false, ""),
      mPrimary(kPIDRouterTypeRouterIPAddress, std::string(), ""),
      mSecondary(kPIDRouterTypeRouterIPAddress, std::string(), "RouterTypeRouterIPAddressSec"),
      mHost(did, map),
      mRegs(map, this) {
    mClassName = "CRouterDevice";
    // One PID, told apart by the device each address is registered under.
    mRegs.direct(CDeviceID(static_cast<eExternalDeviceType>(5), CInstanceID(0)), mPrimary);
    mRegs.direct(CDeviceID(static_cast<eExternalDeviceType>(5), CInstanceID(1)), mSecondary);
}

void CRouterDevice::doSave(XMLNode& node) {
    node << mProtocol << mOn << mPrimary << mSecondary;
    streamHost(node, mHost, true);
}

void CRouterDevice::doLoad(XMLNode& node) {
    node >> mProtocol >> mOn >> mPrimary >> mSecondary;
    streamHost(node, mHost, false);
}

// ---- CRemAuxDevice

CRemAuxDevice::CRemAuxDevice(CDeviceID did, ObjMap* map, CPeripheralSetup* owner,
                             unsigned short index, CFileOpsFlags& flags)
    : CFeature(did, "RemAuxIF", "1"),
      mHost(did, map),
      mPanelType(kPIDRemAuxPanelType, 1, 0, 1, ""),
      mName(kPIDRemAuxPanelName, std::string(), ""),
      mPanelID(kPIDRemAuxPanelID, -1, -1, 31, ""),
      mIPAddress(kPIDRemAuxIPAddr, std::string(), ""),
      mDestinationType(kPIDRemDestinationType, 0, 0, 1, ""),
      mConfigured(kPIDRemAuxConfigured, false, ""),
      mSurface(kPIDCtrlSurfaceNumber, 0, 0, 1, ""),
      mShiftPref(kPIDShiftBusPrefsOn, false, ""),
      mOnline(kPIDRemAuxPanelOnline, false, ""),
      mpOwner(owner),
      mIndex(index),
      mFlags(flags),
      mRegs(map, this) {
    mClassName = "CRemAuxDevice";
    for (CParam* p : {static_cast<CParam*>(&mPanelType), static_cast<CParam*>(&mName),
                      static_cast<CParam*>(&mPanelID), static_cast<CParam*>(&mIPAddress),
                      static_cast<CParam*>(&mDestinationType), static_cast<CParam*>(&mShiftPref),
                      static_cast<CParam*>(&mOnline)})
        mRegs.direct(did, *p);
    // setAbs has branches for these two PIDs alone. Clearing the configured flag has to reset the
    // panel, which a direct registration like those above would not express.
    mRegs.feature(did, mConfigured);
    mRegs.feature(did, mSurface);
    mRegs.mailbox(did, this);
}

CRemAuxDevice::~CRemAuxDevice() = default;

unsigned short CRemAuxDevice::getAuxBtnToBusId(unsigned short button) const {
    // The range test comes first because it guards the index: button 35 is already past the last
    // slot.
    if (button >= kNumBusButtons || mpBusButtons[button] == nullptr)
        return 0;
    return static_cast<unsigned short>(mpBusButtons[button]->getAuxBusID());
}

// Returns the panel to its unconfigured state, with panel type 1 and ID -1. The shift preference,
// the host address and the connected maps keep their values.
void CRemAuxDevice::setDefaults() {
    mPanelType = static_cast<short>(1);
    mConfigured = false;
    mOnline = false;
    mName = std::string();
    mPanelID = static_cast<short>(-1);
    mDestinationType = static_cast<short>(0);
    mIPAddress = std::string();
    mSurface = static_cast<unsigned short>(0);
}

short CRemAuxDevice::setAbs(CPISetData& msg) {
    if (msg.getPID() == kPIDCtrlSurfaceNumber) {
        mSurface = msg.getVal(static_cast<unsigned short>(0));
        return kCPLSetSuccess;
    }
    // Other PIDs change nothing here and still report success.
    if (msg.getPID() != kPIDRemAuxConfigured)
        return kCPLSetSuccess;
    // The old state is read before the set, since afterwards a panel that was just cleared looks
    // the same as one that was never configured.
    const bool was = isConfigured();
    const short result = mConfigured.setAbs(msg);
    // Any set of the flag takes the panel offline, even one that repeats the current value, until
    // mOnline is set again.
    mOnline = false;
    // Going from true to false clears name, ID and address, while false to false leaves them
    // alone.
    if (result == kCPLSetSuccess && was && !isConfigured())
        setDefaults();
    return result;
}

void CRemAuxDevice::connectMaps(CRemAuxMaps* maps) {
    // Null maps disconnect the panel: every pointer becomes null and getAuxBtnToBusId answers 0
    // again.
    mpButtonSrc = maps ? maps->getButtonSrcMap() : nullptr;
    mpJsoSrc = maps ? maps->getJsoSourceMap() : nullptr;
    for (unsigned short b = 0; b < kNumBusButtons; ++b)
        mpBusButtons[b] =
            maps ? maps->getButtonBusMap(static_cast<eAuxBusDelegationButton>(b)) : nullptr;
}

eIOCReturnType CRemAuxDevice::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeGetParamVal:
            // Only the surface number can be read this way. For another PID the message still
            // counts as handled, and the refusal shows in its operation success flag.
            if (msg.getTargetPID() == static_cast<short>(kPIDCtrlSurfaceNumber)) {
                msg.setParamVal(mSurface.hcGetVal());
                msg.setOperationSuccess(true);
            } else {
                msg.setOperationSuccess(false);
            }
            return kIOCSuccess;
        case kIOCOpTypeOpActionCustom:
            // Action 0 carries the maps as an untyped pointer. The cast cannot check it, so the
            // sender must pass a CRemAuxMaps or null.
            if (msg.getOpAction() != 0)
                return kIOCOpTypeNotSupported;
            connectMaps(static_cast<CRemAuxMaps*>(msg.getVoidPtr()));
            return kIOCSuccess;
        default:
            return processCommonMsgs(msg);
    }
}

void CRemAuxDevice::doSave(XMLNode& node) {
    // doLoad reads in this same order, so change both together. The shift preference and the
    // online state are not written.
    node << mConfigured << mSurface << mPanelType << mName << mPanelID << mDestinationType
         << mIPAddress;
    streamHost(node, mHost, true);
}

void CRemAuxDevice::doLoad(XMLNode& node) {
    // When the flags leave out section 8 nothing is read, and the current values stay, host
    // address included.
    if (!mFlags.loadSection(8))
        return;
    node >> mConfigured >> mSurface >> mPanelType >> mName >> mPanelID >> mDestinationType >>
        mIPAddress;
    streamHost(node, mHost, false);
}
