// A suite's cue: learn and recall of cue registers over the cue data of its
// machines, the "CueMem" section it saves and loads (every slot, older
// files), the panel events it refuses, the recall that waits for its file
// and the dirty flag a failed save keeps; with the panel managers, the aux
// row's gang under SDel, the machines' gang set-ups and status, and
// what the cue data tells the rows and the current-machine sublevel.
#include "frame/api/DDRControl/cue/Cue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ServiceRegistry.h"
#include "emem/EMemFrameIF.h"
#include "fileops/xml/FileHeaderInfoXML.h"
#include "fileops/xml/FileTypes.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "frame/api/DDRControl/MachinesRig.h"
#include "frame/api/DDRControl/cue/CurrentMachineEMemSubLevel.h"
#include "frame/api/DDRControl/logicaldevice/MachineLists.h"
#include "frame/api/DDRControl/panelmgr/PanelRig.h"
#include "frame/mainframe/api/SysManage/DebugEventOut.h"
#include "ids/KfCellID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"

namespace cue_test {

using machines_rig::MachinesRig;

namespace {

CDeviceID machineLogicalDID(unsigned short n) {
    return CPhysicalSrcMachine::logicalDID(n);
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Cuts the element whose attribute value is `id` out of a file's text.
bool dropSection(std::string& text, const std::string& section, const std::string& id) {
    const std::string open = "<" + section + " ID=\"" + id + "\"";
    const size_t at = text.find(open);
    if (at == std::string::npos)
        return false;
    const std::string close = "</" + section + ">";
    const size_t end = text.find(close, at);
    if (end == std::string::npos)
        return false;
    text.erase(at, end + close.size() - at);
    return true;
}

class CueMemory : public MachinesRig, public CEMemFrameIF {
protected:
    void SetUp() override {
        MachinesRig::SetUp();
        makeCue();
        CServiceRegistry::instance().provide<CEMemFrameIF>(this);
    }
    void TearDown() override {
        CServiceRegistry::instance().withdraw<CEMemFrameIF>(this);
        unbind();
        mCue.reset();
        MachinesRig::TearDown();
    }
    bool isDominantFieldOK(unsigned short) const override { return true; }
    void forceFileLoad(eFileTypes type, SuiteIDType suite, long reg) override {
        mForced.push_back({type, suite, reg});
    }
    void unbind() {
        for (unsigned short n = 1; n <= CCue::kNumMachines; ++n)
            logical(n)->setCueData(nullptr);
    }
    // A cue as after a restart: nothing learnt.
    void makeCue() {
        if (mCue)
            unbind();
        mCue.reset();
        mCue = std::make_unique<CCue>(&mMap, kSuite1);
        for (unsigned short n = 1; n <= CCue::kNumMachines; ++n)
            logical(n)->setCueData(mCue->getCueData(n));
    }
    template <class T>
    short setOn(CAppObj& target, unsigned short pid, CDeviceID did, T value,
                eCpl2SetType type = kCpl2Absolute) {
        CPISetData msg(static_cast<PIDType>(pid), did.getID(), type, true);
        msg.setVal(value);
        return target.setAbs(msg);
    }
    void assign(unsigned short slot, unsigned short machine) {
        setOn(*mCue->getAssignment(slot), kPIDCueMachineAssignment,
              CCueAssignment::slotDID(slot), machine);
    }
    void select(unsigned short machine, unsigned short value) {
        setOn(*logical(machine), kPIDCueSelectID, machineLogicalDID(machine), value);
    }
    void setMap(unsigned long map) {
        setOn(*mCue, kPIDCueAssignmentMap, CCue::cueDID(), map);
    }
    std::string event(EIDType eid, std::vector<unsigned char> data) {
        CpiEventData e(static_cast<unsigned short>(eid), CCue::cueDID().getID());
        e.setExtraData(data.empty() ? nullptr : data.data(), data.size());
        testing::internal::CaptureStdout();
        mCue->enjoyEvent(e);
        return testing::internal::GetCapturedStdout();
    }
    CFrameMsg registerMsg(eIOCOpType op, long first, long second) {
        CFrameMsg msg;
        msg.setOperationType(op);
        msg.setParamVal1(first);
        msg.setParamVal2(second);
        return msg;
    }
    bool dirty(unsigned short reg) {
        CFrameMsg msg = registerMsg(kIOCOpTypeTestNVDirtyFlag, 0, static_cast<long>(reg));
        EXPECT_EQ(mCue->processMsg(msg), kIOCSuccess);
        bool changed = false;
        msg.getParamVal1(changed);
        return changed;
    }
    std::string saveText(unsigned short reg, bool* ok = nullptr) {
        CXmlDoc doc;
        doc.getRegisterParamInfo().setRegisterNumber(CKfCellID(reg, 0));
        FileHeaderInfoXML header(kFileTypeCueMem, doc, true);
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeNVSave);
        msg.setXmlNode(&header.getRootNode());
        EXPECT_EQ(mCue->processMsg(msg), kIOCSuccess);
        if (ok)
            *ok = msg.isOperationSuccess();
        return doc.toString();
    }
    bool loadText(const std::string& text, unsigned short reg, eIOCOpType op = kIOCOpTypeNVLoad) {
        CXmlDoc doc;
        std::ostringstream messages;
        EXPECT_TRUE(doc.parseDocument(text, messages)) << messages.str();
        doc.getRegisterParamInfo().setRegisterNumber(CKfCellID(reg, 0));
        XMLNode root(doc);
        EXPECT_TRUE(doc.getRootNode(root));
        CFrameMsg msg;
        msg.setOperationType(op);
        msg.setXmlNode(&root);
        EXPECT_EQ(mCue->processMsg(msg), kIOCSuccess);
        return msg.isOperationSuccess();
    }
    struct Forced {
        eFileTypes type;
        SuiteIDType suite;
        long reg;
    };
    std::unique_ptr<CCue> mCue;
    std::vector<Forced> mForced;
};

}  // namespace

TEST_F(CueMemory, EverySlotIsSavedAndALaterRecallDrivesTheSameMachines) {
    assign(1, 5);
    assign(7, 6);
    assign(32, 9);
    setMap(1ul | 1ul << 6 | 1ul << 31);
    setOn(*mCue, kPIDCuePlayEnable, CCue::cueDID(), true);
    for (unsigned short m : {5, 6, 9})
        select(m, 1);
    setOn(*logical(6), kPIDMarkInPointFields, machineLogicalDID(6), 600ul);
    setOn(*logical(6), kPIDMarkOutPointFields, machineLogicalDID(6), 900ul);
    EXPECT_EQ(event(CCue::kEIDLearn, {0, 3}), "");
    EXPECT_FALSE(mCue->isEmpty(3));

    bool ok = false;
    const std::string text = saveText(3, &ok);
    ASSERT_TRUE(ok);
    EXPECT_NE(text.find("<Cue ID=\"8e000000\""), std::string::npos) << text;
    EXPECT_EQ(occurrences(text, "<CueAssign "), 32u);
    EXPECT_NE(text.find("<CueAssign ID=\"8d000001\""), std::string::npos);
    EXPECT_NE(text.find("<CueAssign ID=\"8d000020\""), std::string::npos);
    EXPECT_EQ(occurrences(text, "<CueData "), 42u);
    EXPECT_EQ(text.find("Mark_In_Point\""), std::string::npos) << "frames are never written";

    // A restart: a new cue, the file loaded, the register recalled.
    makeCue();
    ASSERT_TRUE(loadText(text, 3));
    for (unsigned short slot : {1, 7, 32})
        mCue->getAssignment(slot)->recallRegister(0);
    EXPECT_EQ(event(CCue::kEIDRecall, {0, 3}), "");
    EXPECT_EQ(mCue->getAssignment(1)->getMachineAssignment(), 5);
    EXPECT_EQ(mCue->getAssignment(7)->getMachineAssignment(), 6);
    EXPECT_EQ(mCue->getAssignment(32)->getMachineAssignment(), 9);
    EXPECT_EQ(mCue->getCueData(6)->getMarkInFieldsPoint(), 600ul);
    EXPECT_EQ(mCue->getCueData(6)->getMarkInPoint(), 300ul);
    EXPECT_EQ(mCue->getCueData(6)->getMarkOutPoint(), 450ul);
    EXPECT_EQ(mCue->getCurrentRegisterNumber(), 3);
    // The play emptied both masks.
    EXPECT_EQ(mCue->getPlayMask(), 0u);
    EXPECT_EQ(mCue->getGangMask(), 0u);
}

TEST_F(CueMemory, FilesOfSlotsOneToSixAndOlderFilesStillLoad) {
    assign(2, 5);
    assign(9, 7);
    setMap(1ul << 1 | 1ul << 8);
    ASSERT_EQ(event(CCue::kEIDLearn, {0, 4}), "");
    std::string text = saveText(4);
    // A file with the map but slots 1 to 6 only: slot 9 keeps its machine.
    for (unsigned short s = 7; s <= 32; ++s) {
        char id[16];
        std::snprintf(id, sizeof id, "8d%06x", s);
        ASSERT_TRUE(dropSection(text, "CueAssign", id)) << s;
    }
    mCue->getAssignment(9)->setMachineAssignment(4, 11);
    ASSERT_TRUE(loadText(text, 4));
    EXPECT_EQ(mCue->getAssignment(9)->getMachineAssignment(4), 11);
    EXPECT_EQ(mCue->getAssignment(2)->getMachineAssignment(4), 5);
    EXPECT_EQ(mCue->stored(4).map, 1ul << 1 | 1ul << 8);

    // An older file without the map: slot 2 names 5 and slot 10 names 7.
    makeCue();
    assign(2, 5);
    assign(10, 7);
    setMap(1ul << 1 | 1ul << 9);
    ASSERT_EQ(event(CCue::kEIDLearn, {0, 6}), "");
    std::string older = saveText(6);
    const size_t at = older.find("\"Assignment_Map\"");
    ASSERT_NE(at, std::string::npos);
    older.erase(older.rfind('<', at), older.find("</param>", at) + 8 - older.rfind('<', at));
    // Nor does it hold the selections: the slots give them.
    for (size_t s = older.find("\"Selected_ID\""); s != std::string::npos;
         s = older.find("\"Selected_ID\"")) {
        const size_t open = older.rfind('<', s);
        older.erase(open, older.find("</param>", s) + 8 - open);
    }
    makeCue();
    ASSERT_TRUE(loadText(older, 6, kIOCOpTypeUserLoad));
    EXPECT_EQ(mCue->stored(6).map, 2ul);
    EXPECT_EQ(mCue->getCueData(5)->stored(6).select, 1);
    EXPECT_EQ(mCue->getCueData(7)->stored(6).select, 1);
    EXPECT_TRUE(dirty(6)) << "a user file's register is kept in its non-volatile file";
}

TEST_F(CueMemory, LearnAndRecallEventsShorterThanTheirWordAreRefused) {
    for (EIDType eid : {CCue::kEIDLearn, CCue::kEIDRecall}) {
        for (const std::vector<unsigned char>& data :
             {std::vector<unsigned char>{}, std::vector<unsigned char>{3}}) {
            const std::string out = event(eid, data);
            EXPECT_NE(out.find("CUE: Invalid data pointer from CpiEventData!"), std::string::npos)
                << out;
        }
    }
    for (unsigned short r = 0; r < 4; ++r)
        EXPECT_TRUE(mCue->isEmpty(r)) << r;
    EXPECT_TRUE(mForced.empty());
    EXPECT_EQ(mCue->getCurrentRegisterNumber(), CCue::kUnspecifiedRegister);
}

TEST_F(CueMemory, TheFirstRecallOfAnEmptyRegisterRecallsOnceItsFileHasLoaded) {
    assign(1, 5);
    setMap(1);
    select(5, 1);
    setOn(*logical(5), kPIDMarkInPointFields, machineLogicalDID(5), 40ul);
    ASSERT_EQ(event(CCue::kEIDLearn, {0, 8}), "");
    const std::string text = saveText(8);

    makeCue();
    EXPECT_EQ(event(CCue::kEIDRecall, {0, 8}), "");
    ASSERT_EQ(mForced.size(), 1u);
    EXPECT_EQ(mForced[0].type, kFileTypeCueMem);
    EXPECT_EQ(mForced[0].suite, kSuite1);
    EXPECT_EQ(mForced[0].reg, 8);
    EXPECT_EQ(mCue->getCurrentRegisterNumber(), CCue::kUnspecifiedRegister);
    EXPECT_EQ(mCue->getCueData(5)->getMarkInFieldsPoint(), 0ul);

    ASSERT_TRUE(loadText(text, 8));
    EXPECT_EQ(mCue->getCurrentRegisterNumber(), 8);
    EXPECT_EQ(mCue->getCueData(5)->getMarkInFieldsPoint(), 40ul);
    EXPECT_EQ(mCue->getAssignment(1)->getMachineAssignment(), 5);
    // Only that first recall waits: loading the register again recalls nothing.
    setOn(*logical(5), kPIDMarkInPointFields, machineLogicalDID(5), 2ul);
    ASSERT_TRUE(loadText(text, 8));
    EXPECT_EQ(mCue->getCueData(5)->getMarkInFieldsPoint(), 2ul);
}

TEST_F(CueMemory, AFailedSaveLeavesTheRegisterChangedForTheNextDirtyTest) {
    ASSERT_EQ(event(CCue::kEIDLearn, {0, 2}), "");
    EXPECT_TRUE(dirty(2));
    EXPECT_TRUE(dirty(2)) << "the test alone clears nothing";
    CFrameMsg failed;
    failed.setOperationType(kIOCOpTypeNVSave);
    EXPECT_EQ(mCue->processMsg(failed), kIOCSuccess);
    EXPECT_FALSE(failed.isOperationSuccess());
    EXPECT_TRUE(dirty(2));
    bool ok = false;
    saveText(2, &ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(dirty(2));
    // An empty register saves nothing and says so.
    ok = true;
    const std::string text = saveText(5, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(text.find("<Cue "), std::string::npos);
}

TEST_F(CueMemory, LearnOfTheUnspecifiedRegisterTakesTheNextEmptyOne) {
    for (unsigned short r = 0; r < CCue::kNumCueRegisters; ++r)
        if (r != 5 && r != 9)
            mCue->learnRegister(r);
    mCue->setCurrentRegisterNumber(7);
    EXPECT_EQ(event(CCue::kEIDLearn, {0x03, 0xFF}), "");
    EXPECT_FALSE(mCue->isEmpty(9));
    EXPECT_EQ(mCue->getCurrentRegisterNumber(), 9);
    EXPECT_EQ(event(CCue::kEIDLearn, {0x03, 0xFF}), "");
    EXPECT_FALSE(mCue->isEmpty(5));
    EXPECT_EQ(mCue->findNextAvailableRegister(0), CCue::kUnspecifiedRegister);
    // Clearing makes a register empty again; slots 7 to 32 keep their machine.
    mCue->getAssignment(9)->setMachineAssignment(4, 3);
    CFrameMsg clear = registerMsg(kIOCOpClearRegister, 4, 4);
    EXPECT_EQ(mCue->processMsg(clear), kIOCSuccess);
    EXPECT_TRUE(mCue->isEmpty(4));
    EXPECT_EQ(mCue->getAssignment(9)->getMachineAssignment(4), 3);
}

TEST_F(CueMemory, MarksLoopAndBounceKeepTheirRules) {
    CAppObj& m = *logical(5);
    const CDeviceID did = machineLogicalDID(5);
    CCueData& data = *mCue->getCueData(5);
    setOn(m, kPIDMarkInPointFields, did, 7ul);
    EXPECT_EQ(data.getMarkInPoint(), 3ul);
    setOn(m, kPIDMarkInPoint, did, 3ul);
    EXPECT_EQ(data.getMarkInFieldsPoint(), 6ul);
    EXPECT_EQ(data.getMarkInStatus(), 1);
    setOn(m, kPIDMarkInPointFields, did, 1ul);
    EXPECT_EQ(data.getMarkInPoint(), 0ul);
    EXPECT_EQ(data.getMarkInStatus(), 0);
    setOn(m, kPIDMarkInPoint, did, 5ul);
    EXPECT_EQ(setOn(m, kPIDMarkInPoint, did, 0ul, kCpl2Default), kCPLSetSuccess);
    EXPECT_EQ(data.getMarkInPoint(), 0ul);
    EXPECT_EQ(setOn(m, kPIDMarkOutPoint, did, 0ul, kCpl2Default), kCPLSetUnsupported);

    setOn(m, kPIDBounceMode, did, true);
    EXPECT_FALSE(data.getBounceStatus()) << "no bounce without loop";
    setOn(m, kPIDExtDevLoop, did, true);
    setOn(m, kPIDBounceMode, did, true);
    EXPECT_TRUE(data.getBounceStatus());
    setOn(m, kPIDExtDevLoop, did, false);
    EXPECT_FALSE(data.getBounceStatus());
}

TEST_F(CueMemory, ClipNamesWithAndWithoutFolders) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    for (const Case& c : {Case{"clipA", "F/clipA", true}, Case{"F/clipA", "G/clipA", false},
                          Case{"clipA", "clipB", false}, Case{"F/clipA", "F/clipA", true}})
        EXPECT_EQ(CCueData::clipNamesAreSame(c.a, c.b), c.same) << c.a << " " << c.b;
    CCueData& data = *mCue->getCueData(5);
    data.setCurrentLoadedClip("clipA");
    data.setCurrentLoadedClip("F/clipA");
    EXPECT_EQ(data.getCurrentLoadedClip(), "F/clipA");
    data.setCurrentLoadedClip("clipA");
    EXPECT_EQ(data.getCurrentLoadedClip(), "F/clipA");
}

}  // namespace cue_test

namespace cue_test {

TEST_F(CueMemory, TheCurrentMachineSublevelRecallsItsCueRegisterWithoutAMapper) {
    assign(1, 5);
    setMap(1);
    ASSERT_EQ(event(CCue::kEIDLearn, {0, 5}), "");
    assign(1, 9);
    CCurrentMachineEMemSubLevel& level = *mCue->getCurrentMachineSubLevel();
    ASSERT_EQ(level.getMapper(), nullptr);
    level.setCurrentRegisterNumber(5);
    setOn(level, kPIDCueRegEMemEnable, CCue::cueDID(), true);
    level.doParamRun(true);
    EXPECT_EQ(mCue->getAssignment(1)->getMachineAssignment(), 5);
    EXPECT_EQ(level.getCurrentRegisterNumber(), 5);
    // No mapper: every event is cleared, no machine is commanded.
    EXPECT_FALSE(level.isCueRegisterEnabled());
    EXPECT_FALSE(level.isMachineActive());
}

TEST_F(CueMemory, RecallingACueRegisterClearsTheSublevelsOwnRunControls) {
    CCurrentMachineEMemSubLevel& level = *mCue->getCurrentMachineSubLevel();
    setOn(level, kPIDExtDevPlay, CCue::cueDID(), true);
    ASSERT_TRUE(level.isPlay());
    setOn(level, kPIDCueRegEMemEnable, CCue::cueDID(), true);
    EXPECT_FALSE(level.isPlay());
    EXPECT_FALSE(level.isStop());
    EXPECT_FALSE(level.isLoad());
    // The folder goes to a mapper; without one it is refused.
    EXPECT_EQ(setOn(level, kPIDCurrentFolder, CCue::cueDID(), std::string("F")), 3);
}

}  // namespace cue_test

namespace cue_test {

// One machine's section, edited the way older or damaged files come.
TEST_F(CueMemory, AMachinesSectionReadsOlderFormsAndKeepsWhatIsMissing) {
    CCueData& data = *mCue->getCueData(5);
    CCueData::Stored before;
    before.clip = "KEEP";
    before.timecodeMode = -1;
    data.store(2, before);
    mCue->learnRegister(3);
    std::string text = saveText(3);
    ASSERT_FALSE(text.empty());
    // Register 3's file, loaded as register 2: only machine 5's section is
    // rewritten.
    const std::string open = "<CueData ID=\"5\" nType=\"obj\">";
    const size_t at = text.find(open);
    ASSERT_NE(at, std::string::npos) << text;
    const size_t end = text.find("</CueData>", at);
    const std::string section =
        open +
        "<param name=\"Mark_In_Point\" datatype=\"dAdt\">100</param>"
        "<param name=\"Mark_Out_Fields_Point\" datatype=\"dAdt\">201</param>"
        "<param name=\"Loaded_Clip_Name\" datatype=\"dAdt\"></param>"
        "<param name=\"Timecode_Mode\" datatype=\"dAdt\">65535</param>"
        "<param name=\"Selected_ID\" datatype=\"dAdt\">oops</param>";
    text.replace(at, end - at, section);
    ASSERT_TRUE(loadText(text, 2));
    const CCueData::Stored s = data.stored(2);
    EXPECT_EQ(s.markInFields, 200ul);
    EXPECT_EQ(s.markOutFields, 201ul);
    EXPECT_EQ(s.clip, "KEEP") << "an empty text keeps the register's name";
    EXPECT_EQ(s.timecodeMode, -1);
    EXPECT_EQ(s.select, 0) << "a value that is no number changes nothing";
    // Written again, the mode is its 16 bits and the marks are in fields.
    const std::string again = saveText(2);
    EXPECT_NE(again.find("<param name=\"Timecode_Mode\" datatype=\"dAdt\">65535</param>"),
              std::string::npos)
        << again;
}

// ---- The cue beside both surfaces' panel managers and open machines

class CuePanels : public panel_rig::PanelRig {
protected:
    void SetUp() override {
        PanelRig::SetUp();
        mCue = std::make_unique<CCue>(&mMap, kSuite1);
        for (unsigned short n = 1; n <= CCue::kNumMachines; ++n)
            logical(n)->setCueData(mCue->getCueData(n));
        for (int s : {0, 1})
            mCue->setMCPanelMgr(s, manager(s));
        hold(3);
        configure(3, 1, "VDR-3");
        pass();
    }
    void TearDown() override {
        for (unsigned short n = 1; n <= CCue::kNumMachines; ++n)
            logical(n)->setCueData(nullptr);
        mCue.reset();
        PanelRig::TearDown();
    }
    void selectNow(unsigned short mapper, unsigned short machine, int surface = 0) {
        select(mapper, machine, surface);
        runSelections(surface);
    }
    void ready() {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeIOCReadySet);
        mCue->processMsg(msg);
    }
    // The commands machines have queued, in order, the queue emptied.
    std::vector<std::pair<int, unsigned long>> drained() {
        std::vector<std::pair<int, unsigned long>> out;
        while (!queue()->isEmpty()) {
            const CMachineCtrlQDescriptor d = queue()->scan();
            out.push_back({d.mEventID, d.mTimeCode});
            queue()->pop();
        }
        return out;
    }
    void event(EIDType eid, std::vector<unsigned char> data) {
        CpiEventData e(static_cast<unsigned short>(eid), CCue::cueDID().getID());
        e.setExtraData(data.data(), data.size());
        mCue->enjoyEvent(e);
    }
    std::unique_ptr<CCue> mCue;
};

// Under SDel the cue's slot 1 works on the gang of surface A's aux row: a
// machine of the suite gang has its machine gang set up, any other has the
// gang it is in let go. Without SDel or another slot active nothing moves.
TEST_F(CuePanels, UnderSDelTheAuxRowsGangIsSetUpOrLetGo) {
    selectNow(CMachineControlPanelManager::kAuxMapper, 5);
    ASSERT_EQ(row(CMachineControlPanelManager::kAuxMapper)->getCurrentSrcMachineID(), 5);
    managerEvent(kMcEIDAddDevToPanelGang, word(3));
    managerEvent(kMcEIDAddDevToPanelGang, word(5));
    ASSERT_EQ(mSuite->getSuiteGang(), 0x14u);
    ASSERT_EQ(logical(5)->getPrimaryGangDevice(), 0) << "the suite gang is formed on a command";

    // SDel on while slot 2 is active: the cue leaves the gang alone.
    set(kPIDCueActiveDeviceSelect, CCue::cueDID(), static_cast<unsigned short>(2));
    set(kPIDDCMSDelEnable, CMachineControlPanelManager::managerDID(), true);
    EXPECT_EQ(logical(5)->getPrimaryGangDevice(), 0);
    set(kPIDDCMSDelEnable, CMachineControlPanelManager::managerDID(), false);
    // With slot 1 active, SDel turning on sets the aux row's gang up.
    set(kPIDCueActiveDeviceSelect, CCue::cueDID(), static_cast<unsigned short>(1));
    set(kPIDDCMSDelEnable, CMachineControlPanelManager::managerDID(), true);
    EXPECT_EQ(logical(5)->getPrimaryGangDevice(), 3);
    EXPECT_TRUE(logical(3)->isPrimaryGangDevice());

    // A machine gang outside the suite gang is let go when slot 1 becomes
    // active under SDel.
    managerEvent(kMcEIDGangCancel, {});
    ASSERT_EQ(mSuite->getSuiteGang(), 0u);
    ASSERT_EQ(set(kPIDExtDevicePrimaryGangDevice, machineLogicalDID(5),
                  static_cast<unsigned short>(3)),
              kCPLSetSuccess);
    set(kPIDCueActiveDeviceSelect, CCue::cueDID(), static_cast<unsigned short>(0));
    EXPECT_EQ(logical(5)->getPrimaryGangDevice(), 3) << "slot 0 does nothing";
    set(kPIDCueActiveDeviceSelect, CCue::cueDID(), static_cast<unsigned short>(1));
    EXPECT_EQ(logical(5)->getPrimaryGangDevice(), 0);
    EXPECT_FALSE(logical(3)->isPrimaryGangDevice());
}

// A panel's gang enable on a primary hands its gang to the active slot,
// whose activation sets it up again; a recall's gang monitors complete as
// the members report their gang status.
TEST_F(CuePanels, AMachinesGangGoesToTheActiveSlotAndItsStatusToTheMonitors) {
    set(kPIDCueMachineAssignment, CCueAssignment::slotDID(2), static_cast<unsigned short>(3));
    set(kPIDCueActiveDeviceSelect, CCue::cueDID(), static_cast<unsigned short>(2));
    ASSERT_EQ(set(kPIDExtDevicePrimaryGangDevice, machineLogicalDID(5),
                  static_cast<unsigned short>(3)),
              kCPLSetSuccess);
    set(kPIDExtDevGangEnable, machineLogicalDID(3), true);
    const CCueAssignment::GangSpec& gang = mCue->getAssignment(2)->getGangSpec(0);
    EXPECT_EQ(gang.primary, 3);
    EXPECT_EQ(gang.devices, 0x14u);
    EXPECT_TRUE(gang.enable);
    // A gang enable on a machine no slot holds leaves the slot's gang.
    set(kPIDExtDevGangEnable, machineLogicalDID(5), true);
    EXPECT_EQ(mCue->getAssignment(2)->getGangSpec(0).devices, 0x14u);

    // Learnt with the gang, recalled without play: the monitors wait for
    // both machines of gang 3 once play is on.
    set(kPIDCueAssignmentMap, CCue::cueDID(), 2ul);
    event(CCue::kEIDLearn, {0, 4});
    ASSERT_TRUE(mCue->stored(4).gang);
    event(CCue::kEIDRecall, {0, 4});
    ASSERT_EQ(mCue->getGangMask(), 0x4u);
    set(kPIDCuePlayEnable, CCue::cueDID(), true);
    EXPECT_FALSE(mCue->isGangAllSetupComplete());
    device(5).notifyGangStatusResponse(1, 0);
    EXPECT_FALSE(mCue->isGangAllSetupComplete());
    device(3).notifyGangStatusResponse(2, 0);
    EXPECT_TRUE(mCue->isGangAllSetupComplete());
}

// Marks, loop and folder set on a machine's cue data reach the rows that
// show it, the manager for its bus row's machine and the current-machine
// sublevel, which surface A's aux row holds once the frame is ready.
TEST_F(CuePanels, CueDataChangesReachTheRowsTheManagerAndTheSublevel) {
    CCurrentMachineEMemSubLevel& sublevel = *mCue->getCurrentMachineSubLevel();
    CMachineControlMapper& aux = *row(CMachineControlPanelManager::kAuxMapper);
    selectNow(CMachineControlPanelManager::kAuxMapper, 5);
    selectNow(CMachineControlPanelManager::kBusMapper, 5);
    EXPECT_EQ(sublevel.getMapper(), nullptr);
    ready();
    EXPECT_EQ(sublevel.getMapper(), &aux);
    EXPECT_EQ(aux.getCurrentEMemSubLevel(), &sublevel);
    EXPECT_EQ(sublevel.getCurrentMachineID(), 5);

    set(kPIDMarkInPointFields, machineLogicalDID(5), 600ul);
    set(kPIDMarkOutPoint, machineLogicalDID(5), 450ul);
    EXPECT_EQ(aux.getMarkInPoint(), 300ul);
    EXPECT_EQ(aux.getMarkOutPoint(), 450ul);
    EXPECT_EQ(aux.getMarkInStatus(), 1);
    EXPECT_EQ(row(CMachineControlPanelManager::kAuxMapper, 1)->getMarkInPoint(), 0ul)
        << "surface B's row shows no machine";
    set(kPIDExtDevLoop, machineLogicalDID(5), true);
    EXPECT_TRUE(manager()->getLoopStatus());
    EXPECT_FALSE(manager(1)->getLoopStatus());

    // A folder set goes to the machine to load, a new one with a list
    // refresh; rows and sublevel show it once the machine reports it.
    drained();
    setText(kPIDCurrentFolder, machineLogicalDID(5), "NEWS");
    ASSERT_FALSE(queue()->isEmpty());
    EXPECT_STREQ(queue()->scan().getClipName(), "NEWS");
    std::vector<int> sent;
    for (const auto& d : drained())
        sent.push_back(d.first);
    EXPECT_EQ(sent, (std::vector<int>{kMachineCtrlEventLoadFolder,
                                      kMachineCtrlEventRefreshClipAndFolderList}));
    EXPECT_EQ(mCue->getCueData(5)->getCurrentFolder(), " ") << "not before the machine's report";
    EXPECT_EQ(sublevel.getCurrentFolder(), " ");
    device(5).notifyLoadedFolderNameChange("NEWS");
    EXPECT_EQ(aux.getCurrentFolder(), "NEWS");
    EXPECT_EQ(sublevel.getCurrentFolder(), "NEWS");
    setText(kPIDCurrentFolder, machineLogicalDID(5), "NEWS");
    sent.clear();
    for (const auto& d : drained())
        sent.push_back(d.first);
    EXPECT_EQ(sent, std::vector<int>{kMachineCtrlEventLoadFolder})
        << "the same folder lists nothing again";
    // The machine's own report of its folder is shown the same way.
    device(5).notifyLoadedFolderNameChange("SPORT");
    EXPECT_EQ(mCue->getCueData(5)->getCurrentFolder(), "SPORT");
    EXPECT_EQ(sublevel.getCurrentFolder(), "SPORT");

    // The sublevel follows the aux row's machine.
    selectNow(CMachineControlPanelManager::kAuxMapper, 6);
    EXPECT_EQ(sublevel.getCurrentMachineID(), 6);
    select(CMachineControlPanelManager::kAuxMapper, 0);
    runSelections();
    EXPECT_EQ(sublevel.getCurrentMachineID(), 0);
}

// The sublevel handed to another row shows that row only: the row that held
// it no longer tells it its machine.
TEST_F(CuePanels, TheSublevelHandedToAnotherRowLeavesTheFirst) {
    CCurrentMachineEMemSubLevel& sublevel = *mCue->getCurrentMachineSubLevel();
    CMachineControlMapper& aux = *row(CMachineControlPanelManager::kAuxMapper);
    CMachineControlMapper& other = *row(2);
    selectNow(CMachineControlPanelManager::kAuxMapper, 5);
    selectNow(2, 6);
    ready();
    ASSERT_EQ(sublevel.getMapper(), &aux);
    other.setCurrentEMemSubLevel(&sublevel);
    EXPECT_EQ(aux.getCurrentEMemSubLevel(), nullptr);
    EXPECT_EQ(sublevel.getMapper(), &other);
    EXPECT_EQ(sublevel.getCurrentMachineID(), 6);
    selectNow(CMachineControlPanelManager::kAuxMapper, 3);
    EXPECT_EQ(sublevel.getCurrentMachineID(), 6);
}

// A panel manager that goes before the cue is taken out of it: the cue's
// end touches no freed manager.
TEST_F(CuePanels, APanelManagerGoneBeforeTheCueIsForgotten) {
    ObjMap map;
    auto panels = std::make_unique<CMachineControlPanelManager>(
        &map, kSuite1, static_cast<CtrlSurfaceIndex>(1), *mSuite);
    mCue->setMCPanelMgr(1, panels.get());
    panels.reset();
    mCue.reset();
}

// A row selecting a machine shows its cue data's loop, marks and folder and
// the machine's speeds; a speed set through one row shows on every row of
// the machine.
TEST_F(CuePanels, ARowShowsTheMachinesCueStateAndSpeeds) {
    set(kPIDExtDevLoop, machineLogicalDID(5), true);
    set(kPIDMarkInPoint, machineLogicalDID(5), 120ul);
    set(kPIDMarkOutPoint, machineLogicalDID(5), 480ul);
    device(5).notifyLoadedFolderNameChange("NEWS");
    selectNow(2, 5);
    selectNow(CMachineControlPanelManager::kBusMapper, 5);
    CMachineControlMapper& r = *row(2);
    EXPECT_TRUE(r.getLoop());
    EXPECT_EQ(r.getMarkInPoint(), 120ul);
    EXPECT_EQ(r.getMarkOutPoint(), 480ul);
    EXPECT_EQ(r.getCurrentFolder(), "NEWS");
    EXPECT_TRUE(manager()->getLoopStatus());

    CPISetData speed(static_cast<PIDType>(kPIDVariablePlaySpeed),
                     CMachineControlMapper::mapperDID(2).getID(), kCpl2Absolute, true);
    speed.setVal(0.5f);
    r.setAbs(speed);
    EXPECT_FLOAT_EQ(logical(5)->getVariablePlaySpeed(), 0.5f);
    EXPECT_FLOAT_EQ(r.getVariablePlaySpeed(), 0.5f);
    EXPECT_FLOAT_EQ(row(CMachineControlPanelManager::kBusMapper)->getVariablePlaySpeed(), 0.5f);
}

// A recall loads and cues the learnt clip and then sends its mark-out,
// which a device drops with a load. The cue data and the rows keep it.
TEST_F(CuePanels, ARecallSendsTheMarkOutAfterTheLoad) {
    selectNow(2, 5);
    set(kPIDCueMachineAssignment, CCueAssignment::slotDID(1), static_cast<unsigned short>(5));
    set(kPIDCueAssignmentMap, CCue::cueDID(), 1ul);
    set(kPIDCueSelectID, machineLogicalDID(5), static_cast<unsigned short>(1));
    set(kPIDMarkInPointFields, machineLogicalDID(5), 600ul);
    set(kPIDMarkOutPointFields, machineLogicalDID(5), 900ul);
    device(5).notifyLoadedClipNameChange("CLIP_A");
    event(CCue::kEIDLearn, {0, 2});
    drained();
    // Marks changed after the learn, so the recall has to bring them back.
    set(kPIDMarkInPointFields, machineLogicalDID(5), 40ul);
    set(kPIDMarkOutPointFields, machineLogicalDID(5), 80ul);
    ASSERT_EQ(row(2)->getMarkOutPoint(), 40ul);
    event(CCue::kEIDRecall, {0, 2});
    const auto sent = drained();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], std::make_pair(int(kMachineCtrlEventLoadAndCue), 600ul));
    EXPECT_EQ(sent[1], std::make_pair(int(kMachineCtrlEventMarkOutTimeCode), 900ul));
    EXPECT_EQ(logical(5)->getMarkOut(), 900ul);
    EXPECT_EQ(mCue->getCueData(5)->getMarkOutFieldsPoint(), 900ul);
    EXPECT_EQ(mCue->getCueData(5)->getMarkOutPoint(), 450ul);
    EXPECT_EQ(mCue->getCueData(5)->getMarkInPoint(), 300ul);
    EXPECT_EQ(row(2)->getMarkOutPoint(), 450ul);
    EXPECT_EQ(row(2)->getMarkInPoint(), 300ul);
}

