#include "frame/mainframe/vorquilla/VorquillaFrame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "InProcessFrame.h"
#include "core/Agent.h"
#include "frame/api/vorquillaBoards/FanController.h"
#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaBoards/SyncGenServicesVorquilla.h"
#include "frame/api/vorquillaHAL/ChassisInfoServices.h"
#include "frame/api/vorquillaHAL/MainHal.h"
#include "panellink/ListItems.h"
#include "runtime/SecFrames.h"
#include "system/MainFrame.h"
#include "system/SysResourceMgr.h"

namespace vorquilla_frame_test {

namespace {

VidSyncStatus_tag status(unsigned short code) {
    VidSyncStatus_tag s{};
    CVideoReference().videoStatusInit(s, code);
    return s;
}

// The agent's status messages are the process's: a test counts those given
// since it began.
class StatusMessages {
public:
    unsigned count() const { return last().count - mBase; }
    CAgent::StatusMessage last() const { return CAgent::getInstance()->getLastStatusMessage(); }

private:
    unsigned mBase = CAgent::getInstance()->getLastStatusMessage().count;
};

// A fan tray in the process's tray's place while the object lives.
class ScopedFans {
public:
    explicit ScopedFans(CFanController& fans) : mPrevious(CFanController::instanceGet()) {
        CFanController::instanceSet(&fans);
    }
    ~ScopedFans() { CFanController::instanceSet(mPrevious); }
    ScopedFans(const ScopedFans&) = delete;
    ScopedFans& operator=(const ScopedFans&) = delete;

private:
    CFanController* mPrevious;
};

// A running fan tray whose fans a test sets.
class RunningFans : public CFanControllerLargeFrame {
public:
    RunningFans() { newStateTransition(kPresentRunning); }
    bool fanBoardIsPresent() override { return true; }
    void set(fanStatus status) { mFans[0].current = status; }
};

// A tray that is not there.
class MissingFans : public CFanControllerLargeFrame {
public:
    MissingFans() { newStateTransition(kFanTrayNotPresent); }
};

// The frame's fan warnings start again after a pass with every fan
// running, as a test found them.
void fansBackToNormal(CVorquillaFrame* frame) {
    RunningFans fans;
    ScopedFans scoped(fans);
    fans.set(CFanController::kFanRunningOk);
    frame->monitorFanStatus(nullptr);
}

}  // namespace

TEST(VorquillaFrame, CreateIsASingletonWithThreeMonitorsAndPrototypes) {
    CVirtualFrame* frame = CVirtualFrame::create();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(CVirtualFrame::create(), frame);
    ASSERT_EQ(frame->getMonitorCallbacks().size(), 3u);
    std::vector<unsigned short> periods;
    for (CMonitorCallback* c : frame->getMonitorCallbacks())
        periods.push_back(c->getTimeoutThreshold());
    EXPECT_EQ(periods, (std::vector<unsigned short>{2000, 2050, 500}));
    EXPECT_NE(CVirtualFrame::findBranch("Debug"), CMenuTree::kBranchNone);

    // Every list ID has its prototype; a second one is refused.
    CListItemFactory* factory = CListItemFactory::getInstance();
    for (unsigned long id : {1ul, 2ul, 11ul, 20ul, 27ul, 30ul, 41ul}) {
        CListItem* fresh = factory->getNewListItem(id);
        ASSERT_NE(fresh, nullptr) << id;
        EXPECT_EQ(static_cast<unsigned long>(fresh->getListIDType()), id);
        delete fresh;
    }
    CListItemName* dup = new CListItemName();
    EXPECT_EQ(factory->registerListItem(*dup), 1);
    delete dup;
}

TEST(VorquillaFrame, LineRatesAndModeTexts) {
    EXPECT_EQ(CVorquillaFrame::secFramesLineRate(48), 48);
    EXPECT_EQ(CVorquillaFrame::secFramesLineRate(25), 25);
    EXPECT_EQ(CVorquillaFrame::secFramesLineRate(60), 60);
    EXPECT_EQ(CVorquillaFrame::secFramesLineRate(999), 60);
    EXPECT_EQ(CVorquillaFrame::videoModeText(status(1024)), "1080i 29.97Hz");
    EXPECT_EQ(CVorquillaFrame::videoModeText(status(1156)), "1080i 25Hz");
    EXPECT_EQ(CVorquillaFrame::videoModeText(status(131)), "525i 29.97Hz");
    EXPECT_EQ(CVorquillaFrame::videoModeText(status(1185)), "720p 60Hz");
    EXPECT_EQ(CVorquillaFrame::videoModeText(status(1236)), "1080sf 24Hz");
    // A code that is not recognised has no line standard text and no table read.
    VidSyncStatus_tag odd = status(0x7FF);
    odd.refType = kRefTypeUnknown;
    odd.scanType = 7;
    EXPECT_EQ(CVorquillaFrame::videoModeText(odd), " 499.5Hz");
}

namespace {

// The started application runs in a child process of its own
// (inChildProcess), stopped before the child leaves.
void applicationStart() {
    CSysResourceMgr::setPanelPorts(0, 0);  // never the frame's own ports
    CVideoReference::smlineRate = 8;       // the mode chosen at start-up: 1080i 59.94
    inprocessframe::StopAtEnd stop;
    CVorquillaFrame* frame = static_cast<CVorquillaFrame*>(CVirtualFrame::create());
    inprocessframe::startedFrame() = frame;
    ASSERT_TRUE(frame->startControlProc());
    CSecFrames::setLineRate(25);
    testing::internal::CaptureStdout();
    frame->startTheApplication(false);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("creating FieldRateTask."), std::string::npos);
    EXPECT_NE(out.find("Field rate task has started."), std::string::npos);
    ASSERT_NE(frame->getMainFrame(), nullptr);
    EXPECT_EQ(CSecFrames::getLineRate(), 60);  // 1080i 59.94: frame rate 60
    ASSERT_NE(pTheHal, nullptr);
    EXPECT_EQ(pTheHal->getRefType(), kHalRef1080i);
    EXPECT_NE(CVirtualFrame::findBranch("DebugNetwork"), CMenuTree::kBranchNone);
    EXPECT_NE(CVirtualFrame::findBranch("DebugStillStore"), CMenuTree::kBranchNone);

