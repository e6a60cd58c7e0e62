/*
 * Converts device identifiers to text and to the folded form kept in stored settings, and supplies
 * assignment for both identifier classes. The text routines split the 32-bit value into the kind
 * in the top byte and the 24 field bits, then look the kind up in one name table; a kind beyond
 * the table is never used as an index and gets a substitute text. Assignment goes through the
 * virtual getID and setID, and stream output runs from operator<< through the virtual display.
 * Folding followed by unfolding loses bits 16-23. The tracking hooks at the end have empty bodies.
 */
#include "ids/DeviceID.h"

#include <cstdio>
#include <ostream>

#include "ids/DeviceIDInternal.h"

using namespace did_detail;

namespace {

// Kind names in kind order; they are the vocabulary of the top byte.
const char* const nameList[180] = {
    "kDIDZero",
    "kDIDSystem",
    "kDIDME",
    "kDIDMEPartition",
    "kDIDMEBkgd",
    "kDIDMEBkgdMask",
    "kDIDMEBkgdMatte",
    "kDIDMEBkgdMatteColor",
    "kDIDMEKeyer",
    "kDIDMEKeyerBus",
    "kDIDMEKeyerMask",
    "kDIDMEKeyerMatte",
    "kDIDMEKeyerMatteColor",
    "kDIDMEKeyerColor",
    "kDIDMEKeyerPriSec",
    "kDIDMEWipeGen",
    "kDIDMEMatte",
    "kDIDMEMatteColor",
    "kDIDMEAutoTrans",
    "kDIDBkgdGen",
    "kDIDBkgdGenColor",
    "kDIDTransEng",
    "kDIDTransEngChannel",
    "kDIDTransEngChannelBus",
    "kDIDAuxVVK",
    "kDIDAuxVVKBus",
    "kDIDDVEChannel",
    "kDIDSource",
    "kDIDDelegateKeyer",
    "kDIDDelegateMatteME",
    "kDIDDelegateMatteMEKeyer",
    "kDIDDelegateMatteMEKeyerPattern",
    "kDIDProtocol",
    "kDIDSuitePreference",
    "kDIDSurface",
    "kDIDSurfaceME",
    "kDIDSurfaceMEBus",
    "kDIDSurfaceAuxDeleg",
    "kDIDSurfaceMappingButton",
    "kDIDSurfaceAuxPnl",
    "kDIDDelegateMEWipe",
    "kDIDMEBkgdEfxSend",
    "kDIDMEKeyerEfxSend",
    "kDIDAuxPanel",
    "kDIDSerialPort",
    "kDIDVTR",
    "kDIDEfxBus",
    "kDIDCpuType",
    "kDIDMEKeyerWashGen",
    "kDIDMEPartitionTransWipe",
    "kDIDMEPartitionTransWipeColor",
    "kDIDCfgOutputMap",
    "kDIDEMemLevels",
    "kDIDMasterEMemLevel",
    "kDIDMEPartitionTransWipeGen",
    "kDIDMEPartitionTransWipeGenColor",
    "kDIDBkgdGenMatte",
    "kDIDBkgdGenMatteColor",
    "kDIDMEPGMOutput",
    "kDIDGPIInput",
    "kDIDPBus2Trigger",
    "kDIDGPIOut",
    "kDIDMachine",
    "kDIDDve",
    "kDIDExternalIF",
    "kDIDAuxBusButton",
    "kDIDImageStoreInput",
    "kDIDImageStoreOutput",
    "kDIDRouter",
    "kDIDRemAuxBusButton",
    "kDIDRemAuxMapping",
    "kDIDRemAuxMappingButton",
    "kDIDEbsRouterSrcName",
    "kDIDDelegateME",
    "kDIDDelegateTransition",
    "kDIDDelegate",
    "kDIDSurfaceMappingAuxBusDelegation",
    "kDIDMEKeyerPath",
    "kDIDMEPartitionPath",
    "kDIDMEKeyerWashGenPath",
    "kDIDBkgdGenMattePath",
    "kDIDBkgdGenPath",
    "kDIDMEWipeGenPath",
    "kDIDMEPartitionUserTrans",
    "kDIDMEKeyerTEPath",
    "kDIDMEPartitionTEPath",
    "kDIDMEPartitionTransWipeGenWashPath",
    "kDIDBkgdGenMatteWashPath",
    "kDIDTallyCalc",
    "kDIDDelegateKeyerMask",
    "kDIDMEKeyerWipeGenPath",
    "kDIDMEFTB",
    "kDIDDelegateTEParam",
    "kDIDPBus2DeviceProfile",
    "kDIDPBus2DeviceConfig",
    "kDIDSystemNode",
    "kDIDPBus2Device",
    "kDIDRouterSource",
    "kDIDSystemConfig",
    "kDIDSystemConfigForDevice",
    "kDIDSuiteProfileForDevice",
    "kDIDUserProfileForDevice",
    "kDIDBusProfile",
    "kDIDBusSourceProfile",
    "kDIDRelayBlk",
    "kDIDRemAuxPnl",
    "kDIDShotBox",
    "kDIDMEBkgdBus",
    "kDIDMEBkgdBusPair",
    "kDIDMEComplexWipeGen",
    "kDIDAuxBusSuiteGroup",
    "kDIDRouterSuite",
    "kDIDMEPartitionPGMOutput",
    "kDIDRouterSuitePreference",
    "kDIDMEPartitionTransWipePath",
    "kDIDMEVideoProcPath",
    "kDIDMETEPath",
    "kDIDAuxBusMappingPerSuite",
    "kDIDKeyDropPreference",
    "kDIDMacroMgr",
    "kDIDExtDeviceSource",
    "kDIDTELight",
    "kDIDTELightMatte",
    "kDIDTEMatte",
    "kDIDPBus2PortParams",
    "kDIDImageStore",
    "kDIDMatchDefSource",
    "kDIDMatchDef",
    "kDIDDoNotUse",
    "kDIDSetDefConfig",
    "kDIDSetDef",
    "kDIDSurfaceEMemLevel",
    "kDIDEMemSublevel",
    "kDIDDefEMemLevels",
    "kDIDSurfacePanelGlobalButtons",
    "kDIDSurfacePanelStripeMEBusses",
    "kDIDSurfacePanelMapping",
    "kDIDSurfacePanelMappingButton",
    "kDIDSurfacePanelOffsets",
    "kDIDEMemPortals",
    "kDIDImageStoreInputBus",
    "kDIDCueDevice",
    "kDIDCue",
    "kDIDBusLinking",
    "kDIDTEKeyerTransform",
    "kDIDMETransition",
    "kDIDKeyerWipes",
    "kDIDMachineControl",
    "kDIDMachineControlMapper",
    "kDIDSurfacePanelMachineCntrlAssignments",
    "kDIDSourceRules",
    "kDIDCacheManager",
    "kDIDTallyCameraColor",
    "kDIDCameraSource",
    "kDIDBusLinkingLevel",
    "kDIDExtLevelProxy",
    "kDIDAuxBusClipStoreChannel",
    "kDIDCameraConfigEMem",
    "kDIDTECornerPin",
    "kDIDMatchDefEmem",
    "kDIDSetDefEmem",
    "kDIDGlobalPartitionTE",
    "kDIDMEBkgdPath",
    "kDIDPhysicalME",
    "kDIDMEBkgdTEPath",
    "kDIDMEBkgdPathXpanded",
    "kDIDTELightBkgd",
    "kDIDTELightMatteBkgd",
    "kDIDTECornerPinBkgd",
    "kDIDTEMatteBkgd",
    "kDIDKeyerResizer",
    "kDIDBkgdResizer",
    "kDIDEthernetTally",
    "kDIDDualKeyWipeEMems",
    "kDIDGlobalResizer",
    "kDIDMEKeyerResizerPath",
    "kDIDMEBkgdResizerPath",
    "kDIDMEPartitionResizerPath",
    "kDIDEMemTrigger",
    "kDIDEnd",
};

// Index of the last entry of nameList, whose 180 entries serve kinds 0-179. Lookups compare
// against it before indexing, because the top byte can reach 255. The table, this limit and
// EncodingType have to grow together.
constexpr unsigned kLastNamedKind = 179;

}  // namespace

