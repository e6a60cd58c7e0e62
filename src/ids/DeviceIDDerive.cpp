// Derived identifiers: a sub-object's DID from its parent's DID and one
// field. A parent kind without a row gives 0 (kDIDZero), which callers test.
#include <cstring>

#include "ids/DeviceID.h"
#include "ids/DeviceIDInternal.h"

using namespace did_detail;

namespace {

// Where a field of the result comes from: the parent's field of the same
// type, the value passed, or (any other entry) that number.
constexpr int P = -1;
constexpr int N = -2;

struct Derivation {
    const char* type;  // the type of the value passed
    EncodingType parent;
    EncodingType result;
    unsigned variant;  // which of the result kind's layout rows
    int from[kMaxFields];
};

// One row per field type and parent kind, in the order of the constructors.
// clang-format off
constexpr Derivation kDerivations[] = {
    {"eMEPartitionType", kDIDME, kDIDMEPartition, 0, {P, N, P}},
    {"BkgdIDType", kDIDME, kDIDMEBkgd, 0, {P, N, P}},
    {"KeyerIDType", kDIDME, kDIDMEKeyer, 0, {P, N, P}},
    {"TECornerPinType", kDIDMEKeyer, kDIDTECornerPin, 0, {P, P, N}},
    {"TECornerPinType", kDIDMEBkgd, kDIDTECornerPinBkgd, 0, {P, P, N}},
    {"TELightIDType", kDIDMEKeyer, kDIDTELight, 0, {P, P, N}},
    {"TELightIDType", kDIDMEBkgd, kDIDTELightBkgd, 0, {P, P, N}},
    {"TELightMatteIDType", kDIDTELight, kDIDTELightMatte, 0, {P, P, P, N}},
    {"TELightMatteIDType", kDIDTELightBkgd, kDIDTELightMatteBkgd, 0, {P, P, P, N}},
    {"TEMatteIDType", kDIDMEKeyer, kDIDTEMatte, 0, {P, P, N}},
    {"TEMatteIDType", kDIDMEBkgd, kDIDTEMatteBkgd, 0, {P, P, N}},
    {"AuxVideoVideoKeyBusIDType", kDIDImageStoreInput, kDIDImageStoreInputBus, 0, {P, N, 3, 0}},
    {"AuxVideoVideoKeyBusIDType", kDIDImageStore, kDIDImageStoreInputBus, 0, {P, N, 3, 0}},
    {"BusIDType", kDIDMEKeyer, kDIDMEKeyerBus, 0, {P, P, N}},
    {"BusIDType", kDIDAuxVVK, kDIDAuxVVKBus, 0, {P, N, 0}},
    {"BusIDType", kDIDImageStoreInputBus, kDIDImageStoreInputBus, 0, {P, P, N, 0}},
    {"MaskIDType", kDIDMEBkgd, kDIDMEBkgdMask, 0, {P, P, N}},
    {"MaskIDType", kDIDMEKeyer, kDIDMEKeyerMask, 0, {P, P, N}},
    {"MatteIDType", kDIDME, kDIDMEMatte, 0, {P, N}},
    {"MatteIDType", kDIDMEBkgd, kDIDMEBkgdMatte, 0, {P, P, N}},
    {"MatteIDType", kDIDMEKeyer, kDIDMEKeyerMatte, 0, {P, P, N}},
    {"ColorIDType", kDIDMEBkgdMatte, kDIDMEBkgdMatteColor, 0, {P, P, P, N}},
    {"ColorIDType", kDIDMEKeyer, kDIDMEKeyerColor, 0, {P, P, N}},
    {"ColorIDType", kDIDMEKeyerMatte, kDIDMEKeyerMatteColor, 0, {P, P, P, N}},
    {"ColorIDType", kDIDMEMatte, kDIDMEMatteColor, 0, {P, P, N}},
    {"ColorIDType", kDIDMEPartitionTransWipe, kDIDMEPartitionTransWipeColor, 0, {P, P, P, N}},
    {"ColorIDType", kDIDMEPartitionTransWipeGen, kDIDMEPartitionTransWipeGenColor, 0, {P, P, P, P, N}},
    {"ColorIDType", kDIDBkgdGenMatte, kDIDBkgdGenMatteColor, 0, {P, P, N}},
    {"CKPriSecType", kDIDMEKeyer, kDIDMEKeyerPriSec, 0, {P, P, N}},
    {"WipeGenIDType", kDIDME, kDIDMEWipeGen, 0, {P, N, P}},
    {"AutoTransIDType", kDIDME, kDIDMEAutoTrans, 0, {P, N}},
    {"TEChannelIDType", kDIDTransEng, kDIDTransEngChannel, 0, {P, N}},
    {"TEBusIDType", kDIDTransEngChannel, kDIDTransEngChannelBus, 0, {P, P, N}},
    {"MatteKeyerButtonType", kDIDDelegateMatteME, kDIDDelegateMatteMEKeyer, 0, {P, P, N, P}},
    {"PatternIDType", kDIDDelegateMatteMEKeyer, kDIDDelegateMatteMEKeyerPattern, 0, {P, P, P, N, P}},
    {"CSourceID", kDIDExternalIF, kDIDExtDeviceSource, 0, {P, P, N}},
    {"CSourceID", kDIDRouter, kDIDRouterSource, 0, {P, N}},
    {"CSourceID", kDIDRouterSource, kDIDRouterSource, 0, {P, N}},
    {"CSourceID", kDIDBusProfile, kDIDBusSourceProfile, 0, {P, N}},
    {"eLogicalMEId", kDIDSurface, kDIDSurfaceME, 0, {P, N}},
    {"CAuxPanelID", kDIDSurface, kDIDSurfaceAuxPnl, 0, {P, N, 0}},
    {"eKeyerWashGen", kDIDMEKeyer, kDIDMEKeyerWashGen, 0, {P, P, N}},
    {"eTransWipe", kDIDMEPartition, kDIDMEPartitionTransWipe, 0, {P, P, N}},
    {"BkgdBusIDType", kDIDME, kDIDMEBkgdBus, 0, {P, N, 0}},
    {"BkgdBusPairIDType", kDIDME, kDIDMEBkgdBusPair, 0, {P, N, 0}},
    {"ComplexWipeGenIDType", kDIDME, kDIDMEComplexWipeGen, 0, {P, N, 0}},
    {"eEMemLevel", kDIDMEPartition, kDIDMEPartition, 0, {P, P, N}},
    {"eEMemLevel", kDIDMEKeyer, kDIDMEKeyer, 0, {P, P, N}},
    {"eEMemLevel", kDIDMEWipeGen, kDIDMEWipeGen, 0, {P, P, N}},
    {"eEMemLevel", kDIDBkgdGen, kDIDBkgdGen, 0, {P, N}},
    {"eEMemLevel", kDIDAuxVVK, kDIDAuxVVK, 0, {P, N}},
    {"eEMemLevel", kDIDPBus2Trigger, kDIDPBus2Trigger, 0, {P, P, N}},
    {"eEMemLevel", kDIDGPIOut, kDIDGPIOut, 0, {P, N}},
    {"eEMemLevel", kDIDMachine, kDIDMachine, 0, {P, P, N}},
    {"eEMemLevel", kDIDDve, kDIDDve, 0, {P, N}},
    {"eEMemLevel", kDIDImageStoreInput, kDIDImageStoreInput, 0, {P, P, N}},
    {"eEMemLevel", kDIDImageStoreOutput, kDIDImageStoreOutput, 0, {P, P, N}},
    {"eEMemLevel", kDIDRouter, kDIDRouter, 0, {P, N}},
    {"eEMemLevel", kDIDPBus2Device, kDIDPBus2Device, 0, {P, N}},
    {"eEMemLevel", kDIDMEBkgdBus, kDIDMEBkgdBus, 0, {P, P, N}},
    {"eEMemLevel", kDIDMEBkgdBusPair, kDIDMEBkgdBusPair, 0, {P, P, N}},
    {"eEMemLevel", kDIDMEComplexWipeGen, kDIDMEComplexWipeGen, 0, {P, P, N}},
    {"eEMemLevel", kDIDRouterSuite, kDIDRouterSuite, 0, {P, P, N}},
    {"eEMemLevel", kDIDMacroMgr, kDIDMacroMgr, 0, {0, P, N}},
    {"eEMemLevel", kDIDMatchDef, kDIDMatchDef, 0, {P, N}},
    {"eEMemLevel", kDIDSetDef, kDIDSetDef, 0, {P, N}},
    {"eEMemLevel", kDIDImageStoreInputBus, kDIDImageStoreInputBus, 0, {P, P, P, N}},
    {"eEMemLevel", kDIDCue, kDIDCue, 0, {0, P, N}},
    {"eEMemLevel", kDIDTEKeyerTransform, kDIDTEKeyerTransform, 0, {P, P, N}},
    {"eEMemLevel", kDIDMETransition, kDIDMETransition, 0, {P, P, 0, N}},
    {"eEMemLevel", kDIDKeyerWipes, kDIDKeyerWipes, 0, {P, P, P, N}},
    {"eEMemLevel", kDIDBusLinkingLevel, kDIDBusLinkingLevel, 0, {P, N}},
    {"eEMemLevel", kDIDExtLevelProxy, kDIDExtLevelProxy, 0, {P, 1, P, N}},
    {"eEMemLevel", kDIDCameraConfigEMem, kDIDCameraConfigEMem, 0, {0, N}},
    {"eEMemLevel", kDIDMatchDefEmem, kDIDMatchDefEmem, 0, {0, N}},
    {"eEMemLevel", kDIDSetDefEmem, kDIDSetDefEmem, 0, {0, N}},
    {"eEMemLevel", kDIDKeyerResizer, kDIDKeyerResizer, 0, {P, P, P, N}},
    {"eEMemLevel", kDIDBkgdResizer, kDIDBkgdResizer, 0, {P, P, P, N}},
    {"eEMemLevel", kDIDDualKeyWipeEMems, kDIDDualKeyWipeEMems, 0, {P, P, P, N}},
    {"eEMemLevel", kDIDGlobalResizer, kDIDGlobalResizer, 0, {P, P, P, N}},
    {"eEMemLevel", kDIDEMemTrigger, kDIDEMemTrigger, 0, {P, N}},
    {"eResizerType", kDIDMEPartition, kDIDGlobalResizer, 0, {P, P, N, P}},
    {"eResizerType", kDIDMEBkgd, kDIDBkgdResizer, 0, {P, P, N, P}},
    {"eResizerType", kDIDMEKeyer, kDIDKeyerResizer, 0, {P, P, N, P}},
    {"eTransWipeGenType", kDIDMEPartitionTransWipe, kDIDMEPartitionTransWipeGen, 0, {P, P, P, N}},
    {"eBkgdGenMatteGen", kDIDBkgdGen, kDIDBkgdGenMatte, 0, {P, N}},
    {"eMEPGMOutputType", kDIDME, kDIDMEPGMOutput, 0, {P, N}},
    {"eMEPGMOutputType", kDIDMEPartition, kDIDMEPGMOutput, 1, {P, P, N}},
    {"CButtonID", kDIDRemAuxMapping, kDIDRemAuxMappingButton, 0, {P, P, N}},
    {"CButtonID", kDIDSurfacePanelMapping, kDIDSurfacePanelMappingButton, 0, {P, P, N}},
    {"ePBus2Trigger", kDIDPBus2DeviceProfile, kDIDPBus2DeviceProfile, 0, {P, N, P}},
    {"ePBus2Trigger", kDIDPBus2DeviceConfig, kDIDPBus2DeviceConfig, 0, {P, N, P}},
    {"ePBus2Trigger", kDIDPBus2Device, kDIDPBus2Trigger, 0, {P, N, P}},
    {"eMEBusIDType", kDIDSurfaceME, kDIDSurfaceMEBus, 0, {P, N}},
    {"eAuxBusDelegationButton", kDIDSurfaceAuxDeleg, kDIDSurfaceMappingAuxBusDelegation, 0, {P, N, P}},
    {"eEfxSendExternalBusType", kDIDMEBkgd, kDIDMEBkgdEfxSend, 0, {P, P, N}},
    {"eEfxSendExternalBusType", kDIDMEKeyer, kDIDMEKeyerEfxSend, 0, {P, P, N}},
    {"ePathGroupMEWipeGen", kDIDMEKeyer, kDIDMEKeyerWipeGenPath, 0, {P, P, N}},
    {"ePathGroupMEWipeGen", kDIDMEWipeGen, kDIDMEWipeGenPath, 0, {P, P, N}},
    {"ePathGroupMEPartition", kDIDMEPartition, kDIDMEPartitionPath, 0, {P, P, N}},
    {"ePathGroupMEPartitionTransWipe", kDIDMEPartitionTransWipe, kDIDMEPartitionTransWipePath, 0, {P, P, P, N}},
    {"ePathGroupMEKeyer", kDIDMEKeyer, kDIDMEKeyerPath, 0, {P, P, N}},
    {"ePathGroupMEKeyer", kDIDTECornerPin, kDIDMEKeyerPath, 0, {P, P, N}},
    {"ePathGroupMEKeyer", kDIDMEBkgd, kDIDMEBkgdPathXpanded, 0, {P, P, N}},
    {"ePathGroupMEKeyer", kDIDTECornerPinBkgd, kDIDMEBkgdPathXpanded, 0, {P, P, N}},
    {"ePathGroupMEResizer", kDIDMEPartition, kDIDMEPartitionResizerPath, 0, {P, P, N}},
    {"ePathGroupMEResizer", kDIDMEBkgd, kDIDMEBkgdResizerPath, 0, {P, P, N}},
    {"ePathGroupMEResizer", kDIDMEKeyer, kDIDMEKeyerResizerPath, 0, {P, P, N}},
    {"ePathGroupKeyerBkgdPartition", kDIDMEPartition, kDIDMEPartitionPath, 0, {P, P, 1}},
    {"ePathGroupKeyerBkgdPartition", kDIDMEBkgd, kDIDMEBkgdPath, 0, {P, P, 1}},
    {"ePathGroupKeyerBkgdPartition", kDIDMEKeyer, kDIDMEKeyerPath, 0, {P, P, 20}},
    {"ePathGroupTE", kDIDMEPartition, kDIDMEPartitionTEPath, 0, {P, P, N}},
    {"ePathGroupTE", kDIDMEBkgd, kDIDMEBkgdTEPath, 0, {P, P, N}},
    {"ePathGroupTE", kDIDMEKeyer, kDIDMEKeyerTEPath, 0, {P, P, N}},
    {"ePathGroupWashGen", kDIDMEKeyerWashGen, kDIDMEKeyerWashGenPath, 0, {P, P, P, N}},
    {"ePathGroupWashGen", kDIDMEPartitionTransWipeGen, kDIDMEPartitionTransWipeGenWashPath, 0, {P, P, P, P, N}},
    {"ePathGroupWashGen", kDIDBkgdGenMatte, kDIDBkgdGenMattePath, 0, {P, P, N}},
    {"ePathGroupBkgdGenMatte", kDIDBkgdGenMatte, kDIDBkgdGenMattePath, 1, {P, P, N}},
    {"ePathGroupBkgdGen", kDIDBkgdGen, kDIDBkgdGenPath, 0, {P, N}},
    {"eUserTransID", kDIDMEPartition, kDIDMEPartitionUserTrans, 0, {P, P, N}},
    {"FadeToBlackIDType", kDIDME, kDIDMEFTB, 0, {P, N}},
    {"SuiteIDType", kDIDRouter, kDIDRouterSuite, 0, {P, N, P}},
    {"eImageStoreInputType", kDIDImageStore, kDIDImageStoreInput, 0, {P, N, 0}},
    {"eImageStoreOutputType", kDIDImageStore, kDIDImageStoreOutput, 0, {P, N, 0}},
    {"eKeyerWipeGen", kDIDMEKeyer, kDIDKeyerWipes, 0, {P, P, N, P}},
    {"eDualKeyWipeID", kDIDMEKeyer, kDIDDualKeyWipeEMems, 0, {P, P, N, P}},
};
// clang-format on

// The derived value for a parent and a value of type; 0 when no row has
// the pair.
uint32_t derived(const CDeviceID& parent, const char* type, uint32_t value) {
    const uint32_t id = static_cast<uint32_t>(parent.getID());
    for (const Derivation& row : kDerivations) {
        if (static_cast<unsigned>(row.parent) != parent.decodeType() ||
            std::strcmp(row.type, type) != 0) {
            continue;
        }
        const DidLayout& result = *layoutOf(row.result, row.variant);
        uint32_t values[kMaxFields] = {};
        for (unsigned i = 0; i < result.count(); ++i) {
            values[i] = row.from[i] == P   ? fieldOfType(id, result.fields[i].type)
                        : row.from[i] == N ? value
                                           : static_cast<uint32_t>(row.from[i]);
        }
        return layoutEncode(result, values, result.count());
    }
    return 0;
}

// The kind of kUndefinedDeviceID.
constexpr unsigned kUndefinedKind = 0xFF;

template <class T>
T parentField(const CDeviceID& parent, const char* type) {
    return fromRaw<T>(fieldOfType(static_cast<uint32_t>(parent.getID()), type));
}

// Image-store channels built as machines carry the channel in their
// instance; their inputs and outputs are derived from that channel.
template <class T>
uint32_t storeDerived(const CDeviceID& parent, T value, const char* type) {
    const uint32_t instance = fieldOfType(static_cast<uint32_t>(parent.getID()), "CInstanceID");
    if (parent.decodeType() == kDIDMachine && instance > kStoreChannelInstanceBase &&
        instance <= kStoreChannelInstanceLast) {
        eImageStoreChannelType channel;
        parent.decode(channel);
        return parent.encode(channel, value, parentField<eEMemLevel>(parent, "eEMemLevel"));
    }
    return derived(parent, type, raw(value));
}

}  // namespace

