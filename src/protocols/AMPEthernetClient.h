// The AMP driver of a video server channel over TCP port 3811: the
// transport (attach a channel with "CRAT", commands as "CMDS" hexadecimal
// text, replies read back from their hexadecimal text, detach with
// "STOP0000") and the command procedures the client thread runs.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "protocols/AMPProtocolClientIF.h"
#include "protocols/WinSocket.h"

class CAMPEthernetClientIF : public CAMPProtocolClientIF {
public:
    static constexpr unsigned short kPort = 3811;
    static constexpr std::size_t kReplyBuffer = 512;

    // Transport codes.
    static constexpr int kAttachRefused = -1;
    static constexpr int kRefused1111 = -2;
    static constexpr int kReceiveFailed = -5;
    static constexpr int kSendFailed = -6;

    CAMPEthernetClientIF(CProtocolOwnerIF* owner, unsigned short machineID,
                         CProtocolDebugFlags& flags, const char* channelName);
    ~CAMPEthernetClientIF() override;

    int Initialize(int which);
    int ConnectToVideoServer(const char* host, unsigned int address);
    int ConnectToProtocol(const char* channel, const char* second);
    int ReaquireAMP(const char* channel, const char* second);
    int DisconnectFromProtocol();
    int DisconnectFromVideoServer();
    // Reads 2n characters and turns them into n bytes; the bytes read, or
    // -1 when the text was cut or not hexadecimal.
    int Receive(uint8_t* buffer, unsigned int n);
    // One exchange of a command's bytes; 0, or a transport code. The reply
    // (CMD1, CMD2, the count of the variable form, the data) is in reply().
    int exchange(const uint8_t* bytes, std::size_t n);

    const std::vector<uint8_t>& reply() const { return mReply; }
    std::size_t replyLength() const { return mReplyLength; }
    // The server's port in place of the standard one (a test's fake).
    void setTcpPort(unsigned int port) { mTcpPort = port; }
    unsigned int getTcpPort() const { return mTcpPort; }
    // Runs over the given socket (a test's socket that misbehaves).
    void useSocket(std::unique_ptr<CWinSocket> socket) { mpSocket = std::move(socket); }

protected:
    // The attach text of the four forms, into out; its length.
    static std::size_t attachText(const char* verb, const char* channel, const char* second,
                                  char* out, std::size_t outSize);
    int answer4(char* out);

    CProtocolDebugFlags mSocketFlags;
    std::unique_ptr<CWinSocket> mpSocket;
    unsigned int mTcpPort;
    std::vector<uint8_t> mReply;
    std::size_t mReplyLength;
    std::vector<char> mText;
};

class CAMPEthernetClient : public CAMPEthernetClientIF {
public:
    static constexpr unsigned kNameSize = 79;
    static constexpr unsigned kMaxName = 199;

    CAMPEthernetClient(CProtocolOwnerIF* owner, unsigned short machineID, const char* serverName,
                       const char* channelName, const char* secondName, unsigned long address,
                       unsigned long timecodeMode, CProtocolDebugFlags& flags);
    ~CAMPEthernetClient() override;

    int open() override;
    int open(int, unsigned long, CSerialPortParamIF*) override { return open(); }
    void close() override;
    unsigned long GetCurrentTimeCode() override;

    // The exchange with its log lines and the retry count.
    int ExecuteCmd(const amp::CCommand& command);

    int renewconnection() override;
    bool makeConnection() override;
    void removeConnection() override;

    bool sendEnterGang(uint8_t value, bool& refused, bool& notSupported) override;
    void getGangStatus() override;
    void setGangInfo() override;
    void getDeviceType() override;
    void getGangInfo();

    void getStatus() override;
    void getDeviceName() override;
    void getListChanges() override;
    void getCurrentClipStatus() override;
    void getCurrentClipData() override;
    void getTimeCode() override;
    void getClipList() override;
    void getFirstClipName() override { getClipList(); }
    void getNextClipName() override;
    void getFolderList() override;
    void getFirstFolder() override { getFolderList(); }
    void getNextFolder() override {}
    void getCurrentFolder() override;
    void getCurrentClip() override;
    unsigned long getClipDuration();
    unsigned long getClipStartTime();
    float getClipAudioGain();
    // 0x8000 when there is no status.
    short getClipStatus(const char* name);
    int getStatusByte(unsigned short n);
    CAMPClipData getClipData(const char* name);

