/*
 * Drives CFieldRateTask field by field and checks which steps run, in which order and under which
 * locks. Many tests tick a HandInterrupt and call runField themselves, while RecordingServices or
 * LockLog notes the calls the task makes into the frame. Others start the task on its own thread
 * with the process-wide field interrupt, and the last ones use a built resource manager. Frame and
 * phases must be given before the first field or the start, as later ones are refused. A new task
 * begins in a start-up pulse that processes only some fields, so several tests first run a
 * settling field that ends it.
 */
#include "core/FieldRateTask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CoreTestFrame.h"
#include "core/HandInterrupt.h"
#include "extctl/PBus2DeviceManager.h"
#include "frame/api/DDRControl/physicaldevice/MachineManager.h"
#include "runtime/DeltaTime.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/SynchronizationObject.h"
#include "system/FramePhases.h"
#include "system/SysContainer.h"
#include "system/SysResourceMgr.h"
#include "tally/FrameTallyMgr.h"

namespace field_rate_task_test {

namespace {

// Stands in for the frame: records each call with the locks held at the time.
class RecordingServices : public CFramePhases {
public:
    // The base gets nothing to work on, so a step the task calls has to be overridden here if its
    // real code would need one of these objects.
    RecordingServices() : CFramePhases(nullptr, nullptr, nullptr) {}

    // For state 3, the question whether the boot load is done, 2 means yes and 1 not yet. The
    // count includes the call just pushed: with mBootDoneAtCall at 5 the answer is 1 four times
    // and then 2, and with 0 it is never 2.
    int setStartUpState(int t) override {
        std::vector<int>& calls = mStartUpCalls;
        calls.push_back(t);
        if (t == 3 && mBootDoneAtCall > 0 &&
            std::count(calls.begin(), calls.end(), 3) >= mBootDoneAtCall)
            return 2;
        return 1;
    }
    // The image store's top of field, which opens every field.
    void signalImageStoreTOF() {
        // Counted before anything else in the field, so an LED entry made later in the same field
        // carries this field's number.
        ++mFields;
        rec("signalTOF");
        // Set only by the test that runs the task on its own thread and has to wait for processed
        // fields.
        if (mpProcessed)
            mpProcessed->setEvent();
    }
    bool issueMgrWasActive() override {
        rec("issueMgrWasActive");
        return mIssueActive;
    }
    void setActivityLEDs(unsigned v, unsigned m) override {
        rec("LEDs " + std::to_string(v) + "/" + std::to_string(m));
        // Only the running LED is kept here. The other LED, mask 128, goes on and off within a
        // processed field and would bury these entries.
        if (m == CFramePhases::kRunningLED_Mask)
            mRunningLED.push_back({mFields, v});
    }
    void updateAlternatingField() override { rec("updateAlternatingField"); }
    void diagStrobeHigh(int s) override { rec("diagStrobeHigh " + std::to_string(s)); }
    void halDump() override { rec("halDump"); }
    void gpiOutput() override { rec("gpiOutput"); }
    void signalField() override { rec("signalField"); }
    void processMacroDelay() override { rec("processMacroDelay"); }
    void lockAuxBusMutex() override {
        // Recorded before the lock is taken, so the entry shows what was held on arrival: the
        // first M/E is logged as "lockME0 [aux]". The unlock methods also record first, so an
        // unlock entry still lists its own lock.
        rec("lockAux");
        take("aux");
    }
    void unlockAuxBusMutex() override {
        rec("unlockAux");
        give("aux");
    }
    CFrFeatureME* getLogicalME(int pos) override {
        if (std::find(mMEs.begin(), mMEs.end(), pos) == mMEs.end())
            return nullptr;
        // The address of a slot serves as a distinct M/E pointer, and meName turns it back by
        // subtraction: position 3 gives mMESlot + 3 and so "ME3". There is no CFrFeatureME behind
        // it, so it must never be dereferenced. Nine slots cover positions 0 to 8.
        return reinterpret_cast<CFrFeatureME*>(&mMESlot[pos]);
    }
    // The stand-in M/Es are not objects: nothing of them to ask for.
    void prefetchMELocks() override {}
    void lockMEMutex(CFrFeatureME* me) override {
        std::string n = meName(me);
        rec("lock" + n);
        take(n);
    }
    void unlockMEMutex(CFrFeatureME* me) override {
        std::string n = meName(me);
        rec("unlock" + n);
        give(n);
    }
    void lockKeyDropMutex() override {
        rec("lockKeyDrop");
        take("keyDrop");
    }
    void unLockKeyDropMutex() override {
        rec("unLockKeyDrop");
        give("keyDrop");
    }
    void doEMemOperation() override { rec("doEMemOperation"); }
    void signalBusLinking() override { rec("signalBusLinking"); }
    bool isField1() override {
        rec("isField1");
        return mField1;
    }
    void doMachineCtrlFieldTick(bool odd) override {
        rec(std::string("doMachineCtrlFieldTick ") + (odd ? "1" : "0"));
    }
    void doTransition() override { rec("doTransition"); }
    void doSuiteContainerFieldProcessing() override { rec("doSuiteContainerFieldProcessing"); }
    bool getResourceMutex(unsigned long ms) override {
        // The wait time goes into the log, so a test can check that the field asks with 0. A
        // refusal returns before take, so a release after it would be noted as an error.
        rec("getResourceMutex " + std::to_string(ms));
        if (mResourceBusy)
            return false;
        take("resource");
        return true;
    }
    void releaseResourceMutex() override {
        rec("releaseResourceMutex");
        give("resource");
    }
    void halCalcEveryField() override { rec("halCalcEveryField"); }
    void doDelayedCplQueueProcessing() override { rec("doDelayedCplQueueProcessing"); }
    void halCalc() override { rec("halCalc"); }
    void fieldTimersTick(unsigned long) override { rec("fieldTimersTick"); }
    void checkGPIInputs() override { rec("checkGPIInputs"); }
    void doCopySwap() override { rec("doCopySwap"); }
    void tallyCalcEF() override { rec("tallyCalcEF"); }
    void wakeRouterPolling() override { rec("wakeRouterPolling"); }
    // A recognisable value that the timing report has to print back as its register transfer
    // count.
    unsigned long getRegXfrCount() override { return 77; }

