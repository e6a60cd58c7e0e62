// The HAL's view of the frame as a whole: counts, identity and network
// address, status records of boards, fans and power supplies, the fan speed
// loop and the boot switch. Everything shared lives at class or file level,
// so any number of these objects may exist.
#pragma once

#include <cstdint>
#include <string>

#include "frame/api/vorquillaBoards/TempSensor.h"
#include "ids/FrameDimensions.h"
#include "ids/IdTypes.h"

typedef int eSlotID;

// What the boot switch of the controller board selects.
class CBootSwitchIF {
public:
    typedef int bootSwFcnSelection_t;

    virtual bool bootSwitchFcnSelected(bootSwFcnSelection_t selector) const = 0;
    virtual void bootSwitchBootTimeValueSave() const = 0;
    virtual ~CBootSwitchIF() {}
    virtual uint8_t bootSwitchBootTimeValueGet() const = 0;
    virtual uint8_t bootSwitchValueGet() const = 0;
};

// Texts point to static texts or to the chassis tables; callers never free
// them.
struct ChassisStatusInformationType {
    int32_t reserved;
    const char* tempStateName;
    unsigned short tempState;  // CTempSensor::tempState
    float temperature;         // normalised: 1.0 is the normal-to-warm threshold
};

struct BoardStatusInformationType {
    const char* boardDescription;
    unsigned short boardID;
    short version;
    bool present;
    bool powerOK;
    eSlotID slotID;
    const char* stateText;
    bool pcieLinkUp;
    const char* slotLabel;
    unsigned short tempState;   // CTempSensor::tempState
    float temperature;          // normalised
    void* moduleList;           // the board's modules; null without a present board
    unsigned short boardState;  // 0 no present board, 1 configured, 2 not configured
};

struct FanStatusInformationType {
    bool present;
    bool ok;
    bool fast;
    unsigned short speedRPM;
};

struct PowerSupplyStatusInformationType {
    bool present;
    bool ok;
};

class CChassisInfoServices : public CBootSwitchIF {
public:
    static constexpr int kNumSlots = kNumBoardSlots;
    static const char* const BoardStatesStrings[3];

    // A written system name, asset tag or location is published where the
    // frame puts it (its SNMP agent); nowhere until the frame sets that.
    enum NameTag : int { kSystemNameTag = 1, kLocationTag = 2, kAssetTagTag = 3 };
    using NameTagPublisher = void (*)(NameTag tag, const std::string& text);
    static void setNameTagPublisher(NameTagPublisher publisher);

    // Counts.
    unsigned short getNChassis();
    unsigned short getNBoards() { return 26; }
    unsigned short getNPowerSupplies() { return mNPowerSupplies; }
    unsigned short getNFans();

    // Frame identity and network address (set 0 of the non-volatile store).
    bool getChassisSerialNumber(char* buffer);
    bool setChassisSerialNumber(const char* text);
    bool getFrameIpAddress(unsigned long& address);
    bool getFrameSubnetMask(unsigned long& mask);
    bool getFrameGatewayAddress(unsigned long& address);
    bool setFrameIpAddress(const unsigned long& address);
    bool setFrameSubnetMask(const unsigned long& mask);
    bool setFrameGatewayAddress(const unsigned long& address);
    bool getFrameGigabitMACAddress(unsigned char* buffer);
    bool isFrameSmall() const;
    bool isFrameX1() const;

    // The system name is at most 16 characters; the frame name follows it.
    static constexpr size_t kSystemNameLength = 16;
    bool setSystemName(std::string& text);
    bool getSystemName(std::string& text);
    bool setAssetTag(std::string& text);
    bool getAssetTag(std::string& text);
    bool setLocation(std::string& text);
    bool getLocation(std::string& text);

    // Reference information.
    bool setDefinitionType(unsigned short type);
    bool getDefinitionType(unsigned short& type);
    // Until the start-up keeps the detected line rate in the non-volatile
    // store, the stored line rate is the video mode chosen at start-up
    // (false when none is). The reference input is the stored one.
    bool getLineRateDetected(unsigned short& code);
    bool setLineRateDetected(unsigned short code);
    bool getReferenceInput(unsigned short& input);
    bool setReferenceInput(unsigned short input);
    template <class E>
    bool getReferenceInput(E& input) {
        unsigned short value = 0;
        bool ok = getReferenceInput(value);
        if (ok)
            input = static_cast<E>(value);
        return ok;
    }
    void refInfoEEPromCopyInitialize();

    // Temperature and fans.
    void setChassisTemp(float normalizedTemp, CTempSensor::tempState state);
    bool getChassisStatus(ChassisStatusInformationType& info);
    void adjustChassisFanSpeed();
    bool getFanStatus(unsigned short fan, FanStatusInformationType& info);
    // Fills the record from the supply's power-good bit; false (record
    // cleared) for a supply that does not exist.
    bool getPowerSupplyStatus(unsigned short supply, PowerSupplyStatusInformationType& info);

    // Boards and slots.
    bool getBoardStatus(eSlotID slot, BoardStatusInformationType& info);
    bool isBoardPresent(eSlotID slot);
    bool isMEConfigured(ePhysicalMEId me);
    bool isImageStoreConfigured();
    bool isMVConfigured(ePhysicalMEId me);
    bool isIOXConfigured(ePhysicalMEId) { return false; }
    bool iseDPMOptionConfigured(unsigned int) { return false; }
    void resetSlot(eSlotID slot);
    char slotNameShort(eSlotID) { return '*'; }
    // Valid until the next call.
    const std::string& slotNameLong(eSlotID slot);

    // Controller.
    // The simulator has no processor to reset: the request is reported and
    // the process goes on.
    void resetMainCPU() const;
    bool controllerMemorySizeGet(unsigned long& probed, unsigned long& nominal);

    // Engineering login password, kept by EngineeringPassword (a setting,
    // VFRAME_EIC_PASSWORD). getEICPassword answers true and the
    // stored text.
    bool getEICPassword(std::string& text);
    void setEICPassword(const std::string& text);
    bool verifyEICPassword(const std::string& text);

    // The boot switch (S1 to S8 are bits 0 to 7).
    bool bootSwitchFcnSelected(bootSwFcnSelection_t selector) const override;
    void bootSwitchBootTimeValueSave() const override;
    uint8_t bootSwitchBootTimeValueGet() const override;
    uint8_t bootSwitchValueGet() const override;

    // Forgets the fan loop's state and the boot-time switch value (tests).
    static void resetForTest();

private:
    unsigned short mNBoards = 26;
    unsigned short mNPowerSupplies = 3;

    static bool mControllerMemorySizeDetermined;
    static unsigned long mControllerProbedMemorySize;
    static unsigned long mControllerNominalMemorySize;
};
