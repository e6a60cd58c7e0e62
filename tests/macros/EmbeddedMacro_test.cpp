// Macros embedded in E-MEM register keyframes: the keyframe chains, their
// copies, transfers and undo, the register file form, playing, and the
// macro manager's learn hooks.
#include "macros/EmbeddedMacro.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "api/cpi/SysCPLIF.h"
#include "emem/EMemParams.h"
#include "fileops/SysPaths.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "macros/ChainRecord.h"
#include "macros/FrFeatureMacroMgr.h"
#include "macros/MacroDiskRig.h"
#include "macros/MacroList.h"
#include "macros/MacroPanelEvent.h"
#include "macros/MacroRecordPlay.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "platform/FrameRoot.h"

namespace embedded_macro_test {

namespace {

namespace fs = std::filesystem;

using macro_test::kMacroDid;
// In the playing test the commands for this device reach the chain double, while the events for
// kMacroDid do not.
const unsigned long kOtherDid = 0x01000101ul;
constexpr PIDType kPid = static_cast<PIDType>(4100);
constexpr unsigned short kEid = 77;

// A macro of sets whose values name it, one set per value.
CMacroBase macroOf(std::vector<short> values) {
    // The register and keyframe given here do not matter: the place comes from the call that
    // embeds the macro.
    CEmbeddedMacro macro(0, 0, kSuite1);
    for (short v : values) {
        CPISetData data(kPid, kOtherDid, kCpl2Absolute, true);
        data.setVal(v);
        EXPECT_TRUE(macro.appendMessage(kIOCOpTypeSetParamVal, data));
    }
    return macro;
}

// The value of the entry's first set, or -1 for a placeholder or no entry.
short firstValue(const CEmbeddedMacroList& list, uint32_t reg, unsigned kf) {
    const CEmbeddedMacro* e = list.getEmbeddedMacro(CEMemRegisterID(reg), static_cast<unsigned char>(kf));
    // A missing entry and a placeholder both give -1, so a test that must tell them apart asks
    // getEmbeddedMacro itself.
    if (e == nullptr || e->isPlaceholder())
        return -1;
    // Decoding works on a copy, which keeps the list's own command bytes out of streamDataIn's
    // reach.
    std::vector<unsigned char> bytes = e->getMacroCmd(0)->mBuffer;
    CPISetData data;
    data.streamDataIn(bytes.data(), static_cast<unsigned long>(bytes.size()));
    return data.getVal(short());
}

// The chain of a register as first values, keyframe numbers checked on the way.
std::vector<short> chain(const CEmbeddedMacroList& list, uint32_t reg) {
    std::vector<short> out;
    unsigned kf = 0;
    // Walks the next links while firstValue looks each entry up again by number, so a chain whose
    // links and numbers disagree shows up here. A -1 in the result is a placeholder, because a
    // missing entry ends the walk.
    for (const CEmbeddedMacro* e = list.getEmbeddedMacro(CEMemRegisterID(reg), 0); e;
         e = e->getNextKf(), ++kf) {
        EXPECT_EQ(e->getKeyframeID(), kf);
        if (e->getNextKf()) {
            EXPECT_EQ(e->getNextKf()->getPrevKf(), e);
        }
        out.push_back(firstValue(list, reg, kf));
    }
    return out;
}

using V = std::vector<short>;

TEST(EmbeddedMacroChain, InsertionsAndRemovalsRenumberTheChainFromZero) {
    CEmbeddedMacroList list(kSuite1, kEmbedMacroMgrList);
    const CEMemRegisterID reg(7);
    ASSERT_TRUE(list.embedMacro(macroOf({10}), reg, 0));
    ASSERT_TRUE(list.embedMacro(macroOf({11}), reg, 1));
    ASSERT_TRUE(list.embedMacro(macroOf({12}), reg, 2));
    EXPECT_EQ(chain(list, 7), (V{10, 11, 12}));
    // An occupied keyframe: it and the later ones move up.
    ASSERT_TRUE(list.embedMacro(macroOf({13}), reg, 1));
    // The new entry takes keyframe 1; 11 and 12 move from 1 and 2 to 2 and 3.
    EXPECT_EQ(chain(list, 7), (V{10, 13, 11, 12}));
    // Keyframe 0 goes in front of the head.
    ASSERT_TRUE(list.embedMacro(macroOf({14}), reg, 0));
    EXPECT_EQ(chain(list, 7), (V{14, 10, 13, 11, 12}));
    // Past the end: the next free number.
    ASSERT_TRUE(list.embedMacro(macroOf({15}), reg, 90));
    EXPECT_EQ(chain(list, 7), (V{14, 10, 13, 11, 12, 15}));
    // Five entries held the keyframes 0 to 4, so the macro asked for at 90 became number 5 and
    // left no gap.
    EXPECT_NE(list.getEmbeddedMacro(reg, 5), nullptr);
    EXPECT_EQ(list.getEmbeddedMacro(reg, 90), nullptr);
    // A placeholder holds its keyframe so the later ones keep theirs.
    ASSERT_TRUE(list.embedMacroPlaceholder(reg, 2));
    // The placeholder is inserted like a macro: 13 moves from keyframe 2 to 3, and the entries
    // after it move up by one too.
    EXPECT_EQ(chain(list, 7), (V{14, 10, -1, 13, 11, 12, 15}));
    EXPECT_TRUE(list.getEmbeddedMacro(reg, 2)->isPlaceholder());

    EXPECT_TRUE(list.remove(reg, 0));
    EXPECT_EQ(chain(list, 7), (V{10, -1, 13, 11, 12, 15}));
    // The removal before this one renumbered the chain, so keyframe 3 is now the entry with 11.
    EXPECT_TRUE(list.remove(reg, 3));
    EXPECT_EQ(chain(list, 7), (V{10, -1, 13, 12, 15}));
    // Keyframe 4 is the last entry here, so nothing behind it has to move.
    EXPECT_TRUE(list.remove(reg, 4));
    EXPECT_EQ(chain(list, 7), (V{10, -1, 13, 12}));
    // Absent keyframes remove nothing.
    EXPECT_TRUE(list.remove(reg, 40));
    // remove answers true even for a number no keyframe can have, so its result does not tell
    // whether an entry went away.
    EXPECT_TRUE(list.remove(reg, 200));
    EXPECT_EQ(chain(list, 7), (V{10, -1, 13, 12}));
    // The placeholder counts as a keyframe: three macros and one placeholder make 4.
    EXPECT_EQ(list.numberKeyframes(reg), 4u);
    // Other registers are untouched.
    EXPECT_EQ(list.numberKeyframes(CEMemRegisterID(8)), 0u);
}

TEST(EmbeddedMacroChain, RemovingKeyframeZeroOfThreeLeavesTwoNumberedZeroAndOne) {
    CEmbeddedMacroList list(kSuite1, kEmbedMacroMgrList);
    // The value less one is the keyframe, so 1, 2 and 3 go to the places 0, 1 and 2, each at the
    // end of the chain.
    for (short v : {1, 2, 3})
        ASSERT_TRUE(list.embedMacro(macroOf({v}), CEMemRegisterID(0), static_cast<unsigned char>(v - 1)));
    list.remove(CEMemRegisterID(0), 0);
    EXPECT_EQ(chain(list, 0), (V{2, 3}));
}

TEST(EmbeddedMacroChain, LearningReplacesTheWholeRegister) {
    CEmbeddedMacroList list(kSuite1, kEmbedMacroMgrList);
    const CEMemRegisterID reg(999);
    for (short v : {1, 2, 3})
        ASSERT_TRUE(list.embedMacro(macroOf({v}), reg, static_cast<unsigned char>(v - 1)));
    // One macro of two sets is one keyframe with two commands. The chain shows only its first
    // value, so the second set is checked by the count below.
    ASSERT_TRUE(list.learnEmbedMacro(macroOf({9, 8}), reg));
    EXPECT_EQ(chain(list, 999), (V{9}));
    EXPECT_EQ(list.getEmbeddedMacro(reg, 0)->numberOfCommands(), 2u);
    // Learning a placeholder replaces the register as learning a macro does; the entry with 9 is
    // gone, not moved up.
    ASSERT_TRUE(list.learnMacroPlaceholder(reg));
    EXPECT_EQ(chain(list, 999), (V{-1}));
    // Clearing the commands leaves a placeholder in place.
    ASSERT_TRUE(list.embedMacro(macroOf({4}), reg, 1));
    EXPECT_TRUE(list.clearEmbeddedMacroCommands(reg, 1));
    EXPECT_EQ(chain(list, 999), (V{-1, -1}));
    // Clearing needs an entry and answers false without one, whereas remove answers true.
    EXPECT_FALSE(list.clearEmbeddedMacroCommands(reg, 2));
}

// Registers above 1003 and keyframes of 128 or more are refused everywhere;
// so is a 129th keyframe, which would be numbered out of range.
TEST(EmbeddedMacroChain, PlacesOutOfRangeAreRefused) {
    CEmbeddedMacroList list(kSuite1, kEmbedMacroMgrList);
    const CMacroBase macro = macroOf({1});
    // 1004 and 128 are the first values past the limits. 255 is the largest keyframe an unsigned
    // char can carry, so the casts below lose nothing.
    const struct {
        uint32_t reg;
        unsigned kf;
    } places[] = {{1004, 0}, {5000, 0}, {1023, 0}, {3, 128}, {3, 255}};
    for (const auto& p : places) {
        SCOPED_TRACE(std::to_string(p.reg) + "/" + std::to_string(p.kf));
        const CEMemRegisterID reg(p.reg);
        const auto kf = static_cast<unsigned char>(p.kf);
        EXPECT_FALSE(CEmbeddedMacroList::isInRange(p.reg, p.kf));
        EXPECT_FALSE(list.embedMacro(macro, reg, kf));
        EXPECT_FALSE(list.embedMacroPlaceholder(reg, kf));
        EXPECT_FALSE(list.replaceMacro(macro, reg, kf));
        EXPECT_FALSE(list.compare(macro, reg, kf));
        EXPECT_EQ(list.getEmbeddedMacro(reg, kf), nullptr);
        EXPECT_EQ(list.getMacroVersion(reg, kf), 3);
        // The learn calls take no keyframe, so they can refuse only the places whose register is
        // out of range.
        if (p.kf == 0) {
            EXPECT_FALSE(list.learnEmbedMacro(macro, reg));
            EXPECT_FALSE(list.learnMacroPlaceholder(reg));
        }
        // insertMacro is given a finished entry that carries its own place, so the range has to be
        // checked there as well.
        EXPECT_FALSE(list.insertMacro(std::make_unique<CEmbeddedMacro>(p.reg, p.kf, kSuite1)));
    }
    // A refused call must leave nothing behind; an entry made before the check would show up in
    // this listing.
    EXPECT_TRUE(list.showEmbeddedMacroList().find("is Empty") != std::string::npos);

    // Ascending numbers append each time, so the chain fills the keyframes 0 to 127 exactly.
    for (unsigned kf = 0; kf < 128; ++kf)
        ASSERT_TRUE(list.embedMacroPlaceholder(CEMemRegisterID(4), static_cast<unsigned char>(kf)));
    // Keyframe 0 is a valid place, but an insertion there would push the entry at 127 to 128.
    EXPECT_FALSE(list.embedMacro(macro, CEMemRegisterID(4), 0));
    EXPECT_EQ(list.numberKeyframes(CEMemRegisterID(4)), 128u);
    // The refused insertion must not have cost the last entry its place either.
    EXPECT_NE(list.getEmbeddedMacro(CEMemRegisterID(4), 127), nullptr);
}

TEST(EmbeddedMacroCopies, CopiesNeedBothPlacesAndReplaceInsertsWhenMissing) {
    CEmbeddedMacroList list(kSuite1, kEmbedMacroMgrList);
    const CEMemRegisterID a(1), b(2);
    ASSERT_TRUE(list.embedMacro(macroOf({1, 2}), a, 0));
    // The placeholder gives the copy an entry to write into; copyMacro does not make one.
    ASSERT_TRUE(list.embedMacroPlaceholder(b, 0));
    EXPECT_TRUE(list.copyMacro(a, 0, b, 0));
    EXPECT_EQ(list.getEmbeddedMacro(b, 0)->numberOfCommands(), 2u);
    // Here the target has no keyframe 1; in the next call the source has none.
    EXPECT_FALSE(list.copyMacro(a, 0, b, 1));
    EXPECT_FALSE(list.copyMacro(a, 1, b, 0));

    // This target lies outside the list, so only the source place has to exist.
    CEmbeddedMacro out(0, 0, kSuite1);
    EXPECT_TRUE(list.copyMacro(a, 0, out));
    EXPECT_TRUE(list.compare(out, a, 0));
    EXPECT_FALSE(list.copyMacro(a, 3, out));

    // The two commands copied in before are replaced, not added to.
    EXPECT_TRUE(list.copyMacro(macroOf({7}), b, 0));
    EXPECT_EQ(firstValue(list, 2, 0), 7);
    EXPECT_FALSE(list.copyMacro(macroOf({7}), b, 1));
    // A macro without commands makes the entry a placeholder.
    EXPECT_TRUE(list.copyMacro(CEmbeddedMacro(0, 0, kSuite1), b, 0));
    EXPECT_TRUE(list.getEmbeddedMacro(b, 0)->isPlaceholder());

    EXPECT_TRUE(list.replaceMacro(macroOf({8}), b, 0));
    // Keyframe 1 does not exist: copyMacro refused this place above, while replaceMacro inserts
    // the macro there.
    EXPECT_TRUE(list.replaceMacro(macroOf({9}), b, 1));
    EXPECT_EQ(chain(list, 2), (V{8, 9}));
}

TEST(EmbeddedMacroCopies, TransferMakesTheTargetACopyOfTheSource) {
    CEmbeddedMacroList list(kSuite1, kEmbedMacroMgrList);
    const CEMemRegisterID src(10), dst(11), small(12);
    ASSERT_TRUE(list.embedMacro(macroOf({1}), src, 0));
    ASSERT_TRUE(list.embedMacroPlaceholder(src, 1));
    // The value less 20 is the keyframe, which gives the target four entries against the two of
    // the source.
    for (short v : {20, 21, 22, 23})
        ASSERT_TRUE(list.embedMacro(macroOf({v}), dst, static_cast<unsigned char>(v - 20)));
    list.xferRegister(src, dst);
    // The two surplus keyframes of the target are gone, and the placeholder came across as a
    // placeholder.
    EXPECT_EQ(chain(list, 11), (V{1, -1}));
    EXPECT_EQ(chain(list, 10), (V{1, -1}));

    // Onto a shorter register: placeholders are made and filled.
    ASSERT_TRUE(list.embedMacro(macroOf({30}), small, 0));
    ASSERT_TRUE(list.embedMacro(macroOf({2}), src, 2));
    list.xferRegister(src, small);
    // The entry with 30 was overwritten and the two missing keyframes were made.
    EXPECT_EQ(chain(list, 12), (V{1, -1, 2}));

    // Only between two different user registers or the user default.
    list.xferRegister(src, CEMemRegisterID::mUserDefaultReg);
    EXPECT_EQ(chain(list, 1001), (V{1, -1, 2}));
    // None of the next three calls may change a register: one names the undo register as target,
    // one the clipboard as source, and one the same register twice.
    list.xferRegister(src, CEMemRegisterID::mUndoReg);
    list.xferRegister(CEMemRegisterID::mClipBoardReg, dst);
    list.xferRegister(src, src);
    EXPECT_EQ(list.numberKeyframes(CEMemRegisterID::mUndoReg), 0u);
    EXPECT_EQ(chain(list, 11), (V{1, -1}));
    EXPECT_EQ(chain(list, 10), (V{1, -1, 2}));
}

TEST(EmbeddedMacroCopies, UndoExchangesTheKeyframeWithTheUndoRegister) {
    CEmbeddedMacroList list(kSuite1, kEmbedMacroMgrList);
    // copyMacro below writes only over an entry that exists, so the undo register needs this
    // placeholder first.
    ASSERT_TRUE(list.learnMacroPlaceholder(CEMemRegisterID::mUndoReg));
    ASSERT_TRUE(list.learnMacroPlaceholder(CEMemRegisterID::mCopySwapReg));
    ASSERT_TRUE(list.embedMacro(macroOf({1}), CEMemRegisterID(5), 0));
    ASSERT_TRUE(list.embedMacro(macroOf({2}), CEMemRegisterID(5), 1));
    list.copyMacro(macroOf({9}), CEMemRegisterID::mUndoReg, 0);
    // Swaps the 2 at keyframe 1 of register 5 with the 9 in the undo register, whose number is
    // 1000; keyframe 0 is left alone.
    list.undoRegister(CKfCellID(5, 1));
    EXPECT_EQ(chain(list, 5), (V{1, 9}));
    EXPECT_EQ(firstValue(list, 1000, 0), 2);
    // Since the two are exchanged and not copied, a second undo takes back the first.
    list.undoRegister(CKfCellID(5, 1));
    EXPECT_EQ(chain(list, 5), (V{1, 2}));
    EXPECT_EQ(firstValue(list, 1000, 0), 9);
    // Without the undo entry nothing moves.
    list.remove(CEMemRegisterID::mUndoReg, 0);
    list.undoRegister(CKfCellID(5, 0));
    EXPECT_EQ(chain(list, 5), (V{1, 2}));

    // Only user registers and the user default count keyframes.
    EXPECT_EQ(list.numberKeyframes(CEMemRegisterID::mCopySwapReg), 0u);
    ASSERT_TRUE(list.learnMacroPlaceholder(CEMemRegisterID::mUserDefaultReg));
    EXPECT_EQ(list.numberKeyframes(CEMemRegisterID::mUserDefaultReg), 1u);
}

// A place without an entry holds no commands: it equals only a macro without
// any, and a place out of range is never equal.
TEST(EmbeddedMacroCopies, CompareTellsTheTruth) {
    CEmbeddedMacroList list(kSuite1, kEmbedMacroMgrList);
    const CEMemRegisterID reg(3);
    ASSERT_TRUE(list.embedMacro(macroOf({1, 2}), reg, 0));
    EXPECT_TRUE(list.compare(macroOf({1, 2}), reg, 0));
    // The next three macros differ from the entry in a value, by one command too few and by one
    // too many, so neither a comparison of the lengths alone nor one of the common part alone
    // would pass.
    EXPECT_FALSE(list.compare(macroOf({1, 3}), reg, 0));
    EXPECT_FALSE(list.compare(macroOf({1}), reg, 0));
    EXPECT_FALSE(list.compare(macroOf({1, 2, 3}), reg, 0));
    EXPECT_FALSE(list.compare(macroOf({1}), reg, 1));
    EXPECT_TRUE(list.compare(CEmbeddedMacro(0, 0, kSuite1), reg, 1));
    EXPECT_FALSE(list.compare(CEmbeddedMacro(0, 0, kSuite1), CEMemRegisterID(1004), 0));
    EXPECT_FALSE(list.compare(CEmbeddedMacro(0, 0, kSuite1), reg, 128));
}

// ---- register files

struct Doc {
    // Without a text it starts a new document with the root Regs; otherwise it parses the text.
    // root is set either way.
    explicit Doc(const std::string& text = "") {
        std::ostringstream messages;
        if (text.empty())
            EXPECT_TRUE(doc.createDocument("Regs", messages));
        else
            EXPECT_TRUE(doc.parseDocument(text, messages)) << text;
        EXPECT_TRUE(doc.getRootNode(root));
    }
    // The register and keyframe travel inside the document: doEMemSave and doEMemLoad are handed
    // only a node. The place must therefore be set before each of these calls, or they would use
    // the one set last.
    XMLNode& at(uint16_t reg, uint8_t kf) {
        doc.getRegisterParamInfo().setRegisterNumber(CKfCellID(reg, kf));
        return root;
    }
    // Must stay declared before root, which is built from it; members are initialised in the order
    // of their declaration.
    CXmlDoc doc;
    XMLNode root{doc};
};

// Three commands: a set with a number, an event with extra bytes, and a set with a string. Between
// them they take both command kinds and two kinds of value through a file.
CMacroBase mixedMacro() {
    CEmbeddedMacro macro(0, 0, kSuite1);
    macro.copyFrom(macroOf({5}));
    CpiEventData event(kEid, kOtherDid);
    const unsigned char extra[] = {1, 2, 3};
    event.setExtraData(extra, sizeof extra);
    EXPECT_TRUE(macro.appendMessage(kIOCOpTypeEnjoyEvent, event));
    CPISetData text(kPid, kOtherDid, kCpl2Absolute, true);
    text.setVal(std::string("name"));
    EXPECT_TRUE(macro.appendMessage(kIOCOpTypeSetParamVal, text));
    return macro;
}

TEST(EmbeddedMacroFile, CommandsPlaceholdersAndEmptyKeyframesRoundTrip) {
    CEmbeddedMacroList list(kSuite1, kEmbedMacroMgrList);
    const CMacroBase macro = mixedMacro();
    ASSERT_TRUE(list.embedMacro(macro, CEMemRegisterID(4), 0));
    ASSERT_TRUE(list.embedMacroPlaceholder(CEMemRegisterID(4), 1));

    Doc out;
    // The element names count from 1 and the keyframes from 0, so Kf3 belongs to keyframe 2, which
    // has no entry.
    XMLNode kf0(out.doc), kf1(out.doc), kf2(out.doc);
    ASSERT_TRUE(out.doc.addChildNode(out.root, kf0, "Kf1"));
    ASSERT_TRUE(out.doc.addChildNode(out.root, kf1, "Kf2"));
    ASSERT_TRUE(out.doc.addChildNode(out.root, kf2, "Kf3"));
    out.at(4, 0);
    list.doEMemSave(kf0);
    out.at(4, 1);
    list.doEMemSave(kf1);
    out.at(4, 2);
    list.doEMemSave(kf2);
    const std::string text = out.doc.toString();
    // A command is saved as a numbered param that gives its kind and a section whose ID is the
    // same Cmd name. The value 6 goes with a SetData section and 5 with a CpiEvent section.
    EXPECT_NE(text.find("<param name=\"Cmd1\" datatype=\"adtParam\">6</param>"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<SetData ID=\"Cmd1\" nType=\"obj\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<param name=\"Cmd2\" datatype=\"adtParam\">5</param>"), std::string::npos);
    EXPECT_NE(text.find("<CpiEvent ID=\"Cmd2\" nType=\"obj\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<SetData ID=\"Cmd3\""), std::string::npos) << text;
    // The placeholder is Cmd1 35 alone; an empty keyframe writes nothing.
    EXPECT_NE(text.find("<Kf2><param name=\"Cmd1\" datatype=\"adtParam\">35</param></Kf2>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<Kf3/>"), std::string::npos) << text;
    // The save cursor went back: a second save writes the same.
    XMLNode again(out.doc);
    ASSERT_TRUE(out.doc.addChildNode(out.root, again, "Again"));
    // The result is the number of commands written, and mixedMacro has three.
    EXPECT_EQ(list.doSaveCommands(again, CEMemRegisterID(4), 0), 3u);

    // The text was taken before the node Again was added, so the loading side sees only the three
    // keyframes.
    Doc in(text);
    CEmbeddedMacroList back(kSuite1, kEmbedMacroMgrList);
    // Had the load kept this entry, the register would count three keyframes below instead of two.
    ASSERT_TRUE(back.embedMacro(macroOf({77}), CEMemRegisterID(4), 0));
    XMLNode node(in.doc);
    ASSERT_TRUE(in.doc.getChildNode(node, in.root, "Kf1"));
    in.at(4, 0);
    back.doEMemLoad(node);
    ASSERT_TRUE(in.doc.getChildNode(node, in.root, "Kf2"));
    in.at(4, 1);
    back.doEMemLoad(node);
    ASSERT_TRUE(in.doc.getChildNode(node, in.root, "Kf3"));
    // An empty element must load as no entry; a placeholder made for it would raise the count to
    // three.
    in.at(4, 2);
    back.doEMemLoad(node);
    // Loading keyframe 0 dropped the register's old entry.
    EXPECT_EQ(back.numberKeyframes(CEMemRegisterID(4)), 2u);
    EXPECT_TRUE(back.compare(macro, CEMemRegisterID(4), 0));
    EXPECT_TRUE(back.getEmbeddedMacro(CEMemRegisterID(4), 1)->isPlaceholder());
}

TEST(EmbeddedMacroFile, KeyframeZeroOfTheUserDefaultKeepsTheOtherEntries) {
    const std::string text =
        "<Regs><K><param name=\"Cmd1\" datatype=\"adtParam\">35</param></K></Regs>";
    // The same text goes into the user default, 1001, and into an ordinary register, 6, each
    // filled with the values 1 and 2 beforehand.
    for (uint16_t reg : {uint16_t(1001), uint16_t(6)}) {
        CEmbeddedMacroList list(kSuite1, kEmbedMacroMgrList);
        ASSERT_TRUE(list.embedMacro(macroOf({1}), CEMemRegisterID(reg), 0));
        ASSERT_TRUE(list.embedMacro(macroOf({2}), CEMemRegisterID(reg), 1));
        Doc in(text);
        XMLNode node(in.doc);
        ASSERT_TRUE(in.doc.getChildNode(node, in.root, "K"));
        in.at(reg, 0);
        list.doEMemLoad(node);
        // In register 1001 the loaded placeholder goes in front and the old entries become
        // keyframes 1 and 2; in register 6 they are dropped.
        EXPECT_EQ(chain(list, reg), reg == 1001 ? (V{-1, 1, 2}) : (V{-1})) << reg;
    }
}

// A listed command whose section is missing was read as a set of PID 0 to
// device 0 and played on every recall: it is skipped. A keyframe whose
// commands are all unreadable keeps its place as a placeholder; unknown
// kinds are passed over.
TEST(EmbeddedMacroFile, ListedCommandsWithoutTheirSectionAreSkipped) {
    CEmbeddedMacroList source(kSuite1, kEmbedMacroMgrList);
    ASSERT_TRUE(source.embedMacro(mixedMacro(), CEMemRegisterID(0), 0));
    Doc out;
    out.at(0, 0);
    source.doEMemSave(out.root);
    std::string text = out.doc.toString();
    // Drop the event's section and add a kind nobody knows.
    const size_t from = text.find("<CpiEvent");
    const size_t to = text.find("</CpiEvent>");
    // Both positions are checked before they are used, since npos in the arithmetic below would
    // cut the wrong stretch.
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // The position in to marks the start of the closing tag, so the length of the tag is added.
    // The Cmd2 param stays, and so the event is still listed but has no section.
    text.erase(from, to + std::string("</CpiEvent>").size() - from);
    // The first text lists three commands and has sections for two. The second lists known kinds
    // without any section, and the third has an unknown number and a value that is no number.
    const std::string cases[] = {
        text,
        "<Regs><param name=\"Cmd1\" datatype=\"adtParam\">6</param>"
        "<param name=\"Cmd2\" datatype=\"adtParam\">32</param></Regs>",
        "<Regs><param name=\"Cmd1\" datatype=\"adtParam\">99</param>"
        "<param name=\"Cmd2\" datatype=\"adtParam\">x</param></Regs>",
    };
    const unsigned expected[] = {2, 0, 0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CEmbeddedMacroList list(kSuite1, kEmbedMacroMgrList);
        Doc in(cases[i]);
        // The result counts the commands that were read, not those listed: 2 of 3 in the first
        // case.
        EXPECT_EQ(list.doLoadCommands(in.root, CEMemRegisterID(0), 0), expected[i]);
        const CEmbeddedMacro* e = list.getEmbeddedMacro(CEMemRegisterID(0), 0);
        // Here no listed kind is known, so not even a placeholder is made; in the second case the
        // kinds are known and the place is kept.
        if (i == 2) {
            EXPECT_EQ(e, nullptr);
            continue;
        }
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->numberOfCommands(), expected[i]);
        for (unsigned c = 0; c < e->numberOfCommands(); ++c) {
            std::vector<unsigned char> bytes = e->getMacroCmd(c)->mBuffer;
            CPISetData data;
            ASSERT_NE(data.streamDataIn(bytes.data(), static_cast<unsigned long>(bytes.size())), 0u);
            // A command made up for a missing section would show PID 0 and device 0 here.
            EXPECT_EQ(data.getPID(), kPid);
            EXPECT_EQ(data.getDevice(), kOtherDid);
        }
    }
}

// ---- playing

struct PlayedRequest {
    // Set by ChainDouble itself: 3 for a set and 8 for an event.
    int op;
    // The PID of a set or the event id of an event; op tells which.
    unsigned key;
    short cpid;
    bool internal;
};

// Stands at the end of the chain, keeps each request and answers 1 without acting on it. keep
// takes the record's lock, so requests may arrive on another thread than the one the test waits
// on.
class ChainDouble : public CSysCPLIF, public macro_test::ChainRecord<PlayedRequest> {
public:
    int setParamValue(CPISetData& data, bool internal, CtrlSurfaceIndex, CDebugLogCPL*) override {
        keep({3, static_cast<unsigned>(data.getPID()), data.getControlPointID(), internal});
        return 1;
    }
    int sendEvent(CpiEventData& event, bool internal, CtrlSurfaceIndex, CDebugLogCPL*) override {
        keep({8, event.getEid(), event.getControlPointID(), internal});
        return 1;
    }
};

TEST(EmbeddedMacroPlay, CommandsGoDownTheChainAsTheControlPoint) {
    CEmbeddedMacroList list(kSuite1, kEmbedMacroMgrList);
    CEmbeddedMacro macro(0, 0, kSuite1);
    // Copies only commands into this macro, so that the two events for the macro manager can be
    // appended behind them.
    macro.copyFrom(mixedMacro());
    // Macro manager events are not sent on; a delay of no fields waits not.
    CpiEventData run(SMacroPanelEvent::kEIDRun, kMacroDid.getID());
    const unsigned char id[] = {0, 1};
    run.setExtraData(id, sizeof id);
    ASSERT_TRUE(macro.appendMessage(kIOCOpTypeEnjoyEvent, run));
    CpiEventData pause(SMacroPanelEvent::kEIDInsertDelay, kMacroDid.getID());
    const unsigned char none[] = {0, 0, 0};
    pause.setExtraData(none, sizeof none);
    ASSERT_TRUE(macro.appendMessage(kIOCOpTypeEnjoyEvent, pause));
    ASSERT_TRUE(list.embedMacro(macro, CEMemRegisterID(9), 0));

    ChainDouble cpl;
    CMacroDelaySync delay(kSuite1, kSurfaceA);
    // The result counts all five commands, the three that reach the chain and the two for the
    // macro manager.
    EXPECT_EQ(list.playMacro(CEMemRegisterID(9), 0, 21, &cpl, &delay), 5u);
    EXPECT_EQ(list.playMacro(CEMemRegisterID(9), 0, 22, &cpl, &delay), 5u);
    // Keyframe 1 has no entry, so nothing is played and the record does not grow.
    EXPECT_EQ(list.playMacro(CEMemRegisterID(9), 1, 22, &cpl, &delay), 0u);
    const auto got = cpl.got();
    // Two plays with three requests each; the four macro manager events are not among them.
    ASSERT_EQ(got.size(), 6u);
    const int ops[] = {3, 8, 3};
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].op, ops[i % 3]);
        // The first three requests carry the control point of the first call, the others that of
        // the second, so it is taken from the call and not from the macro.
        EXPECT_EQ(got[i].cpid, i < 3 ? 21 : 22);
        EXPECT_TRUE(got[i].internal);
    }
    // The second request is the event, whose key is its event id.
    EXPECT_EQ(got[1].key, kEid);
}

