// Frame-level status records that the frame's monitors keep and hand to
// the system state.
#pragma once

#include <cstdint>

struct FrameBoardStatus_tag {
    uint16_t boardID;
    uint8_t boardVersion;
    uint32_t status;  // 3 configured, 4 present but not configured, 0 otherwise
    uint8_t powerOK;
    const char* boardName;  // owned by the chassis information service
    const char* slotName;
    uint16_t tempState;
    float temperature;
};

struct FrameAlarmStatus_tag {
    uint16_t alarm1;
    uint16_t alarm2;
};

struct FrameEnvStatus_tag {
    uint16_t powerSupplies;  // bit i present, bit i+3 present but not OK
    uint8_t fansNormal;
    uint8_t temperatureNormal;
};