// A recall loads each machine as it takes a clip: a disk loads and cues
// its clip to the learnt mark-in, a tape on line (which names no clip) is
// only cued there, a machine set to record prepares its clip for record,
// and a disk that had no clip loads nothing.
TEST_F(CuePanels, ARecallLoadsEachMachineAsItTakesAClip) {
    hold(8);
    configure(8, 1, "VDR-8");
    configure(3, 5, "Vtr-4");  // record capable
    set(kPIDMachineControl, device_test::machineDID(6), static_cast<short>(kMachineControlVTR));
    device(6).notifyAvailStatusChange(3);
    const unsigned short machines[] = {5, 6, 3, 8};
    const unsigned long marks[] = {600, 400, 200, 100};
    for (unsigned short i = 0; i < 4; ++i) {
        const unsigned short n = machines[i];
        set(kPIDCueMachineAssignment, CCueAssignment::slotDID(i + 1), n);
        set(kPIDCueSelectID, machineLogicalDID(n), static_cast<unsigned short>(1));
        set(kPIDMarkInPointFields, machineLogicalDID(n), marks[i]);
    }
    set(kPIDCueAssignmentMap, CCue::cueDID(), 0xFul);
    device(5).notifyLoadedClipNameChange("CLIP_A");
    device(3).notifyLoadedClipNameChange("REC_1");
    event(CCue::kEIDLearn, {0, 2});
    logical(3)->setRecordEnable(true, 0);
    ASSERT_TRUE(logical(3)->isRecordEnabled());
    pass();
    drained();

    event(CCue::kEIDRecall, {0, 2});
    std::map<unsigned short, std::vector<std::pair<int, unsigned long>>> loads;
    while (!queue()->isEmpty()) {
        const CMachineCtrlQDescriptor d = queue()->scan();
        if (d.mEventID != kMachineCtrlEventLoop && d.mEventID != kMachineCtrlEventBounce)
            loads[d.mMachineID].push_back({d.mEventID, d.mTimeCode});
        queue()->pop();
    }
    using Sent = std::vector<std::pair<int, unsigned long>>;
    EXPECT_EQ(loads[5], (Sent{{kMachineCtrlEventLoadAndCue, 600}}));
    EXPECT_EQ(loads[6], (Sent{{kMachineCtrlEventCueMarkIn, 400}}));
    const auto sentTo3 = [&](int eid) {
        return std::any_of(loads[3].begin(), loads[3].end(),
                           [eid](const auto& e) { return e.first == eid; });
    };
    EXPECT_TRUE(sentTo3(kMachineCtrlEventLoadAndCueForRecord));
    EXPECT_FALSE(sentTo3(kMachineCtrlEventLoadAndCue));
    EXPECT_TRUE(loads[8].empty());

    // A panel's blank name unloads the clip prepared for record, so the
    // next name set is prepared in its place.
    setText(kPIDLoadedClipName, machineLogicalDID(3), " ");
    const auto unloaded = drained();
    EXPECT_TRUE(std::any_of(unloaded.begin(), unloaded.end(), [](const auto& e) {
        return e.first == int(kMachineCtrlEventEjectClip);
    }));
    setText(kPIDLoadedClipName, machineLogicalDID(3), "REC_2");
    std::string prepared;
    while (!queue()->isEmpty()) {
        if (queue()->scan().mEventID == kMachineCtrlEventLoadAndCueForRecord)
            prepared = queue()->scan().getClipName();
        queue()->pop();
    }
    EXPECT_EQ(prepared, "REC_2");
}

