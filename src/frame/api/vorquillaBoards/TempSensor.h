// Temperature sensors of the boards and power supplies: each derives a state
// from four thresholds with a hysteresis; a board's monitor reports the worst
// state and the highest normalised temperature of its sensors.
#pragma once

#include <string>

#include "runtime/menutree.h"

class CTempSensor {
public:
    enum tempState { kCold = 0, kNormal = 1, kWarm = 2, kHot = 3, kTooHot = 4 };
    static constexpr float kNoReading = -200.0f;
    // A falling temperature keeps its state until it is this far below the
    // threshold it crossed.
    static constexpr float kHysteresis = 2.0f;

    explicit CTempSensor(unsigned short id) : mId(id) {}
    virtual ~CTempSensor();

    virtual float normalizedTempValue() = 0;
    // False when there is no reading.
    virtual bool getSensorTemp(float& temperature) = 0;
    virtual void getSensorParms(unsigned short id, float& cold2norm, float& norm2warm,
                                float& warm2hot, float& hot2tooHot) = 0;
    virtual const char* getSensorName(unsigned short id) = 0;

    // Reads the sensor and derives its state; answers the valid flag.
    bool updateSensorData();
    bool sensorDetail(float& temperature, tempState& state, char** stateName, char** sensorName);
    tempState tempStatus() const { return mState; }
    unsigned short getSensorID() const { return mId; }
    float temperature() const { return mTemperature; }
    static const char* getStateName(tempState state);

protected:
    unsigned short mId;
    tempState mState = kCold;
    float mTemperature = kNoReading;
    bool mValid = false;
};

class CVorqTempSensor : public CTempSensor {
public:
    typedef int sensorID;
    static constexpr int kMaxSensors = 81;

    explicit CVorqTempSensor(sensorID id);
    ~CVorqTempSensor() override;

    float normalizedTempValue() override;
    void getSensorParms(unsigned short id, float& cold2norm, float& norm2warm, float& warm2hot,
                        float& hot2tooHot) override;
    const char* getSensorName(unsigned short id) override;

    static void updateAllSensors();
    // Null when no sensor of that ID exists.
    static CVorqTempSensor* getSensor(sensorID id);
    // Updates every registered sensor and lists those with a reading.
    static std::string displayAllSensors();
    static void addTempSensorTitle2String(std::string& text);
    static void addTempSensorData2String(unsigned short id, std::string& text, float temperature,
                                         const char* stateText);
    // Replaces a row's thresholds in memory; false (nothing changed) unless
    // they rise by at least kThresholdSpacing, with *reason the refusal.
    static constexpr float kThresholdSpacing = 3.0f;
    static bool setThresholds(sensorID id, const float (&thresholds)[4], const char** reason);
    // The console's threshold dialog; answers true.
    static bool changeThresholds(CMenuCallbacks& io, void*);
    static bool displayAllSensors(CMenuCallbacks& io, void*);
    // "Temp Show All" and "Temp Adjust Parms" under the board's branch.
    static void addVorqTempSensorMenus(unsigned long branch);

private:
    static CMenuCallback_T<CVorqTempSensor> mDisplayAllSensorsCB;
    static CMenuCallback_T<CVorqTempSensor> mChangeThresholdsCB;
};

class CTempSensorCPU {
public:
    // No reading in the simulated frame.
    bool getTemp(float& temperature);
};

class CVorqTempSensorCPU : public CTempSensorCPU, private CVorqTempSensor {
public:
    explicit CVorqTempSensorCPU(sensorID id = 2) : CVorqTempSensor(id) {}
    bool getSensorTemp(float& temperature) override { return getTemp(temperature); }
    CTempSensor* sensor() { return this; }
};

class CTempMonitor {
public:
    CTempMonitor() = default;
    ~CTempMonitor();
    CTempMonitor(const CTempMonitor&) = delete;
    CTempMonitor& operator=(const CTempMonitor&) = delete;

    // The sensor is not owned.
    bool addSensor(CTempSensor* sensor);
    unsigned short numSensors() const { return mCount; }
    // The highest state of the listed sensors; "Cold" when none.
    CTempSensor::tempState tempStatus() const;
    float normalizedTempValue() const;
    bool sensorDetail(unsigned short index, float& temperature, CTempSensor::tempState& state,
                      char** stateName, char** sensorName);
    static void displaySensorDetails(CTempMonitor* monitor, std::string& text);
    // The table of the monitor given as data; answers true.
    static bool displaySensorDetails(CMenuCallbacks& io, void* monitor);
    // "Temp Monitor" under the named branch, when it exists.
    void addConsoleMenu(const char* branchName);

private:
    struct Node {
        CTempSensor* sensor;
        Node* next;
    };
    unsigned short mCount = 0;
    Node* mFirst = nullptr;
    Node* mLast = nullptr;
    CMenuCallback_T<CTempMonitor> mMenuCallback;
};
