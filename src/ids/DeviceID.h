// Device identifier (DID): the 32-bit address of every object of the frame.
// Bits 24-31 hold the kind (EncodingType), bits 0-23 that kind's fields. The
// layouts travel on the panel link and stand in saved settings, bit for bit.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <type_traits>

#include "ids/IdTypes.h"

// Kinds of device identifier; the numbers are wire and file vocabulary.
enum EncodingType : int {
    // setIDNone produces this kind, since the value 0 has a top byte of 0. It is a different state
    // from kUndefinedDeviceID, whose top byte is 255 and has no enumerator here.
    kDIDZero = 0,
    // Kinds 1, 58, 61, 73, 80, 96, 119 and 125 have more than one field layout below. The kind
    // number does not say which layout a value was built with, so code that writes and code that
    // reads these kinds must agree on the overload.
    kDIDSystem = 1,
    kDIDME = 2,
    kDIDMEPartition = 3,
    kDIDMEBkgd = 4,
    kDIDMEBkgdMask = 5,
    kDIDMEBkgdMatte = 6,
    kDIDMEBkgdMatteColor = 7,
    // The number goes into the top byte unchanged: 8 here covers the identifiers 0x08000000 to
    // 0x08FFFFFF.
    kDIDMEKeyer = 8,
    kDIDMEKeyerBus = 9,
    kDIDMEKeyerMask = 10,
    kDIDMEKeyerMatte = 11,
    kDIDMEKeyerMatteColor = 12,
    kDIDMEKeyerColor = 13,
    kDIDMEKeyerPriSec = 14,
    kDIDMEWipeGen = 15,
    kDIDMEMatte = 16,
    kDIDMEMatteColor = 17,
    kDIDMEAutoTrans = 18,
    kDIDBkgdGen = 19,
    kDIDBkgdGenColor = 20,
    kDIDTransEng = 21,
    kDIDTransEngChannel = 22,
    kDIDTransEngChannelBus = 23,
    kDIDAuxVVK = 24,
    kDIDAuxVVKBus = 25,
    kDIDDVEChannel = 26,
    kDIDSource = 27,
    kDIDDelegateKeyer = 28,
    kDIDDelegateMatteME = 29,
    kDIDDelegateMatteMEKeyer = 30,
    kDIDDelegateMatteMEKeyerPattern = 31,
    kDIDProtocol = 32,
    kDIDSuitePreference = 33,
    kDIDSurface = 34,
    kDIDSurfaceME = 35,
    kDIDSurfaceMEBus = 36,
    kDIDSurfaceAuxDeleg = 37,
    kDIDSurfaceMappingButton = 38,
    kDIDSurfaceAuxPnl = 39,
    kDIDDelegateMEWipe = 40,
    kDIDMEBkgdEfxSend = 41,
    kDIDMEKeyerEfxSend = 42,
    kDIDAuxPanel = 43,
    kDIDSerialPort = 44,
    kDIDVTR = 45,
    kDIDEfxBus = 46,
    kDIDCpuType = 47,
    kDIDMEKeyerWashGen = 48,
    kDIDMEPartitionTransWipe = 49,
    kDIDMEPartitionTransWipeColor = 50,
    kDIDCfgOutputMap = 51,
    kDIDEMemLevels = 52,
    kDIDMasterEMemLevel = 53,
    kDIDMEPartitionTransWipeGen = 54,
    kDIDMEPartitionTransWipeGenColor = 55,
    kDIDBkgdGenMatte = 56,
    kDIDBkgdGenMatteColor = 57,
    kDIDMEPGMOutput = 58,
    kDIDGPIInput = 59,
    kDIDPBus2Trigger = 60,
    kDIDGPIOut = 61,
    kDIDMachine = 62,
    kDIDDve = 63,
    kDIDExternalIF = 64,
    kDIDAuxBusButton = 65,
    kDIDImageStoreInput = 66,
    kDIDImageStoreOutput = 67,
    kDIDRouter = 68,
    kDIDRemAuxBusButton = 69,
    kDIDRemAuxMapping = 70,
    kDIDRemAuxMappingButton = 71,
    kDIDEbsRouterSrcName = 72,
    kDIDDelegateME = 73,
    kDIDDelegateTransition = 74,
    kDIDDelegate = 75,
    kDIDSurfaceMappingAuxBusDelegation = 76,
    kDIDMEKeyerPath = 77,
    kDIDMEPartitionPath = 78,
    kDIDMEKeyerWashGenPath = 79,
    kDIDBkgdGenMattePath = 80,
    kDIDBkgdGenPath = 81,
    kDIDMEWipeGenPath = 82,
    kDIDMEPartitionUserTrans = 83,
    kDIDMEKeyerTEPath = 84,
    kDIDMEPartitionTEPath = 85,
    kDIDMEPartitionTransWipeGenWashPath = 86,
    // The overload groups below go from 86 to 88, with none headed by this kind. The number can
    // still arrive inside a raw 32-bit value, and kindName has a text for it.
    kDIDBkgdGenMatteWashPath = 87,
    kDIDTallyCalc = 88,
    kDIDDelegateKeyerMask = 89,
    kDIDMEKeyerWipeGenPath = 90,
    kDIDMEFTB = 91,
    kDIDDelegateTEParam = 92,
    kDIDPBus2DeviceProfile = 93,
    kDIDPBus2DeviceConfig = 94,
    kDIDSystemNode = 95,
    kDIDPBus2Device = 96,
    kDIDRouterSource = 97,
    kDIDSystemConfig = 98,
    kDIDSystemConfigForDevice = 99,
    kDIDSuiteProfileForDevice = 100,
    kDIDUserProfileForDevice = 101,
    kDIDBusProfile = 102,
    kDIDBusSourceProfile = 103,
    kDIDRelayBlk = 104,
    kDIDRemAuxPnl = 105,
    kDIDShotBox = 106,
    kDIDMEBkgdBus = 107,
    kDIDMEBkgdBusPair = 108,
    kDIDMEComplexWipeGen = 109,
    kDIDAuxBusSuiteGroup = 110,
    kDIDRouterSuite = 111,
    // Each enumerator states its number, so inserting or reordering lines cannot renumber kinds
    // that are already stored. No overload group below is headed by this one.
    kDIDMEPartitionPGMOutput = 112,
    kDIDRouterSuitePreference = 113,
    kDIDMEPartitionTransWipePath = 114,
    kDIDMEVideoProcPath = 115,
    kDIDMETEPath = 116,
    kDIDAuxBusMappingPerSuite = 117,
    kDIDKeyDropPreference = 118,
    kDIDMacroMgr = 119,
    kDIDExtDeviceSource = 120,
    kDIDTELight = 121,
    kDIDTELightMatte = 122,
    kDIDTEMatte = 123,
    kDIDPBus2PortParams = 124,
    kDIDImageStore = 125,
    kDIDMatchDefSource = 126,
    kDIDMatchDef = 127,
    // From here on the kind sets bit 31: 128 << 24 is 0x80000000, which is negative as a signed
    // 32-bit number. The identifier therefore has to stay unsigned, or the right shift in
    // decodeType would bring in sign bits.
    kDIDDoNotUse = 128,
    kDIDSetDefConfig = 129,
    kDIDSetDef = 130,
    kDIDSurfaceEMemLevel = 131,
    kDIDEMemSublevel = 132,
    kDIDDefEMemLevels = 133,
    kDIDSurfacePanelGlobalButtons = 134,
    kDIDSurfacePanelStripeMEBusses = 135,
    kDIDSurfacePanelMapping = 136,
    kDIDSurfacePanelMappingButton = 137,
    kDIDSurfacePanelOffsets = 138,
    kDIDEMemPortals = 139,
    kDIDImageStoreInputBus = 140,
    kDIDCueDevice = 141,
    kDIDCue = 142,
    kDIDBusLinking = 143,
    kDIDTEKeyerTransform = 144,
    kDIDMETransition = 145,
    kDIDKeyerWipes = 146,
    kDIDMachineControl = 147,
    kDIDMachineControlMapper = 148,
    kDIDSurfacePanelMachineCntrlAssignments = 149,
    kDIDSourceRules = 150,
    kDIDCacheManager = 151,
    kDIDTallyCameraColor = 152,
    kDIDCameraSource = 153,
    kDIDBusLinkingLevel = 154,
    kDIDExtLevelProxy = 155,
    kDIDAuxBusClipStoreChannel = 156,
    kDIDCameraConfigEMem = 157,
    kDIDTECornerPin = 158,
    kDIDMatchDefEmem = 159,
    kDIDSetDefEmem = 160,
    // The overload groups go from 160 to 162, with none headed by this kind.
    kDIDGlobalPartitionTE = 161,
    kDIDMEBkgdPath = 162,
    kDIDPhysicalME = 163,
    kDIDMEBkgdTEPath = 164,
    kDIDMEBkgdPathXpanded = 165,
    kDIDTELightBkgd = 166,
    kDIDTELightMatteBkgd = 167,
    kDIDTECornerPinBkgd = 168,
    kDIDTEMatteBkgd = 169,
    kDIDKeyerResizer = 170,
    kDIDBkgdResizer = 171,
    kDIDEthernetTally = 172,
    kDIDDualKeyWipeEMems = 173,
    kDIDGlobalResizer = 174,
    kDIDMEKeyerResizerPath = 175,
    kDIDMEBkgdResizerPath = 176,
    kDIDMEPartitionResizerPath = 177,
    kDIDEMemTrigger = 178,
    // An ordinary kind with a name and a layout of its own, not a count of the kinds. A further
    // kind would take 180 and needs a new last entry in nameList and a higher kLastNamedKind; the
    // top byte leaves room up to 255.
    kDIDEnd = 179,
};

// Logical M/E: -1 none, 0-4 ME1, ME2, ME3, PGM, ME4, 10 eDPM, 11-15 VPE1-VPE5.
enum eLogicalMEId : int {
    // Not usable as an index: test for it before addressing a table of M/Es with the value.
    kLogicalMENone = -1,
    kLogicalME1 = 0,
    kLogicalME2 = 1,
    kLogicalME3 = 2,
    // PGM takes 3 and ME4 comes after it, so the numbers do not follow the names: kLogicalME3 + 1
    // is PGM, not ME4.
    kLogicalMEPGM = 3,
    kLogicalME4 = 4,
    // 5-9 have no enumerator, so a loop from 0 to 15 passes through five values that name no M/E.
    kLogicalMEeDPM = 10,
    kLogicalMEVPE1 = 11,
    kLogicalMEVPE2 = 12,
    kLogicalMEVPE3 = 13,
    kLogicalMEVPE4 = 14,
    kLogicalMEVPE5 = 15,
};

// Field identifiers holding one 16-bit number.
#define VFRAME_DID_FIELD16(Name)                               \
    class Name {                                               \
    public:                                                    \
        explicit Name(unsigned short value) : mValue(value) {} \
        unsigned short mValue;                                 \
    }
// The six classes made by the macro have the same content but are separate types, which lets
// overload resolution tell a source number from a button number. The explicit constructor keeps a
// plain integer from turning into one of them unasked. A larger number is cut to 16 bits: 65537
// becomes 1.
VFRAME_DID_FIELD16(CInstanceID);
VFRAME_DID_FIELD16(CSourceID);
VFRAME_DID_FIELD16(CAuxPanelID);
VFRAME_DID_FIELD16(CEbsSrcNameID);
VFRAME_DID_FIELD16(CCfgOutputMapID);
// None of the six has a default constructor, so a variable that is to receive a decoded field
// needs a starting value, for example CButtonID button(0).
VFRAME_DID_FIELD16(CButtonID);
#undef VFRAME_DID_FIELD16

// The plain identifier as panel messages and list items carry it.
class CCPLDeviceID {
public:
    // All ones, that is kind 255 with fields 0xFFFFFF. It is the one value for which isValid
    // returns false.
    static constexpr uint32_t kUndefinedDeviceID = 0xFFFFFFFFu;

    // Keeps the low 32 bits: where unsigned long has 64 bits, 0x100000005 becomes 5. It is not
    // explicit, so a number is accepted wherever a plain identifier is expected.
    CCPLDeviceID(unsigned long value) : mID(static_cast<uint32_t>(value)) {}
    // Reads through the virtual getID, so a derived object passed in supplies its own value. Only
    // the number is taken over, not the derived type.
    CCPLDeviceID(const CCPLDeviceID& other) : mID(static_cast<uint32_t>(other.getID())) {}
    // Virtual so that deleting a derived identifier through a CCPLDeviceID pointer is well
    // defined.
    virtual ~CCPLDeviceID() = default;