// ---- the macro manager

class EmbeddedMacroMgrTest : public macro_test::MacroMgrRig<ChainDouble> {
protected:
    EmbeddedMacroMgrTest() : MacroMgrRig("vframe-embmac-") {}
    // A catalogue macro with a set per value.
    void writeMacro(int id, std::vector<short> values) {
        // The path comes from the manager's own list, so the manager finds the file when this
        // number is chosen.
        CMacro macro(id, mMgr->getMacroList().getPath(id));
        macro.packageMacroName("M", "", "");
        const CMacroBase commands = macroOf(values);
        for (unsigned i = 0; i < commands.numberOfCommands(); ++i)
            macro.appendCommand(*commands.getMacroCmd(i));
        // A failed ASSERT returns only from this helper; the test itself goes on and is marked as
        // failed.
        ASSERT_TRUE(macro.writeMacroFile());
    }
    // Builds a learn request for one place. The position tells the manager whether the keyframe is
    // the only, a middle or the last one, and a test sets it where that decides the result.
    CKfLearnSubOp op(CKfLearnSubOp::eSubOp sub, uint16_t reg, uint8_t kf,
                     CKfLearnSubOp::eKfPosition pos = CKfLearnSubOp::kKfPositionMiddle) {
        CKfLearnSubOp o(sub, CKfCellID(reg, kf), false, false, CKfCellID::mUnspecified);
        o.setKfPosition(pos);
        return o;
    }
    // The list the manager works on, so a test can see what a manager call did to the chains and
    // can also plant entries directly.
    CEmbeddedMacroList& list() { return mMgr->getEmbeddedMacroList(); }
};