    void setTimeCodeMode() override;
    void setPlay() override;
    void setStop() override;
    void setEject(unsigned short id) override;
    void setFastForward() override;
    void setRewind() override;
    void setShuttleFwd(float s) override;
    void setShuttleRev(float s) override;
    void setVariableFwd(float s) override;
    void setVariableRev(float s) override;
    void setCue(unsigned long frames, bool withoutData) override;
    void setToMarkIn(unsigned long frames) override;
    void setFolder(char* name) override;
    void setClipToTime(char* name, unsigned long frames, bool dropFrame) override;
    void setClipToBegin(char* name) override;
    void setClipOutTime(unsigned long frames) override;
    void setStepFwd() override;
    void setStepRev() override;
    void setLoopMode(bool on) override;
    void setLocalMode(bool) override {}
    void setAudioMute(bool on) override;
    void setRecord() override;
    void setRecordWithData(char* name, unsigned long duration) override;
    void setRecordDuration(unsigned long duration) override;
    void setStripeTimeCode(char* name, unsigned long frames);
    void setClipDelete(char* name, unsigned short id) override;
    // Modes: 0 'S', 1 'D', 2 'M'.
    void setClipCopy(char* oldName, char* newName, int mode);
    void setPreviousClip() { setClipToBegin(const_cast<char*>("*PREV*")); }
    void setNextClip() { setClipToBegin(const_cast<char*>("*NEXT*")); }
    void setClipAudioGain(float gain);

    // v folded into the loaded clip.
    unsigned long wrapIntoClip(unsigned long v) const;

    std::string getCurrentFolderName() const;
    std::string getCurrentClipName() const;
    std::vector<std::string> getClipListNames() const;
    std::list<std::string> getFolderListNames() const;
    std::string getServerText() const { return mServerText; }
    std::string getChannelText() const { return mChannelName; }
    bool isConnectedToAmpServer() const { return mConnectedToAmpServer.load(); }
    void setClipTimes(unsigned long start, unsigned long duration) {
        mClipStart = start;
        mClipDuration = duration;
        mClipEnd = start + duration;
    }
    unsigned long getClipStart() const { return mClipStart; }
    unsigned long getClipEnd() const { return mClipEnd; }
    void setTransportModeForTest(uint32_t mode) { mTransportMode.store(mode); }

    // A row of the motion command table.
    struct Motion;

private:
    int ConnectServer();
    int connectChannel();
    int DisconnectServer();
    int disconnectChannel();
    std::string channelText() const;
    void info(const char* label);
    void failed(const char* label, int code);
    bool invalidName(const char* label);
    // A status sense of count bytes from byte first; false when it failed.
    bool statusSense(uint8_t first, uint8_t count, const char* label);
    uint8_t replyData(std::size_t i) const;
    bool busy() const { return (replyData(0) & 0x80) != 0; }
    // Polls until done() or the timer runs out; false on a time-out or a
    // failed poll.
    template <class Done>
    bool waitFor(unsigned long fields, int sleepMs, uint8_t first, uint8_t count, const char* label,
                 Done done, bool sleepFirst = false);
    void timecodeBcd(unsigned long fields, bool dropFrame, uint8_t out[4]) const;
    void addTimecode(amp::CCommand& c, unsigned long fields, bool dropFrame) const;
    void addTimecode(amp::CCommand& c, unsigned long fields) const;
    void reportLoadError(const char* name, const char* text, int form);
    void loadClip(const char* name, bool toTime, unsigned long frames, bool dropFrame);
    // The entries of a list reply from data byte 0: two-byte length and
    // characters; stops at an entry longer than limit (stopAtLong) or skips it.
    std::vector<std::string> listEntries(std::size_t limit, bool stopAtLong) const;
    std::string withFolder(const std::string& name) const;
    CTimeCode machineTimecode(unsigned long fields, bool dropFrame) const;
    // One of the motion commands (play, wind, shuttle, variable play) at a
    // speed, after clearing the server's marks when the clip sits on one.
    void runMotion(const Motion& motion, float speed);
    // A name query about the loaded clip; false when there is none or the
    // command failed.
    bool queryCurrentClip(const char* label, const char* error, uint8_t cmd1, uint8_t cmd2);
    // A list command whose reply must start reply0 reply1: kStepOk, or
    // kStepFailed (not sent or not answered) or kStepBadReply, reported.
    enum { kStepOk, kStepFailed, kStepBadReply };
    int listStep(const amp::CCommand& command, const char* label, uint8_t reply0, uint8_t reply1);
    // A command of CMD1 CMD2 alone, logged under label and its failure
    // reported under error; false when it failed.
    bool simpleCommand(const char* label, const char* error, uint8_t cmd1, uint8_t cmd2);
    // The name a current folder or clip reply carries; false, reported
    // under label, when its length passes 199.
    bool replyName(std::string& name, const char* label);
    // The reply's four BCD timecode bytes into t.
    void replyTimeBcd(CTimeCode& t, unsigned char field) const;

    char mServerName[kNameSize + 1];
    char mChannelNameBuf[kNameSize + 1];
    char mChannelDigits[3];
    char mSecondName[kNameSize + 1];
    std::string mServerText;
    std::string mChannelName;
    unsigned long mServerAddress;
    mutable std::mutex mTextLock;
    std::string mLoadedClipFolder;
    std::string mCurrentFolder;
    std::string mChangedFolder;
    std::string mCurrentClip;
    std::vector<std::string> mClipList;
    std::list<std::string> mFolderList;
    unsigned long mClipStart;
    unsigned long mClipEnd;
    unsigned long mClipDuration;
    uint16_t mListChangeFlags;
    bool mReportClipChanges;
    bool mReportFolderChanges;
    std::atomic<bool> mConnectedToVideoServer;
    std::atomic<bool> mConnectedToAmpServer;
};