    // Assigning through a CCPLDeviceID reference comes here even when the object is a CDeviceID,
    // because that class declares operator= with another parameter type and so does not override
    // this one. The value still reaches the object through its virtual setID.
    virtual CCPLDeviceID& operator=(const CCPLDeviceID& other);
    virtual bool operator==(const CCPLDeviceID& other) const { return mID == other.mID; }
    virtual bool operator!=(const CCPLDeviceID& other) const { return mID != other.mID; }
    // Sorts by kind first, since the kind has the highest bits, and then by the fields: 0x08FFFFFF
    // comes before 0x09000000. The value 0 sorts first and the undefined value last, which matters
    // for ordered containers.
    virtual bool operator<(const CCPLDeviceID& other) const { return mID < other.mID; }
    // Tests for the all-ones value alone. 0 counts as valid, so a derivation that gave 0 is not
    // caught here and has to be tested for separately.
    virtual bool isValid() const { return mID != kUndefinedDeviceID; }
    // Replaces the whole value, kind included. To change one field, decode the fields, encode them
    // again and pass the result.
    virtual void setID(unsigned long value) { mID = static_cast<uint32_t>(value); }
    // Only 32 bits are held, so the upper half of the result is 0 where unsigned long has 64 bits.
    virtual unsigned long getID() const { return mID; }
    virtual void display(std::ostream& os) const;

protected:
    // The shifts and masks rely on this being unsigned and exactly 32 bits wide. CDeviceID reads
    // and writes it directly in several members.
    uint32_t mID;
};

// Adds the kind layouts to the plain identifier without adding data, so both classes hold the same
// 32 bits. A constructor takes field values, the encode with the same argument types returns the
// number for them, and the decode with those types in that order takes the number apart again. The
// layout is chosen at compile time from the argument types alone, so the types and their order are
// part of each call's meaning.
class CDeviceID : public CCPLDeviceID {
public:
    // Starts as undefined rather than 0, so isValid shows that nothing has been assigned yet.
    CDeviceID() : CCPLDeviceID(kUndefinedDeviceID) {}
    // Takes a whole, already encoded identifier. For an enum argument the deleted template below
    // is the better match and stops the build, unless that enum type has a one-argument
    // constructor of its own, which wins over the template.
    CDeviceID(unsigned long value) : CCPLDeviceID(value) {}
    // An enumerator is never a whole DID: without this, a field value passed
    // where a parent DID is expected would silently become one.
    template <class E>
    requires std::is_enum_v<E> CDeviceID(E)
    = delete;
    // Lets an identifier from a message or list item be passed where a CDeviceID is expected. The
    // value is taken as it is; its kind is not checked.
    CDeviceID(CCPLDeviceID other) : CCPLDeviceID(other.getID()) {}
    CDeviceID(const CDeviceID& other) : CCPLDeviceID(other.getID()) {}
    // Hides the inherited operator= for CDeviceID objects. A number or a CCPLDeviceID on the right
    // is therefore first converted to a temporary CDeviceID.
    CDeviceID& operator=(const CDeviceID& other);
    ~CDeviceID() override = default;

    bool isValid() const override { return mID != kUndefinedDeviceID; }
    void setID(unsigned long value) override { mID = static_cast<uint32_t>(value); }
    unsigned long getID() const override { return mID; }
    void display(std::ostream& os) const override;

    // These three comparisons take a CDeviceID, so they hide the virtual ones of the base instead
    // of overriding them. A number or a CCPLDeviceID on the right is converted first. Through a
    // base reference the base versions run, with the same outcome, since both compare the same 32
    // bits.
    bool operator==(const CDeviceID& other) const { return getID() == other.getID(); }
    bool operator!=(const CDeviceID& other) const { return getID() != other.getID(); }
    bool operator<(const CDeviceID& other) const { return getID() < other.getID(); }

    // Clears kind and fields. Unlike a default-constructed identifier, the result passes isValid.
    void setIDNone() { setID(0); }
    // Gives the kind in its place with the 24 field bits at 0, ready for the fields to be OR-ed
    // in: 8 gives 0x08000000. The cast comes before the shift because 130 << 24 does not fit a
    // signed 32-bit int. The value of this object plays no part.
    uint32_t encodeType(EncodingType kind) const {
        return static_cast<uint32_t>(kind & 0xFF) << 24;
    }
    // The result runs from 0 to 255 and can be a number without an enumerator, so a switch over it
    // needs a default branch.
    unsigned decodeType() const { return mID >> 24; }
    // Kind in bits 16-23, low 16 bits of the value in bits 0-15.
    uint32_t foldID() const;
    // Inverse of foldID for a value whose low 24 bits hold a folded DID.
    CDeviceID unfoldID() const;
    // Kinds 180-255 all give "Undefined", which loses the number. longTypeName keeps it, as
    // "kDID?b4" for 180.
    std::string enumName() const;
    std::string longTypeName() const;
    // Formats into buffer (at least 47 characters) and returns it.
    char* display(char* buffer) const;

    // Full form (kind name and labelled fields) or display form (false/true).
    std::string longName(bool displayForm) const;
    // The argument true picks the bool overload, which describes the whole identifier; the static
    // longName overloads name single field values.
    std::string displayName() const { return longName(true); }

    // Kind name for kinds 0-179; nullptr above.
    static const char* kindName(unsigned kind);

