// The AMP driver of a server channel over a serial line: commands are byte
// frames closed by their sum; a receive task of its own reads the replies
// and decodes them, and hands what the client thread waits for (clip data,
// start time, gang status) over through locked or atomic values.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "panellink/SerialConn.h"
#include "protocols/AMPProtocolClientIF.h"
#include "protocols/SerialLink.h"

class CAMPProtocol;

class CAMPReceiveTask : public CTask {
public:
    CAMPReceiveTask(CAMPProtocol* parent, const char* name, CThread::ThreadPriority priority);
    void run() override;
    void setParent(CAMPProtocol* parent) { mpParent = parent; }
    // Whether a stop was asked for; remembered once seen.
    bool stopAsked();

private:
    CAMPProtocol* mpParent;
    std::atomic<bool> mStopSeen{false};
};

class CAMPProtocol : public CAMPProtocolClientIF, public CPortControllerIF {
public:
    enum eWaitState { kWaitFirstByte = 0, kWaitRest = 1 };
    static constexpr long kFirstByteWaitMs = 1000;
    static constexpr long kRestWaitMs = 180;
    static constexpr int kRestRounds = 10;

    CAMPProtocol(CProtocolOwnerIF* owner, CProtocolDebugFlags& flags, unsigned short machineID,
                 const char* channel);
    ~CAMPProtocol() override;

    int open() override { return 0; }
    int open(int port, unsigned long timecodeMode, CSerialPortParamIF* params) override;
    void close() override;
    void portIsShuttingDownForParamUpdate(bool& reopen) override;
    void portRestartedAfterParamUpdate() override;

    int StepFwd() override;
    int StepBkwd() override;
    unsigned long GetCurrentTimeCode() override;

    bool sendEnterGang(uint8_t value, bool& refused, bool& notSupported) override;
    void setGangID(unsigned short id) override;
    void getGangStatus() override;
    void setGangInfo() override;
    void getDeviceType() override;

    void setLocalMode(bool) override;
    void setPlay() override;
    void setStop() override;
    void setRecord() override;
    void setRecordDuration(unsigned long count) override;
    void setRewind() override;
    void setFastForward() override;
    void setVariableFwd(float s) override;
    void setVariableRev(float s) override;
    void setShuttleFwd(float s) override;
    void setShuttleRev(float s) override;
    void setTimeCodeMode() override;
    void getTimeCode() override;
    void setEject(unsigned short id) override;
    void getStatus() override;
    void getDeviceName() override;
    void setLoopMode(bool on) override;
    void setClipDelete(char* name, unsigned short id) override;
    void setClipToBegin(char* name) override;
    void setClipToTime(char* name, unsigned long frames, bool dropFrame) override;
    void setRecordWithData(char* name, unsigned long count) override;
    void setCue(unsigned long frames, bool) override;
    void setToMarkIn(unsigned long frames) override;
    void setClipOutTime(unsigned long frames) override;
    void setStepFwd() override;
    void setStepRev() override;
    void getCurrentClip() override;
    void getFirstClipName() override;
    void getNextClipName() override;
    void getCurrentClipData() override;
    void getCurrentFolder() override;
    void setFolder(char* folder) override;
    void getFirstFolder() override;
    void getNextFolder() override;

    CAMPClipData getClipData(const char* name);
    unsigned long getClipStartTime();
    unsigned long getClipDuration() const { return mClipData.getClipDuration(); }

    // One step of the receive machine; the next state.
    int WaitState(int state);
    // Decodes one whole reply in the receive buffer.
    void dispatch(std::size_t length);

    // The link the frames go over (a test's line in place of a port).
    void useLink(std::unique_ptr<CWinSocket> link);
    bool startReceiveTask();
    void stopReceiveTask();
    bool isServerResponding() const { return mServerResponding.load(); }
    uint16_t getLastCommand() const { return mLastCommand.load(); }
    std::string getLoadedClip() const;
    std::string getCurrentFolderName() const;
    unsigned long getClipStart() const { return mClipStartTime.load(); }
    void setClipTimes(unsigned long start, unsigned long duration);
    // The count a position is reported as, folded into the loaded clip.
    unsigned long wrappedCount(unsigned long count) const;
    std::size_t receiveBufferSize() const { return sizeof mReceive; }
    const uint8_t* receiveBuffer() const { return mReceive; }
    // The frame last sent, for the tests.
    std::vector<uint8_t> lastFrame() const;

private:
    int Send(const uint8_t* bytes, std::size_t n);
    int sendCommand(const amp::CCommand& c, bool record);
    void SendAMPCmd(uint16_t code);
    // A step of one frame (CMD2 11 forward, 21 back), cued first when the
    // clip sits on the mark it steps towards.
    void stepOneFrame(bool onMark, uint8_t cmd2);
    // The clip a load or record names becomes the loaded one (and its folder
    // the loaded folder when loadsFolder), after the server's folder is set
    // and given folderSettleMs.
    void takeClip(const std::string& folder, const std::string& clip, uint32_t folderSettleMs,
                  bool loadsFolder);
    // The current clip name is asked for once the server has had time.
    void askCurrentClipName();
    void SendAMPCmdNByte(uint16_t code, uint8_t b);
    void SendAMPSpeed(uint16_t code, float speed);
    void SendAMPTime(uint16_t code, unsigned long count);
    void SendAMPNameCommand(uint16_t code, const std::string& name);
    void SendStatusRequest();
    void SendDeviceTypeRequest();
    void addTimecode(amp::CCommand& c, unsigned long fields, bool dropFrame) const;
    bool waitBytes(std::size_t n, long ms);
    int readBytes(uint8_t* out, std::size_t n);
    std::size_t queued();
    void discardQueued(std::size_t upTo);
    bool waitForClipData(const std::string& name);
    void info(const char* format);
    unsigned long deviceCount() const;
    bool atOut() const;
    bool atIn() const;
    void decodeClip(uint8_t cmd1, uint8_t cmd2, std::size_t length);
    // The first n bytes of the reply in hexadecimal, under the format, when
    // the debug flag is set (any flag when it is kAnyFlag).
    static constexpr unsigned kAnyFlag = ~0u;
    void showReply(unsigned flag, const char* format, std::size_t n) const;
    void decodeFolders(uint8_t cmd1, uint8_t cmd2, std::size_t length);
    std::string nameAt(std::size_t lengthAt, std::size_t length) const;

    mutable std::mutex mLinkLock;
    std::unique_ptr<CWinSocket> mpLink;
    int mPort;
    CSerialPortParamIF* mpParams;  // not owned
    CAMPReceiveTask mReceiveTask;
    uint8_t mReceive[amp::kSerialReplyBuffer];
    int32_t mRemaining;
    std::size_t mHeld;
    std::atomic<bool> mServerResponding;
    std::atomic<bool> mStartTimeReceived;
    mutable std::mutex mHandLock;
    std::vector<uint8_t> mClipDataReply;
    bool mClipDataHeld;
    std::atomic<uint16_t> mLastCommand;
    std::atomic<unsigned long> mClipStartTime;
    std::atomic<unsigned long> mClipEnd;
    std::atomic<unsigned long> mClipDuration;
    std::atomic<uint16_t> mPendingClipReplies;
    mutable std::mutex mTextLock;
    std::string mCurrentFolder;
    std::string mLoadedClip;
    std::string mLoadedClipFolder;
    std::atomic<long> mDeviceTimeCode;
    std::vector<uint8_t> mLastFrame;
    uint32_t mReceiveRetryCount;
};