// A recalled gang is the register's: a machine that joined the primary
// after the learn is let go, the learnt member stays.
TEST_F(CuePanels, ARecalledGangHoldsTheRegistersMembersOnly) {
    const auto bit = [](unsigned short n) { return std::uint64_t(1) << (n - 1); };
    ASSERT_EQ(set(kPIDExtDevicePrimaryGangDevice, machineLogicalDID(5),
                  static_cast<unsigned short>(3)),
              kCPLSetSuccess);
    set(kPIDCueMachineAssignment, CCueAssignment::slotDID(1), static_cast<unsigned short>(3));
    set(kPIDCueAssignmentMap, CCue::cueDID(), 1ul);
    set(kPIDCueSelectID, machineLogicalDID(3), static_cast<unsigned short>(1));
    event(CCue::kEIDLearn, {0, 5});
    ASSERT_TRUE(mCue->stored(5).gang);
    ASSERT_EQ(set(kPIDExtDevicePrimaryGangDevice, machineLogicalDID(6),
                  static_cast<unsigned short>(3)),
              kCPLSetSuccess);
    ASSERT_EQ(logical(3)->getGangMap(), bit(3) | bit(5) | bit(6));

    event(CCue::kEIDRecall, {0, 5});
    EXPECT_EQ(logical(6)->getPrimaryGangDevice(), 0);
    EXPECT_EQ(logical(5)->getPrimaryGangDevice(), 3);
    EXPECT_TRUE(logical(3)->isPrimaryGangDevice());
    EXPECT_EQ(logical(3)->getGangMap(), bit(3) | bit(5));
}

