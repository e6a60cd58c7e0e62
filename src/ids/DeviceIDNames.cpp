// Field namers and field displays of device identifiers.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include "ids/DeviceID.h"
#include "ids/DeviceIDInternal.h"

using namespace did_detail;

namespace {

// Turns device identifiers and their field values into display text, in two layers. longName gives
// the text of a single value, from a name table or as a number, while display settles which value
// belongs to an identifier and hands it to longName. For many field types that choice is made by
// showField, which looks up the identifier's decodeType in a table of kinds. Values or kinds that
// cannot be shown are not thrown as errors: the caller gets a fallback text or an empty string, in
// many cases with an error line on standard output. The name tables are constant and indexed by
// value, so the order of their entries must match the numbering of the enumerations.
const char* const kBang = ")!";
// Like the suffix above, this closes the bracket that a message prefix leaves open. A prefix
// passed to errorLine should therefore end in "(" so that the value stands between the two.
const char* const kOutside = ") outside of boundary.";

// Prints prefix, value and suffix as one line and flushes it through std::endl. The value is a
// long long so that int, unsigned and 32-bit field values all fit unchanged. With 32 and kBang,
// the GPI prefix prints "CDeviceID::display: bad GPI input identifier (32)!".
void errorLine(const char* prefix, long long value, const char* suffix) {
    std::cout << prefix << value << suffix << std::endl;
}

// Text of value from a table starting at first; a missing entry gives the
// fallback and, when prefix is set, an error line.
template <class E, std::size_t N>
std::string named(const E& value, int first, const char* const (&names)[N], const char* fallback,
                  const char* prefix, const char* suffix) {
    // Widening to a signed type first lets tables that start at -1 and values below the start be
    // compared without unsigned wrap-around.
    const long long v = static_cast<long long>(value);
    // N comes from the array itself, so adding a name at the end extends the accepted range by
    // one. Both limits have to be tested before names is indexed. With first = 1 and four names,
    // values 1 to 4 reach indexes 0 to 3, while 0 and 5 take the fallback.
    if (v >= first && v < first + static_cast<long long>(N) && names[v - first] != nullptr) {
        return names[v - first];
    }
    // A null prefix marks types for which a missing name is an ordinary case. The suffix is then
    // not used, although the callers still pass one.
    if (prefix != nullptr) {
        errorLine(prefix, v, suffix);
    }
    // The fallback is returned whether or not a line was printed, so callers get a text for any
    // value and cannot tell a failure except by comparing that text.
    return fallback;
}

// Returning the empty string from here lets a display method report and leave in one statement.
// The message carries the kind in decimal, not the whole identifier.
std::string badDecodeType(const CDeviceID& did) {
    errorLine("CDeviceID::display: bad decodeType (", did.decodeType(), kBang);
    return std::string();
}

std::string heldID(const CDeviceID& did) {
    // snprintf writes at most 16 bytes including the terminator, which leaves room for "0x" and up
    // to 13 hexadecimal digits.
    char text[16];
    // The identifier is printed raw, in lower-case hexadecimal without leading zeros, so 0x00ab
    // becomes "0xab". Its fields are not decoded here.
    std::snprintf(text, sizeof text, "0x%lx", did.getID());
    return text;
}

// Position is value: these texts count from 1 while the enumeration is read from 0, so value 0
// shows as "1" and value 5 as "6". Value 6 is past the end and gives "XXX" with an error line.
const char* const kKeyerIDTypeNames[] = {"1", "2", "3", "4", "5", "6"};
// Two runs of six share one table. Values 0 to 5 show as "1" to "6", and values 6 to 11 as "S1" to
// "S6", so value 8 is "S3".
const char* const keKeyerWipeNames[] = {"1",  "2",  "3",  "4",  "5",  "6",
                                        "S1", "S2", "S3", "S4", "S5", "S6"};
const char* const kWipeGenIDTypeNames[] = {"1", "2", "3", "4"};
// Used with a first value of 1, so here the text equals the number: value 1 is "1" and value 4 is
// "4". Value 0 counts as bad, unlike in the neighbouring tables.
const char* const keEfxSendExternalBusTypeNames[] = {"1", "2", "3", "4"};
const char* const kSuiteIDTypeNames[] = {"1", "2", nullptr, "None"};
// Values outside 0 to 8 show as "kMESlotNone" without an error line, because this type is used
// with a null prefix.
const char* const kePhysicalMEIdNames[] = {
    "kPhysicalMEId_MEA1", "kPhysicalMEId_MEA2", "kPhysicalMEId_MEB1",
    "kPhysicalMEId_MEB2", "kPhysicalMEId_ME91", "kPhysicalMEId_MEC1",
    "kPhysicalMEId_MEC2", "kPhysicalMEId_MED1", "kMESlotAD2"};
// The first entry belongs to value -1, as longName passes -1 as the start. An entry put in front
// would shift each later name by one value.
const char* const keMEincarnationNames[] = {"kNoIncarnation", "kFullME", "kHalfME", "kEDPM",
                                            "kME90HW"};
// Starts at value -1 too, so "kFullKeyer" is value 0 and "kNoESKeyer" is value 3.
const char* const keKeyerIncarnationNames[] = {"kNoKeyerIncarnate", "kFullKeyer", "kSimpleKeyer",
                                               "kEDPMChannel", "kNoESKeyer"};
const char* const keMEPartitionTypeNames[] = {"Primary", "Secondary"};
const char* const kCKPriSecTypeNames[] = {"Primary", "Secondary"};
const char* const kCtrlSurfaceIDTypeNames[] = {"1A", "1B", "2A", "2B", "All"};
const char* const kCtrlSurfaceIndexNames[] = {"A", "B"};
// The two utility backgrounds follow the four lettered ones directly, so value 3 is "D" and value
// 4 is "U1". The same order is used when an E-MEM sublevel casts its instance to BkgdIDType.
const char* const kBkgdIDTypeNames[] = {"A", "B", "C", "D", "U1", "U2"};
const char* const kBkgdBusPairIDTypeNames[] = {"A/B", "C/D", "U1/U2", "All"};
const char* const kBusIDTypeNames[] = {"Cut", "Fill", "SecondVideo", "All"};
// Slot 0 holds "None", so the keys keep their own numbers: value 1 is "Key1" and value 6 is
// "Key6". The backgrounds follow from value 7, "BkgdA", to value 12, "BkgdU2".
const char* const keMEBusIDTypeNames[] = {"None",  "Key1",   "Key2",  "Key3",  "Key4",
                                          "Key5",  "Key6",   "BkgdA", "BkgdB", "BkgdC",
                                          "BkgdD", "BkgdU1", "BkgdU2"};
// Four outputs come first, then their previews in the same order, so a preview lies four places
// after its output: "B" is 1 and "PvwB" is 5. "Pvw2" at 8 stands outside that pattern.
const char* const keMEPGMOutputTypeNames[] = {"A",    "B",    "C",    "D",   "PvwA",
                                              "PvwB", "PvwC", "PvwD", "Pvw2"};
const char* const kColorIDTypeNames[] = {"Base", "Wash"};
const char* const keBkgdGenMatteGenNames[] = {"Matte", "Wash"};
const char* const keTransWipeGenTypeNames[] = {"Wash", "Matte", "All"};
const char* const keKeyerWashGenNames[] = {"Fill", "Preset Pattern Borderline"};
const char* const kMaskIDTypeNames[] = {"Force Mask", "Inhibit Mask"};
const char* const kMatteIDTypeNames[] = {"Fill", "Border", "Borderline"};
const char* const kTEChannelIDTypeNames[] = {"Ch1", "Ch2", "Ch3", "Ch4", "Ch5",  "Ch6",
                                             "ChA", "ChB", "ChC", "ChD", "ChU1", "ChU2"};
const char* const kTELightMatteIDTypeNames[] = {"Light Color", "Flare Color", "All"};
// "PBus" stands at both 3 and 10, so the text alone does not tell which value it came from. Code
// that needs the type back must keep the value.
const char* const keExternalDeviceTypeNames[] = {
    "None", "DVE",        "Editor",         "PBus",  "Midi", "ME1 Portal",
    "Vtr",  "Remote Aux", "Source Machine", "Tally", "PBus", "Remote Aux Control",
    "All"};
const char* const keRemAuxMappingTypeNames[] = {"Button", "Joy Stick Override", "Shift Preference"};
const char* const kButtonMappingIDTypeNames[] = {"ME 1", "ME 2", "ME 3",
                                                 "ME 5", "Pgm",  "Aux Panel"};
// The six keys fill values 0 to 5 and the remaining functions run on to value 16. Inserting a name
// in the middle would relabel the buttons after it.
const char* const kePanelGlobalButtonsNames[] = {"Key1",
                                                 "Key2",
                                                 "Key3",
                                                 "Key4",
                                                 "Key5",
                                                 "Key6",
                                                 "Aux",
                                                 "Aux Delegation",
                                                 "E-MEM",
                                                 "Keypad",
                                                 "Macro",
                                                 "Router",
                                                 "Router Delegation",
                                                 "Image Store Del",
                                                 "Clip Store Del",
                                                 "eDpm Delegation",
                                                 "Pvw Pri Delegation"};
const char* const kePanelStripeMEBussesNames[] = {"PgmA",  "PgmB",  "kPgmC",
                                                  "kPgmD", "Util1", "Util2"};
const char* const kCrossbarTypesNames[] = {"35 button", "25 button", "15 button"};
const char* const kPanelStripesNames[] = {"Panel Stripe 1", "Panel Stripe 2", "Panel Stripe 3",
                                          "Panel Stripe 4", "Panel Stripe Aux"};
const char* const kPanelStripeButtonRowsNames[] = {"1st button row", "2nd button row",
                                                   "3rd button row", "4th button row"};
const char* const kePanelShiftLevelsNames[] = {"1st shift level", "2nd shift level",
                                               "3rd shift level", "4th shift level"};
const char* const keAuxBusDelegSectionNames[] = {"Upper & ME Stripe Delegation",
                                                 "Lower Delegation"};
// Names are in value order, not grouped by subject: "Simple Wipe" is 0 but "Keyer Simple Wipe 2"
// is 21, and DPM entries appear in several places. Sorting or regrouping the list would change
// what the values show.
const char* const kePathGroupMEKeyerNames[] = {"Simple Wipe",
                                               "Preset Pattern Size",
                                               "Preset Pattern Border",
                                               "Skew",
                                               "DPM Crop",
                                               "DPM Motion Detection",
                                               "DPM Shadow",
                                               "DPM Blur",
                                               "Secondary",
                                               "DPM Mirror",
                                               "Keyer Setup",
                                               "Keyer Opacity",
                                               "Keyer Borderline",
                                               "Box Generator",
                                               "Chroma Key",
                                               "DPM Glow",
                                               "DPM Defocus",
                                               "DPM Output Recursive",
                                               "DPM Corner Pin",
                                               "Outside DPM Borders",
                                               "Keyer Resizer",
                                               "Keyer Simple Wipe 2"};
const char* const kePathGroupMEResizerNames[] = {"Resizer Locate", "Resizer Aspect",
                                                 "Resizer Crop",   "Resizer Edge Pin",
                                                 "Resizer Border", "Resizer Bkgd Color"};
const char* const kePathGroupMEPartitionNames[] = {"Main Ramp", "Partition Resizer"};
// The single entry belongs to value 1, since the type is used with a first value of 1. Value 0
// gives "XXX" and an error line.
const char* const kePathGroupMEBkgdNames[] = {"Bkgd Resizer"};
// Three general entries precede the keyers, so DPM keyer n lies at n + 2 (keyer 1 at 3, keyer 6 at
// 8). The backgrounds start at 9.
const char* const kePathGroupMETENames[] = {
    "Define DPM",  "DPM Primary Global", "DPM Secondary Global", "DPM Keyer 1", "DPM Keyer 2",
    "DPM Keyer 3", "DPM Keyer 4",        "DPM Keyer 5",          "DPM Keyer 6", "DPM Bkgd A",
    "DPM Bkgd B",  "DPM Bkgd C",         "DPM Bkgd D",           "DPM Bkgd U1", "DPM Bkgd U2"};
// A single general entry comes first here, so keyer n lies at n, unlike in the table above.
// Background A is 7 and "Video Proc Util1" is 11.
const char* const kePathGroupMEVideoProcNames[] = {
    "Define Video Proc",       "Video Proc Keyer1",       "Video Proc Keyer2",
    "Video Proc Keyer3",       "Video Proc Keyer4",       "Video Proc Keyer5",
    "Video Proc Keyer6",       "Video Proc Background A", "Video Proc Background B",
    "Video Proc Background C", "Video Proc Background D", "Video Proc Util1",
    "Video Proc Util2"};
const char* const kePathGroupMEWipeGenNames[] = {"Wipe Gen Rotation",   "Wipe Gen Position",
                                                 "Wipe Gen Modulation", "Wipe Gen Split",
                                                 "Wipe Gen Mix",        "Wipe Gen"};
const char* const kePathGroupTENames[] = {"Locate",        "Rotate",        "Spin X Source",
                                          "Spin Y Source", "Spin Z Source", "Spin X Target",
                                          "Spin Y Target", "Spin Z Target", "Aspect",
                                          "Perspective",   "Post"};

// Shared by the long form of an M/E and by the E-MEM sublevel names, which both index it with 0 to
// 4. "PGM" holds place 3 and "ME4" place 4, so the index is not simply the M/E number less one.
const char* const kMENames[] = {"ME1", "ME2", "ME3", "PGM", "ME4"};

}  // namespace

