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
    switch (decodeType()) {
        case kDIDSystem: {
            const std::string copySwap =
                bits(12, 4) != 0
                    ? ", CopySwapObj: " + longName(static_cast<eCopySwapObjID>(bits(12, 4)))
                    : std::string();
            if (displayForm && bits(0, 8) == 2) {
                return "Suite" + copySwap;
            }
            return cat({displayForm ? "Component: " : ", Component: ",
                        longName(static_cast<eSystemComponents>(bits(0, 8))),
                        ", Suite: ", longName(static_cast<SuiteIDType>(bits(8, 4))), copySwap});
        }
        case kDIDME:
            if (displayForm) {
                std::string text = longName(static_cast<eLogicalMEId>(bits(0, 4)), true);
                if (mePartition() != 2) {
                    text += ", " + longName(static_cast<eMEPartitionType>(mePartition()));
                }
                return text;
            }
            return cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false)});
        case kDIDMEPartition:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), ", ",
                              longName(static_cast<eMEPartitionType>(bits(4, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Partition: ",
                              longName(static_cast<eMEPartitionType>(bits(4, 4)))});
        case kDIDMEBkgd:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Background: ", longName(static_cast<BkgdIDType>(bits(4, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Background: ", longName(static_cast<BkgdIDType>(bits(4, 4)))});
        case kDIDMEBkgdMask:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Background: ", longName(static_cast<BkgdIDType>(bits(4, 4))), ", ",
                              longName(static_cast<MaskIDType>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Background: ", longName(static_cast<BkgdIDType>(bits(4, 4))),
                              ", Mask: ", longName(static_cast<MaskIDType>(bits(8, 4)))});
        case kDIDMEBkgdMatte:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Background: ", longName(static_cast<BkgdIDType>(bits(4, 4))),
                              ", Matte: ", longName(static_cast<MatteIDType>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Background: ", longName(static_cast<BkgdIDType>(bits(4, 4))),
                              ", Matte: ", longName(static_cast<MatteIDType>(bits(8, 4)))});
        case kDIDMEBkgdMatteColor:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Background: ", longName(static_cast<BkgdIDType>(bits(4, 4))),
                              ", Matte: ", longName(static_cast<MatteIDType>(bits(8, 4))),
                              ", Color: ", longName(static_cast<ColorIDType>(bits(12, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Background: ", longName(static_cast<BkgdIDType>(bits(4, 4))),
                              ", Matte: ", longName(static_cast<MatteIDType>(bits(8, 4))),
                              ", Color: ", longName(static_cast<ColorIDType>(bits(12, 4)))});
        case kDIDMEKeyer:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4)))});
        case kDIDMEKeyerBus:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", Bus: ", longName(static_cast<BusIDType>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", Bus: ", longName(static_cast<BusIDType>(bits(8, 4)))});
        case kDIDMEKeyerMask:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))), ", ",
                              longName(static_cast<MaskIDType>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", MaskID ", longName(static_cast<MaskIDType>(bits(8, 4)))});
        case kDIDMEKeyerMatte:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", Matte: ", longName(static_cast<MatteIDType>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", Matte: ", longName(static_cast<MatteIDType>(bits(8, 4)))});
        case kDIDMEKeyerMatteColor:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", Matte: ", longName(static_cast<MatteIDType>(bits(8, 4))),
                              ", Color: ", longName(static_cast<ColorIDType>(bits(12, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", Matte: ", longName(static_cast<MatteIDType>(bits(8, 4))),
                              ", Color: ", longName(static_cast<ColorIDType>(bits(12, 4)))});
        case kDIDMEKeyerColor:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", Color: ", longName(static_cast<ColorIDType>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", Color: ", longName(static_cast<ColorIDType>(bits(8, 4)))});
        case kDIDMEKeyerPriSec:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))), ", ",
                              longName(static_cast<CKPriSecType>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", Pri/Sec: ", longName(static_cast<CKPriSecType>(bits(8, 4)))});
        case kDIDMEWipeGen:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Wipe Gen: ", longName(static_cast<WipeGenIDType>(bits(4, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Wipe Gen: ", longName(static_cast<WipeGenIDType>(bits(4, 4)))});
        case kDIDMEMatte:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Matte: ", longName(static_cast<MatteIDType>(bits(4, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Matte: ", longName(static_cast<MatteIDType>(bits(4, 4)))});
        case kDIDMEMatteColor:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Matte: ", longName(static_cast<MatteIDType>(bits(4, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Matte: ", longName(static_cast<MatteIDType>(bits(4, 4))),
                              ", Color: ", longName(static_cast<ColorIDType>(bits(8, 4)))});
        case kDIDMEAutoTrans:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Auto Trans: ", longName(static_cast<AutoTransIDType>(bits(4, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Auto Trans: ",
                              longName(static_cast<AutoTransIDType>(bits(4, 4)))});
        case kDIDBkgdGen:
            return displayForm
                       ? cat({"Background Generator: ",
                              std::to_string(static_cast<int>(bits(0, 4)) + 1)})
                       : cat({", BkgdGen: ", longName(static_cast<BkgdGenIDType>(bits(0, 4)))});
        case kDIDBkgdGenColor:
            return displayForm
                       ? cat({"Background Generator: ",
                              std::to_string(static_cast<int>(bits(0, 4)) + 1),
                              ", Color: ", longName(static_cast<ColorIDType>(bits(4, 4)))})
                       : cat({", BkgdGen: ", longName(static_cast<BkgdGenIDType>(bits(0, 4))),
                              ", Color: ", longName(static_cast<ColorIDType>(bits(4, 4)))});
        case kDIDTransEng:
            return displayForm
                       ? cat({"DPM: ", longName(static_cast<TransEngIDType>(bits(0, 4)))})
                       : cat({", ", "DPM: ", longName(static_cast<TransEngIDType>(bits(0, 4)))});
        case kDIDTransEngChannel:
            return displayForm
                       ? cat({"DPM: ", longName(static_cast<TransEngIDType>(bits(0, 4))),
                              ", Channel: ", longName(static_cast<TEChannelIDType>(bits(4, 4)))})
                       : cat({", ", "DPM: ", longName(static_cast<TransEngIDType>(bits(0, 4))),
                              ", Channel: ", longName(static_cast<TEChannelIDType>(bits(4, 4)))});
        case kDIDTransEngChannelBus:
            return displayForm
                       ? cat({"DPM: ", longName(static_cast<TransEngIDType>(bits(0, 4))),
                              ", Channel: ", longName(static_cast<TEChannelIDType>(bits(4, 4))),
                              ", Bus: ", longName(static_cast<TEBusIDType>(bits(8, 4)))})
                       : cat({", ", "DPM: ", longName(static_cast<TransEngIDType>(bits(0, 4))),
                              ", Channel: ", longName(static_cast<TEChannelIDType>(bits(4, 4))),
                              ", Bus: ", longName(static_cast<TEBusIDType>(bits(8, 4)))});
        case kDIDAuxVVK:
            return displayForm
                       ? cat({"AuxBus: ", std::to_string(static_cast<int>(bits(0, 8)) + 1)})
                       : cat({", AuxBus: ",
                              longName(static_cast<AuxVideoVideoKeyBusIDType>(bits(0, 8)))});
        case kDIDAuxVVKBus:
            return displayForm ? cat({"AuxBus: ",
                                      longName(static_cast<AuxVideoVideoKeyBusIDType>(bits(0, 8))),
                                      ", Bus: ", longName(static_cast<BusIDType>(bits(8, 4)))})
                               : cat({", ", "AuxBus: ",
                                      longName(static_cast<AuxVideoVideoKeyBusIDType>(bits(0, 8))),
                                      ", Bus: ", longName(static_cast<BusIDType>(bits(8, 4)))});
        case kDIDDVEChannel:
            return displayForm ? cat({"DVE Channel ",
                                      longName(static_cast<eDveChannelOutType>(bits(0, 8)))})
                               : cat({", ", "DVE Channel ",
                                      longName(static_cast<eDveChannelOutType>(bits(0, 8)))});
        case kDIDSource:
            return displayForm
                       ? cat({"Source: ",
                              longName(CSourceID(static_cast<unsigned short>(bits(0, 16))))})
                       : cat({", ", "Source: ",
                              longName(CSourceID(static_cast<unsigned short>(bits(0, 16))))});
        case kDIDProtocol:
            return displayForm
                       ? cat({"Protocol: ", longName(static_cast<ProtocolType>(bits(0, 4))),
                              ", Instance: ",
                              longName(CInstanceID(static_cast<unsigned short>(bits(4, 4))))})
                       : cat({", ", "Protocol: ", longName(static_cast<ProtocolType>(bits(0, 4))),
                              ", Instance: ",
                              longName(CInstanceID(static_cast<unsigned short>(bits(4, 4))))});
        case kDIDSuitePreference:
            return displayForm ? cat({"Suite Preference"}) : cat({"Suite Preference"});
        case kDIDSurface:
            return displayForm ? cat({"Ctrl Surface: "}) : cat({", ", "Ctrl Surface: "});
        case kDIDSurfaceME:
            return displayForm ? cat({"Ctrl Surface: ", ", ",
                                      longName(static_cast<eLogicalMEId>(bits(4, 4)), true)})
                               : cat({", CtrlSurface: ", ", ME: ",
                                      longName(static_cast<eLogicalMEId>(bits(4, 4)), false)});
        case kDIDSurfaceMEBus:
            return displayForm ? cat({"Ctrl Surface: ", ", ",
                                      longName(static_cast<eLogicalMEId>(bits(4, 4)), true),
                                      ", Bus: ", longName(static_cast<eMEBusIDType>(bits(8, 4)))})
                               : cat({", Ctrl Surface: ", ", ME: ",
                                      longName(static_cast<eLogicalMEId>(bits(4, 4)), false),
                                      ", Bus: ", longName(static_cast<eMEBusIDType>(bits(8, 4)))});
        case kDIDSurfaceAuxDeleg:
            return displayForm ? cat({"Ctrl Surface: ", ", Aux Deleg Map, ",
                                      longName(static_cast<CrossbarTypes>(bits(4, 4))), " panel",
                                      longName(static_cast<eAuxBusDelegSection>(bits(0, 4)))})
                               : cat({", ", "Ctrl Surface: ", ", Aux Deleg Map, ",
                                      longName(static_cast<CrossbarTypes>(bits(4, 4))), " panel",
                                      longName(static_cast<eAuxBusDelegSection>(bits(0, 4)))});
        case kDIDSurfaceMappingButton:
            return displayForm
                       ? cat({"Ctrl Surface: ", ", Button Map: ",
                              longName(static_cast<ButtonMappingIDType>(bits(4, 4))), ", Button: ",
                              longName(CButtonID(static_cast<unsigned short>(bits(8, 8))))})
                       : cat({", ", "Ctrl Surface: ", ", Button Map: ",
                              longName(static_cast<ButtonMappingIDType>(bits(4, 4))), ", Button: ",
                              longName(CButtonID(static_cast<unsigned short>(bits(8, 8))))});
        case kDIDSurfaceAuxPnl:
            return displayForm
                       ? cat({"Ctrl Surface: ", ", Aux Panel: ",
                              longName(CAuxPanelID(static_cast<unsigned short>(bits(4, 8)))), ", ",
                              longName(static_cast<eAuxBusDelegSection>(bits(12, 4)))})
                       : cat({", ", "Ctrl Surface: ", ", Aux Panel: ",
                              longName(CAuxPanelID(static_cast<unsigned short>(bits(4, 8)))), ", ",
                              longName(static_cast<eAuxBusDelegSection>(bits(12, 4)))});
        case kDIDDelegateMEWipe:
            return displayForm
                       ? cat({", Delegate: ", longName(static_cast<DelegateIDType>(bits(0, 4))),
                              ", ME: ", longName(static_cast<eLogicalMEId>(bits(8, 4)), false),
                              ", Wipe Gen: ", longName(static_cast<WipeGenIDType>(bits(12, 4))),
                              ", ", longName(static_cast<eMEPartitionType>(bits(16, 4)))})
                       : cat({", Delegate: ", longName(static_cast<DelegateIDType>(bits(0, 4))),
                              ", ME: ", longName(static_cast<eLogicalMEId>(bits(8, 4)), false),
                              ", Wipe Gen: ", longName(static_cast<WipeGenIDType>(bits(12, 4))),
                              ", ", longName(static_cast<eMEPartitionType>(bits(16, 4)))});
        case kDIDMEBkgdEfxSend:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Background: ", longName(static_cast<BkgdIDType>(bits(4, 4))),
                              ", Efx Send Bus: ",
                              longName(static_cast<eEfxSendExternalBusType>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              " Background: ", longName(static_cast<BkgdIDType>(bits(4, 4))),
                              ", Efx Send Bus: ",
                              longName(static_cast<eEfxSendExternalBusType>(bits(8, 4)))});
        case kDIDMEKeyerEfxSend:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), ", Keyer: ",
                              longName(static_cast<KeyerIDType>(bits(4, 4))), ", Efx Send Bus: ",
                              longName(static_cast<eEfxSendExternalBusType>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", Efx Send Bus: ",
                              longName(static_cast<eEfxSendExternalBusType>(bits(8, 4)))});
        case kDIDAuxPanel:
            return displayForm
                       ? cat({"Aux Panel: ",
                              longName(CAuxPanelID(static_cast<unsigned short>(bits(0, 8))))})
                       : cat({", ", "Aux Panel: ",
                              longName(CAuxPanelID(static_cast<unsigned short>(bits(0, 8))))});
        case kDIDSerialPort:
            return displayForm
                       ? cat({"Serial Port: ", longName(static_cast<SerialPortIDType>(bits(0, 4)))})
                       : cat({", ", "Serial Port: ",
                              longName(static_cast<SerialPortIDType>(bits(0, 4)))});
        case kDIDVTR:
            return displayForm ? cat({"VTR: ", longName(static_cast<VTRIDType>(bits(0, 4)))})
                               : cat({", ", "VTR: ", longName(static_cast<VTRIDType>(bits(0, 4)))});
        case kDIDEfxBus:
            return displayForm
                       ? cat({"Effects Bus: ", longName(static_cast<EfxSendBusIDType>(bits(0, 4)))})
                       : cat({", ", "Effects Bus: ",
                              longName(static_cast<EfxSendBusIDType>(bits(0, 4)))});
        case kDIDCpuType:
            return displayForm ? cat({", Cpu: ", longName(static_cast<eCpuType>(bits(12, 4)))})
                               : cat({", Cpu: ", longName(static_cast<eCpuType>(bits(12, 4)))});
        case kDIDMEKeyerWashGen:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", Wash Gen: ", longName(static_cast<eKeyerWashGen>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", Wash Gen: ", longName(static_cast<eKeyerWashGen>(bits(8, 4)))});
        case kDIDMEPartitionTransWipe:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), ", ",
                              longName(static_cast<eMEPartitionType>(bits(4, 4))),
                              ", Trans Wipe: ", longName(static_cast<eTransWipe>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Partition: ", longName(static_cast<eMEPartitionType>(bits(4, 4))),
                              ", Trans Wipe: ", longName(static_cast<eTransWipe>(bits(8, 4)))});
        case kDIDMEPartitionTransWipeColor:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), ", ",
                              longName(static_cast<eMEPartitionType>(bits(4, 4))),
                              ", Trans Wipe: ", longName(static_cast<eTransWipe>(bits(8, 4))),
                              ", Color: ", longName(static_cast<ColorIDType>(bits(12, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Partition: ", longName(static_cast<eMEPartitionType>(bits(4, 4))),
                              ", Trans Wipe: ", longName(static_cast<eTransWipe>(bits(8, 4))),
                              ", Color: ", longName(static_cast<ColorIDType>(bits(12, 4)))});
        case kDIDCfgOutputMap:
            return displayForm
                       ? cat({"Output Map: ",
                              longName(CCfgOutputMapID(static_cast<unsigned short>(bits(0, 8))))})
                       : cat({", ", "Output Map: ",
                              longName(CCfgOutputMapID(static_cast<unsigned short>(bits(0, 8))))});
        case kDIDEMemLevels:
            return displayForm
                       ? cat({"E-MEM: ", longName(static_cast<eEMemLevel>(bits(0, 4))),
                              ", Level: ", longName(static_cast<eEMemLevels>(bits(4, 8)))})
                       : cat({", ", "E-MEM: ", longName(static_cast<eEMemLevel>(bits(0, 4))),
                              ", Level: ", longName(static_cast<eEMemLevels>(bits(4, 8)))});
        case kDIDMasterEMemLevel:
            return displayForm
                       ? cat({"Master E-MEM: ", longName(static_cast<eEMemLevel>(bits(0, 8)))})
                       : cat({", ",
                              "Master E-MEM: ", longName(static_cast<eEMemLevel>(bits(0, 8)))});
        case kDIDMEPartitionTransWipeGen:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), ", ",
                              longName(static_cast<eMEPartitionType>(bits(4, 4))), ", Trans Wipe: ",
                              longName(static_cast<eTransWipe>(bits(8, 4))), ", Trans Wipe Gen: ",
                              longName(static_cast<eTransWipeGenType>(bits(12, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Partition: ", longName(static_cast<eMEPartitionType>(bits(4, 4))),
                              ", Trans Wipe: ", longName(static_cast<eTransWipe>(bits(8, 4))),
                              ", Trans Wipe Gen: ",
                              longName(static_cast<eTransWipeGenType>(bits(12, 4)))});
        case kDIDMEPartitionTransWipeGenColor:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), ", ",
                              longName(static_cast<eMEPartitionType>(bits(4, 4))), ", Trans Wipe: ",
                              longName(static_cast<eTransWipe>(bits(8, 4))), ", Trans Wipe Gen: ",
                              longName(static_cast<eTransWipeGenType>(bits(12, 4))),
                              ", Color: ", longName(static_cast<ColorIDType>(bits(16, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Partition: ", longName(static_cast<eMEPartitionType>(bits(4, 4))),
                              ", Trans Wipe: ", longName(static_cast<eTransWipe>(bits(8, 4))),
                              ", Trans Wipe Gen: ",
                              longName(static_cast<eTransWipeGenType>(bits(12, 4))),
                              ", Color: ", longName(static_cast<ColorIDType>(bits(16, 4)))});
        case kDIDBkgdGenMatte:
            return displayForm
                       ? cat({"Background Generator: ",
                              std::to_string(static_cast<int>(bits(0, 4)) + 1),
                              ", Matte: ", longName(static_cast<eBkgdGenMatteGen>(bits(4, 4)))})
                       : cat({", BkgdGen: ", longName(static_cast<BkgdGenIDType>(bits(0, 4))),
                              ", Matte: ", longName(static_cast<eBkgdGenMatteGen>(bits(4, 4)))});
        case kDIDBkgdGenMatteColor:
            return displayForm
                       ? cat({"Background Generator: ",
                              std::to_string(static_cast<int>(bits(0, 4)) + 1),
                              ", Matte: ", longName(static_cast<eBkgdGenMatteGen>(bits(4, 4))),
                              ", Color: ", longName(static_cast<ColorIDType>(bits(8, 4)))})
                       : cat({", BkgdGen: ", longName(static_cast<BkgdGenIDType>(bits(0, 4))),
                              ", Matte: ", longName(static_cast<eBkgdGenMatteGen>(bits(4, 4))),
                              ", Color: ", longName(static_cast<ColorIDType>(bits(8, 4)))});
        case kDIDMEPGMOutput:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", PGM Output ", longName(static_cast<eMEPGMOutputType>(bits(4, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", PGM Out: ", longName(static_cast<eMEPGMOutputType>(bits(4, 4)))});
        case kDIDGPIInput:
            return displayForm
                       ? cat({"GPI Input: ", longName(static_cast<GPINumberType>(bits(0, 8)))})
                       : cat({", GPI In: ", longName(static_cast<GPINumberType>(bits(0, 8)))});
        case kDIDPBus2Trigger:
            return displayForm
                       ? cat({"PBus: ", longName(static_cast<ePBus2NumberType>(splitNumber())),
                              ", Trigger: ", longName(static_cast<ePBus2Trigger>(bits(4, 4)))})
                       : cat({", ",
                              "PBus: ", longName(static_cast<ePBus2NumberType>(splitNumber())),
                              ", Trigger: ", longName(static_cast<ePBus2Trigger>(bits(4, 4)))});
        case kDIDGPIOut:
            return displayForm
                       ? cat({"GPI Out: ", std::to_string(static_cast<int>(bits(0, 8)) + 1)})
                       : cat({", GPI Out: ", longName(static_cast<eGPIOutType>(bits(0, 8)))});
        case kDIDMachine:
            if (displayForm) {
                const int n = static_cast<int>(bits(4, 8));
                if (n <= 28) {
                    return "Device " + std::to_string(n);
                }
                if (n <= 32) {
                    return "Clipstore " + std::to_string(n - 28);
                }
                return "SS Channel " + std::to_string(n - 32);
            }
            return cat(
                {", Device: ", longName(static_cast<eSrcMachineObjectType>(bits(0, 4))),
                 ", Instance: ", longName(CInstanceID(static_cast<unsigned short>(bits(4, 8))))});
        case kDIDDve:
            return displayForm
                       ? cat({"DVE: ", longName(static_cast<eDveDeviceType>(bits(0, 4)))})
                       : cat({", ", "DVE: ", longName(static_cast<eDveDeviceType>(bits(0, 4)))});
        case kDIDExternalIF:
            return displayForm
                       ? cat({"Device Type: ",
                              longName(static_cast<eExternalDeviceType>(bits(0, 4))),
                              ", Device: ", std::to_string(static_cast<int>(bits(4, 8)))})
                       : cat({", External Device: ",
                              longName(static_cast<eExternalDeviceType>(bits(0, 4))),
                              ", Instance: ",
                              longName(CInstanceID(static_cast<unsigned short>(bits(4, 8))))});
        case kDIDAuxBusButton:
            return displayForm ? cat({"Aux Bus Button: ",
                                      longName(static_cast<eAuxBusDelegationButton>(bits(0, 8)))})
                               : cat({", ", "Aux Bus Button: ",
                                      longName(static_cast<eAuxBusDelegationButton>(bits(0, 8)))});
        case kDIDImageStoreInput:
            return displayForm
                       ? cat({"Image Store Input: ", std::to_string(static_cast<int>(bits(0, 4)))})
                       : cat({", ",
                              "Image Store Input: ", std::to_string(static_cast<int>(bits(0, 4)))});
        case kDIDImageStoreOutput:
            return displayForm
                       ? cat({"Image Store Output: ", std::to_string(static_cast<int>(bits(0, 4))),
                              "-", std::to_string(static_cast<int>(bits(4, 4)))})
                       : cat({", Image Store Output: ",
                              std::to_string(static_cast<int>(bits(0, 4)))});
        case kDIDRouter:
            return displayForm
                       ? cat({"Router: ", longName(static_cast<eRouterIDType>(bits(0, 4)))})
                       : cat({", ", "Router: ", longName(static_cast<eRouterIDType>(bits(0, 4)))});
        case kDIDRemAuxBusButton:
            return displayForm
                       ? cat({"Aux Panel: ",
                              longName(CAuxPanelID(static_cast<unsigned short>(bits(4, 8)))),
                              ", Aux Bus Button: ",
                              longName(static_cast<eAuxBusDelegationButton>(bits(12, 8)))})
                       : cat({", CtrlSurface: ", ", Aux Panel: ",
                              longName(CAuxPanelID(static_cast<unsigned short>(bits(4, 8)))),
                              ", Aux Bus Button: ",
                              longName(static_cast<eAuxBusDelegationButton>(bits(12, 8)))});
        case kDIDRemAuxMapping:
            return displayForm
                       ? cat({"Aux Panel: ",
                              longName(CAuxPanelID(static_cast<unsigned short>(bits(4, 8)))),
                              ", Remote Aux Map: ",
                              longName(static_cast<eRemAuxMappingType>(bits(12, 4)))})
                       : cat({", CtrlSurface: ", ", Aux Panel: ",
                              longName(CAuxPanelID(static_cast<unsigned short>(bits(4, 8)))),
                              ", Remote Aux Map: ",
                              longName(static_cast<eRemAuxMappingType>(bits(12, 4)))});
        case kDIDRemAuxMappingButton:
            return displayForm
                       ? cat({"Aux Panel: ",
                              longName(CAuxPanelID(static_cast<unsigned short>(bits(4, 8)))),
                              ", Mapping Type: ",
                              longName(static_cast<eRemAuxMappingType>(bits(12, 4))), ", Button: ",
                              longName(CButtonID(static_cast<unsigned short>(bits(16, 8))))})
                       : cat({", CtrlSurface: ", ", Aux Panel: ",
                              longName(CAuxPanelID(static_cast<unsigned short>(bits(4, 8)))),
                              ", Remote Aux Map: ",
                              longName(static_cast<eRemAuxMappingType>(bits(12, 4))), ", Button: ",
                              longName(CButtonID(static_cast<unsigned short>(bits(16, 8))))});
        case kDIDEbsRouterSrcName:
            return displayForm
                       ? cat({"EBS Router Source: ",
                              longName(CEbsSrcNameID(static_cast<unsigned short>(bits(0, 8))))})
                       : cat({", ", "EBS Router Source: ",
                              longName(CEbsSrcNameID(static_cast<unsigned short>(bits(0, 8))))});
        case kDIDSurfaceMappingAuxBusDelegation:
            return displayForm
                       ? cat({"Ctrl Surface: ", ", Aux Deleg Map, ",
                              longName(static_cast<CrossbarTypes>(bits(4, 4))), " panel, ",
                              longName(static_cast<eAuxBusDelegSection>(bits(0, 4))), ", Button: ",
                              longName(static_cast<eAuxBusDelegationButton>(bits(8, 4)))})
                       : cat({", Ctrl Surface: ", ", Aux Deleg Map, ",
                              longName(static_cast<CrossbarTypes>(bits(4, 4))), "panel, ",
                              longName(static_cast<eAuxBusDelegSection>(bits(0, 4))), ",  Button: ",
                              longName(static_cast<eAuxBusDelegationButton>(bits(8, 4)))});
        case kDIDMEKeyerPath:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), ", Keyer: ",
                              longName(static_cast<KeyerIDType>(bits(4, 4))), ", Path Group: ",
                              longName(static_cast<ePathGroupMEKeyer>(bits(8, 8)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", Path Group: ",
                              longName(static_cast<ePathGroupMEKeyer>(bits(8, 8)))});
        case kDIDMEPartitionPath:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), ", ",
                              longName(static_cast<eMEPartitionType>(bits(4, 4))), ", Path Group: ",
                              longName(static_cast<ePathGroupMEPartition>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Partition: ", longName(static_cast<eMEPartitionType>(bits(4, 4))),
                              ", Path Group: ",
                              longName(static_cast<ePathGroupMEPartition>(bits(8, 4)))});
        case kDIDMEKeyerWashGenPath:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", Wash Gen: ", longName(static_cast<eKeyerWashGen>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", Wash Gen: ", longName(static_cast<eKeyerWashGen>(bits(8, 4))),
                              ", Path Group: ",
                              longName(static_cast<ePathGroupWashGen>(bits(12, 4)))});
        case kDIDBkgdGenMattePath:
            return displayForm
                       ? cat({"Background Generator: ",
                              std::to_string(static_cast<int>(bits(0, 4)) + 1),
                              ", Matte: ", longName(static_cast<eBkgdGenMatteGen>(bits(4, 4)))})
                       : cat({", BkgdGen: ", longName(static_cast<BkgdGenIDType>(bits(0, 4))),
                              ", Matte: ", longName(static_cast<eBkgdGenMatteGen>(bits(4, 4))),
                              ", Path Group: ",
                              longName(static_cast<ePathGroupBkgdGenMatte>(bits(8, 4)))});
        case kDIDBkgdGenPath:
            return displayForm
                       ? cat({"Background Generator: ",
                              std::to_string(static_cast<int>(bits(0, 4)) + 1)})
                       : cat({", BkgdGen: ", longName(static_cast<BkgdGenIDType>(bits(0, 4))),
                              ", Path Group: ",
                              longName(static_cast<ePathGroupBkgdGen>(bits(4, 4)))});
        case kDIDMEWipeGenPath:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), ", Wipe Gen: ",
                              longName(static_cast<WipeGenIDType>(bits(4, 4))), ", Path Group: ",
                              longName(static_cast<ePathGroupMEWipeGen>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Wipe Gen: ", longName(static_cast<WipeGenIDType>(bits(4, 4))),
                              ", Path Group: ",
                              longName(static_cast<ePathGroupMEWipeGen>(bits(8, 4)))});
        case kDIDMEPartitionUserTrans:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), ", ",
                              longName(static_cast<eMEPartitionType>(bits(4, 4))),
                              ", User Trans: ", longName(static_cast<eUserTransID>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Partition: ", longName(static_cast<eMEPartitionType>(bits(4, 4))),
                              ", User Trans: ", longName(static_cast<eUserTransID>(bits(8, 4)))});
        case kDIDMEKeyerTEPath:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", Path Group: ", longName(static_cast<ePathGroupTE>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", Path Group: ", longName(static_cast<ePathGroupTE>(bits(8, 4)))});
        case kDIDMEPartitionTEPath:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), ", ",
                              longName(static_cast<eMEPartitionType>(bits(4, 4))),
                              ", Path Group: ", longName(static_cast<ePathGroupTE>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Partition: ", longName(static_cast<eMEPartitionType>(bits(4, 4))),
                              ", Path Group: ", longName(static_cast<ePathGroupTE>(bits(8, 4)))});
        case kDIDMEPartitionTransWipeGenWashPath:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), ", ",
                              longName(static_cast<eMEPartitionType>(bits(4, 4))), ", Trans Wipe: ",
                              longName(static_cast<eTransWipe>(bits(8, 4))), ", Trans Wipe Gen: ",
                              longName(static_cast<eTransWipeGenType>(bits(12, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Partition: ", longName(static_cast<eMEPartitionType>(bits(4, 4))),
                              ", Trans Wipe: ", longName(static_cast<eTransWipe>(bits(8, 4))),
                              ", Trans Wipe Gen: ",
                              longName(static_cast<eTransWipeGenType>(bits(12, 4))),
                              ", Path Group: ",
                              longName(static_cast<ePathGroupWashGen>(bits(16, 4)))});
        case kDIDBkgdGenMatteWashPath:
            return displayForm
                       ? cat({"Background Generator: ",
                              std::to_string(static_cast<int>(bits(0, 4)) + 1),
                              ", Matte: ", longName(static_cast<eBkgdGenMatteGen>(bits(4, 4)))})
                       : cat({", BkgdGen: ", longName(static_cast<BkgdGenIDType>(bits(0, 4))),
                              ", Matte: ", longName(static_cast<eBkgdGenMatteGen>(bits(4, 4))),
                              ", Path Group: ",
                              longName(static_cast<ePathGroupWashGen>(bits(8, 4)))});
        case kDIDTallyCalc:
            return displayForm
                       ? cat({"Tally: ", longName(static_cast<eTallyCalcID>(bits(0, 4))),
                              ", Instance: ",
                              longName(CInstanceID(static_cast<unsigned short>(bits(4, 8))))})
                       : cat({", ", "Tally: ", longName(static_cast<eTallyCalcID>(bits(0, 4))),
                              ", Instance: ",
                              longName(CInstanceID(static_cast<unsigned short>(bits(4, 8))))});
        case kDIDMEKeyerWipeGenPath:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), ", Keyer: ",
                              longName(static_cast<KeyerIDType>(bits(4, 4))), ", Path Group: ",
                              longName(static_cast<ePathGroupMEWipeGen>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", Path Group: ",
                              longName(static_cast<ePathGroupMEWipeGen>(bits(8, 4)))});
        case kDIDMEFTB:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", FTB: ", longName(static_cast<FadeToBlackIDType>(bits(4, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", FTB: ", longName(static_cast<FadeToBlackIDType>(bits(4, 4)))});
        case kDIDPBus2DeviceProfile:
            return displayForm
                       ? cat({"PBus Profile: ",
                              longName(static_cast<ePBus2DeviceProfileNumberType>(splitNumber())),
                              ", Trigger: ", longName(static_cast<ePBus2Trigger>(bits(4, 4)))})
                       : cat({", ", "PBus Profile: ",
                              longName(static_cast<ePBus2DeviceProfileNumberType>(splitNumber())),
                              ", Trigger: ", longName(static_cast<ePBus2Trigger>(bits(4, 4)))});
        case kDIDPBus2DeviceConfig:
            return displayForm
                       ? cat({"PBus Config: ",
                              longName(static_cast<ePBus2DeviceConfigNumberType>(splitNumber())),
                              ", Trigger: ", longName(static_cast<ePBus2Trigger>(bits(4, 4)))})
                       : cat({", ", "PBus Config: ",
                              longName(static_cast<ePBus2DeviceConfigNumberType>(splitNumber())),
                              ", Trigger: ", longName(static_cast<ePBus2Trigger>(bits(4, 4)))});
        case kDIDSystemNode:
            return displayForm ? cat({"Ctrl Surface: "}) : cat({", ", "Ctrl Surface: "});
        case kDIDPBus2Device:
            return displayForm
                       ? cat({"PBus: ", longName(static_cast<ePBus2NumberType>(splitNumber()))})
                       : cat({", ",
                              "PBus: ", longName(static_cast<ePBus2NumberType>(splitNumber()))});
        case kDIDRouterSource:
            return displayForm
                       ? cat({"Router: ", longName(static_cast<eRouterIDType>(bits(0, 4))),
                              ", Source: ",
                              longName(CSourceID(static_cast<unsigned short>(bits(4, 16))))})
                       : cat({", ", "Router: ", longName(static_cast<eRouterIDType>(bits(0, 4))),
                              ", Source: ",
                              longName(CSourceID(static_cast<unsigned short>(bits(4, 16))))});
        case kDIDSystemConfig:
            return displayForm ? cat({"System Config, Suite: ",
                                      longName(static_cast<SuiteIDType>(bits(0, 4)))})
                               : cat({", System Config: ", longName(static_cast<eSystemConfig>(0u)),
                                      ", Suite: ", longName(static_cast<SuiteIDType>(bits(0, 4)))});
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
            return displayForm ? cat({"Bus: ", longName(static_cast<eBus>(bits(0, 8)))})
                               : cat({", ", "Bus: ", longName(static_cast<eBus>(bits(0, 8)))});
        case kDIDBusSourceProfile:
            return displayForm
                       ? cat({"Bus: ", longName(static_cast<eBus>(bits(0, 8))), ", Source: ",
                              longName(CSourceID(static_cast<unsigned short>(bits(8, 16))))})
                       : cat({", ", "Bus: ", longName(static_cast<eBus>(bits(0, 8))), ", Source: ",
                              longName(CSourceID(static_cast<unsigned short>(bits(8, 16))))});
        case kDIDRelayBlk:
            return displayForm
                       ? cat({", Relay Block: ", longName(static_cast<eTallyRelayBlk>(bits(0, 4))),
                              ", Instance: ",
                              longName(CInstanceID(static_cast<unsigned short>(bits(4, 8))))})
                       : cat({", Relay Block: ", longName(static_cast<eTallyRelayBlk>(bits(0, 4))),
                              ", Instance: ",
                              longName(CInstanceID(static_cast<unsigned short>(bits(4, 8))))});
        case kDIDRemAuxPnl:
            return displayForm
                       ? cat({"Aux Panel: ", longName(static_cast<eRemAuxPanelDevice>(bits(4, 8)))})
                       : cat({", Ctrl Surface: ", ", Aux Panel: ",
                              longName(static_cast<eRemAuxPanelDevice>(bits(4, 8)))});
        case kDIDMEBkgdBus:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Bkgd Bus Type: ",
                              longName(static_cast<BkgdBusIDType>(bits(4, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Bkgd Bus Type: ",
                              longName(static_cast<BkgdBusIDType>(bits(4, 4)))});
        case kDIDMEBkgdBusPair:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Background Bus-Pair ",
                              longName(static_cast<BkgdBusPairIDType>(bits(4, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Bkgd Bus-Pair Type:",
                              longName(static_cast<BkgdBusPairIDType>(bits(4, 4)))});
        case kDIDMEComplexWipeGen:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Complex Wipe Gen: ",
                              longName(static_cast<ComplexWipeGenIDType>(bits(4, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Complex Wipe Gen: ",
                              longName(static_cast<ComplexWipeGenIDType>(bits(4, 4)))});
        case kDIDAuxBusSuiteGroup:
            return displayForm
                       ? cat({"Aux Bus Group: ", longName(static_cast<eAuxBusSuiteGroup>(0u))})
                       : cat({", ",
                              "Aux Bus Group: ", longName(static_cast<eAuxBusSuiteGroup>(0u))});
        case kDIDRouterSuite:
            return displayForm
                       ? cat({"Router: ", longName(static_cast<eRouterIDType>(bits(0, 4))),
                              ", Suite: ", longName(static_cast<SuiteIDType>(bits(20, 4)))})
                       : cat({", ", "Router: ", longName(static_cast<eRouterIDType>(bits(0, 4))),
                              ", Suite: ", longName(static_cast<SuiteIDType>(bits(20, 4)))});
        case kDIDMEPartitionPGMOutput:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), ", ",
                              longName(static_cast<eMEPartitionType>(bits(4, 4))),
                              ", PGM Out: ", longName(static_cast<eMEPGMOutputType>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Partition: ", longName(static_cast<eMEPartitionType>(bits(4, 4))),
                              ", PGM Out: ", longName(static_cast<eMEPGMOutputType>(bits(8, 4)))});
        case kDIDRouterSuitePreference:
            return displayForm
                       ? cat({"Suite Preference, Router: ",
                              longName(static_cast<eRouterIDType>(bits(0, 4))), ", Source: ",
                              longName(CSourceID(static_cast<unsigned short>(bits(4, 16))))})
                       : cat({", ", "Suite Preference, Router: ",
                              longName(static_cast<eRouterIDType>(bits(0, 4))), ", Source: ",
                              longName(CSourceID(static_cast<unsigned short>(bits(4, 16))))});
        case kDIDMEPartitionTransWipePath:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), ", ",
                              longName(static_cast<eMEPartitionType>(bits(4, 4))),
                              ", Trans Wipe: ", longName(static_cast<eTransWipe>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Partition: ", longName(static_cast<eMEPartitionType>(bits(4, 4))),
                              ", Trans Wipe: ", longName(static_cast<eTransWipe>(bits(8, 4))),
                              ", Path: ",
                              longName(static_cast<ePathGroupMEPartitionTransWipe>(bits(16, 4)))});
        case kDIDMEVideoProcPath:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Path: ", longName(static_cast<ePathGroupMEVideoProc>(bits(4, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Path: ",
                              longName(static_cast<ePathGroupMEVideoProc>(bits(4, 4)))});
        case kDIDMETEPath:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Path: ", longName(static_cast<ePathGroupMETE>(bits(4, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Path: ", longName(static_cast<ePathGroupMETE>(bits(4, 4)))});
        case kDIDAuxBusMappingPerSuite:
            return displayForm
                       ? cat({"AuxBus Map, AuxBus: ",
                              longName(static_cast<AuxVideoVideoKeyBusIDType>(bits(0, 8))),
                              ", Suite: ", longName(static_cast<SuiteIDType>(bits(20, 4)))})
                       : cat({", AuxBus Map: ", longName(static_cast<eAuxBusMappingPerSuite>(0u)),
                              ", AuxBus: ",
                              longName(static_cast<AuxVideoVideoKeyBusIDType>(bits(0, 8))),
                              ", Suite: ", longName(static_cast<SuiteIDType>(bits(20, 4)))});
        case kDIDKeyDropPreference:
            return displayForm
                       ? cat({"Key Drop Preference: ", longName(CKeyDropConfigID(unfoldID()))})
                       : cat({", ",
                              "Key Drop Preference: ", longName(CKeyDropConfigID(unfoldID()))});
        case kDIDMacroMgr:
            return displayForm
                       ? cat({"Macro Manager",
                              ", Macro: ", std::to_string(static_cast<int>(bits(0, 12)) + 1)})
                       : cat({", ", "Macro Manager",
                              ", Macro: ", std::to_string(static_cast<int>(bits(0, 12)) + 1)});
        case kDIDExtDeviceSource:
            return displayForm
                       ? cat({"External Device: ",
                              longName(static_cast<eExternalDeviceType>(bits(0, 4))),
                              ", Instance: ",
                              longName(CInstanceID(static_cast<unsigned short>(bits(4, 4)))),
                              ", Source: ",
                              longName(CSourceID(static_cast<unsigned short>(bits(8, 16))))})
                       : cat({", ", "External Device: ",
                              longName(static_cast<eExternalDeviceType>(bits(0, 4))),
                              ", Instance: ",
                              longName(CInstanceID(static_cast<unsigned short>(bits(4, 4)))),
                              ", Source: ",
                              longName(CSourceID(static_cast<unsigned short>(bits(8, 16))))});
        case kDIDTELight:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", Light: ", longName(static_cast<TELightIDType>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", DPM: ", longName(static_cast<TELightIDType>(bits(8, 4)))});
        case kDIDTELightMatte:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", Light: ", longName(static_cast<TELightIDType>(bits(8, 4))),
                              ", Matte Type: ",
                              longName(static_cast<TELightMatteIDType>(bits(12, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", DPM: ", longName(static_cast<TELightIDType>(bits(8, 4))),
                              ", TE Matte: ",
                              longName(static_cast<TELightMatteIDType>(bits(12, 4)))});
        case kDIDTEMatte:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", DPM Matte: ", longName(static_cast<TEMatteIDType>(bits(8, 4)))});
        case kDIDPBus2PortParams:
            return displayForm
                       ? cat({"PBus Port: ", longName(static_cast<ePBus2PortParams>(bits(0, 8)))})
                       : cat({", ",
                              "PBus Port: ", longName(static_cast<ePBus2PortParams>(bits(0, 8)))});
        case kDIDImageStore:
            if (bits(12, 4) == 2) {
                return "Image Store Channel Map";
            }
            return "Image Store Channel: " + std::to_string(static_cast<int>(bits(0, 4)));
        case kDIDMatchDefSource:
            return displayForm ? cat({"Match Def, Source: ",
                                      std::to_string(static_cast<int>(bits(0, 8)) + 1)})
                               : cat({"Match Def, Source: ",
                                      std::to_string(static_cast<int>(bits(0, 8)) + 1)});
        case kDIDMatchDef:
            return displayForm ? cat({"Match Def ", longName(static_cast<eMatchDef>(bits(0, 8)))})
                               : cat({", Match Def ", longName(static_cast<eMatchDef>(bits(0, 8))),
                                      " ", std::to_string(static_cast<int>(bits(8, 4)))});
        case kDIDSetDefConfig:
            return displayForm ? cat({"Set Def, Config: ",
                                      std::to_string(static_cast<int>(bits(0, 8)) + 1)})
                               : cat({"Set Def, Config: ",
                                      std::to_string(static_cast<int>(bits(0, 8)) + 1)});
        case kDIDSetDef:
            return displayForm ? cat({"Set Def ", longName(static_cast<eSetDefID>(bits(0, 8)))})
                               : cat({", Set Def ", longName(static_cast<eSetDefID>(bits(0, 8))),
                                      " ", std::to_string(static_cast<int>(bits(8, 4)))});
        case kDIDEMemSublevel:
            return displayForm
                       ? cat({"E-MEM Sublevel: ", longName(static_cast<eEMemPortals>(bits(16, 4))),
                              longName(static_cast<eEMemSublevelType>(bits(8, 8)),
                                       static_cast<unsigned short>(bits(1, 7)))})
                       : cat({", ",
                              "E-MEM Sublevel: ", longName(static_cast<eEMemPortals>(bits(16, 4))),
                              longName(static_cast<eEMemSublevelType>(bits(8, 8)),
                                       static_cast<unsigned short>(bits(1, 7)))});
        case kDIDDefEMemLevels:
            return displayForm
                       ? cat({"Define E-MEM: ", longName(static_cast<eEMemLevels>(bits(16, 7))),
                              " ",
                              longName(static_cast<eEMemSublevelType>(bits(8, 8)),
                                       static_cast<unsigned short>(bits(1, 7)))})
                       : cat({", ", "Define E-MEM: ",
                              longName(static_cast<eEMemLevels>(bits(16, 7))), " ",
                              longName(static_cast<eEMemSublevelType>(bits(8, 8)),
                                       static_cast<unsigned short>(bits(1, 7)))});
        case kDIDSurfacePanelGlobalButtons:
            return displayForm ? cat({"Ctrl Surface: , Global Panel Button: ",
                                      longName(static_cast<ePanelGlobalButtons>(bits(4, 8)))})
                               : cat({", ", "Ctrl Surface: , Global Panel Button: ",
                                      longName(static_cast<ePanelGlobalButtons>(bits(4, 8)))});
        case kDIDSurfacePanelStripeMEBusses:
            return displayForm
                       ? cat({"Ctrl Surface: , ",
                              longName(static_cast<eLogicalMEId>(bits(4, 4)), true),
                              ", Bus: ", longName(static_cast<ePanelStripeMEBusses>(bits(8, 4)))})
                       : cat({", Ctrl Surface: , ME: ",
                              longName(static_cast<eLogicalMEId>(bits(4, 4)), false),
                              ", Bus: ", longName(static_cast<ePanelStripeMEBusses>(bits(8, 4)))});
        case kDIDSurfacePanelMapping:
            return displayForm ? cat({"Ctrl Surface: ", ", Button Map: ",
                                      longName(static_cast<ButtonMappingIDType>(bits(4, 4))), ", ",
                                      longName(static_cast<CrossbarTypes>(bits(8, 4))), " panel"})
                               : cat({", ", "Ctrl Surface: ", ", Button Map: ",
                                      longName(static_cast<ButtonMappingIDType>(bits(4, 4))), ", ",
                                      longName(static_cast<CrossbarTypes>(bits(8, 4))), " panel"});
        case kDIDSurfacePanelMappingButton:
            return displayForm
                       ? cat({"Ctrl Surface: ", ", ",
                              longName(static_cast<ButtonMappingIDType>(bits(4, 4))), ", ",
                              longName(static_cast<CrossbarTypes>(bits(8, 4))), " panel, Button: ",
                              longName(CButtonID(static_cast<unsigned short>(bits(12, 8))))})
                       : cat({", Ctrl Surface: ", ", Button Mapping: ",
                              longName(static_cast<ButtonMappingIDType>(bits(4, 4))), ", ",
                              longName(static_cast<CrossbarTypes>(bits(8, 4))), " panel, Button: ",
                              longName(CButtonID(static_cast<unsigned short>(bits(12, 8))))});
        case kDIDSurfacePanelOffsets:
            return displayForm
                       ? cat({"Ctrl Surface: ", ", ",
                              longName(static_cast<PanelStripes>(bits(4, 4))), ", ",
                              longName(static_cast<PanelStripeButtonRows>(bits(8, 4))), ", ",
                              longName(static_cast<ePanelShiftLevels>(bits(12, 4)))})
                       : cat({", Ctrl Surface: ", ", Panel Stripe: ",
                              longName(static_cast<PanelStripes>(bits(4, 4))), ", Button Row: ",
                              longName(static_cast<PanelStripeButtonRows>(bits(8, 4))),
                              ", Shift level: ",
                              longName(static_cast<ePanelShiftLevels>(bits(12, 4)))});
        case kDIDEMemPortals:
            return displayForm
                       ? cat({"E-MEM Portals: ", longName(static_cast<eEMemPortals>(bits(16, 4))),
                              ", Suite: ", longName(static_cast<SuiteIDType>(bits(23, 1)))})
                       : cat({", ",
                              "E-MEM Portals: ", longName(static_cast<eEMemPortals>(bits(16, 4))),
                              ", Suite: ", longName(static_cast<SuiteIDType>(bits(23, 1)))});
        case kDIDImageStoreInputBus:
            return displayForm
                       ? cat({"Image Store Input: ", std::to_string(static_cast<int>(bits(0, 4))),
                              ", Aux Bus: ",
                              longName(static_cast<AuxVideoVideoKeyBusIDType>(bits(4, 8))),
                              " , BusType: ", longName(static_cast<BusIDType>(bits(12, 4)))})
                       : cat({", ", "Image Store Input: ",
                              std::to_string(static_cast<int>(bits(0, 4))), ", Aux Bus: ",
                              longName(static_cast<AuxVideoVideoKeyBusIDType>(bits(4, 8))),
                              " , BusType: ", longName(static_cast<BusIDType>(bits(12, 4)))});
        case kDIDCueDevice:
            return displayForm ? cat({"Device Select ID: ",
                                      longName(static_cast<eDeviceSelectIDType>(bits(0, 8))),
                                      ", Suite: ", longName(static_cast<SuiteIDType>(bits(8, 4)))})
                               : cat({", ", "Device Select ID: ",
                                      longName(static_cast<eDeviceSelectIDType>(bits(0, 8))),
                                      ", Suite: ", longName(static_cast<SuiteIDType>(bits(8, 4)))});
        case kDIDCue:
            return displayForm
                       ? cat({"Cue, Suite: ", longName(static_cast<SuiteIDType>(bits(8, 4)))})
                       : cat({"Cue, Suite: ", longName(static_cast<SuiteIDType>(bits(8, 4))), " ",
                              std::to_string(static_cast<int>(bits(0, 8)))});
        case kDIDBusLinking:
            return displayForm ? cat({"Bus Linking, BusType: ",
                                      longName(static_cast<eBusLinkingBusType>(bits(16, 8))),
                                      ", BusID: ", longName(static_cast<eBus>(bits(8, 8)))})
                               : cat({" , Bus Linking, BusType: ",
                                      longName(static_cast<eBusLinkingBusType>(bits(16, 8))),
                                      ", BusID: ", longName(static_cast<eBus>(bits(8, 8)))});
        case kDIDTEKeyerTransform:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              " DPM:", longName(static_cast<TEChannelIDType>(bits(4, 4))),
                              std::string(bits(8, 4) == 1 ? " E-MEM" : "")})
                       : cat({", ME:", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              " DPM:", longName(static_cast<TEChannelIDType>(bits(4, 4))),
                              std::string(bits(8, 4) == 1 ? " E-MEM" : "")});
        case kDIDMETransition:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), ", ",
                              std::to_string(static_cast<int>(bits(4, 4))),
                              std::string(bits(8, 4) == 1 ? " E-MEM" : "")})
                       : cat({", ME:", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              " PartitionID:", std::to_string(static_cast<int>(bits(4, 4))),
                              std::string(bits(8, 4) == 1 ? " E-MEM" : "")});
        case kDIDKeyerWipes:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              " Keyer:", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              " wipe gen: ", std::to_string(static_cast<int>(bits(12, 4)) + 1),
                              std::string(bits(8, 4) == 1 ? " E-MEM" : "")})
                       : cat({", ME:", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              " Keyer:", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              " wipe gen: ", std::to_string(static_cast<int>(bits(12, 4)) + 1),
                              std::string(bits(8, 4) == 1 ? " E-MEM" : "")});
        case kDIDMachineControl:
            return displayForm ? cat({"External Device"}) : cat({"External Device"});
        case kDIDMachineControlMapper:
            return displayForm ? cat({"Device Control Mapper",
                                      std::to_string(static_cast<int>(bits(12, 4)))})
                               : cat({"Device Control Mapper",
                                      std::to_string(static_cast<int>(bits(12, 4)))});
        case kDIDSurfacePanelMachineCntrlAssignments:
            return displayForm ? cat({"Panel Device Cntrl Assignments, Ctrl Surface: ", ", Slot: ",
                                      std::to_string(static_cast<int>(bits(4, 4)) + 1)})
                               : cat({"Panel Device Cntrl Assignments, Ctrl Surface: ", ", Slot: ",
                                      std::to_string(static_cast<int>(bits(4, 4)) + 1)});
        case kDIDCacheManager:
            return displayForm ? cat({"Cache Manager"}) : cat({"Cache Manager"});
        case kDIDTallyCameraColor:
            return displayForm
                       ? cat({"Tally Camera Color: ",
                              longName(static_cast<eTallyCameraColor>(bits(0, 4))),
                              ", Tally Calc: ", longName(static_cast<eTallyCalcID>(bits(4, 8)))})
                       : cat({", ", "Tally Camera Color: ",
                              longName(static_cast<eTallyCameraColor>(bits(0, 4))),
                              ", Tally Calc: ", longName(static_cast<eTallyCalcID>(bits(4, 8)))});
        case kDIDCameraSource:
            return displayForm
                       ? cat({"Camera ID: ", longName(static_cast<eCameraID>(bits(16, 8)))})
                       : cat({", ", "Camera ID: ", longName(static_cast<eCameraID>(bits(16, 8)))});
        case kDIDBusLinkingLevel:
            if (displayForm) {
                return std::string("BusLinkingLevel, ") + (bits(8, 4) == 1 ? " E-MEM, " : "");
            }
            return cat({" , BusLinkingLevel: ", longName(static_cast<eBusLinkingLevel>(bits(4, 4))),
                        " ", bits(8, 4) == 1 ? " E-MEM" : ""});
        case kDIDExtLevelProxy:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), " ",
                              longName(static_cast<eMEPartitionType>(bits(8, 4))),
                              std::string(bits(4, 4) == 1 ? " E-MEM" : "")})
                       : cat({", ME:", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              " Partition:", longName(static_cast<eMEPartitionType>(bits(8, 4))),
                              std::string(bits(4, 4) == 1 ? " E-MEM" : "")});
        case kDIDAuxBusClipStoreChannel:
            return displayForm
                       ? cat({", AuxBus Clip Store Channel: ",
                              longName(static_cast<eAuxBusClipStoreSelect>(0u)), ", AuxBus: ",
                              longName(static_cast<AuxVideoVideoKeyBusIDType>(bits(0, 8))),
                              ", Channel: ", longName(static_cast<eClipStoreChannelID>(bits(8, 4))),
                              ", Suite: ", longName(static_cast<SuiteIDType>(bits(20, 4)))})
                       : cat({", AuxBus Clip Store Channel: ",
                              longName(static_cast<eAuxBusClipStoreSelect>(0u)), ", AuxBus: ",
                              longName(static_cast<AuxVideoVideoKeyBusIDType>(bits(0, 8))),
                              ", Channel: ", longName(static_cast<eClipStoreChannelID>(bits(8, 4))),
                              ", Suite: ", longName(static_cast<SuiteIDType>(bits(20, 4)))});
        case kDIDCameraConfigEMem:
            return displayForm ? cat({"Camera Config "}) : cat({"Camera Config "});
        case kDIDTECornerPin:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", DPM: ", longName(static_cast<TECornerPinType>(bits(8, 4)))})
                       : cat({", ME:", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", DPM: ", longName(static_cast<TECornerPinType>(bits(8, 4)))});
        case kDIDMatchDefEmem:
            return displayForm ? cat({"Match Def "}) : cat({"Match Def "});
        case kDIDSetDefEmem:
            return displayForm ? cat({"Set Def "}) : cat({"Set Def "});
        case kDIDMEBkgdPath:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), ", Bkgd: ",
                              longName(static_cast<BkgdIDType>(bits(4, 4))), ", Path Group: ",
                              longName(static_cast<ePathGroupMEBkgd>(bits(8, 8)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Bkgd: ", longName(static_cast<BkgdIDType>(bits(4, 4))),
                              ", Path Group: ",
                              longName(static_cast<ePathGroupMEBkgd>(bits(8, 8)))});
        case kDIDMEBkgdTEPath:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Bkgd: ", longName(static_cast<BkgdIDType>(bits(4, 4))),
                              ", Path Group: ", longName(static_cast<ePathGroupTE>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Bkgd: ", longName(static_cast<BkgdIDType>(bits(4, 4))),
                              ", Path Group: ", longName(static_cast<ePathGroupTE>(bits(8, 4)))});
        case kDIDMEBkgdPathXpanded:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), ", Bkgd: ",
                              longName(static_cast<BkgdIDType>(bits(4, 4))), ", Path Group: ",
                              longName(static_cast<ePathGroupMEKeyer>(bits(8, 8)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Bkgd: ", longName(static_cast<BkgdIDType>(bits(4, 4))),
                              ", Path Group: ",
                              longName(static_cast<ePathGroupMEKeyer>(bits(8, 8)))});
        case kDIDTELightBkgd:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Bkgd: ", longName(static_cast<BkgdIDType>(bits(4, 4))),
                              ", Light: ", longName(static_cast<TELightIDType>(bits(8, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Bkgd: ", longName(static_cast<BkgdIDType>(bits(4, 4))),
                              ", Light: ", longName(static_cast<TELightIDType>(bits(8, 4)))});
        case kDIDTELightMatteBkgd:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Bkgd: ", longName(static_cast<BkgdIDType>(bits(4, 4))),
                              ", Light: ", longName(static_cast<TELightIDType>(bits(8, 4))),
                              ", Matte Type: ",
                              longName(static_cast<TELightMatteIDType>(bits(12, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Bkgd: ", longName(static_cast<BkgdIDType>(bits(4, 4))),
                              ", Light: ", longName(static_cast<TELightIDType>(bits(8, 4))),
                              ", TE Matte: ",
                              longName(static_cast<TELightMatteIDType>(bits(12, 4)))});
        case kDIDTECornerPinBkgd:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Bkgd: ", longName(static_cast<BkgdIDType>(bits(4, 4))),
                              ", DPM: ", longName(static_cast<TECornerPinType>(bits(8, 4)))})
                       : cat({", ME:", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Bkgd: ", longName(static_cast<BkgdIDType>(bits(4, 4))),
                              ", DPM: ", longName(static_cast<TECornerPinType>(bits(8, 4)))});
        case kDIDTEMatteBkgd:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              ", Bkgd: ", longName(static_cast<BkgdIDType>(bits(4, 4)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Bkgd: ", longName(static_cast<BkgdIDType>(bits(4, 4))),
                              ", DPM Matte: ", longName(static_cast<TEMatteIDType>(bits(8, 4)))});
        case kDIDDualKeyWipeEMems:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true),
                              " Keyer:", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              " dual wipe: ", std::to_string(static_cast<int>(bits(12, 4)) + 1),
                              std::string(bits(8, 4) == 1 ? " E-MEM" : "")})
                       : cat({", ME:", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              " Keyer:", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              " dual wipe: ", std::to_string(static_cast<int>(bits(12, 4)) + 1),
                              std::string(bits(8, 4) == 1 ? " E-MEM" : "")});
        case kDIDMEKeyerResizerPath:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), ", Keyer: ",
                              longName(static_cast<KeyerIDType>(bits(4, 4))), ", Path Group: ",
                              longName(static_cast<ePathGroupMEResizer>(bits(8, 8)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Keyer: ", longName(static_cast<KeyerIDType>(bits(4, 4))),
                              ", Path Group: ",
                              longName(static_cast<ePathGroupMEResizer>(bits(8, 8)))});
        case kDIDMEBkgdResizerPath:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), ", Bkgd: ",
                              longName(static_cast<BkgdIDType>(bits(4, 4))), ", Path Group: ",
                              longName(static_cast<ePathGroupMEResizer>(bits(8, 8)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              ", Bkgd: ", longName(static_cast<BkgdIDType>(bits(4, 4))),
                              ", Path Group: ",
                              longName(static_cast<ePathGroupMEResizer>(bits(8, 8)))});
        case kDIDMEPartitionResizerPath:
            return displayForm
                       ? cat({longName(static_cast<eLogicalMEId>(bits(0, 4)), true), ", ",
                              std::to_string(static_cast<int>(bits(4, 4))), ", Path Group: ",
                              longName(static_cast<ePathGroupMEResizer>(bits(8, 8)))})
                       : cat({", ME: ", longName(static_cast<eLogicalMEId>(bits(0, 4)), false),
                              " PartitionID:", std::to_string(static_cast<int>(bits(4, 4))),
                              ", Path Group: ",
                              longName(static_cast<ePathGroupMEResizer>(bits(8, 8)))});
        case kDIDEMemTrigger:
            return displayForm
                       ? cat({"EMem Trigger",
                              ", sublevel: ", std::to_string(static_cast<int>(bits(4, 8)))})
                       : cat({", ", "EMem Trigger",
                              ", sublevel: ", std::to_string(static_cast<int>(bits(4, 8)))});
        default:
            return std::string();
    }
}