    // "call [locks held, in the order taken]".
    void rec(const std::string& call) {
        std::string held;
        for (const std::string& h : mHeld)
            held += (held.empty() ? "" : " ") + h;
        mLog.push_back(call + " [" + held + "]");
    }
    // A second take is noted but still pushed, so a single release leaves the name in mHeld.
    // Errors are collected instead of asserted, which lets the field finish and keeps the log
    // complete.
    void take(const std::string& name) {
        if (std::find(mHeld.begin(), mHeld.end(), name) != mHeld.end())
            mErrors.push_back("taken twice: " + name);
        mHeld.push_back(name);
    }
    void give(const std::string& name) {
        // Searched by name and not popped from the end, because the field does not release in
        // strict reverse order: ME0 is given back before ME3 and ME8.
        auto it = std::find(mHeld.begin(), mHeld.end(), name);
        if (it == mHeld.end())
            mErrors.push_back("released but not held: " + name);
        else
            mHeld.erase(it);
    }
    std::string meName(CFrFeatureME* me) const {
        return "ME" + std::to_string(reinterpret_cast<const char*>(me) - mMESlot);
    }

    std::vector<std::string> mLog;
    std::vector<std::string> mHeld;
    std::vector<std::string> mErrors;
    std::vector<int> mStartUpCalls;
    std::vector<std::pair<int, unsigned>> mRunningLED;  // (fields before, value)
    std::vector<int> mMEs;
    char mMESlot[9] = {};
    // With 1 the first query already reports the boot load done, so a single field ends the
    // start-up pulse.
    int mBootDoneAtCall = 1;
    int mFields = 0;
    bool mIssueActive = true;
    bool mField1 = false;
    bool mResourceBusy = false;
    CSyncEvent* mpProcessed = nullptr;
};

// The frame's phases, and the one the image store's module row adds.
bool registerPhases(CFieldRateTask& task, RecordingServices& services) {
    // If the frame's phases are refused, the image store phase is not added either. The phase
    // keeps a reference to services, so the task must not run a field once services is gone. Being
    // in kOpening, it comes before every other step.
    return registerFramePhases(task, services) &&
           task.addPhase("imageStoreTOF", eFieldBracket::kOpening, 10,
                         [&services] { services.signalImageStoreTOF(); });
}

class FieldRateTaskTest : public testing::Test {
protected:
    void SetUp() override {
        // This is a global flag. Left on by an earlier test, it would put timing reports into the
        // output captured here.
        gSysTimingTestsEnabled = false;
        mTask.init();
        registerPhases(mTask, mServices);
    }

    bool field() {
        // Each field needs its own interrupt tick first. A false result means the field ended on a
        // stop request.
        mInterrupt.tick();
        return mTask.runField(mInterrupt);
    }
    // Runs fields until the switcher is fully operational, then clears the log.
    void settle() {
        // One field is enough to leave the pulse, and what it prints is thrown away. mFields is
        // not reset, so later LED entries go on counting from this field.
        mServices.mBootDoneAtCall = 1;
        testing::internal::CaptureStdout();
        field();
        testing::internal::GetCapturedStdout();
        mServices.mLog.clear();
        mServices.mRunningLED.clear();
    }

