// Every kind's layout as one table, and the constructors, encoders and
// decoders of DeviceID.h as one-line wrappers over it. Each field is cut to
// its width before it is placed, so a value out of range never reaches a
// neighbouring field or the kind byte.
#include <cstring>

#include "ids/DeviceID.h"
#include "ids/DeviceIDInternal.h"

using namespace did_detail;

namespace {

// A field in bits lo to hi.
constexpr DidField F(const char* type, unsigned lo, unsigned hi) {
    // Both ends are inclusive, so the width is hi - lo + 1: F("SuiteIDType", 8, 11) gives shift 8
    // and width 4, a field for 0 to 15. The casts are explicit because braces refuse a narrowing
    // from unsigned to uint8_t for a value not known to be constant.
    return {type, static_cast<uint8_t>(lo), static_cast<uint8_t>(hi - lo + 1), kPlain};
}
// An argument that only selects the overload.
constexpr DidField Tag(const char* type) {
    // The entry has no width but still takes a place in the row, so the positions of the fields
    // after it keep matching the argument positions. layoutEncode skips it and layoutTake answers
    // 0 for it.
    return {type, 0, 0, kTag};
}
// A number whose low nibble sits in bits 0-3 and its high nibble in 12-15.
constexpr DidField Split(const char* type) {
    // Shift and width describe the low nibble alone; the place of the high nibble comes from
    // kSplitHighShift. The number is split because bits 4-11 between the halves belong to other
    // fields of the same rows. 0x25 is stored as 5 in bits 0-3 and 2 in bits 12-15, that is
    // 0x2005.
    return {type, 0, 4, kSplit};
}
// A whole DID, folded into bits 0-23.
constexpr DidField Folded(const char* type) {
    // A DID already uses its top byte for its kind, and so does the one that wraps it, which
    // leaves 24 bits for the inner one. The 24 bits fill the whole space below the kind byte, so a
    // row with a folded field has no room for another stored field.
    return {type, 0, 24, kFolded};
}
// Stored in bits lo to hi, but never read back.
constexpr DidField Unread(const char* type, unsigned lo, unsigned hi) {
    // Encoding treats this like a plain field, so two IDs that differ only here are different
    // numbers. Only layoutTake looks at the flag, and it returns 0 whatever the bits hold.
    return {type, static_cast<uint8_t>(lo), static_cast<uint8_t>(hi - lo + 1), kUnread};
}
// Given as the last member of a row, this becomes its fixedBits, which layoutEncode sets whatever
// the arguments are. The rows that use it keep their fields at bit 1 or above, which is why the
// "unsigned short" field there starts at bit 1 and is 7 bits wide.
constexpr uint32_t kBit0 = 1u;

// One row per constructor, in kind order; a kind with several constructors
// has one row for each, in the order DeviceID.h declares them.
// clang-format off
constexpr DidLayout kLayouts[] = {
    {kDIDSystem, {F("eSystemComponents", 0, 7), F("SuiteIDType", 8, 11), F("eCopySwapObjID", 12, 15)}},
    {kDIDSystem, {F("eSystemComponents", 0, 7), F("eCopySwapObjID", 12, 15)}},
    {kDIDME, {F("eLogicalMEId", 0, 3), F("eEMemLevel", 4, 7), F("eFieldPresent", 12, 15), F("eMEPartitionType", 8, 11)}},
    {kDIDMEPartition, {F("eLogicalMEId", 0, 3), F("eMEPartitionType", 4, 7), F("eEMemLevel", 8, 11)}},
    {kDIDMEBkgd, {F("eLogicalMEId", 0, 3), F("BkgdIDType", 4, 7), F("eEMemLevel", 8, 11)}},
    {kDIDMEBkgdMask, {F("eLogicalMEId", 0, 3), F("BkgdIDType", 4, 7), F("MaskIDType", 8, 11)}},
    {kDIDMEBkgdMatte, {F("eLogicalMEId", 0, 3), F("BkgdIDType", 4, 7), F("MatteIDType", 8, 11)}},
    {kDIDMEBkgdMatteColor, {F("eLogicalMEId", 0, 3), F("BkgdIDType", 4, 7), F("MatteIDType", 8, 11), F("ColorIDType", 12, 15)}},
    {kDIDMEKeyer, {F("eLogicalMEId", 0, 3), F("KeyerIDType", 4, 7), F("eEMemLevel", 8, 11)}},
    {kDIDMEKeyerBus, {F("eLogicalMEId", 0, 3), F("KeyerIDType", 4, 7), F("BusIDType", 8, 11)}},
    {kDIDMEKeyerMask, {F("eLogicalMEId", 0, 3), F("KeyerIDType", 4, 7), F("MaskIDType", 8, 11)}},
    {kDIDMEKeyerMatte, {F("eLogicalMEId", 0, 3), F("KeyerIDType", 4, 7), F("MatteIDType", 8, 11)}},
    {kDIDMEKeyerMatteColor, {F("eLogicalMEId", 0, 3), F("KeyerIDType", 4, 7), F("MatteIDType", 8, 11), F("ColorIDType", 12, 15)}},
    {kDIDMEKeyerColor, {F("eLogicalMEId", 0, 3), F("KeyerIDType", 4, 7), F("ColorIDType", 8, 11)}},
    {kDIDMEKeyerPriSec, {F("eLogicalMEId", 0, 3), F("KeyerIDType", 4, 7), F("CKPriSecType", 8, 11)}},
    {kDIDMEWipeGen, {F("eLogicalMEId", 0, 3), F("WipeGenIDType", 4, 7), F("eEMemLevel", 8, 11)}},
    {kDIDMEMatte, {F("eLogicalMEId", 0, 3), F("MatteIDType", 4, 7)}},
    {kDIDMEMatteColor, {F("eLogicalMEId", 0, 3), F("MatteIDType", 4, 7), F("ColorIDType", 8, 11)}},
    {kDIDMEAutoTrans, {F("eLogicalMEId", 0, 3), F("AutoTransIDType", 4, 7)}},
    {kDIDBkgdGen, {F("BkgdGenIDType", 0, 3), F("eEMemLevel", 4, 7)}},
    {kDIDBkgdGenColor, {F("BkgdGenIDType", 0, 3), F("ColorIDType", 4, 7)}},
    {kDIDTransEng, {F("TransEngIDType", 0, 3)}},
    {kDIDTransEngChannel, {F("TransEngIDType", 0, 3), F("TEChannelIDType", 4, 7)}},
    {kDIDTransEngChannelBus, {F("TransEngIDType", 0, 3), F("TEChannelIDType", 4, 7), F("TEBusIDType", 8, 11)}},
    {kDIDAuxVVK, {F("AuxVideoVideoKeyBusIDType", 0, 7), F("eEMemLevel", 8, 11)}},
    {kDIDAuxVVKBus, {F("AuxVideoVideoKeyBusIDType", 0, 7), F("BusIDType", 8, 11), F("eFrontBackType", 12, 15)}},
    {kDIDDVEChannel, {F("eDveChannelOutType", 0, 7)}},
    {kDIDSource, {F("CSourceID", 0, 15)}},
    {kDIDDelegateKeyer, {F("DelegateIDType", 0, 7), F("eLogicalMEId", 8, 11), F("KeyerIDType", 12, 15), F("eMEPartitionType", 16, 19)}},
    {kDIDDelegateMatteME, {F("DelegateIDType", 0, 7), F("MatteMEButtonType", 8, 11), F("eMEPartitionType", 12, 15)}},
    {kDIDDelegateMatteMEKeyer, {F("DelegateIDType", 0, 7), F("MatteMEButtonType", 8, 11), F("MatteKeyerButtonType", 12, 15), F("eMEPartitionType", 16, 19)}},
    {kDIDDelegateMatteMEKeyerPattern, {F("DelegateIDType", 0, 7), F("MatteMEButtonType", 8, 11), F("MatteKeyerButtonType", 12, 15), F("PatternIDType", 16, 19), F("eMEPartitionType", 20, 23)}},
    {kDIDProtocol, {F("ProtocolType", 0, 3), F("CInstanceID", 4, 7)}},
    {kDIDSuitePreference, {F("eSuitePref", 0, 3)}},
    {kDIDSurface, {F("eCtrlSurface", 0, 3)}},
    {kDIDSurfaceME, {F("eCtrlSurface", 0, 3), F("eLogicalMEId", 4, 7)}},
    {kDIDSurfaceMEBus, {F("eLogicalMEId", 4, 7), F("eMEBusIDType", 8, 11)}},
    {kDIDSurfaceAuxDeleg, {F("CrossbarTypes", 4, 7), F("eAuxBusDelegSection", 0, 3)}},
    {kDIDSurfaceMappingButton, {F("ButtonMappingIDType", 4, 7), F("CButtonID", 8, 15)}},
    {kDIDSurfaceAuxPnl, {Unread("eCtrlSurface", 0, 3), F("CAuxPanelID", 4, 11), F("eAuxBusDelegSection", 12, 15)}},
    {kDIDDelegateMEWipe, {F("DelegateIDType", 0, 3), F("eLogicalMEId", 8, 11), F("WipeGenIDType", 12, 15), F("eMEPartitionType", 16, 19)}},
    {kDIDMEBkgdEfxSend, {F("eLogicalMEId", 0, 3), F("BkgdIDType", 4, 7), F("eEfxSendExternalBusType", 8, 11)}},
    {kDIDMEKeyerEfxSend, {F("eLogicalMEId", 0, 3), F("KeyerIDType", 4, 7), F("eEfxSendExternalBusType", 8, 11)}},
    {kDIDAuxPanel, {F("CAuxPanelID", 0, 7)}},
    {kDIDSerialPort, {F("SerialPortIDType", 0, 3)}},
    {kDIDVTR, {F("VTRIDType", 0, 3)}},
    {kDIDEfxBus, {F("EfxSendBusIDType", 0, 3)}},
    {kDIDCpuType, {F("eCpuType", 12, 15)}, kBit0},
    {kDIDMEKeyerWashGen, {F("eLogicalMEId", 0, 3), F("KeyerIDType", 4, 7), F("eKeyerWashGen", 8, 11)}},
    {kDIDMEPartitionTransWipe, {F("eLogicalMEId", 0, 3), F("eMEPartitionType", 4, 7), F("eTransWipe", 8, 11)}},
    {kDIDMEPartitionTransWipeColor, {F("eLogicalMEId", 0, 3), F("eMEPartitionType", 4, 7), F("eTransWipe", 8, 11), F("ColorIDType", 12, 15)}},
    {kDIDCfgOutputMap, {F("CCfgOutputMapID", 0, 7)}},
    {kDIDEMemLevels, {F("eEMemLevel", 0, 3), F("eEMemLevels", 4, 11)}},
    {kDIDMasterEMemLevel, {F("eEMemLevel", 0, 7)}},
    {kDIDMEPartitionTransWipeGen, {F("eLogicalMEId", 0, 3), F("eMEPartitionType", 4, 7), F("eTransWipe", 8, 11), F("eTransWipeGenType", 12, 15)}},
    {kDIDMEPartitionTransWipeGenColor, {F("eLogicalMEId", 0, 3), F("eMEPartitionType", 4, 7), F("eTransWipe", 8, 11), F("eTransWipeGenType", 12, 15), F("ColorIDType", 16, 19)}},
    {kDIDBkgdGenMatte, {F("BkgdGenIDType", 0, 3), F("eBkgdGenMatteGen", 4, 7)}},
    {kDIDBkgdGenMatteColor, {F("BkgdGenIDType", 0, 3), F("eBkgdGenMatteGen", 4, 7), F("ColorIDType", 8, 11)}},
    {kDIDMEPGMOutput, {F("eLogicalMEId", 0, 3), F("eMEPGMOutputType", 4, 7)}},
    {kDIDMEPGMOutput, {F("eLogicalMEId", 0, 3), F("eMEPartitionType", 4, 7), F("eMEPGMOutputType", 8, 11)}},
    {kDIDGPIInput, {F("GPINumberType", 0, 7)}},
    {kDIDPBus2Trigger, {Split("ePBus2NumberType"), F("ePBus2Trigger", 4, 7), F("eEMemLevel", 8, 11)}},
    {kDIDGPIOut, {F("eGPIOutType", 0, 7), F("eEMemLevel", 8, 11)}},
    {kDIDGPIOut, {F("eGpiOutputDeviceType", 12, 15), F("eGPIOutType", 0, 7)}},
    {kDIDMachine, {F("eSrcMachineObjectType", 0, 3), F("CInstanceID", 4, 11), F("eEMemLevel", 12, 15)}},
    {kDIDDve, {F("eDveDeviceType", 0, 3), F("eEMemLevel", 4, 7)}},
    {kDIDExternalIF, {F("eExternalDeviceType", 0, 3), F("CInstanceID", 4, 11)}},
    {kDIDAuxBusButton, {F("eAuxBusDelegationButton", 0, 7)}},
    {kDIDImageStoreInput, {F("eImageStoreChannelType", 0, 3), F("eImageStoreInputType", 4, 7), F("eEMemLevel", 8, 11)}},
    {kDIDImageStoreOutput, {F("eImageStoreChannelType", 0, 3), F("eImageStoreOutputType", 4, 7), F("eEMemLevel", 8, 11)}},
    {kDIDRouter, {F("eRouterIDType", 0, 3), F("eEMemLevel", 4, 7)}},
    {kDIDRemAuxBusButton, {F("CAuxPanelID", 4, 11), F("eAuxBusDelegationButton", 12, 19)}},
    {kDIDRemAuxMapping, {F("CAuxPanelID", 4, 11), F("eRemAuxMappingType", 12, 15)}},
    {kDIDRemAuxMappingButton, {F("CAuxPanelID", 4, 11), F("eRemAuxMappingType", 12, 15), F("CButtonID", 16, 23)}},
    {kDIDEbsRouterSrcName, {F("CEbsSrcNameID", 0, 7)}},
    {kDIDDelegateME, {F("DelegateIDType", 0, 3), F("eLogicalMEId", 8, 11)}},
    {kDIDDelegateME, {F("DelegateIDType", 0, 3), F("eLogicalMEId", 8, 11), F("eMEPartitionType", 12, 15)}},
    {kDIDDelegateTransition, {F("DelegateIDType", 0, 7), F("eLogicalMEId", 8, 11), F("eMETransitionType", 12, 15), F("eMEPartitionType", 16, 19)}},
    {kDIDDelegate, {F("DelegateIDType", 0, 3)}},
    {kDIDSurfaceMappingAuxBusDelegation, {F("CrossbarTypes", 4, 7), F("eAuxBusDelegationButton", 8, 15), F("eAuxBusDelegSection", 0, 3)}},
    {kDIDMEKeyerPath, {F("eLogicalMEId", 0, 3), F("KeyerIDType", 4, 7), F("ePathGroupMEKeyer", 8, 15)}},
    {kDIDMEPartitionPath, {F("eLogicalMEId", 0, 3), F("eMEPartitionType", 4, 7), F("ePathGroupMEPartition", 8, 11)}},
    {kDIDMEKeyerWashGenPath, {F("eLogicalMEId", 0, 3), F("KeyerIDType", 4, 7), F("eKeyerWashGen", 8, 11), F("ePathGroupWashGen", 12, 15)}},
    {kDIDBkgdGenMattePath, {F("BkgdGenIDType", 0, 3), F("eBkgdGenMatteGen", 4, 7), F("ePathGroupWashGen", 8, 11)}},
    {kDIDBkgdGenMattePath, {F("BkgdGenIDType", 0, 3), F("eBkgdGenMatteGen", 4, 7), F("ePathGroupBkgdGenMatte", 8, 11)}},
    {kDIDBkgdGenPath, {F("BkgdGenIDType", 0, 3), F("ePathGroupBkgdGen", 4, 7)}},
    {kDIDMEWipeGenPath, {F("eLogicalMEId", 0, 3), F("WipeGenIDType", 4, 7), F("ePathGroupMEWipeGen", 8, 11)}},
    {kDIDMEPartitionUserTrans, {F("eLogicalMEId", 0, 3), F("eMEPartitionType", 4, 7), F("eUserTransID", 8, 11)}},
    {kDIDMEKeyerTEPath, {F("eLogicalMEId", 0, 3), F("KeyerIDType", 4, 7), F("ePathGroupTE", 8, 11)}},
    {kDIDMEPartitionTEPath, {F("eLogicalMEId", 0, 3), F("eMEPartitionType", 4, 7), F("ePathGroupTE", 8, 11)}},
    {kDIDMEPartitionTransWipeGenWashPath, {F("eLogicalMEId", 0, 3), F("eMEPartitionType", 4, 7), F("eTransWipe", 8, 11), F("eTransWipeGenType", 12, 15), F("ePathGroupWashGen", 16, 19)}},
    {kDIDTallyCalc, {F("eTallyCalcID", 0, 3), F("CInstanceID", 4, 11)}},
    {kDIDDelegateKeyerMask, {F("DelegateIDType", 0, 7), F("eLogicalMEId", 8, 11), F("KeyerIDType", 12, 15), F("MaskIDType", 16, 19)}},
    {kDIDMEKeyerWipeGenPath, {F("eLogicalMEId", 0, 3), F("KeyerIDType", 4, 7), F("ePathGroupMEWipeGen", 8, 11)}},
    {kDIDMEFTB, {F("eLogicalMEId", 0, 3), F("FadeToBlackIDType", 4, 7)}},
    {kDIDDelegateTEParam, {F("DelegateIDType", 0, 7), F("eTEParamDeleg", 8, 11), F("eTETargetSourceSpaceDeleg", 12, 15)}},
    {kDIDPBus2DeviceProfile, {Split("ePBus2DeviceProfileNumberType"), F("ePBus2Trigger", 4, 7), F("eEMemLevel", 8, 11)}},
    {kDIDPBus2DeviceConfig, {Split("ePBus2DeviceConfigNumberType"), F("ePBus2Trigger", 4, 7), F("eEMemLevel", 8, 11)}},
    {kDIDSystemNode, {F("CtrlPointIDType", 0, 7)}},
    {kDIDPBus2Device, {Split("ePBus2NumberType"), F("eEMemLevel", 4, 7)}},
    {kDIDPBus2Device, {Split("ePBus2NumberType"), F("ePBus2Type", 8, 11), F("eEMemLevel", 4, 7)}},
    {kDIDRouterSource, {F("eRouterIDType", 0, 3), F("CSourceID", 4, 19)}},
    {kDIDSystemConfig, {Tag("eSystemConfig"), F("SuiteIDType", 0, 3)}},
    {kDIDSystemConfigForDevice, {Folded("CSystemConfigDeviceID")}},
    {kDIDSuiteProfileForDevice, {Folded("CSuiteProfileDeviceID")}},
    {kDIDUserProfileForDevice, {Folded("CUserProfileDeviceID")}},
    {kDIDBusProfile, {F("eBus", 0, 7)}},
    {kDIDBusSourceProfile, {F("eBus", 0, 7), F("CSourceID", 8, 23)}},
    {kDIDRelayBlk, {F("eTallyRelayBlk", 0, 3), F("CInstanceID", 4, 11)}},
    {kDIDRemAuxPnl, {F("eRemAuxPanelDevice", 4, 11)}},
    {kDIDShotBox, {F("eShotBoxID", 0, 7)}},
    {kDIDMEBkgdBus, {F("eLogicalMEId", 0, 3), F("BkgdBusIDType", 4, 7), F("eEMemLevel", 8, 11)}},
    {kDIDMEBkgdBusPair, {F("eLogicalMEId", 0, 3), F("BkgdBusPairIDType", 4, 7), F("eEMemLevel", 8, 11)}},
    {kDIDMEComplexWipeGen, {F("eLogicalMEId", 0, 3), F("ComplexWipeGenIDType", 4, 7), F("eEMemLevel", 8, 11)}},
    {kDIDAuxBusSuiteGroup, {Tag("eAuxBusSuiteGroup")}},
    {kDIDRouterSuite, {F("eRouterIDType", 0, 3), F("SuiteIDType", 20, 23), F("eEMemLevel", 4, 7)}},
    {kDIDRouterSuitePreference, {Tag("eSuitePref"), F("eRouterIDType", 0, 3), F("CSourceID", 4, 19)}},
    {kDIDMEPartitionTransWipePath, {F("eLogicalMEId", 0, 3), F("eMEPartitionType", 4, 7), F("eTransWipe", 8, 11), F("ePathGroupMEPartitionTransWipe", 16, 19)}},
    {kDIDMEVideoProcPath, {F("eLogicalMEId", 0, 3), F("ePathGroupMEVideoProc", 4, 7)}},
    {kDIDMETEPath, {F("eLogicalMEId", 0, 3), F("ePathGroupMETE", 4, 7)}},
    {kDIDAuxBusMappingPerSuite, {Tag("eAuxBusMappingPerSuite"), F("AuxVideoVideoKeyBusIDType", 0, 7), F("SuiteIDType", 20, 23)}},
    {kDIDKeyDropPreference, {Folded("CKeyDropConfigID")}},
    {kDIDMacroMgr, {Tag("eMacroMgr"), F("short", 0, 11), F("eEMemLevel", 12, 12)}},
    {kDIDMacroMgr, {Tag("eMacroMgr"), F("eEMemLevel", 12, 12)}},
    {kDIDExtDeviceSource, {F("eExternalDeviceType", 0, 3), F("CInstanceID", 4, 7), F("CSourceID", 8, 23)}},
    {kDIDTELight, {F("eLogicalMEId", 0, 3), F("KeyerIDType", 4, 7), F("TELightIDType", 8, 11)}},
    {kDIDTELightMatte, {F("eLogicalMEId", 0, 3), F("KeyerIDType", 4, 7), F("TELightIDType", 8, 11), F("TELightMatteIDType", 12, 15)}},
    {kDIDTEMatte, {F("eLogicalMEId", 0, 3), F("KeyerIDType", 4, 7), F("TEMatteIDType", 8, 11)}},
    {kDIDPBus2PortParams, {F("ePBus2PortParams", 0, 7)}},
    {kDIDImageStore, {F("eImageStoreChannelType", 0, 3), F("eImageStoreType", 12, 15)}},
    {kDIDImageStore, {F("eImageStoreChannelType", 0, 3), F("eImageStoreType", 12, 15), Tag("eSystemModel")}},
    {kDIDImageStore, {F("eImageStoreType", 12, 15)}},
    {kDIDMatchDefSource, {F("eMatchDefSource", 0, 7)}},
    {kDIDMatchDef, {F("eMatchDef", 0, 7), F("eEMemLevel", 8, 11)}},
    {kDIDSetDefConfig, {F("eSetDefConfig", 0, 7)}},
    {kDIDSetDef, {F("eSetDefID", 0, 7), F("eEMemLevel", 8, 11)}},
    {kDIDSurfaceEMemLevel, {F("CtrlSurfaceIDType", 0, 3), F("eEMemLevels", 4, 11)}},
    {kDIDEMemSublevel, {F("eEMemPortals", 16, 19), F("eEMemSublevelType", 8, 15), F("unsigned short", 1, 7)}, kBit0},
    {kDIDDefEMemLevels, {F("eEMemLevels", 16, 22), F("eEMemSublevelType", 8, 15), F("unsigned short", 1, 7)}, kBit0},
    {kDIDSurfacePanelGlobalButtons, {F("ePanelGlobalButtons", 4, 11)}},
    {kDIDSurfacePanelStripeMEBusses, {F("eLogicalMEId", 4, 7), F("ePanelStripeMEBusses", 8, 11)}},
    {kDIDSurfacePanelMapping, {F("ButtonMappingIDType", 4, 7), F("CrossbarTypes", 8, 11)}},
    {kDIDSurfacePanelMappingButton, {F("ButtonMappingIDType", 4, 7), F("CrossbarTypes", 8, 11), F("CButtonID", 12, 19)}},
    {kDIDSurfacePanelOffsets, {F("PanelStripes", 4, 7), F("PanelStripeButtonRows", 8, 11), F("ePanelShiftLevels", 12, 15)}},
    {kDIDEMemPortals, {F("eEMemPortals", 16, 19), F("SuiteIDType", 23, 23)}, kBit0},
    {kDIDImageStoreInputBus, {F("eImageStoreChannelType", 0, 3), F("AuxVideoVideoKeyBusIDType", 4, 11), F("BusIDType", 12, 15), F("eEMemLevel", 16, 19)}},
    {kDIDCueDevice, {F("SuiteIDType", 8, 11), F("eDeviceSelectIDType", 0, 7)}},
    {kDIDCue, {Tag("eCueObjectType"), F("SuiteIDType", 8, 11), F("eEMemLevel", 0, 7)}},
    {kDIDBusLinking, {F("eBusLinkingBusType", 16, 23), F("eBus", 8, 15)}},
    {kDIDTEKeyerTransform, {F("eLogicalMEId", 0, 3), F("TEChannelIDType", 4, 7), F("eEMemLevel", 8, 11)}},
    {kDIDMETransition, {F("eLogicalMEId", 0, 3), F("eMEPartitionType", 4, 7), Tag("unsigned long"), F("eEMemLevel", 8, 11)}},
    {kDIDKeyerWipes, {F("eLogicalMEId", 0, 3), F("KeyerIDType", 4, 7), F("eKeyerWipeGen", 12, 15), F("eEMemLevel", 8, 11)}},
    {kDIDMachineControl, {F("eMachineControlObjectType", 0, 3)}},
    {kDIDMachineControlMapper, {Tag("eMachineControlMapperObjectType"), F("CInstanceID", 12, 15)}},
    {kDIDSurfacePanelMachineCntrlAssignments, {F("PanelMachineControlDeviceSlots", 4, 7)}},
    {kDIDSourceRules, {Unread("eSourceRulesObjectType", 0, 23)}},
    {kDIDCacheManager, {F("eImageManager", 0, 3)}},
    {kDIDTallyCameraColor, {F("eTallyCameraColor", 0, 3), F("eTallyCalcID", 4, 11)}},
    {kDIDCameraSource, {F("eCameraID", 16, 23)}},
    {kDIDBusLinkingLevel, {F("eBusLinkingLevel", 4, 7), F("eEMemLevel", 8, 11)}},
    {kDIDExtLevelProxy, {F("eLogicalMEId", 0, 3), Tag("bool"), F("eMEPartitionType", 8, 11), F("eEMemLevel", 4, 7)}},
    {kDIDAuxBusClipStoreChannel, {Tag("eAuxBusClipStoreSelect"), F("AuxVideoVideoKeyBusIDType", 0, 7), F("eClipStoreChannelID", 8, 11), F("SuiteIDType", 20, 23)}},
    {kDIDCameraConfigEMem, {Tag("eCameraConfigEmemObjectType"), F("eEMemLevel", 4, 4)}},
    {kDIDTECornerPin, {F("eLogicalMEId", 0, 3), F("KeyerIDType", 4, 7), F("TECornerPinType", 8, 11)}},
    {kDIDMatchDefEmem, {Tag("eMatchDefEmem"), F("eEMemLevel", 4, 4)}},
    {kDIDSetDefEmem, {Tag("eSetDefEmem"), F("eEMemLevel", 4, 4)}},
    {kDIDMEBkgdPath, {F("eLogicalMEId", 0, 3), F("BkgdIDType", 4, 7), F("ePathGroupMEBkgd", 8, 15)}},
    {kDIDPhysicalME, {F("ePhysicalMEId", 0, 7)}},
    {kDIDMEBkgdTEPath, {F("eLogicalMEId", 0, 3), F("BkgdIDType", 4, 7), F("ePathGroupTE", 8, 11)}},
    {kDIDMEBkgdPathXpanded, {F("eLogicalMEId", 0, 3), F("BkgdIDType", 4, 7), F("ePathGroupMEKeyer", 8, 15)}},
    {kDIDTELightBkgd, {F("eLogicalMEId", 0, 3), F("BkgdIDType", 4, 7), F("TELightIDType", 8, 11)}},
    {kDIDTELightMatteBkgd, {F("eLogicalMEId", 0, 3), F("BkgdIDType", 4, 7), F("TELightIDType", 8, 11), F("TELightMatteIDType", 12, 15)}},
    {kDIDTECornerPinBkgd, {F("eLogicalMEId", 0, 3), F("BkgdIDType", 4, 7), F("TECornerPinType", 8, 11)}},
    {kDIDTEMatteBkgd, {F("eLogicalMEId", 0, 3), F("BkgdIDType", 4, 7), F("TEMatteIDType", 8, 11)}},
    {kDIDKeyerResizer, {F("eLogicalMEId", 0, 3), F("KeyerIDType", 4, 7), F("eResizerType", 12, 15), F("eEMemLevel", 8, 11)}},
    {kDIDBkgdResizer, {F("eLogicalMEId", 0, 3), F("BkgdIDType", 4, 7), F("eResizerType", 12, 15), F("eEMemLevel", 8, 11)}},
    {kDIDEthernetTally, {F("eEthernetTallyID", 0, 3)}},
    {kDIDDualKeyWipeEMems, {F("eLogicalMEId", 0, 3), F("KeyerIDType", 4, 7), F("eDualKeyWipeID", 12, 15), F("eEMemLevel", 8, 11)}},
    {kDIDGlobalResizer, {F("eLogicalMEId", 0, 3), F("eMEPartitionType", 4, 7), F("eResizerType", 12, 15), F("eEMemLevel", 8, 11)}},
    {kDIDMEKeyerResizerPath, {F("eLogicalMEId", 0, 3), F("KeyerIDType", 4, 7), F("ePathGroupMEResizer", 8, 15)}},
    {kDIDMEBkgdResizerPath, {F("eLogicalMEId", 0, 3), F("BkgdIDType", 4, 7), F("ePathGroupMEResizer", 8, 15)}},
    {kDIDMEPartitionResizerPath, {F("eLogicalMEId", 0, 3), F("eMEPartitionType", 4, 7), F("ePathGroupMEResizer", 8, 15)}},
    {kDIDEMemTrigger, {F("eEmbedMacroSublevelID", 4, 11), F("eEMemLevel", 0, 0)}},
    {kDIDEnd, {F("eSuitePref", 0, 3), F("eMachineControlObjectType", 12, 15)}},
};
// clang-format on
constexpr unsigned kRowCount = sizeof kLayouts / sizeof kLayouts[0];

// Equal neighbours are allowed, since a kind with several constructors has several rows; only a
// step down fails. An ascending table puts all rows of one kind next to each other, and layoutOf
// depends on that when it adds a variant number to the first row of a kind.
constexpr bool inKindOrder() {
    // Starts at 1 because each row is compared with the one before it.
    for (unsigned i = 1; i < kRowCount; ++i) {
        if (kLayouts[i].kind < kLayouts[i - 1].kind) {
            return false;
        }
    }
    return true;
}
// A row added in the wrong place stops the build here. Without the check, a kind whose rows were
// split apart would lose its later variants in layoutOf, and the searches in hasField and fieldIn
// would end too early.
static_assert(inKindOrder(), "layout rows are in kind order");

constexpr bool sameText(const char* a, const char* b) {
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Whether the row's field types, joined by ", ", are the text types.
constexpr bool rowTypesAre(const DidLayout& row, const char* types) {
    // Walks both texts in step instead of building a joined string, so it can run in a constant
    // expression. For the two-field kDIDSystem row it matches "eSystemComponents", then ", ", then
    // "eCopySwapObjID", and last checks that the text has ended.
    for (unsigned i = 0; i < row.count(); ++i) {
        if (i > 0) {
            // If the text has already ended, types[0] is the terminator and the test stops there,
            // so types[1] is never read past the end.
            if (types[0] != ',' || types[1] != ' ') {
                return false;
            }
            types += 2;
        }
        const char* name = row.fields[i].type;
        while (*name != 0) {
            // A text that ends before the name does also fails here, because its terminator
            // differs from the non-zero character of the name. The pointer therefore never runs
            // beyond the terminator in a comparison that goes on.
            if (*types++ != *name++) {
                return false;
            }
        }
    }
    // Leftover text means the wrapper has more arguments than the row has fields. This also
    // rejects a longer type name that merely begins like the row's last one, such as eEMemLevels
    // against eEMemLevel.
    return *types == 0;
}

// The row of kind whose argument types are types; -1 when there is none.
constexpr int rowIndex(EncodingType kind, const char* types) {
    // A plain linear search is enough, as the wrappers run it at compile time. The kind alone
    // would not do: kDIDMEPGMOutput has one row with two fields and one with three, and the type
    // list decides between them. With identical rows the first would win.
    for (unsigned i = 0; i < kRowCount; ++i) {
        if (kLayouts[i].kind == kind && rowTypesAre(kLayouts[i], types)) {
            return static_cast<int>(i);
        }
    }
    // VFRAME_DID_ROW_OF turns this value into a build error, so it is never used as an index
    // there.
    return -1;
}

// Maps a kind to the number of its first row, with -1 for a kind that has none. The 256 entries
// cover each value the kind byte can take, and the entries are int16_t because the table has more
// rows than an int8_t could number.
struct KindIndex {
    int16_t first[256];
};

// Fills all entries with -1 first, since the value-initialised zeros would otherwise say that each
// unused kind starts at row 0.
constexpr KindIndex makeKindIndex() {
    KindIndex index{};
    for (int16_t& first : index.first) {
        first = -1;
    }
    // Runs from the last row to the first, so for a kind with several rows the lowest one is
    // written last and stays. The test compares i before lowering it, so the body sees kRowCount -
    // 1 down to 0 and the unsigned counter is not used after it wraps.
    for (unsigned i = kRowCount; i-- > 0;) {
        // The mask keeps the subscript within the 256 entries and takes the same low byte that
        // layoutEncode puts into the ID.
        index.first[kLayouts[i].kind & 0xFF] = static_cast<int16_t>(i);
    }
    return index;
}
// Being constexpr, the index exists before any constructor runs, so a CDeviceID with static
// storage in another source file can be built without waiting for this one to be initialised.
constexpr KindIndex kKindIndex = makeKindIndex();

}  // namespace

namespace did_detail {

// The span is a view of the static table and owns nothing; it stays valid for the whole run. Rows
// come in kind order, and rows of the same kind stand in variant order.
std::span<const DidLayout> layouts() {
    return {kLayouts, kRowCount};
}

// The variant counts the rows of one kind from 0, in table order. The result points into the
// static table and must not be freed; it is null for a kind without rows and for a variant past
// the last, and hasField and fieldIn use that null to end their loops.
const DidLayout* layoutOf(unsigned kind, unsigned variant) {
    // The range test has to come first, because kind is the subscript of a 256-entry array in the
    // second test.
    if (kind > 0xFF || kKindIndex.first[kind] < 0) {
        return nullptr;
    }
    const unsigned row = static_cast<unsigned>(kKindIndex.first[kind]) + variant;
    // Both ways of running past a kind are caught. kDIDImageStore has three rows, so variant 3
    // lands on the kDIDMatchDefSource row and fails the kind test. kDIDEnd is the last row of the
    // table, so its variant 1 equals kRowCount and must be stopped before the table is read.
    if (row >= kRowCount || static_cast<unsigned>(kLayouts[row].kind) != kind) {
        return nullptr;
    }
    return &kLayouts[row];
}

// Tells whether any constructor of the kind takes the type, which is more than whether its value
// can be read back: fields marked Tag or Unread count too. For kDIDSourceRules and
// "eSourceRulesObjectType" this is true, while layoutTake gives 0 for that field.
bool hasField(unsigned kind, const char* type) {
    // The declaration in the condition ends the loop at the first null row. For kDIDMEPGMOutput
    // and "eMEPartitionType" the first row has no match and the second, at v = 1, does.
    for (unsigned v = 0; const DidLayout* row = layoutOf(kind, v); ++v) {
        if (fieldIndex(*row, type) >= 0) {
            return true;
        }
    }
    return false;
}

// Returns the position in the row, which is also the position in the constructor's arguments, or
// -1. Within a row the first match counts, so a row with the same type twice could only have its
// first one found by name.
int fieldIndex(const DidLayout& row, const char* type) {
    for (unsigned i = 0; i < row.count(); ++i) {
        // Compares the characters, since equal string literals in different source files need not
        // share an address. The match is on the whole name: the kDIDEMemLevels row holds both
        // eEMemLevel and eEMemLevels, and each must find its own field.
        if (std::strcmp(row.fields[i].type, type) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// values[i] belongs to row.fields[i], so the order is that of the constructor's arguments and not
// that of the bits. For kDIDMEPartition the values 1, 2, 3 go to bits 0-3, 4-7 and 8-11 and give
// 0x321 below the kind byte. count must not be above row.count(), as it is not checked; fields
// beyond count stay zero.
uint32_t layoutEncode(const DidLayout& row, const uint32_t* values, unsigned count) {
    // The kind goes into bits 24-31. It is widened to uint32_t before the shift, because shifting
    // a kind of 0x80 or more as a signed int would reach the sign bit.
    uint32_t id = (static_cast<uint32_t>(row.kind & 0xFF) << 24) | row.fixedBits;
    for (unsigned index = 0; index < count; ++index) {
        const uint32_t value = values[index];
        const DidField& field = row.fields[index];
        // Nothing is stored, but the index still moves on, so the next value meets its own field.
        // In kDIDSystemConfig the tag is value 0 and the suite, value 1, goes to bits 0-3.
        if (field.flags & kTag) {
            continue;
        }
        // The first put takes the low four bits; the shift then brings the next four down for the
        // second. For 0x25 they place 5 and 2. Bits of the value above the eighth are lost, so
        // numbers up to 255 survive the round trip.
        if (field.flags & kSplit) {
            id |= put(value, field.shift, field.width) |
                  put(value >> field.width, kSplitHighShift, field.width);
        } else if (field.flags & kFolded) {
            // The value is a complete ID with its own kind byte, so it is made into a CDeviceID
            // and shortened by foldID before it is placed. Placing the raw value would cut off its
            // top byte and lose the inner kind.
            id |= put(CDeviceID(static_cast<unsigned long>(value)).foldID(), field.shift,
                      field.width);
        } else {
            // Unread fields come through here as well, since the flag matters only when reading.
            // The parts are joined with OR, which is right only while the fields of a row do not
            // overlap.
            id |= put(value, field.shift, field.width);
        }
    }
    return id;
}

// The reverse of layoutEncode for one field. It does not compare the kind byte of id with
// row.kind, so the caller must choose a row that fits the ID, and index must be below row.count().
uint32_t layoutTake(const DidLayout& row, unsigned index, uint32_t id) {
    const DidField& field = row.fields[index];
    // The two flags are answered alike: a tag has no bits at all, and an unread field has bits
    // that are deliberately not reported. A caller cannot tell this 0 from a stored one.
    if (field.flags & (kTag | kUnread)) {
        return 0;
    }
    // Width 4 gives 0xF and width 16 gives 0xFFFF. The shift is defined for widths below 32, and
    // the widest field in the table has 24.
    const uint32_t mask = (1u << field.width) - 1u;
    if (field.flags & kSplit) {
        // Puts the halves back together: from 0x2005 it takes 5 from the bottom, 2 from the upper
        // place, moves the 2 up by four bits and returns 0x25. The bits between them belong to
        // other fields and are masked away.
        return ((id >> field.shift) & mask) | (((id >> kSplitHighShift) & mask) << field.width);
    }
    if (field.flags & kFolded) {
        // Shift and mask are not applied here. unfoldID works on the whole outer ID, kind byte
        // included, and the result is the ID it restores.
        return static_cast<uint32_t>(CDeviceID(static_cast<unsigned long>(id)).unfoldID().getID());
    }
    return (id >> field.shift) & mask;
}

// A variant of 0 or more reads from that one row; a negative one tries the rows of the kind in
// turn and takes the first that has the type. This matters where rows disagree: in
// kDIDMEPGMOutput, eMEPGMOutputType is in bits 4-7 of row 0 but 8-11 of row 1, so a search reads
// bits 4-7 and variant 1 must be asked for to read the others.
uint32_t fieldIn(uint32_t id, const char* type, unsigned kind, int variant) {
    // The loop has no condition of its own; it ends through the returns below, at the latest when
    // layoutOf runs out of rows.
    for (unsigned v = variant < 0 ? 0 : static_cast<unsigned>(variant);; ++v) {
        const DidLayout* row = layoutOf(kind, v);
        if (row == nullptr) {
            // No row has the type, or the kind is unknown. The result looks the same as a field
            // that holds 0; hasField can tell the two apart for a kind.
            return 0;
        }
        const int index = fieldIndex(*row, type);
        if (index >= 0) {
            return layoutTake(*row, static_cast<unsigned>(index), id);
        }
        // With a fixed variant the search must not slip into the next row, where the bits could
        // mean something else.
        if (variant >= 0) {
            return 0;
        }
    }
}

}  // namespace did_detail

// The wrappers. Each finds its row by kind and argument types when it is
// compiled, so a wrapper without a matching row does not build.
#define VFRAME_DID_N(...) VFRAME_DID_N_(__VA_ARGS__, 5, 4, 3, 2, 1, 0)
// Picks the sixth argument. The types push the list 5, 4, 3, 2, 1, 0 to the right, so three types
// leave 3 in sixth place and five leave 5. The closing 0 keeps the variadic part from being empty
// when there is one type. Five is the limit: a row with six fields needs a longer list here and an
// EACH6.
#define VFRAME_DID_N_(a, b, c, d, e, n, ...) n
// Goes through a second macro so that the arguments are expanded before they are joined. Pasting
// directly would glue the name VFRAME_DID_N itself onto the prefix instead of the count it yields.
#define VFRAME_DID_GLUE(a, b) VFRAME_DID_GLUE_(a, b)
#define VFRAME_DID_GLUE_(a, b) a##b
// Applies the macro m to each type together with its position and separates the results with
// commas, so the expansion can stand as a parameter list, an argument list or a braced list. Three
// types lead to VFRAME_DID_EACH3.
#define VFRAME_DID_EACH(m, ...) \
    VFRAME_DID_GLUE(VFRAME_DID_EACH, VFRAME_DID_N(__VA_ARGS__))(m, __VA_ARGS__)
// The positions start at 0 and become the parameter names a0, a1 and so on, so all uses of the
// same type list agree on the names. They also equal the field positions in the matching row.
#define VFRAME_DID_EACH1(m, a) m(a, 0)
#define VFRAME_DID_EACH2(m, a, b) m(a, 0), m(b, 1)
#define VFRAME_DID_EACH3(m, a, b, c) m(a, 0), m(b, 1), m(c, 2)
#define VFRAME_DID_EACH4(m, a, b, c, d) m(a, 0), m(b, 1), m(c, 2), m(d, 3)
#define VFRAME_DID_EACH5(m, a, b, c, d, e) m(a, 0), m(b, 1), m(c, 2), m(d, 3), m(e, 4)
// T is a run of tokens and not one word, so a type such as unsigned short works too and gives
// "unsigned short a2".
#define VFRAME_DID_PARAM(T, i) T a##i
// The decoders return their results through these references, one for each type in the list,
// including the tags.
#define VFRAME_DID_REF(T, i) T& a##i
// Drops the type and leaves the bare name, for passing on parameters that one of the two macros
// above has declared.
#define VFRAME_DID_ARG(T, i) a##i
// Turns the typed argument, an enum or a small class such as CSourceID, into the plain number that
// layoutEncode works with.
#define VFRAME_DID_RAW(T, i) raw(a##i)
// Compares the types as text, so a wrapper must spell them as the table does and write a space
// after each comma: "a,b" is not "a, b". The text cannot tell a typedef from the type behind it.
// kRow is local to the function body it is used in, and a failed search shows the kind and the
// types in the build error.
#define VFRAME_DID_ROW_OF(kind, ...)                   \
    constexpr int kRow = rowIndex(kind, #__VA_ARGS__); \
    static_assert(kRow >= 0, "no layout row for " #kind "(" #__VA_ARGS__ ")")

// The base starts out undefined and gets its ID from the encode overload with the same parameter
// types. That overload may be one written by hand further down, as for kDIDME, so the special
// rules there hold for constructed IDs too. kRow is not used for encoding here; it makes sure that
// the row exists.
#define VFRAME_DID_CTOR(kind, ...)                                       \
    CDeviceID::CDeviceID(VFRAME_DID_EACH(VFRAME_DID_PARAM, __VA_ARGS__)) \
        : CCPLDeviceID(kUndefinedDeviceID) {                             \
        VFRAME_DID_ROW_OF(kind, __VA_ARGS__);                            \
        setID(encode(VFRAME_DID_EACH(VFRAME_DID_ARG, __VA_ARGS__)));     \
    }
// The row is fixed at compile time, so no search is done when it runs. The function returns a new
// number and neither reads nor changes the ID of the object it is called on.
#define VFRAME_DID_ENCODE(kind, ...)                                                         \
    uint32_t CDeviceID::encode(VFRAME_DID_EACH(VFRAME_DID_PARAM, __VA_ARGS__)) const {       \
        VFRAME_DID_ROW_OF(kind, __VA_ARGS__);                                                \
        return layoutEncode(kLayouts[kRow], {VFRAME_DID_EACH(VFRAME_DID_RAW, __VA_ARGS__)}); \
    }
// References are passed in the order of the row's fields, and layoutDecode fills them from mID.
// The row comes from the wrapper's kind and not from the ID, so a caller that may hold another
// kind should look at decodeType first.
#define VFRAME_DID_DECODE(kind, ...)                                                     \
    void CDeviceID::decode(VFRAME_DID_EACH(VFRAME_DID_REF, __VA_ARGS__)) const {         \
        VFRAME_DID_ROW_OF(kind, __VA_ARGS__);                                            \
        layoutDecode(mID, kLayouts[kRow], VFRAME_DID_EACH(VFRAME_DID_ARG, __VA_ARGS__)); \
    }
// The usual case, where all three functions follow the row. A kind that needs one of them to
// behave differently names the other macros one by one and has the missing function written out at
// the end of the file; using this macro as well would define that function twice.
#define VFRAME_DID_ROW(kind, ...)        \
    VFRAME_DID_CTOR(kind, __VA_ARGS__)   \
    VFRAME_DID_ENCODE(kind, __VA_ARGS__) \
    VFRAME_DID_DECODE(kind, __VA_ARGS__)

// clang-format off
VFRAME_DID_ROW(kDIDSystem, eSystemComponents, SuiteIDType, eCopySwapObjID)
VFRAME_DID_ROW(kDIDSystem, eSystemComponents, eCopySwapObjID)
VFRAME_DID_CTOR(kDIDME, eLogicalMEId, eEMemLevel, eFieldPresent, eMEPartitionType)
VFRAME_DID_ROW(kDIDMEPartition, eLogicalMEId, eMEPartitionType, eEMemLevel)
VFRAME_DID_ROW(kDIDMEBkgd, eLogicalMEId, BkgdIDType, eEMemLevel)
VFRAME_DID_ROW(kDIDMEBkgdMask, eLogicalMEId, BkgdIDType, MaskIDType)
VFRAME_DID_ROW(kDIDMEBkgdMatte, eLogicalMEId, BkgdIDType, MatteIDType)
VFRAME_DID_ROW(kDIDMEBkgdMatteColor, eLogicalMEId, BkgdIDType, MatteIDType, ColorIDType)
VFRAME_DID_ROW(kDIDMEKeyer, eLogicalMEId, KeyerIDType, eEMemLevel)
VFRAME_DID_ROW(kDIDMEKeyerBus, eLogicalMEId, KeyerIDType, BusIDType)
VFRAME_DID_ROW(kDIDMEKeyerMask, eLogicalMEId, KeyerIDType, MaskIDType)
VFRAME_DID_ROW(kDIDMEKeyerMatte, eLogicalMEId, KeyerIDType, MatteIDType)
VFRAME_DID_ROW(kDIDMEKeyerMatteColor, eLogicalMEId, KeyerIDType, MatteIDType, ColorIDType)
VFRAME_DID_ROW(kDIDMEKeyerColor, eLogicalMEId, KeyerIDType, ColorIDType)
VFRAME_DID_ROW(kDIDMEKeyerPriSec, eLogicalMEId, KeyerIDType, CKPriSecType)
VFRAME_DID_ROW(kDIDMEWipeGen, eLogicalMEId, WipeGenIDType, eEMemLevel)
VFRAME_DID_ROW(kDIDMEMatte, eLogicalMEId, MatteIDType)
VFRAME_DID_ROW(kDIDMEMatteColor, eLogicalMEId, MatteIDType, ColorIDType)
VFRAME_DID_ROW(kDIDMEAutoTrans, eLogicalMEId, AutoTransIDType)
VFRAME_DID_ROW(kDIDBkgdGen, BkgdGenIDType, eEMemLevel)
VFRAME_DID_ROW(kDIDBkgdGenColor, BkgdGenIDType, ColorIDType)
VFRAME_DID_ROW(kDIDTransEng, TransEngIDType)
VFRAME_DID_ROW(kDIDTransEngChannel, TransEngIDType, TEChannelIDType)
VFRAME_DID_ROW(kDIDTransEngChannelBus, TransEngIDType, TEChannelIDType, TEBusIDType)
VFRAME_DID_ROW(kDIDAuxVVK, AuxVideoVideoKeyBusIDType, eEMemLevel)
VFRAME_DID_ROW(kDIDAuxVVKBus, AuxVideoVideoKeyBusIDType, BusIDType, eFrontBackType)
VFRAME_DID_ROW(kDIDDVEChannel, eDveChannelOutType)
VFRAME_DID_ROW(kDIDSource, CSourceID)
VFRAME_DID_ROW(kDIDDelegateKeyer, DelegateIDType, eLogicalMEId, KeyerIDType, eMEPartitionType)
VFRAME_DID_ROW(kDIDDelegateMatteME, DelegateIDType, MatteMEButtonType, eMEPartitionType)
VFRAME_DID_ROW(kDIDDelegateMatteMEKeyer, DelegateIDType, MatteMEButtonType, MatteKeyerButtonType, eMEPartitionType)
VFRAME_DID_ROW(kDIDDelegateMatteMEKeyerPattern, DelegateIDType, MatteMEButtonType, MatteKeyerButtonType, PatternIDType, eMEPartitionType)
VFRAME_DID_ROW(kDIDProtocol, ProtocolType, CInstanceID)
VFRAME_DID_ROW(kDIDSuitePreference, eSuitePref)
VFRAME_DID_ROW(kDIDSurface, eCtrlSurface)
VFRAME_DID_ROW(kDIDSurfaceME, eCtrlSurface, eLogicalMEId)
VFRAME_DID_ROW(kDIDSurfaceMEBus, eLogicalMEId, eMEBusIDType)
VFRAME_DID_ROW(kDIDSurfaceAuxDeleg, CrossbarTypes, eAuxBusDelegSection)
VFRAME_DID_ROW(kDIDSurfaceMappingButton, ButtonMappingIDType, CButtonID)
VFRAME_DID_ROW(kDIDSurfaceAuxPnl, eCtrlSurface, CAuxPanelID, eAuxBusDelegSection)
VFRAME_DID_ROW(kDIDDelegateMEWipe, DelegateIDType, eLogicalMEId, WipeGenIDType, eMEPartitionType)
VFRAME_DID_ROW(kDIDMEBkgdEfxSend, eLogicalMEId, BkgdIDType, eEfxSendExternalBusType)
VFRAME_DID_ROW(kDIDMEKeyerEfxSend, eLogicalMEId, KeyerIDType, eEfxSendExternalBusType)
VFRAME_DID_ROW(kDIDAuxPanel, CAuxPanelID)
VFRAME_DID_ROW(kDIDSerialPort, SerialPortIDType)
VFRAME_DID_ROW(kDIDVTR, VTRIDType)
VFRAME_DID_ROW(kDIDEfxBus, EfxSendBusIDType)
VFRAME_DID_ROW(kDIDCpuType, eCpuType)
VFRAME_DID_ROW(kDIDMEKeyerWashGen, eLogicalMEId, KeyerIDType, eKeyerWashGen)
VFRAME_DID_ROW(kDIDMEPartitionTransWipe, eLogicalMEId, eMEPartitionType, eTransWipe)
VFRAME_DID_ROW(kDIDMEPartitionTransWipeColor, eLogicalMEId, eMEPartitionType, eTransWipe, ColorIDType)
VFRAME_DID_ROW(kDIDCfgOutputMap, CCfgOutputMapID)
VFRAME_DID_ROW(kDIDEMemLevels, eEMemLevel, eEMemLevels)
VFRAME_DID_ROW(kDIDMasterEMemLevel, eEMemLevel)
VFRAME_DID_ROW(kDIDMEPartitionTransWipeGen, eLogicalMEId, eMEPartitionType, eTransWipe, eTransWipeGenType)
VFRAME_DID_ROW(kDIDMEPartitionTransWipeGenColor, eLogicalMEId, eMEPartitionType, eTransWipe, eTransWipeGenType, ColorIDType)
VFRAME_DID_ROW(kDIDBkgdGenMatte, BkgdGenIDType, eBkgdGenMatteGen)
VFRAME_DID_ROW(kDIDBkgdGenMatteColor, BkgdGenIDType, eBkgdGenMatteGen, ColorIDType)
VFRAME_DID_ROW(kDIDMEPGMOutput, eLogicalMEId, eMEPGMOutputType)
VFRAME_DID_ROW(kDIDMEPGMOutput, eLogicalMEId, eMEPartitionType, eMEPGMOutputType)
VFRAME_DID_ROW(kDIDGPIInput, GPINumberType)
VFRAME_DID_ROW(kDIDPBus2Trigger, ePBus2NumberType, ePBus2Trigger, eEMemLevel)
VFRAME_DID_ROW(kDIDGPIOut, eGPIOutType, eEMemLevel)
VFRAME_DID_ROW(kDIDGPIOut, eGpiOutputDeviceType, eGPIOutType)
VFRAME_DID_ROW(kDIDMachine, eSrcMachineObjectType, CInstanceID, eEMemLevel)
VFRAME_DID_ROW(kDIDDve, eDveDeviceType, eEMemLevel)
VFRAME_DID_ROW(kDIDExternalIF, eExternalDeviceType, CInstanceID)
VFRAME_DID_ROW(kDIDAuxBusButton, eAuxBusDelegationButton)
VFRAME_DID_ROW(kDIDImageStoreInput, eImageStoreChannelType, eImageStoreInputType, eEMemLevel)
VFRAME_DID_ROW(kDIDImageStoreOutput, eImageStoreChannelType, eImageStoreOutputType, eEMemLevel)
VFRAME_DID_ROW(kDIDRouter, eRouterIDType, eEMemLevel)
VFRAME_DID_ROW(kDIDRemAuxBusButton, CAuxPanelID, eAuxBusDelegationButton)
VFRAME_DID_ROW(kDIDRemAuxMapping, CAuxPanelID, eRemAuxMappingType)
VFRAME_DID_ROW(kDIDRemAuxMappingButton, CAuxPanelID, eRemAuxMappingType, CButtonID)
VFRAME_DID_ROW(kDIDEbsRouterSrcName, CEbsSrcNameID)
VFRAME_DID_ROW(kDIDDelegateME, DelegateIDType, eLogicalMEId)
VFRAME_DID_ROW(kDIDDelegateME, DelegateIDType, eLogicalMEId, eMEPartitionType)
VFRAME_DID_ROW(kDIDDelegateTransition, DelegateIDType, eLogicalMEId, eMETransitionType, eMEPartitionType)
VFRAME_DID_ROW(kDIDDelegate, DelegateIDType)
VFRAME_DID_ROW(kDIDSurfaceMappingAuxBusDelegation, CrossbarTypes, eAuxBusDelegationButton, eAuxBusDelegSection)
VFRAME_DID_ROW(kDIDMEKeyerPath, eLogicalMEId, KeyerIDType, ePathGroupMEKeyer)
VFRAME_DID_ROW(kDIDMEPartitionPath, eLogicalMEId, eMEPartitionType, ePathGroupMEPartition)
VFRAME_DID_ROW(kDIDMEKeyerWashGenPath, eLogicalMEId, KeyerIDType, eKeyerWashGen, ePathGroupWashGen)
VFRAME_DID_ROW(kDIDBkgdGenMattePath, BkgdGenIDType, eBkgdGenMatteGen, ePathGroupWashGen)
VFRAME_DID_ROW(kDIDBkgdGenMattePath, BkgdGenIDType, eBkgdGenMatteGen, ePathGroupBkgdGenMatte)
VFRAME_DID_ROW(kDIDBkgdGenPath, BkgdGenIDType, ePathGroupBkgdGen)
VFRAME_DID_ROW(kDIDMEWipeGenPath, eLogicalMEId, WipeGenIDType, ePathGroupMEWipeGen)
VFRAME_DID_ROW(kDIDMEPartitionUserTrans, eLogicalMEId, eMEPartitionType, eUserTransID)
VFRAME_DID_ROW(kDIDMEKeyerTEPath, eLogicalMEId, KeyerIDType, ePathGroupTE)
VFRAME_DID_ROW(kDIDMEPartitionTEPath, eLogicalMEId, eMEPartitionType, ePathGroupTE)
VFRAME_DID_ROW(kDIDMEPartitionTransWipeGenWashPath, eLogicalMEId, eMEPartitionType, eTransWipe, eTransWipeGenType, ePathGroupWashGen)
VFRAME_DID_ROW(kDIDTallyCalc, eTallyCalcID, CInstanceID)
VFRAME_DID_ROW(kDIDDelegateKeyerMask, DelegateIDType, eLogicalMEId, KeyerIDType, MaskIDType)
VFRAME_DID_ROW(kDIDMEKeyerWipeGenPath, eLogicalMEId, KeyerIDType, ePathGroupMEWipeGen)
VFRAME_DID_ROW(kDIDMEFTB, eLogicalMEId, FadeToBlackIDType)
VFRAME_DID_ROW(kDIDDelegateTEParam, DelegateIDType, eTEParamDeleg, eTETargetSourceSpaceDeleg)
VFRAME_DID_ROW(kDIDPBus2DeviceProfile, ePBus2DeviceProfileNumberType, ePBus2Trigger, eEMemLevel)
VFRAME_DID_ROW(kDIDPBus2DeviceConfig, ePBus2DeviceConfigNumberType, ePBus2Trigger, eEMemLevel)
VFRAME_DID_ROW(kDIDSystemNode, CtrlPointIDType)
VFRAME_DID_ROW(kDIDPBus2Device, ePBus2NumberType, eEMemLevel)
VFRAME_DID_ROW(kDIDPBus2Device, ePBus2NumberType, ePBus2Type, eEMemLevel)
VFRAME_DID_ROW(kDIDRouterSource, eRouterIDType, CSourceID)
VFRAME_DID_ROW(kDIDSystemConfig, eSystemConfig, SuiteIDType)
VFRAME_DID_ROW(kDIDSystemConfigForDevice, CSystemConfigDeviceID)
VFRAME_DID_ROW(kDIDSuiteProfileForDevice, CSuiteProfileDeviceID)
VFRAME_DID_ROW(kDIDUserProfileForDevice, CUserProfileDeviceID)
VFRAME_DID_ROW(kDIDBusProfile, eBus)
VFRAME_DID_ROW(kDIDBusSourceProfile, eBus, CSourceID)
VFRAME_DID_ROW(kDIDRelayBlk, eTallyRelayBlk, CInstanceID)
VFRAME_DID_ROW(kDIDRemAuxPnl, eRemAuxPanelDevice)
VFRAME_DID_ROW(kDIDShotBox, eShotBoxID)
VFRAME_DID_ROW(kDIDMEBkgdBus, eLogicalMEId, BkgdBusIDType, eEMemLevel)
VFRAME_DID_ROW(kDIDMEBkgdBusPair, eLogicalMEId, BkgdBusPairIDType, eEMemLevel)
VFRAME_DID_ROW(kDIDMEComplexWipeGen, eLogicalMEId, ComplexWipeGenIDType, eEMemLevel)
VFRAME_DID_ROW(kDIDAuxBusSuiteGroup, eAuxBusSuiteGroup)
VFRAME_DID_ROW(kDIDRouterSuite, eRouterIDType, SuiteIDType, eEMemLevel)
VFRAME_DID_ROW(kDIDRouterSuitePreference, eSuitePref, eRouterIDType, CSourceID)
VFRAME_DID_ROW(kDIDMEPartitionTransWipePath, eLogicalMEId, eMEPartitionType, eTransWipe, ePathGroupMEPartitionTransWipe)
VFRAME_DID_ROW(kDIDMEVideoProcPath, eLogicalMEId, ePathGroupMEVideoProc)
VFRAME_DID_ROW(kDIDMETEPath, eLogicalMEId, ePathGroupMETE)
VFRAME_DID_ROW(kDIDAuxBusMappingPerSuite, eAuxBusMappingPerSuite, AuxVideoVideoKeyBusIDType, SuiteIDType)
VFRAME_DID_ROW(kDIDKeyDropPreference, CKeyDropConfigID)
VFRAME_DID_CTOR(kDIDMacroMgr, eMacroMgr, short, eEMemLevel)
VFRAME_DID_ENCODE(kDIDMacroMgr, eMacroMgr, short, eEMemLevel)
VFRAME_DID_CTOR(kDIDMacroMgr, eMacroMgr, eEMemLevel)
VFRAME_DID_ENCODE(kDIDMacroMgr, eMacroMgr, eEMemLevel)
VFRAME_DID_ROW(kDIDExtDeviceSource, eExternalDeviceType, CInstanceID, CSourceID)
VFRAME_DID_ROW(kDIDTELight, eLogicalMEId, KeyerIDType, TELightIDType)
VFRAME_DID_ROW(kDIDTELightMatte, eLogicalMEId, KeyerIDType, TELightIDType, TELightMatteIDType)
VFRAME_DID_ROW(kDIDTEMatte, eLogicalMEId, KeyerIDType, TEMatteIDType)
VFRAME_DID_ROW(kDIDPBus2PortParams, ePBus2PortParams)
VFRAME_DID_ROW(kDIDImageStore, eImageStoreChannelType, eImageStoreType)
VFRAME_DID_CTOR(kDIDImageStore, eImageStoreChannelType, eImageStoreType, eSystemModel)
VFRAME_DID_DECODE(kDIDImageStore, eImageStoreChannelType, eImageStoreType, eSystemModel)
VFRAME_DID_ROW(kDIDImageStore, eImageStoreType)
VFRAME_DID_ROW(kDIDMatchDefSource, eMatchDefSource)
VFRAME_DID_ROW(kDIDMatchDef, eMatchDef, eEMemLevel)
VFRAME_DID_ROW(kDIDSetDefConfig, eSetDefConfig)
VFRAME_DID_ROW(kDIDSetDef, eSetDefID, eEMemLevel)
VFRAME_DID_ROW(kDIDSurfaceEMemLevel, CtrlSurfaceIDType, eEMemLevels)
VFRAME_DID_ROW(kDIDEMemSublevel, eEMemPortals, eEMemSublevelType, unsigned short)
VFRAME_DID_ROW(kDIDDefEMemLevels, eEMemLevels, eEMemSublevelType, unsigned short)
VFRAME_DID_ROW(kDIDSurfacePanelGlobalButtons, ePanelGlobalButtons)
VFRAME_DID_ROW(kDIDSurfacePanelStripeMEBusses, eLogicalMEId, ePanelStripeMEBusses)
VFRAME_DID_ROW(kDIDSurfacePanelMapping, ButtonMappingIDType, CrossbarTypes)
VFRAME_DID_ROW(kDIDSurfacePanelMappingButton, ButtonMappingIDType, CrossbarTypes, CButtonID)
VFRAME_DID_ROW(kDIDSurfacePanelOffsets, PanelStripes, PanelStripeButtonRows, ePanelShiftLevels)
VFRAME_DID_ROW(kDIDEMemPortals, eEMemPortals, SuiteIDType)
VFRAME_DID_ENCODE(kDIDImageStoreInputBus, eImageStoreChannelType, AuxVideoVideoKeyBusIDType, BusIDType, eEMemLevel)
VFRAME_DID_DECODE(kDIDImageStoreInputBus, eImageStoreChannelType, AuxVideoVideoKeyBusIDType, BusIDType, eEMemLevel)
VFRAME_DID_ROW(kDIDCueDevice, SuiteIDType, eDeviceSelectIDType)
VFRAME_DID_ROW(kDIDCue, eCueObjectType, SuiteIDType, eEMemLevel)
VFRAME_DID_ROW(kDIDBusLinking, eBusLinkingBusType, eBus)
VFRAME_DID_ROW(kDIDTEKeyerTransform, eLogicalMEId, TEChannelIDType, eEMemLevel)
VFRAME_DID_ROW(kDIDMETransition, eLogicalMEId, eMEPartitionType, unsigned long, eEMemLevel)
VFRAME_DID_ROW(kDIDKeyerWipes, eLogicalMEId, KeyerIDType, eKeyerWipeGen, eEMemLevel)
VFRAME_DID_ROW(kDIDMachineControl, eMachineControlObjectType)
VFRAME_DID_ROW(kDIDMachineControlMapper, eMachineControlMapperObjectType, CInstanceID)
VFRAME_DID_ROW(kDIDSurfacePanelMachineCntrlAssignments, PanelMachineControlDeviceSlots)
VFRAME_DID_ROW(kDIDSourceRules, eSourceRulesObjectType)
VFRAME_DID_ROW(kDIDCacheManager, eImageManager)
VFRAME_DID_ROW(kDIDTallyCameraColor, eTallyCameraColor, eTallyCalcID)
VFRAME_DID_ROW(kDIDCameraSource, eCameraID)
VFRAME_DID_ROW(kDIDBusLinkingLevel, eBusLinkingLevel, eEMemLevel)
VFRAME_DID_CTOR(kDIDExtLevelProxy, eLogicalMEId, bool, eMEPartitionType, eEMemLevel)
VFRAME_DID_ENCODE(kDIDExtLevelProxy, eLogicalMEId, bool, eMEPartitionType, eEMemLevel)
VFRAME_DID_ROW(kDIDAuxBusClipStoreChannel, eAuxBusClipStoreSelect, AuxVideoVideoKeyBusIDType, eClipStoreChannelID, SuiteIDType)
VFRAME_DID_ROW(kDIDCameraConfigEMem, eCameraConfigEmemObjectType, eEMemLevel)
VFRAME_DID_ROW(kDIDTECornerPin, eLogicalMEId, KeyerIDType, TECornerPinType)
VFRAME_DID_ROW(kDIDMatchDefEmem, eMatchDefEmem, eEMemLevel)
VFRAME_DID_ROW(kDIDSetDefEmem, eSetDefEmem, eEMemLevel)
VFRAME_DID_ROW(kDIDMEBkgdPath, eLogicalMEId, BkgdIDType, ePathGroupMEBkgd)
VFRAME_DID_ROW(kDIDPhysicalME, ePhysicalMEId)
VFRAME_DID_ROW(kDIDMEBkgdTEPath, eLogicalMEId, BkgdIDType, ePathGroupTE)
VFRAME_DID_ROW(kDIDMEBkgdPathXpanded, eLogicalMEId, BkgdIDType, ePathGroupMEKeyer)
VFRAME_DID_ROW(kDIDTELightBkgd, eLogicalMEId, BkgdIDType, TELightIDType)
VFRAME_DID_ROW(kDIDTELightMatteBkgd, eLogicalMEId, BkgdIDType, TELightIDType, TELightMatteIDType)
VFRAME_DID_ROW(kDIDTECornerPinBkgd, eLogicalMEId, BkgdIDType, TECornerPinType)
VFRAME_DID_ROW(kDIDTEMatteBkgd, eLogicalMEId, BkgdIDType, TEMatteIDType)
VFRAME_DID_ROW(kDIDKeyerResizer, eLogicalMEId, KeyerIDType, eResizerType, eEMemLevel)
VFRAME_DID_ROW(kDIDBkgdResizer, eLogicalMEId, BkgdIDType, eResizerType, eEMemLevel)
VFRAME_DID_ROW(kDIDEthernetTally, eEthernetTallyID)
VFRAME_DID_ROW(kDIDDualKeyWipeEMems, eLogicalMEId, KeyerIDType, eDualKeyWipeID, eEMemLevel)
VFRAME_DID_ROW(kDIDGlobalResizer, eLogicalMEId, eMEPartitionType, eResizerType, eEMemLevel)
VFRAME_DID_ROW(kDIDMEKeyerResizerPath, eLogicalMEId, KeyerIDType, ePathGroupMEResizer)
VFRAME_DID_ROW(kDIDMEBkgdResizerPath, eLogicalMEId, BkgdIDType, ePathGroupMEResizer)
VFRAME_DID_ROW(kDIDMEPartitionResizerPath, eLogicalMEId, eMEPartitionType, ePathGroupMEResizer)
VFRAME_DID_ROW(kDIDEMemTrigger, eEmbedMacroSublevelID, eEMemLevel)
VFRAME_DID_ROW(kDIDEnd, eSuitePref, eMachineControlObjectType)
// clang-format on

// Rows that are not a plain list of fields.

// The partition and its presence mark are stored only when present is 1;
// without them the decoder gives partition 2, neither primary nor secondary.
uint32_t CDeviceID::encode(eLogicalMEId me, eEMemLevel level, eFieldPresent present,
                           eMEPartitionType partition) const {
    // Any value other than 1 counts as absent and is stored as 0, even one that would fit the four
    // bits. With me 2, level 1, present 1 and partition 1 the low bits are 0x1112; with present 0
    // they are 0x0012, whatever partition was passed. IDs without a partition are therefore equal
    // whatever the caller left in that argument.
    const bool hasPartition = raw(present) == 1;
    // The values follow the row's order, in which the mark comes before the partition although it
    // sits higher, in bits 12-15 against 8-11. The result of layoutOf is used unchecked because
    // the table has a kDIDME row.
    return layoutEncode(*layoutOf(kDIDME), {raw(me), raw(level), hasPartition ? 1u : 0u,
                                            hasPartition ? raw(partition) : 0u});
}

void CDeviceID::decode(eLogicalMEId& me, eEMemLevel& level, eFieldPresent& present,
                       eMEPartitionType& partition) const {
    layoutDecode(mID, *layoutOf(kDIDME), me, level, present, partition);
    // Must come after the read, which fills partition from bits that the encoder left at 0.
    // Without this step an ID with no partition would appear to name partition 0. The low bits
    // 0x0012 give me 2, level 1, present 0 and partition 2.
    if (raw(present) != 1) {
        partition = static_cast<eMEPartitionType>(kNoPartition);
    }
}

// On system models 6 and 7 an image-store channel is a machine whose
// instance is the channel plus kStoreChannelInstanceBase.

uint32_t CDeviceID::encode(eImageStoreChannelType channel, eImageStoreType store,
                           eSystemModel model) const {
    // The model decides the kind of the resulting ID and is not itself stored, so it cannot be
    // recovered from the ID.
    const uint32_t modelNumber = raw(model);
    if (modelNumber == 6 || modelNumber == 7) {
        // Store 0 becomes machine type 2 and any other store becomes type 1, so the other stores
        // can no longer be told apart in the machine form.
        const auto machineType = static_cast<eSrcMachineObjectType>(raw(store) == 0 ? 2 : 1);
        // The offset keeps these instances apart from lower-numbered machines, and
        // decode(eImageStoreChannelType&) takes it off again. Channel 3 becomes
        // kStoreChannelInstanceBase + 3. The instance field of a machine is eight bits wide, so
        // the sum has to stay within 255.
        const CInstanceID instance(
            static_cast<unsigned short>(raw(channel) + kStoreChannelInstanceBase));
        // The argument types choose the kDIDMachine overload: type in bits 0-3, instance in bits
        // 4-11, level 0 in bits 12-15.
        return encode(machineType, instance, static_cast<eEMemLevel>(0));
    }
    // For the other models this is the ordinary two-argument form, with the channel in bits 0-3
    // and the store in bits 12-15, so the ID is the same as one made without naming a model.
    return encode(channel, store);
}

void CDeviceID::decode(eImageStoreChannelType& channel) const {
    // Reads the channel as an image-store ID would hold it. This comes first because the machine
    // branch below replaces the value only when the instance is in range.
    layoutDecode(mID, *layoutOf(kDIDImageStore), channel);
    if (decodeType() == kDIDMachine) {
        CInstanceID instance(0);
        // Chooses the CInstanceID overload by the type of its argument, so the place of the
        // instance field is not repeated here.
        decode(instance);
        // The lower bound is exclusive and the upper one inclusive, so the smallest channel this
        // branch yields is 1, from kStoreChannelInstanceBase + 1. For a machine outside the range
        // the channel keeps what the first read gave it.
        if (instance.mValue > kStoreChannelInstanceBase &&
            instance.mValue <= kStoreChannelInstanceLast) {
            channel =
                static_cast<eImageStoreChannelType>(instance.mValue - kStoreChannelInstanceBase);
        }
    }
}

// The instance field of the kinds that number their objects by instance.
void CDeviceID::decode(CInstanceID& instance) const {
    // These are the kinds whose rows have a CInstanceID, and it does not sit in the same bits in
    // all of them: 4-11 for a machine, 4-7 for kDIDProtocol, 12-15 for kDIDMachineControlMapper. A
    // new kind with such a field must be added to this list as well as to the table, or its
    // instance reads as 0.
    static constexpr EncodingType kInstanceKinds[] = {kDIDTallyCalc,       kDIDMachine,
                                                      kDIDExternalIF,      kDIDProtocol,
                                                      kDIDExtDeviceSource, kDIDMachineControlMapper,
                                                      kDIDRelayBlk};
    // Sets a defined result before the search, so an ID of a kind not listed gives instance 0 and
    // not whatever the caller had in the variable.
    instance = CInstanceID(0);
    for (EncodingType kind : kInstanceKinds) {
        if (decodeType() == static_cast<unsigned>(kind)) {
            // Asks for the field by its type name, which leaves the bit positions to the table.
            // The kinds in the list are distinct, so this runs at most once and the loop needs no
            // early exit.
            instance = fromRaw<CInstanceID>(fieldOfType(mID, "CInstanceID"));
        }
    }
}

// Decoders of the leading fields of a longer row.
void CDeviceID::decode(eSystemComponents& component, SuiteIDType& suite) const {
    // Uses the first kDIDSystem row, which has the suite as its second field. In the other row the
    // second field is eCopySwapObjID, so putting the two rows in another order would break this
    // decoder.
    layoutDecode(mID, *layoutOf(kDIDSystem), component, suite);
}

void CDeviceID::decode(eLogicalMEId& me, eEMemLevel& level) const {
    // Works because the row lists me and level first. The presence mark and the partition are not
    // looked at, so this form reads IDs with and without a partition alike.
    layoutDecode(mID, *layoutOf(kDIDME), me, level);
}

void CDeviceID::decode(AuxVideoVideoKeyBusIDType& aux, BusIDType& bus) const {
    // Leaves out the eFrontBackType in bits 12-15, for callers that need only the bus.
    layoutDecode(mID, *layoutOf(kDIDAuxVVKBus), aux, bus);
}

// This form never carries a level.
CDeviceID::CDeviceID(eImageStoreChannelType a0, AuxVideoVideoKeyBusIDType a1, BusIDType a2,
                     eEMemLevel)
    : CCPLDeviceID(kUndefinedDeviceID) {
    // The fourth parameter has no name because it is ignored; it only selects this overload. Bits
    // 16-19 are therefore 0 in a constructed ID, while a direct call of encode with a level does
    // store it there.
    setID(encode(a0, a1, a2, static_cast<eEMemLevel>(0)));
}

// Decoders that take the tag by value.
void CDeviceID::decode(eMacroMgr a0, short& a1, eEMemLevel& a2) const {
    // With the tag as a value, callers can pass a constant, which a non-const reference would
    // refuse. Variant 0 is the row with the number: the short has bits 0-11, so 0 to 4095 fit, and
    // the level is the single bit 12, so only levels 0 and 1 can be told apart.
    layoutDecode(mID, *layoutOf(kDIDMacroMgr, 0), a0, a1, a2);
}

void CDeviceID::decode(eMacroMgr a0, eEMemLevel& a1) const {
    // Variant 1 is the row without the number. Its level is also in bit 12, so the level reads the
    // same from either form.
    layoutDecode(mID, *layoutOf(kDIDMacroMgr, 1), a0, a1);
}

void CDeviceID::decode(eLogicalMEId& a0, bool a1, eMEPartitionType& a2, eEMemLevel& a3) const {
    // The bool has a Tag entry in the row, so no bit of the ID says what it was. It is still
    // passed on to keep a2 and a3 in line with their fields, the partition in bits 8-11 and the
    // level in bits 4-7.
    layoutDecode(mID, *layoutOf(kDIDExtLevelProxy), a0, a1, a2, a3);
}