TEST_F(EmbeddedMacroMgrTest, LearnsKeepTheEmbeddedCopiesInStep) {
    writeMacro(4, {40, 41});
    writeMacro(5, {50});
    // The chosen macro number and the embed flag are state of the manager: the learns that follow
    // use them until they are set anew.
    mMgr->setEMemMacroNumber(4);
    mMgr->setEMemEmbedMacro(true);
    CKfLearnSubOp cells = op(CKfLearnSubOp::kSubOpRegisterParams, 0, 0);
    mMgr->learnEmbedMacroEMem(cells, false, false);
    // A learn of the register parameters puts the chosen macro into keyframe 0 of the special
    // registers; 1000 is the undo register and 1002 the clipboard.
    EXPECT_EQ(firstValue(list(), 1000, 0), 40);
    EXPECT_EQ(firstValue(list(), 1002, 0), 40);
    EXPECT_EQ(firstValue(list(), 1003, 0), 40);

    // The only keyframe replaces the register; later ones insert.
    CKfLearnSubOp only = op(CKfLearnSubOp::kSubOpLearn, 3, 0, CKfLearnSubOp::kKfPositionOnly);
    mMgr->learnEmbedMacroEMem(only, false, false);
    // Compares the place with the macro chosen at this moment. Macro 4 is still chosen, so they
    // are equal; below, with macro 5 chosen, the same place no longer is.
    EXPECT_TRUE(mMgr->compare(CEMemRegisterID(3), 0));
    mMgr->setEMemMacroNumber(5);
    CKfLearnSubOp second = op(CKfLearnSubOp::kSubOpLearn, 3, 1, CKfLearnSubOp::kKfPositionLast);
    mMgr->learnEmbedMacroEMem(second, false, false);
    EXPECT_EQ(chain(list(), 3), (V{40, 50}));
    EXPECT_FALSE(mMgr->compare(CEMemRegisterID(3), 0));

    // Without the embed flag a learn keeps only the place.
    mMgr->setEMemEmbedMacro(false);
    CKfLearnSubOp third = op(CKfLearnSubOp::kSubOpLearn, 3, 2, CKfLearnSubOp::kKfPositionLast);
    third.setUndoNeeded(true);
    mMgr->learnEmbedMacroEMem(third, false, false);
    // The third learn must still take a place, or the keyframes learned later would get the wrong
    // numbers.
    EXPECT_EQ(chain(list(), 3), (V{40, 50, -1}));

    // A modify that turns the embed flag off clears the commands; one that
    // turns it on copies the chosen macro.
    CKfLearnSubOp modify = op(CKfLearnSubOp::kSubOpModify, 3, 0);
    mMgr->learnEmbedMacroEMem(modify, false, true);
    // Only the commands of keyframe 0 went; its place stayed, so 50 is still keyframe 1.
    EXPECT_EQ(chain(list(), 3), (V{-1, 50, -1}));
    mMgr->setEMemEmbedMacro(true);
    mMgr->setEMemMacroNumber(4);
    // The entry is filled in place with the 40 of macro 4, and no keyframe is inserted.
    mMgr->learnEmbedMacroEMem(modify, true, false);
    EXPECT_EQ(chain(list(), 3), (V{40, 50, -1}));
    // With this set, the modify below leaves the register as it is: keyframe 0 keeps 40 although
    // macro 5 is chosen.
    modify.setModAll(true);
    mMgr->setEMemMacroNumber(5);
    mMgr->learnEmbedMacroEMem(modify, true, false);
    EXPECT_EQ(chain(list(), 3), (V{40, 50, -1}));

    CKfLearnSubOp remove = op(CKfLearnSubOp::kSubOpDeleteKf, 3, 1);
    mMgr->learnEmbedMacroEMem(remove, false, false);
    // A deletion closes the gap, so the placeholder moves from keyframe 2 to 1.
    EXPECT_EQ(chain(list(), 3), (V{40, -1}));
    CKfLearnSubOp clear = op(CKfLearnSubOp::kSubOpClearRegister, 3, 0);
    mMgr->learnEmbedMacroEMem(clear, false, false);
    EXPECT_EQ(list().numberKeyframes(CEMemRegisterID(3)), 0u);

    // A chosen macro without a file leaves a placeholder.
    mMgr->setEMemMacroNumber(9);
    // The answer is true although there was no macro to copy, so a caller learns of the
    // placeholder only from the entry.
    EXPECT_TRUE(mMgr->embedMacro(CEMemRegisterID(8), 0, true));
    EXPECT_TRUE(list().getEmbeddedMacro(CEMemRegisterID(8), 0)->isPlaceholder());
    // A chosen macro that has no file is not equal to the placeholder either.
    EXPECT_FALSE(mMgr->compare(CEMemRegisterID(8), 0));
    mMgr->setEMemMacroNumber(65535);
    EXPECT_FALSE(mMgr->compare(CEMemRegisterID(8), 0));
}