    CFieldRateTask mTask{"FieldRate", 12, 0, 100000, 1000, 5000, 5000};
    RecordingServices mServices;
    HandInterrupt mInterrupt;
};

TEST_F(FieldRateTaskTest, OneFieldRunsEveryStepInOrderUnderTheFrameLocks) {
    settle();
    mServices.mMEs = {0, 3, 8};  // the other positions hold no M/E
    // Without issue activity the running LED is written as 0, which gives the entry "LEDs 0/64"
    // below.
    mServices.mIssueActive = false;
    mServices.mRunningLED.clear();
    // The running LED is set every 60 fields; get to the field that sets it.
    for (int i = 1; i < 60; ++i)
        ASSERT_TRUE(field());
    // The settling field was number 0 and the loop ran 1 to 59, so the next field is number 60 and
    // sets the LED. Clearing here leaves exactly that one field in the log.
    mServices.mLog.clear();
    ASSERT_TRUE(field());

    // Aux bus first, then the M/Es by rising position, then key drop. Threads taking several of
    // these in different orders could block each other for good, so the log pins the order as well
    // as the set.
    const std::string all = "aux ME0 ME3 ME8 keyDrop";
    // The steps from doEMemOperation to halCalcEveryField run with all these locks held, and those
    // before and after with none, so moving a step across the lock lines fails here. The resource
    // mutex is added for halCalcEveryField alone. isField1 answers false, which reaches
    // doMachineCtrlFieldTick as odd = 1.
    const std::vector<std::string> expected = {
        "signalTOF []",
        "issueMgrWasActive []",
        "LEDs 0/64 []",
        "updateAlternatingField []",
        "diagStrobeHigh 4 []",
        "LEDs 128/128 []",
        "halDump []",
        "gpiOutput []",
        "signalField []",
        "processMacroDelay []",
        "lockAux []",
        "lockME0 [aux]",
        "lockME3 [aux ME0]",
        "lockME8 [aux ME0 ME3]",
        "lockKeyDrop [aux ME0 ME3 ME8]",
        "doEMemOperation [" + all + "]",
        "signalBusLinking [" + all + "]",
        "isField1 [" + all + "]",
        "doMachineCtrlFieldTick 1 [" + all + "]",
        "doTransition [" + all + "]",
        "doSuiteContainerFieldProcessing [" + all + "]",
        "getResourceMutex 0 [" + all + "]",
        "halCalcEveryField [" + all + " resource]",
        "releaseResourceMutex [" + all + " resource]",
        "unLockKeyDrop [" + all + "]",
        "unlockME0 [aux ME0 ME3 ME8]",
        "unlockME3 [aux ME3 ME8]",
        "unlockME8 [aux ME8]",
        "unlockAux [aux]",
        "doDelayedCplQueueProcessing []",
        "halCalc []",
        "fieldTimersTick []",
        "checkGPIInputs []",
        "doCopySwap []",
        "tallyCalcEF []",
        "wakeRouterPolling []",
        "LEDs 0/128 []",
    };
    EXPECT_EQ(mServices.mLog, expected);
    EXPECT_TRUE(mServices.mErrors.empty());
}

TEST_F(FieldRateTaskTest, BusyResourceMutexSkipsOnlyTheHalCalculation) {
    settle();
    mServices.mMEs = {1};
    mServices.mResourceBusy = true;
    mServices.mField1 = true;
    ASSERT_TRUE(field());
    const std::vector<std::string>& log = mServices.mLog;
    auto has = [&](const std::string& s) {
        return std::find(log.begin(), log.end(), s) != log.end();
    };
    // mField1 is true in this test, so the odd flag comes out as 0, the reverse of the test above.
    EXPECT_TRUE(has("doMachineCtrlFieldTick 0 [aux ME1 keyDrop]"));
    // Asked for with a wait of 0: a busy mutex costs the field its calculation but holds up
    // nothing. The unlocking and the later steps must still follow, as the checks below show.
    EXPECT_TRUE(has("getResourceMutex 0 [aux ME1 keyDrop]"));
    EXPECT_FALSE(has("halCalcEveryField [aux ME1 keyDrop]"));
    EXPECT_FALSE(has("releaseResourceMutex [aux ME1 keyDrop]"));
    EXPECT_TRUE(has("unlockME1 [aux ME1]"));
    EXPECT_TRUE(has("halCalc []"));
    EXPECT_TRUE(mServices.mHeld.empty());
    EXPECT_TRUE(mServices.mErrors.empty());
}

TEST_F(FieldRateTaskTest, StartUpPulseProcessesTwoOfTwentyFieldsThenAll) {
    mServices.mBootDoneAtCall = 0;  // the boot load never reports done
    testing::internal::CaptureStdout();
    std::vector<int> processed;
    for (int f = 1; f <= 210; ++f) {
        // runField returns true for a skipped field too. Only the opening phase moves mFields, so
        // the difference tells which fields were really processed.
        const int before = mServices.mFields;
        ASSERT_TRUE(field());
        if (mServices.mFields != before)
            processed.push_back(f);
    }
    const std::string out = testing::internal::GetCapturedStdout();

    // During the pulse a field is processed if its number is a multiple of 20 or one more: 1, 20,
    // 21, 40, 41 and so on to 101. From 120 every field is, although full operation is reached
    // only at 200.
    std::vector<int> expected = {1, 20, 21, 40, 41, 60, 61, 80, 81, 100, 101};
    for (int f = 120; f <= 210; ++f)
        expected.push_back(f);
    EXPECT_EQ(processed, expected);

    // Asked for the boot load on every pulse field 1 to 119, then told the
    // pulse is over at 120 and fully operational at 200, once each.
    const std::vector<int>& calls = mServices.mStartUpCalls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), 3), 120);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), 4), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), 5), 1);
    // 210 fields have run, but the counter stands at 200: it stops once the pulse is completely
    // over.
    EXPECT_EQ(mTask.getPulseCounter(), 200);
    EXPECT_TRUE(mTask.isFullyOperational());

    auto count = [&](const std::string& s) {
        int n = 0;
        for (size_t p = out.find(s); p != std::string::npos; p = out.find(s, p + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("FRAME IS SWITCHABLE"), 1);
    EXPECT_EQ(count("FULLY OPERATIONAL"), 1);
    // This message belongs to the other way out of the pulse, where a query finds the boot load
    // done, so it must not appear here.
    EXPECT_EQ(count("NV LOAD DONE EARLY"), 0);
    EXPECT_LT(out.find("FRAME IS SWITCHABLE"), out.find("FULLY OPERATIONAL"));
}

TEST_F(FieldRateTaskTest, BootLoadDoneEarlyEndsThePulseAtOnce) {
    // (the pulse query that first sees the boot load done, whether that
    // field itself is processed)
    const std::vector<std::pair<int, bool>> cases = {{1, true}, {5, false}, {21, true}};
    // Fields 1 and 21 are ones the pulse processes anyway, while 5 is one it skips. Finding the
    // boot load done at field 5 therefore opens the way from field 6 on, not for field 5 itself.
    for (const auto& [doneAt, processedThen] : cases) {
        SCOPED_TRACE("boot load done at pulse query " + std::to_string(doneAt));
        // A task leaves its pulse only once, so each case needs a new one with its own call
        // counts. The fixture's interrupt only supplies ticks and can be shared.
        CFieldRateTask task("FieldRate", 12, 0, 100000, 1000, 5000, 5000);
        RecordingServices services;
        services.mBootDoneAtCall = doneAt;
        task.init();
        registerPhases(task, services);

        testing::internal::CaptureStdout();
        // Pulse fields until the query that sees the boot load done.
        int fieldsBefore = 0;
        // The counter goes up with each pulse field, so the loop ends right after field doneAt.
        // fieldsBefore is renewed before each field, so the comparison after the loop speaks of
        // the last one alone.
        while (task.getPulseCounter() < doneAt) {
            fieldsBefore = services.mFields;
            mInterrupt.tick();
            ASSERT_TRUE(task.runField(mInterrupt));
        }
        const bool wasProcessed = services.mFields > fieldsBefore;
        const int before = services.mFields;
        ASSERT_TRUE(task.isFullyOperational());
        for (int i = 0; i < 5; ++i) {
            mInterrupt.tick();
            ASSERT_TRUE(task.runField(mInterrupt));
        }
        const std::string out = testing::internal::GetCapturedStdout();

        EXPECT_EQ(services.mFields - before, 5);  // every later field
        EXPECT_EQ(wasProcessed, processedThen);
        EXPECT_EQ(task.getPulseCounter(), doneAt);  // no more pulse queries
        EXPECT_EQ(std::count(services.mStartUpCalls.begin(), services.mStartUpCalls.end(), 3),
                  doneAt);
        // Equal first and last positions mean the message appears at most once. The check after it
        // rules out that both are npos.
        EXPECT_EQ(out.find("NV LOAD DONE EARLY, FULLY OPERATIONAL"),
                  out.rfind("NV LOAD DONE EARLY, FULLY OPERATIONAL"));
        EXPECT_NE(out.find("NV LOAD DONE EARLY, FULLY OPERATIONAL"), std::string::npos);
    }
}

TEST_F(FieldRateTaskTest, RunningLEDFollowsIssueActivityEverySixtyFields) {
    settle();  // the settling field was the LED's field 0
    mServices.mIssueActive = true;
    for (int i = 0; i < 130; ++i)
        ASSERT_TRUE(field());
    // (fields processed before the call, LED value)
    // (processed fields so far, counting the settling one, LED value): on or
    // off by activity every 60 fields, off half-way.
    const std::vector<std::pair<int, unsigned>> expected = {{31, 0}, {61, 64}, {91, 0}, {121, 64}};
    // mFields is already 1 for the settling field, so LED fields 30, 60, 90 and 120 appear as 31,
    // 61, 91 and 121. Activity is asked for only when the LED may go on, at 60 and 120, which is
    // why four LED entries go with two queries.
    EXPECT_EQ(mServices.mRunningLED, expected);
    EXPECT_EQ(
        std::count_if(mServices.mLog.begin(), mServices.mLog.end(),
                      [](const std::string& s) { return s.rfind("issueMgrWasActive", 0) == 0; }),
        2);
}

TEST_F(FieldRateTaskTest, StopRequestEndsTheFieldAfterTheImageStoreSignal) {
    settle();
    // The request takes effect within the next field, after the opening bracket but before the
    // first lock, so a stop leaves no mutex held.
    mTask.localStop();
    EXPECT_FALSE(field());
    const std::vector<std::string> expected = {"signalTOF []"};
    EXPECT_EQ(mServices.mLog, expected);
    // The request is taken: the next field runs normally.
    EXPECT_TRUE(field());
}

TEST_F(FieldRateTaskTest, TimingReportEveryTwelveHundredFieldsWhileSwitchedOn) {
    settle();
    // With the switch off nothing is printed, but the fields since the last report are still
    // counted, so the first field after switching on can report.
    testing::internal::CaptureStdout();
    for (int i = 0; i < 1300; ++i)
        ASSERT_TRUE(field());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // More than 1199 fields have passed: the next field reports.
    CFieldRateTask::tm_frt(true);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(field());
    const std::string report = testing::internal::GetCapturedStdout();
    const std::vector<std::string> inOrder = {
        "FldTsk Time: ",
        "  Number of field overruns = 0",
        " halDump    : ",
        " sendDveCmds: ",
        " doEMemOps  : ",
        " doMachineCtrlFieldTick: ",
        " doTransiton: ",
        " ImageStore : ",
        " SuiteComm  : ",
        " hcEveryFld : ",
        " CplQueue   : ",
        " halCalc    : ",
        "      halCalc image setup/non dma transfer",
        "      DMA transfer time",
        " GPIIn,Edit : ",
        " Tally Evfld: ",
        " Wait Semaph: ",
        " GPIOut,PBus: ",
        "Pre DMA Start Field Rate Time = ",
        " halCalc Reg Xfr count = 77\n",
        "Pre DMA Start Field Rate Time = ",
        "DMA Transfer Time = ",
        "\tTOTAL time reqd for field(MAX) = ",
    };
    // The search goes on behind each hit, so a title counts only if it follows the one before.
    // That is also how "Pre DMA Start Field Rate Time = " can be listed twice and demand two
    // occurrences.
    size_t at = 0;
    for (const std::string& s : inOrder) {
        const size_t p = report.find(s, at);
        ASSERT_NE(p, std::string::npos) << "missing in order: " << s << "\n" << report;
        at = p + s.size();
    }

    // A report restarts the count: 1199 silent fields, then the 1200th reports again.
    testing::internal::CaptureStdout();
    for (int i = 0; i < 1199; ++i)
        ASSERT_TRUE(field());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(field());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("FldTsk Time: "), std::string::npos);

    // The switch outlives this task, so it has to be turned off before other tests compare console
    // output.
    CFieldRateTask::tm_FieldRateTiming(false);
    EXPECT_FALSE(gSysTimingTestsEnabled);
}