    // The timing analyzer: a locked 1080i source with no offset.
    CSyncGenServicesVorquilla::simSetAnalyzer(0x8000 | 1024, 0, 0);
    frame->monitorTimingAnalyzer();
    CSysResourceMgr* rm = frame->getMainFrame()->getResourceMgr();
    EXPECT_EQ(rm->getSystemState().timingAnalyzer,
              "Format\t1080i/sf 29/30\nHoriz\t-0.000 \265Sec\nVert\t   0 lines");
    // v past half the frame: the source leads.
    CSyncGenServicesVorquilla::simSetAnalyzer(0x8000 | 1024, 100, 1124 / 2 + 1);
    frame->monitorTimingAnalyzer();
    EXPECT_EQ(rm->getSystemState().vOffset, 1124 - (1124 / 2 + 1));
    EXPECT_GT(rm->getSystemState().hOffset, 0.0f);
    CSyncGenServicesVorquilla::simSetAnalyzer(0, 0, 0);
    frame->monitorTimingAnalyzer();
    EXPECT_EQ(rm->getSystemState().timingAnalyzer.rfind("Format\tNot Present\n", 0), 0u);

    // The start-up loads post their own status lines as they finish, the
    // last one ("SWITCHER FULLY OPERATIONAL") before the frame is marked
    // fully operational; wait for that, so that the announcement is the
    // last one. The bound only ends a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!frame->isFullyOperational() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(frame->isFullyOperational());
    ASSERT_EQ(rm->getSystemState().statusMessage, "SWITCHER FULLY OPERATIONAL");

    // The first video pass announces the standard.
    testing::internal::CaptureStdout();
    frame->monitorVideoStatus(rm);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Frame Op Mode 1080i 29.97Hz : Ref Sync 1080i 29.97Hz"), std::string::npos);
    EXPECT_EQ(rm->getSystemState().statusMessage,
              "Frame Op Mode 1080i 29.97Hz : Ref Sync 1080i 29.97Hz");
    // Unchanged: no second announcement. The frame's own threads may print
    // meanwhile.
    const unsigned posted = rm->getSystemState().statusMessages;
    testing::internal::CaptureStdout();
    frame->monitorVideoStatus(rm);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("Frame Op Mode"), std::string::npos);
    EXPECT_EQ(rm->getSystemState().statusMessages, posted);
}

}  // namespace

TEST(VorquillaFrame, ApplicationStartAddsDebugMenusAndAppliesTheRate) {
    inprocessframe::inChildProcess(&applicationStart);
}

