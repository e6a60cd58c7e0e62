/*
 * Derives device identifiers from a parent identifier plus one more part and compares the packed
 * 32-bit result with a constant written out by hand. In these constants the top byte is the kind
 * and the lower hexadecimal digits hold the fields, so a lost field or a wrong shift shows up at a
 * definite digit. The parents at the top are constants shared by the tests, which therefore do not
 * depend on the order they run in. The first test takes derivations that succeed, the second
 * replaces the level of an existing identifier, and the third takes combinations that do not fit
 * and end as 0, as an undefined identifier or as the parent itself.
 */
#include <gtest/gtest.h>

#include "ids/DeviceID.h"

namespace device_id_derive_test {

namespace {

// The type matters as much as the number, because it selects the constructor: with kKeyer as
// parent, 1 as a MaskIDType gives a mask, while 1 as a KeyerIDType gives 0.
template <class E>
constexpr E e(int value) {
    return static_cast<E>(value);
}

// The derivation runs while the table is being filled, so every result already exists before the
// first comparison.
struct DeriveCase {
    const char* what;
    CDeviceID result;
    uint32_t expected;
};

// Level 1 rather than 0 lets a child show whether it took the level over: partition 1 of this
// parent ends in 112, which is level 1, partition 1, M/E 2.
const CDeviceID kME(kLogicalME3, e<eEMemLevel>(1), e<eFieldPresent>(0),
                    e<eMEPartitionType>(0));  // M/E number 2, level 1
const CDeviceID kKeyer(kLogicalME3, e<KeyerIDType>(3), e<eEMemLevel>(1));
// M/E number 0, so the lowest digit of whatever is derived from it is 0, as in 0xA8000240 for
// corner pin 2 of background 4.
const CDeviceID kBkgd(kLogicalME1, e<BkgdIDType>(4), e<eEMemLevel>(0));
const CDeviceID kPartition(kLogicalME2, e<eMEPartitionType>(1), e<eEMemLevel>(0));

TEST(DeviceIDDerive, SubObjectsOfTheirParents) {
    // The low digits read from the right: 0x0C001232 is M/E 2, keyer 3, matte 2, colour 1. A part
    // without a field in the new kind is dropped, and a new source takes the place of the old one.
    // The path cases store a number worked out from the parent, not the value passed: 0 becomes 8
    // for keyer 5 and 2 for partition 1. The pbus number is split, so 0x2A leaves A in the lowest
    // digit and 2 in the fourth, around trigger 3 and level 1.
    const DeriveCase cases[] = {
        {"keyer of M/E", CDeviceID(kME, e<KeyerIDType>(3)), 0x08000132u},
        {"mask of keyer drops the level", CDeviceID(kKeyer, e<MaskIDType>(1)), 0x0A000132u},
        {"partition of M/E", CDeviceID(kME, e<eMEPartitionType>(1)), 0x03000112u},
        {"colour of keyer matte",
         CDeviceID(CDeviceID(kKeyer, e<MatteIDType>(2)), e<ColorIDType>(1)), 0x0C001232u},
        {"bkgd corner pin", CDeviceID(kBkgd, e<TECornerPinType>(2)), 0xA8000240u},
        {"aux bus of aux VVK",
         CDeviceID(CDeviceID(e<AuxVideoVideoKeyBusIDType>(5), e<eEMemLevel>(1)), e<BusIDType>(1)),
         0x19000105u},
        {"image store input bus",
         CDeviceID(CDeviceID(e<eImageStoreChannelType>(2), e<eImageStoreType>(1)),
                   e<AuxVideoVideoKeyBusIDType>(0x11)),
         0x8C003112u},
        {"router source replaces the source",
         CDeviceID(CDeviceID(e<eRouterIDType>(3), CSourceID(0x1234)), CSourceID(0x55)),
         0x61000553u},
        {"source of a suite-profile external device",
         CDeviceID(
             CDeviceID(CSuiteProfileDeviceID(CDeviceID(e<eExternalDeviceType>(2), CInstanceID(3)))),
             CSourceID(7)),
         0x78000732u},
        {"surface M/E bus drops the surface",
         CDeviceID(CDeviceID(CDeviceID(e<eCtrlSurface>(1)), kLogicalME2), e<eMEBusIDType>(4)),
         0x24000410u},
        {"rem aux mapping",
         CDeviceID(CDeviceID(e<eRemAuxPanelDevice>(9)), e<eRemAuxMappingType>(1),
                   e<eAuxBusDelegSection>(1)),
         0x46001090u},
        {"rem aux bus button",
         CDeviceID(CDeviceID(e<eRemAuxPanelDevice>(9)), e<eAuxBusDelegationButton>(4)),
         0x45004090u},
        {"pbus trigger of device",
         CDeviceID(CDeviceID(e<ePBus2NumberType>(0x2A), e<eEMemLevel>(1)), e<ePBus2Trigger>(3)),
         0x3C00213Au},
        {"TE path of keyer 5",
         CDeviceID(CDeviceID(kLogicalME3, e<KeyerIDType>(5), e<eEMemLevel>(0)),
                   e<ePathGroupMETE>(0)),
         0x74000082u},
        {"TE path of secondary partition", CDeviceID(kPartition, e<ePathGroupMETE>(0)),
         0x74000021u},
        {"video proc path of bkgd U1", CDeviceID(kBkgd, e<ePathGroupMEVideoProc>(0)), 0x730000B0u},
        {"keyer resizer path whatever the value",
         CDeviceID(kKeyer, e<ePathGroupKeyerBkgdPartition>(9)), 0x4D001432u},
        {"partition resizer path", CDeviceID(kPartition, e<ePathGroupKeyerBkgdPartition>(0)),
         0x4E000111u},
        {"bkgd resizer path", CDeviceID(kBkgd, e<ePathGroupKeyerBkgdPartition>(0)), 0xA2000140u},
        {"image store input of a machine channel",
         CDeviceID(CDeviceID(e<eSrcMachineObjectType>(1), CInstanceID(33), e<eEMemLevel>(1)),
                   e<eImageStoreInputType>(2)),
         0x42000121u},
        {"image store input of an image store",
         CDeviceID(CDeviceID(e<eImageStoreChannelType>(4), e<eImageStoreType>(1)),
                   e<eImageStoreInputType>(2)),
         0x42000024u},
        {"mapping button",
         CDeviceID(CDeviceID(e<ButtonMappingIDType>(2), e<CrossbarTypes>(1)), CButtonID(0x45)),
         0x89045120u},
        {"keyer resizer", CDeviceID(kKeyer, e<eResizerType>(2)), 0xAA002132u},
        {"PGM output of partition", CDeviceID(kPartition, e<eMEPGMOutputType>(4)), 0x3A000411u},
    };
    for (const DeriveCase& c : cases) {
        EXPECT_EQ(c.result.getID(), c.expected) << c.what;
    }
}

TEST(DeviceIDDerive, EMemLevelKeepsEveryOtherField) {
    // The new level goes into the second digit, between M/E number 3 and the two digits that
    // belong to the partition.
    const CDeviceID withPartition(kLogicalMEPGM, e<eEMemLevel>(0), e<eFieldPresent>(1),
                                  e<eMEPartitionType>(1));
    EXPECT_EQ(CDeviceID(withPartition, e<eEMemLevel>(1)).getID(), 0x02001113u);
    const CDeviceID plain(kLogicalMEPGM, e<eEMemLevel>(0), e<eFieldPresent>(0),
                          e<eMEPartitionType>(0));
    EXPECT_EQ(CDeviceID(plain, e<eEMemLevel>(1)).getID(), 0x02000013u);
    EXPECT_EQ(
        CDeviceID(CDeviceID(kLogicalME3, e<KeyerIDType>(3), e<eEMemLevel>(0)), e<eEMemLevel>(1))
            .getID(),
        0x08000132u);
    // The macro number survives; the pbus type and gpi output device do not.
    EXPECT_EQ(CDeviceID(CDeviceID(e<eMacroMgr>(0), short(77), e<eEMemLevel>(0)), e<eEMemLevel>(1))
                  .getID(),
              0x7700104Du);
    // The number 0x12 is split, with 2 in the lowest digit and 1 in the fourth. Level 1 goes into
    // the second digit, and the third, which held type 3, becomes 0.
    EXPECT_EQ(CDeviceID(CDeviceID(e<ePBus2NumberType>(0x12), e<ePBus2Type>(3), e<eEMemLevel>(0)),
                        e<eEMemLevel>(1))
                  .getID(),
              0x60001012u);
    // Type 3 stays in the low byte and level 1 takes the third digit. Device 5 stood in the fourth
    // digit, which is now 0.
    EXPECT_EQ(CDeviceID(CDeviceID(e<eGpiOutputDeviceType>(5), e<eGPIOutType>(3)), e<eEMemLevel>(1))
                  .getID(),
              0x3D000103u);
    EXPECT_EQ(CDeviceID(CDeviceID(kLogicalME2, true, e<eMEPartitionType>(1), e<eEMemLevel>(0)),
                        e<eEMemLevel>(1))
                  .getID(),
              0x9B000111u);
}

TEST(DeviceIDDerive, MissesGiveZeroOrStayUndefined) {
    // A parent of the wrong kind gives 0, a valid identifier.
    const CDeviceID wrong(kKeyer, e<KeyerIDType>(1));
    // A keyer cannot be the parent of a keyer. Since isValid() is true for the 0 that comes back,
    // a caller has to compare the identifier with 0 to notice the miss.
    EXPECT_EQ(wrong.getID(), 0u);
    EXPECT_TRUE(wrong.isValid());
    EXPECT_EQ(CDeviceID(CDeviceID(), e<KeyerIDType>(1)).getID(), 0u);
    // The level and resizer derivations keep an undefined parent undefined.
    EXPECT_FALSE(CDeviceID(CDeviceID(), e<eEMemLevel>(1)).isValid());
    EXPECT_FALSE(CDeviceID(CDeviceID(), e<eResizerType>(1)).isValid());
    // A source has no level field. Its parent is defined, so the result is 0 and not an undefined
    // identifier.
    EXPECT_EQ(CDeviceID(CDeviceID(CSourceID(1)), e<eEMemLevel>(1)).getID(), 0u);
    // Path groups outside the listed keyers and partitions stay undefined.
    EXPECT_FALSE(
        CDeviceID(CDeviceID(kLogicalME3, e<KeyerIDType>(6), e<eEMemLevel>(0)), e<ePathGroupMETE>(0))
            .isValid());
    EXPECT_FALSE(CDeviceID(CDeviceID(kLogicalME3, e<BkgdIDType>(6), e<eEMemLevel>(0)),
                           e<ePathGroupMEVideoProc>(0))
                     .isValid());
    // Video-proc path of an aux bus is the aux bus itself.
    const CDeviceID aux(e<AuxVideoVideoKeyBusIDType>(5), e<eEMemLevel>(1));
    EXPECT_EQ(CDeviceID(aux, e<ePathGroupMEVideoProc>(3)), aux);
    // Control points and surfaces never derive.
    EXPECT_EQ(CDeviceID(kME, e<CtrlPointIDType>(1)).getID(), 0u);
    EXPECT_EQ(CDeviceID(kME, e<CtrlSurfaceIDType>(1)).getID(), 0u);
    // A machine that is no image-store channel gives no image-store input.
    EXPECT_EQ(CDeviceID(CDeviceID(e<eSrcMachineObjectType>(1), CInstanceID(5), e<eEMemLevel>(1)),
                        e<eImageStoreInputType>(2))
                  .getID(),
              0u);
}

}  // namespace

}  // namespace device_id_derive_test