#define VFRAME_DID_DERIVED(T)                                                   \
    CDeviceID::CDeviceID(CDeviceID p, T v) : CCPLDeviceID(kUndefinedDeviceID) { \
        setID(derived(p, #T, raw(v)));                                          \
    }

// clang-format off
VFRAME_DID_DERIVED(eMEPartitionType)
VFRAME_DID_DERIVED(BkgdIDType)
VFRAME_DID_DERIVED(KeyerIDType)
VFRAME_DID_DERIVED(TECornerPinType)
VFRAME_DID_DERIVED(TELightIDType)
VFRAME_DID_DERIVED(TELightMatteIDType)
VFRAME_DID_DERIVED(TEMatteIDType)
VFRAME_DID_DERIVED(AuxVideoVideoKeyBusIDType)
VFRAME_DID_DERIVED(BusIDType)
VFRAME_DID_DERIVED(MaskIDType)
VFRAME_DID_DERIVED(MatteIDType)
VFRAME_DID_DERIVED(ColorIDType)
VFRAME_DID_DERIVED(CKPriSecType)
VFRAME_DID_DERIVED(WipeGenIDType)
VFRAME_DID_DERIVED(AutoTransIDType)
VFRAME_DID_DERIVED(TEChannelIDType)
VFRAME_DID_DERIVED(TEBusIDType)
VFRAME_DID_DERIVED(MatteKeyerButtonType)
VFRAME_DID_DERIVED(PatternIDType)
VFRAME_DID_DERIVED(CtrlPointIDType)
// clang-format on

CDeviceID::CDeviceID(CDeviceID p, CSourceID v) : CCPLDeviceID(kUndefinedDeviceID) {
    if (p.decodeType() == kDIDSuiteProfileForDevice) {
        // The held device's low fields are read as an external interface's.
        eExternalDeviceType type;
        CInstanceID instance(0);
        layoutDecode(static_cast<uint32_t>(p.unfoldID().getID()), *layoutOf(kDIDExternalIF), type,
                     instance);
        setID(encode(type, instance, v));
        return;
    }
    setID(derived(p, "CSourceID", raw(v)));
}

// clang-format off
VFRAME_DID_DERIVED(eLogicalMEId)
VFRAME_DID_DERIVED(CAuxPanelID)
VFRAME_DID_DERIVED(eKeyerWashGen)
VFRAME_DID_DERIVED(eTransWipe)
VFRAME_DID_DERIVED(BkgdBusIDType)
VFRAME_DID_DERIVED(BkgdBusPairIDType)
VFRAME_DID_DERIVED(ComplexWipeGenIDType)
// clang-format on

CDeviceID::CDeviceID(CDeviceID p, eEMemLevel v) : CCPLDeviceID(kUndefinedDeviceID) {
    if (p.decodeType() == kUndefinedKind) {
        return;
    }
    if (p.decodeType() == kDIDME) {
        // The M/E keeps its partition only while it carries one.
        eLogicalMEId me;
        eEMemLevel level;
        eFieldPresent present;
        eMEPartitionType partition;
        p.decode(me, level, present, partition);
        setID(encode(me, v, present, partition));
        return;
    }
    setID(derived(p, "eEMemLevel", raw(v)));
}

CDeviceID::CDeviceID(CDeviceID p, eResizerType v) : CCPLDeviceID(kUndefinedDeviceID) {
    if (p.decodeType() == kUndefinedKind) {
        return;
    }
    setID(derived(p, "eResizerType", raw(v)));
}

// clang-format off
VFRAME_DID_DERIVED(eTransWipeGenType)
VFRAME_DID_DERIVED(eBkgdGenMatteGen)
VFRAME_DID_DERIVED(eMEPGMOutputType)
VFRAME_DID_DERIVED(CButtonID)
VFRAME_DID_DERIVED(CtrlSurfaceIDType)
VFRAME_DID_DERIVED(ePBus2Trigger)
VFRAME_DID_DERIVED(eMEBusIDType)
// clang-format on

CDeviceID::CDeviceID(CDeviceID p, eRemAuxMappingType v, eAuxBusDelegSection section)
    : CCPLDeviceID(kUndefinedDeviceID) {
    switch (p.decodeType()) {
        case kDIDRemAuxPnl:
            // The remote panel's device number is its aux panel.
            setID(encode(parentField<CAuxPanelID>(p, "eRemAuxPanelDevice"), v));
            return;
        case kDIDSurfaceAuxPnl:
            // The section becomes the button number.
            setID(encode(parentField<CAuxPanelID>(p, "CAuxPanelID"), v,
                         CButtonID(static_cast<unsigned short>(raw(section)))));
            return;
        default:
            break;
    }
    setIDNone();
}

CDeviceID::CDeviceID(CDeviceID p, eAuxBusDelegationButton v) : CCPLDeviceID(kUndefinedDeviceID) {
    if (p.decodeType() == kDIDRemAuxPnl) {
        // The remote panel's device number is its aux panel.
        setID(encode(parentField<CAuxPanelID>(p, "eRemAuxPanelDevice"), v));
        return;
    }
    setID(derived(p, "eAuxBusDelegationButton", raw(v)));
}

// clang-format off
VFRAME_DID_DERIVED(eEfxSendExternalBusType)
VFRAME_DID_DERIVED(ePathGroupMEWipeGen)
VFRAME_DID_DERIVED(ePathGroupMEPartition)
VFRAME_DID_DERIVED(ePathGroupMEPartitionTransWipe)
// clang-format on

// The path group follows from the parent: keyers 0-5 are groups 1-6,
// backgrounds 0-5 groups 7-12; other numbers leave the DID undefined.
CDeviceID::CDeviceID(CDeviceID p, ePathGroupMEVideoProc) : CCPLDeviceID(kUndefinedDeviceID) {
    const auto me = parentField<eLogicalMEId>(p, "eLogicalMEId");
    switch (p.decodeType()) {
        case kDIDMEKeyer:
            if (const uint32_t keyer = fieldOfType(static_cast<uint32_t>(p.getID()), "KeyerIDType");
                keyer <= 5) {
                setID(encode(me, static_cast<ePathGroupMEVideoProc>(keyer + 1)));
            }
            return;
        case kDIDMEBkgd:
            if (const uint32_t bkgd = fieldOfType(static_cast<uint32_t>(p.getID()), "BkgdIDType");
                bkgd <= 5) {
                setID(encode(me, static_cast<ePathGroupMEVideoProc>(bkgd + 7)));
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

// The path group follows from the parent: partitions 0-1 are groups 1-2,
// keyers 0-5 groups 3-8, backgrounds 0-5 groups 9-14; other numbers leave
// the DID undefined.
CDeviceID::CDeviceID(CDeviceID p, ePathGroupMETE) : CCPLDeviceID(kUndefinedDeviceID) {
    const uint32_t id = static_cast<uint32_t>(p.getID());
    const auto me = parentField<eLogicalMEId>(p, "eLogicalMEId");
    switch (p.decodeType()) {
        case kDIDMEPartition:
            if (const uint32_t partition = fieldOfType(id, "eMEPartitionType"); partition <= 1) {
                setID(encode(me, static_cast<ePathGroupMETE>(partition + 1)));
            }
            return;
        case kDIDMEKeyer:
            if (const uint32_t keyer = fieldOfType(id, "KeyerIDType"); keyer <= 5) {
                setID(encode(me, static_cast<ePathGroupMETE>(keyer + 3)));
            }
            return;
        case kDIDMEBkgd:
            if (const uint32_t bkgd = fieldOfType(id, "BkgdIDType"); bkgd <= 5) {
                setID(encode(me, static_cast<ePathGroupMETE>(bkgd + 9)));
            }
            return;
        default:
            break;
    }
    setIDNone();
}

// clang-format off
VFRAME_DID_DERIVED(ePathGroupMEKeyer)
VFRAME_DID_DERIVED(ePathGroupMEResizer)
VFRAME_DID_DERIVED(ePathGroupKeyerBkgdPartition)
VFRAME_DID_DERIVED(ePathGroupTE)
VFRAME_DID_DERIVED(ePathGroupWashGen)
VFRAME_DID_DERIVED(ePathGroupBkgdGenMatte)
VFRAME_DID_DERIVED(ePathGroupBkgdGen)
VFRAME_DID_DERIVED(eUserTransID)
VFRAME_DID_DERIVED(FadeToBlackIDType)
VFRAME_DID_DERIVED(SuiteIDType)
// clang-format on

CDeviceID::CDeviceID(CDeviceID p, eImageStoreInputType v) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(storeDerived(p, v, "eImageStoreInputType"));
}

CDeviceID::CDeviceID(CDeviceID p, eImageStoreOutputType v) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(storeDerived(p, v, "eImageStoreOutputType"));
}

// clang-format off
VFRAME_DID_DERIVED(eKeyerWipeGen)
VFRAME_DID_DERIVED(eDualKeyWipeID)
// clang-format on
