// The BVW driver of a recorder or player on a serial line: each command is
// sent at once on the caller's thread as a byte frame closed by its sum;
// a receive task of its own reads what the machine sends and decodes
// acknowledgements, timecode, device type, status and clip names.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "panellink/SerialConn.h"
#include "protocols/SerialLink.h"
#include "protocols/SrcMachineProtocolIF.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

class CBVWProtocol : public CSrcMachineProtocolIF, public CPortControllerIF, public CTask {
public:
    enum eBVWStates { kWaitFrame = 0, kWaitRest = 1 };
    static constexpr std::size_t kRxBuffer = 20;
    static constexpr std::size_t kNameLength = 8;

    CBVWProtocol(CProtocolOwnerIF* owner, CProtocolDebugFlags& flags, long machineID);
    ~CBVWProtocol() override;

    int open() override { return 0; }
    int open(int port, unsigned long timecodeMode, CSerialPortParamIF* params) override;
    void close() override;
    void portIsShuttingDownForParamUpdate(bool& reopen) override;
    void portRestartedAfterParamUpdate() override;
    void run() override;

    int DisableLocalMode() override;
    int TimeCodeModePresetRequest() override;
    int Play() override;
    int CueToTimeCode(unsigned long frames) override;
    int CueToTimeCodeMarkIn(unsigned long frames) override;
    int Stop() override;
    int JogFwd(float v) override;
    int JogRev(float v) override;
    int Rewind() override;
    int FastForward() override;
    unsigned long GetCurrentTimeCode() override;
    int RequestTimeCode() override { return 0; }
    int Eject(unsigned short id) override;
    int ShuttleFwd(float v) override;
    int ShuttleRev(float v) override;
    int VariablePlayFwd(float v) override;
    int VariablePlayRev(float v) override;
    int RequestStatus() override;
    int RequestFirstClipName() override;
    int RequestNextClipName() override;
    int LoadClipName(char* name) override;
    int LoadAndCueClipName(char* name, unsigned long frames, bool dropFrame) override;
    int SetMarkOutTimeCode(unsigned long frames) override;
    int GetFirstFolderRequest() override;
    int GetNextFolderRequest() override;
    int GetCurrentClip() override { return 0; }
    int StepFwd() override;
    int StepBkwd() override;

    void setCue(unsigned long frames, bool);
    void setToMarkIn(unsigned long frames);
    void setClipOutTime(unsigned long frames);
    int PreRoll();
    int InPreset(unsigned long frames);
    int PreRollPresetTime(unsigned long frames);
    int SendDeviceTypeRequest();
    int SendStandbyOff();
    static float SpeedEquation(uint8_t code);

    // One step of the receive machine; the next state.
    int WaitState(int state);
    // Offers the frame in the receive buffer to the decoders.
    bool decode();
    // Places a received frame in the buffer, as the receive task reads one.
    void takeFrame(const uint8_t* bytes, std::size_t n);

    void useLink(std::unique_ptr<CWinSocket> link);
    std::vector<uint8_t> lastFrame() const;
    uint16_t getDeviceType() const { return mDeviceType.load(); }
    std::string getCurrentClipName() const;
    void setTimeCodeForTest(long fields) { mTimeCode.SetTimeCode(fields); }
    void setTimecodeMode(unsigned long mode) { mTimecodeMode = mode; }
    unsigned long getTimecodeMode() const { return mTimecodeMode; }

private:
    int Send(const uint8_t* bytes, std::size_t n);
    int SendBVWCmd(uint16_t code);
    int SendBVWSpeed(uint16_t code, float speed);
    int SendBVWName(uint16_t code, const char* name);
    int SendBVWTime(uint16_t code, unsigned long frames);
    void trace(const char* format);
    // The traced send of a plain command, or of one with a speed byte.
    int tracedCommand(const char* format, uint16_t code);
    int tracedSpeed(const char* format, uint16_t code, float speed);
    // Whether a load names a clip; false, reported under label, when not.
    bool clipNameGiven(const char* name, const char* label);
    // The load of a named clip: auto mode, the name, the current clip.
    void loadClip(const char* name);
    std::size_t queued();
    int readBytes(uint8_t* out, std::size_t n);
    bool waitFirst(long ms);
    void log(const char* what, std::size_t n, unsigned flag);
    bool DetermineTimeCodeResponse();
    bool DetermineDeviceTypeResponse();
    bool DetermineStatusResponse();
    bool DetermineClipResponse();
    bool stopAsked();

    mutable std::mutex mLinkLock;
    std::unique_ptr<CWinSocket> mpLink;
    CSyncMutex mMutex;
    uint8_t mRxBuffer[kRxBuffer];
    int32_t mBytesToRead;
    std::atomic<uint16_t> mDeviceType;
    uint8_t mStatusBytes[10];
    mutable std::mutex mTextLock;
    std::string mCurrentClip;
    unsigned long mTimecodeMode;
    uint32_t mWaitCount;
    std::vector<uint8_t> mLastFrame;
    std::atomic<bool> mStopSeen{false};
};