// CCPLDeviceID

CCPLDeviceID& CCPLDeviceID::operator=(const CCPLDeviceID& other) {
    // Going through the virtual calls lets a derived class read and store its own value even when
    // the assignment is made through base references.
    if (&other != this) {
        setID(other.getID());
    }
    return *this;
}

// The plain identifier writes nothing. Calling display through a base reference to a CDeviceID
// still gives text, since the override runs.
void CCPLDeviceID::display(std::ostream& /*os*/) const {}

// CDeviceID basics

CDeviceID& CDeviceID::operator=(const CDeviceID& other) {
    if (&other != this) {
        setID(other.getID());
    }
    return *this;
}

// The result points to a string literal, so it stays valid and must not be freed. 179 gives
// "kDIDEnd" and 180 gives nullptr, so test it before building a string from it.
const char* CDeviceID::kindName(unsigned kind) {
    return kind <= kLastNamedKind ? nameList[kind] : nullptr;
}

// Example: 0x08123456 has kind 0x08 and low half 0x3456, which gives 0x00083456; the 0x12 is lost.
// The result fits in 24 bits, leaving the top byte free for the kind of an enclosing identifier.
uint32_t CDeviceID::foldID() const {
    const uint32_t value = static_cast<uint32_t>(getID());
    // Bits 16-23 of the folded DID are dropped: only its kind and its low
    // 16 bits survive. Stored settings hold DIDs folded this way.
    return ((value >> 24) << 16) | (value & 0xFFFFu);
}