// Auto start and off-air advance set on a machine show on the manager of
// the surface whose bus row holds it, and come back with that row.
TEST_F(CuePanels, AutoStartAndOffAirAdvanceShowForTheManagersMachine) {
    selectNow(CMachineControlPanelManager::kBusMapper, 5);
    set(kPIDAutoStartStatus, machineLogicalDID(5), true);
    set(kPIDOffAirAdvanceStatus, machineLogicalDID(5), true);
    EXPECT_TRUE(manager()->getAutoStartStatus());
    EXPECT_TRUE(manager()->getOffAirAdvanceStatus());
    EXPECT_FALSE(manager(1)->getAutoStartStatus()) << "surface B's bus row shows no machine";
    set(kPIDOffAirAdvanceStatus, machineLogicalDID(5), false);
    EXPECT_FALSE(manager()->getOffAirAdvanceStatus());
    set(kPIDAutoStartStatus, machineLogicalDID(6), false);
    EXPECT_TRUE(manager()->getAutoStartStatus()) << "another machine's change";

    selectNow(CMachineControlPanelManager::kBusMapper, 6);
    EXPECT_FALSE(manager()->getAutoStartStatus());
    selectNow(CMachineControlPanelManager::kBusMapper, 5);
    EXPECT_TRUE(manager()->getAutoStartStatus());
    EXPECT_TRUE(row(CMachineControlPanelManager::kBusMapper)->getAutoStartStatus());
}