    // One constructor, encoder and decoder per kind layout. Decoders do not
    // check the kind; tag arguments only select the overload.
    // 1 kDIDSystem
    CDeviceID(eSystemComponents, SuiteIDType, eCopySwapObjID);
    // Encoders are const and return the number instead of storing it, so the object they are
    // called on keeps its value. An existing identifier changes only through setID or assignment.
    uint32_t encode(eSystemComponents, SuiteIDType, eCopySwapObjID) const;
    // Each variable passed to a decoder must have exactly the type named here, since a non-const
    // reference accepts no conversion. The fields always come from this object's own value,
    // whatever its kind, so check decodeType before trusting them.
    void decode(eSystemComponents&, SuiteIDType&, eCopySwapObjID&) const;
    // Short layout of kind 1, without the suite. Both layouts have the same top byte, so a reader
    // has to know which one was written.
    CDeviceID(eSystemComponents, eCopySwapObjID);
    uint32_t encode(eSystemComponents, eCopySwapObjID) const;
    void decode(eSystemComponents&, eCopySwapObjID&) const;
    // 2 kDIDME
    CDeviceID(eLogicalMEId, eEMemLevel, eFieldPresent, eMEPartitionType);
    // The partition comes last here, after the field-present argument, while kind 3 has it in the
    // middle and the level at the end.
    uint32_t encode(eLogicalMEId, eEMemLevel, eFieldPresent, eMEPartitionType) const;
    void decode(eLogicalMEId&, eEMemLevel&, eFieldPresent&, eMEPartitionType&) const;
    // 3 kDIDMEPartition
    CDeviceID(eLogicalMEId, eMEPartitionType, eEMemLevel);
    // Several layouts begin with an M/E and end with a level, and the middle type picks the kind:
    // partition gives 3, background 4, keyer 8 and wipe generator 15.
    uint32_t encode(eLogicalMEId, eMEPartitionType, eEMemLevel) const;
    void decode(eLogicalMEId&, eMEPartitionType&, eEMemLevel&) const;
    // 4 kDIDMEBkgd
    CDeviceID(eLogicalMEId, BkgdIDType, eEMemLevel);
    uint32_t encode(eLogicalMEId, BkgdIDType, eEMemLevel) const;
    void decode(eLogicalMEId&, BkgdIDType&, eEMemLevel&) const;
    // 5 kDIDMEBkgdMask
    CDeviceID(eLogicalMEId, BkgdIDType, MaskIDType);
    // With M/E and background fixed, the third type decides: a level gives kind 4, a mask 5 and a
    // matte 6. Further third types follow under kinds 41, 162, 164-166, 168, 169 and 176.
    uint32_t encode(eLogicalMEId, BkgdIDType, MaskIDType) const;
    void decode(eLogicalMEId&, BkgdIDType&, MaskIDType&) const;
    // 6 kDIDMEBkgdMatte
    CDeviceID(eLogicalMEId, BkgdIDType, MatteIDType);
    uint32_t encode(eLogicalMEId, BkgdIDType, MatteIDType) const;
    void decode(eLogicalMEId&, BkgdIDType&, MatteIDType&) const;
    // 7 kDIDMEBkgdMatteColor
    CDeviceID(eLogicalMEId, BkgdIDType, MatteIDType, ColorIDType);
    // Adding a color to the layout of kind 6 moves to kind 7. The color's identifier is therefore
    // not the matte's value with some bits added; the top byte differs too.
    uint32_t encode(eLogicalMEId, BkgdIDType, MatteIDType, ColorIDType) const;
    void decode(eLogicalMEId&, BkgdIDType&, MatteIDType&, ColorIDType&) const;
    // 8 kDIDMEKeyer
    CDeviceID(eLogicalMEId, KeyerIDType, eEMemLevel);
    uint32_t encode(eLogicalMEId, KeyerIDType, eEMemLevel) const;
    void decode(eLogicalMEId&, KeyerIDType&, eEMemLevel&) const;
    // 9 kDIDMEKeyerBus
    CDeviceID(eLogicalMEId, KeyerIDType, BusIDType);
    // Keyer counterpart of the background layouts: level gives kind 8, bus 9, mask 10, matte 11,
    // color 13 and CKPriSecType 14.
    uint32_t encode(eLogicalMEId, KeyerIDType, BusIDType) const;
    void decode(eLogicalMEId&, KeyerIDType&, BusIDType&) const;
    // 10 kDIDMEKeyerMask
    CDeviceID(eLogicalMEId, KeyerIDType, MaskIDType);
    uint32_t encode(eLogicalMEId, KeyerIDType, MaskIDType) const;
    void decode(eLogicalMEId&, KeyerIDType&, MaskIDType&) const;
    // 11 kDIDMEKeyerMatte
    CDeviceID(eLogicalMEId, KeyerIDType, MatteIDType);
    uint32_t encode(eLogicalMEId, KeyerIDType, MatteIDType) const;
    void decode(eLogicalMEId&, KeyerIDType&, MatteIDType&) const;
    // 12 kDIDMEKeyerMatteColor
    CDeviceID(eLogicalMEId, KeyerIDType, MatteIDType, ColorIDType);
    uint32_t encode(eLogicalMEId, KeyerIDType, MatteIDType, ColorIDType) const;
    void decode(eLogicalMEId&, KeyerIDType&, MatteIDType&, ColorIDType&) const;
    // 13 kDIDMEKeyerColor
    CDeviceID(eLogicalMEId, KeyerIDType, ColorIDType);
    // The color sits directly under the keyer. The color of a keyer's matte is kind 12, which has
    // the matte as an extra argument.
    uint32_t encode(eLogicalMEId, KeyerIDType, ColorIDType) const;
    void decode(eLogicalMEId&, KeyerIDType&, ColorIDType&) const;
    // 14 kDIDMEKeyerPriSec
    CDeviceID(eLogicalMEId, KeyerIDType, CKPriSecType);
    uint32_t encode(eLogicalMEId, KeyerIDType, CKPriSecType) const;
    void decode(eLogicalMEId&, KeyerIDType&, CKPriSecType&) const;
    // 15 kDIDMEWipeGen
    CDeviceID(eLogicalMEId, WipeGenIDType, eEMemLevel);
    uint32_t encode(eLogicalMEId, WipeGenIDType, eEMemLevel) const;
    void decode(eLogicalMEId&, WipeGenIDType&, eEMemLevel&) const;
    // 16 kDIDMEMatte
    CDeviceID(eLogicalMEId, MatteIDType);
    // A matte directly under the M/E. Leaving out the background or keyer by mistake still
    // compiles and gives this kind instead of 6 or 11.
    uint32_t encode(eLogicalMEId, MatteIDType) const;
    void decode(eLogicalMEId&, MatteIDType&) const;
    // 17 kDIDMEMatteColor
    CDeviceID(eLogicalMEId, MatteIDType, ColorIDType);
    // The same trap as in kind 16: without its background or keyer, a call meant for kind 7 or 12
    // lands here.
    uint32_t encode(eLogicalMEId, MatteIDType, ColorIDType) const;
    void decode(eLogicalMEId&, MatteIDType&, ColorIDType&) const;
    // 18 kDIDMEAutoTrans
    CDeviceID(eLogicalMEId, AutoTransIDType);
    uint32_t encode(eLogicalMEId, AutoTransIDType) const;
    void decode(eLogicalMEId&, AutoTransIDType&) const;
    // 19 kDIDBkgdGen
    CDeviceID(BkgdGenIDType, eEMemLevel);
    // These identifiers carry no M/E; the background generator is the first field. The M/E
    // decoders give no meaningful result for them.
    uint32_t encode(BkgdGenIDType, eEMemLevel) const;
    void decode(BkgdGenIDType&, eEMemLevel&) const;
    // 20 kDIDBkgdGenColor
    CDeviceID(BkgdGenIDType, ColorIDType);
    uint32_t encode(BkgdGenIDType, ColorIDType) const;
    void decode(BkgdGenIDType&, ColorIDType&) const;
    // 21 kDIDTransEng
    CDeviceID(TransEngIDType);
    // The one-argument constructors of CDeviceID are not explicit, so a bare TransEngIDType turns
    // into an identifier wherever one is expected.
    uint32_t encode(TransEngIDType) const;
    void decode(TransEngIDType&) const;
    // 22 kDIDTransEngChannel
    CDeviceID(TransEngIDType, TEChannelIDType);
    uint32_t encode(TransEngIDType, TEChannelIDType) const;
    void decode(TransEngIDType&, TEChannelIDType&) const;
    // 23 kDIDTransEngChannelBus
    CDeviceID(TransEngIDType, TEChannelIDType, TEBusIDType);
    // Kind 21 names the engine, 22 adds the channel and 23 the bus. Each step has its own top
    // byte, so a parent cannot be found by comparing the leading bits of two values; decode the
    // fields and compare those.
    uint32_t encode(TransEngIDType, TEChannelIDType, TEBusIDType) const;
    void decode(TransEngIDType&, TEChannelIDType&, TEBusIDType&) const;
    // 24 kDIDAuxVVK
    CDeviceID(AuxVideoVideoKeyBusIDType, eEMemLevel);
    uint32_t encode(AuxVideoVideoKeyBusIDType, eEMemLevel) const;
    void decode(AuxVideoVideoKeyBusIDType&, eEMemLevel&) const;
    // 25 kDIDAuxVVKBus
    CDeviceID(AuxVideoVideoKeyBusIDType, BusIDType, eFrontBackType);
    // The front/back value is the third field. The shared decoder for an aux bus and a BusIDType,
    // near the end of the decoders, has no output for it.
    uint32_t encode(AuxVideoVideoKeyBusIDType, BusIDType, eFrontBackType) const;
    void decode(AuxVideoVideoKeyBusIDType&, BusIDType&, eFrontBackType&) const;
    // 26 kDIDDVEChannel
    CDeviceID(eDveChannelOutType);
    uint32_t encode(eDveChannelOutType) const;
    void decode(eDveChannelOutType&) const;
    // 27 kDIDSource
    CDeviceID(CSourceID);
    // The source number is a class and not an integer, which keeps two calls apart: CDeviceID(5)
    // is the whole value 5, of kind 0, while CDeviceID(CSourceID(5)) is an identifier for source
    // 5.
    uint32_t encode(CSourceID) const;
    void decode(CSourceID&) const;
    // 28 kDIDDelegateKeyer
    CDeviceID(DelegateIDType, eLogicalMEId, KeyerIDType, eMEPartitionType);
    // Kinds 28, 40, 74 and 89 share the frame of delegate, M/E and two more fields. The third type
    // separates keyer (28), wipe generator (40) and transition (74); kind 89 has a keyer like 28
    // but ends with a mask instead of a partition.
    uint32_t encode(DelegateIDType, eLogicalMEId, KeyerIDType, eMEPartitionType) const;
    void decode(DelegateIDType&, eLogicalMEId&, KeyerIDType&, eMEPartitionType&) const;
    // 29 kDIDDelegateMatteME
    CDeviceID(DelegateIDType, MatteMEButtonType, eMEPartitionType);
    // Kinds 29-31 take a MatteMEButtonType where 28 and 73 take an eLogicalMEId. They are two
    // types, so the number of one must not be cast to the other without a mapping.
    uint32_t encode(DelegateIDType, MatteMEButtonType, eMEPartitionType) const;
    void decode(DelegateIDType&, MatteMEButtonType&, eMEPartitionType&) const;
    // 30 kDIDDelegateMatteMEKeyer
    CDeviceID(DelegateIDType, MatteMEButtonType, MatteKeyerButtonType, eMEPartitionType);
    uint32_t encode(DelegateIDType, MatteMEButtonType, MatteKeyerButtonType,
                    eMEPartitionType) const;
    void decode(DelegateIDType&, MatteMEButtonType&, MatteKeyerButtonType&,
                eMEPartitionType&) const;
    // 31 kDIDDelegateMatteMEKeyerPattern
    CDeviceID(DelegateIDType, MatteMEButtonType, MatteKeyerButtonType, PatternIDType,
              eMEPartitionType);
    // Five arguments, as in kinds 55 and 86, the most of any layout. All of them share the 24 bits
    // below the kind, so each field has only a few bits.
    uint32_t encode(DelegateIDType, MatteMEButtonType, MatteKeyerButtonType, PatternIDType,
                    eMEPartitionType) const;
    void decode(DelegateIDType&, MatteMEButtonType&, MatteKeyerButtonType&, PatternIDType&,
                eMEPartitionType&) const;
    // 32 kDIDProtocol
    CDeviceID(ProtocolType, CInstanceID);
    // Kinds 32, 64, 88, 104 and 148 each pair a type with an instance number. The type of the
    // first argument is what tells the five apart.
    uint32_t encode(ProtocolType, CInstanceID) const;
    void decode(ProtocolType&, CInstanceID&) const;
    // 33 kDIDSuitePreference
    CDeviceID(eSuitePref);
    uint32_t encode(eSuitePref) const;
    void decode(eSuitePref&) const;
    // 34 kDIDSurface
    CDeviceID(eCtrlSurface);
    uint32_t encode(eCtrlSurface) const;
    void decode(eCtrlSurface&) const;
    // 35 kDIDSurfaceME
    CDeviceID(eCtrlSurface, eLogicalMEId);
    // The surface comes first and the M/E second. Kind 36, which follows, begins with the M/E and
    // has no surface argument.
    uint32_t encode(eCtrlSurface, eLogicalMEId) const;
    void decode(eCtrlSurface&, eLogicalMEId&) const;
    // 36 kDIDSurfaceMEBus
    CDeviceID(eLogicalMEId, eMEBusIDType);
    uint32_t encode(eLogicalMEId, eMEBusIDType) const;
    void decode(eLogicalMEId&, eMEBusIDType&) const;
    // 37 kDIDSurfaceAuxDeleg
    CDeviceID(CrossbarTypes, eAuxBusDelegSection);
    // Kind 76 has the same two types with a delegation button between them.
    uint32_t encode(CrossbarTypes, eAuxBusDelegSection) const;
    void decode(CrossbarTypes&, eAuxBusDelegSection&) const;
    // 38 kDIDSurfaceMappingButton
    CDeviceID(ButtonMappingIDType, CButtonID);
    // Kind 137 adds a crossbar between the mapping and the button. One button number thus has
    // different identifiers with and without a crossbar, and the two never compare equal.
    uint32_t encode(ButtonMappingIDType, CButtonID) const;
    void decode(ButtonMappingIDType&, CButtonID&) const;
    // 39 kDIDSurfaceAuxPnl
    CDeviceID(eCtrlSurface, CAuxPanelID, eAuxBusDelegSection);
    // The surface comes before the panel number here. Kind 43 holds the panel number alone, and
    // kinds 69-71 begin with it.
    uint32_t encode(eCtrlSurface, CAuxPanelID, eAuxBusDelegSection) const;
    void decode(eCtrlSurface&, CAuxPanelID&, eAuxBusDelegSection&) const;
    // 40 kDIDDelegateMEWipe
    CDeviceID(DelegateIDType, eLogicalMEId, WipeGenIDType, eMEPartitionType);
    uint32_t encode(DelegateIDType, eLogicalMEId, WipeGenIDType, eMEPartitionType) const;
    void decode(DelegateIDType&, eLogicalMEId&, WipeGenIDType&, eMEPartitionType&) const;
    // 41 kDIDMEBkgdEfxSend
    CDeviceID(eLogicalMEId, BkgdIDType, eEfxSendExternalBusType);
    // Kinds 41 and 42 end in the same external bus type; whether the second argument is a
    // background or a keyer makes the difference.
    uint32_t encode(eLogicalMEId, BkgdIDType, eEfxSendExternalBusType) const;
    void decode(eLogicalMEId&, BkgdIDType&, eEfxSendExternalBusType&) const;
    // 42 kDIDMEKeyerEfxSend
    CDeviceID(eLogicalMEId, KeyerIDType, eEfxSendExternalBusType);
    uint32_t encode(eLogicalMEId, KeyerIDType, eEfxSendExternalBusType) const;
    void decode(eLogicalMEId&, KeyerIDType&, eEfxSendExternalBusType&) const;
    // 43 kDIDAuxPanel
    CDeviceID(CAuxPanelID);
    uint32_t encode(CAuxPanelID) const;
    void decode(CAuxPanelID&) const;
    // 44 kDIDSerialPort
    CDeviceID(SerialPortIDType);
    uint32_t encode(SerialPortIDType) const;
    void decode(SerialPortIDType&) const;
    // 45 kDIDVTR
    CDeviceID(VTRIDType);
    uint32_t encode(VTRIDType) const;
    void decode(VTRIDType&) const;
    // 46 kDIDEfxBus
    CDeviceID(EfxSendBusIDType);
    uint32_t encode(EfxSendBusIDType) const;
    void decode(EfxSendBusIDType&) const;
    // 47 kDIDCpuType
    CDeviceID(eCpuType);
    uint32_t encode(eCpuType) const;
    void decode(eCpuType&) const;
    // 48 kDIDMEKeyerWashGen
    CDeviceID(eLogicalMEId, KeyerIDType, eKeyerWashGen);
    uint32_t encode(eLogicalMEId, KeyerIDType, eKeyerWashGen) const;
    void decode(eLogicalMEId&, KeyerIDType&, eKeyerWashGen&) const;
    // 49 kDIDMEPartitionTransWipe
    CDeviceID(eLogicalMEId, eMEPartitionType, eTransWipe);
    // First of the transition wipe layouts. Kind 49 is the wipe itself, 50 adds a color, 54 a
    // generator, 55 a generator and a color, 86 a generator and a wash path, and 114 a path
    // directly under the wipe.
    uint32_t encode(eLogicalMEId, eMEPartitionType, eTransWipe) const;
    void decode(eLogicalMEId&, eMEPartitionType&, eTransWipe&) const;
    // 50 kDIDMEPartitionTransWipeColor
    CDeviceID(eLogicalMEId, eMEPartitionType, eTransWipe, ColorIDType);
    uint32_t encode(eLogicalMEId, eMEPartitionType, eTransWipe, ColorIDType) const;
    void decode(eLogicalMEId&, eMEPartitionType&, eTransWipe&, ColorIDType&) const;
    // 51 kDIDCfgOutputMap
    CDeviceID(CCfgOutputMapID);
    uint32_t encode(CCfgOutputMapID) const;
    void decode(CCfgOutputMapID&) const;
    // 52 kDIDEMemLevels
    CDeviceID(eEMemLevel, eEMemLevels);
    // eEMemLevel and eEMemLevels are two types that differ by one letter. This layout takes both,
    // singular first; kind 53 takes the singular alone and kind 131 the plural after a surface.
    uint32_t encode(eEMemLevel, eEMemLevels) const;
    void decode(eEMemLevel&, eEMemLevels&) const;
    // 53 kDIDMasterEMemLevel
    CDeviceID(eEMemLevel);
    uint32_t encode(eEMemLevel) const;
    void decode(eEMemLevel&) const;
    // 54 kDIDMEPartitionTransWipeGen
    CDeviceID(eLogicalMEId, eMEPartitionType, eTransWipe, eTransWipeGenType);
    // The fourth type separates this from kind 50, which has a color in the same place.
    uint32_t encode(eLogicalMEId, eMEPartitionType, eTransWipe, eTransWipeGenType) const;
    void decode(eLogicalMEId&, eMEPartitionType&, eTransWipe&, eTransWipeGenType&) const;
    // 55 kDIDMEPartitionTransWipeGenColor
    CDeviceID(eLogicalMEId, eMEPartitionType, eTransWipe, eTransWipeGenType, ColorIDType);
    uint32_t encode(eLogicalMEId, eMEPartitionType, eTransWipe, eTransWipeGenType,
                    ColorIDType) const;
    void decode(eLogicalMEId&, eMEPartitionType&, eTransWipe&, eTransWipeGenType&,
                ColorIDType&) const;
    // 56 kDIDBkgdGenMatte
    CDeviceID(BkgdGenIDType, eBkgdGenMatteGen);
    // Here eBkgdGenMatteGen is the last field. Kind 57 adds a color to it and kind 80 a path
    // group.
    uint32_t encode(BkgdGenIDType, eBkgdGenMatteGen) const;
    void decode(BkgdGenIDType&, eBkgdGenMatteGen&) const;
    // 57 kDIDBkgdGenMatteColor
    CDeviceID(BkgdGenIDType, eBkgdGenMatteGen, ColorIDType);
    uint32_t encode(BkgdGenIDType, eBkgdGenMatteGen, ColorIDType) const;
    void decode(BkgdGenIDType&, eBkgdGenMatteGen&, ColorIDType&) const;
    // 58 kDIDMEPGMOutput
    CDeviceID(eLogicalMEId, eMEPGMOutputType);
    uint32_t encode(eLogicalMEId, eMEPGMOutputType) const;
    void decode(eLogicalMEId&, eMEPGMOutputType&) const;
    CDeviceID(eLogicalMEId, eMEPartitionType, eMEPGMOutputType);
    // Both layouts of kind 58 have the same top byte, so the kind cannot tell a reader whether a
    // partition was supplied.
    uint32_t encode(eLogicalMEId, eMEPartitionType, eMEPGMOutputType) const;
    void decode(eLogicalMEId&, eMEPartitionType&, eMEPGMOutputType&) const;
    // 59 kDIDGPIInput
    CDeviceID(GPINumberType);
    uint32_t encode(GPINumberType) const;
    void decode(GPINumberType&) const;
    // 60 kDIDPBus2Trigger
    CDeviceID(ePBus2NumberType, ePBus2Trigger, eEMemLevel);
    // Kinds 60, 93 and 94 have the same three-part shape and differ only in the number type at the
    // front. Casting one of these number types to another compiles and silently gives a different
    // kind.
    uint32_t encode(ePBus2NumberType, ePBus2Trigger, eEMemLevel) const;
    void decode(ePBus2NumberType&, ePBus2Trigger&, eEMemLevel&) const;
    // 61 kDIDGPIOut
    CDeviceID(eGPIOutType, eEMemLevel);
    uint32_t encode(eGPIOutType, eEMemLevel) const;
    void decode(eGPIOutType&, eEMemLevel&) const;
    CDeviceID(eGpiOutputDeviceType, eGPIOutType);
    // In this second layout of kind 61 the eGPIOutType is the last argument; in the first it leads
    // and a level follows.
    uint32_t encode(eGpiOutputDeviceType, eGPIOutType) const;
    void decode(eGpiOutputDeviceType&, eGPIOutType&) const;
    // 62 kDIDMachine
    CDeviceID(eSrcMachineObjectType, CInstanceID, eEMemLevel);
    // The instance number stands between type and level, so the two-part layouts that end with an
    // instance do not match this kind.
    uint32_t encode(eSrcMachineObjectType, CInstanceID, eEMemLevel) const;
    void decode(eSrcMachineObjectType&, CInstanceID&, eEMemLevel&) const;
    // 63 kDIDDve
    CDeviceID(eDveDeviceType, eEMemLevel);
    uint32_t encode(eDveDeviceType, eEMemLevel) const;
    void decode(eDveDeviceType&, eEMemLevel&) const;
    // 64 kDIDExternalIF
    CDeviceID(eExternalDeviceType, CInstanceID);
    // Kind 120 starts with the same two types and adds a source; leaving the source out gives this
    // kind instead.
    uint32_t encode(eExternalDeviceType, CInstanceID) const;
    void decode(eExternalDeviceType&, CInstanceID&) const;
    // 65 kDIDAuxBusButton
    CDeviceID(eAuxBusDelegationButton);
    uint32_t encode(eAuxBusDelegationButton) const;
    void decode(eAuxBusDelegationButton&) const;
    // 66 kDIDImageStoreInput
    CDeviceID(eImageStoreChannelType, eImageStoreInputType, eEMemLevel);
    // Kinds 66 and 67 differ only in the middle type, input or output, so the two enum types must
    // not be cast into each other.
    uint32_t encode(eImageStoreChannelType, eImageStoreInputType, eEMemLevel) const;
    void decode(eImageStoreChannelType&, eImageStoreInputType&, eEMemLevel&) const;
    // 67 kDIDImageStoreOutput
    CDeviceID(eImageStoreChannelType, eImageStoreOutputType, eEMemLevel);
    uint32_t encode(eImageStoreChannelType, eImageStoreOutputType, eEMemLevel) const;
    void decode(eImageStoreChannelType&, eImageStoreOutputType&, eEMemLevel&) const;
    // 68 kDIDRouter
    CDeviceID(eRouterIDType, eEMemLevel);
    // A router appears in four layouts: alone with a level here, with a source in 97, with a suite
    // and a level in 111, and between suite preference and source in 113.
    uint32_t encode(eRouterIDType, eEMemLevel) const;
    void decode(eRouterIDType&, eEMemLevel&) const;
    // 69 kDIDRemAuxBusButton
    CDeviceID(CAuxPanelID, eAuxBusDelegationButton);
    uint32_t encode(CAuxPanelID, eAuxBusDelegationButton) const;
    void decode(CAuxPanelID&, eAuxBusDelegationButton&) const;
    // 70 kDIDRemAuxMapping
    CDeviceID(CAuxPanelID, eRemAuxMappingType);
    uint32_t encode(CAuxPanelID, eRemAuxMappingType) const;
    void decode(CAuxPanelID&, eRemAuxMappingType&) const;
    // 71 kDIDRemAuxMappingButton
    CDeviceID(CAuxPanelID, eRemAuxMappingType, CButtonID);
    // Kind 70 with a button added. The top byte changes as well, so take the mapping's identifier
    // from the decoded fields and not by clearing bits of this value.
    uint32_t encode(CAuxPanelID, eRemAuxMappingType, CButtonID) const;
    void decode(CAuxPanelID&, eRemAuxMappingType&, CButtonID&) const;
    // 72 kDIDEbsRouterSrcName
    CDeviceID(CEbsSrcNameID);
    uint32_t encode(CEbsSrcNameID) const;
    void decode(CEbsSrcNameID&) const;
    // 73 kDIDDelegateME
    CDeviceID(DelegateIDType, eLogicalMEId);
    uint32_t encode(DelegateIDType, eLogicalMEId) const;
    void decode(DelegateIDType&, eLogicalMEId&) const;
    CDeviceID(DelegateIDType, eLogicalMEId, eMEPartitionType);
    // Second layout of kind 73, with a partition. It has the same top byte as the layout without
    // one, so writer and reader have to use the same form.
    uint32_t encode(DelegateIDType, eLogicalMEId, eMEPartitionType) const;
    void decode(DelegateIDType&, eLogicalMEId&, eMEPartitionType&) const;
    // 74 kDIDDelegateTransition
    CDeviceID(DelegateIDType, eLogicalMEId, eMETransitionType, eMEPartitionType);
    uint32_t encode(DelegateIDType, eLogicalMEId, eMETransitionType, eMEPartitionType) const;
    void decode(DelegateIDType&, eLogicalMEId&, eMETransitionType&, eMEPartitionType&) const;
    // 75 kDIDDelegate
    CDeviceID(DelegateIDType);
    uint32_t encode(DelegateIDType) const;
    void decode(DelegateIDType&) const;
    // 76 kDIDSurfaceMappingAuxBusDelegation
    CDeviceID(CrossbarTypes, eAuxBusDelegationButton, eAuxBusDelegSection);
    uint32_t encode(CrossbarTypes, eAuxBusDelegationButton, eAuxBusDelegSection) const;
    void decode(CrossbarTypes&, eAuxBusDelegationButton&, eAuxBusDelegSection&) const;
    // 77 kDIDMEKeyerPath
    CDeviceID(eLogicalMEId, KeyerIDType, ePathGroupMEKeyer);
    // The path group types replace the last field of the plain layouts and thereby select the path
    // kinds. Each group has its own enum, so equal numbers from two groups stay apart through the
    // kind.
    uint32_t encode(eLogicalMEId, KeyerIDType, ePathGroupMEKeyer) const;
    void decode(eLogicalMEId&, KeyerIDType&, ePathGroupMEKeyer&) const;
    // 78 kDIDMEPartitionPath
    CDeviceID(eLogicalMEId, eMEPartitionType, ePathGroupMEPartition);
    uint32_t encode(eLogicalMEId, eMEPartitionType, ePathGroupMEPartition) const;
    void decode(eLogicalMEId&, eMEPartitionType&, ePathGroupMEPartition&) const;
    // 79 kDIDMEKeyerWashGenPath
    CDeviceID(eLogicalMEId, KeyerIDType, eKeyerWashGen, ePathGroupWashGen);
    // ePathGroupWashGen ends three layouts: kind 79 under a keyer, 80 under a background generator
    // and 86 under a transition wipe generator.
    uint32_t encode(eLogicalMEId, KeyerIDType, eKeyerWashGen, ePathGroupWashGen) const;
    void decode(eLogicalMEId&, KeyerIDType&, eKeyerWashGen&, ePathGroupWashGen&) const;
    // 80 kDIDBkgdGenMattePath
    CDeviceID(BkgdGenIDType, eBkgdGenMatteGen, ePathGroupWashGen);
    uint32_t encode(BkgdGenIDType, eBkgdGenMatteGen, ePathGroupWashGen) const;
    void decode(BkgdGenIDType&, eBkgdGenMatteGen&, ePathGroupWashGen&) const;
    CDeviceID(BkgdGenIDType, eBkgdGenMatteGen, ePathGroupBkgdGenMatte);
    // Kind 80 again; only the type of the path group distinguishes this call from the one above,
    // and the top byte of the two results is the same.
    uint32_t encode(BkgdGenIDType, eBkgdGenMatteGen, ePathGroupBkgdGenMatte) const;
    void decode(BkgdGenIDType&, eBkgdGenMatteGen&, ePathGroupBkgdGenMatte&) const;
    // 81 kDIDBkgdGenPath
    CDeviceID(BkgdGenIDType, ePathGroupBkgdGen);
    uint32_t encode(BkgdGenIDType, ePathGroupBkgdGen) const;
    void decode(BkgdGenIDType&, ePathGroupBkgdGen&) const;
    // 82 kDIDMEWipeGenPath
    CDeviceID(eLogicalMEId, WipeGenIDType, ePathGroupMEWipeGen);
    uint32_t encode(eLogicalMEId, WipeGenIDType, ePathGroupMEWipeGen) const;
    void decode(eLogicalMEId&, WipeGenIDType&, ePathGroupMEWipeGen&) const;
    // 83 kDIDMEPartitionUserTrans
    CDeviceID(eLogicalMEId, eMEPartitionType, eUserTransID);
    uint32_t encode(eLogicalMEId, eMEPartitionType, eUserTransID) const;
    void decode(eLogicalMEId&, eMEPartitionType&, eUserTransID&) const;
    // 84 kDIDMEKeyerTEPath
    CDeviceID(eLogicalMEId, KeyerIDType, ePathGroupTE);
    // ePathGroupTE ends kinds 84, 85 and 164. The middle argument decides between keyer, partition
    // and background.
    uint32_t encode(eLogicalMEId, KeyerIDType, ePathGroupTE) const;
    void decode(eLogicalMEId&, KeyerIDType&, ePathGroupTE&) const;
    // 85 kDIDMEPartitionTEPath
    CDeviceID(eLogicalMEId, eMEPartitionType, ePathGroupTE);
    uint32_t encode(eLogicalMEId, eMEPartitionType, ePathGroupTE) const;
    void decode(eLogicalMEId&, eMEPartitionType&, ePathGroupTE&) const;
    // 86 kDIDMEPartitionTransWipeGenWashPath
    CDeviceID(eLogicalMEId, eMEPartitionType, eTransWipe, eTransWipeGenType, ePathGroupWashGen);
    uint32_t encode(eLogicalMEId, eMEPartitionType, eTransWipe, eTransWipeGenType,
                    ePathGroupWashGen) const;
    void decode(eLogicalMEId&, eMEPartitionType&, eTransWipe&, eTransWipeGenType&,
                ePathGroupWashGen&) const;
    // 88 kDIDTallyCalc
    CDeviceID(eTallyCalcID, CInstanceID);
    uint32_t encode(eTallyCalcID, CInstanceID) const;
    void decode(eTallyCalcID&, CInstanceID&) const;
    // 89 kDIDDelegateKeyerMask
    CDeviceID(DelegateIDType, eLogicalMEId, KeyerIDType, MaskIDType);
    uint32_t encode(DelegateIDType, eLogicalMEId, KeyerIDType, MaskIDType) const;
    void decode(DelegateIDType&, eLogicalMEId&, KeyerIDType&, MaskIDType&) const;
    // 90 kDIDMEKeyerWipeGenPath
    CDeviceID(eLogicalMEId, KeyerIDType, ePathGroupMEWipeGen);
    // Takes the path group of kind 82 with a keyer in place of the wipe generator, so the group
    // type alone does not reveal the kind.
    uint32_t encode(eLogicalMEId, KeyerIDType, ePathGroupMEWipeGen) const;
    void decode(eLogicalMEId&, KeyerIDType&, ePathGroupMEWipeGen&) const;
    // 91 kDIDMEFTB
    CDeviceID(eLogicalMEId, FadeToBlackIDType);
    uint32_t encode(eLogicalMEId, FadeToBlackIDType) const;
    void decode(eLogicalMEId&, FadeToBlackIDType&) const;
    // 92 kDIDDelegateTEParam
    CDeviceID(DelegateIDType, eTEParamDeleg, eTETargetSourceSpaceDeleg);
    uint32_t encode(DelegateIDType, eTEParamDeleg, eTETargetSourceSpaceDeleg) const;
    void decode(DelegateIDType&, eTEParamDeleg&, eTETargetSourceSpaceDeleg&) const;
    // 93 kDIDPBus2DeviceProfile
    CDeviceID(ePBus2DeviceProfileNumberType, ePBus2Trigger, eEMemLevel);
    uint32_t encode(ePBus2DeviceProfileNumberType, ePBus2Trigger, eEMemLevel) const;
    void decode(ePBus2DeviceProfileNumberType&, ePBus2Trigger&, eEMemLevel&) const;
    // 94 kDIDPBus2DeviceConfig
    CDeviceID(ePBus2DeviceConfigNumberType, ePBus2Trigger, eEMemLevel);
    uint32_t encode(ePBus2DeviceConfigNumberType, ePBus2Trigger, eEMemLevel) const;
    void decode(ePBus2DeviceConfigNumberType&, ePBus2Trigger&, eEMemLevel&) const;
    // 95 kDIDSystemNode
    CDeviceID(CtrlPointIDType);
    uint32_t encode(CtrlPointIDType) const;
    void decode(CtrlPointIDType&) const;
    // 96 kDIDPBus2Device
    CDeviceID(ePBus2NumberType, eEMemLevel);
    uint32_t encode(ePBus2NumberType, eEMemLevel) const;
    void decode(ePBus2NumberType&, eEMemLevel&) const;
    CDeviceID(ePBus2NumberType, ePBus2Type, eEMemLevel);
    // Longer layout of kind 96 with the device type in the middle. Dropping that argument still
    // compiles and gives the short layout under the same kind.
    uint32_t encode(ePBus2NumberType, ePBus2Type, eEMemLevel) const;
    void decode(ePBus2NumberType&, ePBus2Type&, eEMemLevel&) const;
    // 97 kDIDRouterSource
    CDeviceID(eRouterIDType, CSourceID);
    uint32_t encode(eRouterIDType, CSourceID) const;
    void decode(eRouterIDType&, CSourceID&) const;
    // 98 kDIDSystemConfig
    CDeviceID(eSystemConfig, SuiteIDType);
    uint32_t encode(eSystemConfig, SuiteIDType) const;
    void decode(eSystemConfig&, SuiteIDType&) const;
    // 99 kDIDSystemConfigForDevice
    CDeviceID(CSystemConfigDeviceID);
    // The argument class is only named at this point; it is defined after CDeviceID because it
    // holds one. That is enough for a declaration, but a body that uses it has to come after the
    // class definition.
    uint32_t encode(CSystemConfigDeviceID) const;
    void decode(CSystemConfigDeviceID&) const;
    // 100 kDIDSuiteProfileForDevice
    CDeviceID(CSuiteProfileDeviceID);
    // Kinds 99, 100, 101 and 118 each take a wrapper around a whole identifier. The wrapper's type
    // picks the kind, so one inner identifier can appear under four different outer ones.
    uint32_t encode(CSuiteProfileDeviceID) const;
    void decode(CSuiteProfileDeviceID&) const;
    // 101 kDIDUserProfileForDevice
    CDeviceID(CUserProfileDeviceID);
    uint32_t encode(CUserProfileDeviceID) const;
    void decode(CUserProfileDeviceID&) const;
    // 102 kDIDBusProfile
    CDeviceID(eBus);
    uint32_t encode(eBus) const;
    void decode(eBus&) const;
    // 103 kDIDBusSourceProfile
    CDeviceID(eBus, CSourceID);
    // Kind 102 with a source added. A bus alone keeps the shorter form and another top byte.
    uint32_t encode(eBus, CSourceID) const;
    void decode(eBus&, CSourceID&) const;
    // 104 kDIDRelayBlk
    CDeviceID(eTallyRelayBlk, CInstanceID);
    uint32_t encode(eTallyRelayBlk, CInstanceID) const;
    void decode(eTallyRelayBlk&, CInstanceID&) const;
    // 105 kDIDRemAuxPnl
    CDeviceID(eRemAuxPanelDevice);
    uint32_t encode(eRemAuxPanelDevice) const;
    void decode(eRemAuxPanelDevice&) const;
    // 106 kDIDShotBox
    CDeviceID(eShotBoxID);
    uint32_t encode(eShotBoxID) const;
    void decode(eShotBoxID&) const;
    // 107 kDIDMEBkgdBus
    CDeviceID(eLogicalMEId, BkgdBusIDType, eEMemLevel);
    // Kinds 107, 108 and 109 differ from kinds 4, 8 and 15 only in the middle type, which is a
    // bus, a bus pair or a complex wipe generator.
    uint32_t encode(eLogicalMEId, BkgdBusIDType, eEMemLevel) const;
    void decode(eLogicalMEId&, BkgdBusIDType&, eEMemLevel&) const;
    // 108 kDIDMEBkgdBusPair
    CDeviceID(eLogicalMEId, BkgdBusPairIDType, eEMemLevel);
    uint32_t encode(eLogicalMEId, BkgdBusPairIDType, eEMemLevel) const;
    void decode(eLogicalMEId&, BkgdBusPairIDType&, eEMemLevel&) const;
    // 109 kDIDMEComplexWipeGen
    CDeviceID(eLogicalMEId, ComplexWipeGenIDType, eEMemLevel);
    uint32_t encode(eLogicalMEId, ComplexWipeGenIDType, eEMemLevel) const;
    void decode(eLogicalMEId&, ComplexWipeGenIDType&, eEMemLevel&) const;
    // 110 kDIDAuxBusSuiteGroup
    CDeviceID(eAuxBusSuiteGroup);
    uint32_t encode(eAuxBusSuiteGroup) const;
    void decode(eAuxBusSuiteGroup&) const;
    // 111 kDIDRouterSuite
    CDeviceID(eRouterIDType, SuiteIDType, eEMemLevel);
    uint32_t encode(eRouterIDType, SuiteIDType, eEMemLevel) const;
    void decode(eRouterIDType&, SuiteIDType&, eEMemLevel&) const;
    // 113 kDIDRouterSuitePreference
    CDeviceID(eSuitePref, eRouterIDType, CSourceID);
    // Three fields in the order preference, router, source. Kind 33 holds the preference alone and
    // kind 97 the router and source.
    uint32_t encode(eSuitePref, eRouterIDType, CSourceID) const;
    void decode(eSuitePref&, eRouterIDType&, CSourceID&) const;
    // 114 kDIDMEPartitionTransWipePath
    CDeviceID(eLogicalMEId, eMEPartitionType, eTransWipe, ePathGroupMEPartitionTransWipe);
    uint32_t encode(eLogicalMEId, eMEPartitionType, eTransWipe,
                    ePathGroupMEPartitionTransWipe) const;
    void decode(eLogicalMEId&, eMEPartitionType&, eTransWipe&,
                ePathGroupMEPartitionTransWipe&) const;
    // 115 kDIDMEVideoProcPath
    CDeviceID(eLogicalMEId, ePathGroupMEVideoProc);
    uint32_t encode(eLogicalMEId, ePathGroupMEVideoProc) const;
    void decode(eLogicalMEId&, ePathGroupMEVideoProc&) const;
    // 116 kDIDMETEPath
    CDeviceID(eLogicalMEId, ePathGroupMETE);
    uint32_t encode(eLogicalMEId, ePathGroupMETE) const;
    void decode(eLogicalMEId&, ePathGroupMETE&) const;
    // 117 kDIDAuxBusMappingPerSuite
    CDeviceID(eAuxBusMappingPerSuite, AuxVideoVideoKeyBusIDType, SuiteIDType);
    // The suite is the last field here and in kind 156, which has a clip store channel before it.
    uint32_t encode(eAuxBusMappingPerSuite, AuxVideoVideoKeyBusIDType, SuiteIDType) const;
    void decode(eAuxBusMappingPerSuite&, AuxVideoVideoKeyBusIDType&, SuiteIDType&) const;
    // 118 kDIDKeyDropPreference
    CDeviceID(CKeyDropConfigID);
    uint32_t encode(CKeyDropConfigID) const;
    void decode(CKeyDropConfigID&) const;
    // 119 kDIDMacroMgr
    CDeviceID(eMacroMgr, short, eEMemLevel);
    // The middle field is a signed short. An int argument is narrowed to it, so a number above
    // 32767 does not arrive with its value.
    uint32_t encode(eMacroMgr, short, eEMemLevel) const;
    // The eMacroMgr is passed by value and can bring nothing back; the short and the level are the
    // outputs. The second argument has to be a short variable, since an int does not bind.
    void decode(eMacroMgr, short&, eEMemLevel&) const;
    CDeviceID(eMacroMgr, eEMemLevel);
    uint32_t encode(eMacroMgr, eEMemLevel) const;
    void decode(eMacroMgr, eEMemLevel&) const;
    // 120 kDIDExtDeviceSource
    CDeviceID(eExternalDeviceType, CInstanceID, CSourceID);
    uint32_t encode(eExternalDeviceType, CInstanceID, CSourceID) const;
    void decode(eExternalDeviceType&, CInstanceID&, CSourceID&) const;
    // 121 kDIDTELight
    CDeviceID(eLogicalMEId, KeyerIDType, TELightIDType);
    uint32_t encode(eLogicalMEId, KeyerIDType, TELightIDType) const;
    void decode(eLogicalMEId&, KeyerIDType&, TELightIDType&) const;
    // 122 kDIDTELightMatte
    CDeviceID(eLogicalMEId, KeyerIDType, TELightIDType, TELightMatteIDType);
    // Kind 121 plus a matte; kind 123 is a matte directly under the keyer. TELightMatteIDType and
    // TEMatteIDType are separate types.
    uint32_t encode(eLogicalMEId, KeyerIDType, TELightIDType, TELightMatteIDType) const;
    void decode(eLogicalMEId&, KeyerIDType&, TELightIDType&, TELightMatteIDType&) const;
    // 123 kDIDTEMatte
    CDeviceID(eLogicalMEId, KeyerIDType, TEMatteIDType);
    uint32_t encode(eLogicalMEId, KeyerIDType, TEMatteIDType) const;
    void decode(eLogicalMEId&, KeyerIDType&, TEMatteIDType&) const;
    // 124 kDIDPBus2PortParams
    CDeviceID(ePBus2PortParams);
    uint32_t encode(ePBus2PortParams) const;
    void decode(ePBus2PortParams&) const;
    // 125 kDIDImageStore
    CDeviceID(eImageStoreChannelType, eImageStoreType);
    uint32_t encode(eImageStoreChannelType, eImageStoreType) const;
    void decode(eImageStoreChannelType&, eImageStoreType&) const;
    CDeviceID(eImageStoreChannelType, eImageStoreType, eSystemModel);
    // Kind 125 has three layouts: channel and type, the same with a system model, and the type
    // alone. All have the same top byte, and a value read with the longer decoders when it was
    // built from the type alone has no channel to give.
    uint32_t encode(eImageStoreChannelType, eImageStoreType, eSystemModel) const;
    void decode(eImageStoreChannelType&, eImageStoreType&, eSystemModel&) const;
    CDeviceID(eImageStoreType);
    uint32_t encode(eImageStoreType) const;
    void decode(eImageStoreType&) const;
    // 126 kDIDMatchDefSource
    CDeviceID(eMatchDefSource);
    uint32_t encode(eMatchDefSource) const;
    void decode(eMatchDefSource&) const;
    // 127 kDIDMatchDef
    CDeviceID(eMatchDef, eEMemLevel);
    // eMatchDefSource, eMatchDef and eMatchDefEmem are three types, for kinds 126, 127 and 159.
    // The last two both take a level, so the first argument alone keeps them apart; the same holds
    // for the set definition kinds 130 and 160.
    uint32_t encode(eMatchDef, eEMemLevel) const;
    void decode(eMatchDef&, eEMemLevel&) const;
    // 129 kDIDSetDefConfig
    CDeviceID(eSetDefConfig);
    uint32_t encode(eSetDefConfig) const;
    void decode(eSetDefConfig&) const;
    // 130 kDIDSetDef
    CDeviceID(eSetDefID, eEMemLevel);
    uint32_t encode(eSetDefID, eEMemLevel) const;
    void decode(eSetDefID&, eEMemLevel&) const;
    // 131 kDIDSurfaceEMemLevel
    CDeviceID(CtrlSurfaceIDType, eEMemLevels);
    uint32_t encode(CtrlSurfaceIDType, eEMemLevels) const;
    void decode(CtrlSurfaceIDType&, eEMemLevels&) const;
    // 132 kDIDEMemSublevel
    CDeviceID(eEMemPortals, eEMemSublevelType, unsigned short);
    // Kinds 132 and 133 end in a plain unsigned short, to which a larger integer converts by
    // losing its upper bits: 70000 arrives as 4464. The first type decides between the two kinds,
    // portals here and levels there.
    uint32_t encode(eEMemPortals, eEMemSublevelType, unsigned short) const;
    void decode(eEMemPortals&, eEMemSublevelType&, unsigned short&) const;
    // 133 kDIDDefEMemLevels
    CDeviceID(eEMemLevels, eEMemSublevelType, unsigned short);
    uint32_t encode(eEMemLevels, eEMemSublevelType, unsigned short) const;
    void decode(eEMemLevels&, eEMemSublevelType&, unsigned short&) const;
    // 134 kDIDSurfacePanelGlobalButtons
    CDeviceID(ePanelGlobalButtons);
    uint32_t encode(ePanelGlobalButtons) const;
    void decode(ePanelGlobalButtons&) const;
    // 135 kDIDSurfacePanelStripeMEBusses
    CDeviceID(eLogicalMEId, ePanelStripeMEBusses);
    uint32_t encode(eLogicalMEId, ePanelStripeMEBusses) const;
    void decode(eLogicalMEId&, ePanelStripeMEBusses&) const;
    // 136 kDIDSurfacePanelMapping
    CDeviceID(ButtonMappingIDType, CrossbarTypes);
    // Kind 38 has a button in the place of the crossbar, and kind 137 has both, crossbar first.
    uint32_t encode(ButtonMappingIDType, CrossbarTypes) const;
    void decode(ButtonMappingIDType&, CrossbarTypes&) const;
    // 137 kDIDSurfacePanelMappingButton
    CDeviceID(ButtonMappingIDType, CrossbarTypes, CButtonID);
    uint32_t encode(ButtonMappingIDType, CrossbarTypes, CButtonID) const;
    void decode(ButtonMappingIDType&, CrossbarTypes&, CButtonID&) const;
    // 138 kDIDSurfacePanelOffsets
    CDeviceID(PanelStripes, PanelStripeButtonRows, ePanelShiftLevels);
    uint32_t encode(PanelStripes, PanelStripeButtonRows, ePanelShiftLevels) const;
    void decode(PanelStripes&, PanelStripeButtonRows&, ePanelShiftLevels&) const;
    // 139 kDIDEMemPortals
    CDeviceID(eEMemPortals, SuiteIDType);
    // An eEMemPortals value leads this layout and also kind 132; the type that follows it
    // separates a suite from a sublevel.
    uint32_t encode(eEMemPortals, SuiteIDType) const;
    void decode(eEMemPortals&, SuiteIDType&) const;
    // 140 kDIDImageStoreInputBus
    CDeviceID(eImageStoreChannelType, AuxVideoVideoKeyBusIDType, BusIDType, eEMemLevel);
    // Kinds 66 and 140 both begin with a channel and end with a level. Here an aux bus and a
    // BusIDType stand between them instead of one input type.
    uint32_t encode(eImageStoreChannelType, AuxVideoVideoKeyBusIDType, BusIDType, eEMemLevel) const;
    void decode(eImageStoreChannelType&, AuxVideoVideoKeyBusIDType&, BusIDType&, eEMemLevel&) const;
    // 141 kDIDCueDevice
    CDeviceID(SuiteIDType, eDeviceSelectIDType);
    uint32_t encode(SuiteIDType, eDeviceSelectIDType) const;
    void decode(SuiteIDType&, eDeviceSelectIDType&) const;
    // 142 kDIDCue
    CDeviceID(eCueObjectType, SuiteIDType, eEMemLevel);
    // The suite sits in the middle here, while in kind 141 it comes first and the device selection
    // follows.
    uint32_t encode(eCueObjectType, SuiteIDType, eEMemLevel) const;
    void decode(eCueObjectType&, SuiteIDType&, eEMemLevel&) const;
    // 143 kDIDBusLinking
    CDeviceID(eBusLinkingBusType, eBus);
    uint32_t encode(eBusLinkingBusType, eBus) const;
    void decode(eBusLinkingBusType&, eBus&) const;
    // 144 kDIDTEKeyerTransform
    CDeviceID(eLogicalMEId, TEChannelIDType, eEMemLevel);
    // Has a channel directly under an M/E; in kinds 22 and 23 the channel belongs to a transform
    // engine number instead.
    uint32_t encode(eLogicalMEId, TEChannelIDType, eEMemLevel) const;
    void decode(eLogicalMEId&, TEChannelIDType&, eEMemLevel&) const;
    // 145 kDIDMETransition
    CDeviceID(eLogicalMEId, eMEPartitionType, unsigned long, eEMemLevel);
    // The third argument is a plain unsigned long, so the compiler takes any integer. The four
    // fields share 24 bits, so a large number cannot survive encoding whole; keep it small enough
    // to come back from decode.
    uint32_t encode(eLogicalMEId, eMEPartitionType, unsigned long, eEMemLevel) const;
    // The third variable has to be an unsigned long; a uint32_t does not bind where it is another
    // type.
    void decode(eLogicalMEId&, eMEPartitionType&, unsigned long&, eEMemLevel&) const;
    // 146 kDIDKeyerWipes
    CDeviceID(eLogicalMEId, KeyerIDType, eKeyerWipeGen, eEMemLevel);
    // Kinds 146, 170 and 173 share M/E, keyer and level, and the third type separates them. The
    // level is required: without it no layout with these third types matches.
    uint32_t encode(eLogicalMEId, KeyerIDType, eKeyerWipeGen, eEMemLevel) const;
    void decode(eLogicalMEId&, KeyerIDType&, eKeyerWipeGen&, eEMemLevel&) const;
    // 147 kDIDMachineControl
    CDeviceID(eMachineControlObjectType);
    uint32_t encode(eMachineControlObjectType) const;
    void decode(eMachineControlObjectType&) const;
    // 148 kDIDMachineControlMapper
    CDeviceID(eMachineControlMapperObjectType, CInstanceID);
    // The object type here differs from the one of kind 147, which has no instance number.
    uint32_t encode(eMachineControlMapperObjectType, CInstanceID) const;
    void decode(eMachineControlMapperObjectType&, CInstanceID&) const;
    // 149 kDIDSurfacePanelMachineCntrlAssignments
    CDeviceID(PanelMachineControlDeviceSlots);
    uint32_t encode(PanelMachineControlDeviceSlots) const;
    void decode(PanelMachineControlDeviceSlots&) const;
    // 150 kDIDSourceRules
    CDeviceID(eSourceRulesObjectType);
    uint32_t encode(eSourceRulesObjectType) const;
    void decode(eSourceRulesObjectType&) const;
    // 151 kDIDCacheManager
    CDeviceID(eImageManager);
    uint32_t encode(eImageManager) const;
    void decode(eImageManager&) const;
    // 152 kDIDTallyCameraColor
    CDeviceID(eTallyCameraColor, eTallyCalcID);
    // The color leads and the tally number follows. Kind 88 starts with the same tally type and
    // adds an instance number.
    uint32_t encode(eTallyCameraColor, eTallyCalcID) const;
    void decode(eTallyCameraColor&, eTallyCalcID&) const;
    // 153 kDIDCameraSource
    CDeviceID(eCameraID);
    uint32_t encode(eCameraID) const;
    void decode(eCameraID&) const;
    // 154 kDIDBusLinkingLevel
    CDeviceID(eBusLinkingLevel, eEMemLevel);
    uint32_t encode(eBusLinkingLevel, eEMemLevel) const;
    void decode(eBusLinkingLevel&, eEMemLevel&) const;
    // 155 kDIDExtLevelProxy
    CDeviceID(eLogicalMEId, bool, eMEPartitionType, eEMemLevel);
    // Integers and unscoped enums convert to bool, so a wrong second argument can still compile
    // and be taken as true or false. Pass a real bool here.
    uint32_t encode(eLogicalMEId, bool, eMEPartitionType, eEMemLevel) const;
    // The bool is passed by value and so cannot carry a result back. It keeps this overload
    // distinct from the other M/E decoders; the other three arguments are the outputs.
    void decode(eLogicalMEId&, bool, eMEPartitionType&, eEMemLevel&) const;
    // 156 kDIDAuxBusClipStoreChannel
    CDeviceID(eAuxBusClipStoreSelect, AuxVideoVideoKeyBusIDType, eClipStoreChannelID, SuiteIDType);
    // Four fields with the channel before the suite. Kind 117 has the aux bus in the same place
    // but no channel, and another type at the front.
    uint32_t encode(eAuxBusClipStoreSelect, AuxVideoVideoKeyBusIDType, eClipStoreChannelID,
                    SuiteIDType) const;
    void decode(eAuxBusClipStoreSelect&, AuxVideoVideoKeyBusIDType&, eClipStoreChannelID&,
                SuiteIDType&) const;
    // 157 kDIDCameraConfigEMem
    CDeviceID(eCameraConfigEmemObjectType, eEMemLevel);
    uint32_t encode(eCameraConfigEmemObjectType, eEMemLevel) const;
    void decode(eCameraConfigEmemObjectType&, eEMemLevel&) const;
    // 158 kDIDTECornerPin
    CDeviceID(eLogicalMEId, KeyerIDType, TECornerPinType);
    uint32_t encode(eLogicalMEId, KeyerIDType, TECornerPinType) const;
    void decode(eLogicalMEId&, KeyerIDType&, TECornerPinType&) const;
    // 159 kDIDMatchDefEmem
    CDeviceID(eMatchDefEmem, eEMemLevel);
    uint32_t encode(eMatchDefEmem, eEMemLevel) const;
    void decode(eMatchDefEmem&, eEMemLevel&) const;
    // 160 kDIDSetDefEmem
    CDeviceID(eSetDefEmem, eEMemLevel);
    uint32_t encode(eSetDefEmem, eEMemLevel) const;
    void decode(eSetDefEmem&, eEMemLevel&) const;
    // 162 kDIDMEBkgdPath
    CDeviceID(eLogicalMEId, BkgdIDType, ePathGroupMEBkgd);
    uint32_t encode(eLogicalMEId, BkgdIDType, ePathGroupMEBkgd) const;
    void decode(eLogicalMEId&, BkgdIDType&, ePathGroupMEBkgd&) const;
    // 163 kDIDPhysicalME
    CDeviceID(ePhysicalMEId);
    // Physical M/Es have a type of their own. CDeviceID(kLogicalME1) does not end up here but
    // meets the deleted template, because no one-argument constructor takes an eLogicalMEId.
    uint32_t encode(ePhysicalMEId) const;
    void decode(ePhysicalMEId&) const;
    // 164 kDIDMEBkgdTEPath
    CDeviceID(eLogicalMEId, BkgdIDType, ePathGroupTE);
    uint32_t encode(eLogicalMEId, BkgdIDType, ePathGroupTE) const;
    void decode(eLogicalMEId&, BkgdIDType&, ePathGroupTE&) const;
    // 165 kDIDMEBkgdPathXpanded
    CDeviceID(eLogicalMEId, BkgdIDType, ePathGroupMEKeyer);
    // Reuses the path group type of kind 77 with a background instead of a keyer. Code that
    // handles an ePathGroupMEKeyer must look at the kind to know which of the two it belongs to.
    uint32_t encode(eLogicalMEId, BkgdIDType, ePathGroupMEKeyer) const;
    void decode(eLogicalMEId&, BkgdIDType&, ePathGroupMEKeyer&) const;
    // 166 kDIDTELightBkgd
    CDeviceID(eLogicalMEId, BkgdIDType, TELightIDType);
    // Kinds 166, 167, 168 and 169 are the background counterparts of the keyer kinds 121, 122, 158
    // and 123. The numbers do not run in parallel, so one cannot be computed from the other by a
    // fixed offset.
    uint32_t encode(eLogicalMEId, BkgdIDType, TELightIDType) const;
    void decode(eLogicalMEId&, BkgdIDType&, TELightIDType&) const;
    // 167 kDIDTELightMatteBkgd
    CDeviceID(eLogicalMEId, BkgdIDType, TELightIDType, TELightMatteIDType);
    uint32_t encode(eLogicalMEId, BkgdIDType, TELightIDType, TELightMatteIDType) const;
    void decode(eLogicalMEId&, BkgdIDType&, TELightIDType&, TELightMatteIDType&) const;
    // 168 kDIDTECornerPinBkgd
    CDeviceID(eLogicalMEId, BkgdIDType, TECornerPinType);
    uint32_t encode(eLogicalMEId, BkgdIDType, TECornerPinType) const;
    void decode(eLogicalMEId&, BkgdIDType&, TECornerPinType&) const;
    // 169 kDIDTEMatteBkgd
    CDeviceID(eLogicalMEId, BkgdIDType, TEMatteIDType);
    uint32_t encode(eLogicalMEId, BkgdIDType, TEMatteIDType) const;
    void decode(eLogicalMEId&, BkgdIDType&, TEMatteIDType&) const;
    // 170 kDIDKeyerResizer
    CDeviceID(eLogicalMEId, KeyerIDType, eResizerType, eEMemLevel);
    // The resizer with a level is kind 170 for a keyer, 171 for a background and 174 for a
    // partition. The matching path kinds, 175, 176 and 177, have a path group and no level.
    uint32_t encode(eLogicalMEId, KeyerIDType, eResizerType, eEMemLevel) const;
    void decode(eLogicalMEId&, KeyerIDType&, eResizerType&, eEMemLevel&) const;
    // 171 kDIDBkgdResizer
    CDeviceID(eLogicalMEId, BkgdIDType, eResizerType, eEMemLevel);
    uint32_t encode(eLogicalMEId, BkgdIDType, eResizerType, eEMemLevel) const;
    void decode(eLogicalMEId&, BkgdIDType&, eResizerType&, eEMemLevel&) const;
    // 172 kDIDEthernetTally
    CDeviceID(eEthernetTallyID);
    uint32_t encode(eEthernetTallyID) const;
    void decode(eEthernetTallyID&) const;
    // 173 kDIDDualKeyWipeEMems
    CDeviceID(eLogicalMEId, KeyerIDType, eDualKeyWipeID, eEMemLevel);
    uint32_t encode(eLogicalMEId, KeyerIDType, eDualKeyWipeID, eEMemLevel) const;
    void decode(eLogicalMEId&, KeyerIDType&, eDualKeyWipeID&, eEMemLevel&) const;
    // 174 kDIDGlobalResizer
    CDeviceID(eLogicalMEId, eMEPartitionType, eResizerType, eEMemLevel);
    uint32_t encode(eLogicalMEId, eMEPartitionType, eResizerType, eEMemLevel) const;
    void decode(eLogicalMEId&, eMEPartitionType&, eResizerType&, eEMemLevel&) const;
    // 175 kDIDMEKeyerResizerPath
    CDeviceID(eLogicalMEId, KeyerIDType, ePathGroupMEResizer);
    uint32_t encode(eLogicalMEId, KeyerIDType, ePathGroupMEResizer) const;
    void decode(eLogicalMEId&, KeyerIDType&, ePathGroupMEResizer&) const;
    // 176 kDIDMEBkgdResizerPath
    CDeviceID(eLogicalMEId, BkgdIDType, ePathGroupMEResizer);
    uint32_t encode(eLogicalMEId, BkgdIDType, ePathGroupMEResizer) const;
    void decode(eLogicalMEId&, BkgdIDType&, ePathGroupMEResizer&) const;
    // 177 kDIDMEPartitionResizerPath
    CDeviceID(eLogicalMEId, eMEPartitionType, ePathGroupMEResizer);
    uint32_t encode(eLogicalMEId, eMEPartitionType, ePathGroupMEResizer) const;
    void decode(eLogicalMEId&, eMEPartitionType&, ePathGroupMEResizer&) const;
    // 178 kDIDEMemTrigger
    CDeviceID(eEmbedMacroSublevelID, eEMemLevel);
    uint32_t encode(eEmbedMacroSublevelID, eEMemLevel) const;
    void decode(eEmbedMacroSublevelID&, eEMemLevel&) const;
    // 179 kDIDEnd
    CDeviceID(eSuitePref, eMachineControlObjectType);
    // The only layout with an eSuitePref and a machine control object; kinds 33 and 147 hold one
    // of the two each.
    uint32_t encode(eSuitePref, eMachineControlObjectType) const;
    void decode(eSuitePref&, eMachineControlObjectType&) const;