// A field shown as its value in decimal, plus offset.
#define VFRAME_DID_DECIMAL(T, offset)                          \
    std::string CDeviceID::longName(const T& v) {              \
        return std::to_string(static_cast<int>(v) + (offset)); \
    }
// A field shown by its name in names (the first for value first); a value
// without one gives fallback and, when prefix is set, an error line.
#define VFRAME_DID_NAMED(T, first, names, fallback, prefix, suffix) \
    std::string CDeviceID::longName(const T& v) {                   \
        return named(v, first, names, fallback, prefix, suffix);    \
    }

// Plain numbers

// clang-format off
VFRAME_DID_DECIMAL(eBusLinkingBusType, 0)
VFRAME_DID_DECIMAL(eBusLinkingLevel, 0)
VFRAME_DID_DECIMAL(AutoTransIDType, 0)
VFRAME_DID_DECIMAL(BkgdBusIDType, 0)
VFRAME_DID_DECIMAL(BkgdGenIDType, 0)
VFRAME_DID_DECIMAL(eMatchDefSource, 0)
VFRAME_DID_DECIMAL(eSetDefConfig, 0)
VFRAME_DID_DECIMAL(DelegateIDType, 0)
VFRAME_DID_DECIMAL(eClipStoreChannelID, 0)
VFRAME_DID_DECIMAL(eAuxBusClipStoreSelect, 0)
VFRAME_DID_DECIMAL(eAuxBusMappingPerSuite, 0)
VFRAME_DID_DECIMAL(eAuxBusSuiteGroup, 0)
VFRAME_DID_DECIMAL(eCopySwapObjID, 0)
VFRAME_DID_DECIMAL(eCpuType, 0)
VFRAME_DID_DECIMAL(eDveChannelOutType, 0)
VFRAME_DID_DECIMAL(eDveDeviceType, 0)
VFRAME_DID_DECIMAL(eEMemLevel, 0)
VFRAME_DID_DECIMAL(eFrontBackType, 0)
VFRAME_DID_DECIMAL(EfxSendBusIDType, 0)
VFRAME_DID_DECIMAL(eGPIOutType, 0)
VFRAME_DID_DECIMAL(eSrcMachineObjectType, 0)
VFRAME_DID_DECIMAL(eMETransitionType, 0)
VFRAME_DID_DECIMAL(ePathGroupBkgdGen, 0)
VFRAME_DID_DECIMAL(ePathGroupBkgdGenMatte, 0)
VFRAME_DID_DECIMAL(ePathGroupMEPartitionTransWipe, 0)
VFRAME_DID_DECIMAL(ePathGroupWashGen, 0)
VFRAME_DID_DECIMAL(eRemAuxPanelDevice, 0)
VFRAME_DID_DECIMAL(eShotBoxID, 0)
VFRAME_DID_DECIMAL(eImageStoreInputType, 0)
VFRAME_DID_DECIMAL(eImageStoreOutputType, 0)
VFRAME_DID_DECIMAL(eSystemComponents, 0)
VFRAME_DID_DECIMAL(eSystemConfig, 0)
VFRAME_DID_DECIMAL(eTallyCalcID, 0)
VFRAME_DID_DECIMAL(eTallyRelayBlk, 0)
VFRAME_DID_DECIMAL(eTallyCameraColor, 0)
VFRAME_DID_DECIMAL(eTEParamDeleg, 0)
VFRAME_DID_DECIMAL(eTETargetSourceSpaceDeleg, 0)
VFRAME_DID_DECIMAL(FadeToBlackIDType, 0)
VFRAME_DID_DECIMAL(MatteKeyerButtonType, 0)
VFRAME_DID_DECIMAL(MatteMEButtonType, 0)
VFRAME_DID_DECIMAL(PatternIDType, 0)
VFRAME_DID_DECIMAL(ProtocolType, 0)
VFRAME_DID_DECIMAL(SerialPortIDType, 0)
VFRAME_DID_DECIMAL(TEBusIDType, 0)
VFRAME_DID_DECIMAL(TEMatteIDType, 0)
VFRAME_DID_DECIMAL(TransEngIDType, 0)
VFRAME_DID_DECIMAL(VTRIDType, 0)
VFRAME_DID_DECIMAL(eDeviceSelectIDType, 0)
VFRAME_DID_DECIMAL(eCueObjectType, 0)
VFRAME_DID_DECIMAL(eMachineControlObjectType, 0)
VFRAME_DID_DECIMAL(eMachineControlMapperObjectType, 0)
VFRAME_DID_DECIMAL(eCameraID, 0)
VFRAME_DID_DECIMAL(TECornerPinType, 0)
VFRAME_DID_DECIMAL(AuxVideoVideoKeyBusIDType, 1)
VFRAME_DID_DECIMAL(ComplexWipeGenIDType, 1)
VFRAME_DID_DECIMAL(CtrlPointIDType, 1)
VFRAME_DID_DECIMAL(eAuxBusDelegationButton, 1)
VFRAME_DID_DECIMAL(eBus, 1)
VFRAME_DID_DECIMAL(ePBus2DeviceConfigNumberType, 1)
VFRAME_DID_DECIMAL(ePBus2DeviceProfileNumberType, 1)
VFRAME_DID_DECIMAL(ePBus2NumberType, 1)
VFRAME_DID_DECIMAL(ePBus2PortParams, 1)
VFRAME_DID_DECIMAL(ePBus2Trigger, 1)
VFRAME_DID_DECIMAL(eRouterIDType, 1)
VFRAME_DID_DECIMAL(eTransWipe, 1)
VFRAME_DID_DECIMAL(eUserTransID, 1)
VFRAME_DID_DECIMAL(TELightIDType, 1)
// clang-format on

