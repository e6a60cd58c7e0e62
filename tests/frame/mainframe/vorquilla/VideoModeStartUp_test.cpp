// Whole-program test: the video mode chosen in the start-up menu is the one
// the frame's video reference reports.
#include <gtest/gtest.h>

#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"

namespace video_mode_start_up_test {

namespace {

using framesim::FrameSim;

class FrameSimVideoMode : public framesim::FrameSimDiskTest {};

TEST_F(FrameSimVideoMode, TheChosenModeIsTheOperatingMode) {
    struct Case {
        const char* menuNumber;
        const char* lineRate;  // the stored line-rate code the chassis starts from
        const char* mode;      // operating mode and reference sync on the console
    };
    const Case cases[] = {
        {"1", "eeprom linerate = 0x83\n", "Frame Op Mode 525i 29.97Hz : Ref Sync 525i 29.97Hz\n"},
        {"2", "eeprom linerate = 0x86\n", "Frame Op Mode 625i 25Hz : Ref Sync 625i 25Hz\n"},
        {"3", "eeprom linerate = 0x421\n", "Frame Op Mode 720p 59.94Hz : Ref Sync 720p 59.94Hz\n"},
        {"6", "eeprom linerate = 0x484\n", "Frame Op Mode 1080i 25Hz : Ref Sync 1080i 25Hz\n"},
        {"8", "eeprom linerate = 0x4a4\n", "Frame Op Mode 1080p 50Hz : Ref Sync 1080p 50Hz\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menuNumber);
        FrameSim sim(mDisk, {"-config"});
        ASSERT_TRUE(sim.started());
        ASSERT_TRUE(sim.waitFor("[6] 1080i - 50Hz\n> ")) << sim.out();
        sim.send(c.menuNumber);
        ASSERT_TRUE(sim.waitFor(c.lineRate, 0, framesim::kStartUpMs)) << sim.out();
        ASSERT_TRUE(sim.waitFor(c.mode, 0, framesim::kStartUpMs)) << sim.out();
        EXPECT_EQ(sim.out().find("Frame Op Mode 1080i 29.97Hz"), std::string::npos) << sim.out();
    }
}

}  // namespace

}  // namespace video_mode_start_up_test
