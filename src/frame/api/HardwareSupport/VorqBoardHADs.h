// One host access device class per board type: each knows its device id and
// how many such boards the frame holds, keeps one instance per board, and
// offers the few registers of the board itself.
#pragma once

#include <cstdint>

#include "frame/api/vorquillaBoards/VorqHAD.h"
#include "ids/FrameDimensions.h"
#include "ids/IdTypes.h"

// Physical slots 2 to 25 are the board slots; bit (slot - 2) of the
// controller's slot registers.
constexpr int kFirstBoardSlot = 2;
constexpr int kBoardSlotCount = 26;

// Register offsets the board HADs share.
constexpr unsigned kHadRegLineRateCode = 32;
constexpr unsigned kDefaultLineRateCode = 0x400;

class CFiBoardHAD : public CVorqHAD {
public:
    CFiBoardHAD(eDeviceIds id, unsigned char instance);
    typedef unsigned eBaseOffset;
    unsigned char* baseHwPtrGet() { return GetBar(); }
    unsigned char* baseHwPtrGet(eBaseOffset offset);
};

class CFiInputHAD : public CFiBoardHAD {
public:
    static constexpr int kCount = kNumInputBoards;
    static constexpr unsigned kRegRelay = 48;
    static constexpr unsigned kRegGpiIn = 52;

    explicit CFiInputHAD(unsigned char board) : CFiBoardHAD(kInputBoard, board) {}
    // Null for a board number out of range.
    static CFiInputHAD* getInstance(int board);

    // A cleared bit closes its relay.
    void setRelayCtrl(unsigned long bits) { mRelayWord &= ~static_cast<uint32_t>(bits); }
    void clrRelayCtrl(unsigned long bits) { mRelayWord |= static_cast<uint32_t>(bits); }
    void transferRelayCtrl();
    uint32_t relayWord() const { return mRelayWord; }

private:
    uint32_t mRelayWord = 0xFFFFFFFF;
};

class CFiOutputHAD : public CFiBoardHAD {
public:
    static constexpr int kCount = kNumOutputBoards;
    explicit CFiOutputHAD(unsigned char board) : CFiBoardHAD(kOutputBoard, board), mBoard(board) {}
    static CFiOutputHAD* getInstance(int board);
    int board() const { return mBoard; }

private:
    int mBoard;
};

class CFiCtlrHAD : public CFiBoardHAD {
public:
    enum eRegister : unsigned {
        kRegPcieLinkReset = 20,
        kRegOverTempLED = 24,
        kRegFanSpeedSet = 28,
        kRegCpuReset = 48,
        kRegRevision = 64,
        kRegBoardPresent = 68,
        kRegPcieLinkUp = 72,
        kRegPowerGood = 76,
        kRegBootSwitch = 80,
        kRegFan = 92,
        kRegFpgaConfig = 0x100,
        kRegDisplayPOST = 0x900,
    };
    explicit CFiCtlrHAD(unsigned char slot) : CFiBoardHAD(kCpuBoard, slot) {}
    // Looked up once; null when the device is not found or not present.
    static CFiCtlrHAD* getInstance();
};

class CFiMeHAD : public CFiBoardHAD {
public:
    static constexpr int kCount = kNumPhysicalMEs;
    explicit CFiMeHAD(unsigned char instance) : CFiBoardHAD(kMEBoard, instance) {}
    static CFiMeHAD* getInstance(int instance);
    static CFiMeHAD* getInstance(ePhysicalMEId me);
};

class CFiModIoHAD : public CFiBoardHAD {
public:
    static constexpr int kCount = 8;
    static constexpr unsigned kRegClockSelect = 52;
    static constexpr unsigned kRegCableDriver = 56;
    static constexpr unsigned kScalerAuxOffset = 0x20000;

    explicit CFiModIoHAD(unsigned char board) : CFiBoardHAD(kModularIO, board) {}
    static CFiModIoHAD* getInstance(int board);
    // Channels above 3 are ignored.
    void setClockSelector(unsigned short channel, bool on);
    uint16_t getClockSelector() const { return mClockSelector; }
    void setCableDriverBit(unsigned short channel, bool on);
    uint16_t getCableDriverBit() const { return mCableDriver; }

private:
    uint16_t mClockSelector = 0;
    uint16_t mCableDriver = 0;
};

class CFiMvHAD : public CFiBoardHAD {
public:
    explicit CFiMvHAD(unsigned char instance) : CFiBoardHAD(kMultiviewer, instance) {}
    static CFiMvHAD* getInstance();
    // The multiviewer is never reached through its own HAD.
    bool isPresent() override { return false; }
};
