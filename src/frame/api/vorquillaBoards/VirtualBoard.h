// What the chassis hands a board, a board set and an FPGA when it builds them.
#pragma once

struct BoardHardwareAssignmentType {
    unsigned short* baseAddress = nullptr;  // the board's register space, 16-bit words
    int slotId = 0;
};

#include <vector>

#include "frame/api/vorquillaBoards/TempSensor.h"

class CFPGA;

// The board in one chassis slot, in the least form the board sets need: its
// slot, register base and FPGA list.
class CVirtualBoard {
public:
    explicit CVirtualBoard(const BoardHardwareAssignmentType& assignment)
        : mpBaseAddress(assignment.baseAddress), mSlotId(assignment.slotId) {}
    virtual ~CVirtualBoard() = default;

    virtual void beginConfigurationBroadcast();
    virtual void endConfigurationBroadcast();
    // Builds the board's FPGA objects once; true when they exist.
    virtual bool createFPGAobjects() { return true; }
    virtual const char* getDescription() const { return ""; }

    int getSlotNumber() const { return mSlotId; }
    unsigned short* getBaseAddress() const { return mpBaseAddress; }
    std::vector<CFPGA*>& getFPGAContainer() { return mFPGAs; }

    // ---- Stand-in identity, state and temperature, until the board base
    // keeps its board-type record and temperature monitor.
    unsigned short getID() const { return mStandInId; }
    unsigned char getVersion() const { return mStandInVersion; }
    bool isConfigured() const { return mStandInConfigured; }
    virtual bool isPresent() { return true; }
    virtual void resetBoard() {}
    float normalizedTempValue() const { return 0.0f; }
    CTempSensor::tempState tempStatus() const { return CTempSensor::kCold; }
    void standInIdentitySet(unsigned short id, unsigned char version, bool configured) {
        mStandInId = id;
        mStandInVersion = version;
        mStandInConfigured = configured;
    }
    // ---- end of stand-ins

private:
    unsigned short* mpBaseAddress;
    int mSlotId;
    std::vector<CFPGA*> mFPGAs;  // not owned here
    unsigned short mStandInId = 0;
    unsigned char mStandInVersion = 0;
    bool mStandInConfigured = false;
};
