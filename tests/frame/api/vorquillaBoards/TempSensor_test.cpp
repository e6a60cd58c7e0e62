/*
 * Tests the temperature sensors with a fake whose reading is set by hand, from the state of one
 * sensor up to the monitor, the threshold dialog and the console menus. Thresholds and the lookup
 * of sensors by id belong to the process and not to an object, so the fixture saves the threshold
 * rows before each test and puts them back after it. A new reading changes a sensor's state only
 * when the sensor is updated, which the fake's read() does at once.
 */
#include "frame/api/vorquillaBoards/TempSensor.h"

#include <gtest/gtest.h>

#include "frame/api/ScriptedCallbacks.h"

#include <deque>
#include <sstream>

#include "core/MonitorRegistry.h"
#include "core/ScriptedMenu.h"
#include "runtime/menutree.h"

namespace temp_sensor_test {

namespace {

// A sensor whose reading the test sets.
class FakeSensor : public CVorqTempSensor {
public:
    explicit FakeSensor(sensorID id) : CVorqTempSensor(id) {}
    // The return value tells whether there is a reading; t is written either way.
    bool getSensorTemp(float& t) override {
        t = mReading;
        return mHasReading;
    }
    // Sets the reading and updates straight away, so tempStatus() can be checked on the next line.
    void read(float t) {
        mReading = t;
        mHasReading = true;
        updateSensorData();
    }
    float mReading = 0.0f;
    bool mHasReading = true;
};

// The thresholds table is the process's: each test gives back the rows it
// found.
class TempSensorTest : public testing::Test {
protected:
    // Saves the rows through a reader object, then starts capturing stdout.
    void SetUp() override {
        FakeSensor reader(-1);  // an id of no row: nothing is registered
        for (int id = 0; id < CVorqTempSensor::kMaxSensors; ++id) {
            // The four limits of a row run upward: cold to normal, normal to warm, warm to hot,
            // hot to too hot.
            float* t = mThresholds[id];
            reader.getSensorParms(static_cast<unsigned short>(id), t[0], t[1], t[2], t[3]);
        }
        // GoogleTest allows one stdout capture at a time, so tests in this fixture must not start
        // their own. TearDown() ends this one.
        testing::internal::CaptureStdout();
    }
    void TearDown() override {
        // Ends the capture and drops the text.
        testing::internal::GetCapturedStdout();
        const char* reason = nullptr;
        for (int id = 0; id < CVorqTempSensor::kMaxSensors; ++id)
            CVorqTempSensor::setThresholds(id, mThresholds[id], &reason);
    }

private:
    float mThresholds[CVorqTempSensor::kMaxSensors][4] = {};
};

TEST_F(TempSensorTest, StatesFollowThresholdsWithHysteresisOnTheWayDown) {
    // "MEA Board": 40 / 55 / 70 / 80.
    FakeSensor s(14);
    // The steps run in order on one sensor, since each state depends on the one before. Going up,
    // the reading must exceed the limit: 55.0 is still Normal, 55.1 is Warm. Going down, it must
    // fall more than 2 degrees below it: with the limit at 70, 68.0 stays Hot and 67.9 is Warm. A
    // large drop passes several states at once, as from 77.9 to 50.0.
    struct Step {
        float t;
        CTempSensor::tempState expect;
    } steps[] = {
        {40.0f, CTempSensor::kCold},   {40.1f, CTempSensor::kNormal}, {55.0f, CTempSensor::kNormal},
        {55.1f, CTempSensor::kWarm},   {71.0f, CTempSensor::kHot},    {69.0f, CTempSensor::kHot},
        {68.0f, CTempSensor::kHot},    {67.9f, CTempSensor::kWarm},   {80.5f, CTempSensor::kTooHot},
        {78.0f, CTempSensor::kTooHot}, {77.9f, CTempSensor::kHot},    {50.0f, CTempSensor::kNormal},
        {38.0f, CTempSensor::kNormal}, {37.9f, CTempSensor::kCold},
    };
    for (const Step& step : steps) {
        s.read(step.t);
        EXPECT_EQ(step.expect, s.tempStatus()) << step.t;
    }
}

TEST_F(TempSensorTest, NoReadingIsColdAndInvalid) {
    FakeSensor s(14);
    // Made Hot first, so that Cold afterwards can only come from the missing reading; mReading
    // still holds 75.
    s.read(75.0f);
    s.mHasReading = false;
    EXPECT_FALSE(s.updateSensorData());
    EXPECT_EQ(CTempSensor::kCold, s.tempStatus());

    // This sensor has no reading here: its temperature is -200, its normalised value is 0, and its
    // table row shows an error in place of a number.
    CVorqTempSensorCPU cpu;
    EXPECT_FALSE(cpu.sensor()->updateSensorData());
    EXPECT_EQ(-200.0f, cpu.sensor()->temperature());
    EXPECT_EQ(0.0f, cpu.sensor()->normalizedTempValue());
    CTempMonitor monitor;
    monitor.addSensor(cpu.sensor());
    std::string table;
    CTempMonitor::displaySensorDetails(&monitor, table);
    EXPECT_NE(std::string::npos, table.find("                      Cntl SBC    read   error\n"))
        << table;
}

TEST_F(TempSensorTest, TableRowsNamesAndNormalisation) {
    FakeSensor me(14);
    me.read(44.0f);
    // The reading is divided by the normal to warm limit: 44 / 55 = 0.8.
    EXPECT_FLOAT_EQ(0.8f, me.normalizedTempValue());
    FakeSensor dcdc(15);  // not normalised
    dcdc.read(90.0f);
    EXPECT_EQ(0.0f, dcdc.normalizedTempValue());
    EXPECT_STREQ("MED DC/DC DPM 0.9V", me.getSensorName(49));
    EXPECT_STREQ("Input 1-32 Board", me.getSensorName(50));
    EXPECT_STREQ("Modular IO 8 Board", me.getSensorName(66));
    EXPECT_STREQ("Image Store Video", me.getSensorName(80));
    // Ids run from 0 to 80. For 81 the name is a fixed text, and the thresholds are still filled
    // in, with 80 as the last one.
    EXPECT_STREQ("id too large", me.getSensorName(81));
    float th[4];
    me.getSensorParms(81, th[0], th[1], th[2], th[3]);
    EXPECT_EQ(80.0f, th[3]);
    me.getSensorParms(66, th[0], th[1], th[2], th[3]);
    EXPECT_EQ(70.0f, th[1]);
    // Constructing a sensor with a valid id makes it findable by that id; ids outside the table
    // give null.
    EXPECT_EQ(&me, CVorqTempSensor::getSensor(14));
    EXPECT_EQ(nullptr, CVorqTempSensor::getSensor(81));
    EXPECT_EQ(nullptr, CVorqTempSensor::getSensor(-1));
}

TEST_F(TempSensorTest, MonitorReportsWorstStateAndHighestNormalisedValue) {
    // With no sensors the monitor reports the lowest state and zero.
    CTempMonitor empty;
    EXPECT_EQ(CTempSensor::kCold, empty.tempStatus());
    EXPECT_EQ(0.0f, empty.normalizedTempValue());

    FakeSensor a(14), b(50);
    a.read(60.0f);  // Warm, 60/55
    b.read(70.0f);  // Hot, 70/40
    CTempMonitor monitor;
    monitor.addSensor(&a);
    monitor.addSensor(&b);
    // A null sensor still takes a place, so the count is 3.
    monitor.addSensor(nullptr);
    EXPECT_EQ(3, monitor.numSensors());
    EXPECT_EQ(CTempSensor::kHot, monitor.tempStatus());
    // The highest ratio wins, not the highest temperature as such: 70/40 is 1.75 against about
    // 1.09 for 60/55.
    EXPECT_FLOAT_EQ(70.0f / 40.0f, monitor.normalizedTempValue());
    float t;
    CTempSensor::tempState st;
    char *stateName = nullptr, *sensorName = nullptr;
    EXPECT_TRUE(monitor.sensorDetail(0, t, st, &stateName, &sensorName));
    EXPECT_STREQ("Warm", stateName);
    EXPECT_STREQ("MEA Board", sensorName);
    // Index 2 is the null entry, which fails but still sets a state name. Index 3 is past the end
    // and fails too.
    EXPECT_FALSE(monitor.sensorDetail(2, t, st, &stateName, &sensorName));
    EXPECT_STREQ("nullPtr", stateName);
    EXPECT_FALSE(monitor.sensorDetail(3, t, st, &stateName, &sensorName));
}

TEST_F(TempSensorTest, ThresholdsMustRiseByTheSpacing) {
    FakeSensor s(23);  // "MEB Board"
    const char* reason = nullptr;
    // 53 and 55 are only 2 apart where at least 3 is required, and the reason names that pair. The
    // next call fails the same way on 70 and 72.
    EXPECT_FALSE(CVorqTempSensor::setThresholds(23, {53, 55, 70, 80}, &reason));
    EXPECT_STREQ("cold2norm to close to norm2warm\n", reason);
    EXPECT_FALSE(CVorqTempSensor::setThresholds(23, {40, 55, 70, 72}, &reason));
    EXPECT_STREQ("warm2hot to close to hot2tooHot\n", reason);
    EXPECT_TRUE(CVorqTempSensor::setThresholds(23, {45, 55, 70, 80}, &reason));
    // 44 lies below the new first limit of 45, so the sensor is Cold.
    s.read(44.0f);
    EXPECT_EQ(CTempSensor::kCold, s.tempStatus());
    std::string text;
    // The status column shows the text passed in, not the sensor's own Cold state.
    CVorqTempSensor::addTempSensorData2String(23, text, 44.0f, "Updated");
    EXPECT_EQ(
        " 23              MEB Board    44.0 Updated      45.0      55.0     70.0       80.0\n",
        text);
}

TEST_F(TempSensorTest, ThresholdDialogChangesARowOrExplainsTheRefusal) {
    float th[4];
    // The replies are the sensor id, a yes, and then one for each of the four limits, where an
    // empty reply keeps the current value. 53 comes too close to 55, so the whole row stays as it
    // was.
    ScriptedCallbacks refused({"14", "y", "53", "", "", ""});
    // The dialog returns true even when it refuses the values.
    EXPECT_TRUE(CVorqTempSensor::changeThresholds(refused, nullptr));
    EXPECT_NE(std::string::npos,
              refused.mShown.find("cold2norm to close to norm2warm\n"
                                  "Thresholds must be spaced by at least 3.0\n"));
    FakeSensor s(14);
    s.getSensorParms(14, th[0], th[1], th[2], th[3]);
    EXPECT_EQ(40.0f, th[0]);

    // A capital Y is accepted as well. Only the first limit changes; the empty replies leave the
    // last at 80.
    ScriptedCallbacks changed({"14", "Y", "45", "", "", ""});
    EXPECT_TRUE(CVorqTempSensor::changeThresholds(changed, nullptr));
    EXPECT_NE(std::string::npos, changed.mShown.find("Modified Sensor Data\n\n"));
    s.getSensorParms(14, th[0], th[1], th[2], th[3]);
    EXPECT_EQ(45.0f, th[0]);
    EXPECT_EQ(80.0f, th[3]);

    ScriptedCallbacks tooLarge({"81"});
    EXPECT_TRUE(CVorqTempSensor::changeThresholds(tooLarge, nullptr));
    EXPECT_NE(std::string::npos,
              tooLarge.mShown.find("Sensor ID exceeds maximum allowed value of 80\n"));
}

TEST_F(TempSensorTest, BoardBranchMenusShowAndAdjustTheSensors) {
    FakeSensor board(14);
    board.read(44.0f);
    CVorqTempSensorCPU cpu;
    CTempMonitor monitor;
    monitor.addSensor(&board);
    monitor.addSensor(cpu.sensor());
    // The board code hangs these into its slot's branch.
    // Its own key: the frame console may hold other entries before it.
    const unsigned long branch = CMonitorRegistry::addSubMenu(0, "S1", "Slot 1", nullptr);
    ASSERT_NE(branch, CMenuTree::kBranchNone);
    CVorqTempSensor::addVorqTempSensorMenus(branch);
    // The monitor finds its branch by title. The next call names a title that does not exist, and
    // the menu must still work afterwards.
    monitor.addConsoleMenu("Slot 1");
    monitor.addConsoleMenu("No Such Slot");

    // The two closing x replies leave first the branch and then the console.
    ScriptedMenu menu;
    // Into the branch; show all; the monitor; adjust "MEA Board"; out.
    menu.mReplies = {"S1", "1", "3", "2", "14", "y", "45", "", "", "", "x", "x"};
    EXPECT_TRUE(menu.runMenu(CMonitorRegistry::getFrameConsole()));
    // This row was printed before the adjustment, so it still shows 40.0 as the first limit.
    EXPECT_NE(menu.mOut.find(" 14              MEA Board    44.0  Normal      40.0      55.0"),
              std::string::npos)
        << menu.mOut;
    EXPECT_NE(menu.mOut.find("                     MEA Board    44.0  Normal\n"),
              std::string::npos);
    EXPECT_NE(menu.mOut.find("                      Cntl SBC    read   error\n"),
              std::string::npos);
    EXPECT_NE(menu.mOut.find("Modified Sensor Data"), std::string::npos);
    float c2n, n2w, w2h, h2t;
    board.getSensorParms(14, c2n, n2w, w2h, h2t);
    EXPECT_EQ(c2n, 45.0f);
    EXPECT_EQ(n2w, 55.0f);
    // The menu registry outlives the test, so the entries are taken out again, the monitor's from
    // the branch first and then the branch itself.
    EXPECT_TRUE(CMonitorRegistry::deleteMenuNode(branch, "Temp Monitor"));
    EXPECT_TRUE(CMonitorRegistry::deleteMenuNode(CMenuTree::kBranchHead, "Slot 1"));
}

TEST_F(TempSensorTest, UpdatingAllSensorsIsBracketedInTheMonitoringLog) {
    FakeSensor s(7);
    // Set directly and not through read(), so the state can change only through
    // updateAllSensors(), which must find this sensor by its registration.
    s.mReading = 61.0f;
    CMonitorCallback::mDebugLog.setLoggingOn(true);
    CVorqTempSensor::updateAllSensors();
    EXPECT_EQ(s.tempStatus(), CTempSensor::kHot);
    std::ostringstream log;
    log << CMonitorCallback::mDebugLog;
    const std::string text = log.str();
    EXPECT_NE(text.find("--- CVorqTempSensor::updateAllSensors(), start"), std::string::npos)
        << text;
    EXPECT_NE(text.find("--- CVorqTempSensor::updateAllSensors(), done"), std::string::npos);
}

}  // namespace

}  // namespace temp_sensor_test
