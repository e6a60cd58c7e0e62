/*
 * Checks how CDeviceID packs typed fields into a 32-bit number, takes them out again, and
 * compares, folds and prints the result. The top byte holds the kind and the lower 24 bits hold
 * fields whose places depend on that kind. Argument types pick the constructor, encode or decode
 * overload, so the order and type of arguments matter as much as their values. The encoding tests
 * compare whole numbers, which also catches a field that spills into its neighbour. The printing
 * tests cover the stream operator, the buffer form and the table of kind names.
 */
#include "ids/DeviceID.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace device_id_test {

namespace {

// Lets a case pass any number as a field value, including negative ones and ones too wide for the
// field, while the named type still selects the overload.
template <class E>
constexpr E e(int value) {
    return static_cast<E>(value);
}

// The digit in the enumerator's name is one above the stored value here: kLogicalME3 is stored as
// 2, the last hex digit of 0x08000132.
const auto kME2 = kLogicalME3;  // logical M/E number 2

struct EncodeCase {
    // Label streamed into the failure message, because the rows are checked in one loop.
    const char* what;
    CDeviceID did;
    // The whole 32-bit value, kind byte included.
    uint32_t expected;
};

TEST(DeviceIDEncode, KindFamiliesPlaceTheirFields) {
    // Read from the top, 0x08000132 is kind 0x08, level 1 in bits 8 to 11, keyer 3 in bits 4 to 7
    // and M/E 2 in bits 0 to 3.
    const CDeviceID keyer(kME2, e<KeyerIDType>(3), e<eEMemLevel>(1));
    // A few layouts need care. An E-MEM sublevel number sits above a low bit that is set, so 3 is
    // stored as 3 * 2 + 1 = 7. With eFieldPresent 0 the partition argument is dropped. The pbus
    // number is split around trigger and level: 0x2A puts A in bits 0 to 3 and 2 in bits 12 to 15.
    // With system model 6 an image store channel becomes a machine identifier: channel 3 turns
    // into instance 35 (0x23), and the store type decides the last digit. Model 5 keeps the image
    // store kind.
    const EncodeCase cases[] = {
        {"M/E keyer", keyer, 0x08000132u},
        {"E-MEM sublevel", CDeviceID(e<eEMemPortals>(2), e<eEMemSublevelType>(5), 3), 0x84020507u},
        {"system", CDeviceID(e<eSystemComponents>(2), e<SuiteIDType>(1), e<eCopySwapObjID>(3)),
         0x01003102u},
        {"system without suite", CDeviceID(e<eSystemComponents>(2), e<eCopySwapObjID>(3)),
         0x01003002u},
        {"M/E with partition",
         CDeviceID(kLogicalMEPGM, e<eEMemLevel>(1), e<eFieldPresent>(1), e<eMEPartitionType>(1)),
         0x02001113u},
        {"M/E without partition",
         CDeviceID(kLogicalMEPGM, e<eEMemLevel>(1), e<eFieldPresent>(0), e<eMEPartitionType>(1)),
         0x02000013u},
        {"bkgd matte colour",
         CDeviceID(kLogicalME2, e<BkgdIDType>(4), e<MatteIDType>(2), e<ColorIDType>(1)),
         0x07001241u},
        {"transform channel bus",
         CDeviceID(e<TransEngIDType>(1), e<TEChannelIDType>(5), e<TEBusIDType>(2)), 0x17000251u},
        {"aux bus", CDeviceID(e<AuxVideoVideoKeyBusIDType>(0x2F), e<eEMemLevel>(1)), 0x1800012Fu},
        {"source", CDeviceID(CSourceID(0xBEEF)), 0x1B00BEEFu},
        {"delegate pattern",
         CDeviceID(e<DelegateIDType>(0x12), e<MatteMEButtonType>(3), e<MatteKeyerButtonType>(4),
                   e<PatternIDType>(5), e<eMEPartitionType>(1)),
         0x1F154312u},
        {"protocol", CDeviceID(e<ProtocolType>(2), CInstanceID(1)), 0x20000012u},
        {"surface M/E bus", CDeviceID(kLogicalME4, e<eMEBusIDType>(7)), 0x24000740u},
        {"surface aux delegation", CDeviceID(e<CrossbarTypes>(2), e<eAuxBusDelegSection>(1)),
         0x25000021u},
        {"mapping button", CDeviceID(e<ButtonMappingIDType>(5), CButtonID(0x42)), 0x26004250u},
        {"surface aux panel",
         CDeviceID(e<eCtrlSurface>(1), CAuxPanelID(0x33), e<eAuxBusDelegSection>(1)), 0x27001331u},
        {"cpu", CDeviceID(e<eCpuType>(3)), 0x2F003001u},
        {"pbus trigger",
         CDeviceID(e<ePBus2NumberType>(0x2A), e<ePBus2Trigger>(3), e<eEMemLevel>(1)), 0x3C00213Au},
        {"gpi out device", CDeviceID(e<eGpiOutputDeviceType>(5), e<eGPIOutType>(0x21)),
         0x3D005021u},
        {"machine", CDeviceID(e<eSrcMachineObjectType>(1), CInstanceID(35), e<eEMemLevel>(1)),
         0x3E001231u},
        {"rem aux mapping button",
         CDeviceID(CAuxPanelID(0x12), e<eRemAuxMappingType>(2), CButtonID(0x34)), 0x47342120u},
        {"router source", CDeviceID(e<eRouterIDType>(3), CSourceID(0x1234)), 0x61012343u},
        {"system config", CDeviceID(e<eSystemConfig>(7), e<SuiteIDType>(1)), 0x62000001u},
        {"bus source profile", CDeviceID(e<eBus>(0x11), CSourceID(0xABCD)), 0x67ABCD11u},
        {"router suite", CDeviceID(e<eRouterIDType>(2), e<SuiteIDType>(1), e<eEMemLevel>(1)),
         0x6F100012u},
        {"macro", CDeviceID(e<eMacroMgr>(0), short(-1), e<eEMemLevel>(1)), 0x77001FFFu},
        {"macro without number", CDeviceID(e<eMacroMgr>(0), e<eEMemLevel>(1)), 0x77001000u},
        {"image store", CDeviceID(e<eImageStoreChannelType>(3), e<eImageStoreType>(1)),
         0x7D001003u},
        {"image store channel, model 6",
         CDeviceID(e<eImageStoreChannelType>(3), e<eImageStoreType>(1), e<eSystemModel>(6)),
         0x3E000231u},
        {"image store channel, model 6, store 0",
         CDeviceID(e<eImageStoreChannelType>(3), e<eImageStoreType>(0), e<eSystemModel>(6)),
         0x3E000232u},
        {"image store channel, model 5",
         CDeviceID(e<eImageStoreChannelType>(3), e<eImageStoreType>(1), e<eSystemModel>(5)),
         0x7D001003u},
        {"define E-MEM level", CDeviceID(e<eEMemLevels>(0x7F), e<eEMemSublevelType>(0xAB), 0x7F),
         0x857FABFFu},
        {"E-MEM portals", CDeviceID(e<eEMemPortals>(6), e<SuiteIDType>(1)), 0x8B860001u},
        {"image store input bus keeps no level",
         CDeviceID(e<eImageStoreChannelType>(2), e<AuxVideoVideoKeyBusIDType>(0x11),
                   e<BusIDType>(3), e<eEMemLevel>(1)),
         0x8C003112u},
        {"cue", CDeviceID(e<eCueObjectType>(0), e<SuiteIDType>(1), e<eEMemLevel>(1)), 0x8E000101u},
        {"bus linking", CDeviceID(e<eBusLinkingBusType>(2), e<eBus>(5)), 0x8F020500u},
        {"M/E transition", CDeviceID(kLogicalME2, e<eMEPartitionType>(1), 0UL, e<eEMemLevel>(1)),
         0x91000111u},
        {"keyer wipes",
         CDeviceID(kLogicalME2, e<KeyerIDType>(2), e<eKeyerWipeGen>(1), e<eEMemLevel>(1)),
         0x92001121u},
        {"mapper", CDeviceID(e<eMachineControlMapperObjectType>(0), CInstanceID(4)), 0x94004000u},
        {"source rules", CDeviceID(e<eSourceRulesObjectType>(5)), 0x96000005u},
        {"camera", CDeviceID(e<eCameraID>(0x44)), 0x99440000u},
        {"ext level proxy", CDeviceID(kLogicalME3, true, e<eMEPartitionType>(1), e<eEMemLevel>(1)),
         0x9B000112u},
        {"aux clip store channel",
         CDeviceID(e<eAuxBusClipStoreSelect>(0), e<AuxVideoVideoKeyBusIDType>(7),
                   e<eClipStoreChannelID>(2), e<SuiteIDType>(1)),
         0x9C100207u},
        {"camera config", CDeviceID(e<eCameraConfigEmemObjectType>(0), e<eEMemLevel>(1)),
         0x9D000010u},
        {"E-MEM trigger", CDeviceID(e<eEmbedMacroSublevelID>(0x56), e<eEMemLevel>(1)), 0xB2000561u},
        {"suite machine control", CDeviceID(e<eSuitePref>(2), e<eMachineControlObjectType>(3)),
         0xB3003002u},
    };
    for (const EncodeCase& c : cases) {
        EXPECT_EQ(c.did.getID(), c.expected) << c.what;
    }
    // The encoder gives the constructor's value and leaves its object alone.
    CDeviceID other;
    // Same arguments as the keyer row of the table, so encode and the constructor must agree on
    // 0x08000132.
    EXPECT_EQ(other.encode(kME2, e<KeyerIDType>(3), e<eEMemLevel>(1)), 0x08000132u);
    EXPECT_FALSE(other.isValid());
}

TEST(DeviceIDEncode, TagsOnlySelectTheOverload) {
    // The bool makes this a different overload from the one without it, but its value is not
    // stored: true and false must give equal identifiers.
    EXPECT_EQ(CDeviceID(kLogicalME1, true, e<eMEPartitionType>(1), e<eEMemLevel>(1)),
              CDeviceID(kLogicalME1, false, e<eMEPartitionType>(1), e<eEMemLevel>(1)));
    // Both path-group types of a background generator matte share one field.
    EXPECT_EQ(CDeviceID(e<BkgdGenIDType>(1), e<eBkgdGenMatteGen>(1), e<ePathGroupWashGen>(2)),
              CDeviceID(e<BkgdGenIDType>(1), e<eBkgdGenMatteGen>(1), e<ePathGroupBkgdGenMatte>(2)));
}

// Each field must be masked before it is shifted into place. Without the mask a wide or negative
// value would change a neighbouring field or even the kind, and the identifier would pass for
// something else.
TEST(DeviceIDEncode, FieldsAreCutToTheirWidth) {
    // M/E -1 has no room in four bits: it must not reach the kind byte.
    const CDeviceID noME(kLogicalMENone, e<KeyerIDType>(3), e<eEMemLevel>(1));
    // -1 has all bits set and is cut to F, the last digit; level 1 and keyer 3 remain intact.
    EXPECT_EQ(noME.getID(), 0x0800013Fu);
    EXPECT_EQ(noME.decodeType(), unsigned(kDIDMEKeyer));
    // A keyer of 16 must not add to the level field.
    EXPECT_EQ(CDeviceID(kLogicalME1, e<KeyerIDType>(16), e<eEMemLevel>(1)).getID(), 0x08000100u);
    // A level wider than its field stays in it.
    EXPECT_EQ(CDeviceID(kLogicalME1, e<KeyerIDType>(1), e<eEMemLevel>(0x1F)).getID(), 0x08000F10u);
    // 16-bit identifiers keep only the bits of their field.
    EXPECT_EQ(CDeviceID(e<ButtonMappingIDType>(1), CButtonID(0x1FF)).getID(), 0x2600FF10u);
    // The instance field of a protocol identifier is four bits wide, so 0x123 keeps just its 3,
    // stored in bits 4 to 7.
    EXPECT_EQ(CDeviceID(e<ProtocolType>(2), CInstanceID(0x123)).getID(), 0x20000032u);
    // The same 16-bit instance type gets eight bits in this kind: 0xFFFF is cut to 0xFF above the
    // four bits of the calc number.
    EXPECT_EQ(CDeviceID(e<eTallyCalcID>(-1), CInstanceID(0xFFFF)).getID(), 0x58000FFFu);
    // Negative values in the top fields stay below the kind byte.
    EXPECT_EQ(CDeviceID(e<eCameraID>(-1)).getID(), 0x99FF0000u);
    // Four bits of portal, eight of type and the low byte fill bits 0 to 19, so bits 20 to 23 stay
    // clear.
    EXPECT_EQ(CDeviceID(e<eEMemPortals>(-1), e<eEMemSublevelType>(-1), 0xFFFF).getID(),
              0x840FFFFFu);
    // This field takes up all 24 bits below the kind, so -1 becomes 0xFFFFFF.
    EXPECT_EQ(CDeviceID(e<eSourceRulesObjectType>(-1)).getID(), 0x96FFFFFFu);
    // The output type is cut to eight bits and the level to four, which leaves bits 12 to 23 at
    // zero.
    EXPECT_EQ(CDeviceID(e<eGPIOutType>(0x1FF), e<eEMemLevel>(-1)).getID(), 0x3D000FFFu);
    // Split numbers up to 255 fit; wider ones lose their high bits only.
    EXPECT_EQ(CDeviceID(e<ePBus2NumberType>(0x1FF), e<eEMemLevel>(0)).getID(), 0x6000F00Fu);
}

// decode writes its results through its arguments, and their types choose which layout is read.
// Variables such as me and level are reused, so each check must follow the decode it belongs to.
TEST(DeviceIDDecode, FieldsComeBack) {
    eLogicalMEId me;
    KeyerIDType keyer;
    eEMemLevel level;
    CDeviceID(kME2, e<KeyerIDType>(3), e<eEMemLevel>(1)).decode(me, keyer, level);
    EXPECT_EQ(me, kME2);
    EXPECT_EQ(keyer, 3);
    EXPECT_EQ(level, 1);

    // Without the present flag the partition passed to the constructor is lost, and decode reports
    // 2 instead of the 1 that went in.
    eFieldPresent present;
    eMEPartitionType partition;
    CDeviceID(kLogicalMEPGM, e<eEMemLevel>(1), e<eFieldPresent>(0), e<eMEPartitionType>(1))
        .decode(me, level, present, partition);
    EXPECT_EQ(partition, 2);  // no partition carried
    CDeviceID(kLogicalMEPGM, e<eEMemLevel>(1), e<eFieldPresent>(1), e<eMEPartitionType>(1))
        .decode(me, level, present, partition);
    EXPECT_EQ(me, kLogicalMEPGM);
    EXPECT_EQ(present, 1);
    EXPECT_EQ(partition, 1);

    // Checks that the two halves of the split number are joined again, 2 and A giving 0x2A,
    // without picking up the trigger or level between them.
    ePBus2NumberType number;
    ePBus2Trigger trigger;
    CDeviceID(e<ePBus2NumberType>(0x2A), e<ePBus2Trigger>(3), e<eEMemLevel>(1))
        .decode(number, trigger, level);
    EXPECT_EQ(number, 0x2A);
    EXPECT_EQ(trigger, 3);

    eEMemPortals portal;
    eEMemSublevelType type;
    unsigned short sublevelNumber;
    // Starts from a raw number: the low byte 07 gives sublevel number 3 once the lowest bit is
    // shifted out.
    CDeviceID(0x84020507ul).decode(portal, type, sublevelNumber);
    EXPECT_EQ(portal, 2);
    EXPECT_EQ(type, 5);
    EXPECT_EQ(sublevelNumber, 3);

    short macro;
    // The macro field is twelve bits wide and is read back without a sign, so -1 returns as 4095.
    // The first argument of decode is a plain value that helps to select the overload; macro and
    // level receive the results.
    CDeviceID(e<eMacroMgr>(0), short(-1), e<eEMemLevel>(1)).decode(e<eMacroMgr>(0), macro, level);
    EXPECT_EQ(macro, 4095);
    EXPECT_EQ(level, 1);

    // The two-field PGM output decoder reads the partition of the three-field form.
    eMEPGMOutputType output;
    CDeviceID(kLogicalME1, e<eMEPartitionType>(1), e<eMEPGMOutputType>(4)).decode(me, output);
    EXPECT_EQ(output, 1);

    eImageStoreChannelType channel;
    // This identifier is stored as a machine with instance 35, yet decoding it as an image store
    // channel must give back the original 3.
    CDeviceID(e<eImageStoreChannelType>(3), e<eImageStoreType>(1), e<eSystemModel>(6))
        .decode(channel);
    EXPECT_EQ(channel, 3);

    // The wrapper starts at 0, a value different from the expected one, so the check proves that
    // decode replaced it.
    CSourceID source(0);
    eRouterIDType router;
    CDeviceID(e<eRouterIDType>(3), CSourceID(0x1234)).decode(router, source);
    EXPECT_EQ(source.mValue, 0x1234);

    // The undefined DID decodes like any other value.
    CDeviceID().decode(me, keyer, level);
    EXPECT_EQ(keyer, 15);
}

// One decode overload serves many kinds, and where the instance lies depends on the kind: bits 4
// to 7 for a protocol, but bits 12 and up for a mapper. A kind without an instance, such as a
// source, must give 0.
TEST(DeviceIDDecode, InstanceOfSeveralKinds) {
    struct {
        CDeviceID did;
        unsigned short instance;
    } const cases[] = {
        {CDeviceID(e<eTallyCalcID>(1), CInstanceID(200)), 200},
        {CDeviceID(e<eSrcMachineObjectType>(1), CInstanceID(35), e<eEMemLevel>(1)), 35},
        {CDeviceID(e<eExternalDeviceType>(2), CInstanceID(17)), 17},
        {CDeviceID(e<ProtocolType>(2), CInstanceID(5)), 5},
        {CDeviceID(e<eExternalDeviceType>(2), CInstanceID(9), CSourceID(3)), 9},
        {CDeviceID(e<eMachineControlMapperObjectType>(0), CInstanceID(7)), 7},
        {CDeviceID(e<eTallyRelayBlk>(1), CInstanceID(12)), 12},
        {CDeviceID(CSourceID(0x77)), 0},
    };
    for (const auto& c : cases) {
        // 99 is not expected by any row, so a decode that left its argument untouched would fail,
        // including in the row that expects 0.
        CInstanceID instance(99);
        c.did.decode(instance);
        EXPECT_EQ(instance.mValue, c.instance) << std::hex << c.did.getID();
    }
}

// Folding moves the kind byte down into bits 16 to 23, which makes room for an outer kind and
// discards what was there. Unfolding moves it back and leaves zeros in that place, so a round trip
// is exact just for identifiers whose bits 16 to 23 were zero.
TEST(DeviceIDFold, FoldedKindsDropBits16To23) {
    const CDeviceID inner(0x08120321ul);
    // 0x08120321 loses its 12, and the kind 08 takes over that position.
    EXPECT_EQ(inner.foldID(), 0x080321u);
    const CDeviceID folded(0x63080321ul);
    EXPECT_EQ(folded.unfoldID().getID(), 0x08000321u);

    const CDeviceID wide(0x05120ABCul);
    // The braces matter: with parentheses this line would declare a function taking a parameter
    // named wide.
    const CDeviceID config{CSystemConfigDeviceID(wide)};
    EXPECT_EQ(config.getID(), 0x63050ABCu);
    CSystemConfigDeviceID back;
    config.decode(back);
    // Kind 0x05 is back in the top byte, but the 12 of the original 0x05120ABC is gone.
    EXPECT_EQ(back.getDID().getID(), 0x05000ABCu);

    // The three remaining wrappers fold the same way and differ in the outer kind byte.
    EXPECT_EQ(CDeviceID(CSuiteProfileDeviceID(CDeviceID(0x08000132ul))).getID(), 0x64080132u);
    EXPECT_EQ(CDeviceID(CUserProfileDeviceID(CDeviceID(0x08000132ul))).getID(), 0x65080132u);
    EXPECT_EQ(CDeviceID(CKeyDropConfigID(CDeviceID(0x08000132ul))).getID(), 0x76080132u);
    CKeyDropConfigID drop(CDeviceID(0ul));
    CDeviceID(0x76080132ul).decode(drop);
    // The first getID returns the wrapped identifier, the second its number.
    EXPECT_EQ(drop.getID().getID(), 0x08000132u);
}

// There are two special values: the default is all ones and invalid, while setIDNone gives zero,
// which counts as valid.
TEST(DeviceIDValue, ValidityOrderAndAssignment) {
    CDeviceID did;
    EXPECT_FALSE(did.isValid());
    EXPECT_EQ(did.getID(), 0xFFFFFFFFu);
    did.setIDNone();
    EXPECT_TRUE(did.isValid());
    EXPECT_EQ(did.decodeType(), 0u);
    // Ordering is unsigned. As signed numbers 0x80000000 would sort below 0x7FFFFFFF, and the
    // undefined value would not come last.
    EXPECT_LT(CDeviceID(0x7FFFFFFFul), CDeviceID(0x80000000ul));
    EXPECT_LT(CDeviceID(0x80000000ul), CDeviceID());
    CDeviceID same(0x08000132ul);
    const CDeviceID& alias = same;
    // Assigning an identifier to itself through a reference must keep its value.
    same = alias;
    EXPECT_EQ(same.getID(), 0x08000132u);
    CCPLDeviceID plain(0x08000132ul);
    EXPECT_TRUE(CDeviceID(plain) == same);
    EXPECT_EQ(CDeviceID().decodeType(), 255u);
}

// The stream form joins the kind name directly to six hex digits, while the buffer form puts a
// space between them. A kind without a name is shown as its two hex digits after a question mark.
TEST(DeviceIDPrint, StreamBufferAndUnknownKindForms) {
    std::ostringstream os;
    os << CDeviceID(0x08000021ul);
    EXPECT_EQ(os.str(), "kDIDMEKeyer000021");

    // 47 is the exact size needed: the longest name has 39 characters, followed by a space, six
    // digits and the terminating null. A longer kind name needs a larger buffer.
    char buffer[47];
    // Building a std::string makes EXPECT_EQ compare the characters instead of addresses.
    EXPECT_EQ(std::string(CDeviceID(0x08000021ul).display(buffer)), "kDIDMEKeyer 000021");
    EXPECT_EQ(std::string(CDeviceID().display(buffer)), "kDID?ff ffffff");
    EXPECT_EQ(std::string(CDeviceID(0xB4000123ul).display(buffer)), "kDID?b4 000123");
    // The longest name still fits the buffer.
    EXPECT_EQ(std::string(CDeviceID(0x95ABCDEFul).display(buffer)),
              "kDIDSurfacePanelMachineCntrlAssignments abcdef");

    std::ostringstream unknown;
    unknown << CDeviceID();
    EXPECT_EQ(unknown.str(), "kDID?ffffffff");
    std::ostringstream kind180;
    // 0xB4 is 180, the first number past the table; 0xB3, used further down, is the last kind that
    // has a name.
    kind180 << CDeviceID(0xB4000001ul);
    EXPECT_EQ(kind180.str(), "kDID?b4000001");
    std::ostringstream none;
    CDeviceID zero;
    zero.setIDNone();
    none << zero;
    EXPECT_EQ(none.str(), "kDIDZero000000");
    std::ostringstream end;
    end << CDeviceID(0xB3000000ul);
    EXPECT_EQ(end.str(), "kDIDEnd000000");

    // For an unknown kind enumName gives one fixed word, while longTypeName keeps the number in
    // its text.
    EXPECT_EQ(CDeviceID(0xB4000000ul).enumName(), "Undefined");
    EXPECT_EQ(CDeviceID(0xB3000000ul).enumName(), "kDIDEnd");
    EXPECT_EQ(CDeviceID().longTypeName(), "kDID?ff");
    EXPECT_EQ(CDeviceID(0x08000000ul).longTypeName(), "kDIDMEKeyer");
}

// Printing an identifier needs hexadecimal and zero padding, and both must be undone afterwards.
// Otherwise 42 would come out as 2a, and the 7 would be padded with zeros instead of the caller's
// asterisks.
TEST(DeviceIDPrint, StreamKeepsTheCallersBaseAndFill) {
    std::ostringstream os;
    os.fill('*');
    os << CDeviceID(0x08000021ul) << ' ' << 42 << ' ';
    // A width applies to the next formatted output only, so it is set right before the 7.
    os.width(4);
    os << 7;
    EXPECT_EQ(os.str(), "kDIDMEKeyer000021 42 ***7");
}

// Kinds 0 to 179 must each have a name, and no two may share one.
TEST(DeviceIDNames, KindNameTableIsCompleteAndUnique) {
    std::set<std::string> names;
    for (unsigned kind = 0; kind < 180; ++kind) {
        const char* name = CDeviceID::kindName(kind);
        // Stops the test on a null name, since building a std::string from a null pointer is
        // undefined.
        ASSERT_NE(name, nullptr) << kind;
        // insert reports false in second when the name is already in the set.
        EXPECT_TRUE(names.insert(name).second) << "duplicate " << name;
    }
    // The first number past the table gives a null pointer, so callers have to check before using
    // the name.
    EXPECT_EQ(CDeviceID::kindName(180), nullptr);
    // Spot checks that names sit at the right numbers; the loop above would not notice two names
    // that had changed places.
    EXPECT_STREQ(CDeviceID::kindName(kDIDEMemSublevel), "kDIDEMemSublevel");
    EXPECT_STREQ(CDeviceID::kindName(kDIDEnd), "kDIDEnd");
    EXPECT_STREQ(CDeviceID::kindName(87), "kDIDBkgdGenMatteWashPath");
}

}  // namespace

}  // namespace device_id_test