CDeviceID CDeviceID::unfoldID() const {
    const uint32_t value = static_cast<uint32_t>(getID());
    // Masking the kind discards whatever stands in bits 24-31, so 0x63083456 gives 0x08003456.
    // Bits 16-23 of the result are 0, so an identifier survives the round trip only if they were 0
    // before folding.
    return CDeviceID(
        static_cast<unsigned long>((((value >> 16) & 0xFFu) << 24) | (value & 0xFFFFu)));
}

std::string CDeviceID::enumName() const {
    const char* name = kindName(decodeType());
    // A null pointer must not reach std::string, hence the fallback. 0xFFFFFFFF has kind 255 and
    // ends here.
    return name != nullptr ? name : "Undefined";
}

std::string CDeviceID::longTypeName() const {
    const unsigned kind = decodeType();
    if (kind <= kLastNamedKind) {
        return nameList[kind];
    }
    // Kinds that get here run from 180 (b4) to 255 (ff), so two digits follow the five characters
    // of the prefix; with the terminator that is 8 bytes of the 16.
    char text[16];
    std::snprintf(text, sizeof text, "kDID?%x", kind);
    return text;
}

void CDeviceID::display(std::ostream& os) const {
    const unsigned kind = decodeType();
    const uint32_t fields = mID & 0xFFFFFFu;
    // The caller's base and fill are put back afterwards, so that numbers it
    // writes next are not turned into hexadecimal behind its back.
    const std::ios_base::fmtflags flags = os.flags();
    const char fill = os.fill();
    if (kind <= kLastNamedKind) {
        os << nameList[kind];
    } else {
        os << "kDID?";
        os.fill('0');
        // The stream forgets its width after one output, so it is set again before the fields.
        os.width(2);
        os << std::hex << kind;
    }
    os.fill('0');
    os.width(6);
    // No blank separates name and fields here, unlike the buffer form: 0x08003456 comes out as
    // kDIDMEKeyer003456.
    os << std::hex << fields;
    os.flags(flags);
    os.fill(fill);
}

// The longest name in the table has 39 characters, so 39 + 1 + 6 + 1 gives the 47 bytes. With a
// longer name snprintf would cut off field digits, so the limit and the callers' buffers would
// have to grow with it. The buffer must not be null.
char* CDeviceID::display(char* buffer) const {
    const unsigned kind = decodeType();
    const unsigned fields = mID & 0xFFFFFFu;
    // 47 characters hold the longest name, a blank, six digits and the end.
    if (kind <= kLastNamedKind) {
        std::snprintf(buffer, 47, "%s %06x", nameList[kind], fields);
    } else {
        std::snprintf(buffer, 47, "kDID?%02x %06x", kind, fields);
    }
    return buffer;
}

std::ostream& operator<<(std::ostream& os, const CDeviceID& did) {
    // Virtual call, so a class derived from CDeviceID can supply its own text.
    did.display(os);
    return os;
}

// Debug tracking hooks

void DEBUG_IOC_TRACK_DID(unsigned long, const char*) {}
// Arguments at the call sites are still evaluated, although the body ignores them.
void DEBUG_IOC_TRACK_DID(unsigned long, unsigned long, const char*) {}
void DEBUG_IOC_TRACK_DID_FAILED(unsigned long, const char*) {}
void DEBUG_IOC_TRACK_DID_ASSIGN(unsigned long, const char*, const char*) {}
void DEBUG_IOC_TRACK_DID_ACCESSMAP(unsigned long, const char*, const char*) {}
void DEBUG_IOC_TRACK_DID_ADD_ACCESSMAP(unsigned long, unsigned long, const char*, const char*) {}
