// Temperature sensors of the boards, by sensor ID.
#pragma once

#include <string>

class CTempSensor {
public:
    enum tempState { kCold = 0, kNormal = 1, kWarm = 2, kHot = 3, kTooHot = 4 };

    virtual ~CTempSensor() {}
    // True with the reading, its state and names when the sensor has data.
    virtual bool sensorDetail(float& value, tempState& state, char** stateName,
                              char** sensorName) = 0;
};

class CVorqTempSensor : public CTempSensor {
public:
    typedef int sensorID;
    static constexpr int kMaxSensors = 81;

    static void updateAllSensors();
    // Null when no sensor of that ID exists.
    static CVorqTempSensor* getSensor(sensorID id);
    static std::string displayAllSensors();
};
