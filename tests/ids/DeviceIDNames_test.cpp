/*
 * Pins the exact texts that CDeviceID gives for identifiers and their fields. The static longName
 * overloads turn a single field value into text, the longName(bool) member and displayName
 * describe a whole identifier, and the static display functions describe one part of an
 * identifier. Some values also make these functions write a message to stdout, so several tests
 * put their calls between CaptureStdout and GetCapturedStdout and compare that output as well. The
 * two calls must come in pairs, because Google Test allows one stdout capture at a time.
 */
#include <gtest/gtest.h>

#include <string>

#include "ids/DeviceID.h"

namespace device_id_names_test {

namespace {

// Turns a plain number into an enumeration value, so that a case can go to the edge of a range and
// past it. The type has to be spelled out, as in e<eBus>(4), because it selects the overload under
// test.
template <class E>
constexpr E e(int value) {
    return static_cast<E>(value);
}

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The first half holds values that must give their text silently, the second half values that must
// also print a message. Moving a case between the halves therefore changes what it proves.
TEST(DeviceIDFieldNames, NamesAndFallbacks) {
    CaptureStdout();
    EXPECT_EQ(CDeviceID::longName(kLogicalMEPGM, true), "PGM");
    EXPECT_EQ(CDeviceID::longName(kLogicalMEPGM, false), "PGM");
    // The flag chooses between the full M/E name and the short one: "ME4" against "4". PGM reads
    // the same either way.
    EXPECT_EQ(CDeviceID::longName(kLogicalME4, true), "ME4");
    EXPECT_EQ(CDeviceID::longName(kLogicalME4, false), "4");
    EXPECT_EQ(CDeviceID::longName(kLogicalMEVPE2, false), "VPE2");
    EXPECT_EQ(CDeviceID::longName(kLogicalMENone, true), "No ME");
    EXPECT_EQ(CDeviceID::longName(e<eEMemLevels>(3)), "PGM Pri");
    EXPECT_EQ(CDeviceID::longName(e<eEMemLevels>(19)), "ISTORE 3");
    EXPECT_EQ(CDeviceID::longName(e<eEMemLevels>(32)), "eProx Sec");
    // The leading space is part of the expected text. It shows up again when a portal name follows
    // other text.
    EXPECT_EQ(CDeviceID::longName(e<eEMemPortals>(6)), " Master Portal");
    EXPECT_EQ(CDeviceID::longName(e<eEMemPortals>(0)), "No Portal");
    // 8 is outside the named portals and falls back to the same text as 0, without a message.
    EXPECT_EQ(CDeviceID::longName(e<eEMemPortals>(8)), "No Portal");
    EXPECT_EQ(CDeviceID::longName(e<SuiteIDType>(1)), "2");
    EXPECT_EQ(CDeviceID::longName(e<SuiteIDType>(3)), "None");
    EXPECT_EQ(CDeviceID::longName(e<SuiteIDType>(2)), "???");
    EXPECT_EQ(CDeviceID::longName(e<SuiteIDType>(4)), "???");
    EXPECT_EQ(CDeviceID::longName(e<ePhysicalMEId>(-1)), "kMESlotNone");
    EXPECT_EQ(CDeviceID::longName(e<eMEincarnation>(-1)), "kNoIncarnation");
    // Some numbers are shown counting from one and others as stored: GPI input 31 reads "32",
    // while match definition 31 stays "31".
    EXPECT_EQ(CDeviceID::longName(e<GPINumberType>(31)), "32");
    EXPECT_EQ(CDeviceID::longName(e<eMatchDef>(31)), "31");
    // The largest 16-bit panel number must read 65536, so the one has to be added in a type wider
    // than 16 bits; a 16-bit sum would wrap to 0. An instance number is shown without the
    // addition.
    EXPECT_EQ(CDeviceID::longName(CAuxPanelID(65535)), "65536");
    EXPECT_EQ(CDeviceID::longName(CInstanceID(65535)), "65535");
    EXPECT_EQ(CDeviceID::longName(short(-3)), "-3");
    EXPECT_EQ(CDeviceID::longName(e<PanelMachineControlDeviceSlots>(99)), "DeviceSlot 100");
    EXPECT_EQ(CDeviceID::longName(e<eBus>(4)), "5");
    EXPECT_EQ(CDeviceID::longName(e<TEChannelIDType>(11)), "ChU2");
    EXPECT_EQ(CDeviceID::longName(e<eMEBusIDType>(12)), "BkgdU2");
    EXPECT_EQ(CDeviceID::longName(e<ePathGroupMEKeyer>(21)), "Keyer Simple Wipe 2");
    EXPECT_EQ(CDeviceID::longName(e<ePathGroupMEBkgd>(1)), "Bkgd Resizer");
    // A wrapped identifier is shown as its inner number in hexadecimal without leading zeros, so
    // 255 gives 0xff and 0 gives 0x0.
    EXPECT_EQ(CDeviceID::longName(CKeyDropConfigID(CDeviceID(255ul))), "0xff");
    EXPECT_EQ(CDeviceID::longName(CSystemConfigDeviceID(CDeviceID(0ul))), "0x0");
    EXPECT_EQ(GetCapturedStdout(), "");

    // Starts a new capture for the values that are reported. The comparison at the end covers the
    // whole output, so the messages must come in the order of these calls, one line for each.
    CaptureStdout();
    EXPECT_EQ(CDeviceID::longName(e<eLogicalMEId>(7), true), "XXX");
    // 32 is the first GPI input that is refused; 31 was still accepted above.
    EXPECT_EQ(CDeviceID::longName(e<GPINumberType>(32)), "XXX");
    EXPECT_EQ(CDeviceID::longName(e<eEfxSendExternalBusType>(0)), "XXX");
    EXPECT_EQ(CDeviceID::longName(e<ePathGroupMEBkgd>(0)), "XXX");
    EXPECT_EQ(CDeviceID::longName(e<TEChannelIDType>(12)), "???");
    EXPECT_EQ(CDeviceID::longName(e<eKeyerWashGen>(2)), "XXX");
    // Zero has a name of its own but is still reported as invalid use, so a proper text does not
    // imply silence. 3 gets both the fallback text and the boundary message.
    EXPECT_EQ(CDeviceID::longName(e<eGpiOutputDeviceType>(0)), "GpiOutNone");
    EXPECT_EQ(CDeviceID::longName(e<eGpiOutputDeviceType>(3)), "Gpi XXX");
    EXPECT_EQ(GetCapturedStdout(),
              "CDeviceID::display: bad Logical ME identifier (7)!\n"
              "CDeviceID::display: bad GPI input identifier (32)!\n"
              "CDeviceID::display: bad external efx bus identifier (0)!\n"
              "CDeviceID::display: bad pathGroupMEBkgd identifier (0)!\n"
              "CDeviceID::display: invalid TEChannelIDType (12)!\n"
              " error in eKeyerWashGen, (2) outside of boundary.\n"
              " error in eGpiOutputDeviceType, (kGpiOutputDeviceTypeNone) is invalid use.\n"
              " error in eGpiOutputDeviceType, (3) outside of boundary.\n");
}

TEST(DeviceIDFieldNames, SublevelNames) {
    struct {
        // Raw sublevel type number. It is also streamed into the failure message, since the rows
        // share a single EXPECT_EQ.
        int code;
        // Counts from zero, so instance 0 of type 0 reads "AUX 1", though type 3 shows its 0
        // unchanged. With 0xFFFF, types 0 and 184 leave the number out but keep the space before
        // it.
        unsigned short instance;
        const char* text;
    } const cases[] = {
        {0, 0, "AUX 1"},
        {0, 0xFFFF, "AUX "},
        {3, 0, "IStore 0"},
        {133, 0, "Keyer 1 ME1"},
        {135, 0, "iDPMCh1 ME1"},
        {138, 0, "2dDPM BkgdA ME1"},
        {184, 0, "PGMLevelProxy 1"},
        {184, 0xFFFF, "PGMLevelProxy "},
        {213, 0, "Chan 1 eDPM"},
        {129, 1, "Bkgd Pair C/D ME1"},
        {210, 1, "Global TE Secondary eDPM"},
        {140, 0xFFFF, "U2 ME1"},
        {140, 0, "U1 ME1"},
        {209, 0, "eDPM Bkgd Bus"},
        {255, 0, ""},
    };
    // One capture spans the whole table: no row may print anything, not even those with instance
    // 0xFFFF or the one whose text is empty.
    CaptureStdout();
    for (const auto& c : cases) {
        EXPECT_EQ(CDeviceID::longName(e<eEMemSublevelType>(c.code), c.instance), c.text) << c.code;
    }
    EXPECT_EQ(GetCapturedStdout(), "");

    CaptureStdout();
    // The type is known and just the instance is bad, so the text around the number survives and
    // XXX takes the number's place. An unknown type, as in the next calls, gives XXX alone.
    EXPECT_EQ(CDeviceID::longName(e<eEMemSublevelType>(133), 0xFFFF), "Keyer XXX ME1");
    // The type goes into the message in hexadecimal, 221 as 0xdd, while the keyer message above
    // shows its number in decimal.
    EXPECT_EQ(CDeviceID::longName(e<eEMemSublevelType>(221), 0), "XXX");
    EXPECT_EQ(CDeviceID::longName(e<eEMemSublevelType>(142), 0), "XXX");
    EXPECT_EQ(CDeviceID::longName(e<eEMemSublevelType>(206), 0), "XXX");
    EXPECT_EQ(GetCapturedStdout(),
              "CDeviceID::display: bad keyer identifier (65535)!\n"
              "CDeviceID::display: bad sublevel type (0xdd)!\n"
              "CDeviceID::display: bad sublevel type (0x8e)!\n"
              "CDeviceID::display: bad sublevel type (0xce)!\n");
}

// One identifier with both of its texts. The constructor overload used for did decides the kind,
// and with it the layout of the texts.
struct LongNameCase {
    CDeviceID did;
    // Result of longName(false), which starts with the name of the kind.
    const char* full;
    // Result of longName(true), which leaves the kind name out.
    const char* shown;
};

// The full form names the M/E in its short form, the display form in full.
TEST(DeviceIDLongName, MEKinds) {
    // Numbers such as the keyer count from one in the text: stored keyer 3 reads "Keyer: 4". The
    // E-MEM level is left out of the keyer text but adds "E-MEM" to the keyer wipes text when it
    // is 1. A partition on a plain M/E appears in the display form alone, as "PGM, Secondary". The
    // delegate wipe row begins its display form with a comma, which is what remains once the kind
    // name is dropped.
    const LongNameCase cases[] = {
        {CDeviceID(kLogicalME3, e<KeyerIDType>(3), e<eEMemLevel>(1)),
         "kDIDMEKeyer, ME: 3, Keyer: 4", "ME3, Keyer: 4"},
        {CDeviceID(kLogicalMEPGM, e<eEMemLevel>(0), e<eFieldPresent>(0), e<eMEPartitionType>(0)),
         "kDIDME, ME: PGM", "PGM"},
        {CDeviceID(kLogicalMEPGM, e<eEMemLevel>(0), e<eFieldPresent>(1), e<eMEPartitionType>(1)),
         "kDIDME, ME: PGM", "PGM, Secondary"},
        {CDeviceID(kLogicalME1, e<eMEPartitionType>(1), e<eTransWipe>(0)),
         "kDIDMEPartitionTransWipe, ME: 1, Partition: Secondary, Trans Wipe: 1",
         "ME1, Secondary, Trans Wipe: 1"},
        {CDeviceID(kLogicalME2, e<KeyerIDType>(0), e<MaskIDType>(1)),
         "kDIDMEKeyerMask, ME: 2, Keyer: 1, MaskID Inhibit Mask", "ME2, Keyer: 1, Inhibit Mask"},
        {CDeviceID(kLogicalME2, e<BkgdIDType>(1), e<eEfxSendExternalBusType>(2)),
         "kDIDMEBkgdEfxSend, ME: 2 Background: B, Efx Send Bus: 2",
         "ME2, Background: B, Efx Send Bus: 2"},
        {CDeviceID(kLogicalME1, e<KeyerIDType>(1), e<eKeyerWipeGen>(0), e<eEMemLevel>(1)),
         "kDIDKeyerWipes, ME:1 Keyer:2 wipe gen: 1 E-MEM", "ME1 Keyer:2 wipe gen: 1 E-MEM"},
        {CDeviceID(kLogicalME1, e<KeyerIDType>(1), e<eKeyerWipeGen>(0), e<eEMemLevel>(0)),
         "kDIDKeyerWipes, ME:1 Keyer:2 wipe gen: 1", "ME1 Keyer:2 wipe gen: 1"},
        {CDeviceID(e<DelegateIDType>(2), kLogicalME4, e<WipeGenIDType>(1), e<eMEPartitionType>(0)),
         "kDIDDelegateMEWipe, Delegate: 2, ME: 4, Wipe Gen: 2, Primary",
         ", Delegate: 2, ME: 4, Wipe Gen: 2, Primary"},
        {CDeviceID(kLogicalME1, e<eMEPartitionType>(1), e<ePathGroupMEResizer>(2)),
         "kDIDMEPartitionResizerPath, ME: 1 PartitionID:1, Path Group: Resizer Crop",
         "ME1, 1, Path Group: Resizer Crop"},
        {CDeviceID(kLogicalME1, e<KeyerIDType>(0), e<TECornerPinType>(3)),
         "kDIDTECornerPin, ME:1, Keyer: 1, DPM: 3", "ME1, Keyer: 1, DPM: 3"},
    };
    for (const LongNameCase& c : cases) {
        EXPECT_EQ(c.did.longName(false), c.full);
        EXPECT_EQ(c.did.longName(true), c.shown);
        // displayName must give the same text as longName(true).
        EXPECT_EQ(c.did.displayName(), c.shown);
    }
}

TEST(DeviceIDLongName, OtherKinds) {
    // A default-constructed identifier is the undefined value, not zero, so setIDNone is needed to
    // get the kDIDZero case.
    CDeviceID zero;
    zero.setIDNone();
    // Zero, undefined, unknown and end kinds have an empty display form. For an unknown kind the
    // full form shows the top byte after the question mark and the rest without padding:
    // 0xB4000123 gives "kDID?b4 0x123". Machine instances change name by range: 28 is "Device 28",
    // 29 to 32 are "Clipstore 1" to "Clipstore 4", and 33 starts again as "SS Channel 1". A suite
    // profile shows the wrapped identifier as a number in the full form and by its own display
    // text in the other. Spacing can differ between the two forms and is compared exactly.
    const LongNameCase cases[] = {
        {zero, "kDIDZero", ""},
        {CDeviceID(), "kDID?ff 0xffffff", ""},
        {CDeviceID(0xB4000123ul), "kDID?b4 0x123", ""},
        {CDeviceID(e<eSuitePref>(0), e<eMachineControlObjectType>(1)), "kDIDEnd", ""},
        {CDeviceID(e<eImageManager>(0)), "kDIDCacheManagerCache Manager", "Cache Manager"},
        {CDeviceID(e<eSrcMachineObjectType>(1), CInstanceID(28), e<eEMemLevel>(0)),
         "kDIDMachine, Device: 1, Instance: 28", "Device 28"},
        {CDeviceID(e<eSrcMachineObjectType>(1), CInstanceID(29), e<eEMemLevel>(0)),
         "kDIDMachine, Device: 1, Instance: 29", "Clipstore 1"},
        {CDeviceID(e<eSrcMachineObjectType>(1), CInstanceID(32), e<eEMemLevel>(0)),
         "kDIDMachine, Device: 1, Instance: 32", "Clipstore 4"},
        {CDeviceID(e<eSrcMachineObjectType>(1), CInstanceID(33), e<eEMemLevel>(0)),
         "kDIDMachine, Device: 1, Instance: 33", "SS Channel 1"},
        {CDeviceID(e<BkgdGenIDType>(0), e<eEMemLevel>(0)), "kDIDBkgdGen, BkgdGen: 0",
         "Background Generator: 1"},
        {CDeviceID(e<eImageStoreChannelType>(1), e<eImageStoreType>(2)),
         "kDIDImageStoreImage Store Channel Map", "Image Store Channel Map"},
        {CDeviceID(e<eSystemComponents>(2), e<eCopySwapObjID>(0)),
         "kDIDSystem, Component: 2, Suite: 1", "Suite"},
        {CDeviceID(e<eSystemComponents>(2), e<eCopySwapObjID>(4)),
         "kDIDSystem, Component: 2, Suite: 1, CopySwapObj: 4", "Suite, CopySwapObj: 4"},
        {CDeviceID(e<eSystemComponents>(5), e<SuiteIDType>(3), e<eCopySwapObjID>(0)),
         "kDIDSystem, Component: 5, Suite: None", "Component: 5, Suite: None"},
        {CDeviceID(
             CSuiteProfileDeviceID(CDeviceID(kLogicalME3, e<KeyerIDType>(3), e<eEMemLevel>(1)))),
         "kDIDSuiteProfileForDevice, Device: 0x8000132", "ME3, Keyer: 4"},
        {CDeviceID(CSuiteProfileDeviceID(zero)), "kDIDSuiteProfileForDevice, Device: 0x0", ""},
        {CDeviceID(e<CrossbarTypes>(1), e<eAuxBusDelegationButton>(2), e<eAuxBusDelegSection>(1)),
         "kDIDSurfaceMappingAuxBusDelegation, Ctrl Surface: , Aux Deleg Map, 25 buttonpanel, "
         "Lower Delegation,  Button: 3",
         "Ctrl Surface: , Aux Deleg Map, 25 button panel, Lower Delegation, Button: 3"},
        {CDeviceID(e<eEMemPortals>(2), e<eEMemSublevelType>(133), 0),
         "kDIDEMemSublevel, E-MEM Sublevel: ME2 PortalKeyer 1 ME1",
         "E-MEM Sublevel: ME2 PortalKeyer 1 ME1"},
        {CDeviceID(e<eMacroMgr>(0), short(4), e<eEMemLevel>(1)),
         "kDIDMacroMgr, Macro Manager, Macro: 5", "Macro Manager, Macro: 5"},
        {CDeviceID(e<eBusLinkingLevel>(2), e<eEMemLevel>(1)),
         "kDIDBusLinkingLevel , BusLinkingLevel: 2  E-MEM", "BusLinkingLevel,  E-MEM, "},
        {CDeviceID(e<eMatchDefSource>(4)), "kDIDMatchDefSourceMatch Def, Source: 5",
         "Match Def, Source: 5"},
        {CDeviceID(CSourceID(300)), "kDIDSource, Source: 300", "Source: 300"},
    };
    for (const LongNameCase& c : cases) {
        EXPECT_EQ(c.did.longName(false), c.full);
        EXPECT_EQ(c.did.longName(true), c.shown);
    }
}

// The second argument of display tells by its type which field is wanted. For the M/E, keyer and
// primary/secondary cases the text comes from the identifier, not from that argument's value.
TEST(DeviceIDFieldDisplay, FieldsOfTheIdentifier) {
    const CDeviceID keyer(kLogicalMEPGM, e<KeyerIDType>(2), e<eEMemLevel>(0));
    EXPECT_EQ(CDeviceID::display(keyer, e<eLogicalMEId>(0)), "PGM");
    EXPECT_EQ(CDeviceID::display(CDeviceID(kLogicalME1, e<KeyerIDType>(2), e<eEMemLevel>(0)),
                                 e<eLogicalMEId>(0)),
              "1");
    // The identifier holds keyer 2, shown counting from one as "3"; the 0 passed in has no
    // influence.
    EXPECT_EQ(CDeviceID::display(keyer, e<KeyerIDType>(0)), "3");
    // A keyer identifier carries no bus, so the bus part comes from the arguments: bus 4 supplies
    // the final "5", the same text longName gives for it.
    EXPECT_EQ(CDeviceID::display(keyer, e<eBusLinkingBusType>(1), e<eBus>(4)), "15");
    EXPECT_EQ(CDeviceID::display(CDeviceID(kLogicalME1, e<KeyerIDType>(2), e<CKPriSecType>(1)),
                                 e<CKPriSecType>(0)),
              "Secondary");
    EXPECT_EQ(CDeviceID::display(CDeviceID(e<eCtrlSurface>(1), kLogicalME2), e<CrossbarTypes>(2)),
              "35 button");
    EXPECT_EQ(
        CDeviceID::display(CDeviceID(e<eCueObjectType>(3), e<SuiteIDType>(1), e<eEMemLevel>(1)),
                           e<eCueObjectType>(5)),
        "0");

    // Asking for a field that the kind does not offer gives an empty string and a message with the
    // kind in decimal. A source identifier is kind 0x1B, hence 27.
    CaptureStdout();
    EXPECT_EQ(CDeviceID::display(CDeviceID(CSourceID(1)), e<KeyerIDType>(0)), "");
    EXPECT_EQ(CDeviceID::display(CDeviceID(kLogicalME1, e<eMEPartitionType>(0), e<eEMemLevel>(0)),
                                 e<CKPriSecType>(0)),
              "");
    EXPECT_EQ(GetCapturedStdout(),
              "CDeviceID::display: bad decodeType (27)!\n"
              "CDeviceID::display: bad decodeType (3)!\n");
}

// The two suites' command objects are named after these texts, so they must differ.
TEST(DeviceIDFieldDisplay, SuiteTextsTellTheSuitesApart) {
    // This identifier is built without a suite, so the suite passed to display decides the text.
    const CDeviceID system(e<eSystemComponents>(2), e<eCopySwapObjID>(0));
    EXPECT_EQ(CDeviceID::display(system, e<SuiteIDType>(0)), "1");
    EXPECT_EQ(CDeviceID::display(system, e<SuiteIDType>(1)), "2");
    const CDeviceID sublevel(e<eEMemPortals>(6), e<eEMemSublevelType>(7), 0);
    // Demands just that the two texts differ, and leaves their wording open.
    EXPECT_NE(CDeviceID::display(sublevel, e<SuiteIDType>(0)),
              CDeviceID::display(sublevel, e<SuiteIDType>(1)));
    // Here the identifier's own suite wins: it holds suite 0, so the text is "1" although suite 1
    // is passed. The E-MEM portals case below shows the reverse, holding 1 and giving "2".
    const CDeviceID routerSuite(e<eRouterIDType>(1), e<SuiteIDType>(0), e<eEMemLevel>(0));
    EXPECT_EQ(CDeviceID::display(routerSuite, e<SuiteIDType>(1)), "1");
    EXPECT_EQ(
        CDeviceID::display(CDeviceID(e<eEMemPortals>(6), e<SuiteIDType>(1)), e<SuiteIDType>(0)),
        "2");
    EXPECT_EQ(CDeviceID::display(CDeviceID(e<eSuitePref>(1)), e<SuiteIDType>(0)),
              "Suite Preference");
    // For protocol type 2 the suite is read from the instance number, so instance 1 gives "2" even
    // though suite 0 is passed.
    EXPECT_EQ(CDeviceID::display(CDeviceID(e<ProtocolType>(2), CInstanceID(1)), e<SuiteIDType>(0)),
              "2");

    // Instance 5 can be encoded and decoded but does not name a suite, and protocol type 3 has no
    // suite text. Both give an empty string and a message of their own.
    CaptureStdout();
    EXPECT_EQ(CDeviceID::display(CDeviceID(e<ProtocolType>(2), CInstanceID(5)), e<SuiteIDType>(0)),
              "");
    EXPECT_EQ(CDeviceID::display(CDeviceID(e<ProtocolType>(3), CInstanceID(1)), e<SuiteIDType>(0)),
              "");
    EXPECT_EQ(GetCapturedStdout(),
              "CDeviceID::display: bad instance number (5)!\n"
              "CDeviceID::display: bad protocol type (3)!\n");
}

}  // namespace

}  // namespace device_id_names_test