    // Decoders shared by several kinds.
    void decode(CInstanceID& instance) const;
    // Gives the channel alone, so a caller that handles several image store kinds needs no
    // variable for the field after it.
    void decode(eImageStoreChannelType& channel) const;
    // For callers that want component and suite but not the third field of the long layout of kind
    // 1.
    void decode(eSystemComponents& component, SuiteIDType& suite) const;
    // Has no output for a field in between, such as the keyer of kind 8 or the partition of kind
    // 3. As with the other decoders, a value of a kind without these fields is not reported.
    void decode(eLogicalMEId& me, eEMemLevel& level) const;
    void decode(AuxVideoVideoKeyBusIDType& aux, BusIDType& bus) const;

    // Derivations: the identifier of a sub-object from its parent's. A parent
    // of a kind the derivation does not take gives 0.
    CDeviceID(CDeviceID parent, eMEPartitionType value);
    // The parent is passed by value and stays as it was; the new object receives the result. A
    // number works as a parent too, because it converts to CDeviceID. Since a refused parent gives
    // 0, which isValid accepts, compare the result with 0.
    CDeviceID(CDeviceID parent, BkgdIDType value);
    // The parent's kind matters and not only its M/E: check the result even if the parent does
    // contain an M/E field.
    CDeviceID(CDeviceID parent, KeyerIDType value);
    CDeviceID(CDeviceID parent, TECornerPinType value);
    CDeviceID(CDeviceID parent, TELightIDType value);
    CDeviceID(CDeviceID parent, TELightMatteIDType value);
    CDeviceID(CDeviceID parent, TEMatteIDType value);
    CDeviceID(CDeviceID parent, AuxVideoVideoKeyBusIDType value);
    // Layouts with a BusIDType are kinds 9, 25 and 140, so the value says nothing about the owner;
    // the parent has to be the right keyer or aux object.
    CDeviceID(CDeviceID parent, BusIDType value);
    // A mask occurs in kinds 5, 10 and 89, under a background, a keyer and a delegate keyer.
    CDeviceID(CDeviceID parent, MaskIDType value);
    // A matte occurs in kinds 6, 11 and 16, and with a color in 7, 12 and 17. Passing the M/E
    // where its keyer was meant therefore concerns a different object.
    CDeviceID(CDeviceID parent, MatteIDType value);
    // Eight layouts end in a color: 7, 12, 13, 17, 20, 50, 55 and 57. The parent must already
    // identify the exact matte, wipe or generator that owns the color.
    CDeviceID(CDeviceID parent, ColorIDType value);
    CDeviceID(CDeviceID parent, CKPriSecType value);
    // A wipe generator occurs in kinds 15, 40 and 82, with a level, under a delegate and with a
    // path group.
    CDeviceID(CDeviceID parent, WipeGenIDType value);
    CDeviceID(CDeviceID parent, AutoTransIDType value);
    // The channel belongs to an engine in kinds 22 and 23 but to an M/E in 144.
    CDeviceID(CDeviceID parent, TEChannelIDType value);
    CDeviceID(CDeviceID parent, TEBusIDType value);
    CDeviceID(CDeviceID parent, MatteKeyerButtonType value);
    CDeviceID(CDeviceID parent, PatternIDType value);
    CDeviceID(CDeviceID parent, CtrlPointIDType value);
    // The CSourceID has to be written out at the call, as its constructor is explicit; a bare
    // number as second argument does not become a source.
    CDeviceID(CDeviceID parent, CSourceID value);
    CDeviceID(CDeviceID parent, eLogicalMEId value);
    CDeviceID(CDeviceID parent, CAuxPanelID value);
    CDeviceID(CDeviceID parent, eKeyerWashGen value);
    // Needs the partition as well as the M/E, since each transition wipe layout has both before
    // the wipe.
    CDeviceID(CDeviceID parent, eTransWipe value);
    CDeviceID(CDeviceID parent, BkgdBusIDType value);
    CDeviceID(CDeviceID parent, BkgdBusPairIDType value);
    CDeviceID(CDeviceID parent, ComplexWipeGenIDType value);
    // Many kinds end in a level, so this overload is about giving the same object at a chosen
    // level and the parent decides which object that is.
    CDeviceID(CDeviceID parent, eEMemLevel value);
    // A resizer exists under a keyer, a background and a partition, as kinds 170, 171 and 174.
    CDeviceID(CDeviceID parent, eResizerType value);
    CDeviceID(CDeviceID parent, eTransWipeGenType value);
    CDeviceID(CDeviceID parent, eBkgdGenMatteGen value);
    CDeviceID(CDeviceID parent, eMEPGMOutputType value);
    // A button number occurs in kinds 38, 71 and 137, each under a mapping. The number alone does
    // not identify a button.
    CDeviceID(CDeviceID parent, CButtonID value);
    CDeviceID(CDeviceID parent, CtrlSurfaceIDType value);
    // A trigger occurs in kinds 60, 93 and 94, under a device number, a profile number and a
    // configuration number.
    CDeviceID(CDeviceID parent, ePBus2Trigger value);
    CDeviceID(CDeviceID parent, eMEBusIDType value);
    // The only derivation with two values after the parent; both must be given even if only the
    // mapping differs between calls.
    CDeviceID(CDeviceID parent, eRemAuxMappingType value, eAuxBusDelegSection section);
    CDeviceID(CDeviceID parent, eAuxBusDelegationButton value);
    CDeviceID(CDeviceID parent, eEfxSendExternalBusType value);
    // Kinds 82 and 90 end in this path group, the first under a wipe generator and the second
    // under a keyer.
    CDeviceID(CDeviceID parent, ePathGroupMEWipeGen value);
    CDeviceID(CDeviceID parent, ePathGroupMEPartition value);
    CDeviceID(CDeviceID parent, ePathGroupMEPartitionTransWipe value);
    CDeviceID(CDeviceID parent, ePathGroupMEVideoProc value);
    CDeviceID(CDeviceID parent, ePathGroupMETE value);
    // Kinds 77 and 165 end in this group, so a keyer and a background can both lead to such a
    // path.
    CDeviceID(CDeviceID parent, ePathGroupMEKeyer value);
    // Kinds 175, 176 and 177 end in this group, for keyer, background and partition.
    CDeviceID(CDeviceID parent, ePathGroupMEResizer value);
    // No encode or decode overload takes this type, so a field of this type cannot be read back
    // from the result directly; decode it with the group type that belongs to the result's kind.
    CDeviceID(CDeviceID parent, ePathGroupKeyerBkgdPartition value);
    CDeviceID(CDeviceID parent, ePathGroupTE value);
    // Kinds 79, 80 and 86 end in this group, so the parent has to identify the wash generator down
    // to its last field.
    CDeviceID(CDeviceID parent, ePathGroupWashGen value);
    CDeviceID(CDeviceID parent, ePathGroupBkgdGenMatte value);
    CDeviceID(CDeviceID parent, ePathGroupBkgdGen value);
    CDeviceID(CDeviceID parent, eUserTransID value);
    CDeviceID(CDeviceID parent, FadeToBlackIDType value);
    // The suite is a field of kinds 1, 98, 111, 117, 139, 141, 142 and 156, in different
    // positions.
    CDeviceID(CDeviceID parent, SuiteIDType value);
    CDeviceID(CDeviceID parent, eImageStoreInputType value);
    CDeviceID(CDeviceID parent, eImageStoreOutputType value);
    CDeviceID(CDeviceID parent, eKeyerWipeGen value);
    // eDualKeyWipeID and eKeyerWipeGen both stand third after an M/E and a keyer, in kinds 173 and
    // 146; the type passed selects the derivation.
    CDeviceID(CDeviceID parent, eDualKeyWipeID value);