TEST_F(FieldRateTaskTest, TimeTestReportsAndResetsFieldOverruns) {
    {
        // A task that has not run a field yet has no interrupt to ask for overruns, so it says so
        // instead of printing a number. The second argument asks for that line; with false the
        // word is absent.
        CFieldRateTask fresh("FieldRate", 12, 0, 100000, 1000, 5000, 5000);
        fresh.init();
        const std::string text = fresh.timeTestResult(false, true);
        const std::string tail = "\n  Number of field overruns not available";
        // Checked first because the unsigned subtraction below would wrap around on a shorter text
        // and make substr throw.
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
        EXPECT_EQ(fresh.timeTestResult(false, false).find("overruns"), std::string::npos);
    }
    settle();
    mInterrupt.lateTick();  // the settled field left the task active
    mInterrupt.lateTick();
    // The true asks for a reset after reading. The number closing the first line therefore goes
    // from 1, the settled field, to 0 in the second text, and the overruns from 2 to 0.
    const std::string first = mTask.timeTestResult(true, true);
    EXPECT_EQ(first.rfind("\nFldTsk Time: Avg ", 0), 0u) << first;
    EXPECT_NE(first.find(", 1\n  Number of field overruns = 2"), std::string::npos) << first;
    const std::string second = mTask.timeTestResult(false, true);
    // The field timer and the overruns were reset by the first read.
    EXPECT_NE(second.find(", 0\n  Number of field overruns = 0"), std::string::npos) << second;
}

