// The VDCP driver of a video disk server, over TCP (port 8000, or 8000 plus
// the machine ID for server type 6). Requests become items on the client's
// queues; the client thread builds each command, exchanges it with the
// server (send, then ACK, NAK or a data reply) and reports what it learned
// to the front end.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "panellink/SerialConn.h"
#include "protocols/SrcMachineClient.h"
#include "protocols/VDCPFrame.h"
#include "protocols/WinSocket.h"

// The timecode form of a video standard.
struct CVdcpTimecodeFormat {
    TCFrameRate rate;
    TCType type;
};
// 59.94 Hz counts 30 frames drop-frame, 60 Hz 30 non-drop, 50 and 25 Hz
// 25 non-drop.
CVdcpTimecodeFormat vdcpTimecodeFormat(double rateHz);

class CVDCPProtocol : public CSrcMachineClient, public CPortControllerIF {
public:
    static constexpr unsigned short kPort = 8000;
    static constexpr unsigned kActiveIdSize = 49;
    static constexpr unsigned kCueNameSize = 200;
    static constexpr unsigned kLoadedIdSize = 57;
    static constexpr int kBaseWaitMs = 34;

    // Ethernet form.
    CVDCPProtocol(CProtocolOwnerIF* owner, CProtocolDebugFlags& flags, long machineID,
                  const char* hostName, const char* channel, unsigned long serverAddress,
                  unsigned long timecodeMode, int protocolAttribute, int serverType);
    // Serial form: tape time until open names the port and mode.
    CVDCPProtocol(CProtocolOwnerIF* owner, CProtocolDebugFlags& flags, long machineID,
                  const char* hostName, const char* channel, int protocolAttribute, int serverType);
    ~CVDCPProtocol() override;

    int open() override;
    int open(int port, unsigned long timecodeMode, CSerialPortParamIF* params) override;
    bool isSerial() const { return mSerial; }
    // The serial port's parameter update: the client task stops while the
    // port is reopened, and the driver stays closed until opened again.
    void portIsShuttingDownForParamUpdate(bool& ok) override;
    void portRestartedAfterParamUpdate() override;
    void close() override;

    unsigned long GetCurrentTimeCode() override;
    int GetFirstFolderRequest() override;
    int GetNextFolderRequest() override;

    // Client thread side.
    bool makeConnection() override;
    void removeConnection() override;
    int renewconnection() override;
    void setPlay() override;
    void setStop() override;
    void setEject(unsigned short id) override;
    void setFastForward() override { VariablePlay(64.0f); }
    void setRewind() override { VariablePlay(-64.0f); }
    void setShuttleFwd(float s) override { VariablePlay(s); }
    void setShuttleRev(float s) override { VariablePlay(-s); }
    void setVariableFwd(float s) override { VariablePlay(s); }
    void setVariableRev(float s) override { VariablePlay(-s); }
    void setCue(unsigned long frames, bool toStart) override;
    void setToMarkIn(unsigned long frames) override { setCue(frames, false); }
    void setClipToTime(char* name, unsigned long frames, bool dropFrame) override;
    void setClipToBegin(char* name) override;
    void setClipOutTime(unsigned long frames) override;
    void setStepFwd() override;
    void setStepRev() override;
    void setClipDelete(char*, unsigned short id) override;
    void getStatus() override { getPortStatus(); }
    void getTimeCode() override;
    void getCurrentClip() override;
    void getFirstClipName() override;
    void getNextClipName() override;
    void getCurrentClipStatus() override;

    // One exchange: the result (0 success, 1 not open, 2 short write, 4
    // time-out, 5 read error, 7..13 NAK or unknown reply).
    int ExecuteCmd(const uint8_t* command, std::size_t length, uint8_t* reply,
                   std::size_t& replyLength);
    void getPortStatus();
    bool getActiveID();
    unsigned long getClipDuration();
    bool CueWithData(const char* name, unsigned long frames);
    void VariablePlay(float speed);
    void Jog(long frames);
    // True when the last cue was confirmed by the server.
    bool lastCueSucceeded() const { return mLastCueOk; }