    // Field namers: the text of one field value. A value without a name gives
    // a placeholder ("XXX" and the like) and, for most types, a console line.
    static std::string longName(const eBusLinkingBusType& value);
    // Field namers are static and need no identifier. The overload follows from the static type of
    // the argument, so cast a raw number to its field type before the call.
    static std::string longName(const eBusLinkingLevel& value);
    static std::string longName(const AutoTransIDType& value);
    static std::string longName(const BkgdBusIDType& value);
    static std::string longName(const BkgdGenIDType& value);
    static std::string longName(const eMatchDefSource& value);
    static std::string longName(const eSetDefConfig& value);
    static std::string longName(const DelegateIDType& value);
    static std::string longName(const eClipStoreChannelID& value);
    static std::string longName(const eAuxBusClipStoreSelect& value);
    static std::string longName(const eAuxBusMappingPerSuite& value);
    static std::string longName(const eAuxBusSuiteGroup& value);
    static std::string longName(const eCopySwapObjID& value);
    static std::string longName(const eCpuType& value);
    static std::string longName(const eDveChannelOutType& value);
    static std::string longName(const eDveDeviceType& value);
    // Names one level; the overload for the plural type eEMemLevels is a separate namer further
    // down.
    static std::string longName(const eEMemLevel& value);
    static std::string longName(const eFrontBackType& value);
    static std::string longName(const EfxSendBusIDType& value);
    static std::string longName(const eGPIOutType& value);
    static std::string longName(const eSrcMachineObjectType& value);
    static std::string longName(const eMETransitionType& value);
    static std::string longName(const ePathGroupBkgdGen& value);
    static std::string longName(const ePathGroupBkgdGenMatte& value);
    static std::string longName(const ePathGroupMEPartitionTransWipe& value);
    static std::string longName(const ePathGroupWashGen& value);
    static std::string longName(const eRemAuxPanelDevice& value);
    static std::string longName(const eShotBoxID& value);
    static std::string longName(const eImageStoreInputType& value);
    static std::string longName(const eImageStoreOutputType& value);
    static std::string longName(const eSystemComponents& value);
    static std::string longName(const eSystemConfig& value);
    static std::string longName(const eTallyCalcID& value);
    static std::string longName(const eTallyRelayBlk& value);
    static std::string longName(const eTallyCameraColor& value);
    static std::string longName(const eTEParamDeleg& value);
    static std::string longName(const eTETargetSourceSpaceDeleg& value);
    static std::string longName(const FadeToBlackIDType& value);
    static std::string longName(const MatteKeyerButtonType& value);
    static std::string longName(const MatteMEButtonType& value);
    static std::string longName(const PatternIDType& value);
    static std::string longName(const ProtocolType& value);
    static std::string longName(const SerialPortIDType& value);
    static std::string longName(const TEBusIDType& value);
    static std::string longName(const TEMatteIDType& value);
    static std::string longName(const TransEngIDType& value);
    static std::string longName(const VTRIDType& value);
    static std::string longName(const eDeviceSelectIDType& value);
    static std::string longName(const eCueObjectType& value);
    static std::string longName(const eMachineControlObjectType& value);
    static std::string longName(const eMachineControlMapperObjectType& value);
    static std::string longName(const eCameraID& value);
    static std::string longName(const TECornerPinType& value);
    static std::string longName(const AuxVideoVideoKeyBusIDType& value);
    static std::string longName(const ComplexWipeGenIDType& value);
    static std::string longName(const CtrlPointIDType& value);
    static std::string longName(const eAuxBusDelegationButton& value);
    static std::string longName(const eBus& value);
    static std::string longName(const ePBus2DeviceConfigNumberType& value);
    static std::string longName(const ePBus2DeviceProfileNumberType& value);
    static std::string longName(const ePBus2NumberType& value);
    static std::string longName(const ePBus2PortParams& value);
    static std::string longName(const ePBus2Trigger& value);
    static std::string longName(const eRouterIDType& value);
    static std::string longName(const eTransWipe& value);
    static std::string longName(const eUserTransID& value);
    static std::string longName(const TELightIDType& value);
    // The number classes also have namers, so code that builds a text field by field can treat
    // them like the enum types.
    static std::string longName(const CInstanceID& value);
    static std::string longName(const CSourceID& value);
    static std::string longName(const CAuxPanelID& value);
    static std::string longName(const CEbsSrcNameID& value);
    static std::string longName(const CCfgOutputMapID& value);
    static std::string longName(const CButtonID& value);
    static std::string longName(const CSystemConfigDeviceID& value);
    static std::string longName(const CSuiteProfileDeviceID& value);
    static std::string longName(const CUserProfileDeviceID& value);
    static std::string longName(const CKeyDropConfigID& value);
    // An int converts equally well to short and to the bool of the whole-identifier overload,
    // which makes the call ambiguous. Pass a variable or cast of type short.
    static std::string longName(const short& value);
    static std::string longName(const GPINumberType& value);
    static std::string longName(const eMatchDef& value);
    static std::string longName(const eSetDefID& value);
    static std::string longName(const PanelMachineControlDeviceSlots& value);
    static std::string longName(const KeyerIDType& value);
    static std::string longName(const eKeyerWipe& value);
    static std::string longName(const WipeGenIDType& value);
    static std::string longName(const eEfxSendExternalBusType& value);
    static std::string longName(const SuiteIDType& value);
    static std::string longName(const ePhysicalMEId& value);
    static std::string longName(eMEincarnation value);
    static std::string longName(eKeyerIncarnation value);
    static std::string longName(const eMEPartitionType& value);
    static std::string longName(const CKPriSecType& value);
    static std::string longName(const CtrlSurfaceIDType& value);
    static std::string longName(const CtrlSurfaceIndex& value);
    static std::string longName(const BkgdIDType& value);
    static std::string longName(const BkgdBusPairIDType& value);
    static std::string longName(const BusIDType& value);
    static std::string longName(const eMEBusIDType& value);
    static std::string longName(const eMEPGMOutputType& value);
    static std::string longName(const ColorIDType& value);
    static std::string longName(const eBkgdGenMatteGen& value);
    static std::string longName(const eTransWipeGenType& value);
    static std::string longName(const eKeyerWashGen& value);
    static std::string longName(const MaskIDType& value);
    static std::string longName(const MatteIDType& value);
    static std::string longName(const TEChannelIDType& value);
    static std::string longName(const TELightMatteIDType& value);
    static std::string longName(const eExternalDeviceType& value);
    static std::string longName(const eRemAuxMappingType& value);
    static std::string longName(const ButtonMappingIDType& value);
    static std::string longName(const ePanelGlobalButtons& value);
    static std::string longName(const ePanelStripeMEBusses& value);
    static std::string longName(const CrossbarTypes& value);
    static std::string longName(const PanelStripes& value);
    static std::string longName(const PanelStripeButtonRows& value);
    static std::string longName(const ePanelShiftLevels& value);
    static std::string longName(const eAuxBusDelegSection& value);
    static std::string longName(const ePathGroupMEKeyer& value);
    static std::string longName(const ePathGroupMEResizer& value);
    static std::string longName(const ePathGroupMEPartition& value);
    static std::string longName(const ePathGroupMEBkgd& value);
    static std::string longName(const ePathGroupMETE& value);
    static std::string longName(const ePathGroupMEVideoProc& value);
    static std::string longName(const ePathGroupMEWipeGen& value);
    static std::string longName(const ePathGroupTE& value);
    static std::string longName(const eGpiOutputDeviceType& value);
    // The only field namer with a form flag. It has no default, so each caller has to choose the
    // form.
    static std::string longName(const eLogicalMEId& value, bool fullForm);
    static std::string longName(const eEMemLevels& value);
    static std::string longName(const eEMemPortals& value);
    // A sublevel is named together with its instance number, the same pair that ends kinds 132 and
    // 133.
    static std::string longName(const eEMemSublevelType& value, unsigned short instance);