// The kernel alone: a frame that only records its locks, and phases that
// record themselves.
class LockLog : public CFieldFrameIF {
public:
    // The first boot load query is answered with done, so the very first field already leaves the
    // start-up pulse.
    int setStartUpState(int t) override { return t == 3 ? 2 : 1; }
    void lockAuxBusMutex() override { log.push_back("lockAux"); }
    void unlockAuxBusMutex() override { log.push_back("unlockAux"); }
    // Only position 2 holds an M/E. The result tells the task whether there is a lock to give
    // back. unlockME logs whatever number it gets, so releasing a position that was refused would
    // show up.
    bool lockME(int me) override {
        if (me != 2)
            return false;
        log.push_back("lockME2");
        return true;
    }
    void unlockME(int me) override { log.push_back("unlockME" + std::to_string(me)); }
    void lockKeyDropMutex() override { log.push_back("lockKeyDrop"); }
    void unLockKeyDropMutex() override { log.push_back("unLockKeyDrop"); }
    bool getResourceMutex(unsigned long) override {
        log.push_back("tryResource");
        return !resourceBusy;
    }
    void releaseResourceMutex() override { log.push_back("releaseResource"); }

    std::vector<std::string> log;
    bool resourceBusy = false;
};

class FieldPhasesTest : public testing::Test {
protected:
    void SetUp() override {
        mTask.init();
        ASSERT_TRUE(mTask.setFrame(&mFrame));
    }
    bool add(const char* name, eFieldBracket bracket, int order, CDeltaTimeLoop* timer = nullptr) {
        // The phase keeps the pointer and not a copy of the text, so name must live as long as the
        // phase can run; the tests pass string literals.
        return mTask.addPhase(
            name, bracket, order, [this, name] { mFrame.log.push_back(name); }, timer);
    }
    bool field() {
        mInterrupt.tick();
        return mTask.runField(mInterrupt);
    }

