/*
 * Runs copies between pairs of keyers and checks which settings arrive and which stay behind,
 * depending on the keyers' incarnations and the copy's action, kind and side. Each test changes
 * the source, then calls copy(), which sends a save message to the source, passes the XML it wrote
 * to the destination in a load message and recalls the copy/swap register. An optional hook sees
 * the text in between, to capture or alter it. Values that must not travel are compared with what
 * the destination held before.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "core/FrameMsg.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/keyer/KeyerColourUnits.h"
#include "features/transition/KeyRamp.h"
#include "panellink/CpiEventData.h"
#include "features/keyer/KeyerGenerators.h"
#include "features/me/FrFEffectsSend.h"
#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"

namespace keyer_copy_swap_kinds_test {

namespace {

CDeviceID keyerDid(int keyer) {
    return CDeviceID(kLogicalME2, static_cast<KeyerIDType>(keyer), static_cast<eEMemLevel>(0));
}

// A full keyer is left as constructed; any other incarnation is set before the test touches the
// keyer.
struct Keyer {
    explicit Keyer(int keyer, eKeyerIncarnation incarnation = kFullKeyer)
        : k(keyerDid(keyer), kSuite1, nullptr, kLogicalME2, static_cast<KeyerIDType>(keyer)) {
        if (incarnation != kFullKeyer)
            k.setKeyerIncarnation(incarnation);
    }
    CFrFeatureKeyer k;
};

// Filled by position in the tests, so the order of the fields matters. The save and load actions
// have to belong to the same sort of copy; kind, side and mode are given alike to both halves.
struct Request {
    uint16_t saveAction;
    uint16_t loadAction;
    uint16_t kind = 0;
    uint16_t side = 0;
    uint32_t mode = CopySwapInfo::kActionNotSet;
};

// One copy from one keyer to another: the source writes, the destination
// reads into its copy/swap register and recalls it.
void copy(CFrFeatureKeyer& from, CFrFeatureKeyer& to, const Request& r,
          const std::function<void(std::string&)>& edit = {}) {
    CXmlDoc doc;
    std::ostringstream messages;
    // A failed assertion in here returns from this helper only; the calling test goes on and its
    // own checks then run on a copy that was not finished.
    ASSERT_TRUE(doc.createDocument("Root", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    doc.getRegisterParamInfo().setUseCWB(true);
    CopySwapInfo info;
    info.setKind(r.kind);
    info.setSide(r.side);
    info.setOpAction(r.saveAction);
    info.setAction(r.mode);
    CFrameMsg save;
    save.setOperationType(kIOCOpTypeOpActionCustom);
    // The action goes both into the message and into the info attached to it, and the load below
    // does the same with its own action.
    save.setOpAction(static_cast<short>(r.saveAction));
    save.setXmlNode(&root);
    save.setCopySwapInfo(&info);
    ASSERT_EQ(from.processMsg(save), kIOCSuccess);
    // Declared outside the branch because the load may read from it until the end of the function.
    CXmlDoc edited;
    if (edit) {
        // With a hook the document is written out as text and parsed again, so the destination
        // reads what survives that round trip. Without one it reads the very tree the source
        // filled.
        std::string text = doc.toString();
        edit(text);
        ASSERT_TRUE(edited.parseDocument(text, messages));
    }
    CXmlDoc& read = edit ? edited : doc;
    XMLNode readRoot(read);
    ASSERT_TRUE(read.getRootNode(readRoot));

    // The save ran with this flag on. For the load it is off and a register number is given, so
    // the values land in the copy/swap register and not yet in the keyer's working state.
    read.getRegisterParamInfo().setUseCWB(false);
    read.getRegisterParamInfo().setRegisterNumber(CKfCellID::mCopySwapReg);
    CopySwapInfo loadInfo(kCopySwapDestination);
    loadInfo.setKind(r.kind);
    loadInfo.setSide(r.side);
    loadInfo.setOpAction(r.loadAction);
    loadInfo.setAction(r.mode);
    CFrameMsg load;
    load.setOperationType(kIOCOpTypeOpActionCustom);
    load.setOpAction(static_cast<short>(r.loadAction));
    load.setXmlNode(&readRoot);
    load.setCopySwapInfo(&loadInfo);
    ASSERT_EQ(to.processMsg(load), kIOCSuccess);
    // Moves the loaded values from the register into the keyer. Without this step the destination
    // would still show its old settings when the test looks.
    to.getCopySwap().doCopySwapRecall();
}

// Goes through setAbs like a panel's set. The tests compare the gain the keyer then reports, not
// the number passed in here.
void setGain(CFrFeatureKeyer& k, float gain) {
    CPISetData set(static_cast<PIDType>(CFrFeatureKeyer::kPIDKeyerGain), k.getDevice().getID(),
                   kCpl2Absolute, false);
    set.setFieldAccurate(true);
    set.setVal(gain);
    k.setAbs(set);
}

// The send's mode has no panel set: the test writes it into the copy.
void sendModeOne(std::string& text) {
    const std::string section = "<EffectSend ID=\"EfxSend\" nType=\"obj\">";
    const size_t at = text.find(section);
    ASSERT_NE(at, std::string::npos);
    // Inserted right behind the opening tag, so the parameter becomes the first child of the
    // effects send's section.
    text.insert(at + section.size(),
                "<RegParam name=\"EfxSendVVorVK\" datatype=\"State\">1</RegParam>");
}

// The copy used where the borderline and the effects send are expected to travel. Other tests pass
// kind 0 to show what goes without these option bits.
const Request kKeyerCopy{kKeyerCopySwapSave, kKeyerCopySwapLoad, 0x3};

}  // namespace

TEST(KeyerCopySwapKinds, AKeyerCopyTakesTheFullKeyersPartsOnlyBetweenFullKeyers) {
    const struct {
        eKeyerIncarnation from;
        eKeyerIncarnation to;
        bool borderline;
    } cases[] = {{kFullKeyer, kFullKeyer, true},
                 {kSimpleKeyer, kFullKeyer, false},
                 {kFullKeyer, kSimpleKeyer, false}};
    for (const auto& c : cases) {
        Keyer from(0, c.from);
        Keyer to(1, c.to);
        // The destination's own size, which must still be there when either keyer is a simple one.
        // Between two full keyers it has to become 0.75.
        const float before = to.k.hcGenerators().borderline().getSize().getVal();
        from.k.hcGenerators().borderline().getSize() = 0.75f;
        setGain(from.k, 40.0f);
        const float gain = from.k.hcKeyerGainVal();
        // If both gains were equal at the start, the comparison after the copy would prove
        // nothing.
        ASSERT_NE(gain, to.k.hcKeyerGainVal());
        copy(from.k, to.k, kKeyerCopy);
        // The key settings go whatever the kinds.
        EXPECT_FLOAT_EQ(to.k.hcKeyerGainVal(), gain) << c.from << " " << c.to;
        EXPECT_FLOAT_EQ(to.k.hcGenerators().borderline().getSize().getVal(),
                        c.borderline ? 0.75f : before)
            << c.from << " " << c.to;
    }
}

TEST(KeyerCopySwapKinds, TheEffectsSendGoesOnlyFromAFullKeyerToAFullKeyer) {
    const struct {
        eKeyerIncarnation from;
        eKeyerIncarnation to;
        bool send;
    } cases[] = {{kFullKeyer, kFullKeyer, true},
                 {kNoESKeyer, kFullKeyer, false},
                 {kFullKeyer, kNoESKeyer, false},
                 {kSimpleKeyer, kFullKeyer, false}};
    for (const auto& c : cases) {
        Keyer full(2);
        Keyer to(1, c.to);
        CFrFEffectsSend& received = to.k.getEfxSend().getEffectsSend();
        // The destination's send first takes mode 1 from a full keyer's copy
        // (a no-send destination keeps its own 2).
        copy(full.k, to.k, kKeyerCopy, sendModeOne);
        const short before = received.hcEfxSendVVorVK();
        // For the no-send destination this is the telling check: it was offered mode 1 and still
        // has 2. The last check cannot show that, since the second source is at mode 2 as well.
        ASSERT_EQ(before, c.to == kFullKeyer ? 1 : 2);
        // Then a copy from a source at mode 2.
        Keyer from(0, c.from);
        copy(from.k, to.k, kKeyerCopy);
        // A full destination starts this step at 1, so 2 means the send was taken and 1 that it
        // was left out, as with a no-send or simple source.
        EXPECT_EQ(received.hcEfxSendVVorVK(), c.send ? 2 : before) << c.from << " " << c.to;
    }
}

TEST(KeyerCopySwapKinds, AWipeCopyReachesTheGeneratorsItsCopyTypeNames) {
    const struct {
        uint16_t kind;
        bool wipe1;
        bool wipe2;
    } cases[] = {
        {0x20, true, true},       // both generators
        {0x10 | 0x1, true, false},  // one, onto generator 1
        {0x10 | 0x9, false, true},  // one, onto generator 2
    };
    for (const auto& c : cases) {
        Keyer from(0);
        Keyer to(1);
        // Two different positions, so the result shows not only that a wipe arrived but which of
        // the source's generators it came from.
        from.k.hcGenerators().simpleWipe(0).getPositionerHoriz() = 12.0f;
        from.k.hcGenerators().simpleWipe(1).getPositionerHoriz() = 24.0f;
        const float before1 = to.k.hcGenerators().simpleWipe(0).getPositionerHoriz().getVal();
        const float before2 = to.k.hcGenerators().simpleWipe(1).getPositionerHoriz().getVal();
        // A both-generators copy writes both; a one-generator copy the
        // source's first, which the destination reads onto the one it names.
        const uint16_t side = c.kind == 0x20 ? 0x200 | 0x4000 | 128 : 0x200 | 128;
        copy(from.k, to.k, {kWipeCopySwapSave, kWipeCopySwapLoad, c.kind, side});
        const float got1 = to.k.hcGenerators().simpleWipe(0).getPositionerHoriz().getVal();
        const float got2 = to.k.hcGenerators().simpleWipe(1).getPositionerHoriz().getVal();
        if (c.kind == 0x20) {
            EXPECT_FLOAT_EQ(got1, 12.0f);
            EXPECT_FLOAT_EQ(got2, 24.0f);
        } else if (c.wipe1) {
            EXPECT_FLOAT_EQ(got1, 12.0f) << c.kind;
            EXPECT_FLOAT_EQ(got2, before2) << c.kind;
        } else {
            EXPECT_FLOAT_EQ(got1, before1) << c.kind;
            // Kind 0x19 puts the source's first wipe onto the destination's second generator, so
            // 12 is expected here; 24 would mean the source's second had been sent.
            EXPECT_FLOAT_EQ(got2, 12.0f) << c.kind;
        }
        // A wipe copy leaves the key settings alone.
        EXPECT_FLOAT_EQ(to.k.hcKeyerGainVal(), Keyer(2).k.hcKeyerGainVal());
    }
}

TEST(KeyerCopySwapKinds, ASimpleKeyerTakesNoWipeAndAMatteCopyNoKeySettings) {
    Keyer from(0);
    Keyer simple(1, kSimpleKeyer);
    from.k.hcGenerators().simpleWipe(0).getPositionerHoriz() = 12.0f;
    const float before = simple.k.hcGenerators().simpleWipe(0).getPositionerHoriz().getVal();
    copy(from.k, simple.k, {kWipeCopySwapSave, kWipeCopySwapLoad, 0x20, 0x200 | 0x4000 | 128});
    // The load message was still answered with success, as copy() asserts; the simple keyer just
    // leaves its wipe as it was.
    EXPECT_FLOAT_EQ(simple.k.hcGenerators().simpleWipe(0).getPositionerHoriz().getVal(), before);

    Keyer to(2);
    // Gives the source another gain, so that a matte copy which wrongly took key settings along
    // would show at the end.
    setGain(from.k, 40.0f);
    const float gain = to.k.hcKeyerGainVal();
    from.k.hcGenerators().matte(0).hcGetWashOn() = true;
    // Matte copy of the fill matte (type 64) with its wash.
    copy(from.k, to.k, {kMatteCopySwapSave, kMatteCopySwapLoad, 0x1, 64});
    EXPECT_TRUE(to.k.hcGenerators().matte(0).hcWashOnVal());
    EXPECT_FLOAT_EQ(to.k.hcKeyerGainVal(), gain);
}

namespace {

// The base class sets the incarnation before this constructor acquires the slot. That order
// counts, because the incarnation decides which parts take the slot.
struct AcquiredKeyer : Keyer {
    explicit AcquiredKeyer(int keyer, eKeyerIncarnation incarnation = kFullKeyer)
        : Keyer(keyer, incarnation) {
        k.physicalAcquired(static_cast<ePhysicalMEId>(1));
    }
    void select(unsigned short source) {
        CPISetData data(static_cast<PIDType>(CFrFeatureKeyerBusGrp::kPIDBusSourceFillFront),
                        k.getDevice().getID(), kCpl2Absolute, false);
        data.setFieldAccurate(true);
        data.setVal(source);
        k.setAbs(data);
    }
    // Stores the keyer's present settings as the memory of the source selected at that moment, so
    // both the source and the values must be set first.
    void learn() {
        CpiEventData event(CFrFeatureKeyer::kEventLearn, k.getDevice().getID());
        k.enjoyEvent(event);
    }
};

float cbGain(CFrFeatureKeyer& k) {
    return k.getColourUnits().videoProc().params().mCbGain.getVal();
}

}  // namespace

// The colour units and the key parameters of the first group go with every
// keyer copy, whatever the options.
TEST(KeyerCopySwapKinds, AKeyerCopyCarriesTheColourUnitsAndTheKeyParameters) {
    Keyer from(0);
    Keyer to(1);
    from.k.getColourUnits().videoProc().params().mCbGain = 1.5f;
    from.k.getColourUnits().rgbCorrector().params().mRedGain = 1.25f;
    from.k.getColourUnits().chromaKeyer().hcSetKeyReshapingOnVal(true);
    from.k.setSourceHold(true);
    // Kind 0, so no option bits help these parts along.
    copy(from.k, to.k, {kKeyerCopySwapSave, kKeyerCopySwapLoad, 0});
    EXPECT_FLOAT_EQ(cbGain(to.k), 1.5f);
    EXPECT_FLOAT_EQ(to.k.getColourUnits().rgbCorrector().params().mRedGain.getVal(), 1.25f);
    EXPECT_TRUE(to.k.getColourUnits().chromaKeyer().hcKeyReshapingOnVal());
    // A simple keyer takes the shared parts but no chroma keyer.
    Keyer simple(2, kSimpleKeyer);
    copy(from.k, simple.k, {kKeyerCopySwapSave, kKeyerCopySwapLoad, 0});
    EXPECT_FLOAT_EQ(cbGain(simple.k), 1.5f);
    EXPECT_FALSE(simple.k.getColourUnits().chromaKeyer().hcKeyReshapingOnVal());
}

// An M/E copy carries the split and level assignments; a keyer copy not.
TEST(KeyerCopySwapKinds, OnlyAnMECopyCarriesTheSplitAndLevelAssignments) {
    for (const bool me : {false, true}) {
        Keyer from(0);
        Keyer to(1);
        from.k.setSplitAssign(1);
        // Setting the split assignment also moves the level assignment; the checks below rely on
        // that.
        ASSERT_EQ(from.k.levelAssignVal(), 1);
        // Only the pair of actions differs between the two passes, so a difference in the result
        // comes from them.
        const Request r = me ? Request{kMECopySwapSave, kMECopySwapLoad}
                             : Request{kKeyerCopySwapSave, kKeyerCopySwapLoad};
        copy(from.k, to.k, r);
        EXPECT_EQ(to.k.levelAssignVal(), me ? 1 : 0) << me;
        EXPECT_EQ(to.k.splitAssignVal(), me ? 1 : 0) << me;
        EXPECT_EQ(to.k.getKeyRamp()->getPartitionID(), me ? 1 : 0) << me;
    }
}

// The memory of the current sources goes with a keyer copy: the
// destination gains it, or loses its own when the source has none; the
// undo of a copy reloads the sources the copy used.
TEST(KeyerCopySwapKinds, TheSourceMemoryOfTheCurrentSourcesTravelsWithTheCopy) {
    AcquiredKeyer from(0);
    AcquiredKeyer to(1);
    from.select(12);
    // Has to come between the selection and the learn, so that the memory of source 12 holds 1.5.
    from.k.getColourUnits().videoProc().params().mCbGain = 1.5f;
    from.learn();
    ASSERT_TRUE(from.k.hasKeyerStateMemory(12));
    to.select(12);
    ASSERT_FALSE(to.k.isSrcMemoryOn());
    std::string written;
    // The hook only takes a copy of the text and leaves it unchanged for the load.
    copy(from.k, to.k, {kKeyerCopySwapSave, kKeyerCopySwapLoad, 0, 0, CopySwapInfo::kActionCopy},
         [&written](std::string& text) { written = text; });
    EXPECT_NE(written.find("<KeyerState ID=\"SrcMemKeyerState\""), std::string::npos) << written;
    EXPECT_NE(written.find("<VidProcRGBState ID=\"BusMemoryVideoProcState\""), std::string::npos);
    EXPECT_TRUE(to.k.hasKeyerStateMemory(12));
    EXPECT_TRUE(to.k.isSourceMemoryEnabled(12));
    EXPECT_TRUE(to.k.isSrcMemoryOn());
    EXPECT_FLOAT_EQ(cbGain(to.k), 1.5f);

    // The undo finds the destination on another source by then, and still
    // puts back the memory of 12 as it came before the copy: none.
    to.select(30);
    // Stands for the destination as it was before the copy: on source 12 and without a memory for
    // it.
    AcquiredKeyer before(2);
    before.select(12);
    // The source number comes from the copied data and not from the current selection, so the
    // memory of 12 is dropped although the keyer is on 30.
    copy(before.k, to.k, {kKeyerCopySwapSave, kKeyerCopySwapLoad, 0, 0, CopySwapInfo::kActionUndo});
    EXPECT_FALSE(to.k.hasKeyerStateMemory(12));
    EXPECT_FALSE(to.k.isSourceMemoryEnabled(12));
}

// A wipe or matte copy writes the key type first, then its data, and the
// destination still reads the data.
TEST(KeyerCopySwapKinds, AWipeOrMatteCopyStartsWithTheKeyType) {
    const struct {
        Request request;
        eKeyerIncarnation incarnation;
        const char* type;
    } cases[] = {
        {{kWipeCopySwapSave, kWipeCopySwapLoad, 0x20, 0x200 | 0x4000 | 128}, kFullKeyer,
         "<Key_Type>FullKeyer</Key_Type>"},
        {{kMatteCopySwapSave, kMatteCopySwapLoad, 0x1, 64}, kFullKeyer,
         "<Key_Type>FullKeyer</Key_Type>"},
        {{kMatteCopySwapSave, kMatteCopySwapLoad, 0x1, 64}, kSimpleKeyer,
         "<Key_Type>SimpleKeyer</Key_Type>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.saveAction);
        Keyer from(0, c.incarnation);
        Keyer to(1);
        from.k.hcGenerators().simpleWipe(0).getPositionerHoriz() = 12.0f;
        from.k.hcGenerators().matte(0).hcGetWashOn() = true;
        std::string written;
        copy(from.k, to.k, c.request, [&written](std::string& text) { written = text; });
        // The key type is searched for joined to the keyer's opening tag, so a match proves that
        // nothing was written ahead of it.
        EXPECT_NE(written.find(std::string("<Keyer ID=\"Keyer\" nType=\"obj\">") + c.type),
                  std::string::npos)
            << written;
        if (c.request.saveAction == kWipeCopySwapSave)
            EXPECT_FLOAT_EQ(to.k.hcGenerators().simpleWipe(0).getPositionerHoriz().getVal(),
                            12.0f);
        else
            EXPECT_TRUE(to.k.hcGenerators().matte(0).hcWashOnVal());
    }
}

// A source-memory request writes the key type alone and its load takes
// nothing.
TEST(KeyerCopySwapKinds, ASourceMemoryRequestCarriesTheKeyTypeAlone) {
    Keyer from(0);
    Keyer to(1);
    setGain(from.k, 40.0f);
    const float gain = to.k.hcKeyerGainVal();
    std::string written;
    copy(from.k, to.k, {kSourceMemCopySwapSave, kSourceMemCopySwapLoad},
         [&written](std::string& text) { written = text; });
    // The closing tag directly behind the key type shows that nothing follows it in the keyer's
    // section; the next check rules out parameters in the whole text.
    EXPECT_NE(written.find("<Key_Type>FullKeyer</Key_Type></Keyer>"), std::string::npos)
        << written;
    EXPECT_EQ(written.find("RegParam"), std::string::npos) << written;
    EXPECT_FLOAT_EQ(to.k.hcKeyerGainVal(), gain);
}

}  // namespace keyer_copy_swap_kinds_test