// A speed set on the machine shows on every row of both surfaces that
// holds the machine, with nothing else to tell the rows.
TEST_F(CuePanels, ASpeedTheMachineReportsShowsOnItsRows) {
    selectNow(2, 5);
    selectNow(4, 5, 1);
    selectNow(3, 6);
    set(kPIDMachineControlMode, machineLogicalDID(5),
        static_cast<unsigned short>(CLogicalSrcMachine::kControlVariable));
    set(kPIDVariablePlaySpeed, machineLogicalDID(5), 2.0f);
    set(kPIDShuttlePlaySpeed, machineLogicalDID(5), -3.0f);
    ASSERT_FLOAT_EQ(logical(5)->getVariablePlaySpeed(), 2.0f);
    for (CMachineControlMapper* r : {row(2), row(4, 1)}) {
        EXPECT_FLOAT_EQ(r->getVariablePlaySpeed(), 2.0f);
        EXPECT_FLOAT_EQ(r->getShuttlePlaySpeed(), -3.0f);
    }
    EXPECT_FLOAT_EQ(row(3)->getVariablePlaySpeed(), 1.0f) << "a row of another machine";
}

// The row E-MEM drives shows "NO MEDIA" whenever its machine changes, none
// included; a row without the sublevel shows nothing once cleared.
TEST_F(CuePanels, TheSublevelsRowShowsNoMediaWhenItsMachineChanges) {
    CMachineControlMapper& aux = *row(CMachineControlPanelManager::kAuxMapper);
    ready();
    ASSERT_NE(aux.getCurrentEMemSubLevel(), nullptr);
    selectNow(CMachineControlPanelManager::kAuxMapper, 5);
    selectNow(2, 5);
    select(CMachineControlPanelManager::kAuxMapper, 0);
    select(2, 0);
    runSelections();
    EXPECT_EQ(aux.getClipNameDisplay(), "NO MEDIA");
    EXPECT_EQ(row(2)->getClipNameDisplay(), "");
    aux.setCurrentSrcMachine(6, logical(6));
    EXPECT_EQ(aux.getClipNameDisplay(), "NO MEDIA");
}