TEST_F(EmbeddedMacroMgrTest, ClipboardCutCopyAndPasteGoThroughTheClipboardRegister) {
    writeMacro(1, {10});
    writeMacro(2, {20});
    mMgr->setEMemEmbedMacro(true);
    mMgr->setEMemMacroNumber(1);
    CKfLearnSubOp cells = op(CKfLearnSubOp::kSubOpRegisterParams, 0, 0);
    // Gives the clipboard register an entry, which a copy needs as its target.
    mMgr->learnEmbedMacroEMem(cells, false, false);
    ASSERT_TRUE(mMgr->embedMacro(CEMemRegisterID(6), 0, true));
    mMgr->setEMemMacroNumber(2);
    // Register 6 now holds 10 and 20 at the keyframes 0 and 1.
    ASSERT_TRUE(mMgr->embedMacro(CEMemRegisterID(6), 1, false));

    // Copy takes the keyframe before the time cursor.
    CKfLearnSubOp copy = op(CKfLearnSubOp::kSubOpCopyKfs, 6, 0);
    copy.setClipboardOp(kKfClipboardCopy);
    // The cursor at 2 stands behind both keyframes, so keyframe 1 with the value 20 is copied,
    // although the request itself names keyframe 0.
    mMgr->learnEmbedMacroEMem(copy, false, false, 2);
    EXPECT_EQ(firstValue(list(), 1002, 0), 20);
    // Macro 1 holds 10, so a paste that took the chosen macro instead of the clipboard would show
    // in the chain.
    mMgr->setEMemMacroNumber(1);
    CKfLearnSubOp paste = op(CKfLearnSubOp::kSubOpCopyKfs, 6, 0);
    paste.setClipboardOp(kKfClipboardPaste);
    mMgr->learnEmbedMacroEMem(paste, false, false);
    // The paste inserts at keyframe 0 and moves the old entries up.
    EXPECT_EQ(chain(list(), 6), (V{20, 10, 20}));
    // Cut takes the original keyframe number, counted from 1.
    CKfLearnSubOp cut = op(CKfLearnSubOp::kSubOpCopyKfs, 6, 0);
    cut.setClipboardOp(kKfClipboardCut);
    // The second keyframe counted from 1 is keyframe 1, which holds 10; the place named in the
    // request is not the one that is cut.
    cut.setOriginalCutKfNum(2);
    mMgr->learnEmbedMacroEMem(cut, false, false);
    EXPECT_EQ(chain(list(), 6), (V{20, 20}));
    // The cut entry replaced the 20 that the copy had left in the clipboard register.
    EXPECT_EQ(firstValue(list(), 1002, 0), 10);
    // The count starts at 1, so 0 names no keyframe and the cut must take nothing away.
    cut.setOriginalCutKfNum(0);
    mMgr->learnEmbedMacroEMem(cut, false, false);
    EXPECT_EQ(chain(list(), 6), (V{20, 20}));

    // Transfers and undo reach the list through the manager.
    mMgr->xferRegister(CEMemRegisterID(6), CEMemRegisterID(7));
    EXPECT_EQ(chain(list(), 7), (V{20, 20}));
    // The first argument is a catalogue number: macro 1 puts its 10 over keyframe 1 of register 7.
    mMgr->replaceMacro(1, CEMemRegisterID(7), 1);
    EXPECT_EQ(chain(list(), 7), (V{20, 10}));
    // Carries that 10 on to keyframe 0 of register 6, so the chain below proves this copy and also
    // that the refused one changed nothing.
    EXPECT_TRUE(mMgr->copyMacro(CEMemRegisterID(7), 1, CEMemRegisterID(6), 0));
    EXPECT_FALSE(mMgr->copyMacro(77, CEMemRegisterID(6), 0));
    EXPECT_EQ(chain(list(), 6), (V{10, 20}));
}

