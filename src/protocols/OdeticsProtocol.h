// The Odetics driver of a video server channel on a serial line. Requests
// become items on the client's queues; the client thread runs each as one
// or more exchanges (a command closed by its sum, then one reply, fixed or
// length-prefixed) and reports status, position and clip names to the
// front end. Eight-character clip IDs; in and out preview presets make a
// loaded clip loop.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "panellink/SerialConn.h"
#include "protocols/SrcMachineClient.h"
#include "protocols/WinSocket.h"

namespace odetics {

constexpr std::size_t kNameField = 8;
// Two command bytes, at most twelve data bytes, the sum.
constexpr std::size_t kMaxCommand = 16;

// A command: the code (first command byte high), the data and the sum;
// the length written.
std::size_t command(uint16_t code, const uint8_t* data, std::size_t n, uint8_t* out);
// A clip name field: the name cut to eight characters, padded with spaces.
void nameField(const char* name, uint8_t* out);
// Whether a reply of this header carries a 16-bit length after it.
bool isLengthPrefixed(uint8_t b0, uint8_t b1);
// The mode byte of the timecode mode command, the selector of time sense.
uint8_t timecodeModeByte(unsigned long mode);
uint8_t timeSenseSelector(unsigned long mode);

}  // namespace odetics

class COdeticsProtocol : public CSrcMachineClient, public CPortControllerIF {
public:
    static constexpr std::size_t kReplyBuffer = 512;
    static constexpr std::size_t kMaxStatusBytes = 14;
    // A receive checks the port this many times for the bytes it needs.
    static constexpr int kReceiveChecks = 10;
    static constexpr int kReceiveCheckMs = 20;
    static constexpr uint32_t kCueWaitFields = 120;
    static constexpr int kCuePollMs = 20;
    static constexpr int kResultSend = -6;
    static constexpr int kResultReceive = -5;

    COdeticsProtocol(CProtocolOwnerIF* owner, CProtocolDebugFlags& flags, long machineID);
    ~COdeticsProtocol() override;

    // Takes the frame's port and starts the client thread.
    int open(int port, unsigned long timecodeMode, CSerialPortParamIF* params) override;
    void close() override;
    void portIsShuttingDownForParamUpdate(bool& reopen) override;
    void portRestartedAfterParamUpdate() override;

    // A cue to the end is a fast forward.
    int CueToTimeCode(unsigned long frames) override;
    unsigned long GetCurrentTimeCode() override;
    int GetFirstFolderRequest() override;
    int GetNextFolderRequest() override;

    // Client thread side.
    bool makeConnection() override { return true; }
    void setTimeCodeMode() override;
    void setPlay() override;
    void setStop() override;
    void setEject(unsigned short id) override;
    void setFastForward() override;
    void setRewind() override;
    void setShuttleFwd(float v) override;
    void setShuttleRev(float v) override;
    void setVariableFwd(float v) override;
    void setVariableRev(float v) override;
    void setCue(unsigned long frames, bool noData) override;
    void setToMarkIn(unsigned long frames) override;
    void setClipToTime(char* name, unsigned long frames, bool dropFrame) override;
    void setClipToBegin(char* name) override;
    void setClipOutTime(unsigned long frames) override;
    void setStepFwd() override;
    void setStepRev() override;
    void setLoopMode(bool on) override;
    void setLocalMode(bool) override;
    void setClipDelete(char*, unsigned short id) override;
    void getStatus() override;
    void getTimeCode() override;
    void getCurrentClip() override;
    void getFirstClipName() override;
    void getNextClipName() override;
    void getCurrentClipStatus() override;

    int setJogFwd(float v);
    int setJogRev(float v);
    int PreRoll();
    int PreRollPresetTime(unsigned long frames);
    int SendStandbyOff();
    int SendDeviceTypeRequest();
    static float SpeedEquation(uint8_t code);
    // A preset of the in point, then the wait for the cue to complete.
    int InPreset(unsigned long frames);
    // The clip's status byte, sign-extended; negative when unknown.
    short getClipStatus(const char* name);

