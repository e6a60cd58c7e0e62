// What the two AMP drivers (serial and TCP) share: the requests that queue
// items for the client thread, the status-sense and device-name decodes,
// the timecode-mode rules, the process-wide registry of servers that hands
// out gang IDs and finds the other channels of a server, the enter-gang
// handshake and the clearing of marks across a gang.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "protocols/AMPClipData.h"
#include "protocols/AMPFrame.h"
#include "protocols/SrcMachineClient.h"

class CAMPProtocolClientIF;

// One server's entry in the registry: its two gang IDs and the client of
// each of its channels 1 to 8 (not owned).
class CAMPServerGangIdentifier {
public:
    static constexpr unsigned kChannels = 8;

    CAMPServerGangIdentifier() { initialize(); }
    void initialize();
    void setServerID(unsigned long id) { mServerID = static_cast<uint32_t>(id); }
    unsigned long getServerID() const { return mServerID; }
    void incChannelCount() { ++mChannelCount; }
    void decChannelCount() {
        if (mChannelCount > 0)
            --mChannelCount;
    }
    unsigned long getChannelCount() const { return mChannelCount; }
    void setChannelObject(unsigned short channel, CAMPProtocolClientIF* client);
    CAMPProtocolClientIF* getChannelObject(unsigned short channel) const;
    // The lowest free gang ID (1 or 2), marked in use; 0 when both are.
    unsigned short getServerGangId();
    void releaseGangId(unsigned short id);

private:
    bool mGangIdInUse[2];
    CAMPProtocolClientIF* mChannelObjects[kChannels];
    uint32_t mServerID;
    uint32_t mChannelCount;
};

class CAMPProtocolClientIF : public CSrcMachineClient {
public:
    static constexpr const char* kNoServerName = "AMPNONAME";
    static constexpr unsigned kMaxServerName = 199;
    // Fields per response-timer tick of the waits (60-field video).
    static constexpr double kFieldMs = 1000.0 / 59.94;

    // A name split at '/' (cut at 199 characters): the folder part (may be
    // empty) and the clip part; false when there is no clip part.
    static bool splitName(const char* name, std::string& folder, std::string& clip);

    CAMPProtocolClientIF(CProtocolOwnerIF* owner, unsigned short machineID,
                         CProtocolDebugFlags& flags, const char* threadName,
                         const char* channelName, CThread::ThreadPriority priority);
    ~CAMPProtocolClientIF() override;

    int open() override;
    int open(int port, unsigned long timecodeMode, CSerialPortParamIF* params) override;
    void close() override;

    // Requests: each queues its item for the client thread.
    int DisableLocalMode() override;
    int TimeCodeModePresetRequest() override;
    int Play() override;
    int Record() override;
    int Record(unsigned long duration) override;
    int CueToTimeCode(unsigned long frames) override;
    int CueToTimeCodeMarkIn(unsigned long frames) override;
    int Stop() override;
    int Rewind() override;
    int FastForward() override;
    int RequestTimeCode() override;
    unsigned long GetCurrentTimeCode() override { return currentFrame() * 2; }
    int Eject(unsigned short requestID) override;
    int ShuttleFwd(float s) override { return shuttlePlay(s); }
    int ShuttleRev(float s) override { return shuttlePlay(-s); }
    int VariablePlayFwd(float s) override { return playClipVariable(s); }
    int VariablePlayRev(float s) override { return playClipVariable(-s); }
    int RequestStatus() override;
    int RequestDeviceName() override;
    int RequestFirstClipName() override;
    int RequestNextClipName() override;
    void RequestCurrentClipStatus() override;
    void RequestListChanges() override;
    int RequestCurrentClipData();
    int DeleteClip(char* name, unsigned short requestID) override;
    int LoadClipName(char* name) override;
    int LoadAndCueClipName(char* name, unsigned long frames, bool dropFrame) override;
    int LoadAndCueClipForRecord(char* name, unsigned long duration) override;
    int LoadFolder(char* name) override;
    int SetMarkOutTimeCode(unsigned long frames) override;
    int GetFirstFolderRequest() override;
    int GetNextFolderRequest() override;
    int GetCurrentClip() override;
    int GetCurrentWorkingFolderRequest() override;
    int StepFwd() override;
    int StepBkwd() override;
    bool setLoop(bool on) override;
    void setAudioMute(bool on) override;
    void setServerGangID(unsigned short id) override;
    unsigned short getServerID() override;
    unsigned short assignServerGangId() override;
    void releaseServerGangId(unsigned short id) override;
    const CClipData* getClipData() const override { return &mClipData; }