// A recall queues the keyframe's entry on the recalling surface's play queue;
// it plays with that surface's control point. An empty place plays nothing.
TEST_F(EmbeddedMacroMgrTest, ATriggeredEmbeddedMacroPlaysOnTheRecallingSurface) {
    ASSERT_TRUE(list().embedMacro(macroOf({1, 2}), CEMemRegisterID(12), 0));
    // Keyframe 3 has no entry. The call still answers true, and whatever it wrongly played would
    // upset the counts and the order checked below.
    ASSERT_TRUE(mMgr->triggerEmbeddedMacro(kSurfaceA, 12, 3));
    ASSERT_TRUE(mMgr->triggerEmbeddedMacro(kSurfaceB, 12, 0));
    // The surfaces have play queues of their own, so the order between them is fixed only by
    // waiting for the two sets of surface B before surface A is triggered.
    ASSERT_TRUE(mChain.waitFor(2));
    ASSERT_TRUE(mMgr->triggerEmbeddedMacro(kSurfaceA, 12, 0));
    ASSERT_TRUE(mChain.waitFor(4));
    const auto got = mChain.got();
    // waitFor is content with more requests than asked for, so the exact number is checked here.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].cpid, mMgr->getEMemCPID(kSurfaceB));
    EXPECT_EQ(got[1].cpid, mMgr->getEMemCPID(kSurfaceB));
    EXPECT_EQ(got[2].cpid, mMgr->getEMemCPID(kSurfaceA));
    EXPECT_EQ(got[0].key, static_cast<unsigned>(kPid));

    // A recall queues the embedded copy only with the embed flag set, else
    // the chosen catalogue macro.
    writeMacro(3, {30, 31, 32});
    // The embed flag has not been set in this test yet, so the recall below plays the three sets
    // of macro 3 although register 12 has an entry: 4 and 3 make 7.
    mMgr->setEMemMacroNumber(3);
    ASSERT_TRUE(mMgr->queueEMemMacro(kSurfaceB, CKfCellID(12, 0)));
    ASSERT_TRUE(mChain.waitFor(7));
    mMgr->setEMemEmbedMacro(true);
    // The same recall now plays the two sets of the embedded copy, which brings the count from 7
    // to 9; macro 3 would have brought it to 10.
    ASSERT_TRUE(mMgr->queueEMemMacro(kSurfaceB, CKfCellID(12, 0)));
    ASSERT_TRUE(mChain.waitFor(9));
    EXPECT_EQ(mChain.got().size(), 9u);
}

}  // namespace

}  // namespace embedded_macro_test