    CFieldRateTask mTask{"FieldRate", 12, 0, 100000, 1000, 5000, 5000};
    LockLog mFrame;
    HandInterrupt mInterrupt;
};

TEST_F(FieldPhasesTest, BracketsRunInTheFieldsOrderAroundTheLocks) {
    using B = eFieldBracket;
    CDeltaTimeLoop shared;
    // Registered out of order: a bracket runs by order, equal orders as
    // registered.
    ASSERT_TRUE(add("closing", B::kClosing, 10));
    ASSERT_TRUE(add("after", B::kAfterLocks, 10));
    ASSERT_TRUE(add("under", B::kUnderResource, 10));
    ASSERT_TRUE(add("inside2", B::kInsideLocks, 20, &shared));
    ASSERT_TRUE(add("inside1", B::kInsideLocks, 10, &shared));
    ASSERT_TRUE(add("before-b", B::kBeforeLocks, 10));
    ASSERT_TRUE(add("before-a", B::kBeforeLocks, 5));
    ASSERT_TRUE(add("before-c", B::kBeforeLocks, 10));
    // Order counts only within a bracket: 99 in kOpening still runs ahead of 5 in kBeforeLocks.
    ASSERT_TRUE(add("opening", B::kOpening, 99));

    // The names come back in running order, not in the order of registration. before-a with order
    // 5 moves to the front of its bracket, while before-b and before-c, both 10, keep their
    // places.
    const std::vector<std::string> names = {"opening",  "before-a", "before-b",
                                            "before-c", "inside1",  "inside2",
                                            "under",    "after",    "closing"};
    EXPECT_EQ(mTask.phaseNames(), names);

    // The first field announces the end of the start-up pulse, which is not of interest here.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(field());
    testing::internal::GetCapturedStdout();
    const std::vector<std::string> expected = {
        "opening",       "before-a",  "before-b",  "before-c",    "lockAux", "lockME2",
        "lockKeyDrop",   "inside1",   "inside2",   "tryResource", "under",   "releaseResource",
        "unLockKeyDrop", "unlockME2", "unlockAux", "after",       "closing",
    };
    EXPECT_EQ(mFrame.log, expected);
    // Two phases in a row under one timer are timed as one step.
    EXPECT_EQ(shared.count(), 1u);

    // A busy resource mutex skips only its own bracket.
    mFrame.log.clear();
    mFrame.resourceBusy = true;
    ASSERT_TRUE(field());
    // "tryResource" stays in the list, since the attempt is still made. Only the phase and the
    // release drop out.
    std::vector<std::string> skipped = expected;
    skipped.erase(std::find(skipped.begin(), skipped.end(), "under"));
    skipped.erase(std::find(skipped.begin(), skipped.end(), "releaseResource"));
    EXPECT_EQ(mFrame.log, skipped);
}