TEST(VorquillaFrame, FanTrayMissingWarnsEverySeventhPass) {
    CVorquillaFrame* frame = static_cast<CVorquillaFrame*>(CVirtualFrame::create());
    const StatusMessages messages;
    testing::internal::CaptureStdout();
    {
        MissingFans fans;
        ScopedFans scoped(fans);
        for (int i = 0; i < 6; ++i)
            frame->monitorFanStatus(nullptr);
        EXPECT_EQ(messages.count(), 0u);
        frame->monitorFanStatus(nullptr);
        CAgent::StatusMessage m = messages.last();
        EXPECT_EQ(messages.count(), 1u);
        EXPECT_EQ(m.text, "*CHASSIS FAN TRAY NOT PRESENT");
        EXPECT_EQ(m.priority, 2);
        EXPECT_EQ(m.seconds, 120);
        EXPECT_EQ(m.suite, 2);
        for (int i = 0; i < 7; ++i)
            frame->monitorFanStatus(nullptr);
        EXPECT_EQ(messages.count(), 2u);
        EXPECT_EQ(messages.last().priority, 1);
    }
    fansBackToNormal(frame);
    testing::internal::GetCapturedStdout();
}

TEST(VorquillaFrame, AFailedFanIsReportedAfterTenPasses) {
    CVorquillaFrame* frame = static_cast<CVorquillaFrame*>(CVirtualFrame::create());
    RunningFans fans;
    ScopedFans scoped(fans);
    const StatusMessages messages;
    testing::internal::CaptureStdout();
    fans.set(CFanController::kFanRunningOk);
    frame->monitorFanStatus(nullptr);
    EXPECT_EQ(frame->getEnvStatus().fansNormal, 1);

    fans.set(CFanController::kFanStopped);
    for (int i = 0; i < 10; ++i)
        frame->monitorFanStatus(nullptr);
    EXPECT_EQ(frame->getEnvStatus().fansNormal, 0);
    EXPECT_EQ(messages.count(), 0u);
    frame->monitorFanStatus(nullptr);
    CAgent::StatusMessage m = messages.last();
    EXPECT_EQ(messages.count(), 1u);
    EXPECT_EQ(m.text, "*CHASSIS: 1 FAN FAILED");
    EXPECT_EQ(m.priority, 2);
    EXPECT_EQ(m.seconds, 120);
    for (int i = 0; i < 11; ++i)
        frame->monitorFanStatus(nullptr);
    EXPECT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.last().priority, 1);

    // A fast fan still cools.
    fans.set(CFanController::kFanFast);
    frame->monitorFanStatus(nullptr);
    EXPECT_EQ(frame->getEnvStatus().fansNormal, 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("CHASSIS: 1 FAN FAILED\n"), std::string::npos);
}

TEST(VorquillaFrame, TemperatureWarningsAndAllClear) {
    CVorquillaFrame* frame = static_cast<CVorquillaFrame*>(CVirtualFrame::create());
    CChassisInfoServices info;
    ChassisStatusInformationType found{};
    const bool hasChassis = info.getChassisStatus(found);
    const StatusMessages messages;
    testing::internal::CaptureStdout();
    info.setChassisTemp(80.0f, CTempSensor::kTooHot);
    frame->monitorTemperatureState();
    frame->monitorTemperatureState();
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_TRUE(ControllerBoardMiscStatus::overTempLEDGet());
    frame->monitorTemperatureState();
    CAgent::StatusMessage m = messages.last();
    EXPECT_EQ(m.text, "*CHASSIS TEMPERATURE TOO HOT -- CONSIDER SHUTDOWN");
    EXPECT_EQ(m.priority, 2);
    for (int i = 0; i < 3; ++i)
        frame->monitorTemperatureState();
    EXPECT_EQ(messages.count(), 2u);
    EXPECT_EQ(frame->getEnvStatus().temperatureNormal, 0);

    info.setChassisTemp(30.0f, CTempSensor::kNormal);
    frame->monitorTemperatureState();
    m = messages.last();
    EXPECT_EQ(m.text, "CHASSIS TEMPERATURE NORMAL");
    EXPECT_EQ(m.priority, 0);
    EXPECT_FALSE(ControllerBoardMiscStatus::overTempLEDGet());
    EXPECT_EQ(frame->getEnvStatus().temperatureNormal, 1);
    std::string out = testing::internal::GetCapturedStdout();
    // The console report is printed once per hot period.
    size_t first = out.find("Verify cooling fan operation and unobstructed airflow");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(out.find("Verify cooling", first + 1), std::string::npos);
    // The frame chassis's temperature as the test found it.
    if (hasChassis) {
        testing::internal::CaptureStdout();
        info.setChassisTemp(found.temperature,
                            static_cast<CTempSensor::tempState>(found.tempState));
        frame->monitorTemperatureState();
        testing::internal::GetCapturedStdout();
    }
}

}  // namespace vorquilla_frame_test