// A device's clip display reaches the bus row and the manager for the
// manager's own machine: positions and load/cue state as the flags and
// the loaded position say; an action status marks a loaded clip cued.
TEST_F(CuePanels, AShowClipReachesTheBusRowAndTheManager) {
    selectNow(CMachineControlPanelManager::kBusMapper, 5);
    CMachineControlPanelManager& m = *manager();
    struct Case {
        bool flagA, flagB;
        unsigned short loaded;
        short displayed, cue;
    };
    const Case cases[] = {
        {false, false, 1, 3, 0}, {true, true, 2, 2, 2}, {false, true, 3, 1, 0}};
    for (const Case& c : cases) {
        device(5).updateShowClip(5, "SHOW_1", c.flagA, c.flagB, 7, c.loaded);
        EXPECT_EQ(m.getClipNameDisplay(), "SHOW_1");
        EXPECT_EQ(m.getDisplayedClipPosition(), c.displayed) << c.flagA << c.flagB;
        EXPECT_EQ(m.getLoadedClipPosition(), static_cast<short>(c.loaded));
        EXPECT_EQ(m.getLoadCueStatus(), c.cue) << c.loaded;
        EXPECT_EQ(m.getMarkInStatus(), 0);
        EXPECT_EQ(row(CMachineControlPanelManager::kBusMapper)->getClipNameDisplay(), "SHOW_1");
    }
    device(5).updateShowClip(5, "SHOW_2", true, true, 0, 2);
    m.updatePanelActionStatus(5, 0, true);
    EXPECT_EQ(m.getLoadCueStatus(), 4);
    device(6).updateShowClip(6, "OTHER", true, true, 0, 2);
    EXPECT_EQ(m.getClipNameDisplay(), "SHOW_2") << "not the manager's machine";
    EXPECT_EQ(manager(1)->getClipNameDisplay(), "") << "surface B's bus row shows no machine";
}

