// The Ethernet tally: up to three admitted clients connect on TCP 2012,
// authenticate, subscribe to suites and are sent the tally packets; the
// per-field step refreshes the packets and hands each connection what it
// is due, and the send thread writes it. Connection 15 is settable and
// saved but never takes a client.
#pragma once

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "frame/mainframe/api/SysManage/ReceiveServer.h"
#include "runtime/DeltaTime.h"
#include "tally/EthernetTallyPkts.h"
#include "tally/EthernetTallyStream.h"

class ObjMap;
class CFrameTallyMgr;
class CConnectServer;
class CEthernetTallySend;
class CETallyFrameIF;
class CEthernetTallyMgr;
class CMenuCallbacks;

class CEthernetTallyConnection : public CFeature {
public:
    static constexpr int kReadSize = 1023;

    CEthernetTallyConnection(int number, ObjMap* map, CEthernetTallyMgr& mgr);
    ~CEthernetTallyConnection() override;

    short setAbs(CPISetData& set) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

    // 1 when the idle connection took the socket, -1 when it was not idle.
    short openConnection(int socket);
    void closeConnection();
    // The socket the connection holds; -1 when none.
    int getSocket() const;
    // One received document; the handler's result, -2 for an "ETP"
    // element without a known request, -1 for no XML document.
    int parseETallyPacket(const char* text, int length);
    // Bytes as read from the client: every whole document is parsed.
    void receive(const char* data, std::size_t size);
    void tallyCalcEF();
    // One read of the receive thread (tests call it): false when the
    // connection closed.
    bool receiveOnce(long waitMs);

    int getNumber() const { return mNumber; }
    short getConnectionState() const { return mState.getVal(); }
    short getSuiteSubscriptionState() const { return mSubscription.getVal(); }
    void setSuiteSubscriptionState(int state);
    bool isAuthenticated() const { return mAuthenticated.load(); }
    bool isAuthenticationPending() const { return mPending.load(); }
    bool isConnectionValid() const { return getConnectionState() == 1 && isAuthenticated(); }
    unsigned long getIpAddress() const { return mIpAddress.getVal(); }
    bool isEnabled() const { return static_cast<bool>(mEnabled.getVal()); }
    void setConnectionEnabled(bool on) { mEnabled = CBoolean(on); }
    void setIpAddress(unsigned long address) { mIpAddress = address; }
    std::string getAppName() const { return mAppName.getVal(); }
    std::string getAppVersion() const { return mAppVersion.getVal(); }
    void requestFullPkt(int kind);
    void requestAllFullPkts(int suite);

    // Test facilities: a simulated client whose packets go to a file
    // "ETallySim<n>.xml" instead of a socket, and built-in test requests
    // parsed on the next field as if received. The console thread sets
    // them; the field step acts on them.
    void setSimulateConnection(bool on) { mSimulate = on; }
    bool simulateConnection() const { return mSimulate.load(); }
    void setShutdownSimulatedConnection(bool on) { mShutdownSimulated = on; }
    bool shutdownSimulatedConnection() const { return mShutdownSimulated.load(); }
    void setSimulateAuthPktReceived(bool on) { mSimulateAuth = on; }
    bool simulateAuthPktReceived() const { return mSimulateAuth.load(); }
    void setParseTestPacket(bool on, int number);
    bool getParseTestPacket() const { return mParseTest.load(); }
    // Marks authentication pending, as a parsed Authentication-Request does.
    void setAuthenticationPending() { mPending = true; }
    // The menu test writes the connection state directly.
    void setConnectionState(int state) { mState = static_cast<short>(state); }
    // Class-wide switches: every packet text printed on the console, and
    // a simulated connection's packets written to its file.
    static bool toggleSendPacketsToConsole();
    static bool getSendPacketsToConsole() { return sSendToConsole.load(); }
    static bool toggleStreamPacketsToFile();
    static bool getStreamPacketsToFile() { return sStreamToFile.load(); }
    static unsigned getSimulationFileCounter() { return sSimulationFiles.load(); }

private:
    class CReceiver;
    friend class CReceiver;
    void resetConnection();
    void parseDocument(const std::string& document);
    int parseAuthentication(const void* element);
    int parseSubscription(const void* element);
    void parseSuiteNode(bool requestFull, const void* element);
    void parseEngSrcSet(const void* element);
    void parseLogicalSrcSet(const void* element);
    int suiteOfText(const std::string& text) const;
    void registerParams(bool on);
    void stepSimulation();
    void openSimulatedConnection();
    // A new connection, real or simulated, starts unauthenticated and unsubscribed.
    void markOpened();
    void parseTestRequests();
    void sendOut(const CETallyBatch& out);

    static std::atomic<bool> sSendToConsole;
    static std::atomic<bool> sStreamToFile;
    static std::atomic<unsigned> sSimulationFiles;

    ObjMap* mpMap;
    CEthernetTallyMgr& mMgr;
    int mNumber;
    CParamBool mEnabled;
    CParamState mState;
    CParamState mSubscription;
    CParamUInt32 mIpAddress;
    CParamString mAppName;
    CParamString mAppVersion;
    // Serialises opening, closing and every change of the socket.
    mutable std::recursive_mutex mLock;
    int mSocket;
    unsigned long mSendKey;
    std::atomic<bool> mAuthenticated{false};
    std::atomic<bool> mPending{false};
    std::atomic<unsigned> mFullRequests{0};  // bit kind + 9 * suite, taken by the field step
    CETallyRequestSplitter mSplitter;
    CETallyConnectionPkts mPkts;
    CETallyBatch mBatch;  // the field step's, kept for its buffers
    std::unique_ptr<CReceiver> mpReceiver;
    std::atomic<bool> mSimulate{false};
    std::atomic<bool> mShutdownSimulated{false};
    std::atomic<bool> mSimulateAuth{false};
    std::atomic<bool> mParseTest{false};
    std::atomic<int> mParseTestNumber{0};
    std::FILE* mpSimulationFile = nullptr;  // under mLock
};

