// A machine's E-MEM sublevel: the register commands a recall and an effect
// run send (once per keyframe), the panel rules that tie the controls
// together, and E-MEM gangs that stay inside their suite.
#include "frame/api/DDRControl/logicaldevice/DeviceControlEMemLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emem/EMemSublevelKfs.h"
#include "frame/api/DDRControl/MachinesRig.h"
#include "frame/api/DDRControl/physicaldevice/SourceMachine.h"
#include "core/FrameMsg.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"

namespace device_control_e_mem_level_test {

using machines_rig::MachinesRig;

namespace {

// The base with a machine that writes down what it is told.
class RecordingLevel : public CMachineControlEMemSubLevel {
public:
    // Binding happens in this body, once the base is built, so any virtual call it makes lands on
    // the overrides below. The destructor unbinds while those overrides are still in place.
    RecordingLevel(CDeviceID did, ObjMap* map) : CMachineControlEMemSubLevel(did, map, kSuite1) {
        bindSublevel(true);
    }
    ~RecordingLevel() override { unbindSublevel(); }
    bool getCurrentLoadedClip(std::string& name) const override {
        name = "LOADED";
        return active;
    }
    // An inactive machine leaves frames untouched and answers false, so the caller must not rely
    // on the value. The active answer, 1234 frames, shows up as 2468 in the recorded commands
    // because those count fields.
    bool getCueTimeCode(unsigned long& frames) const override {
        if (active)
            frames = 1234;
        return active;
    }
    short getCurrentTimeCodeMode() const override { return timeCodeMode; }
    bool isTimeCodeTypeDropFrame() const override { return false; }
    bool isMachineActive() const override { return active; }
    void loadClip(const char* name) override { calls.push_back(std::string("load ") + name); }
    // The trailing bool is left out of the record, so the tests pin the clip name and the position
    // in fields but not that flag.
    void loadAndCueClip(const char* name, unsigned long fields, bool) override {
        calls.push_back(std::string("loadAndCue ") + name + " " + std::to_string(fields));
    }
    void cueToTimeCode(unsigned long fields) override {
        calls.push_back("cue " + std::to_string(fields));
    }
    // Recorded under its own word, so a cue that goes through the mark-in can be told from the
    // plain "cue" that a go-to sends.
    void cueToTimeCodeMarkIn(unsigned long fields) override {
        calls.push_back("cueMarkIn " + std::to_string(fields));
    }
    // Records nothing, so a clearing of the mark-out would not show in the exact command lists the
    // tests compare.
    void clearMarkOut() override {}
    void setLoop(bool on) override { calls.push_back(on ? "loop on" : "loop off"); }
    void playClip(bool) override { calls.push_back("play"); }
    // The rate is a factor and is written as a percentage: 0.5 gives "play 50" and -1.0 gives
    // "play -100". The overload without a rate writes a bare "play", which shows which of the two
    // was called.
    void playClip(float rate, bool) override {
        calls.push_back("play " + std::to_string(static_cast<int>(rate * 100.0f)));
    }
    void stopClip() override { calls.push_back("stop"); }
    void updateLoadedClipName(const char* name) override {
        calls.push_back(std::string("shown ") + name);
    }
    unsigned short getMachineID() const override { return 7; }
    eEMemSublevelType getSublevelType() override { return kSublevelDev; }
    unsigned short getSublevelID() override { return 7; }
    void getSublevelName(std::string& name) override { name = "Dev 7"; }