    // One exchange: 0, kResultSend or kResultReceive. The reply stays in
    // the driver's buffer until the next exchange.
    int ExecuteCmd(const uint8_t* command, std::size_t length, std::size_t& replyLength);
    const uint8_t* replyBytes() const { return mReply.data(); }
    std::size_t replyCapacity() const { return mReply.size(); }
    bool DetermineStatusResponse(const uint8_t* reply, std::size_t length);
    bool DetermineTimeCodeResponse(const uint8_t* reply);
    bool DetermineDeviceTypeResponse(const uint8_t* reply);
    bool DetermineClipResponse(const uint8_t* reply);

    // The line the frames go over in place of a port (a test's).
    void useLink(std::unique_ptr<CWinSocket> link);
    // The frames sent, oldest first, for the tests.
    std::vector<std::vector<uint8_t>> sentFrames() const;
    std::string getCurrentClipName() const;
    uint16_t getDeviceType() const { return mDeviceType.load(); }
    const uint8_t* statusBytes() const { return mStatusBytes; }
    unsigned long getTimecodeMode() const { return mTimecodeMode.load(); }
    bool isLoopEnabled() const { return mLoopEnabled; }
    bool isPresetReloadNeeded() const { return mPresetReloadNeeded; }
    bool areMarksValid() const { return mMarksValid; }
    unsigned long getInPoint() const { return mInPoint; }
    unsigned long getOutPoint() const { return mOutPoint; }
    void setTimeCodeForTest(long fields) { mTimeCode.SetTimeCode(fields); }

private:
    int sendFrame(const uint8_t* bytes, std::size_t n);
    int receive(uint8_t* out, std::size_t n);
    std::size_t queued();
    void resetTransport();
    bool holdsLink() const;
    int processCmd(const uint8_t* command, std::size_t length, std::size_t& replyLength);
    void logReply(const uint8_t* command, std::size_t replyLength);
    // One command: built, exchanged, its error text reported on failure.
    int exchange(uint16_t code, const uint8_t* data, std::size_t n, const char* errorText);
    int exchangeSpeed(uint16_t code, float speed, const char* errorText);
    int exchangeTime(uint16_t code, unsigned long frames, const char* errorText);
    void timecodeBytes(unsigned long frames, TCType type, uint8_t* out) const;
    void trace(const char* format);
    void traceTime(const char* format, unsigned long frames);
    void pollFailed(int err, const char* errorText);
    void setLoopEnable(bool on);
    void turnLoopOn();
    void turnLoopOff();
    int setInPreview(unsigned long frames);
    int setOutPreview(unsigned long frames);
    int resetInPreview();
    int resetOutPreview();
    void removeMarksForward();
    void removeMarksReverse();
    unsigned long currentFrame() const;
    void loaded(const char* name, unsigned long in, TCType type);
    // Polling requests go on the status queue (a clip status request only
    // while none waits); commands on the control queue (a step only while
    // none waits), and a motion, cue or load asks for the status after it.
    int request(const CClientSendQueueItem& item) override;

    mutable std::mutex mLinkLock;
    std::unique_ptr<CWinSocket> mpLink;
    int mPort;
    CSerialPortParamIF* mpParams;  // not owned
    std::atomic<uint16_t> mDeviceType;
    uint8_t mStatusBytes[kMaxStatusBytes];
    mutable std::mutex mTextLock;
    std::string mCurrentClip;
    uint16_t mClipListIndex;
    bool mClipSearch;
    std::atomic<unsigned long> mTimecodeMode;
    bool mLoopEnabled;
    bool mPresetReloadNeeded;
    std::vector<uint8_t> mReply;
    std::vector<std::vector<uint8_t>> mSent;
};
