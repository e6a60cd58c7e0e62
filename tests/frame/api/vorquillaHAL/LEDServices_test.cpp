/*
 * Exercises the display, LED and boot switch code through its public calls and checks what each
 * leaves behind. The display text and the activity LED word are read through static getters, so
 * every step builds on what earlier calls left, and the order of calls in a test matters. The
 * switch test sets a raw value through ControllerBoardMiscStatus and reads the decoded choices
 * back from CSwitchServices.
 */
#include "frame/api/vorquillaHAL/LEDServices.h"

#include <gtest/gtest.h>

#include "frame/api/HardwareSupport/BoardCSR.h"
#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"
#include "frame/api/vorquillaHAL/SwitchServices.h"

namespace led_services_test {

namespace {

TEST(LEDServices, PostDisplayShowsItsStartUpTextThenCodes) {
    CLEDServices leds;
    EXPECT_EQ(CLEDServices::getPostDisplay(), "^TM^");
    CLEDServices second;  // the display is brought up once
    // A short string overwrites only the leading positions: "^TM^" becomes "ABM^".
    leds.PostDisplay("AB");
    EXPECT_EQ(CLEDServices::getPostDisplay(), "ABM^");
    // Numbers are limited to what four characters hold, so 12345 shows as 9999 and -5000 as -999.
    leds.PostDisplay(static_cast<short>(12345));
    EXPECT_EQ(CLEDServices::getPostDisplay(), "9999");
    leds.PostDisplay(static_cast<short>(-5000));
    EXPECT_EQ(CLEDServices::getPostDisplay(), "-999");
    leds.PostDisplay(static_cast<short>(7));
    EXPECT_EQ(CLEDServices::getPostDisplay(), "   7");
    leds.PostDisplay(static_cast<const char*>(nullptr));
    EXPECT_EQ(CLEDServices::getPostDisplay(), "   7");
    leds.PostDisplayClear();
    EXPECT_EQ(CLEDServices::getPostDisplay(), "    ");
}

TEST(LEDServices, ActivityLEDsAreOneWord) {
    CLEDServices leds;
    EXPECT_EQ(leds.getNActivityLEDs(), 0);
    leds.activityLEDOn(3);
    EXPECT_EQ(CLEDServices::activityLEDBitsGet(), 0x0008);
    leds.activityLEDOn(0);
    EXPECT_EQ(CLEDServices::activityLEDBitsGet(), 0x0009);
    leds.activityLEDOff(3);
    leds.activityLEDOn(16);  // no such LED
    EXPECT_EQ(CLEDServices::activityLEDBitsGet(), 0x0001);
    leds.faultLEDOn();
    leds.faultLEDOff();
    leds.setCrashDump(1);
}

TEST(SwitchServices, BootSwitchSelectsTheDumps) {
    struct Case {
        unsigned char value;
        bool crash, core;
    };
    // In these rows core follows bit 0x20 alone, while crash needs 0x10 with a zero low digit:
    // 0x31 selects core only.
    const Case cases[] = {{0x30, true, true},   {0x10, true, false},  {0x20, false, true},
                          {0x00, false, false}, {0x11, false, false}, {0x31, false, true}};
    CSwitchServices sw;
    for (const Case& c : cases) {
        ControllerBoardMiscStatus::bootSwitchSet(c.value);
        EXPECT_EQ(sw.readRotarySwitch(), c.value);
        EXPECT_EQ(sw.isCrashDumpSelected(), c.crash) << int(c.value);
        EXPECT_EQ(sw.isCoreDumpSelected(), c.core) << int(c.value);
    }
}

}  // namespace

}  // namespace led_services_test
