// Long names of whole identifiers: the full form (kind name and labelled
// fields, used in error lines) and the display form of the registry export.
#include <cstdio>

#include "ids/DeviceID.h"
#include "ids/DeviceIDInternal.h"

using namespace did_detail;

std::string CDeviceID::longName(bool displayForm) const {
    const unsigned kind = decodeType();
    std::string text;
    if (!displayForm) {
        if (kind <= 179) {
            text = kindName(kind);
        } else {
            char unknown[32];
            std::snprintf(unknown, sizeof unknown, "kDID?%x 0x%x", kind, mID & 0xFFFFFFu);
            text = unknown;
        }
    }
    return text + kindText(displayForm);
}

// The kind's text for the chosen form; kinds without one give nothing.
std::string CDeviceID::kindText(bool displayForm) const {
    // Kinds 87 and 112 have no constructor of their own; their fields are
    // read as the matte path and the PGM output with partition lay them out.
    const auto asMattePath = [this](const char* type) {
        return fieldIn(mID, type, kDIDBkgdGenMattePath);
    };
    const auto asPartitionOutput = [this](const char* type) {
        return fieldIn(mID, type, kDIDMEPGMOutput, 1);
    };
    switch (decodeType()) {
        case kDIDSystem: {
            const std::string copySwap =
                fieldOfType(mID, "eCopySwapObjID") != 0
                    ? ", CopySwapObj: " + longName(VFRAME_DID_FIELD(mID, eCopySwapObjID))
                    : std::string();
            if (displayForm && fieldOfType(mID, "eSystemComponents") == 2) {
                return "Suite" + copySwap;
            }
            return cat({displayForm ? "Component: " : ", Component: ",
                        longName(VFRAME_DID_FIELD(mID, eSystemComponents)),
                        ", Suite: ", longName(VFRAME_DID_FIELD(mID, SuiteIDType)), copySwap});
        }
        case kDIDME:
            if (displayForm) {
                eLogicalMEId me;
                eEMemLevel level;
                eFieldPresent present;
                eMEPartitionType partition;
                decode(me, level, present, partition);
                std::string text = longName(me, true);
                if (raw(partition) != kNoPartition) {
                    text += ", " + longName(partition);
                }
                return text;
            }
            return cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false)});
        case kDIDMEPartition:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), ", ",
                              longName(VFRAME_DID_FIELD(mID, eMEPartitionType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Partition: ", longName(VFRAME_DID_FIELD(mID, eMEPartitionType))});
        case kDIDMEBkgd:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Background: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Background: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType))});
        case kDIDMEBkgdMask:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Background: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType)), ", ",
                              longName(VFRAME_DID_FIELD(mID, MaskIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Background: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType)),
                              ", Mask: ", longName(VFRAME_DID_FIELD(mID, MaskIDType))});
        case kDIDMEBkgdMatte:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Background: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType)),
                              ", Matte: ", longName(VFRAME_DID_FIELD(mID, MatteIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Background: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType)),
                              ", Matte: ", longName(VFRAME_DID_FIELD(mID, MatteIDType))});
        case kDIDMEBkgdMatteColor:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Background: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType)),
                              ", Matte: ", longName(VFRAME_DID_FIELD(mID, MatteIDType)),
                              ", Color: ", longName(VFRAME_DID_FIELD(mID, ColorIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Background: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType)),
                              ", Matte: ", longName(VFRAME_DID_FIELD(mID, MatteIDType)),
                              ", Color: ", longName(VFRAME_DID_FIELD(mID, ColorIDType))});
        case kDIDMEKeyer:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType))});
        case kDIDMEKeyerBus:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Bus: ", longName(VFRAME_DID_FIELD(mID, BusIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Bus: ", longName(VFRAME_DID_FIELD(mID, BusIDType))});
        case kDIDMEKeyerMask:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)), ", ",
                              longName(VFRAME_DID_FIELD(mID, MaskIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", MaskID ", longName(VFRAME_DID_FIELD(mID, MaskIDType))});
        case kDIDMEKeyerMatte:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Matte: ", longName(VFRAME_DID_FIELD(mID, MatteIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Matte: ", longName(VFRAME_DID_FIELD(mID, MatteIDType))});
        case kDIDMEKeyerMatteColor:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Matte: ", longName(VFRAME_DID_FIELD(mID, MatteIDType)),
                              ", Color: ", longName(VFRAME_DID_FIELD(mID, ColorIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Matte: ", longName(VFRAME_DID_FIELD(mID, MatteIDType)),
                              ", Color: ", longName(VFRAME_DID_FIELD(mID, ColorIDType))});
        case kDIDMEKeyerColor:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Color: ", longName(VFRAME_DID_FIELD(mID, ColorIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Color: ", longName(VFRAME_DID_FIELD(mID, ColorIDType))});
        case kDIDMEKeyerPriSec:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)), ", ",
                              longName(VFRAME_DID_FIELD(mID, CKPriSecType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Pri/Sec: ", longName(VFRAME_DID_FIELD(mID, CKPriSecType))});
        case kDIDMEWipeGen:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Wipe Gen: ", longName(VFRAME_DID_FIELD(mID, WipeGenIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Wipe Gen: ", longName(VFRAME_DID_FIELD(mID, WipeGenIDType))});
        case kDIDMEMatte:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Matte: ", longName(VFRAME_DID_FIELD(mID, MatteIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Matte: ", longName(VFRAME_DID_FIELD(mID, MatteIDType))});
        case kDIDMEMatteColor:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Matte: ", longName(VFRAME_DID_FIELD(mID, MatteIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Matte: ", longName(VFRAME_DID_FIELD(mID, MatteIDType)),
                              ", Color: ", longName(VFRAME_DID_FIELD(mID, ColorIDType))});
        case kDIDMEAutoTrans:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Auto Trans: ", longName(VFRAME_DID_FIELD(mID, AutoTransIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Auto Trans: ", longName(VFRAME_DID_FIELD(mID, AutoTransIDType))});
        case kDIDBkgdGen:
            return displayForm
                       ? cat({"Background Generator: ",
                              std::to_string(static_cast<int>(fieldOfType(mID, "BkgdGenIDType")) +
                                             1)})
                       : cat({", BkgdGen: ", longName(VFRAME_DID_FIELD(mID, BkgdGenIDType))});
        case kDIDBkgdGenColor:
            return displayForm ? cat({"Background Generator: ",
                                      std::to_string(
                                          static_cast<int>(fieldOfType(mID, "BkgdGenIDType")) + 1),
                                      ", Color: ", longName(VFRAME_DID_FIELD(mID, ColorIDType))})
                               : cat({", BkgdGen: ", longName(VFRAME_DID_FIELD(mID, BkgdGenIDType)),
                                      ", Color: ", longName(VFRAME_DID_FIELD(mID, ColorIDType))});
        case kDIDTransEng:
            return displayForm
                       ? cat({"DPM: ", longName(VFRAME_DID_FIELD(mID, TransEngIDType))})
                       : cat({", ", "DPM: ", longName(VFRAME_DID_FIELD(mID, TransEngIDType))});
        case kDIDTransEngChannel:
            return displayForm
                       ? cat({"DPM: ", longName(VFRAME_DID_FIELD(mID, TransEngIDType)),
                              ", Channel: ", longName(VFRAME_DID_FIELD(mID, TEChannelIDType))})
                       : cat({", ", "DPM: ", longName(VFRAME_DID_FIELD(mID, TransEngIDType)),
                              ", Channel: ", longName(VFRAME_DID_FIELD(mID, TEChannelIDType))});
        case kDIDTransEngChannelBus:
            return displayForm
                       ? cat({"DPM: ", longName(VFRAME_DID_FIELD(mID, TransEngIDType)),
                              ", Channel: ", longName(VFRAME_DID_FIELD(mID, TEChannelIDType)),
                              ", Bus: ", longName(VFRAME_DID_FIELD(mID, TEBusIDType))})
                       : cat({", ", "DPM: ", longName(VFRAME_DID_FIELD(mID, TransEngIDType)),
                              ", Channel: ", longName(VFRAME_DID_FIELD(mID, TEChannelIDType)),
                              ", Bus: ", longName(VFRAME_DID_FIELD(mID, TEBusIDType))});
        case kDIDAuxVVK:
            return displayForm
                       ? cat({"AuxBus: ", std::to_string(static_cast<int>(fieldOfType(
                                                             mID, "AuxVideoVideoKeyBusIDType")) +
                                                         1)})
                       : cat({", AuxBus: ",
                              longName(VFRAME_DID_FIELD(mID, AuxVideoVideoKeyBusIDType))});
        case kDIDAuxVVKBus:
            return displayForm ? cat({"AuxBus: ",
                                      longName(VFRAME_DID_FIELD(mID, AuxVideoVideoKeyBusIDType)),
                                      ", Bus: ", longName(VFRAME_DID_FIELD(mID, BusIDType))})
                               : cat({", ", "AuxBus: ",
                                      longName(VFRAME_DID_FIELD(mID, AuxVideoVideoKeyBusIDType)),
                                      ", Bus: ", longName(VFRAME_DID_FIELD(mID, BusIDType))});
        case kDIDDVEChannel:
            return displayForm
                       ? cat({"DVE Channel ", longName(VFRAME_DID_FIELD(mID, eDveChannelOutType))})
                       : cat({", ", "DVE Channel ",
                              longName(VFRAME_DID_FIELD(mID, eDveChannelOutType))});
        case kDIDSource:
            return displayForm
                       ? cat({"Source: ", longName(VFRAME_DID_FIELD(mID, CSourceID))})
                       : cat({", ", "Source: ", longName(VFRAME_DID_FIELD(mID, CSourceID))});
        case kDIDProtocol:
            return displayForm
                       ? cat({"Protocol: ", longName(VFRAME_DID_FIELD(mID, ProtocolType)),
                              ", Instance: ", longName(VFRAME_DID_FIELD(mID, CInstanceID))})
                       : cat({", ", "Protocol: ", longName(VFRAME_DID_FIELD(mID, ProtocolType)),
                              ", Instance: ", longName(VFRAME_DID_FIELD(mID, CInstanceID))});
        case kDIDSuitePreference:
            return displayForm ? cat({"Suite Preference"}) : cat({"Suite Preference"});
        case kDIDSurface:
            return displayForm ? cat({"Ctrl Surface: "}) : cat({", ", "Ctrl Surface: "});
        case kDIDSurfaceME:
            return displayForm ? cat({"Ctrl Surface: ", ", ",
                                      longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true)})
                               : cat({", CtrlSurface: ", ", ME: ",
                                      longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false)});
        case kDIDSurfaceMEBus:
            return displayForm ? cat({"Ctrl Surface: ", ", ",
                                      longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                                      ", Bus: ", longName(VFRAME_DID_FIELD(mID, eMEBusIDType))})
                               : cat({", Ctrl Surface: ", ", ME: ",
                                      longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                                      ", Bus: ", longName(VFRAME_DID_FIELD(mID, eMEBusIDType))});
        case kDIDSurfaceAuxDeleg:
            return displayForm ? cat({"Ctrl Surface: ", ", Aux Deleg Map, ",
                                      longName(VFRAME_DID_FIELD(mID, CrossbarTypes)), " panel",
                                      longName(VFRAME_DID_FIELD(mID, eAuxBusDelegSection))})
                               : cat({", ", "Ctrl Surface: ", ", Aux Deleg Map, ",
                                      longName(VFRAME_DID_FIELD(mID, CrossbarTypes)), " panel",
                                      longName(VFRAME_DID_FIELD(mID, eAuxBusDelegSection))});
        case kDIDSurfaceMappingButton:
            return displayForm ? cat({"Ctrl Surface: ", ", Button Map: ",
                                      longName(VFRAME_DID_FIELD(mID, ButtonMappingIDType)),
                                      ", Button: ", longName(VFRAME_DID_FIELD(mID, CButtonID))})
                               : cat({", ", "Ctrl Surface: ", ", Button Map: ",
                                      longName(VFRAME_DID_FIELD(mID, ButtonMappingIDType)),
                                      ", Button: ", longName(VFRAME_DID_FIELD(mID, CButtonID))});
        case kDIDSurfaceAuxPnl:
            return displayForm ? cat({"Ctrl Surface: ", ", Aux Panel: ",
                                      longName(VFRAME_DID_FIELD(mID, CAuxPanelID)), ", ",
                                      longName(VFRAME_DID_FIELD(mID, eAuxBusDelegSection))})
                               : cat({", ", "Ctrl Surface: ", ", Aux Panel: ",
                                      longName(VFRAME_DID_FIELD(mID, CAuxPanelID)), ", ",
                                      longName(VFRAME_DID_FIELD(mID, eAuxBusDelegSection))});
        case kDIDDelegateMEWipe:
            return displayForm
                       ? cat({", Delegate: ", longName(VFRAME_DID_FIELD(mID, DelegateIDType)),
                              ", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Wipe Gen: ", longName(VFRAME_DID_FIELD(mID, WipeGenIDType)), ", ",
                              longName(VFRAME_DID_FIELD(mID, eMEPartitionType))})
                       : cat({", Delegate: ", longName(VFRAME_DID_FIELD(mID, DelegateIDType)),
                              ", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Wipe Gen: ", longName(VFRAME_DID_FIELD(mID, WipeGenIDType)), ", ",
                              longName(VFRAME_DID_FIELD(mID, eMEPartitionType))});
        case kDIDMEBkgdEfxSend:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), ", Background: ",
                              longName(VFRAME_DID_FIELD(mID, BkgdIDType)), ", Efx Send Bus: ",
                              longName(VFRAME_DID_FIELD(mID, eEfxSendExternalBusType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              " Background: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType)),
                              ", Efx Send Bus: ",
                              longName(VFRAME_DID_FIELD(mID, eEfxSendExternalBusType))});
        case kDIDMEKeyerEfxSend:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), ", Keyer: ",
                              longName(VFRAME_DID_FIELD(mID, KeyerIDType)), ", Efx Send Bus: ",
                              longName(VFRAME_DID_FIELD(mID, eEfxSendExternalBusType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Efx Send Bus: ",
                              longName(VFRAME_DID_FIELD(mID, eEfxSendExternalBusType))});
        case kDIDAuxPanel:
            return displayForm
                       ? cat({"Aux Panel: ", longName(VFRAME_DID_FIELD(mID, CAuxPanelID))})
                       : cat({", ", "Aux Panel: ", longName(VFRAME_DID_FIELD(mID, CAuxPanelID))});
        case kDIDSerialPort:
            return displayForm
                       ? cat({"Serial Port: ", longName(VFRAME_DID_FIELD(mID, SerialPortIDType))})
                       : cat({", ",
                              "Serial Port: ", longName(VFRAME_DID_FIELD(mID, SerialPortIDType))});
        case kDIDVTR:
            return displayForm ? cat({"VTR: ", longName(VFRAME_DID_FIELD(mID, VTRIDType))})
                               : cat({", ", "VTR: ", longName(VFRAME_DID_FIELD(mID, VTRIDType))});
        case kDIDEfxBus:
            return displayForm
                       ? cat({"Effects Bus: ", longName(VFRAME_DID_FIELD(mID, EfxSendBusIDType))})
                       : cat({", ",
                              "Effects Bus: ", longName(VFRAME_DID_FIELD(mID, EfxSendBusIDType))});
        case kDIDCpuType:
            return displayForm ? cat({", Cpu: ", longName(VFRAME_DID_FIELD(mID, eCpuType))})
                               : cat({", Cpu: ", longName(VFRAME_DID_FIELD(mID, eCpuType))});
        case kDIDMEKeyerWashGen:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Wash Gen: ", longName(VFRAME_DID_FIELD(mID, eKeyerWashGen))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Wash Gen: ", longName(VFRAME_DID_FIELD(mID, eKeyerWashGen))});
        case kDIDMEPartitionTransWipe:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), ", ",
                              longName(VFRAME_DID_FIELD(mID, eMEPartitionType)),
                              ", Trans Wipe: ", longName(VFRAME_DID_FIELD(mID, eTransWipe))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Partition: ", longName(VFRAME_DID_FIELD(mID, eMEPartitionType)),
                              ", Trans Wipe: ", longName(VFRAME_DID_FIELD(mID, eTransWipe))});
        case kDIDMEPartitionTransWipeColor:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), ", ",
                              longName(VFRAME_DID_FIELD(mID, eMEPartitionType)),
                              ", Trans Wipe: ", longName(VFRAME_DID_FIELD(mID, eTransWipe)),
                              ", Color: ", longName(VFRAME_DID_FIELD(mID, ColorIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Partition: ", longName(VFRAME_DID_FIELD(mID, eMEPartitionType)),
                              ", Trans Wipe: ", longName(VFRAME_DID_FIELD(mID, eTransWipe)),
                              ", Color: ", longName(VFRAME_DID_FIELD(mID, ColorIDType))});
        case kDIDCfgOutputMap:
            return displayForm
                       ? cat({"Output Map: ", longName(VFRAME_DID_FIELD(mID, CCfgOutputMapID))})
                       : cat({", ",
                              "Output Map: ", longName(VFRAME_DID_FIELD(mID, CCfgOutputMapID))});
        case kDIDEMemLevels:
            return displayForm ? cat({"E-MEM: ", longName(VFRAME_DID_FIELD(mID, eEMemLevel)),
                                      ", Level: ", longName(VFRAME_DID_FIELD(mID, eEMemLevels))})
                               : cat({", ", "E-MEM: ", longName(VFRAME_DID_FIELD(mID, eEMemLevel)),
                                      ", Level: ", longName(VFRAME_DID_FIELD(mID, eEMemLevels))});
        case kDIDMasterEMemLevel:
            return displayForm
                       ? cat({"Master E-MEM: ", longName(VFRAME_DID_FIELD(mID, eEMemLevel))})
                       : cat({", ", "Master E-MEM: ", longName(VFRAME_DID_FIELD(mID, eEMemLevel))});
        case kDIDMEPartitionTransWipeGen:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), ", ",
                              longName(VFRAME_DID_FIELD(mID, eMEPartitionType)), ", Trans Wipe: ",
                              longName(VFRAME_DID_FIELD(mID, eTransWipe)), ", Trans Wipe Gen: ",
                              longName(VFRAME_DID_FIELD(mID, eTransWipeGenType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Partition: ", longName(VFRAME_DID_FIELD(mID, eMEPartitionType)),
                              ", Trans Wipe: ", longName(VFRAME_DID_FIELD(mID, eTransWipe)),
                              ", Trans Wipe Gen: ",
                              longName(VFRAME_DID_FIELD(mID, eTransWipeGenType))});
        case kDIDMEPartitionTransWipeGenColor:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), ", ",
                              longName(VFRAME_DID_FIELD(mID, eMEPartitionType)), ", Trans Wipe: ",
                              longName(VFRAME_DID_FIELD(mID, eTransWipe)), ", Trans Wipe Gen: ",
                              longName(VFRAME_DID_FIELD(mID, eTransWipeGenType)),
                              ", Color: ", longName(VFRAME_DID_FIELD(mID, ColorIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Partition: ", longName(VFRAME_DID_FIELD(mID, eMEPartitionType)),
                              ", Trans Wipe: ", longName(VFRAME_DID_FIELD(mID, eTransWipe)),
                              ", Trans Wipe Gen: ",
                              longName(VFRAME_DID_FIELD(mID, eTransWipeGenType)),
                              ", Color: ", longName(VFRAME_DID_FIELD(mID, ColorIDType))});
        case kDIDBkgdGenMatte:
            return displayForm
                       ? cat({"Background Generator: ",
                              std::to_string(static_cast<int>(fieldOfType(mID, "BkgdGenIDType")) +
                                             1),
                              ", Matte: ", longName(VFRAME_DID_FIELD(mID, eBkgdGenMatteGen))})
                       : cat({", BkgdGen: ", longName(VFRAME_DID_FIELD(mID, BkgdGenIDType)),
                              ", Matte: ", longName(VFRAME_DID_FIELD(mID, eBkgdGenMatteGen))});
        case kDIDBkgdGenMatteColor:
            return displayForm
                       ? cat({"Background Generator: ",
                              std::to_string(static_cast<int>(fieldOfType(mID, "BkgdGenIDType")) +
                                             1),
                              ", Matte: ", longName(VFRAME_DID_FIELD(mID, eBkgdGenMatteGen)),
                              ", Color: ", longName(VFRAME_DID_FIELD(mID, ColorIDType))})
                       : cat({", BkgdGen: ", longName(VFRAME_DID_FIELD(mID, BkgdGenIDType)),
                              ", Matte: ", longName(VFRAME_DID_FIELD(mID, eBkgdGenMatteGen)),
                              ", Color: ", longName(VFRAME_DID_FIELD(mID, ColorIDType))});
        case kDIDMEPGMOutput:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), ", PGM Output ",
                              longName(VFRAME_DID_FIELD(mID, eMEPGMOutputType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", PGM Out: ", longName(VFRAME_DID_FIELD(mID, eMEPGMOutputType))});
        case kDIDGPIInput:
            return displayForm
                       ? cat({"GPI Input: ", longName(VFRAME_DID_FIELD(mID, GPINumberType))})
                       : cat({", GPI In: ", longName(VFRAME_DID_FIELD(mID, GPINumberType))});
        case kDIDPBus2Trigger:
            return displayForm
                       ? cat({"PBus: ", longName(VFRAME_DID_FIELD(mID, ePBus2NumberType)),
                              ", Trigger: ", longName(VFRAME_DID_FIELD(mID, ePBus2Trigger))})
                       : cat({", ", "PBus: ", longName(VFRAME_DID_FIELD(mID, ePBus2NumberType)),
                              ", Trigger: ", longName(VFRAME_DID_FIELD(mID, ePBus2Trigger))});
        case kDIDGPIOut:
            return displayForm ? cat({"GPI Out: ",
                                      std::to_string(
                                          static_cast<int>(fieldOfType(mID, "eGPIOutType")) + 1)})
                               : cat({", GPI Out: ", longName(VFRAME_DID_FIELD(mID, eGPIOutType))});
        case kDIDMachine:
            if (displayForm) {
                const int n = static_cast<int>(fieldOfType(mID, "CInstanceID"));
                if (n <= 28) {
                    return "Device " + std::to_string(n);
                }
                if (n <= 32) {
                    return "Clipstore " + std::to_string(n - 28);
                }
                return "SS Channel " + std::to_string(n - 32);
            }
            return cat({", Device: ", longName(VFRAME_DID_FIELD(mID, eSrcMachineObjectType)),
                        ", Instance: ", longName(VFRAME_DID_FIELD(mID, CInstanceID))});
        case kDIDDve:
            return displayForm
                       ? cat({"DVE: ", longName(VFRAME_DID_FIELD(mID, eDveDeviceType))})
                       : cat({", ", "DVE: ", longName(VFRAME_DID_FIELD(mID, eDveDeviceType))});
        case kDIDExternalIF:
            return displayForm
                       ? cat({"Device Type: ", longName(VFRAME_DID_FIELD(mID, eExternalDeviceType)),
                              ", Device: ",
                              std::to_string(static_cast<int>(fieldOfType(mID, "CInstanceID")))})
                       : cat({", External Device: ",
                              longName(VFRAME_DID_FIELD(mID, eExternalDeviceType)),
                              ", Instance: ", longName(VFRAME_DID_FIELD(mID, CInstanceID))});
        case kDIDAuxBusButton:
            return displayForm ? cat({"Aux Bus Button: ",
                                      longName(VFRAME_DID_FIELD(mID, eAuxBusDelegationButton))})
                               : cat({", ", "Aux Bus Button: ",
                                      longName(VFRAME_DID_FIELD(mID, eAuxBusDelegationButton))});
        case kDIDImageStoreInput:
            return displayForm
                       ? cat({"Image Store Input: ", std::to_string(static_cast<int>(fieldOfType(
                                                         mID, "eImageStoreChannelType")))})
                       : cat({", ", "Image Store Input: ",
                              std::to_string(
                                  static_cast<int>(fieldOfType(mID, "eImageStoreChannelType")))});
        case kDIDImageStoreOutput:
            return displayForm
                       ? cat({"Image Store Output: ",
                              std::to_string(
                                  static_cast<int>(fieldOfType(mID, "eImageStoreChannelType"))),
                              "-",
                              std::to_string(
                                  static_cast<int>(fieldOfType(mID, "eImageStoreOutputType")))})
                       : cat({", Image Store Output: ", std::to_string(static_cast<int>(fieldOfType(
                                                            mID, "eImageStoreChannelType")))});
        case kDIDRouter:
            return displayForm
                       ? cat({"Router: ", longName(VFRAME_DID_FIELD(mID, eRouterIDType))})
                       : cat({", ", "Router: ", longName(VFRAME_DID_FIELD(mID, eRouterIDType))});
        case kDIDRemAuxBusButton:
            return displayForm
                       ? cat({"Aux Panel: ", longName(VFRAME_DID_FIELD(mID, CAuxPanelID)),
                              ", Aux Bus Button: ",
                              longName(VFRAME_DID_FIELD(mID, eAuxBusDelegationButton))})
                       : cat({", CtrlSurface: ", ", Aux Panel: ",
                              longName(VFRAME_DID_FIELD(mID, CAuxPanelID)), ", Aux Bus Button: ",
                              longName(VFRAME_DID_FIELD(mID, eAuxBusDelegationButton))});
        case kDIDRemAuxMapping:
            return displayForm
                       ? cat({"Aux Panel: ", longName(VFRAME_DID_FIELD(mID, CAuxPanelID)),
                              ", Remote Aux Map: ",
                              longName(VFRAME_DID_FIELD(mID, eRemAuxMappingType))})
                       : cat({", CtrlSurface: ", ", Aux Panel: ",
                              longName(VFRAME_DID_FIELD(mID, CAuxPanelID)), ", Remote Aux Map: ",
                              longName(VFRAME_DID_FIELD(mID, eRemAuxMappingType))});
        case kDIDRemAuxMappingButton:
            return displayForm
                       ? cat({"Aux Panel: ", longName(VFRAME_DID_FIELD(mID, CAuxPanelID)),
                              ", Mapping Type: ",
                              longName(VFRAME_DID_FIELD(mID, eRemAuxMappingType)),
                              ", Button: ", longName(VFRAME_DID_FIELD(mID, CButtonID))})
                       : cat({", CtrlSurface: ", ", Aux Panel: ",
                              longName(VFRAME_DID_FIELD(mID, CAuxPanelID)), ", Remote Aux Map: ",
                              longName(VFRAME_DID_FIELD(mID, eRemAuxMappingType)),
                              ", Button: ", longName(VFRAME_DID_FIELD(mID, CButtonID))});
        case kDIDEbsRouterSrcName:
            return displayForm ? cat({"EBS Router Source: ",
                                      longName(VFRAME_DID_FIELD(mID, CEbsSrcNameID))})
                               : cat({", ", "EBS Router Source: ",
                                      longName(VFRAME_DID_FIELD(mID, CEbsSrcNameID))});
        case kDIDSurfaceMappingAuxBusDelegation:
            return displayForm
                       ? cat({"Ctrl Surface: ", ", Aux Deleg Map, ",
                              longName(VFRAME_DID_FIELD(mID, CrossbarTypes)), " panel, ",
                              longName(VFRAME_DID_FIELD(mID, eAuxBusDelegSection)), ", Button: ",
                              longName(VFRAME_DID_FIELD(mID, eAuxBusDelegationButton))})
                       : cat({", Ctrl Surface: ", ", Aux Deleg Map, ",
                              longName(VFRAME_DID_FIELD(mID, CrossbarTypes)), "panel, ",
                              longName(VFRAME_DID_FIELD(mID, eAuxBusDelegSection)), ",  Button: ",
                              longName(VFRAME_DID_FIELD(mID, eAuxBusDelegationButton))});
        case kDIDMEKeyerPath:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Path Group: ", longName(VFRAME_DID_FIELD(mID, ePathGroupMEKeyer))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Path Group: ",
                              longName(VFRAME_DID_FIELD(mID, ePathGroupMEKeyer))});
        case kDIDMEPartitionPath:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), ", ",
                              longName(VFRAME_DID_FIELD(mID, eMEPartitionType)), ", Path Group: ",
                              longName(VFRAME_DID_FIELD(mID, ePathGroupMEPartition))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Partition: ", longName(VFRAME_DID_FIELD(mID, eMEPartitionType)),
                              ", Path Group: ",
                              longName(VFRAME_DID_FIELD(mID, ePathGroupMEPartition))});
        case kDIDMEKeyerWashGenPath:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Wash Gen: ", longName(VFRAME_DID_FIELD(mID, eKeyerWashGen))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Wash Gen: ", longName(VFRAME_DID_FIELD(mID, eKeyerWashGen)),
                              ", Path Group: ",
                              longName(VFRAME_DID_FIELD(mID, ePathGroupWashGen))});
        case kDIDBkgdGenMattePath:
            return displayForm
                       ? cat({"Background Generator: ",
                              std::to_string(static_cast<int>(fieldOfType(mID, "BkgdGenIDType")) +
                                             1),
                              ", Matte: ", longName(VFRAME_DID_FIELD(mID, eBkgdGenMatteGen))})
                       : cat({", BkgdGen: ", longName(VFRAME_DID_FIELD(mID, BkgdGenIDType)),
                              ", Matte: ", longName(VFRAME_DID_FIELD(mID, eBkgdGenMatteGen)),
                              ", Path Group: ",
                              longName(VFRAME_DID_FIELD(mID, ePathGroupBkgdGenMatte))});
        case kDIDBkgdGenPath:
            return displayForm ? cat({"Background Generator: ",
                                      std::to_string(
                                          static_cast<int>(fieldOfType(mID, "BkgdGenIDType")) + 1)})
                               : cat({", BkgdGen: ", longName(VFRAME_DID_FIELD(mID, BkgdGenIDType)),
                                      ", Path Group: ",
                                      longName(VFRAME_DID_FIELD(mID, ePathGroupBkgdGen))});
        case kDIDMEWipeGenPath:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), ", Wipe Gen: ",
                              longName(VFRAME_DID_FIELD(mID, WipeGenIDType)), ", Path Group: ",
                              longName(VFRAME_DID_FIELD(mID, ePathGroupMEWipeGen))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Wipe Gen: ", longName(VFRAME_DID_FIELD(mID, WipeGenIDType)),
                              ", Path Group: ",
                              longName(VFRAME_DID_FIELD(mID, ePathGroupMEWipeGen))});
        case kDIDMEPartitionUserTrans:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), ", ",
                              longName(VFRAME_DID_FIELD(mID, eMEPartitionType)),
                              ", User Trans: ", longName(VFRAME_DID_FIELD(mID, eUserTransID))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Partition: ", longName(VFRAME_DID_FIELD(mID, eMEPartitionType)),
                              ", User Trans: ", longName(VFRAME_DID_FIELD(mID, eUserTransID))});
        case kDIDMEKeyerTEPath:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Path Group: ", longName(VFRAME_DID_FIELD(mID, ePathGroupTE))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Path Group: ", longName(VFRAME_DID_FIELD(mID, ePathGroupTE))});
        case kDIDMEPartitionTEPath:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), ", ",
                              longName(VFRAME_DID_FIELD(mID, eMEPartitionType)),
                              ", Path Group: ", longName(VFRAME_DID_FIELD(mID, ePathGroupTE))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Partition: ", longName(VFRAME_DID_FIELD(mID, eMEPartitionType)),
                              ", Path Group: ", longName(VFRAME_DID_FIELD(mID, ePathGroupTE))});
        case kDIDMEPartitionTransWipeGenWashPath:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), ", ",
                              longName(VFRAME_DID_FIELD(mID, eMEPartitionType)), ", Trans Wipe: ",
                              longName(VFRAME_DID_FIELD(mID, eTransWipe)), ", Trans Wipe Gen: ",
                              longName(VFRAME_DID_FIELD(mID, eTransWipeGenType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Partition: ", longName(VFRAME_DID_FIELD(mID, eMEPartitionType)),
                              ", Trans Wipe: ", longName(VFRAME_DID_FIELD(mID, eTransWipe)),
                              ", Trans Wipe Gen: ",
                              longName(VFRAME_DID_FIELD(mID, eTransWipeGenType)), ", Path Group: ",
                              longName(VFRAME_DID_FIELD(mID, ePathGroupWashGen))});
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
        case kDIDTallyCalc:
            return displayForm
                       ? cat({"Tally: ", longName(VFRAME_DID_FIELD(mID, eTallyCalcID)),
                              ", Instance: ", longName(VFRAME_DID_FIELD(mID, CInstanceID))})
                       : cat({", ", "Tally: ", longName(VFRAME_DID_FIELD(mID, eTallyCalcID)),
                              ", Instance: ", longName(VFRAME_DID_FIELD(mID, CInstanceID))});
        case kDIDMEKeyerWipeGenPath:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), ", Keyer: ",
                              longName(VFRAME_DID_FIELD(mID, KeyerIDType)), ", Path Group: ",
                              longName(VFRAME_DID_FIELD(mID, ePathGroupMEWipeGen))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Path Group: ",
                              longName(VFRAME_DID_FIELD(mID, ePathGroupMEWipeGen))});
        case kDIDMEFTB:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", FTB: ", longName(VFRAME_DID_FIELD(mID, FadeToBlackIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", FTB: ", longName(VFRAME_DID_FIELD(mID, FadeToBlackIDType))});
        case kDIDPBus2DeviceProfile:
            return displayForm
                       ? cat({"PBus Profile: ",
                              longName(VFRAME_DID_FIELD(mID, ePBus2DeviceProfileNumberType)),
                              ", Trigger: ", longName(VFRAME_DID_FIELD(mID, ePBus2Trigger))})
                       : cat({", ", "PBus Profile: ",
                              longName(VFRAME_DID_FIELD(mID, ePBus2DeviceProfileNumberType)),
                              ", Trigger: ", longName(VFRAME_DID_FIELD(mID, ePBus2Trigger))});
        case kDIDPBus2DeviceConfig:
            return displayForm
                       ? cat({"PBus Config: ",
                              longName(VFRAME_DID_FIELD(mID, ePBus2DeviceConfigNumberType)),
                              ", Trigger: ", longName(VFRAME_DID_FIELD(mID, ePBus2Trigger))})
                       : cat({", ", "PBus Config: ",
                              longName(VFRAME_DID_FIELD(mID, ePBus2DeviceConfigNumberType)),
                              ", Trigger: ", longName(VFRAME_DID_FIELD(mID, ePBus2Trigger))});
        case kDIDSystemNode:
            return displayForm ? cat({"Ctrl Surface: "}) : cat({", ", "Ctrl Surface: "});
        case kDIDPBus2Device:
            return displayForm
                       ? cat({"PBus: ", longName(VFRAME_DID_FIELD(mID, ePBus2NumberType))})
                       : cat({", ", "PBus: ", longName(VFRAME_DID_FIELD(mID, ePBus2NumberType))});
        case kDIDRouterSource:
            return displayForm
                       ? cat({"Router: ", longName(VFRAME_DID_FIELD(mID, eRouterIDType)),
                              ", Source: ", longName(VFRAME_DID_FIELD(mID, CSourceID))})
                       : cat({", ", "Router: ", longName(VFRAME_DID_FIELD(mID, eRouterIDType)),
                              ", Source: ", longName(VFRAME_DID_FIELD(mID, CSourceID))});
        case kDIDSystemConfig:
            return displayForm ? cat({"System Config, Suite: ",
                                      longName(VFRAME_DID_FIELD(mID, SuiteIDType))})
                               : cat({", System Config: ", longName(static_cast<eSystemConfig>(0u)),
                                      ", Suite: ", longName(VFRAME_DID_FIELD(mID, SuiteIDType))});
        case kDIDSystemConfigForDevice:
            return displayForm
                       ? cat({"Device: ", longName(CSystemConfigDeviceID(unfoldID()))})
                       : cat({", ", "Device: ", longName(CSystemConfigDeviceID(unfoldID()))});
        case kDIDSuiteProfileForDevice:
            if (displayForm) {
                // The held identifier's own bits 16-23 are zero, so the nesting ends.
                return unfoldID().displayName();
            }
            return cat({", Device: ", longName(CSuiteProfileDeviceID(unfoldID()))});
        case kDIDUserProfileForDevice:
            return displayForm
                       ? cat({"Device: ", longName(CUserProfileDeviceID(unfoldID()))})
                       : cat({", ", "Device: ", longName(CUserProfileDeviceID(unfoldID()))});
        case kDIDBusProfile:
            return displayForm ? cat({"Bus: ", longName(VFRAME_DID_FIELD(mID, eBus))})
                               : cat({", ", "Bus: ", longName(VFRAME_DID_FIELD(mID, eBus))});
        case kDIDBusSourceProfile:
            return displayForm ? cat({"Bus: ", longName(VFRAME_DID_FIELD(mID, eBus)),
                                      ", Source: ", longName(VFRAME_DID_FIELD(mID, CSourceID))})
                               : cat({", ", "Bus: ", longName(VFRAME_DID_FIELD(mID, eBus)),
                                      ", Source: ", longName(VFRAME_DID_FIELD(mID, CSourceID))});
        case kDIDRelayBlk:
            return displayForm
                       ? cat({", Relay Block: ", longName(VFRAME_DID_FIELD(mID, eTallyRelayBlk)),
                              ", Instance: ", longName(VFRAME_DID_FIELD(mID, CInstanceID))})
                       : cat({", Relay Block: ", longName(VFRAME_DID_FIELD(mID, eTallyRelayBlk)),
                              ", Instance: ", longName(VFRAME_DID_FIELD(mID, CInstanceID))});
        case kDIDRemAuxPnl:
            return displayForm
                       ? cat({"Aux Panel: ", longName(VFRAME_DID_FIELD(mID, eRemAuxPanelDevice))})
                       : cat({", Ctrl Surface: ", ", Aux Panel: ",
                              longName(VFRAME_DID_FIELD(mID, eRemAuxPanelDevice))});
        case kDIDMEBkgdBus:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Bkgd Bus Type: ", longName(VFRAME_DID_FIELD(mID, BkgdBusIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Bkgd Bus Type: ", longName(VFRAME_DID_FIELD(mID, BkgdBusIDType))});
        case kDIDMEBkgdBusPair:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Background Bus-Pair ",
                              longName(VFRAME_DID_FIELD(mID, BkgdBusPairIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Bkgd Bus-Pair Type:",
                              longName(VFRAME_DID_FIELD(mID, BkgdBusPairIDType))});
        case kDIDMEComplexWipeGen:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Complex Wipe Gen: ",
                              longName(VFRAME_DID_FIELD(mID, ComplexWipeGenIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Complex Wipe Gen: ",
                              longName(VFRAME_DID_FIELD(mID, ComplexWipeGenIDType))});
        case kDIDAuxBusSuiteGroup:
            return displayForm
                       ? cat({"Aux Bus Group: ", longName(static_cast<eAuxBusSuiteGroup>(0u))})
                       : cat({", ",
                              "Aux Bus Group: ", longName(static_cast<eAuxBusSuiteGroup>(0u))});
        case kDIDRouterSuite:
            return displayForm
                       ? cat({"Router: ", longName(VFRAME_DID_FIELD(mID, eRouterIDType)),
                              ", Suite: ", longName(VFRAME_DID_FIELD(mID, SuiteIDType))})
                       : cat({", ", "Router: ", longName(VFRAME_DID_FIELD(mID, eRouterIDType)),
                              ", Suite: ", longName(VFRAME_DID_FIELD(mID, SuiteIDType))});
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
        case kDIDRouterSuitePreference:
            return displayForm ? cat({"Suite Preference, Router: ",
                                      longName(VFRAME_DID_FIELD(mID, eRouterIDType)),
                                      ", Source: ", longName(VFRAME_DID_FIELD(mID, CSourceID))})
                               : cat({", ", "Suite Preference, Router: ",
                                      longName(VFRAME_DID_FIELD(mID, eRouterIDType)),
                                      ", Source: ", longName(VFRAME_DID_FIELD(mID, CSourceID))});
        case kDIDMEPartitionTransWipePath:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), ", ",
                              longName(VFRAME_DID_FIELD(mID, eMEPartitionType)),
                              ", Trans Wipe: ", longName(VFRAME_DID_FIELD(mID, eTransWipe))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Partition: ", longName(VFRAME_DID_FIELD(mID, eMEPartitionType)),
                              ", Trans Wipe: ", longName(VFRAME_DID_FIELD(mID, eTransWipe)),
                              ", Path: ",
                              longName(VFRAME_DID_FIELD(mID, ePathGroupMEPartitionTransWipe))});
        case kDIDMEVideoProcPath:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Path: ", longName(VFRAME_DID_FIELD(mID, ePathGroupMEVideoProc))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Path: ", longName(VFRAME_DID_FIELD(mID, ePathGroupMEVideoProc))});
        case kDIDMETEPath:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Path: ", longName(VFRAME_DID_FIELD(mID, ePathGroupMETE))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Path: ", longName(VFRAME_DID_FIELD(mID, ePathGroupMETE))});
        case kDIDAuxBusMappingPerSuite:
            return displayForm
                       ? cat({"AuxBus Map, AuxBus: ",
                              longName(VFRAME_DID_FIELD(mID, AuxVideoVideoKeyBusIDType)),
                              ", Suite: ", longName(VFRAME_DID_FIELD(mID, SuiteIDType))})
                       : cat({", AuxBus Map: ", longName(static_cast<eAuxBusMappingPerSuite>(0u)),
                              ", AuxBus: ",
                              longName(VFRAME_DID_FIELD(mID, AuxVideoVideoKeyBusIDType)),
                              ", Suite: ", longName(VFRAME_DID_FIELD(mID, SuiteIDType))});
        case kDIDKeyDropPreference:
            return displayForm
                       ? cat({"Key Drop Preference: ", longName(CKeyDropConfigID(unfoldID()))})
                       : cat({", ",
                              "Key Drop Preference: ", longName(CKeyDropConfigID(unfoldID()))});
        case kDIDMacroMgr:
            return displayForm
                       ? cat({"Macro Manager", ", Macro: ",
                              std::to_string(static_cast<int>(fieldOfType(mID, "short")) + 1)})
                       : cat({", ", "Macro Manager", ", Macro: ",
                              std::to_string(static_cast<int>(fieldOfType(mID, "short")) + 1)});
        case kDIDExtDeviceSource:
            return displayForm ? cat({"External Device: ",
                                      longName(VFRAME_DID_FIELD(mID, eExternalDeviceType)),
                                      ", Instance: ", longName(VFRAME_DID_FIELD(mID, CInstanceID)),
                                      ", Source: ", longName(VFRAME_DID_FIELD(mID, CSourceID))})
                               : cat({", ", "External Device: ",
                                      longName(VFRAME_DID_FIELD(mID, eExternalDeviceType)),
                                      ", Instance: ", longName(VFRAME_DID_FIELD(mID, CInstanceID)),
                                      ", Source: ", longName(VFRAME_DID_FIELD(mID, CSourceID))});
        case kDIDTELight:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Light: ", longName(VFRAME_DID_FIELD(mID, TELightIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", DPM: ", longName(VFRAME_DID_FIELD(mID, TELightIDType))});
        case kDIDTELightMatte:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Light: ", longName(VFRAME_DID_FIELD(mID, TELightIDType)),
                              ", Matte Type: ",
                              longName(VFRAME_DID_FIELD(mID, TELightMatteIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", DPM: ", longName(VFRAME_DID_FIELD(mID, TELightIDType)),
                              ", TE Matte: ", longName(VFRAME_DID_FIELD(mID, TELightMatteIDType))});
        case kDIDTEMatte:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", DPM Matte: ", longName(VFRAME_DID_FIELD(mID, TEMatteIDType))});
        case kDIDPBus2PortParams:
            return displayForm
                       ? cat({"PBus Port: ", longName(VFRAME_DID_FIELD(mID, ePBus2PortParams))})
                       : cat({", ",
                              "PBus Port: ", longName(VFRAME_DID_FIELD(mID, ePBus2PortParams))});
        case kDIDImageStore:
            if (fieldOfType(mID, "eImageStoreType") == 2) {
                return "Image Store Channel Map";
            }
            return "Image Store Channel: " +
                   std::to_string(static_cast<int>(fieldOfType(mID, "eImageStoreChannelType")));
        case kDIDMatchDefSource:
            return displayForm
                       ? cat({"Match Def, Source: ",
                              std::to_string(static_cast<int>(fieldOfType(mID, "eMatchDefSource")) +
                                             1)})
                       : cat({"Match Def, Source: ",
                              std::to_string(static_cast<int>(fieldOfType(mID, "eMatchDefSource")) +
                                             1)});
        case kDIDMatchDef:
            return displayForm
                       ? cat({"Match Def ", longName(VFRAME_DID_FIELD(mID, eMatchDef))})
                       : cat({", Match Def ", longName(VFRAME_DID_FIELD(mID, eMatchDef)), " ",
                              std::to_string(static_cast<int>(fieldOfType(mID, "eEMemLevel")))});
        case kDIDSetDefConfig:
            return displayForm
                       ? cat({"Set Def, Config: ",
                              std::to_string(static_cast<int>(fieldOfType(mID, "eSetDefConfig")) +
                                             1)})
                       : cat({"Set Def, Config: ",
                              std::to_string(static_cast<int>(fieldOfType(mID, "eSetDefConfig")) +
                                             1)});
        case kDIDSetDef:
            return displayForm
                       ? cat({"Set Def ", longName(VFRAME_DID_FIELD(mID, eSetDefID))})
                       : cat({", Set Def ", longName(VFRAME_DID_FIELD(mID, eSetDefID)), " ",
                              std::to_string(static_cast<int>(fieldOfType(mID, "eEMemLevel")))});
        case kDIDEMemSublevel:
            return displayForm
                       ? cat({"E-MEM Sublevel: ", longName(VFRAME_DID_FIELD(mID, eEMemPortals)),
                              longName(VFRAME_DID_FIELD(mID, eEMemSublevelType),
                                       VFRAME_DID_FIELD(mID, unsigned short))})
                       : cat({", ",
                              "E-MEM Sublevel: ", longName(VFRAME_DID_FIELD(mID, eEMemPortals)),
                              longName(VFRAME_DID_FIELD(mID, eEMemSublevelType),
                                       VFRAME_DID_FIELD(mID, unsigned short))});
        case kDIDDefEMemLevels:
            return displayForm
                       ? cat({"Define E-MEM: ", longName(VFRAME_DID_FIELD(mID, eEMemLevels)), " ",
                              longName(VFRAME_DID_FIELD(mID, eEMemSublevelType),
                                       VFRAME_DID_FIELD(mID, unsigned short))})
                       : cat({", ", "Define E-MEM: ", longName(VFRAME_DID_FIELD(mID, eEMemLevels)),
                              " ",
                              longName(VFRAME_DID_FIELD(mID, eEMemSublevelType),
                                       VFRAME_DID_FIELD(mID, unsigned short))});
        case kDIDSurfacePanelGlobalButtons:
            return displayForm ? cat({"Ctrl Surface: , Global Panel Button: ",
                                      longName(VFRAME_DID_FIELD(mID, ePanelGlobalButtons))})
                               : cat({", ", "Ctrl Surface: , Global Panel Button: ",
                                      longName(VFRAME_DID_FIELD(mID, ePanelGlobalButtons))});
        case kDIDSurfacePanelStripeMEBusses:
            return displayForm
                       ? cat({"Ctrl Surface: , ",
                              longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Bus: ", longName(VFRAME_DID_FIELD(mID, ePanelStripeMEBusses))})
                       : cat({", Ctrl Surface: , ME: ",
                              longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Bus: ", longName(VFRAME_DID_FIELD(mID, ePanelStripeMEBusses))});
        case kDIDSurfacePanelMapping:
            return displayForm ? cat({"Ctrl Surface: ", ", Button Map: ",
                                      longName(VFRAME_DID_FIELD(mID, ButtonMappingIDType)), ", ",
                                      longName(VFRAME_DID_FIELD(mID, CrossbarTypes)), " panel"})
                               : cat({", ", "Ctrl Surface: ", ", Button Map: ",
                                      longName(VFRAME_DID_FIELD(mID, ButtonMappingIDType)), ", ",
                                      longName(VFRAME_DID_FIELD(mID, CrossbarTypes)), " panel"});
        case kDIDSurfacePanelMappingButton:
            return displayForm
                       ? cat({"Ctrl Surface: ", ", ",
                              longName(VFRAME_DID_FIELD(mID, ButtonMappingIDType)), ", ",
                              longName(VFRAME_DID_FIELD(mID, CrossbarTypes)),
                              " panel, Button: ", longName(VFRAME_DID_FIELD(mID, CButtonID))})
                       : cat({", Ctrl Surface: ", ", Button Mapping: ",
                              longName(VFRAME_DID_FIELD(mID, ButtonMappingIDType)), ", ",
                              longName(VFRAME_DID_FIELD(mID, CrossbarTypes)),
                              " panel, Button: ", longName(VFRAME_DID_FIELD(mID, CButtonID))});
        case kDIDSurfacePanelOffsets:
            return displayForm
                       ? cat({"Ctrl Surface: ", ", ", longName(VFRAME_DID_FIELD(mID, PanelStripes)),
                              ", ", longName(VFRAME_DID_FIELD(mID, PanelStripeButtonRows)), ", ",
                              longName(VFRAME_DID_FIELD(mID, ePanelShiftLevels))})
                       : cat({", Ctrl Surface: ", ", Panel Stripe: ",
                              longName(VFRAME_DID_FIELD(mID, PanelStripes)), ", Button Row: ",
                              longName(VFRAME_DID_FIELD(mID, PanelStripeButtonRows)),
                              ", Shift level: ",
                              longName(VFRAME_DID_FIELD(mID, ePanelShiftLevels))});
        case kDIDEMemPortals:
            return displayForm
                       ? cat({"E-MEM Portals: ", longName(VFRAME_DID_FIELD(mID, eEMemPortals)),
                              ", Suite: ", longName(VFRAME_DID_FIELD(mID, SuiteIDType))})
                       : cat({", ",
                              "E-MEM Portals: ", longName(VFRAME_DID_FIELD(mID, eEMemPortals)),
                              ", Suite: ", longName(VFRAME_DID_FIELD(mID, SuiteIDType))});
        case kDIDImageStoreInputBus:
            return displayForm
                       ? cat({"Image Store Input: ",
                              std::to_string(
                                  static_cast<int>(fieldOfType(mID, "eImageStoreChannelType"))),
                              ", Aux Bus: ",
                              longName(VFRAME_DID_FIELD(mID, AuxVideoVideoKeyBusIDType)),
                              " , BusType: ", longName(VFRAME_DID_FIELD(mID, BusIDType))})
                       : cat({", ", "Image Store Input: ",
                              std::to_string(
                                  static_cast<int>(fieldOfType(mID, "eImageStoreChannelType"))),
                              ", Aux Bus: ",
                              longName(VFRAME_DID_FIELD(mID, AuxVideoVideoKeyBusIDType)),
                              " , BusType: ", longName(VFRAME_DID_FIELD(mID, BusIDType))});
        case kDIDCueDevice:
            return displayForm ? cat({"Device Select ID: ",
                                      longName(VFRAME_DID_FIELD(mID, eDeviceSelectIDType)),
                                      ", Suite: ", longName(VFRAME_DID_FIELD(mID, SuiteIDType))})
                               : cat({", ", "Device Select ID: ",
                                      longName(VFRAME_DID_FIELD(mID, eDeviceSelectIDType)),
                                      ", Suite: ", longName(VFRAME_DID_FIELD(mID, SuiteIDType))});
        case kDIDCue:
            return displayForm
                       ? cat({"Cue, Suite: ", longName(VFRAME_DID_FIELD(mID, SuiteIDType))})
                       : cat({"Cue, Suite: ", longName(VFRAME_DID_FIELD(mID, SuiteIDType)), " ",
                              std::to_string(static_cast<int>(fieldOfType(mID, "eEMemLevel")))});
        case kDIDBusLinking:
            return displayForm ? cat({"Bus Linking, BusType: ",
                                      longName(VFRAME_DID_FIELD(mID, eBusLinkingBusType)),
                                      ", BusID: ", longName(VFRAME_DID_FIELD(mID, eBus))})
                               : cat({" , Bus Linking, BusType: ",
                                      longName(VFRAME_DID_FIELD(mID, eBusLinkingBusType)),
                                      ", BusID: ", longName(VFRAME_DID_FIELD(mID, eBus))});
        case kDIDTEKeyerTransform:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              " DPM:", longName(VFRAME_DID_FIELD(mID, TEChannelIDType)),
                              std::string(fieldOfType(mID, "eEMemLevel") == 1 ? " E-MEM" : "")})
                       : cat({", ME:", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              " DPM:", longName(VFRAME_DID_FIELD(mID, TEChannelIDType)),
                              std::string(fieldOfType(mID, "eEMemLevel") == 1 ? " E-MEM" : "")});
        case kDIDMETransition:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), ", ",
                              std::to_string(
                                  static_cast<int>(fieldOfType(mID, "eMEPartitionType"))),
                              std::string(fieldOfType(mID, "eEMemLevel") == 1 ? " E-MEM" : "")})
                       : cat({", ME:", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              " PartitionID:",
                              std::to_string(
                                  static_cast<int>(fieldOfType(mID, "eMEPartitionType"))),
                              std::string(fieldOfType(mID, "eEMemLevel") == 1 ? " E-MEM" : "")});
        case kDIDKeyerWipes:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), " Keyer:",
                              longName(VFRAME_DID_FIELD(mID, KeyerIDType)), " wipe gen: ",
                              std::to_string(static_cast<int>(fieldOfType(mID, "eKeyerWipeGen")) +
                                             1),
                              std::string(fieldOfType(mID, "eEMemLevel") == 1 ? " E-MEM" : "")})
                       : cat({", ME:", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              " Keyer:", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              " wipe gen: ",
                              std::to_string(static_cast<int>(fieldOfType(mID, "eKeyerWipeGen")) +
                                             1),
                              std::string(fieldOfType(mID, "eEMemLevel") == 1 ? " E-MEM" : "")});
        case kDIDMachineControl:
            return displayForm ? cat({"External Device"}) : cat({"External Device"});
        case kDIDMachineControlMapper:
            return displayForm
                       ? cat({"Device Control Mapper",
                              std::to_string(static_cast<int>(fieldOfType(mID, "CInstanceID")))})
                       : cat({"Device Control Mapper",
                              std::to_string(static_cast<int>(fieldOfType(mID, "CInstanceID")))});
        case kDIDSurfacePanelMachineCntrlAssignments:
            return displayForm ? cat({"Panel Device Cntrl Assignments, Ctrl Surface: ", ", Slot: ",
                                      std::to_string(static_cast<int>(fieldOfType(
                                                         mID, "PanelMachineControlDeviceSlots")) +
                                                     1)})
                               : cat({"Panel Device Cntrl Assignments, Ctrl Surface: ", ", Slot: ",
                                      std::to_string(static_cast<int>(fieldOfType(
                                                         mID, "PanelMachineControlDeviceSlots")) +
                                                     1)});
        case kDIDCacheManager:
            return displayForm ? cat({"Cache Manager"}) : cat({"Cache Manager"});
        case kDIDTallyCameraColor:
            return displayForm
                       ? cat({"Tally Camera Color: ",
                              longName(VFRAME_DID_FIELD(mID, eTallyCameraColor)),
                              ", Tally Calc: ", longName(VFRAME_DID_FIELD(mID, eTallyCalcID))})
                       : cat({", ", "Tally Camera Color: ",
                              longName(VFRAME_DID_FIELD(mID, eTallyCameraColor)),
                              ", Tally Calc: ", longName(VFRAME_DID_FIELD(mID, eTallyCalcID))});
        case kDIDCameraSource:
            return displayForm
                       ? cat({"Camera ID: ", longName(VFRAME_DID_FIELD(mID, eCameraID))})
                       : cat({", ", "Camera ID: ", longName(VFRAME_DID_FIELD(mID, eCameraID))});
        case kDIDBusLinkingLevel:
            if (displayForm) {
                return std::string("BusLinkingLevel, ") +
                       (fieldOfType(mID, "eEMemLevel") == 1 ? " E-MEM, " : "");
            }
            return cat({" , BusLinkingLevel: ", longName(VFRAME_DID_FIELD(mID, eBusLinkingLevel)),
                        " ", fieldOfType(mID, "eEMemLevel") == 1 ? " E-MEM" : ""});
        case kDIDExtLevelProxy:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), " ",
                              longName(VFRAME_DID_FIELD(mID, eMEPartitionType)),
                              std::string(fieldOfType(mID, "eEMemLevel") == 1 ? " E-MEM" : "")})
                       : cat({", ME:", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              " Partition:", longName(VFRAME_DID_FIELD(mID, eMEPartitionType)),
                              std::string(fieldOfType(mID, "eEMemLevel") == 1 ? " E-MEM" : "")});
        case kDIDAuxBusClipStoreChannel:
            return displayForm
                       ? cat({", AuxBus Clip Store Channel: ",
                              longName(static_cast<eAuxBusClipStoreSelect>(0u)), ", AuxBus: ",
                              longName(VFRAME_DID_FIELD(mID, AuxVideoVideoKeyBusIDType)),
                              ", Channel: ", longName(VFRAME_DID_FIELD(mID, eClipStoreChannelID)),
                              ", Suite: ", longName(VFRAME_DID_FIELD(mID, SuiteIDType))})
                       : cat({", AuxBus Clip Store Channel: ",
                              longName(static_cast<eAuxBusClipStoreSelect>(0u)), ", AuxBus: ",
                              longName(VFRAME_DID_FIELD(mID, AuxVideoVideoKeyBusIDType)),
                              ", Channel: ", longName(VFRAME_DID_FIELD(mID, eClipStoreChannelID)),
                              ", Suite: ", longName(VFRAME_DID_FIELD(mID, SuiteIDType))});
        case kDIDCameraConfigEMem:
            return displayForm ? cat({"Camera Config "}) : cat({"Camera Config "});
        case kDIDTECornerPin:
            return displayForm ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                                      ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                                      ", DPM: ", longName(VFRAME_DID_FIELD(mID, TECornerPinType))})
                               : cat({", ME:", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                                      ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                                      ", DPM: ", longName(VFRAME_DID_FIELD(mID, TECornerPinType))});
        case kDIDMatchDefEmem:
            return displayForm ? cat({"Match Def "}) : cat({"Match Def "});
        case kDIDSetDefEmem:
            return displayForm ? cat({"Set Def "}) : cat({"Set Def "});
        case kDIDMEBkgdPath:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Bkgd: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType)),
                              ", Path Group: ", longName(VFRAME_DID_FIELD(mID, ePathGroupMEBkgd))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Bkgd: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType)),
                              ", Path Group: ", longName(VFRAME_DID_FIELD(mID, ePathGroupMEBkgd))});
        case kDIDMEBkgdTEPath:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Bkgd: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType)),
                              ", Path Group: ", longName(VFRAME_DID_FIELD(mID, ePathGroupTE))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Bkgd: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType)),
                              ", Path Group: ", longName(VFRAME_DID_FIELD(mID, ePathGroupTE))});
        case kDIDMEBkgdPathXpanded:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Bkgd: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType)),
                              ", Path Group: ", longName(VFRAME_DID_FIELD(mID, ePathGroupMEKeyer))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Bkgd: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType)),
                              ", Path Group: ",
                              longName(VFRAME_DID_FIELD(mID, ePathGroupMEKeyer))});
        case kDIDTELightBkgd:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Bkgd: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType)),
                              ", Light: ", longName(VFRAME_DID_FIELD(mID, TELightIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Bkgd: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType)),
                              ", Light: ", longName(VFRAME_DID_FIELD(mID, TELightIDType))});
        case kDIDTELightMatteBkgd:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Bkgd: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType)), ", Light: ",
                              longName(VFRAME_DID_FIELD(mID, TELightIDType)), ", Matte Type: ",
                              longName(VFRAME_DID_FIELD(mID, TELightMatteIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Bkgd: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType)),
                              ", Light: ", longName(VFRAME_DID_FIELD(mID, TELightIDType)),
                              ", TE Matte: ", longName(VFRAME_DID_FIELD(mID, TELightMatteIDType))});
        case kDIDTECornerPinBkgd:
            return displayForm ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                                      ", Bkgd: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType)),
                                      ", DPM: ", longName(VFRAME_DID_FIELD(mID, TECornerPinType))})
                               : cat({", ME:", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                                      ", Bkgd: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType)),
                                      ", DPM: ", longName(VFRAME_DID_FIELD(mID, TECornerPinType))});
        case kDIDTEMatteBkgd:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true),
                              ", Bkgd: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Bkgd: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType)),
                              ", DPM Matte: ", longName(VFRAME_DID_FIELD(mID, TEMatteIDType))});
        case kDIDDualKeyWipeEMems:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), " Keyer:",
                              longName(VFRAME_DID_FIELD(mID, KeyerIDType)), " dual wipe: ",
                              std::to_string(static_cast<int>(fieldOfType(mID, "eDualKeyWipeID")) +
                                             1),
                              std::string(fieldOfType(mID, "eEMemLevel") == 1 ? " E-MEM" : "")})
                       : cat({", ME:", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              " Keyer:", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              " dual wipe: ",
                              std::to_string(static_cast<int>(fieldOfType(mID, "eDualKeyWipeID")) +
                                             1),
                              std::string(fieldOfType(mID, "eEMemLevel") == 1 ? " E-MEM" : "")});
        case kDIDMEKeyerResizerPath:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), ", Keyer: ",
                              longName(VFRAME_DID_FIELD(mID, KeyerIDType)), ", Path Group: ",
                              longName(VFRAME_DID_FIELD(mID, ePathGroupMEResizer))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Keyer: ", longName(VFRAME_DID_FIELD(mID, KeyerIDType)),
                              ", Path Group: ",
                              longName(VFRAME_DID_FIELD(mID, ePathGroupMEResizer))});
        case kDIDMEBkgdResizerPath:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), ", Bkgd: ",
                              longName(VFRAME_DID_FIELD(mID, BkgdIDType)), ", Path Group: ",
                              longName(VFRAME_DID_FIELD(mID, ePathGroupMEResizer))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              ", Bkgd: ", longName(VFRAME_DID_FIELD(mID, BkgdIDType)),
                              ", Path Group: ",
                              longName(VFRAME_DID_FIELD(mID, ePathGroupMEResizer))});
        case kDIDMEPartitionResizerPath:
            return displayForm
                       ? cat({longName(VFRAME_DID_FIELD(mID, eLogicalMEId), true), ", ",
                              std::to_string(
                                  static_cast<int>(fieldOfType(mID, "eMEPartitionType"))),
                              ", Path Group: ",
                              longName(VFRAME_DID_FIELD(mID, ePathGroupMEResizer))})
                       : cat({", ME: ", longName(VFRAME_DID_FIELD(mID, eLogicalMEId), false),
                              " PartitionID:",
                              std::to_string(
                                  static_cast<int>(fieldOfType(mID, "eMEPartitionType"))),
                              ", Path Group: ",
                              longName(VFRAME_DID_FIELD(mID, ePathGroupMEResizer))});
        case kDIDEMemTrigger:
            return displayForm
                       ? cat({"EMem Trigger", ", sublevel: ",
                              std::to_string(
                                  static_cast<int>(fieldOfType(mID, "eEmbedMacroSublevelID")))})
                       : cat({", ", "EMem Trigger", ", sublevel: ",
                              std::to_string(
                                  static_cast<int>(fieldOfType(mID, "eEmbedMacroSublevelID")))});
        default:
            return std::string();
    }
}