    void setVideoRate(double rateHz) { mFormat = vdcpTimecodeFormat(rateHz); }
    CVdcpTimecodeFormat getTimecodeFormat() const { return mFormat; }
    unsigned short getChannel() const { return mChannel; }
    unsigned int getTcpPort() const { return mTcpPort; }
    // The server's port in place of the standard one (a test's fake server).
    void setTcpPort(unsigned int port) { mTcpPort = port; }
    // Runs the exchanges over the given socket, as an opened driver (a
    // test's socket that misbehaves).
    void useSocket(std::unique_ptr<CWinSocket> socket) {
        mpSocket = std::move(socket);
        mIsOpen.store(true);
    }
    std::string getLoadedId() const;
    uint8_t getPortState() const { return mPortState.load(); }
    unsigned long getClipDurationCount() const { return mClipDuration; }
    unsigned long getClipStart() const { return mClipStart; }
    void setClipTimes(unsigned long start, unsigned long duration);
    // The count a position is reported as, folded into the loaded clip.
    unsigned long foldedCount(unsigned long count) const;
    // The in and duration timecodes of a cue to frames.
    void cueTimes(unsigned long frames, CTimeCode& in, CTimeCode& duration) const;

protected:
    // A command while open (a step or a cue, to mark in whichever was asked,
    // and a mark out even when closed; a step only while none waits); a
    // status, time or clip status poll while open, only while none waits,
    // and the clip name polls while open. Local mode, timecode mode and
    // loop queue nothing.
    int request(const CClientSendQueueItem& item) override;

private:
    bool fixedIds() const { return mProtocolAttribute == 2; }
    uint8_t type(uint8_t base, bool carriesId) const {
        return carriesId && !fixedIds() ? static_cast<uint8_t>(base | 0x80) : base;
    }
    int exchange(vdcp::CFrameBuilder& frame, uint8_t* reply, std::size_t& replyLength);
    long VDCPReceive(uint8_t* buffer, unsigned n);
    void drainInput();
    bool openConnection();
    void closeTransport();
    void deniedPort();
    void portStatusAfter(int ms);
    // The device took a transport command: its mode is passed on.
    void commandTaken(uint32_t mode);
    void waitForIdle(int n, int k);
    bool cueWait(bool byName, const char* name);
    void newClipSteps(const char* id, bool fromCue);
    void processList(const uint8_t* reply, std::size_t length);
    void setLoadedId(const char* id);
    void logFrame(const char* what, const uint8_t* bytes, std::size_t n);
    void clipNameOnly(const char* name, char* buffer, int size, const char*& out);

    void serialReadFailed();

    bool mSerial;
    int mSerialPort;
    CSerialPortParamIF* mpSerialParams;  // not owned
    unsigned long mServerAddress;
    int mProtocolAttribute;
    int mServerType;
    unsigned short mChannel;
    std::string mHostName;
    mutable std::mutex mIdLock;
    char mLoadedId[kLoadedIdSize + 1];
    unsigned long mTimecodeMode;
    unsigned int mTcpPort;
    std::string mLastStatusText;
    std::string mLastErrorText;
    uint8_t mPortError[3];
    std::atomic<uint8_t> mPortState;
    bool mTimecodeAdvancing;
    unsigned long mClipDuration;
    unsigned long mClipEnd;
    unsigned long mClipStart;
    CTimeCode mOutTime;
    uint8_t mMediaStatus;
    bool mListRefreshPending;
    bool mLastCueOk;
    CVdcpTimecodeFormat mFormat;
    CSignalingEvent mStopEvent;
    CSyncMutex mPortMutex;
    std::unique_ptr<CWinSocket> mpSocket;
    CProtocolDebugFlags mSocketFlags;
};