std::string CDeviceID::longName(const CAuxPanelID& value) {
    // The stored number counts from 0 and is shown from 1, so 0 gives "1". The cast makes the
    // addition unsigned: 0xFFFFFFFF wraps to 0 instead of overflowing a signed type.
    return std::to_string(static_cast<uint32_t>(value.mValue) + 1);
}
std::string CDeviceID::longName(const CButtonID& value) {
    // Shown exactly as stored, with no shift to counting from 1. A button with value 0 reads "0",
    // whereas an auxiliary panel with value 0 reads "1".
    return std::to_string(value.mValue);
}
std::string CDeviceID::longName(const CCfgOutputMapID& value) {
    return std::to_string(value.mValue);
}
std::string CDeviceID::longName(const CEbsSrcNameID& value) {
    return std::to_string(value.mValue);
}
std::string CDeviceID::longName(const CInstanceID& value) {
    return std::to_string(value.mValue);
}
std::string CDeviceID::longName(const CSourceID& value) {
    return std::to_string(value.mValue);
}
std::string CDeviceID::longName(const short& value) {
    // The short is promoted to int for std::to_string, so negative values keep their sign.
    return std::to_string(value);
}
std::string CDeviceID::longName(const CKeyDropConfigID& value) {
    // The identifier held inside is shown raw in hexadecimal, not field by field. This class
    // offers it through getID, while the three profile and configuration classes below offer it
    // through getDID.
    return heldID(value.getID());
}
std::string CDeviceID::longName(const CSuiteProfileDeviceID& value) {
    return heldID(value.getDID());
}
std::string CDeviceID::longName(const CSystemConfigDeviceID& value) {
    return heldID(value.getDID());
}
std::string CDeviceID::longName(const CUserProfileDeviceID& value) {
    return heldID(value.getDID());
}

// Numbers with a range

std::string CDeviceID::longName(const GPINumberType& value) {
    const int v = static_cast<int>(value);
    // The limit applies to the stored number, before 1 is added for display. Value 31 is accepted
    // and shows as "32"; value 32 prints the error line and shows as "XXX".
    if (v > 31) {
        errorLine("CDeviceID::display: bad GPI input identifier (", v, kBang);
        return "XXX";
    }
    return std::to_string(v + 1);
}

