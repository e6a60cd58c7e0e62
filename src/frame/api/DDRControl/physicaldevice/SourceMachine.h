// The device front end of one external machine: it makes the protocol
// driver its configuration names, passes the physical machine's transport,
// cue and clip operations to it (field counts become frame counts), runs the
// slower jobs and the polling on its own message-receive task, and relays
// what the driver reports to the bound logical machine's status sink.
#pragma once

#include <array>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "frame/api/DDRControl/physicaldevice/MachineStatusIF.h"
#include "protocols/SrcMachineProtocolIF.h"
#include "runtime/DeltaTime.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

class CSourceMachine : public CProtocolOwnerIF {
public:
    enum eRequest : uint32_t {
        kRequestNone = 0,
        kRequestProtocolDisable = 1,
        kRequestProtocolStop = 2,
        kRequestProtocolOpen = 3,
        kRequestRefresh = 4,
        kRequestFirstClip = 7,
        kRequestNextClip = 8,
        kRequestCurrentClip = 9,
        kRequestCurrentFolder = 10,
        kRequestFirstFolder = 11,
        kRequestNextFolder = 12,
        kRequestLocalDisable = 13,
        kRequestTimeCodeMode = 14,
    };

    static constexpr float kProtocolTimingThresholdmSecs = 150.0f;

    class CMsgRecvTask : public CTask {
    public:
        enum ERefresState : int {
            kRefreshIdle = 0,
            kRefreshFolderList = 1,
            kRefreshClipList = 2,
            kRefreshCurrentFolder = 3,
            kRefreshCurrentClip = 4,
        };
        static constexpr uint32_t kConnectionRetryTime = 600;
        // A 200-byte buffer of four-byte entries.
        static constexpr std::size_t kFifoEntries = 50;

        explicit CMsgRecvTask(unsigned short machineID);
        ~CMsgRecvTask() override;

        int start(CSourceMachine* owner, CSrcMachineProtocolIF* protocol, short protocolType,
                  CSignalingEvent& ev);
        void stop(CSignalingEvent& ev);
        double getStopTime() const { return mTaskStopMs.load(); }
        void run() override;

        void holdOffStatusRequests(unsigned long ms);
        uint32_t getHoldOffPasses() const { return mHoldOffPasses.load(); }
        // False when the FIFO was full; waiting opens and disables are kept.
        bool pushCommand(eRequest request);
        eRequest popCommand();
        std::size_t pendingCommands() const;
        void resetCommandQ();
        std::list<std::string> getFolderList() const;
        void clearFolderList();
        void appendFolderList(const std::list<std::string>& names);

        void resetRefreshStateMachine();
        bool nextRefreshState(int finished);
        void resetStateTimoutTimer();
        bool refreshStateMachine();
        int getRefreshState() const { return mRefreshState.load(); }
        int getNextRefreshState() const { return mNextRefreshState.load(); }
        unsigned getStateTimeout() const { return mStateTimeout.load(); }
        bool isConnectionRetryTime();
        void setLastRetryField(uint32_t f) { mLastRetryField.store(f); }
        bool isOpen() const;

        // One pass of the task after its wait: the work of a popped request.
        void pass(eRequest request);
        void clearIssuedSteps() { mIssuedSteps.store(0); }

    private:
        void pollingPass();
        void handle(eRequest request);

        unsigned short mMachineID;
        std::atomic<uint16_t> mOfflinePasses;
        CSyncEvent mSignalEvent;
        mutable std::mutex mFifoLock;
        std::array<uint32_t, kFifoEntries> mFifo;
        std::size_t mFifoHead;
        std::size_t mFifoCount;
        mutable std::mutex mFolderLock;
        std::list<std::string> mFolderList;
        short mProtocolType;
        std::atomic<CSrcMachineProtocolIF*> mpProtocol;
        std::atomic<CSourceMachine*> mpSourceMachine;
        // The refresh steps move on the task and on the driver's thread.
        std::recursive_mutex mRefreshLock;
        std::atomic<int> mRefreshState;
        std::atomic<int> mNextRefreshState;
        std::atomic<unsigned> mStateTimeout;
        std::atomic<uint32_t> mLastRetryField;
        std::atomic<uint32_t> mHoldOffPasses;
        std::atomic<uint32_t> mIssuedSteps;
        uint32_t mPollCountdown;
        CDeltaTime mTaskStopTimer;
        std::atomic<double> mTaskStopMs;
    };