TEST_F(FieldPhasesTest, PhaseOrFrameGivenOnceTheTaskRunsIsRefused) {
    ASSERT_TRUE(add("early", eFieldBracket::kBeforeLocks, 10));
    testing::internal::CaptureStdout();
    // Running one field is what closes the registration; the task was never started on a thread
    // here.
    ASSERT_TRUE(field());
    testing::internal::GetCapturedStdout();

    testing::internal::CaptureStdout();
    // Order 5 would put this phase ahead of "early" if it were taken.
    EXPECT_FALSE(add("late", eFieldBracket::kBeforeLocks, 5));
    LockLog other;
    EXPECT_FALSE(mTask.setFrame(&other));
    // Null parts are enough here, because the phases are refused and so never run.
    CFramePhases frame(nullptr, nullptr, nullptr);
    EXPECT_FALSE(registerFramePhases(mTask, frame));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("late refused"), std::string::npos) << out;
    EXPECT_EQ(mTask.phaseNames(), std::vector<std::string>{"early"});

    mFrame.log.clear();
    ASSERT_TRUE(field());
    // The field still runs the phase it had and still uses the first frame, so nothing reaches the
    // log of the refused one.
    EXPECT_EQ(std::count(mFrame.log.begin(), mFrame.log.end(), "early"), 1);
    EXPECT_EQ(std::count(mFrame.log.begin(), mFrame.log.end(), "late"), 0);
    EXPECT_TRUE(other.log.empty());
}

// The task on its own thread: its start fixes the phases too.
TEST(FieldRateTaskThread, RefusesPhasesOnceStarted) {
    // There is one field interrupt per process, and the test takes it first. The task then cannot
    // make its own and runs no field, so the start alone must be what fixes the phases.
    ASSERT_TRUE(CWin32FieldInterrupt::createInstance());
    CWin32FieldInterrupt* other = CWin32FieldInterrupt::getInstance();
    CFieldRateTask task("FieldRate", 12, 0, 100000, 1000, 5000, 5000);
    task.init();
    testing::internal::CaptureStdout();
    CSignalingEvent started;
    ASSERT_TRUE(task.start(started));
    // The refusals below are tested only once the start has been signalled as complete.
    ASSERT_TRUE(started.blockUntilComplete());
    EXPECT_FALSE(task.addPhase("late", eFieldBracket::kAfterLocks, 10, [] {}));
    EXPECT_FALSE(task.setFrame(nullptr));
    CSignalingEvent stopped;
    task.stop(stopped);
    EXPECT_TRUE(stopped.blockUntilComplete());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(task.phaseNames().empty());
    // Made by the test, so deleted by it. Left in place, it would keep a later task from making
    // its own interrupt.
    delete other;
}

// The task on its own thread with the frame's real field interrupt.
TEST(FieldRateTaskThread, RunsFieldsFromTheFieldInterruptAndStopsCleanly) {
    // Declared before the task, so it is still there for any field the task's thread runs. Waiting
    // on it with a limit replaces guessing how long real fields take.
    CSyncEvent processed(false, false, nullptr);
    RecordingServices services;
    services.mpProcessed = &processed;
    CFieldRateTask task("FieldRate", 12, 0, 100000, 1000, 5000, 5000);
    task.init();
    registerPhases(task, services);

    testing::internal::CaptureStdout();
    CSignalingEvent started;
    ASSERT_TRUE(task.start(started));
    ASSERT_TRUE(started.blockUntilComplete());
    ASSERT_TRUE(processed.lock(5000));  // field 1 is processed
    ASSERT_TRUE(processed.lock(5000));  // and, fully operational, the next
    CSignalingEvent stopped;
    task.stop(stopped);
    EXPECT_TRUE(stopped.blockUntilComplete());
    // A further stop after the completed one must still report success.
    EXPECT_TRUE(task.stop());
    const std::string out = testing::internal::GetCapturedStdout();
    // The task made this interrupt itself, so after its stop neither the instance nor the global
    // pointer may remain.
    EXPECT_EQ(CWin32FieldInterrupt::getInstance(), nullptr);
    EXPECT_EQ(pTheFieldInterrupt, nullptr);
    EXPECT_NE(out.find("NV LOAD DONE EARLY"), std::string::npos);
    EXPECT_EQ(out.find("ERROR"), std::string::npos);
}

