// The Ethernet tally: up to three admitted clients connect on TCP 2012,
// authenticate, subscribe to suites and are sent the tally packets; the
// per-field step refreshes the packets and hands each connection what it
// is due, and the send thread writes it. Connection 15 is settable and
// saved but never takes a client.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "frame/mainframe/api/SysManage/ReceiveServer.h"
#include "tally/EthernetTallyPkts.h"
#include "tally/EthernetTallyStream.h"

class ObjMap;
class CFrameTallyMgr;
class CConnectServer;
class CEthernetTallySend;
class CETallyFrameIF;
class CEthernetTallyMgr;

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
    std::unique_ptr<CReceiver> mpReceiver;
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

private:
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
};