    // The form the physical machine builds before a logical machine binds.
    CSourceMachine(unsigned short machineID, const std::string& name, const std::string& channel,
                   short protocol, short attributes, short serverType);
    // Serial form.
    CSourceMachine(CMachineStatusIF* sink, unsigned short machineID, const char* name,
                   const char* channelText, short protocolType, short attributes, short serverType);
    // Ethernet form.
    CSourceMachine(CMachineStatusIF* sink, unsigned short machineID, const char* name,
                   const char* channelText, const char* serverText, unsigned long address,
                   unsigned long timecodeMode, short protocolType, short attributes,
                   short serverType);
    ~CSourceMachine() override;

    unsigned short getMachineID() const;
    const std::string& getName() const { return mName; }
    const std::string& getChannel() const { return mChannelText; }
    short getProtocolType() const { return mProtocolType; }
    short getServerType() const { return mServerType; }
    short getProtocolAttributes() const { return mProtocolAttributes; }

    // Binding to the logical machine's status sink, and the server of the
    // Ethernet form.
    void attach(CMachineStatusIF* sink) {
        mpSink.store(sink);
        mUnbound.store(false);
    }
    CMachineStatusIF* getStatusSink() const { return mpSink.load(); }
    void setServer(const char* serverText, unsigned long address, unsigned long timecodeMode);

    virtual bool open();
    virtual void close();
    virtual bool isOpen() const;
    void disable();
    void refreshStatus() {}
    void refreshClipList() override;
    void refreshClipListAndFolderList() override;
    int playClip();
    int playClip(float speed);
    int shuttleClip(float speed);
    int stopClip();
    int rewind();
    int fastForward();
    int jogForward();
    int jogReverse();
    int record();
    int record(unsigned long duration);
    // Holds the length in fields of the next timed record (the drivers
    // take it with the timed record itself); 0.
    int setRecordDuration(unsigned long fields) {
        mRecordDuration.store(fields);
        return 0;
    }
    unsigned long getRecordDuration() const { return mRecordDuration.load(); }
    int ejectClip(unsigned short mode);
    int deleteClip(char* name, unsigned short mode);
    int loadClip(char* name);
    int loadAndCueClip(char* name, unsigned long position, bool dropFrame);
    int loadAndCueClipForRecord(char* name, unsigned long duration);
    int loadFolder(char* name);
    int cueToTimeCode(unsigned long position);
    int cueToTimeCodeMarkIn(unsigned long position);
    int setMarkInTimeCode(unsigned long) { return 0; }
    int setMarkOutTimeCode(unsigned long position);
    int setLoop(bool on);
    int setAudioMute(bool on);
    int setServerGangID(unsigned short id);
    int setBounce(bool) { return 0; }
    unsigned long getCurrentTimeCode() const;
    int activateDevice();
    int deActivateDevice() { return 1; }
    int LockDevice() { return 0; }
    int UnlockDevice() { return 0; }
    unsigned short getServerID();
    unsigned short assignServerGangId();
    void releaseServerGangId(unsigned short id);
    virtual void holdOffStatusRequests(unsigned long ms);
    const CClipData* getClipData() const;

    // Debug flags, kept by the physical machine across rebuilds.
    virtual void setDebugFlags(unsigned long flags) { mDebugFlags.assign(flags); }
    unsigned long getDebugFlags() const { return mDebugFlags.bits(); }
    CProtocolDebugFlags& debugFlags() { return mDebugFlags; }
    unsigned long getHoldOffMs() const { return mHoldOffMs.load(); }
    bool isHoldingOff() const { return mHoldOff.load(); }

    // A queued command by its operation's name (the physical machine's
    // table); counted under that name.
    virtual void command(const char* operation);
    // Counts a command the physical machine runs itself, under its name.
    void noteCommand(const char* operation) {
        mLastCommand.store(operation);
        mCommands.fetch_add(1);
    }
    const char* getLastCommand() const { return mLastCommand.load(); }
    unsigned long getCommandCount() const { return mCommands.load(); }