    bool makeConnection() override;

    // Commands the client base runs through the drivers.
    virtual void getGangStatus() {}
    virtual void setGangInfo() {}
    virtual void getDeviceType() {}
    // Sends enter gang with the value; false when the exchange failed, and
    // then refused tells whether the server answered 11 12 (and how).
    virtual bool sendEnterGang(uint8_t value, bool& refused, bool& notSupported) = 0;

    virtual std::string getServerName() const;
    void shutDownForParamUpdate(bool& reopen);
    void restartAfterParamUpdate();

    bool DetermineStatusResponse(const unsigned char* bytes, int length);
    bool DetermineGangStatusResponse(unsigned short a, unsigned short b);
    bool DetermineDeviceNameResponse(const unsigned char* reply, int length);
    void notifyDeviceType() const;
    void setServerName(const char* name);
    // The request byte of a current time sense.
    uint8_t getTimecodeMode() const;
    // The mode a configured timecode mode asks for: LTC (1) for 1 and 3, VITC
    // (2) for 2, `special` for 4, 7 and 8, none (0) for any other.
    static unsigned short requestedTimecodeMode(unsigned long configured, unsigned short special);
    void setSpecialTCModeType();
    CAMPProtocolClientIF* getChannelObject(unsigned short channel);
    void resetServerMarks();
    void queServerMarksClear();
    bool isGangSynced();
    bool waitForGangSync();
    bool waitForGangComplete(unsigned short id);
    // The end of an enter gang: the gang info and the ID once the gang forms,
    // else the status text and the timeout report under the driver's name.
    void finishGang(unsigned short id, const char* driver);
    int shuttlePlay(float speed);
    int playClipVariable(float speed);
    void Connect();
    static void responseBaseTimeOut(void* client, void*);
    void setResponseTimedOut() { mResponseTimedOut.store(true); }

    // The enter-gang handshake, run for item 41.
    void setGangID(unsigned short id) override;

    unsigned short getChannelNumber() const { return mChannelNumber; }
    unsigned short getCurrentGangID() const { return mCurrentGangID.load(); }
    bool isServerGangingSupported() const { return mServerGangingSupported.load(); }
    bool isServerMarksClearPending() const { return mServerMarksClearPending.load(); }
    unsigned short getGangStatusValue() const { return mGangStatus.load(); }
    unsigned long getClientTimecodeMode() const { return mTimecodeMode; }
    void setClientTimecodeMode(unsigned long mode) { mTimecodeMode = mode; }
    unsigned short getDeviceTypeValue(int i) const { return mDeviceType[i & 1]; }
    void setDeviceTypeValues(unsigned short a, unsigned short b) {
        mDeviceType[0] = a;
        mDeviceType[1] = b;
    }
    // The server IDs and channel counts of the registry, for the tests.
    static std::size_t registrySize();
    static unsigned long registryServerID(const std::string& name);
    static unsigned long registryChannelCount(const std::string& name);

protected:
    // The response timer: the waits arm it for a number of fields and poll
    // whether it ran out.
    void startResponseTimer(unsigned long fields);
    void cancelResponseTimer();
    bool responseTimedOut();
    // The current frame of the device's position.
    unsigned long currentFrame() const;
    bool atOutPoint() const;
    bool atInPoint() const;
    bool anyOutPoint() const;
    bool anyInPoint() const;
    void statusText(const std::string& text);
    void push(const CClientSendQueueItem& item, bool status, bool unique);

    std::atomic<bool> mGangIdsInitialized;
    std::atomic<bool> mServerGangingSupported;
    uint16_t mGangCommandFlag;
    std::atomic<uint16_t> mGangStatus;
    std::atomic<bool> mResponseTimedOut;
    std::chrono::steady_clock::time_point mResponseDeadline;
    bool mResponseTimerArmed;
    uint16_t mGangInfo;
    std::atomic<bool> mAnnounceConnection;
    unsigned long mTimecodeMode;
    unsigned short mDeviceType[2];
    std::atomic<uint16_t> mCurrentGangID;
    std::atomic<bool> mServerMarksClearPending;
    CAMPClipData mClipData;
    CSyncMutex mGangIdLock;
    mutable std::mutex mNameLock;
    std::string mServerName;
    uint32_t mReportedTimecodeMode;
    uint16_t mSpecialTCRequest;
    unsigned short mChannelNumber;

private:
    void initializeGangIds();
    // The name this client registered under, so it leaves the same entry.
    std::string mRegisteredName;
};
