// Long names of whole identifiers: the full form (kind name and labelled
// fields, used in error lines) and the display form of the registry export.
#include <cstdio>

#include "ids/DeviceID.h"
#include "ids/DeviceIDInternal.h"

using namespace did_detail;

// Turns a packed 24-bit identifier into readable text, either as a labelled full form led by the
// kind's name or as a shorter display form. longName builds the kind name for the full form only,
// then appends whatever kindText returns. kindText first handles the kinds whose text depends on
// conditions or on another kind's field layout. The rest are looked up in kKindTexts, and fillText
// expands the row's template by passing each braced piece to fieldText. fieldText reads the field
// out of the identifier and words it through kNamers. Nothing here changes the identifier, and the
// tables are constant, so the result depends only on mID and the chosen form.
std::string CDeviceID::longName(bool displayForm) const {
    // The kind is kept as a plain number, not as an EncodingType, because the bits may hold a
    // number above 179, which is given the hexadecimal fallback below instead of a name.
    const unsigned kind = decodeType();
    std::string text;
    if (!displayForm) {
        // kindName is asked only about numbers up to 179. Raising the number of named kinds means
        // raising this bound too, or the new kinds would still print as unknown in the full form.
        if (kind <= 179) {
            text = kindName(kind);
        } else {
            // The longest result fits: "kDID?" takes 5 characters, a 32-bit kind up to 8 hex
            // digits, " 0x" 3 and the masked identifier up to 6. That is 22 characters and the
            // terminator, within the 32 bytes.
            char unknown[32];
            // Both numbers are printed in hex without padding, and the mask keeps only the low 24
            // bits of the identifier. For example, kind 180 with masked bits 0x123 gives "kDID?b4
            // 0x123".
            std::snprintf(unknown, sizeof unknown, "kDID?%x 0x%x", kind, mID & 0xFFFFFFu);
            text = unknown;
        }
    }
    // The two parts are joined with no separator, so any comma or space between the kind name and
    // the fields has to come from the kind's own text. In the display form the first part is empty
    // and kindText is the whole result.
    return text + kindText(displayForm);
}