// Without a field interrupt nothing is processed, but start and stop still
// complete, and the interrupt someone else made is left alone.
TEST(FieldRateTaskThread, WithoutFieldInterruptStartsAndStopsWithoutFields) {
    ASSERT_TRUE(CWin32FieldInterrupt::createInstance());
    CWin32FieldInterrupt* other = CWin32FieldInterrupt::getInstance();
    RecordingServices services;
    CFieldRateTask task("FieldRate", 12, 0, 100000, 1000, 5000, 5000);
    task.init();
    registerPhases(task, services);

    testing::internal::CaptureStdout();
    CSignalingEvent started;
    ASSERT_TRUE(task.start(started));
    EXPECT_TRUE(started.blockUntilComplete());
    CSignalingEvent stopped;
    task.stop(stopped);
    EXPECT_TRUE(stopped.blockUntilComplete());
    EXPECT_TRUE(task.stop());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("could not create field interrupt object.\n"), std::string::npos);
    EXPECT_NE(out.find("ERROR: no field interrupt could be started!\n"), std::string::npos);
    // A start signalled as complete does not mean that fields run. This count and the two messages
    // above are what show the difference.
    EXPECT_EQ(services.mFields, 0);
    EXPECT_EQ(CWin32FieldInterrupt::getInstance(), other);
    // Without an interrupt of its own the task gives the same answer as one that has never run a
    // field.
    EXPECT_NE(task.timeTestResult(false, true).find("overruns not available"), std::string::npos);
    delete other;
}

// The frame's own steps over a built resource manager: one field by hand
// reaches the system container's field work.
class FieldRateFrameTest : public CoreFrameTest {};

TEST_F(FieldRateFrameTest, OneFieldReachesTheSystemSideThroughTheResourceManager) {
    CSysContainer* sys = mMgr->getSysContainer();
    ASSERT_NE(sys, nullptr);
    ASSERT_NE(sys->getTallyMgrPtr(), nullptr);
    ASSERT_NE(sys->getPBus2DeviceManager(), nullptr);
    ASSERT_NE(sys->getMachineManager(), nullptr);
    // The counters belong to a frame that has already been built, so the test keeps their starting
    // values and compares with those instead of zero.
    const unsigned long tally = sys->getTallyMgrPtr()->getCalcCount();
    const unsigned long pbus = sys->getPBus2DeviceManager()->getFieldCount();
    const unsigned long machine = sys->getMachineManager()->getFieldTicks();

    // Only the resource manager is real. The image store phase is not registered in this test,
    // just the frame's own phases.
    CFramePhases phases(nullptr, nullptr, mMgr.get());
    CFieldRateTask task("FieldRate", 12, 0, 100000, 1000, 5000, 5000);
    task.init();
    registerFramePhases(task, phases);
    HandInterrupt fi;
    testing::internal::CaptureStdout();
    fi.tick();
    ASSERT_TRUE(task.runField(fi));  // the first pulse field is processed
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(sys->getTallyMgrPtr()->getCalcCount(), tally + 1);
    EXPECT_EQ(sys->getPBus2DeviceManager()->getFieldCount(), pbus + 1);
    EXPECT_EQ(sys->getMachineManager()->getFieldTicks(), machine + 1);
    // The field let go of the resource mutex: another thread gets it at once.
    bool taken = false;
    // A mutex that lets its owner in again, as Windows mutexes do, would also be granted on this
    // thread if the field had kept it. Only another thread can tell.
    std::thread other([&] {
        taken = mMgr->getResourceMutex(0);
        if (taken)
            mMgr->releaseResourceMutex();
    });
    // The join comes before taken is read, so the plain bool needs no further protection.
    other.join();
    EXPECT_TRUE(taken);
}

TEST_F(FieldRateFrameTest, ResourceMutexHeldElsewhereIsOnlyTried) {
    CSyncEvent held(false, true, nullptr);
    CSyncEvent done(false, true, nullptr);
    // The two events form a handshake: held tells the test that the mutex is taken, and done tells
    // this thread to let go. The thread unlocks it itself because a mutex belongs to the thread
    // that locked it.
    std::thread holder([&] {
        // The acquisition side's mutex, shared by its name.
        CSyncMutex assign(false, "ResourceAssign Mutex");
        assign.lock(-1);
        held.setEvent();
        done.lock(-1);
        assign.unlock();
    });
    ASSERT_TRUE(held.lock(5000));
    EXPECT_FALSE(mMgr->getResourceMutex(0));
    // Coming back at all is the check. The holder lets go only after done is set on the next line,
    // so a waiting call would hang here.
    mMgr->doEMemOperation();  // skips, does not wait
    done.setEvent();
    // Joined before asking again, so that the release is certain to have happened.
    holder.join();
    EXPECT_TRUE(mMgr->getResourceMutex(0));
    mMgr->releaseResourceMutex();
}

}  // namespace

}  // namespace field_rate_task_test