std::string CDeviceID::longName(const eMatchDef& value) {
    const int v = static_cast<int>(value);
    // The same limit of 31 as for GPI inputs, but an accepted value is shown unshifted, so 31
    // reads "31" and 0 reads "0".
    if (v > 31) {
        errorLine("CDeviceID::display: bad MatchDef identifier (", v, kBang);
        return "XXX";
    }
    return std::to_string(v);
}

std::string CDeviceID::longName(const eSetDefID& value) {
    // Follows the eMatchDef rule: up to 31 the number is shown as stored, and from 32 on the
    // result is "XXX" with an error line that names SetDef.
    const int v = static_cast<int>(value);
    if (v > 31) {
        errorLine("CDeviceID::display: bad SetDef identifier (", v, kBang);
        return "XXX";
    }
    return std::to_string(v);
}

std::string CDeviceID::longName(const PanelMachineControlDeviceSlots& value) {
    // Slots are stored from 0 and shown from 1, so value 0 reads "DeviceSlot 1". No upper limit is
    // checked.
    return "DeviceSlot " + std::to_string(static_cast<int>(value) + 1);
}

// Named values

// clang-format off
VFRAME_DID_NAMED(KeyerIDType, 0, kKeyerIDTypeNames, "XXX", "CDeviceID::display: bad keyer identifier (", kBang)
VFRAME_DID_NAMED(eKeyerWipe, 0, keKeyerWipeNames, "XXX", "CDeviceID::display: bad keyer identifier (", kBang)
VFRAME_DID_NAMED(WipeGenIDType, 0, kWipeGenIDTypeNames, "XXX", "CDeviceID::display: bad wipe gen identifier (", kBang)
VFRAME_DID_NAMED(eEfxSendExternalBusType, 1, keEfxSendExternalBusTypeNames, "XXX", "CDeviceID::display: bad external efx bus identifier (", kBang)
VFRAME_DID_NAMED(SuiteIDType, 0, kSuiteIDTypeNames, "???", nullptr, kBang)
VFRAME_DID_NAMED(ePhysicalMEId, 0, kePhysicalMEIdNames, "kMESlotNone", nullptr, kBang)
// clang-format on

std::string CDeviceID::longName(eMEincarnation v) {
    // Written out because the parameter is taken by value, while the macro defines overloads
    // taking a const reference. Value -1 gives "kNoIncarnation", 0 gives "kFullME", and anything
    // outside -1 to 3 gives "?" without an error line.
    return named(v, -1, keMEincarnationNames, "?", nullptr, kBang);
}
std::string CDeviceID::longName(eKeyerIncarnation v) {
    // The same start at -1 as for the M/E incarnation: value 2 is at index 3, "kEDPMChannel".
    return named(v, -1, keKeyerIncarnationNames, "?", nullptr, kBang);
}

// clang-format off
VFRAME_DID_NAMED(eMEPartitionType, 0, keMEPartitionTypeNames, "XXX", "CDeviceID::display: bad partition identifier (", kBang)
VFRAME_DID_NAMED(CKPriSecType, 0, kCKPriSecTypeNames, "XXX", "CDeviceID::display: bad pri/sec identifier (", kBang)
VFRAME_DID_NAMED(CtrlSurfaceIDType, 0, kCtrlSurfaceIDTypeNames, "XXX", "CDeviceID::display: bad CtrlSurfaceIDType identifier (", kBang)
VFRAME_DID_NAMED(CtrlSurfaceIndex, 0, kCtrlSurfaceIndexNames, "XXX", "CDeviceID::display: bad CtrlSurfaceIndex identifier (", kBang)
VFRAME_DID_NAMED(BkgdIDType, 0, kBkgdIDTypeNames, "XXX", "CDeviceID::display: bad background identifier (", kBang)
VFRAME_DID_NAMED(BkgdBusPairIDType, 0, kBkgdBusPairIDTypeNames, "XXX", "CDeviceID::display: bad BkgdBusPairIDType identifier (", kBang)
VFRAME_DID_NAMED(BusIDType, 0, kBusIDTypeNames, "XXX", "CDeviceID::display: bad bus identifier (", kBang)
VFRAME_DID_NAMED(eMEBusIDType, 0, keMEBusIDTypeNames, "XXX", "CDeviceID::display: bad MEBusID identifier (", kBang)
VFRAME_DID_NAMED(eMEPGMOutputType, 0, keMEPGMOutputTypeNames, "XXX", "CDeviceID::display: bad eMEPGMOutputType identifier (", kBang)
VFRAME_DID_NAMED(ColorIDType, 0, kColorIDTypeNames, "XXX", "CDeviceID::display: bad color identifier (", kBang)
VFRAME_DID_NAMED(eBkgdGenMatteGen, 0, keBkgdGenMatteGenNames, "XXX", "CDeviceID::longName: bad eBkgdGenMatteGen identifier (", kBang)
VFRAME_DID_NAMED(eTransWipeGenType, 0, keTransWipeGenTypeNames, "XXX", "CDeviceID::display: bad eTransWipeGenType identifier (", kBang)
VFRAME_DID_NAMED(eKeyerWashGen, 0, keKeyerWashGenNames, "XXX", " error in eKeyerWashGen, (", kOutside)
VFRAME_DID_NAMED(MaskIDType, 0, kMaskIDTypeNames, "XXX", "CDeviceID::display: bad mask identifier (", kBang)
VFRAME_DID_NAMED(MatteIDType, 0, kMatteIDTypeNames, "XXX", "CDeviceID::display: bad matte identifier (", kBang)
VFRAME_DID_NAMED(TEChannelIDType, 0, kTEChannelIDTypeNames, "???", "CDeviceID::display: invalid TEChannelIDType (", kBang)
VFRAME_DID_NAMED(TELightMatteIDType, 0, kTELightMatteIDTypeNames, "XXX", "CDeviceID::display: bad TELightMatteIDType identifier (", kBang)
VFRAME_DID_NAMED(eExternalDeviceType, 0, keExternalDeviceTypeNames, "XXX", "CDeviceID::display: bad eExternalDeviceType identifier (", kBang)
VFRAME_DID_NAMED(eRemAuxMappingType, 0, keRemAuxMappingTypeNames, "XXX", "CDeviceID::display: bad eRemAuxMappingType identifier (", kBang)
VFRAME_DID_NAMED(ButtonMappingIDType, 0, kButtonMappingIDTypeNames, "XXX", "CDeviceID::display: bad ButtonMappingIDType identifier (", kBang)
VFRAME_DID_NAMED(ePanelGlobalButtons, 0, kePanelGlobalButtonsNames, "XXX", "CDeviceID::display: bad ePanelGlobalButtons identifier (", kBang)
VFRAME_DID_NAMED(ePanelStripeMEBusses, 0, kePanelStripeMEBussesNames, "XXX", "CDeviceID::display: bad ePanelStripeMEBusses identifier (", kBang)
VFRAME_DID_NAMED(CrossbarTypes, 0, kCrossbarTypesNames, "XXX", "CDeviceID::display: bad CrossbarTypes identifier (", kBang)
VFRAME_DID_NAMED(PanelStripes, 0, kPanelStripesNames, "XXX", "CDeviceID::display: bad PanelStripes identifier (", kBang)
VFRAME_DID_NAMED(PanelStripeButtonRows, 0, kPanelStripeButtonRowsNames, "XXX", "CDeviceID::display: PanelStripeButtonRows identifier (", kBang)
VFRAME_DID_NAMED(ePanelShiftLevels, 0, kePanelShiftLevelsNames, "XXX", "CDeviceID::display: bad shift level identifier (", kBang)
VFRAME_DID_NAMED(eAuxBusDelegSection, 0, keAuxBusDelegSectionNames, "XXX", "CDeviceID::display: bad Aux Bus Delegation identifier (", kBang)
VFRAME_DID_NAMED(ePathGroupMEKeyer, 0, kePathGroupMEKeyerNames, "XXX", "CDeviceID::display: bad ePathGroupMEKeyer identifier (", kBang)
VFRAME_DID_NAMED(ePathGroupMEResizer, 0, kePathGroupMEResizerNames, "XXX", "CDeviceID::display: bad ePathGroupMEResizer identifier (", kBang)
VFRAME_DID_NAMED(ePathGroupMEPartition, 0, kePathGroupMEPartitionNames, "XXX", "CDeviceID::display: bad ePathGroupMEPartition identifier (", kBang)
VFRAME_DID_NAMED(ePathGroupMEBkgd, 1, kePathGroupMEBkgdNames, "XXX", "CDeviceID::display: bad pathGroupMEBkgd identifier (", kBang)
VFRAME_DID_NAMED(ePathGroupMETE, 0, kePathGroupMETENames, "XXX", "CDeviceID::display: bad ePathGroupMETE identifier (", kBang)
VFRAME_DID_NAMED(ePathGroupMEVideoProc, 0, kePathGroupMEVideoProcNames, "XXX", "CDeviceID::display: bad ePathGroupMEVideoProc identifier (", kBang)
VFRAME_DID_NAMED(ePathGroupMEWipeGen, 0, kePathGroupMEWipeGenNames, "XXX", "CDeviceID::display: bad ePathGroupMEWipeGen identifier (", kBang)
VFRAME_DID_NAMED(ePathGroupTE, 0, kePathGroupTENames, "XXX", "CDeviceID::display: bad ePathGroupTE identifier (", kBang)
// clang-format on

