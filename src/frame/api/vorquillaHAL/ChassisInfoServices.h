// Board, fan, power-supply and chassis status as the frame's monitors read
// them.
#pragma once

#include <string>

#include "frame/api/vorquillaBoards/TempSensor.h"

typedef int eSlotID;
enum ePhysicalMEId : int;

struct BoardStatusInformationType {
    const char* boardDescription;
    unsigned short boardID;
    unsigned char version;
    bool present;
    bool powerOK;
    eSlotID slotID;
    const char* stateText;
    bool pcieLinkUp;
    const char* slotLabel;
    CTempSensor::tempState tempState;
    float temperature;  // normalised
    void* moduleList;   // the board's modules; null when it has none
    int boardState;     // 0 absent, 1 configured, 2 present but not configured
};

struct FanStatusInformationType {
    bool present;
    bool working;
    unsigned speedRPM;
};

struct PowerSupplyStatusInformationType {
    bool present;
    bool ok;
};

struct ChassisStatusInformationType {
    float temperature;
    CTempSensor::tempState tempState;
    const char* tempStateName;
};

class CChassisInfoServices {
public:
    static constexpr int kNumSlots = 25;

    // Slots 0-24; false outside.
    bool getBoardStatus(eSlotID slot, BoardStatusInformationType& info);
    const char* slotNameLong(eSlotID slot);
    unsigned short getNFans();
    bool getFanStatus(unsigned short fan, FanStatusInformationType& info);
    unsigned short getNPowerSupplies();
    bool getPowerSupplyStatus(unsigned short supply, PowerSupplyStatusInformationType& info);
    void adjustChassisFanSpeed() {}
    void setChassisTemp(float temperature, CTempSensor::tempState state);
    bool getChassisStatus(ChassisStatusInformationType& info);
    // Whether an IOX board is configured on an M/E slot; this frame has none.
    bool isIOXConfigured(int /*physicalME*/) const { return false; }

    // Engineering login password, kept by config/EngineeringPassword (a
    // setting, VFRAME_EIC_PASSWORD). getEICPassword answers true and the
    // stored text.
    // The chassis system name (at most 16 characters), which the frame
    // name follows. Held by the process until the chassis store exists.
    static constexpr size_t kSystemNameLength = 16;
    void setSystemName(const std::string& name);
    bool getSystemName(std::string& name);

    bool getEICPassword(std::string& text);
    void setEICPassword(const std::string& text);
    bool verifyEICPassword(const std::string& text);
    // The stored detected line rate and reference input. Until the frame
    // keeps its non-volatile store, the simulator's stored line rate is the
    // video mode chosen at start-up (false when none is), and the reference
    // input is analog.
    bool getLineRateDetected(unsigned short& code);
    bool setLineRateDetected(unsigned short code);
    bool getReferenceInput(unsigned short& input);
    template <class E>
    bool getReferenceInput(E& input) {
        unsigned short value = 0;
        bool ok = getReferenceInput(value);
        if (ok)
            input = static_cast<E>(value);
        return ok;
    }

    // A simulated board configured in a slot (board id; 0 empties it).
    static void simSetBoard(eSlotID slot, unsigned short boardId);

    // Boards configured in their slots (board status: present, configured,
    // the board id).
    bool isMEConfigured(ePhysicalMEId me);
    bool isIOXConfigured(ePhysicalMEId) { return false; }
    bool isImageStoreConfigured();

    // The simulator has no processor to reset: the request is reported and
    // the process goes on.
    void resetMainCPU();
};
