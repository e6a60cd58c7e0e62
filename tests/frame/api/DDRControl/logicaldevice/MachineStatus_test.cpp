#include "frame/api/DDRControl/logicaldevice/MachineStatus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace machine_status_test {

TEST(MachineStatus, TransportStatusBitsAndGangCommands) {
    EXPECT_TRUE(isShuttle(0x20));
    EXPECT_TRUE(isJog(0x10));
    EXPECT_FALSE(isVariable(0x10));
    EXPECT_TRUE(isReverse(0x3C) && isVariable(0x3C) && isJog(0x3C) && isShuttle(0x3C));
    EXPECT_FALSE(isReverse(0xFB) || isVariable(0xF7) || isJog(0xEF) || isShuttle(0xDF));

    const int gang[] = {12, 13, 14, 15, 18, 19, 29};
    for (int e = 0; e <= 40; ++e) {
        const bool want = std::find(std::begin(gang), std::end(gang), e) != std::end(gang);
        EXPECT_EQ(isEventSwitcherGangCommand(static_cast<eMachineCtrlEventID>(e)), want) << e;
    }
}

}  // namespace machine_status_test