std::string CDeviceID::longName(const eGpiOutputDeviceType& value) {
    // The null entry at 3 keeps "GpiOutPhysical" at 4. Value 3 therefore ends like a value past
    // the end: an error line and "Gpi XXX".
    static const char* const names[] = {"GpiOutNone", "GpiOutLogicalOuts", "GpiOutManager",
                                        nullptr,      "GpiOutPhysical",    "GpiOutPrefs"};
    // Zero has a name but is still reported as invalid. It has to be caught before named runs,
    // which would find the entry and return it without an error line.
    if (static_cast<int>(value) == 0) {
        std::cout << " error in eGpiOutputDeviceType, (kGpiOutputDeviceTypeNone) is invalid use."
                  << std::endl;
        return names[0];
    }
    return named(value, 0, names, "Gpi XXX", " error in eGpiOutputDeviceType, (", kOutside);
}

// M/E and E-MEM names

std::string CDeviceID::longName(const eLogicalMEId& value, bool fullForm) {
    // Short form of the same five places as kMENames: value 0 is "1" rather than "ME1", while
    // value 3 is "PGM" in both forms. The two tables must keep the same order.
    static const char* const shortNames[] = {"1", "2", "3", "PGM", "4"};
    const int v = static_cast<int>(value);
    // -1 is a legal value meaning no M/E, so it gets a text of its own and no error line. It has
    // to be kept away from the table lookups, which start at 0.
    if (v == -1) {
        return "No ME";
    }
    if (v >= 0 && v <= 4) {
        return fullForm ? kMENames[v] : shortNames[v];
    }
    // From here on fullForm makes no difference. Values 5 to 9 match none of the tests and reach
    // the error line.
    if (v == 10) {
        return "eDPM";
    }
    if (v >= 11 && v <= 15) {
        // Subtracting 10 makes the numbers start at 1: value 11 reads "VPE1" and value 15 reads
        // "VPE5".
        return "VPE" + std::to_string(v - 10);
    }
    errorLine("CDeviceID::display: bad Logical ME identifier (", v, kBang);
    return "XXX";
}

std::string CDeviceID::longName(const eEMemLevels& value) {
    // Values follow this order, not the printed numbers: the odd image stores are 18 to 20, "EXT
    // DEV" is 21 and the even image stores are 22 to 24. Primary M/E levels start at 0 but the
    // secondary ones start at 25, so "ME2 Sec" is 26.
    static const char* const names[] = {
        "ME1 Pri", "ME2 Pri",  "ME3 Pri",  "PGM Pri",   "ME4 Pri",  "eDPM Pri", "MISC 1",
        "MISC 2",  "MISC 3",   "MISC 4",   "MISC 5",    "MISC 6",   "MISC 7",   "MISC 8",
        "PART",    "AUX",      "GPI",      "PBus",      "ISTORE 1", "ISTORE 3", "ISTORE 5",
        "EXT DEV", "ISTORE 2", "ISTORE 4", "ISTORE 6",  "ME1 Sec",  "ME2 Sec",  "ME3 Sec",
        "PGM Sec", "ME4 Sec",  "eDPM Sec", "eProx Pri", "eProx Sec"};
    return named(value, 0, names, "XXX", "CDeviceID::display: bad level identifier (", kBang);
}

std::string CDeviceID::longName(const eEMemPortals& value) {
    // Value 0 is a null entry, so it reads "No Portal", the same as a value past 7. Neither prints
    // an error line, because the prefix is null.
    static const char* const names[] = {nullptr,          "ME1 Portal", "ME2 Portal",
                                        "ME3 Portal",     "PGM Portal", "ME4 Portal",
                                        " Master Portal", "eDPM Portal"};
    return named(value, 0, names, "No Portal", nullptr, kBang);
}

