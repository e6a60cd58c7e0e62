#include "frame/api/vorquillaBoards/TempSensor.h"

// The simulated frame has no boards and so no sensors yet.

void CVorqTempSensor::updateAllSensors() {}

CVorqTempSensor* CVorqTempSensor::getSensor(sensorID) {
    return nullptr;
}

std::string CVorqTempSensor::displayAllSensors() {
    return std::string();
}