class CEthernetTallyMgr : public CFeature, public CAcceptPortIF {
public:
    static constexpr int kNumConnections = 4;  // 0, 1, 2 and 15
    static constexpr int kNumClients = 3;

    // Null frame: the running frame's sources and outputs.
    CEthernetTallyMgr(CDeviceID did, ObjMap* map, CFrameTallyMgr& tally, unsigned short port,
                      CETallyFrameIF* frame = nullptr);
    ~CEthernetTallyMgr() override;

    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    short addClient(int socket, sockaddr_in* peer) override;
    void tallyCalcEF();

    // Starts the accept server once.
    bool initializeConnectionServer();
    unsigned short getBoundPort() const;
    bool waitUntilListening(long ms) const;
    bool updateIsComplete() const { return mUpdateComplete; }
    int getUpdatePacketCounter() const { return mPackets->getUpdatePacketCounter(); }
    unsigned long getFieldCounter() const { return mFieldCounter; }
    CEthernetTallyConnection* getConnection(int index) const;
    CEthernetTallySend& getSendQueue() const { return *mpSend; }
    const CETallyPackets& getPackets() const { return *mPackets; }
    CETallyFrameIF& getETallyFrame() const { return *mpFrame; }
    void closeConnection(CEthernetTallyConnection* connection);
    // The peer address in the form ETallyIpAddress holds (first octet
    // lowest).
    static unsigned long addressOf(const sockaddr_in& peer);

    // Test facilities. The console menu; the parse-test request handed to
    // the first connection stepped on the next field; the simulation of
    // connection 0 started, or its end requested; the menu test, which
    // cycles the connection and subscription states every 60 fields.
    bool featureTests(CMenuCallbacks* menu) override;
    void setParseTestPacket(bool on, int number);
    bool getParseTestPacket() const { return mParseTest.load(); }
    int getTestRequestNumber() const { return mTestRequestNumber.load(); }
    void simulateConnection();
    void EthernetTallyMenuTest();
    // The newest manager, for the debugger's entry points.
    static CEthernetTallyMgr* getInstance() { return spInstance.load(); }
    static void setMenuTest(bool on) { sMenuTest = on; }
    static bool getMenuTest() { return sMenuTest.load(); }

    // Timing of the per-field step: four system timers and, per suite, one
    // for each packet kind; while the display is on they are printed and
    // started again every display period (in fields).
    struct CETallyTimer {
        std::string name;
        CDeltaTimeLoop loop;
    };
    static constexpr int kNumSystemTimers = 4;
    CDeltaTimeLoop& managerTimer(int suite, int kind) { return mManagerTimers[suite][kind].loop; }
    const CETallyTimer& systemTimer(int n) const { return mSystemTimers[n]; }
    const CETallyTimer& managerTimerOf(int suite, int kind) const {
        return mManagerTimers[suite][kind];
    }
    // The four system timers start again on the next field.
    void requestTimerReset() { mResetTimers = true; }
    static void setTimingDisplay(bool on) { sTimingDisplay = on; }
    static bool getTimingDisplay() { return sTimingDisplay.load(); }
    // Positive periods only; others are ignored.
    static void setDisplayPeriod(int fields) {
        if (fields > 0)
            sDisplayPeriod = fields;
    }
    static int getDisplayPeriod() { return sDisplayPeriod.load(); }

private:
    std::string takeTimingReport();
    static std::atomic<bool> sTimingDisplay;
    static std::atomic<int> sDisplayPeriod;
    static std::atomic<CEthernetTallyMgr*> spInstance;
    static std::atomic<bool> sMenuTest;
    std::unique_ptr<CETallyFrameIF> mpOwnFrame;
    CETallyFrameIF* mpFrame;
    ObjMap* mpMap;
    unsigned short mPort;
    std::unique_ptr<CEthernetTallySend> mpSend;
    std::unique_ptr<CETallyPackets> mPackets;
    std::unique_ptr<CEthernetTallyConnection> mpConnections[kNumConnections];
    std::unique_ptr<CConnectServer> mpServer;
    std::mutex mServerLock;
    unsigned long mFieldCounter;
    bool mUpdateComplete;
    std::atomic<bool> mParseTest{false};
    std::atomic<int> mTestRequestNumber{0};
    unsigned long mMenuTestCalls = 0;
    int mMenuTestStatus = 0;
    int mMenuTestSubscription = 0;
    CETallyTimer mSystemTimers[kNumSystemTimers];
    CETallyTimer mManagerTimers[CETallyPackets::kNumSuites][kNumETallyPktMgrs];
    unsigned long mDisplayCalls = 0;
    std::atomic<bool> mResetTimers{false};
};

// Debugger-shell entry points (nothing in the frame calls them).
extern "C" void tm_TestETally();
extern "C" void tm_ETParseTest(int n);
extern "C" void tm_ETP(int n);
extern "C" void tm_ETSim();
extern "C" void tm_ETOutToggle();
extern "C" void tm_ETDisplayTiming(bool on);
extern "C" void tm_ETDT(bool on);
extern "C" void tm_ETResetTimers();
extern "C" void tm_ETTimerFreq(int n);
