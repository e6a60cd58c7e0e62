#include "extctl/EditorInterpreter.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace editor_interpreter_test {

TEST(EditorInterpreter, HoldsOnePlainEnablePerLevelOffAtStart) {
    const CDeviceID device(0x20000000ul);
    CEditorInterpreter editor(nullptr, device, kSuite2);
    CEMemEnables& map = editor.getEnables();
    char text[48];
    EXPECT_EQ(std::string(map.getMutexName()),
              std::string("EnablesMutexEditor") + device.display(text));
    EXPECT_EQ(map.getSuiteID(), kSuite2);
    EXPECT_EQ(map.size(), static_cast<size_t>(CEMemLevelInfo::kLevels));
    EXPECT_FALSE(map.isAnyEnabled());
    EXPECT_EQ(map[kEMemLevelNoLevel], nullptr);
}

TEST(EditorInterpreter, ACommandEnablesExactlyTheLevelsItAddresses) {
    CEditorInterpreter editor(nullptr, CDeviceID(0x20000000ul), kSuite1);
    CEMemEnables& map = editor.getEnables();
    const std::array<eEMemLevels, 2> first{kEMemLevelME2Pri, kEMemLevelME4Sec};
    editor.enableCommandLevels(first);
    const std::array<eEMemLevels, 1> second{kEMemLevelEDpmProxySec};
    EXPECT_TRUE(map.isEnabled(kEMemLevelME2Pri));
    EXPECT_TRUE(map.isEnabled(kEMemLevelME4Sec));
    EXPECT_FALSE(map.isEnabled(kEMemLevelME1Pri));
    editor.enableCommandLevels(second);
    EXPECT_FALSE(map.isEnabled(kEMemLevelME2Pri));
    EXPECT_FALSE(map.isEnabled(kEMemLevelME4Sec));
    EXPECT_TRUE(map.isEnabled(kEMemLevelEDpmProxySec));
    editor.enableCommandLevels({});
    EXPECT_FALSE(map.isAnyEnabled());
}

}  // namespace editor_interpreter_test
