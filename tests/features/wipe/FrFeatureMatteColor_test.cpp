/*
 * Checks how matte colours and wash generators get their starting values and how those values
 * travel. Factory colours are looked up by device ID, and a matte generator starts its two colours
 * from that table. State records then carry the values from one generator to another, and the
 * copy/swap test takes the longer path: save to a document, load into a register, recall into the
 * working colours. The wash generator test covers source defaults given by the owner and the
 * remapping of source numbers from files.
 */
#include "features/wipe/FrFeatureMatteColor.h"

#include <gtest/gtest.h>

#include "features/wipe/FrFMatteGen.h"
#include "features/wipe/FrFWashGen.h"
#include "features/wipe/GeneratorBlock.h"
#include "features/wipe/GeneratorStates.h"
#include "features/wipe/GeneratorTestDoc.h"
#include "fileops/xml/CopySwapRecords.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"

namespace matte_color_test {

namespace {

// The CDeviceID constructors used below are told apart by the enum types of their arguments, so
// each plain number needs a cast to the exact ID type; a wrong type would pick another overload or
// fail to compile.
template <class T>
T f(int v) {
    return static_cast<T>(v);
}

CDeviceID keyerMatte(int matte, int colour) {
    return CDeviceID(kLogicalME1, f<KeyerIDType>(0), f<MatteIDType>(matte), f<ColorIDType>(colour));
}
CDeviceID transWipe(int colour) {
    return CDeviceID(kLogicalME2, f<eMEPartitionType>(0), f<eTransWipe>(1), f<eTransWipeGenType>(0),
                     f<ColorIDType>(colour));
}
CDeviceID bkgdGen(int gen, int colour) {
    return CDeviceID(f<BkgdGenIDType>(gen), f<eBkgdGenMatteGen>(0), f<ColorIDType>(colour));
}
CDeviceID meBkgd(int colour) {
    return CDeviceID(kLogicalME1, f<BkgdIDType>(1), f<MatteIDType>(0), f<ColorIDType>(colour));
}
CDeviceID light(int n) {
    return CDeviceID(kLogicalME1, f<KeyerIDType>(0), f<TELightIDType>(n), f<TELightMatteIDType>(0));
}

}  // namespace

// The factory colour of every row of the table, by device ID.
TEST(FrFeatureMatteColor, FactoryColoursByDeviceID) {
    // Lights 1 to 3 differ in hue alone, and light 0 shares their saturation and brightness with
    // hue 0. The last row is an ID with no matte or colour part, which still yields a colour: 120,
    // 0.5, 0.8.
    const struct {
        CDeviceID did;
        float hue, sat, bri;
    } rows[] = {
        {keyerMatte(0, 0), 0, 0, 1.0f},
        {keyerMatte(1, 1), 0, 1.0f, 1.0f},
        {keyerMatte(2, 0), 0, 0, 0},
        {keyerMatte(2, 1), 180, 0, 1.0f},
        {keyerMatte(3, 1), 0, 0, 0},
        {transWipe(0), 0, 0, 1.0f},
        {transWipe(1), 180, 1.0f, 0.9f},
        {transWipe(2), 0, 0, 0},
        {bkgdGen(0, 0), 0, 0.65f, 1.0f},
        {bkgdGen(0, 1), 205, 0.65f, 1.0f},
        {bkgdGen(1, 0), 105, 0.65f, 1.0f},
        {bkgdGen(1, 1), 180, 0.6f, 0.9f},
        {bkgdGen(2, 0), 0, 0, 0},
        {meBkgd(0), 60, 0, 0},
        {meBkgd(1), 240, 1.0f, 1.0f},
        {meBkgd(2), 0, 0, 0},
        {light(1), 210, 0.5f, 0.8f},
        {light(2), 300, 0.5f, 0.8f},
        {light(3), 30, 0.5f, 0.8f},
        {light(0), 0, 0.5f, 0.8f},
        {CDeviceID(kLogicalME1, f<KeyerIDType>(0), f<eEMemLevel>(0)), 120, 0.5f, 0.8f},
    };
    for (const auto& r : rows) {
        // The comparison is exact, so a table value must be the same float as the literal in the
        // row. The rows have no names, so a failure prints the device ID in hex to tell which one
        // it was.
        EXPECT_EQ(CFrFeatureMatteColor::getMatteHue(r.did), r.hue) << std::hex << r.did.getID();
        EXPECT_EQ(CFrFeatureMatteColor::getMatteSat(r.did), r.sat) << std::hex << r.did.getID();
        EXPECT_EQ(CFrFeatureMatteColor::getMatteBri(r.did), r.bri) << std::hex << r.did.getID();
    }
}

// A matte generator's colours start with their table colours; a factory
// default restores the table colour, not the construction defaults; the
// fill source takes 0 to 2 only.
TEST(FrFeatureMatteColor, AMatteGeneratorsColoursStartAndResetToTheTable) {
    CFrFMatteGen keyer(CDeviceID(kLogicalME1, f<KeyerIDType>(0), f<MatteIDType>(0)), kSuite1,
                       nullptr, nullptr);
    EXPECT_EQ(keyer.hcGetMatteColor(0).hcMatteColorBrightnessVal(), 1.0f);
    EXPECT_EQ(keyer.hcGetMatteColor(0).hcMatteColorSaturationVal(), 0.0f);
    EXPECT_EQ(keyer.hcGetMatteColor(1).hcMatteColorSaturationVal(), 1.0f);
    // Comparing addresses shows that index 2 gives the base colour object itself, not a copy, so a
    // write through that index would change colour 0.
    EXPECT_EQ(&keyer.hcGetMatteColor(2), &keyer.hcGetMatteColor(0));
    CFrFMatteGen gen(CDeviceID(f<BkgdGenIDType>(1), f<eBkgdGenMatteGen>(0)), kSuite1, nullptr,
                     nullptr);
    // Colour 1 of generator 1 starts at hue 180 and colour 0 at 105, as in the bkgdGen(1, 1) and
    // bkgdGen(1, 0) rows above.
    CFrFeatureMatteColor& wash = gen.hcGetMatteColor(1);
    EXPECT_EQ(wash.hcMatteColorHueVal(), 180.0f);
    EXPECT_EQ(gen.hcGetMatteColor(0).hcMatteColorHueVal(), 105.0f);
    // Moves the hue off its table value, so that the reset has something to undo.
    wash.getHue() = 33.0f;
    CPISetData reset(static_cast<PIDType>(CFrFeatureMatteColor::kPIDHue), 0, kCpl2Default, false);
    wash.getHue().setToFactoryDefault(reset);
    EXPECT_EQ(wash.hcMatteColorHueVal(), 180.0f);
    // One message is reused for both values. 2 is the top of the range and is kept; after 3 the
    // check asks only that the value is still in range, and the saved record further down shows it
    // is 2.
    CPISetData fill(static_cast<PIDType>(CFrFeatureMatteColor::kPIDFillSource), 0, kCpl2Absolute,
                    false);
    fill.setVal(static_cast<short>(2));
    wash.getFillSource().setAbs(fill);
    EXPECT_EQ(wash.hcMatteColorFillSourceVal(), 2);
    fill.setVal(static_cast<short>(3));
    wash.getFillSource().setAbs(fill);
    EXPECT_LE(wash.hcMatteColorFillSourceVal(), 2);
    // The state record carries both colours and the wash switch.
    CMatteState state;
    gen.hcGetWashOn() = CBoolean(true);
    gen.saveMatteState(state);
    EXPECT_TRUE(state.mWashOn.hcGetVal());
    EXPECT_EQ(state.mBase.mHue.hcGetVal(), 105.0f);
    EXPECT_EQ(state.mWash.mFillSource.hcGetVal(), 2);
    // Generator 0 has a base hue of 0 in the table, so the 105 read after the load can only have
    // come from the record.
    CFrFMatteGen other(CDeviceID(f<BkgdGenIDType>(0), f<eBkgdGenMatteGen>(0)), kSuite1, nullptr,
                       nullptr);
    other.loadMatteState(state);
    EXPECT_TRUE(other.hcWashOnVal());
    EXPECT_EQ(other.hcGetMatteColor(0).hcMatteColorHueVal(), 105.0f);
    EXPECT_EQ(other.hcGetMatteColor(1).hcMatteColorFillSourceVal(), 2);
}

// A wash generator's source default and range come from its owner; a file
// of another system type remaps the generator sources.
TEST(FrFWashGen, SourcesByOwnerAndSystemType) {
    CFrFWashGen keyer(CDeviceID(kLogicalME1, f<KeyerIDType>(0), f<eEMemLevel>(0)), kSuite1, nullptr,
                      CFrFWashGen::kKeyerSourceDefault, CFrFWashGen::kKeyerSourceMax, nullptr);
    EXPECT_EQ(keyer.hcSourceVal(), 3);
    EXPECT_FLOAT_EQ(keyer.hcGainVal(), 0.6f);
    // The two numbers after the null pointer take the places of the source default and source
    // maximum that the keyer passes as named constants, so this generator starts at source 1 where
    // the keyer starts at 3.
    CFrFWashGen wipe(CDeviceID(kLogicalME1, f<KeyerIDType>(1), f<eEMemLevel>(0)), kSuite1, nullptr,
                     1, 6, nullptr);
    EXPECT_EQ(wipe.hcSourceVal(), 1);
    // For the first system type 7 and 1 both become 3, and 8 becomes 9, while 4 passes through
    // unchanged. Since two inputs share one result, the stored number can't be worked out again
    // from the remapped one.
    const struct {
        short in;
        fileSystemType system;
        short out;
    } cases[] = {{7, kFileSystemVantrel, 3},  {8, kFileSystemVantrel, 9},
                 {1, kFileSystemVantrel, 3},  {2, kFileSystemUnknown, 9},
                 {4, kFileSystemVantrel, 4},  {7, kFileSystemVorquilla, 7},
                 {8, kFileSystemVorquilla, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(remapStagingSource(c.in, c.system), c.out) << c.in << " " << c.system;
    CWashState state;
    keyer.setClipVal(0.25f);
    keyer.saveWashState(state);
    EXPECT_FLOAT_EQ(state.mClip.hcGetVal(), 0.25f);
    EXPECT_EQ(state.mSource.hcGetVal(), 3);
}

// The matte forms: a save writes the working colours the header names
// for its entity and wash on only by option bit 0; a load fills the
// copy/swap register and the recall brings over only what the load read.
TEST(FrFMatteGen, TheMatteFormsCarryWhatTheHeaderNamesAndTheRecallTakesOnlyThat) {
    using generator_test_doc::Bound;
    using generator_test_doc::Doc;
    using generator_test_doc::request;
    // Both generators use the same device ID and so start with the same table colours; the hues
    // set by hand below are what tell the sender from the receiver.
    const CDeviceID did(f<BkgdGenIDType>(0), f<eBkgdGenMatteGen>(0));
    struct Case {
        uint16_t options, info;
        bool wash, washOn;
    };
    // 0x200: the base colour both ways; 0x700 both colours.
    const Case cases[] = {{0, 0x200, false, false}, {1, 0x700, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info);
        Bound<CFrFMatteGen> from(did, kSuite1, nullptr, nullptr);
        Bound<CFrFMatteGen> to(did, kSuite1, nullptr, nullptr);
        // 40 and 200 on the sending side against 10 and 300 on the receiving side let each later
        // check show whose value it found.
        from.b.hcGetMatteColor(0).getHue() = 40.0f;
        from.b.hcGetMatteColor(1).getHue() = 200.0f;
        from.b.hcGetMatteColor(0).getFillSource() = static_cast<short>(2);
        from.b.hcGetWashOn() = true;
        to.b.hcGetMatteColor(0).getHue() = 10.0f;
        to.b.hcGetMatteColor(1).getHue() = 300.0f;
        Doc d;
        d.forSave();
        // The save and the load get the same options and information word, but the writer acts as
        // the source and the reader as the destination.
        from.b.setCopySwapInfo(request(kMatteCopySwapSave, kCopySwapSource, c.options, c.info));
        from.b.doCopySwapSave(d.root);
        d.forLoad();
        to.b.setCopySwapInfo(request(kMatteCopySwapLoad, kCopySwapDestination, c.options, c.info));
        to.b.doCopySwapLoad(d.root);
        // The load must leave the working colours alone: the hue is still 10 here and becomes 40
        // only through the recall.
        EXPECT_FLOAT_EQ(to.b.hcGetMatteColor(0).hcMatteColorHueVal(), 10.0f);
        to.b.doCopySwapRecall();
        EXPECT_FLOAT_EQ(to.b.hcGetMatteColor(0).hcMatteColorHueVal(), 40.0f);
        EXPECT_EQ(to.b.hcGetMatteColor(0).hcMatteColorFillSourceVal(), 2);
        EXPECT_FLOAT_EQ(to.b.hcGetMatteColor(1).hcMatteColorHueVal(), c.wash ? 200.0f : 300.0f);
        // The sender has its wash on in both cases, so with options 0 the receiver staying off
        // shows that the switch was not carried over.
        EXPECT_EQ(to.b.hcWashOnVal(), c.washOn);
    }
}

}  // namespace matte_color_test