    // Field display: the text of the field of the given type in did, or of
    // the passed value where the identifier does not carry one.
    static std::string display(const CDeviceID& did, eBusLinkingBusType type, eBus bus);
    // In these overloads the type of the second argument chooses the field to show. Its value can
    // matter too, so pass the real field value and not an arbitrary one.
    static std::string display(const CDeviceID& did, eBusLinkingLevel value);
    static std::string display(const CDeviceID& did, eMatchDefSource value);
    static std::string display(const CDeviceID& did, eMatchDef value);
    static std::string display(const CDeviceID& did, eSetDefConfig value);
    static std::string display(const CDeviceID& did, eSetDefID value);
    static std::string display(const CDeviceID& did, ePanelStripeMEBusses value);
    static std::string display(const CDeviceID& did, eMEBusIDType value);
    static std::string display(const CDeviceID& did, ButtonMappingIDType value);
    // CButtonID and CAuxPanelID have explicit constructors, so the call must build the object
    // itself; a plain number matches neither overload.
    static std::string display(const CDeviceID& did, CButtonID value);
    static std::string display(const CDeviceID& did, CAuxPanelID value);
    static std::string display(const CDeviceID& did, eLogicalMEId value);
    static std::string display(const CDeviceID& did, SuiteIDType suite);
    static std::string display(const CDeviceID& did, eMEPartitionType value);
    static std::string display(const CDeviceID& did, BkgdIDType value);
    static std::string display(const CDeviceID& did, MaskIDType value);
    static std::string display(const CDeviceID& did, MatteIDType value);
    static std::string display(const CDeviceID& did, ColorIDType value);
    static std::string display(const CDeviceID& did, eEfxSendExternalBusType value);
    static std::string display(const CDeviceID& did, KeyerIDType value);
    static std::string display(const CDeviceID& did, BusIDType value);
    static std::string display(const CDeviceID& did, CKPriSecType value);
    static std::string display(const CDeviceID& did, WipeGenIDType value);
    static std::string display(const CDeviceID& did, GPINumberType value);
    // Takes the plural type. A single eEMemLevel has a namer above but no overload in this set.
    static std::string display(const CDeviceID& did, eEMemLevels value);
    static std::string display(const CDeviceID& did, eDeviceSelectIDType value);
    static std::string display(const CDeviceID& did, eCueObjectType value);
    static std::string display(const CDeviceID& did, eMachineControlMapperObjectType value);
    static std::string display(const CDeviceID& did, eMachineControlObjectType value);
    static std::string display(const CDeviceID& did, CrossbarTypes value);
    static std::string display(const CDeviceID& did, PanelStripes value);
    static std::string display(const CDeviceID& did, PanelStripeButtonRows value);
    static std::string display(const CDeviceID& did, ePanelShiftLevels value);
    static std::string display(const CDeviceID& did, CtrlSurfaceIDType value);

private:
    // Private helper that returns text for the kind; the flag has the same name as the one of the
    // public longName.
    std::string kindText(bool displayForm) const;
};