    // One switch for the whole fake machine: the loaded clip, the cue timecode and
    // isMachineActive() all answer from it.
    bool active = true;
    short timeCodeMode = 1;
    std::vector<std::string> calls;
};

// Passes the same cell for both arguments, so the run stands on one keyframe and a test chooses
// that keyframe by its index.
CInterpParams runField(const CKfCellID& current) {
    CInterpParams p;
    p.initEffRun(current, current);
    p.mNoInterp = false;
    return p;
}

class EMemLevel : public MachinesRig {
protected:
    void SetUp() override {
        MachinesRig::SetUp();
        mLevel = std::make_unique<RecordingLevel>(kDid, &mMapB);
    }
    // The level was given a pointer to the rig's map, so it has to go before the rig is torn down.
    void TearDown() override {
        mLevel.reset();
        MachinesRig::TearDown();
    }
    // The type of the value picks the overload. A bare 100 is an int and would be ambiguous
    // between short and bool, hence the casts in the tests. The message goes straight to the
    // level, and the result is the level's own answer.
    short setOn(unsigned short pid, short value) {
        CPISetData msg(static_cast<PIDType>(pid), kDid.getID(), kCpl2Absolute, true);
        msg.setVal(value);
        return mLevel->setAbs(msg);
    }
    short setOn(unsigned short pid, bool value) {
        CPISetData msg(static_cast<PIDType>(pid), kDid.getID(), kCpl2Absolute, true);
        msg.setVal(value);
        return mLevel->setAbs(msg);
    }
    // Stores the level's present commands as a keyframe, so set the controls first. The index
    // passed is 0 each time; the effect test finds the one added at time 1.0 as cell (4, 1). A
    // failed assert here leaves only this helper, not the calling test.
    void addKf(uint16_t reg, float time) {
        CEMemSublevelAddKfCmd c;
        c.mCell = CKfCellID(reg, 0);
        c.mTime = CEMemSnapTime(time);
        c.mPauseState = kKfPauseOff;
        ASSERT_NE(mLevel->getSublevel().addKf(c), -1) << time;
    }
    const CDeviceID kDid = CPhysicalSrcMachine::logicalDID(7);
    std::unique_ptr<RecordingLevel> mLevel;
};

}  // namespace

TEST_F(EMemLevel, ARecallLoadsCuesAndPlaysAsTheRegisterSays) {
    setOn(kPIDExtDevLoad, true);
    setOn(kPIDExtDevCue, true);
    setOn(kPIDExtDevShuttleRate, static_cast<short>(100));
    EXPECT_EQ(mLevel->getClipName(), "LOADED");
    EXPECT_EQ(mLevel->getTimeCode(), 1234u);
    EXPECT_TRUE(mLevel->isPlay());
    CKfCellID cell(3, 0);
    // The register takes the state first and the level is cleared afterwards, so whatever the
    // recall sends can only have come from register 3.
    mLevel->getSublevel().learnRegister(cell, false);
    mLevel->clearAllEvents();
    mLevel->recallRegister(CKfCellID(3, 0));
    // Load and cue together become one loadAndCue at 1234 * 2 = 2468 fields, not a load followed
    // by a cue. The play comes last, and a rate of 100 uses the overload without a speed.
    EXPECT_EQ(mLevel->calls,
              (std::vector<std::string>{"loadAndCue LOADED 2468", "shown LOADED", "play"}));
}

TEST_F(EMemLevel, RatesGoTosAndLoopsRunInTheirOrder) {
    const struct {
        short rate;
        const char* play;
    } rates[] = {{50, "play 50"}, {-100, "play -100"}, {100, "play"}};
    for (const auto& r : rates) {
        mLevel->calls.clear();
        // Clears what the previous rate left behind, so each pass sends just the one play command
        // for its own rate.
        mLevel->clearAllEvents();
        setOn(kPIDExtDevShuttleRate, r.rate);
        mLevel->doParamRun(false);
        EXPECT_EQ(mLevel->calls, (std::vector<std::string>{r.play})) << r.rate;
    }
    // Both go-tos (set apart: each clears the other) and both loop switches.
    mLevel->calls.clear();
    mLevel->clearAllEvents();
    setOn(kPIDDevEMemGoToBegin, true);
    // The stop displaces the go-to-begin set just before it, so the run below sends "stop" alone
    // and no cue.
    EXPECT_EQ(setOn(kPIDExtDevStop, true), 0);
    EXPECT_FALSE(mLevel->isPlay());
    mLevel->doParamRun(false);
    EXPECT_EQ(mLevel->calls, (std::vector<std::string>{"stop"}));
    // A machine that cannot be asked leaves the cue off.
    mLevel->active = false;
    setOn(kPIDExtDevCue, true);
    // The cue point is read from the machine when the control is set. With no answer from
    // getCueTimeCode() the control does not stay on and the timecode is 0.
    EXPECT_FALSE(mLevel->isCue());
    EXPECT_EQ(mLevel->getTimeCode(), 0u);
    // No machine: a run clears the commands and sends nothing.
    mLevel->calls.clear();
    setOn(kPIDExtDevShuttleRate, static_cast<short>(100));
    mLevel->doParamRun(false);
    EXPECT_TRUE(mLevel->calls.empty());
    EXPECT_EQ(mLevel->getShuttleRate(), 0);
}

// A cue learnt in one timecode mode and run while the machine is in
// another tells both suites' status lines for 10 s, and still cues.
TEST_F(EMemLevel, ACueInAnotherTimecodeModeTellsBothSuitesAndStillRuns) {
    setOn(kPIDExtDevCue, true);
    // The cue was set in mode 1. Changing the mode only now, between the set and the run, is what
    // produces the mismatch.
    mLevel->timeCodeMode = 2;
    mLevel->calls.clear();
    mAgent.clear();
    mLevel->doParamRun(false);
    const CAgent::StatusMessage shown = mAgent.getLastStatusMessage();
    EXPECT_EQ(shown.text, "Src Machine 7 E-Mem Cue Timecode Mode Mismatch (LTC)");
    EXPECT_EQ(shown.suite, kBothSuites);
    EXPECT_EQ(shown.seconds, 10);
    // Without a load, the cue goes out through the mark-in variant, again with 1234 frames as 2468
    // fields.
    EXPECT_EQ(mLevel->calls, (std::vector<std::string>{"cueMarkIn 2468"}));
}

// Cue points are frames; the machine takes fields, and a point of 2^31
// frames or more doubles without wrapping.
TEST_F(EMemLevel, CuePointsDoubleWithoutWrapping) {
    EXPECT_EQ(CMachineControlEMemSubLevel::fieldsOf(100), 200ul);
    // In 32 bits this product would wrap to 0. The result needs an unsigned long of 64 bits.
    EXPECT_EQ(CMachineControlEMemSubLevel::fieldsOf(0x80000000ul), 0x100000000ul);
    EXPECT_EQ(CMachineControlEMemSubLevel::fieldsOf(0xFFFFFFFFul), 0x1FFFFFFFEul);
}

TEST_F(EMemLevel, AnEffectSendsEachKeyframesCommandsOnce) {
    setOn(kPIDExtDevShuttleRate, static_cast<short>(100));
    addKf(4, 0.0f);
    // Without this clear, the play of the first keyframe would still be set while the second is
    // being built.
    mLevel->clearAllEvents();
    setOn(kPIDExtDevStop, true);
    addKf(4, 1.0f);
    mLevel->clearAllEvents();
    mLevel->calls.clear();
    // Five fields on one keyframe stand for an effect resting there. The commands go out on the
    // first of them, and the level's last cell tells it that the others are repeats.
    for (int field = 0; field < 5; ++field) {
        CInterpParams p = runField(CKfCellID(4, 0));
        mLevel->interpolate(p);
    }
    EXPECT_EQ(mLevel->calls, (std::vector<std::string>{"play"}));
    for (int field = 0; field < 5; ++field) {
        CInterpParams p = runField(CKfCellID(4, 1));
        mLevel->interpolate(p);
    }
    // Moving to cell (4, 1) sends that keyframe's stop once; the list still holds the single play
    // from before.
    EXPECT_EQ(mLevel->calls, (std::vector<std::string>{"play", "stop"}));
    EXPECT_EQ(mLevel->getLastKfCell(), CKfCellID(4, 1));
}

TEST_F(EMemLevel, TheRadioGroupKeepsOneRunControl) {
    setOn(kPIDExtDevShuttleRate, static_cast<short>(100));
    setOn(kPIDExtDevEMemLoopEnable, true);
    // The go-to-end takes the place of the rate, which falls back to 0. The loop switches are a
    // separate pair: the later loop disable replaces the enable, so the run sends only "loop off"
    // for them.
    setOn(kPIDDevEMemGoToEnd, true);
    EXPECT_FALSE(mLevel->isPlay());
    EXPECT_EQ(mLevel->getShuttleRate(), 0);
    setOn(kPIDExtDevEMemLoopDisable, true);
    mLevel->calls.clear();
    mLevel->doParamRun(false);
    // Go-to-end is sent as the largest 32-bit value, 4294967295, and is not doubled into fields as
    // a cue point would be.
    EXPECT_EQ(mLevel->calls, (std::vector<std::string>{"cue 4294967295", "loop off"}));
    // A word of 0 clears the whole group.
    setOn(kPIDExtDevShuttleRate, static_cast<short>(100));
    mLevel->updateRadioControls(0);
    EXPECT_FALSE(mLevel->isPlay());
}

// The machine's own level commands it through the suite's queue.
TEST_F(EMemLevel, AMachinesLevelCommandsItsMachine) {
    configure(5, 1, "VDR-1");
    CSolvexControlEMemLevel* level = logical(5)->getEMemLevel();
    ASSERT_NE(level, nullptr);
    std::string name;
    level->getSublevelName(name);
    EXPECT_EQ(name, "Dev 5");
    EXPECT_TRUE(level->isMachineActive());
    // An image store machine such as 35 answers null here, so callers have to check before using
    // the level.
    EXPECT_EQ(logical(35)->getEMemLevel(), nullptr);
    set(kPIDExtDevShuttleRate, CPhysicalSrcMachine::logicalDID(5), static_cast<short>(100));
    const unsigned long before = physical(5)->getSourceMachine()->getCommandCount();
    level->doParamRun(false);
    // doParamRun() only queues the command. Purging the queue is what carries it to the source
    // machine and raises its count by one.
    task()->purgeMachineCtrlEventsQ();
    EXPECT_EQ(physical(5)->getSourceMachine()->getCommandCount(), before + 1);
    EXPECT_STREQ(physical(5)->getSourceMachine()->getLastCommand(), "playClip");
    set(kPIDExtDevShuttleRate, CPhysicalSrcMachine::logicalDID(5), static_cast<short>(50));
    level->doParamRun(false);
    task()->purgeMachineCtrlEventsQ();
    EXPECT_STREQ(physical(5)->getSourceMachine()->getLastCommand(), "playClipSpeed");
}

// Machine 3 joins machine 5's E-MEM gang and leaves it again; a request
// of suite 1's machine reaches suite 1's machine only.
TEST_F(EMemLevel, EMemGangsFormAndDissolveInsideTheirSuite) {
    hold(3);
    for (unsigned short n : {3, 5})
        configure(n, 1, "VDR-1");
    ObjMap mapA2;
    ObjMap mapB2;
    // The second suite gets maps of its own, so its machines 3 and 5 can exist beside those of the
    // rig under the same numbers. The maps are declared first and therefore outlive the manager
    // that points to them.
    CLogicalMachineSuiteMgr suite2(&mapA2, &mapB2, kSuite2);
    CSolvexControlEMemLevel* s2m3 = suite2.getLogicalSrcMachine(3)->getEMemLevel();
    CSolvexControlEMemLevel* s2m5 = suite2.getLogicalSrcMachine(5)->getEMemLevel();
    CPISetData join(static_cast<PIDType>(kPIDExtDevEMemGangDevice),
                    CPhysicalSrcMachine::logicalDID(3).getID(), kCpl2Absolute, true);
    join.setVal(static_cast<unsigned short>(5));
    s2m3->setAbs(join);
    // Machine n is bit n - 1 of the map: 3 gives 0x04 and 5 gives 0x10, together 0x14. The gang
    // device is the leader's number, which the leader holds for itself too.
    EXPECT_EQ(s2m5->getEMemGangMap(), 0x14u);
    EXPECT_EQ(s2m5->getEMemGangDevice(), 5);
    EXPECT_EQ(logical(5)->getEMemLevel()->getEMemGangMap(), 0u);

    // Suite 0: 3 joins 5, both hear the map; the leader's own set is ignored.
    CSolvexControlEMemLevel* m3 = logical(3)->getEMemLevel();
    CSolvexControlEMemLevel* m5 = logical(5)->getEMemLevel();
    EXPECT_EQ(set(kPIDExtDevEMemGangDevice, CPhysicalSrcMachine::logicalDID(3),
                  static_cast<unsigned short>(5)),
              0);
    EXPECT_EQ(m5->getEMemGangMap(), 0x14u);
    EXPECT_EQ(m3->getEMemGangMap(), 0x14u);
    EXPECT_EQ(m3->getEMemGangDevice(), 5);
    set(kPIDExtDevEMemGangDevice, CPhysicalSrcMachine::logicalDID(5),
        static_cast<unsigned short>(3));
    EXPECT_EQ(m5->getEMemGangDevice(), 5);
    // Gang enable at one member reaches all; a play set clears it again.
    set(kPIDExtDevEMemGangEnable, CPhysicalSrcMachine::logicalDID(3), true);
    EXPECT_TRUE(m5->isEMemGangEnable());
    set(kPIDExtDevShuttleRate, CPhysicalSrcMachine::logicalDID(5), static_cast<short>(100));
    EXPECT_FALSE(m5->isEMemGangEnable());
    EXPECT_FALSE(m3->isEMemGangEnable());
    // 3 leaves: 5 is alone and dissolves the gang.
    set(kPIDExtDevEMemGangDevice, CPhysicalSrcMachine::logicalDID(3),
        static_cast<unsigned short>(0));
    // The map does not stay at 0x10 with the leader alone in it; a gang of one is dropped, and
    // both machines end with map 0 and device 0.
    EXPECT_EQ(m5->getEMemGangMap(), 0u);
    EXPECT_EQ(m5->getEMemGangDevice(), 0);
    EXPECT_EQ(m3->getEMemGangMap(), 0u);
    EXPECT_EQ(m3->getEMemGangDevice(), 0);
}

// The clear-all event given to a machine reaches its E-MEM level; a machine
// the suite lets go has its level's commands cleared too.
TEST_F(EMemLevel, AMachinesClearAllEventAndItsReleaseClearItsLevel) {
    hold(3);
    for (unsigned short n : {3, 5})
        configure(n, 1, "VDR-1");
    CSolvexControlEMemLevel* m3 = logical(3)->getEMemLevel();
    CSolvexControlEMemLevel* m5 = logical(5)->getEMemLevel();
    set(kPIDExtDevEMemGangDevice, CPhysicalSrcMachine::logicalDID(3),
        static_cast<unsigned short>(5));
    ASSERT_EQ(m5->getEMemGangMap(), 0x14u);
    const EIDType clearAll = static_cast<EIDType>(105);
    // Checks that the machine accepts this event at all, since the next step hands it over
    // directly.
    ASSERT_TRUE(logical(5)->isEventEnjoyable(clearAll));
    CpiEventData ev(105, CPhysicalSrcMachine::logicalDID(5).getID());
    logical(5)->enjoyEvent(ev);
    EXPECT_EQ(m5->getEMemGangDevice(), 0);
    EXPECT_EQ(m5->getEMemGangMap(), 0u);
    CFrameMsg released;
    released.setOperationType(kIOCOpTypePhysicalReleased);
    // The release goes to the logical machine as a frame message, and the machine passes the
    // clearing on to its level.
    EXPECT_EQ(logical(3)->processMsg(released), kIOCSuccess);
    EXPECT_EQ(m3->getEMemGangDevice(), 0);
}

}  // namespace device_control_e_mem_level_test
