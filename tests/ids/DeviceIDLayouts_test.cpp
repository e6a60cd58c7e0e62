// The layout table seen from outside (every constructor) and from inside
// (every row).
#include <gtest/gtest.h>

#include <set>
#include <type_traits>

#include "ids/DeviceID.h"
#include "ids/DeviceIDInternal.h"

namespace device_id_layouts_test {

namespace {

using namespace did_detail;

// Every argument with all its bits set.
template <class T>
T ones() {
    // The branch is picked at compile time and the others are discarded for that T, so a cast that
    // suits an enum need not compile for a class. Without this first test an enum would match none
    // of the middle branches and end in the last one, which is meant for classes that wrap an
    // identifier.
    if constexpr (std::is_enum_v<T>) {
        // In two's complement -1 has every bit set, whatever the size of the underlying type. A
        // four-bit field is thus offered far more than it can hold and must keep just 0xF.
        return static_cast<T>(-1);
    } else if constexpr (std::is_same_v<T, bool>) {
        // bool counts as an arithmetic type too, so it must be caught before the next branch to
        // get a case of its own.
        return true;
    } else if constexpr (std::is_arithmetic_v<T>) {
        // The ones are cut to the size of T, so unsigned short gets 0xFFFF and short gets -1. The
        // negative number is a useful case: sign extension must not carry it into the kind byte,
        // and as a macro number it has to give 0x77001FFF.
        return static_cast<T>(~0ull);
    } else if constexpr (std::is_constructible_v<T, unsigned short> &&
                         !std::is_constructible_v<T, CDeviceID>) {
        // Meant for small classes that wrap a number, such as CSourceID, whose 16 bits come out in
        // full as 0x1B00FFFF. A CInstanceID gets the same input but has narrower fields, as in
        // 0x200000FF. The second condition turns away classes that also accept a CDeviceID,
        // because a bare number would not exercise the identifier they wrap.
        return T(0xFFFF);
    } else {
        // Reached by classes that wrap another identifier, such as CSystemConfigDeviceID. The
        // wrapped value has ones in its kind byte as well, so all 24 bits under the outer kind are
        // filled and the result is 0x63FFFFFF. An argument type that fits no branch stops the
        // build here, which is the sign that it needs a branch of its own.
        return T(CDeviceID(0xFFFFFFFFul));
    }
}

// Ties one constructor call to its complete packed value. A new constructor needs a new entry,
// because the tests that walk the layout rows never call the constructors and would not notice one
// that picks the wrong row.
struct AllOnesCase {
    // Begins with the kind in decimal, while the top byte of the expected value holds it in
    // hexadecimal: 47 is 0x2F and 179 is 0xB3. Where several constructors lead to one kind the
    // label is repeated, as for 61, and a failure has to be told apart by its expected value.
    const char* what;
    // The argument types alone decide which overload builds this. An M/E with a background and an
    // M/E with a keyer both fill the low digits with FFF, so it is the kind byte, 0x04 against
    // 0x08, that proves the right constructor ran.
    CDeviceID did;
    // Compared as a whole, so a zero digit checks as much as an F does. For kind 36 the value
    // 0x24000FF0 demands that the lowest digit stays clear although both arguments are all ones.
    uint32_t expected;
};

// Each field cut to its width, so that no field reaches a neighbour or the
// kind byte; tags stored nowhere; fixed bits set.
TEST(DeviceIDLayoutTable, EveryConstructorWithAllOnesGivesItsKindAndCutFields) {
    // Field widths can be read from the digits: three four-bit fields give FFF for a keyer. A gap
    // can be a field that this constructor does not set, as with a pbus device, which gives F0FF
    // without its type and FFFF with it. Kind 110 takes an argument and stores none of it, leaving
    // 0x6E000000. In the entry for kind 2 the partition is all ones too, yet bits 8 to 15 stay
    // clear when the field-present argument is -1. Each entry is checked by itself, so their order
    // is free.
    const AllOnesCase cases[] = {
        {"1 kDIDSystem",
         CDeviceID(ones<eSystemComponents>(), ones<SuiteIDType>(), ones<eCopySwapObjID>()),
         0x0100FFFFu},
        {"1 kDIDSystem", CDeviceID(ones<eSystemComponents>(), ones<eCopySwapObjID>()), 0x0100F0FFu},
        {"2 kDIDME",
         CDeviceID(ones<eLogicalMEId>(), ones<eEMemLevel>(), ones<eFieldPresent>(),
                   ones<eMEPartitionType>()),
         0x020000FFu},
        {"3 kDIDMEPartition",
         CDeviceID(ones<eLogicalMEId>(), ones<eMEPartitionType>(), ones<eEMemLevel>()),
         0x03000FFFu},
        {"4 kDIDMEBkgd", CDeviceID(ones<eLogicalMEId>(), ones<BkgdIDType>(), ones<eEMemLevel>()),
         0x04000FFFu},
        {"5 kDIDMEBkgdMask",
         CDeviceID(ones<eLogicalMEId>(), ones<BkgdIDType>(), ones<MaskIDType>()), 0x05000FFFu},
        {"6 kDIDMEBkgdMatte",
         CDeviceID(ones<eLogicalMEId>(), ones<BkgdIDType>(), ones<MatteIDType>()), 0x06000FFFu},
        {"7 kDIDMEBkgdMatteColor",
         CDeviceID(ones<eLogicalMEId>(), ones<BkgdIDType>(), ones<MatteIDType>(),
                   ones<ColorIDType>()),
         0x0700FFFFu},
        {"8 kDIDMEKeyer", CDeviceID(ones<eLogicalMEId>(), ones<KeyerIDType>(), ones<eEMemLevel>()),
         0x08000FFFu},
        {"9 kDIDMEKeyerBus",
         CDeviceID(ones<eLogicalMEId>(), ones<KeyerIDType>(), ones<BusIDType>()), 0x09000FFFu},
        {"10 kDIDMEKeyerMask",
         CDeviceID(ones<eLogicalMEId>(), ones<KeyerIDType>(), ones<MaskIDType>()), 0x0A000FFFu},
        {"11 kDIDMEKeyerMatte",
         CDeviceID(ones<eLogicalMEId>(), ones<KeyerIDType>(), ones<MatteIDType>()), 0x0B000FFFu},
        {"12 kDIDMEKeyerMatteColor",
         CDeviceID(ones<eLogicalMEId>(), ones<KeyerIDType>(), ones<MatteIDType>(),
                   ones<ColorIDType>()),
         0x0C00FFFFu},
        {"13 kDIDMEKeyerColor",
         CDeviceID(ones<eLogicalMEId>(), ones<KeyerIDType>(), ones<ColorIDType>()), 0x0D000FFFu},
        {"14 kDIDMEKeyerPriSec",
         CDeviceID(ones<eLogicalMEId>(), ones<KeyerIDType>(), ones<CKPriSecType>()), 0x0E000FFFu},
        {"15 kDIDMEWipeGen",
         CDeviceID(ones<eLogicalMEId>(), ones<WipeGenIDType>(), ones<eEMemLevel>()), 0x0F000FFFu},
        {"16 kDIDMEMatte", CDeviceID(ones<eLogicalMEId>(), ones<MatteIDType>()), 0x100000FFu},
        {"17 kDIDMEMatteColor",
         CDeviceID(ones<eLogicalMEId>(), ones<MatteIDType>(), ones<ColorIDType>()), 0x11000FFFu},
        {"18 kDIDMEAutoTrans", CDeviceID(ones<eLogicalMEId>(), ones<AutoTransIDType>()),
         0x120000FFu},
        {"19 kDIDBkgdGen", CDeviceID(ones<BkgdGenIDType>(), ones<eEMemLevel>()), 0x130000FFu},
        {"20 kDIDBkgdGenColor", CDeviceID(ones<BkgdGenIDType>(), ones<ColorIDType>()), 0x140000FFu},
        {"21 kDIDTransEng", CDeviceID(ones<TransEngIDType>()), 0x1500000Fu},
        {"22 kDIDTransEngChannel", CDeviceID(ones<TransEngIDType>(), ones<TEChannelIDType>()),
         0x160000FFu},
        {"23 kDIDTransEngChannelBus",
         CDeviceID(ones<TransEngIDType>(), ones<TEChannelIDType>(), ones<TEBusIDType>()),
         0x17000FFFu},
        {"24 kDIDAuxVVK", CDeviceID(ones<AuxVideoVideoKeyBusIDType>(), ones<eEMemLevel>()),
         0x18000FFFu},
        {"25 kDIDAuxVVKBus",
         CDeviceID(ones<AuxVideoVideoKeyBusIDType>(), ones<BusIDType>(), ones<eFrontBackType>()),
         0x1900FFFFu},
        {"26 kDIDDVEChannel", CDeviceID(ones<eDveChannelOutType>()), 0x1A0000FFu},
        {"27 kDIDSource", CDeviceID(ones<CSourceID>()), 0x1B00FFFFu},
        {"28 kDIDDelegateKeyer",
         CDeviceID(ones<DelegateIDType>(), ones<eLogicalMEId>(), ones<KeyerIDType>(),
                   ones<eMEPartitionType>()),
         0x1C0FFFFFu},
        {"29 kDIDDelegateMatteME",
         CDeviceID(ones<DelegateIDType>(), ones<MatteMEButtonType>(), ones<eMEPartitionType>()),
         0x1D00FFFFu},
        {"30 kDIDDelegateMatteMEKeyer",
         CDeviceID(ones<DelegateIDType>(), ones<MatteMEButtonType>(), ones<MatteKeyerButtonType>(),
                   ones<eMEPartitionType>()),
         0x1E0FFFFFu},
        {"31 kDIDDelegateMatteMEKeyerPattern",
         CDeviceID(ones<DelegateIDType>(), ones<MatteMEButtonType>(), ones<MatteKeyerButtonType>(),
                   ones<PatternIDType>(), ones<eMEPartitionType>()),
         0x1FFFFFFFu},
        {"32 kDIDProtocol", CDeviceID(ones<ProtocolType>(), ones<CInstanceID>()), 0x200000FFu},
        {"33 kDIDSuitePreference", CDeviceID(ones<eSuitePref>()), 0x2100000Fu},
        {"34 kDIDSurface", CDeviceID(ones<eCtrlSurface>()), 0x2200000Fu},
        {"35 kDIDSurfaceME", CDeviceID(ones<eCtrlSurface>(), ones<eLogicalMEId>()), 0x230000FFu},
        {"36 kDIDSurfaceMEBus", CDeviceID(ones<eLogicalMEId>(), ones<eMEBusIDType>()), 0x24000FF0u},
        {"37 kDIDSurfaceAuxDeleg", CDeviceID(ones<CrossbarTypes>(), ones<eAuxBusDelegSection>()),
         0x250000FFu},
        {"38 kDIDSurfaceMappingButton", CDeviceID(ones<ButtonMappingIDType>(), ones<CButtonID>()),
         0x2600FFF0u},
        {"39 kDIDSurfaceAuxPnl",
         CDeviceID(ones<eCtrlSurface>(), ones<CAuxPanelID>(), ones<eAuxBusDelegSection>()),
         0x2700FFFFu},
        {"40 kDIDDelegateMEWipe",
         CDeviceID(ones<DelegateIDType>(), ones<eLogicalMEId>(), ones<WipeGenIDType>(),
                   ones<eMEPartitionType>()),
         0x280FFF0Fu},
        {"41 kDIDMEBkgdEfxSend",
         CDeviceID(ones<eLogicalMEId>(), ones<BkgdIDType>(), ones<eEfxSendExternalBusType>()),
         0x29000FFFu},
        {"42 kDIDMEKeyerEfxSend",
         CDeviceID(ones<eLogicalMEId>(), ones<KeyerIDType>(), ones<eEfxSendExternalBusType>()),
         0x2A000FFFu},
        {"43 kDIDAuxPanel", CDeviceID(ones<CAuxPanelID>()), 0x2B0000FFu},
        {"44 kDIDSerialPort", CDeviceID(ones<SerialPortIDType>()), 0x2C00000Fu},
        {"45 kDIDVTR", CDeviceID(ones<VTRIDType>()), 0x2D00000Fu},
        {"46 kDIDEfxBus", CDeviceID(ones<EfxSendBusIDType>()), 0x2E00000Fu},
        {"47 kDIDCpuType", CDeviceID(ones<eCpuType>()), 0x2F00F001u},
        {"48 kDIDMEKeyerWashGen",
         CDeviceID(ones<eLogicalMEId>(), ones<KeyerIDType>(), ones<eKeyerWashGen>()), 0x30000FFFu},
        {"49 kDIDMEPartitionTransWipe",
         CDeviceID(ones<eLogicalMEId>(), ones<eMEPartitionType>(), ones<eTransWipe>()),
         0x31000FFFu},
        {"50 kDIDMEPartitionTransWipeColor",
         CDeviceID(ones<eLogicalMEId>(), ones<eMEPartitionType>(), ones<eTransWipe>(),
                   ones<ColorIDType>()),
         0x3200FFFFu},
        {"51 kDIDCfgOutputMap", CDeviceID(ones<CCfgOutputMapID>()), 0x330000FFu},
        {"52 kDIDEMemLevels", CDeviceID(ones<eEMemLevel>(), ones<eEMemLevels>()), 0x34000FFFu},
        {"53 kDIDMasterEMemLevel", CDeviceID(ones<eEMemLevel>()), 0x350000FFu},
        {"54 kDIDMEPartitionTransWipeGen",
         CDeviceID(ones<eLogicalMEId>(), ones<eMEPartitionType>(), ones<eTransWipe>(),
                   ones<eTransWipeGenType>()),
         0x3600FFFFu},
        {"55 kDIDMEPartitionTransWipeGenColor",
         CDeviceID(ones<eLogicalMEId>(), ones<eMEPartitionType>(), ones<eTransWipe>(),
                   ones<eTransWipeGenType>(), ones<ColorIDType>()),
         0x370FFFFFu},
        {"56 kDIDBkgdGenMatte", CDeviceID(ones<BkgdGenIDType>(), ones<eBkgdGenMatteGen>()),
         0x380000FFu},
        {"57 kDIDBkgdGenMatteColor",
         CDeviceID(ones<BkgdGenIDType>(), ones<eBkgdGenMatteGen>(), ones<ColorIDType>()),
         0x39000FFFu},
        {"58 kDIDMEPGMOutput", CDeviceID(ones<eLogicalMEId>(), ones<eMEPGMOutputType>()),
         0x3A0000FFu},
        {"58 kDIDMEPGMOutput",
         CDeviceID(ones<eLogicalMEId>(), ones<eMEPartitionType>(), ones<eMEPGMOutputType>()),
         0x3A000FFFu},
        {"59 kDIDGPIInput", CDeviceID(ones<GPINumberType>()), 0x3B0000FFu},
        {"60 kDIDPBus2Trigger",
         CDeviceID(ones<ePBus2NumberType>(), ones<ePBus2Trigger>(), ones<eEMemLevel>()),
         0x3C00FFFFu},
        {"61 kDIDGPIOut", CDeviceID(ones<eGPIOutType>(), ones<eEMemLevel>()), 0x3D000FFFu},
        {"61 kDIDGPIOut", CDeviceID(ones<eGpiOutputDeviceType>(), ones<eGPIOutType>()),
         0x3D00F0FFu},
        {"62 kDIDMachine",
         CDeviceID(ones<eSrcMachineObjectType>(), ones<CInstanceID>(), ones<eEMemLevel>()),
         0x3E00FFFFu},
        {"63 kDIDDve", CDeviceID(ones<eDveDeviceType>(), ones<eEMemLevel>()), 0x3F0000FFu},
        {"64 kDIDExternalIF", CDeviceID(ones<eExternalDeviceType>(), ones<CInstanceID>()),
         0x40000FFFu},
        {"65 kDIDAuxBusButton", CDeviceID(ones<eAuxBusDelegationButton>()), 0x410000FFu},
        {"66 kDIDImageStoreInput",
         CDeviceID(ones<eImageStoreChannelType>(), ones<eImageStoreInputType>(),
                   ones<eEMemLevel>()),
         0x42000FFFu},
        {"67 kDIDImageStoreOutput",
         CDeviceID(ones<eImageStoreChannelType>(), ones<eImageStoreOutputType>(),
                   ones<eEMemLevel>()),
         0x43000FFFu},
        {"68 kDIDRouter", CDeviceID(ones<eRouterIDType>(), ones<eEMemLevel>()), 0x440000FFu},
        {"69 kDIDRemAuxBusButton", CDeviceID(ones<CAuxPanelID>(), ones<eAuxBusDelegationButton>()),
         0x450FFFF0u},
        {"70 kDIDRemAuxMapping", CDeviceID(ones<CAuxPanelID>(), ones<eRemAuxMappingType>()),
         0x4600FFF0u},
        {"71 kDIDRemAuxMappingButton",
         CDeviceID(ones<CAuxPanelID>(), ones<eRemAuxMappingType>(), ones<CButtonID>()),
         0x47FFFFF0u},
        {"72 kDIDEbsRouterSrcName", CDeviceID(ones<CEbsSrcNameID>()), 0x480000FFu},
        {"73 kDIDDelegateME", CDeviceID(ones<DelegateIDType>(), ones<eLogicalMEId>()), 0x49000F0Fu},
        {"73 kDIDDelegateME",
         CDeviceID(ones<DelegateIDType>(), ones<eLogicalMEId>(), ones<eMEPartitionType>()),
         0x4900FF0Fu},
        {"74 kDIDDelegateTransition",
         CDeviceID(ones<DelegateIDType>(), ones<eLogicalMEId>(), ones<eMETransitionType>(),
                   ones<eMEPartitionType>()),
         0x4A0FFFFFu},
        {"75 kDIDDelegate", CDeviceID(ones<DelegateIDType>()), 0x4B00000Fu},
        {"76 kDIDSurfaceMappingAuxBusDelegation",
         CDeviceID(ones<CrossbarTypes>(), ones<eAuxBusDelegationButton>(),
                   ones<eAuxBusDelegSection>()),
         // The button takes bits 8 to 15: a delegation row has 35 buttons.
         0x4C00FFFFu},
        {"77 kDIDMEKeyerPath",
         CDeviceID(ones<eLogicalMEId>(), ones<KeyerIDType>(), ones<ePathGroupMEKeyer>()),
         0x4D00FFFFu},
        {"78 kDIDMEPartitionPath",
         CDeviceID(ones<eLogicalMEId>(), ones<eMEPartitionType>(), ones<ePathGroupMEPartition>()),
         0x4E000FFFu},
        {"79 kDIDMEKeyerWashGenPath",
         CDeviceID(ones<eLogicalMEId>(), ones<KeyerIDType>(), ones<eKeyerWashGen>(),
                   ones<ePathGroupWashGen>()),
         0x4F00FFFFu},
        {"80 kDIDBkgdGenMattePath",
         CDeviceID(ones<BkgdGenIDType>(), ones<eBkgdGenMatteGen>(), ones<ePathGroupWashGen>()),
         0x50000FFFu},
        {"80 kDIDBkgdGenMattePath",
         CDeviceID(ones<BkgdGenIDType>(), ones<eBkgdGenMatteGen>(), ones<ePathGroupBkgdGenMatte>()),
         0x50000FFFu},
        {"81 kDIDBkgdGenPath", CDeviceID(ones<BkgdGenIDType>(), ones<ePathGroupBkgdGen>()),
         0x510000FFu},
        {"82 kDIDMEWipeGenPath",
         CDeviceID(ones<eLogicalMEId>(), ones<WipeGenIDType>(), ones<ePathGroupMEWipeGen>()),
         0x52000FFFu},
        {"83 kDIDMEPartitionUserTrans",
         CDeviceID(ones<eLogicalMEId>(), ones<eMEPartitionType>(), ones<eUserTransID>()),
         0x53000FFFu},
        {"84 kDIDMEKeyerTEPath",
         CDeviceID(ones<eLogicalMEId>(), ones<KeyerIDType>(), ones<ePathGroupTE>()), 0x54000FFFu},
        {"85 kDIDMEPartitionTEPath",
         CDeviceID(ones<eLogicalMEId>(), ones<eMEPartitionType>(), ones<ePathGroupTE>()),
         0x55000FFFu},
        {"86 kDIDMEPartitionTransWipeGenWashPath",
         CDeviceID(ones<eLogicalMEId>(), ones<eMEPartitionType>(), ones<eTransWipe>(),
                   ones<eTransWipeGenType>(), ones<ePathGroupWashGen>()),
         0x560FFFFFu},
        {"88 kDIDTallyCalc", CDeviceID(ones<eTallyCalcID>(), ones<CInstanceID>()), 0x58000FFFu},
        {"89 kDIDDelegateKeyerMask",
         CDeviceID(ones<DelegateIDType>(), ones<eLogicalMEId>(), ones<KeyerIDType>(),
                   ones<MaskIDType>()),
         0x590FFFFFu},
        {"90 kDIDMEKeyerWipeGenPath",
         CDeviceID(ones<eLogicalMEId>(), ones<KeyerIDType>(), ones<ePathGroupMEWipeGen>()),
         0x5A000FFFu},
        {"91 kDIDMEFTB", CDeviceID(ones<eLogicalMEId>(), ones<FadeToBlackIDType>()), 0x5B0000FFu},
        {"92 kDIDDelegateTEParam",
         CDeviceID(ones<DelegateIDType>(), ones<eTEParamDeleg>(),
                   ones<eTETargetSourceSpaceDeleg>()),
         0x5C00FFFFu},
        {"93 kDIDPBus2DeviceProfile",
         CDeviceID(ones<ePBus2DeviceProfileNumberType>(), ones<ePBus2Trigger>(),
                   ones<eEMemLevel>()),
         0x5D00FFFFu},
        {"94 kDIDPBus2DeviceConfig",
         CDeviceID(ones<ePBus2DeviceConfigNumberType>(), ones<ePBus2Trigger>(), ones<eEMemLevel>()),
         0x5E00FFFFu},
        {"95 kDIDSystemNode", CDeviceID(ones<CtrlPointIDType>()), 0x5F0000FFu},
        {"96 kDIDPBus2Device", CDeviceID(ones<ePBus2NumberType>(), ones<eEMemLevel>()),
         0x6000F0FFu},
        {"96 kDIDPBus2Device",
         CDeviceID(ones<ePBus2NumberType>(), ones<ePBus2Type>(), ones<eEMemLevel>()), 0x6000FFFFu},
        {"97 kDIDRouterSource", CDeviceID(ones<eRouterIDType>(), ones<CSourceID>()), 0x610FFFFFu},
        {"98 kDIDSystemConfig", CDeviceID(ones<eSystemConfig>(), ones<SuiteIDType>()), 0x6200000Fu},
        {"99 kDIDSystemConfigForDevice", CDeviceID(ones<CSystemConfigDeviceID>()), 0x63FFFFFFu},
        {"100 kDIDSuiteProfileForDevice", CDeviceID(ones<CSuiteProfileDeviceID>()), 0x64FFFFFFu},
        {"101 kDIDUserProfileForDevice", CDeviceID(ones<CUserProfileDeviceID>()), 0x65FFFFFFu},
        {"102 kDIDBusProfile", CDeviceID(ones<eBus>()), 0x660000FFu},
        {"103 kDIDBusSourceProfile", CDeviceID(ones<eBus>(), ones<CSourceID>()), 0x67FFFFFFu},
        {"104 kDIDRelayBlk", CDeviceID(ones<eTallyRelayBlk>(), ones<CInstanceID>()), 0x68000FFFu},
        {"105 kDIDRemAuxPnl", CDeviceID(ones<eRemAuxPanelDevice>()), 0x69000FF0u},
        {"106 kDIDShotBox", CDeviceID(ones<eShotBoxID>()), 0x6A0000FFu},
        {"107 kDIDMEBkgdBus",
         CDeviceID(ones<eLogicalMEId>(), ones<BkgdBusIDType>(), ones<eEMemLevel>()), 0x6B000FFFu},
        {"108 kDIDMEBkgdBusPair",
         CDeviceID(ones<eLogicalMEId>(), ones<BkgdBusPairIDType>(), ones<eEMemLevel>()),
         0x6C000FFFu},
        {"109 kDIDMEComplexWipeGen",
         CDeviceID(ones<eLogicalMEId>(), ones<ComplexWipeGenIDType>(), ones<eEMemLevel>()),
         0x6D000FFFu},
        {"110 kDIDAuxBusSuiteGroup", CDeviceID(ones<eAuxBusSuiteGroup>()), 0x6E000000u},
        {"111 kDIDRouterSuite",
         CDeviceID(ones<eRouterIDType>(), ones<SuiteIDType>(), ones<eEMemLevel>()), 0x6FF000FFu},
        {"113 kDIDRouterSuitePreference",
         CDeviceID(ones<eSuitePref>(), ones<eRouterIDType>(), ones<CSourceID>()), 0x710FFFFFu},
        {"114 kDIDMEPartitionTransWipePath",
         CDeviceID(ones<eLogicalMEId>(), ones<eMEPartitionType>(), ones<eTransWipe>(),
                   ones<ePathGroupMEPartitionTransWipe>()),
         0x720F0FFFu},
        {"115 kDIDMEVideoProcPath", CDeviceID(ones<eLogicalMEId>(), ones<ePathGroupMEVideoProc>()),
         0x730000FFu},
        {"116 kDIDMETEPath", CDeviceID(ones<eLogicalMEId>(), ones<ePathGroupMETE>()), 0x740000FFu},
        {"117 kDIDAuxBusMappingPerSuite",
         CDeviceID(ones<eAuxBusMappingPerSuite>(), ones<AuxVideoVideoKeyBusIDType>(),
                   ones<SuiteIDType>()),
         0x75F000FFu},
        {"118 kDIDKeyDropPreference", CDeviceID(ones<CKeyDropConfigID>()), 0x76FFFFFFu},
        {"119 kDIDMacroMgr", CDeviceID(ones<eMacroMgr>(), ones<short>(), ones<eEMemLevel>()),
         0x77001FFFu},
        {"119 kDIDMacroMgr", CDeviceID(ones<eMacroMgr>(), ones<eEMemLevel>()), 0x77001000u},
        {"120 kDIDExtDeviceSource",
         CDeviceID(ones<eExternalDeviceType>(), ones<CInstanceID>(), ones<CSourceID>()),
         0x78FFFFFFu},
        {"121 kDIDTELight",
         CDeviceID(ones<eLogicalMEId>(), ones<KeyerIDType>(), ones<TELightIDType>()), 0x79000FFFu},
        {"122 kDIDTELightMatte",
         CDeviceID(ones<eLogicalMEId>(), ones<KeyerIDType>(), ones<TELightIDType>(),
                   ones<TELightMatteIDType>()),
         0x7A00FFFFu},
        {"123 kDIDTEMatte",
         CDeviceID(ones<eLogicalMEId>(), ones<KeyerIDType>(), ones<TEMatteIDType>()), 0x7B000FFFu},
        {"124 kDIDPBus2PortParams", CDeviceID(ones<ePBus2PortParams>()), 0x7C0000FFu},
        {"125 kDIDImageStore", CDeviceID(ones<eImageStoreChannelType>(), ones<eImageStoreType>()),
         0x7D00F00Fu},
        {"125 kDIDImageStore",
         CDeviceID(ones<eImageStoreChannelType>(), ones<eImageStoreType>(), ones<eSystemModel>()),
         0x7D00F00Fu},
        {"125 kDIDImageStore", CDeviceID(ones<eImageStoreType>()), 0x7D00F000u},
        {"126 kDIDMatchDefSource", CDeviceID(ones<eMatchDefSource>()), 0x7E0000FFu},
        {"127 kDIDMatchDef", CDeviceID(ones<eMatchDef>(), ones<eEMemLevel>()), 0x7F000FFFu},
        {"129 kDIDSetDefConfig", CDeviceID(ones<eSetDefConfig>()), 0x810000FFu},
        {"130 kDIDSetDef", CDeviceID(ones<eSetDefID>(), ones<eEMemLevel>()), 0x82000FFFu},
        {"131 kDIDSurfaceEMemLevel", CDeviceID(ones<CtrlSurfaceIDType>(), ones<eEMemLevels>()),
         0x83000FFFu},
        {"132 kDIDEMemSublevel",
         CDeviceID(ones<eEMemPortals>(), ones<eEMemSublevelType>(), ones<unsigned short>()),
         0x840FFFFFu},
        {"133 kDIDDefEMemLevels",
         CDeviceID(ones<eEMemLevels>(), ones<eEMemSublevelType>(), ones<unsigned short>()),
         0x857FFFFFu},
        {"134 kDIDSurfacePanelGlobalButtons", CDeviceID(ones<ePanelGlobalButtons>()), 0x86000FF0u},
        {"135 kDIDSurfacePanelStripeMEBusses",
         CDeviceID(ones<eLogicalMEId>(), ones<ePanelStripeMEBusses>()), 0x87000FF0u},
        {"136 kDIDSurfacePanelMapping",
         CDeviceID(ones<ButtonMappingIDType>(), ones<CrossbarTypes>()), 0x88000FF0u},
        {"137 kDIDSurfacePanelMappingButton",
         CDeviceID(ones<ButtonMappingIDType>(), ones<CrossbarTypes>(), ones<CButtonID>()),
         0x890FFFF0u},
        {"138 kDIDSurfacePanelOffsets",
         CDeviceID(ones<PanelStripes>(), ones<PanelStripeButtonRows>(), ones<ePanelShiftLevels>()),
         0x8A00FFF0u},
        {"139 kDIDEMemPortals", CDeviceID(ones<eEMemPortals>(), ones<SuiteIDType>()), 0x8B8F0001u},
        {"140 kDIDImageStoreInputBus",
         CDeviceID(ones<eImageStoreChannelType>(), ones<AuxVideoVideoKeyBusIDType>(),
                   ones<BusIDType>(), ones<eEMemLevel>()),
         0x8C00FFFFu},
        {"141 kDIDCueDevice", CDeviceID(ones<SuiteIDType>(), ones<eDeviceSelectIDType>()),
         0x8D000FFFu},
        {"142 kDIDCue", CDeviceID(ones<eCueObjectType>(), ones<SuiteIDType>(), ones<eEMemLevel>()),
         0x8E000FFFu},
        {"143 kDIDBusLinking", CDeviceID(ones<eBusLinkingBusType>(), ones<eBus>()), 0x8FFFFF00u},
        {"144 kDIDTEKeyerTransform",
         CDeviceID(ones<eLogicalMEId>(), ones<TEChannelIDType>(), ones<eEMemLevel>()), 0x90000FFFu},
        {"145 kDIDMETransition",
         CDeviceID(ones<eLogicalMEId>(), ones<eMEPartitionType>(), ones<unsigned long>(),
                   ones<eEMemLevel>()),
         0x91000FFFu},
        {"146 kDIDKeyerWipes",
         CDeviceID(ones<eLogicalMEId>(), ones<KeyerIDType>(), ones<eKeyerWipeGen>(),
                   ones<eEMemLevel>()),
         0x9200FFFFu},
        {"147 kDIDMachineControl", CDeviceID(ones<eMachineControlObjectType>()), 0x9300000Fu},
        {"148 kDIDMachineControlMapper",
         CDeviceID(ones<eMachineControlMapperObjectType>(), ones<CInstanceID>()), 0x9400F000u},
        {"149 kDIDSurfacePanelMachineCntrlAssignments",
         CDeviceID(ones<PanelMachineControlDeviceSlots>()), 0x950000F0u},
        {"150 kDIDSourceRules", CDeviceID(ones<eSourceRulesObjectType>()), 0x96FFFFFFu},
        {"151 kDIDCacheManager", CDeviceID(ones<eImageManager>()), 0x9700000Fu},
        {"152 kDIDTallyCameraColor", CDeviceID(ones<eTallyCameraColor>(), ones<eTallyCalcID>()),
         0x98000FFFu},
        {"153 kDIDCameraSource", CDeviceID(ones<eCameraID>()), 0x99FF0000u},
        {"154 kDIDBusLinkingLevel", CDeviceID(ones<eBusLinkingLevel>(), ones<eEMemLevel>()),
         0x9A000FF0u},
        {"155 kDIDExtLevelProxy",
         CDeviceID(ones<eLogicalMEId>(), ones<bool>(), ones<eMEPartitionType>(),
                   ones<eEMemLevel>()),
         0x9B000FFFu},
        {"156 kDIDAuxBusClipStoreChannel",
         CDeviceID(ones<eAuxBusClipStoreSelect>(), ones<AuxVideoVideoKeyBusIDType>(),
                   ones<eClipStoreChannelID>(), ones<SuiteIDType>()),
         0x9CF00FFFu},
        {"157 kDIDCameraConfigEMem",
         CDeviceID(ones<eCameraConfigEmemObjectType>(), ones<eEMemLevel>()), 0x9D000010u},
        {"158 kDIDTECornerPin",
         CDeviceID(ones<eLogicalMEId>(), ones<KeyerIDType>(), ones<TECornerPinType>()),
         0x9E000FFFu},
        {"159 kDIDMatchDefEmem", CDeviceID(ones<eMatchDefEmem>(), ones<eEMemLevel>()), 0x9F000010u},
        {"160 kDIDSetDefEmem", CDeviceID(ones<eSetDefEmem>(), ones<eEMemLevel>()), 0xA0000010u},
        {"162 kDIDMEBkgdPath",
         CDeviceID(ones<eLogicalMEId>(), ones<BkgdIDType>(), ones<ePathGroupMEBkgd>()),
         0xA200FFFFu},
        {"163 kDIDPhysicalME", CDeviceID(ones<ePhysicalMEId>()), 0xA30000FFu},
        {"164 kDIDMEBkgdTEPath",
         CDeviceID(ones<eLogicalMEId>(), ones<BkgdIDType>(), ones<ePathGroupTE>()), 0xA4000FFFu},
        {"165 kDIDMEBkgdPathXpanded",
         CDeviceID(ones<eLogicalMEId>(), ones<BkgdIDType>(), ones<ePathGroupMEKeyer>()),
         0xA500FFFFu},
        {"166 kDIDTELightBkgd",
         CDeviceID(ones<eLogicalMEId>(), ones<BkgdIDType>(), ones<TELightIDType>()), 0xA6000FFFu},
        {"167 kDIDTELightMatteBkgd",
         CDeviceID(ones<eLogicalMEId>(), ones<BkgdIDType>(), ones<TELightIDType>(),
                   ones<TELightMatteIDType>()),
         0xA700FFFFu},
        {"168 kDIDTECornerPinBkgd",
         CDeviceID(ones<eLogicalMEId>(), ones<BkgdIDType>(), ones<TECornerPinType>()), 0xA8000FFFu},
        {"169 kDIDTEMatteBkgd",
         CDeviceID(ones<eLogicalMEId>(), ones<BkgdIDType>(), ones<TEMatteIDType>()), 0xA9000FFFu},
        {"170 kDIDKeyerResizer",
         CDeviceID(ones<eLogicalMEId>(), ones<KeyerIDType>(), ones<eResizerType>(),
                   ones<eEMemLevel>()),
         0xAA00FFFFu},
        {"171 kDIDBkgdResizer",
         CDeviceID(ones<eLogicalMEId>(), ones<BkgdIDType>(), ones<eResizerType>(),
                   ones<eEMemLevel>()),
         0xAB00FFFFu},
        {"172 kDIDEthernetTally", CDeviceID(ones<eEthernetTallyID>()), 0xAC00000Fu},
        {"173 kDIDDualKeyWipeEMems",
         CDeviceID(ones<eLogicalMEId>(), ones<KeyerIDType>(), ones<eDualKeyWipeID>(),
                   ones<eEMemLevel>()),
         0xAD00FFFFu},
        {"174 kDIDGlobalResizer",
         CDeviceID(ones<eLogicalMEId>(), ones<eMEPartitionType>(), ones<eResizerType>(),
                   ones<eEMemLevel>()),
         0xAE00FFFFu},
        {"175 kDIDMEKeyerResizerPath",
         CDeviceID(ones<eLogicalMEId>(), ones<KeyerIDType>(), ones<ePathGroupMEResizer>()),
         0xAF00FFFFu},
        {"176 kDIDMEBkgdResizerPath",
         CDeviceID(ones<eLogicalMEId>(), ones<BkgdIDType>(), ones<ePathGroupMEResizer>()),
         0xB000FFFFu},
        {"177 kDIDMEPartitionResizerPath",
         CDeviceID(ones<eLogicalMEId>(), ones<eMEPartitionType>(), ones<ePathGroupMEResizer>()),
         0xB100FFFFu},
        {"178 kDIDEMemTrigger", CDeviceID(ones<eEmbedMacroSublevelID>(), ones<eEMemLevel>()),
         0xB2000FF1u},
        {"179 kDIDEnd", CDeviceID(ones<eSuitePref>(), ones<eMachineControlObjectType>()),
         0xB300F00Fu},
    };
    // The check below is not fatal, so one wrong entry does not hide the entries after it.
    for (const AllOnesCase& c : cases) {
        // The failure text shows the numbers in decimal. Converted to hexadecimal they tell more:
        // 134221823 is 0x08000FFF, where a difference in the top two digits means another kind and
        // a difference lower down means a field.
        EXPECT_EQ(c.did.getID(), c.expected) << c.what;
    }
}

// Order and completeness are checked apart from each other. The first loop would still pass with a
// row missing, and the second would still pass with the rows shuffled.
TEST(DeviceIDLayoutTable, RowsAreInKindOrderAndCoverEveryKindWithAConstructor) {
    // A set, because a kind may have more than one row and the question below is just whether it
    // has a row at all.
    std::set<unsigned> kinds;
    // No unsigned kind is below 0, so the first row passes whatever its kind is.
    unsigned previous = 0;
    for (const DidLayout& row : layouts()) {
        // Equal neighbours are allowed, since rows of one kind stand next to each other. The
        // sequence 1, 1, 2 passes, while 1, 2, 1 fails at its third row because the rows of kind 1
        // are no longer together.
        EXPECT_LE(previous, static_cast<unsigned>(row.kind));
        // Moves on even after a failed check, which keeps the report short: for 1, 5, 2, 3 the 2
        // is reported, and the 3 is then measured against 2 and passes.
        previous = row.kind;
        kinds.insert(row.kind);
    }
    // 0, 87, 112, 128 and 161 have no constructor.
    for (unsigned kind = 1; kind <= kDIDEnd; ++kind) {
        // These kinds are left out on purpose. Giving one of them a row means taking it off this
        // list in the same change, or the check below fails.
        const bool none = kind == 87 || kind == 112 || kind == 128 || kind == 161;
        // Works in both directions, because count() on a set is either 0 or 1. A kind that lost
        // its row gives 0 where 1 is expected, and a row for 87 gives 1 where 0 is expected. The
        // kind number is printed, since the two counts alone would not tell which kind it was.
        EXPECT_EQ(kinds.count(kind), none ? 0u : 1u) << kind;
    }
    // A kind without a layout is reported by a null pointer, so whoever calls layoutOf with a kind
    // taken from an arbitrary identifier has to test the result before using it.
    EXPECT_EQ(layoutOf(kDIDZero), nullptr);
    // kDIDEnd is 179 and has a row itself, as the inclusive loop above requires. The first number
    // past the table is therefore 180, and the lookup has to answer null for it too.
    EXPECT_EQ(layoutOf(kDIDEnd + 1), nullptr);
    // The loop above has shown that kDIDSystem has a row, so the null here is due to the second
    // argument and not to the kind.
    EXPECT_EQ(layoutOf(kDIDSystem, 2), nullptr);
}

// Uses the rows directly, through layoutEncode and layoutTake, without any constructor. Each row
// is filled with ones, checked for fields that collide or reach too far, and then read back field
// by field. A new row is covered without any change here, provided its flags are among those
// handled below.
TEST(DeviceIDLayoutTable, EachRowDecodesAllOnesBackCutToEveryFieldsWidth) {
    for (const DidLayout& row : layouts()) {
        // Needed for the failure text alone. Rows of one kind share the name, so for a kind with
        // several rows the message does not say which of them failed.
        const char* kind = CDeviceID::kindName(row.kind);
        // Five values are written out, so kMaxFields must not be less than 5 or this does not
        // compile. If it grows, another ~0u has to be added, because C++ fills the remaining
        // elements with 0 and the sixth field would then be tested with zeros.
        const uint32_t all[kMaxFields] = {~0u, ~0u, ~0u, ~0u, ~0u};
        // Each field is offered 32 one bits, and layoutEncode has to cut them to the width given
        // in the row. row.count() limits the input to the fields that the row really has.
        const uint32_t id = layoutEncode(row, all, row.count());
        // With ones in every field, a value that was not cut or was shifted too far would disturb
        // the top byte, so an intact kind here is a first check on all fields together.
        EXPECT_EQ(id >> 24, static_cast<unsigned>(row.kind)) << kind;
        // The fixed bits belong to the row and not to an argument, so they must be present
        // whatever values are passed in.
        EXPECT_EQ(id & row.fixedBits, row.fixedBits) << kind;
        // Collects the bits that already have an owner. Starting from the fixed bits makes a field
        // that lies on one of them count as an overlap, just as if it had met another field.
        uint32_t claimed = row.fixedBits;
        for (unsigned i = 0; i < row.count(); ++i) {
            const DidField& field = row.fields[i];
            // Width 4 gives 0xF and width 8 gives 0xFF. The width has to stay below 32, since
            // shifting a 32-bit value by 32 is undefined in C++.
            const uint32_t mask = (1u << field.width) - 1u;
            // The bits this field occupies inside the identifier: width 4 at shift 8 gives 0xF00.
            // A tag takes part in choosing the constructor but is stored nowhere, so it claims no
            // bits and cannot collide with a neighbour.
            uint32_t bits = field.flags & kTag ? 0u : mask << field.shift;
            // A split field lies in two separate places, with other fields allowed between them.
            // Its width describes one half and not the whole number.
            if (field.flags & kSplit) {
                // Adds the second half, so that both places are reserved. Without this, a field
                // placed on the upper half would pass the overlap check and overwrite part of the
                // number.
                bits |= mask << kSplitHighShift;
            }
            // Compared before these bits are added to claimed. Fields of F0 and 1E0 would meet in
            // E0 and fail, whereas neighbours such as F0 and F00 share nothing and pass.
            EXPECT_EQ(claimed & bits, 0u) << kind << " field " << i << " overlaps another";
            // Looks at the position given in the row, while the earlier check of the top byte
            // looked at the encoded result. This one names the field at fault.
            EXPECT_EQ(bits & 0xFF000000u, 0u) << kind << " field " << i << " reaches the kind";
            // Has to come after the overlap check, or every stored field would collide with
            // itself. Fields marked kUnread are added as well, because they do occupy bits even
            // though they are not given back.
            claimed |= bits;
            // Takes the field out of the same identifier that was encoded above, so encoding and
            // decoding are held to one description of the row.
            const uint32_t back = layoutTake(row, i, id);
            // This case comes before the others because it overrides them: a field that is both
            // split and unread is expected to give 0, not its joined value.
            if (field.flags & (kTag | kUnread)) {
                // Zero is the agreed answer for a tag, which left nothing to read, and for an
                // unread field, whose bits are present but are not reported. A caller cannot tell
                // this 0 from a stored 0.
                EXPECT_EQ(back, 0u) << kind << " field " << i;
            } else if (field.flags & kSplit) {
                // The two halves are joined again into one eight-bit number, so the comparison is
                // with 0xFF. The mask would be wrong here because it covers a single half. A value
                // of 0x2A, for example, is kept as A and 2 and must be read back as 0x2A.
                EXPECT_EQ(back, 0xFFu) << kind << " field " << i;
            } else if (!(field.flags & kFolded)) {
                // An ordinary field returns its ones cut to its width, so width 4 must read back
                // as 0xF. Folded fields are skipped because their value is rearranged when stored
                // and need not equal the mask. The next test covers them with a concrete number.
                EXPECT_EQ(back, mask) << kind << " field " << i;
            }
        }
        // Nothing but the fields, the fixed bits and the kind.
        EXPECT_EQ(id & 0xFFFFFFu & ~claimed, 0u) << kind;
    }
}

// An identifier stored inside another has 24 bits of room for its 32, so one byte has to go. The
// test uses different digits in each part to show which byte is given up.
TEST(DeviceIDLayoutTable, FoldedFieldsKeepTheInnerKindAndLowBits) {
    // The parts are kind 0x1B, then 0x12 in bits 16 to 23, then 0xBEEF in the low 16 bits. The
    // 0x12 is there to be lost; with 00 in its place the test could not tell a dropped byte from a
    // kept one.
    const CDeviceID inner(0x1B12BEEFul);
    // The braces are needed. With parentheses C++ would read this line as the declaration of a
    // function named held that takes a parameter named inner.
    const CDeviceID held{CSystemConfigDeviceID(inner)};
    // 0x63 is the outer kind. The inner kind 0x1B moves down into bits 16 to 23, where the 0x12
    // was, and 0xBEEF stays in place.
    EXPECT_EQ(held.getID(), 0x631BBEEFul);
    // Starts from the default constructor and is filled by decode(), which hands its result back
    // through the argument. It must therefore not be read before that call.
    CSystemConfigDeviceID back;
    held.decode(back);
    // The inner kind is back in the top byte, and bits 16 to 23 are now 0. The round trip is exact
    // just for inner identifiers that have those bits clear. A router source uses bits 4 to 19, so
    // by the same rule 0x61012343 would come back as 0x61002343, turning source 0x1234 into 0x234.
    EXPECT_EQ(back.getDID().getID(), 0x1B00BEEFul);
}

}  // namespace

}  // namespace device_id_layouts_test