// Loop and bounce go to the machine as they are kept (bounce only with
// loop), a clip name is loaded without a cue, and a mark-in set while the
// event list is on marks the loaded event too.
TEST_F(CuePanels, LoopBounceClipAndEventMarksReachTheMachine) {
    drained();
    set(kPIDBounceMode, machineLogicalDID(5), true);
    set(kPIDExtDevLoop, machineLogicalDID(5), true);
    set(kPIDBounceMode, machineLogicalDID(5), true);
    set(kPIDExtDevLoop, machineLogicalDID(5), false);
    std::vector<std::pair<int, bool>> sent;
    while (!queue()->isEmpty()) {
        sent.push_back({queue()->scan().mEventID, queue()->scan().mFlag});
        queue()->pop();
    }
    const std::vector<std::pair<int, bool>> expected = {
        {kMachineCtrlEventBounce, false}, {kMachineCtrlEventLoop, true},
        {kMachineCtrlEventBounce, true},  {kMachineCtrlEventLoop, false},
        {kMachineCtrlEventBounce, false}};
    EXPECT_EQ(sent, expected);
    EXPECT_FALSE(mCue->getCueData(5)->getBounceStatus());

    setText(kPIDLoadedClipName, machineLogicalDID(5), "CLIP_B");
    ASSERT_FALSE(queue()->isEmpty());
    EXPECT_EQ(queue()->scan().mEventID, kMachineCtrlEventLoadClip);
    EXPECT_STREQ(queue()->scan().getClipName(), "CLIP_B");
    drained();
    // A blank name is no clip: the machine is unloaded, nothing is loaded.
    for (const char* blank : {" ", "   "}) {
        EXPECT_EQ(setText(kPIDLoadedClipName, machineLogicalDID(5), blank), kCPLSetSuccess);
        const auto sentBlank = drained();
        EXPECT_TRUE(std::any_of(sentBlank.begin(), sentBlank.end(), [](const auto& e) {
            return e.first == int(kMachineCtrlEventEjectClip);
        })) << '"' << blank << '"';
        for (const auto& e : sentBlank)
            EXPECT_NE(e.first, int(kMachineCtrlEventLoadClip));
    }

    {
        CParamList& list = logical(5)->getEventList();
        CParamListLock lock(list);
        MachineLists::appendEvent(list, "A", 0);
    }
    ASSERT_EQ(set(kPIDEventListActive, machineLogicalDID(5), true), kCPLSetSuccess);
    logical(5)->doLoadClip(2, false);
    ASSERT_EQ(logical(5)->getLoadedEventIndex(), 2);
    set(kPIDMarkInPoint, machineLogicalDID(5), 250ul);
    std::string clip;
    unsigned long markIn = 0;
    {
        CParamList& list = logical(5)->getEventList();
        CParamListLock lock(list);
        ASSERT_TRUE(MachineLists::getEvent(list, 2, clip, markIn));
    }
    EXPECT_EQ(clip, "A");
    EXPECT_EQ(markIn, 250ul);
}