// A plain CCPLDeviceID can be written with it as well: it converts to a temporary CDeviceID and so
// gets the kind name and fields, although its own display writes nothing.
std::ostream& operator<<(std::ostream& os, const CDeviceID& did);

// Field identifiers holding a whole DID, folded into a DID of their own kind.
class CSystemConfigDeviceID {
public:
    // The only one of the four wrappers with a default constructor. It leaves mDID undefined, so
    // an empty wrapper can be passed to decode. The other three need an identifier first, for
    // example CDeviceID().
    CSystemConfigDeviceID() {}
    // Explicit, so an identifier does not turn into a wrapper unasked and select the configuration
    // layout by accident.
    explicit CSystemConfigDeviceID(CDeviceID did) { mDID = did; }
    CDeviceID getDID() const { return mDID; }
    // Holds the inner identifier whole, all 32 bits. Folding drops bits 16-23, so after a trip
    // through a folded value 0x08123456 comes back as 0x08003456; compare wrappers with that in
    // mind.
    CDeviceID mDID;
};

class CSuiteProfileDeviceID {
public:
    // Same content as the other wrappers; the separate type is what directs a call to kind 100.
    explicit CSuiteProfileDeviceID(CDeviceID did) { mDID = did; }
    CDeviceID getDID() const { return mDID; }
    CDeviceID mDID;
};