namespace {

// The text of each kind, in its display form and its full form. A piece in
// braces stands for the kind's field of that type: {T} its namer's text,
// {eLogicalMEId} the M/E namer passed the form's flag ({eLogicalMEId:false}
// passed false), {#T} the value in decimal ({#T+1} plus one), {T?text} the
// text when the value is 1. Kinds without a row have no text.
struct KindText {
    // Key of the row. kindText takes the first row whose kind matches, so a second row for the
    // same kind would never be used; nor would a row for a kind that the switch in kindText
    // already answers.
    EncodingType kind;
    // Template used when displayForm is true. It stands alone, with no kind name before it, and
    // may leave out fields that the full template shows, as the matte color row does with its
    // color.
    const char* display;
    // Template used when displayForm is false. longName sets it directly behind the kind name,
    // which is why a row that needs a separator carries it at the start of the string, as in ",
    // ME: ".
    const char* full;
};

// clang-format off
constexpr KindText kKindTexts[] = {
    {kDIDMEPartition, "{eLogicalMEId}, {eMEPartitionType}", ", ME: {eLogicalMEId}, Partition: {eMEPartitionType}"},
    {kDIDMEBkgd, "{eLogicalMEId}, Background: {BkgdIDType}", ", ME: {eLogicalMEId}, Background: {BkgdIDType}"},
    {kDIDMEBkgdMask, "{eLogicalMEId}, Background: {BkgdIDType}, {MaskIDType}", ", ME: {eLogicalMEId}, Background: {BkgdIDType}, Mask: {MaskIDType}"},
    {kDIDMEBkgdMatte, "{eLogicalMEId}, Background: {BkgdIDType}, Matte: {MatteIDType}", ", ME: {eLogicalMEId}, Background: {BkgdIDType}, Matte: {MatteIDType}"},
    {kDIDMEBkgdMatteColor, "{eLogicalMEId}, Background: {BkgdIDType}, Matte: {MatteIDType}, Color: {ColorIDType}", ", ME: {eLogicalMEId}, Background: {BkgdIDType}, Matte: {MatteIDType}, Color: {ColorIDType}"},
    {kDIDMEKeyer, "{eLogicalMEId}, Keyer: {KeyerIDType}", ", ME: {eLogicalMEId}, Keyer: {KeyerIDType}"},
    {kDIDMEKeyerBus, "{eLogicalMEId}, Keyer: {KeyerIDType}, Bus: {BusIDType}", ", ME: {eLogicalMEId}, Keyer: {KeyerIDType}, Bus: {BusIDType}"},
    {kDIDMEKeyerMask, "{eLogicalMEId}, Keyer: {KeyerIDType}, {MaskIDType}", ", ME: {eLogicalMEId}, Keyer: {KeyerIDType}, MaskID {MaskIDType}"},
    {kDIDMEKeyerMatte, "{eLogicalMEId}, Keyer: {KeyerIDType}, Matte: {MatteIDType}", ", ME: {eLogicalMEId}, Keyer: {KeyerIDType}, Matte: {MatteIDType}"},
    {kDIDMEKeyerMatteColor, "{eLogicalMEId}, Keyer: {KeyerIDType}, Matte: {MatteIDType}, Color: {ColorIDType}", ", ME: {eLogicalMEId}, Keyer: {KeyerIDType}, Matte: {MatteIDType}, Color: {ColorIDType}"},
    {kDIDMEKeyerColor, "{eLogicalMEId}, Keyer: {KeyerIDType}, Color: {ColorIDType}", ", ME: {eLogicalMEId}, Keyer: {KeyerIDType}, Color: {ColorIDType}"},
    {kDIDMEKeyerPriSec, "{eLogicalMEId}, Keyer: {KeyerIDType}, {CKPriSecType}", ", ME: {eLogicalMEId}, Keyer: {KeyerIDType}, Pri/Sec: {CKPriSecType}"},
    {kDIDMEWipeGen, "{eLogicalMEId}, Wipe Gen: {WipeGenIDType}", ", ME: {eLogicalMEId}, Wipe Gen: {WipeGenIDType}"},
    {kDIDMEMatte, "{eLogicalMEId}, Matte: {MatteIDType}", ", ME: {eLogicalMEId}, Matte: {MatteIDType}"},
    {kDIDMEMatteColor, "{eLogicalMEId}, Matte: {MatteIDType}", ", ME: {eLogicalMEId}, Matte: {MatteIDType}, Color: {ColorIDType}"},
    {kDIDMEAutoTrans, "{eLogicalMEId}, Auto Trans: {AutoTransIDType}", ", ME: {eLogicalMEId}, Auto Trans: {AutoTransIDType}"},
    {kDIDBkgdGen, "Background Generator: {#BkgdGenIDType+1}", ", BkgdGen: {BkgdGenIDType}"},
    {kDIDBkgdGenColor, "Background Generator: {#BkgdGenIDType+1}, Color: {ColorIDType}", ", BkgdGen: {BkgdGenIDType}, Color: {ColorIDType}"},
    {kDIDTransEng, "DPM: {TransEngIDType}", ", DPM: {TransEngIDType}"},
    {kDIDTransEngChannel, "DPM: {TransEngIDType}, Channel: {TEChannelIDType}", ", DPM: {TransEngIDType}, Channel: {TEChannelIDType}"},
    {kDIDTransEngChannelBus, "DPM: {TransEngIDType}, Channel: {TEChannelIDType}, Bus: {TEBusIDType}", ", DPM: {TransEngIDType}, Channel: {TEChannelIDType}, Bus: {TEBusIDType}"},
    {kDIDAuxVVK, "AuxBus: {#AuxVideoVideoKeyBusIDType+1}", ", AuxBus: {AuxVideoVideoKeyBusIDType}"},
    {kDIDAuxVVKBus, "AuxBus: {AuxVideoVideoKeyBusIDType}, Bus: {BusIDType}", ", AuxBus: {AuxVideoVideoKeyBusIDType}, Bus: {BusIDType}"},
    {kDIDDVEChannel, "DVE Channel {eDveChannelOutType}", ", DVE Channel {eDveChannelOutType}"},
    {kDIDSource, "Source: {CSourceID}", ", Source: {CSourceID}"},
    {kDIDProtocol, "Protocol: {ProtocolType}, Instance: {CInstanceID}", ", Protocol: {ProtocolType}, Instance: {CInstanceID}"},
    {kDIDSuitePreference, "Suite Preference", "Suite Preference"},
    {kDIDSurface, "Ctrl Surface: ", ", Ctrl Surface: "},
    {kDIDSurfaceME, "Ctrl Surface: , {eLogicalMEId}", ", CtrlSurface: , ME: {eLogicalMEId}"},
    {kDIDSurfaceMEBus, "Ctrl Surface: , {eLogicalMEId}, Bus: {eMEBusIDType}", ", Ctrl Surface: , ME: {eLogicalMEId}, Bus: {eMEBusIDType}"},
    {kDIDSurfaceAuxDeleg, "Ctrl Surface: , Aux Deleg Map, {CrossbarTypes} panel{eAuxBusDelegSection}", ", Ctrl Surface: , Aux Deleg Map, {CrossbarTypes} panel{eAuxBusDelegSection}"},
    {kDIDSurfaceMappingButton, "Ctrl Surface: , Button Map: {ButtonMappingIDType}, Button: {CButtonID}", ", Ctrl Surface: , Button Map: {ButtonMappingIDType}, Button: {CButtonID}"},
    {kDIDSurfaceAuxPnl, "Ctrl Surface: , Aux Panel: {CAuxPanelID}, {eAuxBusDelegSection}", ", Ctrl Surface: , Aux Panel: {CAuxPanelID}, {eAuxBusDelegSection}"},
    {kDIDDelegateMEWipe, ", Delegate: {DelegateIDType}, ME: {eLogicalMEId:false}, Wipe Gen: {WipeGenIDType}, {eMEPartitionType}", ", Delegate: {DelegateIDType}, ME: {eLogicalMEId}, Wipe Gen: {WipeGenIDType}, {eMEPartitionType}"},
    {kDIDMEBkgdEfxSend, "{eLogicalMEId}, Background: {BkgdIDType}, Efx Send Bus: {eEfxSendExternalBusType}", ", ME: {eLogicalMEId} Background: {BkgdIDType}, Efx Send Bus: {eEfxSendExternalBusType}"},
    {kDIDMEKeyerEfxSend, "{eLogicalMEId}, Keyer: {KeyerIDType}, Efx Send Bus: {eEfxSendExternalBusType}", ", ME: {eLogicalMEId}, Keyer: {KeyerIDType}, Efx Send Bus: {eEfxSendExternalBusType}"},
    {kDIDAuxPanel, "Aux Panel: {CAuxPanelID}", ", Aux Panel: {CAuxPanelID}"},
    {kDIDSerialPort, "Serial Port: {SerialPortIDType}", ", Serial Port: {SerialPortIDType}"},
    {kDIDVTR, "VTR: {VTRIDType}", ", VTR: {VTRIDType}"},
    {kDIDEfxBus, "Effects Bus: {EfxSendBusIDType}", ", Effects Bus: {EfxSendBusIDType}"},
    {kDIDCpuType, ", Cpu: {eCpuType}", ", Cpu: {eCpuType}"},
    {kDIDMEKeyerWashGen, "{eLogicalMEId}, Keyer: {KeyerIDType}, Wash Gen: {eKeyerWashGen}", ", ME: {eLogicalMEId}, Keyer: {KeyerIDType}, Wash Gen: {eKeyerWashGen}"},
    {kDIDMEPartitionTransWipe, "{eLogicalMEId}, {eMEPartitionType}, Trans Wipe: {eTransWipe}", ", ME: {eLogicalMEId}, Partition: {eMEPartitionType}, Trans Wipe: {eTransWipe}"},
    {kDIDMEPartitionTransWipeColor, "{eLogicalMEId}, {eMEPartitionType}, Trans Wipe: {eTransWipe}, Color: {ColorIDType}", ", ME: {eLogicalMEId}, Partition: {eMEPartitionType}, Trans Wipe: {eTransWipe}, Color: {ColorIDType}"},
    {kDIDCfgOutputMap, "Output Map: {CCfgOutputMapID}", ", Output Map: {CCfgOutputMapID}"},
    {kDIDEMemLevels, "E-MEM: {eEMemLevel}, Level: {eEMemLevels}", ", E-MEM: {eEMemLevel}, Level: {eEMemLevels}"},
    {kDIDMasterEMemLevel, "Master E-MEM: {eEMemLevel}", ", Master E-MEM: {eEMemLevel}"},
    {kDIDMEPartitionTransWipeGen, "{eLogicalMEId}, {eMEPartitionType}, Trans Wipe: {eTransWipe}, Trans Wipe Gen: {eTransWipeGenType}", ", ME: {eLogicalMEId}, Partition: {eMEPartitionType}, Trans Wipe: {eTransWipe}, Trans Wipe Gen: {eTransWipeGenType}"},
    {kDIDMEPartitionTransWipeGenColor, "{eLogicalMEId}, {eMEPartitionType}, Trans Wipe: {eTransWipe}, Trans Wipe Gen: {eTransWipeGenType}, Color: {ColorIDType}", ", ME: {eLogicalMEId}, Partition: {eMEPartitionType}, Trans Wipe: {eTransWipe}, Trans Wipe Gen: {eTransWipeGenType}, Color: {ColorIDType}"},
    {kDIDBkgdGenMatte, "Background Generator: {#BkgdGenIDType+1}, Matte: {eBkgdGenMatteGen}", ", BkgdGen: {BkgdGenIDType}, Matte: {eBkgdGenMatteGen}"},
    {kDIDBkgdGenMatteColor, "Background Generator: {#BkgdGenIDType+1}, Matte: {eBkgdGenMatteGen}, Color: {ColorIDType}", ", BkgdGen: {BkgdGenIDType}, Matte: {eBkgdGenMatteGen}, Color: {ColorIDType}"},
    {kDIDMEPGMOutput, "{eLogicalMEId}, PGM Output {eMEPGMOutputType}", ", ME: {eLogicalMEId}, PGM Out: {eMEPGMOutputType}"},
    {kDIDGPIInput, "GPI Input: {GPINumberType}", ", GPI In: {GPINumberType}"},
    {kDIDPBus2Trigger, "PBus: {ePBus2NumberType}, Trigger: {ePBus2Trigger}", ", PBus: {ePBus2NumberType}, Trigger: {ePBus2Trigger}"},
    {kDIDGPIOut, "GPI Out: {#eGPIOutType+1}", ", GPI Out: {eGPIOutType}"},
    {kDIDDve, "DVE: {eDveDeviceType}", ", DVE: {eDveDeviceType}"},
    {kDIDExternalIF, "Device Type: {eExternalDeviceType}, Device: {#CInstanceID}", ", External Device: {eExternalDeviceType}, Instance: {CInstanceID}"},
    {kDIDAuxBusButton, "Aux Bus Button: {eAuxBusDelegationButton}", ", Aux Bus Button: {eAuxBusDelegationButton}"},
    {kDIDImageStoreInput, "Image Store Input: {#eImageStoreChannelType}", ", Image Store Input: {#eImageStoreChannelType}"},
    {kDIDImageStoreOutput, "Image Store Output: {#eImageStoreChannelType}-{#eImageStoreOutputType}", ", Image Store Output: {#eImageStoreChannelType}"},
    {kDIDRouter, "Router: {eRouterIDType}", ", Router: {eRouterIDType}"},
    {kDIDRemAuxBusButton, "Aux Panel: {CAuxPanelID}, Aux Bus Button: {eAuxBusDelegationButton}", ", CtrlSurface: , Aux Panel: {CAuxPanelID}, Aux Bus Button: {eAuxBusDelegationButton}"},
    {kDIDRemAuxMapping, "Aux Panel: {CAuxPanelID}, Remote Aux Map: {eRemAuxMappingType}", ", CtrlSurface: , Aux Panel: {CAuxPanelID}, Remote Aux Map: {eRemAuxMappingType}"},
    {kDIDRemAuxMappingButton, "Aux Panel: {CAuxPanelID}, Mapping Type: {eRemAuxMappingType}, Button: {CButtonID}", ", CtrlSurface: , Aux Panel: {CAuxPanelID}, Remote Aux Map: {eRemAuxMappingType}, Button: {CButtonID}"},
    {kDIDEbsRouterSrcName, "EBS Router Source: {CEbsSrcNameID}", ", EBS Router Source: {CEbsSrcNameID}"},
    {kDIDSurfaceMappingAuxBusDelegation, "Ctrl Surface: , Aux Deleg Map, {CrossbarTypes} panel, {eAuxBusDelegSection}, Button: {eAuxBusDelegationButton}", ", Ctrl Surface: , Aux Deleg Map, {CrossbarTypes}panel, {eAuxBusDelegSection},  Button: {eAuxBusDelegationButton}"},
    {kDIDMEKeyerPath, "{eLogicalMEId}, Keyer: {KeyerIDType}, Path Group: {ePathGroupMEKeyer}", ", ME: {eLogicalMEId}, Keyer: {KeyerIDType}, Path Group: {ePathGroupMEKeyer}"},
    {kDIDMEPartitionPath, "{eLogicalMEId}, {eMEPartitionType}, Path Group: {ePathGroupMEPartition}", ", ME: {eLogicalMEId}, Partition: {eMEPartitionType}, Path Group: {ePathGroupMEPartition}"},
    {kDIDMEKeyerWashGenPath, "{eLogicalMEId}, Keyer: {KeyerIDType}, Wash Gen: {eKeyerWashGen}", ", ME: {eLogicalMEId}, Keyer: {KeyerIDType}, Wash Gen: {eKeyerWashGen}, Path Group: {ePathGroupWashGen}"},
    {kDIDBkgdGenMattePath, "Background Generator: {#BkgdGenIDType+1}, Matte: {eBkgdGenMatteGen}", ", BkgdGen: {BkgdGenIDType}, Matte: {eBkgdGenMatteGen}, Path Group: {ePathGroupBkgdGenMatte}"},
    {kDIDBkgdGenPath, "Background Generator: {#BkgdGenIDType+1}", ", BkgdGen: {BkgdGenIDType}, Path Group: {ePathGroupBkgdGen}"},
    {kDIDMEWipeGenPath, "{eLogicalMEId}, Wipe Gen: {WipeGenIDType}, Path Group: {ePathGroupMEWipeGen}", ", ME: {eLogicalMEId}, Wipe Gen: {WipeGenIDType}, Path Group: {ePathGroupMEWipeGen}"},
    {kDIDMEPartitionUserTrans, "{eLogicalMEId}, {eMEPartitionType}, User Trans: {eUserTransID}", ", ME: {eLogicalMEId}, Partition: {eMEPartitionType}, User Trans: {eUserTransID}"},
    {kDIDMEKeyerTEPath, "{eLogicalMEId}, Keyer: {KeyerIDType}, Path Group: {ePathGroupTE}", ", ME: {eLogicalMEId}, Keyer: {KeyerIDType}, Path Group: {ePathGroupTE}"},
    {kDIDMEPartitionTEPath, "{eLogicalMEId}, {eMEPartitionType}, Path Group: {ePathGroupTE}", ", ME: {eLogicalMEId}, Partition: {eMEPartitionType}, Path Group: {ePathGroupTE}"},
    {kDIDMEPartitionTransWipeGenWashPath, "{eLogicalMEId}, {eMEPartitionType}, Trans Wipe: {eTransWipe}, Trans Wipe Gen: {eTransWipeGenType}", ", ME: {eLogicalMEId}, Partition: {eMEPartitionType}, Trans Wipe: {eTransWipe}, Trans Wipe Gen: {eTransWipeGenType}, Path Group: {ePathGroupWashGen}"},
    {kDIDTallyCalc, "Tally: {eTallyCalcID}, Instance: {CInstanceID}", ", Tally: {eTallyCalcID}, Instance: {CInstanceID}"},
    {kDIDMEKeyerWipeGenPath, "{eLogicalMEId}, Keyer: {KeyerIDType}, Path Group: {ePathGroupMEWipeGen}", ", ME: {eLogicalMEId}, Keyer: {KeyerIDType}, Path Group: {ePathGroupMEWipeGen}"},
    {kDIDMEFTB, "{eLogicalMEId}, FTB: {FadeToBlackIDType}", ", ME: {eLogicalMEId}, FTB: {FadeToBlackIDType}"},
    {kDIDPBus2DeviceProfile, "PBus Profile: {ePBus2DeviceProfileNumberType}, Trigger: {ePBus2Trigger}", ", PBus Profile: {ePBus2DeviceProfileNumberType}, Trigger: {ePBus2Trigger}"},
    {kDIDPBus2DeviceConfig, "PBus Config: {ePBus2DeviceConfigNumberType}, Trigger: {ePBus2Trigger}", ", PBus Config: {ePBus2DeviceConfigNumberType}, Trigger: {ePBus2Trigger}"},
    {kDIDSystemNode, "Ctrl Surface: ", ", Ctrl Surface: "},
    {kDIDPBus2Device, "PBus: {ePBus2NumberType}", ", PBus: {ePBus2NumberType}"},
    {kDIDRouterSource, "Router: {eRouterIDType}, Source: {CSourceID}", ", Router: {eRouterIDType}, Source: {CSourceID}"},
    {kDIDSystemConfig, "System Config, Suite: {SuiteIDType}", ", System Config: {eSystemConfig}, Suite: {SuiteIDType}"},
    {kDIDSystemConfigForDevice, "Device: {CSystemConfigDeviceID}", ", Device: {CSystemConfigDeviceID}"},
    {kDIDUserProfileForDevice, "Device: {CUserProfileDeviceID}", ", Device: {CUserProfileDeviceID}"},
    {kDIDBusProfile, "Bus: {eBus}", ", Bus: {eBus}"},
    {kDIDBusSourceProfile, "Bus: {eBus}, Source: {CSourceID}", ", Bus: {eBus}, Source: {CSourceID}"},
    {kDIDRelayBlk, ", Relay Block: {eTallyRelayBlk}, Instance: {CInstanceID}", ", Relay Block: {eTallyRelayBlk}, Instance: {CInstanceID}"},
    {kDIDRemAuxPnl, "Aux Panel: {eRemAuxPanelDevice}", ", Ctrl Surface: , Aux Panel: {eRemAuxPanelDevice}"},
    {kDIDMEBkgdBus, "{eLogicalMEId}, Bkgd Bus Type: {BkgdBusIDType}", ", ME: {eLogicalMEId}, Bkgd Bus Type: {BkgdBusIDType}"},
    {kDIDMEBkgdBusPair, "{eLogicalMEId}, Background Bus-Pair {BkgdBusPairIDType}", ", ME: {eLogicalMEId}, Bkgd Bus-Pair Type:{BkgdBusPairIDType}"},
    {kDIDMEComplexWipeGen, "{eLogicalMEId}, Complex Wipe Gen: {ComplexWipeGenIDType}", ", ME: {eLogicalMEId}, Complex Wipe Gen: {ComplexWipeGenIDType}"},
    {kDIDAuxBusSuiteGroup, "Aux Bus Group: {eAuxBusSuiteGroup}", ", Aux Bus Group: {eAuxBusSuiteGroup}"},
    {kDIDRouterSuite, "Router: {eRouterIDType}, Suite: {SuiteIDType}", ", Router: {eRouterIDType}, Suite: {SuiteIDType}"},
    {kDIDRouterSuitePreference, "Suite Preference, Router: {eRouterIDType}, Source: {CSourceID}", ", Suite Preference, Router: {eRouterIDType}, Source: {CSourceID}"},
    {kDIDMEPartitionTransWipePath, "{eLogicalMEId}, {eMEPartitionType}, Trans Wipe: {eTransWipe}", ", ME: {eLogicalMEId}, Partition: {eMEPartitionType}, Trans Wipe: {eTransWipe}, Path: {ePathGroupMEPartitionTransWipe}"},
    {kDIDMEVideoProcPath, "{eLogicalMEId}, Path: {ePathGroupMEVideoProc}", ", ME: {eLogicalMEId}, Path: {ePathGroupMEVideoProc}"},
    {kDIDMETEPath, "{eLogicalMEId}, Path: {ePathGroupMETE}", ", ME: {eLogicalMEId}, Path: {ePathGroupMETE}"},
    {kDIDAuxBusMappingPerSuite, "AuxBus Map, AuxBus: {AuxVideoVideoKeyBusIDType}, Suite: {SuiteIDType}", ", AuxBus Map: {eAuxBusMappingPerSuite}, AuxBus: {AuxVideoVideoKeyBusIDType}, Suite: {SuiteIDType}"},
    {kDIDKeyDropPreference, "Key Drop Preference: {CKeyDropConfigID}", ", Key Drop Preference: {CKeyDropConfigID}"},
    {kDIDMacroMgr, "Macro Manager, Macro: {#short+1}", ", Macro Manager, Macro: {#short+1}"},
    {kDIDExtDeviceSource, "External Device: {eExternalDeviceType}, Instance: {CInstanceID}, Source: {CSourceID}", ", External Device: {eExternalDeviceType}, Instance: {CInstanceID}, Source: {CSourceID}"},
    {kDIDTELight, "{eLogicalMEId}, Keyer: {KeyerIDType}, Light: {TELightIDType}", ", ME: {eLogicalMEId}, Keyer: {KeyerIDType}, DPM: {TELightIDType}"},
    {kDIDTELightMatte, "{eLogicalMEId}, Keyer: {KeyerIDType}, Light: {TELightIDType}, Matte Type: {TELightMatteIDType}", ", ME: {eLogicalMEId}, Keyer: {KeyerIDType}, DPM: {TELightIDType}, TE Matte: {TELightMatteIDType}"},
    {kDIDTEMatte, "{eLogicalMEId}, Keyer: {KeyerIDType}", ", ME: {eLogicalMEId}, Keyer: {KeyerIDType}, DPM Matte: {TEMatteIDType}"},
    {kDIDPBus2PortParams, "PBus Port: {ePBus2PortParams}", ", PBus Port: {ePBus2PortParams}"},
    {kDIDMatchDefSource, "Match Def, Source: {#eMatchDefSource+1}", "Match Def, Source: {#eMatchDefSource+1}"},
    {kDIDMatchDef, "Match Def {eMatchDef}", ", Match Def {eMatchDef} {#eEMemLevel}"},
    {kDIDSetDefConfig, "Set Def, Config: {#eSetDefConfig+1}", "Set Def, Config: {#eSetDefConfig+1}"},
    {kDIDSetDef, "Set Def {eSetDefID}", ", Set Def {eSetDefID} {#eEMemLevel}"},
    {kDIDEMemSublevel, "E-MEM Sublevel: {eEMemPortals}{eEMemSublevelType}", ", E-MEM Sublevel: {eEMemPortals}{eEMemSublevelType}"},
    {kDIDDefEMemLevels, "Define E-MEM: {eEMemLevels} {eEMemSublevelType}", ", Define E-MEM: {eEMemLevels} {eEMemSublevelType}"},
    {kDIDSurfacePanelGlobalButtons, "Ctrl Surface: , Global Panel Button: {ePanelGlobalButtons}", ", Ctrl Surface: , Global Panel Button: {ePanelGlobalButtons}"},
    {kDIDSurfacePanelStripeMEBusses, "Ctrl Surface: , {eLogicalMEId}, Bus: {ePanelStripeMEBusses}", ", Ctrl Surface: , ME: {eLogicalMEId}, Bus: {ePanelStripeMEBusses}"},
    {kDIDSurfacePanelMapping, "Ctrl Surface: , Button Map: {ButtonMappingIDType}, {CrossbarTypes} panel", ", Ctrl Surface: , Button Map: {ButtonMappingIDType}, {CrossbarTypes} panel"},
    {kDIDSurfacePanelMappingButton, "Ctrl Surface: , {ButtonMappingIDType}, {CrossbarTypes} panel, Button: {CButtonID}", ", Ctrl Surface: , Button Mapping: {ButtonMappingIDType}, {CrossbarTypes} panel, Button: {CButtonID}"},
    {kDIDSurfacePanelOffsets, "Ctrl Surface: , {PanelStripes}, {PanelStripeButtonRows}, {ePanelShiftLevels}", ", Ctrl Surface: , Panel Stripe: {PanelStripes}, Button Row: {PanelStripeButtonRows}, Shift level: {ePanelShiftLevels}"},
    {kDIDEMemPortals, "E-MEM Portals: {eEMemPortals}, Suite: {SuiteIDType}", ", E-MEM Portals: {eEMemPortals}, Suite: {SuiteIDType}"},
    {kDIDImageStoreInputBus, "Image Store Input: {#eImageStoreChannelType}, Aux Bus: {AuxVideoVideoKeyBusIDType} , BusType: {BusIDType}", ", Image Store Input: {#eImageStoreChannelType}, Aux Bus: {AuxVideoVideoKeyBusIDType} , BusType: {BusIDType}"},
    {kDIDCueDevice, "Device Select ID: {eDeviceSelectIDType}, Suite: {SuiteIDType}", ", Device Select ID: {eDeviceSelectIDType}, Suite: {SuiteIDType}"},
    {kDIDCue, "Cue, Suite: {SuiteIDType}", "Cue, Suite: {SuiteIDType} {#eEMemLevel}"},
    {kDIDBusLinking, "Bus Linking, BusType: {eBusLinkingBusType}, BusID: {eBus}", " , Bus Linking, BusType: {eBusLinkingBusType}, BusID: {eBus}"},
    {kDIDTEKeyerTransform, "{eLogicalMEId} DPM:{TEChannelIDType}{eEMemLevel? E-MEM}", ", ME:{eLogicalMEId} DPM:{TEChannelIDType}{eEMemLevel? E-MEM}"},
    {kDIDMETransition, "{eLogicalMEId}, {#eMEPartitionType}{eEMemLevel? E-MEM}", ", ME:{eLogicalMEId} PartitionID:{#eMEPartitionType}{eEMemLevel? E-MEM}"},
    {kDIDKeyerWipes, "{eLogicalMEId} Keyer:{KeyerIDType} wipe gen: {#eKeyerWipeGen+1}{eEMemLevel? E-MEM}", ", ME:{eLogicalMEId} Keyer:{KeyerIDType} wipe gen: {#eKeyerWipeGen+1}{eEMemLevel? E-MEM}"},
    {kDIDMachineControl, "External Device", "External Device"},
    {kDIDMachineControlMapper, "Device Control Mapper{#CInstanceID}", "Device Control Mapper{#CInstanceID}"},
    {kDIDSurfacePanelMachineCntrlAssignments, "Panel Device Cntrl Assignments, Ctrl Surface: , Slot: {#PanelMachineControlDeviceSlots+1}", "Panel Device Cntrl Assignments, Ctrl Surface: , Slot: {#PanelMachineControlDeviceSlots+1}"},
    {kDIDCacheManager, "Cache Manager", "Cache Manager"},
    {kDIDTallyCameraColor, "Tally Camera Color: {eTallyCameraColor}, Tally Calc: {eTallyCalcID}", ", Tally Camera Color: {eTallyCameraColor}, Tally Calc: {eTallyCalcID}"},
    {kDIDCameraSource, "Camera ID: {eCameraID}", ", Camera ID: {eCameraID}"},
    {kDIDExtLevelProxy, "{eLogicalMEId} {eMEPartitionType}{eEMemLevel? E-MEM}", ", ME:{eLogicalMEId} Partition:{eMEPartitionType}{eEMemLevel? E-MEM}"},
    {kDIDAuxBusClipStoreChannel, ", AuxBus Clip Store Channel: {eAuxBusClipStoreSelect}, AuxBus: {AuxVideoVideoKeyBusIDType}, Channel: {eClipStoreChannelID}, Suite: {SuiteIDType}", ", AuxBus Clip Store Channel: {eAuxBusClipStoreSelect}, AuxBus: {AuxVideoVideoKeyBusIDType}, Channel: {eClipStoreChannelID}, Suite: {SuiteIDType}"},
    {kDIDCameraConfigEMem, "Camera Config ", "Camera Config "},
    {kDIDTECornerPin, "{eLogicalMEId}, Keyer: {KeyerIDType}, DPM: {TECornerPinType}", ", ME:{eLogicalMEId}, Keyer: {KeyerIDType}, DPM: {TECornerPinType}"},
    {kDIDMatchDefEmem, "Match Def ", "Match Def "},
    {kDIDSetDefEmem, "Set Def ", "Set Def "},
    {kDIDMEBkgdPath, "{eLogicalMEId}, Bkgd: {BkgdIDType}, Path Group: {ePathGroupMEBkgd}", ", ME: {eLogicalMEId}, Bkgd: {BkgdIDType}, Path Group: {ePathGroupMEBkgd}"},
    {kDIDMEBkgdTEPath, "{eLogicalMEId}, Bkgd: {BkgdIDType}, Path Group: {ePathGroupTE}", ", ME: {eLogicalMEId}, Bkgd: {BkgdIDType}, Path Group: {ePathGroupTE}"},
    {kDIDMEBkgdPathXpanded, "{eLogicalMEId}, Bkgd: {BkgdIDType}, Path Group: {ePathGroupMEKeyer}", ", ME: {eLogicalMEId}, Bkgd: {BkgdIDType}, Path Group: {ePathGroupMEKeyer}"},
    {kDIDTELightBkgd, "{eLogicalMEId}, Bkgd: {BkgdIDType}, Light: {TELightIDType}", ", ME: {eLogicalMEId}, Bkgd: {BkgdIDType}, Light: {TELightIDType}"},
    {kDIDTELightMatteBkgd, "{eLogicalMEId}, Bkgd: {BkgdIDType}, Light: {TELightIDType}, Matte Type: {TELightMatteIDType}", ", ME: {eLogicalMEId}, Bkgd: {BkgdIDType}, Light: {TELightIDType}, TE Matte: {TELightMatteIDType}"},
    {kDIDTECornerPinBkgd, "{eLogicalMEId}, Bkgd: {BkgdIDType}, DPM: {TECornerPinType}", ", ME:{eLogicalMEId}, Bkgd: {BkgdIDType}, DPM: {TECornerPinType}"},
    {kDIDTEMatteBkgd, "{eLogicalMEId}, Bkgd: {BkgdIDType}", ", ME: {eLogicalMEId}, Bkgd: {BkgdIDType}, DPM Matte: {TEMatteIDType}"},
    {kDIDDualKeyWipeEMems, "{eLogicalMEId} Keyer:{KeyerIDType} dual wipe: {#eDualKeyWipeID+1}{eEMemLevel? E-MEM}", ", ME:{eLogicalMEId} Keyer:{KeyerIDType} dual wipe: {#eDualKeyWipeID+1}{eEMemLevel? E-MEM}"},
    {kDIDMEKeyerResizerPath, "{eLogicalMEId}, Keyer: {KeyerIDType}, Path Group: {ePathGroupMEResizer}", ", ME: {eLogicalMEId}, Keyer: {KeyerIDType}, Path Group: {ePathGroupMEResizer}"},
    {kDIDMEBkgdResizerPath, "{eLogicalMEId}, Bkgd: {BkgdIDType}, Path Group: {ePathGroupMEResizer}", ", ME: {eLogicalMEId}, Bkgd: {BkgdIDType}, Path Group: {ePathGroupMEResizer}"},
    {kDIDMEPartitionResizerPath, "{eLogicalMEId}, {#eMEPartitionType}, Path Group: {ePathGroupMEResizer}", ", ME: {eLogicalMEId} PartitionID:{#eMEPartitionType}, Path Group: {ePathGroupMEResizer}"},
    {kDIDEMemTrigger, "EMem Trigger, sublevel: {#eEmbedMacroSublevelID}", ", EMem Trigger, sublevel: {#eEmbedMacroSublevelID}"},
};
// clang-format on

template <class T>
std::string named(uint32_t, uint32_t value) {
    // Converting the raw number to T is what selects the right CDeviceID::longName overload, so
    // one template serves nearly every field type. The identifier parameter is unnamed because the
    // value alone is enough here; it exists so that the function fits the pointer in Namer.
    return CDeviceID::longName(fromRaw<T>(value));
}

// Ties the spelling of a field type in the templates to the function that words its value. One
// signature for all entries lets fieldText call whichever it finds without knowing the C++ type
// behind it.
struct Namer {
    // Must match the text between the braces exactly, including case. The same string is also
    // handed to fieldOfType to find the field's bits, so it serves both as the template name and
    // as the lookup key for the layout.
    const char* type;
    // Receives the whole identifier beside the extracted value, for fields whose wording depends
    // on a second field. It is a plain function pointer, so a lambda used here must not capture
    // anything.
    std::string (*name)(uint32_t id, uint32_t value);
};

// The namer of each field type the texts show.
const Namer kNamers[] = {
    {"AutoTransIDType", named<AutoTransIDType>},
    {"AuxVideoVideoKeyBusIDType", named<AuxVideoVideoKeyBusIDType>},
    {"BkgdBusIDType", named<BkgdBusIDType>},
    {"BkgdBusPairIDType", named<BkgdBusPairIDType>},
    {"BkgdGenIDType", named<BkgdGenIDType>},
    {"BkgdIDType", named<BkgdIDType>},
    {"BusIDType", named<BusIDType>},
    {"ButtonMappingIDType", named<ButtonMappingIDType>},
    {"CAuxPanelID", named<CAuxPanelID>},
    {"CButtonID", named<CButtonID>},
    {"CCfgOutputMapID", named<CCfgOutputMapID>},
    {"CEbsSrcNameID", named<CEbsSrcNameID>},
    {"CInstanceID", named<CInstanceID>},
    {"CKPriSecType", named<CKPriSecType>},
    {"CKeyDropConfigID", named<CKeyDropConfigID>},
    {"CSourceID", named<CSourceID>},
    {"CSystemConfigDeviceID", named<CSystemConfigDeviceID>},
    {"CUserProfileDeviceID", named<CUserProfileDeviceID>},
    {"ColorIDType", named<ColorIDType>},
    {"ComplexWipeGenIDType", named<ComplexWipeGenIDType>},
    {"CrossbarTypes", named<CrossbarTypes>},
    {"DelegateIDType", named<DelegateIDType>},
    {"EfxSendBusIDType", named<EfxSendBusIDType>},
    {"FadeToBlackIDType", named<FadeToBlackIDType>},
    {"GPINumberType", named<GPINumberType>},
    {"KeyerIDType", named<KeyerIDType>},
    {"MaskIDType", named<MaskIDType>},
    {"MatteIDType", named<MatteIDType>},
    {"PanelStripeButtonRows", named<PanelStripeButtonRows>},
    {"PanelStripes", named<PanelStripes>},
    {"ProtocolType", named<ProtocolType>},
    {"SerialPortIDType", named<SerialPortIDType>},
    {"SuiteIDType", named<SuiteIDType>},
    {"TEBusIDType", named<TEBusIDType>},
    {"TEChannelIDType", named<TEChannelIDType>},
    {"TECornerPinType", named<TECornerPinType>},
    {"TELightIDType", named<TELightIDType>},
    {"TELightMatteIDType", named<TELightMatteIDType>},
    {"TEMatteIDType", named<TEMatteIDType>},
    {"TransEngIDType", named<TransEngIDType>},
    {"VTRIDType", named<VTRIDType>},
    {"WipeGenIDType", named<WipeGenIDType>},
    {"eAuxBusClipStoreSelect", named<eAuxBusClipStoreSelect>},
    {"eAuxBusDelegSection", named<eAuxBusDelegSection>},
    {"eAuxBusDelegationButton", named<eAuxBusDelegationButton>},
    {"eAuxBusMappingPerSuite", named<eAuxBusMappingPerSuite>},
    {"eAuxBusSuiteGroup", named<eAuxBusSuiteGroup>},
    {"eBkgdGenMatteGen", named<eBkgdGenMatteGen>},
    {"eBus", named<eBus>},
    {"eBusLinkingBusType", named<eBusLinkingBusType>},
    {"eCameraID", named<eCameraID>},
    {"eClipStoreChannelID", named<eClipStoreChannelID>},
    {"eCpuType", named<eCpuType>},
    {"eDeviceSelectIDType", named<eDeviceSelectIDType>},
    {"eDveChannelOutType", named<eDveChannelOutType>},
    {"eDveDeviceType", named<eDveDeviceType>},
    {"eEMemLevel", named<eEMemLevel>},
    {"eEMemLevels", named<eEMemLevels>},
    {"eEMemPortals", named<eEMemPortals>},
    {"eEMemSublevelType",
     [](uint32_t id, uint32_t value) {
         // The sublevel cannot be worded from its value alone: its longName overload also takes
         // the unsigned short field of the same identifier. That is why this entry has its own
         // lambda instead of named<T>, and why the identifier is passed through Namer at all.
         return CDeviceID::longName(fromRaw<eEMemSublevelType>(value),
                                    VFRAME_DID_FIELD(id, unsigned short));
     }},
    {"eEfxSendExternalBusType", named<eEfxSendExternalBusType>},
    {"eExternalDeviceType", named<eExternalDeviceType>},
    {"eGPIOutType", named<eGPIOutType>},
    {"eKeyerWashGen", named<eKeyerWashGen>},
    {"eMEBusIDType", named<eMEBusIDType>},
    {"eMEPGMOutputType", named<eMEPGMOutputType>},
    {"eMEPartitionType", named<eMEPartitionType>},
    {"eMatchDef", named<eMatchDef>},
    {"ePBus2DeviceConfigNumberType", named<ePBus2DeviceConfigNumberType>},
    {"ePBus2DeviceProfileNumberType", named<ePBus2DeviceProfileNumberType>},
    {"ePBus2NumberType", named<ePBus2NumberType>},
    {"ePBus2PortParams", named<ePBus2PortParams>},
    {"ePBus2Trigger", named<ePBus2Trigger>},
    {"ePanelGlobalButtons", named<ePanelGlobalButtons>},
    {"ePanelShiftLevels", named<ePanelShiftLevels>},
    {"ePanelStripeMEBusses", named<ePanelStripeMEBusses>},
    {"ePathGroupBkgdGen", named<ePathGroupBkgdGen>},
    {"ePathGroupBkgdGenMatte", named<ePathGroupBkgdGenMatte>},
    {"ePathGroupMEBkgd", named<ePathGroupMEBkgd>},
    {"ePathGroupMEKeyer", named<ePathGroupMEKeyer>},
    {"ePathGroupMEPartition", named<ePathGroupMEPartition>},
    {"ePathGroupMEPartitionTransWipe", named<ePathGroupMEPartitionTransWipe>},
    {"ePathGroupMEResizer", named<ePathGroupMEResizer>},
    {"ePathGroupMETE", named<ePathGroupMETE>},
    {"ePathGroupMEVideoProc", named<ePathGroupMEVideoProc>},
    {"ePathGroupMEWipeGen", named<ePathGroupMEWipeGen>},
    {"ePathGroupTE", named<ePathGroupTE>},
    {"ePathGroupWashGen", named<ePathGroupWashGen>},
    {"eRemAuxMappingType", named<eRemAuxMappingType>},
    {"eRemAuxPanelDevice", named<eRemAuxPanelDevice>},
    {"eRouterIDType", named<eRouterIDType>},
    {"eSetDefID", named<eSetDefID>},
    {"eSystemConfig", named<eSystemConfig>},
    {"eTallyCalcID", named<eTallyCalcID>},
    {"eTallyCameraColor", named<eTallyCameraColor>},
    {"eTallyRelayBlk", named<eTallyRelayBlk>},
    {"eTransWipe", named<eTransWipe>},
    {"eTransWipeGenType", named<eTransWipeGenType>},
    {"eUserTransID", named<eUserTransID>},
};

// Expands one piece, given without its braces. The forms are tried in a fixed order: a leading
// '#', then a '?', then the M/E type, and last a plain type name looked up in kNamers. The first
// form that fits decides the result, so '#' and '?' cannot be combined in one piece. An empty
// piece passes through all the tests, since index 0 of an empty string reads as the null
// character, and gives no text.
std::string fieldText(uint32_t id, const std::string& piece, bool displayForm) {
    if (piece[0] == '#') {
        // Looks for an optional offset after the type name. In "#BkgdGenIDType+1" the sign is at
        // index 14; in "#CInstanceID" there is none and the search gives npos.
        const std::size_t sign = piece.find_first_of("+-");
        // Cuts out the bare type name, skipping the '#'. The length is sign - 1 because the cut
        // starts at index 1: with the sign at 14 it takes the 13 characters of "BkgdGenIDType".
        // Without a sign the rest of the piece is the name.
        const std::string type =
            piece.substr(1, sign == std::string::npos ? std::string::npos : sign - 1);
        // The substring keeps its sign, which std::stoi accepts, so "+1" becomes 1 and "-1" would
        // become -1. A sign must be followed by digits, because std::stoi throws when it finds no
        // number.
        const int offset = sign == std::string::npos ? 0 : std::stoi(piece.substr(sign));
        // Shows zero-based fields counted from one where the template asks for it: a stored 0 with
        // "+1" prints "1". The cast makes the addition signed, so a negative offset could take the
        // result below zero instead of wrapping. These pieces need no entry in kNamers, as the
        // value is never worded.
        return std::to_string(static_cast<int>(fieldOfType(id, type.c_str())) + offset);
    }
    // Handles text that appears only when a field is set. "{eEMemLevel? E-MEM}" splits into the
    // type "eEMemLevel" and the text " E-MEM", whose leading space is kept so that the template
    // needs no space of its own when nothing is shown.
    if (const std::size_t mark = piece.find('?'); mark != std::string::npos) {
        // Only the exact value 1 shows the text. A 0, but also a 2 or more, gives an empty string,
        // so this is not a general test for a nonzero field.
        return fieldOfType(id, piece.substr(0, mark).c_str()) == 1 ? piece.substr(mark + 1)
                                                                   : std::string();
    }
    // Calling rfind with position 0 tests for a prefix, so this catches the bare name as well as
    // the variants with a suffix. The M/E type has no entry in kNamers because its longName takes
    // a flag; without this branch each M/E piece would come out empty.
    if (piece.rfind("eLogicalMEId", 0) == 0) {
        // The bare name follows the form being built, ":true" forces the flag on, and any other
        // suffix turns it off. The display text of kDIDDelegateMEWipe relies on this: its ":false"
        // keeps the M/E in the wording of the full form although displayForm is true.
        const bool flag = piece == "eLogicalMEId" ? displayForm : piece == "eLogicalMEId:true";
        return CDeviceID::longName(VFRAME_DID_FIELD(id, eLogicalMEId), flag);
    }
    // A linear search by string comparison. The order of the entries does not affect the result as
    // long as each type appears once.
    for (const Namer& namer : kNamers) {
        if (piece == namer.type) {
            // The value is extracted under the same type name that matched, then worded by the
            // entry's function, which gets the identifier too in case it needs another field.
            return namer.name(id, fieldOfType(id, namer.type));
        }
    }
    // A type with no namer disappears from the text without any error. When a template starts to
    // use a new type as a plain piece, an entry in kNamers has to be added with it.
    return std::string();
}

// Copies a template character by character and replaces each braced piece with its text. For
// "Background Generator: {#BkgdGenIDType+1}" and a stored 2, the literal part is copied, fieldText
// receives "#BkgdGenIDType+1" and returns "3", and the result is "Background Generator: 3". An
// empty template gives an empty string.
std::string fillText(uint32_t id, const char* text, bool displayForm) {
    std::string out;
    // The index is moved in two places: by one here for literal characters, and at the end of the
    // body to jump over a whole piece.
    for (const char* c = text; *c != 0; ++c) {
        // Only an opening brace is special at this level. Commas, spaces and trailing blanks in a
        // template are output exactly as written, so spacing changes in the table show up directly
        // in the text.
        if (*c != '{') {
            out += *c;
            continue;
        }
        // Marks the closing brace of the piece, starting just past the opening one. Braces do not
        // nest: the first '}' ends the piece.
        const char* end = c + 1;
        // Precondition on the tables: each '{' must have its '}' later in the same string, since
        // the closing brace is the only thing that stops this loop.
        while (*end != '}') {
            ++end;
        }
        // The range from c + 1 up to, but not including, end is the piece without either brace,
        // which is the form fieldText expects. The form flag goes along because M/E pieces are
        // worded differently in the two forms.
        out += fieldText(id, std::string(c + 1, end), displayForm);
        // Leaves the pointer on the closing brace, not after it, because the loop's own increment
        // then steps past it. Setting it to end + 1 would skip the first character after each
        // piece, such as the comma in "{eLogicalMEId}, ".
        c = end;
    }
    return out;
}

}  // namespace