std::string CDeviceID::longName(const eEMemSublevelType& value, unsigned short instance) {
    // The code alone selects the wording: 0 to 14 and 255 are single meanings, 128 to 207 combine
    // an M/E with an object, and 208 to 222 are the eDPM objects. The instance then fills in which
    // object it is.
    const int code = static_cast<int>(value);
    // 0xFFFF is the mark for "no instance". Instance 0 is a real one and usually shows as 1.
    const bool hasInstance = instance != 0xFFFF;
    // Instance appended as a number (only when there is one).
    auto num = [&](int offset) {
        // The offset turns a stored number into the shown one: instance 0 with offset 1 gives "1".
        // Without an instance the result is empty, so code 0 then reads "AUX " with its trailing
        // space.
        return hasInstance ? std::to_string(static_cast<int>(instance) + offset) : std::string();
    };
    // These helpers reinterpret the instance as the enumeration that the sublevel calls for. Being
    // lambdas, they run only in the case that uses them, so an instance that is bad for one type
    // prints no error line for a code that ignores it. They do not look at hasInstance.
    auto keyer = [&] { return longName(static_cast<KeyerIDType>(instance)); };
    auto keyWipe = [&] { return longName(static_cast<eKeyerWipe>(instance)); };
    auto part = [&] { return longName(static_cast<eMEPartitionType>(instance)); };
    auto bkgd = [&] { return longName(static_cast<BkgdIDType>(instance)); };
    auto pair = [&] { return longName(static_cast<BkgdBusPairIDType>(instance)); };
    auto channel = [&] { return longName(static_cast<TEChannelIDType>(instance)); };

    // Codes with a fixed meaning come first. A code without a case leaves the switch and is tried
    // against the two ranges below.
    switch (code) {
        case 0:
            return "AUX " + num(1);
        case 1:
            return "GPI " + num(1);
        case 2:
            return "PBus " + num(1);
        case 3:
            // Image stores and external devices take offset 0, so their instance is shown as
            // stored, unlike the auxiliary, GPI and PBus cases, which add 1.
            return "IStore " + num(0);
        case 4:
            return "Dev " + num(0);
        case 5:
            return "BkgdGen " + num(1);
        case 6:
            return "DVE " + num(1);
        case 7:
            return "Macro";
        case 8:
            return "RMEM";
        case 9:
            return "MatchDef";
        case 10:
            return "SetDef";
        case 11:
            return "Trigger";
        case 12:
            return "Cue";
        case 13:
            return "Camera";
        case 14:
            return "BusLnk";
        // 255 is accepted as having no text, so it returns an empty string without an error line.
        case 255:
            return std::string();
        default:
            break;
    }
    // The range covers five blocks of 16 codes, one for each entry of kMENames: (207 - 128) / 16
    // is 4, the last index. Widening the range would need more names in that table.
    if (code >= 128 && code < 208) {
        // The quotient picks the M/E and the remainder picks the object. Code 165 gives 37, so the
        // M/E is 37 / 16 = 2, "ME3", and the object is 37 % 16 = 5, a keyer. With instance 0 the
        // text is "Keyer 1 ME3".
        const char* me = kMENames[(code - 128) / 16];
        const std::string s = std::string(" ") + me;
        switch ((code - 128) % 16) {
            case 0:
                return "Part Boundary" + s;
            case 1:
                return "Bkgd Pair " + pair() + s;
            case 2:
                return "Global TE " + part() + s;
            case 3:
                return "Transition " + part() + s;
            case 4:
                return "Wipe" + s;
            case 5:
                return "Keyer " + keyer() + s;
            case 6:
                return "KeyWipe " + keyWipe() + s;
            case 7:
                return "iDPM" + channel() + s;
            // The one object whose M/E name comes first, so it uses me rather than s, which has a
            // leading space. Code 136 with instance 0 reads "ME1LevelProxy 1".
            case 8:
                return std::string(me) + "LevelProxy " + num(1);
            case 9:
                return "2dDPM Key" + keyer() + s;
            case 10:
                return "2dDPM Bkgd" + bkgd() + s;
            case 11:
                return "Dual KeyWipe" + keyer() + s;
            // Only zero is told apart: instance 0 gives "U1" and any other instance gives "U2".
            case 12:
                return std::string("U") + (instance == 0 ? "1" : "2") + s;
            case 13:
                return "2dDPM Global" + part() + s;
            // Remainders 14 and 15 have no object. They leave the switch and end at the error line
            // after both ranges.
            default:
                break;
        }
    } else if (code >= 208 && code <= 222) {
        // The eDPM codes are numbered on their own and do not follow the M/E remainders: a wipe is
        // remainder 4 there but code 216 here. The two switches therefore cannot share their
        // cases.
        const std::string e = " eDPM";
        switch (code) {
            case 208:
                return "Part Boundary" + e;
            case 209:
                return "eDPM Bkgd Bus";
            case 210:
                return "Global TE " + part() + e;
            case 211:
                return "Transition " + part() + e;
            case 212:
                // No suffix is added because the text already starts with "eDPM". The same goes
                // for the background bus and the level proxy.
                return "eDPM Simple Keyer";
            case 213:
                return "Chan " + keyer() + e;
            case 214:
                return "ChanWipe " + keyWipe() + e;
            case 215:
                return "Chan" + channel() + e;
            case 216:
                return "Wipe" + e;
            case 217:
                return "eDPMLevelProxy " + num(1);
            case 218:
                return "2dDPM Key" + keyer() + e;
            case 219:
                return "2dDPM Bkgd" + bkgd() + e;
            case 220:
                return "Dual KeyWipe" + keyer() + e;
            case 222:
                return "2dDPM Global" + part() + e;
            // Code 221 lies inside the range but has no case, so it goes on to the error line.
            default:
                break;
        }
    }
    char line[80];
    // Formatted separately because this message shows the code in hexadecimal, while errorLine
    // prints decimal. The mask keeps the low 16 bits, so at most four digits appear: 300 prints as
    // 0x12c and -1 as 0xffff.
    std::snprintf(line, sizeof line, "CDeviceID::display: bad sublevel type (0x%x)!",
                  static_cast<unsigned>(code) & 0xFFFFu);
    std::cout << line << std::endl;
    return "XXX";
}

// Field displays

std::string CDeviceID::display(const CDeviceID& /*did*/, eBusLinkingBusType type, eBus bus) {
    // The two numbers are joined without a separator, and only the bus is shifted by 1. Type 2
    // with bus 0 reads "21".
    return longName(type) + longName(bus);
}

// The passed value; the identifier is not looked at.
#define VFRAME_DID_SHOW_VALUE(T)                                        \
    std::string CDeviceID::display(const CDeviceID& /*did*/, T value) { \
        return longName(value);                                         \
    }

// clang-format off
VFRAME_DID_SHOW_VALUE(eBusLinkingLevel)
VFRAME_DID_SHOW_VALUE(eMatchDefSource)
VFRAME_DID_SHOW_VALUE(eMatchDef)
VFRAME_DID_SHOW_VALUE(eSetDefConfig)
VFRAME_DID_SHOW_VALUE(eSetDefID)
VFRAME_DID_SHOW_VALUE(ePanelStripeMEBusses)
VFRAME_DID_SHOW_VALUE(eMEBusIDType)
VFRAME_DID_SHOW_VALUE(ButtonMappingIDType)
VFRAME_DID_SHOW_VALUE(CButtonID)
VFRAME_DID_SHOW_VALUE(CAuxPanelID)
// clang-format on

