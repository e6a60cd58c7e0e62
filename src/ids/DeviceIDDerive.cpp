// Derived identifiers: a sub-object's DID from its parent's DID and one
// field. A parent kind without a row gives 0 (kDIDZero), which callers test.
#include "ids/DeviceID.h"
#include "ids/DeviceIDInternal.h"

using namespace did_detail;

CDeviceID::CDeviceID(CDeviceID p, eMEPartitionType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDME:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)), v,
                         static_cast<eEMemLevel>(p.bits(4, 4))));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, BkgdIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDME:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)), v,
                         static_cast<eEMemLevel>(p.bits(4, 4))));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, KeyerIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDME:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)), v,
                         static_cast<eEMemLevel>(p.bits(4, 4))));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, TECornerPinType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEKeyer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)), v));
            return;
        case kDIDMEBkgd:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<BkgdIDType>(p.bits(4, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, TELightIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEKeyer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)), v));
            return;
        case kDIDMEBkgd:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<BkgdIDType>(p.bits(4, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, TELightMatteIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDTELight:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)),
                         static_cast<TELightIDType>(p.bits(8, 4)), v));
            return;
        case kDIDTELightBkgd:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<BkgdIDType>(p.bits(4, 4)),
                         static_cast<TELightIDType>(p.bits(8, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, TEMatteIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEKeyer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)), v));
            return;
        case kDIDMEBkgd:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<BkgdIDType>(p.bits(4, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, AuxVideoVideoKeyBusIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDImageStoreInput:
        case kDIDImageStore:
            setID(encode(static_cast<eImageStoreChannelType>(p.bits(0, 4)), v,
                         static_cast<BusIDType>(3) /* All */, static_cast<eEMemLevel>(0)));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, BusIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEKeyer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)), v));
            return;
        case kDIDAuxVVK:
            setID(encode(static_cast<AuxVideoVideoKeyBusIDType>(p.bits(0, 8)), v,
                         static_cast<eFrontBackType>(0)));
            return;
        case kDIDImageStoreInputBus:
            setID(encode(static_cast<eImageStoreChannelType>(p.bits(0, 4)),
                         static_cast<AuxVideoVideoKeyBusIDType>(p.bits(4, 8)), v,
                         static_cast<eEMemLevel>(0)));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, MaskIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEBkgd:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<BkgdIDType>(p.bits(4, 4)), v));
            return;
        case kDIDMEKeyer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, MatteIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDME:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)), v));
            return;
        case kDIDMEBkgd:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<BkgdIDType>(p.bits(4, 4)), v));
            return;
        case kDIDMEKeyer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, ColorIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEBkgdMatte:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<BkgdIDType>(p.bits(4, 4)),
                         static_cast<MatteIDType>(p.bits(8, 4)), v));
            return;
        case kDIDMEKeyer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)), v));
            return;
        case kDIDMEKeyerMatte:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)),
                         static_cast<MatteIDType>(p.bits(8, 4)), v));
            return;
        case kDIDMEMatte:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<MatteIDType>(p.bits(4, 4)), v));
            return;
        case kDIDMEPartitionTransWipe:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<eMEPartitionType>(p.bits(4, 4)),
                         static_cast<eTransWipe>(p.bits(8, 4)), v));
            return;
        case kDIDMEPartitionTransWipeGen:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<eMEPartitionType>(p.bits(4, 4)),
                         static_cast<eTransWipe>(p.bits(8, 4)),
                         static_cast<eTransWipeGenType>(p.bits(12, 4)), v));
            return;
        case kDIDBkgdGenMatte:
            setID(encode(static_cast<BkgdGenIDType>(p.bits(0, 4)),
                         static_cast<eBkgdGenMatteGen>(p.bits(4, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, CKPriSecType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEKeyer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, WipeGenIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDME:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)), v,
                         static_cast<eEMemLevel>(p.bits(4, 4))));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, AutoTransIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDME:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, TEChannelIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDTransEng:
            setID(encode(static_cast<TransEngIDType>(p.bits(0, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, TEBusIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDTransEngChannel:
            setID(encode(static_cast<TransEngIDType>(p.bits(0, 4)),
                         static_cast<TEChannelIDType>(p.bits(4, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, MatteKeyerButtonType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDDelegateMatteME:
            setID(encode(static_cast<DelegateIDType>(p.bits(0, 8)),
                         static_cast<MatteMEButtonType>(p.bits(8, 4)), v,
                         static_cast<eMEPartitionType>(p.bits(12, 4))));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, PatternIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDDelegateMatteMEKeyer:
            setID(encode(static_cast<DelegateIDType>(p.bits(0, 8)),
                         static_cast<MatteMEButtonType>(p.bits(8, 4)),
                         static_cast<MatteKeyerButtonType>(p.bits(12, 4)), v,
                         static_cast<eMEPartitionType>(p.bits(16, 4))));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, CtrlPointIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    (void)p;
    (void)v;
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, CSourceID v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDExternalIF:
            setID(encode(static_cast<eExternalDeviceType>(p.bits(0, 4)),
                         CInstanceID(static_cast<unsigned short>(p.bits(4, 8))), v));
            return;
        case kDIDRouter:
            setID(encode(static_cast<eRouterIDType>(p.bits(0, 4)), v));
            return;
        case kDIDRouterSource:
            setID(encode(static_cast<eRouterIDType>(p.bits(0, 4)), v));
            return;
        case kDIDBusProfile:
            setID(encode(static_cast<eBus>(p.bits(0, 8)), v));
            return;
        case kDIDSuiteProfileForDevice: {
            // The held device's low fields are read as an external interface's.
            const CDeviceID held = p.unfoldID();
            setID(encode(static_cast<eExternalDeviceType>(held.bits(0, 4)),
                         CInstanceID(static_cast<unsigned short>(held.bits(4, 8))), v));
            return;
        }
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, eLogicalMEId v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDSurface:
            setID(encode(static_cast<eCtrlSurface>(p.bits(0, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, CAuxPanelID v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDSurface:
            setID(encode(static_cast<eCtrlSurface>(p.bits(0, 4)), v,
                         static_cast<eAuxBusDelegSection>(0)));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, eKeyerWashGen v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEKeyer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, eTransWipe v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEPartition:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<eMEPartitionType>(p.bits(4, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, BkgdBusIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDME:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)), v, static_cast<eEMemLevel>(0)));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, BkgdBusPairIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDME:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)), v, static_cast<eEMemLevel>(0)));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, ComplexWipeGenIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDME:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)), v, static_cast<eEMemLevel>(0)));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, eEMemLevel v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDME:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)), v,
                         static_cast<eFieldPresent>(p.bits(12, 4)),
                         static_cast<eMEPartitionType>(p.bits(8, 4))));
            return;
        case kDIDMEPartition:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<eMEPartitionType>(p.bits(4, 4)), v));
            return;
        case kDIDMEKeyer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)), v));
            return;
        case kDIDMEWipeGen:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<WipeGenIDType>(p.bits(4, 4)), v));
            return;
        case kDIDBkgdGen:
            setID(encode(static_cast<BkgdGenIDType>(p.bits(0, 4)), v));
            return;
        case kDIDAuxVVK:
            setID(encode(static_cast<AuxVideoVideoKeyBusIDType>(p.bits(0, 8)), v));
            return;
        case kDIDPBus2Trigger:
            setID(encode(static_cast<ePBus2NumberType>(p.splitNumber()),
                         static_cast<ePBus2Trigger>(p.bits(4, 4)), v));
            return;
        case kDIDGPIOut:
            setID(encode(static_cast<eGPIOutType>(p.bits(0, 8)), v));
            return;
        case kDIDMachine:
            setID(encode(static_cast<eSrcMachineObjectType>(p.bits(0, 4)),
                         CInstanceID(static_cast<unsigned short>(p.bits(4, 8))), v));
            return;
        case kDIDDve:
            setID(encode(static_cast<eDveDeviceType>(p.bits(0, 4)), v));
            return;
        case kDIDImageStoreInput:
            setID(encode(static_cast<eImageStoreChannelType>(p.bits(0, 4)),
                         static_cast<eImageStoreInputType>(p.bits(4, 4)), v));
            return;
        case kDIDImageStoreOutput:
            setID(encode(static_cast<eImageStoreChannelType>(p.bits(0, 4)),
                         static_cast<eImageStoreOutputType>(p.bits(4, 4)), v));
            return;
        case kDIDRouter:
            setID(encode(static_cast<eRouterIDType>(p.bits(0, 4)), v));
            return;
        case kDIDPBus2Device:
            setID(encode(static_cast<ePBus2NumberType>(p.splitNumber()), v));
            return;
        case kDIDMEBkgdBus:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<BkgdBusIDType>(p.bits(4, 4)), v));
            return;
        case kDIDMEBkgdBusPair:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<BkgdBusPairIDType>(p.bits(4, 4)), v));
            return;
        case kDIDMEComplexWipeGen:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<ComplexWipeGenIDType>(p.bits(4, 4)), v));
            return;
        case kDIDRouterSuite:
            setID(encode(static_cast<eRouterIDType>(p.bits(0, 4)),
                         static_cast<SuiteIDType>(p.bits(20, 4)), v));
            return;
        case kDIDMacroMgr:
            setID(encode(static_cast<eMacroMgr>(0), static_cast<short>(p.bits(0, 12)), v));
            return;
        case kDIDMatchDef:
            setID(encode(static_cast<eMatchDef>(p.bits(0, 8)), v));
            return;
        case kDIDSetDef:
            setID(encode(static_cast<eSetDefID>(p.bits(0, 8)), v));
            return;
        case kDIDImageStoreInputBus:
            setID(encode(static_cast<eImageStoreChannelType>(p.bits(0, 4)),
                         static_cast<AuxVideoVideoKeyBusIDType>(p.bits(4, 8)),
                         static_cast<BusIDType>(p.bits(12, 4)), v));
            return;
        case kDIDCue:
            setID(
                encode(static_cast<eCueObjectType>(0), static_cast<SuiteIDType>(p.bits(8, 4)), v));
            return;
        case kDIDTEKeyerTransform:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<TEChannelIDType>(p.bits(4, 4)), v));
            return;
        case kDIDMETransition:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<eMEPartitionType>(p.bits(4, 4)), 0UL, v));
            return;
        case kDIDKeyerWipes:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)),
                         static_cast<eKeyerWipeGen>(p.bits(12, 4)), v));
            return;
        case kDIDBusLinkingLevel:
            setID(encode(static_cast<eBusLinkingLevel>(p.bits(4, 4)), v));
            return;
        case kDIDExtLevelProxy:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)), true,
                         static_cast<eMEPartitionType>(p.bits(8, 4)), v));
            return;
        case kDIDCameraConfigEMem:
            setID(encode(static_cast<eCameraConfigEmemObjectType>(0), v));
            return;
        case kDIDMatchDefEmem:
            setID(encode(static_cast<eMatchDefEmem>(0), v));
            return;
        case kDIDSetDefEmem:
            setID(encode(static_cast<eSetDefEmem>(0), v));
            return;
        case kDIDKeyerResizer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)),
                         static_cast<eResizerType>(p.bits(12, 4)), v));
            return;
        case kDIDBkgdResizer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<BkgdIDType>(p.bits(4, 4)),
                         static_cast<eResizerType>(p.bits(12, 4)), v));
            return;
        case kDIDDualKeyWipeEMems:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)),
                         static_cast<eDualKeyWipeID>(p.bits(12, 4)), v));
            return;
        case kDIDGlobalResizer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<eMEPartitionType>(p.bits(4, 4)),
                         static_cast<eResizerType>(p.bits(12, 4)), v));
            return;
        case kDIDEMemTrigger:
            setID(encode(static_cast<eEmbedMacroSublevelID>(p.bits(4, 8)), v));
            return;
        case 0xFF:
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, eResizerType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEPartition:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<eMEPartitionType>(p.bits(4, 4)), v,
                         static_cast<eEMemLevel>(p.bits(8, 4))));
            return;
        case kDIDMEBkgd:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<BkgdIDType>(p.bits(4, 4)), v,
                         static_cast<eEMemLevel>(p.bits(8, 4))));
            return;
        case kDIDMEKeyer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)), v,
                         static_cast<eEMemLevel>(p.bits(8, 4))));
            return;
        case 0xFF:
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, eTransWipeGenType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEPartitionTransWipe:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<eMEPartitionType>(p.bits(4, 4)),
                         static_cast<eTransWipe>(p.bits(8, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, eBkgdGenMatteGen v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDBkgdGen:
            setID(encode(static_cast<BkgdGenIDType>(p.bits(0, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, eMEPGMOutputType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDME:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)), v));
            return;
        case kDIDMEPartition:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<eMEPartitionType>(p.bits(4, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, CButtonID v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDRemAuxMapping:
            setID(encode(CAuxPanelID(static_cast<unsigned short>(p.bits(4, 8))),
                         static_cast<eRemAuxMappingType>(p.bits(12, 4)), v));
            return;
        case kDIDSurfacePanelMapping:
            setID(encode(static_cast<ButtonMappingIDType>(p.bits(4, 4)),
                         static_cast<CrossbarTypes>(p.bits(8, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, CtrlSurfaceIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    (void)p;
    (void)v;
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, ePBus2Trigger v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDPBus2DeviceProfile:
            setID(encode(static_cast<ePBus2DeviceProfileNumberType>(p.splitNumber()), v,
                         static_cast<eEMemLevel>(p.bits(8, 4))));
            return;
        case kDIDPBus2DeviceConfig:
            setID(encode(static_cast<ePBus2DeviceConfigNumberType>(p.splitNumber()), v,
                         static_cast<eEMemLevel>(p.bits(8, 4))));
            return;
        case kDIDPBus2Device:
            setID(encode(static_cast<ePBus2NumberType>(p.splitNumber()), v,
                         static_cast<eEMemLevel>(p.bits(4, 4))));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, eMEBusIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDSurfaceME:
            setID(encode(static_cast<eLogicalMEId>(p.bits(4, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, eRemAuxMappingType v, eAuxBusDelegSection section)
    : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDRemAuxPnl:
            setID(encode(CAuxPanelID(static_cast<unsigned short>(p.bits(4, 8))), v));
            return;
        case kDIDSurfaceAuxPnl:
            // The section becomes the button number; the panel is the parent's
            // aux panel field (bits 4-11).
            setID(encode(CAuxPanelID(static_cast<unsigned short>(p.bits(4, 8))), v,
                         CButtonID(static_cast<unsigned short>(raw(section)))));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, eAuxBusDelegationButton v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDSurfaceAuxDeleg:
            setID(encode(static_cast<CrossbarTypes>(p.bits(4, 4)), v,
                         static_cast<eAuxBusDelegSection>(p.bits(0, 4))));
            return;
        case kDIDRemAuxPnl:
            setID(encode(CAuxPanelID(static_cast<unsigned short>(p.bits(4, 8))), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, eEfxSendExternalBusType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEBkgd:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<BkgdIDType>(p.bits(4, 4)), v));
            return;
        case kDIDMEKeyer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, ePathGroupMEWipeGen v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEKeyer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)), v));
            return;
        case kDIDMEWipeGen:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<WipeGenIDType>(p.bits(4, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, ePathGroupMEPartition v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEPartition:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<eMEPartitionType>(p.bits(4, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, ePathGroupMEPartitionTransWipe v)
    : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEPartitionTransWipe:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<eMEPartitionType>(p.bits(4, 4)),
                         static_cast<eTransWipe>(p.bits(8, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, ePathGroupMEVideoProc v) : CCPLDeviceID(kUndefinedDeviceID) {
    (void)v;  // the path group follows from the parent
    switch (p.decodeType()) {
        case kDIDMEKeyer:
            if (p.bits(4, 4) <= 5) {
                setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                             static_cast<ePathGroupMEVideoProc>(p.bits(4, 4) + 1)));
            }
            return;
        case kDIDMEBkgd:
            if (p.bits(4, 4) <= 5) {
                setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                             static_cast<ePathGroupMEVideoProc>(p.bits(4, 4) + 7)));
            }
            return;
        case kDIDAuxVVK:
        case kDIDImageStoreInputBus:
            setID(p.getID());
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, ePathGroupMETE v) : CCPLDeviceID(kUndefinedDeviceID) {
    (void)v;  // the path group follows from the parent
    switch (p.decodeType()) {
        case kDIDMEPartition:
            if (p.bits(4, 4) <= 1) {
                setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                             static_cast<ePathGroupMETE>(p.bits(4, 4) + 1)));
            }
            return;
        case kDIDMEKeyer:
            if (p.bits(4, 4) <= 5) {
                setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                             static_cast<ePathGroupMETE>(p.bits(4, 4) + 3)));
            }
            return;
        case kDIDMEBkgd:
            if (p.bits(4, 4) <= 5) {
                setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                             static_cast<ePathGroupMETE>(p.bits(4, 4) + 9)));
            }
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, ePathGroupMEKeyer v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEKeyer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)), v));
            return;
        case kDIDTECornerPin:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)), v));
            return;
        case kDIDMEBkgd:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<BkgdIDType>(p.bits(4, 4)), v));
            return;
        case kDIDTECornerPinBkgd:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<BkgdIDType>(p.bits(4, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, ePathGroupMEResizer v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEPartition:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<eMEPartitionType>(p.bits(4, 4)), v));
            return;
        case kDIDMEBkgd:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<BkgdIDType>(p.bits(4, 4)), v));
            return;
        case kDIDMEKeyer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, ePathGroupKeyerBkgdPartition v)
    : CCPLDeviceID(kUndefinedDeviceID) {
    (void)v;  // the path group follows from the parent
    switch (p.decodeType()) {
        case kDIDMEPartition:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<eMEPartitionType>(p.bits(4, 4)),
                         static_cast<ePathGroupMEPartition>(1) /* Partition Resizer */));
            return;
        case kDIDMEBkgd:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<BkgdIDType>(p.bits(4, 4)),
                         static_cast<ePathGroupMEBkgd>(1) /* Bkgd Resizer */));
            return;
        case kDIDMEKeyer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)),
                         static_cast<ePathGroupMEKeyer>(20) /* Keyer Resizer */));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, ePathGroupTE v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEPartition:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<eMEPartitionType>(p.bits(4, 4)), v));
            return;
        case kDIDMEBkgd:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<BkgdIDType>(p.bits(4, 4)), v));
            return;
        case kDIDMEKeyer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, ePathGroupWashGen v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEKeyerWashGen:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)),
                         static_cast<eKeyerWashGen>(p.bits(8, 4)), v));
            return;
        case kDIDMEPartitionTransWipeGen:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<eMEPartitionType>(p.bits(4, 4)),
                         static_cast<eTransWipe>(p.bits(8, 4)),
                         static_cast<eTransWipeGenType>(p.bits(12, 4)), v));
            return;
        case kDIDBkgdGenMatte:
            setID(encode(static_cast<BkgdGenIDType>(p.bits(0, 4)),
                         static_cast<eBkgdGenMatteGen>(p.bits(4, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, ePathGroupBkgdGenMatte v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDBkgdGenMatte:
            setID(encode(static_cast<BkgdGenIDType>(p.bits(0, 4)),
                         static_cast<eBkgdGenMatteGen>(p.bits(4, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, ePathGroupBkgdGen v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDBkgdGen:
            setID(encode(static_cast<BkgdGenIDType>(p.bits(0, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, eUserTransID v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEPartition:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<eMEPartitionType>(p.bits(4, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, FadeToBlackIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDME:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)), v));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, SuiteIDType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDRouter:
            setID(encode(static_cast<eRouterIDType>(p.bits(0, 4)), v,
                         static_cast<eEMemLevel>(p.bits(4, 4))));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, eImageStoreInputType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDImageStore:
            setID(encode(static_cast<eImageStoreChannelType>(p.bits(0, 4)), v,
                         static_cast<eEMemLevel>(0)));
            return;
        case kDIDMachine:
            // Image-store channels built as machines carry instance channel + 32.
            if (p.bits(4, 8) > 32 && p.bits(4, 8) <= 42) {
                setID(encode(static_cast<eImageStoreChannelType>(p.bits(4, 8) - 32), v,
                             static_cast<eEMemLevel>(p.bits(12, 4))));
                return;
            }
            break;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, eImageStoreOutputType v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDImageStore:
            setID(encode(static_cast<eImageStoreChannelType>(p.bits(0, 4)), v,
                         static_cast<eEMemLevel>(0)));
            return;
        case kDIDMachine:
            if (p.bits(4, 8) > 32 && p.bits(4, 8) <= 42) {
                setID(encode(static_cast<eImageStoreChannelType>(p.bits(4, 8) - 32), v,
                             static_cast<eEMemLevel>(p.bits(12, 4))));
                return;
            }
            break;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, eKeyerWipeGen v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEKeyer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)), v,
                         static_cast<eEMemLevel>(p.bits(8, 4))));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, eDualKeyWipeID v) : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDMEKeyer:
            setID(encode(static_cast<eLogicalMEId>(p.bits(0, 4)),
                         static_cast<KeyerIDType>(p.bits(4, 4)), v,
                         static_cast<eEMemLevel>(p.bits(8, 4))));
            return;
        default:
            break;
    }
    setIDNone();
}