// The kind's text for the chosen form; kinds without one give nothing.
std::string CDeviceID::kindText(bool displayForm) const {
    // Kinds 87 and 112 have no constructor of their own; their fields are
    // read as the matte path and the PGM output with partition lay them out.
    const auto asMattePath = [this](const char* type) {
        // fieldOfType is given only the identifier and the type name, whereas fieldIn also takes
        // the kind whose layout is to be used. That is how this kind can borrow the layout of
        // kDIDBkgdGenMattePath, and also why its text is built in code: fillText has no way to
        // name another kind.
        return fieldIn(mID, type, kDIDBkgdGenMattePath);
    };
    const auto asPartitionOutput = [this](const char* type) {
        // Same borrowing for the PGM output, here with an extra argument that goes with the layout
        // including a partition. The raw number returned has to be cast to the field's type by the
        // caller before it can be worded.
        return fieldIn(mID, type, kDIDMEPGMOutput, 1);
    };
    // Only kinds that a template cannot express are handled here: text that depends on value
    // ranges, fields left out under a condition, a borrowed layout or a nested identifier. Each of
    // these cases returns, so the table below is reached only through the default.
    switch (decodeType()) {
        // Names a component and its suite, with an optional copy/swap object at the end. The
        // suffix is worked out first because both ways out of this case append it.
        case kDIDSystem: {
            // A zero object means there is none to show, and the whole suffix, label included, is
            // dropped. The suffix brings its own leading comma, so the callers below can append it
            // without checking whether it is empty.
            const std::string copySwap =
                fieldOfType(mID, "eCopySwapObjID") != 0
                    ? ", CopySwapObj: " + longName(VFRAME_DID_FIELD(mID, eCopySwapObjID))
                    : std::string();
            // In the display form component 2 is reduced to the word "Suite", without the
            // component label or the suite's own name. With no copy/swap object the entire text is
            // then just "Suite". The full form has no such shortcut and still prints both fields
            // for the same identifier.
            if (displayForm && fieldOfType(mID, "eSystemComponents") == 2) {
                return "Suite" + copySwap;
            }
            // The two forms differ only in the leading ", ", which the full form needs because the
            // kind name stands before it.
            return cat({displayForm ? "Component: " : ", Component: ",
                        longName(VFRAME_DID_FIELD(mID, eSystemComponents)),
                        ", Suite: ", longName(VFRAME_DID_FIELD(mID, SuiteIDType)), copySwap});
        }
        // Shows the partition only in the display form, and only when the identifier carries one.
        // A template would have to print its ", " separator in either case, which is why this kind
        // is not a row of the table.
        case kDIDME:
            if (displayForm) {
                // These four are plain output variables for decode and hold nothing useful until
                // it has run. The level and the presence flag are taken because decode delivers
                // all the fields together; the text does not use them.
                eLogicalMEId me;
                eEMemLevel level;
                eFieldPresent present;
                eMEPartitionType partition;
                // Unpacks all fields of this kind in one call. The argument order follows the
                // parameters of decode, so it must not be rearranged to suit the text.
                decode(me, level, present, partition);
                std::string text = longName(me, true);
                // kNoPartition is the raw value that stands for an absent partition, so the
                // comparison is made on the raw number. When it matches, the text ends after the
                // M/E, with no trailing comma.
                if (raw(partition) != kNoPartition) {
                    text += ", " + longName(partition);
                }
                return text;
            }
            // The full form names the M/E alone, even when a partition is stored, so two
            // identifiers of this kind that differ only in partition read the same here.
            return cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false)});
        // In the display form one instance number covers three groups, and each later group is
        // renumbered from 1. The full form does not split the range and words the machine type and
        // the instance as they are stored.
        case kDIDMachine:
            if (displayForm) {
                // Converted to int so that the subtractions below are signed and the number prints
                // as an ordinary decimal.
                const int n = static_cast<int>(fieldOfType(mID, "CInstanceID"));
                // Numbers up to 28 are shown unchanged, so 28 gives "Device 28" and 0 gives
                // "Device 0". The tests go upwards, and each one relies on the lower group having
                // returned already.
                if (n <= 28) {
                    return "Device " + std::to_string(n);
                }
                // Covers 29 to 32, which become Clipstore 1 to 4: an instance of 30 gives
                // "Clipstore 2". The limit here and the 28 subtracted are tied to the test above
                // and must change together with it.
                if (n <= 32) {
                    return "Clipstore " + std::to_string(n - 28);
                }
                // Everything above 32 lands here without an upper limit. An instance of 33 gives
                // "SS Channel 1" and 40 gives "SS Channel 8".
                return "SS Channel " + std::to_string(n - 32);
            }
            return cat({", Device: ", longName(VFRAME_DID_FIELD(mID, eSrcMachineObjectType)),
                        ", Instance: ", longName(VFRAME_DID_FIELD(mID, CInstanceID))});
        // Worded like the kDIDBkgdGenMattePath row, but with the fields read through asMattePath.
        // The display form counts the generator from one, so a stored 0 reads "Background
        // Generator: 1", and leaves out the path group. The full form uses the generator's own
        // longName and adds the path group at the end.
        case kDIDBkgdGenMatteWashPath:
            return displayForm
                       ? cat({"Background Generator: ",
                              std::to_string(static_cast<int>(asMattePath("BkgdGenIDType")) + 1),
                              ", Matte: ",
                              longName(
                                  static_cast<eBkgdGenMatteGen>(asMattePath("eBkgdGenMatteGen")))})
                       : cat({", BkgdGen: ",
                              longName(static_cast<BkgdGenIDType>(asMattePath("BkgdGenIDType"))),
                              ", Matte: ",
                              longName(
                                  static_cast<eBkgdGenMatteGen>(asMattePath("eBkgdGenMatteGen"))),
                              ", Path Group: ",
                              longName(static_cast<ePathGroupWashGen>(
                                  asMattePath("ePathGroupWashGen")))});
        // This kind wraps another identifier. The display form adds no label and returns exactly
        // what the held identifier shows for itself, so its wording can be that of a different
        // kind.
        case kDIDSuiteProfileForDevice:
            if (displayForm) {
                // The held identifier's own bits 16-23 are zero, so the nesting ends.
                return unfoldID().displayName();
            }
            // Wrapping the held identifier in CSuiteProfileDeviceID selects the longName overload
            // for that type, so the full form words it as a device and not through displayName.
            return cat({", Device: ", longName(CSuiteProfileDeviceID(unfoldID()))});
        // Both forms show the same three fields, all read through asPartitionOutput. They differ
        // in the labels before the M/E and the partition, and in the flag given to the M/E's
        // longName: true for display, false for the full form, matching what a bare {eLogicalMEId}
        // does in a template.
        case kDIDMEPartitionPGMOutput:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(asPartitionOutput("eLogicalMEId")),
                                       true),
                              ", ",
                              longName(static_cast<eMEPartitionType>(
                                  asPartitionOutput("eMEPartitionType"))),
                              ", PGM Out: ",
                              longName(static_cast<eMEPGMOutputType>(
                                  asPartitionOutput("eMEPGMOutputType")))})
                       : cat({", ME: ",
                              longName(static_cast<eLogicalMEId>(asPartitionOutput("eLogicalMEId")),
                                       false),
                              ", Partition: ",
                              longName(static_cast<eMEPartitionType>(
                                  asPartitionOutput("eMEPartitionType"))),
                              ", PGM Out: ",
                              longName(static_cast<eMEPGMOutputType>(
                                  asPartitionOutput("eMEPGMOutputType")))});
        // displayForm is not consulted here: both forms get the same text.
        case kDIDImageStore:
            // Type 2 stands for the channel map as a whole, so no channel number is printed for it
            // even if the channel field holds one.
            if (fieldOfType(mID, "eImageStoreType") == 2) {
                return "Image Store Channel Map";
            }
            // The channel is printed as stored, with no offset: a stored 3 reads "Image Store
            // Channel: 3". The image store input and output rows of the table do the same with
            // their channel, so the numbers agree between these kinds.
            return "Image Store Channel: " +
                   std::to_string(static_cast<int>(fieldOfType(mID, "eImageStoreChannelType")));
        // The display form gives the fixed label and marks only whether the E-MEM level is 1; the
        // bus linking level itself is worded only in the full form.
        case kDIDBusLinkingLevel:
            if (displayForm) {
                // The explicit std::string is needed because both operands would otherwise be
                // character pointers, which cannot be joined with '+'.
                return std::string("BusLinkingLevel, ") +
                       (fieldOfType(mID, "eEMemLevel") == 1 ? " E-MEM, " : "");
            }
            return cat({" , BusLinkingLevel: ", longName(VFRAME_DID_FIELD(mID, eBusLinkingLevel)),
                        " ", fieldOfType(mID, "eEMemLevel") == 1 ? " E-MEM" : ""});
        // Leaves the switch for the table search. A new kind with ordinary fields needs only a row
        // in kKindTexts and no case here.
        default:
            break;
    }
    // Searches from the top for each call; the rows need not be sorted by kind.
    for (const KindText& row : kKindTexts) {
        // decodeType yields a plain number, so the row's enumerator is cast to unsigned to compare
        // like with like.
        if (static_cast<unsigned>(row.kind) == decodeType()) {
            // The form is used twice: to choose the template, and again inside fillText, where it
            // decides how a bare M/E piece is worded. Passing a different flag the second time
            // would mix the two wordings in one text.
            return fillText(mID, displayForm ? row.display : row.full, displayForm);
        }
    }
    // Reached when no row matches. The display form is then an empty string, while the full form
    // still shows the kind name, or the hexadecimal fallback for a number above 179.
    return std::string();
}