class CUserProfileDeviceID {
public:
    // Directs a call to kind 101 through its type. An undefined identifier is accepted, so test
    // isValid before wrapping.
    explicit CUserProfileDeviceID(CDeviceID did) { mDID = did; }
    CDeviceID getDID() const { return mDID; }
    CDeviceID mDID;
};

class CKeyDropConfigID {
public:
    // Directs a call to kind 118 through its type.
    explicit CKeyDropConfigID(CDeviceID did) { mDID = did; }
    // Named getID here but getDID in the other three wrappers, and it returns the identifier
    // object, not the unsigned long that CDeviceID::getID gives. Templates over the four wrappers
    // have to allow for this.
    CDeviceID getID() const { return mDID; }
    CDeviceID mDID;
};

// Debug tracking hooks; they do nothing in this build.
void DEBUG_IOC_TRACK_DID(unsigned long did, const char* text);
// The count and types of the arguments separate the two overloads of this name; the extra number
// stands between identifier and text.
void DEBUG_IOC_TRACK_DID(unsigned long did, unsigned long value, const char* text);
void DEBUG_IOC_TRACK_DID_FAILED(unsigned long did, const char* text);
void DEBUG_IOC_TRACK_DID_ASSIGN(unsigned long did, const char* text1, const char* text2);
void DEBUG_IOC_TRACK_DID_ACCESSMAP(unsigned long did, const char* text1, const char* text2);
void DEBUG_IOC_TRACK_DID_ADD_ACCESSMAP(unsigned long did, unsigned long value, const char* text1,
                                       const char* text2);
