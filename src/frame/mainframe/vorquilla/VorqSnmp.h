// The SNMP agent interface of the frame. The monitors hand it their values;
// no agent stands behind it in this system, so nothing is stored.
#pragma once

#include <string>

#include "frame/api/vorquillaBoards/FanController.h"
#include "frame/api/vorquillaBoards/TempSensor.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"

// Carries the raw board state; the frame's board monitor passes info.boardState here.
typedef int boardStateNum;

class CVorqSnmp {
public:
    typedef CVorquillaChassis::eHwLineRateCode eHwLineRateCode;
    // The frame casts a chassis name tag straight to this type, so these numbers must stay in step
    // with that tag's values.
    enum TagSelector { kSystemName = 1, kLocation = 2, kAssetTag = 3, kModelName = 4 };

    // Null is harmless to callers that use the class name, since the functions below are static
    // and need no object.
    static CVorqSnmp* getInstance() { return nullptr; }

    static bool init() { return false; }
    static bool setFrameStatus(int) { return false; }
    static bool setFanGlobalStatus(CFanController::FanControllerState, bool) { return false; }
    static bool sendTrapsFanGlobalStatus(CFanController::FanControllerState, bool) { return false; }
    static bool setVideoInfo(bool, bool) { return false; }
    static bool setSystemLineRate(eHwLineRateCode) { return false; }
    static bool setRefLineRate(eHwLineRateCode) { return false; }
    static bool setTemperatureStatus(CTempSensor::tempState) { return false; }
    static bool setTempSensorCount(int) { return false; }
    static bool setTempSensorValue(int, int, CTempSensor::tempState) { return false; }
    static bool setTempSensorName(int, const char*) { return false; }
    static bool setModuleCount(int) { return false; }
    // The first argument counts the slots that answered, so it can be lower than the slot number.
    static bool setModuleInfo(int, const char*, const char*, const char*, int, int, const char*,
                              const char*, boardStateNum, const char*) {
        return false;
    }
    static bool setFanCount(int) { return false; }
    static bool setFanDescription(int, const char*) { return false; }
    // The fan monitor sends 1 for a failed fan, 2 for a working one and 3 for one that is missing
    // or unread.
    static bool setFanStatus(int, int) { return false; }
    static bool setPsuCount(int) { return false; }
    // The frame sends 1 for good, 2 for faulty, 3 for absent and 4 for unread.
    static bool setPsuStatus(int, int, const char*) { return false; }
    static bool setPsuDescription(int, const char*) { return false; }
    static bool setIpCount(int) { return false; }
    static bool setIpType(int, int) { return false; }
    // The order is address, mask, gateway; all three have one type, so the compiler cannot catch a
    // swap.
    static bool setIpInfo(int, unsigned long, unsigned long, unsigned long) { return false; }
    static bool setCommunityName(const char*) { return false; }
    static const char* getCommunityName() { return ""; }
    static bool setTrapAddr(int, unsigned long) { return false; }
    static unsigned long getTrapAddr(int) { return 0; }
    static bool isRunning() { return false; }
    static bool isEnabled() { return false; }
    static bool enable(bool) { return false; }
    static bool fakeFail(char*) { return false; }
    static bool setTag(TagSelector, std::string) { return false; }
    static std::string getTag(TagSelector) { return std::string(); }

    // The two SNMP values of a line-rate code; unknown codes give 1, 1.
    static void lineRateToSnmp(eHwLineRateCode code, int* first, int* second);

    // The code is a plain int so that the closing row can hold -1.
    struct LineRateRow {
        int code;
        int first;
        int second;
    };
    static const LineRateRow mcLinerateToSnmp[];
};
