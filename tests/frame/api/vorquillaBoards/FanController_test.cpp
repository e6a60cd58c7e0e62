#include "frame/api/vorquillaBoards/FanController.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/api/ScriptedCallbacks.h"

namespace fan_controller_test {

namespace {

// A large-frame controller registered as the frame's, with fan readings a
// test can set.
class TestFans : public CFanControllerLargeFrame {
public:
    void reading(unsigned fan, unsigned long tach, bool good, fanStatus status) {
        mFans[fan].tachValue = tach;
        mFans[fan].tachReadGood = good;
        mFans[fan].current = status;
    }
};

class FanControllerTest : public testing::Test {
protected:
    void SetUp() override {
        mPrevious = CFanController::instanceGet();
        CFanController::instanceSet(&mFans);
    }
    void TearDown() override { CFanController::instanceSet(mPrevious); }

    std::string overrideWith(const char* text, unsigned short& value) {
        testing::internal::CaptureStdout();
        value = CFanController::manualSpeedOverride(text);
        return testing::internal::GetCapturedStdout();
    }
    std::vector<std::string> display() {
        std::vector<std::string> lines;
        unsigned line = 0;
        unsigned char text[120];
        while (mFans.stateDisplayLineGet(line, text, sizeof text) && lines.size() < 20)
            lines.push_back(reinterpret_cast<char*>(text));
        return lines;
    }

    TestFans mFans;
    CFanController* mPrevious = nullptr;
};

// Every speed step has its name; only other values are "custom".
TEST_F(FanControllerTest, OverrideKeysSetTheStepsAndNameThem) {
    struct Case {
        const char* text;
        unsigned short value;
        const char* name;
    };
    const Case cases[] = {{"0", 0x0000, "stopped"},     {"1", 0x0100, "minimum"},
                          {"2", 0x1FFF, "slow"},        {"3", 0x4FFF, "medium"},
                          {"4", 0xDFFF, "high"},        {"5", 0xFFFE, "maximum"},
                          {"0x1234", 0x1234, "custom"}, {"x", 0xFFFE, "maximum"}};
    for (const Case& c : cases) {
        unsigned short value = 0;
        const std::string out = overrideWith(c.text, value);
        EXPECT_EQ(value, c.value) << c.text;
        char expected[96];
        std::snprintf(expected, sizeof expected,
                      "Fan speed control: overridden (fan speed 0x%04x, %s)\n", c.value, c.name);
        EXPECT_EQ(out, expected) << c.text;
    }
    unsigned short value = 1;
    EXPECT_EQ(overrideWith("a", value), "Fan speed control: automatic\n");
    EXPECT_EQ(value, 0);
    EXPECT_EQ(CFanController::manualSpeedOverride(nullptr), 0);
    EXPECT_EQ(CFanController::fanSpeedNameGet(0x4FFE), std::string("custom"));
}

TEST_F(FanControllerTest, NoControllerNoOverride) {
    CFanController::instanceSet(nullptr);
    EXPECT_EQ(CFanController::manualSpeedOverride("3"), 0);
    EXPECT_EQ(overrideFanSpeed("3"), 0);
}

TEST_F(FanControllerTest, NamesOutsideTheTablesAreUnknown) {
    EXPECT_STREQ(CFanController::fanStatusNameGet(2), "fast");
    EXPECT_STREQ(CFanController::fanStatusNameGet(7), "unknown");
    EXPECT_STREQ(CFanController::fanStatusNameGet(-1), "unknown");
    EXPECT_STREQ(CFanController::stateNameGet(3), "present and running");
    EXPECT_STREQ(CFanController::stateNameGet(4), "unknown");
}

TEST_F(FanControllerTest, ReadingsNeedAGoodTachometer) {
    EXPECT_EQ(mFans.fanCountGet(), 1);
    mFans.reading(0, 2400, false, CFanController::kFanRunningOk);
    EXPECT_EQ(mFans.fanRPMGet(0), 0ul);
    mFans.reading(0, 2400, true, CFanController::kFanRunningOk);
    EXPECT_EQ(mFans.fanRPMGet(0), 2400ul);
    EXPECT_EQ(mFans.fanStatusGet(0), CFanController::kFanRunningOk);
    EXPECT_EQ(mFans.fanStatusGet(1), CFanController::kFanNotPresent);  // beyond the count
    EXPECT_EQ(mFans.fanRPMGet(1), 0ul);
}

TEST_F(FanControllerTest, StartsInStartUpAndFindsNoTray) {
    EXPECT_EQ(mFans.currentStateGet(), CFanController::kSystemStartup);
    EXPECT_EQ(mFans.fanSpeedGet(), 0xFFFE);
    EXPECT_EQ(mFans.getIdealFanSpeed(), 0xDFFF);
    mFans.runStateHandler();  // the start delay is over at once; no fan board
    EXPECT_EQ(mFans.currentStateGet(), CFanController::kFanTrayNotPresent);
    mFans.newStateTransition(CFanController::kPresentRunning);
    testing::internal::CaptureStdout();
    mFans.runStateHandler();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Fan Tray removed\n");
    EXPECT_EQ(mFans.currentStateGet(), CFanController::kFanTrayNotPresent);
}

TEST_F(FanControllerTest, StatusDisplayLineByLine) {
    mFans.reading(0, 1800, true, CFanController::kFanSlow);
    std::vector<std::string> lines = display();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Fan Controller state: 1 fans, board not present\n");
    EXPECT_EQ(lines[1], "State: system startup (0), desired fan speed 0xfffe, maximum\n");
    EXPECT_EQ(lines[2], "Last applied speed control value: 0x00\n");
    EXPECT_EQ(lines[4], "fan value read fan stat    fan stat   \n");
    EXPECT_EQ(lines[6], "  1  1800 good slow        unknown    \n");
    EXPECT_EQ(lines[7], "\n");

    unsigned short value = 0;
    overrideWith("3", value);
    lines = display();
    EXPECT_EQ(lines[1], "Fan speed control: overridden (fan speed 0x4fff, medium)\n");
    EXPECT_EQ(lines[2], "\n");
}

TEST(FanControllerKinds, TheSmallFrameHasThreeOrFourFans) {
    CFanControllerSmallFrame small;
    EXPECT_TRUE(small.fanCountGet() == 3 || small.fanCountGet() == 4);
    EXPECT_EQ(small.getIdealFanSpeed(), 0x4FFF);
    EXPECT_FALSE(small.fanBoardIsPresent());
    EXPECT_TRUE(small.fanBoardFansAllSet(0x100));
}

}  // namespace

}  // namespace fan_controller_test