std::string CDeviceID::display(const CDeviceID& did, SuiteIDType suite) {
    // The passed suite is the default. It is replaced only for kinds that carry the suite in the
    // identifier itself; the kinds that merely break out of the switch show what the caller gave.
    SuiteIDType shown = suite;
    switch (did.decodeType()) {
        case kDIDSystemConfig:
            // For these kinds the value in the identifier wins and the suite argument is ignored.
            shown = VFRAME_DID_FIELD(did.getID(), SuiteIDType);
            break;
        case kDIDRouterSuite:
        case kDIDAuxBusMappingPerSuite:
        case kDIDAuxBusClipStoreChannel:
            shown = VFRAME_DID_FIELD(did.getID(), SuiteIDType);
            break;
        case kDIDEMemPortals:
            shown = VFRAME_DID_FIELD(did.getID(), SuiteIDType);
            break;
        case kDIDCueDevice:
        case kDIDCue:
            shown = VFRAME_DID_FIELD(did.getID(), SuiteIDType);
            break;
        case kDIDSystem:
        case kDIDAuxVVK:
        case kDIDEMemLevels:
        case kDIDMasterEMemLevel:
        case kDIDAuxBusSuiteGroup:
        case kDIDEMemSublevel:
        case kDIDDefEMemLevels:
        case kDIDMachineControl:
        case kDIDMachineControlMapper:
            // These kinds are accepted and listed so that they do not fall into the default case,
            // which would return an empty text and an error line instead of the passed suite.
            break;
        case kDIDProtocol: {
            // This kind has its suite in the instance number, and only when the protocol type is
            // 2. The type has to be checked first, since for other types the instance is not taken
            // as a suite.
            const uint32_t type = fieldOfType(did.getID(), "ProtocolType");
            if (type != 2) {
                errorLine("CDeviceID::display: bad protocol type (", type, kBang);
                return std::string();
            }
            const uint32_t instance = fieldOfType(did.getID(), "CInstanceID");
            // The field is unsigned, so one comparison leaves just 0 and 1. Anything else ends
            // with an error line and an empty text, before the cast to a suite.
            if (instance > 1) {
                errorLine("CDeviceID::display: bad instance number (", instance, kBang);
                return std::string();
            }
            // Instance 0 becomes suite value 0, shown as "1", and instance 1 is shown as "2".
            shown = static_cast<SuiteIDType>(instance);
            break;
        }
        case kDIDSuitePreference:
            // A fixed text that skips longName; neither the argument nor the identifier's fields
            // have a part in it.
            return "Suite Preference";
        default:
            return badDecodeType(did);
    }
    return longName(shown);
}

std::string CDeviceID::display(const CDeviceID& did, CrossbarTypes /*value*/) {
    const unsigned kind = did.decodeType();
    // Only the two panel-mapping kinds are read for a crossbar field. The argument is unnamed and
    // unused; its type merely selects this overload.
    if (kind == kDIDSurfacePanelMapping || kind == kDIDSurfacePanelMappingButton) {
        return longName(VFRAME_DID_FIELD(did.getID(), CrossbarTypes));
    }
    // Other kinds are not treated as errors: they show the text of value 0, "35 button".
    return longName(static_cast<CrossbarTypes>(0));
}

// The panel-offset fields exist only in kDIDSurfacePanelOffsets; other kinds
// have nothing to show.
std::string CDeviceID::display(const CDeviceID& did, PanelStripes /*value*/) {
    // The kind is tested before the field is read. A wrong kind is answered with an empty text and
    // no error line, unlike the kinds that showField rejects.
    if (did.decodeType() != kDIDSurfacePanelOffsets) {
        return std::string();
    }
    // The argument plays no part; the text comes from the identifier. A stored 4 gives "Panel
    // Stripe Aux", and a value without a name gives "XXX" and an error line.
    return longName(VFRAME_DID_FIELD(did.getID(), PanelStripes));
}

std::string CDeviceID::display(const CDeviceID& did, PanelStripeButtonRows /*value*/) {
    if (did.decodeType() != kDIDSurfacePanelOffsets) {
        return std::string();
    }
    return longName(VFRAME_DID_FIELD(did.getID(), PanelStripeButtonRows));
}

std::string CDeviceID::display(const CDeviceID& did, ePanelShiftLevels /*value*/) {
    if (did.decodeType() != kDIDSurfacePanelOffsets) {
        return std::string();
    }
    return longName(VFRAME_DID_FIELD(did.getID(), ePanelShiftLevels));
}

// No control-surface identifier stores the surface, so there is nothing to show.
std::string CDeviceID::display(const CDeviceID& /*did*/, CtrlSurfaceIDType /*value*/) {
    return std::string();
}

