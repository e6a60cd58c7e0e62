/*
 * Keeps two groups of settings as parameters that are registered in the object map for panels and
 * written to and read from XML nodes. The emergency bypass is purely a holder of values. The GPI
 * output configuration also acts: its constructor works out from the device ID which output it
 * stands for, and a run event later fires that output for the stored duration. An ID that yields
 * no output leaves a configuration whose settings still work but whose run event does nothing.
 */
#include "config/SystemDeviceConfigs.h"

#include "api/cpi/ParamXml.h"
#include "fileops/xml/XmlNode.h"
#include "frame/api/vorquillaHAL/MainHal.h"
#include "panellink/CpiEventData.h"

// ---- CEmergencyBypass

CEmergencyBypass::CEmergencyBypass(CDeviceID did, ObjMap* map)
    : CFeature(did, "EmrgBypass", "1"),
      mKey1Direct(kPIDEbsKey1Direct, false, ""),
      mKey2Direct(kPIDEbsKey2Direct, false, ""),
      mBkgdDestName(kPIDEbsRouterBkgdDestName, std::string(), ""),
      mKey1DestName(kPIDEbsRouterKey1DestName, std::string(), ""),
      mKey2DestName(kPIDEbsRouterKey2DestName, std::string(), ""),
      mKey1MixRate(kPIDEbsKey1MixRate, 0.0f, 0.0f, 240.0f, ""),
      mKey2MixRate(kPIDEbsKey2MixRate, 0.0f, 0.0f, 240.0f, ""),
      mEnabled(kPIDEbsEnabled, false, ""),
      mVideoFrameRate(kPIDVideoFrameRate, 60, 50, 60, ""),
      mRegs(map, this) {
    mClassName = "CEmergencyBypass";
    // The parameters are registered under this bypass ID and not under the feature's own device
    // ID.
    const CDeviceID params{CEbsSrcNameID(0)};
    for (CParam* p : {static_cast<CParam*>(&mKey1Direct), static_cast<CParam*>(&mKey2Direct),
                      static_cast<CParam*>(&mBkgdDestName), static_cast<CParam*>(&mKey1DestName),
                      static_cast<CParam*>(&mKey2DestName), static_cast<CParam*>(&mKey1MixRate),
                      static_cast<CParam*>(&mKey2MixRate), static_cast<CParam*>(&mEnabled),
                      static_cast<CParam*>(&mVideoFrameRate)})
        mRegs.direct(params, *p);
}

void CEmergencyBypass::doSave(XMLNode& node) {
    node << mKey1Direct << mKey2Direct << mBkgdDestName << mKey1DestName << mKey2DestName
         << mKey1MixRate << mKey2MixRate << mEnabled;
}

void CEmergencyBypass::doLoad(XMLNode& node) {
    node >> mKey1Direct >> mKey2Direct >> mBkgdDestName >> mKey1DestName >> mKey2DestName >>
        mKey1MixRate >> mKey2MixRate >> mEnabled;
}

// ---- CGpiOutputsConfig

namespace {

// Unwraps two layers: the system configuration ID must hold a GPI output ID. If either layer has
// another type the result is kNumOutputs, one past the last valid output, which enjoyEvent
// refuses.
unsigned short outputOf(const CDeviceID& did) {
    if (did.decodeType() != kDIDSystemConfigForDevice)
        return CGpiOutputsConfig::kNumOutputs;
    CSystemConfigDeviceID wrapped;
    did.decode(wrapped);
    const CDeviceID gpi = wrapped.getDID();
    if (gpi.decodeType() != kDIDGPIOut)
        return CGpiOutputsConfig::kNumOutputs;
    eGPIOutType output{};
    eEMemLevel level{};
    gpi.decode(output, level);
    return static_cast<unsigned short>(output);
}

}  // namespace

CGpiOutputsConfig::CGpiOutputsConfig(CDeviceID did, const CAgent*, ObjMap* map)
    : CFeature(did, "SysConfigGpiOutputs", "0"),
      mOutput(outputOf(did)),
      mTriggerName(kPIDGpiOutTriggerName, std::string(), ""),
      mDuration(kPIDGpiOutDuration, 2, 0, 16000, ""),
      mControlDelay(kPIDDveControlDelay, 0, 0, 300, ""),
      mRegs(map, this) {
    mClassName = "CGpiOutputsConfig";
    mRegs.direct(did, mTriggerName);
    mRegs.direct(did, mDuration);
    mRegs.direct(did, mControlDelay);
    // Besides the three parameters the device registers for events, which is how the run event
    // reaches enjoyEvent.
    mRegs.events(did);
}

void CGpiOutputsConfig::enjoyEvent(CpiEventData& event) {
    // Valid outputs are 0 to 39, so the 40 that outputOf returns for a foreign ID stops here and
    // never reaches the hardware layer.
    if (event.getEid() != kEIDRun || mOutput >= kNumOutputs)
        return;
    // If the instance is missing or is not a CMainHal, the cast gives null and the event is
    // dropped silently. The duration's upper limit of 16000 fits the 16 bits passed on.
    if (auto* hal = dynamic_cast<CMainHal*>(CMainHal::getInstance()))
        hal->gpiTrigger(static_cast<eGPIOutType>(mOutput),
                        static_cast<unsigned short>(getDuration() & 0xFFFF));
}

void CGpiOutputsConfig::doSave(XMLNode& node) {
    node << mTriggerName << mDuration << mControlDelay;
}

void CGpiOutputsConfig::doLoad(XMLNode& node) {
    node >> mTriggerName >> mDuration >> mControlDelay;
}