    // Driver callbacks.
    void notifyXportMode(uint32_t mode) override;
    void notifyStatus(const CSourceDeviceStatus& status) override;
    void notify(std::string& name, bool more) override;
    void notifyTime(CTimeCode tc, unsigned long value) override;
    void ProtocolDisable() override;
    void RefreshClipNameDisplay(const char* name) override;
    void folderListDone() override;
    void notifyAvailStatusChange(int status) override;
    void notifyTimeCodeChange(CTimeCode tc) override;
    void setInPointAndOutPoint(unsigned long in, unsigned long out) override;
    void notifyMachineCtrlResult(unsigned short requestID, unsigned short code) override;
    void notifyClipListChange(const std::vector<std::string>& list) override;
    bool isClipInList(std::string name) override;
    std::size_t clipListSize() const override;
    std::string getClipNameFromList(unsigned short index) override;
    void notifyLoadedFolderNameChange(const char* name) override;
    void addToFolderList(const std::list<std::string>& names, bool done) override;
    void notifyDeviceTypeChange(unsigned short type) override;
    void notifyTimeCodeModeChange(unsigned short mode) override;
    void notifyGangStatusResponse(unsigned short a, unsigned short b) override;
    void setStatusMessage(const std::string& text, int seconds) override;

    void RequestCurrentClipName() override;
    void ProtocolStop();
    void ProtocolOpen();
    void LocalDisable();
    void TimeCodeModePresetRequest();
    void RequestCurrentFolderName();
    void refreshFolderList();

    static std::string trimClipname(const std::string& name);

    // Run by the receive task.
    void openProtocol();
    void closeProtocol();
    bool lock(long ms) const;
    void unlock() const;

    CSrcMachineProtocolIF* getProtocol() const { return mpProtocol.load(); }
    CMsgRecvTask& recvTask() { return mRecvTask; }
    std::vector<std::string> getClipList() const;
    std::string getCurrentClipName() const;
    bool isEnabled() const { return mIsEnabled.load(); }
    int getTimeCodeCountdown() const { return mTimeCodeCountdown.load(); }
    // Builds the driver of a protocol type; a hook for tests.
    virtual CSrcMachineProtocolIF* makeProtocol();

private:
    // Stops the receive task and deletes the protocol.
    void closeDriver();

    void reOpenProtocol();
    void queue(eRequest request, const char* operation);
    void flushPendingNames();

    CProtocolDebugFlags mDebugFlags;
    std::atomic<CMachineStatusIF*> mpSink;
    short mProtocolType;
    short mProtocolAttributes;
    short mServerType;
    std::atomic<CSrcMachineProtocolIF*> mpProtocol;
    CMsgRecvTask mRecvTask;
    std::string mName;
    std::string mChannelText;
    std::string mServerText;
    unsigned long mIPAddress;
    unsigned short mMachineID;
    std::atomic<uint32_t> mLastTransportMode;
    std::vector<std::string> mClipList;
    unsigned long mTimecodeMode;
    std::atomic<long> mCurrentTimeCode;
    mutable std::mutex mTextLock;
    std::string mCurrentFolder;
    std::string mCurrentClipName;
    std::atomic<bool> mIsOpen;
    std::atomic<bool> mIsEnabled;
    std::atomic<bool> mHoldOff;
    std::atomic<int> mTimeCodeCountdown;
    std::atomic<unsigned long> mHoldOffMs;
    mutable std::recursive_timed_mutex mProtocolMutex;
    std::string mMutexName;
    // Clip names that came while the list was held too long; taken in at
    // the next append.
    std::mutex mPendingLock;
    std::vector<std::string> mPendingNames;
    CDeltaTime mOpenTimer;
    CDeltaTime mCloseTimer;
    CDeltaTime mStopTimer;
    CDeltaTime mListTimer;
    CPelagorReportFacility mReportFacility;
    std::atomic<const char*> mLastCommand;
    std::atomic<unsigned long> mCommands;
    // Built by the stub-form constructor and not bound yet.
    std::atomic<bool> mUnbound;
    std::atomic<unsigned long> mRecordDuration{0};
};