namespace {

// The kinds whose field of each type is shown; kinds that are accepted but
// show nothing; and the kind whose layout is read for a listed kind that
// has no such field of its own. Any other kind is a bad decode type.
struct ShownField {
    // Key of the row and at the same time the field name passed to hasField, fieldOfType and
    // fieldIn. It has to be spelled exactly like the type given to VFRAME_DID_SHOW, which turns
    // that type into a string.
    const char* type;
    std::vector<unsigned> kinds;
    // Tested before kinds, so a kind put in both lists would show nothing.
    std::vector<unsigned> empty;
    // Used only when a listed kind has no field of this type, as with kDIDME in the eLogicalMEId
    // row. For kinds that have the field it has no effect.
    unsigned readAs;
};

// Searches the rows in order and returns the one for type. The table is built once, on the first
// call, and lives until the program ends, so the returned pointer stays valid for the caller.
const ShownField* shownField(const char* type) {
    // clang-format off
    static const ShownField table[] = {
        {"eLogicalMEId", {kDIDME, kDIDMEPartition, kDIDMEBkgd, kDIDMEBkgdMask, kDIDMEBkgdMatte, kDIDMEBkgdMatteColor, kDIDMEKeyer, kDIDMEKeyerBus, kDIDMEKeyerMask, kDIDMEKeyerMatte, kDIDMEKeyerMatteColor, kDIDMEKeyerColor, kDIDMEKeyerPriSec, kDIDMEWipeGen, kDIDMEMatte, kDIDMEMatteColor, kDIDMEAutoTrans, kDIDMEBkgdEfxSend, kDIDMEKeyerEfxSend, kDIDMEKeyerWashGen, kDIDMEPartitionTransWipe, kDIDMEPartitionTransWipeColor, kDIDMEPartitionTransWipeGen, kDIDMEPartitionTransWipeGenColor, kDIDMEPGMOutput, kDIDMEKeyerPath, kDIDMEPartitionPath, kDIDMEKeyerWashGenPath, kDIDMEWipeGenPath, kDIDMEPartitionUserTrans, kDIDMEKeyerTEPath, kDIDMEPartitionTEPath, kDIDMEPartitionTransWipeGenWashPath, kDIDMEKeyerWipeGenPath, kDIDMEFTB, kDIDMEBkgdBus, kDIDMEBkgdBusPair, kDIDMEComplexWipeGen, kDIDMEPartitionPGMOutput, kDIDTEKeyerTransform, kDIDMETransition, kDIDKeyerWipes, kDIDMEBkgdPath, kDIDMEBkgdTEPath, kDIDMEBkgdPathXpanded, kDIDTELightBkgd, kDIDTELightMatteBkgd, kDIDTECornerPinBkgd, kDIDTEMatteBkgd, kDIDDualKeyWipeEMems, kDIDMEKeyerResizerPath, kDIDMEBkgdResizerPath, kDIDMEPartitionResizerPath, kDIDDelegateKeyer, kDIDDelegateMEWipe, kDIDDelegateME, kDIDDelegateTransition, kDIDDelegateKeyerMask, kDIDSurfaceME, kDIDSurfaceMEBus, kDIDSurfacePanelStripeMEBusses},
         {kDIDPhysicalME}, kDIDME},
        {"eMEPartitionType", {kDIDMEPartition, kDIDMEPartitionTransWipe, kDIDMEPartitionTransWipeColor, kDIDMEPartitionTransWipeGen, kDIDMEPartitionTransWipeGenColor, kDIDMEPartitionPath, kDIDMEPartitionUserTrans, kDIDMEPartitionTEPath, kDIDMEPartitionTransWipeGenWashPath, kDIDMEPartitionPGMOutput, kDIDMEPartitionResizerPath, kDIDDelegateKeyer, kDIDDelegateMatteMEKeyer, kDIDDelegateMEWipe, kDIDDelegateTransition, kDIDDelegateMatteME, kDIDDelegateME, kDIDDelegateMatteMEKeyerPattern},
         {}, kDIDMEPartition},
        {"BkgdIDType", {kDIDMEBkgd, kDIDMEBkgdMask, kDIDMEBkgdMatte, kDIDMEBkgdMatteColor, kDIDMEBkgdEfxSend, kDIDMEBkgdTEPath, kDIDMEBkgdPathXpanded, kDIDTELightBkgd, kDIDTELightMatteBkgd, kDIDTECornerPinBkgd, kDIDTEMatteBkgd, kDIDMEBkgdResizerPath},
         {}, kDIDZero},
        {"MaskIDType", {kDIDMEBkgdMask, kDIDMEKeyerMask, kDIDDelegateKeyerMask},
         {}, kDIDZero},
        {"MatteIDType", {kDIDMEBkgdMatte, kDIDMEBkgdMatteColor, kDIDMEKeyerMatte, kDIDMEKeyerMatteColor, kDIDTEMatteBkgd, kDIDMEMatte, kDIDMEMatteColor},
         {}, kDIDMEBkgdMatte},
        {"ColorIDType", {kDIDMEBkgdMatteColor, kDIDMEKeyerMatteColor, kDIDMEPartitionTransWipeColor, kDIDMEKeyerColor, kDIDMEMatteColor, kDIDBkgdGenMatteColor, kDIDBkgdGenColor, kDIDMEPartitionTransWipeGenColor},
         {}, kDIDZero},
        {"eEfxSendExternalBusType", {kDIDMEBkgdEfxSend, kDIDMEKeyerEfxSend},
         {}, kDIDZero},
        {"KeyerIDType", {kDIDMEKeyer, kDIDMEKeyerBus, kDIDMEKeyerMask, kDIDMEKeyerMatte, kDIDMEKeyerMatteColor, kDIDMEKeyerColor, kDIDMEKeyerPriSec, kDIDMEKeyerEfxSend, kDIDMEKeyerWashGen, kDIDMEKeyerPath, kDIDMEKeyerWashGenPath, kDIDMEKeyerTEPath, kDIDMEKeyerWipeGenPath, kDIDKeyerWipes, kDIDDualKeyWipeEMems, kDIDMEKeyerResizerPath, kDIDDelegateKeyer, kDIDDelegateKeyerMask},
         {kDIDTEKeyerTransform, kDIDMETransition, kDIDMEBkgdPath, kDIDMEBkgdTEPath}, kDIDZero},
        {"BusIDType", {kDIDMEKeyerBus, kDIDAuxVVKBus},
         {}, kDIDZero},
        {"CKPriSecType", {kDIDMEKeyerPriSec},
         {}, kDIDZero},
        {"WipeGenIDType", {kDIDMEWipeGen, kDIDMEWipeGenPath, kDIDDelegateMEWipe},
         {kDIDMEKeyerWipeGenPath}, kDIDZero},
        {"GPINumberType", {kDIDGPIInput},
         {}, kDIDZero},
        {"eEMemLevels", {kDIDEMemLevels},
         {}, kDIDZero},
        {"eDeviceSelectIDType", {kDIDCueDevice},
         {}, kDIDZero},
        {"eCueObjectType", {kDIDCue},
         {}, kDIDZero},
        {"eMachineControlMapperObjectType", {kDIDMachineControlMapper},
         {}, kDIDZero},
        {"eMachineControlObjectType", {kDIDMachineControl, kDIDEnd},
         {}, kDIDZero},
    };
    // clang-format on
    for (const ShownField& row : table) {
        // Compares the characters, not the pointers, because equal string literals need not share
        // one address.
        if (std::strcmp(row.type, type) == 0) {
            return &row;
        }
    }
    // Reached only for a type without a row. showField dereferences the result directly, so a new
    // VFRAME_DID_SHOW line needs its row in the table first.
    return nullptr;
}

// A plain linear search, so the order of kinds within a row does not matter and a repeated kind
// does no harm.
bool listed(const std::vector<unsigned>& kinds, unsigned kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The text of did's field of type, by the table above.
std::string showField(const CDeviceID& did, const char* type, std::string (*name)(uint32_t value)) {
    const ShownField& row = *shownField(type);
    const unsigned kind = did.decodeType();
    const uint32_t id = static_cast<uint32_t>(did.getID());
    // Kinds that are accepted but show nothing must leave here, since the next test would report
    // them as bad.
    if (listed(row.empty, kind)) {
        return std::string();
    }
    // Past this test the kind is known to be listed, so the read below happens only for kinds that
    // the row names.
    if (!listed(row.kinds, kind)) {
        return badDecodeType(did);
    }
    // The kind's own layout is preferred. Only a listed kind without such a field is read through
    // the layout of row.readAs, so a wrong readAs would take its number from the wrong bits of the
    // identifier.
    return name(hasField(kind, type) ? fieldOfType(id, type) : fieldIn(id, type, row.readAs));
}

}  // namespace

// The M/E is shown in its short form.
std::string CDeviceID::display(const CDeviceID& did, eLogicalMEId) {
    // Written out instead of using the macro below because longName needs a second argument here.
    // False selects the short form, so a raw 0 shows as "1" and not "ME1". The lambda must not
    // capture anything, or it would no longer convert to the function pointer that showField
    // takes.
    return showField(did, "eLogicalMEId", [](uint32_t value) {
        return longName(static_cast<eLogicalMEId>(value), false);
    });
}

// Defines a display overload whose unnamed argument only selects the field type. #T produces the
// row key, so the type must be written just as in the table; an alias would not be found.
// VFRAME_DID_SHOW(BusIDType) on a kDIDMEKeyerBus identifier whose bus field is 1 gives "Fill".
#define VFRAME_DID_SHOW(T)                                                                     \
    std::string CDeviceID::display(const CDeviceID& did, T) {                                  \
        return showField(did, #T, [](uint32_t value) { return longName(fromRaw<T>(value)); }); \
    }

// clang-format off
VFRAME_DID_SHOW(eMEPartitionType)
VFRAME_DID_SHOW(BkgdIDType)
VFRAME_DID_SHOW(MaskIDType)
VFRAME_DID_SHOW(MatteIDType)
VFRAME_DID_SHOW(ColorIDType)
VFRAME_DID_SHOW(eEfxSendExternalBusType)
VFRAME_DID_SHOW(KeyerIDType)
VFRAME_DID_SHOW(BusIDType)
VFRAME_DID_SHOW(CKPriSecType)
VFRAME_DID_SHOW(WipeGenIDType)
VFRAME_DID_SHOW(GPINumberType)
VFRAME_DID_SHOW(eEMemLevels)
VFRAME_DID_SHOW(eDeviceSelectIDType)
VFRAME_DID_SHOW(eCueObjectType)
VFRAME_DID_SHOW(eMachineControlMapperObjectType)
VFRAME_DID_SHOW(eMachineControlObjectType)
// clang-format on