// Panel changes are written as debug events when their code and severity
// are on, and not otherwise.
TEST_F(CuePanels, PanelChangesAreWrittenAsDebugEvents) {
    ASSERT_NE(dbout, nullptr);
    const auto printed = [this] {
        testing::internal::CaptureStdout();
        set(kPIDCueLinkEnable, CCue::cueDID(), true);
        set(kPIDCueAssignmentMap, CCue::cueDID(), 5ul);
        set(kPIDExtDevLoop, machineLogicalDID(5), true);
        set(kPIDCueSelectID, machineLogicalDID(5), static_cast<unsigned short>(1));
        set(kPIDMarkInPoint, machineLogicalDID(5), 12ul);
        set(kPIDExtDevicePrimaryGangDevice, machineLogicalDID(5), static_cast<unsigned short>(3));
        set(kPIDExtDevicePrimaryGangDevice, machineLogicalDID(5), static_cast<unsigned short>(0));
        return testing::internal::GetCapturedStdout();
    };
    EXPECT_EQ(printed().find("set to"), std::string::npos);
    dbout->enableEvent(kDbgCues);
    dbout->enableEvent(kDbgSrcMachState);
    dbout->setSeverityLevel(kSeverityDebug);
    const std::string text = printed();
    dbout->disableEvent(kDbgCues);
    dbout->disableEvent(kDbgSrcMachState);
    dbout->setDefaultLevel();
    for (const char* line :
         {"Cue link flag set to True.", "Cue assignment map set to 0x00000005.",
          "Source device 5 loop flag set to True.", "Cue device 5 select set to 1.",
          "Source device 5 mark-in set to 12.",
          "Source device 5 primary gang device set to 3.",
          "Source device 5 primary gang device set to 0."})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

}  // namespace cue_test
